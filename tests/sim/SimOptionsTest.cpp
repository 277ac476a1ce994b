// The balance lab's command line and its CSV rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/SimOptions.h"
#include "sim/SimRow.h"

using namespace gp::sim;

// The second argument is the fallback for --jobs. It differs from the expected count here (8
// against an explicit 3), so a parser that ignored the option would be caught.
TEST(SimOptions, ReadsEveryOption) {
    // Both spellings are mixed on purpose: --seeds=20 joins the value with an equals sign, the
    // others take it from the next argument. Each further --policy adds to the list instead of
    // replacing the one before.
    SimParse p = ParseSimOptions({"--levels", "3-40", "--seeds=20", "--policy", "none", "--policy", "budget:2500",
                                  "--policy", "bot", "--jobs", "3", "--csv", "a.csv", "--report", "out"},
                                 8);
    ASSERT_TRUE(p.ok()) << p.error;
    const SimOptions& o = p.options;
    EXPECT_EQ(o.firstLevel, 3);
    EXPECT_EQ(o.lastLevel, 40);
    EXPECT_EQ(o.seeds, 20);
    EXPECT_EQ(o.jobs, 3);
    // An ASSERT, because the lines below index the list up to 2 and must not run on a shorter one.
    ASSERT_EQ(o.policies.size(), 3u);
    EXPECT_EQ(o.policies[0].Name(), "none");
    EXPECT_EQ(o.policies[1].kind, Policy::Kind::Budget);
    EXPECT_EQ(o.policies[1].coins, 2500);
    EXPECT_EQ(o.policies[2].Name(), "bot");
    EXPECT_EQ(o.csvFile, "a.csv");
    EXPECT_EQ(o.reportDir, "out");
    // No --ads was given above, so this is the default.
    EXPECT_TRUE(o.adsFill);
    EXPECT_FALSE(ParseSimOptions({"--ads", "nofill"}, 1).options.adsFill);

    // A single number is a range of one level: 7 gives first 7 and last 7.
    SimParse d = ParseSimOptions({"--levels", "7"}, 5);
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(d.options.firstLevel, 7);
    EXPECT_EQ(d.options.lastLevel, 7);
    EXPECT_EQ(d.options.jobs, 5);  // the cores
    // Without --policy the list is not left empty: it holds the bot alone.
    ASSERT_EQ(d.options.policies.size(), 1u);
    EXPECT_EQ(d.options.policies[0].Name(), "bot");
}

// Each case breaks one rule and gives the part of the message that must name it. The ranges fail
// when reversed, negative or not a number, and the twenty-digit budget fails as too large instead
// of wrapping round.
TEST(SimOptions, BadUsageIsOneLineNamingTheOption) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--levels", "9-3"}, "--levels wants A-B"},
        {{"--levels", "-3"}, "--levels wants A-B"},
        {{"--levels", "1-x"}, "--levels wants A-B"},
        {{"--levels"}, "--levels needs a value"},
        {{"--seeds", "0"}, "--seeds wants"},
        {{"--seeds", "1e3"}, "--seeds wants"},
        {{"--jobs", "-1"}, "--jobs wants"},
        {{"--policy", "greedy"}, "--policy wants none, bot or budget:COINS"},
        {{"--policy", "budget:"}, "--policy wants"},
        {{"--policy", "budget:-5"}, "--policy wants"},
        {{"--policy", "budget:99999999999999999999"}, "--policy wants"},
        {{"--policy", "none", "--policy", "none"}, "given twice"},
        {{"--tuning", "/no/such/tuning.json"}, "--tuning: cannot read"},
        {{"--csv"}, "--csv needs a value"},
        {{"--ads", "sometimes"}, "--ads wants 'fill' or 'nofill'"},
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
    };
    for (const Case& c : cases) {
        SimParse p = ParseSimOptions(c.args, 2);
        EXPECT_FALSE(p.ok()) << c.args[0];
        // Only a part of the message is compared, so the wording around it may change. The
        // option's name and what it wants may not.
        EXPECT_NE(p.error.find(c.says), std::string::npos) << p.error;
        EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
    }
}

// A row goes through CsvLine and ParseCsvLine and must come back with the same values.
TEST(SimRow, LinesMatchTheHeaderAndReadBack) {
    SimRow r;
    r.level = 12;
    r.seed = 7;
    r.policy = "budget:2000";
    // The comma would split the field and the quotes would end it early, so the name survives only
    // if the writer escapes both and the reader undoes it.
    r.tuning = "fast, \"v2\".json";  // a file name the user chose
    r.won = true;
    r.percentOfTarget = 131.25;
    r.seconds = 41.5;
    r.coinsEarned = 9360;
    r.coinsSpent = 1515;
    r.sizeUps = 3;
    r.firstSizeUp = 8.5;
    r.finale = "boss";
    r.damageOrDistance = 100;
    const std::string line = CsvLine(r);
    auto back = ParseCsvLine(line);
    ASSERT_TRUE(back) << line;
    EXPECT_EQ(back->tuning, r.tuning);
    EXPECT_EQ(back->policy, r.policy);
    EXPECT_EQ(back->level, 12);
    EXPECT_TRUE(back->won);
    EXPECT_DOUBLE_EQ(back->firstSizeUp, 8.5);
    EXPECT_EQ(back->coinsSpent, 1515);

    // A hole that never grew leaves the first size-up empty, not 0 seconds.
    r.sizeUps = 0;
    // A negative time means the hole never grew. It must come back negative, since a 0 would read
    // as growth at the very start.
    r.firstSizeUp = -1;
    back = ParseCsvLine(CsvLine(r));
    ASSERT_TRUE(back);
    EXPECT_LT(back->firstSizeUp, 0);

    const std::string header = CsvHeader();
    // Searching backwards from position 0 can match only at the start, so this fixes the first
    // five columns and leaves the later ones free.
    EXPECT_EQ(header.rfind("level,seed,policy,tuning,won,", 0), 0u);
    // Neither the header nor a row with too few fields is taken for a game.
    EXPECT_FALSE(ParseCsvLine(header));
    EXPECT_FALSE(ParseCsvLine("1,2,none"));
}
