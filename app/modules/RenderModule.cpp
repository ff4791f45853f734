/*
 * Opens the window, paces and measures its frames, saves screenshots and hands the renderer its
 * size, quality and occlusion cache. Start sets the sizes in every run, but a headless run returns
 * before a window exists, and the null window_ then turns the per-frame work off. In a window run
 * BeforeFrame stamps the time and polls events, and AfterFrame saves any due screenshot, presents,
 * records the measurements and waits on the limiter. Stop logs the summary of those measurements
 * and only then closes the window.
 */
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/AppModule.h"
#include "app/ModuleOptions.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/NavMeshCacheSecret.h"
#include "engine/render/Cursor.h"
#include "engine/render/FrameLimiter.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/ui/UiSystem.h"

namespace {

// The window, the renderer's settings and screenshots.
class RenderModule final : public AppModule {
public:
    const char* Name() const override { return "render"; }

    void AddOptions(ModuleOptions& options, const AppOptions&) override {
        options.Add("--window", &windowSize_, "Window size in pixels, WxH (headless: the canvas size)")
            .Checked([](const std::string& text) {
                int w = 0, h = 0;
                // Only the verdict counts here; w and h are thrown away, and Start parses the
                // stored text again.
                return ParseSize(text, w, h) ? std::string() : std::string("expected WxH, e.g. 1280x720");
            });
        options.Add("--screenshot", &screenshotPath_, "Write what the window shows to this PNG");
        // Frame counts fit a long anywhere the game runs.
        const long mostFrames = std::numeric_limits<long>::max();
        options.Add("--screenshot-frame", &screenshotFrame_, "Frame (1 = first) to take the screenshot after")
            .TypeName("N")
            .Checked(ModuleOptions::WholeNumberIn(1, mostFrames));
        options
            .Add("--screenshot-every", &screenshotEvery_,
                 "Take a screenshot every N frames (FILE_<frame>.png)")
            .TypeName("N")
            .Checked(ModuleOptions::WholeNumberIn(1, mostFrames));
        options.Add("--vsync", &vsync_, "Wait for the display's refresh: on|off")
            .TypeName("TEXT:{on,off}")
            .Checked(ModuleOptions::OneOf({"on", "off"}));
        options
            .Add("--max-fps", &maxFps_,
                 "Cap the window's frame rate (frames a second; 0: no cap; default: the display's "
                 "refresh rate, or 60)")
            .Checked([](const std::string& text) {
                // Plain decimals only ("60", "59.94"): no signs, exponents, hex or spaces.
                const bool plain = !text.empty() && text.size() <= 16 && text.front() != '.' &&
                                   text.find_first_not_of("0123456789.") == std::string::npos &&
                                   std::count(text.begin(), text.end(), '.') <= 1;
                // Below one a second the window would stop answering between frames.
                const double value = plain ? std::stod(text) : -1.0;
                // Text that is not a plain decimal became -1, which fails both tests, so one
                // condition covers bad text and bad ranges: 59.94 and 0 pass, 0.5 and 1001 do not.
                // The check for a leading dot matters to the conversion above, as std::stod throws
                // on a lone ".".
                if (value == 0.0 || (value >= 1.0 && value <= kMaxFpsLimit)) {
                    return std::string();
                }
                return std::string("expected 0 (no cap) or 1 to 1000 frames a second, e.g. 60 or 59.94");
            });
        options.Add("--quality", &quality_, "Graphics quality level 0..5")
            .TypeName("INT:INT in [0 - 5]")
            .Checked(ModuleOptions::WholeNumberIn(0, 5));
        options.Add("--fullscreen", &fullscreen_, "Start fullscreen (F11 or Alt+Enter toggles)");
        options.Add("--gles", &gles_, "Draw through OpenGL ES 3.0, as the phone does");
        options.Add("--gpu-times", &gpuTimes_,
                    "Time each render pass on the GPU and log the medians at the end");
    }

    bool Start(AppContext& context) override {
        headless_ = context.options.headless;
        engine::RenderSystem& render = engine::RenderSystem::Get(context.engine);
        int width = 1280, height = 720;
        // The option's check has already accepted this text, so the result of ParseSize is not
        // tested again. Without the option the size stays 1280x720.
        if (!windowSize_.empty()) {
            ParseSize(windowSize_, width, height);
        }
        // The renderer and the input system are given the same size, in headless runs too, so that
        // both work in one coordinate range.
        render.SetScreenSize(width, height);
        engine::InputSystem::Get(context.engine)
            .SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
        render.SetQualityLevel(quality_);
        engine::UiSystem::Get(context.engine); // scripted "ui click" works before any canvas
        if (headless_) {
            if (!screenshotPath_.empty()) {
                engine::EngineLog::Warning("--screenshot needs a window; headless runs draw nothing");
            }
            // This tests whether a cap was given, not its value, so an explicit 0 is reported as
            // well.
            if (maxFps_) {
                engine::EngineLog::Warning("--max-fps caps a window; headless runs are never held back");
            }
            // Leaving here keeps window_ null and traceToken_ 0, which BeforeFrame, AfterFrame,
            // WantsQuit and Stop rely on to skip their window work.
            return true;
        }
        engine::Window::Settings settings;
        settings.width = width;
        settings.height = height;
        settings.fullscreen = fullscreen_;
        settings.vsync = vsync_ != "off";
        settings.gles = gles_;
        settings.gpuTimes = gpuTimes_;
        window_ = engine::Window::Open(context.engine, settings);
        if (!window_) {
            return false;
        }
        // Must come after window_ is set, because the limiter asks the window for the display's
        // refresh rate.
        StartFrameLimiter(settings.vsync);
        // Baked occlusion is kept beside the nav meshes and sealed with the same installation key
        // (the state folder's), so a map's second start reads its bake instead of baking again.
        if (!context.options.dataDir.empty() && !context.options.stateDir.empty()) {
            std::string error;
            // A key that cannot be read or made costs only the cache: the reason is logged as a
            // warning and the start goes on.
            if (const auto secret = engine::NavMeshCacheSecret::LoadOrCreate(
                    context.options.stateDir / "navmesh-cache.key", error)) {
                render.SetOcclusionCache(context.options.dataDir / "cache" / "occlusion", *secret);
            } else {
                engine::EngineLog::Warning("Baked occlusion is not kept between starts: {}", error);
            }
        }
        // What the renderer submitted, for window runs only: headless runs build no frame.
        traceToken_ = context.engine.GetTrace().Add([&render](nlohmann::json& frame) {
            const engine::RenderStats& stats = render.GetFrame().stats;
            frame["render"] = {{"drawCalls", stats.drawCalls},
                               {"culled", stats.culled},
                               {"instances", stats.instances},
                               {"triangles", stats.triangles}};
        });
        // Room for every measurement is taken up front, so that recording never has to move the
        // vectors in the middle of a run and disturb the times being measured.
        frameMilliseconds_.reserve(kFramesMeasured);
        drawCalls_.reserve(kFramesMeasured);
        return true;
    }

    bool ProvidesWindow() const override { return true; }

    void BeforeFrame(AppContext& context) override {
        // Stamped before the events are polled, so the time spent handling them counts as part of
        // the frame's work.
        frameStart_ = std::chrono::steady_clock::now();
        if (window_) {
            window_->PollEvents();
            // In a window, mouse motion turns the view only while the cursor is locked to it.
            engine::InputSystem::Get(context.engine)
                .SetCursorCaptured(engine::Cursor::Get(context.engine).IsLocked());
        }
    }

    void AfterFrame(AppContext& context) override {
        if (!window_) {
            return;
        }
        // Counted up before it is used, so the first frame is 1, as --screenshot-frame expects.
        ++frame_;
        if (!screenshotPath_.empty()) {
            // A series takes the place of the single picture: with --screenshot-every 100, frames
            // 100, 200 and so on are saved and --screenshot-frame is not looked at. Without
            // --screenshot neither has an effect, since the path also names the files.
            if (screenshotEvery_ > 0 && frame_ % screenshotEvery_ == 0) {
                window_->SaveScreenshot(SeriesName(frame_));
            } else if (screenshotEvery_ == 0 && frame_ == screenshotFrame_) {
                window_->SaveScreenshot(screenshotPath_);
            }
        }
        // Comes after the screenshot, so the picture is saved before this frame is handed to the
        // display.
        window_->Present();
        // The frame's work up to the swap, without the limiter's wait (screenshot frames too).
        if (frameMilliseconds_.size() < kFramesMeasured) {
            frameMilliseconds_.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameStart_)
                    .count());
            // Pushed together with the time above, so both vectors have the same length.
            // LogFrameSummary tests only one of them for being empty. Once kFramesMeasured entries
            // are held, later frames are not recorded.
            drawCalls_.push_back(engine::RenderSystem::Get(context.engine).GetFrame().stats.drawCalls);
        }
        // A cap chosen in the settings screen takes effect from the next frame on.
        if (const std::optional<double> cap = window_->TakeFrameCapRequest()) {
            // A request of 0 is kept as a value, meaning no cap, while a negative one clears
            // maxFps_ so that StartFrameLimiter falls back to the display.
            maxFps_ = *cap >= 0.0 ? cap : std::nullopt; // below 0: the display's refresh rate again
            StartFrameLimiter(window_->IsVsync());
        }
        limiter_.Wait();
    }

    bool WantsQuit() const override { return window_ && window_->IsCloseRequested(); }

    void Stop(AppContext& context) override {
        // Zero means that Start never added the trace callback, as in a headless run.
        if (traceToken_) {
            context.engine.GetTrace().Remove(traceToken_);
        }
        // Has to run before the window is released, because the summary also asks the render
        // backend for its GPU times.
        LogFrameSummary(context.engine);
        window_.reset();
    }

private:
    static constexpr double kMaxFpsLimit = 1000.0;
    static constexpr int kFallbackFps = 60; // when the display does not say its refresh rate

    // Software renderers and some drivers ignore vsync, so a window is capped even with it on.
    // Then the display may pace frames already: the cap only keeps them a period apart.
    void StartFrameLimiter(bool vsync) {
        const int refresh = window_->RefreshRate();
        // A cap that was asked for wins, even when it is 0, since the test is whether maxFps_
        // holds a value. With none, a 144 Hz display gives 144, and a reported rate of 0 or less
        // gives 60.
        const double fps = maxFps_ ? *maxFps_ : (refresh > 0 ? refresh : kFallbackFps);
        limiter_ = engine::FrameLimiter(fps, vsync ? engine::FrameLimiter::Pacing::AfterLast
                                                   : engine::FrameLimiter::Pacing::Steady);
        // Tested first because an asked-for 0 also fills maxFps_ and would otherwise be logged as
        // a cap of 0.
        if (!limiter_.IsCapped()) {
            engine::EngineLog::Info("Frame rate: not capped");
        } else if (maxFps_) {
            engine::EngineLog::Info("Frame rate: capped at {:g} a second (--max-fps)", fps);
        } else if (refresh > 0) {
            engine::EngineLog::Info("Frame rate: capped at {} a second, the display's refresh rate", refresh);
        } else {
            engine::EngineLog::Info(
                "Frame rate: capped at {} a second (the display does not say its refresh rate)",
                kFallbackFps);
        }
    }

    // One line at the end of a window run: the frames' work time and draw calls, medians and
    // 99th percentiles (the first frames, which upload every mesh and picture, included).
    void LogFrameSummary(engine::Engine& engine) {
        if (frameMilliseconds_.empty()) {
            return;
        }
        // The values are taken by copy because nth_element reorders them, and the members are used
        // again for the next figure. The position is rounded down: for 1000 frames the median is
        // at index 499 (from 499.5) and the 99th percentile at 989 (from 989.01). An empty vector
        // would make size() - 1 wrap around, which the early return above rules out.
        const auto quantile = [](auto values, double q) {
            const auto at = static_cast<std::ptrdiff_t>(q * static_cast<double>(values.size() - 1));
            std::nth_element(values.begin(), values.begin() + at, values.end());
            return values[static_cast<size_t>(at)];
        };
        engine::EngineLog::Info(
            "Render: {} frames, frame work {:.2f} ms median, {:.2f} ms p99; draw calls {} "
            "median, {} most",
            frameMilliseconds_.size(), quantile(frameMilliseconds_, 0.5), quantile(frameMilliseconds_, 0.99),
            quantile(drawCalls_, 0.5), *std::max_element(drawCalls_.begin(), drawCalls_.end()));
        if (const engine::RenderBackend* backend = engine::RenderSystem::Get(engine).GetBackend()) {
            if (const std::string gpu = backend->GpuPassSummary(); !gpu.empty()) {
                engine::EngineLog::Info("Render: GPU time a frame by pass (medians): {}", gpu);
            }
        }
    }

    static bool ParseSize(const std::string& text, int& width, int& height) {
        char x = 0, rest = 0;
        // Exactly three conversions must succeed. "1280x720" gives 3, "1280x" stops at 2, and
        // "1280x720p" reaches 4 because the last %c catches the trailing character. Each side must
        // lie in 16 to 16384. On failure width and height may already have been overwritten, so
        // callers must not use them then.
        return std::sscanf(text.c_str(), "%d%c%d%c", &width, &x, &height, &rest) == 3 &&
               (x == 'x' || x == 'X') && width >= 16 && height >= 16 && width <= 16384 && height <= 16384;
    }

    std::string SeriesName(long frame) const {
        const std::string& path = screenshotPath_;
        const auto dot = path.rfind('.');
        const auto slash = path.find_last_of('/');
        // A dot counts as the start of an extension only in the last path part. For frame 120,
        // "shots/run.png" becomes "shots/run_000120.png", while "out.d/run" keeps its folder's dot
        // and becomes "out.d/run_000120.png". Frame numbers above six digits are written in full.
        const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
        const std::string stem = hasExtension ? path.substr(0, dot) : path;
        return fmt::format("{}_{:06}.png", stem, frame);
    }

    std::string windowSize_;
    std::string screenshotPath_;
    long screenshotFrame_ = 1;
    // Zero means no series; the option accepts only 1 and up, so it can only be the default.
    long screenshotEvery_ = 0;
    std::string vsync_ = "on";
    int quality_ = 3;
    bool fullscreen_ = false;
    bool gles_ = false;
    bool gpuTimes_ = false;
    bool headless_ = true;
    long frame_ = 0;
    std::optional<double> maxFps_; // none: the display's refresh rate
    engine::FrameLimiter limiter_;
    // Null in headless runs, and again after Stop.
    std::unique_ptr<engine::Window> window_;
    int traceToken_ = 0;
    static constexpr size_t kFramesMeasured = 1 << 16; // about 18 minutes at 60 a second
    std::chrono::steady_clock::time_point frameStart_;
    // Entry i here and in drawCalls_ belong to the same frame.
    std::vector<double> frameMilliseconds_;
    std::vector<uint32_t> drawCalls_;
};

} // namespace

std::unique_ptr<AppModule> MakeRenderModule() {
    return std::make_unique<RenderModule>();
}
