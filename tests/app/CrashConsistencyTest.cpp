// The real game, killed with SIGKILL at pseudo-random moments again and again
// on one save folder: after every kill the save and the preferences parse,
// progress never goes backwards and temporaries do not pile up.
//
// GULPORA_CRASH_KILLS sets the number of kills (25 by default, about half a
// minute); the summary line counts corrupt files, lost progress and leftover
// temporaries over the whole run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "support/GameHarness.h"

using namespace gp;
using nlohmann::json;

namespace {

constexpr uint32_t kMomentSeed = 20261224;
constexpr int kDefaultKills = 25;
const char* const kUpgradeKeys[] = {"PowerUpgradeLevel", "SizeUpgradeLevel", "TimeUpgradeLevel"};

int KillCount() {
    const char* env = std::getenv("GULPORA_CRASH_KILLS");
    if (!env || !*env) return kDefaultKills;
    const int n = std::atoi(env);
    return n > 0 ? n : kDefaultKills;
}

// Starts the game on dir; its output goes to log.
pid_t StartGame(const std::string& dir, const std::string& log, double seconds) {
    const std::string secs = std::to_string(seconds);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd >= 0) {
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
        }
        execl(GULPORA_BINARY, GULPORA_BINARY, "--headless", "--bot", "--seconds", secs.c_str(), "--save-dir",
              dir.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// An entry of the save as a number, whichever way it is stored ({"int": 3},
// {"string": "430"}, ...); nullopt when missing or not a number.
std::optional<int64_t> EntryNumber(const json& entries, const char* key) {
    const auto it = entries.find(key);
    if (it == entries.end() || !it->is_object() || it->size() != 1) return std::nullopt;
    const json& v = it->begin().value();
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        char* end = nullptr;
        errno = 0;
        const long long n = std::strtoll(s.c_str(), &end, 10);
        if (!s.empty() && *end == '\0' && errno == 0) return n;
    }
    return std::nullopt;
}

struct Progress {
    int64_t level = 1;
    int64_t coins = 0;
    int64_t upgrades = 0;  // the upgrade tracks' levels summed: what coins are spent on
};

// Parses a store file; the document's named member must be an object.
std::optional<json> ParseStore(const std::string& path, const char* format, const char* member) {
    json doc = json::parse(ReadFile(path), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    const auto f = doc.find("format");
    const auto v = doc.find("version");
    if (f == doc.end() || !f->is_string() || f->get<std::string>() != format) return std::nullopt;
    if (v == doc.end() || !v->is_number_integer() || v->get<int64_t>() != 1) return std::nullopt;
    if (member && (!doc.contains(member) || !doc[member].is_object())) return std::nullopt;
    return doc;
}

bool IsStoreFile(const std::string& name) {
    return name == "save.json" || name == "prefs.json" || name == "gulpora.lock";
}

struct Tally {
    int corrupt = 0;       // a store that does not parse, or an aside copy the game made of one
    int lostProgress = 0;  // level, coins or upgrades went down unexplained, or a store vanished
    int maxTemporaries = 0;
};

class CrashConsistency : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = MakeTempDir("gulpora-crash");
        _log = MakeTempDir("gulpora-crash-log") + "/game.log";
    }
    void TearDown() override {
        if (!HasFailure()) {
            RemoveTree(_dir);
            RemoveTree(std::filesystem::path(_log).parent_path().string());
        } else {
            std::printf("save folder kept: %s, game output: %s\n", _dir.c_str(), _log.c_str());
        }
    }

    // Checks the folder after a kill (or an exit); where names the moment.
    void Check(const std::string& where, Tally& tally) {
        int temporaries = 0;
        for (const auto& e : std::filesystem::directory_iterator(_dir)) {
            const std::string name = e.path().filename().string();
            if (IsStoreFile(name)) continue;
            if (name.find(".corrupt-") != std::string::npos) {
                if (_asides.insert(name).second) {
                    ++tally.corrupt;
                    ADD_FAILURE() << where << ": the game set aside an unreadable file as " << name;
                }
            } else {
                ++temporaries;
            }
        }
        tally.maxTemporaries = std::max(tally.maxTemporaries, temporaries);
        // A kill in the middle of a write may leave that write's temporary, one per store.
        EXPECT_LE(temporaries, 2) << where << ": temporaries pile up in " << _dir;

        const std::string savePath = _dir + "/save.json";
        const std::string prefsPath = _dir + "/prefs.json";
        if (std::filesystem::exists(prefsPath)) {
            _hadPrefs = true;
            if (!ParseStore(prefsPath, "gulpora-prefs", nullptr)) {
                ++tally.corrupt;
                ADD_FAILURE() << where << ": prefs.json does not parse";
            }
        } else if (_hadPrefs) {
            ++tally.lostProgress;
            ADD_FAILURE() << where << ": prefs.json vanished";
        }
        if (!std::filesystem::exists(savePath)) {
            if (_hadSave) {
                ++tally.lostProgress;
                ADD_FAILURE() << where << ": save.json vanished";
            }
            return;
        }
        _hadSave = true;
        const std::optional<json> save = ParseStore(savePath, "gulpora-save", "entries");
        if (!save) {
            ++tally.corrupt;
            ADD_FAILURE() << where << ": save.json does not parse";
            return;
        }
        const json& entries = (*save)["entries"];
        Progress now;
        now.level = EntryNumber(entries, "level").value_or(1);
        now.coins = EntryNumber(entries, "CoinsOwned").value_or(0);
        for (const char* key : kUpgradeKeys) now.upgrades += EntryNumber(entries, key).value_or(1);
        // Coins buy upgrades, and finishing some levels resets the upgrade
        // tracks; anything else that lowers them is a lost write.
        const bool levelUp = now.level > _last.level;
        const bool spent = now.upgrades > _last.upgrades || levelUp;
        if (now.level < _last.level || (now.upgrades < _last.upgrades && !levelUp) ||
            (now.coins < _last.coins && !spent)) {
            ++tally.lostProgress;
            ADD_FAILURE() << where << ": progress went back from level " << _last.level << ", " << _last.coins
                          << " coins, upgrades " << _last.upgrades << " to level " << now.level << ", " << now.coins
                          << " coins, upgrades " << now.upgrades;
        }
        _last = now;
    }

    std::string _dir;
    std::string _log;
    std::set<std::string> _asides;
    bool _hadSave = false;
    bool _hadPrefs = false;
    Progress _last;
};

TEST_F(CrashConsistency, KilledAtRandomMomentsTheSaveFolderStaysWhole) {
    const int kills = KillCount();
    std::mt19937 moments(kMomentSeed);
    // From before the first save is read to well into a level (a run boots in a
    // few tenths of a second, a level takes two or three seconds).
    std::uniform_int_distribution<int> delayMs(50, 4000);
    Tally tally;
    int exitedEarly = 0;
    for (int i = 1; i <= kills; ++i) {
        const pid_t pid = StartGame(_dir, _log, 3600);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(moments)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
            ++exitedEarly;
            ADD_FAILURE() << "kill " << i << ": the game ended by itself (status " << status << ")";
        }
        Check("after kill " + std::to_string(i), tally);
    }
    // A last run that ends normally tidies up after the kills.
    const pid_t pid = StartGame(_dir, _log, 10);
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    Check("after the last, clean run", tally);
    int leftover = 0;
    for (const auto& e : std::filesystem::directory_iterator(_dir)) {
        const std::string name = e.path().filename().string();
        if (!IsStoreFile(name) && name.find(".corrupt-") == std::string::npos) {
            ++leftover;
            ADD_FAILURE() << "a temporary outlived a clean run: " << name;
        }
    }
    EXPECT_TRUE(_hadSave) << "no save was ever written";
    EXPECT_GT(_last.level + _last.coins, 1) << "the bot made no progress to check";
    std::printf(
        "kills %d: corrupt files %d, lost progress %d, leftover temporaries %d (at most %d after a kill), "
        "runs ended early %d; reached level %lld with %lld coins\n",
        kills, tally.corrupt, tally.lostProgress, leftover, tally.maxTemporaries, exitedEarly,
        static_cast<long long>(_last.level), static_cast<long long>(_last.coins));
}

}  // namespace
