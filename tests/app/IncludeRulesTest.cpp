// The folders of src/ include each other only along the edges that
// src/include-rules.txt allows, so the layers cannot silently knot again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSrc = fs::path(GULPORA_ASSET_DIR).parent_path() / "src";

struct Rules {
    std::set<std::string> folders;                     // top-level folders of src/
    std::set<std::pair<std::string, std::string>> ok;  // (from, "to" or "to/Header.h" or "*")
    std::vector<std::string> errors;                   // malformed lines
};

bool IsFolderName(const std::string& s) {
    return !s.empty() && s.find_first_not_of("abcdefghijklmnopqrstuvwxyz_") == std::string::npos;
}

// "to", "to/Header.h" or "*".
bool IsTarget(const std::string& s) {
    if (s == "*") return true;
    size_t slash = s.find('/');
    if (slash == std::string::npos) return IsFolderName(s);
    std::string header = s.substr(slash + 1);
    return IsFolderName(s.substr(0, slash)) && header.size() > 2 && header.compare(header.size() - 2, 2, ".h") == 0 &&
           header.find('/') == std::string::npos;
}

Rules ReadRules(std::istream& in) {
    Rules r;
    std::string text;
    int n = 0;
    while (std::getline(in, text)) {
        ++n;
        std::istringstream words(text);
        std::string from, arrow, to, extra;
        if (!(words >> from) || from[0] == '#') continue;
        if (words >> arrow >> to && arrow == "->" && !(words >> extra) && IsFolderName(from) && IsTarget(to))
            r.ok.insert({from, to});
        else
            r.errors.push_back("line " + std::to_string(n) + ": " + text);
    }
    return r;
}

// The folder and header of a line `#include "folder/header"`, if it is one.
bool ParseInclude(const std::string& line, std::string& folder, std::string& header) {
    size_t hash = line.find_first_not_of(" \t");
    if (hash == std::string::npos || line[hash] != '#') return false;
    size_t word = line.find_first_not_of(" \t", hash + 1);
    if (word == std::string::npos || line.compare(word, 7, "include") != 0) return false;
    size_t open = line.find('"', word + 7), close = open == std::string::npos ? open : line.find('"', open + 1);
    if (close == std::string::npos) return false;
    std::string path = line.substr(open + 1, close - open - 1);
    size_t slash = path.find('/');
    if (slash == std::string::npos) return false;
    folder = path.substr(0, slash);
    header = path.substr(slash + 1);
    return IsFolderName(folder);
}

// The rule that allows this include, or null; platform/ is every game
// folder's to include and never includes the game.
const std::pair<std::string, std::string>* Allowing(const Rules& r, const std::string& from, const std::string& to,
                                                    const std::string& header) {
    static const std::pair<std::string, std::string> kPlatform{"*", "platform"};
    if (from == "platform") return nullptr;
    if (to == "platform") return &kPlatform;
    for (const std::string& target : {std::string("*"), to, to + "/" + header}) {
        auto it = r.ok.find({from, target});
        if (it != r.ok.end()) return &*it;
    }
    return nullptr;
}

// Every include of one folder by another that the rules do not allow, as
// "file:line: from -> to/header"; `used` collects the rules some include needs.
std::vector<std::string> Violations(const fs::path& src, const Rules& rules,
                                    std::set<std::pair<std::string, std::string>>* used = nullptr) {
    std::set<std::string> folders;
    for (const auto& e : fs::directory_iterator(src))
        if (e.is_directory()) folders.insert(e.path().filename().string());
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        if (!e.is_regular_file()) continue;
        const std::string ext = e.path().extension().string();
        if (ext != ".h" && ext != ".cpp" && ext != ".def") continue;
        const std::string from = fs::relative(e.path(), src).begin()->string();
        std::ifstream in(e.path());
        std::string text;
        int n = 0;
        while (std::getline(in, text)) {
            ++n;
            std::string to, header;
            if (!ParseInclude(text, to, header)) continue;
            if (to == from || !folders.count(to)) continue;
            const auto* rule = Allowing(rules, from, to, header);
            if (rule && used) used->insert(*rule);
            if (!rule)
                out.push_back(fs::relative(e.path(), src).string() + ":" + std::to_string(n) + ": " + from + " -> " +
                              to + "/" + header);
        }
    }
    return out;
}

TEST(IncludeRules, EveryFolderEdgeOfTheSourceIsAllowed) {
    std::ifstream in(kSrc / "include-rules.txt");
    ASSERT_TRUE(in) << "missing " << (kSrc / "include-rules.txt");
    Rules rules = ReadRules(in);
    EXPECT_TRUE(rules.errors.empty()) << rules.errors.front();
    std::set<std::pair<std::string, std::string>> used;
    std::ostringstream list;
    for (const std::string& v : Violations(kSrc, rules, &used)) list << "\n  " << v;
    EXPECT_TRUE(list.str().empty()) << "includes outside src/include-rules.txt:" << list.str();
    // A rule nothing needs any more goes, so the list can only shrink.
    for (const auto& rule : rules.ok)
        EXPECT_TRUE(used.count(rule)) << "no include needs the rule " << rule.first << " -> " << rule.second;
}

// The check itself, on a small tree: it must catch an edge up, a header
// outside a header rule and any game include from platform/.
TEST(IncludeRules, CatchesEdgesOutsideTheRules) {
    const fs::path root = fs::temp_directory_path() / ("gulpora-include-rules-" + std::to_string(::getpid()));
    fs::remove_all(root);
    auto write = [&](const std::string& file, const std::string& text) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << text;
    };
    write("platform/core/Engine.h", "#include \"session/GameManager.h\"\n");
    write("services/Ads.cpp", "#include \"platform/core/Engine.h\"\n#include \"hole/Weapon.h\"\n");
    write("hole/Weapon.cpp", "#include \"session/GameManager.h\"\n#include \"session/LevelLook.h\"\n");
    write("session/GameManager.h", "#include \"hole/Weapon.h\"\n");
    std::istringstream text("hole -> session/GameManager.h\nsession -> *\n# a comment\n");
    Rules rules = ReadRules(text);
    ASSERT_TRUE(rules.errors.empty());
    std::vector<std::string> v = Violations(root, rules);
    fs::remove_all(root);
    std::set<std::string> edges;
    for (const std::string& s : v) edges.insert(s.substr(s.find(": ") + 2));
    EXPECT_EQ(edges, (std::set<std::string>{"platform -> session/GameManager.h", "services -> hole/Weapon.h",
                                            "hole -> session/LevelLook.h"}));

    std::istringstream bad("hole => session\n");
    EXPECT_EQ(ReadRules(bad).errors.size(), 1u);
}

}  // namespace
