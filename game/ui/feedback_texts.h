#pragma once
// The texts the game's feedback shows a player (tips, toasts, cards), in English and Chinese, kept
// together until they move into the string tables. `playerText` picks the screen's language.

#include <string>

namespace game {

struct PlayerText {
    const char* en;
    const char* zh;
};

namespace feedback_texts {
inline constexpr PlayerText kBackAgainToQuit{"PRESS BACK AGAIN TO QUIT", "再按一次返回键退出"};
inline constexpr PlayerText kNotEnoughPower{"NOT ENOUGH POWER", "能量不足"};
inline constexpr PlayerText kNotEnoughGold{"NOT ENOUGH GOLD", "金币不足"};
inline constexpr PlayerText kNewUnit{"NEW UNIT", "新兵种"};
inline constexpr PlayerText kArmyLevel{"LV ", "等级 "};  // before the upgrade step
// By unit type 1 to 4, on the card of a newly opened unit.
inline constexpr PlayerText kUnitNames[4] = {
    {"INFANTRY", "步兵"}, {"ARCHERS", "弓箭手"}, {"SHIELD BEARERS", "盾牌兵"}, {"ARTILLERY", "炮兵"}};
}  // namespace feedback_texts

// The screens are laid out in English today; the Chinese texts wait for the language setting.
inline std::string playerText(const PlayerText& text) {
    return text.en;
}

}  // namespace game
