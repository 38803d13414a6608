/*
 * Copies the advert history and load counters of the engine's advert service, and the game
 * manager's count of paid rewards, into three keys of the report: ads, rewards_paid and ads_loads.
 */
#include "main/AdsReport.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/ads/AdService.h"
#include "engine/app/Engine.h"
#include "game/ads/AdsManager.h"

namespace rushline {

void writeAdsReport(engine::Engine& engine, nlohmann::json& report) {
    const engine::AdService& ads = engine.ads();
    // Made an array from the start, so that a run without adverts writes [] rather than null.
    nlohmann::json shown = nlohmann::json::array();
    for (const engine::AdService::Record& r : ads.history()) {
        shown.push_back({{"kind", std::string(engine::toString(r.format))},
                         {"network", r.network},
                         {"outcome", r.outcome}});
    }
    report["ads"] = shown;
    const game::AdsManager* manager = game::AdsManager::Existing();
    report["rewards_paid"] = manager ? manager->RewardsPaid() : 0;
    report["ads_loads"] = {{"requested", ads.loadsRequested()},
                           {"filled", ads.loadsFilled()},
                           {"online", ads.online()}};
}

}  // namespace rushline
