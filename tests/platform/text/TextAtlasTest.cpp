// The glyph atlas: packing, growth, new pages and the dirty flag a renderer relies on.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/text/TextLayout.h"

namespace gp {
namespace {

// Copies a glyph's pixels out row by row; in the rectangle x and y are the corner, z the width and
// w the height. The row step is the page's current width, so the copy stays right after a page has
// grown.
std::vector<uint8_t> Pixels(const GlyphAtlas& atlas, const AtlasGlyph& g) {
    const AtlasPage& p = atlas.Pages()[static_cast<size_t>(g.page)];
    std::vector<uint8_t> out;
    for (int y = 0; y < g.rect.w; ++y)
        for (int x = 0; x < g.rect.z; ++x)
            out.push_back(p.pixels[static_cast<size_t>(g.rect.y + y) * static_cast<size_t>(p.width) +
                                   static_cast<size_t>(g.rect.x + x)]);
    return out;
}

// Strict comparisons let rectangles touch: one at x 0 with width 5 and one at x 5 don't overlap,
// since 5 < 5 is false.
bool Overlap(const glm::ivec4& a, const glm::ivec4& b) {
    return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}

TEST(TextAtlas, DirtyOnlyWhenSomethingNewWasDrawn) {
    Log::SetQuiet(true);
    FontLibrary& fonts = FontLibrary::Default();
    if (!fonts.Has(FontSlot::Latin)) GTEST_SKIP() << "Noto Sans not installed";
    TextStyle style;
    style.fontSize = 23.0f;  // a size no other test uses: a fresh atlas
    Shape("abc", style);
    GlyphAtlas& atlas = fonts.Atlas(*fonts.Face(FontSlot::Latin), 23);
    EXPECT_TRUE(atlas.Dirty());
    // Clearing the flag by hand, as a renderer would after an upload, lets the next two checks
    // tell reused glyphs from a new one.
    atlas.ClearDirty();
    Shape("cab bac", style);  // the same glyphs
    EXPECT_FALSE(atlas.Dirty());
    Shape("d", style);
    EXPECT_TRUE(atlas.Dirty());
    const auto& all = fonts.Atlases();
    EXPECT_NE(std::find(all.begin(), all.end(), &atlas), all.end());
}

TEST(TextAtlas, GrowsThenStartsPagesAndNeverMovesAGlyph) {
    Log::SetQuiet(true);
    FontLibrary& fonts = FontLibrary::Default();
    if (!fonts.Has(FontSlot::Latin)) GTEST_SKIP() << "Noto Sans not installed";
    FontFace& face = *fonts.Face(FontSlot::Latin);
    GlyphAtlas atlas(face, 30, 32, 64);  // tiny pages to fill quickly
    const char32_t letters[] = U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::vector<uint32_t> ids;
    std::vector<AtlasGlyph> placed;
    std::vector<std::vector<uint8_t>> ink;
    bool grew = false;
    for (const char32_t* c = letters; *c; ++c) {
        uint32_t id = face.GlyphIndex(*c);
        ids.push_back(id);
        // Kept by value, so the second pass compares against where the glyph was when first
        // placed, whatever the atlas has done since.
        placed.push_back(atlas.Glyph(id));
        ink.push_back(Pixels(atlas, placed.back()));
        grew = grew || atlas.Pages()[0].width > 32;
        // Every character in the list has ink, so a zero width would mean nothing was drawn and
        // the later pixel comparison would prove nothing.
        ASSERT_GT(placed.back().rect.z, 0);
    }
    EXPECT_TRUE(grew);
    EXPECT_GT(atlas.Pages().size(), 1u);
    for (const AtlasPage& p : atlas.Pages()) EXPECT_LE(p.width, 64);
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(i);
        // Asking again must return the stored place and not pack the glyph a second time.
        const AtlasGlyph& now = atlas.Glyph(ids[i]);
        EXPECT_EQ(now.page, placed[i].page);
        EXPECT_EQ(now.rect, placed[i].rect);
        EXPECT_EQ(Pixels(atlas, now), ink[i]);  // growth copied it, later glyphs did not overwrite it
        // Looking only at earlier glyphs tests each pair once. Glyphs on different pages may share
        // coordinates, so those pairs are passed over.
        for (size_t j = 0; j < i; ++j) {
            if (placed[j].page == now.page) {
                EXPECT_FALSE(Overlap(placed[j].rect, now.rect)) << "with " << j;
            }
        }
        glm::vec4 uv = atlas.Uv(now.page, now.rect);
        EXPECT_GE(uv.x, 0.0f);
        EXPECT_LE(uv.z, 1.0f);
        EXPECT_LT(uv.y, uv.w);
    }
}

TEST(TextAtlas, BlankGlyphsTakeNoRoom) {
    Log::SetQuiet(true);
    FontLibrary& fonts = FontLibrary::Default();
    if (!fonts.Has(FontSlot::Latin)) GTEST_SKIP() << "Noto Sans not installed";
    TextLayout l = Shape("a b", TextStyle{});
    EXPECT_EQ(l.glyphs.size(), 2u);  // the space advances the pen but draws nothing
    // The distance between the two left edges must beat the ink of 'a' by over 4 pixels, which
    // shows the space still moved the pen.
    EXPECT_GT(l.glyphs[1].position.x - l.glyphs[0].position.x, l.glyphs[0].size.x + 4.0f);
}

}  // namespace
}  // namespace gp
