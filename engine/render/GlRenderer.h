#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderSystem.h"

namespace engine {

// Draws a RenderFrame with OpenGL 3.3 core (shaders also valid GLSL ES 3.00). Needs a current
// context; the window creates it and hands this to the render system.
class GlRenderer final : public RenderBackend {
public:
    // `gles` picks the "#version 300 es" header for the phone build.
    explicit GlRenderer(bool gles = false);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    bool IsReady() const { return opaque_.program != 0 && cutout_.program != 0 && uiProgram_ != 0; }
    void Draw(const RenderFrame& frame, int widthPixels, int heightPixels,
              const QualityLevel& quality) override;
    size_t GpuMeshCount() const override { return meshes_.size(); }
    size_t GpuTextureCount() const override { return textures_.size(); }
    // The default framebuffer's pixels, RGBA rows top to bottom.
    std::vector<uint8_t> ReadPixels(int widthPixels, int heightPixels) const;

private:
    struct GpuMesh {
        unsigned vao = 0, vertexBuffer = 0, indexBuffer = 0;
        uint64_t version = 0;
        int indexCount = 0;
        uint64_t lastUsed = 0;
    };
    struct GpuTexture {
        unsigned name = 0;
        uint64_t version = 0;
        bool smooth = true;
        uint64_t lastUsed = 0;
    };
    // A world shader variant and its uniform locations, looked up once at link time.
    struct WorldProgram {
        unsigned program = 0;
        int texture = -1, viewProjection = -1, eye = -1, cutoff = -1, lit = -1, fog = -1;
        int lightDirection = -1, lightColor = -1, ambient = -1, fogColor = -1, fogRange = -1;
        void Find();
    };
    GpuMesh& Upload(const Mesh& mesh);
    void UseWorldProgram(const WorldProgram& program, const RenderFrame& frame, const CameraPass& pass,
                         const Mat4& viewProjection);
    unsigned Bind(const Texture* texture, bool smooth);
    void DrawWorld(const RenderFrame& frame, int width, int height, const QualityLevel& quality);
    void DrawUi(const UiDrawList& list, int width, int height);
    void EnsureTarget(int width, int height);
    void Evict();

    std::string header_;
    WorldProgram opaque_; // no discard: what every solid surface draws with
    WorldProgram cutout_; // alpha-tested surfaces (sprites' pictures, fences)
    unsigned uiProgram_ = 0;
    int uiScreen_ = -1;
    unsigned instanceBuffer_ = 0;
    size_t instanceCapacity_ = 0; // instances
    unsigned uiVao_ = 0, uiVertexBuffer_ = 0, uiIndexBuffer_ = 0;
    unsigned white_ = 0;
    unsigned targetFbo_ = 0, targetColor_ = 0, targetDepth_ = 0;
    int targetWidth_ = 0, targetHeight_ = 0;
    uint64_t frameCount_ = 0;
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<uint64_t, GpuTexture> textures_;
};

} // namespace engine
