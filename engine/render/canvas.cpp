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

using Kind = CanvasCommand::Kind;

void CanvasLayer::fillRect(float x, float y, float width, float height, const Color& color) {
    commands_.push_back({Kind::Rect, x, y, width, height, color, {}, {}, 0});
}

void CanvasLayer::image(std::string resourcePath, float x, float y, float width, float height,
                        const Color& tint) {
    commands_.push_back({Kind::Image, x, y, width, height, tint, std::move(resourcePath), {}, 0});
}

void CanvasLayer::text(std::string utf8, float x, float y, float pixelSize, const Color& color) {
    const Vec2 size = measureText(utf8, pixelSize);
    commands_.push_back({Kind::Text, x, y, size.x, size.y, color, {}, std::move(utf8), pixelSize});
}

void CanvasLayer::clip(float x, float y, float width, float height) {
    commands_.push_back({Kind::Clip, x, y, std::max(0.0f, width), std::max(0.0f, height), {}, {}, {}, 0});
}

void CanvasLayer::clipOff() {
    commands_.push_back({Kind::Clip, 0, 0, -1, 0, {}, {}, {}, 0});
}

Vec2 CanvasLayer::measureText(std::string_view utf8, float pixelSize) {
    const render::Font* font = render::Font::shared();
    return font ? font->measure(utf8, pixelSize) : Vec2{};
}

}  // namespace engine
