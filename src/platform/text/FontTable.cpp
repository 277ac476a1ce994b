/*
 * Maps each font slot to the row describing its bundled face and finds that face's files on disk.
 * Lookups by slot index straight into the table, while paths are built from a folder chosen anew
 * on each call, so an override set through SetBundledFontDir affects the paths asked for
 * afterwards.
 */
#include "platform/text/FontTable.h"

#include <sys/stat.h>

#include "platform/core/Assets.h"

namespace gp {

namespace {

// Empty means no override is set.
std::string g_dir;

#ifdef GULPORA_FONT_DIR
bool IsDir(const std::string& p) {
    struct stat st {};
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
#endif

}  // namespace

// Rows must stay in FontSlot order, because BundledFaceOf uses the slot's number as the index.
const std::vector<BundledFace>& BundledFaces() {
    using F = FontSlot;
    // File names as scripts/font-subsets.py writes them.
    static const std::vector<BundledFace> kFaces = {
        {F::Latin, "Noto Sans", "NotoSans-Regular.ttf", "NotoSans-Bold.ttf", "en", U'A'},
        {F::Devanagari, "Noto Sans Devanagari", "NotoSansDevanagari-Regular.ttf", "NotoSansDevanagari-Bold.ttf", "hi",
         U'\u0915'},
        {F::Bengali, "Noto Sans Bengali", "NotoSansBengali-Regular.ttf", "NotoSansBengali-Bold.ttf", "bn", U'\u0995'},
        {F::Armenian, "Noto Sans Armenian", "NotoSansArmenian-Regular.ttf", "NotoSansArmenian-Bold.ttf", "hy",
         U'\u0531'},
        {F::Hebrew, "Noto Sans Hebrew", "NotoSansHebrew-Regular.ttf", "NotoSansHebrew-Bold.ttf", "he", U'\u05D0'},
        {F::CjkJapanese, "Noto Sans CJK JP", "NotoSansCJK-JP-Regular.otf", "NotoSansCJK-JP-Bold.otf", "ja", U'\u3042'},
        {F::CjkKorean, "Noto Sans CJK KR", "NotoSansCJK-KR-Regular.otf", "NotoSansCJK-KR-Bold.otf", "ko", U'\uAC00'},
        {F::CjkChinese, "Noto Sans CJK SC", "NotoSansCJK-SC-Regular.otf", "NotoSansCJK-SC-Bold.otf", "zh-cn",
         U'\u4E00'},
    };
    return kFaces;
}

// A slot past the last row, FontSlot::Count included, gets the Latin row.
const BundledFace& BundledFaceOf(FontSlot slot) {
    const auto& all = BundledFaces();
    size_t i = static_cast<size_t>(slot);
    return i < all.size() ? all[i] : all[0];
}

std::string BundledFontDir() {
    if (!g_dir.empty()) return g_dir;
#ifdef GULPORA_FONT_DIR
    if (IsDir(GULPORA_FONT_DIR)) return GULPORA_FONT_DIR;
#endif
    return Assets::Root() + "/fonts";
}

void SetBundledFontDir(const std::string& dir) {
    g_dir = dir;
}

// Requires a regular file, so a folder of that name also gives "".
std::string BundledFontPath(const std::string& file) {
    std::string path = BundledFontDir() + "/" + file;
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? path : std::string();
}

}  // namespace gp
