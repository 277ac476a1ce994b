/*
 * Holds what the fuzz targets share: a name-to-function table, one scratch folder per process,
 * small file helpers and the abort that reports a broken invariant. Targets enter the table during
 * static initialisation and are looked up by name later. The folder's path is empty until
 * ScratchDir first runs, which also books its removal at exit.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "FuzzTarget.h"
#include "platform/core/Log.h"

namespace gp::fuzz {

namespace {
// A function-local static, because registrations run from other files' static initialisers, whose
// order is not fixed; the map is built by whichever call comes first.
std::map<std::string, TargetFn>& Targets() {
    static std::map<std::string, TargetFn> targets;
    return targets;
}

std::string& Scratch() {
    static std::string dir;
    return dir;
}

void RemoveScratch() {
    std::error_code ec;
    if (!Scratch().empty()) std::filesystem::remove_all(Scratch(), ec);
}
}  // namespace

bool RegisterTarget(const char* name, TargetFn fn) {
    Targets()[name] = fn;
    return true;
}

TargetFn FindTarget(const std::string& name) {
    auto it = Targets().find(name);
    return it == Targets().end() ? nullptr : it->second;
}

void Quiet() {
    static bool done = false;
    if (done) return;
    done = true;
    Log::SetQuiet(true);
}

const std::string& ScratchDir() {
    std::string& dir = Scratch();
    if (dir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "gulpora-fuzz-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
        if (!mkdtemp(pattern.data())) Fail("cannot make a scratch folder");
        dir = pattern;
        // Booked after Scratch()'s string was built, so at exit it runs before that string is
        // destroyed.
        std::atexit(RemoveScratch);
    }
    return dir;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) Fail("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void EmptyDir(const std::string& dir) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        std::filesystem::remove_all(entry.path(), ec);
}

void Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what.c_str());
    std::abort();
}

}  // namespace gp::fuzz
