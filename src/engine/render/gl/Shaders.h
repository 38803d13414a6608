// GLSL 3.30 sources of the forward renderer, compiled into the game so that nothing has to be
// found on disk at start-up.
#pragma once

namespace engine::gl {

// Lit, vertex-coloured, instanced meshes with fog.
extern const char* const kMeshVertexShader;
extern const char* const kMeshFragmentShader;
// The sky gradient on a full-screen triangle at the far plane.
extern const char* const kSkyVertexShader;
extern const char* const kSkyFragmentShader;
// Camera-facing round quads for billboards and particles.
extern const char* const kQuadVertexShader;
extern const char* const kQuadFragmentShader;

}  // namespace engine::gl
