// What a run's report says of the adverts: each advert shown (its kind, network and outcome),
// the rewards the game paid for them, and the loads asked of the networks.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace engine {
class Engine;
}

namespace rushline {

void writeAdsReport(engine::Engine& engine, nlohmann::json& report);

}  // namespace rushline
