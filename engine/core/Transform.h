#pragma once

#include <string_view>
#include <vector>

#include "engine/core/MathTypes.h"

namespace engine {

class GameObject;

// Position, rotation and scale of a scene object in its parent's space, and the hierarchy.
// World values are derived on demand; the world matrix and the world rotation are cached and
// dirtied on change, for this transform and every descendant. A dirty transform's descendants
// are all dirty too (a world matrix is only made after its parent's), so marking stops at the
// first dirty one: a hierarchy moved several times a frame is walked once.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& GetGameObject() const { return owner_; }

    Vec3 GetLocalPosition() const { return localPosition_; }
    Quat GetLocalRotation() const { return localRotation_; }
    Vec3 GetLocalScale() const { return localScale_; }
    Vec3 GetLocalEulerAngles() const { return math::ToEuler(localRotation_); }
    void SetLocalPosition(Vec3 position);
    void SetLocalRotation(Quat rotation);
    void SetLocalScale(Vec3 scale);
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(math::FromEuler(degrees)); }

    Vec3 GetPosition() const;
    Quat GetRotation() const;
    Vec3 GetEulerAngles() const { return math::ToEuler(GetRotation()); }
    // Product of the local scales up the hierarchy (rotations ignored).
    Vec3 GetLossyScale() const;
    void SetPosition(Vec3 position);
    void SetRotation(Quat rotation);
    void SetEulerAngles(Vec3 degrees) { SetRotation(math::FromEuler(degrees)); }
    void SetPositionAndRotation(Vec3 position, Quat rotation);

    Vec3 Forward() const { return GetRotation() * math::kForward; }
    Vec3 Right() const { return GetRotation() * math::kRight; }
    Vec3 Up() const { return GetRotation() * math::kUp; }

    const Mat4& LocalToWorld() const;
    Mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    Vec3 TransformPoint(Vec3 localPoint) const { return Vec3(LocalToWorld() * Vec4(localPoint, 1.0f)); }
    Vec3 InverseTransformPoint(Vec3 worldPoint) const {
        return Vec3(WorldToLocal() * Vec4(worldPoint, 1.0f));
    }
    Vec3 TransformDirection(Vec3 localDirection) const { return GetRotation() * localDirection; }
    Vec3 InverseTransformDirection(Vec3 worldDirection) const {
        return glm::inverse(GetRotation()) * worldDirection;
    }
    void Translate(Vec3 worldOffset) { SetPosition(GetPosition() + worldOffset); }
    void Rotate(Vec3 localEulerDegrees) {
        SetLocalRotation(localRotation_ * math::FromEuler(localEulerDegrees));
    }
    void LookAt(Vec3 worldTarget, Vec3 up = math::kUp) {
        SetRotation(math::LookRotation(worldTarget - GetPosition(), up));
    }

    Transform* GetParent() const { return parent_; }
    // With `worldPositionStays` the object keeps its world pose; otherwise its local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& GetChildren() const { return children_; }
    size_t GetChildCount() const { return children_.size(); }
    Transform* GetChild(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    // Direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    Transform& GetRoot();
    bool IsChildOf(const Transform& ancestor) const;

    // Bumped on every change of this transform or an ancestor; lets systems skip unchanged poses.
    uint64_t GetVersion() const;

private:
    friend class Engine;
    void MarkDirty();
    void MarkWorldDirty();

    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{math::kIdentity};
    Vec3 localScale_{1.0f};
    mutable Mat4 localToWorld_{1.0f};
    mutable Quat worldRotation_{math::kIdentity}; // with a parent: cached with localToWorld_
    mutable bool worldDirty_ = true;
    uint64_t version_ = 1;              // stamped by changes of this transform's own values or parent
    mutable uint64_t worldVersion_ = 1; // the newest stamp up the hierarchy, as of the cached matrix
};

} // namespace engine
