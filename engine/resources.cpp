#include "engine/resources.h"

#include <atomic>
#include <fstream>
#include <sstream>

#include "engine/content_error.h"

namespace engine {

uint64_t Resources::Stamp::next() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

std::optional<std::filesystem::path> Resources::locate(std::string_view path) const {
    for (const char* ext : {".json", ".txt", ""}) {
        std::filesystem::path p = root_ / (std::string(path) + ext);
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::loadText(std::string_view path) const {
    auto file = locate(path);
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const nlohmann::json& Resources::loadJson(std::string_view path) {
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    auto file = locate(path);
    if (!file)
        throw ContentError("missing asset '" + std::string(path) + "' (looked in " + root_.string() + ")");
    auto text = loadText(path);
    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(text.value_or(""));
    } catch (const nlohmann::json::exception& e) {  // torn text and out-of-range numbers alike
        throw ContentError(file->string() + ": malformed JSON: " + e.what());
    }
    return cache_.emplace(std::string(path), std::move(parsed)).first->second;
}

}  // namespace engine
