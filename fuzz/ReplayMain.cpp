// Replays corpus files through one fuzz target:
//     gulpora_fuzz_replay TARGET FILE_OR_FOLDER...
// Exits 0 when every file went through; a crash stops it like the fuzzer would.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzTarget.h"

// Exit codes: 2 for bad usage, an unknown target or a bad path, 1 when the paths hold no files, 0
// after a full replay.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TARGET FILE_OR_FOLDER...\n", argv[0]);
        return 2;
    }
    gp::fuzz::TargetFn target = gp::fuzz::FindTarget(argv[1]);
    if (!target) {
        std::fprintf(stderr, "no fuzz target named '%s'\n", argv[1]);
        return 2;
    }
    // The whole list is gathered before anything runs, so a mistyped path stops the program before
    // the first replay.
    std::vector<std::filesystem::path> files;
    for (int i = 2; i < argc; ++i) {
        const std::filesystem::path p(argv[i]);
        if (std::filesystem::is_directory(p)) {
            for (const auto& e : std::filesystem::recursive_directory_iterator(p))
                if (e.is_regular_file()) files.push_back(e.path());
        } else if (std::filesystem::is_regular_file(p)) {
            files.push_back(p);
        } else {
            std::fprintf(stderr, "%s: not a file or folder\n", p.c_str());
            return 2;
        }
    }
    // An empty corpus counts as a failure; otherwise a test would pass without having run
    // anything.
    if (files.empty()) {
        std::fprintf(stderr, "no corpus files for '%s'\n", argv[1]);
        return 1;
    }
    // Folder iteration has no set order; sorting makes each replay go the same way.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        const std::string bytes = gp::fuzz::ReadFile(f.string());
        // Printed before the call, so after a crash the last name on stderr is the file that
        // caused it.
        std::fprintf(stderr, "%s\n", f.c_str());
        target(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%s: %zu corpus files replayed\n", argv[1], files.size());
    return 0;
}
