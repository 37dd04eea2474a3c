/*
 * Checks that stopping one controller's routines ends those that wait and leaves another
 * controller's running. The fixture loads a scene with two steppers and runs frames on a recording
 * host; the routines log a line before and after each wait, so the order of the log shows which
 * went on.
 */
#include <gtest/gtest.h>

#include "platform/engine.hpp"
#include "support/test_host.hpp"

namespace pr {
namespace {

using testing::Frames;
using testing::RecordingHost;
using testing::TextSceneLoader;

// Starts numbered routines that log each step; one of them may stop every
// routine of its owner from inside its own second step.
class stepper : public Controller {
  public:
    using Controller::Controller;
    void go(int id, bool stop_from_inside = false) {
        engine().start_routine(*this, steps(id, stop_from_inside), "steps");
    }
    Routine steps(int id, bool stop_from_inside) {
        std::string tag = std::to_string(id);
        engine().log(tag + " step 1");
        co_await wait_seconds(1);
        engine().log(tag + " step 2");
        // Counts the routine that is running as well. Its body goes on to the next wait and is not
        // resumed from there, so its step 3 is never logged.
        if (stop_from_inside) stopped = engine().stop_routines(*this);
        co_await wait_seconds(1);
        engine().log(tag + " step 3");
    }
    // Stays -1 until a stop was made, which tells "not reached" from "stopped none".
    int stopped = -1;
};

struct RoutineStop : ::testing::Test {
    RoutineStop() {
        registry.add(scene::ClassBuilder<stepper>("stepper").build());
        loader.scenes[0] = R"({"version": 1, "objects": [
            {"name": "a", "controllers": [{"class": "stepper"}]},
            {"name": "b", "controllers": [{"class": "stepper"}]}]})";
        engine = std::make_unique<Engine>(host, loader, 1);
        frames = std::make_unique<Frames>(Frames{*engine});
        frames->run();
    }
    stepper& at(const std::string& path) {
        return static_cast<stepper&>(*engine->find(path)->controllers().at(0));
    }
    scene::Registry registry;
    TextSceneLoader loader{registry};
    RecordingHost host;
    // Declared after the registry, loader and host, so it is destroyed before them.
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Frames> frames;
};

TEST_F(RoutineStop, StopsOnlyTheOwnersWaitingRoutines) {
    at("a").go(1);
    at("a").go(2);
    at("b").go(3);
    // Both routines have already logged step 1, as a start runs up to the first wait.
    EXPECT_EQ(engine->stop_routines(at("a")), 2);
    EXPECT_EQ(engine->stop_routines(at("a")), 0);
    frames->run(150);
    EXPECT_EQ(host.of("log"), (std::vector<std::string>{"1 step 1", "2 step 1", "3 step 1",
                                                        "3 step 2", "3 step 3"}));
    // The owner can start new routines afterwards.
    at("a").go(4);
    frames->run(60);
    EXPECT_EQ(host.of("log").back(), "4 step 2");
    EXPECT_FALSE(host.has_errors());
}

TEST_F(RoutineStop, ARoutineMayStopItselfAndItsSiblings) {
    at("a").go(1, true);
    // Puts routine 2 ten frames behind, so it is still in its first wait when routine 1 stops
    // both.
    frames->run(10);
    at("a").go(2);
    at("b").go(3);
    frames->run(200);
    EXPECT_EQ(at("a").stopped, 2);
    EXPECT_EQ(host.of("log"), (std::vector<std::string>{"1 step 1", "2 step 1", "3 step 1",
                                                        "1 step 2", "3 step 2", "3 step 3"}));
    EXPECT_FALSE(host.has_errors());
}

}  // namespace
}  // namespace pr
