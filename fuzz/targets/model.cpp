// A model file, parsed by the mesh library.
#include "FuzzTarget.h"
#include "platform/render/MeshLibrary.h"

GULPORA_FUZZ_TARGET(model)(const uint8_t* data, size_t size) {
    gp::fuzz::Quiet();
    gp::ModelParseResult r = gp::MeshLibrary::ParseModel(std::string(reinterpret_cast<const char*>(data), size));
    if (r.ok()) {
        // With 3 vertices the valid indices are 0 to 2, so an index equal to the count already
        // fails.
        for (uint32_t index : r.mesh.indices)
            if (index >= r.mesh.vertices.size()) gp::fuzz::Fail("a model's index points past its vertices");
    }
    return 0;
}
