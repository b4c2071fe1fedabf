#include <gtest/gtest.h>

#include "engine/render/png.h"
#include "support/temp_dir.h"

// A write that fails (a full disk) is an error, never a picture reported as taken.
TEST(PngWrite, AFailedWriteIsAnError) {
    engine::render::Image img;
    img.width = img.height = 4;
    img.pixels.assign(4 * 4 * 4, 200);
    std::string error;
    EXPECT_FALSE(engine::render::writePng(img, "/dev/full", error));
    EXPECT_NE(error.find("/dev/full"), std::string::npos) << error;
    testing_support::TempDir dir;
    EXPECT_TRUE(engine::render::writePng(img, dir / "ok.png", error)) << error;
    EXPECT_GT(std::filesystem::file_size(dir / "ok.png"), 8u);
}
