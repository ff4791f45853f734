#pragma once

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
    float textured = 1.0f; // 0: the colour alone (an untextured quad riding in a textured command)
};
struct UiCommand {
    const Texture* texture = nullptr; // none: white (every vertex untextured)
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
    // A textured quad; corners clockwise from top left. Joins the last command when it uses
    // the same texture; an untextured one (no texture) joins any, as the first texture after
    // untextured ones does, so plain panels between pictures cost no draw calls of their own.
    void AddQuad(const Texture* texture, const Vec2 corners[4], const Vec2 uvs[4], Vec4 color);
    // A fan around `centre` through `rim` points (for radial fills).
    void AddFan(const Texture* texture, Vec2 centre, Vec2 centreUv, const std::vector<Vec2>& rim,
                const std::vector<Vec2>& rimUvs, Vec4 color);
    // A fan shares its first vertex with every triangle.
    void BeginTriangles(const Texture* texture, uint32_t indexCount);
};

struct RenderStats {
    uint32_t cameras = 0;
    uint32_t drawCalls = 0; // world batches plus canvas commands
    uint32_t instances = 0;
    uint64_t triangles = 0;
    uint32_t culled = 0; // renderers and sprites outside a camera's view, summed over cameras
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
    RenderStats stats;
};

} // namespace engine
