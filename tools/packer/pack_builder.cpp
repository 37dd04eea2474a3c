/*
 * Turns the manifest, with the art, stamps, sounds and fonts it names, into a pack folder
 * described by index.json. build_pack runs one Builder in a staging folder and commits that folder
 * only if the run succeeds. The Builder first plans: it checks manifest entries, copies fonts and
 * sounds, fills its parts of the index and queues a job for each picture. make_all then renders
 * the queue on a few threads, and the index is put together and written at the end. Fonts have to
 * be copied before the UI is planned, since its text styles take their font files from that step.
 */
#include "pack_builder.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>
#include <tuple>
#include <vector>

#include "codec.hpp"
#include "image.hpp"
#include "pack_folder.hpp"
#include "platform/json_reader.hpp"

namespace packer {

namespace fs = std::filesystem;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// The package names serve only in error messages, to tell the reader what to install.
constexpr const char* kStampsPackage = "tuxpaint-stamps-default";
constexpr const char* kEffectsPackage = "tuxpaint-data";
constexpr const char* kFontsPackage = "fonts-comic-neue";

// Largest side a stamp drawing is rasterised at, however small it sits on
// its page.
constexpr int kMaxRaster = 4096;

// Pastels for card faces, one per face of a set, so that even two brown
// animals sit on clearly different cards.
constexpr const char* kCardPastels[] = {"#ffe0b2", "#c8e6c9", "#bbdefb", "#f8bbd0",
                                        "#fff9c4", "#d1c4e9", "#b2ebf2", "#ffccbc",
                                        "#dcedc8", "#f0f4c3", "#e1bee7", "#b3e5fc"};

// Colours in our SVG art that the manifest's "recolor" and the composers
// replace; the art files use exactly these spellings.
constexpr const char* kCardPastelKey = "#ffe0ec";
// plan_sounds swaps these two for the category's colour and a darker shade of it. Both must occur
// in sound_tile.svg, or art_svg throws.
constexpr const char* kTileKey = "#ffb74d";
constexpr const char* kTileShadeKey = "#e08a1e";

// Binary mode keeps the bytes as they are, which matters for the exact text searches in the art
// and the credits.
std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw PackError("cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_text(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out) throw PackError("cannot write " + file.string());
}

// JSON text without the whitespace between its tokens: every key, string
// and number is kept byte for byte, in its order. The scene files are
// written indented for reading; the game reads them at every scene switch.
std::string compact_json(const std::string& text) {
    // The text must already be valid JSON, which copy_json_files checks first. Dropping the space
    // in a broken "1 2" would otherwise turn two numbers into one.
    std::string out;
    out.reserve(text.size());
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            out += c;
            // A backslash takes the next character with it, so an escaped quote does not end the
            // string. In "a\\" the second backslash goes with the first, and the quote after them
            // does close the string.
            if (c == '\\' && i + 1 < text.size()) {
                out += text[++i];
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
            out += c;
        } else if (c != ' ' && c != '\n' && c != '\r' && c != '\t') {
            out += c;
        }
    }
    return out;
}

// Only the reader's own error counts as "not JSON"; any other exception passes through to the
// caller.
bool parses(const std::string& text) {
    try {
        pr::json::parse(text);
        return true;
    } catch (const pr::json::Error&) {
        return false;
    }
}

using Field = pr::json::Value;

// Also reads offsets and centres, where the two numbers are x and y.
std::pair<int, int> int_pair(const Field& f) {
    auto v = f.items();
    if (v.size() != 2) f.fail("expected [width, height]");
    return {v[0].integer(), v[1].integer()};
}

// Turns the parser's exception into a failure of the field, so that the message points into the
// manifest. No return follows fail, so it must throw.
Rgba read_colour(const Field& f) {
    try {
        return parse_colour(f.string());
    } catch (const std::invalid_argument& e) {
        f.fail(e.what());
    }
}

// The map is sorted by key, so art_svg applies recolours in key order, not in the manifest's. This
// matters if one replacement contains the key of a later one.
std::map<std::string, std::string> string_map(const Field& f) {
    std::map<std::string, std::string> out;
    for (const auto& [k, v] : f.members()) out[k] = v.string();
    return out;
}

// 7 becomes "07" and 12 stays "12".
std::string two_digits(size_t n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// Scales each channel by factor, which must lie between 0 and 1 to keep two hex digits per
// channel. With 0.8, "#ffb74d" (255, 183, 77) becomes 204, 146, 62, that is "#cc923e". Any alpha
// is left out of the result.
std::string darker(const std::string& hex, float factor) {
    const Rgba c = parse_colour(hex);
    auto byte = [&](float v) { return static_cast<int>(std::lround(v * factor * 255.0f)); };
    // Exactly the "#", six digits and the closing zero.
    char out[8];
    std::snprintf(out, sizeof out, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
    return out;
}

// One picture to make and save under path, on whichever worker is free.
struct Job {
    // Relative to the work folder, and the same text that goes into the index. No two jobs may
    // share a path, since two workers could then write one file at once.
    std::string path;
    // Runs on a worker thread long after planning, so it must own copies of the values it needs
    // and may only read from the Builder.
    std::function<Image()> make;
    bool ready = false;  // also packed ready to draw, beside the PNG
};

// Serves a single run: jobs_ is filled while planning and never cleared, so a second run would
// make the first one's pictures again.
class Builder {
  public:
    explicit Builder(const PackInputs& in) : in_(in) {}

    void run(const fs::path& work) {
        // Comes first so that a package that is not installed is reported as such, not as a fault
        // in the first manifest entry that uses it.
        check_roots();
        const json manifest = pr::json::parse(read_text(in_.manifest));
        const Field root(manifest);
        if (root["version"].integer() != 1) {
            throw PackError(where(root["version"]) + ": only version 1 is understood");
        }
        // Must be loaded before any planning, because credited_file searches this text for every
        // stamp and sound.
        credits_ = read_text(in_.credits);

        work_ = work;

        // An ordered_json keeps its keys in the order they are added, so the order of the
        // statements here is the order in index.json.
        ordered_json index;
        index["version"] = 1;
        // Sets bold_font_ and regular_font_, which plan_ui and make_languages need.
        index["fonts"] = copy_fonts(root["fonts"]);
        plan_ui(root["ui"]);
        plan_puzzle(root["puzzle"]);
        plan_cards(root["cards"]);
        plan_sounds(root["sounds"]);
        index["effects"] = copy_effects(root["effects"]);
        // All manifest sections have been read by now, so a mistake in any of them is reported
        // before time goes into rendering.
        make_all();

        index["ui"] = ui_index_;
        index["puzzle"] = puzzle_index_;
        index["cards"] = cards_index_;
        index["sounds"] = sounds_index_;
        index["scenes"] = copy_json_files(in_.scenes_dir, "scenes", true);
        if (!in_.strings_dir.empty())
            index["strings"] = copy_json_files(in_.strings_dir, "strings");
        fs::copy_file(in_.credits, work_ / "CREDITS.md", fs::copy_options::overwrite_existing);
        if (!in_.languages_tool.empty()) {
            make_languages();
            index["languages"] = "lang/index.json";
        }
        // Written last, so it exists only when every step before it has succeeded.
        write_text(work_ / "index.json", index.dump(2) + "\n");
    }

  private:
    // A missing folder means that the package is not installed. A single missing file is reported
    // by credited_file or copy_fonts, with its place in the manifest.
    void check_roots() const {
        if (!fs::is_directory(in_.stamps_root)) {
            throw PackError("stamps folder " + in_.stamps_root.string() +
                            " not found: install the Debian package " + kStampsPackage +
                            " (scripts/setup does)");
        }
        if (!fs::is_directory(in_.effects_root)) {
            throw PackError("effect sounds folder " + in_.effects_root.string() +
                            " not found: install the Debian package " + kEffectsPackage +
                            " (scripts/setup does)");
        }
        if (!fs::is_directory(in_.fonts_dir)) {
            throw PackError("font folder " + in_.fonts_dir.string() +
                            " not found: install the Debian package " + kFontsPackage +
                            " (scripts/setup does)");
        }
        if (!fs::is_regular_file(in_.credits)) {
            throw PackError("credits file " + in_.credits.string() + " not found");
        }
    }

    // A stamp the manifest names: it must exist and be credited before any
    // work is done with it.
    fs::path stamp_file(const Field& field) const {
        // The sounds of the categories pass through here as well, since they lie in the same
        // folder as the stamps.
        return credited_file(field, in_.stamps_root, kStampsPackage);
    }

    // A file the manifest names below root, which the Debian package
    // provides: it must be there, end in extension (if one is given) and be
    // credited.
    fs::path credited_file(const Field& field, const fs::path& root, const char* package,
                           const char* extension = nullptr) const {
        const std::string rel = field.string();
        const fs::path file = root / rel;
        if (!fs::is_regular_file(file)) {
            throw PackError(where(field) + ": " + file.string() + " not found; is the package " +
                            package + " complete?");
        }
        // The comparison is exact and includes the dot, so with ".wav" a file ending in ".WAV" is
        // refused.
        if (extension != nullptr && file.extension() != extension) {
            throw PackError(where(field) + ": not a " + extension);
        }
        // The backquotes on both sides make this a match of the whole name: a credit for
        // `hotdog.png` does not cover `dog.png`. The credits must give the path relative to root,
        // spelled as in the manifest.
        if (credits_.find("`" + rel + "`") == std::string::npos) {
            throw PackError(where(field) + ": " + rel + " is not listed in " +
                            in_.credits.string() + " (as `" + rel + "`)");
        }
        return file;
    }

    // The short sounds that answer a move, copied unchanged to
    // sounds/effects/NAME.wav.
    ordered_json copy_effects(const Field& effects) {
        ordered_json out = ordered_json::object();
        for (const Field& e : effects.items()) {
            const std::string name = e["name"].string();
            const fs::path file =
                credited_file(e["sound"], in_.effects_root, kEffectsPackage, ".wav");
            // A second entry of the same name would overwrite both the first one's file and its
            // place in the index.
            if (out.contains(name)) throw PackError(where(e["name"]) + ": named twice");
            const std::string to = "sounds/effects/" + name + ".wav";
            fs::create_directories((work_ / to).parent_path());
            fs::copy_file(file, work_ / to, fs::copy_options::overwrite_existing);
            out[name] = to;
        }
        return out;
    }

    ordered_json copy_fonts(const Field& fonts) {
        ordered_json out = ordered_json::object();
        for (const Field& f : fonts.items()) {
            const fs::path from = in_.fonts_dir / f["from"].string();
            if (!fs::is_regular_file(from)) {
                throw PackError(where(f) + ": " + from.string() +
                                " not found: install the Debian package " + kFontsPackage);
            }
            const std::string to = f["to"].string();
            fs::create_directories((work_ / to).parent_path());
            fs::copy_file(from, work_ / to, fs::copy_options::overwrite_existing);
            // The weight is read from the target name, with a capital B; every other name counts
            // as regular. If two fonts have the same weight, the later one takes its place in the
            // index and in the rendering.
            const bool bold = to.find("Bold") != std::string::npos;
            out[bold ? "bold" : "regular"] = to;
            (bold ? bold_font_ : regular_font_) = from;
        }
        // Each line of UI text picks one of the two, so neither may be missing.
        if (bold_font_.empty() || regular_font_.empty()) {
            throw PackError(where(fonts) + ": needs a bold and a regular font");
        }
        return out;
    }

    // Art is named by file and by the manifest place that asked for it.
    struct ArtRef {
        std::string file;
        // Worked out while planning, so that an error raised later on a worker can still point
        // into the manifest.
        std::string where;
    };
    ArtRef art_ref(const Field& f) const { return checked({f.string(), where(f)}); }
    // Also serves art named in the code itself, such as card_face.svg; the place given is then the
    // manifest section that uses it.
    ArtRef checked(ArtRef ref) const {
        const fs::path file = in_.art_dir / ref.file;
        if (!fs::is_regular_file(file))
            throw PackError(ref.where + ": " + file.string() + " not found");
        return ref;
    }

    std::string art_svg(const ArtRef& name,
                        const std::map<std::string, std::string>& recolor) const {
        const fs::path file = in_.art_dir / name.file;
        std::string svg = read_text(file);
        for (const auto& [from, to] : recolor) {
            // A key that does not occur is an error, because the picture would otherwise come out
            // in its old colours without a word. The search is exact, so "#FFB74D" does not match
            // "#ffb74d".
            size_t at = svg.find(from);
            if (at == std::string::npos) {
                throw PackError(name.where + ": recolour " + from + " does not occur in " +
                                file.string());
            }
            // The search goes on behind the inserted text. Replacing "#fff" by "#ffffff" would
            // otherwise find itself again at the same spot and never end.
            for (; at != std::string::npos; at = svg.find(from, at + to.size())) {
                svg.replace(at, from.size(), to);
            }
        }
        return svg;
    }

    // Our own art at exactly w x h; its drawing must have that shape.
    Image art(const ArtRef& name, int w, int h,
              const std::map<std::string, std::string>& recolor = {}) const {
        Image img = rasterise_svg(art_svg(name, recolor), w, h);
        // One pixel of difference is allowed for rounding. A drawing twice as wide as high, asked
        // for at 800x600, comes out near 800x400 and is refused rather than stretched.
        if (std::abs(img.width() - w) > 1 || std::abs(img.height() - h) > 1) {
            throw PackError(name.where + ": art is drawn " + std::to_string(img.width()) + "x" +
                            std::to_string(img.height()) + " when fitted to " + std::to_string(w) +
                            "x" + std::to_string(h) + "; give it the same shape");
        }
        // Takes out that last pixel, so the picture has exactly the size written in the index.
        return resized(img, w, h);
    }

    // The stamp's visible part, scaled to just fit the box.
    static Image stamp_fitted(const fs::path& file, int box_w, int box_h) {
        Image img;
        if (file.extension() == ".svg") {
            // Drawings often sit inside a larger page: rasterise once to find
            // the drawing, then again at the scale that makes it fill the box.
            const std::string svg = read_text(file);
            // Suppose the box is 300x300 and the drawing covers 100x50 of a 300x300 raster. Then
            // grow is the smaller of 3 and 6, and the second pass asks for 902x902, where the
            // drawing is about 300 wide.
            img = rasterise_svg(svg, box_w, box_h);
            Box b = opaque_bounds(img);
            if (b.w == 0) throw PackError(file.string() + ": the drawing is empty");
            const double grow =
                std::min(static_cast<double>(box_w) / b.w, static_cast<double>(box_h) / b.h);
            // For a gain of two percent or less the first raster is kept, and the final resize
            // makes up the difference.
            if (grow > 1.02) {
                auto grown = [&](int len) {
                    // The two extra pixels leave room for rounding. The cap holds for each side,
                    // so a tiny drawing on a huge page may come out smaller than the box and is
                    // then enlarged below.
                    return std::min(kMaxRaster, static_cast<int>(std::ceil(len * grow)) + 2);
                };
                img = rasterise_svg(svg, grown(img.width()), grown(img.height()));
            }
        } else {
            img = load_image(file);
        }
        // Measured afresh, since the first bounds belong to another raster and loaded bitmaps have
        // not been measured yet. The test for an empty picture also keeps a zero size away from
        // fit_size.
        const Box b = opaque_bounds(img);
        if (b.w == 0) throw PackError(file.string() + ": the picture is empty");
        img = cropped(img, b);
        int w = 0, h = 0;
        // Keeps the proportions, so unless the stamp has the shape of the box, one side stays
        // shorter than it.
        fit_size(img.width(), img.height(), box_w, box_h, w, h);
        return resized(img, w, h);
    }

    // A stamp the manifest places on a picture. Stamps made of thin sparks
    // or white strokes ("rim": false) would drown in a white sticker rim.
    // "offset" moves it from the centre, e.g. to stand a train on its rails.
    struct StampRef {
        fs::path file;
        bool rim = true;
        int dx = 0, dy = 0;
    };
    StampRef stamp_ref(const Field& entry) const {
        // The file and its credit are checked here, while planning, and not when the job runs.
        StampRef ref{stamp_file(entry["stamp"])};
        if (entry.has("rim")) ref.rim = entry["rim"].boolean();
        // Counted in pixels of the finished picture, so it has to be adapted by hand if the
        // manifest's size changes.
        if (entry.has("offset")) std::tie(ref.dx, ref.dy) = int_pair(entry["offset"]);
        return ref;
    }

    // The stamp fitted to a square box, with a white sticker rim and a soft
    // drop shadow, centred on dst. Rim, blur and drop are fractions of the box.
    static void place_sticker(Image& dst, const StampRef& ref, int box, float rim, float blur,
                              float drop) {
        const float rim_px = ref.rim ? box * rim : 0.0f;
        // At least one pixel, so that even a small box gets a soft shadow.
        const int blur_px = std::max(1, static_cast<int>(std::lround(box * blur)));
        const int drop_px = static_cast<int>(std::lround(box * drop));
        // Makes room for the rim and for the blur's three passes, since neither step enlarges the
        // image. For a box of 450 with the puzzle's fractions, the rim is 8.55, the blur 8 and the
        // drop 9, so pad is 9 + 24 + 9 + 2 = 44.
        const int pad = static_cast<int>(std::ceil(rim_px)) + 3 * blur_px + drop_px + 2;
        const Image base = padded(stamp_fitted(ref.file, box, box), pad);
        // Without a rim the outline stays empty, and the shadow is cast by the stamp itself.
        const Image outline = ref.rim ? grown_silhouette(base, rim_px, {1, 1, 1, 1}) : Image();
        const Image shadow =
            blurred(tinted(ref.rim ? outline : base, {0.12f, 0.08f, 0.2f, 1}), blur_px);
        // Shadow, outline and stamp all have the size of base, and the padding is equal on all
        // sides, so one position centres all three.
        const int x = (dst.width() - base.width()) / 2 + ref.dx;
        const int y = (dst.height() - base.height()) / 2 + ref.dy;
        // Painted from back to front; the outline is a filled shape and would hide the stamp if
        // drawn after it.
        draw_over(dst, shadow, x, y + drop_px, 0.35f);
        if (ref.rim) draw_over(dst, outline, x, y);
        draw_over(dst, base, x, y);
    }

    // Only queues the picture; make is not called before make_all.
    void add_job(std::string path, std::function<Image()> make, bool ready = false) {
        jobs_.push_back({std::move(path), std::move(make), ready});
    }

    void plan_ui(const Field& ui) {
        ui_index_ = ordered_json::object();
        for (const Field& item : ui.items()) {
            const std::string id = item["id"].string();
            const auto [w, h] = int_pair(item["size"]);
            const auto recolor = item.has("recolor") ? string_map(item["recolor"])
                                                     : std::map<std::string, std::string>{};
            std::vector<Field> texts =
                item.has("text") ? item["text"].items() : std::vector<Field>{};
            // Check the text fields now so that a mistake is reported before
            // any picture is made.
            struct Text {
                std::string text;
                TextStyle style;
                // The centre and the greatest width are in pixels of the finished picture.
                int cx, cy, max_w;
            };
            std::vector<Text> lines;
            for (const Field& t : texts) {
                Text line;
                line.text = t["text"].string();
                const std::string font = t["font"].string();
                if (font != "bold" && font != "regular") {
                    throw PackError(where(t["font"]) + ": \"bold\" or \"regular\"");
                }
                // Needs copy_fonts to have run; before that both paths are empty.
                line.style.font = font == "bold" ? bold_font_ : regular_font_;
                line.style.px = t["px"].integer();
                line.style.colour = read_colour(t["color"]);
                if (t.has("outline")) {
                    line.style.outline = read_colour(t["outline"]);
                    line.style.outline_px = t["outline_px"].integer();
                }
                std::tie(line.cx, line.cy) = int_pair(t["center"]);
                // By default a centred line keeps 20 pixels free on either side: an item 400 wide
                // allows 360.
                line.max_w = t.has("max_width") ? t["max_width"].integer() : w - 40;
                lines.push_back(line);
            }
            const std::string path = "images/ui/" + id + ".png";
            ui_index_[id] = {{"image", path}, {"size", {w, h}}};
            // The splash's pictures are read by the first frame.
            const bool ready = item.has("ready") && item["ready"].boolean();
            // art_ref is evaluated as the lambda is created, so missing art is reported during
            // planning. The copies w = w and h = h are spelled out because plain capture of
            // structured bindings is not allowed before C++20.
            add_job(
                path,
                [this, art_name = art_ref(item["art"]), w = w, h = h, recolor, lines]() {
                    Image img = art(art_name, w, h, recolor);
                    for (const Text& line : lines) {
                        // A copy, because the shrinking below changes the size and the captured
                        // lines are const.
                        TextStyle style = line.style;
                        Image text = render_text(line.text, style);
                        // Shrink rather than clip when a line is too long.
                        while (text.width() > line.max_w && style.px > 8) {
                            // Takes off a tenth at a time and renders again to measure, as the
                            // width is known only after rendering. Once px is 8 or less the text
                            // is drawn at whatever width it has.
                            style.px = style.px * 9 / 10;
                            text = render_text(line.text, style);
                        }
                        draw_over(img, text, line.cx - text.width() / 2,
                                  line.cy - text.height() / 2);
                    }
                    return img;
                },
                ready);
        }
    }

    void plan_puzzle(const Field& puzzle) {
        const int size = puzzle["size"].integer();
        // 60 is the least common multiple of 3, 4 and 5. A size of 660 gives 220, 165 and 132,
        // while 650 leaves a remainder with 3 and 4.
        if (size % 60 != 0) {
            throw PackError(where(puzzle["size"]) +
                            ": must divide by 3, 4 and 5 (a multiple of 60)");
        }
        puzzle_index_["empty"] = {{"image", "images/puzzle/empty.png"}, {"size", {size, size}}};
        add_job("images/puzzle/empty.png", [this, name = art_ref(puzzle["empty"]["art"]), size] {
            return art(name, size, size);
        });
        puzzle_index_["pictures"] = ordered_json::array();
        size_t n = 0;
        for (const Field& pic : puzzle["pictures"].items()) {
            // Files are numbered from 1 in manifest order, so inserting a picture renames those
            // after it.
            const std::string path = "images/puzzle/picture" + std::to_string(++n) + ".png";
            const StampRef stamp = stamp_ref(pic);
            puzzle_index_["pictures"].push_back({{"name", pic["name"].string()},
                                                 {"title", pic["title"].string()},
                                                 {"image", path},
                                                 {"size", {size, size}}});
            add_job(path, [this, bg = art_ref(pic["background"]), stamp, size] {
                Image img = art(bg, size, size);
                // The stamp's box is three quarters of the picture, 450 for a size of 600.
                // Multiplying first matters, as 3 / 4 alone is 0 in whole numbers.
                place_sticker(img, stamp, size * 3 / 4, 0.019f, 0.017f, 0.019f);
                return img;
            });
        }
    }

    void plan_cards(const Field& cards) {
        const int size = cards["size"].integer();
        cards_index_["back"] = {{"image", "images/cards/back.png"}, {"size", {size, size}}};
        add_job("images/cards/back.png", [this, name = art_ref(cards["back"]["art"]), size] {
            return art(name, size, size);
        });
        cards_index_["sets"] = ordered_json::array();
        // Looked up once, as all faces of all sets share this drawing.
        const ArtRef face_art = checked({"card_face.svg", where(cards)});
        for (const Field& set : cards["sets"].items()) {
            const std::string id = set["id"].string();
            ordered_json faces = ordered_json::array();
            size_t n = 0;
            for (const Field& face : set["faces"].items()) {
                const std::string path = "images/cards/" + id + "/" + two_digits(++n) + ".png";
                const StampRef stamp = stamp_ref(face);
                // n was already raised for the path, hence n - 1: the first face gets the first
                // pastel. A set has as many faces as there are pastels, so none repeats within it.
                const std::string pastel = kCardPastels[(n - 1) % std::size(kCardPastels)];
                faces.push_back(
                    {{"name", face["name"].string()}, {"image", path}, {"size", {size, size}}});
                add_job(path, [this, stamp, size, pastel, face_art] {
                    Image img = art(face_art, size, size, {{kCardPastelKey, pastel}});
                    place_sticker(img, stamp, size * 76 / 100, 0.016f, 0.013f, 0.014f);
                    return img;
                });
            }
            // Checked after the faces are queued, which costs nothing, since no job runs until
            // planning is over.
            if (faces.size() != 12)
                throw PackError(where(set["faces"]) + ": a card set has 12 faces");
            cards_index_["sets"].push_back(
                {{"id", id}, {"title", set["title"].string()}, {"faces", faces}});
        }
    }

    void plan_sounds(const Field& sounds) {
        const int size = sounds["tile_size"].integer();
        sounds_index_["categories"] = ordered_json::array();
        const ArtRef tile_art = checked({"sound_tile.svg", where(sounds)});
        for (const Field& cat : sounds["categories"].items()) {
            const std::string id = cat["id"].string();
            const std::string colour = cat["color"].string();
            // Called only for its check: a malformed colour is reported here with its place in the
            // manifest, which darker could not give.
            read_colour(cat["color"]);
            const std::string shade = darker(colour, 0.8f);
            const std::string icon_name = cat["icon"].string();
            // Builds the make function for one stamp. The inner lambda copies everything it uses,
            // because the category's variables are gone by the time the job runs.
            const auto tile = [this, size, colour, shade, tile_art](StampRef stamp) {
                return [this, size, colour, shade, stamp, tile_art] {
                    Image img =
                        art(tile_art, size, size, {{kTileKey, colour}, {kTileShadeKey, shade}});
                    place_sticker(img, stamp, size * 70 / 100, 0.022f, 0.016f, 0.018f);
                    return img;
                };
            };
            ordered_json items = ordered_json::array();
            std::optional<StampRef> icon_stamp;
            for (const Field& item : cat["items"].items()) {
                const std::string name = item["name"].string();
                const std::string image = "images/sounds/" + id + "/" + name + ".png";
                const std::string sound = "sounds/" + id + "/" + name + ".ogg";
                const StampRef stamp = stamp_ref(item);
                const fs::path ogg = stamp_file(item["sound"]);
                if (ogg.extension() != ".ogg")
                    throw PackError(where(item["sound"]) + ": not an .ogg");
                // An item of this name would write to the same icon.png as the category's own
                // icon.
                if (name == "icon") throw PackError(where(item["name"]) + ": \"icon\" is taken");
                fs::create_directories((work_ / sound).parent_path());
                // Sounds are copied while planning; only pictures go through the job queue.
                fs::copy_file(ogg, work_ / sound, fs::copy_options::overwrite_existing);
                // The category's icon is the stamp of one of its items, remembered here until the
                // items have all been read.
                if (name == icon_name) icon_stamp = stamp;
                items.push_back({{"name", name},
                                 {"title", item["title"].string()},
                                 {"image", image},
                                 {"size", {size, size}},
                                 {"sound", sound}});
                add_job(image, tile(stamp));
            }
            if (!icon_stamp)
                throw PackError(where(cat["icon"]) + ": names no item of the category");
            if (items.size() < 8)
                throw PackError(where(cat["items"]) + ": a board needs at least 8");
            const std::string icon = "images/sounds/" + id + "/icon.png";
            // Drawn by the same function as the item's tile, but saved as a file of its own, so
            // that the index can name it separately.
            add_job(icon, tile(*icon_stamp));
            sounds_index_["categories"].push_back(
                {{"id", id},
                 {"title", cat["title"].string()},
                 {"color", colour},
                 {"icon", {{"image", icon}, {"size", {size, size}}}},
                 {"items", items}});
        }
    }

    // Pictures are independent, so they are made and written on every core.
    // Each lands in its own file and errors are reported in plan order, so
    // the outcome does not depend on scheduling.
    void make_all() {
        // Done before the threads start, so that workers find their folders in place and need not
        // create them side by side.
        for (const Job& job : jobs_) fs::create_directories((work_ / job.path).parent_path());
        // Between one and four threads: 16 cores give 4, and the 0 that hardware_concurrency may
        // return when it does not know gives 1.
        const unsigned workers = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
        // Each next++ hands out an index once, so no two workers take the same job and a slow
        // picture does not hold up the others.
        std::atomic<size_t> next{0};
        // One slot per job, sized before the threads start. Each worker writes only the slots of
        // its own jobs and jobs_ is only read, so no lock is needed.
        std::vector<std::string> errors(jobs_.size());
        std::vector<std::thread> pool;
        for (unsigned w = 0; w < workers; ++w) {
            pool.emplace_back([this, &next, &errors] {
                for (size_t i = next++; i < jobs_.size(); i = next++) {
                    try {
                        save_png(jobs_[i].make(), work_ / jobs_[i].path);
                        if (jobs_[i].ready) save_ready(work_ / jobs_[i].path);
                    } catch (const std::exception& e) {
                        // An exception that left the thread's function would end the whole
                        // program, so it is kept as text and thrown again after the join.
                        errors[i] = jobs_[i].path + ": " + e.what();
                    }
                }
            });
        }
        // The workers use this function's locals by reference, so they must all have ended before
        // the errors are read or the function returns.
        for (std::thread& t : pool) t.join();
        for (const std::string& e : errors) {
            // Jobs after a failed one still run, but only the first error in job order is
            // reported.
            if (!e.empty()) throw PackError(e);
        }
    }

    // The .json files of dir, copied into the pack's folder `to`; written
    // compactly when asked. A file that is not JSON is copied as it is, so
    // the game reports it at the line and column written in the source.
    ordered_json copy_json_files(const fs::path& dir, const std::string& to,
                                 bool compact = false) const {
        ordered_json out = ordered_json::array();
        // A folder that does not exist counts as one without files and gives an empty list.
        if (!fs::is_directory(dir)) return out;
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.is_regular_file() && entry.path().extension() == ".json")
                files.push_back(entry.path());
        }
        // The order of a directory listing is unspecified; sorting gives the same index on every
        // machine.
        std::sort(files.begin(), files.end());
        if (!files.empty()) fs::create_directories(work_ / to);
        for (const fs::path& f : files) {
            const std::string text = compact ? read_text(f) : std::string();
            // Without compact the file is neither read nor parsed here, just copied.
            if (compact && parses(text)) {
                write_text(work_ / to / f.filename(), compact_json(text));
            } else {
                fs::copy_file(f, work_ / to / f.filename(), fs::copy_options::overwrite_existing);
            }
            out.push_back(to + "/" + f.filename().string());
        }
        return out;
    }

    // Names, fonts and voices per language, by tools/packer/languages.py;
    // its arguments are the build's own paths, passed as they are (no shell).
    void make_languages() const {
        // The script gets its arguments by position, so an empty noto_dirs is still passed on to
        // keep the later ones in place. Without a cache folder it is given one inside the work
        // folder.
        std::vector<std::string> args = {
            "/usr/bin/python3",
            in_.languages_tool.string(),
            in_.manifest.string(),
            in_.stamps_root.string(),
            bold_font_.string(),
            in_.noto_dirs,
            (work_ / "lang").string(),
            in_.cache_dir.empty() ? (work_ / ".cache").string() : in_.cache_dir.string()};
        std::vector<char*> argv;
        // These pointers lead into the strings of args, which must not change from here until
        // execv has been called.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // Sends out what we have printed so far, so that it appears ahead of the script's own
        // output.
        std::fflush(stdout);
        // make_all has joined its workers by now, so no rendering thread is running at the fork.
        const pid_t pid = fork();
        if (pid < 0) throw PackError("cannot start " + args[1]);
        if (pid == 0) {
            execv(argv[0], argv.data());
            // Reached only if execv failed. _exit skips the exit handlers and stream buffers
            // copied from the parent, which would otherwise run or be written twice. The value 127
            // is recognised below as "python3 not found".
            _exit(127);
        }
        int status = 0;
        while (waitpid(pid, &status, 0) < 0) {
            // A signal may interrupt the wait without the script having ended, so EINTR just waits
            // again.
            if (errno != EINTR) throw PackError("lost " + args[1]);
        }
        // A script killed by a signal has no exit status, so WIFEXITED must be asked first; both
        // cases count as failure.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            throw PackError(args[1] + " failed" +
                            (WIFEXITED(status) && WEXITSTATUS(status) == 127
                                 ? std::string(": /usr/bin/python3 not found (Debian's python3 "
                                               "with python3-fonttools; scripts/setup installs it)")
                                 : std::string()));
        }
        // Keeps the fallback cache out of the finished pack. A cache folder given by the caller is
        // left alone for later builds.
        fs::remove_all(work_ / ".cache");
    }

    // The manifest's name and the JSON pointer of f in it.
    std::string where(const Field& f) const {
        return in_.manifest.filename().string() + ": " + f.place();
    }

    // A reference, so the inputs must outlive the Builder, as they do in build_pack.
    const PackInputs& in_;
    // Set by run before anything is copied; the paths in the index are relative to it.
    fs::path work_;
    std::string credits_;
    // The installed font files, not the copies in the pack.
    fs::path bold_font_, regular_font_;
    std::vector<Job> jobs_;
    ordered_json ui_index_, puzzle_index_, cards_index_, sounds_index_;
};

}  // namespace

// PackError passes through unchanged. The reader's own error does not carry the manifest's name,
// so it is wrapped in a PackError that does.
void build_pack(const PackInputs& inputs) {
    // Declared first and so destroyed last: it outlasts the folder and the Builder, whose jobs
    // load images and render text.
    SdlSession sdl;
    PackFolder folder(inputs.out_dir, inputs.stamp);
    Builder builder(inputs);
    try {
        builder.run(folder.staging());
    } catch (const pr::json::Error& e) {
        throw PackError(inputs.manifest.filename().string() + ": " + e.what());
    }
    // Reached only when run has returned normally; any exception leaves the staged files
    // uncommitted.
    folder.commit();
}

}  // namespace packer
