#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <tuple>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteSetRenderer.h"

namespace engine {

namespace {

template <class T> void AddUnique(std::vector<T*>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) == list.end()) {
        list.push_back(&item);
    }
}
template <class T> void RemoveItem(std::vector<T*>& list, T& item) {
    std::erase(list, &item);
}

bool InMask(const Component& component, uint32_t mask) {
    return (mask >> static_cast<uint32_t>(component.GetGameObject().GetLayer())) & 1u;
}

} // namespace

Cursor& Cursor::Get(Engine& engine) {
    return RenderSystem::Get(engine).GetCursor();
}

void Cursor::SetLocked(bool locked) {
    locked_ = locked;
    if (applier_) {
        applier_(locked_);
    }
}

void Cursor::SetApplier(std::function<void(bool)> applier) {
    applier_ = std::move(applier);
    if (applier_) {
        applier_(locked_);
    }
}

RenderSystem::RenderSystem(Engine& engine) : engine_(engine) {}

RenderSystem& RenderSystem::Get(Engine& engine) {
    if (auto* system = engine.GetSystem<RenderSystem>()) {
        return *system;
    }
    return engine.AddSystem<RenderSystem>(engine);
}

void RenderSystem::SetScreenSize(int widthPixels, int heightPixels) {
    screenWidth_ = std::max(widthPixels, 1);
    screenHeight_ = std::max(heightPixels, 1);
}

void RenderSystem::SetQualityLevel(int level) {
    const int clamped = std::clamp(level, 0, static_cast<int>(kQualityLevels.size()) - 1);
    if (clamped != level) {
        EngineLog::Warning("Quality level {} does not exist; using {}", level, clamped);
    }
    qualityLevel_ = clamped;
}

int RenderSystem::AddOverlay(OverlayBuilder builder) {
    overlays_.emplace_back(nextOverlay_, std::move(builder));
    return nextOverlay_++;
}

void RenderSystem::RemoveOverlay(int token) {
    std::erase_if(overlays_, [token](const auto& entry) { return entry.first == token; });
}

void RenderSystem::Register(Camera& camera) {
    AddUnique(cameras_, camera);
}
void RenderSystem::Unregister(Camera& camera) {
    RemoveItem(cameras_, camera);
}
void RenderSystem::Register(MeshRenderer& renderer) {
    AddUnique(renderers_, renderer);
}
void RenderSystem::Unregister(MeshRenderer& renderer) {
    RemoveItem(renderers_, renderer);
}
void RenderSystem::Register(SpriteRenderer& sprite) {
    AddUnique(sprites_, sprite);
}
void RenderSystem::Unregister(SpriteRenderer& sprite) {
    RemoveItem(sprites_, sprite);
}
void RenderSystem::Register(SpriteSetRenderer& set) {
    AddUnique(spriteSets_, set);
}
void RenderSystem::Unregister(SpriteSetRenderer& set) {
    RemoveItem(spriteSets_, set);
}
void RenderSystem::Register(DirectionalLight& light) {
    AddUnique(lights_, light);
}
void RenderSystem::Unregister(DirectionalLight& light) {
    RemoveItem(lights_, light);
}

const RenderFrame& RenderSystem::BuildFrame() {
    frame_.passes.clear();
    frame_.batches.clear();
    frame_.instances.clear();
    frame_.ui.Clear();
    frame_.stats = {};

    const QualityLevel& quality = GetQuality();
    frame_.ambient = ambient;
    frame_.fogColor = fogColor;
    frame_.fogEnd = fogEnabled ? std::min(fogEnd, quality.fogDistance) : 1e9f;
    frame_.fogStart = fogEnabled ? std::min(fogStart, frame_.fogEnd * 0.99f) : 1e9f;
    frame_.lightColor = Vec3(0.0f);
    if (!lights_.empty()) {
        const DirectionalLight& light = *lights_.front();
        frame_.lightDirection = light.GetTransform().Forward();
        frame_.lightColor = light.color * light.intensity;
    }

    sortedCameras_.assign(cameras_.begin(), cameras_.end());
    // Insertion sort: stable (equal depths keep their order) with no scratch buffer, and a
    // frame has a handful of cameras.
    for (size_t i = 1; i < sortedCameras_.size(); ++i) {
        Camera* camera = sortedCameras_[i];
        size_t j = i;
        for (; j > 0 && sortedCameras_[j - 1]->depth > camera->depth; --j) {
            sortedCameras_[j] = sortedCameras_[j - 1];
        }
        sortedCameras_[j] = camera;
    }
    const float aspect = static_cast<float>(screenWidth_) / static_cast<float>(screenHeight_);
    for (const Camera* camera : sortedCameras_) {
        BuildPass(*camera, aspect);
    }
    if (!frame_.passes.empty()) {
        frame_.passes.front().clearColor = true; // nothing under the first camera to keep
    }

    for (const auto& [token, overlay] : overlays_) {
        overlay(frame_.ui, screenWidth_, screenHeight_);
    }
    frame_.stats.cameras = static_cast<uint32_t>(frame_.passes.size());
    frame_.stats.drawCalls = static_cast<uint32_t>(frame_.batches.size() + frame_.ui.commands.size());
    frame_.stats.instances = static_cast<uint32_t>(frame_.instances.size());
    return frame_;
}

namespace {

// The six planes of a view-projection's clip volume, each (normal, offset) with the inside
// where dot(normal, p) + offset >= 0. Not normalised: SphereOutside scales the radius instead.
struct Frustum {
    Vec4 planes[6];

    explicit Frustum(const Mat4& m) {
        const auto row = [&m](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        const Vec4 w = row(3);
        for (int axis = 0; axis < 3; ++axis) {
            planes[axis * 2] = w + row(axis);
            planes[axis * 2 + 1] = w - row(axis);
        }
    }
    // True only when the sphere lies wholly outside one plane; anything not finite draws.
    bool SphereOutside(Vec3 centre, float radius) const {
        for (const Vec4& p : planes) {
            const Vec3 normal(p);
            if (glm::dot(normal, centre) + p.w < -radius * glm::length(normal)) {
                return true;
            }
        }
        return false;
    }
};

// Materials that differ only in colour draw as one batch: the colour rides in the instances.
bool SameLook(const Material& a, const Material& b) {
    return a.texture == b.texture && a.alpha == b.alpha && a.lit == b.lit && a.fog == b.fog &&
           a.twoSided == b.twoSided && (a.alpha != Material::Alpha::Test || a.alphaCutoff == b.alphaCutoff);
}
bool LookBefore(const Material& a, const Material& b) {
    if (a.texture != b.texture) {
        return a.texture < b.texture;
    }
    if (a.alpha != b.alpha) {
        return a.alpha < b.alpha;
    }
    if (a.lit != b.lit || a.fog != b.fog || a.twoSided != b.twoSided) {
        return std::tie(a.lit, a.fog, a.twoSided) < std::tie(b.lit, b.fog, b.twoSided);
    }
    return a.alpha == Material::Alpha::Test && a.alphaCutoff < b.alphaCutoff;
}

// Largest stretch of a model matrix along any of its axes (object metres to world metres).
float MaxScale(const Mat4& model) {
    return std::sqrt(
        std::max({glm::dot(Vec3(model[0]), Vec3(model[0])), glm::dot(Vec3(model[1]), Vec3(model[1])),
                  glm::dot(Vec3(model[2]), Vec3(model[2]))}));
}

} // namespace

void RenderSystem::BuildPass(const Camera& camera, float aspect) {
    CameraPass pass;
    pass.camera = &camera;
    pass.view = camera.ViewMatrix();
    pass.projection = camera.ProjectionMatrix(aspect, GetQuality().drawDistance);
    pass.eye = camera.GetTransform().GetPosition();
    pass.clearColor = !camera.clearDepthOnly;
    pass.clear = camera.clearColor;
    pass.firstBatch = frame_.batches.size();

    const Vec3 eye = pass.eye;
    const Vec3 forward = camera.GetTransform().Forward();
    const Quat cameraRotation = camera.GetTransform().GetRotation();
    const Frustum frustum(pass.projection * pass.view);
    opaque_.clear();
    cutout_.clear();
    blended_.clear();
    const auto listFor = [this](const Material& material) -> std::vector<Item>& {
        switch (material.alpha) {
        case Material::Alpha::Test:
            return cutout_;
        case Material::Alpha::Blend:
            return blended_;
        default:
            return opaque_;
        }
    };

    for (const MeshRenderer* renderer : renderers_) {
        if (!renderer->mesh || !InMask(*renderer, camera.cullingMask)) {
            continue;
        }
        const Mat4& model = renderer->GetTransform().LocalToWorld();
        const Mesh::Bounds& bounds = renderer->mesh->GetBounds();
        const Vec3 centre(model * Vec4(bounds.centre, 1.0f));
        if (frustum.SphereOutside(centre, bounds.radius * MaxScale(model))) {
            ++frame_.stats.culled;
            continue;
        }
        const float distance = glm::dot(centre - eye, forward);
        const auto lastSubMesh = static_cast<uint32_t>(renderer->mesh->SubMeshCount() - 1);
        const size_t slots = renderer->MaterialCount();
        for (size_t slot = 0; slot < slots; ++slot) {
            const Material* material =
                slot == 0 ? renderer->material.get() : renderer->extraMaterials[slot - 1].get();
            if (!material) {
                continue;
            }
            std::vector<Item>& list = listFor(*material);
            list.push_back({renderer->mesh.get(),
                            material,
                            std::min(static_cast<uint32_t>(slot), lastSubMesh),
                            distance,
                            {model, renderer->color * material->color, material->atlasRect},
                            static_cast<uint32_t>(list.size())});
        }
    }
    // One quad of `size` metres (already scaled) turned by `rotation`, its pivot on `position`.
    const auto quadInstance = [](const Material& material, Vec3 position, Quat rotation, Vec2 size,
                                 Vec2 pivot, Vec4 color) {
        const Mat4 model = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation) *
                           glm::scale(Mat4(1.0f), Vec3(size, 1.0f)) *
                           glm::translate(Mat4(1.0f), Vec3(0.5f - pivot.x, 0.5f - pivot.y, 0.0f));
        return DrawInstance{model, color * material.color, material.atlasRect};
    };
    const auto addQuad = [&](const Material& material, Vec3 position, Quat rotation, Vec2 size, Vec2 pivot,
                             Vec4 color) {
        std::vector<Item>& list = listFor(material);
        list.push_back({quad_.get(), &material, 0, glm::dot(position - eye, forward),
                        quadInstance(material, position, rotation, size, pivot, color),
                        static_cast<uint32_t>(list.size())});
    };
    for (const SpriteRenderer* sprite : sprites_) {
        if (!sprite->material || !InMask(*sprite, camera.cullingMask)) {
            continue;
        }
        const Transform& t = sprite->GetTransform();
        const Vec3 position = t.GetPosition();
        const Vec3 scale = t.GetLossyScale();
        // The quad's farthest corner from its pivot, whichever way it turns.
        const Vec2 reach = glm::max(glm::abs(sprite->pivot), glm::abs(Vec2(1.0f) - sprite->pivot)) *
                           glm::abs(sprite->size * Vec2(scale));
        if (frustum.SphereOutside(position, glm::length(reach))) {
            ++frame_.stats.culled;
            continue;
        }
        Quat rotation = t.GetRotation();
        if (sprite->billboard) {
            if (sprite->billboardUpright) {
                // The quad's face (-Z) towards the camera, turning about world up only.
                Vec3 away = position - eye;
                away.y = 0.0f;
                rotation =
                    glm::dot(away, away) > 1e-8f ? math::LookRotation(glm::normalize(away)) : cameraRotation;
            } else {
                rotation = cameraRotation;
            }
        }
        addQuad(*sprite->material, position, rotation,
                Vec2(sprite->size.x * scale.x * (sprite->flipX ? -1.0f : 1.0f), sprite->size.y * scale.y),
                sprite->pivot, sprite->color);
    }
    squares_.clear();
    squareGroups_.clear();
    for (const SpriteSetRenderer* set : spriteSets_) {
        if (!InMask(*set, camera.cullingMask)) {
            continue;
        }
        const Vec2 scale(set->GetTransform().GetLossyScale());
        for (const SpriteSetRenderer::Square& square : set->squares) {
            const Material* material =
                square.look < set->looks.size() ? set->looks[square.look].get() : nullptr;
            if (square.size == 0.0f || !material) {
                continue;
            }
            const Vec2 size = square.size * scale;
            if (frustum.SphereOutside(square.position, glm::length(0.5f * glm::abs(size)))) {
                ++frame_.stats.culled;
                continue;
            }
            if (material->alpha != Material::Alpha::Blend) {
                addQuad(*material, square.position, cameraRotation, size, Vec2(0.5f), square.color);
                continue;
            }
            // A frame has a handful of looks of sets: a scan finds the square's group.
            uint32_t group = 0;
            while (group < squareGroups_.size() && !SameLook(*squareGroups_[group].look, *material)) {
                ++group;
            }
            if (group == squareGroups_.size()) {
                squareGroups_.push_back({material, 0.0, 0});
            }
            const float distance = glm::dot(square.position - eye, forward);
            squareGroups_[group].distanceSum += distance;
            ++squareGroups_[group].count;
            squares_.push_back(
                {group, static_cast<uint32_t>(squares_.size()), distance,
                 quadInstance(*material, square.position, cameraRotation, size, Vec2(0.5f), square.color)});
        }
    }
    if (!squares_.empty()) {
        // By group, farthest first inside one; the gathering order breaks ties.
        std::sort(squares_.begin(), squares_.end(), [](const SetSquare& a, const SetSquare& b) {
            if (a.group != b.group) {
                return a.group < b.group;
            }
            return a.distance != b.distance ? a.distance > b.distance : a.order < b.order;
        });
        uint32_t first = 0;
        for (const SquareGroup& group : squareGroups_) {
            blended_.push_back({quad_.get(),
                                group.look,
                                0,
                                static_cast<float>(group.distanceSum / static_cast<double>(group.count)),
                                {},
                                static_cast<uint32_t>(blended_.size()),
                                first,
                                group.count});
            first += group.count;
        }
    }

    // Solid surfaces first so that the cut-outs' discards (which cost tile-based GPUs their
    // hidden-surface removal) test against a full depth buffer; glass last, over everything.
    EmitBatches(opaque_, false);
    EmitBatches(cutout_, false);
    EmitBatches(blended_, true);
    pass.batchCount = frame_.batches.size() - pass.firstBatch;
    frame_.passes.push_back(pass);
}

void RenderSystem::EmitBatches(std::vector<Item>& items, bool backToFront) {
    const size_t firstBatch = frame_.batches.size();
    if (backToFront) {
        // Far first so nearer glass draws over it; neighbours that share a look still merge.
        // Stable: the coats of one renderer, all at its distance, keep their slot order.
        // (std::sort with the gathering order as the tie-break: stable without a scratch buffer.)
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            return a.distance != b.distance ? a.distance > b.distance : a.order < b.order;
        });
    } else {
        // Grouped by look for batching, nearest first inside a group.
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            if (!SameLook(*a.material, *b.material)) {
                return LookBefore(*a.material, *b.material);
            }
            if (a.mesh != b.mesh) {
                return a.mesh < b.mesh;
            }
            return a.subMesh != b.subMesh ? a.subMesh < b.subMesh : a.distance < b.distance;
        });
    }
    for (const Item& item : items) {
        const DrawBatch* last = frame_.batches.size() == firstBatch ? nullptr : &frame_.batches.back();
        if (!last || last->mesh != item.mesh || last->subMesh != item.subMesh ||
            !SameLook(*last->material, *item.material)) {
            frame_.batches.push_back({item.mesh, item.material, item.subMesh,
                                      static_cast<uint32_t>(frame_.instances.size()), 0, item.distance});
        }
        const uint32_t count = item.runCount == 0 ? 1 : item.runCount;
        frame_.batches.back().instanceCount += count;
        if (item.runCount == 0) {
            frame_.instances.push_back(item.instance);
        } else {
            for (uint32_t i = item.runFirst; i < item.runFirst + item.runCount; ++i) {
                frame_.instances.push_back(squares_[i].instance);
            }
        }
        frame_.stats.triangles += uint64_t{item.mesh->GetSubMesh(item.subMesh).indexCount / 3} * count;
    }
    if (!backToFront) {
        // Batches nearest first (by their nearest instance), so that near walls fill the depth
        // buffer before what they hide is shaded. Ties by instance order keep it deterministic.
        std::sort(frame_.batches.begin() + static_cast<ptrdiff_t>(firstBatch), frame_.batches.end(),
                  [](const DrawBatch& a, const DrawBatch& b) {
                      return a.distance != b.distance ? a.distance < b.distance
                                                      : a.firstInstance < b.firstInstance;
                  });
    }
}

void RenderSystem::OnRender() {
    if (!backend_) {
        return; // headless: nothing draws, nothing to build
    }
    BuildFrame();
    backend_->Draw(frame_, screenWidth_, screenHeight_, GetQuality());
}

} // namespace engine
