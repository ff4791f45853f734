/*
 * Finds the label when the panel is created, unless one was assigned, and fills it with a fixed
 * prefix, the host's answer and mailDomain; without a label an answer changes nothing.
 */
#include "game/host/EmailManager.h"

#include "engine/core/GameObject.h"
#include "engine/platform/HostProtocol.h"
#include "engine/ui/Text.h"

EmailManager::EmailManager() : HostPanel(engine::HostProtocol::kEmailPanel, "邮箱检测器已就绪") {}

void EmailManager::OnCreate() {
    HostPanel::OnCreate();
    if (!EmailNum) {
        EmailNum = GetGameObject().GetComponentInChildren<engine::Text>(true);
    }
}

void EmailManager::ShowAnswer(const std::string& value) {
    if (EmailNum) {
        EmailNum->text = "客服邮箱：" + value + mailDomain;
    }
}
