#pragma once
// 2D drawing over the 3D frame: a layer holds a list of rectangles, images and texts in screen
// pixels (origin top left) that the renderer draws after the scene, layers by sorting order. The
// list is kept until its owner changes it (a UI rebuilds it when something moves), so a headless
// run records the same list and simply never draws it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/color.h"
#include "engine/component.h"
#include "engine/math.h"

namespace engine {

struct CanvasCommand {
    enum class Kind { Rect, Image, Text, Clip };
    Kind kind = Kind::Rect;
    // Text: width and height are its measured size. Clip: the rectangle later commands of the layer
    // are cut to (a negative width lifts the clip).
    float x = 0, y = 0, width = 0, height = 0;
    Color color{};
    std::string resource;  // image: "UI/..." resource path of a PNG
    std::string text;      // UTF-8
    float pixelSize = 0;   // text height in pixels
};

class CanvasLayer : public Component {
public:
    static constexpr const char* kTypeName = "CanvasLayer";

    int sortingOrder = 0;  // higher draws later, over lower ones

    void load(const nlohmann::json& p) override;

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

    const std::vector<CanvasCommand>& commands() const { return commands_; }

private:
    std::vector<CanvasCommand> commands_;
};

}  // namespace engine
