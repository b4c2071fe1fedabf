// The configuration readers: any text as each of the four configuration files, then every stat
// pair and layout string of the records read through the list-format parsers. The same text also
// goes through the game's own JSON reader beside the library's: both must take it or refuse it,
// and what they build must print the same (number kinds included).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/content_error.h"
#include "engine/resources.h"
#include "fuzz_support.h"
#include "game/data/formats.h"
#include "game/data/records.h"

using namespace game::data;

namespace {

void strings(const std::string& s) {
    try {
        (void)ParseStatPair(s);
    } catch (const engine::ContentError&) {
    }
    try {
        (void)ParseLayout(s, 9);
    } catch (const engine::ContentError&) {
    }
}

// The fast reader hands anything unusual to the library, so the two never disagree on a text.
void sameAsTheLibrary(const std::string& text) {
    std::optional<std::string> ours, theirs;
    try {
        ours = engine::parseJson(text).dump();
    } catch (const nlohmann::json::exception&) {
    }
    try {
        theirs = nlohmann::json::parse(text).dump();
    } catch (const nlohmann::json::exception&) {
    }
    if (ours != theirs) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Run run;
    std::string text(reinterpret_cast<const char*>(data), size);
    sameAsTheLibrary(text);
    for (RootList list :
         {RootList::LevelBase, RootList::BingLockBase, RootList::PlayerUpBase, RootList::GameTips}) {
        try {
            DataJsonRoot root = ReadDataJsonRoot(text, "Configs/fuzz", list);
            if (root.LevelBase)
                for (const auto& r : *root.LevelBase)
                    forEachField(r, [](const char*, const auto& v) {
                        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) strings(v);
                    });
            if (root.PlayerUpBase)
                for (const auto& r : *root.PlayerUpBase)
                    forEachField(r, [](const char*, const auto& v) {
                        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) strings(v);
                    });
        } catch (const engine::ContentError&) {
            // A broken file is reported, which is the point.
        }
    }
    return 0;
}
