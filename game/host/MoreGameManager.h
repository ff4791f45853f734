#pragma once

#include "engine/platform/HostProtocol.h"
#include "game/host/HostPanel.h"

// A button panel the host may remove ("-1"); a click asks the host for its "MoreGame" page.
class MoreGameManager : public HostPanel {
public:
    MoreGameManager() : HostPanel(engine::HostProtocol::kMoreGamePanel, "更多精彩检测器已就绪") {}

    void SetMoreGame(const std::string& MoreGameManagerName, const std::string& SetMethod,
                     const std::string& testValue) {
        Announce(MoreGameManagerName, SetMethod, testValue);
    }
    void setMoreGame(const std::string& value) { Answer(value); }
    void MoreGame() { Click(); }
};
