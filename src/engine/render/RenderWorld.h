// What every frame's picture shares: the screen size, the sky (gradient, fog, sun and ambient
// light), named sky materials a world or an ambience can switch to, and what the last frame
// cost. The engine owns one; headless it holds the same state and nothing is drawn.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Mesh.h"
#include "math/Vector3G.h"

namespace engine {

class Renderer;
class MeshRenderer;
class Billboard;
class ParticleSystem;
class Camera;

struct SkySettings {
    Color zenith{0.25f, 0.45f, 0.85f, 1};
    Color horizon{0.75f, 0.85f, 0.95f, 1};
    Color ground{0.35f, 0.35f, 0.33f, 1};
    // Linear fog from fogStart to fogEnd world units from the camera, towards fogColor.
    Color fogColor{0.75f, 0.85f, 0.95f, 1};
    float fogStart = 120;
    float fogEnd = 420;
    // Direction the sunlight travels (from the sun towards the ground), normalised on use.
    Tessel::Vector3G sunDirection{-0.35f, -0.8f, 0.45f};
    Color sunColor{1, 0.96f, 0.88f, 1};
    float sunIntensity = 1;
    // Set by refreshEnvironmentLighting() from the sky colours.
    Color ambient{0.45f, 0.5f, 0.55f, 1};
};

// The sky's full-screen pass counts as one draw call of one triangle.
struct RenderStats {
    uint32_t drawCalls = 0;
    uint32_t triangles = 0;
    uint32_t instances = 0;  // objects drawn, instanced ones counted one by one
};

class RenderWorld {
  public:
    // Room for a full race's renderers, so that showing pooled objects never allocates.
    static constexpr size_t kReservedMeshes = 4096;
    static constexpr size_t kReservedOthers = 1024;
    RenderWorld();

    SkySettings sky;

    // Registered sky materials, by name (the configuration asset refers to them).
    void defineSkyMaterial(std::string name, const SkySettings& settings);
    const SkySettings* skyMaterial(std::string_view name) const;
    // Makes the named sky current; false (and nothing changes) for an unknown name.
    bool applySkyMaterial(std::string_view name);
    const std::string& currentSkyMaterial() const { return currentSky_; }
    // Ambient light worked out again from the current sky colours.
    void refreshEnvironmentLighting();
    // Counts refreshes, so tests can see that one happened.
    uint32_t lightingRefreshes() const { return refreshes_; }

    // Pixels; the windowed driver keeps it up to date, headless it stays 1280 x 720.
    int screenWidth = 1280;
    int screenHeight = 720;
    float aspect() const { return screenHeight > 0 ? float(screenWidth) / screenHeight : 1.0f; }

    // Written by the backend after each drawn frame.
    RenderStats lastFrame;

    // What can be drawn: the active and enabled renderers and cameras of live scenes, by kind,
    // in no particular order. The components list themselves as they are enabled and disabled.
    const std::vector<MeshRenderer*>& meshRenderers() const { return meshes_; }
    const std::vector<Billboard*>& billboards() const { return billboards_; }
    const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }
    const std::vector<Camera*>& cameras() const { return cameras_; }
    void attach(Renderer& r);
    void detach(Renderer& r);
    void attach(Camera& c);
    void detach(Camera& c);

  private:
    // Lets find() take a string_view without making a string.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    std::unordered_map<std::string, SkySettings, NameHash, std::equal_to<>> skies_;
    std::vector<MeshRenderer*> meshes_;
    std::vector<Billboard*> billboards_;
    std::vector<ParticleSystem*> particles_;
    std::vector<Renderer*> others_;
    std::vector<Camera*> cameras_;
    std::string currentSky_;
    uint32_t refreshes_ = 0;
};

}  // namespace engine
