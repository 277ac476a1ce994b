// Files that are not what a loader expects: pipes, devices, directories,
// planted links, files too large, text that would forge or flood a log line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/input/InputScript.h"
#include "platform/publisher/RemoteConfig.h"
#include "platform/render/MeshLibrary.h"
#include "platform/storage/PrefStore.h"
#include "platform/storage/SafeFile.h"
#include "platform/storage/SaveDir.h"
#include "platform/storage/SaveFile.h"
#include "platform/storage/StorageTestUtil.h"

namespace gp {
namespace {

namespace fs = std::filesystem;

// The kinds of file put where a loader expects a regular one.
enum class Plant { Fifo, Directory, Device, SparseHuge };

// The path must still be free, because mkfifo and create_symlink fail on a name that exists. The
// parent directory must be there too. A failed ASSERT leaves only this function, so the calling
// test records the failure but carries on.
void PlantAt(const std::string& path, Plant kind) {
    switch (kind) {
        case Plant::Fifo:
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            break;
        case Plant::Directory:
            fs::create_directory(path);
            break;
        case Plant::Device:
            // A link offers a device to whoever follows it, without the privileges that making a
            // device node needs. Reading /dev/zero never reaches an end of file, so a loader that
            // read until the end would not come back.
            fs::create_symlink("/dev/zero", path);
            break;
        case Plant::SparseHuge: {
            // resize_file works only on a file that exists, so a small one is written first and
            // then grown to one byte over the limit.
            test::WriteBytes(path, "{}");
            // Size without bytes: the cap must refuse it unread.
            fs::resize_file(path, StoreFile::kMaxBytes + 1);
            break;
        }
    }
}

const char* Name(Plant kind) {
    switch (kind) {
        case Plant::Fifo:
            return "named pipe";
        case Plant::Directory:
            return "directory";
        case Plant::Device:
            return "device";
        case Plant::SparseHuge:
            return "too large";
    }
    // Reached only for a value outside the enum; it gives every path through the function a return
    // value.
    return "";
}

// The captured log is static state shared by all tests, so it is emptied before each one. Without
// that, the line counts checked below would include lines from an earlier test.
class HostileFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Log::ClearCaptured();
    }
    test::TempDir dir;
};

TEST_F(HostileFileTest, StoresStartFreshFromAnythingButARegularFileWithOneLine) {
    // Every kind is tried under both stores' file names, eight rounds in all. Each round has its
    // own directory, so what was planted or written in one cannot meet the next.
    for (Plant kind : {Plant::Fifo, Plant::Directory, Plant::Device, Plant::SparseHuge}) {
        for (const char* file : {SaveFile::kFileName, PrefStore::kFileName}) {
            SCOPED_TRACE(std::string(file) + " as a " + Name(kind));
            test::TempDir d;
            const std::string path = d.File(file);
            PlantAt(path, kind);
            Log::ClearCaptured();
            // Both sides are C strings, so one is made a std::string to compare the text and not
            // the addresses.
            if (std::string(file) == SaveFile::kFileName) {
                SaveFile save(path);
                EXPECT_EQ(save.Count(), 0u);
                save.SetInt("level", 2);
                EXPECT_TRUE(save.FlushIfDirty());
            } else {
                PrefStore prefs(path);
                prefs.SetInt("CurrentDay", 2);
                EXPECT_TRUE(prefs.Save());
            }
            // The stores lived only inside their branches, so this count covers loading, writing
            // and whatever the destructor logged. Together they may give one error line.
            EXPECT_EQ(test::LogLines("error").size(), 1u);
            // lstat looks at the name itself. For the device case stat would follow the link,
            // while lstat shows whether the link was replaced or is still there.
            struct stat st {};
            ASSERT_EQ(::lstat(path.c_str(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode)) << "a fresh regular file replaced it";
        }
    }
}

// One table serves two loaders: for each kind of file, RemoteConfig and InputScript must both fail
// with an error holding the same fragment. Neither may hang on the pipe or the endless device.
TEST_F(HostileFileTest, TuningAndInputRefuseWhatIsNotARegularFile) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* fragment;
    };
    const Case cases[] = {
        {"missing", [](const std::string&) {}, "does not exist"},
        {"named pipe", [](const std::string& p) { PlantAt(p, Plant::Fifo); }, "named pipe"},
        {"directory", [](const std::string& p) { PlantAt(p, Plant::Directory); }, "directory"},
        {"/dev/zero", [](const std::string& p) { PlantAt(p, Plant::Device); }, "device"},
        {"too large",
         [](const std::string& p) {
             test::WriteBytes(p, "{}");
             // The size is taken from InputScript's limit but the same file also goes to
             // RemoteConfig, so this case holds only while RemoteConfig's limit is no higher than
             // that.
             fs::resize_file(p, InputScript::kMaxBytes + 1);
         },
         "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir d;
        const std::string path = d.File("given");
        c.make(path);
        Log::ClearCaptured();
        RemoteConfig config;
        std::string error;
        EXPECT_FALSE(config.LoadFile(path, error));
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
        // Checked before InputScript::Load runs, so the empty log speaks for LoadFile alone.
        // LoadFile hands its reason back in the string, and a line logged here as well would
        // report the same failure twice.
        EXPECT_TRUE(Log::Captured().empty()) << "the caller tells it";
        const InputScriptResult script = InputScript::Load(path);
        EXPECT_FALSE(script.ok());
        EXPECT_NE(script.error.find(c.fragment), std::string::npos) << script.error;
    }
}

TEST_F(HostileFileTest, ContentFilesThatAreNotRegularAreRefusedUnread) {
    // Levels, templates, tables and language files all come through
    // Assets::ReadText; models through the mesh library.
    const std::pair<Plant, const char*> cases[] = {{Plant::Fifo, "named pipe"},
                                                   {Plant::Directory, "directory"},
                                                   {Plant::Device, "device"},
                                                   {Plant::SparseHuge, "larger than"}};
    // The asset root belongs to the whole process, so it is remembered here and put back after the
    // loop for the tests that run later.
    const std::string root = Assets::Root();
    for (const auto& [kind, fragment] : cases) {
        SCOPED_TRACE(Name(kind));
        test::TempDir d;
        // PlantAt makes no parent directories, so these have to exist before it is called.
        fs::create_directories(d.File("levels"));
        fs::create_directories(d.File("models"));
        PlantAt(d.File("levels/Level_1.json"), kind);
        // PlantAt sized the file by the store's limit. Assets has a limit of its own, so the file
        // is resized to one byte above that one.
        if (kind == Plant::SparseHuge) fs::resize_file(d.File("levels/Level_1.json"), Assets::kMaxFileBytes + 1);
        PlantAt(d.File("models/crate.json"), kind);
        if (kind == Plant::SparseHuge) fs::resize_file(d.File("models/crate.json"), Assets::kMaxFileBytes + 1);
        Assets::SetRoot(d.File(""));
        std::string error;
        EXPECT_FALSE(Assets::ReadText("levels/Level_1.json", &error).has_value());
        EXPECT_NE(error.find(fragment), std::string::npos) << error;
        // ReadText gave its reason through the error string, while ReadJson has no such parameter
        // and logs instead. Clearing in between makes the single line counted below belong to
        // ReadJson.
        Log::ClearCaptured();
        EXPECT_FALSE(Assets::ReadJson("levels/Level_1.json").has_value());
        EXPECT_EQ(Log::Captured().size(), 1u);

        MeshLibrary& meshes = MeshLibrary::Instance();
        const std::string dirBefore = meshes.modelDirectory();
        meshes.SetModelDirectory(d.File("models"));
        Log::ClearCaptured();
        // A model that cannot be read is no failure for the caller: Get still returns a mesh,
        // marked as a fallback, and the reason goes to the log.
        EXPECT_TRUE(meshes.Get("crate").fallback);
        ASSERT_EQ(Log::Captured().size(), 1u);
        EXPECT_NE(Log::Captured()[0].find(fragment), std::string::npos) << Log::Captured()[0];
        // The library is one shared instance. The next round asks for "crate" again and expects a
        // new log line, so nothing of this round may stay behind in it.
        meshes.SetModelDirectory(dirBefore);
        meshes.Clear();
    }
    Assets::SetRoot(root);
}

TEST_F(HostileFileTest, TuningThatIsNotAJsonObjectIsOneError) {
    // Three of these are valid JSON of the wrong kind (list, number, string); the empty text and
    // the cut-off object are not JSON at all. Both sorts must end in one short error without a
    // line break.
    for (const char* text : {"[1, 2]", "42", "", "{\"I_RV_COOLDOWN\": ", "\"x\""}) {
        SCOPED_TRACE(text);
        const std::string path = dir.File("tuning.json");
        test::WriteBytes(path, text);
        RemoteConfig config;
        std::string error;
        EXPECT_FALSE(config.LoadFile(path, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_LT(error.size(), 400u);
    }
}

// Bad keys cost warnings, not the load: LoadJson still returns true. There are 10000 unknown keys
// and 50 known ones with text where a number belongs, and all of that must fit in at most seven
// lines.
TEST_F(HostileFileTest, ManyUnknownTuningKeysAreOneLineWithACount) {
    nlohmann::json values = nlohmann::json::object();
    for (int i = 0; i < 10000; ++i) values["I_UNKNOWN_" + std::to_string(i)] = i;
    for (int i = 0; i < 50; ++i) values["I_KNOWN_" + std::to_string(i)] = "not a number";
    RemoteConfig config;
    std::vector<std::string> known;
    for (int i = 0; i < 50; ++i) known.push_back("I_KNOWN_" + std::to_string(i));
    // The known keys must be set before loading. Otherwise the 50 I_KNOWN_ entries would count as
    // unknown too, and the total would no longer be 10000.
    config.SetKnownKeys(known);
    ASSERT_TRUE(config.LoadJson(values));
    const auto warnings = test::LogLines("warning");
    EXPECT_LE(warnings.size(), 7u);
    bool counted = false;
    for (const std::string& line : warnings) {
        EXPECT_LT(line.size(), 600u);
        // Both numbers must stand on the same line. The line names five keys and counts the rest:
        // 10000 - 5 = 9995.
        if (line.find("10000 keys ignored") != std::string::npos && line.find("9995 more") != std::string::npos)
            counted = true;
    }
    EXPECT_TRUE(counted);
}

TEST_F(HostileFileTest, PlantedLinksAreNeverFollowed) {
    const std::string outside = dir.File("victim");
    test::WriteBytes(outside, "precious");
    fs::create_directory(dir.path / "saves");
    const std::string saves = (dir.path / "saves").string();
    // This is the name the store writes its temporary file under. A writer that opened it and
    // followed the link would overwrite the victim.
    fs::create_symlink(outside, saves + "/save.json.tmp");
    // This link's target does not exist. Opening the lock file for creation through the link would
    // create the target, which is what the check at the end looks for.
    fs::create_symlink(dir.File("created-by-lock"), saves + "/" + SaveDirLock::kFileName);
    {
        SaveFile save(saves + "/save.json");
        save.SetInt("level", 3);
        EXPECT_TRUE(save.FlushIfDirty());
    }
    EXPECT_EQ(test::ReadBytes(outside), "precious");
    // The first store is gone by now, so this value comes from the file on disk and proves that
    // the planted link did not stop the save.
    EXPECT_EQ(SaveFile(saves + "/save.json").GetInt("level"), 3);
    // exists follows links and the victim is still there, so a link left under the temporary name
    // would make this true.
    EXPECT_FALSE(fs::exists(saves + "/save.json.tmp"));

    std::string error;
    EXPECT_EQ(SaveDirLock::Acquire(saves, error), nullptr);
    EXPECT_FALSE(fs::exists(dir.File("created-by-lock"))) << "the link's target was created";
    EXPECT_NE(error.find(SaveDirLock::kFileName), std::string::npos);
}

TEST_F(HostileFileTest, ASaveDirectoryOthersCanWriteGetsOneWarning) {
    const std::string open = dir.File("open");
    fs::create_directory(open);
    // Set explicitly, because the umask trims the mode that create_directory gives. The directory
    // that Ensure itself creates further down must bring no warning.
    fs::permissions(open, fs::perms::all);
    std::string error;
    ASSERT_TRUE(SaveDir::Ensure(open, error)) << error;
    ASSERT_EQ(test::LogLines("warning").size(), 1u);
    EXPECT_NE(test::LogLines("warning")[0].find("writable by other users"), std::string::npos);
    Log::ClearCaptured();
    ASSERT_TRUE(SaveDir::Ensure(dir.File("private"), error)) << error;
    EXPECT_TRUE(test::LogLines("warning").empty());
}

TEST_F(HostileFileTest, TheAsideCopyIsWrittenWholeAndNoTemporaryStays) {
    const std::string path = dir.File(SaveFile::kFileName);
    // "level" is sound and "bad" has text where an int belongs. One bad entry is enough for the
    // whole file to be copied aside.
    const std::string bytes =
        R"({"format": "gulpora-save", "version": 1, "entries": {"level": {"int": 4}, "bad": {"int": "x"}}})";
    test::WriteBytes(path, bytes);
    // What a kill in the middle of an earlier copy leaves.
    test::WriteBytes(dir.File("save.json.corrupt-20261201-101010.tmp"), "{\"form");
    // The constructor does all the work checked here: it loads the file, finds the bad entry and
    // makes the copy.
    SaveFile save(path);
    ASSERT_FALSE(save.AsidePath().empty());
    EXPECT_EQ(test::ReadBytes(save.AsidePath()), bytes);
    // Covers both the temporary of this copy and the leftover planted above, whose time stamp
    // differs from the one of this run.
    for (const std::string& name : dir.Names()) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

// FlushWhenDue is meant to be called once a frame. After a failure it waits before it tries again,
// so a lasting fault neither hits the disk nor fills the log on every frame.
TEST_F(HostileFileTest, FailedFrameFlushesBackOff) {
    SaveFile save(dir.File(SaveFile::kFileName));
    save.SetInt("level", 1);
    // A directory where the temporary goes makes every write fail, even as root.
    fs::create_directory(dir.File("save.json.tmp"));
    for (int frame = 0; frame < 600; ++frame) EXPECT_FALSE(save.FlushWhenDue());
    EXPECT_EQ(test::LogLines("error").size(), 1u);
    fs::remove(dir.File("save.json.tmp"));
    // Still waiting out the back-off: the next frame does not try.
    EXPECT_FALSE(save.FlushWhenDue());
    // Starts at 1 for the failed call just above, so it ends as the number of calls that returned
    // false before the write went through. The bound of 1000 keeps the loop from running forever
    // if that never happens.
    int frames = 1;
    while (!save.FlushWhenDue() && frames < 1000) ++frames;
    EXPECT_LE(frames, 256);
    // An explicit flush does not wait.
    save.SetInt("level", 2);
    EXPECT_TRUE(save.FlushIfDirty());
}

TEST(LogSafe, EscapesControlsAndCutsLongText) {
    struct Case {
        std::string in;
        std::string out;
    };
    // Valid UTF-8 passes unchanged, while quotes, backslashes, control characters and stray bytes
    // are escaped. The bytes c2 9b are valid UTF-8 too, but they encode a control character that
    // terminals can take as the start of a command, so they are escaped as well. The last case
    // passes its length, 5, because a plain C string would end at the zero byte.
    const Case cases[] = {
        {"level", "level"},
        {"a\nb", "a\\nb"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {"tab\there\r", "tab\\there\\r"},
        {"q\"uote\\", "q\\\"uote\\\\"},
        {"ünï €", "ünï €"},
        {"bad \xff\xfe utf8", "bad \\xff\\xfe utf8"},
        {"c1 \xc2\x9b", "c1 \\xc2\\x9b"},
        {std::string("nul\0x", 5), "nul\\x00x"},
    };
    for (const Case& c : cases) EXPECT_EQ(safefile::LogSafe(c.in), c.out) << c.in;
    // Of 52 million bytes about 100 may stay. The other 40 leave room for the note that tells how
    // much was cut.
    const std::string cut = safefile::LogSafe(std::string(52'000'000, 'x'), 100);
    EXPECT_LT(cut.size(), 140u);
    EXPECT_NE(cut.find("more bytes"), std::string::npos);
}

TEST_F(HostileFileTest, TextFromTheFileCannotForgeOrFloodALogLine) {
    const std::string path = dir.File(SaveFile::kFileName);
    test::WriteBytes(
        path,
        R"({"format": "gulpora-save", "version": 1, "entries": {"x\n[0.000] error forged\u001b[2J": {"int": "no"}}})");
    { SaveFile save(path); }
    ASSERT_EQ(Log::Captured().size(), 1u);
    EXPECT_EQ(Log::Captured()[0].find('\n'), std::string::npos);
    EXPECT_EQ(Log::Captured()[0].find('\x1b'), std::string::npos);
    EXPECT_NE(Log::Captured()[0].find("x\\n[0.000] error forged"), std::string::npos);

    Log::ClearCaptured();
    // The string is never closed, so parsing fails after five million characters. An error message
    // that quoted the text read so far would be just as long.
    test::WriteBytes(path,
                     "{\"format\": \"gulpora-save\", \"version\": 1, \"entries\": \"" + std::string(5'000'000, 'x'));
    { SaveFile save(path); }
    ASSERT_EQ(Log::Captured().size(), 1u);
    EXPECT_LT(Log::Captured()[0].size(), 1000u);

    Log::ClearCaptured();
    // The same two dangers in a script: one word of 100000 letters that ends in an escape
    // character. The error may quote it only shortened and escaped.
    const InputScriptResult r = InputScript::Parse("1 " + std::string(100000, 'z') + "\x1b" + " 0.5 0.5\n", "in.txt");
    EXPECT_LT(r.error.size(), 300u);
    EXPECT_EQ(r.error.find('\x1b'), std::string::npos);
}

}  // namespace
}  // namespace gp
