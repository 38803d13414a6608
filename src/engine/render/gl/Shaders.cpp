#include "engine/render/gl/Shaders.h"

namespace engine::gl {

// Instance attributes 3..5 are the model matrix rows that make world x, y, z from (local, 1);
// the normal goes through the cofactor matrix, which stays right under non-uniform scale.
// Light and fog distance are worked out per vertex: the faces are flat, so the light is the
// same at every corner, and the fog changes too slowly across a face to show the difference.
// That leaves a fragment one blend towards the fog colour (black for additive surfaces, so a
// glow in the fog fades instead of brightening it).
const char* const kMeshVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iWorldX;
layout(location = 4) in vec4 iWorldY;
layout(location = 5) in vec4 iWorldZ;
layout(location = 6) in vec4 iTint;
layout(location = 7) in vec4 iEmission;

uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec2 uFogScaleBias;
uniform int uUnlit;

out vec4 vColor;
out float vFog;

void main() {
    vec4 p = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(iWorldX, p), dot(iWorldY, p), dot(iWorldZ, p));
    vec4 c = aColor * iTint;
    if (uUnlit == 0) {
        vec3 r0 = vec3(iWorldX.x, iWorldY.x, iWorldZ.x);
        vec3 r1 = vec3(iWorldX.y, iWorldY.y, iWorldZ.y);
        vec3 r2 = vec3(iWorldX.z, iWorldY.z, iWorldZ.z);
        vec3 c0 = cross(r1, r2);
        float mirror = dot(r0, c0) < 0.0 ? -1.0 : 1.0;
        vec3 n = mirror * (aNormal.x * c0 + aNormal.y * cross(r2, r0) + aNormal.z * cross(r0, r1));
        float n2 = dot(n, n);
        n = n2 > 0.0 ? n * inversesqrt(n2) : vec3(0.0, 1.0, 0.0);
        c.rgb *= uAmbient + uSunColor * max(dot(n, uToSun), 0.0);
    }
    vColor = vec4(c.rgb + iEmission.rgb, c.a);
    vFog = distance(world, uCameraPosition) * uFogScaleBias.x + uFogScaleBias.y;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

const char* const kMeshFragmentShader = R"(#version 330 core
in vec4 vColor;
in float vFog;

uniform vec3 uFogColor;

out vec4 fragColor;

void main() {
    fragColor = vec4(mix(vColor.rgb, uFogColor, clamp(vFog, 0.0, 1.0)), vColor.a);
}
)";

// The sky's colour at the corners of a screen grid at depth 1, drawn after the opaque pass so
// it only fills what nothing covered. The view ray comes from the camera basis; uRight and uUp
// are scaled to the frustum's edges.
const char* const kSkyVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aNdc;

uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;

out vec3 vColor;

void main() {
    vec3 dir = normalize(uForward + aNdc.x * uRight + aNdc.y * uUp);
    float h = dir.y;
    vColor = h >= 0.0 ? mix(uHorizon, uZenith, sqrt(h))
                      : mix(uHorizon, uGround, clamp(-h * 12.0, 0.0, 1.0));
    gl_Position = vec4(aNdc, 1.0, 1.0);
}
)";

const char* const kSkyFragmentShader = R"(#version 330 core
in vec3 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";

const char* const kQuadVertexShader = R"(#version 330 core
layout(location = 0) in vec4 iCenterSize;
layout(location = 1) in vec4 iColor;

uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;

out vec2 vCorner;
out vec4 vColor;
out vec3 vWorld;

void main() {
    vec2 corner = vec2((gl_VertexID & 1) == 1 ? 1.0 : -1.0, (gl_VertexID & 2) == 2 ? 1.0 : -1.0);
    vec3 w = iCenterSize.xyz +
             (uCameraRight * corner.x + uCameraUp * corner.y) * (0.5 * iCenterSize.w);
    vCorner = corner;
    vColor = iColor;
    vWorld = w;
    gl_Position = uViewProjection * vec4(w, 1.0);
}
)";

// A soft disc: bright in the middle, nothing at the rim.
const char* const kQuadFragmentShader = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
in vec3 vWorld;

uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform int uFogMode;

out vec4 fragColor;

void main() {
    float r2 = dot(vCorner, vCorner);
    if (r2 >= 1.0) discard;
    float falloff = (1.0 - r2) * (1.0 - r2);
    float d = distance(vWorld, uCameraPosition);
    float fog = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
    vec3 c = uFogMode == 0 ? mix(vColor.rgb, uFogColor, fog) : vColor.rgb * (1.0 - fog);
    fragColor = vec4(c, vColor.a * falloff);
}
)";

}  // namespace engine::gl
