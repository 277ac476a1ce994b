/*
 * Gives a test a private directory that is deleted with the object that made it, reads and writes
 * whole files as bytes, and filters the captured log by level. Paths made by the directory object
 * can be passed to the byte helpers or to the code under test.
 */
#pragma once
// A scratch directory per test and small file helpers for the storage tests.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace gp::test {

class TempDir {
public:
    TempDir() {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string that
        // ends in them; the path is taken only after it succeeds.
        std::string tmpl = (std::filesystem::temp_directory_path() / "gulpora-test-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        // Owner rights come back first, because entries can't be deleted from a directory a test
        // has made read-only. The error_code overloads keep this destructor from throwing.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string File(const std::string& name) const { return (path / name).string(); }
    // Names in the directory, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(path)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    std::filesystem::path path;
};

inline std::string ReadBytes(const std::string& path) {
    // A file that can't be opened reads as an empty string, just like an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Lines of one level captured since the last Log::ClearCaptured().
inline std::vector<std::string> LogLines(const std::string& level) {
    std::vector<std::string> out;
    for (const auto& line : Log::Captured())
        if (line.find("] " + level + " ") != std::string::npos) out.push_back(line);
    return out;
}

}  // namespace gp::test
