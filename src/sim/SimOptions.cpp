/*
 * Turns command-line words into SimOptions, or into an error text at the first word that does not
 * fit. ParseSimOptions first splits --name=value into two words, then walks the list, with options
 * that need a value taking the next word. Numbers go through WholeNumber with their allowed range,
 * and policies through ParsePolicy, whose text form Policy::Name gives back. Nothing is printed
 * here; the caller must look at the error before using the options.
 */
#include "sim/SimOptions.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace gp::sim {
namespace {

// Accepts a decimal number within lo to hi and nothing after it: "12" passes, "12x" and an empty
// string do not. strtoll would skip a leading blank and take a plus sign, so those are refused
// first. errno is cleared beforehand because strtoll sets it on overflow but does not reset it on
// success. The output may be written even when the result is false.
bool WholeNumber(const std::string& s, long long lo, long long hi, long long& out) {
    if (s.empty() || s[0] == '+' || s[0] == ' ') return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtoll(s.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0' && out >= lo && out <= hi;
}

constexpr long long kMaxLevel = 100000;

}  // namespace

// Gives the spelling ParsePolicy reads, for instance budget:500 for a wallet of 500. It also
// serves as the key for finding repeated policies, so two different policies must not share a
// name.
std::string Policy::Name() const {
    switch (kind) {
        case Kind::None:
            return "none";
        case Kind::Bot:
            return "bot";
        case Kind::Budget:
            return "budget:" + std::to_string(coins);
    }
    return "bot";
}

// Leaves the output untouched when the text is not a policy.
bool ParsePolicy(const std::string& text, Policy& out) {
    if (text == "none") {
        out = {Policy::Kind::None, 0};
        return true;
    }
    if (text == "bot") {
        out = {Policy::Kind::Bot, 0};
        return true;
    }
    // rfind from position 0 is a prefix test. The prefix is 7 characters long, so "budget:500"
    // leaves "500", and a bare "budget:" leaves an empty string, which WholeNumber refuses.
    if (text.rfind("budget:", 0) == 0) {
        long long coins = 0;
        // A wallet past a billion coins buys every track to its end; more only overflows.
        if (!WholeNumber(text.substr(7), 0, 1000000000LL, coins)) return false;
        out = {Policy::Kind::Budget, coins};
        return true;
    }
    return false;
}

// The options and ranges described here are handled by hand in ParseSimOptions, so a change to one
// needs the same change in the other.
const char* SimUsage() {
    return "usage: gulpora-sim [--levels A-B] [--seeds N] [--policy P]... [--tuning FILE]... [--jobs N]\n"
           "                   [--ads fill|nofill] [--csv FILE] [--report DIR] [--quiet]\n"
           "       gulpora-sim --validate [FOLDER...]\n"
           "\n"
           "Plays many headless games with the bot, each level of each seed in its own process,\n"
           "and writes one CSV row per level played.\n"
           "\n"
           "  --levels A-B      stored level numbers to play (0 is the tutorial; default 1-10)\n"
           "  --seeds N         seeds 1..N of every level (default 5)\n"
           "  --policy P        upgrade policy, repeatable (default bot):\n"
           "                      none         a fresh save, no coins: nothing is bought\n"
           "                      bot          one save per seed played through the levels in order;\n"
           "                                   the bot spends what it earned as it does in play\n"
           "                      budget:COINS a fresh save holding COINS coins at every level\n"
           "  --tuning FILE     a tuning file (remote-variable keys to values), repeatable: one variant\n"
           "                    each (default: the built-in values)\n"
           "  --jobs N          games at once (default: the number of cores)\n"
           "  --ads fill|nofill whether videos are available (default fill); the bot takes every\n"
           "                    offer a video pays for, the boss finale among them\n"
           "  --csv FILE        write the rows to FILE (default: stdout)\n"
           "  --report DIR      write DIR/index.html with SVG plots (and DIR/games.csv)\n"
           "  --quiet           no progress line\n"
           "  --validate        check the level patterns instead of playing: every folder of\n"
           "                    assets/levels, or the FOLDERs given (folders of Level_*.json)\n"
           "  --help            print this help and exit\n"
           "\n"
           "exit status: 0 done, 1 a game or a check failed, 2 bad usage\n";
}

SimParse ParseSimOptions(const std::vector<std::string>& in, int defaultJobs) {
    SimParse r;
    SimOptions& o = r.options;
    // A caller that cannot tell the number of cores may pass 0; at least one job is always set.
    o.jobs = defaultJobs > 0 ? defaultJobs : 1;
    std::vector<std::string> args;
    for (const std::string& a : in) {
        size_t eq = a.find('=');
        // Splits at the first equals sign, so "--tuning=a=b" yields the value "a=b". Words that do
        // not begin with two dashes stay whole, which keeps file names with an equals sign intact.
        if (a.rfind("--", 0) == 0 && eq != std::string::npos) {
            args.push_back(a.substr(0, eq));
            args.push_back(a.substr(eq + 1));
        } else {
            args.push_back(a);
        }
    }
    // Returns a copy of the result that also holds the options read so far, so a filled error is
    // the sign not to use them.
    auto fail = [&](const std::string& why) {
        r.error = why;
        return r;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        // Moves i on to the value, so the outer loop does not read it as an option. The reference
        // a still names the option afterwards, since args no longer changes size.
        auto value = [&]() -> bool {
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        long long n = 0;
        if (a == "--help" || a == "-h") {
            o.showHelp = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--validate") {
            // Takes the following words as folders up to the next one that begins with two dashes.
            // With no folder named the list stays empty.
            o.validate = true;
            while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) o.validateFolders.push_back(args[++i]);
        } else if (a == "--levels") {
            if (!value()) return fail("--levels needs a value");
            // The search starts at the second character so that a leading minus is not taken for
            // the separator: "-3" is then read as one number and fails the range.
            size_t dash = v.find('-', 1);
            long long lo = 0, hi = 0;
            // "3-7" gives lo 3 and hi 7, while a lone "4" sets both ends to 4.
            bool good = dash == std::string::npos ? WholeNumber(v, 0, kMaxLevel, lo) && (hi = lo, true)
                                                  : WholeNumber(v.substr(0, dash), 0, kMaxLevel, lo) &&
                                                        WholeNumber(v.substr(dash + 1), 0, kMaxLevel, hi);
            if (!good || lo > hi)
                return fail("--levels wants A-B with 0 <= A <= B <= " + std::to_string(kMaxLevel) + ", not '" + v +
                            "'");
            o.firstLevel = static_cast<int>(lo);
            o.lastLevel = static_cast<int>(hi);
        } else if (a == "--seeds") {
            if (!value()) return fail("--seeds needs a value");
            if (!WholeNumber(v, 1, 100000, n))
                return fail("--seeds wants a whole number from 1 to 100000, not '" + v + "'");
            o.seeds = static_cast<int>(n);
        } else if (a == "--jobs") {
            if (!value()) return fail("--jobs needs a value");
            if (!WholeNumber(v, 1, 1024, n)) return fail("--jobs wants a whole number from 1 to 1024, not '" + v + "'");
            o.jobs = static_cast<int>(n);
        } else if (a == "--policy") {
            if (!value()) return fail("--policy needs a value");
            Policy p;
            if (!ParsePolicy(v, p))
                return fail("--policy wants none, bot or budget:COINS (0 to 1000000000), not '" + v + "'");
            // Compares the normal form rather than the typed text, so budget:5 and budget:05 count
            // as the same policy.
            for (const Policy& q : o.policies)
                if (q.Name() == p.Name()) return fail("--policy " + v + " given twice");
            o.policies.push_back(p);
        } else if (a == "--tuning") {
            // "--tuning=" passes an empty value, which value() itself accepts, hence the second
            // test.
            if (!value() || v.empty()) return fail("--tuning needs a file");
            // Opens the file once here, so an unreadable path is reported as bad usage before a
            // game starts.
            if (!std::ifstream(v)) return fail("--tuning: cannot read '" + v + "'");
            o.tunings.push_back(v);
        } else if (a == "--ads") {
            if (!value()) return fail("--ads needs a value");
            if (v != "fill" && v != "nofill") return fail("--ads wants 'fill' or 'nofill', not '" + v + "'");
            o.adsFill = v == "fill";
        } else if (a == "--csv" || a == "--report") {
            if (!value() || v.empty()) return fail(a + " needs a value");
            (a == "--csv" ? o.csvFile : o.reportDir) = v;
        } else {
            return fail("unknown option '" + a + "' (see --help)");
        }
    }
    // Filled in after the loop, so a policy given by the user replaces the default instead of
    // joining it, and the list is not empty on success.
    if (o.policies.empty()) o.policies.push_back(Policy{});
    return r;
}

}  // namespace gp::sim
