/*
 * Renders small 3D scenes offscreen and checks the result through the renderer's counters and
 * through pixels. The shared fixture makes a surface, a renderer and a world with a camera, a sun
 * and a green ground plane; tests add parts or particle systems, render, and compare with an
 * earlier frame or with the place the camera projects a point to. Counters describe the latest
 * render, so a test copies what it needs before rendering again. The last test goes through
 * createPlatform instead and covers screenshots with and without a GL context.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/camera.h"
#include "engine/light.h"
#include "engine/log.h"
#include "engine/mesh_renderer.h"
#include "engine/particles.h"
#include "engine/platform/gl_surface.h"
#include "engine/platform/platform.h"
#include "engine/render/png.h"
#include "engine/render/renderer.h"
#include "engine/world.h"
#include "support/synthetic_soldier.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

using namespace engine;

namespace {

// A portrait frame; the same size goes to the surface, to each render and to the Screen used for
// projection, so that projected points can serve as pixel positions.
constexpr int kWidth = 180, kHeight = 360;

void soldier(World& w, float x, float z, const char* team) {
    testing_support::primitiveSoldier(w, {x, 0, z}, team);
}

// Each test gets a fresh scene whose only mesh at the start is the ground plane, which is the 1 in
// the instance sums below.
class OffscreenFrame : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        surface_ = platform::GlSurface::create(true, kWidth, kHeight, error);
        if (!surface_) GTEST_SKIP() << "no offscreen GL context: " << error;
        renderer_ = std::make_unique<render::Renderer>();
        world_ = std::make_unique<World>(WorldConfig{});

        SceneObject* cam = world_->createObject("Main Camera");
        cam->setTag("MainCamera");
        camera_ = cam->addComponent<Camera>();
        // The camera stands 14 up and 12 back and looks at the origin, so it faces towards
        // positive z and down at roughly 49 degrees.
        cam->setPosition({0, 14, -12});
        cam->lookAt({0, 0, 0});
        SceneObject* sun = world_->createObject("Sun");
        sun->addComponent<Light>()->kind = Light::Kind::Sun;
        sun->setLocalEulerAngles({50, -30, 0});
        testing_support::addPart(*world_, nullptr, Primitive::Plane, {0, 0, 0}, {30, 1, 30}, "#7cc46a");
    }
    // The world goes first and the GL surface last, so the renderer is destroyed while its surface
    // still exists.
    void TearDown() override {
        world_.reset();
        renderer_.reset();
        surface_.reset();
    }

    std::unique_ptr<platform::GlSurface> surface_;
    std::unique_ptr<render::Renderer> renderer_;
    std::unique_ptr<World> world_;
    Camera* camera_ = nullptr;
};

TEST_F(OffscreenFrame, DrawCallsDoNotGrowWithTheArmy) {
    // Rows of five: i = 7 stands at x = 7 % 5 - 2 = 0 and z = 7 / 5 = 1, by integer division.
    for (int i = 0; i < 10; ++i) soldier(*world_, float(i % 5) - 2, float(i / 5), "#2f6fe0");
    renderer_->render(*world_, kWidth, kHeight);
    const auto small = renderer_->stats();

    // A 20 by 20 block from -10 to 9 on both axes, in a second colour, added to the ten soldiers
    // already there.
    for (int i = 0; i < 400; ++i) soldier(*world_, float(i % 20) - 10, float(i / 20) - 10, "#e0352f");
    renderer_->render(*world_, kWidth, kHeight);
    const auto large = renderer_->stats();

    EXPECT_EQ(small.drawCalls, large.drawCalls);
    // A soldier is seven meshes, so with the ground there are 1 + 410 * 7 = 2871, and each must be
    // counted either as drawn or as culled.
    EXPECT_EQ(large.instances + large.culled, 1 + 410 * 7);
    // Rules out an equal call count that came merely from culling the army: more than 700 meshes
    // have to be drawn.
    EXPECT_GT(large.instances, 100 * 7);
    // Sky, five meshes, shadows and their blend: nothing per soldier.
    EXPECT_LE(large.drawCalls, 10);

    // A new material colour costs nothing either; a new mesh kind costs one call.
    testing_support::addPart(*world_, nullptr, Primitive::Box, {5, 1, 5}, {1, 1, 1}, "#ffee00");
    renderer_->render(*world_, kWidth, kHeight);
    EXPECT_EQ(renderer_->stats().drawCalls, large.drawCalls);
    auto* glow =
        testing_support::addPart(*world_, nullptr, Primitive::Sphere, {5, 1, 5}, {1, 1, 1}, "#ffee00");
    // The flag is set before the next render, and the unlit sphere then costs one call of its own,
    // while the lit box above joined an existing one.
    glow->getComponent<MeshRenderer>()->unlit = true;
    renderer_->render(*world_, kWidth, kHeight);
    EXPECT_EQ(renderer_->stats().drawCalls, large.drawCalls + 1);
}

TEST_F(OffscreenFrame, ScreenshotShowsTheSceneWhereTheCameraSeesIt) {
    testing_support::addPart(*world_, nullptr, Primitive::Box, {0, 1, 0}, {2, 2, 2}, "#ff0000");
    renderer_->render(*world_, kWidth, kHeight);
    render::Image image = renderer_->readPixels();

    auto dir = std::filesystem::temp_directory_path() / ("tf_render_" + std::to_string(::getpid()));
    // Neither folder is created here, so writePng has to make the missing parents itself.
    auto path = dir / "shots" / "frame.png";
    std::string error;
    ASSERT_TRUE(render::writePng(image, path, error)) << error;

    int w = 0, h = 0, n = 0;
    // The file is read back with a separate decoder, so a mistake in the writer cannot cancel
    // itself out. The last argument asks for four channels whatever the file holds, which the
    // lookup below relies on.
    unsigned char* px = stbi_load(path.string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    auto at = [&](int x, int y) { return px + (size_t(y) * size_t(w) + size_t(x)) * 4; };

    // The box's top face, where the camera projects it (the ray-cast projection): lit red.
    Screen screen{kWidth, kHeight};
    // The box is 2 high and centred at y = 1, so its top face lies at y = 2. The sample is taken
    // two pixels lower on the screen, towards the camera.
    Vec3 p = camera_->worldToScreenPoint({0, 2, 0}, screen);
    const unsigned char* box = at(int(p.x), int(p.y) + 2);
    EXPECT_GT(box[0], 150);
    EXPECT_LT(box[1], 90);
    EXPECT_LT(box[2], 90);
    // The ground beside it is green, and the top row is sky (blue over red).
    Vec3 g = camera_->worldToScreenPoint({6, 0, 0}, screen);
    const unsigned char* ground = at(int(g.x), int(g.y));
    EXPECT_GT(ground[1], ground[0]);
    EXPECT_GT(ground[1], ground[2]);
    const unsigned char* sky = at(w / 2, 0);
    EXPECT_GT(sky[2], sky[0]);
    // The pixels belong to stb_image and the lookup lambda points into them, so they are released
    // only after the last check.
    stbi_image_free(px);
    std::filesystem::remove_all(dir);
}

TEST_F(OffscreenFrame, WhatTheCameraCannotSeeIsNotDrawn) {
    testing_support::addPart(*world_, nullptr, Primitive::Box, {0, 1, 0}, {1, 1, 1}, "#ffffff");
    renderer_->render(*world_, kWidth, kHeight);
    const auto before = renderer_->stats();
    testing_support::addPart(*world_, nullptr, Primitive::Box, {0, 14, -30}, {1, 1, 1},
                             "#ffffff");  // behind the camera
    testing_support::addPart(*world_, nullptr, Primitive::Box, {60, 0, 0}, {1, 1, 1},
                             "#ffffff");  // far to the right
    // A big one whose centre is out of view but whose side reaches into it.
    testing_support::addPart(*world_, nullptr, Primitive::Box, {9, 0, 0}, {10, 1, 1}, "#ffffff");
    renderer_->render(*world_, kWidth, kHeight);
    // Of the three boxes added since the earlier frame, one is drawn and two are culled.
    EXPECT_EQ(renderer_->stats().instances, before.instances + 1);
    EXPECT_EQ(renderer_->stats().culled, before.culled + 2);
}

TEST_F(OffscreenFrame, ShadowsDarkenTheGroundOnceEvenWhereTheyOverlap) {
    Screen screen{kWidth, kHeight};
    Vec3 spot = camera_->worldToScreenPoint({3, 0, -3}, screen);
    // Renders the world as it stands at the time of the call and returns red + green + blue at the
    // spot, from 0 to 765, so calling it after each change gives comparable values.
    auto groundAt = [&] {
        renderer_->render(*world_, kWidth, kHeight);
        render::Image img = renderer_->readPixels();
        const uint8_t* q = &img.pixels[(size_t(spot.y) * size_t(img.width) + size_t(spot.x)) * 4];
        return int(q[0]) + int(q[1]) + int(q[2]);
    };
    const int bright = groundAt();
    // Two shadow casters high over the same spot: the blob falls on ground the camera sees.
    testing_support::addPart(*world_, nullptr, Primitive::Sphere, {3, 3, -3}, {1, 1, 1}, "#ffffff", true)
        ->setActive(true);
    const int one = groundAt();
    // Same x and z as the first sphere and only 0.2 higher, so the two shadows overlap at the
    // spot.
    testing_support::addPart(*world_, nullptr, Primitive::Sphere, {3, 3.2f, -3}, {1, 1, 1}, "#ffffff", true);
    const int two = groundAt();
    // The first shadow must take more than 20 off the brightness, and the second may change it by
    // at most 12. Blending both shadows in full would darken the spot twice.
    EXPECT_LT(one, bright - 20);
    EXPECT_NEAR(two, one, 12);
}

TEST_F(OffscreenFrame, ParticlesAreDrawnInOneCallPerBlendMode) {
    SceneObject* fx = world_->createObject("fx");
    auto* a = fx->addComponent<ParticleSystem>();
    a->burst = 50;
    // Both ends of the range are 2 seconds, so no particle dies during the single step of 1/60
    // second.
    a->lifetime = {2, 2};
    a->play();
    auto* b = world_->createObject("fx2")->addComponent<ParticleSystem>();
    b->burst = 30;
    b->lifetime = {2, 2};
    b->blend = ParticleSystem::Blend::Additive;
    b->play();
    // Rendered before the world has stepped, so neither burst is out yet and the baseline holds no
    // particle calls.
    renderer_->render(*world_, kWidth, kHeight);
    const int before = renderer_->stats().drawCalls;
    world_->step(1.0f / 60);
    renderer_->render(*world_, kWidth, kHeight);
    // 50 + 30 particles, and one extra call for each of the two blend modes.
    EXPECT_EQ(renderer_->stats().particles, 80);
    EXPECT_EQ(renderer_->stats().drawCalls, before + 2);
}

TEST(PlatformScreenshot, OffscreenWritesAndHeadlessRefuses) {
    PlatformConfig config;
    config.mode = PlatformConfig::Mode::Headless;
    auto headless = createPlatform(config);
    ASSERT_NE(headless, nullptr);
    World world(WorldConfig{});
    auto dir = std::filesystem::temp_directory_path() / ("tf_platform_" + std::to_string(::getpid()));
    // Without a GL context there is nothing to capture: the call returns false and leaves no file
    // behind.
    EXPECT_FALSE(headless->screenshot(world, (dir / "a.png").string()));
    EXPECT_FALSE(std::filesystem::exists(dir / "a.png"));
    EXPECT_EQ(headless->frameSeconds(), 0.0f);

    // The mode is still Headless, so a zero width is refused even where no surface would be made.
    config.width = 0;
    EXPECT_EQ(createPlatform(config), nullptr);

    config.mode = PlatformConfig::Mode::Offscreen;
    config.width = 120;
    config.height = 240;
    auto offscreen = createPlatform(config);
    if (!offscreen) GTEST_SKIP() << "no offscreen GL context";
    Input input;
    Screen screen;
    // Polling also fills in the screen size, taken from the configured 120 by 240.
    ASSERT_TRUE(offscreen->pollEvents(input, screen));
    EXPECT_EQ(screen.width, 120);
    EXPECT_EQ(screen.height, 240);
    EXPECT_GT(offscreen->frameSeconds(), 0.0f);
    ASSERT_TRUE(offscreen->screenshot(world, (dir / "b.png").string()));
    int w = 0, h = 0, n = 0;
    // Reads only the header, which is enough to check the size of the written image.
    ASSERT_TRUE(stbi_info((dir / "b.png").string().c_str(), &w, &h, &n));
    EXPECT_EQ(w, 120);
    EXPECT_EQ(h, 240);
    // A folder that cannot be made: refused, and the log says where.
    log::clear();
    EXPECT_FALSE(offscreen->screenshot(world, "/proc/tinyfront/c.png"));
    EXPECT_EQ(log::count("/proc/tinyfront"), 1u);
    std::filesystem::remove_all(dir);
}

}  // namespace
