#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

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

// The bytes of file, which must be a regular file (or a link to one) of at
// most max_bytes. A folder, a FIFO, a device or a socket is refused without
// waiting on it.
std::string read_regular_file(const std::filesystem::path& file, std::size_t max_bytes);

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
