/*
 * Builds the giant's body and face from primitive shapes and keeps them in step with the fight.
 * The body functions turn a bone's box and a palette into a list of parts, which Recolour and
 * Rebuild store in the bones' renderers. Hit and KnockOut only record times and flags; Update
 * later reads them through MoodNow and FlashNow, swaps the head when the face changes and tints
 * the whole body. Hit, KnockOut and Update do nothing unless HoleOpening reports itself drawn.
 */
#include "boss/BossLook.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/CameraShake.h"
#include "platform/render/HoleOpening.h"

namespace gp {

namespace {
constexpr glm::vec4 kEyeWhite{0.97f, 0.97f, 0.95f, 1}, kPupil{0.08f, 0.06f, 0.1f, 1}, kMouth{0.32f, 0.06f, 0.08f, 1},
    kTeeth{0.98f, 0.97f, 0.9f, 1}, kTongue{0.93f, 0.42f, 0.5f, 1}, kBuckle{0.96f, 0.78f, 0.3f, 1};

// Takes the colour before the turn so the turn can be left out; the struct itself wants them the
// other way round.
PrimitivePart Part(PrimitiveShape shape, glm::vec3 size, glm::vec3 at, glm::vec4 colour,
                   glm::vec3 turn = glm::vec3(0)) {
    return {shape, size, at, turn, colour};
}
// Scales brightness and leaves alpha alone; a factor below 1 darkens.
glm::vec4 Shade(glm::vec4 c, float k) {
    return {glm::vec3(c) * k, c.a};
}

// Hangs the arm from the top of the bone's box, with lengths as shares of its height and
// thicknesses as shares of its width. For a box 1 high centred at y = -0.5 the top is 0, the elbow
// sits at -0.5 and the fist at -0.98. Only the centre's y is used; x and z stay on the bone's own
// axis.
void Arm(std::vector<PrimitivePart>& out, glm::vec3 s, glm::vec3 c, const BossPalette& p) {
    const float top = c.y + s.y * 0.5f, len = s.y, w = s.x;
    // Sleeves cover the upper arm only; elbow and forearm are skin either way.
    const glm::vec4 upper = p.sleeves ? p.shirt : p.skin;
    out.push_back(Part(PrimitiveShape::Sphere, glm::vec3(w * 1.45f), {0, top - w * 0.3f, 0}, p.shirt));  // shoulder
    out.push_back(Part(PrimitiveShape::Capsule, {w * 1.2f, len * 0.5f, w * 1.2f}, {0, top - len * 0.27f, 0}, upper));
    out.push_back(Part(PrimitiveShape::Sphere, glm::vec3(w * 1.1f), {0, top - len * 0.5f, 0}, p.skin));  // elbow
    out.push_back(Part(PrimitiveShape::Capsule, {w * 1.1f, len * 0.42f, w * 1.1f}, {0, top - len * 0.7f, 0}, p.skin));
    out.push_back(Part(PrimitiveShape::Cylinder, {w * 1.22f, len * 0.07f, w * 1.22f}, {0, top - len * 0.86f, 0},
                       Shade(p.shirt, 0.85f)));  // wristband
    out.push_back(Part(PrimitiveShape::Sphere, {w * 1.5f, w * 1.7f, w * 1.35f}, {0, top - len * 0.98f, w * 0.1f},
                       p.skin));  // fist
}

// Laid out from the top down like the arm, again ignoring the centre's x and z.
void Leg(std::vector<PrimitivePart>& out, glm::vec3 s, glm::vec3 c, const BossPalette& p) {
    const float top = c.y + s.y * 0.5f, len = s.y, w = s.x;
    out.push_back(
        Part(PrimitiveShape::Capsule, {w * 1.25f, len * 0.56f, w * 1.25f}, {0, top - len * 0.26f, 0}, p.trousers));
    out.push_back(Part(PrimitiveShape::Sphere, glm::vec3(w * 1.12f), {0, top - len * 0.52f, 0}, p.trousers));  // knee
    out.push_back(Part(PrimitiveShape::Capsule, {w * 1.08f, len * 0.42f, w * 1.08f}, {0, top - len * 0.71f, 0},
                       Shade(p.trousers, 0.94f)));
    // Pushed towards +z, the side the face and the belt buckle are on, so the feet point forward.
    out.push_back(
        Part(PrimitiveShape::Box, {w * 1.3f, len * 0.13f, w * 2.0f}, {0, top - len * 0.935f, w * 0.38f}, p.boots));
    out.push_back(Part(PrimitiveShape::Sphere, {w * 1.3f, len * 0.15f, w * 0.9f}, {0, top - len * 0.93f, w * 1.3f},
                       p.boots));  // toe cap
}

// Unlike the limbs, hips and torso are placed around the full centre of the box.
void Hips(std::vector<PrimitivePart>& out, glm::vec3 s, glm::vec3 c, const BossPalette& p) {
    out.push_back(Part(PrimitiveShape::Box, {s.x * 1.02f, s.y * 1.05f, s.z * 1.08f}, c, p.trousers));
    // A little wider and deeper than the trousers box (1.08 against 1.02, 1.16 against 1.08), so
    // the belt stands proud of it instead of sharing its faces.
    out.push_back(
        Part(PrimitiveShape::Box, {s.x * 1.08f, s.y * 0.3f, s.z * 1.16f}, c + glm::vec3(0, s.y * 0.4f, 0), p.belt));
    out.push_back(Part(PrimitiveShape::Box, {s.x * 0.24f, s.y * 0.26f, s.z * 0.08f},
                       c + glm::vec3(0, s.y * 0.4f, s.z * 0.6f), kBuckle));
}

void Torso(std::vector<PrimitivePart>& out, glm::vec3 s, glm::vec3 c, const BossPalette& p) {
    // Broad rounded shoulders over a thick middle, a neck to carry the head.
    out.push_back(
        Part(PrimitiveShape::Box, {s.x * 1.0f, s.y * 0.62f, s.z * 1.0f}, c + glm::vec3(0, -s.y * 0.15f, 0), p.shirt));
    // Turned 90 degrees about z, so the capsule's length, given as y, runs from shoulder to
    // shoulder and its x size becomes the height.
    out.push_back(Part(PrimitiveShape::Capsule, {s.y * 0.52f, s.x * 1.28f, s.z * 1.12f},
                       c + glm::vec3(0, s.y * 0.2f, 0), p.shirt, {0, 0, 90}));
    out.push_back(Part(PrimitiveShape::Box, {s.x * 0.34f, s.y * 0.05f, s.z * 0.1f},
                       c + glm::vec3(0, s.y * 0.3f, s.z * 0.56f), Shade(p.shirt, 0.78f)));  // collar
    out.push_back(Part(PrimitiveShape::Cylinder, {s.x * 0.38f, s.y * 0.24f, s.x * 0.38f},
                       c + glm::vec3(0, s.y * 0.55f, 0), p.skin));
}
}  // namespace

namespace BossBody {

// Must list the same names as BoneParts. Recolour skips a bone that is unknown here, and one known
// here but not handled there would be given an empty list and vanish.
bool Knows(const std::string& b) {
    return b == "Hips" || b == "Spine" || b == "Head" || b == "LeftArm" || b == "RightArm" || b == "LeftLeg" ||
           b == "RightLeg";
}

// An unknown bone gives an empty list. The head starts with the angry face and open eyes.
std::vector<PrimitivePart> BoneParts(const std::string& bone, glm::vec3 size, glm::vec3 centre, const BossPalette& p) {
    std::vector<PrimitivePart> out;
    if (bone == "Hips")
        Hips(out, size, centre, p);
    else if (bone == "Spine")
        Torso(out, size, centre, p);
    else if (bone == "LeftArm" || bone == "RightArm")
        Arm(out, size, centre, p);
    else if (bone == "LeftLeg" || bone == "RightLeg")
        Leg(out, size, centre, p);
    else if (bone == "Head")
        return HeadParts(size, centre, p, BossMood::Angry, false);
    return out;
}

// Builds the whole head for one mood. Every size and offset is a multiple of r, so the face keeps
// its proportions on a bone of any size: a width of 1 gives r = 0.72 and lifts the centre by
// 0.072.
std::vector<PrimitivePart> HeadParts(glm::vec3 size, glm::vec3 centre, const BossPalette& p, BossMood mood,
                                     bool blink) {
    std::vector<PrimitivePart> out;
    const float r = size.x * 0.72f;  // a big head reads as a character from far away
    const glm::vec3 c = centre + glm::vec3(0, r * 0.1f, 0);
    // Places a point in units of r from the head's centre, with +z out of the face.
    auto at = [&](float x, float y, float z) { return c + glm::vec3(x, y, z) * r; };
    const glm::vec4 skin = p.skin;
    out.push_back(Part(PrimitiveShape::Sphere, {r * 1.9f, r * 2.0f, r * 1.85f}, c, skin));
    out.push_back(Part(PrimitiveShape::Sphere, {r * 1.6f, r * 1.0f, r * 1.5f}, at(0, -0.45f, 0.12f), skin));  // jaw
    // Ears; the side factor of -1 or 1 mirrors them, as it does for eyes and brows below.
    for (float side : {-1.0f, 1.0f})
        out.push_back(Part(PrimitiveShape::Sphere, {r * 0.34f, r * 0.5f, r * 0.26f}, at(side * 0.95f, 0, -0.02f),
                           Shade(skin, 0.92f)));
    // Style 1 is a narrow crest along the top, style 2 a mass low on the front of the face, and
    // any other value a cap over the crown.
    if (p.hairStyle == 1) {
        out.push_back(Part(PrimitiveShape::Box, {r * 0.34f, r * 0.55f, r * 1.7f}, at(0, 0.9f, -0.12f), p.hair));
    } else if (p.hairStyle == 2) {
        out.push_back(Part(PrimitiveShape::Sphere, {r * 1.6f, r * 0.85f, r * 1.3f}, at(0, -0.62f, 0.32f), p.hair));
    } else {
        out.push_back(Part(PrimitiveShape::Sphere, {r * 1.98f, r * 0.9f, r * 1.85f}, at(0, 0.62f, -0.12f), p.hair));
    }
    out.push_back(Part(PrimitiveShape::Sphere, {r * 0.34f, r * 0.3f, r * 0.32f}, at(0, -0.05f, 0.98f),
                       Shade(skin, 0.9f)));  // nose

    // Eyes: open, squeezed shut, blinking or crossed out.
    for (float side : {-1.0f, 1.0f}) {
        const glm::vec3 eye = at(side * 0.36f, 0.14f, 0.84f);
        // The knocked-out and hurt eyes are chosen before the blink is looked at, so a blink
        // changes nothing in those moods.
        if (mood == BossMood::KnockedOut) {
            // Two thin bars at 45 and -45 degrees make the cross.
            for (float turn : {45.0f, -45.0f})
                out.push_back(Part(PrimitiveShape::Box, {r * 0.42f, r * 0.08f, r * 0.08f},
                                   eye + glm::vec3(0, 0, r * 0.1f), kPupil, {0, 0, turn}));
        } else if (mood == BossMood::Hurt) {
            // > <: each eye a chevron pointing at the nose.
            for (float turn : {25.0f, -25.0f})
                out.push_back(Part(PrimitiveShape::Box, {r * 0.36f, r * 0.08f, r * 0.08f},
                                   eye + glm::vec3(0, turn > 0 ? r * 0.06f : -r * 0.06f, r * 0.1f), kPupil,
                                   {0, 0, side * turn}));
        } else if (blink) {
            out.push_back(
                Part(PrimitiveShape::Box, {r * 0.4f, r * 0.07f, r * 0.08f}, eye + glm::vec3(0, 0, r * 0.1f), kPupil));
        } else {
            // Shouting makes the whites 15% taller; the pupils keep their size, so the eyes look
            // wider open.
            const float open = mood == BossMood::Shout ? 1.15f : 1.0f;
            out.push_back(Part(PrimitiveShape::Sphere, {r * 0.44f, r * 0.48f * open, r * 0.22f}, eye, kEyeWhite));
            // Shifted slightly towards the nose for a fixed stare, and forward so the white does
            // not cover it.
            out.push_back(Part(PrimitiveShape::Sphere, {r * 0.21f, r * 0.24f, r * 0.1f},
                               eye + glm::vec3(-side * r * 0.03f, -r * 0.02f, r * 0.1f), kPupil));
        }
        // Brows: down at the nose when angry, up when hurt or shouting.
        float tilt = 0, lift = 0.42f;
        // A negative tilt lowers the end of the brow nearest the nose, a positive one raises it.
        // The sign is flipped per side below, so at -24 the brow at +x turns by 24 degrees and the
        // other by -24.
        switch (mood) {
            case BossMood::Angry:
            case BossMood::Laugh:
                tilt = -24;
                lift = 0.38f;
                break;
            case BossMood::Hurt:
                tilt = 20;
                lift = 0.44f;
                break;
            case BossMood::Shout:
                tilt = -10;
                lift = 0.5f;
                break;
            case BossMood::KnockedOut:
                tilt = 12;
                lift = 0.46f;
                break;
            case BossMood::Calm:
                break;
        }
        out.push_back(Part(PrimitiveShape::Box, {r * 0.5f, r * 0.13f, r * 0.12f}, at(side * 0.37f, lift, 0.9f),
                           Shade(p.hair, 0.6f), {0, 0, -side * tilt}));
    }

    // The mouth.
    const glm::vec3 m = at(0, -0.48f, 0.92f);
    // There is no default case, so a new mood needs its own entry here or the face has no mouth.
    switch (mood) {
        case BossMood::Calm:
            out.push_back(Part(PrimitiveShape::Box, {r * 0.5f, r * 0.08f, r * 0.1f}, m, kMouth));
            break;
        case BossMood::Angry:  // gritted teeth
            out.push_back(Part(PrimitiveShape::Box, {r * 0.7f, r * 0.24f, r * 0.12f}, m, kMouth));
            // The teeth are as deep as the mouth box, so they must be moved forward to show.
            out.push_back(
                Part(PrimitiveShape::Box, {r * 0.62f, r * 0.1f, r * 0.12f}, m + glm::vec3(0, 0, r * 0.03f), kTeeth));
            break;
        case BossMood::Shout:
            out.push_back(
                Part(PrimitiveShape::Sphere, {r * 0.52f, r * 0.5f, r * 0.2f}, m + glm::vec3(0, -r * 0.04f, 0), kMouth));
            out.push_back(Part(PrimitiveShape::Sphere, {r * 0.3f, r * 0.16f, r * 0.1f},
                               m + glm::vec3(0, -r * 0.2f, r * 0.06f), kTongue));
            break;
        case BossMood::Hurt:  // a small round "oof"
            out.push_back(Part(PrimitiveShape::Sphere, {r * 0.3f, r * 0.34f, r * 0.16f},
                               m + glm::vec3(0, -r * 0.03f, 0), kMouth));
            break;
        case BossMood::Laugh:
            out.push_back(
                Part(PrimitiveShape::Box, {r * 0.82f, r * 0.36f, r * 0.12f}, m + glm::vec3(0, -r * 0.04f, 0), kMouth));
            out.push_back(Part(PrimitiveShape::Box, {r * 0.76f, r * 0.1f, r * 0.12f},
                               m + glm::vec3(0, r * 0.1f, r * 0.03f), kTeeth));
            break;
        case BossMood::KnockedOut:
            // Tipped by 8 degrees with the tongue off to one side, for a slack, uneven mouth.
            out.push_back(Part(PrimitiveShape::Box, {r * 0.6f, r * 0.12f, r * 0.12f}, m, kMouth, {0, 0, -8}));
            out.push_back(Part(PrimitiveShape::Sphere, {r * 0.26f, r * 0.34f, r * 0.12f},
                               m + glm::vec3(r * 0.12f, -r * 0.16f, r * 0.04f), kTongue));
            break;
    }
    return out;
}

}  // namespace BossBody

// Strength of the flash at this moment, falling with the square of the time left: halfway through,
// a full hit is down to 0.25. A knockout stretches the same curve to 2.5 times the length. Outside
// the flash the result is exactly 0.
float BossLook::FlashNow() const {
    float k = static_cast<float>(Time::time() - _flashStart) / (_knockedOut ? kFlashSeconds * 2.5f : kFlashSeconds);
    return k < 0 || k >= 1 ? 0.0f : _flashStrength * (1 - k) * (1 - k);
}

// Hits after the knockout are ignored, so they cannot cut its longer flash short.
void BossLook::Hit(float strength) {
    if (!HoleOpening::Drawn() || _knockedOut) return;
    _flashStart = Time::time();
    // The lower bound keeps even the weakest hit visible.
    _flashStrength = std::clamp(strength, 0.35f, 1.0f);
    _hurtUntil = Time::time() + kHurtSeconds;
}

// Sets the flag that MoodNow tests before anything else and starts a flash at full strength.
void BossLook::KnockOut() {
    if (!HoleOpening::Drawn()) return;
    _knockedOut = true;
    _flashStart = Time::time();
    _flashStrength = 1;
}

// Changes the clothes during play. The trousers follow the shirt at 55% brightness, so a channel
// of 0.8 becomes 0.44; skin, hair, belt and boots keep their colours. The palette must be set
// first, because BoneParts reads it.
void BossLook::Recolour(glm::vec4 outfit) {
    palette.shirt = outfit;
    palette.trousers = Shade(outfit, 0.55f);
    for (Bone& b : bones)
        if (ModelRenderer* r = b.renderer.get(); r && BossBody::Knows(b.name) && b.name != "Head")
            r->parts = BossBody::BoneParts(b.name, b.size, b.centre, palette);
    // The head goes through Rebuild with the face now showing; BoneParts would reset it to angry.
    Rebuild(_shown, _blinkShown);
}

// Picks the face by priority: knockout, then the hurt timer, then the animator's state. The timer
// comes before the animator because a hit does not always start the flinch animation, yet the face
// should still react.
BossMood BossLook::MoodNow() const {
    if (_knockedOut) return BossMood::KnockedOut;
    if (Time::time() < _hurtUntil) return BossMood::Hurt;
    Animator* a = animator.get();
    // Without a running animator the last face stays.
    if (!a || !a->isActiveAndEnabled()) return _shown;
    const std::string& state = a->CurrentState();
    if (state == "Landing") return BossMood::Shout;
    if (state == "Hit") return BossMood::Hurt;
    if (state == "Kick") return BossMood::Laugh;
    return BossMood::Angry;
}

// Remembers what is shown, which is how Update can tell whether anything has changed.
void BossLook::Rebuild(BossMood mood, bool blink) {
    _shown = mood;
    _blinkShown = blink;
    for (Bone& b : bones)
        if (b.name == "Head")
            if (ModelRenderer* r = b.renderer.get())
                r->parts = BossBody::HeadParts(b.size, b.centre, palette, mood, blink);
}

void BossLook::Update() {
    if (!HoleOpening::Drawn()) return;
    // The thud of his landing: the fall is the first 40% of the landing clip.
    if (Animator* a = animator.get(); a && a->isActiveAndEnabled()) {
        const bool falling = a->CurrentState() == "Landing" && a->NormalizedTime() < 0.4f;
        // Fires once, on the frame where falling turns false, rather than throughout the rest of
        // the clip.
        if (_falling && !falling) CameraShake::Kick(0.22f, 0.45f);
        _falling = falling;
    }
    const BossMood mood = MoodNow();
    // A blink of 0.12 s every 2.6 s while he stands or walks.
    const bool blink = (mood == BossMood::Angry || mood == BossMood::Calm) && std::fmod(Time::time(), 2.6) < 0.12;
    // The head's parts are built anew only when the face differs, not on every frame.
    if (mood != _shown || blink != _blinkShown) Rebuild(mood, blink);
    // Hit flash: brighter than white for a moment, then back to the plain colours.
    const float f = FlashNow();
    // Red rises more than green and blue, so the flash is warm: full strength gives (2.6, 2.2,
    // 2.2), and 0.25 gives (1.4, 1.3, 1.3).
    const glm::vec4 tint = f > 0 ? glm::vec4(1.0f + 1.6f * f, 1.0f + 1.2f * f, 1.0f + 1.2f * f, 1) : glm::vec4(1);
    // Written on every update, even without a flash, which is what brings the plain colours back
    // when one ends.
    for (Bone& b : bones)
        if (ModelRenderer* r = b.renderer.get()) r->tint = tint;
}

}  // namespace gp
