#pragma once

#include "engine/platform/HostProtocol.h"
#include "game/host/HostPanel.h"

// A button panel the host may remove ("-1"); a click asks the host for its "Zhuxiao" page.
class ZhuxiaoManager : public HostPanel {
public:
    ZhuxiaoManager() : HostPanel(engine::HostProtocol::kZhuxiaoPanel, "注销账号检测器已就绪") {}

    void SetZhuxiao(const std::string& ZhuxiaoManagerName, const std::string& SetMethod,
                    const std::string& testValue) {
        Announce(ZhuxiaoManagerName, SetMethod, testValue);
    }
    void setZhuxiao(const std::string& value) { Answer(value); }
    void Zhuxiao() { Click(); }
};
