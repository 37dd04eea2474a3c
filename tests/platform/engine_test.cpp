/*
 * Drives a whole engine frame by frame and checks what a recording host was told. A probe
 * controller, named in scene text and built through the registry, logs as it goes and throws when
 * one of its flags is set, so call order and fault handling can be read from the host's "log" and
 * "error" entries. The fixture holds registry, loader, host, engine and frames; a test calls start
 * with its scenes and then runs frames before it looks objects up. Input comes through the frames
 * helper or a hand-made FrameInput given to step. The last test checks the random range without an
 * engine.
 */
#include "platform/engine.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/int_table.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"
#include "support/test_host.hpp"

namespace pr {
namespace {

using testing::Frames;
using testing::RecordingHost;
using testing::TextSceneLoader;

// A controller that records what the engine calls, and can be told to fail.
class probe : public Controller {
  public:
    // Runs before the scene's fields are filled in: tag still holds its default, so the tests
    // expect "p created" even from a probe whose scene text says "a".
    explicit probe(const ControllerContext& c) : Controller(c) {
        // Thrown ahead of the log line, so a failed creation leaves an error but no "created"
        // entry.
        if (fail_create) throw std::runtime_error("bad creation");
        engine().log(tag_or("probe") + " created");
    }
    // Logs before it throws, so the log shows that start was reached even when it fails.
    void start() override {
        engine().log(tag + " start");
        if (fail_start) throw std::runtime_error("bad start");
    }
    void update() override {
        // Counted before the throw, so failed calls count too; the fault test relies on this.
        ++updates;
        if (fail_update) throw std::out_of_range("no such key");
    }
    void on_gui() override {
        // Read afresh on each call, so a test can open the window between two frames by setting
        // the flag.
        if (!window) return;
        // Positions inside the body are relative to the window: the button at 5,100 in a window at
        // 10,20 lies at 15,120 on the screen. The body captures this, so the probe must still
        // exist when it runs.
        engine().gui().window(0, {10, 20, 200, 200}, "Win", [this](int) {
            engine().gui().skin().button.font_size = 40;
            if (engine().gui().button({5, 100, 190, 40}, "Go")) engine().log(tag + " go");
            if (fail_gui) throw std::runtime_error("bad window");
        });
        // Set outside the window's body; the layout test reads this 25 and the body's 40 back from
        // the same skin after the frame.
        engine().gui().skin().window.font_size = 25;
    }
    // The log line after the request shows that asking for a scene does not cut off the caller or
    // destroy the probe under it.
    void later() {
        engine().load_scene(next);
        engine().log(tag + " after load request");
    }
    void boom() { throw std::runtime_error("bad click"); }
    // The name given here is the one a fault is reported under, as in "probe.steps: bad step".
    void go() { engine().start_routine(*this, steps(), "steps"); }
    // A coroutine: it gives control back at each co_await and is resumed from a later frame. It
    // reads tag and fail_routine through this after every wait, so it must not be resumed once the
    // probe is gone. At 60 frames a second, step 2 comes after 60 frames and step 3 after 90.
    Routine steps() {
        engine().log(tag + " step 1");
        co_await wait_seconds(1);
        engine().log(tag + " step 2");
        if (fail_routine) throw std::runtime_error("bad step");
        co_await wait_seconds(0.5);
        engine().log(tag + " step 3");
    }
    std::string tag_or(const std::string& d) const { return tag.empty() ? d : tag; }

    // Static because the constructor needs it before any scene field is set. It is shared by all
    // probes, so a test that raises it must lower it again.
    static bool fail_create;
    std::string tag = "p";
    int next = 1;
    bool fail_start = false;
    bool fail_update = false;
    bool fail_gui = false;
    bool fail_routine = false;
    bool window = false;
    int updates = 0;
};
bool probe::fail_create = false;

// The strings here are the ones the scene texts must use, and they also show up in error entries
// such as "probe.boom: bad click". The updates counter is not registered, as tests read it
// straight from the object.
scene::Registry probe_registry() {
    scene::Registry r;
    r.add(scene::ClassBuilder<probe>("probe")
              .field("tag", &probe::tag)
              .field("next", &probe::next)
              .field("fail_start", &probe::fail_start)
              .field("fail_update", &probe::fail_update)
              .field("fail_gui", &probe::fail_gui)
              .field("fail_routine", &probe::fail_routine)
              .field("window", &probe::window)
              .action("later", &probe::later)
              .action("boom", &probe::boom)
              .action("go", &probe::go)
              .build());
    return r;
}

// Takes the inside of the objects array: zero or more JSON objects with commas between them and no
// brackets. Tests that need other top-level keys, such as world or backdrop, write the whole text
// themselves.
std::string scene_with(const std::string& objects) {
    return R"({"version": 1, "objects": [)" + objects + "]}";
}

// Member order matters: destruction runs backwards, so frames and engine go first, while the host,
// loader and registry they were built on still exist.
struct EngineTest : ::testing::Test {
    scene::Registry registry = probe_registry();
    TextSceneLoader loader{registry};
    RecordingHost host;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Frames> frames;

    // Builds the engine but runs no frame, so a test can still set the screen size, or make
    // creation fail, before the scene's objects are made.
    void start(std::map<int, std::string> scenes) {
        loader.scenes = std::move(scenes);
        engine = std::make_unique<Engine>(host, loader, 7);
        frames = std::make_unique<Frames>(Frames{*engine});
    }
    // The cast is unchecked: path must name an existing object whose first controller is a probe.
    // An object without controllers makes at(0) throw.
    probe& probe_at(const std::string& path) {
        return static_cast<probe&>(*engine->find(path)->controllers().at(0));
    }
};

// Three runs, three stages: the first brings up scene 0, the second carries out the queued click
// that asks for scene 1, and the third makes the change.
TEST_F(EngineTest, SceneLoadIsDeferredAndEndsTheOldScene) {
    start({{0, scene_with(R"({"name": "a", "controllers": [{"class": "probe",
                              "fields": {"tag": "a", "next": 1}}],
                              "button": {"onClick": [{"class": "probe", "action": "later"}]}})")},
           {1, scene_with(R"({"name": "b", "controllers": [{"class": "probe",
                              "fields": {"tag": "b"}}]})")}});
    frames->run();
    EXPECT_EQ(engine->current_scene(), 0);
    engine->queue_click(engine->find("a")->button());
    frames->run();
    // The operation that asked for the load ran to its end; scene 0 still stands.
    EXPECT_EQ(engine->current_scene(), 0);
    EXPECT_NE(engine->find("a"), nullptr);
    frames->run();
    EXPECT_EQ(engine->current_scene(), 1);
    EXPECT_EQ(engine->find("a"), nullptr);
    // The second "p created" comes from the probe in scene 1; its tag "b" shows only from start
    // on.
    EXPECT_EQ(host.of("log"),
              (std::vector<std::string>{"p created", "a start", "a after load request", "p created",
                                        "b start"}));
}

TEST_F(EngineTest, RoutineRunsFirstStepAtOnceAndResumesAfterGameTime) {
    start({{0, scene_with(R"({"name": "a", "controllers": [{"class": "probe"}]})")}});
    frames->run();
    // Called outside any frame, yet step 1 is logged before the call returns: the routine runs up
    // to its first wait at once.
    probe_at("a").go();
    EXPECT_EQ(host.of("log").back(), "p step 1");
    frames->run(59);  // 59 frames of 1/60 s: not yet one second
    EXPECT_EQ(host.of("log").back(), "p step 1");
    // Frame 60 completes the full second and step 2 runs in that same frame. The next wait of 0.5
    // s then takes 30 more.
    frames->run(1);
    EXPECT_EQ(host.of("log").back(), "p step 2");
    frames->run(30);
    EXPECT_EQ(host.of("log").back(), "p step 3");
}

TEST_F(EngineTest, RoutinesEndWithTheirScene) {
    start({{0, scene_with(R"({"name": "a", "controllers": [{"class": "probe"}]})")},
           {1, scene_with(R"({"name": "b"})")}});
    frames->run();
    probe_at("a").go();
    engine->load_scene(1);
    // 120 frames are two seconds, longer than the 1.5 s the routine needs, so a log that still
    // ends at step 1 means the routine was dropped, not merely waiting.
    frames->run(120);
    EXPECT_EQ(host.of("log").back(), "p step 1");
    EXPECT_FALSE(host.has_errors());
}

TEST_F(EngineTest, HiddenAndSwitchedOffCollidersAreNeverHit) {
    start({{0, scene_with(R"(
        {"name": "low", "position": [100, 100], "size": [100, 100], "collider": true},
        {"name": "high", "position": [100, 100], "size": [100, 100], "collider": true},
        {"name": "off", "position": [400, 100], "size": [100, 100], "collider": {"enabled": false}},
        {"name": "parent", "active": false, "children": [
           {"name": "hidden", "position": [700, 100], "size": [100, 100], "collider": true}]})")}});
    frames->run();
    // "low" and "high" cover the same place; the later one in the scene wins.
    EXPECT_EQ(engine->overlap_point({100, 100}), &engine->find("high")->collider());
    EXPECT_EQ(engine->overlap_point({400, 100}), nullptr);
    EXPECT_EQ(engine->overlap_point({700, 100}), nullptr);
    EXPECT_EQ(engine->overlap_point({900, 900}), nullptr);
    // No frame runs between this change and the next query: hit tests follow the active flags at
    // once.
    engine->find("high")->set_active(false);
    EXPECT_EQ(engine->overlap_point({100, 100}), &engine->find("low")->collider());
    // "hidden" was never switched off itself, so activating its parent is enough.
    engine->find("parent")->set_active(true);
    EXPECT_EQ(engine->overlap_point({700, 100}), &engine->find("hidden")->collider());
}

// A tap finds the last button in scene order under it whose object and every
// object above it are active.
TEST_F(EngineTest, OnlyButtonsActiveInTheHierarchyAreTapped) {
    start({{0, scene_with(R"(
        {"name": "low", "position": [100, 100], "size": [100, 100], "button": {}},
        {"name": "high", "position": [100, 100], "size": [100, 100], "button": {}},
        {"name": "parent", "active": false, "children": [
           {"name": "hidden", "position": [700, 100], "size": [100, 100], "button": {}}]},
        {"name": "outer", "children": [{"name": "mid", "active": false, "children": [
           {"name": "deep", "position": [400, 100], "size": [100, 100], "button": {}}]}]})")}});
    frames->run();
    EXPECT_EQ(engine->button_at({100, 100}), &engine->find("high")->button());
    EXPECT_EQ(engine->button_at({700, 100}), nullptr);
    EXPECT_EQ(engine->button_at({400, 100}), nullptr);
    EXPECT_EQ(engine->button_at({900, 900}), nullptr);
    engine->find("high")->set_active(false);
    EXPECT_EQ(engine->button_at({100, 100}), &engine->find("low")->button());
    engine->find("parent")->set_active(true);
    EXPECT_EQ(engine->button_at({700, 100}), &engine->find("parent/hidden")->button());
    // Only "mid" was off in this chain, so one switch makes "deep" tappable. The path names every
    // object from the top down.
    engine->find("outer/mid")->set_active(true);
    EXPECT_EQ(engine->button_at({400, 100}), &engine->find("outer/mid/deep")->button());
}

TEST_F(EngineTest, FaultsEndOnlyTheCallAndTheControllerGoesOn) {
    start({{0, scene_with(R"({"name": "a", "controllers": [{"class": "probe",
              "fields": {"fail_start": true, "fail_update": true, "fail_gui": true,
                         "fail_routine": true, "window": true}}],
              "button": {"onClick": [{"class": "probe", "action": "boom"}]}})")}});
    frames->run(3);
    probe& p = probe_at("a");
    // The throw in start did not keep update from being called, nor did a throw in one update stop
    // the next.
    EXPECT_EQ(p.updates, 3);
    // The click waits for the next frame, while go starts its routine at once; both faults fall
    // within the 61 frames that follow.
    engine->queue_click(engine->find("a")->button());
    p.go();
    frames->run(61);
    auto errors = host.of("error");
    auto has = [&](const std::string& text) {
        return std::find(errors.begin(), errors.end(), text) != errors.end();
    };
    // An entry reads class, dot, operation, colon and the exception's text. The operation is Start
    // or Update, the window's number and title, the action's name, or the routine's name.
    EXPECT_TRUE(has("probe.Start: bad start"));
    EXPECT_TRUE(has("probe.Update: no such key"));
    EXPECT_TRUE(has("probe.window 0 \"Win\": bad window"));
    EXPECT_TRUE(has("probe.boom: bad click"));
    EXPECT_TRUE(has("probe.steps: bad step"));
    // 3 frames before and 61 after: one update per frame, although each of them threw.
    EXPECT_EQ(p.updates, 64);
    frames->run(60);
    EXPECT_EQ(host.of("log").back(), "p step 2");  // the failed routine ended
}

TEST_F(EngineTest, FailedCreationLeavesTheSceneStanding) {
    start({{0, scene_with(R"({"name": "a", "controllers": [{"class": "probe"}]},
                             {"name": "b"})")}});
    // Raised after start, because the probe is made during the first frame and not when the engine
    // is built.
    probe::fail_create = true;
    frames->run(2);
    probe::fail_create = false;
    // Exactly one entry after two frames: the failed creation is not tried again.
    EXPECT_EQ(host.of("error"), std::vector<std::string>{"probe.create: bad creation"});
    EXPECT_TRUE(engine->find("a")->controllers().empty());
    EXPECT_NE(engine->find("b"), nullptr);
}

TEST_F(EngineTest, SurvivorsOutliveSceneLoads) {
    start({{0, scene_with(R"({"name": "a"})")}, {1, scene_with(R"({"name": "b"})")}});
    frames->run();
    GameObject& keep = engine->create_object("DelayInterstitial");
    engine->dont_destroy_on_load(keep);
    auto* p = engine->add_controller<probe>(keep, "probe");
    // Stops the test on null, since p is used right after.
    ASSERT_NE(p, nullptr);
    p->go();
    engine->load_scene(1);
    // The routine began before the load and its wait of 60 frames runs on across the scene change;
    // 61 leaves one to spare.
    frames->run(61);
    // Compares addresses: it is the same object that survives, so references to it stay valid
    // across the load.
    EXPECT_EQ(engine->find("DelayInterstitial"), &keep);
    EXPECT_EQ(engine->find("a"), nullptr);
    EXPECT_EQ(host.of("log").back(), "p step 2");
}

TEST_F(EngineTest, HiddenControllersAreNotCalled) {
    start({{0, scene_with(R"({"name": "a", "active": false,
                              "controllers": [{"class": "probe"}]})")}});
    frames->run(3);
    // The controller already exists while its object is inactive; only its updates are held back.
    // Later the count is 2, for the two active frames, with nothing made up for the three before.
    EXPECT_EQ(probe_at("a").updates, 0);
    engine->find("a")->set_active(true);
    frames->run(2);
    EXPECT_EQ(probe_at("a").updates, 2);
    EXPECT_EQ(host.of("log").back(), "p start");
}

TEST_F(EngineTest, GuiWindowsAreLaidOutAfterThePassAndButtonsActOnClick) {
    start({{0, scene_with(R"({"name": "a", "controllers": [{"class": "probe",
                              "fields": {"window": true}}]})")}});
    frames->run();
    // Must hold before element 0 is read.
    ASSERT_EQ(engine->gui().last_windows().size(), 1u);
    EXPECT_EQ(engine->gui().last_windows()[0].title, "Win");
    EXPECT_EQ(engine->gui().skin().window.font_size, 25);
    EXPECT_EQ(engine->gui().skin().button.font_size, 40);
    frames->tap({100, 140});  // inside the "Go" button at 15,120 190x40
    EXPECT_EQ(host.of("log").back(), "p go");
    // Presses the button by its label in the next frame, with no pointer involved.
    engine->gui().press_next("Go");
    frames->run();
    // Four entries: created, start, one "go" from the tap and one from press_next, so neither
    // press counted twice.
    EXPECT_EQ(host.of("log").size(), 4u);
}

TEST_F(EngineTest, AWindowThatOpensUnderAFingerDoesNotTakeItsTap) {
    start({{0, scene_with(R"({"name": "a", "controllers": [{"class": "probe"}]})")}});
    frames->run();
    probe& p = probe_at("a");
    FrameInput in;
    in.pointer = {100, 140};  // where the window's "Go" button will be
    in.pointer_pressed = true;
    engine->step(in);
    p.window = true;  // the window opens after the finger went down
    in.pointer_pressed = false;
    in.pointer_released = true;
    // The release now lies over "Go", but the press began before the window was there, so it is no
    // click.
    engine->step(in);
    frames->run();
    // The empty check comes first because back() on an empty vector is undefined.
    EXPECT_TRUE(host.of("log").empty() || host.of("log").back() != "p go");
    frames->tap({100, 140});  // a tap on the open window's button acts
    EXPECT_EQ(host.of("log").back(), "p go");
}

TEST_F(EngineTest, RetainedButtonsClickOnReleaseOverTheSameButton) {
    // The button's object has no probe of its own: the onClick entry names just class and action,
    // and the controller on "a" answers it.
    start({{0, scene_with(R"(
        {"name": "a", "controllers": [{"class": "probe"}]},
        {"name": "btn", "position": [540, 960], "size": [200, 100],
         "button": {"onClick": [{"class": "probe", "action": "go"}]},
         "children": [{"name": "label", "text": {"text": "GO"}}]})")}});
    frames->run();
    EXPECT_EQ(engine->find("btn")->find_text_in_children()->text(), "GO");
    FrameInput in;
    in.pointer = {540, 960};
    in.pointer_pressed = true;
    engine->step(in);
    in.pointer_pressed = false;
    in.pointer_released = true;
    in.pointer = {10, 10};  // released elsewhere: no click
    engine->step(in);
    frames->run();
    EXPECT_TRUE(host.of("log").back() != "p step 1");
    frames->tap({540, 960});
    // One more frame, so that a queued click is carried out before the log is read.
    frames->run();
    EXPECT_EQ(host.of("log").back(), "p step 1");
    engine->find("btn")->button().set_interactable(false);
    // Empties the record, so the check below sees only what the disabled button causes.
    host.take();
    frames->tap({540, 960});
    frames->run();
    EXPECT_TRUE(host.of("log").empty());
}

TEST_F(EngineTest, CameraFitsTheWorldIntoAnyScreen) {
    start({{0, scene_with(R"({"name": "a", "position": [540, 960], "size": [10, 10],
                              "collider": true})")}});
    frames->width = 540;
    frames->height = 1200;  // taller than 9:16: the world is centred vertically
    frames->run();
    // The scale is the smaller of 540/1080 and 1200/1920, so 0.5. The world is then 960 high,
    // which leaves 120 above and below: y is 960 * 0.5 + 120 = 600.
    Vec2 s = engine->main_camera().world_to_screen({540, 960});
    EXPECT_FLOAT_EQ(s.x, 270);
    EXPECT_FLOAT_EQ(s.y, 600);
    // The way back must land within 5 units of the centre to hit the 10x10 collider.
    Vec3 w = engine->main_camera().screen_to_world({270, 600, 0});
    EXPECT_NE(engine->overlap_point({w.x, w.y}), nullptr);
}

TEST_F(EngineTest, TheBannerStripIsKeptClearOfTheWorld) {
    start({{0, R"({"version": 1, "backdrop": "images/tile.png", "objects": [{"name": "a"}]})"}});
    frames->run();
    float before = engine->main_camera().world_to_screen(Vec2{540, 1920}).y;
    EXPECT_FLOAT_EQ(before, 1920);
    engine->ads().show_banner(BannerPosition::bottom, BannerType::smart);
    frames->run();
    float banner = engine->ads().reserved_bottom(1080, 1920);
    ASSERT_GT(banner, 0);
    // The world's bottom edge has to rise by the banner's height; the 1 allows for rounding.
    EXPECT_LE(engine->main_camera().world_to_screen(Vec2{540, 1920}).y, 1920 - banner + 1);
    DrawList list;
    engine->draw(list);
    ASSERT_FALSE(list.commands.empty());
    EXPECT_TRUE(list.commands[0].cover);  // the backdrop fills the whole screen
    EXPECT_EQ(list.commands[0].rect, (Rect{0, 0, 1080, 1920}));
}

// The scene's own world and a landscape one: the engine takes the one that
// shows larger, moves the objects that stand elsewhere there at once when
// the screen changes shape, and leaves the others (and their children,
// relative to them) alone.
TEST_F(EngineTest, ASceneTakesTheLayoutThatShowsLargestAndRelaysOnAResize) {
    start({{0, R"({"version": 1, "world": [1080, 1920], "layouts": {"landscape": [1920, 1080]},
                  "objects": [
        {"name": "a", "position": [540, 1500], "size": [200, 100], "collider": true,
         "layouts": {"landscape": {"position": [1500, 540], "size": [300, 150]}},
         "children": [{"name": "kid", "position": [0, 30], "size": [10, 10]}]},
        {"name": "still", "position": [100, 100], "size": [50, 50]}]})"}});
    // An empty layout name stands for the scene's own world; a and size are what object "a" must
    // then have.
    struct Case {
        int width, height;
        const char* layout;
        Vec2 a, size;
    };
    // One engine goes through all cases in order, and every step changes the layout. At 1200x1000
    // the own world shows at 1000/1920 = 0.52 and the landscape one at 1200/1920 = 0.625, so
    // landscape wins. At 1000x1000 both give 0.52, and the own world is taken although landscape
    // was in use.
    for (const Case& c : {Case{1080, 1920, "", {540, 1500}, {200, 100}},
                          Case{1920, 1080, "landscape", {1500, 540}, {300, 150}},
                          Case{1000, 1000, "", {540, 1500}, {200, 100}},  // a tie
                          Case{1200, 1000, "landscape", {1500, 540}, {300, 150}},
                          Case{540, 960, "", {540, 1500}, {200, 100}}}) {
        frames->width = c.width;
        frames->height = c.height;
        frames->run();
        EXPECT_EQ(engine->layout_name(), c.layout) << c.width << "x" << c.height;
        GameObject* a = engine->find("a");
        EXPECT_FLOAT_EQ(a->position.x, c.a.x);
        EXPECT_FLOAT_EQ(a->position.y, c.a.y);
        EXPECT_FLOAT_EQ(a->size.x, c.size.x);
        // The child has no layout of its own and keeps its offset of 30: its y is 1530 in the own
        // world and 570 in landscape.
        EXPECT_FLOAT_EQ(engine->find("a/kid")->world_position().y, c.a.y + 30);
        EXPECT_FLOAT_EQ(engine->find("still")->position.x, 100);
        // The pointer finds the object where it now stands.
        Vec2 at = engine->main_camera().world_to_screen(a->world_position());
        Vec3 w = engine->main_camera().screen_to_world({at.x, at.y, 0});
        EXPECT_EQ(engine->overlap_point({w.x, w.y}), a->find_collider());
    }
}

// The camera fits each scene's own world, also when the next scene opens on
// a screen of the same size and the frames between change nothing.
TEST_F(EngineTest, ASceneOpenedOnTheSameScreenIsFittedToItsOwnWorld) {
    start({{0, R"({"version": 1, "world": [1080, 1920], "layouts": {"landscape": [1920, 1080]},
                  "objects": [{"name": "a"}]})"},
           {1, R"({"version": 1, "world": [2160, 1920], "objects": [{"name": "b"}]})"}});
    frames->width = 1920;
    frames->height = 1080;
    frames->run(3);
    EXPECT_EQ(engine->layout_name(), "landscape");
    EXPECT_FLOAT_EQ(engine->main_camera().world_to_screen(Vec2{1920, 1080}).x, 1920);
    engine->load_scene(1);
    frames->run(3);
    ASSERT_NE(engine->find("b"), nullptr);
    EXPECT_EQ(engine->layout_name(), "");
    // 2160x1920 into 1920x1080: scale 0.5625, centred across.
    const Vec2 corner = engine->main_camera().world_to_screen(Vec2{2160, 1920});
    EXPECT_FLOAT_EQ(corner.y, 1080);
    // The world is 2160 * 0.5625 = 1215 wide on the screen, so its right edge lies at (1920 +
    // 1215) / 2 = 1567.5.
    EXPECT_FLOAT_EQ(corner.x, (1920 + 2160 * 0.5625f) / 2);
}

// The world is fitted inside the insets; so are the banner and the gate.
TEST_F(EngineTest, TheWorldTheBannerAndTheGateKeepInsideTheInsets) {
    start({{0, scene_with(R"({"name": "a"})")}});
    engine->ads().show_banner(BannerPosition::bottom, BannerType::smart);
    FrameInput in;
    in.width = 1920;
    in.height = 1080;
    in.insets = {132, 20, 100, 63};
    engine->step(in);
    // Asked between two steps, so that the second one runs with both banner and gate up.
    engine->gate().ask("https://example.org/");
    engine->step(in);
    const Rect safe = engine->safe_area();
    // The insets take 132 + 100 from the width and 20 + 63 from the height, which leaves 1688x997.
    EXPECT_EQ(safe, (Rect{132, 20, 1920 - 232, 1080 - 83}));
    Vec2 top_left = engine->main_camera().world_to_screen({0, 0});
    Vec2 bottom_right = engine->main_camera().world_to_screen({1080, 1920});
    EXPECT_GE(top_left.x, safe.x);
    EXPECT_GE(top_left.y, safe.y);
    EXPECT_LE(bottom_right.x, safe.x + safe.width);
    auto targets = engine->overlay_targets();
    ASSERT_GE(targets.size(), 2u);
    for (const auto& t : targets) {
        EXPECT_GE(t.rect.x, safe.x) << t.name;
        EXPECT_GE(t.rect.y, safe.y) << t.name;
        EXPECT_LE(t.rect.x + t.rect.width, safe.x + safe.width + 0.01f) << t.name;
        EXPECT_LE(t.rect.y + t.rect.height, safe.y + safe.height + 0.01f) << t.name;
        if (t.name == "ads/banner") {
            // The world ends where the banner begins, give or take half a pixel.
            EXPECT_LE(bottom_right.y, t.rect.y + 0.5f);
        }
    }
    // Insets that leave no screen are not trusted.
    in.insets = {1000, 0, 1000, 0};
    // Left and right take 2000 of the 1920 pixels, so the whole screen is used instead.
    engine->step(in);
    EXPECT_EQ(engine->safe_area(), (Rect{0, 0, 1920, 1080}));
}

TEST_F(EngineTest, OnlyWebAddressesAreOpened) {
    start({{0, scene_with(R"({"name": "a"})")}});
    frames->run();
    engine->open_url("https://example.org/x?id=1");
    // A web address is handed to the host only after the gate has been answered.
    ASSERT_TRUE(frames->pass_gate());
    // The wrong scheme here and the space in the next address are each refused with an error, and
    // neither brings the gate up.
    engine->open_url("file:///etc/passwd");
    engine->open_url("https://example.org/a b");
    EXPECT_EQ(host.of("url"), std::vector<std::string>{"https://example.org/x?id=1"});
    EXPECT_EQ(host.of("error").size(), 2u);
    EXPECT_FALSE(engine->gate().open());
}

TEST(RandomRange, StaysInHalfOpenRangeAndCoversIt) {
    Random r(42);
    std::vector<int> seen(5, 0);
    for (int i = 0; i < 5000; ++i) {
        int v = r.range(3, 8);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 8);
        // Shifts 3..7 to the indexes 0..4.
        ++seen[static_cast<std::size_t>(v - 3)];
    }
    // About 1000 of each value are expected. The fixed seed makes the counts the same on every
    // run.
    for (int n : seen) EXPECT_GT(n, 800);
    EXPECT_EQ(r.range(4, 5), 4);
    // An empty range gives its lower bound.
    EXPECT_EQ(r.range(4, 4), 4);
    // Equal seeds must give equal sequences.
    Random a(9);
    Random b(9);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
}

}  // namespace
}  // namespace pr
