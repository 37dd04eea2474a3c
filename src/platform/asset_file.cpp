/*
 * Judges asset files before anything decodes them, and keeps what it saw so that a later scene
 * build can skip the look. read_regular_file takes type, size and stamp from one open descriptor
 * and throws FileError on a refusal, while picture_header_problem returns its complaint as text.
 * FileChecks groups files by folder: the first file asked for in a round has its folder stamped,
 * and the folder's epoch then tells which kept answers still hold.
 */
#include "platform/asset_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace pr {

namespace {

const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// Owns a descriptor, so that each throw in read_regular_file still closes it. Copying is off
// because two owners would close the same number twice.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// The bytes 00 00 02 D0 give 2 * 256 + 208 = 720. The cast to unsigned char keeps a byte of 0x80
// or more from turning negative and filling the upper bits. The caller makes sure that four bytes
// stand at `at`.
std::uint32_t big_endian(std::string_view b, std::size_t at) {
    auto byte = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i]));
    };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

std::int64_t nanoseconds(const struct timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// File times come from a clock that moves in ticks (a few milliseconds, or a
// second on some file systems): a change within this of a stamp may not
// move its times.
constexpr std::int64_t kTimesSettleNs = 2'000'000'000;

FileKind kind_at(const std::filesystem::path& path) {
    struct stat st {};
    // stat follows links, so a link to a regular file counts as regular and a link whose target is
    // gone counts as missing.
    if (::stat(path.c_str(), &st) != 0) return FileKind::missing;
    if (S_ISREG(st.st_mode)) return FileKind::regular;
    return S_ISDIR(st.st_mode) ? FileKind::folder : FileKind::other;
}

}  // namespace

FileStamp FileStamp::of(const struct stat& st) {
    FileStamp s;
    s.found = true;
    s.device = static_cast<std::uint64_t>(st.st_dev);
    s.inode = static_cast<std::uint64_t>(st.st_ino);
    s.size = static_cast<std::uint64_t>(st.st_size);
    s.modified_ns = nanoseconds(st.st_mtim);
    s.changed_ns = nanoseconds(st.st_ctim);
    const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    // A change sets both times to its moment; times that differ (one set
    // back by hand) cannot both be met again.
    s.recent = s.modified_ns == s.changed_ns && s.changed_ns > now - kTimesSettleNs;
    return s;
}

FileStamp FileStamp::at(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return of(st);
}

// "a/b/c.png" belongs to "a/b", and a name with no slash to "", the root itself. The result is an
// index, which stays good when folders_ grows and moves its elements.
std::size_t FileChecks::folder_of(const std::string& rel) {
    const std::size_t slash = rel.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : rel.substr(0, slash);
    for (std::size_t i = 0; i < folders_.size(); ++i) {
        if (folders_[i].rel == folder) return i;
    }
    Folder f;
    f.rel = folder;
    folders_.push_back(std::move(f));
    return folders_.size() - 1;
}

FileKind FileChecks::kind(const std::string& rel) {
    auto [at, fresh] = entries_.try_emplace(rel);
    Entry& e = at->second;
    if (fresh) e.folder = folder_of(rel);
    Folder& f = folders_[e.folder];
    if (f.round != round_) {
        f.round = round_;
        // The stamp is taken before any file of the folder is looked at in this round, so a change
        // that comes between the two shows up as a different stamp in the next round.
        const FileStamp now = FileStamp::at(root_ / f.rel);
        // An old stamp that was still recent raises the epoch even when the new one is equal,
        // since a change may have hidden within the same tick.
        if (!f.stamp.trusted() || !f.stamp.same(now)) ++f.epoch;
        f.stamp = now;
    }
    // Adding, removing or renaming an entry moves its folder's times, so an equal epoch means the
    // entry is still the same one. Editing a file in place does not move them, but does not change
    // its kind either.
    if (!fresh && !e.link && e.epoch == f.epoch) return e.kind;
    const std::filesystem::path path = root_ / rel;
    struct stat st {};
    e.link = ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    e.kind = kind_at(path);
    e.epoch = f.epoch;
    return e.kind;
}

std::string read_regular_file(const std::filesystem::path& file, std::size_t max_bytes,
                              FileStamp* stamp) {
    // Non-blocking, so that opening a FIFO with no writer returns at once;
    // the type is then read from the open file, not from its name.
    Fd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) throw FileError(std::string("cannot be opened: ") + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        throw FileError(std::string("cannot be read: ") + std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode))
        throw FileError(std::string("is ") + kind_of(st.st_mode) + ", not a file");
    if (static_cast<std::uint64_t>(st.st_size) > max_bytes) {
        throw FileError("is " + std::to_string(st.st_size) + " bytes, more than the " +
                        std::to_string(max_bytes) + " a file may have here");
    }
    // Taken before the bytes are read, so that a write during the read makes a later stamp differ
    // instead of passing as already seen.
    if (stamp != nullptr) *stamp = FileStamp::of(st);
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw FileError(std::string("cannot be read: ") + std::strerror(errno));
        if (n == 0) break;  // it shrank while being read
        got += static_cast<std::size_t>(n);
    }
    // Drops the zero bytes left at the end when the file shrank. What was added after fstat is not
    // read, so the result stays within max_bytes.
    bytes.resize(got);
    return bytes;
}

std::string picture_header_problem(std::string_view bytes) {
    static constexpr std::string_view kSignature{"\x89PNG\r\n\x1a\n", 8};
    // The 24 bytes are the signature (8), the chunk length (4), the chunk name (4), the width (4)
    // and the height (4), which puts the sides at offsets 16 and 20.
    if (bytes.size() < 24 || bytes.substr(0, 8) != kSignature || bytes.substr(12, 4) != "IHDR") {
        return "is not a PNG picture";
    }
    const std::uint64_t w = big_endian(bytes, 16);
    const std::uint64_t h = big_endian(bytes, 20);
    if (w == 0 || h == 0) return "claims a picture of no pixels";
    if (w > kMaxPictureSide || h > kMaxPictureSide) {
        const std::string side = std::to_string(kMaxPictureSide);
        return "claims " + std::to_string(w) + "x" + std::to_string(h) + " pixels, more than the " +
               side + "x" + side + " a picture may have";
    }
    return "";
}

}  // namespace pr
