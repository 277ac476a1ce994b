#include "menus/LocalizationManager.h"
#include "platform/core/PersistentInstance.h"

#include "platform/core/GameObject.h"
#include "platform/core/StaticReset.h"

namespace gp {

LocalizationManager* LocalizationManager::Instance = nullptr;
GP_ON_SHUTDOWN({ LocalizationManager::Instance = nullptr; });

void LocalizationManager::Awake() {
    if (!ClaimPersistentInstance(Instance, this)) return;
}

void LocalizationManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

std::string LocalizationManager::GetTextInCurrentLanguage(const std::string& key) const {
    auto it = table.find(key);
    return it == table.end() ? std::string() : it->second;
}

std::string LocalizationManager::Text(const std::string& key) {
    return Instance ? Instance->GetTextInCurrentLanguage(key) : std::string();
}

}  // namespace gp
