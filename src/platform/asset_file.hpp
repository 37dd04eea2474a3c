#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct stat;

namespace pr {

// Limits on what the app reads from its asset folder, far above anything in
// the pack (its largest scene file is about 50 KB, its largest picture or
// sound about 200 KB, its largest picture 720x1280 pixels) and far below what
// would hurt a phone.
inline constexpr std::size_t kMaxSceneFileBytes = std::size_t{4} << 20;
inline constexpr std::size_t kMaxAssetFileBytes = std::size_t{32} << 20;
// Each side on its own: a 20000x1 strip is as much a fault as a huge square.
inline constexpr std::uint32_t kMaxPictureSide = 4096;

// A file that cannot be used as it is; problem() says why, without the path.
class FileError : public std::runtime_error {
  public:
    explicit FileError(std::string problem) : std::runtime_error(problem), problem_(problem) {}
    const std::string& problem() const { return problem_; }

  private:
    std::string problem_;
};

// What a file or folder was when it was looked at. Two equal stamps, the
// first not `recent`, mean nothing changed in between: a change sets both
// times to its own moment, and a stamp whose two times are one moment only
// just gone may share it with a change that follows.
struct FileStamp {
    bool found = false;
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modified_ns = 0, changed_ns = 0;
    bool recent = true;

    static FileStamp of(const struct stat& st);
    // The stamp of path (its link followed); not found when it cannot be read.
    static FileStamp at(const std::filesystem::path& path);
    bool same(const FileStamp& o) const {
        return found == o.found && device == o.device && inode == o.inode && size == o.size &&
               modified_ns == o.modified_ns && changed_ns == o.changed_ns;
    }
    // Whether a later stamp the same as this one shows an unchanged file.
    bool trusted() const { return found && !recent; }
};

// The bytes of file, which must be a regular file (or a link to one) of at
// most max_bytes. A folder, a FIFO, a device or a socket is refused without
// waiting on it. `stamp`, when given, is what the file was as it was read.
std::string read_regular_file(const std::filesystem::path& file, std::size_t max_bytes,
                              FileStamp* stamp = nullptr);

// What stands at an asset's path, as far as building a scene needs to know.
enum class FileKind { missing, regular, folder, other };

// The kinds of the asset files scenes name, kept from one scene build to the
// next: a file is looked at again only when its folder may have changed
// since (its stamp differs, or was not yet trusted), or when it is a link,
// whose target may change in another folder.
class FileChecks {
  public:
    explicit FileChecks(std::filesystem::path root) : root_(std::move(root)) {}
    // Starts a build: each folder is stamped once in it, before its files.
    void begin() { ++round_; }
    // rel is relative to the root.
    FileKind kind(const std::string& rel);

  private:
    struct Folder {
        std::string rel;
        FileStamp stamp;
        unsigned round = 0;
        unsigned epoch = 0;  // counts the stamps that differed or were not trusted
    };
    struct Entry {
        std::size_t folder = 0;
        unsigned epoch = 0;  // the folder's when the file was looked at
        FileKind kind = FileKind::missing;
        bool link = false;
    };
    std::size_t folder_of(const std::string& rel);

    std::filesystem::path root_;
    unsigned round_ = 0;
    std::vector<Folder> folders_;
    std::unordered_map<std::string, Entry> entries_;
};

// What is wrong with a picture's header, or "" when it is a PNG whose size
// sides are each within kMaxPictureSide. Only the first 24 bytes are looked at, so a
// picture is judged before anything decodes it.
std::string picture_header_problem(std::string_view bytes);

// Decodes pictures and sounds the way a front end will, for the scene check.
class AssetDecoder {
  public:
    virtual ~AssetDecoder() = default;
    // "" when the bytes decode, else what is wrong.
    virtual std::string picture_problem(const std::string& bytes) = 0;
    virtual std::string sound_problem(const std::string& bytes) = 0;
};

}  // namespace pr
