/*
 * Holds the GLSL text for meshes, shadow depth, the composite, particles and the UI, plus a helper
 * that makes variants through #ifdef. Each vertex source hands its outputs to a fragment source by
 * matching names, and the attribute locations are fixed in the text, so the C++ vertex layouts
 * must agree with them. The lit, unlit and particle fragments repeat one vignette function whose
 * constants equal the composite's; change them together, or the scene will look different when
 * drawn straight into the window.
 */
#include "engine/render/shaders.h"

namespace Engine::Shaders {

// The text starts right after the opening parenthesis because #version must come first in a
// shader. The normal is left unnormalised, since interpolation would shorten it anyway and the
// fragment shader normalises it.
const char* const kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorldPos;
out vec3 vNormal;
out vec4 vShadowPos;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vShadowPos = uLightViewProj * world;
    gl_Position = uViewProj * world;
}
)";

// Ambient light is blended by the normal's height, and shadow dims only the direct light. Wrapping
// moves the dark limit from ndl 0 to -0.4, so a surface edge-on to the light still gets 0.4 / 1.4,
// about 0.29. Points outside the shadow map count as lit. With _HColor at zero, `lift` is 0 and
// both step() calls switch the highlight's scaling off; otherwise a colour of (1.6, 0.8, 0.4) is
// divided by its peak to (1, 0.5, 0.25), keeping its hue.
const char* const kLitFragment = R"(#version 300 es
precision mediump float;
in highp vec3 vWorldPos;
in vec3 vNormal;
in highp vec4 vShadowPos;
uniform vec4 _BaseColor;
uniform vec4 _HColor;
uniform float _Smoothness;
uniform float _Rim;
uniform float _ShadowStrength;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform highp vec3 uCameraPos;
uniform highp sampler2DShadow uShadowMap;
uniform highp vec2 uShadowTexel;
uniform float uShadowEnabled;
out vec4 fragColor;
// The vignette, laid on here when the scene is drawn straight into the
// window (uVignette 0: the composite lays it on instead).
uniform float uVignette;
uniform vec3 uVignetteColor;
uniform vec2 uAspect;
uniform vec2 uViewport;
vec3 Vignetted(vec3 color) {
    if (uVignette <= 0.0) return color;
    // As in the composite, which vignettes what the scene's 8-bit target holds.
    color = clamp(color, 0.0, 1.0);
    vec2 d = (gl_FragCoord.xy / uViewport - 0.5) * uAspect;
    float edge = smoothstep(0.25, 0.95, length(d) * 1.25);
    return mix(color, uVignetteColor, clamp(uVignette, 0.0, 1.0) * edge * 0.85);
}

float ShadowFactor() {
    highp vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
#ifdef CHEAP_LIGHT
    // One bilinear compare tap: harder edges for a fifth of the reads.
    return texture(uShadowMap, p);
#else
    // Five bilinear compare taps, spread wide: soft contact shadows at low cost.
    highp vec2 o = uShadowTexel * 1.6;
    float s = texture(uShadowMap, p);
    s += texture(uShadowMap, vec3(p.xy + vec2(o.x, o.y), p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(-o.x, o.y), p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(o.x, -o.y), p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(-o.x, -o.y), p.z));
    return s * 0.2;
#endif
}

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uCameraPos - vWorldPos);
    vec3 l = uLightDir;
    float ndl = dot(n, l);
    // Wrapped diffuse keeps the unlit side soft instead of black.
    float diffuse = clamp((ndl + 0.4) / 1.4, 0.0, 1.0);
    float shadow = mix(1.0, ShadowFactor(), _ShadowStrength * uShadowEnabled);
    vec3 base = _BaseColor.rgb;
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 color = base * (ambient + uLightColor * diffuse * shadow);
    vec3 h = normalize(l + v);
#ifdef CHEAP_LIGHT
    // Schlick's stand-in for pow(x, k): the same highlight, no exp or log per pixel.
    float ndh = max(dot(n, h), 0.0);
    float k = mix(10.0, 90.0, _Smoothness);
    float specular = ndh / (k - k * ndh + ndh) * _Smoothness * 0.55;
    float f = 1.0 - clamp(dot(n, v), 0.0, 1.0);
    float fresnel = f * f * f;
#else
    float specular = pow(max(dot(n, h), 0.0), mix(10.0, 90.0, _Smoothness)) * _Smoothness * 0.55;
    float fresnel = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 3.0);
#endif
    color += uLightColor * specular * shadow * step(0.0, ndl);
    color += mix(base, vec3(1.0), 0.6) * fresnel * _Rim;
    // The highlight lifts the surface's own colour and lights its rim: a
    // brighter stage keeps its hue instead of washing out to white.
    float lift = dot(_HColor.rgb, vec3(0.3333)) * _HColor.a;
    color *= 1.0 + 0.55 * (lift - 0.71) * step(0.001, lift);
    color += mix(base, vec3(1.0), 0.35) * fresnel * lift * 0.9;
    // Past full brightness a highlighted surface is scaled down as a whole:
    // clipping channels one by one would turn every pastel towards white.
    float peak = max(color.r, max(color.g, color.b));
    color /= mix(1.0, max(peak, 1.0), step(0.001, lift));
    fragColor = vec4(Vignetted(color), _BaseColor.a);
}
)";

// The vignette finds its place from gl_FragCoord, so uViewport must be the target's size in
// pixels. With uVignette 1 and uAspect (1, 1), the centre is unchanged, while a corner has length
// 0.707 * 1.25 = 0.88, an edge of about 0.97 and so a mix of about 0.83 towards the vignette
// colour.
const char* const kUnlitFragment = R"(#version 300 es
precision mediump float;
uniform vec4 _BaseColor;
out vec4 fragColor;
// The vignette, laid on here when the scene is drawn straight into the
// window (uVignette 0: the composite lays it on instead).
uniform float uVignette;
uniform vec3 uVignetteColor;
uniform vec2 uAspect;
uniform vec2 uViewport;
vec3 Vignetted(vec3 color) {
    if (uVignette <= 0.0) return color;
    // As in the composite, which vignettes what the scene's 8-bit target holds.
    color = clamp(color, 0.0, 1.0);
    vec2 d = (gl_FragCoord.xy / uViewport - 0.5) * uAspect;
    float edge = smoothstep(0.25, 0.95, length(d) * 1.25);
    return mix(color, uVignetteColor, clamp(uVignette, 0.0, 1.0) * edge * 0.85);
}
void main() { fragColor = vec4(Vignetted(_BaseColor.rgb), _BaseColor.a); }
)";

// Must transform positions just as kLitVertex computes vShadowPos, or the depths compared in
// ShadowFactor would not belong together.
const char* const kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPosition, 1.0); }
)";

// The empty body is enough: depth comes from the rasterised position, and no colour is written.
const char* const kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Vertices 0, 1 and 2 give p = (0, 0), (2, 0) and (0, 2), hence clip positions (-1, -1), (3, -1)
// and (-1, 3). That one triangle covers the whole screen, where vUv runs from 0 to 1, and it needs
// no vertex buffer.
const char* const kFullscreenVertex = R"(#version 300 es
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The scene is drawn over a clear of (0, 0, 0, 0) with "over" blending, so
// its alpha is how much of each pixel it covers: the backdrop gradient fills
// the rest here, in the same pass that adds the vignette, instead of a
// full-screen pass of its own. Without a backdrop the scene covers every pixel.
const char* const kCompositeFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uScene;
uniform vec4 _BottomColor;
uniform vec4 _TopColor;
uniform float uVignette;
uniform vec3 uVignetteColor;
uniform vec2 uAspect;
out vec4 fragColor;
vec3 Backdrop() {
    float t = smoothstep(0.0, 1.0, vUv.y);
    vec3 color = mix(_BottomColor.rgb, _TopColor.rgb, t);
    // A faint glow behind the play area lifts the middle of the screen.
    vec2 d = (vUv - vec2(0.5, 0.62)) * uAspect;
    color += vec3(0.07) * (1.0 - smoothstep(0.0, 0.7, length(d)));
    // Dither by a fraction of one 8-bit step so slow gradients do not band.
    float noise = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453);
    return color + (noise - 0.5) / 255.0;
}
void main() {
#ifdef BACKDROP_ONLY
    // The backdrop alone, under a scene drawn straight into the window.
    vec4 scene = vec4(0.0);
#else
    vec4 scene = texture(uScene, vUv);
#endif
    vec3 color = scene.rgb;
    if (scene.a < 1.0) color += Backdrop() * (1.0 - scene.a);
    vec2 d = (vUv - 0.5) * uAspect;
    float edge = smoothstep(0.25, 0.95, length(d) * 1.25);
    color = mix(color, uVignetteColor, clamp(uVignette, 0.0, 1.0) * edge * 0.85);
    fragColor = vec4(color, 1.0);
}
)";

// Corners are at ±1, so halving aSize makes it the full side of the quad: size 2 moves each corner
// by 1 along both camera axes.
const char* const kParticleVertex = R"(#version 300 es
layout(location = 0) in vec3 aCenter;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aSize;
uniform mat4 uViewProj;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec3 world = aCenter + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * (aSize * 0.5);
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// `r` is 0 at the centre and 1 where the disc touches the quad's sides; the corners, at 1.41, come
// out fully transparent. The fade starts at 0.7 and is half done at 0.85.
const char* const kParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
// The vignette, laid on here when the scene is drawn straight into the
// window (uVignette 0: the composite lays it on instead).
uniform float uVignette;
uniform vec3 uVignetteColor;
uniform vec2 uAspect;
uniform vec2 uViewport;
vec3 Vignetted(vec3 color) {
    if (uVignette <= 0.0) return color;
    // As in the composite, which vignettes what the scene's 8-bit target holds.
    color = clamp(color, 0.0, 1.0);
    vec2 d = (gl_FragCoord.xy / uViewport - 0.5) * uAspect;
    float edge = smoothstep(0.25, 0.95, length(d) * 1.25);
    return mix(color, uVignetteColor, clamp(uVignette, 0.0, 1.0) * edge * 0.85);
}
void main() {
    float r = length(vCorner);
    float alpha = 1.0 - smoothstep(0.7, 1.0, r);
    // A lighter core makes each disc read as a little glossy ball.
    vec3 color = mix(vColor.rgb, vec3(1.0), 0.35 * (1.0 - smoothstep(0.0, 0.5, r)));
    fragColor = vec4(Vignetted(color), vColor.a * alpha);
}
)";

// Turns pixels into clip space with y upwards: on an 800 x 600 screen, (400, 150) becomes (0,
// -0.5).
const char* const kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec3 aUvMode;
uniform vec2 uScreen;
out vec2 vLocal;
out vec4 vColor;
out vec4 vShape;
out vec3 vUvMode;
void main() {
    vLocal = aLocal;
    vColor = aColor;
    vShape = aShape;
    vUvMode = aUvMode;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// For shapes, `d` is negative inside, 0 on the outline and positive outside. With half size (50,
// 20) and radius 10, the point (50, 0) gives q = (10, -10), d = 10 + 0 - 10 = 0 and alpha 0.5. For
// text, 0.5 in the atlas is the glyph's edge; fwidth fits the blend to the drawn scale, and the
// floor of 0.01 keeps the two smoothstep edges apart.
const char* const kUiFragment = R"(#version 300 es
precision mediump float;
in vec2 vLocal;
in vec4 vColor;
in vec4 vShape;
in vec3 vUvMode;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    float alpha;
    if (vUvMode.z < 0.5 || vUvMode.z > 1.5) {
        // Rounded box distance: vShape = (half width, half height, corner radius, softness).
        vec2 q = abs(vLocal) - vShape.xy + vShape.z;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
        float soft = max(vShape.w, 0.75);
        alpha = 1.0 - smoothstep(-soft, soft, d);
        // Mode 2 paints everything but the shape (the iris around its hole).
        if (vUvMode.z > 1.5) alpha = 1.0 - alpha;
    } else {
        float dist = texture(uAtlas, vUvMode.xy).r;
        float width = max(fwidth(dist) * 0.75, 0.01);
        alpha = smoothstep(0.5 - width, 0.5 + width, dist);
    }
    fragColor = vec4(vColor.rgb, vColor.a * alpha);
}
)";

// Returns a new string, so a caller passing its c_str() to GL must keep the result alive
// meanwhile.
std::string WithDefine(const char* source, const char* name) {
    std::string text(source);
    const size_t line = text.find('\n');
    // The define goes on the second line because nothing but #version may come first; its own
    // newline keeps it apart from the source that follows.
    text.insert(line == std::string::npos ? text.size() : line + 1, std::string("#define ") + name + "\n");
    return text;
}

}  // namespace Engine::Shaders
