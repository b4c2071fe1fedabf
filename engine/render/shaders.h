#pragma once
// GLSL ES 3.00 sources of the renderer's programs (WebGL 2 and phones run the same).

namespace engine::render::shaders {

// Instanced flat-shaded primitives. Colours are squared into a rough linear space for lighting and
// square-rooted back, which keeps the light falloff soft without a full sRGB pipeline.
inline constexpr const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    mat3 m = mat3(model);
    // Normal matrix of a rotation times a scale, without an inverse per vertex.
    vec3 inv2 = vec3(1.0 / max(dot(m[0], m[0]), 1e-8), 1.0 / max(dot(m[1], m[1]), 1e-8),
                     1.0 / max(dot(m[2], m[2]), 1e-8));
    vNormal = m * (aNormal * inv2);
    vWorld = world.xyz;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kLitFragment = R"(#version 300 es
precision highp float;
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
uniform vec3 uSunDirection;  // towards the sun
uniform vec3 uSunColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uFogColor;
uniform vec3 uCameraPosition;
uniform vec2 uFog;  // start and end distance
uniform float uUnlit;
uniform float uOpaque;
out vec4 fragColor;
// Bright surfaces in full sun roll off softly instead of clipping to flat white.
vec3 shoulder(vec3 x) {
    const float knee = 0.72;
    vec3 over = max(x - knee, 0.0);
    return min(x, vec3(knee)) + (1.0 - knee) * (1.0 - exp(-over / (1.0 - knee)));
}
void main() {
    vec3 n = normalize(vNormal);
    vec3 albedo = vColor.rgb * vColor.rgb;
    float sun = max(dot(n, uSunDirection), 0.0);
    vec3 hemi = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
    vec3 lit = albedo * (hemi + uSunColor * sun);
    lit = mix(shoulder(lit), albedo, uUnlit);
    vec3 c = sqrt(lit);
    float fog = smoothstep(uFog.x, uFog.y, distance(vWorld, uCameraPosition));
    c = mix(c, uFogColor, fog * 0.85);
    // Opaque surfaces leave alpha at 0: the shadow pass accumulates its darkness there.
    fragColor = vec4(c, uOpaque > 0.5 ? 0.0 : vColor.a);
}
)";

// A full-screen triangle.
inline constexpr const char* kFullscreenVertex = R"(#version 300 es
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The sky by the elevation of the view ray through each pixel, so it stays right as the camera tilts.
// uMode 1 darkens the frame by the shadow darkness kept in alpha (drawn with its own blend state).
inline constexpr const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform float uMode;
out vec4 fragColor;
void main() {
    if (uMode > 0.5) { fragColor = vec4(0.0); return; }
    vec4 a = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float t = dir.y;
    vec3 c = mix(uHorizon, uTop, pow(clamp(t, 0.0, 1.0), 0.55));
    c = mix(c, uHorizon * 0.88, clamp(-t * 2.5, 0.0, 1.0));
    fragColor = vec4(c, 0.0);
}
)";

// Round blob shadows lying on the ground: the darkness goes into alpha with a max blend, so
// overlapping shadows of one soldier's parts do not stack up into black.
inline constexpr const char* kShadowVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aFootprint;  // centre x, z and the first half axis on the ground
layout(location = 2) in vec4 aShadow;     // second half axis, strength, squareness
uniform mat4 uViewProjection;
uniform float uHeight;
out vec2 vUv;
out float vStrength;
out float vSquare;
void main() {
    vUv = aCorner;
    vStrength = aShadow.z;
    vSquare = aShadow.w;
    vec2 p = aFootprint.xy + aFootprint.zw * aCorner.x + aShadow.xy * aCorner.y;
    gl_Position = uViewProjection * vec4(p.x, uHeight, p.y, 1.0);
}
)";

// Ellipses under round things, rounded rectangles under boxes (walls, crates, carts).
inline constexpr const char* kShadowFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in float vStrength;
in float vSquare;
out vec4 fragColor;
void main() {
    vec2 q = abs(vUv);
    float round = length(vUv);
    float square = pow(pow(q.x, 6.0) + pow(q.y, 6.0), 1.0 / 6.0);
    float d = mix(round, square, vSquare);
    float a = vStrength * (1.0 - smoothstep(0.4, 1.0, d));
    fragColor = vec4(0.0, 0.0, 0.0, a);
}
)";

// Particle quads, facing the camera or lying in their system's plane: the two axes come per particle.
inline constexpr const char* kParticleVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentre;  // xyz, size
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aAxisX;   // xyz, rotation (radians)
layout(location = 4) in vec4 aAxisY;   // xyz, sprite kind
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
flat out int vSprite;
void main() {
    float c = cos(aAxisX.w), s = sin(aAxisX.w);
    vec2 r = vec2(aCorner.x * c - aCorner.y * s, aCorner.x * s + aCorner.y * c);
    vec3 world = aCentre.xyz + (aAxisX.xyz * r.x + aAxisY.xyz * r.y) * (aCentre.w * 0.5);
    vUv = aCorner;
    vColor = aColor;
    vSprite = int(aAxisY.w + 0.5);
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

inline constexpr const char* kParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
flat in int vSprite;
out vec4 fragColor;
void main() {
    float d = length(vUv);
    float a;
    if (vSprite == 1) {
        a = 1.0;
    } else if (vSprite == 2) {
        a = smoothstep(0.5, 0.72, d) * (1.0 - smoothstep(0.85, 1.0, d));
    } else {
        float k = clamp(1.0 - d, 0.0, 1.0);
        a = k * k * (3.0 - 2.0 * k);
    }
    a *= vColor.a;
    if (a < 0.004) discard;
    fragColor = vec4(vColor.rgb, a);
}
)";

// Screen-space coloured triangles in pixels, origin top left (the stats overlay).
inline constexpr const char* kOverlayVertex = R"(#version 300 es
layout(location = 0) in vec2 aPixel;
layout(location = 1) in vec4 aColor;
uniform vec2 uScreen;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = vec4(aPixel.x / uScreen.x * 2.0 - 1.0, 1.0 - aPixel.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

inline constexpr const char* kOverlayFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

}  // namespace engine::render::shaders
