// The game's own faces: every text of every language file drawn with the
// face the table names for it, and what happens when faces are missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/text/FontTable.h"
#include "platform/text/TextLayout.h"
#include "platform/text/TextTable.h"
#include "platform/text/Utf8.h"

namespace gp {
namespace {

bool HaveBundledFonts() {
    for (const BundledFace& f : BundledFaces())
        if (BundledFontPath(f.regular).empty() || BundledFontPath(f.bold).empty()) return false;
    return true;
}

bool IsFileOf(const FontFace& face, const BundledFace& row) {
    auto ends = [&](const char* name) {
        std::string n = std::string("/") + name;
        return face.file.size() >= n.size() && face.file.compare(face.file.size() - n.size(), n.size(), n) == 0;
    };
    return ends(row.regular) || ends(row.bold);
}

std::string CharName(const std::string& text, uint32_t byte) {
    Utf8Decoded d = DecodeUtf8(text.substr(byte));
    if (d.codePoints.empty()) return "?";
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(d.codePoints[0]));
    std::string one;
    AppendUtf8(one, d.codePoints[0]);
    return std::string(hex) + " '" + one + "'";
}

// A translation that brings a letter the bundled face lacks fails here, naming
// the language, the letter and the face that was picked for it. Letters are
// drawn with the language's own face, or Latin for what it shares with every
// language (digits, Latin words); never with another language's face.
TEST(BundledFonts, EveryTextOfEveryLanguageHasItsGlyphsInTheTablesFace) {
    Log::SetQuiet(true);
    if (!HaveBundledFonts()) GTEST_SKIP() << "no bundled fonts in " << BundledFontDir();
    FontLibrary fonts({}, FontLibrary::Sources::BundledOnly);
    const BundledFace& latin = BundledFaceOf(FontSlot::Latin);
    for (const LanguageInfo& lang : Languages()) {
        TextTable table;
        ASSERT_TRUE(table.Load(lang)) << lang.file;
        const BundledFace& own = BundledFaceOf(lang.slot);
        ASSERT_TRUE(fonts.Has(lang.slot)) << lang.name << ": " << own.family;
        TextStyle style;
        style.language = lang.name;
        style.fontSize = 24.0f;
        for (const std::string& key : table.Keys()) {
            TextLayout l = Shape(fonts, table.Get(key), style);
            for (const GlyphQuad& q : l.glyphs) {
                const FontFace& face = q.atlas->Face();
                std::string where = std::string(lang.name) + " '" + key + "': " + CharName(l.plainText, q.textIndex) +
                                    " in " + face.family + " (" + face.file + ")";
                EXPECT_NE(q.glyphId, 0u) << "missing glyph: " << where;
                EXPECT_TRUE(IsFileOf(face, own) || IsFileOf(face, latin))
                    << "drawn with another language's face: " << where;
                if (face.HasGlyph(0x25CC)) {
                    EXPECT_NE(q.glyphId, face.GlyphIndex(0x25CC)) << "broken cluster: " << where;
                }
            }
        }
    }
}

// The language list shows every language's own name, whatever the current language.
TEST(BundledFonts, EveryLanguageNameReadsInEveryLanguage) {
    Log::SetQuiet(true);
    if (!HaveBundledFonts()) GTEST_SKIP() << "no bundled fonts in " << BundledFontDir();
    FontLibrary fonts({}, FontLibrary::Sources::BundledOnly);
    for (const LanguageInfo& current : Languages()) {
        TextStyle style;
        style.language = current.name;
        for (const LanguageInfo& shown : Languages()) {
            TextLayout l = Shape(fonts, shown.nativeName, style);
            EXPECT_FALSE(l.glyphs.empty());
            for (const GlyphQuad& q : l.glyphs)
                EXPECT_NE(q.glyphId, 0u) << shown.nativeName << " in the " << current.name << " list: missing "
                                         << CharName(l.plainText, q.textIndex) << " in " << q.atlas->Face().family;
        }
    }
}

// CI builds with fontconfig; the browser build has none. Only the file the
// other build leaves out may use it, or that build stops linking.
TEST(BundledFonts, OnlySystemFontsCppUsesFontconfig) {
    namespace fs = std::filesystem;
    const fs::path src = fs::path(GULPORA_ASSET_DIR).parent_path() / "src";
    std::vector<std::string> users;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        if (text.str().find("fontconfig/fontconfig.h") != std::string::npos)
            users.push_back(fs::relative(entry.path(), src).string());
    }
    EXPECT_EQ(users, std::vector<std::string>{"platform/text/SystemFonts.cpp"});
}

class BundledFontFolder : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Log::ClearCaptured();
        _dir = std::filesystem::temp_directory_path() /
               ("gulpora-fonts-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
        _source = BundledFontDir();
        SetBundledFontDir(_dir.string());
    }
    void TearDown() override {
        SetBundledFontDir("");
        std::filesystem::remove_all(_dir);
    }
    bool Copy(const char* file) {
        std::string from = _source + "/" + file;
        std::error_code ec;
        return std::filesystem::copy_file(from, _dir / file, ec);
    }
    std::filesystem::path _dir;
    std::string _source;
};

// Only the Latin regular face: bold is thickened from it, other scripts fall
// back to it, each said once; the text is still laid out.
TEST_F(BundledFontFolder, AMissingFaceFallsBackInTheTablesOrder) {
    if (!Copy(BundledFaceOf(FontSlot::Latin).regular)) GTEST_SKIP() << "no bundled fonts in " << _source;
    FontLibrary fonts({}, FontLibrary::Sources::BundledOnly);
    EXPECT_TRUE(fonts.Has(FontSlot::Latin));
    FontFace* bold = fonts.Face(FontSlot::Latin, true);
    ASSERT_NE(bold, nullptr);
    EXPECT_TRUE(bold->syntheticBold);
    EXPECT_FALSE(fonts.Has(FontSlot::Devanagari));
    EXPECT_EQ(fonts.Face(FontSlot::Devanagari), fonts.Face(FontSlot::Latin));
    EXPECT_TRUE(Log::Contains("'Noto Sans Devanagari' not found; Devanagari text falls back to 'Noto Sans'"));

    // A missing Latin face takes a stand-in from the other faces that have its letters.
    std::filesystem::remove(_dir / BundledFaceOf(FontSlot::Latin).regular);
    ASSERT_TRUE(Copy(BundledFaceOf(FontSlot::CjkKorean).regular));
    FontLibrary standIn({}, FontLibrary::Sources::BundledOnly);
    ASSERT_NE(standIn.Face(FontSlot::Latin), nullptr);
    EXPECT_EQ(standIn.Face(FontSlot::Latin)->family, "Noto Sans CJK KR");
    EXPECT_FALSE(standIn.Has(FontSlot::Latin));
    TextStyle style;
    EXPECT_EQ(Shape(standIn, "Level 12", style).glyphs.size(), 7u);
}

TEST_F(BundledFontFolder, NoFacesAtAllIsSaidAndLaysOutNothing) {
    FontLibrary fonts({}, FontLibrary::Sources::BundledOnly);
    EXPECT_EQ(fonts.Face(FontSlot::Latin), nullptr);
    EXPECT_EQ(fonts.Face(FontSlot::Hebrew), nullptr);
    EXPECT_TRUE(Log::Contains("Latin text cannot be drawn"));
    TextStyle style;
    TextLayout l = Shape(fonts, "Level 12", style);
    EXPECT_TRUE(l.glyphs.empty());
}

}  // namespace
}  // namespace gp
