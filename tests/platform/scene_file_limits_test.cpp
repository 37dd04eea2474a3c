// Scene files that once took the app down instead of failing with a message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controller.hpp"
#include "platform/draw_list.hpp"
#include "platform/engine.hpp"
#include "platform/scene/registry.hpp"
#include "support/test_host.hpp"

namespace pr {
namespace {

using testing::Frames;
using testing::RecordingHost;
using testing::TextSceneLoader;

// Writes one chain of objects, depth levels deep: nested(2) is an n that holds an n with an empty
// children list. Both loops run depth times, so the brackets balance.
std::string nested(int depth) {
    std::string s = R"({"version": 1, "objects": [)";
    for (int i = 0; i < depth; ++i) s += R"({"name": "n", "children": [)";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s + "]}";
}

TEST(SceneFileLimits, DeepNestingFailsWithTheFileAndPlaceInsteadOfOverflowingTheStack) {
    struct Case {
        int depth;
        bool loads;
    };
    // 64 is the deepest nesting that loads and 65 the first that fails; 20000 shows that the
    // reader gives up at the limit instead of following the whole chain.
    for (Case c : {Case{64, true}, Case{65, false}, Case{20000, false}}) {
        SCOPED_TRACE(c.depth);
        scene::Registry registry;
        TextSceneLoader loader(registry);
        loader.scenes = {{0, nested(c.depth)}};
        RecordingHost host;
        Engine engine(host, loader);
        Frames{engine}.run(2);
        DrawList frame;
        engine.draw(frame);
        if (c.loads) {
            EXPECT_FALSE(host.has_errors());
            EXPECT_NE(engine.find("n"), nullptr);
        } else {
            ASSERT_EQ(host.of("error").size(), 1u);
            std::string place = "/objects/0";
            // The place is that of the first object past the limit. "/objects/0" is level 1, so 64
            // steps below it is level 65, the same for a chain of 65 or of 20000.
            for (int i = 1; i <= 64; ++i) place += "/children/0";
            EXPECT_EQ(host.of("error")[0],
                      "scene0.json: " + place + ": objects nest deeper than 64 levels");
            // A refused file leaves no part of its tree behind.
            EXPECT_TRUE(engine.roots().empty());
        }
    }
}

// An error's place is found after a value nested far deeper than objects
// may be (a binding the reader has not reached yet).
TEST(SceneFileLimits, AnErrorIsPlacedPastAValueNestedDeeperThanTheStack) {
    // As many brackets close as open, so the text stays well-formed and the fault to report is the
    // misspelt key of the second object.
    std::string deep(200000, '[');
    deep += std::string(200000, ']');
    scene::Registry registry;
    TextSceneLoader loader(registry);
    loader.scenes = {{0, R"({"version": 1, "objects": [{"name": "a", "button": {"onClick": [)" +
                             deep + R"(]}}, {"name": "b", "sprit": 1}]})"}};
    RecordingHost host;
    Engine engine(host, loader);
    Frames{engine}.run(2);
    ASSERT_EQ(host.of("error").size(), 1u);
    EXPECT_EQ(host.of("error")[0], "scene0.json: /objects/1/sprit: unknown field 'sprit'");
}

// Has a single int field, so a scene that names it can fail on the number alone.
struct numbered : Controller {
    using Controller::Controller;
    int n = 0;
};

// Numbers beyond int's range: a grid size once went through a float-to-int
// cast that has no defined result, an int field once wrapped into another
// value, and a version of 2^32 + 1 once read as version 1.
TEST(SceneFileLimits, NumbersBeyondIntFailInsteadOfWrapping) {
    scene::Registry registry;
    registry.add(scene::ClassBuilder<numbered>("numbered").field("n", &numbered::n).build());
    const std::string grid_error = "a grid needs 1 to 64 whole columns and rows";
    struct Case {
        std::string scene;
        std::string error;  // "" when it loads
    };
    // dims goes into the text unquoted, so the reader meets a number such as 1e39 exactly as
    // written.
    auto grid = [](const std::string& dims) {
        return R"({"version": 1, "grids": {"images/grid.png": )" + dims + R"(}, "objects": []})";
    };
    auto field = [](const std::string& n) {
        return R"({"version": 1, "objects": [{"name": "a", "controllers": [{"class": "numbered",
                   "fields": {"n": )" +
               n + "}}]}]}";
    };
    // 1e39 is past the range of float, while 3e9 fits a float but not an int, whose largest value
    // is 2147483647. 2.5 is in range but not whole. For the int field both ends of the range load,
    // and 2147483648, one past the upper end, fails. 18446744073709551615 is 2^64 - 1, which would
    // read as -1 if cut to 32 bits.
    for (const Case& c : std::vector<Case>{
             {grid("[4, 4]"), ""},
             {grid("[1e39, 3]"), "scene0.json: /grids/images/grid.png: " + grid_error},
             {grid("[3e9, 3]"), "scene0.json: /grids/images/grid.png: " + grid_error},
             {grid("[-3e9, 3]"), "scene0.json: /grids/images/grid.png: " + grid_error},
             {grid("[2.5, 3]"), "scene0.json: /grids/images/grid.png: " + grid_error},
             {field("2147483647"), ""},
             {field("-2147483648"), ""},
             {field("2147483648"),
              "scene0.json: /objects/0/controllers/0/fields/n: the integer 2147483648 is out of "
              "range"},
             {field("18446744073709551615"),
              "scene0.json: /objects/0/controllers/0/fields/n: the integer 18446744073709551615 "
              "is out of range"},
             {R"({"version": 4294967297, "objects": []})",
              "scene0.json: /version: unsupported version, expected 1"},
         }) {
        SCOPED_TRACE(c.scene);
        TextSceneLoader loader(registry);
        loader.scenes = {{0, c.scene}};
        RecordingHost host;
        Engine engine(host, loader);
        Frames{engine}.run(1);
        if (c.error.empty()) {
            // The message after << is evaluated only when the check fails, so there is a first
            // error to index.
            EXPECT_FALSE(host.has_errors()) << host.of("error")[0];
        } else {
            // Compares the whole list, so a second error from the same file would fail too.
            EXPECT_EQ(host.of("error"), std::vector<std::string>{c.error});
        }
    }
}

}  // namespace
}  // namespace pr
