/*
 * Turns UTF-8 text into code points, metrics and coverage bitmaps through stb_truetype, whose
 * implementation is compiled in here. Loading reads each file of a chain into a Face; after that
 * the per-character methods pick a face through faceFor and scale its font units to pixels. The
 * default font is built once, on the first call of shared, from the assets root, so setAssetsRoot
 * has an effect only before that call.
 */
#include "engine/render/font.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/log.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine::render {

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto b = uint8_t(s[i]);
        // The lead byte tells how many continuation bytes follow, or -1 if it cannot start a
        // sequence. For example 0xC3 0xA9 has extra 1, keeps 0x03 from the lead and 0x29 from the
        // next byte, and gives (3 << 6) | 0x29 = 0xE9.
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        // A sequence cut off by the end of the text counts as malformed, so the loop below stays
        // inside the string.
        if (extra < 0 || i + size_t(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto n = uint8_t(s[i + size_t(k)]);
            if ((n & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (n & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips just the lead byte, so the byte that broke the sequence is decoded afresh and
            // a valid character there survives.
            ++i;
            continue;
        }
        out.push_back(c);
        i += size_t(extra) + 1;
    }
    return out;
}

struct Face {
    // stb_truetype keeps a pointer to these bytes instead of copying them, so they must stay
    // unchanged for as long as info is used.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
    // Pixels per font unit; px spans ascent to descent, not the em square.
    float scale(float px) const { return stbtt_ScaleForPixelHeight(&info, px); }
};

struct Font::Impl {
    std::vector<std::unique_ptr<Face>> faces;
    // The face that draws `c`: the first that has it, else the first (its missing-glyph box).
    const Face& faceFor(char32_t c) const {
        for (const auto& f : faces)
            if (stbtt_FindGlyphIndex(&f->info, int(c)) != 0) return *f;
        // There is a first face because load refuses an empty chain.
        return *faces.front();
    }
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::load(const std::filesystem::path& file, std::string& error) {
    return load(std::vector<std::filesystem::path>{file}, error);
}

std::unique_ptr<Font> Font::load(const std::vector<std::filesystem::path>& chain, std::string& error) {
    if (chain.empty()) {
        error = "no font file given";
        return nullptr;
    }
    std::unique_ptr<Font> font(new Font());
    // One unreadable file fails the whole chain; faces read before it are released with the font.
    for (const auto& file : chain) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            error = "cannot open font " + file.string();
            return nullptr;
        }
        auto face = std::make_unique<Face>();
        face->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        const int offset = face->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(face->data.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) {
            error = "font " + file.string() + " is not a TrueType font";
            return nullptr;
        }
        stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
        font->impl_->faces.push_back(std::move(face));
    }
    return font;
}

namespace {
std::filesystem::path& assetsRoot() {
    static std::filesystem::path root;
    return root;
}
}  // namespace

std::vector<std::filesystem::path> Font::chainIn(const std::filesystem::path& assets, std::string& error) {
    const std::filesystem::path list = assets / "Fonts" / "fonts.json";
    std::ifstream in(list, std::ios::binary);
    // Parsing is told not to throw: bad JSON comes back as a discarded value and is caught by the
    // check below.
    const nlohmann::json json = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    std::vector<std::filesystem::path> chain;
    const auto faces = json.is_object() ? json.find("faces") : json.end();
    if (!in || json.is_discarded() || !json.is_object() || faces == json.end() || !faces->is_array() ||
        faces->empty()) {
        error = list.string() + ": faces: must list the font files, Latin first";
        return {};
    }
    for (const auto& face : *faces) {
        if (!face.is_string()) {
            error = list.string() + ": faces: every entry must be a file name";
            return {};
        }
        chain.push_back(assets / "Fonts" / face.get<std::string>());
    }
    return chain;
}

void Font::setAssetsRoot(std::filesystem::path assets) {
    assetsRoot() = std::move(assets);
}

const Font* Font::shared() {
    static std::once_flag once;
    static std::unique_ptr<Font> font;
    // Runs once per process, and a failure is kept too: later calls return null without reading
    // the disk or logging again.
    std::call_once(once, [] {
        std::filesystem::path root = assetsRoot();
        if (root.empty()) {
            // An empty TF_ASSETS counts as unset.
            const char* env = std::getenv("TF_ASSETS");
            root = env && *env ? std::filesystem::path(env) : std::filesystem::path(TF_SOURCE_ASSETS);
        }
        std::string error;
        auto chain = chainIn(root, error);
        if (!chain.empty()) font = load(chain, error);
        if (!font) log::error("text: " + error);
    });
    return font.get();
}

size_t Font::faceCount() const {
    return impl_->faces.size();
}

float Font::ascent(float px) const {
    float a = 0;
    // The tallest face decides, so the value does not depend on which faces a text ends up using.
    for (const auto& f : impl_->faces) a = std::max(a, float(f->ascent) * f->scale(px));
    return a;
}

float Font::lineHeight(float px) const {
    float h = 0;
    // The descent is negative below the baseline, so subtracting it adds height. With ascent 800,
    // descent -200 and gap 100, a face at 20 px has scale 0.02 and a line of 22 px.
    for (const auto& f : impl_->faces)
        h = std::max(h, float(f->ascent - f->descent + f->lineGap) * f->scale(px));
    return h;
}

float Font::advance(char32_t c, float px) const {
    const Face& f = impl_->faceFor(c);
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&f.info, int(c), &adv, &lsb);
    return float(adv) * f.scale(px);
}

float Font::kerning(char32_t left, char32_t right, float px) const {
    const Face& f = impl_->faceFor(left);
    // Kerning pairs are glyphs of one font, so characters drawn by different faces have none.
    if (&f != &impl_->faceFor(right)) return 0;
    return float(stbtt_GetCodepointKernAdvance(&f.info, int(left), int(right))) * f.scale(px);
}

bool Font::hasGlyph(char32_t c) const {
    for (const auto& f : impl_->faces)
        if (stbtt_FindGlyphIndex(&f->info, int(c)) != 0) return true;
    return false;
}

// Sums advances and kerning line by line. Empty text is 0 wide but one line high, and a trailing
// newline adds another line.
Vec2 Font::measure(std::string_view utf8, float px) const {
    float width = 0, line = 0;
    int lines = 1;
    char32_t previous = 0;
    for (char32_t c : decodeUtf8(utf8)) {
        if (c == U'\n') {
            width = std::max(width, line);
            line = 0;
            ++lines;
            // Keeps the first character of the next line from being kerned against the last one of
            // this line.
            previous = 0;
            continue;
        }
        line += advance(c, px) + (previous ? kerning(previous, c, px) : 0);
        previous = c;
    }
    // The last line has no newline to fold it into the width, so it is compared here.
    return {std::max(width, line), lineHeight(px) * float(lines)};
}

GlyphBitmap Font::rasterize(char32_t c, float px) const {
    const Face& f = impl_->faceFor(c);
    GlyphBitmap g;
    const float scale = f.scale(px);
    g.advance = advance(c, px);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The box is relative to the pen on the baseline with y growing downwards, so y0 is negative
    // for ink above the baseline.
    stbtt_GetCodepointBitmapBox(&f.info, int(c), scale, scale, &x0, &y0, &x1, &y1);
    g.width = std::max(0, x1 - x0);
    g.height = std::max(0, y1 - y0);
    g.left = x0;
    g.top = y0;
    // A character without ink, such as a space, keeps an empty alpha but still carries its
    // advance.
    if (g.width > 0 && g.height > 0) {
        g.alpha.assign(size_t(g.width) * size_t(g.height), 0);
        stbtt_MakeCodepointBitmap(&f.info, g.alpha.data(), g.width, g.height, g.width, scale, scale, int(c));
    }
    return g;
}

}  // namespace engine::render
