#pragma once

namespace engine {

// Progress of a background scene load. Progress runs from 0 to 0.9 while the scene is built
// and held; with activation allowed the scene replaces the running one at the end of a frame,
// and only then is the operation done (progress 1).
class AsyncOperation {
public:
    float Progress() const { return progress_; }
    bool IsDone() const { return done_; }
    bool GetAllowSceneActivation() const { return allowSceneActivation_; }
    void SetAllowSceneActivation(bool allow) { allowSceneActivation_ = allow; }

    // Scene manager only.
    void SetProgress(float progress) { progress_ = progress; }
    void MarkDone() {
        progress_ = 1.0f;
        done_ = true;
    }

private:
    float progress_ = 0.0f;
    bool done_ = false;
    bool allowSceneActivation_ = true;
};

} // namespace engine
