/*
 * Checks that texts follow the chosen language and that the English file covers what the game
 * shows. The LanguageSwitch tests run a bare engine on a temporary assets folder with good, broken
 * and absent language files, and drive the manager through UpdateLanguage. The EnglishTexts tests
 * use the real assets: one scans the sources for key-like string literals, the other boots the
 * game and walks its labels. The asset root and the captured log are global, so the fixture sets
 * them up before the engine exists and puts the old root back only after the engine is gone.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "menus/LocalizationManager.h"
#include "menus/LocalizedText.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/text/TextTable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIBuild.h"
#include "services/SaveManager.h"
#include "support/GameHarness.h"

using namespace gp;

namespace {

// Read as binary so the bytes arrive unchanged. A file that cannot be opened gives an empty
// string, not an error.
std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const std::filesystem::path kAssets = GULPORA_ASSET_DIR;

// An English text with {0}, {1}… matching anything in their places.
bool MatchesPattern(const std::string& text, const std::string& pattern) {
    // Starts with one empty piece, so there is always one piece more than there are places: "LEVEL
    // {0}" becomes "LEVEL " and "".
    std::vector<std::string> pieces{""};
    for (size_t i = 0; i < pattern.size(); ++i) {
        size_t close = pattern.find('}', i);
        // Only digits between the braces make a place. "{}" and "{name}" stay ordinary text.
        if (pattern[i] == '{' && close != std::string::npos && close > i + 1 &&
            pattern.find_first_not_of("0123456789", i + 1) == close) {
            pieces.push_back("");
            // Moves to the closing brace; the loop's own step then passes it.
            i = close;
        } else {
            pieces.back() += pattern[i];
        }
    }
    // Without places the whole text has to be equal.
    if (pieces.size() == 1) return text == pattern;
    if (text.compare(0, pieces.front().size(), pieces.front()) != 0) return false;
    size_t at = pieces.front().size();
    for (size_t k = 1; k + 1 < pieces.size(); ++k) {
        // Taking the earliest match leaves the most text for the pieces after it. Two places side
        // by side give an empty piece, which matches right where the search stands.
        at = text.find(pieces[k], at);
        if (at == std::string::npos) return false;
        at += pieces[k].size();
    }
    const std::string& last = pieces.back();
    // The last piece must end the text without reusing characters already matched. For "a{0}a" the
    // text "a" fails: at is 1, and 1 + 1 is more than its length. The length test comes first,
    // which also keeps the subtraction from wrapping round.
    return text.size() >= at + last.size() && text.compare(text.size() - last.size(), last.size(), last) == 0;
}

// The string literals of a source file, escapes left as written.
std::vector<std::pair<size_t, std::string>> Literals(const std::string& source) {
    // Each entry pairs the position of the opening quote with the text between the quotes.
    std::vector<std::pair<size_t, std::string>> out;
    for (size_t i = 0; i < source.size(); ++i) {
        // Comments are skipped whole, since a quote inside one would open a literal that is not
        // there.
        if (source.compare(i, 2, "//") == 0) {
            i = source.find('\n', i);
            if (i == std::string::npos) break;
            continue;
        }
        if (source.compare(i, 2, "/*") == 0) {
            i = source.find("*/", i + 2);
            if (i == std::string::npos) break;
            // Steps onto the closing slash, which the loop then passes.
            ++i;
            continue;
        }
        // A character literal may hold a double quote, so it is skipped too. An escaped one is
        // searched from one character further on, or the inner quote of '\'' would be taken for
        // its end.
        if (source[i] == '\'') {
            i = source.find('\'', i + (source[i + 1] == '\\' ? 3 : 2));
            if (i == std::string::npos) break;
            continue;
        }
        if (source[i] != '"') continue;
        // A backslash takes the next character with it, so \" does not end the literal.
        size_t start = i + 1, end = start;
        while (end < source.size() && source[end] != '"') end += source[end] == '\\' ? 2 : 1;
        out.push_back({i, source.substr(start, end - start)});
        i = end;
    }
    return out;
}

// A dotted lower-case name ("common.no_thanks"); file names end in an extension.
bool LooksLikeKey(const std::string& s) {
    // The casts matter here and below: the character tests are undefined for negative values,
    // which bytes outside ASCII give where char is signed.
    if (s.empty() || !std::islower(static_cast<unsigned char>(s[0])) || s.find('.') == std::string::npos) return false;
    for (char c : s)
        if (!(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_' ||
              c == '.'))
            return false;
    // Rejects forms such as "wait." and "a..b", which have dots but no name on both sides of each.
    if (s.back() == '.' || s.find("..") != std::string::npos) return false;
    // A name like "arena.json" passes every test above, so known file endings are ruled out last.
    for (const char* ext : {".json", ".xml", ".lock", ".png", ".wav", ".ogg"}) {
        std::string e(ext);
        if (s.size() > e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0) return false;
    }
    return true;
}

// A fixture assets folder with two languages, so a switch can be seen.
struct LanguageSwitch : ::testing::Test {
    // The order counts: the old root is saved first, and the files are written and the root
    // switched before the manager is created, so it finds these languages and not the real ones.
    void SetUp() override {
        Log::SetQuiet(true);
        Log::ClearCaptured();
        oldRoot = Assets::Root();
        root = MakeTempDir("gulpora-lang");
        std::filesystem::create_directories(root + "/lang");
        WriteFile(root + "/lang/English.xml",
                  "<resources><s name=\"common.ok\">OK</s><s name=\"level.number\">LEVEL {0}</s>"
                  "<s name=\"Complete\">COMPLETE</s></resources>");
        // French leaves out level.number on purpose; the fallback to English is tested with it.
        WriteFile(root + "/lang/French.xml",
                  "<resources><s name=\"common.ok\">D'ACCORD</s><s name=\"Complete\">TERMINÉ</s></resources>");
        WriteFile(root + "/lang/Spanish.xml", "<resources><s name=\"common.ok\">VALE</s>");  // cut short
        WriteFile(root + "/lang/Italian.xml", "<resources>\n</resources>");
        WriteFile(root + "/lang/Greek.xml", "");
        Assets::SetRoot(root);
        engine = std::make_unique<Engine>();
        canvas = UI::CreateCanvas("Canvas");
        {
            Engine::ConstructionScope scope;
            manager = GameObject::Create("LocalizationManager")->AddComponent<LocalizationManager>();
        }
        // The listener goes on after the manager is created and still hears the first load, which
        // is why one switch later the count is 2.
        manager->OnLanguageChanged.Add([this] { ++changes; });
    }
    void TearDown() override {
        // The engine goes first, while the folder its objects loaded from still exists. The canvas
        // and manager pointers are not to be used after this.
        engine.reset();
        Assets::SetRoot(oldRoot);
        RemoveTree(root);
    }
    // UpdateLanguage takes a position in the manager's own list, not a code. A code that is not
    // listed gives -1.
    int IndexOf(LanguageCode code) const {
        for (size_t i = 0; i < manager->_languageFiles.size(); ++i)
            if (manager->_languageFiles[i] == code) return static_cast<int>(i);
        return -1;
    }
    // Counts lines, so a line holding the fragment twice counts once.
    size_t LinesWith(const std::string& fragment) const {
        size_t n = 0;
        for (const std::string& l : Log::Captured()) n += l.find(fragment) != std::string::npos;
        return n;
    }
    std::string oldRoot, root;
    std::unique_ptr<Engine> engine;
    // Plain pointers that own nothing; each test gets new ones from SetUp.
    RectTransform* canvas = nullptr;
    LocalizationManager* manager = nullptr;
    int changes = 0;
};

}  // namespace

TEST_F(LanguageSwitch, LabelsFollowTheLanguageAndMissingKeysFallBackToEnglish) {
    ASSERT_EQ(LocalizationManager::Instance, manager);
    EXPECT_EQ(manager->_languageFiles.size(), Languages().size());
    // The file spells this key "Complete", so the look-up does not depend on the case of the first
    // letter.
    EXPECT_EQ(manager->GetTextInCurrentLanguage("complete"), "COMPLETE");
    Text* ok = uibuild::LabelKey("ok", canvas, "common.ok", {200, 50}, 40, {0.5f, 0.5f}, {0, 0});
    Text* level = uibuild::LabelKey("level", canvas, "level.number", {200, 50}, 40, {0.5f, 0.5f}, {0, 0});
    // The argument is stored with the key, so the label can fill {0} again after a switch: still
    // "LEVEL 4" in French.
    level->SetKey("level.number", {"4"});
    EXPECT_EQ(ok->text, "OK");

    manager->UpdateLanguage(IndexOf(LanguageCode::French));
    EXPECT_EQ(changes, 2);  // once from the load, once from the switch
    EXPECT_EQ(Texts::CurrentLanguage(), LanguageCode::French);
    EXPECT_EQ(ok->text, "D'ACCORD");
    EXPECT_EQ(level->text, "LEVEL 4");                                 // French has no such key: English
    EXPECT_EQ(manager->GetTextInCurrentLanguage("level.number"), "");  // the lookup itself gives ""
    EXPECT_EQ(LocalizationManager::Text("Complete"), "TERMINÉ");

    manager->UpdateLanguage(99);  // off the list: the first language
    EXPECT_EQ(manager->_currentLanguageCode, LanguageCode::English);
    EXPECT_EQ(ok->text, "OK");
}

TEST_F(LanguageSwitch, TextComponentsFollowEveryChangeAndKeepTheirTextForAMissingKey) {
    // Hands the component back with its own type, so a prefix, suffix or link can be set in the
    // same statement.
    auto make = [&](auto* c, const std::string& key) {
        c->_key = key;
        return c;
    };
    Text* plain = uibuild::Label("plain", canvas, "authored", {200, 50}, 40, {0.5f, 0.5f}, {0, 0});
    Text* prefixed = uibuild::Label("prefixed", canvas, "authored", {200, 50}, 40, {0.5f, 0.5f}, {0, 0});
    Text* suffixed = uibuild::Label("suffixed", canvas, "authored", {200, 50}, 40, {0.5f, 0.5f}, {0, 0});
    Text* linked = uibuild::Label("linked", canvas, "authored", {200, 50}, 40, {0.5f, 0.5f}, {0, 0});
    Text* missing = uibuild::Label("missing", canvas, "authored", {200, 50}, 40, {0.5f, 0.5f}, {0, 0});
    make(plain->gameObject()->AddComponent<LocalizedText>(), "common.ok");
    make(prefixed->gameObject()->AddComponent<LocalizedTextPrefix>(), "complete")->_prefix = "> ";
    make(suffixed->gameObject()->AddComponent<LocalizedTextSuffix>(), "Complete")->_suffix = "!";
    make(linked->gameObject()->AddComponent<LocalizedHyperlink>(), "common.ok")->_link = "terms";
    auto* absent = make(missing->gameObject()->AddComponent<LocalizedTextPrefix>(), "no.such.key");
    absent->_prefix = "> ";
    // Keys and extras are all set before this frame, because the components first write their
    // labels in it.
    engine->Frame(1.0f / 60);  // they start
    EXPECT_EQ(plain->text, "OK");
    EXPECT_EQ(prefixed->text, "> COMPLETE");
    EXPECT_EQ(suffixed->text, "COMPLETE!");
    EXPECT_EQ(linked->text, "<link=\"terms\">OK</link>");
    EXPECT_EQ(missing->text, "authored");  // without the prefix
    // The empty result is kept apart from the label, which shows the authored text and not a lone
    // "> ".
    EXPECT_EQ(absent->_localizedText, "");

    manager->UpdateLanguage(IndexOf(LanguageCode::French));
    EXPECT_EQ(plain->text, "D'ACCORD");
    EXPECT_EQ(prefixed->text, "> TERMINÉ");
    // The link id is read back from the label after the switch, so the markup was rebuilt around
    // the new text.
    EXPECT_EQ(linked->Links().at(0).id, "terms");
    EXPECT_EQ(missing->text, "authored");
}

TEST_F(LanguageSwitch, AMissingOrBrokenFileIsOneLogLineAndTheGameGoesOnInTheFirstLanguage) {
    Text* ok = uibuild::LabelKey("ok", canvas, "common.ok", {200, 50}, 40, {0.5f, 0.5f}, {0, 0});
    // Four ways to fail: German has no file at all, Spanish lacks its closing tag, Italian is
    // well-formed but empty, and Greek has no content.
    const struct {
        LanguageCode code;
        const char* line;
    } cases[] = {
        {LanguageCode::German, "no German texts"},
        {LanguageCode::Spanish, "Spanish.xml is not a language file"},
        {LanguageCode::Italian, "Italian.xml is not a language file (it holds no texts)"},
        {LanguageCode::Greek, "Greek.xml is not a language file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case starts from French, so the return to English is a visible change and not a
        // leftover from the case before.
        manager->UpdateLanguage(IndexOf(LanguageCode::French));
        ASSERT_EQ(ok->text, "D'ACCORD");
        // Cleared after the French switch, so the counts below cover the failing one alone.
        Log::ClearCaptured();
        manager->UpdateLanguage(IndexOf(c.code));
        EXPECT_EQ(LinesWith(c.line), 1u);
        // Together with the check above, this shows that the expected line is the only one and
        // that the fallback itself logs nothing.
        EXPECT_EQ(Log::Captured().size(), 1u);
        EXPECT_EQ(manager->_currentLanguageCode, LanguageCode::English);
        EXPECT_EQ(Texts::CurrentLanguage(), LanguageCode::English);
        EXPECT_EQ(manager->GetTextInCurrentLanguage("common.ok"), "OK");
        EXPECT_EQ(ok->text, "OK");
    }
}

TEST(EnglishTexts, EveryKeyTheCodeNamesHasItsText) {
    TextTable english;
    std::string error;
    ASSERT_TRUE(english.Parse(Slurp(kAssets / "lang/English.xml"), &error)) << error;
    for (const std::string& key : english.Keys()) EXPECT_FALSE(english.Get(key).empty()) << key;

    // Keys are dotted lower-case names, or the names the code hands to a
    // look-up or a label directly.
    const char* lookUps[] = {
        "SetKey(",    "LocalizationManager::Text(", "GetTextInCurrentLanguage(", "Texts::Get(", "Texts::Shown(",
        "Texts::Has("};
    // A set, because the same key is named in many places and needs only one report.
    std::set<std::string> used;
    // The sources are expected in a src folder beside the assets folder.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kAssets.parent_path() / "src")) {
        if (!entry.is_regular_file()) continue;
        if (entry.path().string().find("/src/platform/") != std::string::npos) continue;  // the engine names no keys
        if (entry.path().string().find("/src/sim/") != std::string::npos) continue;       // a tool: no player's texts
        const std::string source = Slurp(entry.path());
        for (const auto& [at, literal] : Literals(source)) {
            bool handed = false;
            for (const char* call : lookUps) {
                size_t n = std::strlen(call);
                // The call must stand directly before the opening quote. In SetKey("Complete") the
                // seven characters before the quote are "SetKey(", so the name counts although it
                // has no dot. Testing at against n first keeps the subtraction from wrapping
                // round.
                handed = handed || (at >= n && source.compare(at - n, n, call) == 0);
            }
            if (handed || LooksLikeKey(literal)) used.insert(literal);
        }
    }
    // The boss's weapon names are keyed in its arena file.
    nlohmann::json arena = nlohmann::json::parse(Slurp(kAssets / "models/BossGiant/Arena.json"), nullptr, false);
    // The parse is told not to throw, so a missing or broken file arrives as a value that is no
    // object and fails here.
    ASSERT_TRUE(arena.is_object());
    for (const auto& u : arena.value("/unlocks"_json_pointer, nlohmann::json::array()))
        if (u.contains("nameKey")) used.insert(u["nameKey"].get<std::string>());

    // Guards against an empty pass: a scan that found no sources would otherwise have nothing to
    // fail on.
    EXPECT_GT(used.size(), 40u);
    for (const std::string& key : used) EXPECT_NE(english.Find(key), nullptr) << "no English text for '" << key << "'";
}

namespace {

// Labels that draw an icon with a letter or two until the icon exists.
bool IsIconStandIn(const std::string& name) {
    // The length is compared first, so a name shorter than the tail is simply no match.
    auto endsWith = [&](const std::string& tail) {
        return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
    };
    return endsWith("Mark") || endsWith("_mark") || name == "restartButtonLabel" || name == "zoomButtonLabel" ||
           name == "_closeButtonLabel";
}

// The language list names each language in its own words, in every language.
bool IsLanguageName(const std::string& text) {
    // The whole text has to equal the native name; a sentence that contains one still needs a key.
    for (const LanguageInfo& l : Languages())
        if (text == l.nativeName) return true;
    return false;
}

// Markup is stripped first, so the letters of a tag do not count. A text such as "+ 5" has none
// left and needs no key.
bool HasLetters(const std::string& raw) {
    for (char c : RichText::Strip(raw))
        if (std::isalpha(static_cast<unsigned char>(c))) return true;
    return false;
}

}  // namespace

TEST(EnglishTexts, EveryWordOnABootedGamesScreensComesFromAKey) {
    TextTable english;
    ASSERT_TRUE(english.Parse(Slurp(kAssets / "lang/English.xml")));
    // Used only to word the failure: it tells whether a fitting text already exists or has to be
    // written.
    auto inEnglish = [&](const std::string& text) {
        for (const std::string& key : english.Keys())
            if (MatchesPattern(text, english.Get(key))) return true;
        return false;
    };

    GameHarness h;
    ASSERT_TRUE(h.BootToStartScreen());
    std::vector<GameObject*> roots;
    SceneManager& scenes = Engine::current->scenes();
    for (const auto& scene : scenes.loadedScenes())
        for (GameObject* go : scene->GetRootGameObjects()) roots.push_back(go);
    // Objects kept outside the loaded scenes have their own scene, which may be null.
    if (Scene* persistent = scenes.persistentScene())
        for (GameObject* go : persistent->GetRootGameObjects()) roots.push_back(go);

    size_t keyed = 0;
    for (GameObject* root : roots) {
        // The true includes inactive objects, so screens that have not been opened yet are checked
        // as well.
        for (Text* t : root->GetComponentsInChildren<Text>(true)) {
            const std::string& name = t->gameObject()->name;
            if (!t->key().empty()) {
                ++keyed;
                EXPECT_NE(english.Find(t->key()), nullptr) << name << ": " << t->key();
                // Compares the label with a fresh look-up of its key and arguments, so a label
                // that was keyed and later overwritten by hand fails.
                EXPECT_EQ(t->text, Texts::Shown(t->key(), t->keyArgs())) << name;
                continue;
            }
            if (!HasLetters(t->text) || IsIconStandIn(name) || IsLanguageName(t->text)) continue;
            ADD_FAILURE() << name << " shows \"" << t->text << "\" without a key"
                          << (inEnglish(t->text) ? " (its English text has one waiting)" : "");
        }
    }
    // Without a lower bound, a walk that reached no keyed labels would pass unnoticed.
    EXPECT_GT(keyed, 10u);
}
