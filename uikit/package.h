#pragma once
// A UI package: one JSON file at resource path "UI/<Name>" with named components, images and
// sounds, addressed as "ui://<Name>/<Item>". The format is described in docs/ui-packages.md.

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "uikit/object.h"

namespace uikit {

struct ImageItem {
    std::string name, url;
    std::string file;  // engine resource path of the PNG ("UI/Res_Common/atlas")
    Rect region;       // pixels of the PNG; zero size: the whole picture
    Rect scale9;       // insets left, top, right, bottom as x, y, width, height; all zero: none
    bool hasScale9 = false;
    int pixelWidth = 0, pixelHeight = 0;      // the size of the picture (or of the region)
    int textureWidth = 0, textureHeight = 0;  // the size of the whole PNG
};

struct SoundItem {
    std::string name, url;
    std::string file;  // engine resource path of the clip ("Audios/button")
    float volume = 1;  // 0..1, scales every play of it
};

// Whether `name` can name a package of UI/ ("MainPanel"): a name, never a path, so no "/" or "\\",
// no leading dot ("..", ".hidden"), no NUL or other control character.
bool isPackageName(std::string_view name);

// "ui://Pkg/Item" -> ("Pkg", "Item"); false for anything else.
bool parseUrl(std::string_view url, std::string& package, std::string& item);

class Package {
public:
    // Reads and checks a package description; throws ContentError (one line naming the file, the
    // item and the field) when it is malformed.
    Package(std::string resourcePath, const nlohmann::json& description, const std::filesystem::path& assets);

    const std::string& name() const { return name_; }
    const std::string& resourcePath() const { return path_; }
    const nlohmann::json* component(std::string_view name) const;
    const ImageItem* image(std::string_view name) const;
    const SoundItem* sound(std::string_view name) const;
    const std::map<std::string, nlohmann::json, std::less<>>& components() const { return components_; }
    const std::map<std::string, ImageItem, std::less<>>& images() const { return images_; }
    const std::map<std::string, SoundItem, std::less<>>& sounds() const { return sounds_; }

private:
    std::string name_, path_;
    std::map<std::string, nlohmann::json, std::less<>> components_;
    std::map<std::string, ImageItem, std::less<>> images_;
    std::map<std::string, SoundItem, std::less<>> sounds_;
};

}  // namespace uikit
