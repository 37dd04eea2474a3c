#pragma once

#include <memory>
#include <string>

#include "platform/controller.hpp"

namespace pr {

class Engine;

// Lets an interstitial request through only when 30 seconds of frame time
// have passed since the last interstitial closed. One object serves the whole
// run: it sits on "DelayInterstitial", which survives scene loads.
class ShowInterstitialWithDelay : public Controller {
  public:
    explicit ShowInterstitialWithDelay(const ControllerContext& ctx);
    ~ShowInterstitialWithDelay() override;

    static constexpr float waitTimeInSeconds = 30.0f;

    // The pacing object of this engine, created on first use.
    static ShowInterstitialWithDelay* Instance(Engine& engine);

    void update() override;
    void ShowInterstitial();

    float current_time() const { return currentTime; }

  private:
    void CompleteMethod();

    float currentTime = 0;
    // The close callback may outlive this object inside the advertising
    // package; it checks this token before touching it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    static ShowInterstitialWithDelay* instance;
};

// "Wait " + seconds + "Seconds", with the seconds in general format of at
// most 7 significant digits: 17.5 gives "Wait 17.5Seconds".
std::string wait_line(float seconds_left);

}  // namespace pr
