#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/MathTypes.h"
#include "engine/render/Cursor.h"
#include "engine/render/Mesh.h"
#include "engine/render/OcclusionCache.h"
#include "engine/render/QualityLevel.h"
#include "engine/render/RenderFrame.h"

namespace engine {

class Engine;
class Camera;
class MeshRenderer;
class SpriteRenderer;
class SpriteSetRenderer;
class DirectionalLight;
class PointLight;

// The GPU side the window module attaches; headless runs have none and draw nothing.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void Draw(const RenderFrame& frame, int widthPixels, int heightPixels,
                      const QualityLevel& quality) = 0;
    // Meshes and pictures held on the GPU now (for soak runs: these must not grow for ever).
    virtual size_t GpuMeshCount() const { return 0; }
    virtual size_t GpuTextureCount() const { return 0; }
    // The GPU's time per pass from timer queries, medians so far, for the end-of-run log; empty
    // where the driver gives no timer queries.
    virtual std::string GpuPassSummary() const { return {}; }
};

// Collects what the enabled cameras see into a RenderFrame each frame: renderers of the same
// mesh, sub-mesh and material become one instanced batch, sprites one batch per material. Renderers and
// cameras register themselves while active, so a frame walks only what can draw. What lies wholly
// outside a camera's view volume (by its mesh's bounding sphere) is left out and counted in
// `stats.culled`. Each pass draws its opaque batches nearest first, then the alpha-tested ones
// nearest first, then the blended ones farthest first. The blended squares of every sprite set
// that share a look are one item of that sort (at their mean distance) and one draw call, their
// instances farthest first inside it: bursts of particles in a few looks (one atlas, see
// TextureAtlas) cost a few calls however many squares they throw.
class RenderSystem final : public EngineSystem {
public:
    explicit RenderSystem(Engine& engine);
    static RenderSystem& Get(Engine& engine);

    // Scene look.
    Vec3 ambient{0.35f, 0.37f, 0.42f};
    Vec4 fogColor{0.62f, 0.7f, 0.8f, 1.0f};
    float fogStart = 25.0f; // metres
    float fogEnd = 200.0f;  // metres; the quality level's fog distance caps it
    bool fogEnabled = true;
    float exposure = 1.0f; // lit colours' scale before the tone map; 1 keeps the look of old
    SkyLook sky;

    // Window size in pixels; the canvas lays out against it (headless: 1280 x 720 or --window).
    void SetScreenSize(int widthPixels, int heightPixels);
    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }
    // Drawable pixels per window point (above 1 on high-density screens); mouse positions
    // arrive in points.
    void SetPixelsPerPoint(Vec2 ratio) { pixelsPerPoint_ = ratio; }
    Vec2 PixelsPerPoint() const { return pixelsPerPoint_; }

    // 0..5; others are clamped and logged.
    void SetQualityLevel(int level);
    int GetQualityLevel() const { return qualityLevel_; }
    const QualityLevel& GetQuality() const { return kQualityLevels[static_cast<size_t>(qualityLevel_)]; }

    // Where baked occlusion is kept between starts, sealed with `secret`; none set: not kept.
    void SetOcclusionCache(std::filesystem::path directory, const OcclusionCache::Secret& secret) {
        occlusionCache_.emplace(std::move(directory), secret);
    }
    const std::optional<OcclusionCache>& GetOcclusionCache() const { return occlusionCache_; }

    void SetBackend(std::unique_ptr<RenderBackend> backend) { backend_ = std::move(backend); }
    RenderBackend* GetBackend() const { return backend_.get(); }
    // Fills the canvas part of a frame (the UI system registers here).
    using OverlayBuilder = std::function<void(UiDrawList& list, int widthPixels, int heightPixels)>;
    int AddOverlay(OverlayBuilder builder);
    void RemoveOverlay(int token);

    // Builds this frame's draw lists (the backend draws them); public for tests and benchmarks.
    const RenderFrame& BuildFrame();
    const RenderFrame& GetFrame() const { return frame_; }
    Cursor& GetCursor() { return cursor_; }

    void OnRender() override;

    // Called by the components as they become active and inactive.
    void Register(Camera& camera);
    void Unregister(Camera& camera);
    void Register(MeshRenderer& renderer);
    void Unregister(MeshRenderer& renderer);
    void Register(SpriteRenderer& sprite);
    void Unregister(SpriteRenderer& sprite);
    void Register(SpriteSetRenderer& set);
    void Unregister(SpriteSetRenderer& set);
    void Register(DirectionalLight& light);
    void Unregister(DirectionalLight& light);
    void Register(PointLight& light);
    void Unregister(PointLight& light);

private:
    struct Item {
        const Mesh* mesh;
        const Material* material;
        uint32_t subMesh;
        float distance; // metres from the eye; blended items sort by it
        DrawInstance instance;
        uint32_t order = 0; // in its list, as gathered: equal distances keep it
        // A sprite sets' look: squares_[runFirst, runFirst + runCount) instead of `instance`.
        uint32_t runFirst = 0;
        uint32_t runCount = 0;
    };
    // A blended square of a sprite set, gathered with the others of its look (`group`).
    struct SetSquare {
        uint32_t group;
        uint32_t order;
        float distance;
        DrawInstance instance;
    };
    struct SquareGroup {
        const Material* look;
        double distanceSum;
        uint32_t count;
    };
    void BuildPass(const Camera& camera, float aspect);
    // The sun's cascades fitted to `camera`'s view, each with its casters' batches.
    void BuildShadows(const Camera& camera, float aspect, Vec3 lightDirection);
    void GatherLights(const Camera& camera);
    // The frame lights (nearest the view first) whose reach touches the sphere, as instance slots.
    Vec4 LightsTouching(Vec3 centre, float radius) const;
    enum class Order { NearFirst, FarFirst, Caster };
    void EmitBatches(std::vector<Item>& items, Order order);

    Engine& engine_;
    int screenWidth_ = 1280;
    int screenHeight_ = 720;
    Vec2 pixelsPerPoint_{1.0f};
    int qualityLevel_ = 3;
    std::unique_ptr<RenderBackend> backend_;
    std::optional<OcclusionCache> occlusionCache_;
    std::vector<std::pair<int, OverlayBuilder>> overlays_;
    int nextOverlay_ = 1;
    Cursor cursor_;

    std::vector<Camera*> cameras_;
    std::vector<MeshRenderer*> renderers_;
    std::vector<SpriteRenderer*> sprites_;
    std::vector<SpriteSetRenderer*> spriteSets_;
    std::vector<DirectionalLight*> lights_;
    std::vector<PointLight*> pointLights_;
    std::vector<std::pair<float, const PointLight*>> nearLights_; // scratch: by distance to the eye
    std::shared_ptr<Mesh> quad_ = Mesh::Quad();

    // Reused every frame so that building allocates nothing once warmed up.
    RenderFrame frame_;
    std::vector<Camera*> sortedCameras_;
    std::vector<Item> opaque_;
    std::vector<Item> cutout_; // alpha-tested
    std::vector<Item> blended_;
    std::vector<SetSquare> squares_;
    std::vector<SquareGroup> squareGroups_;
};

} // namespace engine
