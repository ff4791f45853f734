/*
 * Draws a finished RenderFrame through OpenGL: the sun's shadow map, then each camera's batches,
 * then the canvas on top. Draw runs the whole sequence and fills one instance buffer that the
 * shadow and world passes both read. When the quality level asks for scaling, FXAA or
 * multisampling, the world goes into an offscreen target first and is then brought to the window.
 * Meshes and pictures are copied to the GPU on first use, keyed by id and version, and dropped
 * again after a long idle spell. The GL calls in the methods, constructor and destructor included,
 * need the same context to be current.
 */
#include "engine/render/GlRenderer.h"

#include <algorithm>
#include <cstddef>

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/EngineLog.h"
#include "engine/render/Material.h"

namespace engine {

namespace {

// Kept to what GLSL ES 3.00 accepts so the same text serves the phone.
constexpr const char* kWorldVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 aColor;
layout(location = 9) in vec4 iUvRect;
layout(location = 10) in vec4 iLights;
uniform mat4 uViewProjection;
uniform vec3 uEye;
uniform vec3 uShadowViewEye;
uniform vec3 uShadowViewForward;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out float vDistance;
out vec3 vWorld;
out float vViewDepth;
flat out vec4 vLights;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vNormal = mat3(model) * aNormal;
    // The instance's part of its picture (all of it but for atlas pictures).
    vUv = iUvRect.xy + vec2(aUv.x, 1.0 - aUv.y) * iUvRect.zw;
    vColor = iColor * aColor;
    vDistance = length(world.xyz - uEye);
    vWorld = world.xyz;
    // Depth along the view the cascades were fitted to (the world camera's, also for a held
    // item's pass), which picks the cascade.
    vViewDepth = dot(world.xyz - uShadowViewEye, uShadowViewForward);
    vLights = iLights;
    gl_Position = uViewProjection * world;
}
)";

// Medium precision is enough for colours, light and fog on a phone's GPU; the texture
// coordinates and world positions keep high precision because floors repeat their picture many
// times over and a map spans hundreds of metres.
// CUTOUT (the alpha-tested variant) is the only one that discards: a discard costs a tile-based
// GPU its hidden-surface removal, so plain opaque surfaces never pay for it.
// Light adds up in linear values: pictures and colours are stored as the screen shows them
// (gamma 2.2), turned linear here, lit, scaled by the exposure, rolled off by the tone map's
// shoulder and turned back. Unlit surfaces skip the exposure and tone map: on screen they keep
// their stored colour.
constexpr const char* kWorldFragment = R"(
precision mediump float;
in vec3 vNormal;
in highp vec2 vUv;
in vec4 vColor;
in float vDistance;
in highp vec3 vWorld;
in highp float vViewDepth;
flat in vec4 vLights;
uniform sampler2D uTexture;
uniform highp sampler2DArrayShadow uShadowMap;
#ifdef CUTOUT
uniform float uCutoff;
#endif
uniform int uLit;
uniform int uFog;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec4 uFogColor;
uniform vec2 uFogRange;
uniform float uExposure;
uniform int uShadowCascades;
uniform highp mat4 uShadowMatrix[3];
uniform highp vec3 uCascadeFar;
uniform vec3 uCascadeTexel;
uniform highp float uShadowTexel;
uniform highp vec4 uLightPlace[16];
uniform vec3 uLightTint[16];
out vec4 fragColor;

vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 ToScreen(vec3 c) { return pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)); }
// A filmic shoulder: values up to 0.8 pass as they are, brighter ones roll off towards 1 instead
// of clipping (lamps and flashes over a sunlit wall keep their shape).
vec3 ToneMap(vec3 x) {
    vec3 over = max(x - vec3(0.8), vec3(0.0));
    return min(x, vec3(0.8)) + 0.2 * (vec3(1.0) - exp(-over / 0.2));
}

// 1 in sunlight, 0 in the sun's shadow, soft in between.
float SunLight(vec3 n) {
    if (uShadowCascades == 0) {
        return 1.0;
    }
    int cascade = 0;
    float texel = uCascadeTexel.x;
    if (vViewDepth > uCascadeFar.x) {
        cascade = 1;
        texel = uCascadeTexel.y;
    }
    if (vViewDepth > uCascadeFar.y) {
        cascade = 2;
        texel = uCascadeTexel.z;
    }
    if (cascade >= uShadowCascades) {
        return 1.0;
    }
    // Looked up a texel and a half off the surface along its normal: the surface never shades
    // itself (no acne), and the offset is too small to lift shadows off their casters' feet.
    highp vec4 at = uShadowMatrix[cascade] * vec4(vWorld + n * (1.5 * texel), 1.0);
    highp vec3 p = at.xyz * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) {
        return 1.0;
    }
    p.z -= 0.0005;
    highp float layer = float(cascade);
    highp float d = 0.5 * uShadowTexel;
    // Four filtered lookups: each compares 2x2 texels, together a soft 3x3 texel edge.
    float lit = texture(uShadowMap, vec4(p.xy + vec2(-d, -d), layer, p.z));
    lit += texture(uShadowMap, vec4(p.xy + vec2(d, -d), layer, p.z));
    lit += texture(uShadowMap, vec4(p.xy + vec2(-d, d), layer, p.z));
    lit += texture(uShadowMap, vec4(p.xy + vec2(d, d), layer, p.z));
    lit *= 0.25;
    // The last cascade fades out over its last tenth instead of ending on a line.
    if (cascade == uShadowCascades - 1) {
        highp float end = cascade == 0 ? uCascadeFar.x : (cascade == 1 ? uCascadeFar.y : uCascadeFar.z);
        lit = mix(lit, 1.0, clamp((vViewDepth - 0.9 * end) / (0.1 * end), 0.0, 1.0));
    }
    return lit;
}

void main() {
    vec4 color = texture(uTexture, vUv) * vColor;
#ifdef CUTOUT
    if (color.a < uCutoff) {
        discard;
    }
#endif
    vec3 linear = ToLinear(color.rgb);
    if (uLit != 0) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) {
            n = -n;
        }
        float diffuse = max(dot(n, -uLightDirection), 0.0);
        // The sun and the ambient add up as the screen shows them, the way every map's colours
        // were chosen; the sum is made linear, and the local lights add to it there.
        float sun = diffuse > 0.0 ? diffuse * SunLight(n) : 0.0;
        vec3 light = ToLinear(uAmbient + uLightColor * sun);
        for (int i = 0; i < 4; ++i) {
            float slot = vLights[i];
            if (slot < 0.0) {
                break;
            }
            int k = int(slot + 0.5);
            highp vec3 toLight = uLightPlace[k].xyz - vWorld;
            highp float range = uLightPlace[k].w;
            highp float near = dot(toLight, toLight) / (range * range);
            if (near < 1.0) {
                float fade = (1.0 - near) * (1.0 - near);
                light += uLightTint[k] * (fade * max(dot(n, normalize(toLight)), 0.0));
            }
        }
        linear = ToneMap(linear * light * uExposure);
    }
    vec3 shown = ToScreen(linear);
    // Fog mixes as the screen shows it, as it always has: mixed in linear values it would lift
    // dark detail (a face's pupils) into haze well before the fog is thick.
    if (uFog != 0) {
        float f = clamp((vDistance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
        shown = mix(shown, uFogColor.rgb, f);
    }
    fragColor = vec4(shown, color.a);
}
)";

// Depth only, for the sun's shadow map: the same instances as the world's, drawn from the sun.
constexpr const char* kCasterVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 9) in vec4 iUvRect;
uniform mat4 uViewProjection;
out vec2 vUv;
out float vAlpha;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    // The picture's own part of an atlas, as the world pass samples it.
    vUv = iUvRect.xy + vec2(aUv.x, 1.0 - aUv.y) * iUvRect.zw;
    vAlpha = iColor.a;
    gl_Position = uViewProjection * (model * vec4(aPosition, 1.0));
}
)";

// CUTOUT: a picture's see-through texels cast nothing, so a nextbot's shadow has its outline.
constexpr const char* kCasterFragment = R"(
precision mediump float;
in highp vec2 vUv;
in float vAlpha;
#ifdef CUTOUT
uniform sampler2D uTexture;
uniform float uCutoff;
#endif
void main() {
#ifdef CUTOUT
    if (texture(uTexture, vUv).a * vAlpha < uCutoff) {
        discard;
    }
#endif
}
)";

// The sky: one triangle over the screen behind everything, a gradient from the horizon up and
// the sun's disc with a glow. Its colours are as the screen shows them; a little noise keeps
// the gradient from banding in 8-bit colour.
constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vNdc = corner;
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

// The view ray is the far point minus the near point of the pixel, so the eye's position cancels
// out and only the direction stays. The power of 0.55 lets the zenith colour come in early: at a
// height of 0.1 the mix is already about 0.28. uSunDirection is the way light travels, so the sun
// is seen against it, hence the minus. A uSunCos of 1 or more leaves the sun out, which DrawSky
// uses. The noise moves a colour by at most half an 8-bit step.
constexpr const char* kSkyFragment = R"(
precision mediump float;
in highp vec2 vNdc;
uniform highp mat4 uInverseViewProjection;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform float uSunCos;
out vec4 fragColor;
void main() {
    highp vec4 near = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
    highp vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - near.xyz / near.w);
    float up = clamp(dir.y, 0.0, 1.0);
    vec3 color = mix(uHorizon, uZenith, pow(up, 0.55));
    if (uSunCos < 1.0) {
        float toward = dot(dir, -uSunDirection);
        float disc = smoothstep(uSunCos - 0.00015, uSunCos + 0.00005, toward);
        float glow = pow(max(toward, 0.0), 48.0) * 0.3;
        color = mix(color, uSunColor, clamp(disc + glow, 0.0, 1.0));
    }
    highp float noise = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453);
    fragColor = vec4(color + (noise - 0.5) / 255.0, 1.0);
}
)";

// The world's picture onto the screen, its edges smoothed by their neighbours' contrast (fast
// approximate anti-aliasing) and scaled to the window on the way.
constexpr const char* kScreenVertex = R"(
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vUv = corner * 0.5 + 0.5;
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";

// A pixel whose neighbourhood differs by less than an eighth of its brightest luma (or 0.0312) is
// passed on unchanged: with 0.8 brightest the limit is 0.1, so 0.72 beside it stays and 0.5 is
// smoothed. Blur a takes two samples a sixth of the stride either side, b adds two at half the
// stride. If b's luma leaves the range of the neighbourhood, it has reached across another edge
// and a is used instead. The stride is held to 8 texels each way.
constexpr const char* kFxaaFragment = R"(
precision mediump float;
in highp vec2 vUv;
uniform sampler2D uScene;
uniform highp vec2 uTexel;
out vec4 fragColor;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    vec3 nw = texture(uScene, vUv + vec2(-1.0, -1.0) * uTexel).rgb;
    vec3 ne = texture(uScene, vUv + vec2(1.0, -1.0) * uTexel).rgb;
    vec3 sw = texture(uScene, vUv + vec2(-1.0, 1.0) * uTexel).rgb;
    vec3 se = texture(uScene, vUv + vec2(1.0, 1.0) * uTexel).rgb;
    vec3 m = texture(uScene, vUv).rgb;
    float lnw = Luma(nw), lne = Luma(ne), lsw = Luma(sw), lse = Luma(se), lm = Luma(m);
    float lowest = min(lm, min(min(lnw, lne), min(lsw, lse)));
    float highest = max(lm, max(max(lnw, lne), max(lsw, lse)));
    if (highest - lowest < max(0.0312, highest * 0.125)) {
        fragColor = vec4(m, 1.0);
        return;
    }
    // Along the edge: across the steepest change of brightness, turned a quarter.
    vec2 dir = vec2(-((lnw + lne) - (lsw + lse)), (lnw + lsw) - (lne + lse));
    float reduce = max((lnw + lne + lsw + lse) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    highp vec2 stride = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 a = 0.5 * (texture(uScene, vUv + stride * (1.0 / 3.0 - 0.5)).rgb +
                    texture(uScene, vUv + stride * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uScene, vUv - stride * 0.5).rgb + texture(uScene, vUv + stride * 0.5).rgb);
    float lb = Luma(b);
    fragColor = vec4((lb < lowest || lb > highest) ? a : b, 1.0);
}
)";

// Positions are pixels from the top left with y down, turned into clip space with y up: on an 800
// by 600 screen, (400, 150) becomes (0, 0.5). A slot below -0.5 makes the fragment stage use the
// vertex colour alone, with no picture.
constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aSlot;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out float vSlot;
void main() {
    vUv = aUv;
    vColor = aColor;
    vSlot = aSlot;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// A command binds up to eight pictures; each vertex names its own by slot. A sampler array
// may only be indexed by a constant here, hence the chain. Every vertex of a quad carries the
// same slot, so a 2x2 block of fragments takes one branch and the mip level is the same as with
// one picture bound.
constexpr const char* kUiFragment = R"(
precision mediump float;
in highp vec2 vUv;
in vec4 vColor;
in float vSlot;
uniform sampler2D uTextures[8];
out vec4 fragColor;
vec4 Picture() {
    if (vSlot < 0.5) return texture(uTextures[0], vUv);
    if (vSlot < 1.5) return texture(uTextures[1], vUv);
    if (vSlot < 2.5) return texture(uTextures[2], vUv);
    if (vSlot < 3.5) return texture(uTextures[3], vUv);
    if (vSlot < 4.5) return texture(uTextures[4], vUv);
    if (vSlot < 5.5) return texture(uTextures[5], vUv);
    if (vSlot < 6.5) return texture(uTextures[6], vUv);
    return texture(uTextures[7], vUv);
}
void main() { fragColor = vSlot > -0.5 ? Picture() * vColor : vColor; }
)";
// The array size and the chain of comparisons in the shader are written out by hand, so a change
// to kTextureSlots needs both edited along with it.
static_assert(UiCommand::kTextureSlots == 8, "kUiFragment picks among eight pictures");

// Returns 0 after logging the driver's message when the source does not compile. GL never gives 0
// as a shader's name, so Link can test for it.
unsigned Compile(unsigned type, const std::string& source) {
    const unsigned shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    int ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zeroed, so that an empty log still prints as a terminated string; longer messages are
        // cut to fit.
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        EngineLog::Error("Renderer: shader does not compile: {}", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The header must come first because GLSL wants #version ahead of everything else. The defines go
// between it and the fragment text only, so the plain and CUTOUT variants share one vertex stage.
// Returns 0 when either stage or the link fails.
unsigned Link(const std::string& header, const char* vertex, const char* fragment, const char* defines = "") {
    const unsigned vs = Compile(GL_VERTEX_SHADER, header + vertex);
    const unsigned fs = Compile(GL_FRAGMENT_SHADER, header + defines + fragment);
    // Tested after both compiles, so one run logs the errors of both stages.
    if (!vs || !fs) {
        return 0;
    }
    const unsigned program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // A shader still attached is only marked for deletion here and goes away together with its
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    int ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        EngineLog::Error("Renderer: shaders do not link: {}", log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Gives -1 for a name the linked program does not use. The glUniform calls silently ignore
// location -1, which is what lets the variants with and without CUTOUT share the same lookup and
// setting code.
int Uniform(unsigned program, const char* name) {
    return glGetUniformLocation(program, name);
}

} // namespace

// Locations belong to one linked program, so each variant looks up its own set, after its link. A
// uniform added to the world shaders needs a line here and a value in UseWorldProgram or
// DrawWorld.
void GlRenderer::WorldProgram::Find() {
    texture = Uniform(program, "uTexture");
    viewProjection = Uniform(program, "uViewProjection");
    eye = Uniform(program, "uEye");
    // Declared only under CUTOUT, so the opaque program gets -1 here.
    cutoff = Uniform(program, "uCutoff");
    lit = Uniform(program, "uLit");
    fog = Uniform(program, "uFog");
    lightDirection = Uniform(program, "uLightDirection");
    lightColor = Uniform(program, "uLightColor");
    ambient = Uniform(program, "uAmbient");
    fogColor = Uniform(program, "uFogColor");
    fogRange = Uniform(program, "uFogRange");
    exposure = Uniform(program, "uExposure");
    shadowMap = Uniform(program, "uShadowMap");
    shadowCascades = Uniform(program, "uShadowCascades");
    // The bare name of an array gives the location of its first element; one glUniform call with a
    // count then fills as many elements as are in use. The same holds for the two light arrays
    // below.
    shadowMatrix = Uniform(program, "uShadowMatrix");
    cascadeFar = Uniform(program, "uCascadeFar");
    cascadeTexel = Uniform(program, "uCascadeTexel");
    shadowTexel = Uniform(program, "uShadowTexel");
    shadowViewEye = Uniform(program, "uShadowViewEye");
    shadowViewForward = Uniform(program, "uShadowViewForward");
    lightPlace = Uniform(program, "uLightPlace");
    lightTint = Uniform(program, "uLightTint");
}

// The plain caster samples no picture, so its texture and cutoff are -1 and setting them does
// nothing.
void GlRenderer::CasterProgram::Find() {
    viewProjection = Uniform(program, "uViewProjection");
    texture = Uniform(program, "uTexture");
    cutoff = Uniform(program, "uCutoff");
}

// Links every program up front, then builds the state that lasts for the renderer's life.
// Offscreen targets and the shadow map are not made here, since their sizes are known only once a
// frame is drawn.
GlRenderer::GlRenderer(bool gles, bool gpuTimes)
    // Desktop GLSL ignores precision qualifiers; ES needs a default for every stage but the
    // vertex one has highp already.
    : header_(gles ? "#version 300 es\n" : "#version 330 core\n") {
    opaque_.program = Link(header_, kWorldVertex, kWorldFragment);
    cutout_.program = Link(header_, kWorldVertex, kWorldFragment, "#define CUTOUT 1\n");
    uiProgram_ = Link(header_, kUiVertex, kUiFragment);
    caster_.program = Link(header_, kCasterVertex, kCasterFragment);
    casterCutout_.program = Link(header_, kCasterVertex, kCasterFragment, "#define CUTOUT 1\n");
    skyProgram_ = Link(header_, kSkyVertex, kSkyFragment);
    fxaaProgram_ = Link(header_, kScreenVertex, kFxaaFragment);
    // The lookups have to follow the links above, as locations do not exist before a program is
    // linked.
    opaque_.Find();
    cutout_.Find();
    caster_.Find();
    casterCutout_.Find();
    skyInverse_ = Uniform(skyProgram_, "uInverseViewProjection");
    skyZenith_ = Uniform(skyProgram_, "uZenith");
    skyHorizon_ = Uniform(skyProgram_, "uHorizon");
    skySunDirection_ = Uniform(skyProgram_, "uSunDirection");
    skySunColor_ = Uniform(skyProgram_, "uSunColor");
    skySunCos_ = Uniform(skyProgram_, "uSunCos");
    fxaaScene_ = Uniform(fxaaProgram_, "uScene");
    fxaaTexel_ = Uniform(fxaaProgram_, "uTexel");
    // The full-screen triangles work out their corners from gl_VertexID and read no buffers, but a
    // core profile still refuses to draw without a vertex array bound.
    glGenVertexArrays(1, &emptyVao_);
    // Time queries are core in desktop GL 3.3; the phone's ES has them only as an extension
    // this renderer does not use, and reports no GPU times there. Asked for only: reading them
    // back made software GL wait for the GPU every frame (frame work 5 -> 15 ms at quality 0).
    timers_ = gpuTimes && !gles;
    if (timers_) {
        // The two-dimensional array lies in memory as one run of names, so a single call fills
        // every frame's slots.
        glGenQueries(static_cast<GLsizei>(kTimerFrames * kGpuPasses), &timerQueries_[0][0]);
    }
    // The limit may only be asked for where an extension defines it; elsewhere the enum is an
    // error.
    if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic")) {
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy_);
        maxAnisotropy_ = std::max(maxAnisotropy_, 1.0f);
    }
    uiScreen_ = Uniform(uiProgram_, "uScreen");
    // Slot i samples unit i for good: set once here, each command binds its pictures to them.
    if (uiProgram_) {
        GLint units[UiCommand::kTextureSlots];
        for (uint32_t i = 0; i < UiCommand::kTextureSlots; ++i) {
            units[i] = static_cast<GLint>(i);
        }
        // glUniform writes to the program in use, so the UI program has to be current for this
        // one-time setup. The values then stay with the program.
        glUseProgram(uiProgram_);
        glUniform1iv(Uniform(uiProgram_, "uTextures"), UiCommand::kTextureSlots, units);
        glUseProgram(0);
    }
    // Only a name for now. Draw gives it storage, and PointInstances aims the meshes' instance
    // attributes into it.
    glGenBuffers(1, &instanceBuffer_);

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVertexBuffer_);
    glGenBuffers(1, &uiIndexBuffer_);
    // The vertex array records the attribute layout and the index buffer bound below, so DrawUi
    // can bring both back with one bind. The locations and sizes must match the inputs of
    // kUiVertex.
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndexBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, slot)));
    // Unbound before anything else touches the index buffer binding, which would otherwise be
    // recorded into this vertex array.
    glBindVertexArray(0);

    // Stands in for a missing or empty picture: the shaders multiply the sampled texel with the
    // colour, so opaque white leaves the colour as it is.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// Frees what the constructor and the drawing made. The context must still be current. The blocks
// under an if cover objects that are made on first need and may never have existed.
GlRenderer::~GlRenderer() {
    for (auto& [id, mesh] : meshes_) {
        glDeleteVertexArrays(1, &mesh.vao);
        glDeleteBuffers(1, &mesh.vertexBuffer);
        glDeleteBuffers(1, &mesh.indexBuffer);
    }
    for (auto& [id, texture] : textures_) {
        glDeleteTextures(1, &texture.name);
    }
    glDeleteTextures(1, &white_);
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteVertexArrays(1, &uiVao_);
    glDeleteBuffers(1, &uiVertexBuffer_);
    glDeleteBuffers(1, &uiIndexBuffer_);
    // EnsureTarget generates these four names together, so the framebuffer's name speaks for all
    // of them, even though a given setup uses either the colour renderbuffer or the texture.
    if (targetFbo_) {
        glDeleteFramebuffers(1, &targetFbo_);
        glDeleteRenderbuffers(1, &targetColor_);
        glDeleteRenderbuffers(1, &targetDepth_);
        glDeleteTextures(1, &targetTexture_);
    }
    if (resolveFbo_) {
        glDeleteFramebuffers(1, &resolveFbo_);
        glDeleteRenderbuffers(1, &resolveColor_);
    }
    if (shadowFbo_) {
        glDeleteFramebuffers(1, &shadowFbo_);
        glDeleteTextures(1, &shadowTexture_);
    }
    glDeleteVertexArrays(1, &emptyVao_);
    // Generated under the same condition and with the same count in the constructor.
    if (timers_) {
        glDeleteQueries(static_cast<GLsizei>(kTimerFrames * kGpuPasses), &timerQueries_[0][0]);
    }
    glDeleteProgram(caster_.program);
    glDeleteProgram(casterCutout_.program);
    glDeleteProgram(skyProgram_);
    glDeleteProgram(fxaaProgram_);
    glDeleteProgram(opaque_.program);
    glDeleteProgram(cutout_.program);
    glDeleteProgram(uiProgram_);
}

// Finds or makes the GPU copy of a mesh and refreshes it when the mesh's version has moved on.
// Looking it up also marks it as used this frame, which keeps Evict from dropping it. The
// reference points into meshes_, so it must not be held across Evict.
GlRenderer::GpuMesh& GlRenderer::Upload(const Mesh& mesh) {
    GpuMesh& gpu = meshes_[mesh.GetId()];
    gpu.lastUsed = frameCount_;
    // The version is the only sign of a change: vertices edited without a new version keep drawing
    // as they were.
    if (gpu.version == mesh.GetVersion()) {
        return gpu;
    }
    // Names are generated once per mesh. A later version refills the same buffers, so the vertex
    // array goes on pointing at the right ones.
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vertexBuffer);
        glGenBuffers(1, &gpu.indexBuffer);
    }
    // Bound before the index buffer, because that binding is stored in the vertex array. The
    // vertex buffer's is not; each glVertexAttribPointer call captures whichever one is bound at
    // that moment.
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    // Vertex colour sits at location 8 because 3 to 7 belong to the instance's matrix and colour,
    // as the layout in kWorldVertex has it.
    glEnableVertexAttribArray(8);
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    // The instance inputs: 3 to 6 the matrix columns, 7 the colour, 9 the picture rectangle, 10
    // the light slots. A divisor of 1 moves them on once per instance instead of once per vertex.
    // Their pointers are left to PointInstances, since they differ from batch to batch.
    for (const unsigned i : {3u, 4u, 5u, 6u, 7u, 9u, 10u}) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
    gpu.version = mesh.GetVersion();
    // Kept so that the draw loops can check a submesh's range against what was really uploaded.
    gpu.indexCount = static_cast<int>(mesh.indices.size());
    return gpu;
}

// Binds a picture to the active texture unit, uploading it when it is new or changed, and returns
// its GL name. The caller chooses the unit first: DrawUi walks through several, the world and
// shadow passes stay on unit 0.
unsigned GlRenderer::Bind(const Texture* texture, bool smooth, float anisotropy) {
    if (!texture || texture->pixels.empty()) {
        glBindTexture(GL_TEXTURE_2D, white_);
        return white_;
    }
    GpuTexture& gpu = textures_[texture->GetId()];
    gpu.lastUsed = frameCount_;
    // Smoothing needs both sides to agree: the caller's quality setting and the picture's own
    // filter.
    smooth = smooth && texture->filter == Texture::Filter::Linear;
    if (!gpu.name) {
        glGenTextures(1, &gpu.name);
    }
    glBindTexture(GL_TEXTURE_2D, gpu.name);
    // A sharp picture, or one that does not ask for it, gets 1, which means off. Otherwise the
    // request is held to the driver's limit: 16 asked of a driver that allows 8 gives 8.
    anisotropy = smooth && texture->anisotropic ? std::clamp(anisotropy, 1.0f, maxAnisotropy_) : 1.0f;
    // This is a setting of the texture object, apart from its pixels, so a new quality level
    // changes it without another upload. The last value is remembered to avoid setting it on every
    // bind.
    if (gpu.anisotropy != anisotropy && maxAnisotropy_ > 1.0f) {
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
        gpu.anisotropy = anisotropy;
    }
    // A change of smoothing takes this path too, because the filters are set only here, together
    // with the upload.
    if (gpu.version != texture->GetVersion() || gpu.smooth != smooth) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, texture->pixels.data());
        // Built anew after each upload, since the smaller levels still hold the old picture. The
        // trilinear filter below needs the full chain; without it the texture would count as
        // incomplete.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
        const int wrap = texture->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        gpu.version = texture->GetVersion();
        gpu.smooth = smooth;
    }
    return gpu.name;
}

// Makes the offscreen picture the world is drawn into, or keeps the present one if nothing about
// it changed. As a texture it can be sampled by the FXAA pass; as a renderbuffer it can be
// multisampled and is only ever copied from. Draw never asks for both at once, since samples are 0
// whenever FXAA is on.
void GlRenderer::EnsureTarget(int width, int height, bool texture, int samples) {
    if (targetFbo_ && targetWidth_ == width && targetHeight_ == height && targetIsTexture_ == texture &&
        targetSamples_ == samples) {
        return;
    }
    if (!targetFbo_) {
        glGenFramebuffers(1, &targetFbo_);
        glGenRenderbuffers(1, &targetColor_);
        glGenRenderbuffers(1, &targetDepth_);
        glGenTextures(1, &targetTexture_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
    if (texture) {
        glBindTexture(GL_TEXTURE_2D, targetTexture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Linear filtering matters to FXAA, which samples between texels and also stretches the
        // picture to the window. Clamping stops its neighbour lookups at the border from wrapping
        // to the opposite side.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targetTexture_, 0);
    } else {
        glBindRenderbuffer(GL_RENDERBUFFER, targetColor_);
        // With 0 samples this is ordinary single-sampled storage, the case of a world that is only
        // scaled.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, targetColor_);
    }
    // Colour and depth must have the same number of samples for the framebuffer to be complete.
    // The texture has none, so its depth gets none either.
    glBindRenderbuffer(GL_RENDERBUFFER, targetDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, texture ? 0 : samples, GL_DEPTH_COMPONENT24, width,
                                     height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, targetDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        EngineLog::Warning("Renderer: the {}x{} world picture ({} samples) cannot be drawn into", width,
                           height, samples);
    }
    // Multisampled pictures cannot be stretched while they are resolved, and ES also wants both
    // sides in the same format. Resolving into an RGBA8 picture of equal size meets both
    // conditions, whatever format the window has.
    if (samples > 0) {
        if (!resolveFbo_) {
            glGenFramebuffers(1, &resolveFbo_);
            glGenRenderbuffers(1, &resolveColor_);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
        glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Stored even after the warning above, so a setup that fails is reported once and not on every
    // frame.
    targetWidth_ = width;
    targetHeight_ = height;
    targetIsTexture_ = texture;
    targetSamples_ = samples;
}

// Keeps one depth texture with a layer for each cascade and remakes it only when the size or the
// number of layers changes. It is not attached to the framebuffer here; DrawShadows attaches one
// layer at a time.
void GlRenderer::EnsureShadowMap(int size, int layers) {
    if (shadowFbo_ && shadowSize_ == size && shadowLayers_ == layers) {
        return;
    }
    if (!shadowFbo_) {
        glGenFramebuffers(1, &shadowFbo_);
    }
    // A new texture each time the size changes: an array's storage is fixed once made.
    if (shadowTexture_) {
        glDeleteTextures(1, &shadowTexture_);
    }
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D_ARRAY, shadowTexture_);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_DEPTH_COMPONENT24, size, size, layers, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Compared in the lookup and filtered: each lookup answers how much of 2x2 texels is lit.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // With comparison on, linear filtering blends the results of the comparisons, not the depths
    // themselves.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // kWorldFragment reads this through a shadow sampler, whose result is undefined unless
    // comparison is switched on. LEQUAL answers lit when the point is no farther from the sun than
    // the nearest caster stored there.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    shadowSize_ = size;
    shadowLayers_ = layers;
}

// Draws one frame into the window's framebuffer. The order is fixed: instances go up before any
// pass reads them, shadows come before the world that samples them, the world reaches the window
// before the canvas is laid over it, and the canvas is drawn at full window size whatever the
// world's scale.
void GlRenderer::Draw(const RenderFrame& frame, int width, int height, const QualityLevel& quality) {
    if (!IsReady()) {
        return;
    }
    // Counted before anything else because the timer slot and the lastUsed marks of this frame are
    // taken from it.
    ++frameCount_;
    CollectTimers();
    const float scale = std::clamp(quality.resolutionScale, 0.1f, 1.0f);
    // A 1920 by 1080 window at scale 0.5 draws its world at 960 by 540. The lower bound of 1
    // matters for tiny windows: 5 pixels at 0.1 would round down to 0, which is no valid size.
    const int worldWidth = std::max(1, static_cast<int>(static_cast<float>(width) * scale));
    const int worldHeight = std::max(1, static_cast<int>(static_cast<float>(height) * scale));
    const bool scaled = worldWidth != width || worldHeight != height;
    // Without a camera pass there is only a black clear to show, so smoothing it is skipped.
    const bool fxaa = quality.fxaa && !frame.passes.empty();
    // Multisampling resolves by a copy of the same size; a scaled world has FXAA or nothing.
    const int samples = !fxaa && !scaled && quality.msaaSamples > 1 ? std::min(quality.msaaSamples, 8) : 0;
    const bool offscreen = scaled || fxaa || samples > 0;

    // One upload of every instance of the frame (shadow casters' and cameras'); batches point
    // into it. The store is orphaned first, so the driver hands out fresh memory instead of
    // waiting for the GPU to finish reading last frame's instances.
    if (!frame.passes.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // Grows to at least twice the old capacity, so a slowly rising count does not resize every
        // frame: with room for 1000, a need for 1001 makes room for 2000. It never shrinks.
        if (frame.instances.size() > instanceCapacity_) {
            instanceCapacity_ = std::max(frame.instances.size(), instanceCapacity_ * 2);
        }
        const auto capacityBytes = static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(DrawInstance));
        glBufferData(GL_ARRAY_BUFFER, capacityBytes, nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0,
                        static_cast<GLsizeiptr>(frame.instances.size() * sizeof(DrawInstance)),
                        frame.instances.data());
        // Comes after the upload, as the casters' batches point into the same instances, and
        // before the target is bound, as DrawShadows leaves the window's framebuffer bound.
        if (!frame.shadowCascades.empty()) {
            BeginTimer(kShadowPass);
            DrawShadows(frame, quality);
            EndTimer();
        }
    }
    if (offscreen) {
        EnsureTarget(worldWidth, worldHeight, fxaa, samples);
        glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // Set in any case, because the shadow pass leaves the viewport at the size of its map.
    glViewport(0, 0, worldWidth, worldHeight);
    BeginTimer(kWorldPass);
    DrawWorld(frame, worldWidth, worldHeight, quality);
    EndTimer();
    BeginTimer(kScreenPass);
    // The world's last batch decides whether blending and culling are on, so the full-screen pass
    // sets what it needs itself. The viewport is the window's, and the stretch from the world's
    // size happens in the sampling.
    if (fxaa) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glUseProgram(fxaaProgram_);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, targetTexture_);
        glUniform1i(fxaaScene_, 0);
        // One texel of the world picture, not of the window, as the neighbours compared are the
        // world's own pixels.
        glUniform2f(fxaaTexel_, 1.0f / static_cast<float>(worldWidth),
                    1.0f / static_cast<float>(worldHeight));
        glBindVertexArray(emptyVao_);
        // The three corners come out as (-1, -1), (3, -1) and (-1, 3): one triangle that covers
        // the whole screen, with no diagonal seam across the middle.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
    } else if (offscreen) {
        // Without FXAA the picture is copied by blits. Multisampled, it is resolved at its own
        // size first and the result takes the target's place as the source; otherwise the target
        // is copied straight from.
        unsigned from = targetFbo_;
        if (samples > 0) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, targetFbo_);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
            glBlitFramebuffer(0, 0, worldWidth, worldHeight, 0, 0, worldWidth, worldHeight,
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
            from = resolveFbo_;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Does the stretching when the world is scaled. After a resolve both sizes are equal,
        // because multisampling is chosen only for an unscaled world.
        glBlitFramebuffer(0, 0, worldWidth, worldHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    EndTimer();
    // The scaled world and the blit path leave the smaller viewport behind, and the canvas is laid
    // out in window pixels.
    glViewport(0, 0, width, height);
    BeginTimer(kCanvasPass);
    DrawUi(frame.ui, width, height);
    EndTimer();
    // After all drawing, so that whatever this frame used is already marked with the current
    // count.
    if (frameCount_ % 600 == 0) {
        Evict();
    }
}

// GL allows only one elapsed-time query to run at a time, so the passes are timed one after
// another and never nested: each BeginTimer needs its EndTimer before the next one.
void GlRenderer::BeginTimer(GpuPass pass) {
    if (!timers_) {
        return;
    }
    const size_t slot = frameCount_ % kTimerFrames;
    glBeginQuery(GL_TIME_ELAPSED, timerQueries_[slot][pass]);
    // Lets CollectTimers tell a query that was really begun from one whose pass did not run, such
    // as the shadow pass in a frame without cascades.
    timerIssued_[slot][pass] = true;
}

void GlRenderer::EndTimer() {
    if (timers_) {
        glEndQuery(GL_TIME_ELAPSED);
    }
}

// Takes the results out of the slot this frame is about to reuse. It must therefore run after
// frameCount_ has moved on and before the first BeginTimer, which would overwrite them.
void GlRenderer::CollectTimers() {
    if (!timers_) {
        return;
    }
    // This frame's slot held the queries of three frames ago.
    const size_t slot = frameCount_ % kTimerFrames;
    for (int pass = 0; pass < kGpuPasses; ++pass) {
        if (!timerIssued_[slot][pass]) {
            continue;
        }
        // Cleared whether or not the result is there. A late one is given up, because its query is
        // begun again in this very frame.
        timerIssued_[slot][pass] = false;
        GLint ready = 0;
        glGetQueryObjectiv(timerQueries_[slot][pass], GL_QUERY_RESULT_AVAILABLE, &ready);
        // Asking for a result that is not ready would hold the CPU until the GPU has finished;
        // losing one sample costs nothing in a median.
        if (!ready) {
            continue;
        }
        GLuint64 nanoseconds = 0;
        glGetQueryObjectui64v(timerQueries_[slot][pass], GL_QUERY_RESULT, &nanoseconds);
        // A long run keeps its first hour of frames; that is plenty for a median.
        if (gpuMilliseconds_[pass].size() < 216000) {
            // From nanoseconds to milliseconds: 2500000 becomes 2.5.
            gpuMilliseconds_[pass].push_back(static_cast<float>(static_cast<double>(nanoseconds) * 1e-6));
        }
    }
}

std::string GlRenderer::GpuPassSummary() const {
    static constexpr const char* kNames[kGpuPasses] = {"shadows", "world", "to screen", "canvas"};
    std::string summary;
    for (int pass = 0; pass < kGpuPasses; ++pass) {
        // A copy, as nth_element reorders what it works on and the samples are to stay as they
        // were collected.
        std::vector<float> times = gpuMilliseconds_[pass];
        if (times.empty()) {
            continue;
        }
        // With an even count this is the upper of the two middle values: of 1, 2, 3 and 4 it picks
        // 3.
        const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
        std::nth_element(times.begin(), middle, times.end());
        summary += fmt::format("{}{} {:.2f} ms", summary.empty() ? "" : ", ", kNames[pass], *middle);
    }
    return summary;
}

void GlRenderer::PointInstances(uint32_t firstInstance) {
    // Upload may have left another buffer bound, and the pointers below capture whichever is
    // current.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const size_t base = static_cast<size_t>(firstInstance) * sizeof(DrawInstance);
    // A matrix input takes four locations, one for each column of four floats, so column i goes to
    // location 3 + i.
    for (unsigned i = 0; i < 4; ++i) {
        glVertexAttribPointer(
            3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
            reinterpret_cast<void*>(base + offsetof(DrawInstance, model) + i * sizeof(Vec4)));
    }
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                          reinterpret_cast<void*>(base + offsetof(DrawInstance, color)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                          reinterpret_cast<void*>(base + offsetof(DrawInstance, uvRect)));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                          reinterpret_cast<void*>(base + offsetof(DrawInstance, lights)));
}

// Draws the casters of each cascade, seen from the sun, into that cascade's layer of the shadow
// map. It needs the frame's instances uploaded and leaves the window's framebuffer bound with its
// own viewport still set.
void GlRenderer::DrawShadows(const RenderFrame& frame, const QualityLevel& quality) {
    if (frame.shadowCascades.empty() || frame.shadowMapSize <= 0) {
        return;
    }
    const int layers = static_cast<int>(frame.shadowCascades.size());
    EnsureShadowMap(frame.shadowMapSize, layers);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    const GLenum none = GL_NONE;
    // There is no colour attachment, and desktop GL wants to be told that nothing is written to or
    // read from one. The setting belongs to the framebuffer that is bound.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Clearing depth obeys this mask as well, so it has to be on before the loop's glClear.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Both faces cast: the maps' floors and the pictures are single sheets. The slope-scaled
    // offset keeps surfaces seen edge-on by the sun from shading themselves.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glActiveTexture(GL_TEXTURE0);
    for (int c = 0; c < layers; ++c) {
        const ShadowCascade& cascade = frame.shadowCascades[static_cast<size_t>(c)];
        // Attached before the clear, so that each layer starts empty and the others keep what they
        // hold.
        glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, shadowTexture_, 0, c);
        glClear(GL_DEPTH_BUFFER_BIT);
        // Forgotten at each new cascade, so that the first batch always sends the new cascade's
        // matrix, even if the program stays the same.
        const CasterProgram* current = nullptr;
        for (size_t b = cascade.firstBatch; b < cascade.firstBatch + cascade.batchCount; ++b) {
            const DrawBatch& batch = frame.batches[b];
            const Material& material = *batch.material;
            GpuMesh& mesh = Upload(*batch.mesh);
            const SubMesh range = batch.mesh->GetSubMesh(batch.subMesh);
            // Skips an empty submesh and one that reaches past the uploaded indices: of 36
            // indices, a range starting at 30 with 12 more would end at 42 and read beyond the
            // buffer.
            if (range.indexCount == 0 ||
                range.firstIndex + range.indexCount > static_cast<uint32_t>(mesh.indexCount)) {
                continue;
            }
            const bool cut = material.alpha == Material::Alpha::Test;
            const CasterProgram& program = cut ? casterCutout_ : caster_;
            // Programs are told apart by address, so runs of batches with the same kind of
            // material switch only once.
            if (current != &program) {
                glUseProgram(program.program);
                glUniformMatrix4fv(program.viewProjection, 1, GL_FALSE,
                                   glm::value_ptr(cascade.viewProjection));
                glUniform1i(program.texture, 0);
                current = &program;
            }
            // Only the cutout program reads a picture, to leave out the see-through texels; the
            // plain one needs nothing from the material.
            if (cut) {
                Bind(material.texture.get(), quality.smoothTextures);
                glUniform1f(program.cutoff, material.alphaCutoff);
            }
            glBindVertexArray(mesh.vao);
            PointInstances(batch.firstInstance);
            // The last pointer argument is a byte offset into the bound index buffer: a first
            // index of 6 with four-byte indices is 24.
            glDrawElementsInstanced(
                GL_TRIANGLES, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_INT,
                reinterpret_cast<void*>(static_cast<size_t>(range.firstIndex) * sizeof(uint32_t)),
                static_cast<GLsizei>(batch.instanceCount));
        }
    }
    // Left on, the offset would push the world's own surfaces back in depth too.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Fills the background right after a pass has cleared its colour, before its batches are drawn. It
// turns depth testing and writing off for itself and on again at the end; culling and blending
// stay off, as each batch sets those anyway.
void GlRenderer::DrawSky(const RenderFrame& frame, const CameraPass& pass) {
    const SkyLook& sky = frame.sky;
    glUseProgram(skyProgram_);
    // Takes clip space back to the world, from which the shader gets each pixel's view direction.
    const Mat4 inverse = glm::inverse(pass.projection * pass.view);
    glUniformMatrix4fv(skyInverse_, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(skyZenith_, 1, glm::value_ptr(sky.zenith));
    glUniform3fv(skyHorizon_, 1, glm::value_ptr(sky.horizon));
    glUniform3fv(skySunDirection_, 1, glm::value_ptr(frame.lightDirection));
    // The disc in the sun's colour, brighter than any lit surface.
    const Vec3 sunColor = glm::min(glm::mix(frame.lightColor, Vec3(1.0f), 0.6f), Vec3(1.0f));
    // Six tenths of the way to white, held to 1: a light of (1, 0.5, 0) gives a disc of (1, 0.8,
    // 0.6).
    glUniform3fv(skySunColor_, 1, glm::value_ptr(sunColor));
    // No disc for a size of zero or a light that is black.
    const bool disc = sky.sunDisc > 0.0f && glm::dot(frame.lightColor, frame.lightColor) > 0.0f;
    // The shader compares cosines, so the angle in degrees is turned into one here: 2 degrees give
    // about 0.9994. No cosine reaches 2, so that value stands for no sun, and the shader skips
    // disc and glow. The angle is capped at 20 degrees.
    glUniform1f(skySunCos_, disc ? std::cos(glm::radians(std::min(sky.sunDisc, 20.0f))) : 2.0f);
    glDisable(GL_DEPTH_TEST);
    // With writing off, the depth buffer keeps its cleared value and everything drawn later passes
    // in front of the sky.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

// Makes a world program current and gives it all the values that hold for the whole pass.
// DrawWorld calls it when the variant changes; the values that differ from material to material
// are set there, batch by batch.
void GlRenderer::UseWorldProgram(const WorldProgram& program, const RenderFrame& frame,
                                 const CameraPass& pass, const Mat4& viewProjection) {
    glUseProgram(program.program);
    // Frame and pass values are set on each program as it comes into use; a pass uses at most
    // both, so this is a handful of calls a pass.
    glUniform1i(program.texture, 0);
    glUniform3fv(program.lightDirection, 1, glm::value_ptr(frame.lightDirection));
    const Vec4 fog = frame.fogColor;
    const Vec3 sun = frame.lightColor;
    const Vec3 ambient = frame.ambient;
    glUniform3fv(program.lightColor, 1, glm::value_ptr(sun));
    glUniform3fv(program.ambient, 1, glm::value_ptr(ambient));
    glUniform4fv(program.fogColor, 1, glm::value_ptr(fog));
    glUniform2f(program.fogRange, frame.fogStart, frame.fogEnd);
    glUniformMatrix4fv(program.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(program.eye, 1, glm::value_ptr(pass.eye));
    glUniform1f(program.exposure, frame.exposure);
    // The shader's arrays hold three cascades, so further ones are not sent. Without a shadow
    // texture the count is 0 and the shader treats everything as sunlit.
    const int cascades =
        shadowTexture_ ? static_cast<int>(std::min<size_t>(frame.shadowCascades.size(), 3)) : 0;
    glUniform1i(program.shadowCascades, cascades);
    // Set even without shadows: two samplers of different kinds must not name the same unit when
    // drawing, and the picture already has unit 0.
    glUniform1i(program.shadowMap, 1);
    if (cascades > 0) {
        Mat4 matrices[3];
        // Cascades not in use keep a far distance no view depth reaches. With one cascade ending
        // at 40 metres, a point at 60 moves on to cascade 1, finds it is not below the count and
        // comes out lit.
        Vec3 far(1e9f), texel(0.0f);
        for (int c = 0; c < cascades; ++c) {
            const ShadowCascade& cascade = frame.shadowCascades[static_cast<size_t>(c)];
            matrices[c] = cascade.viewProjection;
            far[c] = cascade.farDistance;
            texel[c] = cascade.texelMetres;
        }
        // The matrices lie one after another, so the address of the first serves for the whole
        // run.
        glUniformMatrix4fv(program.shadowMatrix, cascades, GL_FALSE, glm::value_ptr(matrices[0]));
        glUniform3fv(program.cascadeFar, 1, glm::value_ptr(far));
        glUniform3fv(program.cascadeTexel, 1, glm::value_ptr(texel));
        // The size of one shadow texel in texture coordinates: 1 / 2048 for a map 2048 wide. The
        // shader spreads its four lookups by half of that.
        glUniform1f(program.shadowTexel, 1.0f / static_cast<float>(std::max(shadowSize_, 1)));
        glUniform3fv(program.shadowViewEye, 1, glm::value_ptr(frame.shadowViewEye));
        glUniform3fv(program.shadowViewForward, 1, glm::value_ptr(frame.shadowViewForward));
    }
    // The count is not sent to the shader. Each instance names its lights by their place in this
    // array, and a negative slot ends its list, so the order here must be the one those slots were
    // chosen from.
    const size_t lights = std::min(frame.lights.size(), RenderFrame::kMaxLights);
    if (lights > 0) {
        Vec4 place[RenderFrame::kMaxLights];
        Vec3 tint[RenderFrame::kMaxLights];
        for (size_t i = 0; i < lights; ++i) {
            // The range travels in w. The shader divides by its square, so a range of 0 is raised
            // to a millimetre.
            place[i] = Vec4(frame.lights[i].position, std::max(frame.lights[i].range, 1e-3f));
            tint[i] = frame.lights[i].color;
        }
        glUniform4fv(program.lightPlace, static_cast<GLsizei>(lights), glm::value_ptr(place[0]));
        glUniform3fv(program.lightTint, static_cast<GLsizei>(lights), glm::value_ptr(tint[0]));
    }
}

// Draws the frame's camera passes in their given order into the framebuffer that is bound. Each
// pass clears what it should, then goes through its own stretch of the shared batch list in order,
// which matters for blended surfaces.
void GlRenderer::DrawWorld(const RenderFrame& frame, int width, int height, const QualityLevel& quality) {
    (void)width;
    (void)height;
    // With no camera the target is still cleared to black, or the canvas would be drawn over
    // leftovers of earlier frames.
    if (frame.passes.empty()) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    // The shadow map on unit 1 for every world draw; the canvas rebinds what it uses after.
    glActiveTexture(GL_TEXTURE1);
    // Without cascades nothing is bound, even if an older shadow map still exists.
    glBindTexture(GL_TEXTURE_2D_ARRAY, frame.shadowCascades.empty() ? 0 : shadowTexture_);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Meshes wind front faces counter-clockwise about their outward normal in the engine's
    // left-handed world, which is clockwise on screen.
    glFrontFace(GL_CW);

    for (const CameraPass& pass : frame.passes) {
        // A pass that ended on a blended batch leaves depth writing off, and glClear would then
        // not clear the depth.
        glDepthMask(GL_TRUE);
        if (pass.clearColor) {
            glClearColor(pass.clear.r, pass.clear.g, pass.clear.b, pass.clear.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            if (frame.sky.enabled) {
                DrawSky(frame, pass);
            }
        } else {
            // The colours of the earlier passes stay, and with the depth gone this pass draws over
            // them wherever it has something to show.
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        const Mat4 vp = pass.projection * pass.view;
        // Starts empty in each pass, since the next camera has another matrix and eye to send.
        const WorldProgram* current = nullptr;
        for (size_t b = pass.firstBatch; b < pass.firstBatch + pass.batchCount; ++b) {
            const DrawBatch& batch = frame.batches[b];
            const Material& material = *batch.material;
            GpuMesh& mesh = Upload(*batch.mesh);
            const SubMesh range = batch.mesh->GetSubMesh(batch.subMesh);
            // The same check as for the shadow casters: a submesh must lie within the indices that
            // were uploaded.
            if (range.indexCount == 0 ||
                range.firstIndex + range.indexCount > static_cast<uint32_t>(mesh.indexCount)) {
                continue;
            }
            // Only alpha-tested materials take the variant that discards; blended ones share the
            // opaque program and differ in the GL state below.
            const WorldProgram& program = material.alpha == Material::Alpha::Test ? cutout_ : opaque_;
            if (current != &program) {
                UseWorldProgram(program, frame, pass, vp);
                current = &program;
            }
            Bind(material.texture.get(), quality.smoothTextures, quality.anisotropy);
            if (&program == &cutout_) {
                glUniform1f(program.cutoff, material.alphaCutoff);
            }
            // Uniforms keep their value from batch to batch, so these are set every time and not
            // only when they are on.
            glUniform1i(program.lit, material.lit ? 1 : 0);
            glUniform1i(program.fog, material.fog ? 1 : 0);
            if (material.twoSided) {
                glDisable(GL_CULL_FACE);
            } else {
                glEnable(GL_CULL_FACE);
            }
            // A blended surface is still hidden by nearer solid ones but writes no depth itself,
            // so that others drawn after it, even behind it, are not cut out. Both branches set
            // blending and depth writing, since the batch before may have left either way.
            if (material.alpha == Material::Alpha::Blend) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            } else {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            }
            glBindVertexArray(mesh.vao);
            // After Upload and the bind of the mesh's vertex array, as it changes the attributes
            // of the one that is bound.
            PointInstances(batch.firstInstance);
            glDrawElementsInstanced(
                GL_TRIANGLES, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_INT,
                reinterpret_cast<void*>(static_cast<size_t>(range.firstIndex) * sizeof(uint32_t)),
                static_cast<GLsizei>(batch.instanceCount));
        }
    }
    glBindVertexArray(0);
    // Undoes what the last batch may have left, so that later clears and passes start from a known
    // state.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE1);
    // Takes the shadow map off its unit, so that it is not still bound for sampling when the next
    // frame draws into it.
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    glActiveTexture(GL_TEXTURE0);
}

// Draws the canvas over whatever the window holds, in window pixels. Commands are drawn in list
// order with depth testing off, so later ones cover earlier ones.
void GlRenderer::DrawUi(const UiDrawList& list, int width, int height) {
    if (list.commands.empty()) {
        return;
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(uiProgram_);
    // The size that kUiVertex divides the pixel positions by; it must be the window's, not the
    // scaled world's.
    glUniform2f(uiScreen_, static_cast<float>(width), static_cast<float>(height));
    glBindVertexArray(uiVao_);
    // The vertex array does not store this binding, so the buffer is bound by hand before it is
    // filled. The index buffer came with the vertex array, which is why no bind precedes its
    // upload.
    glBindBuffer(GL_ARRAY_BUFFER, uiVertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex)),
                 list.vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)),
                 list.indices.data(), GL_STREAM_DRAW);
    for (const UiCommand& command : list.commands) {
        // Picture number slot goes to the unit of the same number, as the constructor fixed it, so
        // textureCount must not exceed kTextureSlots. An empty entry binds the white texel, and
        // smoothing is left to the picture's own filter.
        for (uint32_t slot = 0; slot < command.textureCount; ++slot) {
            glActiveTexture(GL_TEXTURE0 + slot);
            Bind(command.textures[slot], true);
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<size_t>(command.firstIndex) * sizeof(uint32_t)));
    }
    // The world draws and every upload outside a command expect unit 0.
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

// Frees GPU copies that no frame has asked for lately. A mesh or picture that was merely idle
// loses nothing but time: its next use finds no entry and uploads it again.
void GlRenderer::Evict() {
    // Copies unused for 600 frames belong to meshes and pictures that are gone (or idle).
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        // As this runs only every 600 frames, a copy can last nearly twice that long: last used in
        // frame 601, it passes the checks at 1200 (599 frames) and goes at 1800.
        if (frameCount_ - it->second.lastUsed > 600) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vertexBuffer);
            glDeleteBuffers(1, &it->second.indexBuffer);
            // Erasing makes the iterator invalid; the one returned is already at the next entry,
            // so only the other branch steps on.
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frameCount_ - it->second.lastUsed > 600) {
            glDeleteTextures(1, &it->second.name);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// Reads the window's picture as RGBA bytes, top row first. Call it after Draw and before the
// buffers are swapped, as the back buffer's content is undefined after a swap. It waits until the
// GPU has finished drawing.
std::vector<uint8_t> GlRenderer::ReadPixels(int width, int height) const {
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> topDown(bottomUp.size());
    const size_t row = static_cast<size_t>(width) * 4;
    // GL hands out rows from the bottom up, so they are copied in reverse: with a height of 3, row
    // 0 of the result is row 2 of what was read.
    for (int y = 0; y < height; ++y) {
        std::copy_n(bottomUp.begin() + static_cast<ptrdiff_t>((height - 1 - y) * row), row,
                    topDown.begin() + static_cast<ptrdiff_t>(y * row));
    }
    return topDown;
}

} // namespace engine
