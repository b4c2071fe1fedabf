#pragma once
// The renderer's 2D pass: draws every canvas layer over the frame. Rectangles and text share one
// glyph atlas (with a white corner for solid fills), so a panel of labels and boxes is one draw call;
// each image texture adds one.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/canvas.h"
#include "engine/render/gl.h"
#include "engine/render/gl_program.h"

namespace engine {
class World;
}

namespace engine::render {

class Font;

class CanvasPass {
public:
    CanvasPass();
    ~CanvasPass();
    CanvasPass(const CanvasPass&) = delete;
    CanvasPass& operator=(const CanvasPass&) = delete;

    // Draws the layers, lowest sorting order first; returns the number of draw calls.
    int draw(World& world, int width, int height);

private:
    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        int width = 0, height = 0, left = 0, top = 0;
        float advance = 0;
    };
    struct Texture {
        GLuint id = 0;
        int width = 0, height = 0;
    };

    const Glyph* glyph(const Font& font, char32_t c, int pixelSize);
    void resetAtlas();
    const Texture* image(World& world, const std::string& resourcePath);
    void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
              const float* rgba);
    int flush(GLuint texture, bool alphaOnly);
    void glyphRun(const Font& font, const TextLayout& layout, const Affine2& m, const float* rgba);

    static constexpr int kAtlasSize = 2048;
    GlProgram program_;
    GLuint vao_ = 0, vbo_ = 0, atlas_ = 0;
    int penX_ = 0, penY_ = 0, rowHeight_ = 0;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::map<std::string, Texture, std::less<>> images_;  // id 0: could not be loaded (said once)
    std::vector<float> vertices_;
};

}  // namespace engine::render
