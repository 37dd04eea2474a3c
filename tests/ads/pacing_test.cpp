/*
 * Tests when a request for an interstitial goes through and when it is told to wait, using a scene
 * whose button makes the request. The fixture clicks the button, runs frames to let time pass, and
 * compares the lines the host collected. Taking those lines empties the collection, so an expected
 * list covers only what happened since the last take. Time is counted in frames, 60 to the second.
 */
#include <gtest/gtest.h>

#include "ads/ShowInterstitialWithDelay.hpp"
#include "platform/packages/house_ads.hpp"
#include "shell/scenes_under_test.hpp"

namespace pr {
namespace {

// The fixture loads this scene as both 0 and 1, so a test can change scenes and still find the
// button.
const char* kScene = R"({"version": 1, "objects": [
    {"name": "ads", "controllers": [{"class": "ButtonScript"}]},
    {"name": "button", "position": [540, 960], "size": [300, 150],
     "button": {"onClick": [{"class": "ButtonScript", "action": "ButtonClick"}]}}]})";

struct Pacing : ::testing::Test {
    testing::ScenesUnderTest s{{{0, kScene}, {1, kScene}}};
    void SetUp() override {
        s.start(0);
        // Drops the lines of the start itself, so that each test begins with an empty log.
        s.host.take();
    }
    void request() {
        // The click is only queued here; running the frames delivers it.
        s.engine->queue_click(s.engine->find("button")->button());
        s.frames->run();
    }
    // The cast to a reference throws if another package is installed, so this is not for tests
    // that replace the ads package.
    HouseAds& ads() { return dynamic_cast<HouseAds&>(s.engine->ads()); }
    // The "kind: text" lines of the log, the debug writer and the package.
    std::vector<std::string> seen() {
        // Lines of other kinds are dropped for good, because take has already removed them from
        // the host.
        std::vector<std::string> out;
        for (auto& l : s.host.take()) {
            if (l.starts_with("log: ") || l.starts_with("screen: ") || l.starts_with("ads: ")) {
                out.push_back(l);
            }
        }
        return out;
    }
    ShowInterstitialWithDelay& pacing() { return *ShowInterstitialWithDelay::Instance(*s.engine); }
};

// AWAKE is expected although SetUp emptied the log: the pacing object is created by the first
// request, not by the scene's start.
TEST_F(Pacing, TheFirstRequestAfterStartShowsAnInterstitialAtOnce) {
    request();
    EXPECT_EQ(seen(), (std::vector<std::string>{"log: AWAKE", "screen: ShowInterstitial",
                                                "ads: interstitial"}));
    EXPECT_NE(s.engine->find("/DelayInterstitial"), nullptr);
}

TEST_F(Pacing, TwoRequestsBeforeTheCloseBothReachThePackage) {
    request();
    request();
    EXPECT_EQ(seen(), (std::vector<std::string>{"log: AWAKE", "screen: ShowInterstitial",
                                                "ads: interstitial", "screen: ShowInterstitial",
                                                "ads: interstitial"}));
}

TEST_F(Pacing, AfterACloseRequestsWaitThirtySecondsOfFrameTime) {
    request();
    ads().close_interstitial();
    // Throws away the lines of the first request and the close, so the next list holds only the
    // wait.
    seen();
    s.frames->run(600);  // ten seconds
    request();
    // Added up frame by frame in float, so that the rounding matches the counter's; a plain 10
    // could print a different remainder.
    float counted = 0;
    for (int i = 0; i < 600; ++i) counted += static_cast<float>(1.0 / 60.0);
    EXPECT_EQ(seen(), std::vector<std::string>{"screen: " + wait_line(30.0f - counted)});
    EXPECT_NEAR(pacing().current_time(), 10.0f, 0.05f);
    EXPECT_FALSE(ads().interstitial_open());
    s.frames->run(1200);
    request();
    EXPECT_EQ(seen(), (std::vector<std::string>{"screen: ShowInterstitial", "ads: interstitial"}));
    // The counter stopped at the first value that reached 30.
    EXPECT_GE(pacing().current_time(), 30.0f);
    // The counter may pass 30 by less than one frame.
    EXPECT_LT(pacing().current_time(), 30.0f + 1.0f / 60.0f);
}

// The requests are only a second apart, far less than the thirty seconds that would apply after a
// close.
TEST_F(Pacing, WithoutACloseEveryRequestGoesThrough) {
    for (int i = 0; i < 3; ++i) {
        request();
        s.frames->run(60);
    }
    int shown = 0;
    for (auto& l : seen()) shown += l == "ads: interstitial";
    EXPECT_EQ(shown, 3);
}

TEST_F(Pacing, TheTimerSurvivesSceneLoads) {
    request();
    ads().close_interstitial();
    auto* before = &pacing();
    s.frames->run(900);  // 15 s on this screen
    s.engine->load_scene(1);
    s.frames->run(2);
    // The same address shows that the object itself outlived the load.
    EXPECT_EQ(&pacing(), before);
    request();
    // About 15 seconds have passed, so a little under 15 remain; a timer restarted by the load
    // would report nearly 30.
    EXPECT_NE(seen().back().find("Wait 14.9"), std::string::npos);
    s.frames->run(900);
    request();
    EXPECT_EQ(seen().back(), "ads: interstitial");
    EXPECT_EQ(s.host.of("log").size(), 0u);  // one AWAKE only, taken above
}

// A package that keeps every close callback, so a test can run one late or twice.
class KeepingAds : public Advertising {
  public:
    explicit KeepingAds(Host& host) : host_(host) {}
    void initialize() override {}
    void show_banner(BannerPosition, BannerType) override {}
    void show_interstitial(std::function<void()> on_closed) override {
        // Kept and not called, so the interstitial counts as open until the test runs the
        // callback.
        closes.push_back(std::move(on_closed));
    }
    void screen_write(const std::string& text) override { host_.emit("screen", text); }
    std::vector<std::function<void()>> closes;

  private:
    Host& host_;
};

TEST_F(Pacing, ACloseWhileWaitingResetsTheTimeAgain) {
    auto keeping = std::make_unique<KeepingAds>(s.host);
    // Taken before ownership moves to the engine; it stays valid while the engine holds the
    // package.
    KeepingAds& ads = *keeping;
    s.engine->set_packages(std::move(keeping), nullptr, nullptr);
    request();
    ASSERT_EQ(ads.closes.size(), 1u);
    ads.closes[0]();
    s.frames->run(300);
    EXPECT_NEAR(pacing().current_time(), 5.0f, 0.05f);
    ads.closes[0]();  // the same interstitial reported closed once more
    // The second close is not ignored: the five seconds already counted are lost and the wait
    // starts over.
    EXPECT_EQ(pacing().current_time(), 0.0f);
    auto lines = seen();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "screen: Reset time"), 2);
}

// Trailing zeros are dropped, so 30.0 prints as 30. Seven significant digits turn 29.98333... into
// 29.98333, and very small values take an exponent of at least two digits.
TEST(PacingLine, GeneralFormatWithAtMostSevenDigits) {
    EXPECT_EQ(wait_line(17.5f), "Wait 17.5Seconds");
    EXPECT_EQ(wait_line(30.0f), "Wait 30Seconds");
    EXPECT_EQ(wait_line(20.0f), "Wait 20Seconds");
    EXPECT_EQ(wait_line(30.0f - 1.0f / 60.0f), "Wait 29.98333Seconds");
    EXPECT_EQ(wait_line(0.25f), "Wait 0.25Seconds");
    EXPECT_EQ(wait_line(0.000001907349f), "Wait 1.907349E-06Seconds");
}

TEST(PacingInstance, ADestroyedObjectCountsAsNone) {
    // The second run has a new engine. An instance remembered from the first would show up as a
    // missing AWAKE or as the wrong engine.
    for (int run = 0; run < 2; ++run) {
        testing::ScenesUnderTest s{{{0, kScene}}};
        s.start(0);
        auto* p = ShowInterstitialWithDelay::Instance(*s.engine);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(ShowInterstitialWithDelay::Instance(*s.engine), p);
        EXPECT_EQ(s.host.of("log"), std::vector<std::string>{"AWAKE"}) << "run " << run;
        EXPECT_EQ(&p->engine(), s.engine.get());
    }
}

}  // namespace
}  // namespace pr
