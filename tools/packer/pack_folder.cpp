/*
 * Gives a build a private folder to fill and swaps the result into place, then lets a later check
 * decide whether the pack there is still good. PackFolder takes the lock, drops the stamp, clears
 * leftovers and makes the staging folder; commit() renames that folder into place and writes the
 * stamp last. check_stamp() takes the same lock, recomputes the digest of index.json and looks for
 * the files the index names. The lock, staging, set-aside and temporary stamp files are siblings
 * of what they serve, so renames stay within one directory.
 */
#include "pack_folder.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "pack_builder.hpp"

namespace packer {

namespace fs = std::filesystem;

namespace {

// Appends to the whole path, so "build/pack" with ".lock" gives "build/pack.lock". The path must
// not end in a slash, or the result would land inside the folder.
std::string sibling(const fs::path& out, const std::string& suffix) {
    return out.string() + suffix;
}

std::string read_all(const fs::path& file, bool& ok) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file counts as read. A file that did not open fails here, and a directory, which
    // may open, fails the next test.
    ok = static_cast<bool>(in) || in.eof();
    ok = ok && fs::is_regular_file(file);
    return text.str();
}

// FNV-1a: enough to tell one index from another, not a defence.
std::string digest(const std::string& bytes) {
    std::uint64_t h = 14695981039346656037ull;
    // Unsigned, so that bytes above 127 are not sign-extended into the upper bits of h.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

std::string stamp_text(const std::string& index) {
    return "index.json " + digest(index) + "\n";
}

void write_stamp(const fs::path& stamp, const std::string& text) {
    // Written under another name and renamed, so a reader finds a whole stamp or none.
    const fs::path tmp = sibling(stamp, ".tmp-" + std::to_string(::getpid()));
    {
        std::ofstream out(tmp, std::ios::binary);
        out << text;
        // Closing flushes the buffer, so a full disk shows up in the test below.
        out.close();
        if (!out) throw PackError("cannot write " + tmp.string());
    }
    fs::rename(tmp, stamp);
}

// Every path the index names, with the pack's other fixed files.
void named_files(const nlohmann::json& node, std::vector<std::string>& out) {
    if (node.is_string()) {
        const std::string& s = node.get_ref<const std::string&>();
        for (const char* dir : {"images/", "sounds/", "fonts/", "scenes/", "strings/"}) {
            // A prefix test: "images/cat.png" is kept, "my/images/cat.png" is not. Object keys are
            // not looked at, only values.
            if (s.rfind(dir, 0) == 0) out.push_back(s);
        }
    } else if (node.is_structured()) {
        for (const auto& child : node) named_files(child, out);
    }
}

int take_lock(const fs::path& out) {
    const std::string file = sibling(out, ".lock");
    // Close-on-exec keeps a program started during the build from inheriting the descriptor and
    // holding the lock after it is closed here.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) throw PackError("cannot open the lock " + file + ": " + std::strerror(errno));
    // Blocks until the holder lets go; a signal merely restarts the wait.
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(fd);
            throw PackError("cannot lock " + file + ": " + std::strerror(errno));
        }
    }
    return fd;
}

// Staging and old folders of builds that were stopped: nobody else can be
// using them while the lock is held.
void remove_leftovers(const fs::path& out) {
    const std::string name = out.filename().string();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(out.parent_path(), ec)) {
        const std::string other = entry.path().filename().string();
        if (other.rfind(name + ".partial-", 0) == 0 || other.rfind(name + ".old-", 0) == 0) {
            fs::remove_all(entry.path(), ec);
        }
    }
}

// Holds the lock for a check.
class Lock {
  public:
    explicit Lock(const fs::path& out) : fd_(take_lock(out)) {}
    ~Lock() { ::close(fd_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

  private:
    int fd_;
};

}  // namespace

PackFolder::PackFolder(fs::path out, fs::path stamp)
    : out_(std::move(out)), stamp_(std::move(stamp)) {
    fs::create_directories(out_.parent_path());
    lock_fd_ = take_lock(out_);
    try {
        if (!stamp_.empty()) fs::remove(stamp_);
        // Must come before the staging folder is made, whose name matches the same pattern. A
        // leftover from an earlier process with the same id goes too, so staging starts empty.
        remove_leftovers(out_);
        staging_ = sibling(out_, ".partial-" + std::to_string(::getpid()));
        fs::create_directories(staging_);
    } catch (...) {
        ::close(lock_fd_);
        // The destructor does not run when a constructor throws, so the lock is released here.
        throw;
    }
}

PackFolder::~PackFolder() {
    if (!committed_) {
        // A half-made pack must never be mistaken for a finished one.
        std::error_code ignored;
        fs::remove_all(staging_, ignored);
    }
    ::close(lock_fd_);
}

void PackFolder::commit() {
    std::error_code ec;
    // Does not follow links, so a dangling link at out_ still counts as something to replace.
    const fs::file_status old = fs::symlink_status(out_, ec);
    if (!fs::exists(old)) {
        fs::rename(staging_, out_);
    } else if (::renameat2(AT_FDCWD, staging_.c_str(), AT_FDCWD, out_.c_str(), RENAME_EXCHANGE) ==
               0) {
        // The old pack now sits in the staging folder.
        fs::remove_all(staging_, ec);
    } else if (errno == EINVAL || errno == ENOSYS) {
        // A file system that cannot swap: the folder is briefly absent, never
        // partial.
        const fs::path aside = sibling(out_, ".old-" + std::to_string(::getpid()));
        fs::rename(out_, aside);
        fs::rename(staging_, out_);
        fs::remove_all(aside, ec);
    } else {
        throw PackError("cannot put the pack in place at " + out_.string() + ": " +
                        std::strerror(errno));
    }
    // Set before the stamp is written: if that throws, the new pack stays in place unstamped, and
    // the next check reports "no stamp".
    committed_ = true;
    if (!stamp_.empty()) {
        bool ok = false;
        const std::string index = read_all(out_ / "index.json", ok);
        if (!ok) throw PackError("cannot read back " + (out_ / "index.json").string());
        write_stamp(stamp_, stamp_text(index));
    }
}

bool check_stamp(const fs::path& out, const fs::path& stamp, std::string& why) {
    if (!fs::exists(stamp)) {
        why = "no stamp";
        return false;
    }
    // Waits for a running build to finish. That build may have removed the stamp since the test
    // above, in which case reading it fails below and the check returns false.
    const Lock lock(out);
    bool ok = false;
    const std::string index = read_all(out / "index.json", ok);
    bool read_stamp = false;
    const std::string recorded = read_all(stamp, read_stamp);
    if (!ok) {
        why = (out / "index.json").string() + " is missing";
    } else if (!read_stamp || recorded != stamp_text(index)) {
        why = "the stamp does not name this pack's index";
    } else {
        std::vector<std::string> files = {"CREDITS.md"};
        try {
            named_files(nlohmann::json::parse(index), files);
            for (const std::string& f : files) {
                if (!fs::is_regular_file(out / f)) {
                    why = (out / f).string() + " is missing";
                    break;
                }
            }
        } catch (const nlohmann::json::exception& e) {
            why = (out / "index.json").string() + ": " + e.what();
        }
        // An empty `why` is what marks success, so the caller must pass it in empty; old text in
        // it would cost a good pack its stamp.
        if (why.empty()) return true;
    }
    std::error_code ignored;
    fs::remove(stamp, ignored);
    return false;
}

}  // namespace packer
