// The first menu page: play leads to the garage, options opens the options popup.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class LandingPage : public engine::Component {
  public:
    void OnClickPlay();
    void OnClickOptions();
    void OnClickRemoveAds() {}
    void SetActive(bool state) { gameObject().setActive(state); }
};

}  // namespace game
