/*
 * Plays each game in a child process and gathers the rows. RunGames groups the games into chains,
 * keeps up to `jobs` children running, and after each exit reads the child's row, starts the next
 * game of that chain and then fills free slots with new chains. PlayOneMain is the child's side:
 * it prints the row to stdout and errors to stderr, which Spawn has redirected to files. Spawn and
 * PlayOneMain must agree on the order of the arguments. An interrupt stops new games, while those
 * already running are still waited for.
 */
#include "sim/SimRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "sim/SimGame.h"

extern char** environ;

namespace gp::sim {
namespace fs = std::filesystem;

namespace {

// The type the language lets a signal handler write; the loops below poll it.
volatile std::sig_atomic_t g_interrupted = 0;
void OnInterrupt(int) {
    g_interrupted = 1;
}

// Games that must run one after another: a `bot` career carries its save from
// level to level; every other game is a chain of one.
struct Chain {
    std::vector<PlayRequest> games;
    // Index of the next game to start; it moves on at the start of a game, not at its end.
    size_t next = 0;
};

struct Running {
    size_t chain = 0;
    size_t game = 0;
    std::string rowFile, logFile;
};

std::string TuningName(const std::string& file) {
    return file.empty() ? "default" : fs::path(file).filename().string();
}

std::vector<Chain> MakeChains(const SimOptions& o, const fs::path& scratch) {
    std::vector<std::string> tunings = o.tunings;
    // An empty name stands for the built-in values, so the loops below still run once.
    if (tunings.empty()) tunings.push_back("");
    std::vector<Chain> careers, singles;
    int dirs = 0;
    for (const std::string& tuning : tunings) {
        for (const Policy& p : o.policies) {
            for (int seed = 1; seed <= o.seeds; ++seed) {
                Chain career;
                // The shared counter gives each career and each single game a folder of its own;
                // for policies other than Bot this number simply goes unused.
                std::string careerDir = (scratch / ("save" + std::to_string(dirs++))).string();
                for (int level = o.firstLevel; level <= o.lastLevel; ++level) {
                    PlayRequest q;
                    q.level = level;
                    q.seed = seed;
                    q.policy = p;
                    q.adsFill = o.adsFill;
                    // Made absolute so that the path does not depend on the child's working
                    // directory.
                    q.tuningFile = tuning.empty() ? "" : fs::absolute(tuning).string();
                    q.tuningName = TuningName(tuning);
                    if (p.kind == Policy::Kind::Bot) {
                        q.saveDir = careerDir;
                        career.games.push_back(q);
                    } else {
                        q.saveDir = (scratch / ("save" + std::to_string(dirs++))).string();
                        singles.push_back(Chain{{q}, 0});
                    }
                }
                // Stays empty for the other policies. With levels 1 to 10, five seeds and the
                // policies bot and none, this makes 5 careers of ten games and 50 chains of one.
                if (!career.games.empty()) careers.push_back(std::move(career));
            }
        }
    }
    // The long careers first, so that they do not trail at the end.
    careers.insert(careers.end(), std::make_move_iterator(singles.begin()), std::make_move_iterator(singles.end()));
    return careers;
}

pid_t Spawn(const std::string& self, const PlayRequest& q, const Running& r) {
    std::vector<std::string> args = {self,
                                     "--play-one",
                                     std::to_string(q.level),
                                     std::to_string(q.seed),
                                     q.policy.Name(),
                                     q.tuningFile.empty() ? "-" : q.tuningFile,
                                     q.tuningName,
                                     q.saveDir,
                                     q.adsFill ? "fill" : "nofill"};
    // These pointers refer into the strings of `args`, which must stay alive and unchanged until
    // posix_spawn returns.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child reads nothing from the terminal, and its output and errors go to separate files,
    // so log text cannot mix with the row.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, r.rowFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, r.logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// A file that cannot be opened gives an empty string, which then fails to parse as a row.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Trailing line breaks are dropped first, so the result is the last line with text before them,
// not the empty piece after the final break.
std::string LastLine(const std::string& text) {
    std::string t = text;
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
    size_t nl = t.rfind('\n');
    return nl == std::string::npos ? t : t.substr(nl + 1);
}

class Progress {
public:
    Progress(int total, bool quiet) : _total(total), _quiet(quiet), _tty(isatty(2)) {}
    void Update(int done, double elapsed, bool last) {
        if (_quiet) return;
        // A terminal gets a live line; a log gets a line every ten seconds.
        double gap = _tty ? 0.25 : 10.0;
        // The last update ignores the gap, so the final count is shown.
        if (!last && elapsed - _printed < gap) return;
        _printed = elapsed;
        double rate = elapsed > 0 ? done / elapsed : 0;
        // 25 of 100 games done after 50 seconds is 0.5 games/s, which leaves 2m30s.
        std::string left = rate > 0 ? Duration((_total - done) / rate) : "?";
        // On a terminal the carriage return rewrites the same line, and the trailing blanks cover
        // the end of a slightly longer earlier one.
        std::fprintf(stderr, "%ssim: %d/%d games, %.1f games/s, %s left%s", _tty ? "\r" : "", done, _total, rate,
                     left.c_str(), _tty ? "   " : "\n");
        if (_tty && last) std::fputc('\n', stderr);
        std::fflush(stderr);
    }

private:
    int _total;
    bool _quiet, _tty;
    // Far in the past, so that the first update is printed whatever the gap.
    double _printed = -1e9;
};

}  // namespace

std::string Duration(double seconds) {
    // Rounds before choosing the units, so 59.6 seconds reads 1m00s and not 60s. From an hour on
    // the seconds are dropped: 3725 gives 1h02m.
    long s = static_cast<long>(seconds + 0.5);
    char buf[32];
    if (s >= 3600)
        std::snprintf(buf, sizeof buf, "%ldh%02ldm", s / 3600, (s / 60) % 60);
    else if (s >= 60)
        std::snprintf(buf, sizeof buf, "%ldm%02lds", s / 60, s % 60);
    else
        std::snprintf(buf, sizeof buf, "%lds", s);
    return buf;
}

RunSummary RunGames(const SimOptions& o, const std::string& self) {
    RunSummary sum;
    sum.jobs = o.jobs;
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "gulpora-sim-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer ending in a zero
    // byte.
    std::vector<char> tmpl(pattern.begin(), pattern.end());
    tmpl.push_back('\0');
    if (!mkdtemp(tmpl.data())) {
        std::fprintf(stderr, "gulpora-sim: cannot make a scratch folder under %s: %s\n",
                     fs::temp_directory_path(ec).c_str(), std::strerror(errno));
        sum.failed = 1;
        return sum;
    }
    const fs::path scratch = tmpl.data();
    std::vector<Chain> chains = MakeChains(o, scratch);
    for (const Chain& c : chains) sum.games += static_cast<int>(c.games.size());

    // The previous handlers are kept and put back once the games are over.
    auto oldInt = std::signal(SIGINT, OnInterrupt);
    auto oldTerm = std::signal(SIGTERM, OnInterrupt);
    const auto t0 = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(); };
    Progress progress(sum.games, o.quiet);
    std::map<pid_t, Running> running;
    size_t nextChain = 0;
    int done = 0, serial = 0;
    bool keepScratch = false;

    // Starts the chain's next game and records it under its process id, the only thing waitpid
    // gives back. A game that cannot be started counts as both done and failed.
    auto start = [&](size_t chain) -> bool {
        Chain& c = chains[chain];
        Running r;
        r.chain = chain;
        r.game = c.next++;
        std::string stem = (scratch / ("game" + std::to_string(serial++))).string();
        r.rowFile = stem + ".row";
        r.logFile = stem + ".log";
        pid_t pid = Spawn(self, c.games[r.game], r);
        if (pid < 0) {
            std::fprintf(stderr, "\ngulpora-sim: cannot start %s: %s\n", self.c_str(), std::strerror(errno));
            ++sum.failed;
            ++done;
            return false;
        }
        running[pid] = r;
        return true;
    };
    // Only opens new chains; later games of a chain are started where the previous one is
    // collected.
    auto fill = [&] {
        while (!g_interrupted && static_cast<int>(running.size()) < o.jobs && nextChain < chains.size())
            start(nextChain++);
    };
    fill();
    while (!running.empty()) {
        int status = 0;
        pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0) {
            // A signal may cut the wait short; the children are still there, so wait again.
            if (errno == EINTR) continue;
            break;
        }
        auto it = running.find(pid);
        if (it == running.end()) continue;
        // Copied, because erasing the entry would leave a reference dangling.
        Running r = it->second;
        running.erase(it);
        ++done;
        const PlayRequest& q = chains[r.chain].games[r.game];
        std::optional<SimRow> row;
        // A result needs both a clean exit and a last line that parses; a crash after printing the
        // row still counts as a failure.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) row = ParseCsvLine(LastLine(ReadAll(r.rowFile)));
        if (row) {
            sum.rows.push_back(*row);
            fs::remove(r.rowFile, ec);
            // After an interrupt a missing row is not counted as a failure: Ctrl-C in a terminal
            // reaches the children as well.
            fs::remove(r.logFile, ec);
        } else if (!g_interrupted) {
            ++sum.failed;
            keepScratch = true;
            std::string why = LastLine(ReadAll(r.logFile));
            std::fprintf(stderr, "%sgulpora-sim: level %d seed %d %s failed (%s): %s; log %s\n", isatty(2) ? "\n" : "",
                         q.level, q.seed, q.policy.Name().c_str(),
                         WIFSIGNALED(status) ? ("signal " + std::to_string(WTERMSIG(status))).c_str() : "exit",
                         why.empty() ? "no output" : why.c_str(), r.logFile.c_str());
        }
        // An independent game's save is done with; a career keeps its own for the next level.
        if (q.policy.kind != Policy::Kind::Bot) fs::remove_all(q.saveDir, ec);
        Chain& c = chains[r.chain];
        // The next level waits for this exit because both use the same save folder. It comes
        // before fill so that the career gets the slot that was just freed.
        if (!g_interrupted && c.next < c.games.size()) start(r.chain);
        fill();
        progress.Update(done, elapsed(), running.empty());
    }
    sum.wallSeconds = elapsed();
    sum.interrupted = g_interrupted != 0;
    std::signal(SIGINT, oldInt);
    std::signal(SIGTERM, oldTerm);
    // In the scratch folder the directories are saves and the plain files are rows and logs, so
    // removing the directories keeps what explains a failure.
    if (keepScratch) {
        // Only the failed games' logs are worth keeping.
        for (const auto& e : fs::directory_iterator(scratch, ec))
            if (e.is_directory()) fs::remove_all(e.path(), ec);
        sum.keptDir = scratch.string();
    } else {
        fs::remove_all(scratch, ec);
    }
    // Children finish in varying order; sorting makes the output independent of it.
    SortRows(sum.rows);
    return sum;
}

// Returns 2 for bad arguments, 1 when the game could not be played and 0 once the row is printed.
int PlayOneMain(const std::vector<std::string>& a) {
    if (a.size() != 7) {
        std::fprintf(stderr, "gulpora-sim: --play-one wants LEVEL SEED POLICY TUNING NAME SAVEDIR ADS\n");
        return 2;
    }
    PlayRequest q;
    char* end = nullptr;
    q.level = static_cast<int>(std::strtol(a[0].c_str(), &end, 10));
    q.seed = static_cast<int>(std::strtol(a[1].c_str(), &end, 10));
    if (!ParsePolicy(a[2], q.policy)) {
        std::fprintf(stderr, "gulpora-sim: bad policy '%s'\n", a[2].c_str());
        return 2;
    }
    // Turns the dash that Spawn passes for the built-in values back into an empty name.
    q.tuningFile = a[3] == "-" ? "" : a[3];
    q.tuningName = a[4];
    q.saveDir = a[5];
    q.adsFill = a[6] != "nofill";
    SimRow row;
    std::string error;
    if (!PlayOneLevel(q, row, error)) {
        std::fprintf(stderr, "gulpora-sim: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", CsvLine(row).c_str());
    return 0;
}

}  // namespace gp::sim
