/*
 * Turns a package's JSON into lookup tables of images, sounds and components, and splits the urls
 * that refer to them. The constructor does the checking and throws ContentError at the first
 * problem it finds, so a package that exists has passed all its checks. Nesting depth is checked
 * first, then the name, then images and sounds, and components last, because their names are
 * compared with the other two tables. After that the lookups only read.
 */
#include "uikit/package.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/content_error.h"
#include "engine/content_limits.h"

namespace uikit {

// Refusing a leading dot also rules out "." and "..". The cast matters where char is signed: bytes
// of non-ASCII letters would otherwise be negative and count as control characters.
bool isPackageName(std::string_view name) {
    if (name.empty() || name.front() == '.') return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || b < 0x20 || b == 0x7F;
    });
}

bool parseUrl(std::string_view url, std::string& package, std::string& item) {
    constexpr std::string_view kScheme = "ui://";
    if (url.substr(0, kScheme.size()) != kScheme) return false;
    url.remove_prefix(kScheme.size());
    const size_t slash = url.find('/');
    if (slash == std::string_view::npos || slash == 0 || slash + 1 >= url.size()) return false;
    if (url.find('/', slash + 1) != std::string_view::npos) return false;
    package = std::string(url.substr(0, slash));
    item = std::string(url.substr(slash + 1));
    return true;
}

namespace {

// Width and height from a PNG's header; false when the file is no PNG.
bool pngSize(const std::filesystem::path& file, int& width, int& height) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24];
    // These 24 bytes hold the 8-byte signature, the first chunk's length and type, then width and
    // height. A shorter file fails here.
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return false;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (int i = 0; i < 8; ++i)
        if (h[i] != sig[i]) return false;
    // PNG stores numbers with the highest byte first, so the bytes 0, 0, 1, 0 read as 256.
    auto be = [&](int at) {
        return int(h[at]) << 24 | int(h[at + 1]) << 16 | int(h[at + 2]) << 8 | int(h[at + 3]);
    };
    width = be(16);
    height = be(20);
    // A size with its top bit set comes out negative as an int and is refused together with zero.
    return width > 0 && height > 0;
}

// Only shape and magnitude are checked here; negative numbers pass, and the callers apply their
// own limits.
Rect rectOf(const nlohmann::json& v, const std::string& where) {
    if (!v.is_array() || v.size() != 4)
        throw engine::ContentError(where + " must be [x, y, w, h] (four numbers)");
    // Pixels of a picture: a float holds every size a PNG can have, and the checks below need no more.
    for (const auto& n : v)
        if (!n.is_number() || !(std::fabs(n.get<double>()) <= 1e9))
            throw engine::ContentError(where + " must be four numbers of pixels");
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
}

}  // namespace

Package::Package(std::string resourcePath, const nlohmann::json& d, const std::filesystem::path& assets)
    : path_(std::move(resourcePath)) {
    // Messages use the member because the parameter has been moved from by now.
    const std::string& src = path_;
    if (!d.is_object()) throw engine::ContentError(src + ": a package is a JSON object");
    // Checked before anything walks it: copying or printing a deeper value would overflow the stack.
    using engine::limits::kMaxJsonDepth;
    const std::string tooDeep =
        "lists and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    // Components go first so that the message can name the one at fault. A component already sits
    // two levels down, inside the package object and its 'components' object, hence the limit less
    // two. The check of the whole document afterwards covers everything else.
    if (auto all = d.find("components"); all != d.end() && all->is_object())
        for (const auto& [key, v] : all->items())
            if (engine::limits::nestsDeeper(v, kMaxJsonDepth - 2))
                throw engine::ContentError(src + ": " + key + ": " + tooDeep);
    if (engine::limits::nestsDeeper(d, kMaxJsonDepth)) throw engine::ContentError(src + ": " + tooDeep);
    // With no slash in the path, find_last_of gives npos, and adding one wraps to 0, so the whole
    // path is taken as the file name.
    const std::string fileName = path_.substr(path_.find_last_of('/') + 1);
    if (!d.contains("name") || !d["name"].is_string())
        throw engine::ContentError(src + ": 'name' (the package's name) is missing");
    name_ = d["name"].get<std::string>();
    if (name_ != fileName)
        throw engine::ContentError(src + ": 'name' is '" + name_ + "' but the file is named '" + fileName +
                                   "'");

    if (d.contains("images")) {
        if (!d["images"].is_object()) throw engine::ContentError(src + ": 'images' must be an object");
        for (const auto& [key, v] : d["images"].items()) {
            const std::string where = src + ": image '" + key + "'";
            if (!v.is_object() || !v.contains("file") || !v["file"].is_string())
                throw engine::ContentError(where + ": 'file' (a PNG resource path) is missing");
            ImageItem it;
            it.name = key;
            it.url = "ui://" + name_ + "/" + key;
            it.file = v["file"].get<std::string>();
            // The resource path is written without its extension: "icons/star" is read from
            // icons/star.png under the assets folder.
            const auto png = assets / (it.file + ".png");
            if (!pngSize(png, it.textureWidth, it.textureHeight))
                throw engine::ContentError(where + ": '" + it.file + ".png' is missing or not a PNG");
            // The item's pixel size starts as the whole texture and shrinks to the region if there
            // is one. The region must therefore be read before 'scale9', whose insets are measured
            // against this size.
            it.pixelWidth = it.textureWidth;
            it.pixelHeight = it.textureHeight;
            if (v.contains("region")) {
                it.region = rectOf(v["region"], where + ": 'region'");
                if (it.region.x < 0 || it.region.y < 0 || it.region.width <= 0 || it.region.height <= 0 ||
                    it.region.x + it.region.width > float(it.textureWidth) ||
                    it.region.y + it.region.height > float(it.textureHeight))
                    throw engine::ContentError(where + ": 'region' lies outside the picture");
                it.pixelWidth = int(it.region.width);
                it.pixelHeight = int(it.region.height);
            }
            if (v.contains("scale9")) {
                it.scale9 = rectOf(v["scale9"], where + ": 'scale9'");
                it.hasScale9 = true;
                // The four numbers are the left, top, right and bottom insets, and at least some
                // middle must remain to stretch. In a picture 64 pixels wide, left 30 and right 34
                // are refused, while 30 and 33 leave one pixel.
                if (it.scale9.x < 0 || it.scale9.y < 0 || it.scale9.width < 0 || it.scale9.height < 0 ||
                    it.scale9.x + it.scale9.width >= float(it.pixelWidth) ||
                    it.scale9.y + it.scale9.height >= float(it.pixelHeight))
                    throw engine::ContentError(where + ": 'scale9' insets leave no middle");
            }
            images_.emplace(key, std::move(it));
        }
    }
    if (d.contains("sounds")) {
        if (!d["sounds"].is_object()) throw engine::ContentError(src + ": 'sounds' must be an object");
        for (const auto& [key, v] : d["sounds"].items()) {
            const std::string where = src + ": sound '" + key + "'";
            if (!v.is_object() || !v.contains("file") || !v["file"].is_string())
                throw engine::ContentError(where + ": 'file' (an audio resource path) is missing");
            SoundItem it;
            it.name = key;
            it.url = "ui://" + name_ + "/" + key;
            it.file = v["file"].get<std::string>();
            if (v.contains("volume")) {
                // The type is tested before the value is read, so a string here gives this message
                // and not the JSON library's own error. Both 0 and 1 are allowed; without the key,
                // the item keeps its default volume.
                if (!v["volume"].is_number() ||
                    !(v["volume"].get<double>() >= 0 && v["volume"].get<double>() <= 1))
                    throw engine::ContentError(where + ": 'volume' must be a number from 0 to 1");
                it.volume = v["volume"].get<float>();
            }
            sounds_.emplace(key, std::move(it));
        }
    }
    if (!d.contains("components") || !d["components"].is_object())
        throw engine::ContentError(src + ": 'components' (an object of named components) is missing");
    for (const auto& [key, v] : d["components"].items()) {
        if (!v.is_object()) throw engine::ContentError(src + ": component '" + key + "' must be an object");
        // Needs both tables above to be filled already, so components must stay the last section
        // read.
        if (images_.count(key) || sounds_.count(key))
            throw engine::ContentError(src + ": '" + key + "' names both a component and another item");
        // Stores a copy, so the package does not depend on the caller's document afterwards.
        components_.emplace(key, v);
    }
}

// Gives null for an unknown name, otherwise a pointer into this package's own table, which must
// not be used after the package is gone.
const nlohmann::json* Package::component(std::string_view name) const {
    auto it = components_.find(name);
    return it == components_.end() ? nullptr : &it->second;
}

// Image nodes keep this pointer between draws, so the package must outlive their use of it.
const ImageItem* Package::image(std::string_view name) const {
    auto it = images_.find(name);
    return it == images_.end() ? nullptr : &it->second;
}

const SoundItem* Package::sound(std::string_view name) const {
    auto it = sounds_.find(name);
    return it == sounds_.end() ? nullptr : &it->second;
}

}  // namespace uikit
