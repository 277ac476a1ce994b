/*
 * Keeps the renderer's decor list filled with the level's city. Each frame LateUpdate works out
 * which city file and level apply, and calls Build only when that key has changed. Build loads the
 * plan, bakes it around the level's own buildings and puts the fixed pieces at the front of the
 * shared list. LateUpdate then cuts the list back to those pieces and appends the cars at their
 * new places, so the fixed count must always match what Build left.
 */
#include "session/CityDecor.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Decor.h"
#include "platform/render/HoleOpening.h"
#include "platform/render/MeshLibrary.h"
#include "session/CityBake.h"
#include "session/GameManager.h"
#include "session/LevelLook.h"
#include "session/LevelManager.h"
#include "session/TemplateLibrary.h"

namespace gp {

namespace {

// Footprints of the level's own buildings inside the play area.
std::vector<Footprint> LevelBuildings(const LevelData& level, glm::vec2 field) {
    std::vector<Footprint> out;
    for (const LevelData::Placement& p : level.levelPrefab) {
        const TemplateSpec* t = TemplateLibrary::Find(p.templateName);
        if (!t || t->kind != TemplateKind::Building || t->physics.type != PhysicsShape::Type::Box) continue;
        if (std::abs(p.position.x) > field.x || std::abs(p.position.z) > field.y) continue;  // the border walls
        float c = std::abs(std::cos(glm::radians(p.rotationY))), s = std::abs(std::sin(glm::radians(p.rotationY)));
        glm::vec2 half = glm::vec2(t->physics.size.x, t->physics.size.z) * (0.5f * p.scale);
        // Half extents of the upright box around the turned one. A 4 by 2 building at scale 1
        // turned 90 degrees has half sizes (2, 1), cosine 0 and sine 1, which gives (1, 2).
        glm::vec2 e(c * half.x + s * half.y, s * half.x + c * half.y);
        out.push_back({p.position.x - e.x, p.position.z - e.y, p.position.x + e.x, p.position.z + e.y});
    }
    return out;
}

bool Exists(const std::string& relative) {
    return Assets::ReadText(relative).has_value();
}

}  // namespace

// Only forms the name; LateUpdate checks that the file exists and falls back to the shared block.
std::string CityDecor::FileFor(const std::string& groundMaterial, bool tutorial) {
    if (tutorial) return "city/Tutorial.json";
    return groundMaterial.empty() ? std::string("city/block.json") : "city/" + groundMaterial + ".json";
}

CityDecor::~CityDecor() {
    // An empty key means nothing was ever built, so the shared decor is left as it is.
    if (!_key.empty()) Decor::Clear();
}

void CityDecor::LateUpdate() {
    if (!HoleOpening::Drawn()) return;
    GameManager* gm = GameManager::gm;
    LevelManager* lm = gm ? gm->levelManager.get() : nullptr;
    if (!lm) return;
    const LevelLook* look = gameObject()->GetComponent<LevelLook>();
    GameObject* fight = gm->fightGround.get();
    // Not in the boss arena, nor on the march (which takes the look's sky over).
    Decor::visible = look && look->enabled() && !(fight && fight->activeInHierarchy());

    const bool tutorial = gm->run.isLevel0;
    std::string file = FileFor(lm->groundMaterial, tutorial);
    // The placement count is part of the key, so the city is baked again if the level's list grows
    // or shrinks under the same path.
    std::string key = file + "|" + lm->levelData.path + "|" + std::to_string(lm->levelData.levelPrefab.size());
    if (key != _key) {
        // Stored before the fallback changes the file name. The next frame forms the same key, so
        // a missing file is looked for once and not every frame.
        _key = key;
        if (!Exists(file)) file = "city/block.json";
        Build(file);
    }

    // The moving cars, after the baked block.
    std::vector<DecorPiece>& pieces = Decor::Pieces();
    // Fewer pieces than were baked means the list was changed elsewhere, so no cars are added to
    // it. Otherwise the resize drops last frame's cars.
    if (pieces.size() < _fixedPieces) return;
    pieces.resize(_fixedPieces);
    const float t = static_cast<float>(Time::time());
    int n = 0;
    for (const CityPlan::Lane& lane : _plan.traffic) {
        glm::vec2 dir = lane.to - lane.from;
        const float len = glm::length(dir);
        dir /= len;
        // The car mesh points along +x, and a positive turn about y swings +x towards -z, hence
        // the minus sign. A lane running along +z gives -90 degrees.
        const float yaw = std::atan2(-dir.y, dir.x);
        for (int i = 0; i < lane.cars; ++i, ++n) {
            // Spread out along the lane, each a little off the even spacing.
            float phase = len * (static_cast<float>(i) + 0.37f * std::fmod(n * 0.618034f, 1.0f)) / lane.cars;
            // Position follows from the clock alone, so no car state is kept; a car that reaches
            // the lane's end starts again at its beginning.
            float s = std::fmod(phase + t * lane.speed, len);
            glm::vec2 at = lane.from + dir * s;
            DecorPiece car;
            car.mesh = _car;
            car.material.color = lane.colors.empty() ? glm::vec4(0.85f, 0.2f, 0.2f, 1.0f)
                                                     : lane.colors[static_cast<size_t>(n) % lane.colors.size()];
            car.world = glm::rotate(glm::translate(glm::mat4(1.0f), {at.x, 0.0f, at.y}), yaw, {0, 1, 0});
            car.castShadow = true;
            pieces.push_back(car);
        }
    }
}

// Called from LateUpdate once the game and level managers are known to exist; they are not tested
// again here.
void CityDecor::Build(const std::string& file) {
    _file = file;
    auto it = _plans.find(file);
    // Each plan is loaded once per file and kept. The bake is repeated every time, because it also
    // depends on the level's buildings and ground colour.
    if (it == _plans.end()) it = _plans.emplace(file, CityPlan::Load(file)).first;
    _plan = it->second;
    GameManager* gm = GameManager::gm;
    LevelManager* lm = gm->levelManager.get();
    const LevelLook* look = gameObject()->GetComponent<LevelLook>();
    glm::vec4 ground = look ? look->palette.GroundColor(lm->groundMaterial) : glm::vec4(0.6f, 0.65f, 0.7f, 1.0f);
    CityMeshes baked = BakeCity(_plan, LevelBuildings(lm->levelData, _plan.field), ground);

    MeshLibrary& lib = MeshLibrary::Instance();
    std::vector<DecorPiece>& pieces = Decor::Pieces();
    pieces.clear();
    DecorPiece flat;
    flat.mesh = lib.Register("city:ground", std::move(baked.ground)).id;
    flat.material.cutByHoles = true;  // the hole opens through the streets as through the ground
    pieces.push_back(flat);
    for (size_t i = 0; i < baked.things.size(); ++i) {
        DecorPiece standing;
        standing.mesh = lib.Register("city:things" + std::to_string(i), std::move(baked.things[i])).id;
        pieces.push_back(standing);
    }
    if (!lib.Find("city:car")) lib.Register("city:car", CityCarMesh());
    _car = lib.Find("city:car")->id;
    // Marks where the baked pieces end; whatever follows in the list is cars, replaced each frame.
    _fixedPieces = pieces.size();
}

}  // namespace gp
