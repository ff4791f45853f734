#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/platform/HostProtocol.h"

// A panel whose presence the host decides. Each time its object becomes active it announces
// itself to the host (the announce method, with its object name, its answer operation and
// TestValue); the host answers by sending that operation to the object, and "-1" hides the
// panel. A button panel also asks the host to open its page when its button is clicked.
class HostPanel : public engine::Component {
public:
    std::string TestValue = "-1";

    // The host's answer, by whichever name the panel gave it.
    void Answer(const std::string& value);
    // The panel's line when attached in the scene editor (never at run time).
    void OnAttachedInEditor();

protected:
    // The panel's names in the host protocol (see HostProtocol::Panel).
    HostPanel(const engine::HostProtocol::Panel& names, std::string editorLine);

    void OnCreate() override;
    void OnActivate() override;
    // An answer other than "-1".
    virtual void ShowAnswer(const std::string&) {}

    void Announce(const std::string& panelName, const std::string& setMethod, const std::string& testValue);
    void Click();
    // The panel's own host calls: no argument, or the three strings of an announcement.
    void ShowAD(const std::string& method);
    void ShowAD(const std::string& method, const std::string& a, const std::string& b, const std::string& c);

private:
    std::string announceMethod_;
    std::string answerOperation_;
    std::string clickMethod_; // empty for a panel that is not clickable
    std::string editorLine_;
    bool FirstEnable = false; // the click handler is attached
};
