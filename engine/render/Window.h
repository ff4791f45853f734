#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

struct SDL_Window;

namespace engine {

class Engine;
class GlRenderer;

// The game's window and its OpenGL 3.3 core context. Owns the GL renderer it attaches to the
// render system; never created in headless runs.
class Window {
public:
    struct Settings {
        int width = 1280; // pixels
        int height = 720;
        bool fullscreen = false;
        bool vsync = true;
        bool gles = false;     // an OpenGL ES 3.0 context, as on the phone, instead of 3.3 core
        bool gpuTimes = false; // time each render pass on the GPU (desktop GL), logged at the end
        std::string title = "Paperchase";
    };

    // None, with the reason logged, when SDL video or the GL context can't be had.
    static std::unique_ptr<Window> Open(Engine& engine, const Settings& settings);
    // The window open for `engine`, or null (headless, or not open yet).
    static Window* Of(const Engine& engine);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Hands every pending event to the engine's window listeners; handles closing, resizing and
    // the fullscreen toggle (F11 or Alt+Enter) itself. A dropped file is also published as its
    // path (WindowEvents::PublishDrop), and its memory freed after the listeners ran.
    void PollEvents();
    void Present();
    bool IsCloseRequested() const { return closeRequested_; }
    void SetFullscreen(bool fullscreen);
    bool IsFullscreen() const { return fullscreen_; }
    void SetVsync(bool vsync);
    bool IsVsync() const { return vsync_; }
    // Whether the display's refresh paces the swaps now: asked for and granted by the driver.
    bool IsVsyncInForce() const { return vsyncInForce_; }
    // A new frame-rate cap asked for while running (frames a second; 0 no cap; below 0 the
    // display's refresh rate). The one who paces the frames takes it once, at its next frame.
    void RequestFrameCap(double framesPerSecond) { frameCapRequest_ = framesPerSecond; }
    std::optional<double> TakeFrameCapRequest() {
        const std::optional<double> request = frameCapRequest_;
        frameCapRequest_.reset();
        return request;
    }
    // The refresh rate of the display the window is on, in Hz; 0 when the display does not say.
    int RefreshRate() const;
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Writes what the window shows now (after drawing, before Present) as PNG.
    bool SaveScreenshot(const std::filesystem::path& path) const;

private:
    Window(Engine& engine, SDL_Window* window, void* context);
    void UpdateSize();

    Engine& engine_;
    SDL_Window* window_;
    void* context_;
    GlRenderer* renderer_ = nullptr; // owned by the render system
    int width_ = 0, height_ = 0;
    bool fullscreen_ = false;
    bool vsync_ = true;
    bool vsyncInForce_ = false;
    bool closeRequested_ = false;
    std::optional<double> frameCapRequest_;
};

} // namespace engine
