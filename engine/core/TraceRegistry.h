#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Fields that systems and game code add to each frame's trace line. A writer fills its field
// of the frame object; writers run in the order they were added.
class TraceRegistry {
public:
    using Writer = std::function<void(nlohmann::json& frame)>;

    int Add(Writer writer);
    void Remove(int token);
    void Write(nlohmann::json& frame) const;
    bool Empty() const { return writers_.empty(); }

private:
    std::vector<std::pair<int, Writer>> writers_;
    int nextToken_ = 1;
};

} // namespace engine
