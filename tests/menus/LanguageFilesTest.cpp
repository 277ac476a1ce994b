// The language files against the English one: every key there, well-formed,
// really translated, and short enough for the labels that show them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/Language.h"
#include "platform/text/TextLayout.h"
#include "platform/text/TextTable.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/GameHarness.h"

using namespace gp;

namespace {

const std::filesystem::path kLang = std::filesystem::path(GULPORA_ASSET_DIR) / "lang";

std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Texts that may read as in English: names, and words the language shares.
const std::set<std::string> kSameEverywhere = {
    "Weapon_C4",
    "Weapon_Uzi",
    "Weapon_Shuriken",
    "boss.versus",
    "common.ok",
    "reward.multiplier",
    "upgrade.max",
    "count.owned",
    // words most languages share with English, and the names of hole skins
    "shop.close",
    "Skin",
    "shop.skins",
    "footer.skins",
    "level.bonus_badge",
    "skin.Lava",
    "skin.Neon",
    "skin.Hacker",
    "skin.Donut",
};
const std::set<std::pair<std::string, std::string>> kSameInLanguage = {
    {"German", "level.number"},     {"German", "Weapon_Landmine"},    {"German", "skin.shop"},
    {"Indonesian", "level.number"}, {"Indonesian", "Weapon_Pistol"},  {"French", "skin.shop"},
    {"Portugese", "skin.shop"},     {"French", "Weapon_Grenade"},     {"German", "settings.vibration"},
    {"German", "powerup.magnet"},   {"Indonesian", "powerup.magnet"}, {"German", "prize.magnet"},
    {"Indonesian", "prize.magnet"}, {"French", "shop.tab.rare"},      {"Italian", "shop.tab.rare"},
    {"Indonesian", "skin.Mint"},    {"German", "levels.button"},      {"German", "levels.title"},
    {"Italian", "footer.home"},
};

// The {n} places of a text, in order of their numbers.
std::multiset<std::string> Places(const std::string& s) {
    std::multiset<std::string> out;
    for (size_t i = s.find('{'); i != std::string::npos; i = s.find('{', i + 1)) {
        size_t close = s.find('}', i);
        if (close != std::string::npos && close > i + 1 && s.find_first_not_of("0123456789", i + 1) == close)
            out.insert(s.substr(i, close - i + 1));
    }
    return out;
}

// The markup tags of a text (<b>, <sprite=0>…), line breaks aside.
std::multiset<std::string> Tags(const std::string& s) {
    std::multiset<std::string> out;
    for (size_t i = s.find('<'); i != std::string::npos; i = s.find('<', i + 1)) {
        size_t close = s.find('>', i);
        if (close != std::string::npos) out.insert(s.substr(i, close - i + 1));
    }
    return out;
}

// No letter once places, markup, digits and signs are gone: a number.
bool HasLetters(const std::string& s) {
    std::string plain = RichText::Strip(Texts::Format(s, {"", "", "", ""}));
    for (unsigned char c : plain)
        if (c >= 0x80 || std::isalpha(c)) return true;
    return false;
}

TextTable ReadTable(const LanguageInfo& l, std::string& error) {
    TextTable t;
    if (!std::filesystem::exists(kLang / l.file))
        error = "missing";
    else if (!t.Parse(Slurp(kLang / l.file), &error))
        error = "not well-formed: " + error;
    else if (t.empty())
        error = "holds no texts";
    return t;
}

}  // namespace

TEST(LanguageFiles, EveryLanguageHasEveryKeyTranslated) {
    std::string error;
    const TextTable english = ReadTable(Languages()[0], error);
    ASSERT_TRUE(error.empty()) << error;
    for (const LanguageInfo& l : Languages()) {
        if (l.code == LanguageCode::English) continue;
        SCOPED_TRACE(l.file);
        error.clear();
        const TextTable table = ReadTable(l, error);
        ASSERT_TRUE(error.empty()) << l.file << ": " << error;
        for (const std::string& key : english.Keys()) {
            const std::string* text = table.Find(key);
            if (!text) {
                ADD_FAILURE() << l.file << " has no '" << key << "'";
                continue;
            }
            const std::string& en = english.Get(key);
            EXPECT_FALSE(text->empty()) << l.file << " '" << key << "' is empty";
            EXPECT_EQ(Places(*text), Places(en)) << l.file << " '" << key << "' fills other places: " << *text;
            EXPECT_EQ(Tags(*text), Tags(en)) << l.file << " '" << key << "' has other markup: " << *text;
            if (*text == en && HasLetters(en) && !kSameEverywhere.count(key) && !kSameInLanguage.count({l.name, key}))
                ADD_FAILURE() << l.file << " '" << key << "' is still English: " << en;
        }
        for (const std::string& key : table.Keys())
            EXPECT_NE(english.Find(key), nullptr) << l.file << " has '" << key << "', which English does not";
    }
}

namespace {

// The words of a text, split at spaces and line breaks.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> out;
    std::string word;
    for (char c : text + " ") {
        if (c == ' ' || c == '\n') {
            if (!word.empty()) out.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return out;
}

struct ShownLabel {
    std::string name, key;
    std::vector<std::string> args;
    glm::vec2 size{0.0f};
    float fontSize = 0.0f;
};

// Labels that take their key only when their moment comes, with the keys
// they may show.
const struct {
    const char* label;
    const char* key;
    std::vector<std::string> args;
} kLaterKeys[] = {
    {"bannerText", "WellDone", {}},
    {"bannerText", "result.level_complete", {"100"}},
    {"bannerText", "result.try_again", {}},
    {"levelBonusText", "level.bonus", {}},
    {"skinUnlockText", "skin.unlocked", {}},
    {"multiplierText", "reward.multiplier", {"2.5"}},
    {"levelCompletedText", "WellDone", {}},
    {"levelCompletedText", "hud.out_of_fuel", {}},
    {"advertTitle", "advert.title.rewarded", {}},
    {"advertTitle", "advert.title.interstitial", {}},
    {"advertTitle", "advert.title.other", {}},
    {"advertSubtitle", "advert.subtitle.bonus", {}},
    {"advertSubtitle", "advert.subtitle.reward", {}},
    {"advertSubtitle", "advert.subtitle.goes_on", {}},
    {"advertCountdown", "advert.countdown.reward", {"30"}},
    {"advertCountdown", "advert.countdown.ends", {"30"}},
};

// Every keyed label of a booted game, shown or waiting for its screen.
std::vector<ShownLabel> KeyedLabels() {
    std::vector<ShownLabel> out;
    std::vector<GameObject*> roots;
    SceneManager& scenes = Engine::current->scenes();
    for (const auto& scene : scenes.loadedScenes())
        for (GameObject* go : scene->GetRootGameObjects()) roots.push_back(go);
    if (Scene* persistent = scenes.persistentScene())
        for (GameObject* go : persistent->GetRootGameObjects()) roots.push_back(go);
    for (GameObject* root : roots)
        for (gp::Text* t : root->GetComponentsInChildren<gp::Text>(true)) {
            if (!t->rectTransform()) continue;
            const std::string& name = t->gameObject()->name;
            if (!t->key().empty())
                out.push_back({name, t->key(), t->keyArgs(), t->rectTransform()->size(), t->fontSize});
            for (const auto& later : kLaterKeys)
                if (name == later.label)
                    out.push_back({name, later.key, later.args, t->rectTransform()->size(), t->fontSize});
        }
    return out;
}

}  // namespace

TEST(LanguageFiles, EveryTranslationFitsItsLabel) {
    FontLibrary& fonts = FontLibrary::Default();
    if (!fonts.Has(FontSlot::Latin)) GTEST_SKIP() << "no Noto Sans to measure with";
    GameHarness h;
    ASSERT_TRUE(h.BootToStartScreen());
    const std::vector<ShownLabel> labels = KeyedLabels();
    ASSERT_GT(labels.size(), 20u);

    for (const LanguageInfo& l : Languages()) {
        SCOPED_TRACE(l.file);
        std::string error;
        const TextTable table = ReadTable(l, error);
        ASSERT_TRUE(error.empty()) << error;
        if (!fonts.Has(l.slot)) {
            ADD_FAILURE() << "no font for " << l.name << " (" << FontSlotName(l.slot) << ")";
            continue;
        }
        for (const ShownLabel& label : labels) {
            const std::string* pattern = table.Find(label.key);
            if (!pattern || label.size.x <= 1.0f || label.size.y <= 1.0f) continue;
            // A number the label has not been given yet is measured as two digits.
            std::vector<std::string> args = label.args;
            while (args.size() < Places(*pattern).size()) args.push_back("10");
            TextStyle style;
            style.fontSize = label.fontSize;
            style.language = l.name;
            style.maxWidth = label.size.x;
            TextLayout layout = Shape(fonts, Texts::Format(*pattern, args), style);
            // A word wider than the box breaks out of it; lines beyond its
            // height spill over the things around it. The lines' own leading
            // may pass the box by a little, a third of a line either side.
            bool wide = layout.size.x > label.size.x + 1.0f;
            bool tall = layout.size.y > label.size.y + 0.6f * label.fontSize;
            // The layout breaks a word too wide for the box inside it
            // ("RULET / A"); where words are spaced, that is a word too wide.
            std::string brokenWord;
            if (l.code != LanguageCode::Japanese && l.code != LanguageCode::Chinese)
                for (const std::string& word : Words(RichText::Strip(Texts::Format(*pattern, args), "@"))) {
                    TextStyle oneLine = style;
                    oneLine.maxWidth = 0;
                    if (Shape(fonts, word, oneLine).size.x > label.size.x + 1.0f) brokenWord = word;
                }
            if (!brokenWord.empty())
                ADD_FAILURE() << l.file << " '" << label.key << "' on " << label.name << " (" << label.size.x
                              << " wide, " << label.fontSize << " px) breaks the word '" << brokenWord << "'";
            if (wide || tall) {
                TextStyle oneLine = style;
                oneLine.maxWidth = 0;
                float unwrapped = Shape(fonts, Texts::Format(*pattern, args), oneLine).size.x;
                ADD_FAILURE() << l.file << " '" << label.key << "' on " << label.name << " (" << label.size.x << "x"
                              << label.size.y << ", " << label.fontSize << " px) needs " << layout.size.x << "x"
                              << layout.size.y << " (" << unwrapped
                              << " on one line): " << Texts::Format(*pattern, args);
            }
        }
    }
}
