/*
 * Reads whole files into memory under a size cap, puts new content in place under its final name
 * in a single step, and escapes outside text for log lines. A write goes through WriteTemp to a
 * synced temporary, then rename or link gives it its real name, then SyncDir syncs the directory.
 * Failures come back as a status or false with a text; nothing is logged here. The functions share
 * no variables, but the temporary's name is fixed for a given path, so callers must keep two
 * writers of one path apart.
 */
#include "platform/storage/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace gp::safefile {
namespace {

// Takes the text of the current errno, so callers use it before a close or unlink can overwrite
// the value.
std::string Errno() {
    return std::strerror(errno);
}

// write may take fewer bytes than asked. With 10 bytes of which 6 are taken, the next round starts
// at offset 6 and asks for 4. Empty input succeeds without a write.
bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A return of 0 sets no errno, so one is supplied for the caller's message.
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

const char* KindOfMode(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// From 2^20 bytes up the cap is given in whole megabytes, rounded down: 8388608 >> 20 gives "8
// MB", while 65536 is spelled out in bytes.
std::string TooLargeText(size_t maxBytes) {
    if (maxBytes >= (1u << 20)) return "it is larger than " + std::to_string(maxBytes >> 20) + " MB";
    return "it is larger than " + std::to_string(maxBytes) + " bytes";
}

// Writes bytes to a fresh temporary beside path and fsyncs it; the caller
// renames or links it into place.
bool WriteTemp(const std::string& tmp, const std::string& bytes, std::string& error) {
    int fd = -1;
    // The second round runs only after a leftover was removed. If the name is taken again by then,
    // the call fails instead of looping.
    for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // A leftover of a killed run (or something planted): the directory
        // lock is ours, so it is removed; unlink never follows a link.
        if (fd < 0 && errno == EEXIST && attempt == 0 && ::unlink(tmp.c_str()) == 0) continue;
        if (fd < 0) {
            error = "cannot create " + tmp + ": " + Errno();
            return false;
        }
    }
    // The data must reach the disk before the caller gives it its final name, or a power loss
    // could leave that name on an empty or partial file.
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    if (!ok) error = "cannot write " + tmp + ": " + Errno();
    // close can still report a write error. It is always called, but its error is used only when
    // nothing failed earlier, so the first reason stays in the text.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = "cannot write " + tmp + ": " + Errno();
    }
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

}  // namespace

// "save.json" gives ".", "/save.json" gives "/", and "/a/b/save.json" gives "/a/b".
std::string DirOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The temporary sits in the same directory as path because rename and link work only within one
// file system.
std::string TempPathFor(const std::string& path) {
    return path + ".tmp";
}

// stat follows symlinks, so a link to a regular file passes. The answer describes one moment only,
// which is why ReadRegular asks again once it holds a descriptor.
ReadStatus CheckRegular(const std::string& path, size_t maxBytes, std::string& why) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // Only ENOENT counts as missing. A lack of permission, or a plain file where a directory
        // is expected, gives Failed.
        const bool missing = errno == ENOENT;
        why = missing ? "it does not exist" : "cannot be examined: " + Errno();
        return missing ? ReadStatus::Missing : ReadStatus::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        why = std::string("it is ") + KindOfMode(st.st_mode);
        return ReadStatus::NotRegular;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        why = TooLargeText(maxBytes);
        return ReadStatus::TooLarge;
    }
    return ReadStatus::Ok;
}

// bytes is emptied at the start and again on failure, so it has content only together with Ok.
ReadStatus ReadRegular(const std::string& path, size_t maxBytes, std::string& bytes, std::string& why) {
    bytes.clear();
    if (const ReadStatus before = CheckRegular(path, maxBytes, why); before != ReadStatus::Ok) return before;
    // O_NONBLOCK: should a pipe be swapped in after the check, the open
    // returns at once and the second check below refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            why = "it does not exist";
            return ReadStatus::Missing;
        }
        why = "cannot be opened: " + Errno();
        return ReadStatus::Failed;
    }
    ReadStatus status = ReadStatus::Ok;
    struct stat st {};
    // The descriptor stays on one file even if the path is replaced meanwhile, so this check holds
    // for the bytes read below.
    if (::fstat(fd, &st) != 0) {
        why = "cannot be examined: " + Errno();
        status = ReadStatus::Failed;
    } else if (!S_ISREG(st.st_mode)) {
        why = std::string("it is ") + KindOfMode(st.st_mode);
        status = ReadStatus::NotRegular;
    } else {
        char buf[64 * 1024];
        // Reads until end of file instead of relying on the size seen earlier, which may have
        // changed. With a cap of 100000, a first chunk of 65536 is kept, and a second of 40000 is
        // refused before it is appended; a file of exactly the cap passes.
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                why = "cannot be read: " + Errno();
                status = ReadStatus::Failed;
                break;
            }
            if (n == 0) break;
            // A file still growing stops at the cap.
            if (bytes.size() + static_cast<size_t>(n) > maxBytes) {
                why = TooLargeText(maxBytes);
                status = ReadStatus::TooLarge;
                break;
            }
            bytes.append(buf, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    if (status != ReadStatus::Ok) bytes.clear();
    return status;
}

// A path that cannot be examined counts as fine here: the caller's own open then reports what is
// wrong with it.
bool OpensWithoutBlocking(const std::string& path, std::string& why) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) return true;
    // Opening a pipe for writing normally waits for a reader. With O_NONBLOCK it fails at once
    // with ENXIO when there is none.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = errno == ENXIO ? "it is a named pipe with no reader" : "cannot be opened: " + Errno();
        return false;
    }
    ::close(fd);
    return true;
}

// A new name is an entry in the directory, so syncing the file itself does not cover it.
bool SyncDir(const std::string& dir, std::string& error) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + dir + " to sync it: " + Errno();
        return false;
    }
    // Some file systems cannot sync a directory; the rename is done anyway.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    if (!ok) error = "cannot sync " + dir + ": " + Errno();
    ::close(fd);
    return ok;
}

// False does not always mean the old content is still there: when only the last step fails, path
// already holds the new bytes, but their survival of a power loss is not confirmed.
bool WriteAtomic(const std::string& path, const std::string& bytes, std::string& error) {
    const std::string tmp = TempPathFor(path);
    if (!WriteTemp(tmp, bytes, error)) return false;
    // rename replaces a symlink at path itself, never its target.
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path + ": " + Errno();
        ::unlink(tmp.c_str());
        return false;
    }
    return SyncDir(DirOf(path), error);
}

bool CreateAtomic(const std::string& path, const std::string& bytes, std::string& error) {
    const std::string tmp = TempPathFor(path);
    if (!WriteTemp(tmp, bytes, error)) return false;
    // link fails when path exists: an earlier file is never replaced, and a
    // kill leaves either no file or a whole one.
    if (::link(tmp.c_str(), path.c_str()) != 0) {
        // unlink may change errno, so the value is kept and put back for callers that test for
        // EEXIST.
        const int err = errno;
        error = "cannot create " + path + ": " + std::strerror(err);
        ::unlink(tmp.c_str());
        errno = err;
        return false;
    }
    ::unlink(tmp.c_str());
    return SyncDir(DirOf(path), error);
}

// The limit is tested before each character and applies to the output, so the last escape may run
// slightly past it: at 119 of 120 bytes a newline still adds two. The closing count is of input
// bytes not handled.
std::string LogSafe(const std::string& text, size_t maxBytes) {
    std::string out;
    size_t i = 0;
    auto hex = [&](unsigned char c) {
        char b[5];
        std::snprintf(b, sizeof b, "\\x%02x", c);
        out += b;
    };
    for (; i < text.size() && out.size() < maxBytes; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "\\\"";
        else if (c < 0x20 || c == 0x7f)
            hex(c);
        else if (c < 0x80)
            out += static_cast<char>(c);
        else {
            // Whole UTF-8 sequences pass; C1 controls (U+0080..U+009F) and
            // broken bytes are spelled out.
            size_t len = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
            // The chain above gives 3 for every byte from 0xe0 up except 0xf0 to 0xf4, so 0xf5 to
            // 0xff are put back to 0 here. Stray continuation bytes and 0xc0 and 0xc1 already got
            // 0.
            if (c > 0xf4) len = 0;
            // A sequence cut off by the end of the text is not good, and testing this first keeps
            // the loop below within the string.
            bool good = len > 0 && i + len <= text.size();
            for (size_t k = 1; good && k < len; ++k) good = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
            // The bytes c2 85 come out as "\xc2\x85": the first is spelled out here, the second on
            // the next round as a stray continuation byte.
            if (good && len == 2 && c == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0) good = false;
            if (!good) {
                hex(c);
                continue;
            }
            out.append(text, i, len);
            // The loop's own ++i steps over the last byte of the sequence.
            i += len - 1;
        }
    }
    if (i < text.size()) out += "…(" + std::to_string(text.size() - i) + " more bytes)";
    return out;
}

std::string Quoted(const std::string& text, size_t maxBytes) {
    return "\"" + LogSafe(text, maxBytes) + "\"";
}

}  // namespace gp::safefile
