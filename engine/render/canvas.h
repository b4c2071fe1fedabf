#pragma once
// 2D drawing over the 3D frame: a layer holds a list of rectangles, images and texts in screen
// pixels (origin top left) that the renderer draws after the scene, layers by sorting order. The
// list is kept until its owner changes it. An owner that repaints often (a UI) gives the layer a
// painter and marks it stale instead: the list is painted when someone reads it, so a headless run,
// which reads nothing, pays nothing for it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/color.h"
#include "engine/component.h"
#include "engine/math.h"

namespace engine {

// A 2x3 affine transform: x' = a x + c y + tx, y' = b x + d y + ty (local units to screen pixels).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // This transform after `o` (o first).
    Affine2 operator*(const Affine2& o) const;
    static Affine2 translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Affine2 scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine2 rotate(float degrees);  // clockwise on screen (y grows downwards)
    // How much the transform enlarges areas, as one length factor.
    float uniformScale() const;
    Affine2 inverse() const;
};

// A fill: flat when both colours are equal, else a vertical gradient over the shape's box.
struct Fill {
    Color top{1, 1, 1, 1}, bottom{1, 1, 1, 1};
    static Fill flat(const Color& c) { return {c, c}; }
};

struct CanvasVertex {
    float x = 0, y = 0;  // screen pixels
    float u = 0, v = 0;  // texture coordinates (images); ignored for solid triangles
    Color color{};
};

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

struct TextStyle {
    float size = 24;  // line height basis, in local units
    Color color{1, 1, 1, 1};
    TextAlign align = TextAlign::Left;
    TextVAlign valign = TextVAlign::Top;
    bool wrap = false;      // break lines at the box's width (between words; CJK anywhere)
    float lineSpacing = 0;  // extra space between lines
    float outline = 0;      // outline width in local units (0: none)
    Color outlineColor{0, 0, 0, 1};
    bool shadow = false;
    Vec2 shadowOffset{2, 2};
    Color shadowColor{0, 0, 0, 0.5f};
    bool operator==(const TextStyle& o) const {
        return size == o.size && color == o.color && align == o.align && valign == o.valign &&
               wrap == o.wrap && lineSpacing == o.lineSpacing && outline == o.outline &&
               outlineColor == o.outlineColor && shadow == o.shadow && shadowOffset.x == o.shadowOffset.x &&
               shadowOffset.y == o.shadowOffset.y && shadowColor == o.shadowColor;
    }
};

// Text laid out on the CPU: every glyph's pen position on its baseline, in local units.
struct TextLayout {
    struct Glyph {
        char32_t c;
        float x, y;
    };
    std::vector<Glyph> glyphs;
    float size = 0;
    float width = 0, height = 0;  // of the text itself
    int lines = 0;
};

// Part of a picture drawn into a rectangle: the source in texture coordinates and, for 9-slice,
// the source insets (texture coordinates) and the drawn insets (local units).
struct ImageSlice {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    bool nineSlice = false;
    float insetU0 = 0, insetV0 = 0, insetU1 = 0, insetV1 = 0;            // left, top, right, bottom
    float insetLeft = 0, insetTop = 0, insetRight = 0, insetBottom = 0;  // in the drawn rectangle
    bool flipX = false, flipY = false;
};

struct CanvasCommand {
    enum class Kind { Rect, Image, Text, Clip, Triangles, Glyphs };
    Kind kind = Kind::Rect;
    // Text: width and height are its measured size. Clip: the rectangle later commands of the layer
    // are cut to (a negative width lifts the clip).
    float x = 0, y = 0, width = 0, height = 0;
    Color color{};
    std::string resource;  // image: "UI/..." resource path of a PNG
    std::string text;      // UTF-8
    float pixelSize = 0;   // text height in pixels
    // Triangles: three vertices each, in screen pixels; `resource` names the image they sample
    // (empty: solid colour).
    std::vector<CanvasVertex> vertices{};
    // Glyphs: a laid-out text drawn through `transform` (local units to pixels) in `color`, rasterised
    // at its real pixel size (`pixelSize` = layout size x the transform's scale).
    TextLayout layout{};
    Affine2 transform{};
};

class CanvasLayer : public Component {
public:
    static constexpr const char* kTypeName = "CanvasLayer";

    int sortingOrder = 0;  // higher draws later, over lower ones

    void load(const nlohmann::json& p) override;

    // Painting on demand: the painter fills the cleared layer the first time its commands are read
    // after markStale(); it must only read the state it paints (reading may happen at any time).
    using Painter = std::function<void(CanvasLayer&)>;
    void setPainter(Painter painter);
    void markStale() { stale_ = true; }
    bool stale() const { return stale_; }

    void clear();
    void fillRect(float x, float y, float width, float height, const Color& color);
    // An image resource ("UI/icons/gold" -> <assets>/UI/icons/gold.png) stretched over the rectangle.
    void image(std::string resourcePath, float x, float y, float width, float height, const Color& tint = {});
    // Text whose first line's top is at y; lines break at '\n'.
    void text(std::string utf8, float x, float y, float pixelSize, const Color& color);
    // Cuts what follows in this layer to the rectangle (scroll views, masks), until clipOff().
    void clip(float x, float y, float width, float height);
    void clipOff();
    // The size text would take with the default font; zero when no font is installed.
    static Vec2 measureText(std::string_view utf8, float pixelSize);

    // Shapes in local units drawn through `m`, with an anti-aliased edge one pixel wide. A border
    // (width in local units) lies inside the outline.
    void roundRect(float x, float y, float width, float height, float radius, const Fill& fill,
                   float borderWidth, const Color& borderColor, const Affine2& m = {});
    void ellipse(float x, float y, float width, float height, const Fill& fill, float borderWidth,
                 const Color& borderColor, const Affine2& m = {});
    // A simple polygon (convex or not, without self-crossings), corners in order.
    void polygon(const std::vector<Vec2>& points, const Fill& fill, float borderWidth,
                 const Color& borderColor, const Affine2& m = {});
    // A picture (or a slice of one) into the local rectangle.
    void image(std::string resourcePath, float x, float y, float width, float height, const ImageSlice& slice,
               const Color& tint, const Affine2& m);
    // Laid-out text through `m`: shadow, then outline, then the letters.
    void text(const TextLayout& layout, const TextStyle& style, const Affine2& m, float alpha = 1);
    // Raw triangles in screen pixels (a texture when `resourcePath` is set).
    void triangles(std::vector<CanvasVertex> vertices, std::string resourcePath = {});

    // Lays out text in a box of the given size (a width of 0 or less: no wrapping, aligned at 0)
    // with the default font; an empty layout when no font is installed.
    static TextLayout layoutText(std::string_view utf8, const TextStyle& style, float boxWidth,
                                 float boxHeight);

    // What the layer draws; painted first when it is stale.
    const std::vector<CanvasCommand>& commands();

private:
    std::vector<CanvasCommand> commands_;
    Painter painter_;
    bool stale_ = false;
};

}  // namespace engine
