#pragma once

#include "game/host/HostPanel.h"

namespace engine {
class Text;
}

// The customer-service e-mail line: shows the address the host answers, or hides on "-1".
class EmailManager : public HostPanel {
public:
    EmailManager();

    engine::Ref<engine::Text> EmailNum;      // the label; the first one under the panel if unset
    std::string mailDomain = "@example.com"; // appended to the host's answer

    void SetEmail(const std::string& EmailManagerName, const std::string& SetMethod,
                  const std::string& testValue) {
        Announce(EmailManagerName, SetMethod, testValue);
    }
    void setEmail(const std::string& value) { Answer(value); }

protected:
    void OnCreate() override;
    void ShowAnswer(const std::string& value) override;
};
