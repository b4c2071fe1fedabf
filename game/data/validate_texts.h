#pragma once
// The player texts' part of `validate`: the string tables parse, every text key a UI package, a tip
// or the code uses is in every table, a text's placeholders are those of the English one, and the
// shipped fonts draw every character of every table and package.

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace game::data {

// `files`: every JSON asset by resource path ("UI/MainPanel"). One line per fault, "<file>: <record
// or path>: <field>: <what is wrong>".
std::vector<std::string> validateTexts(const std::filesystem::path& assets,
                                       const std::map<std::string, nlohmann::json>& files);

}  // namespace game::data
