#include "platform/asset_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

std::uint32_t big_endian(std::string_view b, std::size_t at) {
    auto byte = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i]));
    };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

}  // namespace

std::string read_regular_file(const std::filesystem::path& file, std::size_t max_bytes) {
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
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw FileError(std::string("cannot be read: ") + std::strerror(errno));
        if (n == 0) break;  // it shrank while being read
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

std::string picture_header_problem(std::string_view bytes) {
    static constexpr std::string_view kSignature{"\x89PNG\r\n\x1a\n", 8};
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
