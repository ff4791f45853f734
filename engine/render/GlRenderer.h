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
    // `gles` picks the "#version 300 es" header for the phone build; `gpuTimes` times each pass
    // on the GPU (GpuPassSummary).
    explicit GlRenderer(bool gles = false, bool gpuTimes = false);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    bool IsReady() const {
        return opaque_.program != 0 && cutout_.program != 0 && uiProgram_ != 0 && caster_.program != 0 &&
               casterCutout_.program != 0 && skyProgram_ != 0 && fxaaProgram_ != 0;
    }
    void Draw(const RenderFrame& frame, int widthPixels, int heightPixels,
              const QualityLevel& quality) override;
    size_t GpuMeshCount() const override { return meshes_.size(); }
    size_t GpuTextureCount() const override { return textures_.size(); }
    std::string GpuPassSummary() const override;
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
        float anisotropy = 1.0f;
        uint64_t lastUsed = 0;
    };
    // A world shader variant and its uniform locations, looked up once at link time.
    struct WorldProgram {
        unsigned program = 0;
        int texture = -1, viewProjection = -1, eye = -1, cutoff = -1, lit = -1, fog = -1;
        int lightDirection = -1, lightColor = -1, ambient = -1, fogColor = -1, fogRange = -1;
        int exposure = -1, shadowMap = -1, shadowCascades = -1, shadowMatrix = -1, cascadeFar = -1;
        int cascadeTexel = -1, shadowTexel = -1, shadowViewEye = -1, shadowViewForward = -1;
        int lightPlace = -1, lightTint = -1;
        void Find();
    };
    // The depth-only programs of the shadow map.
    struct CasterProgram {
        unsigned program = 0;
        int viewProjection = -1, texture = -1, cutoff = -1;
        void Find();
    };
    GpuMesh& Upload(const Mesh& mesh);
    void UseWorldProgram(const WorldProgram& program, const RenderFrame& frame, const CameraPass& pass,
                         const Mat4& viewProjection);
    unsigned Bind(const Texture* texture, bool smooth, float anisotropy = 1.0f);
    // Points the bound mesh's instance attributes at `firstInstance` of the frame's buffer.
    void PointInstances(uint32_t firstInstance);
    void DrawShadows(const RenderFrame& frame, const QualityLevel& quality);
    void DrawSky(const RenderFrame& frame, const CameraPass& pass);
    void DrawWorld(const RenderFrame& frame, int width, int height, const QualityLevel& quality);
    void DrawUi(const UiDrawList& list, int width, int height);
    // The picture the world is drawn into when it is not drawn straight to the window: scaled,
    // smoothed (a texture FXAA reads) or multisampled (`samples`).
    void EnsureTarget(int width, int height, bool texture, int samples);
    void EnsureShadowMap(int size, int layers);
    void Evict();
    // GPU timing: each pass of a frame is wrapped in a time query; a frame's queries are read
    // back three frames later, when the GPU has long finished them, so nothing waits.
    enum GpuPass { kShadowPass, kWorldPass, kScreenPass, kCanvasPass, kGpuPasses };
    void BeginTimer(GpuPass pass);
    void EndTimer();
    void CollectTimers();

    std::string header_;
    WorldProgram opaque_; // no discard: what every solid surface draws with
    WorldProgram cutout_; // alpha-tested surfaces (sprites' pictures, fences)
    CasterProgram caster_;
    CasterProgram casterCutout_;
    unsigned skyProgram_ = 0;
    int skyInverse_ = -1, skyZenith_ = -1, skyHorizon_ = -1, skySunDirection_ = -1, skySunColor_ = -1,
        skySunCos_ = -1;
    unsigned fxaaProgram_ = 0;
    int fxaaScene_ = -1, fxaaTexel_ = -1;
    unsigned emptyVao_ = 0; // the full-screen triangles make their corners from gl_VertexID
    unsigned shadowTexture_ = 0, shadowFbo_ = 0;
    int shadowSize_ = 0, shadowLayers_ = 0;
    float maxAnisotropy_ = 1.0f; // 1: the driver has no anisotropic filtering
    unsigned uiProgram_ = 0;
    int uiScreen_ = -1;
    unsigned instanceBuffer_ = 0;
    size_t instanceCapacity_ = 0; // instances
    unsigned uiVao_ = 0, uiVertexBuffer_ = 0, uiIndexBuffer_ = 0;
    unsigned white_ = 0;
    unsigned targetFbo_ = 0, targetColor_ = 0, targetDepth_ = 0, targetTexture_ = 0;
    int targetWidth_ = 0, targetHeight_ = 0, targetSamples_ = 0;
    bool targetIsTexture_ = false;
    // A multisampled picture resolves into this one first: ES resolves only between pictures of
    // one format, and the window's may have no alpha.
    unsigned resolveFbo_ = 0, resolveColor_ = 0;
    uint64_t frameCount_ = 0;
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<uint64_t, GpuTexture> textures_;
    static constexpr size_t kTimerFrames = 3;
    bool timers_ = false;
    unsigned timerQueries_[kTimerFrames][kGpuPasses] = {};
    bool timerIssued_[kTimerFrames][kGpuPasses] = {};
    std::vector<float> gpuMilliseconds_[kGpuPasses];
};

} // namespace engine
