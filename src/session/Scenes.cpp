/*
 * Registers the boot, level and empty scenes under their names, each with the function that fills
 * it. The boot builder sets up the services and the sounds, then adds BootGame once they are in
 * place. RegisterGameScenes reads the templates before it registers the scenes.
 */
#include "session/Scenes.h"

#include "hole/WeaponKinds.h"
#include "menus/LocalizationManager.h"
#include "menus/RatingManager.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "services/ABTest.h"
#include "services/AdvertController.h"
#include "services/AdvertOverlay.h"
#include "services/AttributionTracker.h"
#include "services/AudioManager.h"
#include "services/GameSounds.h"
#include "session/BootGame.h"
#include "session/LevelScene.h"
#include "session/SceneLoadingController.h"
#include "session/TemplateLibrary.h"

namespace gp {

namespace {
void BuildBootScene(Scene&) {
    // Long-lived services are created here and survive every later load.
    GameObject::Create("ABTest")->AddComponent<ABTest>();
    GameObject::Create("advert")->AddComponent<AdvertController>();
    AdvertOverlay::Create();
    GameObject::Create("LocalizationManager")->AddComponent<LocalizationManager>();
    GameObject::Create("RatingManager")->AddComponent<RatingManager>();
    GameObject* attribution = GameObject::Create("AttributionTracker");
    attribution->AddComponent<AttributionTracker>();
    attribution->AddComponent<AdRevenueListener>();
    GameObject* audio = GameObject::Create("AudioManager");
    AudioManager* manager = audio->AddComponent<AudioManager>();
    // The music source sits on the manager's own object and is assigned before the manager is
    // handed to GameSounds.
    manager->bgMusicSource = audio->AddComponent<AudioSource>();
    std::vector<WeaponSound> weaponSounds;
    // Each sound carries its row number in the weapon table, which ties it to its weapon kind.
    for (int row = 0; row < WeaponKinds::Count(); ++row) {
        const WeaponKind::Sound& s = WeaponKinds::Row(row).sound;
        weaponSounds.push_back({row, s.pickupNote, s.explosion, s.explosionVolume, s.delay});
    }
    // Has to run before the loop below, which walks the clips GameSounds holds.
    GameSounds::Shared().Configure(*manager, weaponSounds);
    // With a real device every sound is made now rather than at its first play.
    if (AudioDevice::current && !AudioDevice::current->headless())
        for (const AudioClipPtr& clip : GameSounds::Shared().All()) clip->samples();
    // Added last, so the services created above already exist when it starts.
    GameObject::Create("BootGame")->AddComponent<BootGame>();
}
}  // namespace

void RegisterGameScenes(SceneManager& scenes) {
    // Level patterns name these templates; they are read once per boot.
    TemplateLibrary::LoadAll();
    scenes.Register(kBootScene, BuildBootScene);
    scenes.Register(kLevelScene, BuildLevelScene);
    // Builds nothing on purpose: SceneLoadingController passes through it between two scenes.
    scenes.Register(SceneLoadingController::kEmptyScene, [](Scene&) {});
}

}  // namespace gp
