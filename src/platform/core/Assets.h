#pragma once
// Authored files under assets/, loaded by resource path ("levels/levelPatterns/Level_3.json").
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace gp {

class Assets {
public:
    // The assets folder: $GULPORA_ASSETS when set, else the build's source tree,
    // else "assets" next to the executable's working directory.
    static std::string Root();
    static void SetRoot(const std::string& root);  // tests
    // An extra content folder searched before the assets folder, file by
    // file (a game's config names it; "" for none). Listings hold both.
    static void SetOverlay(const std::string& dir);
    static const std::string& Overlay();
    // Changes whenever the root or the overlay does: tables read from assets
    // know to read again.
    static int Generation();
    // The overlay's file when it has one, else the assets folder's.
    static std::string PathOf(const std::string& relative);
    // Our files are kilobytes; anything past this is not content.
    static constexpr size_t kMaxFileBytes = 8u << 20;
    // Reads assets/<relative> when it is a regular file of at most
    // kMaxFileBytes; nullopt (and `error`) otherwise.
    static std::optional<std::string> ReadText(const std::string& relative, std::string* error = nullptr);
    // Parses assets/<relative> as JSON; nullopt with one log line naming the file on failure.
    static std::optional<nlohmann::json> ReadJson(const std::string& relative);
    // Files directly in assets/<folder> whose names end in `extension`, as
    // relative paths ("prefabs/weapons.json"), sorted so load order is stable.
    static std::vector<std::string> ListFiles(const std::string& folder, const std::string& extension);
};

}  // namespace gp
