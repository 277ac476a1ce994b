#include "session/LevelScene.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "session/GameManager.h"
#include "session/MenuManager.h"
#include "session/SceneValues.h"
#include "session/TemplateLibrary.h"
#include "session/UIManager.h"

namespace gp {

namespace {
// The in-run labels; objects carry the field names so scripts can find them.
void BuildInterface() {
    RectTransform* canvas = UI::CreateCanvas("LevelCanvas", 10);
    auto* ui = canvas->gameObject()->AddComponent<UIManager>();
    ui->currentLevelText = UI::Create<Text>("currentLevelText", canvas, {200, 80});
    ui->nextLevelText = UI::Create<Text>("nextLevelText", canvas, {200, 80});
    ui->levelTimerText = UI::Create<Text>("levelTimerText", canvas, {240, 90});
    ui->levelTimerFillImage = UI::Create<Image>("levelTimerFillImage", canvas, {300, 40});
    ui->progressFillImage = UI::Create<Image>("progressFillImage", canvas, {600, 40});
    ui->levelCompletedText = UI::Create<Text>("levelCompletedText", canvas, {600, 120});
    ui->fadePanel = UI::Create<Image>("fadePanel", canvas, {1080, 1920});
    for (Image* img : {ui->levelTimerFillImage.get(), ui->progressFillImage.get()}) img->type = Image::Type::Filled;
    ui->fadePanel->raycastTarget = false;

    auto* menu = canvas->gameObject()->AddComponent<MenuManager>();
    RectTransform* gameplay = UI::CreateElement("gameplay", canvas, {1080, 200});
    menu->gameplay = gameplay->gameObject();
    RectTransform* timerParent = UI::CreateElement("timerTextParent", gameplay, {300, 100});
    menu->timerText = UI::Create<Text>("timerText", timerParent, {300, 100});
}
}  // namespace

void BuildLevelScene(Scene&) {
    GameObject* root = GameObject::Create("GameManager");
    auto* gm = root->AddComponent<GameManager>();
    SceneValues::Load().ApplyTo(*gm);
    gm->weaponData = TemplateLibrary::WeaponData();
    BuildInterface();
}

}  // namespace gp
