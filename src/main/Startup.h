// What the executable settles before a run: where the player's data and the configuration
// asset live, loading the asset, and checking the chosen world and car against it.
#pragma once

#include <optional>
#include <string>

#include "engine/app/Engine.h"
#include "main/CommandLine.h"

namespace rushline {

engine::EngineConfig engineConfig(const Options& options);

// --config, else the asset next to the executable when the game is installed, else the one in
// the source tree it was built from.
std::string configurationFile(const Options& options, const char* argv0);

// Loads and checks the configuration asset; on failure says why (and where) and returns false.
bool loadConfiguration(const std::string& file, engine::Engine& engine, bool headless);

// The advert networks' settings: the --ads-settings file (each bad field named on stderr, its
// default kept) and the --ads-* options over it.
void applyAdSettings(const Options& options, engine::Engine& engine);

// What is wrong with --world or --car for the loaded configuration, for the user.
std::optional<std::string> unknownChoice(const Options& options);

}  // namespace rushline
