/*
 * Opens an SDL window with an OpenGL context, attaches a GL renderer to the engine's render system
 * and passes window events on to the engine. Open builds these in dependency order, and the
 * destructor takes them down in reverse: backend, context, window, video subsystem. The render
 * system owns the renderer, while the window keeps a plain pointer to it for screenshots and for
 * recognising its own backend at shutdown. A process-wide list maps engines to their windows; the
 * constructor and destructor keep it current.
 */
#include "engine/render/Window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {

// The open windows by engine: one at most per engine, a handful per process.
std::vector<std::pair<const Engine*, Window*>>& OpenWindows() {
    // Being local to the function, the list is built at its first use, whatever the order of
    // static initialisation elsewhere.
    static std::vector<std::pair<const Engine*, Window*>> windows;
    return windows;
}

} // namespace

Window* Window::Of(const Engine& engine) {
    for (const auto& [owner, window] : OpenWindows()) {
        if (owner == &engine) {
            return window;
        }
    }
    return nullptr;
}

std::unique_ptr<Window> Window::Open(Engine& engine, const Settings& settings) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        EngineLog::Error("Window: no video ({})", SDL_GetError());
        return nullptr;
    }
    // Game controllers are opened by the input devices once this subsystem runs.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        // Missing controller support is not fatal; the window opens without it.
        EngineLog::Warning("Window: no game controllers ({})", SDL_GetError());
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, settings.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        settings.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // With high-DPI allowed, the drawable may hold more pixels than the window's size says, which
    // is why UpdateSize asks for both.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    SDL_Window* window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
    if (!window) {
        EngineLog::Error("Window: cannot open a {}x{} window ({})", settings.width, settings.height,
                         SDL_GetError());
        // SDL counts subsystem starts, so this failure path gives back the one taken above.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        EngineLog::Error("Window: no {} context ({})", settings.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core",
                         SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Files dropped on the window become custom skins.
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    // From here the Window owns the SDL handles, and an early return cleans up through its
    // destructor. The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<Window> result(new Window(engine, window, context));
    result->fullscreen_ = settings.fullscreen;
    result->SetVsync(settings.vsync);
    // Needs the context to be current, which SDL_GL_CreateContext has already seen to. Declared
    // after `result`, the renderer is also destroyed first on the failure return, while its
    // context still exists.
    auto renderer = std::make_unique<GlRenderer>(settings.gles, settings.gpuTimes);
    if (!renderer->IsReady()) {
        return nullptr; // the shader log says why
    }
    EngineLog::Info("Window: {}x{}, OpenGL {}", result->width_, result->height_,
                    reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    // Taken before the move below empties the unique_ptr.
    result->renderer_ = renderer.get();
    RenderSystem& render = RenderSystem::Get(engine);
    render.SetBackend(std::move(renderer));
    // The constructor's UpdateSize skips the render system when there is none yet, so the size is
    // handed over again here.
    render.SetScreenSize(result->width_, result->height_);
    render.GetCursor().SetApplier(
        [](bool locked) { SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE); });
    return result;
}

Window::Window(Engine& engine, SDL_Window* window, void* context)
    : engine_(engine), window_(window), context_(context) {
    UpdateSize();
    OpenWindows().emplace_back(&engine, this);
}

Window::~Window() {
    auto& windows = OpenWindows();
    windows.erase(std::remove_if(windows.begin(), windows.end(),
                                 [this](const auto& entry) { return entry.second == this; }),
                  windows.end());
    // GetSystem may give null, so a missing render system is skipped.
    if (auto* render = engine_.GetSystem<RenderSystem>()) {
        render->GetCursor().SetApplier({});
        // Another backend may have been set since; that one is left in place.
        if (render->GetBackend() == renderer_) {
            render->SetBackend(nullptr); // GL objects go while the context still exists
        }
    }
    SDL_SetRelativeMouseMode(SDL_FALSE);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Keeps the size in real pixels and tells the render system how many of them make one window
// point: a 2560-pixel drawable in a 1280-point window gives 2. A zero point size leaves the
// previous ratio, avoiding a division by zero.
void Window::UpdateSize() {
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
    int points = 0, pointsHigh = 0;
    SDL_GetWindowSize(window_, &points, &pointsHigh);
    if (auto* render = engine_.GetSystem<RenderSystem>()) {
        render->SetScreenSize(width_, height_);
        if (points > 0 && pointsHigh > 0) {
            render->SetPixelsPerPoint(Vec2(static_cast<float>(width_) / static_cast<float>(points),
                                           static_cast<float>(height_) / static_cast<float>(pointsHigh)));
        }
    }
}

void Window::PollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            closeRequested_ = true;
        } else if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                                     event.window.event == SDL_WINDOWEVENT_RESIZED)) {
            UpdateSize();
        } else if (event.type == SDL_KEYDOWN && !event.key.repeat &&
                   (event.key.keysym.sym == SDLK_F11 ||
                    (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT)))) {
            // The toggle still falls through to Publish, so listeners see the key press as well.
            // Key repeats are filtered out above, or holding F11 would flip the mode back and
            // forth.
            SetFullscreen(!fullscreen_);
        }
        engine_.GetWindowEvents().Publish(event);
        // Dropped text carries SDL-allocated memory too, so it is freed here although it is not
        // published as a path. Freeing comes last because listeners to either publish may read the
        // string.
        if (event.type == SDL_DROPFILE || event.type == SDL_DROPTEXT) {
            // The window library hands over the path's memory with the event.
            if (event.drop.file) {
                if (event.type == SDL_DROPFILE) {
                    engine_.GetWindowEvents().PublishDrop(event.drop.file);
                }
                SDL_free(event.drop.file);
            }
        }
    }
}

void Window::Present() {
    SDL_GL_SwapWindow(window_);
}

void Window::SetFullscreen(bool fullscreen) {
    // On failure the flag keeps its old value, so the next toggle asks for the same change again.
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        EngineLog::Warning("Window: cannot switch fullscreen ({})", SDL_GetError());
        return;
    }
    fullscreen_ = fullscreen;
    UpdateSize();
}

void Window::SetVsync(bool vsync) {
    vsync_ = vsync;
    const bool set = SDL_GL_SetSwapInterval(vsync ? 1 : 0) == 0;
    // A refusal is worth a warning just when vsync was asked for.
    if (!set && vsync) {
        EngineLog::Warning("Window: vsync is not available ({})", SDL_GetError());
    }
    // Some drivers accept the interval and report another: what the context says is what holds.
    vsyncInForce_ = vsync && set && SDL_GL_GetSwapInterval() != 0;
}

int Window::RefreshRate() const {
    SDL_DisplayMode mode{};
    // A failed query and a rate SDL leaves unspecified both come back as 0.
    if (SDL_GetWindowDisplayMode(window_, &mode) != 0) {
        return 0;
    }
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

bool Window::SaveScreenshot(const std::filesystem::path& path) const {
    if (!renderer_) {
        return false;
    }
    std::vector<uint8_t> pixels = renderer_->ReadPixels(width_, height_);
    // The surface borrows the vector's memory instead of copying it, so `pixels` has to outlive
    // it. A row is width * 4 bytes without padding.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width_, height_, 32, width_ * 4,
                                                              SDL_PIXELFORMAT_ABGR8888);
    if (!surface) {
        EngineLog::Error("Screenshot \"{}\": {}", path.string(), SDL_GetError());
        return false;
    }
    std::error_code error;
    if (path.has_parent_path()) {
        // The error code keeps this from throwing; if the folder could not be made, the save below
        // fails and is reported.
        std::filesystem::create_directories(path.parent_path(), error);
    }
    const bool ok = IMG_SavePNG(surface, path.string().c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!ok) {
        EngineLog::Error("Screenshot \"{}\": cannot write ({})", path.string(), IMG_GetError());
        return false;
    }
    EngineLog::Info("Screenshot \"{}\"", path.string());
    return true;
}

} // namespace engine
