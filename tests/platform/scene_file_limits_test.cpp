// Scene files that once took the app down instead of failing with a message.
#include <gtest/gtest.h>

#include <string>

#include "platform/draw_list.hpp"
#include "platform/engine.hpp"
#include "support/test_host.hpp"

namespace pr {
namespace {

using testing::Frames;
using testing::RecordingHost;
using testing::TextSceneLoader;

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
            for (int i = 1; i <= 64; ++i) place += "/children/0";
            EXPECT_EQ(host.of("error")[0],
                      "scene0.json: " + place + ": objects nest deeper than 64 levels");
            EXPECT_TRUE(engine.roots().empty());
        }
    }
}

}  // namespace
}  // namespace pr
