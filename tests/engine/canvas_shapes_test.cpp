// Canvas shapes and text laid out on the CPU: concave polygons fill exactly their area, 9-slice
// corners keep their size, text wraps between words and aligns in its box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/canvas.h"
#include "engine/render/font.h"

using namespace engine;

namespace {

float triangleArea(const CanvasVertex& a, const CanvasVertex& b, const CanvasVertex& c) {
    return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
}

TEST(CanvasShapes, ConcavePolygonFillsExactlyItsArea) {
    // An L: 3 x 3 square without its top right 2 x 2 corner, area 5 (times 100 squared).
    const std::vector<Vec2> l = {{0, 0}, {100, 0}, {100, 200}, {300, 200}, {300, 300}, {0, 300}};
    CanvasLayer canvas;
    canvas.polygon(l, Fill::flat({1, 0, 0, 1}), 0, {}, Affine2::translate(10, 10));
    ASSERT_EQ(canvas.commands().size(), 1u);
    const auto& v = canvas.commands()[0].vertices;
    // The fill comes first (n - 2 triangles), then the one-pixel fading edge.
    ASSERT_GE(v.size(), size_t(3 * (l.size() - 2)));
    float area = 0;
    for (size_t i = 0; i < 3 * (l.size() - 2); i += 3) area += triangleArea(v[i], v[i + 1], v[i + 2]);
    EXPECT_NEAR(area, 50000, 1);
}

TEST(CanvasShapes, NineSliceKeepsCornersAndShrinksThemWhenTooSmall) {
    struct Case {
        float width, expectLeftColumn;
    };
    // Insets of 20 px either side: at 200 wide the corner column is 20; at 30 wide both shrink to 15.
    for (const Case c : {Case{200, 20}, Case{30, 15}}) {
        CanvasLayer canvas;
        ImageSlice s;
        s.nineSlice = true;
        s.insetU0 = s.insetU1 = s.insetV0 = s.insetV1 = 0.25f;
        s.insetLeft = s.insetRight = s.insetTop = s.insetBottom = 20;
        canvas.image("UI/x", 0, 0, c.width, 100, s, {1, 1, 1, 1}, Affine2{});
        const auto& v = canvas.commands()[0].vertices;
        ASSERT_EQ(v.size(), 54u) << c.width;  // nine quads
        EXPECT_NEAR(v[1].x - v[0].x, c.expectLeftColumn, 1e-4) << c.width;
        EXPECT_NEAR(v[1].u - v[0].u, 0.25f, 1e-6) << c.width;  // the picture's corner, whole
    }
}

TEST(CanvasText, WrapsBetweenWordsAndAlignsInItsBox) {
    if (!render::Font::shared()) GTEST_SKIP() << "no font installed";
    TextStyle style;
    style.size = 20;
    const float word = CanvasLayer::measureText("aaaa bbbb", 20).x;
    style.wrap = true;
    style.align = TextAlign::Center;
    const TextLayout l = CanvasLayer::layoutText("aaaa bbbb cccc", style, word + 2, 0);
    ASSERT_EQ(l.lines, 2);
    // The first line holds two words; the second starts with "c", centred in the box.
    const auto second =
        std::find_if(l.glyphs.begin(), l.glyphs.end(), [](const auto& g) { return g.c == U'c'; });
    ASSERT_NE(second, l.glyphs.end());
    const float cWidth = CanvasLayer::measureText("cccc", 20).x;
    EXPECT_NEAR(second->x, (word + 2 - cWidth) * 0.5f, 0.01);
    EXPECT_GT(second->y, l.glyphs.front().y);
    EXPECT_NEAR(l.glyphs.front().x, 1, 0.01);  // the first line fills the box but for 2 units
    // Chinese breaks between any two characters.
    const TextLayout cjk =
        CanvasLayer::layoutText("金币不足金币不足", style, CanvasLayer::measureText("金币不足", 20).x + 1, 0);
    EXPECT_EQ(cjk.lines, 2);
    // ... but closing punctuation never starts a line: it takes the character before it along.
    const TextLayout comma =
        CanvasLayer::layoutText("金币不足，金币", style, CanvasLayer::measureText("金币不足", 20).x + 1, 0);
    ASSERT_EQ(comma.lines, 2);
    const auto lineOf = [&](char32_t c) {
        auto it =
            std::find_if(comma.glyphs.begin(), comma.glyphs.end(), [&](const auto& g) { return g.c == c; });
        return it->y;
    };
    EXPECT_EQ(lineOf(U'，'), lineOf(U'足'));
    EXPECT_GT(lineOf(U'足'), comma.glyphs.front().y);
}

TEST(CanvasText, KerningPullsPairsTogether) {
    // "AV" is a kerned pair of the shipped Latin face: narrower than its letters' advances.
    EXPECT_LT(CanvasLayer::measureText("AV", 40).x,
              CanvasLayer::measureText("A", 40).x + CanvasLayer::measureText("V", 40).x - 1);
}

}  // namespace
