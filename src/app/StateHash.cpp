/*
 * Folds the state of play into one running StateHasher, whose value depends on the bytes fed and
 * on their order. GameStateHash drives it in a fixed sequence: frame count and clock, the loaded
 * scenes, the persistent scene, balances, the hole, the save, the analytics events. Scene roots
 * and balances are sorted by name first, so the order in which they were built does not show; the
 * sorts are stable, so ties keep the order they were found in. Adding, dropping or moving a fed
 * field changes the numbers, so hashes kept from before such an edit no longer compare.
 */
#include "app/StateHash.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "app/Game.h"
#include "economy/CurrencyManager.h"
#include "hole/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/publisher/Analytics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelRenderer.h"
#include "platform/storage/DateTime.h"
#include "platform/storage/SaveFile.h"
#include "platform/ui/RectTransform.h"

namespace gp {

// XOR before multiply is what makes this FNV-1a; swapping the two gives another hash. The product
// wraps at 64 bits, which unsigned arithmetic defines. A size of zero leaves the hash as it was.
void StateHasher::Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        _h ^= p[i];
        _h *= 1099511628211ull;
    }
}

void StateHasher::U64(uint64_t v) {
    unsigned char b[8];
    // Low byte first by shifting, so the result does not depend on the machine's byte order: 258
    // feeds 2, 1 and six zeros.
    for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
    Bytes(b, sizeof b);
}

// The bits are widened to eight bytes, so 1.0f goes in as 0x3f800000 and four zero bytes. Values
// that compare equal can still differ here: 0.0f and -0.0f give different hashes.
void StateHasher::F32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    U64(bits);
}

void StateHasher::F64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    U64(bits);
}

void StateHasher::Str(const std::string& s) {
    U64(s.size());
    Bytes(s.data(), s.size());
}

namespace {

void Vec3(StateHasher& h, const glm::vec3& v) {
    h.F32(v.x);
    h.F32(v.y);
    h.F32(v.z);
}

void Quat(StateHasher& h, const glm::quat& q) {
    h.F32(q.x);
    h.F32(q.y);
    h.F32(q.z);
    h.F32(q.w);
}

// Drawn, colliding or moved by physics, and not part of a UI tree: an
// object a player sees in the world. Objects that only hold components
// (managers, builders' holders) are left out, so moving such a component
// from one holder to another changes nothing.
bool IsWorldObject(const GameObject* go) {
    if (go->GetComponent<RectTransform>()) return false;
    return go->GetComponent<MeshRenderer>() || go->GetComponent<ModelRenderer>() || go->GetComponent<Rigidbody>() ||
           go->GetComponent<Collider>() || go->GetComponent<Camera>();
}

// Visits parents before children. A destroyed object cuts off its whole subtree, while a plain
// holder adds nothing itself but its children are still visited. Children keep their sibling
// order, unlike the sorted roots, so reordering siblings changes the hash.
void HashWorld(StateHasher& h, const GameObject* go) {
    if (go->IsDestroyed() || go->GetComponent<RectTransform>()) return;  // a canvas and everything under it
    if (IsWorldObject(go)) {
        h.Str(go->name);
        // Both flags count: an object switched on under a parent that is off gives 1, then 0.
        h.U64(go->activeSelf() ? 1 : 0);
        h.U64(go->activeInHierarchy() ? 1 : 0);
        Vec3(h, go->transform.position());
        Quat(h, go->transform.rotation());
        Vec3(h, go->transform.lossyScale());
        // The pose is read from the body as well as from the transform, so a disagreement between
        // the two shows in the hash.
        if (const auto* body = go->GetComponent<Rigidbody>()) {
            Vec3(h, body->position());
            Quat(h, body->rotation());
            Vec3(h, body->velocity());
        }
    }
    for (const Transform* child : go->transform.children()) HashWorld(h, child->gameObject());
}

// Roots by name, so building the same world in another order (a builder
// split in two, a holder made earlier) hashes the same; equal names keep
// their order of creation.
std::vector<GameObject*> RootsByName(const Scene& scene) {
    std::vector<GameObject*> roots = scene.GetRootGameObjects();
    std::stable_sort(roots.begin(), roots.end(),
                     [](const GameObject* a, const GameObject* b) { return a->name < b->name; });
    return roots;
}

void HashScene(StateHasher& h, const Scene& scene) {
    h.Str(scene.name());
    for (const GameObject* root : RootsByName(scene)) HashWorld(h, root);
}

// A date, or a string that reads back as one, is a reading of the wall
// clock: its key counts, its value does not.
bool IsClockReading(const SaveFile& save, const std::string& key, SaveType type) {
    if (type == SaveType::Date) return true;
    if (type != SaveType::String) return false;
    std::string s = save.GetString(key).value_or("");
    return DateText::ParseLocal(s) || DateText::ParseUtcIso(s);
}

// Key and type go in before the value, so an entry that changes type changes the hash even if its
// bits stay the same. The getters are dereferenced unchecked, relying on TypeOf having just named
// the type.
void HashSave(StateHasher& h, const SaveFile& save) {
    for (const std::string& key : save.Keys()) {
        std::optional<SaveType> type = save.TypeOf(key);
        if (!type) continue;
        h.Str(key);
        h.U64(static_cast<uint64_t>(*type));
        if (IsClockReading(save, key, *type)) continue;
        switch (*type) {
            case SaveType::Int:
                h.I64(*save.GetInt(key));
                break;
            case SaveType::Bool:
                h.U64(*save.GetBool(key) ? 1 : 0);
                break;
            case SaveType::Long:
                h.I64(*save.GetLong(key));
                break;
            case SaveType::Double:
                h.F64(*save.GetDouble(key));
                break;
            case SaveType::String:
                h.Str(*save.GetString(key));
                break;
            case SaveType::Ints: {
                const std::vector<int32_t> list = save.GetInts(key).value_or(std::vector<int32_t>{});
                for (int32_t v : list) h.I64(v);
                break;
            }
            case SaveType::Image: {
                // The size goes in before the pixels, so a 2x8 and a 4x4 image with the same bytes
                // differ.
                ImageData img = *save.GetImage(key);
                h.I64(img.width);
                h.I64(img.height);
                h.Bytes(img.rgba.data(), img.rgba.size());
                break;
            }
            // Dates were already skipped by IsClockReading; the case only completes the switch.
            case SaveType::Date:
                break;
        }
    }
}

// Unlike HashWorld this also goes into UI trees and plain holders, since a counter may sit
// anywhere. The pointers in the list are borrowed from the scenes, so it must not outlive them.
void CollectBalances(const GameObject* go, std::vector<std::pair<std::string, const CurrencyManager*>>& out) {
    if (go->IsDestroyed()) return;
    for (const CurrencyManager* c : go->GetComponents<CurrencyManager>()) out.emplace_back(c->KEY_CURRENCY_OWNED, c);
    for (const Transform* child : go->transform.children()) CollectBalances(child->gameObject(), out);
}

}  // namespace

// An absent engine, hole, save or analytics simply feeds nothing.
uint64_t GameStateHash(Game& game) {
    StateHasher h;
    h.I64(game.frames());
    h.F64(Time::time());
    if (Engine* engine = game.engine()) {
        SceneManager& scenes = engine->scenes();
        std::vector<std::pair<std::string, const CurrencyManager*>> balances;
        for (const auto& scene : scenes.loadedScenes()) {
            HashScene(h, *scene);
            // Balances are only gathered here and fed after the scenes, so a counter that moves
            // from a level scene to the persistent one keeps its place in the sequence.
            for (const GameObject* root : scene->GetRootGameObjects()) CollectBalances(root, balances);
        }
        if (const Scene* persistent = scenes.persistentScene()) {
            HashScene(h, *persistent);
            for (const GameObject* root : persistent->GetRootGameObjects()) CollectBalances(root, balances);
        }
        // By currency, not by which object holds the counter.
        std::stable_sort(balances.begin(), balances.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [key, c] : balances) {
            h.Str(key);
            h.I64(c->GetTotalCurrencyOwned());
            h.I64(c->GetCurrentLevelEarnings());
        }
    }
    if (const PlayerController* hole = PlayerController::Instance) {
        h.F32(hole->scale);
        h.I64(hole->holeLevel);
        h.F32(hole->PlayerPower());
        h.F32(hole->totalPower);
    }
    if (const SaveFile* save = game.save()) HashSave(h, *save);
    if (const Analytics* analytics = game.analytics())
        for (const AnalyticsEvent& e : analytics->Events()) {
            // Fed in the order Events() gives, so the same events in another order give another
            // hash.
            h.Str(e.type);
            h.Str(e.name);
        }
    return h.value();
}

std::string StateHashText(uint64_t hash) {
    // Needs 19 characters: the prefix, sixteen digits and the terminator. 255 becomes
    // 0x00000000000000ff.
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%016llx", static_cast<unsigned long long>(hash));
    return buf;
}

}  // namespace gp
