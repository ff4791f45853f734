#include <cmath>
#include <deque>
#include <functional>

#include "app/AppModule.h"
#include "app/ModuleOptions.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/platform/DesktopHost.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/settings/SettingsState.h"
#include "game/settings/UiStrings.h"

namespace {

// The desktop host's adverts on screen: a full-screen overlay above every canvas, with a title,
// a countdown and a close button. A rewarded video is earned when closed after its countdown;
// an interstitial closes by itself after kInterstitialSeconds. The overlay object survives scene
// changes; it is built on first use.
class ScreenAdPresenter final : public engine::AdPresenter {
public:
    static constexpr double kInterstitialSeconds = 2.0;

    // `autoClose`: a rewarded video closes itself, earned, when its countdown ends (scripted
    // runs, which follow the reward policy; a person closes it by hand).
    ScreenAdPresenter(engine::Engine& engine, bool autoClose) : engine_(engine), autoClose_(autoClose) {}

    void ShowRewardedVideo(double seconds, std::function<void(bool)> closed) override {
        queue_.push_back(Advert{true, seconds, std::move(closed)});
    }
    void ShowInterstitial(const std::string&) override {
        queue_.push_back(Advert{false, kInterstitialSeconds, {}});
    }

    // Once per frame, before the frame runs; unscaled seconds.
    void Update(double now) {
        if (!showing_ && !queue_.empty()) {
            Open(now);
        }
        if (!showing_) {
            return;
        }
        const Advert& advert = queue_.front();
        const double left = advert.seconds < 0.0 ? 1.0 : advert.seconds - (now - openedAt_);
        if (left <= 0.0 && (!advert.rewarded || autoClose_)) {
            Close(advert.rewarded);
            return;
        }
        if (!advert.rewarded) {
            return;
        }
        // Every frame, in the language of the moment: the countdown changes anyway.
        const Language& language = SettingsState::Get(engine_).Current().language;
        const std::string shown = advert.seconds < 0.0 ? std::string(UiText(language, "advert.title"))
                                  : left > 0.0         ? UiText(language, "advert.rewardIn",
                                                                std::to_string(static_cast<int>(std::ceil(left))))
                                                       : std::string(UiText(language, "advert.earned"));
        if (countdown_->text != shown) {
            countdown_->text = shown;
        }
    }

private:
    struct Advert {
        bool rewarded = false;
        double seconds = 0.0; // negative: a countdown that never ends
        std::function<void(bool)> closed;
    };

    template <class T>
    T& Element(const char* name, engine::Transform& parent, engine::Vec2 anchor, engine::Vec2 position,
               engine::Vec2 size) {
        engine::GameObject& object = engine_.CreateObject(name, &parent);
        object.AddComponent<engine::RectTransform>().SetAnchored(anchor, position, size);
        return object.AddComponent<T>();
    }

    void Build() {
        engine::GameObject& root = engine_.CreateObject("Desktop Host Advert");
        root.MarkPersistent();
        auto& canvas = root.AddComponent<engine::Canvas>();
        canvas.sortOrder = 100000;
        // As the phone's advert covers the game, the overlay has the mouse to itself: a click
        // meant for its close button never fires the gun behind it.
        canvas.takesPointer = true;
        engine::GameObject& shade = engine_.CreateObject("Shade", &root.GetTransform());
        shade.AddComponent<engine::RectTransform>().SetStretch();
        shade.AddComponent<engine::Image>().color =
            engine::Vec4(0.05f, 0.05f, 0.08f, 0.94f); // catches every touch
        auto& title =
            Element<engine::Text>("Title", shade.GetTransform(), {0.5f, 0.6f}, {}, {1200.0f, 120.0f});
        title.fontSize = 72.0f;
        title.alignment = engine::Text::Align::MiddleCenter;
        title_ = &title;
        auto& countdown =
            Element<engine::Text>("Countdown", shade.GetTransform(), {0.5f, 0.45f}, {}, {1200.0f, 80.0f});
        countdown.fontSize = 44.0f;
        countdown.alignment = engine::Text::Align::MiddleCenter;
        countdown_ = &countdown;
        // At the bottom in the middle, where no button of the game lies: in the top right corner it
        // sat exactly on the sandbox's "Spawn", and a second click meant for it went there. 112
        // units tall: a finger's 7 mm on a 6.5-inch phone at every scale this canvas takes.
        auto& face = Element<engine::Image>("Close", shade.GetTransform(), {0.5f, 0.0f}, {0.0f, 40.0f},
                                            {260.0f, 112.0f});
        face.color = engine::Vec4(0.85f, 0.2f, 0.2f, 1.0f);
        face.GetGameObject().AddComponent<engine::Button>().AddListener([this] {
            if (showing_) {
                const Advert& advert = queue_.front();
                const bool earned = advert.seconds >= 0.0 && Now() - openedAt_ >= advert.seconds;
                Close(earned);
            }
        });
        auto& label = Element<engine::Text>("Label", face.GetTransform(), {0.5f, 0.5f}, {}, {260.0f, 112.0f});
        close_ = &label;
        label.fontSize = 36.0f;
        label.alignment = engine::Text::Align::MiddleCenter;
        root_ = &root;
    }
    // The overlay lives as long as the engine that owns this presenter (it survives scene changes).

    double Now() const { return engine_.GetTime().UnscaledTime(); }

    void Open(double now) {
        if (!root_) {
            Build();
        }
        const Advert& advert = queue_.front();
        // The overlay takes the pointer: the language cannot change while it shows.
        const Language& language = SettingsState::Get(engine_).Current().language;
        title_->text = UiText(language, advert.rewarded ? "advert.rewarded" : "advert.title");
        close_->text = UiText(language, "advert.close");
        countdown_->text.clear();
        root_->SetActive(true);
        openedAt_ = now;
        showing_ = true;
    }

    void Close(bool earned) {
        Advert advert = std::move(queue_.front());
        queue_.pop_front();
        showing_ = false;
        root_->SetActive(false);
        if (advert.closed) {
            advert.closed(earned);
        }
    }

    engine::Engine& engine_;
    bool autoClose_ = false;
    std::deque<Advert> queue_;
    engine::GameObject* root_ = nullptr;
    engine::Text* title_ = nullptr;
    engine::Text* countdown_ = nullptr;
    engine::Text* close_ = nullptr;
    bool showing_ = false;
    double openedAt_ = 0.0;
};

// The platform area's part of the executable: the store in the data directory, and the desktop
// host set up from the command line and the host settings file in the config directory.
class PlatformModule final : public AppModule {
public:
    const char* Name() const override { return "platform"; }

    void AddOptions(ModuleOptions& options, const AppOptions&) override {
        options
            .Add("--host-reward", &rewardPolicy_,
                 "Rewarded videos of the desktop host: auto (reward after 3 s), never, or after=S")
            .Checked([](const std::string& value) {
                return engine::DesktopHostSettings::WithRewardPolicy({}, value)
                           ? std::string()
                           : std::string("expected auto, never or after=SECONDS");
            });
        options.Add("--host-ads", &hostAds_, "Interstitial adverts of the desktop host: overlay")
            .TypeName("TEXT:{overlay}")
            .Checked(ModuleOptions::OneOf({"overlay"}));
    }

    bool Start(AppContext& context) override {
        engine::Engine& engine = context.engine;
        engine::PlatformServices& platform = engine::PlatformServices::Get(engine);
        platform.OpenStore(context.options.dataDir); // falls back to memory, logged

        engine::DesktopHostSettings settings =
            *engine::DesktopHostSettings::WithRewardPolicy({}, rewardPolicy_);
        settings.adOverlay = hostAds_ == "overlay";
        settings = engine::DesktopHostSettings::LoadAnswers(
            std::move(settings), context.options.configDir / engine::DesktopHostSettings::kFileName);
        auto desktop = std::make_unique<engine::DesktopHost>(std::move(settings));
        // On screen in a window; headless runs follow the policy's timer alone.
        if (!context.options.headless) {
            auto presenter = std::make_unique<ScreenAdPresenter>(engine, !context.options.inputPath.empty());
            presenter_ = presenter.get();
            desktop->SetPresenter(std::move(presenter));
        }
        platform.Host().SetHost(std::move(desktop));

        // Scripted "host <object> <operation> [text]" lines are the engine's own: they become
        // engine messages, exactly what this host's answers become.
        return true;
    }

    void BeforeFrame(AppContext& context) override {
        if (presenter_) {
            presenter_->Update(context.engine.GetTime().UnscaledTime());
        }
    }

private:
    ScreenAdPresenter* presenter_ = nullptr; // owned by the desktop host
    std::string rewardPolicy_ = "auto";
    std::string hostAds_;
};

} // namespace

std::unique_ptr<AppModule> MakePlatformModule() {
    return std::make_unique<PlatformModule>();
}
