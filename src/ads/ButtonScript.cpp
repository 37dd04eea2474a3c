/*
 * Sets up advertising when the button starts and passes each click to the engine's pacing object.
 */
#include "ads/ButtonScript.hpp"

#include "ads/ShowInterstitialWithDelay.hpp"
#include "platform/engine.hpp"

namespace pr {

void ButtonScript::start() {
    engine().ads().initialize();
}

void ButtonScript::ButtonClick() {
    // Null when the pacing controller could not be added; the click then does nothing.
    if (auto* pacing = ShowInterstitialWithDelay::Instance(engine())) pacing->ShowInterstitial();
}

void register_ButtonScript(scene::Registry& registry) {
    registry.add(scene::ClassBuilder<ButtonScript>("ButtonScript")
                     .action("ButtonClick", &ButtonScript::ButtonClick)
                     .build());
}

}  // namespace pr
