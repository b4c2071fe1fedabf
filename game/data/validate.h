#pragma once
// Checks designer content for what the game relies on: the configuration tables, their list
// formats, and every template and scene. One line per fault, "<file>: <record or path>: <field>:
// <what is wrong>", then a summary line.

#include <filesystem>
#include <ostream>

namespace game::data {

// 0 when everything under `assets` is sound, 1 when anything is wrong.
int validateContent(const std::filesystem::path& assets, std::ostream& out);

}  // namespace game::data

namespace game {
using data::validateContent;
}  // namespace game
