#pragma once
// Dresses the level in its city block: picks the look's city file
// (assets/city/<ground material>.json, the tutorial's own, or the shared
// block), bakes it around the level's buildings and hands the meshes and the
// moving cars to the renderer as decor. Only while a renderer is up: headless
// it does nothing at all, so play, events and state hashes never see it.
#include <map>
#include <string>

#include "platform/core/Component.h"
#include "session/CityPlan.h"

namespace gp {

class CityDecor : public Component {
public:
    void LateUpdate() override;
    ~CityDecor() override;

    // The file a look's city is read from.
    static std::string FileFor(const std::string& groundMaterial, bool tutorial);
    const std::string& builtFrom() const { return _file; }

private:
    void Build(const std::string& file);
    std::string _key, _file;
    std::map<std::string, CityPlan> _plans;
    CityPlan _plan;
    size_t _fixedPieces = 0;
    uint32_t _car = 0;
};

}  // namespace gp
