// The built asset pack against assets/manifest.json and the layout that
// assets/PACK.md promises the scene files, and the packer's refusals.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kPack = PACK_DIR;
const fs::path kRepo = REPO_DIR;

// Binary mode keeps every byte as it is on disk. A file that cannot be opened reads as an empty
// string, not as an error, so the tests that compare copies assert first that the copy exists.
std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A missing or malformed manifest makes the parse throw, which fails the calling test instead of
// leaving it with nothing to check.
json manifest() {
    return json::parse(read_file(kRepo / "assets/manifest.json"));
}

struct ImageEntry {
    std::string path;
    int width = 0, height = 0;
    // Only the path decides the order. A set therefore holds one entry for each path, and a lookup
    // finds a picture even when its size is wrong, so that the sizes can be compared afterwards.
    bool operator<(const ImageEntry& o) const { return path < o.path; }
};

// Every picture the manifest asks for, at the path and size PACK.md gives.
std::vector<ImageEntry> images_named_by(const json& m) {
    // Indexing a const json needs the key to be present, so a field renamed in the manifest has to
    // be renamed here as well.
    std::vector<ImageEntry> out;
    for (const json& ui : m["ui"]) {
        out.push_back(
            {"images/ui/" + ui["id"].get<std::string>() + ".png", ui["size"][0], ui["size"][1]});
    }
    const int puzzle = m["puzzle"]["size"];
    out.push_back({"images/puzzle/empty.png", puzzle, puzzle});
    for (size_t i = 1; i <= m["puzzle"]["pictures"].size(); ++i) {
        out.push_back({"images/puzzle/picture" + std::to_string(i) + ".png", puzzle, puzzle});
    }
    const int card = m["cards"]["size"];
    out.push_back({"images/cards/back.png", card, card});
    for (const json& set : m["cards"]["sets"]) {
        for (size_t i = 1; i <= set["faces"].size(); ++i) {
            // Face files are numbered from 1 with at least two digits: face 3 is "03.png" and face
            // 12 is "12.png".
            const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
            out.push_back(
                {"images/cards/" + set["id"].get<std::string>() + "/" + n + ".png", card, card});
        }
    }
    const int tile = m["sounds"]["tile_size"];
    for (const json& cat : m["sounds"]["categories"]) {
        const std::string dir = "images/sounds/" + cat["id"].get<std::string>() + "/";
        out.push_back({dir + "icon.png", tile, tile});
        for (const json& item : cat["items"]) {
            out.push_back({dir + item["name"].get<std::string>() + ".png", tile, tile});
        }
    }
    return out;
}

// One clip for each item, under the same category and name as its picture. The category icons have
// no sound, and the effects are checked by a test of their own.
std::vector<std::string> sounds_named_by(const json& m) {
    std::vector<std::string> out;
    for (const json& cat : m["sounds"]["categories"]) {
        for (const json& item : cat["items"]) {
            out.push_back("sounds/" + cat["id"].get<std::string>() + "/" +
                          item["name"].get<std::string>() + ".ogg");
        }
    }
    return out;
}

struct Pixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // Rows lie end to end, four bytes to a pixel. In an image 480 wide, the pixel at x 2, y 1
    // starts at byte (480 + 2) * 4 = 1928. The caller keeps x and y inside the image.
    const uint8_t* at(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * width + x) * 4];
    }
};

// Empty when the file does not decode.
Pixels decode(const fs::path& file) {
    Pixels px;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return px;
    // RGBA32 puts the bytes in the order red, green, blue, alpha on any machine, whatever the file
    // held. The callers count on that when they read byte 1 as green and byte 3 as alpha.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    px.width = rgba->w;
    px.height = rgba->h;
    for (int y = 0; y < rgba->h; ++y) {
        // A surface row can be padded, so its start comes from the pitch while only width * 4
        // bytes are copied. Without the padding, Pixels::at can work from the width alone.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        px.rgba.insert(px.rgba.end(), row, row + rgba->w * 4);
    }
    SDL_FreeSurface(rgba);
    return px;
}

// Mean absolute RGB difference of two equal cells, 0 to 255.
double cell_difference(const Pixels& img, int cell, int ax, int ay, int bx, int by) {
    double sum = 0;
    for (int y = 0; y < cell; ++y) {
        for (int x = 0; x < cell; ++x) {
            // The cell positions count whole cells from the top left, so cell 2 of a grid with
            // 160-pixel cells starts at pixel 320.
            const uint8_t* a = img.at(ax * cell + x, ay * cell + y);
            const uint8_t* b = img.at(bx * cell + x, by * cell + y);
            for (int c = 0; c < 3; ++c) sum += std::abs(a[c] - b[c]);
        }
    }
    // Three channels for each pixel are averaged and alpha is left out. Two cells that differ by
    // 30 in red alone, at every pixel, score 10.
    return sum / (3.0 * cell * cell);
}

// Opens the audio device and the font library once for all the tests of this fixture, which share
// them and only read the pack. Pictures need no setup here, as IMG_Load brings in its decoder when
// first called.
class BuiltPack : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // SDL reads the driver name while it starts, so this has to come before SDL_Init. The
        // dummy driver lets the tests run on a machine with no sound card.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        // Mix_LoadWAV converts each clip to the format opened here, so the sound tests can read
        // any file as 16-bit samples.
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    }
    static void TearDownTestSuite() {
        TTF_Quit();
        Mix_CloseAudio();
        Mix_Quit();
        IMG_Quit();
        SDL_Quit();
    }
};

TEST_F(BuiltPack, EveryPictureTheManifestNamesLoadsAtItsSizeAndShowsSomething) {
    const std::vector<ImageEntry> entries = images_named_by(manifest());
    // Guards the loop below: a manifest that names next to nothing would otherwise pass without
    // checking much.
    ASSERT_GT(entries.size(), 100u);
    for (const ImageEntry& entry : entries) {
        SCOPED_TRACE(entry.path);
        const Pixels px = decode(kPack / entry.path);
        ASSERT_FALSE(px.rgba.empty()) << "missing or not an image";
        EXPECT_EQ(px.width, entry.width);
        EXPECT_EQ(px.height, entry.height);
        // A blank or single-colour picture means the art or a stamp was lost.
        int lo = 255, hi = 0;
        // Looks at the green channel of pixels that are at least half opaque. Green from 100 to
        // 150 spans 50 and passes; from 100 to 140 it spans 40 and fails. A fully transparent
        // picture keeps the starting values, 0 - 255 = -255, and fails too.
        for (size_t i = 0; i < px.rgba.size(); i += 4) {
            if (px.rgba[i + 3] < 128) continue;
            lo = std::min<int>(lo, px.rgba[i + 1]);
            hi = std::max<int>(hi, px.rgba[i + 1]);
        }
        EXPECT_GT(hi - lo, 40) << "looks blank";
    }
}

TEST_F(BuiltPack, EverySoundIsAnAudibleClipOfAFewSeconds) {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // The result is the number of times the device has been opened, so 1 means that the fixture's
    // setup worked and nothing else opened it again.
    ASSERT_EQ(Mix_QuerySpec(&freq, &format, &channels), 1);
    ASSERT_EQ(format, AUDIO_S16SYS);
    const std::vector<std::string> sounds = sounds_named_by(manifest());
    ASSERT_GE(sounds.size(), 6u * 8u);
    for (const std::string& sound : sounds) {
        SCOPED_TRACE(sound);
        Mix_Chunk* chunk = Mix_LoadWAV((kPack / sound).c_str());
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        const auto* samples = reinterpret_cast<const Sint16*>(chunk->abuf);
        // Counts the samples of all channels together, two bytes each. One second of stereo at
        // 44100 Hz is 176400 bytes and 88200 samples, which the division by channels and rate
        // below turns back into 1.
        const size_t count = chunk->alen / sizeof(Sint16);
        int peak = 0;
        // Widening to int before abs matters for the lowest sample: -32768 becomes 32768, which a
        // 16-bit value cannot hold.
        for (size_t i = 0; i < count; ++i) peak = std::max(peak, std::abs(int{samples[i]}));
        const double seconds = static_cast<double>(count) / channels / freq;
        // The samples lie in the chunk's own buffer, so peak and length are both worked out before
        // it is freed.
        Mix_FreeChunk(chunk);
        EXPECT_GE(seconds, 0.15);
        EXPECT_LE(seconds, 12.0);
        // Some stamps carry a placeholder of near silence.
        EXPECT_GT(peak, 32767 / 10) << "nearly silent";
    }
}

// The effects answer a move: short, but each one audible.
TEST_F(BuiltPack, EveryEffectIsAnAudibleBlipUnderThreeSeconds) {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_EQ(Mix_QuerySpec(&freq, &format, &channels), 1);
    const json m = manifest();
    const json index = json::parse(read_file(kPack / "index.json"));
    // An exact count: adding or removing an effect in the manifest means changing this number as
    // well.
    ASSERT_EQ(m["effects"].size(), 7u);
    for (const json& effect : m["effects"]) {
        const std::string name = effect["name"];
        SCOPED_TRACE(name);
        const std::string sound = "sounds/effects/" + name + ".wav";
        // The index must give the path relative to the pack, in the same form that is loaded
        // below.
        EXPECT_EQ(index["effects"][name], sound);
        Mix_Chunk* chunk = Mix_LoadWAV((kPack / sound).c_str());
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        const auto* samples = reinterpret_cast<const Sint16*>(chunk->abuf);
        const size_t count = chunk->alen / sizeof(Sint16);
        int peak = 0;
        for (size_t i = 0; i < count; ++i) peak = std::max(peak, std::abs(int{samples[i]}));
        const double seconds = static_cast<double>(count) / channels / freq;
        Mix_FreeChunk(chunk);
        EXPECT_GE(seconds, 0.05);
        EXPECT_LE(seconds, 3.0);
        EXPECT_GT(peak, 32767 / 10) << "nearly silent";
    }
}

TEST_F(BuiltPack, FontsOpen) {
    for (const char* font : {"fonts/ComicNeue-Bold.otf", "fonts/ComicNeue-Regular.otf"}) {
        TTF_Font* f = TTF_OpenFont((kPack / font).c_str(), 40);
        // A font that fails to open is reported and the loop goes on, so one run names every bad
        // font. That is why the close below needs its own null check.
        EXPECT_NE(f, nullptr) << font << ": " << TTF_GetError();
        if (f) TTF_CloseFont(f);
    }
}

// Scene generators read index.json instead of the manifest, so it must list
// the same pictures, with their real sizes, and name only files that exist.
TEST_F(BuiltPack, IndexListsExactlyThePackAtRealSizes) {
    const json index = json::parse(read_file(kPack / "index.json"));
    std::set<ImageEntry> listed;
    std::vector<std::string> missing;
    // A lambda cannot call itself by name, so it receives itself as the first argument. The return
    // type is spelled out because the recursive call needs it before the body is complete.
    auto walk = [&](auto&& self, const json& node) -> void {
        if (node.is_object() && node.contains("image") && node.contains("size")) {
            listed.insert({node["image"], node["size"][0], node["size"][1]});
        }
        // Any string with a slash in it is taken as a path inside the pack and has to exist; other
        // strings, such as plain names, are passed over. Picture entries are walked into as well,
        // so their paths are checked here too.
        if (node.is_string() && !fs::exists(kPack / node.get<std::string>()) &&
            node.get<std::string>().find('/') != std::string::npos) {
            missing.push_back(node);
        }
        if (node.is_structured()) {
            for (const json& child : node) self(self, child);
        }
    };
    walk(walk, index);
    EXPECT_EQ(missing, std::vector<std::string>{});

    const std::vector<ImageEntry> expected = images_named_by(manifest());
    // Equal counts, together with every expected picture being found below, leave no room for
    // extra pictures in the index.
    EXPECT_EQ(listed.size(), expected.size());
    for (const ImageEntry& entry : expected) {
        const auto it = listed.find(entry);
        ASSERT_NE(it, listed.end()) << entry.path << " not in index.json";
        EXPECT_EQ(it->width, entry.width) << entry.path;
        EXPECT_EQ(it->height, entry.height) << entry.path;
    }
}

// The scene files are written without the whitespace between tokens: the
// same keys in the same order, the same strings (spaces inside them kept) and
// numbers, and no line breaks.
TEST_F(BuiltPack, SceneFilesAreTheSourcesWrittenCompactly) {
    // Counted so that an empty scene folder fails at the end instead of passing with nothing
    // compared.
    int scenes = 0;
    for (const auto& e : fs::directory_iterator(kRepo / "assets" / "scenes")) {
        if (e.path().extension() != ".json") continue;
        ++scenes;
        const fs::path copy = kPack / "scenes" / e.path().filename();
        ASSERT_TRUE(fs::exists(copy)) << copy;
        const std::string source = read_file(e.path());
        const std::string packed = read_file(copy);
        // Parsing and dumping both sides takes out the whitespace and leaves keys and values to
        // compare. The ordered type is needed because plain json sorts its keys, which would hide
        // a change of order.
        EXPECT_EQ(nlohmann::ordered_json::parse(packed).dump(),
                  nlohmann::ordered_json::parse(source).dump())
            << copy;
        EXPECT_EQ(packed.find('\n'), std::string::npos) << copy;
        // Strictly smaller, so each source scene must hold some whitespace that packing can
        // remove.
        EXPECT_LT(packed.size(), source.size()) << copy;
    }
    EXPECT_GT(scenes, 0);
}

TEST_F(BuiltPack, StringsAndCreditsAreCopiedUnchanged) {
    std::vector<fs::path> copies = {"CREDITS.md"};
    for (const char* dir : {"strings"}) {
        ASSERT_TRUE(fs::is_directory(kRepo / "assets" / dir)) << dir;
        for (const auto& e : fs::directory_iterator(kRepo / "assets" / dir)) {
            if (e.path().extension() == ".json") copies.push_back(dir / e.path().filename());
        }
    }
    for (const fs::path& copy : copies) {
        // In the pack both kinds sit at the path held in copy, but the sources differ: the credits
        // are at the top of the repository, the strings under assets.
        const fs::path source = copy == "CREDITS.md" ? kRepo / copy : kRepo / "assets" / copy;
        ASSERT_TRUE(fs::exists(kPack / copy)) << copy;
        EXPECT_EQ(read_file(kPack / copy), read_file(source)) << copy;
    }
}

// The sliding puzzle is solved only when every piece is in its own place; two
// pieces that look the same (a flat sky, say) can be swapped unseen, and the
// child is left with a finished-looking picture that never counts as solved.
TEST_F(BuiltPack, NoTwoPuzzlePiecesLookAlike) {
    const json m = manifest();
    for (size_t p = 1; p <= m["puzzle"]["pictures"].size(); ++p) {
        const std::string path = "images/puzzle/picture" + std::to_string(p) + ".png";
        const Pixels img = decode(kPack / path);
        ASSERT_FALSE(img.rgba.empty()) << path;
        for (int grid : {3, 4, 5}) {
            // The manifest's puzzle size of 480 divides evenly by all three grids, into cells of
            // 160, 120 and 96 pixels. With another size, the pixels left over at the right and
            // bottom would go uncompared.
            const int cell = img.width / grid;
            double closest = 1e9;
            std::string pair;
            for (int a = 0; a < grid * grid; ++a) {
                // Starting after a takes each pair once and never sets a piece against itself: 36
                // pairs in a 3x3 grid, 300 in a 5x5 one.
                for (int b = a + 1; b < grid * grid; ++b) {
                    // Pieces are numbered row by row, so the remainder is the column and the
                    // quotient the row: piece 5 of a 3x3 grid is at column 2, row 1.
                    const double d =
                        cell_difference(img, cell, a % grid, a / grid, b % grid, b / grid);
                    if (d < closest) {
                        closest = d;
                        pair = std::to_string(a) + " and " + std::to_string(b);
                    }
                }
            }
            // Only the closest pair is judged, since all the others differ by at least as much,
            // and its piece numbers go into the message.
            EXPECT_GT(closest, 6.0)
                << path << " cut " << grid << "x" << grid << ": pieces " << pair;
        }
    }
}

struct PackerRun {
    int status = -1;
    std::string output;
};

// Runs the packer through the shell and waits for it. Single quotes keep a path with spaces in one
// piece, so no argument may contain a single quote itself. The status stays -1 when the shell
// cannot be started or does not exit normally.
PackerRun run_packer(const std::vector<std::string>& args) {
    std::string command = PACKER;
    for (const std::string& a : args) command += " '" + a + "'";
    command += " 2>&1";
    PackerRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) run.output.append(buf, n);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

// A scratch folder of this process's own, so that two checkouts testing at
// once on one machine keep apart; gone when the test ends.
class ScratchDir {
  public:
    explicit ScratchDir(const std::string& name)
        : dir_(fs::path(::testing::TempDir()) /
               ("playroom_pack_test_" + name + "_" + std::to_string(::getpid()))) {
        // A process number can come round again, so whatever an earlier run left under this name
        // is cleared first.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~ScratchDir() {
        // The form with an error code reports a failed removal without throwing, which a
        // destructor must not do.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // A copy would delete the same folder a second time, while the other object might still be
    // using it.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const fs::path& path() const { return dir_; }

  private:
    fs::path dir_;
};

// Each option is followed directly by its value, which is what set_arg relies on. Tests change
// single values in this list to break one input at a time.
std::vector<std::string> packer_args(const fs::path& out) {
    return {"--manifest",  (kRepo / "assets/manifest.json").string(),
            "--art",       (kRepo / "assets/art").string(),
            "--scenes",    (kRepo / "assets/scenes").string(),
            "--strings",   (kRepo / "assets/strings").string(),
            "--credits",   (kRepo / "CREDITS.md").string(),
            "--stamps",    STAMPS_DIR,
            "--effects",   EFFECTS_DIR,
            "--fonts",     FONTS_DIR,
            "--languages", (kRepo / "tools/packer/languages.py").string(),
            "--cache",     PACK_CACHE,
            "--out",       out.string()};
}

// The option must already be in the list: the value is written to the place after it, with no
// check that it was found.
void set_arg(std::vector<std::string>& args, const std::string& option, const std::string& value) {
    *(std::find(args.begin(), args.end(), option) + 1) = value;
}

TEST(Packer, RebuildsTheSamePackByteForByte) {
    const ScratchDir scratch("rebuild");
    const fs::path out = scratch.path() / "pack";
    const PackerRun run = run_packer(packer_args(out));
    ASSERT_EQ(run.status, 0) << run.output;
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(kPack)) {
        if (!e.is_regular_file()) continue;
        const fs::path rel = fs::relative(e.path(), kPack);
        ++files;
        ASSERT_TRUE(fs::exists(out / rel)) << rel;
        // Compared inside EXPECT_TRUE so that a mismatch names the file without printing the
        // contents of a picture or a sound.
        EXPECT_TRUE(read_file(out / rel) == read_file(e.path())) << rel << " differs";
    }
    size_t rebuilt = 0;
    // The loop above finds files that are missing or changed; this count finds extra ones.
    for (const auto& e : fs::recursive_directory_iterator(out)) rebuilt += e.is_regular_file();
    EXPECT_EQ(rebuilt, files);
}

TEST(Packer, RefusesBrokenInputsNamingTheFixAndKeepsTheOldPack) {
    const ScratchDir scratch("refusals");
    const fs::path& dir = scratch.path();
    // This file exists but credits nothing, so the packer has to refuse it for what it says, while
    // the other cases point at folders that are not there.
    std::ofstream(dir / "empty_credits.md") << "# Credits\n";
    const struct {
        const char* option;
        std::string value;
        const char* says;
    } cases[] = {
        {"--stamps", (dir / "no_stamps").string(), "tuxpaint-stamps-default"},
        {"--fonts", (dir / "no_fonts").string(), "fonts-comic-neue"},
        {"--effects", (dir / "no_effects").string(), "tuxpaint-data"},
        {"--credits", (dir / "empty_credits.md").string(), "is not listed in"},
        {"--art", (dir / "no_art").string(), "not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.value);
        const fs::path out = dir / "pack";
        // Each case starts from a fresh old pack holding one marker file. Finding the marker
        // unchanged after the refusal shows that the output folder was not replaced.
        fs::remove_all(out);
        fs::create_directories(out);
        std::ofstream(out / "index.json") << "{\"old\": true}";
        std::vector<std::string> args = packer_args(out);
        set_arg(args, c.option, c.value);

        const PackerRun run = run_packer(args);
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_EQ(read_file(out / "index.json"), "{\"old\": true}");
        // Staging folders are made beside the output folder, so its parent is searched for any
        // that a refused build left behind.
        for (const auto& e : fs::directory_iterator(dir)) {
            EXPECT_EQ(e.path().filename().string().find("pack.partial"), std::string::npos)
                << e.path();
        }
    }
}

// The files of a pack, relative to it.
std::set<std::string> files_of(const fs::path& pack) {
    std::set<std::string> out;
    std::error_code ec;
    // With the error code, a missing folder gives an empty set and a failed step ends the walk.
    // This matters to the test that polls a staging folder while another process is filling it.
    for (auto it = fs::recursive_directory_iterator(pack, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file()) out.insert(fs::relative(it->path(), pack).string());
    }
    return out;
}

std::vector<std::string> leftovers_beside(const fs::path& out) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(out.parent_path())) {
        const std::string name = e.path().filename().string();
        // For an output named "pack" this finds "pack.partial-12" and "pack.stamp", but not "pack"
        // itself or "a.log". The lock file may stay; its name is spelled out, so the output folder
        // has to be called "pack".
        if (name.rfind(out.filename().string() + ".", 0) == 0 && name != "pack.lock")
            found.push_back(name);
    }
    return found;
}

// Starts the packer without waiting for it; its output goes to `log`.
pid_t spawn_packer(const std::vector<std::string>& args, const fs::path& log) {
    std::vector<std::string> words = {PACKER};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings in words, which must not be changed or outgrown until the
    // packer has been started.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Order matters: standard output is pointed at the log first, then standard error is made a
    // copy of it. The other way round, errors would go to the test's own output.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    // No shell stands between, so the number returned is the packer's own, which the kill test
    // needs both for the signal and for the staging folder's name.
    if (posix_spawn(&pid, PACKER, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int wait_for(pid_t pid) {
    int raw = 0;
    if (waitpid(pid, &raw, 0) != pid) return -1;
    // A death by signal is reported as 128 plus the signal number, as shells do, so SIGKILL gives
    // 137 and cannot be mistaken for a normal exit with 0.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

// The callers keep the stamp beside the output folder, not in it, so the files of the output can
// be compared directly with those of the built pack.
std::vector<std::string> stamped_args(const fs::path& out, const fs::path& stamp) {
    std::vector<std::string> args = packer_args(out);
    args.insert(args.end(), {"--stamp", stamp.string()});
    return args;
}

TEST(Packer, TwoBuildsAtOnceIntoOneFolderLeaveOneWholePackAndItsStamp) {
    const ScratchDir scratch("concurrent");
    const fs::path out = scratch.path() / "pack";
    const fs::path stamp = scratch.path() / "pack.stamp";
    const std::set<std::string> whole = files_of(kPack);
    // The first round starts with no pack in place, the second with the one that the first round
    // left.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const fs::path log_a = scratch.path() / "a.log";
        const fs::path log_b = scratch.path() / "b.log";
        const pid_t a = spawn_packer(stamped_args(out, stamp), log_a);
        const pid_t b = spawn_packer(stamped_args(out, stamp), log_b);
        // Both starts are checked before any wait, because waitpid given -1 would wait for
        // whichever child ends first.
        ASSERT_GT(a, 0);
        ASSERT_GT(b, 0);
        EXPECT_EQ(wait_for(a), 0) << read_file(log_a);
        EXPECT_EQ(wait_for(b), 0) << read_file(log_b);
        EXPECT_EQ(files_of(out), whole);
        EXPECT_TRUE(fs::exists(stamp));
        // The stamp shares the "pack." prefix, so it is the one name expected here; a staging
        // folder left by either build would show up beside it.
        EXPECT_EQ(leftovers_beside(out), std::vector<std::string>{"pack.stamp"});
    }
}

// Killed as its staging folder appears, midway, and near the end: the old
// pack stays whole, and nothing says the new one is done.
TEST(Packer, ABuildKilledMidwayLeavesTheOldPackWholeAndNoStamp) {
    const ScratchDir scratch("killed");
    const fs::path out = scratch.path() / "pack";
    const fs::path stamp = scratch.path() / "pack.stamp";
    // A complete build comes first, so each killed build has an old pack and an old stamp to deal
    // with.
    ASSERT_EQ(run_packer(stamped_args(out, stamp)).status, 0);
    const std::set<std::string> whole = files_of(kPack);
    for (size_t staged : {0u, 60u, 200u}) {
        SCOPED_TRACE("killed with " + std::to_string(staged) + " files staged");
        const pid_t pid = spawn_packer(stamped_args(out, stamp), scratch.path() / "killed.log");
        ASSERT_GT(pid, 0);
        // The packer is expected to put its own process number in the staging folder's name, which
        // lets the test watch exactly the build it started.
        const fs::path staging = out.string() + ".partial-" + std::to_string(pid);
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The folder is looked into only once it exists, so a count of 0 means as soon as it
        // appears. The deadline keeps a build that never stages enough files from hanging the
        // test.
        while (!(fs::exists(staging) && files_of(staging).size() >= staged) &&
               std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ::kill(pid, SIGKILL);
        // A build that had already finished would give its own exit status instead of 137, and the
        // checks below would then prove nothing about an interrupted one.
        ASSERT_EQ(wait_for(pid), 128 + SIGKILL) << "the build ended before it could be killed";
        // The stamp was there before the first killed build, so the packer has to remove it before
        // its staging folder appears, not when the new pack is put in place.
        EXPECT_FALSE(fs::exists(stamp));
        EXPECT_EQ(files_of(out), whole);
    }
    const PackerRun again = run_packer(stamped_args(out, stamp));
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(files_of(out), whole);
    EXPECT_TRUE(fs::exists(stamp));
    // The killed builds had no chance to tidy up, so this last build is also expected to clear
    // away the staging folders they left.
    EXPECT_EQ(leftovers_beside(out), std::vector<std::string>{"pack.stamp"});
}

// The build runs this check first: a stamp that does not vouch for the pack
// as it is goes, so that the pack is made again.
TEST(Packer, CheckKeepsTheStampOfAWholePackOnly) {
    const ScratchDir scratch("check");
    // Built once and copied for each case, so that the damage done by one case does not carry over
    // to the next.
    const fs::path built = scratch.path() / "built";
    const fs::path built_stamp = scratch.path() / "built.stamp";
    ASSERT_EQ(run_packer(stamped_args(built, built_stamp)).status, 0);
    const struct {
        const char* name;
        std::function<void(const fs::path& pack, const fs::path& stamp)> change;
        bool kept;
    } cases[] = {
        {"whole", [](const fs::path&, const fs::path&) {}, true},
        {"a picture removed",
         [](const fs::path& pack, const fs::path&) { fs::remove(pack / "images/cards/back.png"); },
         false},
        {"a sound removed",
         [](const fs::path& pack, const fs::path&) { fs::remove_all(pack / "sounds"); }, false},
        {"the index changed",
         [](const fs::path& pack, const fs::path&) { std::ofstream(pack / "index.json") << "{}"; },
         false},
        {"a stamp that names no index",
         [](const fs::path&, const fs::path& stamp) { std::ofstream(stamp) << ""; }, false},
        {"no pack", [](const fs::path& pack, const fs::path&) { fs::remove_all(pack); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path pack = scratch.path() / "pack";
        const fs::path stamp = scratch.path() / "pack.stamp";
        // The old copy has to go first, since a plain recursive copy fails on files that already
        // exist. The stamp is a single file and is simply overwritten.
        fs::remove_all(pack);
        fs::copy(built, pack, fs::copy_options::recursive);
        fs::copy_file(built_stamp, stamp, fs::copy_options::overwrite_existing);
        c.change(pack, stamp);
        const PackerRun run =
            run_packer({"--check", "--out", pack.string(), "--stamp", stamp.string()});
        // The check exits with 0 whether or not the pack is whole; its answer lies in whether the
        // stamp is still there.
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(fs::exists(stamp), c.kept) << run.output;
    }
}

// Integers that would wrap into valid ones and keys given twice are refused
// with their place, before anything is drawn.
TEST(Packer, RefusesManifestIntegersOutOfRangeAndKeysGivenTwice) {
    const ScratchDir scratch("manifest");
    const std::string manifest = read_file(kRepo / "assets/manifest.json");
    const struct {
        const char* from;
        const char* to;
        const char* says;
    } cases[] = {
        {"\"version\": 1,", "\"version\": 4294967297,",
         "manifest.json: /version: the integer 4294967297 is out of range"},
        {"\"size\": 480,", "\"size\": 4294967776,",
         "manifest.json: /puzzle/size: the integer 4294967776 is out of range"},
        {"\"version\": 1,", "\"version\": 1, \"version\": 1,",
         "manifest.json: /version: the key 'version' is given twice"},
    };
    // The manifest is edited as text because a parsed object could not hold the same key twice.
    // The large numbers are 2^32 + 1 and 2^32 + 480, which cut to 32 bits would pass as the valid
    // 1 and 480.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        std::string text = manifest;
        const auto at = text.find(c.from);
        // If the manifest is reworded and the snippet is gone, the case fails here instead of
        // running the packer on an unchanged copy.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string(c.from).size(), c.to);
        std::ofstream(scratch.path() / "manifest.json") << text;
        std::vector<std::string> args = packer_args(scratch.path() / "pack");
        set_arg(args, "--manifest", (scratch.path() / "manifest.json").string());

        const PackerRun run = run_packer(args);
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        // The cases share one scratch folder, and none of them may leave an output folder behind.
        EXPECT_FALSE(fs::exists(scratch.path() / "pack"));
    }
}

}  // namespace
