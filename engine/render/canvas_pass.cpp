/*
 * Draws the canvas layers with OpenGL by gathering triangles in screen pixels into one batch.
 * draw() goes through the layers in sorting order and turns their commands into vertices; flush()
 * uploads and draws the batch when the texture, the colour mode or the clip changes. Letters and
 * solid fills share a one-channel atlas and so can share a batch, while pictures have their own
 * textures, cached by path. Both caches fill during drawing, so the GL context must be current
 * from construction to destruction.
 */
#include "engine/render/canvas_pass.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/render/canvas.h"
#include "engine/render/font.h"
#include "engine/render/png.h"
#include "engine/world.h"

namespace engine::render {
namespace {

// Maps pixels with y down to clip space with y up: on an 800 x 600 screen (0,0) becomes (-1,1) and
// (800,600) becomes (1,-1). The three locations must match the attribute sizes set in the
// constructor.
constexpr const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPixel;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPixel.x / uScreen.x * 2.0 - 1.0, 1.0 - aPixel.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// The atlas has only a red channel, read here as coverage that scales the vertex alpha. Pictures
// instead multiply their whole texel by the tint.
constexpr const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform float uAlphaOnly;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    fragColor = uAlphaOnly > 0.5 ? vec4(vColor.rgb, vColor.a * t.r) : t * vColor;
}
)";

constexpr int kWhite = 4;  // the atlas corner kept white for solid fills

}  // namespace

CanvasPass::CanvasPass() : program_("canvas", kVertex, kFragment) {
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Needs both the vertex array and the buffer bound, since the array records the buffer bound
    // at this moment. The sizes add up to the eight floats per vertex that quad() writes and
    // flush() divides by.
    floatAttributes(0, {2, 2, 4});
    glBindVertexArray(0);

    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps; there are none, and without this the texture
    // would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    resetAtlas();
}

CanvasPass::~CanvasPass() {
    // Pictures that failed to load are cached with id 0 and have nothing to delete.
    for (auto& [path, t] : images_)
        if (t.id) glDeleteTextures(1, &t.id);
    glDeleteTextures(1, &atlas_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

// Clears pixels and glyph table together, because the old entries point at places that are about
// to be reused.
void CanvasPass::resetAtlas() {
    std::vector<uint8_t> zero(size_t(kAtlasSize) * size_t(kAtlasSize), 0);
    for (int y = 0; y < kWhite; ++y)
        for (int x = 0; x < kWhite; ++x) zero[size_t(y) * kAtlasSize + size_t(x)] = 255;
    glBindTexture(GL_TEXTURE_2D, atlas_);
    // Rows are one byte per pixel and tightly packed; the default alignment of 4 would misread
    // bitmaps whose width is not a multiple of four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kAtlasSize, kAtlasSize, GL_RED, GL_UNSIGNED_BYTE, zero.data());
    glyphs_.clear();
    // The first glyph goes to the right of the white corner, and the row counts as at least that
    // tall, so the next row starts below it.
    penX_ = kWhite + 1;
    penY_ = 0;
    rowHeight_ = kWhite;
}

// Returns the cached glyph or rasterises it into the next free place of the atlas. The pointer
// holds until the atlas is reset, which a later call may do, so use it before asking for another
// glyph.
const CanvasPass::Glyph* CanvasPass::glyph(const Font& font, char32_t c, int pixelSize) {
    // Character and size together form the key, so one letter at two sizes takes two places: 'A'
    // (65) at 24 pixels is 65 * 65536 + 24 = 4259864.
    const uint64_t key = (uint64_t(c) << 16) | uint64_t(pixelSize & 0xFFFF);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    GlyphBitmap bitmap = font.rasterize(c, float(pixelSize));
    // A glyph too large for the atlas is not cached; callers skip it.
    if (bitmap.width >= kAtlasSize || bitmap.height >= kAtlasSize) return nullptr;
    // Glyphs fill rows from left to right, and a new row starts under the tallest glyph of the
    // last. The free texel between them keeps linear filtering from picking up a neighbour.
    if (penX_ + bitmap.width + 1 > kAtlasSize) {
        penX_ = 0;
        penY_ += rowHeight_ + 1;
        rowHeight_ = 0;
    }
    if (penY_ + bitmap.height + 1 > kAtlasSize) {
        // Full: start over. Text already placed this frame may show wrong glyphs for one frame.
        resetAtlas();
    }
    Glyph g;
    g.width = bitmap.width;
    g.height = bitmap.height;
    g.left = bitmap.left;
    g.top = bitmap.top;
    g.advance = bitmap.advance;
    // A glyph without pixels uploads nothing but is still stored, as its advance moves the pen.
    if (!bitmap.alpha.empty()) {
        glBindTexture(GL_TEXTURE_2D, atlas_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, penX_, penY_, bitmap.width, bitmap.height, GL_RED, GL_UNSIGNED_BYTE,
                        bitmap.alpha.data());
    }
    const float s = 1.0f / float(kAtlasSize);
    g.u0 = float(penX_) * s;
    g.v0 = float(penY_) * s;
    g.u1 = float(penX_ + bitmap.width) * s;
    g.v1 = float(penY_ + bitmap.height) * s;
    penX_ += bitmap.width + 1;
    rowHeight_ = std::max(rowHeight_, bitmap.height);
    return &glyphs_.emplace(key, g).first->second;
}

const CanvasPass::Texture* CanvasPass::image(World& world, const std::string& resourcePath) {
    // A failed load is remembered as id 0, so a missing file is tried and logged once, not every
    // frame.
    if (auto it = images_.find(resourcePath); it != images_.end())
        return it->second.id ? &it->second : nullptr;
    Texture t;
    const std::string file = (world.resources().root() / (resourcePath + ".png")).string();
    Image loaded;
    std::string why;
    if (!readPng(file, loaded, why)) {
        log::error("canvas: cannot load image " + file + ": " + why);
    } else {
        glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, loaded.width, loaded.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     loaded.pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        t.width = loaded.width;
        t.height = loaded.height;
    }
    auto& stored = images_[resourcePath] = t;
    return stored.id ? &stored : nullptr;
}

// Two triangles sharing the diagonal from (x0, y0) to (x1, y1); c points to four floats, red to
// alpha.
void CanvasPass::quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                      const float* c) {
    const float v[6][4] = {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x1, y1, u1, v1},
                           {x0, y0, u0, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1}};
    for (const auto& p : v)
        vertices_.insert(vertices_.end(), {p[0], p[1], p[2], p[3], c[0], c[1], c[2], c[3]});
}

// Returns the number of draw calls made, 0 for an empty batch, so callers can add it up. It binds
// the texture itself because glyph() and image() bind others while a batch is being gathered.
int CanvasPass::flush(GLuint texture, bool alphaOnly) {
    if (vertices_.empty()) return 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1f(program_.uniform("uAlphaOnly"), alphaOnly ? 1.0f : 0.0f);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(float)), vertices_.data(),
                 GL_STREAM_DRAW);
    // Eight floats make a vertex, so one quad is 48 floats and 6 vertices.
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size() / 8));
    vertices_.clear();
    return 1;
}

void CanvasPass::glyphRun(const Font& font, const TextLayout& layout, const Affine2& m, const float* rgba) {
    // Rasterised at the size the glyphs take on screen, then mapped back into layout units.
    const float scale = m.uniformScale();
    // Size 24 at scale 1.5 is rasterised at 36 pixels, so k is 2/3: a bitmap 18 pixels wide spans
    // 12 layout units, and m makes it 18 pixels again. At least 1 keeps the division below valid.
    const int px = std::max(1, int(std::lround(layout.size * scale)));
    const float k = layout.size / float(px);
    for (const TextLayout::Glyph& gl : layout.glyphs) {
        const Glyph* g = glyph(font, gl.c, px);
        if (!g || g->width <= 0) continue;
        const float x0 = gl.x + float(g->left) * k, y0 = gl.y + float(g->top) * k;
        const float x1 = x0 + float(g->width) * k, y1 = y0 + float(g->height) * k;
        // Each corner goes through m separately, so rotated or skewed text works, which the
        // upright quad() could not draw.
        const Vec2 p[4] = {m.apply({x0, y0}), m.apply({x1, y0}), m.apply({x1, y1}), m.apply({x0, y1})};
        const float uv[4][2] = {{g->u0, g->v0}, {g->u1, g->v0}, {g->u1, g->v1}, {g->u0, g->v1}};
        for (int i : {0, 1, 2, 0, 2, 3})
            vertices_.insert(vertices_.end(),
                             {p[i].x, p[i].y, uv[i][0], uv[i][1], rgba[0], rgba[1], rgba[2], rgba[3]});
    }
}

int CanvasPass::draw(World& world, int width, int height) {
    std::vector<CanvasLayer*> layers = world.componentsOf<CanvasLayer>();
    if (layers.empty()) return 0;
    // A stable sort keeps layers of equal order in the sequence the world listed them, so they do
    // not swap places between frames.
    std::stable_sort(layers.begin(), layers.end(), [](const CanvasLayer* a, const CanvasLayer* b) {
        return a->sortingOrder < b->sortingOrder;
    });

    program_.use();
    glUniform2f(program_.uniform("uScreen"), float(width), float(height));
    glUniform1i(program_.uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);

    const Font* font = Font::shared();
    // The middle of the white corner, far enough from its edge that linear filtering reads only
    // white.
    const float white = float(kWhite / 2) / float(kAtlasSize);
    int calls = 0;
    GLuint current = atlas_;
    bool alphaOnly = true;
    // Must run before a command adds its vertices: it draws the gathered ones with the old texture
    // and mode, then switches.
    auto use = [&](GLuint texture, bool alpha) {
        if (texture == current && alpha == alphaOnly) return;
        calls += flush(current, alphaOnly);
        current = texture;
        alphaOnly = alpha;
    };
    // Clips are scissor rectangles (GL counts rows from the bottom); each layer starts unclipped.
    auto setClip = [&](const CanvasCommand* c) {
        // The scissor applies when drawing happens, so what was gathered under the old clip must
        // go out first.
        calls += flush(current, alphaOnly);
        if (!c || c->width < 0) {
            glDisable(GL_SCISSOR_TEST);
            return;
        }
        // Rounds outwards to keep partly covered pixels: x 10.4 with width 20.2 covers 10 to 31.
        const int x0 = int(std::floor(c->x)), y0 = int(std::floor(c->y));
        const int x1 = int(std::ceil(c->x + c->width)), y1 = int(std::ceil(c->y + c->height));
        glEnable(GL_SCISSOR_TEST);
        // On a screen 600 high, a clip from y 100 to 150 has its lower edge at 450 in GL rows.
        glScissor(x0, height - y1, std::max(0, x1 - x0), std::max(0, y1 - y0));
    };
    for (CanvasLayer* layer : layers) {
        bool clipped = false;
        for (const CanvasCommand& c : layer->commands()) {
            const float rgba[] = {c.color.r, c.color.g, c.color.b, c.color.a};
            switch (c.kind) {
                case CanvasCommand::Kind::Clip:
                    setClip(&c);
                    clipped = c.width >= 0;
                    break;
                case CanvasCommand::Kind::Rect:
                    use(atlas_, true);
                    // All four corners sample the same white spot, so the fill shows the plain
                    // command colour.
                    quad(c.x, c.y, c.x + c.width, c.y + c.height, white, white, white, white, rgba);
                    break;
                case CanvasCommand::Kind::Image:
                    if (const Texture* t = image(world, c.resource)) {
                        use(t->id, false);
                        quad(c.x, c.y, c.x + c.width, c.y + c.height, 0, 0, 1, 1, rgba);
                    }
                    break;
                case CanvasCommand::Kind::Triangles: {
                    const Texture* t = c.resource.empty() ? nullptr : image(world, c.resource);
                    // A picture that cannot be loaded drops the whole command instead of showing
                    // its triangles as solid colour.
                    if (!c.resource.empty() && !t) break;
                    use(t ? t->id : atlas_, !t);
                    for (const CanvasVertex& v : c.vertices) {
                        const float u = t ? v.u : white, w = t ? v.v : white;
                        vertices_.insert(vertices_.end(),
                                         {v.x, v.y, u, w, v.color.r, v.color.g, v.color.b, v.color.a});
                    }
                    break;
                }
                case CanvasCommand::Kind::Glyphs: {
                    if (!font) break;
                    use(atlas_, true);
                    glyphRun(*font, c.layout, c.transform, rgba);
                    break;
                }
                case CanvasCommand::Kind::Text: {
                    if (!font) break;
                    use(atlas_, true);
                    const int px = std::max(1, int(std::lround(c.pixelSize)));
                    float penX = c.x, baseline = c.y + font->ascent(float(px));
                    char32_t previous = 0;
                    for (char32_t ch : decodeUtf8(c.text)) {
                        if (ch == U'\n') {
                            penX = c.x;
                            baseline += font->lineHeight(float(px));
                            previous = 0;
                            continue;
                        }
                        if (previous) penX += font->kerning(previous, ch, float(px));
                        previous = ch;
                        const Glyph* g = glyph(*font, ch, px);
                        if (!g) continue;
                        if (g->width > 0) {
                            // Only the drawn position snaps to whole pixels, which keeps the
                            // letters sharp. penX keeps its fraction, so rounding errors do not
                            // add up along the line.
                            const float x0 = std::round(penX) + float(g->left),
                                        y0 = std::round(baseline) + float(g->top);
                            quad(x0, y0, x0 + float(g->width), y0 + float(g->height), g->u0, g->v0, g->u1,
                                 g->v1, rgba);
                        }
                        penX += g->advance;
                    }
                    break;
                }
            }
        }
        // Stops a clip left open by this layer from cutting the next one, or whatever is drawn
        // after the canvas.
        if (clipped) setClip(nullptr);
    }
    // Vertices are still waiting after the last command; without this flush they would be missing
    // from the frame.
    calls += flush(current, alphaOnly);
    glBindVertexArray(0);
    return calls;
}

}  // namespace engine::render
