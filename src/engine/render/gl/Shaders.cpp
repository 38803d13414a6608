#include "engine/render/gl/Shaders.h"

namespace engine::gl {

// Instance attributes 3..5 are the model matrix rows that make world x, y, z from (local, 1);
// the normal goes through the cofactor matrix, which stays right under non-uniform scale.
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

out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec3 vEmission;

void main() {
    vec4 p = vec4(aPosition, 1.0);
    vWorld = vec3(dot(iWorldX, p), dot(iWorldY, p), dot(iWorldZ, p));
    vec3 r0 = vec3(iWorldX.x, iWorldY.x, iWorldZ.x);
    vec3 r1 = vec3(iWorldX.y, iWorldY.y, iWorldZ.y);
    vec3 r2 = vec3(iWorldX.z, iWorldY.z, iWorldZ.z);
    vec3 c0 = cross(r1, r2);
    float mirror = dot(r0, c0) < 0.0 ? -1.0 : 1.0;
    vNormal = mirror * (aNormal.x * c0 + aNormal.y * cross(r2, r0) + aNormal.z * cross(r0, r1));
    vColor = aColor * iTint;
    vEmission = iEmission.rgb;
    gl_Position = uViewProjection * vec4(vWorld, 1.0);
}
)";

// uFogMode 0 fades towards the fog colour; 1 (additive surfaces) fades to nothing, so a glow
// in the fog does not brighten it.
const char* const kMeshFragmentShader = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec3 vEmission;

uniform vec3 uCameraPosition;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform int uUnlit;
uniform int uFogMode;

out vec4 fragColor;

void main() {
    vec3 c = vColor.rgb;
    if (uUnlit == 0) {
        float n2 = dot(vNormal, vNormal);
        vec3 n = n2 > 0.0 ? vNormal * inversesqrt(n2) : vec3(0.0, 1.0, 0.0);
        c *= uAmbient + uSunColor * max(dot(n, uToSun), 0.0);
    }
    c += vEmission;
    float d = distance(vWorld, uCameraPosition);
    float fog = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
    c = uFogMode == 0 ? mix(c, uFogColor, fog) : c * (1.0 - fog);
    fragColor = vec4(c, vColor.a);
}
)";

// Depth 1 (w = z): drawn after the opaque pass, the sky only fills what nothing covered.
const char* const kSkyVertexShader = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The view ray from the camera basis; uRight and uUp are scaled to the frustum's edges.
const char* const kSkyFragmentShader = R"(#version 330 core
in vec2 vNdc;

uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;

out vec4 fragColor;

void main() {
    vec3 dir = normalize(uForward + vNdc.x * uRight + vNdc.y * uUp);
    float h = dir.y;
    vec3 c = h >= 0.0 ? mix(uHorizon, uZenith, sqrt(h))
                      : mix(uHorizon, uGround, clamp(-h * 12.0, 0.0, 1.0));
    fragColor = vec4(c, 1.0);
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
