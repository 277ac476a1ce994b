#pragma once
// The game's content as data: every template in assets/prefabs/*.json becomes
// one Prefabs builder. A template names its kind, its look (a model or a list
// of primitive parts), its physics shape and, for weapons, the Weapon record.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "hole/WeaponType.h"
#include "platform/render/ModelRenderer.h"
#include "session/GameManager.h"

namespace gp {

class GameObject;
class Transform;

enum class TemplateKind { Weapon, Prop, Building, Spawner, Pickup, Label };

struct PhysicsShape {
    enum class Type { None, Box, Sphere };
    Type type = Type::None;
    glm::vec3 size{0.0f};  // box: full extent
    float radius = 0;      // sphere
    float mass = 1;
    // Height of the shape's centre above the object's origin when it rests on the ground.
    float RestHeight() const { return type == Type::Sphere ? radius : size.y * 0.5f; }
    // Largest horizontal distance from the centre to the footprint's edge.
    float FootprintRadius() const;
};

struct WeaponSpec {
    WeaponType type = WeaponType::Bullet;
    int level = 1;  // weapon row + 1, taken from the type
    int CollectibleScore = 0;
    int collectibleCoinsValue = 0;
    int bonusScore = 0;
    bool isBonusItem = false;
    float killPower = 0;
    float minHoleSize = 0;
    float minHoleSizeForMagnet = 0;
    std::string powerTextName = "PowerText";
    std::vector<float> skinPowerPerk;
    bool scaleDownOnFiring = false;
    int stackOffset = 0;
    glm::vec3 battleOffset{0.0f};    // the model's pose when fired, relative to its body
    glm::vec3 battleRotation{0.0f};  // Euler degrees
};

struct LabelSpec {
    glm::vec2 size{200.0f, 60.0f};
    float fontSize = 36;
    glm::vec4 color{1.0f};
};

struct TemplateSpec {
    std::string name;
    std::string file;  // the file it came from, for messages
    TemplateKind kind = TemplateKind::Prop;
    std::string model;
    std::vector<PrimitivePart> parts;
    PhysicsShape physics;
    WeaponSpec weapon;                          // kind Weapon
    WeaponType spawnType = WeaponType::Bullet;  // kind Spawner
    std::string tag;                            // kind Pickup: tag of the collider's object
    LabelSpec label;                            // kind Label
};

class TemplateLibrary {
public:
    // Reads every assets/prefabs/*.json afresh and registers its templates;
    // returns how many were registered. Bad files and templates are logged and skipped.
    static int LoadAll();
    // One file, relative to assets/ ("prefabs/weapons.json").
    static int LoadFile(const std::string& relative);
    static const TemplateSpec* Find(const std::string& name);
    static std::vector<std::string> Names();
    // The first ordinary (not bonus) weapon template of each kind, by row.
    static std::vector<gp::WeaponData> WeaponData();
    // Forgets every template read so far (the Prefabs registrations stay).
    static void Clear();
    // Builds one instance; used by the registered builders.
    static GameObject* Build(const TemplateSpec& tmpl, Transform* parent);
    // The tagged bodies of the pickups built so far and still alive, oldest
    // first: pickup templates are the only source of these tags, so finding a
    // level's key needs no walk of the whole scene.
    static std::vector<GameObject*> LivePickupBodies();
};

const char* TemplateKindName(TemplateKind kind);

}  // namespace gp
