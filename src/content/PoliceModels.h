// The police cars the chase sends: a black-and-white saloon and a dark blue interceptor, each
// with a light bar whose red and blue lamps flash in turn, and their pools.
#pragma once

#include <vector>

#include "game/base/PoolTypes.h"

namespace engine {
class Engine;
}

namespace content {

inline constexpr const char* kPoliceSaloonTemplate = "Police_Saloon";
inline constexpr const char* kPoliceInterceptorTemplate = "Police_Interceptor";
// The next car is taken from the pool before the one that leaves is returned: two per pool.
inline constexpr int kPoliceCopies = 2;

namespace policepart {
inline constexpr const char* kLightBar = "LightBar";
inline constexpr const char* kRedLamp = "LampRed";
inline constexpr const char* kBlueLamp = "LampBlue";
}  // namespace policepart

void registerPoliceModels(engine::Engine& engine);
// The "Police" and "PoliceInterceptor" pools.
std::vector<game::PoolData> policePools();

}  // namespace content
