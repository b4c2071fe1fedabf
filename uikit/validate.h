#pragma once
// Checks of UI packages for `tinyfront validate`: unknown kinds or properties, missing items, bad
// urls, gears naming missing controllers or pages, transitions naming missing nodes. One line per
// fault ("UI/MainPanel: Main/btn_power: unknown property 'colr'").

#include <filesystem>
#include <string>
#include <vector>

namespace uikit {

// Every package under <assets>/UI (and its nested folders); returns the faults found.
std::vector<std::string> validatePackages(const std::filesystem::path& assets);
// One package file; `packageName` is its resource name ("UI/Sample").
std::vector<std::string> validatePackageFile(const std::filesystem::path& assets,
                                             const std::string& resourcePath);

}  // namespace uikit
