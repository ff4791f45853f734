#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"

namespace engine {

namespace {
uint64_t g_transformVersion = 1; // a global clock so that versions never repeat after reparenting
}

void Transform::SetLocalPosition(Vec3 position) {
    localPosition_ = position;
    MarkDirty();
}

void Transform::SetLocalRotation(Quat rotation) {
    localRotation_ = glm::normalize(rotation);
    MarkDirty();
}

void Transform::SetLocalScale(Vec3 scale) {
    localScale_ = scale;
    MarkDirty();
}

Vec3 Transform::GetPosition() const {
    return parent_ ? Vec3(LocalToWorld()[3]) : localPosition_;
}

Quat Transform::GetRotation() const {
    if (!parent_) {
        return localRotation_;
    }
    LocalToWorld(); // refreshes the cached rotation with the matrix
    return worldRotation_;
}

Vec3 Transform::GetLossyScale() const {
    return parent_ ? parent_->GetLossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(Vec3 position) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(Quat rotation) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->GetRotation()) * rotation : rotation);
}

void Transform::SetPositionAndRotation(Vec3 position, Quat rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

const Mat4& Transform::LocalToWorld() const {
    if (worldDirty_) {
        Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(Mat4(1.0f), localScale_);
        if (parent_) {
            localToWorld_ = parent_->LocalToWorld() * local;
            // The same product, in the same order, as walking the parents each time would give.
            worldRotation_ = glm::normalize(parent_->GetRotation() * localRotation_);
            worldVersion_ = std::max(version_, parent_->worldVersion_); // the parent is clean now
        } else {
            localToWorld_ = local;
            worldVersion_ = version_;
        }
        worldDirty_ = false;
    }
    return localToWorld_;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(*this))) {
        return;
    }
    const Vec3 worldPosition = GetPosition();
    const Quat worldRotation = GetRotation();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
    }
    if (worldPositionStays) {
        localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPosition) : worldPosition;
        localRotation_ =
            parent_ ? glm::normalize(glm::inverse(parent_->GetRotation()) * worldRotation) : worldRotation;
    }
    MarkDirty();
    owner_.OnParentChanged();
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty() && current) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* child : current->children_) {
            if (child->owner_.GetName() == name) {
                next = child;
                break;
            }
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

Transform& Transform::GetRoot() {
    Transform* t = this;
    while (t->parent_) {
        t = t->parent_;
    }
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = parent_; t; t = t->parent_) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

uint64_t Transform::GetVersion() const {
    // Versions come from one rising clock, so the newest stamp up the hierarchy is new after any
    // change of this transform or an ancestor. A clean transform has it cached; a dirty one reads
    // it up to the first clean ancestor.
    if (!worldDirty_) {
        return worldVersion_;
    }
    return parent_ ? std::max(version_, parent_->GetVersion()) : version_;
}

void Transform::MarkDirty() {
    version_ = ++g_transformVersion;
    MarkWorldDirty();
}

void Transform::MarkWorldDirty() {
    if (worldDirty_) {
        return; // and so is every descendant
    }
    worldDirty_ = true;
    for (Transform* child : children_) {
        child->MarkWorldDirty();
    }
}

} // namespace engine
