#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/MathTypes.h"

namespace engine {

class Camera;
class Mesh;
struct Material;
class Texture;

// Per-instance data, uploaded as one buffer per frame. `color` is the renderer's colour times
// its material's: the material's own colour is not applied again.
struct DrawInstance {
    Mat4 model;
    Vec4 color;
    Vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f}; // its material's atlasRect
    // Up to four of RenderFrame::lights that reach the instance, by index, as floats; -1 ends
    // the list. Kept in the instance so that objects lit differently still draw in one call.
    Vec4 lights{-1.0f};
};

// One draw call: `instanceCount` copies of one sub-mesh of a mesh with one look: `material` is the
// first of the materials it draws, which share texture, alpha mode and switches and may differ
// in colour.
struct DrawBatch {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    uint32_t subMesh = 0;
    uint32_t firstInstance = 0;
    uint32_t instanceCount = 0;
    float distance = 0.0f; // metres along the view to its first instance's centre (the draw order)
};

struct CameraPass {
    const Camera* camera = nullptr;
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Vec3 eye{0.0f};
    bool clearColor = true;
    Vec4 clear{0.0f};
    // Into RenderFrame::batches: opaque then alpha-tested, each front to back, then blended back
    // to front.
    size_t firstBatch = 0;
    size_t batchCount = 0;
};

// Canvas geometry in window pixels (origin top left), drawn after every camera.
struct UiVertex {
    Vec2 position;
    Vec2 uv;
    Vec4 color;
    // Which of its command's textures the vertex samples (0..kTextureSlots-1); -1: the colour
    // alone (an untextured quad riding in a textured command). A float, as the UI shader's
    // chain of comparisons reads it.
    float slot = 0.0f;
};
struct UiCommand {
    // Eight is the least number of fragment texture units a phone's GPU may have, and the world
    // draws only ever use unit 0, so a canvas command can take all of them.
    static constexpr uint32_t kTextureSlots = 8;
    std::array<const Texture*, kTextureSlots> textures{}; // bound to units 0..textureCount-1
    uint32_t textureCount = 0;                            // none: every vertex untextured
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};
struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiCommand> commands;

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
    // A textured quad; corners clockwise from top left. Joins the last command while that one
    // already holds the texture or has a free slot for it; an untextured one (no texture) joins
    // any. Everything is drawn in the order it was added, so joining never changes the picture.
    void AddQuad(const Texture* texture, const Vec2 corners[4], const Vec2 uvs[4], Vec4 color);
    // A fan around `centre` through `rim` points (for radial fills).
    void AddFan(const Texture* texture, Vec2 centre, Vec2 centreUv, const std::vector<Vec2>& rim,
                const std::vector<Vec2>& rimUvs, Vec4 color);
    // Makes room for `indexCount` indices drawn with `texture` in the last command (or a new
    // one) and returns the slot their vertices carry (-1 without a texture).
    float BeginTriangles(const Texture* texture, uint32_t indexCount);
};

// One slice of the view as the sun sees it: what lies in `viewProjection`'s box is drawn into
// the cascade's layer of the shadow map. Batches are depth-only: opaque ones by mesh alone,
// alpha-tested ones (the nextbots' pictures) by picture too.
struct ShadowCascade {
    Mat4 viewProjection{1.0f};
    float farDistance = 0.0f; // metres along the view where this cascade hands over to the next
    float texelMetres = 0.0f; // one shadow-map texel's width in the world (for the normal offset)
    size_t firstBatch = 0;    // into RenderFrame::batches
    size_t batchCount = 0;
};

// A local light as the shaders get it.
struct FrameLight {
    Vec3 position{0.0f};
    float range = 1.0f; // metres
    Vec3 color{0.0f};   // times its intensity
};

// The sky behind the world: a gradient from the horizon up, the sun's disc where it stands.
struct SkyLook {
    bool enabled = false; // off: the first camera's clear colour alone
    Vec3 zenith{0.25f, 0.45f, 0.8f};
    Vec3 horizon{0.62f, 0.7f, 0.8f};
    float sunDisc = 0.0f; // the disc's angular radius in degrees (0: none)
};

struct RenderStats {
    uint32_t cameras = 0;
    uint32_t drawCalls = 0; // world batches plus canvas commands
    uint32_t instances = 0;
    uint64_t triangles = 0;
    uint32_t culled = 0;          // renderers and sprites outside a camera's view, summed over cameras
    uint32_t shadowDrawCalls = 0; // of drawCalls, those of the shadow cascades
};

// Everything one frame draws, built on the CPU by the render system and handed to the GPU side.
struct RenderFrame {
    std::vector<CameraPass> passes;
    std::vector<DrawBatch> batches;
    std::vector<DrawInstance> instances;
    UiDrawList ui;
    Vec3 lightDirection{0.0f, -1.0f, 0.0f}; // travel direction, world
    Vec3 lightColor{0.0f};
    Vec3 ambient{0.35f};
    Vec4 fogColor{0.6f, 0.7f, 0.8f, 1.0f};
    float fogStart = 30.0f; // metres
    float fogEnd = 150.0f;  // metres
    float exposure = 1.0f;  // lit colours are scaled by it before the tone map
    SkyLook sky;
    // The sun's shadow, nearest slice first; empty without a sun or at quality 0. Its batches
    // come before every camera pass's.
    std::vector<ShadowCascade> shadowCascades;
    int shadowMapSize = 0;
    Vec3 shadowViewForward{0.0f, 0.0f, 1.0f}; // the camera the cascades fit: its view axis
    Vec3 shadowViewEye{0.0f};
    // Lights near the view, nearest first (at most kMaxLights); instances name theirs by index.
    static constexpr size_t kMaxLights = 16;
    std::vector<FrameLight> lights;
    RenderStats stats;
};

} // namespace engine
