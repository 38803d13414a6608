// Draws the render world's scene through the main camera with OpenGL 3.3 core: opaque meshes
// (instanced by mesh), the sky gradient behind them, then alpha meshes back to front, additive
// meshes and the billboard and particle quads. Needs the GL context current for every call.
#pragma once

#include <memory>
#include <string>

namespace engine {

class RenderWorld;

namespace gl {

class ForwardRenderer {
  public:
    ForwardRenderer();
    ~ForwardRenderer();
    ForwardRenderer(const ForwardRenderer&) = delete;
    ForwardRenderer& operator=(const ForwardRenderer&) = delete;

    // Compiles the shaders and makes the buffers; false with the reason.
    bool init(std::string& error);
    // One frame into the bound framebuffer of width x height pixels (viewport and clear are the
    // caller's). Writes world.lastFrame; without a main camera nothing is drawn.
    void render(RenderWorld& world, int width, int height);
    // Whether render() will fill every pixel (with the scene or the sky behind it), so the
    // caller need only clear the depth buffer.
    bool fillsScreen() const;
    // Frees every GL object; the destructor does it too, if the context is still there.
    void shutdown();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace gl
}  // namespace engine
