#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PointLight.h"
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
void RenderSystem::Register(PointLight& light) {
    AddUnique(pointLights_, light);
}
void RenderSystem::Unregister(PointLight& light) {
    RemoveItem(pointLights_, light);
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
    frame_.exposure = std::isfinite(exposure) ? std::clamp(exposure, 0.01f, 100.0f) : 1.0f;
    frame_.sky = sky;
    // The lowest level keeps the flat clear colour: the sky's full-screen pass is a cost a
    // slow phone does without.
    frame_.sky.enabled = sky.enabled && quality.gradientSky;
    frame_.lightColor = Vec3(0.0f);
    frame_.shadowCascades.clear();
    frame_.shadowMapSize = 0;
    frame_.lights.clear();
    const DirectionalLight* sun = lights_.empty() ? nullptr : lights_.front();
    if (sun) {
        frame_.lightDirection = sun->GetTransform().Forward();
        frame_.lightColor = sun->color * sun->intensity;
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
    // The first camera draws the world the others (a held item's) draw over: shadows and the
    // lights near the view are fitted to it.
    if (!sortedCameras_.empty()) {
        const Camera& view = *sortedCameras_.front();
        GatherLights(view);
        if (sun && quality.shadowCascades > 0 && quality.shadowMapSize > 0 && sun->castShadows &&
            glm::dot(frame_.lightColor, frame_.lightColor) > 0.0f) {
            BuildShadows(view, aspect, frame_.lightDirection);
        }
    }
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
    for (const ShadowCascade& cascade : frame_.shadowCascades) {
        frame_.stats.shadowDrawCalls += static_cast<uint32_t>(cascade.batchCount);
    }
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

// In a shadow map only the cut-out matters: opaque casters are all alike.
bool SameCaster(const Material& a, const Material& b) {
    const bool aTest = a.alpha == Material::Alpha::Test, bTest = b.alpha == Material::Alpha::Test;
    return aTest == bTest && (!aTest || (a.texture == b.texture && a.alphaCutoff == b.alphaCutoff));
}
bool CasterBefore(const Material& a, const Material& b) {
    const bool aTest = a.alpha == Material::Alpha::Test, bTest = b.alpha == Material::Alpha::Test;
    if (aTest != bTest) {
        return bTest; // opaque first: the discards test against their depth
    }
    return a.texture != b.texture ? a.texture < b.texture : a.alphaCutoff < b.alphaCutoff;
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
        const Vec4 lights = LightsTouching(centre, bounds.radius * MaxScale(model));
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
                            {model, renderer->color * material->color, material->atlasRect,
                             material->lit ? lights : Vec4(-1.0f)},
                            static_cast<uint32_t>(list.size())});
        }
    }
    // One quad of `size` metres (already scaled) turned by `rotation`, its pivot on `position`.
    const auto quadInstance = [this](const Material& material, Vec3 position, Quat rotation, Vec2 size,
                                     Vec2 pivot, Vec4 color) {
        const Mat4 model = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation) *
                           glm::scale(Mat4(1.0f), Vec3(size, 1.0f)) *
                           glm::translate(Mat4(1.0f), Vec3(0.5f - pivot.x, 0.5f - pivot.y, 0.0f));
        return DrawInstance{model, color * material.color, material.atlasRect,
                            material.lit ? LightsTouching(position, glm::length(size)) : Vec4(-1.0f)};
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
    EmitBatches(opaque_, Order::NearFirst);
    EmitBatches(cutout_, Order::NearFirst);
    EmitBatches(blended_, Order::FarFirst);
    pass.batchCount = frame_.batches.size() - pass.firstBatch;
    frame_.passes.push_back(pass);
}

void RenderSystem::EmitBatches(std::vector<Item>& items, Order order) {
    const size_t firstBatch = frame_.batches.size();
    const bool backToFront = order == Order::FarFirst;
    if (order == Order::Caster) {
        // Depth alone: every opaque caster draws with the same program, so only the mesh parts
        // split batches; alpha-tested ones also by their picture and cut-off.
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            if (!SameCaster(*a.material, *b.material)) {
                return CasterBefore(*a.material, *b.material);
            }
            if (a.mesh != b.mesh) {
                return a.mesh < b.mesh;
            }
            return a.subMesh != b.subMesh ? a.subMesh < b.subMesh : a.order < b.order;
        });
        for (const Item& item : items) {
            const DrawBatch* last = frame_.batches.size() == firstBatch ? nullptr : &frame_.batches.back();
            if (!last || last->mesh != item.mesh || last->subMesh != item.subMesh ||
                !SameCaster(*last->material, *item.material)) {
                frame_.batches.push_back({item.mesh, item.material, item.subMesh,
                                          static_cast<uint32_t>(frame_.instances.size()), 0, item.distance});
            }
            frame_.batches.back().instanceCount++;
            frame_.instances.push_back(item.instance);
            frame_.stats.triangles += item.mesh->GetSubMesh(item.subMesh).indexCount / 3;
        }
        return;
    }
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

void RenderSystem::GatherLights(const Camera& camera) {
    const int perObject = GetQuality().lightsPerObject;
    if (perObject <= 0 || pointLights_.empty()) {
        return;
    }
    const Vec3 eye = camera.GetTransform().GetPosition();
    const float reach = GetQuality().drawDistance;
    nearLights_.clear();
    for (const PointLight* light : pointLights_) {
        const Vec3 position = light->GetTransform().GetPosition();
        const float range = light->range;
        const Vec3 color = light->color * light->intensity;
        // A light that cannot add anything (or holds a NaN a script put there) is left out
        // rather than spoiling every pixel it would touch.
        if (!(range > 0.0f) || !std::isfinite(range) || !(glm::dot(color, color) > 0.0f) ||
            !std::isfinite(color.r + color.g + color.b) ||
            !std::isfinite(position.x + position.y + position.z)) {
            continue;
        }
        const float distance = glm::length(position - eye);
        if (distance - range > reach) {
            continue;
        }
        nearLights_.emplace_back(distance, light);
    }
    const size_t kept = std::min(nearLights_.size(), RenderFrame::kMaxLights);
    // Nearest first, ties by registration order: the same scene picks the same lights.
    std::partial_sort(nearLights_.begin(), nearLights_.begin() + static_cast<ptrdiff_t>(kept),
                      nearLights_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < kept; ++i) {
        const PointLight& light = *nearLights_[i].second;
        frame_.lights.push_back({light.GetTransform().GetPosition(), std::min(light.range, 1000.0f),
                                 light.color * light.intensity});
    }
}

Vec4 RenderSystem::LightsTouching(Vec3 centre, float radius) const {
    Vec4 slots(-1.0f);
    const int most = std::clamp(GetQuality().lightsPerObject, 0, 4);
    int used = 0;
    for (size_t i = 0; i < frame_.lights.size() && used < most; ++i) {
        const FrameLight& light = frame_.lights[i];
        const float reach = radius + light.range;
        const Vec3 offset = light.position - centre;
        if (glm::dot(offset, offset) <= reach * reach) {
            slots[used++] = static_cast<float>(i);
        }
    }
    return slots;
}

void RenderSystem::BuildShadows(const Camera& camera, float aspect, Vec3 lightDirection) {
    const QualityLevel& quality = GetQuality();
    const int count = std::clamp(quality.shadowCascades, 1, 3);
    const Transform& view = camera.GetTransform();
    const Vec3 eye = view.GetPosition();
    const Vec3 forward = view.Forward();
    const float nearPlane = std::max(camera.nearClip, 0.05f);
    const float farPlane =
        std::max(std::min({quality.shadowDistance, camera.farClip, quality.drawDistance}), nearPlane * 2.0f);
    const float tanY = std::tan(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)) * 0.5f);
    const float tanX = tanY * std::max(aspect, 1e-4f);
    const float slope2 = tanX * tanX + tanY * tanY; // squared spread of a corner per metre of depth
    if (!std::isfinite(slope2) || !std::isfinite(eye.x + eye.y + eye.z) ||
        glm::dot(lightDirection, lightDirection) < 1e-6f) {
        return;
    }
    const Vec3 toward = glm::normalize(lightDirection);
    const Mat4 lightView =
        glm::lookAtLH(Vec3(0.0f), toward, std::abs(toward.y) > 0.99f ? math::kForward : math::kUp);
    const int size = quality.shadowMapSize;
    frame_.shadowMapSize = size;
    frame_.shadowViewEye = eye;
    frame_.shadowViewForward = forward;
    // Casters this far beyond a slice towards the sun still shade it (a tall wall behind you).
    const float behind = std::max(quality.shadowDistance, 40.0f);
    Quat towardSun = math::LookRotation(Vec3(toward.x, 0.0f, toward.z));
    if (toward.x * toward.x + toward.z * toward.z < 1e-6f) {
        towardSun = Quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    const Quat cameraRotation = view.GetRotation();

    float sliceNear = nearPlane;
    for (int c = 0; c < count; ++c) {
        // Splits between even and logarithmic: near slices small enough for sharp shadows at
        // the feet, the far ones still covering the yard.
        const float share = static_cast<float>(c + 1) / static_cast<float>(count);
        const float even = nearPlane + (farPlane - nearPlane) * share;
        const float logarithmic = nearPlane * std::pow(farPlane / nearPlane, share);
        const float sliceFar = c + 1 == count ? farPlane : glm::mix(even, logarithmic, 0.7f);
        // The slice's bounding sphere depends on the lens alone, never on where the camera
        // turns, so the cascade's size stays put and its shadows do not swim as the view turns.
        float along = 0.5f * (sliceNear + sliceFar) * (1.0f + slope2);
        along = std::min(along, sliceFar);
        const float radius =
            std::sqrt(sliceFar * sliceFar * slope2 + (sliceFar - along) * (sliceFar - along));
        const float texel = 2.0f * radius / static_cast<float>(size);
        Vec3 centre = Vec3(lightView * Vec4(eye + forward * along, 1.0f));
        // Moved by whole texels only: each texel keeps covering the same patch of the world.
        centre.x = std::floor(centre.x / texel) * texel;
        centre.y = std::floor(centre.y / texel) * texel;
        const Mat4 projection =
            glm::orthoLH_NO(centre.x - radius, centre.x + radius, centre.y - radius, centre.y + radius,
                            centre.z - radius - behind, centre.z + radius);
        ShadowCascade cascade;
        cascade.viewProjection = projection * lightView;
        cascade.farDistance = sliceFar;
        cascade.texelMetres = texel;
        cascade.firstBatch = frame_.batches.size();
        sliceNear = sliceFar;

        const Frustum box(cascade.viewProjection);
        opaque_.clear();
        cutout_.clear();
        const auto add = [this](const Mesh* mesh, const Material* material, uint32_t subMesh,
                                const Mat4& model) {
            std::vector<Item>& list = material->alpha == Material::Alpha::Test ? cutout_ : opaque_;
            list.push_back({mesh,
                            material,
                            subMesh,
                            0.0f,
                            {model, material->color, Vec4(-1.0f)},
                            static_cast<uint32_t>(list.size())});
        };
        for (const MeshRenderer* renderer : renderers_) {
            if (!renderer->mesh || !InMask(*renderer, camera.cullingMask)) {
                continue;
            }
            const Mat4& model = renderer->GetTransform().LocalToWorld();
            const Mesh::Bounds& bounds = renderer->mesh->GetBounds();
            if (box.SphereOutside(Vec3(model * Vec4(bounds.centre, 1.0f)), bounds.radius * MaxScale(model))) {
                continue;
            }
            const auto lastSubMesh = static_cast<uint32_t>(renderer->mesh->SubMeshCount() - 1);
            for (size_t slot = 0; slot < renderer->MaterialCount(); ++slot) {
                const Material* material =
                    slot == 0 ? renderer->material.get() : renderer->extraMaterials[slot - 1].get();
                if (material && material->castShadows && material->alpha != Material::Alpha::Blend) {
                    add(renderer->mesh.get(), material, std::min(static_cast<uint32_t>(slot), lastSubMesh),
                        model);
                }
            }
        }
        for (const SpriteRenderer* sprite : sprites_) {
            const Material* material = sprite->material.get();
            if (!material || !material->castShadows || material->alpha == Material::Alpha::Blend ||
                !InMask(*sprite, camera.cullingMask)) {
                continue;
            }
            const Transform& t = sprite->GetTransform();
            const Vec3 position = t.GetPosition();
            const Vec3 scale = t.GetLossyScale();
            const Vec2 reach = glm::max(glm::abs(sprite->pivot), glm::abs(Vec2(1.0f) - sprite->pivot)) *
                               glm::abs(sprite->size * Vec2(scale));
            // A picture under a metre tall (a pickup's badge) casts nothing: each picture is a
            // call of its own in the shadow pass, and so small a shadow is not worth one.
            if (std::abs(sprite->size.y * scale.y) < 1.0f ||
                box.SphereOutside(position, glm::length(reach))) {
                continue;
            }
            // An upright picture turns its face to the sun for its shadow, so the shadow has the
            // whole outline whichever way the player looks at it.
            const Quat rotation = !sprite->billboard         ? t.GetRotation()
                                  : sprite->billboardUpright ? towardSun
                                                             : cameraRotation;
            const Vec2 quadSize(sprite->size.x * scale.x * (sprite->flipX ? -1.0f : 1.0f),
                                sprite->size.y * scale.y);
            const Mat4 model =
                glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation) *
                glm::scale(Mat4(1.0f), Vec3(quadSize, 1.0f)) *
                glm::translate(Mat4(1.0f), Vec3(0.5f - sprite->pivot.x, 0.5f - sprite->pivot.y, 0.0f));
            add(quad_.get(), material, 0, model);
        }
        EmitBatches(opaque_, Order::Caster);
        EmitBatches(cutout_, Order::Caster);
        cascade.batchCount = frame_.batches.size() - cascade.firstBatch;
        frame_.shadowCascades.push_back(cascade);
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
