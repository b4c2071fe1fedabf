#pragma once
// TrueType text on the CPU: metrics for layout (headless runs lay out text too) and glyph bitmaps
// for the renderer's atlas. A font is a chain of faces: each character comes from the first face
// that has it, so Latin text takes a Latin face and Chinese falls back to a CJK one.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace engine::render {

// UTF-8 to code points; a malformed byte becomes U+FFFD rather than ending the text.
std::u32string decodeUtf8(std::string_view text);

struct GlyphBitmap {
    int width = 0, height = 0;
    int left = 0, top = 0;  // offset of the bitmap from the pen on the baseline (top is negative upwards)
    float advance = 0;
    std::vector<uint8_t> alpha;  // width * height coverage values, rows from the top
};

class Font {
public:
    // Null with `error` set when a file is missing or not a TrueType font.
    static std::unique_ptr<Font> load(const std::filesystem::path& file, std::string& error);
    static std::unique_ptr<Font> load(const std::vector<std::filesystem::path>& chain, std::string& error);
    // The faces the game ships under <assets>/Fonts, in the order "Fonts/fonts.json" lists them
    // ({"faces": ["DejaVuSans.ttf", ...]}: a Latin face, then a CJK one); empty with `error` set
    // when the list is missing or malformed.
    static std::vector<std::filesystem::path> chainIn(const std::filesystem::path& assets,
                                                      std::string& error);
    // Where the process's default font is read from; set before the first text is laid out (the
    // program does it; otherwise $TF_ASSETS, else the checkout's assets).
    static void setAssetsRoot(std::filesystem::path assets);
    // The process's default font, loaded once; null (with one log line) when it cannot be loaded.
    static const Font* shared();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    size_t faceCount() const;
    float ascent(float pixelSize) const;
    float lineHeight(float pixelSize) const;
    float advance(char32_t c, float pixelSize) const;
    // The pair kerning between two neighbours (negative pulls them together); 0 across faces.
    float kerning(char32_t left, char32_t right, float pixelSize) const;
    bool hasGlyph(char32_t c) const;
    // Width of the widest line and the height of all lines ('\n' breaks lines).
    Vec2 measure(std::string_view utf8, float pixelSize) const;
    GlyphBitmap rasterize(char32_t c, float pixelSize) const;

private:
    struct Impl;
    Font();
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::render
