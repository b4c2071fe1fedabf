#pragma once
// The game's icon for its window (64 x 64, the PNG of packaging/icons/), compiled into the program.

#include <string_view>

namespace app {

std::string_view windowIconPng();

}  // namespace app
