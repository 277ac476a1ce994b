// The level validator passes the shipped levels and names the file and the
// item of each fault a fixture plants.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "session/TemplateLibrary.h"
#include "sim/LevelValidator.h"

using namespace gp;
using namespace gp::sim;

namespace {

std::string Fixture(const std::string& name) {
    return std::filesystem::weakly_canonical(std::string(GULPORA_ASSET_DIR) + "/../tests/fixtures/sim/" + name)
        .string();
}

std::string All(const ValidationResult& r) {
    std::string s;
    for (const auto& i : r.issues) s += i.Text() + "\n";
    return s;
}

}  // namespace

TEST(LevelValidator, EveryShippedFolderPasses) {
    Log::SetQuiet(true);
    ValidationResult r = ValidateContent(Assets::Root());
    Log::SetQuiet(false);
    EXPECT_TRUE(r.ok()) << All(r);
    // Four folders of authored patterns, each with its tutorial, bonus and ten levels or more.
    EXPECT_GE(r.patterns, 48);
    // The game's own templates are back for whatever runs next.
    EXPECT_NE(TemplateLibrary::Find("Nuke"), nullptr);
    EXPECT_TRUE(Assets::Overlay().empty());
}

TEST(LevelValidator, NamesTheFileAndTheItemOfEachFault) {
    struct Case {
        const char* fixture;
        const char* file;     // ends the issue's file
        const char* item;     // the issue's item
        const char* message;  // part of its message
    } cases[] = {
        {"unknown_template", "levelPatterns/Level_2.json", "placement 2 'Bazooka'", "unknown template"},
        {"unreachable_target", "levelPatterns/Level_1.json", "target 45", "give 9 of 169"},
        {"unreachable_target", "levelPatterns/Level_1.json", "placement 5 'Nuke' (and 1 more of its kind)",
         "off the 6 x 10 ground"},
        {"too_big", "levelPatterns/Level_1.json", "placement 6 'Nuke'", "needs a hole of 0.59"},
        {"malformed", "levelPatterns/Level_4.json", "", "has no \"placements\" list"},
    };
    Log::SetQuiet(true);
    for (const Case& c : cases) {
        ValidationResult r = ValidateContent(Fixture(c.fixture));
        EXPECT_EQ(r.patterns, 1) << c.fixture;
        bool found = false;
        for (const auto& i : r.issues) {
            const std::string end = c.file;
            bool fileOk =
                i.file.size() >= end.size() && i.file.compare(i.file.size() - end.size(), end.size(), end) == 0;
            if (fileOk && i.item == c.item && i.message.find(c.message) != std::string::npos) found = true;
        }
        EXPECT_TRUE(found) << c.fixture << " wants '" << c.item << ": " << c.message << "', got:\n" << All(r);
    }
    Log::SetQuiet(false);
    EXPECT_TRUE(Assets::Overlay().empty());
}

// The same check from the command line, as content authors run it.
TEST(LevelValidator, CommandLineExitsOneAndPrintsTheIssue) {
    const std::string cmd = std::string(GULPORA_SIM_BINARY) + " --validate " + Fixture("unknown_template");
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    int status = pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << out;
    EXPECT_NE(out.find("Level_2.json: placement 2 'Bazooka': unknown template"), std::string::npos) << out;
    EXPECT_NE(out.find("validate: 1 patterns, 1 issues"), std::string::npos) << out;
}
