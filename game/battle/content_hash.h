#pragma once
// A hash of the assets that shape a fight (tables, soldiers and their animations, projectiles,
// battlefields and their props): a replay plays only on the content it was fought on. Sounds, the
// UI and the tips do not count.

#include <filesystem>
#include <string>

namespace game::battle {

// 16 hexadecimal digits; the same files give the same hash on every build. Read once per folder.
const std::string& ContentHash(const std::filesystem::path& assets);

}  // namespace game::battle
