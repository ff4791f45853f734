#include "game/settings/UiStrings.h"

#include <algorithm>
#include <iterator>

namespace {

struct Entry {
    std::string_view id, chinese, english;
};

constexpr Entry kTable[] = {
    {"pause.title", "已暂停", "PAUSED"},
    {"pause.hint", "点击画面或按 Esc 继续", "Click the view or press Esc to resume"},
    {"pause.resume", "继续", "Resume"},
    {"pause.settings", "设置", "Settings"},
    {"pause.restart", "重新开始", "Restart"},
    {"pause.menu", "主菜单", "Menu"},
    {"pause.quit", "退出", "Quit"},
    {"pause.button", "暂停", "Pause"},
    {"menu.quit", "退出游戏", "Quit"},
    {"quit.question", "确定退出游戏吗？", "Quit the game?"},
    {"quit.yes", "退出", "Quit"},
    {"quit.no", "取消", "Cancel"},
    {"settings.title", "设置", "Settings"},
    {"settings.sensitivity", "鼠标灵敏度", "Mouse sensitivity"},
    {"settings.invertY", "反转 Y 轴", "Invert Y"},
    {"settings.fieldOfView", "视野", "Field of view"},
    {"settings.masterVolume", "总音量", "Master volume"},
    {"settings.effectsVolume", "音效音量", "Effects volume"},
    {"settings.nextbotVolume", "怪物声音", "Nextbot volume"},
    {"settings.fullscreen", "全屏", "Fullscreen"},
    {"settings.vsync", "垂直同步", "Vsync"},
    {"settings.maxFps", "帧率上限", "Frame-rate cap"},
    {"settings.quality", "画质", "Quality"},
    {"settings.touch", "触屏按键", "Touch controls"},
    {"settings.captions", "声音提示", "Sound captions"},
    {"settings.fpsCounter", "帧率显示", "FPS counter"},
    {"settings.language", "语言", "Language"},
    {"settings.back", "返回", "Back"},
    {"settings.defaults", "恢复默认", "Defaults"},
    {"settings.controls", "按键设置", "Controls"},
    {"settings.hud", "界面", "HUD"},
    {"hud.title", "界面", "HUD"},
    {"hud.crosshairSize", "准星大小", "Crosshair size"},
    {"hud.crosshairOpacity", "准星不透明度", "Crosshair opacity"},
    {"hud.crosshairColour", "准星颜色", "Crosshair colour"},
    {"hud.palette", "配色", "Colours"},
    {"colour.white", "白", "White"},
    {"colour.cyan", "青", "Cyan"},
    {"colour.green", "绿", "Green"},
    {"colour.yellow", "黄", "Yellow"},
    {"colour.magenta", "品红", "Magenta"},
    {"colour.red", "红", "Red"},
    {"palette.standard", "标准", "Standard"},
    {"palette.colour-blind", "色盲友好", "Colour-blind"},
    {"controls.title", "按键设置", "Controls"},
    {"controls.deadZone", "手柄死区", "Stick dead zone"},
    {"controls.lookSpeed", "手柄视角速度", "Stick look speed"},
    {"controls.reset", "全部恢复", "Reset all"},
    {"controls.resetQuestion", "所有按键恢复默认？", "Put every key back?"},
    {"controls.yes", "恢复", "Reset"},
    {"controls.no", "取消", "Cancel"},
    {"controls.press", "请按键：{}（Esc 取消）", "Press a key for {} (Esc cancels)"},
    {"controls.pressPad", "请按手柄键：{}（Esc 取消）", "Press a gamepad button for {} (Esc cancels)"},
    {"controls.conflict", "按键冲突：", "Same key on two actions: "},
    {"controls.hint", "点击按键来更改", "Click a key to change it"},
    {"value.on", "开", "On"},
    {"value.off", "关", "Off"},
    {"value.unavailable", "关（不可用）", "Off (not available)"},
    {"value.display", "跟随屏幕", "Display"},
    {"value.noCap", "不限", "No cap"},
    {"quality.0", "极低", "Very low"},
    {"quality.1", "低", "Low"},
    {"quality.2", "中", "Medium"},
    {"quality.3", "高", "High"},
    {"quality.4", "很高", "Very high"},
    {"quality.5", "极致", "Ultra"},
    {"language.name", "中文", "English"},
};

} // namespace

std::string_view UiText(Language language, std::string_view id) {
    const auto it =
        std::find_if(std::begin(kTable), std::end(kTable), [id](const Entry& e) { return e.id == id; });
    if (it == std::end(kTable)) {
        return id;
    }
    return language == Language::English ? it->english : it->chinese;
}
