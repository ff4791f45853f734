/*
 * Runs the exchange between a panel and the host. OnCreate registers the answer operation, and
 * each activation then announces the panel, so a handler exists before the host is asked. Answer
 * either hides the object or hands the value to the derived panel's ShowAnswer.
 */
#include "game/host/HostPanel.h"

#include "engine/core/EngineLog.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/host/HostCall.h"

// A panel without a page has a null pointer there, which std::string must not be built from; the
// empty string then marks it as not clickable.
HostPanel::HostPanel(const engine::HostProtocol::Panel& names, std::string editorLine)
    : announceMethod_(names.announce), answerOperation_(names.answer),
      clickMethod_(names.page ? names.page : ""), editorLine_(std::move(editorLine)) {}

void HostPanel::OnCreate() {
    RegisterMessageHandler(answerOperation_, [this](const std::string& value) { Answer(value); });
}

void HostPanel::OnActivate() {
    Announce(GetGameObject().GetName(), answerOperation_, TestValue);
    auto* button = GetComponent<engine::Button>();
    if (clickMethod_.empty()) {
        if (button) {
            button->SetEnabled(false); // this line is not clickable
        }
        return;
    }
    // Activation can happen many times but the listener must be added once; otherwise a panel
    // shown twice would call the host twice per click.
    if (!FirstEnable) {
        FirstEnable = true;
        if (button) {
            button->AddListener([this] { Click(); });
        }
    }
}

void HostPanel::Announce(const std::string& panelName, const std::string& setMethod,
                         const std::string& testValue) {
    ShowAD(announceMethod_, panelName, setMethod, testValue);
}

void HostPanel::Answer(const std::string& value) {
    // Compared as exact text. ShowAnswer is not called for it, and a later activation announces
    // the panel again.
    if (value == "-1") {
        engine::EngineLog::Info("隐藏{}", GetGameObject().GetName());
        GetGameObject().SetActive(false);
        return;
    }
    ShowAnswer(value);
}

void HostPanel::Click() {
    ShowAD(clickMethod_);
}

void HostPanel::ShowAD(const std::string& method) {
    HostCall(GetEngine(), method);
}

void HostPanel::ShowAD(const std::string& method, const std::string& a, const std::string& b,
                       const std::string& c) {
    HostCall(GetEngine(), method, {a, b, c});
}

void HostPanel::OnAttachedInEditor() {
    engine::EngineLog::Info("{}", editorLine_);
}
