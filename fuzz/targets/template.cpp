// A template (prefab) file, read by the template library from the content overlay.
#include "FuzzTarget.h"
#include "hole/WeaponKinds.h"
#include "platform/core/Assets.h"
#include "session/TemplateLibrary.h"

GULPORA_FUZZ_TARGET(template)(const uint8_t* data, size_t size) {
    gp::fuzz::Quiet();
    static const bool ready = [] {
        gp::WeaponKinds::Load();  // templates name their weapon kind
        gp::Assets::SetOverlay(gp::fuzz::ScratchDir());
        return true;
    }();
    (void)ready;
    gp::fuzz::WriteFile(gp::fuzz::ScratchDir() + "/prefabs/fuzz.json", data, size);
    gp::TemplateLibrary::LoadFile("prefabs/fuzz.json");
    (void)gp::TemplateLibrary::WeaponData();
    gp::TemplateLibrary::Clear();
    return 0;
}
