/*
 * Checks the path of a translated string from its XML entry to a label on screen. TextTable parses
 * the entries, Texts picks one from the current table and fills in its arguments, and keyed Text
 * labels show the result. The table and format tests work on plain values, while the KeyedLabels
 * tests need an Engine and a canvas. Those also share the one current table behind Texts, which
 * the fixture resets after each test. After a table changes, RelocalizeAll makes the labels read
 * it again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/text/Language.h"
#include "platform/text/TextTable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIBuild.h"

using namespace gp;

TEST(TextTable, ReadsTheResourcesFormat) {
    TextTable t;
    ASSERT_TRUE(t.Parse(R"(<?xml version="1.0"?>
<resources>
  <string name="Free">FREE</string>
  <anything name="free">second entry of the key</anything>
  <string>no name, skipped</string>
  <string name="">empty name, skipped</string>
  <string name="Bold">&lt;b&gt;GO&lt;/b&gt;&#10;NOW</string>
  <string name="Cdata"><![CDATA[<sprite=0> 5]]></string>
  <string name="Empty"></string>
  <!-- a comment -->
</resources>)"));
    // Free, Bold, Cdata and Empty remain. The second "free" is a duplicate once case is ignored,
    // and the two strings without a usable name are dropped.
    EXPECT_EQ(t.size(), 4u);
    EXPECT_EQ(t.Get("Free"), "FREE");
    EXPECT_EQ(t.Get("FREE"), "FREE");  // keys ignore case; the first entry counts
    EXPECT_EQ(t.Get("bold"), "<b>GO</b>\nNOW");
    EXPECT_EQ(t.Get("Cdata"), "<sprite=0> 5");
    // Find tells an empty entry from a missing one by its pointer; Get returns an empty string for
    // both.
    ASSERT_NE(t.Find("Empty"), nullptr);
    EXPECT_EQ(*t.Find("Empty"), "");
    EXPECT_EQ(t.Find("Missing"), nullptr);
    EXPECT_EQ(t.Get("Missing"), "");
}

TEST(TextTable, RefusesWhatIsNotALanguageFile) {
    const struct {
        const char* xml;
        const char* reason;
    } cases[] = {
        {"<resources><string name=\"a\">A</string>", "end"},  // truncated
        {"<strings><string name=\"a\">A</string></strings>", "'strings', not 'resources'"},
        {"", "No document element"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        TextTable t;
        // The stale entry goes in first, so that empty() below proves a failed Parse also drops
        // what the table held before.
        t.Set("old", "stale");
        std::string error;
        EXPECT_FALSE(t.Parse(c.xml, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(t.empty());
    }
}

TEST(TextTable, FormatFillsNumberedPlaces) {
    const struct {
        const char* pattern;
        std::vector<std::string> args;
        const char* out;
    } cases[] = {
        {"LEVEL {0}", {"7"}, "LEVEL 7"}, {"{1} of {0}, {1}", {"a", "b"}, "b of a, b"},
        {"+{0}s", {"10"}, "+10s"},       {"{2} stays {x} {}", {"a"}, "{2} stays {x} {}"},
        {"open {0", {"a"}, "open {0"},   {"{0}", {"{1}"}, "{1}"},  // an argument is not read again
    };
    // Places count from zero and may repeat: with a and b, "{1} of {0}, {1}" gives "b of a, b". A
    // place with no argument behind it, or one that is malformed, stays as written.
    for (const auto& c : cases) EXPECT_EQ(Texts::Format(c.pattern, c.args), c.out) << c.pattern;
}

TEST(Languages, OneListInTheGamesOrder) {
    const auto& all = Languages();
    ASSERT_EQ(all.size(), 17u);
    for (size_t i = 0; i < all.size(); ++i) {
        // The position in the list equals the value of the code, so the enum and the list must
        // change together: an entry added in the middle shifts all that follow.
        EXPECT_EQ(static_cast<size_t>(all[i].code), i) << all[i].name;
        EXPECT_EQ(std::string(all[i].file), std::string(all[i].name) + ".xml");
        // Comparing addresses shows that LanguageOf hands out the list's own entry, not a copy.
        EXPECT_EQ(&LanguageOf(all[i].code), &all[i]);
    }
    EXPECT_STREQ(all[13].name, "Portugese");
    EXPECT_STREQ(all[16].nativeName, "简体中文");
    for (const char* s : {"zh", "ZH-hans", "chinese"}) {
        ASSERT_NE(LookupLanguage(s), nullptr) << s;
        EXPECT_EQ(LookupLanguage(s)->code, LanguageCode::Chinese) << s;
    }
    EXPECT_EQ(LookupLanguage("xx"), nullptr);
    EXPECT_EQ(LookupLanguage(""), nullptr);
}

namespace {
struct KeyedLabels : ::testing::Test {
    void SetUp() override {
        Log::SetQuiet(true);
        Log::ClearCaptured();
        engine = std::make_unique<Engine>();
        canvas = UI::CreateCanvas("Canvas");
    }
    void TearDown() override {
        // The tables are locals of the test bodies and are already gone here, so the current
        // pointer is cleared before anything can look a text up through it.
        Texts::SetCurrent(nullptr, LanguageCode::English);
        engine.reset();
    }
    std::unique_ptr<Engine> engine;
    RectTransform* canvas = nullptr;
};
}  // namespace

TEST_F(KeyedLabels, ShowTheCurrentLanguageThenEnglishThenTheKey) {
    TextTable french;
    // French holds this one key only, so every other lookup in this test has to fall through to
    // English or to the key itself.
    french.Set("start.tap_to_play", "TOUCHEZ POUR JOUER");
    Texts::SetCurrent(&french, LanguageCode::French);
    EXPECT_EQ(Texts::Shown("start.tap_to_play"), "TOUCHEZ POUR JOUER");
    EXPECT_EQ(Texts::Shown("level.number", {"3"}), "LEVEL 3");  // not in French: English
    EXPECT_EQ(Texts::Get("level.number"), "");                  // the lookup itself has none
    EXPECT_EQ(Texts::Shown("no.such_key"), "no.such_key");
    // Asking a second time must not log a second line for the same key.
    Texts::Shown("no.such_key");
    int lines = 0;
    for (const std::string& l : Log::Captured()) lines += l.find("'no.such_key'") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(KeyedLabels, FollowTheTableUntilTheirTextIsWritten) {
    TextTable table;
    table.Set("level.number", "LEVEL {0}");
    table.Set("common.ok", "OK");
    Texts::SetCurrent(&table, LanguageCode::English);
    Text* level = uibuild::LabelKey("level", canvas, "level.number", {200, 50}, 40, {0.5f, 0.5f}, {0, 0});
    // The label stores the argument along with the key, which is how it can show "NIVEAU 7" later,
    // when only the pattern has changed.
    level->SetKey("level.number", {"7"});
    Button* ok = uibuild::CardButtonKey("ok", canvas, {200, 100}, {1, 1, 1, 1}, "common.ok", {0.5f, 0.5f}, {0, 0});
    Text* okLabel = ok->gameObject()->transform.Find("okLabel")->gameObject()->GetComponent<Text>();
    Text* written = uibuild::LabelKey("written", canvas, "common.ok", {200, 50}, 40, {0.5f, 0.5f}, {0, 0});
    Text* gone = uibuild::LabelKey("gone", canvas, "common.ok", {200, 50}, 40, {0.5f, 0.5f}, {0, 0});
    gone->gameObject()->SetActive(false);
    EXPECT_EQ(level->text, "LEVEL 7");
    EXPECT_EQ(okLabel->text, "OK");
    EXPECT_EQ(okLabel->key(), "common.ok");

    written->text = "3";  // a number written over it: the key no longer speaks for it
    EXPECT_EQ(written->key(), "");
    // This label is inactive and then destroyed, with a frame run before RelocalizeAll, which must
    // cope with a keyed label that is gone.
    GameObject::Destroy(gone->gameObject());
    engine->Frame(1.0f / 60);

    table.Set("level.number", "NIVEAU {0}");
    table.Set("common.ok", "D'ACCORD");
    Text::RelocalizeAll();
    EXPECT_EQ(level->text, "NIVEAU 7");
    EXPECT_EQ(okLabel->text, "D'ACCORD");
    EXPECT_EQ(written->text, "3");
    written->text = "D'ACCORD";  // the same text again does not bring the key back
    EXPECT_EQ(written->key(), "");
}
