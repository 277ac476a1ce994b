#pragma once
// How a giant looks: a body built around his rig's bones (shoulders, elbows
// and knees where the limbs meet, hands, boots, a belt) and a face whose
// eyes, brows and mouth follow what he is doing; a flash when he is hit.
// Drawn only: the rig, its colliders and bodies stay as the model file has
// them, and without a renderer (headless) the look never changes.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/ModelRenderer.h"

namespace gp {

class Animator;

struct BossPalette {
    glm::vec4 skin{0.88f, 0.71f, 0.54f, 1}, shirt{0.25f, 0.5f, 0.82f, 1}, trousers{0.18f, 0.23f, 0.33f, 1};
    glm::vec4 boots{0.24f, 0.16f, 0.11f, 1}, hair{0.22f, 0.14f, 0.08f, 1}, belt{0.32f, 0.2f, 0.1f, 1};
    bool sleeves = false;  // the shirt covers the upper arms
    int hairStyle = 0;     // 0 a flat crop, 1 a crest, 2 bald with a beard
};

enum class BossMood { Calm, Angry, Shout, Hurt, Laugh, KnockedOut };

namespace BossBody {
// The rig's bones the body knows; any other bone keeps its model-file part.
bool Knows(const std::string& bone);
// The parts of one bone in its own frame, fitted to its collider box.
std::vector<PrimitivePart> BoneParts(const std::string& bone, glm::vec3 size, glm::vec3 centre, const BossPalette& p);
std::vector<PrimitivePart> HeadParts(glm::vec3 size, glm::vec3 centre, const BossPalette& p, BossMood mood, bool blink);
}  // namespace BossBody

class BossLook : public Component {
public:
    struct Bone {
        Ref<ModelRenderer> renderer;
        std::string name;
        glm::vec3 size{0}, centre{0};
    };
    static constexpr float kFlashSeconds = 0.22f;
    static constexpr float kHurtSeconds = 0.45f;

    BossPalette palette;
    std::vector<Bone> bones;
    Ref<Animator> animator;

    // A flash that fades and a wince; `strength` 0..1 (a burst is 1).
    void Hit(float strength);
    // Out cold for good: crossed eyes, tongue out, one long white flash.
    void KnockOut();
    // The outfit in another colour (bosses past the authored ones).
    void Recolour(glm::vec4 outfit);
    bool knockedOut() const { return _knockedOut; }
    BossMood shownMood() const { return _shown; }
    // How bright the flash is now, 0..1.
    float FlashNow() const;

    void Update() override;

private:
    void Rebuild(BossMood mood, bool blink);
    BossMood MoodNow() const;
    double _flashStart = -1e9, _hurtUntil = -1e9;
    float _flashStrength = 0;
    bool _knockedOut = false;
    BossMood _shown = BossMood::Angry;
    bool _blinkShown = false;
    bool _falling = false;
};

}  // namespace gp
