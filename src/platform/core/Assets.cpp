/*
 * Finds and reads asset files by relative path. PathOf picks the overlay's copy when that is a
 * regular file and otherwise the root's; ReadText builds on it, and ReadJson on ReadText. Root and
 * overlay are shared by the whole process, and both setters raise the generation count that
 * readers can compare.
 */
#include "platform/core/Assets.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/storage/SafeFile.h"

namespace gp {
namespace {
std::string g_root;
std::string g_overlay;
int g_generation = 0;
bool IsFile(const std::string& p) {
    struct stat st {};
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
bool IsDir(const std::string& p) {
    struct stat st {};
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

std::string Assets::Root() {
    if (!g_root.empty()) return g_root;
    // The answer found is kept in g_root, so a later change of the environment has no effect on
    // it; an empty variable counts as unset.
    if (const char* env = std::getenv("GULPORA_ASSETS"); env && *env) return g_root = env;
#ifdef GULPORA_ASSET_DIR
    if (IsDir(GULPORA_ASSET_DIR)) return g_root = GULPORA_ASSET_DIR;
#endif
    return g_root = "assets";
}

void Assets::SetRoot(const std::string& root) {
    g_root = root;
    ++g_generation;
}

int Assets::Generation() {
    return g_generation;
}

void Assets::SetOverlay(const std::string& dir) {
    g_overlay = dir;
    ++g_generation;
}

const std::string& Assets::Overlay() {
    return g_overlay;
}

std::string Assets::PathOf(const std::string& relative) {
    if (!g_overlay.empty() && IsFile(g_overlay + "/" + relative)) return g_overlay + "/" + relative;
    return Root() + "/" + relative;
}

std::optional<std::string> Assets::ReadText(const std::string& relative, std::string* error) {
    // Resource paths come from our own tables, but never let one climb out of the folder.
    if (relative.find("..") != std::string::npos || (!relative.empty() && relative[0] == '/')) {
        if (error) *error = "asset path '" + relative + "' is not inside the assets folder";
        return std::nullopt;
    }
    const std::string path = PathOf(relative);
    std::string bytes, why;
    const safefile::ReadStatus status = safefile::ReadRegular(path, kMaxFileBytes, bytes, why);
    if (status == safefile::ReadStatus::Ok) return bytes;
    if (error) {
        *error = status == safefile::ReadStatus::Missing
                     ? "missing asset file " + safefile::Quoted(path)
                     : "asset file " + safefile::Quoted(path) + " was not read: " + why;
    }
    return std::nullopt;
}

std::optional<nlohmann::json> Assets::ReadJson(const std::string& relative) {
    std::string error;
    auto text = ReadText(relative, &error);
    if (!text) {
        Log::Error(error);
        return std::nullopt;
    }
    // The last argument turns exceptions off: bad input comes back as a discarded value, which is
    // tested next.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded()) {
        Log::Error("Asset file " + PathOf(relative) + " is not valid JSON (truncated or malformed)");
        return std::nullopt;
    }
    return j;
}

std::vector<std::string> Assets::ListFiles(const std::string& folder, const std::string& extension) {
    std::vector<std::string> out;
    for (const std::string& base : {Root(), g_overlay}) {
        if (base.empty()) continue;
        std::error_code ec;
        // The error_code forms do not throw, so a folder absent from one base is skipped and the
        // other base still counts.
        for (std::filesystem::directory_iterator it(base + "/" + folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            std::string name = it->path().filename().string();
            // The length test comes first, because the subtraction would wrap round for a name
            // shorter than the extension.
            if (name.size() >= extension.size() &&
                name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
                out.push_back(folder + "/" + name);
        }
    }
    // Sorting also puts equal names side by side, which std::unique needs: a file present in both
    // folders is listed once.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());  // an overlay's file stands in for the folder's
    return out;
}

}  // namespace gp
