/*
 * Gathers the files that shape a fight, sorts their relative names, and feeds name, length and
 * contents of each into one FNV-1a hash. ContentHash() keeps the result per folder, so a file
 * edited while the program runs does not change a hash already computed.
 */
#include "game/battle/content_hash.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <vector>

#include "game/battle/fight_hash.h"

namespace game::battle {

namespace fs = std::filesystem;

namespace {

const char* const kFightFolders[] = {"Animations", "Configs", "Effects", "Peoples", "Props", "Scenes"};
const char* const kFightFiles[] = {"GameManager.json"};
// Texts a player reads between battles: they shape no fight.
const char* const kLeftOut[] = {"Configs/GameTips.json"};

std::string computeHash(const fs::path& assets) {
    std::vector<std::string> files;
    std::error_code ec;
    // A folder that is missing or cannot be listed sets ec and adds no files; nothing is thrown
    // here.
    for (const char* folder : kFightFolders)
        for (fs::recursive_directory_iterator it(assets / folder, ec), end; !ec && it != end;
             it.increment(ec))
            if (it->is_regular_file(ec))
                files.push_back(fs::relative(it->path(), assets, ec).generic_string());
    for (const char* file : kFightFiles)
        if (fs::is_regular_file(assets / file, ec)) files.push_back(file);
    std::erase_if(files, [](const std::string& f) {
        return std::find(std::begin(kLeftOut), std::end(kLeftOut), f) != std::end(kLeftOut);
    });
    // Sorted by name, so the order of a folder listing (which differs between systems) does not count.
    std::sort(files.begin(), files.end());
    Fnv1a hash;
    std::vector<char> buffer;
    for (const std::string& name : files) {
        std::ifstream in(assets / name, std::ios::binary);
        buffer.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        hash.bytes(name.data(), name.size() + 1);  // with its terminating zero: names end there
        // The length separates one file's contents from the next name. It is widened to 64 bits so
        // builds with a smaller size_t hash the same bytes.
        hash.add(uint64_t(buffer.size()));
        hash.bytes(buffer.data(), buffer.size());
    }
    return HashText(hash.h);
}

}  // namespace

const std::string& ContentHash(const fs::path& assets) {
    // Map entries do not move, so a returned reference stays valid when other folders are added.
    static std::map<std::string, std::string> known;
    const std::string key = fs::absolute(assets).lexically_normal().string();
    auto it = known.find(key);
    if (it == known.end()) it = known.emplace(key, computeHash(assets)).first;
    return it->second;
}

}  // namespace game::battle
