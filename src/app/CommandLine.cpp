/*
 * Turns argv into a GameConfig or a one-line error. Arguments are first flattened so that both
 * spellings of an option look alike, then one left-to-right walk fills the config, and checks on
 * combinations come last, when the order of options no longer matters. The first problem ends the
 * parse and comes back with the partly filled config, so a caller must look at ok() before using
 * it. Paths are stored as text and not opened here.
 */
#include "app/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/text/Language.h"

namespace gp {
namespace {

// The empty check matters because strtod on "" leaves end at the terminator, which would pass as
// 0. "5s" fails since end stops at the 's', "1e999" fails on errno, and "inf" or "nan" on
// isfinite. A failed parse may still have written out, so callers copy it to the config after
// success.
bool ParseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

// A leading sign is refused up front because strtoull accepts "-1" and wraps it to the largest
// value without setting errno. Overflow does set errno, so 18446744073709551615 passes and one
// more fails.
bool ParseUnsigned(const std::string& s, unsigned long long& out) {
    if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtoull(s.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

}  // namespace

// An unknown code gives a null entry, so the pointer is tested before name is read.
std::string CanonicalLanguage(const std::string& code) {
    const LanguageInfo* l = LookupLanguage(code);
    return l ? l->name : std::string();
}

// Kept by hand: an option added to ParseCommandLine, or a default changed in GameConfig such as
// 540x960 or 0.5, has to be changed here too.
const char* UsageText() {
    return "usage: gulpora [--headless] [--save-dir DIR] [--tuning FILE] [--events FILE] [--log FILE]\n"
           "               [--input FILE | --bot] [--seconds S | --frames N] [--until EVENT_PREFIX]\n"
           "               [--services-ready-after S|never] [--ads fill|nofill] [--offline S] [--seed N]\n"
           "               [--lang CODE] [--window WxH] [--fixed-dt] [--screenshot FILE] [--state-hash]\n"
           "               [--version] [--help]\n"
           "\n"
           "  --headless            play without a window, GPU or audio, on a virtual clock (1/60 s a frame)\n"
           "  --save-dir DIR        where save.json and prefs.json live (default $XDG_DATA_HOME/gulpora)\n"
           "  --tuning FILE         JSON object of remote-variable keys to values\n"
           "  --events FILE         write analytics events, one JSON object a line\n"
           "  --log FILE            also write the log to FILE\n"
           "  --input FILE          scripted input: 'SECONDS down|move|up X Y', 'SECONDS key NAME down|up',\n"
           "                        'SECONDS tap NAME'; X, Y in 0..1 from the top-left; '#' comments\n"
           "  --bot                 let the autopilot play\n"
           "  --seconds S           stop after S seconds of game time\n"
           "  --frames N            stop after N frames\n"
           "  --until PREFIX        stop after the first analytics event whose name starts with PREFIX\n"
           "  --services-ready-after S|never\n"
           "                        when the publisher's services report ready (default 0.5)\n"
           "  --ads fill|nofill     whether adverts are available (default fill)\n"
           "  --offline S           no internet for the first S seconds of real time (0: all along)\n"
           "  --seed N              seed of the shared random generator (default 0)\n"
           "  --lang CODE           language, e.g. en, fr, hi, ja, he, zh or its name\n"
           "  --window WxH          window size (default 540x960)\n"
           "  --fixed-dt            in a window, every frame is 1/60 s of game time\n"
           "  --screenshot FILE     in a window, write a PNG of the last frame before exit\n"
           "  --state-hash          at exit, print the state of play as one number: 'state hash 0x…'\n"
           "  --now UTC             start the wall clock (days, cooldowns, daily rewards) at this UTC\n"
           "                        instant, e.g. 2026-12-24T09:00:00Z; it runs on with play. The\n"
           "                        environment variable GULPORA_NOW does the same; --now wins\n"
           "  --version             print the version and exit\n"
           "  --help                print this help and exit\n"
           "\n"
           "exit status: 0 done, 1 fatal error, 2 bad usage\n";
}

ParseResult ParseCommandLine(int argc, const char* const* argv) {
    ParseResult r;
    GameConfig& c = r.config;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Accept --flag=value as well as --flag value.
        size_t eq = a.find('=');
        // The split is at the first '=', so "--log=a=b" gives "--log" and "a=b", and "--log="
        // gives an empty value. On/off switches read no value, so "--bot=1" leaves a "1" that is
        // then rejected as an unknown option.
        if (a.rfind("--", 0) == 0 && eq != std::string::npos) {
            args.push_back(a.substr(0, eq));
            args.push_back(a.substr(eq + 1));
        } else {
            args.push_back(a);
        }
    }
    // Hands back a copy of r with the reason set, so `return fail(...)` ends the whole parse.
    auto fail = [&](const std::string& why) {
        r.error = why;
        return r;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next element and moves i past it, so the loop does not read the value as an
        // option. The text is not examined: "--log --bot" logs to a file named "--bot". Afterwards
        // a still names the option, because it refers to its own element and args no longer grows.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            c.headless = true;
        } else if (a == "--bot") {
            c.bot = true;
        } else if (a == "--fixed-dt") {
            c.fixedDt = true;
        } else if (a == "--state-hash") {
            c.printStateHash = true;
        } else if (a == "--version") {
            c.showVersion = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad option later on the line is still reported as
            // an error instead of the help being shown.
            c.showHelp = true;
        } else if (a == "--save-dir" || a == "--tuning" || a == "--events" || a == "--log" || a == "--input" ||
                   a == "--until" || a == "--screenshot") {
            // An empty value is refused because an empty string in these fields means the option
            // was not given.
            if (!value(v) || v.empty()) return fail(a + " needs a value");
            if (a == "--save-dir") c.saveDir = v;
            if (a == "--tuning") c.tuningFile = v;
            if (a == "--events") c.eventsFile = v;
            if (a == "--log") c.logFile = v;
            if (a == "--input") c.inputFile = v;
            if (a == "--until") c.untilPrefix = v;
            if (a == "--screenshot") c.screenshotFile = v;
        } else if (a == "--seconds") {
            double s;
            if (!value(v)) return fail("--seconds needs a value");
            if (!ParseDouble(v, s) || s < 0) return fail("--seconds wants a number of seconds >= 0, not '" + v + "'");
            c.seconds = s;
        } else if (a == "--frames") {
            unsigned long long n;
            if (!value(v)) return fail("--frames needs a value");
            // The cap of 2^40 (1099511627776) keeps the cast to signed long long in range.
            if (!ParseUnsigned(v, n) || n > (1ull << 40)) return fail("--frames wants a whole number, not '" + v + "'");
            c.frames = static_cast<long long>(n);
        } else if (a == "--services-ready-after") {
            if (!value(v)) return fail("--services-ready-after needs a value");
            double s;
            // The field starts at 0.5, so "never" has to clear it; leaving it alone would mean
            // half a second.
            if (v == "never") c.servicesReadyAfter.reset();
            else if (ParseDouble(v, s) && s >= 0) c.servicesReadyAfter = s;
            else return fail("--services-ready-after wants seconds >= 0 or 'never', not '" + v + "'");
        } else if (a == "--offline") {
            if (!value(v)) return fail("--offline needs a value");
            double s;
            if (ParseDouble(v, s) && s >= 0)
                c.offlineSeconds = s;
            else
                return fail("--offline wants seconds >= 0, not '" + v + "'");
        } else if (a == "--ads") {
            if (!value(v)) return fail("--ads needs a value");
            if (v == "fill") c.adsFill = true;
            else if (v == "nofill") c.adsFill = false;
            else return fail("--ads wants 'fill' or 'nofill', not '" + v + "'");
        } else if (a == "--seed") {
            unsigned long long n;
            if (!value(v)) return fail("--seed needs a value");
            if (!ParseUnsigned(v, n)) return fail("--seed wants a whole number >= 0, not '" + v + "'");
            c.seed = n;
        } else if (a == "--lang") {
            if (!value(v)) return fail("--lang needs a value");
            c.lang = CanonicalLanguage(v);
            // An empty lang in the config means the saved choice, so an unknown language must stop
            // here or it would pass for no option at all.
            if (c.lang.empty()) return fail("--lang: unknown language '" + v + "'");
        } else if (a == "--now") {
            if (!value(v)) return fail("--now needs a value");
            c.now = DateText::ParseUtcIso(v);
            if (!c.now) return fail("--now wants a UTC time like 2026-12-24T09:00:00Z, not '" + v + "'");
        } else if (a == "--window") {
            if (!value(v)) return fail("--window needs a value");
            int w = 0, h = 0;
            char x = 0, extra = 0;
            // Exactly three conversions must succeed: "540x960" gives 3, "540" gives 1, and
            // "540x960p" gives 4 because the last %c catches trailing text. The count is tested
            // first, so the sizes are judged once both were read.
            if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') || w < 64 ||
                h < 64 || w > 16384 || h > 16384)
                return fail("--window wants WIDTHxHEIGHT between 64 and 16384, not '" + v + "'");
            c.windowWidth = w;
            c.windowHeight = h;
        } else {
            return fail("unknown option '" + a + "' (see --help)");
        }
    }
    // Read after the loop so that --now wins wherever it stands on the line. A variable set to
    // nothing counts as unset.
    if (!c.now) {
        if (const char* env = std::getenv("GULPORA_NOW"); env && *env) {
            c.now = DateText::ParseUtcIso(env);
            if (!c.now)
                return fail(std::string("GULPORA_NOW wants a UTC time like 2026-12-24T09:00:00Z, not '") + env + "'");
        }
    }
    if (c.bot && !c.inputFile.empty()) return fail("--input and --bot cannot be used together");
    // Tests whether both were given, not their values, so "--seconds 0 --frames 0" is refused too.
    if (c.seconds && c.frames) return fail("--seconds and --frames cannot be used together");
    if (c.headless && !c.screenshotFile.empty()) return fail("--screenshot needs a window; drop --headless");
    return r;
}

}  // namespace gp
