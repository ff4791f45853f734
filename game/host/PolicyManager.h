#pragma once

#include "engine/platform/HostProtocol.h"
#include "game/host/HostPanel.h"

// A button panel the host may remove ("-1"); a click asks the host for its "Policy" page.
class PolicyManager : public HostPanel {
public:
    PolicyManager() : HostPanel(engine::HostProtocol::kPolicyPanel, "隐私政策检测器已就绪") {}

    void SetPolicy(const std::string& PolicyManagerName, const std::string& SetMethod,
                   const std::string& testValue) {
        Announce(PolicyManagerName, SetMethod, testValue);
    }
    void setPolicy(const std::string& value) { Answer(value); }
    void Policy() { Click(); }
};
