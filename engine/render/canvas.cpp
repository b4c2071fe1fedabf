#include "engine/render/canvas.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/json_util.h"
#include "engine/render/font.h"

namespace engine {

void CanvasLayer::load(const nlohmann::json& p) {
    sortingOrder = json_util::get(p, "sortingOrder", sortingOrder);
}

void CanvasLayer::clear() {
    commands_.clear();
}

void CanvasLayer::fillRect(float x, float y, float width, float height, const Color& color) {
    CanvasCommand c;
    c.kind = CanvasCommand::Kind::Rect;
    c.x = x;
    c.y = y;
    c.width = width;
    c.height = height;
    c.color = color;
    commands_.push_back(std::move(c));
}

void CanvasLayer::image(std::string resourcePath, float x, float y, float width, float height,
                        const Color& tint) {
    CanvasCommand c;
    c.kind = CanvasCommand::Kind::Image;
    c.x = x;
    c.y = y;
    c.width = width;
    c.height = height;
    c.color = tint;
    c.resource = std::move(resourcePath);
    commands_.push_back(std::move(c));
}

void CanvasLayer::text(std::string utf8, float x, float y, float pixelSize, const Color& color) {
    CanvasCommand c;
    c.kind = CanvasCommand::Kind::Text;
    c.x = x;
    c.y = y;
    const Vec2 size = measureText(utf8, pixelSize);
    c.width = size.x;
    c.height = size.y;
    c.color = color;
    c.text = std::move(utf8);
    c.pixelSize = pixelSize;
    commands_.push_back(std::move(c));
}

void CanvasLayer::clip(float x, float y, float width, float height) {
    CanvasCommand c;
    c.kind = CanvasCommand::Kind::Clip;
    c.x = x;
    c.y = y;
    c.width = std::max(0.0f, width);
    c.height = std::max(0.0f, height);
    commands_.push_back(std::move(c));
}

void CanvasLayer::clipOff() {
    CanvasCommand c;
    c.kind = CanvasCommand::Kind::Clip;
    c.width = -1;
    commands_.push_back(std::move(c));
}

Vec2 CanvasLayer::measureText(std::string_view utf8, float pixelSize) {
    const render::Font* font = render::Font::shared();
    return font ? font->measure(utf8, pixelSize) : Vec2{};
}

}  // namespace engine
