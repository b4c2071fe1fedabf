/*
 * Checks UTF-8 decoding, font measuring and the drawing of 2D canvas layers on top of a rendered
 * world. The decoding and font tests set up no GL surface. The frame tests share a fixture that
 * makes an offscreen surface, then a renderer, then a world with a black sky. A test queues
 * commands on CanvasLayer components, renders, and looks at single pixels, draw call counts or the
 * log. The surface has to exist before the renderer does, and teardown runs the other way round.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/camera.h"
#include "engine/log.h"
#include "engine/platform/gl_surface.h"
#include "engine/render/canvas.h"
#include "engine/render/font.h"
#include "engine/render/png.h"
#include "engine/render/renderer.h"
#include "engine/world.h"

using namespace engine;
using engine::render::decodeUtf8;

namespace {

TEST(Utf8, DecodesChineseAndSurvivesBrokenBytes) {
    struct Case {
        std::string in;
        std::u32string out;
    };
    // Each byte that cannot be decoded gives one U+FFFD and decoding goes on with the next byte,
    // so "\xe8\x83" gives two marks while the "a" after a lone "\xe8" survives. The literals are
    // split before "a" because it is a hex digit and would otherwise be read as part of the
    // escape.
    const Case cases[] = {
        {"ab", U"ab"},
        {"胜利", U"胜利"},
        {"金币x2", U"金币x2"},
        {"\xff"
         "a",
         U"\uFFFDa"},
        {"\xe8\x83", U"\uFFFD\uFFFD"},  // cut short at the end
        {"\xe8"
         "a",
         U"\uFFFDa"},  // a lead byte without its continuation
        {"", U""},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeUtf8(c.in), c.out) << c.in;
}

TEST(DefaultFont, MeasuresLatinAndChinese) {
    // The faces the assets ship (a Latin one, then a CJK one), whatever the machine has installed.
    const render::Font* font = render::Font::shared();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->faceCount(), 2u);
    // Both scripts have real glyphs: the chain falls back from the Latin face to the CJK one.
    EXPECT_TRUE(font->hasGlyph(U'胜'));
    EXPECT_TRUE(font->hasGlyph(U'V'));
    EXPECT_TRUE(font->hasGlyph(U'7'));
    const float line = font->lineHeight(32);
    EXPECT_GT(line, 30.0f);
    // Two Chinese glyphs are exactly twice as wide as one, so no kerning comes between them, and
    // the height is one line however many letters there are.
    Vec2 one = font->measure("胜", 32), two = font->measure("胜利", 32);
    EXPECT_NEAR(two.x, 2 * one.x, 0.01f);
    EXPECT_NEAR(two.y, line, 0.01f);
    // The Latin face's pair kerning survives the cut: "AV" is narrower than its two letters.
    EXPECT_LT(font->kerning(U'A', U'V', 32), 0);
    EXPECT_LT(font->measure("AV", 32).x, font->advance(U'A', 32) + font->advance(U'V', 32));
    // A newline adds a full line height, and the width is that of the widest line, here "abc".
    Vec2 lines = font->measure("ab\nabc", 32);
    EXPECT_NEAR(lines.y, 2 * line, 0.01f);
    EXPECT_NEAR(lines.x, font->measure("abc", 32).x, 0.01f);
    render::GlyphBitmap g = font->rasterize(U'胜', 32);
    EXPECT_GT(g.width, 10);
    EXPECT_GT(g.height, 10);
    EXPECT_LT(g.top, 0);  // above the baseline

    std::string error;
    // A failed load returns null and puts the path into the error text.
    EXPECT_EQ(render::Font::load(std::filesystem::path("/nonexistent/font.ttf"), error), nullptr);
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
}

class CanvasFrame : public ::testing::Test {
protected:
    static constexpr int kW = 200, kH = 300;
    void SetUp() override {
        std::string error;
        surface_ = platform::GlSurface::create(true, kW, kH, error);
        // A skip in SetUp keeps the test body from running, but TearDown still runs, with assets_
        // empty and the other members null.
        if (!surface_) GTEST_SKIP() << "no offscreen GL context: " << error;
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        assets_ = std::filesystem::temp_directory_path() / ("tf_canvas_" + std::to_string(::getpid()));
        std::filesystem::create_directories(assets_ / "UI");
        render::Image green{4, 4, std::vector<uint8_t>(64, 0)};
        // Four bytes per pixel in the order red, green, blue, alpha: for i = 1 this sets bytes 5
        // and 7, which makes the second pixel opaque green.
        for (size_t i = 0; i < 16; ++i) green.pixels[i * 4 + 1] = green.pixels[i * 4 + 3] = 255;
        ASSERT_TRUE(render::writePng(green, assets_ / "UI" / "green.png", error)) << error;
        renderer_ = std::make_unique<render::Renderer>();
        world_ = std::make_unique<World>(WorldConfig{assets_, {}, 1});
        SceneObject* cam = world_->createObject("Main Camera");
        cam->setTag("MainCamera");
        auto* camera = cam->addComponent<Camera>();
        // With a black sky, any bright pixel in the frame must come from a canvas layer.
        camera->skyTop = camera->skyHorizon = Color{0, 0, 0, 1};
    }
    // Members go in the reverse of the order SetUp made them, so the GL surface outlives the
    // renderer that was built on it. The check on assets_ covers a skipped SetUp, where no folder
    // was made.
    void TearDown() override {
        world_.reset();
        renderer_.reset();
        surface_.reset();
        if (!assets_.empty()) std::filesystem::remove_all(assets_);
    }
    render::Image frame() {
        renderer_->render(*world_, kW, kH);
        return renderer_->readPixels();
    }
    // Rows are stored one after another from the top: in a 200 wide image, (30, 30) starts at byte
    // (30 * 200 + 30) * 4 = 24120. The pointer leads into the image's own pixels, so it must be
    // fetched again once the image is replaced.
    static const uint8_t* at(const render::Image& img, int x, int y) {
        return &img.pixels[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
    }

    std::unique_ptr<platform::GlSurface> surface_;
    std::unique_ptr<render::Renderer> renderer_;
    std::unique_ptr<World> world_;
    std::filesystem::path assets_;
};

TEST_F(CanvasFrame, LayersDrawInSortingOrderOverTheScene) {
    // The layer that belongs on top is created first, so drawing in creation order would put blue
    // over red and fail the test.
    auto* top = world_->createObject("hud")->addComponent<CanvasLayer>();
    auto* bottom = world_->createObject("back")->addComponent<CanvasLayer>();
    top->sortingOrder = 5;
    bottom->sortingOrder = -1;
    top->fillRect(10, 10, 40, 40, Color{1, 0, 0, 1});
    bottom->fillRect(0, 0, 100, 100, Color{0, 0, 1, 1});
    // Images are named relative to the assets folder and without their extension; this one is the
    // green.png that SetUp wrote.
    top->image("UI/green", 120, 10, 20, 20);
    render::Image img = frame();
    const uint8_t* red = at(img, 30, 30);
    EXPECT_GT(red[0], 240);
    EXPECT_LT(red[2], 10);
    const uint8_t* blue = at(img, 80, 80);
    EXPECT_GT(blue[2], 240);
    const uint8_t* green = at(img, 130, 20);
    EXPECT_GT(green[1], 240);
    EXPECT_LT(green[0], 10);
    EXPECT_LT(at(img, 190, 290)[2], 10);  // untouched: the black sky

    // Layers keep their commands from frame to frame until cleared, so emptying this one leaves
    // the blue rectangle of the other in place.
    top->clear();
    img = frame();
    EXPECT_GT(at(img, 30, 30)[2], 240);  // the blue layer shows through now
}

TEST_F(CanvasFrame, ClipCutsTheRestOfItsLayerOnly) {
    auto* list = world_->createObject("list")->addComponent<CanvasLayer>();
    auto* other = world_->createObject("other")->addComponent<CanvasLayer>();
    other->sortingOrder = 1;
    // The clip covers 20 to 70 in both directions, so (40, 40) is painted while (10, 10) and (80,
    // 40) stay black, though the rectangle queued next covers all three.
    list->clip(20, 20, 50, 50);
    list->fillRect(0, 0, 200, 200, Color{1, 0, 0, 1});
    list->clipOff();
    list->fillRect(150, 150, 20, 20, Color{0, 1, 0, 1});
    list->clip(100, 0, 10, 10);  // left on at the end of the layer: the next layer is not cut
    other->fillRect(0, 250, 30, 30, Color{0, 0, 1, 1});
    render::Image img = frame();
    EXPECT_GT(at(img, 40, 40)[0], 240);  // inside the clip
    EXPECT_LT(at(img, 10, 10)[0], 10);   // outside it
    EXPECT_LT(at(img, 80, 40)[0], 10);
    EXPECT_GT(at(img, 160, 160)[1], 240);  // after clipOff
    EXPECT_GT(at(img, 10, 260)[2], 240);   // another layer
}

TEST_F(CanvasFrame, TextIsDrawnWhereItWasMeasured) {
    if (!render::Font::shared()) GTEST_SKIP() << "no CJK font installed";
    auto* layer = world_->createObject("hud")->addComponent<CanvasLayer>();
    layer->text("胜利 x2", 20, 100, 40, Color{1, 1, 1, 1});
    // The command carries the size measured when the text was queued, and the pixels are compared
    // with that size.
    const CanvasCommand& c = layer->commands().back();
    ASSERT_GT(c.width, 60.0f);
    render::Image img = frame();
    int inside = 0, outside = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            bool lit = at(img, x, y)[0] > 128;
            // The box is the measured one, starting at (20, 100), with two pixels of slack on each
            // side for soft glyph edges.
            bool inBox = x >= 18 && x <= 22 + int(c.width) && y >= 98 && y <= 102 + int(c.height);
            (inBox ? inside : outside) += lit ? 1 : 0;
        }
    EXPECT_GT(inside, 150);
    EXPECT_EQ(outside, 0);
}

TEST_F(CanvasFrame, ManyBoxesAndLabelsAreOneDrawCall) {
    renderer_->render(*world_, kW, kH);
    // The cost of the frame without a layer, so that the comparison below counts the canvas alone.
    const int base = renderer_->stats().drawCalls;
    auto* layer = world_->createObject("hud")->addComponent<CanvasLayer>();
    // Boxes and labels alternate and differ in colour, so a renderer that started a new batch at
    // each change would need about a hundred calls here.
    for (int i = 0; i < 50; ++i) {
        layer->fillRect(float(i * 3), 0, 2, 2, Color{1, 1, 1, 1});
        layer->text("金币", float(i * 3), 20, 16, Color{1, 1, 0, 1});
    }
    renderer_->render(*world_, kW, kH);
    EXPECT_EQ(renderer_->stats().drawCalls, base + 1);
}

TEST_F(CanvasFrame, MissingImageIsReportedOnceAndSkipped) {
    auto* layer = world_->createObject("hud")->addComponent<CanvasLayer>();
    layer->image("UI/nothing_here", 0, 0, 50, 50);
    // Queued after the missing image in the same layer, to show that the commands behind it are
    // still drawn.
    layer->fillRect(60, 60, 10, 10, Color{1, 0, 0, 1});
    log::clear();
    // Two frames are rendered on purpose: a report on each frame would make the count 2.
    frame();
    render::Image img = frame();
    EXPECT_EQ(log::count("UI/nothing_here.png"), 1u);
    EXPECT_GT(at(img, 65, 65)[0], 240);
}

}  // namespace
