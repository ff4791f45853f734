#include "engine/render/RenderFrame.h"

namespace engine {

void UiDrawList::BeginTriangles(const Texture* texture, uint32_t indexCount) {
    if (commands.empty()) {
        commands.push_back({texture, static_cast<uint32_t>(indices.size()), 0});
    } else if (texture && commands.back().texture == nullptr) {
        commands.back().texture = texture; // what it holds so far ignores the texture
    } else if (texture && commands.back().texture != texture) {
        commands.push_back({texture, static_cast<uint32_t>(indices.size()), 0});
    }
    commands.back().indexCount += indexCount;
}

void UiDrawList::AddQuad(const Texture* texture, const Vec2 corners[4], const Vec2 uvs[4], Vec4 color) {
    BeginTriangles(texture, 6);
    const auto base = static_cast<uint32_t>(vertices.size());
    for (int i = 0; i < 4; ++i) {
        vertices.push_back({corners[i], uvs[i], color, texture ? 1.0f : 0.0f});
    }
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void UiDrawList::AddFan(const Texture* texture, Vec2 centre, Vec2 centreUv, const std::vector<Vec2>& rim,
                        const std::vector<Vec2>& rimUvs, Vec4 color) {
    if (rim.size() < 2 || rim.size() != rimUvs.size()) {
        return;
    }
    BeginTriangles(texture, static_cast<uint32_t>((rim.size() - 1) * 3));
    const auto base = static_cast<uint32_t>(vertices.size());
    const float textured = texture ? 1.0f : 0.0f;
    vertices.push_back({centre, centreUv, color, textured});
    for (size_t i = 0; i < rim.size(); ++i) {
        vertices.push_back({rim[i], rimUvs[i], color, textured});
    }
    for (uint32_t i = 0; i + 1 < rim.size(); ++i) {
        indices.insert(indices.end(), {base, base + 1 + i, base + 2 + i});
    }
}

} // namespace engine
