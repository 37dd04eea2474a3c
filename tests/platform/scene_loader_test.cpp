/*
 * Exercises the JSON scene loader, both on text given directly and on files that are rewritten,
 * removed or of an odd kind. Tests on text share a fixture that holds a loader and an engine;
 * those on files write scenes and assets into a temporary folder and remove it at the end. Two
 * helpers control file times, so that a change can be made which the modified time does not show.
 * The last test loads the same texts first for play and then with checking on, and expects a
 * refusal from the second alone.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/asset_file.hpp"
#include "platform/engine.hpp"
#include "platform/scene/json_scene_loader.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"
#include "support/test_host.hpp"

namespace pr {
namespace {

// The browser build's file system makes a plain file of a FIFO.
#ifdef __EMSCRIPTEN__
constexpr bool kNoFifos = true;
#else
// Read by the test of file kinds, which leaves out its FIFO row when this is true.
constexpr bool kNoFifos = false;
#endif

// Sets path's modified time to one moment long past, as a copy that keeps
// times would; its changed time is now, so the two differ.
void set_back(const std::filesystem::path& path) {
    // The first entry is the access time, which UTIME_OMIT leaves as it is; the second is the
    // modified time. The moment is a constant, so two calls on a path give equal modified times
    // whatever was written in between.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {1577836800, 0}};
    // A failed ASSERT returns from this helper only; the test that called it goes on.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Waits until a change made now gets a later changed time than path's:
// file times move in ticks (whole seconds in the browser build's tests).
void wait_past_changed_time(const std::filesystem::path& path) {
    struct stat then {};
    ASSERT_EQ(::stat(path.c_str(), &then), 0);
    // Lies beside path, not in it: for the folder images it is images.tick, so waiting does not
    // alter the times of the folder that is being watched.
    const std::filesystem::path probe = path.string() + ".tick";
    for (;;) {
        // The temporary stream closes at the end of the statement, so the write is done before
        // stat reads its time. Writing again in each round gives the probe a new changed time.
        std::ofstream(probe, std::ios::trunc) << "x";
        struct stat now {};
        ASSERT_EQ(::stat(probe.c_str(), &now), 0);
        // Nanoseconds count only when the seconds are equal: 6 s and 100 ns is later than 5 s and
        // 900 ns. An equal time is not enough, as a change made now could then still share path's
        // tick.
        if (now.st_ctim.tv_sec > then.st_ctim.tv_sec ||
            (now.st_ctim.tv_sec == then.st_ctim.tv_sec &&
             now.st_ctim.tv_nsec > then.st_ctim.tv_nsec)) {
            break;
        }
    }
    std::filesystem::remove(probe);
}

// Gathers fields of different kinds: plain values, pictures, a list, and references that a scene
// gives as object paths. The defaults differ from the values in the build test's scene, so a field
// that was not filled shows.
class holder : public Controller {
  public:
    using Controller::Controller;
    int count = 0;
    float speed = 0;
    bool on = false;
    std::string label;
    Sprite face;
    std::vector<Sprite> faces;
    GameObject* target = nullptr;
    ui::Button* button = nullptr;
    ui::Text* caption = nullptr;
    // Logs the label as well, so a test sees that the binding reached the instance whose fields
    // were filled.
    void poke() { engine().log("poked " + label); }
};

// The quoted names are what a scene must write: "count" fills the member, while "colour" is
// reported as an unknown field of the class.
scene::Registry registry() {
    scene::Registry r;
    r.add(scene::ClassBuilder<holder>("holder")
              .field("count", &holder::count)
              .field("speed", &holder::speed)
              .field("on", &holder::on)
              .field("label", &holder::label)
              .field("face", &holder::face)
              .field("faces", &holder::faces)
              .field("target", &holder::target)
              .field("button", &holder::button)
              .field("caption", &holder::caption)
              .action("poke", &holder::poke)
              .build());
    return r;
}

// Members are built in the order written, so the registry exists before the loader, and the loader
// and host before the engine. They go in reverse: the objects in roots are destroyed while the
// engine is still there.
struct SceneLoaderTest : ::testing::Test {
    scene::Registry reg = registry();
    // The file list is empty because these tests pass their scenes as text; the folder is still
    // needed, as picture and sound paths are looked up below it.
    scene::JsonSceneLoader loader{PLAYROOM_FIXTURES, {}, reg};
    testing::RecordingHost host;
    Engine engine{host, loader};
    std::vector<std::unique_ptr<GameObject>> roots;
    SceneInfo info;

    // The name "t.json" is what errors carry; no such file is read.
    void build(const std::string& text) { loader.build_text(engine, "t.json", text, roots, info); }
};

TEST_F(SceneLoaderTest, BuildsObjectsComponentsFieldsAndBindings) {
    // The controller on root refers to kid and btn, which come later in the text, so references
    // can be looked up only once the objects exist. The first binding names a class without a
    // target, and the second names the object whose audio it plays.
    build(R"({"version": 1, "world": [720, 1280], "background": "#102030",
      "backdrop": "images/tile.png",
      "grids": {"images/grid.png": [3, 3]},
      "objects": [
        {"name": "root", "position": [100, 200], "size": [50, 60],
         "controllers": [{"class": "holder", "fields": {
            "count": 3, "speed": 1.5, "on": true, "label": "x",
            "face": "images/grid.png#4", "faces": ["images/tile.png", "", "images/grid.png#8"],
            "target": "root/#0", "button": "btn", "caption": "btn/label"}}],
         "children": [
           {"name": "kid", "position": [10, -20], "sprite": "images/tile.png",
            "collider": {"enabled": false}, "audio": {"clip": "sounds/beep.ogg"}},
           {"name": "btn", "button": {"onClick": [{"class": "holder", "action": "poke"},
                                                  {"class": "AudioSource", "action": "Play",
                                                   "target": "kid"}]},
            "children": [{"name": "label", "text": {"text": "Go", "size": 30,
                                                     "align": "left"}}]}]}]})");
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(info.world_width, 720);
    // Six hex digits give red, green and blue; with no alpha written, the colour is opaque at 255.
    EXPECT_EQ(info.background, (Color{0x10, 0x20, 0x30, 255}));
    EXPECT_EQ(info.backdrop.name(), "images/tile.png");
    GameObject& root = *roots[0];
    GameObject& kid = root.child(0);
    // A child's position is relative to its parent: 100 + 10 gives 110, and 200 - 20 gives 180.
    EXPECT_FLOAT_EQ(kid.world_position().x, 110);
    EXPECT_FLOAT_EQ(kid.world_position().y, 180);
    EXPECT_FALSE(kid.collider().enabled);
    // The cast is unchecked and relies on the scene giving root a holder as its first controller.
    auto& h = static_cast<holder&>(*root.controllers()[0]);
    EXPECT_EQ(h.count, 3);
    EXPECT_FLOAT_EQ(h.speed, 1.5f);
    EXPECT_TRUE(h.on);
    EXPECT_EQ(h.face.name(), "images/grid.png#4");
    // Taken from the scene's grids entry for this picture, not from the field's own text.
    EXPECT_EQ(h.face.cols, 3);
    ASSERT_EQ(h.faces.size(), 3u);
    // An empty name in a list makes an empty sprite and keeps its slot, so the entries after it do
    // not move up.
    EXPECT_TRUE(h.faces[1].empty());
    EXPECT_EQ(h.target, &kid);
    // The path names an object, and the field receives that object's button; caption takes the
    // text of its object in the same way.
    EXPECT_EQ(h.button, &root.child(1).button());
    EXPECT_EQ(h.caption->text(), "Go");
    // Calls the bindings directly, with no click. The log and the sound below show that both found
    // their receivers.
    for (const auto& b : root.child(1).button().bindings()) b.call();
    EXPECT_EQ(host.of("log"), std::vector<std::string>{"poked x"});
    EXPECT_EQ(host.of("sound"), std::vector<std::string>{"sounds/beep.ogg"});
}

// Each bad file gives one error naming the file, the place and the problem.
struct BadScene {
    // Names the row in failure messages and, with its spaces replaced, in the test's name, so it
    // has to differ from the other rows in letters or digits.
    const char* what;
    const char* text;
    // Compared as a whole, while problem need only occur somewhere in the message.
    const char* place;
    const char* problem;
};

const BadScene kBadScenes[] = {
    {"malformed JSON", "{\"version\": 1,\n \"objects\": [}", "line 2, column 14", "malformed JSON"},
    {"missing version", R"({"objects": []})", "/version", "missing version"},
    {"unknown top-level key", R"({"version": 1, "objects": [], "colour": 1})", "/colour",
     "unknown field 'colour'"},
    {"unknown object key", R"({"version": 1, "objects": [{"name": "a", "sprit": "x"}]})",
     "/objects/0/sprit", "unknown field 'sprit'"},
    {"object without name", R"({"version": 1, "objects": [{"active": true}]})", "/objects/0",
     "object without a name"},
    {"unknown class",
     R"({"version": 1, "objects": [{"name": "a", "controllers": [{"class": "nope"}]}]})",
     "/objects/0/controllers/0/class", "unknown class 'nope'"},
    {"unknown controller field",
     R"({"version": 1, "objects": [{"name": "a", "controllers": [{"class": "holder",
        "fields": {"colour": 1}}]}]})",
     "/objects/0/controllers/0/fields/colour", "unknown field 'colour' of class holder"},
    {"unknown action",
     R"({"version": 1, "objects": [{"name": "a", "controllers": [{"class": "holder"}],
        "button": {"onClick": [{"class": "holder", "action": "jump"}]}}]})",
     "/objects/0/button/onClick/0/action", "unknown action 'jump' of class holder"},
    {"wrong field type",
     R"({"version": 1, "objects": [{"name": "a", "controllers": [{"class": "holder",
        "fields": {"count": "three"}}]}]})",
     "/objects/0/controllers/0/fields/count", "expected an integer, found string"},
    {"wrong component type", R"({"version": 1, "objects": [{"name": "a", "position": [1, "2"]}]})",
     "/objects/0/position/1", "expected a number, found string"},
    {"missing image", R"({"version": 1, "objects": [{"name": "a", "sprite": "images/none.png"}]})",
     "/objects/0/sprite", "image 'images/none.png' not found"},
    {"image that is a folder", R"({"version": 1, "objects": [{"name": "a", "sprite": "images"}]})",
     "/objects/0/sprite", "image 'images' is a folder"},
    {"missing sound",
     R"({"version": 1, "objects": [{"name": "a", "audio": {"clip": "sounds/none.ogg"}}]})",
     "/objects/0/audio/clip", "sound 'sounds/none.ogg' not found"},
    {"path out of the asset root",
     R"({"version": 1, "objects": [{"name": "a", "sprite": "../fixtures/images/tile.png"}]})",
     "/objects/0/sprite", "bad image path"},
    {"cell of an image not cut",
     R"({"version": 1, "objects": [{"name": "a", "sprite": "images/tile.png#1"}]})",
     "/objects/0/sprite", "which the scene's grids do not cut"},
    {"cell outside the grid",
     R"({"version": 1, "grids": {"images/grid.png": [3, 3]},
        "objects": [{"name": "a", "sprite": "images/grid.png#9"}]})",
     "/objects/0/sprite", "names no cell of a 3x3 grid"},
    {"reference to no object",
     R"({"version": 1, "objects": [{"name": "a", "controllers": [{"class": "holder",
        "fields": {"target": "a/nothing"}}]}]})",
     "/objects/0/controllers/0/fields/target", "no object at path 'a/nothing'"},
    {"child index with trailing letters",
     R"({"version": 1, "objects": [{"name": "a", "children": [{"name": "b"}, {"name": "c"}],
        "controllers": [{"class": "holder", "fields": {"target": "a/#1x"}}]}]})",
     "/objects/0/controllers/0/fields/target", "'#1x' is not a child index"},
    {"child index past the last child",
     R"({"version": 1, "objects": [{"name": "a", "children": [{"name": "b"}],
        "controllers": [{"class": "holder", "fields": {"target": "a/#1"}}]}]})",
     "/objects/0/controllers/0/fields/target", "'a' has 1 children, no child 1"},
    {"button field on an object without a button",
     R"({"version": 1, "objects": [{"name": "a", "controllers": [{"class": "holder",
        "fields": {"button": "a"}}]}]})",
     "/objects/0/controllers/0/fields/button", "has no button"},
    {"binding to a class absent from the scene",
     R"({"version": 1, "objects": [{"name": "a",
        "button": {"onClick": [{"class": "holder", "action": "poke"}]}}]})",
     "/objects/0/button/onClick/0", "no controller of class holder"},
    {"bad colour", R"({"version": 1, "background": "#12345g", "objects": []})", "/background",
     "bad colour"},
    {"key given twice", R"({"version": 1, "objects": [{"name": "a", "name": "b"}]})",
     "/objects/0/name", "the key 'name' is given twice"},
    {"key given twice deep in an array",
     R"({"version": 1, "objects": [{"name": "a"}, {"name": "b", "children": [{"name": "c"},
        {"name": "d", "text": {"text": "x", "size": 3, "text": "y"}}]}]})",
     "/objects/1/children/1/text/text", "the key 'text' is given twice"},
    {"place in a layout the scene lacks",
     R"({"version": 1, "layouts": {"landscape": [1920, 1080]},
        "objects": [{"name": "a", "layouts": {"wide": {"position": [1, 2]}}}]})",
     "/objects/0/layouts/wide", "the scene has no layout 'wide'"},
    {"layout world not positive",
     R"({"version": 1, "layouts": {"landscape": [1920, 0]}, "objects": []})", "/layouts/landscape",
     "the world size must be positive"},
    {"too many layouts",
     R"({"version": 1, "layouts": {"a": [1, 1], "b": [1, 1], "c": [1, 1], "d": [1, 1],
        "e": [1, 1]}, "objects": []})",
     "/layouts/e", "at most 4 other layouts"},
    {"unknown key of a place",
     R"({"version": 1, "layouts": {"landscape": [1920, 1080]},
        "objects": [{"name": "a", "layouts": {"landscape": {"centre": [1, 2]}}}]})",
     "/objects/0/layouts/landscape/centre", "unknown field 'centre'"},
};

// Joins the fixture with the table, so a row runs as a test of its own, with a new loader and
// engine and with roots empty.
class BadSceneTest : public SceneLoaderTest, public ::testing::WithParamInterface<BadScene> {};

TEST_P(BadSceneTest, GivesOneErrorWithFilePlaceAndProblem) {
    const BadScene& c = GetParam();
    try {
        build(c.text);
        // Returns from the test at once, so a row that builds without an error is reported here
        // and the check of roots below is not reached.
        FAIL() << c.what << ": no error";
    } catch (const scene::SceneError& e) {
        EXPECT_EQ(e.file(), "t.json") << c.what;
        EXPECT_EQ(e.place(), c.place) << c.what;
        EXPECT_NE(e.problem().find(c.problem), std::string::npos) << c.what << ": " << e.what();
    }
    // The error must leave the caller's list as it was, with no half-built objects in it.
    EXPECT_TRUE(roots.empty());
}

INSTANTIATE_TEST_SUITE_P(Each, BadSceneTest, ::testing::ValuesIn(kBadScenes),
                         [](const ::testing::TestParamInfo<BadScene>& info) {
                             // GoogleTest accepts only letters, digits and underscores in such a
                             // name and needs it to be unique: "malformed JSON" becomes
                             // malformed_JSON.
                             std::string name;
                             for (const char* c = info.param.what; *c != '\0'; ++c) {
                                 bool alnum = (*c >= 'a' && *c <= 'z') ||
                                              (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
                                 name += alnum ? *c : '_';
                             }
                             return name;
                         });

TEST(SceneErrors, TheAppShowsTheErrorAndStaysUp) {
    scene::Registry reg = registry();
    testing::TextSceneLoader loader{reg};
    loader.scenes[0] = R"({"version": 1, "objects": [{"name": "a", "sprite": "images/none.png"}]})";
    loader.scenes[1] = R"({"version": 1, "objects": [{"name": "fine"}]})";
    testing::RecordingHost host;
    Engine engine(host, loader);
    testing::Frames frames{engine};
    frames.run(3);
    // Still one error after three frames, so a scene that failed is not loaded and reported again
    // in each frame.
    ASSERT_EQ(host.of("error").size(), 1u);
    EXPECT_NE(host.of("error")[0].find("scene0.json: /objects/0/sprite"), std::string::npos);
    ASSERT_TRUE(engine.scene_error().has_value());
    DrawList list;
    engine.draw(list);
    bool shown = false;
    // Looks for a draw command whose text is the whole error, as the message has to reach the
    // screen and not only the host.
    for (const auto& c : list.commands) shown = shown || c.text == *engine.scene_error();
    EXPECT_TRUE(shown);
    // A good scene loaded after a bad one must clear the error and be usable.
    engine.load_scene(1);
    frames.run();
    EXPECT_FALSE(engine.scene_error().has_value());
    EXPECT_NE(engine.find("fine"), nullptr);
}

TEST(SceneErrors, CheckScenesStopsAtTheFirstBadFile) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "playroom_check_scenes";
    // Clears what an earlier run may have left, since a test that ends at a failed assertion does
    // not reach its own removal.
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes/a.json") << R"({"version": 1, "objects": []})";
    // The name is a number, so this file parses as JSON but fails when its objects are read.
    std::ofstream(dir / "scenes/b.json") << R"({"version": 1, "objects": [{"name": 5}]})";
    std::ofstream(dir / "scenes/c.json") << R"({"version": 1, "objects": []})";
    scene::Registry reg = registry();
    scene::JsonSceneLoader loader(dir, {"scenes/a.json", "scenes/b.json", "scenes/c.json"}, reg);
    std::vector<int> ok;
    try {
        scene::check_scenes(loader, [&](int n, const std::string&) { ok.push_back(n); });
        FAIL() << "no error";
    } catch (const scene::SceneError& e) {
        EXPECT_EQ(e.file(), "scenes/b.json");
        EXPECT_EQ(e.place(), "/objects/0/name");
    }
    // c.json is a good file, so going on past b.json would have added 2 here; only the index of
    // a.json was passed on.
    EXPECT_EQ(ok, std::vector<int>{0});
    fs::remove_all(dir);
}

// The loader keeps documents it parsed; a file rewritten between builds (to
// the same length, to a fault and back, after the document was let go, with
// its modified time set back) is always built from what it says now.
TEST(SceneFiles, ARewrittenFileIsBuiltFromItsNewText) {
    namespace fs = std::filesystem;
    // The process id keeps two test runs at the same time out of each other's files.
    const fs::path dir =
        fs::temp_directory_path() / ("playroom_rewritten_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto write = [&](const char* file, const std::string& text) {
        // The stream is a temporary, closed at the end of the statement, so the text is in the
        // file before the loader looks at it.
        std::ofstream(dir / file, std::ios::trunc) << text;
    };
    // The names used are three letters long and the colours seven characters, so the texts come
    // out equally long and the file's size cannot give a rewrite away.
    auto scene = [](const char* name, const char* background) {
        return std::string(R"({"version": 1, "background": ")") + background +
               R"(", "objects": [{"name": ")" + name + R"("}]})";
    };
    write("a.json", scene("one", "#000000"));
    write("b.json", scene("bee", "#000000"));
    write("c.json", scene("sea", "#000000"));
    scene::Registry reg = registry();
    scene::JsonSceneLoader loader(dir, {"a.json", "b.json", "c.json"}, reg);
    testing::RecordingHost host;
    Engine engine(host, loader);
    // Builds into an empty list on each call but with the one shared loader, so anything kept from
    // an earlier build can show. Gives the name of the only root, or "?" when there is not exactly
    // one.
    auto built = [&](int n) {
        std::vector<std::unique_ptr<GameObject>> roots;
        SceneInfo info;
        loader.build(engine, n, roots, info);
        return roots.size() == 1 ? roots[0]->name() : std::string("?");
    };
    EXPECT_EQ(built(0), "one");
    write("a.json", scene("two", "#000000"));
    EXPECT_EQ(built(0), "two");
    // Breaks off in the middle. The build must fail although an earlier text of this file was
    // good, and the fault must not stick once good text is back.
    write("a.json", "{\"version\": 1,");
    EXPECT_THROW(built(0), scene::SceneError);
    write("a.json", scene("one", "#000000"));
    EXPECT_EQ(built(0), "one");
    EXPECT_EQ(built(1), "bee");
    EXPECT_EQ(built(2), "sea");
    write("a.json", scene("two", "#ff0000"));
    SceneInfo info;
    // Asks for the scene's info without building it. It is the first call after the rewrite, so it
    // has to notice the new text itself and not rely on a build having done so.
    ASSERT_TRUE(loader.read_info(engine, 0, info));
    EXPECT_EQ(info.background.r, 255);
    EXPECT_EQ(built(0), "two");
    EXPECT_EQ(built(2), "sea");
    // Rewritten to the same length, its modified time set back as it was.
    write("b.json", scene("bee", "#000000"));
    set_back(dir / "b.json");
    EXPECT_EQ(built(1), "bee");
    // Built again with nothing changed, so a document kept by the first build may serve here.
    EXPECT_EQ(built(1), "bee");
    // The next text has the same length and gets the same modified time, so among the file's times
    // and size only the changed time can tell bea from bee. Without the wait both writes could
    // fall in one tick, and that would match too.
    wait_past_changed_time(dir / "b.json");
    write("b.json", scene("bea", "#000000"));
    set_back(dir / "b.json");
    EXPECT_EQ(built(1), "bea");
    fs::remove_all(dir);
}

// A second build of a kept document takes the places the first one read:
// each object gets its own, nested or not, and one without places gets none.
TEST(SceneFiles, AKeptDocumentGivesEachObjectItsOwnPlaces) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("playroom_kept_places_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The objects differ in what they give: a and c name one layout each, b names none, and d
    // names both but leaves out its size for big.
    std::ofstream(dir / "s.json")
        << R"({"version": 1, "layouts": {"wide": [20, 10], "big": [40, 40]},
        "objects": [
          {"name": "a", "position": [1, 1], "layouts": {"wide": {"position": [2, 2]}},
           "children": [{"name": "b"},
                        {"name": "c", "size": [3, 3], "layouts": {"big": {"size": [4, 4]}}}]},
          {"name": "d", "layouts": {"wide": {"position": [5, 5], "size": [6, 6]},
                                    "big": {"position": [7, 7]}}}]})";
    scene::Registry reg = registry();
    scene::JsonSceneLoader loader(dir, {"s.json"}, reg);
    testing::RecordingHost host;
    Engine engine(host, loader);
    // Each object's places as "name: x,y wxh; ..." in the order built.
    auto places = [&] {
        std::vector<std::unique_ptr<GameObject>> roots;
        SceneInfo info;
        loader.build(engine, 0, roots, info);
        std::string out;
        // A std::function, because the lambda has to call itself by name to go down to the
        // children.
        std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
            out += o.name() + ":";
            for (const auto& p : o.places) {
                // The casts drop fractions; the numbers in this scene are whole, so nothing is
                // lost.
                out += " " + std::to_string(int(p.position.x)) + "," +
                       std::to_string(int(p.position.y)) + " " + std::to_string(int(p.size.x)) +
                       "x" + std::to_string(int(p.size.y)) + ";";
            }
            out += "\n";
            for (int i = 0; i < o.child_count(); ++i) walk(o.child(i));
        };
        for (const auto& r : roots) walk(*r);
        return out;
    };
    // Entries are the base place, then big, then wide: sorted by name, although the scene declares
    // wide first. What a layout leaves out comes from the base. For d the base is 0,0 0x0; big
    // gives only a position, so it is 7,7 0x0, and wide gives both, 5,5 6x6. For a, big is not
    // mentioned and repeats 1,1. An object with no layouts, such as b, has an empty list and not
    // three copies of its base.
    const std::string expected =
        "a: 1,1 0x0; 1,1 0x0; 2,2 0x0;\n"
        "b:\n"
        "c: 0,0 3x3; 0,0 4x4; 0,0 3x3;\n"
        "d: 0,0 0x0; 7,7 0x0; 5,5 6x6;\n";
    EXPECT_EQ(places(), expected);
    EXPECT_EQ(places(), expected) << "built again from the kept document";
    fs::remove_all(dir);
}

// The loader keeps what stood at each picture and sound path from one build
// to the next. A file removed or replaced since is still reported when the
// scene is built again: when its folder plainly changed, when the folder's
// modified time was then set back as it was, and when the file is a link
// whose target went from another folder.
TEST(SceneFiles, AnAssetGoneSinceTheLastBuildIsReported) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("playroom_assets_gone_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    for (const char* folder : {"images", "sounds", "elsewhere"})
        fs::create_directories(dir / folder);
    // Joined with the macro at compile time, which works only because PLAYROOM_FIXTURES is a
    // string literal.
    const fs::path tile = PLAYROOM_FIXTURES "/images/tile.png";
    const fs::path beep = PLAYROOM_FIXTURES "/sounds/beep.ogg";
    fs::copy_file(tile, dir / "images/tile.png");
    fs::copy_file(beep, dir / "sounds/beep.ogg");
    fs::copy_file(tile, dir / "elsewhere/tile.png");
    // The link stands in images and its target in elsewhere, so removing the target leaves images,
    // and the times of that folder, untouched.
    fs::create_symlink(dir / "elsewhere/tile.png", dir / "images/link.png");
    std::ofstream(dir / "s.json") << R"({"version": 1, "objects": [
        {"name": "a", "sprite": "images/tile.png"},
        {"name": "b", "audio": {"clip": "sounds/beep.ogg"}},
        {"name": "c", "sprite": "images/link.png"}]})";
    // Gives the folders the same fixed modified time that the hidden steps set later, so after
    // such a step it equals what an earlier build saw.
    for (const char* folder : {"images", "sounds", "elsewhere"}) set_back(dir / folder);
    scene::Registry reg = registry();
    scene::JsonSceneLoader loader(dir, {"s.json"}, reg);
    testing::RecordingHost host;
    Engine engine(host, loader);
    // "" when the scene builds, else the place and problem of its error.
    auto built = [&] {
        std::vector<std::unique_ptr<GameObject>> roots;
        SceneInfo info;
        try {
            loader.build(engine, 0, roots, info);
            return std::string();
        } catch (const scene::SceneError& e) {
            return e.place() + ": " + e.problem();
        }
    };
    // A change to a folder whose modified time is then set back.
    auto hidden = [&](const char* folder, std::function<void()> change) {
        // Captures by copy, because the returned function runs later from the table of steps, when
        // the parameters of this lambda are gone.
        return [=] {
            // Makes sure that the change gets a later changed time than the folder has now.
            // Without it both could fall in one tick, and with the modified time set back the
            // folder's times would show nothing.
            wait_past_changed_time(dir / folder);
            change();
            set_back(dir / folder);
        };
    };
    auto remove = [&](const char* rel) { return [=] { fs::remove(dir / rel); }; };
    auto restore = [&](const fs::path& from, const char* rel) {
        return [=] {
            // Clears the path first, since copy_file fails on a target that exists, and one step
            // leaves a folder there.
            fs::remove_all(dir / rel);
            fs::copy_file(from, dir / rel);
        };
    };
    const std::string picture_gone = "/objects/0/sprite: image 'images/tile.png' not found";
    // The steps build on each other: what one removes or replaces is put back by the next, so
    // their order matters. Each error names a single object, which holds only while the other two
    // assets are in place.
    const struct {
        const char* what;
        std::function<void()> change;
        std::string error;
    } steps[] = {
        {"nothing changed", [] {}, ""},
        {"a picture removed", remove("images/tile.png"), picture_gone},
        {"the picture put back", restore(tile, "images/tile.png"), ""},
        {"removed, time set back", hidden("images", remove("images/tile.png")), picture_gone},
        {"put back, time set back", hidden("images", restore(tile, "images/tile.png")), ""},
        {"a folder in its place, time set back",
         hidden("images",
                [&] {
                    // The file has to go first, as a folder cannot be created at a path that a
                    // file still holds.
                    fs::remove(dir / "images/tile.png");
                    fs::create_directory(dir / "images/tile.png");
                }),
         "/objects/0/sprite: image 'images/tile.png' is a folder"},
        {"put back again", hidden("images", restore(tile, "images/tile.png")), ""},
        {"a sound removed, time set back", hidden("sounds", remove("sounds/beep.ogg")),
         "/objects/1/audio/clip: sound 'sounds/beep.ogg' not found"},
        {"the sound put back", hidden("sounds", restore(beep, "sounds/beep.ogg")), ""},
        {"a link's target removed", remove("elsewhere/tile.png"),
         "/objects/2/sprite: image 'images/link.png' not found"},
        {"the target put back", restore(tile, "elsewhere/tile.png"), ""},
    };
    for (const auto& step : steps) {
        step.change();
        EXPECT_EQ(built(), step.error) << step.what;
        // The second build follows with nothing changed, so whatever the first one kept, whether a
        // find or a failure, must give the same answer.
        EXPECT_EQ(built(), step.error) << step.what << ", built again";
    }
    fs::remove_all(dir);
}

// A scene file is read only when it is a regular file within the limit: a
// FIFO would hang the reader, /dev/zero would fill the memory.
TEST(SceneErrors, OnlyARegularSceneFileIsRead) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("playroom_scene_files_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // Creates the test's folder on the way, with a folder inside it that bears a scene file's
    // name.
    fs::create_directories(dir / "folder.json");
    ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
    // A link to a device is judged by what it leads to, so the error speaks of a device and not of
    // a link.
    fs::create_symlink("/dev/zero", dir / "zero.json");
    std::ofstream(dir / "big.json").close();
    // Stretches the empty file to one byte over the limit, the smallest size that is refused:
    // 4194304 + 1 = 4194305, the number in the expected message.
    fs::resize_file(dir / "big.json", kMaxSceneFileBytes + 1);
    scene::Registry reg = registry();
    scene::JsonSceneLoader loader(dir, {"folder.json", "fifo.json", "zero.json", "big.json"}, reg);
    testing::RecordingHost host;
    Engine engine(host, loader);
    // In the order of the file list given to the loader, as n indexes both.
    const char* problems[] = {
        "the scene file is a folder, not a file",
        "the scene file is a FIFO, not a file",
        "the scene file is a device, not a file",
        "the scene file is 4194305 bytes, more than the 4194304 a file may have here",
    };
    for (int n = 0; n < 4; ++n) {
        if (n == 1 && kNoFifos) continue;
        std::vector<std::unique_ptr<GameObject>> roots;
        SceneInfo info;
        try {
            loader.build(engine, n, roots, info);
            // Records the failure without returning, so the remaining files are still tried and
            // the folder is removed.
            ADD_FAILURE() << loader.files()[n] << ": no error";
        } catch (const scene::SceneError& e) {
            EXPECT_EQ(e.file(), loader.files()[n]);
            EXPECT_EQ(e.problem(), problems[n]);
        }
    }
    fs::remove_all(dir);
}

// What these fields need is declared where the class is registered. They start as null or empty,
// so a field that the scene leaves out counts as unset.
class needy : public Controller {
  public:
    using Controller::Controller;
    GameObject* board = nullptr;
    std::vector<Sprite> faces;
    ui::Button* start = nullptr;
    Sprite back;
};

// Gives the same answer for whatever file it is asked about: an empty string means that it
// decodes, and other text is the reason it does not.
class FakeDecoder : public AssetDecoder {
  public:
    std::string picture_problem(const std::string&) override { return picture; }
    std::string sound_problem(const std::string&) override { return sound; }
    std::string picture;
    std::string sound;
};

// The scene check refuses what play would only meet later; loading for play
// lets it through, so that the fault ends only the operation that meets it.
TEST(SceneCheck, RefusesNeededFieldsUnsetOrShortAndAssetsThatWouldNotDraw) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("playroom_scene_check_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "images");
    fs::create_directories(dir / "sounds");
    fs::copy_file(PLAYROOM_FIXTURES "/images/tile.png", dir / "images/tile.png");
    fs::copy_file(PLAYROOM_FIXTURES "/sounds/beep.ogg", dir / "sounds/beep.ogg");
    // Has the name of a picture but not the content, so only a look into the file can refuse it.
    std::ofstream(dir / "images/text.png") << "not a picture";
    {
        std::string huge = read_regular_file(dir / "images/tile.png", 1 << 20);
        // In a PNG the width and height stand at bytes 16 to 23, four bytes each with the highest
        // first: 0x4e20 is 78 * 256 + 32 = 20000. The length 8 must be given, as the literal
        // starts with a zero byte and would otherwise end there. The file stays small while
        // claiming a huge picture.
        huge.replace(16, 8, std::string("\0\0\x4e\x20\0\0\x4e\x20", 8));  // 20000x20000
        std::ofstream(dir / "images/huge.png", std::ios::binary) << huge;
    }
    scene::Registry reg;
    // at_least counts children for an object field and entries for a list; kNeeded asks only that
    // the field be set.
    reg.add(scene::ClassBuilder<needy>("needy")
                .field("board", &needy::board, scene::at_least(2))
                .field("faces", &needy::faces, scene::at_least(2))
                .field("start", &needy::start, scene::kNeeded)
                .field("back", &needy::back, scene::kNeeded)
                .build());
    // The controller's object n is the fourth, hence "/objects/3" in the expected places, and an
    // object passed in extra becomes "/objects/4". extra has to start with its own comma.
    auto scene = [](const std::string& fields, const std::string& extra = "") {
        return R"({"version": 1, "objects": [
            {"name": "board", "children": [{"name": "a"}, {"name": "b"}]},
            {"name": "one", "children": [{"name": "a"}]},
            {"name": "go", "button": {}},
            {"name": "n", "controllers": [{"class": "needy", "fields": {)" +
               fields + "}}]}" + extra + "]}";
    };
    // Meets every need of the class. The second face is empty and still counts, as the need is for
    // two entries and not for two pictures.
    const std::string good =
        R"("board": "board", "faces": ["images/tile.png", ""], "start": "go", "back": "images/tile.png")";
    const std::string n = "/objects/3/controllers/0";
    // A field left out of the text has no place of its own, so the controller's is expected; one
    // written as null or "" is named itself. In the row with the fault "broken", the same picture
    // stands in faces and back, and the error is placed at back.
    const struct {
        std::string text;
        std::string place;
        std::string problem;
        // The defaults let a row leave out the faults it does not use; an empty fault makes the
        // decoder accept the file.
        std::string picture_fault = "";
        std::string sound_fault = "";
    } cases[] = {
        {scene(R"("faces": ["", ""], "start": "go", "back": "images/tile.png")"), n,
         "the class needy needs the field 'board' set"},
        {scene(R"("board": null, "faces": ["", ""], "start": "go", "back": "images/tile.png")"),
         n + "/fields/board", "the class needy needs the field 'board' set"},
        {scene(R"("board": "board", "faces": ["", ""], "start": "go", "back": "")"),
         n + "/fields/back", "the class needy needs the field 'back' set"},
        {scene(R"("board": "one", "faces": ["", ""], "start": "go", "back": "images/tile.png")"),
         n + "/fields/board", "the field 'board' has 1 children; the class needy needs at least 2"},
        {scene(R"("board": "board", "faces": [""], "start": "go", "back": "images/tile.png")"),
         n + "/fields/faces", "the field 'faces' has 1 entries; the class needy needs at least 2"},
        {scene(good, R"(, {"name": "t", "sprite": "images/text.png"})"), "/objects/4/sprite",
         "image 'images/text.png' is not a PNG picture"},
        {scene(good, R"(, {"name": "h", "sprite": "images/huge.png"})"), "/objects/4/sprite",
         "image 'images/huge.png' claims 20000x20000 pixels, more than the 4096x4096 a picture may "
         "have"},
        {scene(good), n + "/fields/back", "image 'images/tile.png' does not decode: broken",
         "broken"},
        {scene(good, R"(, {"name": "s", "audio": {"clip": "sounds/beep.ogg"}})"),
         "/objects/4/audio/clip", "sound 'sounds/beep.ogg' does not decode: cut short", "",
         "cut short"},
    };
    for (const auto& c : cases) {
        scene::JsonSceneLoader loader(dir, {}, reg);
        testing::RecordingHost host;
        Engine engine(host, loader);
        std::vector<std::unique_ptr<GameObject>> roots;
        SceneInfo info;
        // Checking is still off here, so the same text must load for play in spite of its fault.
        EXPECT_NO_THROW(loader.build_text(engine, "t.json", c.text, roots, info)) << c.problem;
        // Drops the objects of the first build, so the second starts from an empty list as the
        // first did.
        roots.clear();
        FakeDecoder decoder;
        decoder.picture = c.picture_fault;
        decoder.sound = c.sound_fault;
        // From here on the loader refuses what it let through above; the decoder is asked whether
        // pictures and sounds decode.
        loader.set_checking(true, &decoder);
        try {
            loader.build_text(engine, "t.json", c.text, roots, info);
            ADD_FAILURE() << c.problem << ": no error";
        } catch (const scene::SceneError& e) {
            EXPECT_EQ(e.place(), c.place) << c.problem;
            EXPECT_EQ(e.problem(), c.problem);
        }
    }
    scene::JsonSceneLoader loader(dir, {}, reg);
    testing::RecordingHost host;
    Engine engine(host, loader);
    std::vector<std::unique_ptr<GameObject>> roots;
    SceneInfo info;
    FakeDecoder decoder;
    loader.set_checking(true, &decoder);
    // The other side of the cases: a scene that meets its needs, with assets that decode, must
    // pass the check as well.
    EXPECT_NO_THROW(loader.build_text(engine, "t.json", scene(good), roots, info));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace pr
