// The first menu page: play leads to the garage, options opens the options popup. Opening it
// offers the daily bonus when a claim is due, once a day.
#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ResetOnCopy.h"

namespace game {

class LandingPage : public engine::Component {
  public:
    void OnClickPlay();
    void OnClickOptions();
    void OnClickRemoveAds() {}
    void SetActive(bool state) { gameObject().setActive(state); }

    void onEnable() override;

  private:
    struct Runtime {
        int64_t offeredOnDay = -1;  // the UTC day the daily bonus was last offered on
    };
    engine::ResetOnCopy<Runtime> run_;
};

}  // namespace game
