/*
 * Packs canvas shapes into shared vertex and index arrays, split into commands by texture slots.
 * AddQuad and AddFan call BeginTriangles first, which picks or opens a command and counts the
 * coming indices, then append exactly that many. The order matters: a new command starts at the
 * current end of the indices.
 */
#include "engine/render/RenderFrame.h"

#include <algorithm>

namespace engine {

float UiDrawList::BeginTriangles(const Texture* texture, uint32_t indexCount) {
    const auto firstIndex = static_cast<uint32_t>(indices.size());
    if (commands.empty()) {
        commands.push_back({{}, 0, firstIndex, 0});
    }
    float slot = -1.0f;
    if (texture) {
        UiCommand* command = &commands.back();
        auto found =
            std::find(command->textures.begin(), command->textures.begin() + command->textureCount, texture);
        if (found == command->textures.begin() + command->textureCount) {
            if (command->textureCount == UiCommand::kTextureSlots) {
                // The push may move the commands in memory, so both the pointer and the iterator
                // are taken afresh.
                commands.push_back({{}, 0, firstIndex, 0});
                command = &commands.back();
                found = command->textures.begin();
            }
            // `found` already points at this free entry, so a command's third texture gets slot 2.
            command->textures[command->textureCount++] = texture;
        }
        slot = static_cast<float>(found - command->textures.begin());
    }
    commands.back().indexCount += indexCount;
    return slot;
}

void UiDrawList::AddQuad(const Texture* texture, const Vec2 corners[4], const Vec2 uvs[4], Vec4 color) {
    const float slot = BeginTriangles(texture, 6);
    const auto base = static_cast<uint32_t>(vertices.size());
    for (int i = 0; i < 4; ++i) {
        vertices.push_back({corners[i], uvs[i], color, slot});
    }
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void UiDrawList::AddFan(const Texture* texture, Vec2 centre, Vec2 centreUv, const std::vector<Vec2>& rim,
                        const std::vector<Vec2>& rimUvs, Vec4 color) {
    if (rim.size() < 2 || rim.size() != rimUvs.size()) {
        return;
    }
    const float slot = BeginTriangles(texture, static_cast<uint32_t>((rim.size() - 1) * 3));
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.push_back({centre, centreUv, color, slot});
    for (size_t i = 0; i < rim.size(); ++i) {
        vertices.push_back({rim[i], rimUvs[i], color, slot});
    }
    // Four rim points give three triangles, nine indices. The fan stays open: a full circle must
    // repeat its first point last.
    for (uint32_t i = 0; i + 1 < rim.size(); ++i) {
        indices.insert(indices.end(), {base, base + 1 + i, base + 2 + i});
    }
}

} // namespace engine
