#pragma once
// Reading and writing the files the game keeps or is handed, so that a named
// pipe, a device, a directory or a planted symlink cannot hang it, fill its
// memory or redirect a write; and log-safe quoting of text from outside.
#include <cstddef>
#include <string>

namespace gp::safefile {

enum class ReadStatus {
    Ok,
    Missing,     // no such file
    NotRegular,  // a directory, pipe, device or socket: never read
    TooLarge,    // over the cap: not read past it
    Failed,      // could not be opened or read
};

// Reads the whole of path when it is a regular file of at most maxBytes.
// The type is checked before the open and again on the open descriptor (the
// open itself cannot block on a pipe). why is one clause for a log line.
ReadStatus ReadRegular(const std::string& path, size_t maxBytes, std::string& bytes, std::string& why);

// For a file a library opens by name itself (a font): Ok when path is a
// regular file of at most maxBytes, else the status ReadRegular would give.
ReadStatus CheckRegular(const std::string& path, size_t maxBytes, std::string& why);

// Replaces path with bytes: a temporary beside it created with
// O_EXCL|O_NOFOLLOW (a stale one from a killed run is removed first, never
// followed), written, fsynced, renamed over path, then the directory fsynced.
bool WriteAtomic(const std::string& path, const std::string& bytes, std::string& error);
// Creates path with bytes the same way, never replacing an existing file;
// false with errno EEXIST when path exists.
bool CreateAtomic(const std::string& path, const std::string& bytes, std::string& error);

// For a stream the game appends to (a log, an events file): false with why
// when opening path for writing would block, as a named pipe nobody reads
// does. A missing path, a regular file or a device is fine.
bool OpensWithoutBlocking(const std::string& path, std::string& why);

// Makes a rename or a new file in dir durable.
bool SyncDir(const std::string& dir, std::string& error);
std::string DirOf(const std::string& path);
// The name of the temporary WriteAtomic uses for path.
std::string TempPathFor(const std::string& path);

// Text from a file or the command line, made safe for one log line: control
// characters and escape codes become \n, \t, \xNN; invalid UTF-8 bytes
// become \xNN; anything past maxBytes is cut with the count of what was left.
std::string LogSafe(const std::string& text, size_t maxBytes = 120);
// LogSafe in double quotes.
std::string Quoted(const std::string& text, size_t maxBytes = 120);

}  // namespace gp::safefile
