/*
 * Encodes a surface to PNG in memory and only then touches the disk, so a failed encoding leaves
 * an existing file alone. SDL's stream callbacks all work on one Sink, reached through the
 * stream's data1 pointer, which collects the bytes in a vector. The finished bytes go to a
 * temporary file beside the target, which is synced, closed and renamed over it, in that order.
 */
#include "platform/backend/sdl/png_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/backend/sdl/late_libraries.hpp"

namespace pr::sdl {

namespace {

// Borrows the vector; `at` may lie past its end after a seek.
struct Sink {
    std::vector<unsigned char>* bytes;
    std::size_t at;
};

Sink& sink_of(SDL_RWops* rw) {
    return *static_cast<Sink*>(rw->hidden.unknown.data1);
}

Sint64 sink_size(SDL_RWops* rw) {
    return static_cast<Sint64>(sink_of(rw).bytes->size());
}

Sint64 sink_seek(SDL_RWops* rw, Sint64 offset, int whence) {
    Sink& s = sink_of(rw);
    Sint64 base = whence == RW_SEEK_SET   ? 0
                  : whence == RW_SEEK_CUR ? static_cast<Sint64>(s.at)
                                          : static_cast<Sint64>(s.bytes->size());
    if (base + offset < 0) return -1;
    s.at = static_cast<std::size_t>(base + offset);
    return base + offset;
}

std::size_t sink_read(SDL_RWops*, void*, std::size_t, std::size_t) {
    return 0;
}

std::size_t sink_write(SDL_RWops* rw, const void* data, std::size_t size, std::size_t count) {
    Sink& s = sink_of(rw);
    const std::size_t n = size * count;
    // Grows only past the end: with 10 bytes held, 4 written at 8 make 12, while 4 written at 2
    // overwrite in place. A gap left by a seek is filled with zeros.
    if (s.at + n > s.bytes->size()) s.bytes->resize(s.at + n);
    std::memcpy(s.bytes->data() + s.at, data, n);
    s.at += n;
    return count;
}

// Frees the stream alone; the Sink and its vector belong to save_png_file, which still needs the
// bytes.
int sink_close(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

std::string cannot_write(const std::string& file, const std::string& why) {
    return "cannot write '" + file + "': " + why;
}

}  // namespace

bool replace_file(const std::string& file, const std::vector<unsigned char>& bytes,
                  std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target = file;
    // A rename onto a link would replace the link itself, so the file it leads to becomes the
    // target. A link that cannot be resolved stays the target.
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        fs::path real = fs::canonical(target, ec);
        if (!ec) target = real;
    }
    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode)) {
        error = cannot_write(file, "it is not a regular file");
        return false;
    }
    // The same directory, since a rename cannot cross file systems.
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    std::string tmp = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        error = cannot_write(file, std::strerror(errno));
        return false;
    }
    auto fail = [&](int err) {
        ::unlink(tmp.c_str());
        error = cannot_write(file, std::strerror(err));
        return false;
    };
    // mkstemp creates the file with mode 0600; an existing target's permission bits are carried
    // over.
    if (::fchmod(fd, existed ? (old.st_mode & 07777) : 0644) != 0) {
        const int err = errno;
        ::close(fd);
        return fail(err);
    }
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // errno is saved before close can change it; a write of zero bytes counts as an I/O
            // error, or the loop might never end.
            const int err = n < 0 ? errno : EIO;
            ::close(fd);
            return fail(err);
        }
        done += static_cast<std::size_t>(n);
    }
    // Some file systems tell of a full disk only when the data reaches it.
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return fail(err);
    }
    if (::close(fd) != 0) return fail(errno);
    if (::rename(tmp.c_str(), target.c_str()) != 0) return fail(errno);
    return true;
}

bool save_png_file(SDL_Surface* surface, const std::string& file, std::string& error) {
    std::vector<unsigned char> png;
    Sink sink{&png, 0};
    SDL_RWops* rw = SDL_AllocRW();
    if (rw == nullptr) {
        error = cannot_write(file, SDL_GetError());
        return false;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &sink;
    rw->size = sink_size;
    rw->seek = sink_seek;
    rw->read = sink_read;
    rw->write = sink_write;
    rw->close = sink_close;
    const ImageLibrary* img = images(error);
    if (img == nullptr) {
        SDL_FreeRW(rw);
        error = cannot_write(file, error);
        return false;
    }
    // The final 1 has the stream closed by the call, through sink_close, so it is not freed again
    // here.
    if (img->SavePNG_RW(surface, rw, 1) != 0) {
        error = cannot_write(file, IMG_GetError());
        return false;
    }
    return replace_file(file, png, error);
}

}  // namespace pr::sdl
