/*
 * Keeps each enabled weapon on the run's list for its object name and dresses its model in the
 * skin the shop has active. `_listSlot`, `_listName` and `_listEntries` remember where it is
 * listed, so joining and leaving normally need no search; they must change together with the list.
 */
#include "hole/Weapon.h"

#include <algorithm>

#include "economy/WeaponsShop.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Shortcuts.h"
#include "session/GameManager.h"

namespace gp {

void Weapon::OnEnable() { AddThisWeaponToGamemanagerList(); }

void Weapon::Start() {
    rb = gameObject()->GetComponentInChildren<Rigidbody>(true);
    col = gameObject()->GetComponentInChildren<Collider>(true);
    AddThisWeaponToGamemanagerList();  // idempotent: OnEnable did it already
    // Its three looks; the weapon shop says which one this kind wears.
    if (!_skins) _skins = SkinVariants::Dress(model.get());
    GameManager* gm = GameManager::gm;
    WeaponsShop* shop = gm ? gm->weaponShopManager.get() : nullptr;
    // Without a manager or shop the index already set on the weapon is applied.
    AssignSkin(shop ? shop->ActiveVariant(level) : _currentSkinIndex);
}

void Weapon::OnDisable() { RemoveThisWeaponFromGamemanagerList(); }

// Tweens on this transform must not outlive it.
void Weapon::OnDestroy() { DOKill(transform()); }

void Weapon::AddThisWeaponToGamemanagerList() {
    GameManager* gm = GameManager::gm;
    if (!gm) return;
    auto& list = gm->run.weaponsOnLevel[gameObject()->name];
    // The remembered slot counts only if the name still matches and the slot really holds this
    // weapon; the list may have changed meanwhile.
    if (_listSlot != kUnlisted && _listName == gameObject()->name && _listSlot < list.size() && list[_listSlot] == this)
        return;
    // On no list at all: no need to look (a level adds hundreds of one kind).
    if (_listEntries > 0 && std::find(list.begin(), list.end(), this) != list.end()) return;
    _listSlot = list.size();
    _listName = gameObject()->name;
    ++_listEntries;
    list.push_back(this);
}

void Weapon::RemoveThisWeaponFromGamemanagerList() {
    GameManager* gm = GameManager::gm;
    if (!gm || _listEntries == 0) return;
    auto it = gm->run.weaponsOnLevel.find(gameObject()->name);
    if (it == gm->run.weaponsOnLevel.end()) return;
    auto& list = it->second;
    // Only the count of each kind is read, so the last one may take its place.
    if (_listSlot != kUnlisted && _listName == it->first && _listSlot < list.size() && list[_listSlot] == this) {
        size_t slot = _listSlot;
        if (slot + 1 != list.size()) {
            list[slot] = std::move(list.back());
            // The moved weapon must learn its new slot: removing A from [A, B, C] leaves [C, B]
            // with C at 0. Its own record is left alone if it refers to a list of another name.
            if (Weapon* moved = list[slot].get(); moved && moved->_listName == it->first) moved->_listSlot = slot;
        }
        list.pop_back();
        _listSlot = kUnlisted;
        --_listEntries;
        return;
    }
    // The slow way, for when the remembered slot does not lead to this weapon: every entry of it
    // on this list goes.
    size_t before = list.size();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // The min keeps the unsigned count from wrapping below zero.
    _listEntries -= std::min(_listEntries, before - list.size());
    if (_listName == it->first) _listSlot = kUnlisted;
}

float Weapon::FetchSkinPowerPerk() const {
    if (skinPowerPerk.empty()) return 0;
    // An index past the end takes the last perk: with three perks, skin 5 reads entry 2.
    int i = std::clamp(_currentSkinIndex, 0, static_cast<int>(skinPowerPerk.size()) - 1);
    return skinPowerPerk[static_cast<size_t>(i)];
}

void Weapon::AssignSkin(int index) {
    _currentSkinIndex = index;
    if (SkinVariants* v = _skins.get()) v->AssignSkin(index);
}

// Copies the reference's local position and angles but not its scale. If either object is missing
// the weapon is still switched off, with the model's pose unchanged.
void Weapon::AlignForBattle() {
    gameObject()->SetActive(false);
    GameObject* m = model.get();
    GameObject* b = battleTransform.get();
    if (m && b) {
        m->transform.SetLocalPosition(b->transform.localPosition());
        m->transform.SetLocalEulerAngles(b->transform.localEulerAngles());
    }
}

}  // namespace gp
