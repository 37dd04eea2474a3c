/*
 * Checks how files are refused before their contents are used: by kind and size when read, and by
 * the width and height a PNG header claims. The reader reports through FileError, which
 * problem_reading turns into text, while picture_header_problem returns its text directly; in both
 * an empty string means no problem. Real files come from a scratch folder that lives as long as
 * the test, and headers are built in memory.
 */
#include "platform/asset_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace pr {
namespace {

namespace fs = std::filesystem;

struct Scratch {
    // The process id keeps test processes running at the same time out of each other's folders.
    fs::path dir =
        fs::temp_directory_path() / ("playroom_asset_file_" + std::to_string(::getpid()));
    Scratch() {
        // An earlier process with the same id may have left files here, and mkfifo and
        // create_symlink fail if the name is taken.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Scratch() { fs::remove_all(dir); }
};

std::string problem_reading(const fs::path& file, std::size_t limit) {
    try {
        read_regular_file(file, limit);
    } catch (const FileError& e) {
        // Only FileError is turned into text; another exception would leave the helper and fail
        // the test.
        return e.problem();
    }
    return "";
}

// What cannot be a scene or an asset is named for what it is, at once: a
// FIFO without a writer, a device that never ends, a folder, a file past the
// limit.
TEST(AssetFile, OnlyRegularFilesWithinTheLimitAreRead) {
    Scratch s;
    // The temporary stream closes at the end of the statement, so the two bytes are in the file
    // before it is read.
    std::ofstream(s.dir / "small.json") << "{}";
    ASSERT_EQ(::mkfifo((s.dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", s.dir / "zero");
    fs::create_symlink(s.dir / "small.json", s.dir / "link.json");
    fs::create_directories(s.dir / "folder.json");
    std::ofstream(s.dir / "big.json").close();
    // One byte over the limit used below, the smallest size that must be refused.
    fs::resize_file(s.dir / "big.json", 4097);

    EXPECT_EQ(read_regular_file(s.dir / "small.json", 4096), "{}");
    // A link is judged by what it leads to, so this one is read while "zero" is refused as a
    // device.
    EXPECT_EQ(read_regular_file(s.dir / "link.json", 4096), "{}");
    const struct {
        const char* name;
        const char* problem;
    } cases[] = {
        {"fifo", "is a FIFO, not a file"},
        {"zero", "is a device, not a file"},
        {"folder.json", "is a folder, not a file"},
        {"big.json", "is 4097 bytes, more than the 4096 a file may have here"},
        {"none.json", "cannot be opened: No such file or directory"},
    };
    for (const auto& c : cases) {
#ifdef __EMSCRIPTEN__
        // The browser build's file system makes a plain file of a FIFO.
        if (std::string(c.name) == "fifo") continue;
#endif
        EXPECT_EQ(problem_reading(s.dir / c.name, 4096), c.problem) << c.name;
    }
}

std::string png_header(std::uint32_t w, std::uint32_t h) {
    // The length is given because the literal contains zero bytes, at which the string would
    // otherwise end. The 16 are the 8-byte signature, the 4-byte chunk length and the 4-byte chunk
    // name.
    std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (std::uint32_t v : {w, h}) {
        // PNG stores the highest byte first: 4097 becomes 00 00 10 01.
        for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 0xff);
    }
    return b + std::string("\x08\x06\0\0\0", 5);
}

TEST(AssetFile, APictureIsJudgedByItsHeaderBeforeDecoding) {
    const std::string tile = read_regular_file(PLAYROOM_FIXTURES "/images/tile.png", 1 << 20);
    EXPECT_EQ(picture_header_problem(tile), "");
    // A side of exactly 4096 is still accepted; the cases below begin at 4097.
    EXPECT_EQ(picture_header_problem(png_header(4096, 4096)), "");
    EXPECT_EQ(picture_header_problem(png_header(4096, 1)), "");
    // Width and height end at byte 24, so the header cut to 23 lacks the last byte of its height.
    // The GIF case swaps the first 6 bytes and leaves the rest in place, so the signature alone
    // decides.
    const struct {
        std::string bytes;
        const char* problem;
    } cases[] = {
        {png_header(20000, 20000),
         "claims 20000x20000 pixels, more than the 4096x4096 a picture may have"},
        {png_header(4096, 4097),
         "claims 4096x4097 pixels, more than the 4096x4096 a picture may have"},
        // Each side is checked, not the count: a thin strip is refused too.
        {png_header(20000, 1), "claims 20000x1 pixels, more than the 4096x4096 a picture may have"},
        {png_header(1, 4097), "claims 1x4097 pixels, more than the 4096x4096 a picture may have"},
        {png_header(0xffffffff, 0xffffffff),
         "claims 4294967295x4294967295 pixels, more than the 4096x4096 a picture may have"},
        {png_header(0, 10), "claims a picture of no pixels"},
        {png_header(10, 10).substr(0, 23), "is not a PNG picture"},
        {"GIF89a" + png_header(10, 10).substr(6), "is not a PNG picture"},
        {"", "is not a PNG picture"},
    };
    for (const auto& c : cases) EXPECT_EQ(picture_header_problem(c.bytes), c.problem) << c.problem;
}

}  // namespace
}  // namespace pr
