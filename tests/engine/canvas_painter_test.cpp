// A canvas layer painted on demand: its painter runs once per stale mark, on the first read.
#include <gtest/gtest.h>

#include "engine/render/canvas.h"

using namespace engine;

namespace {

TEST(CanvasPainter, PaintsOncePerStaleMarkOnTheFirstRead) {
    CanvasLayer layer;
    int paints = 0;
    size_t seenWhilePainting = 99;
    layer.fillRect(0, 0, 1, 1, {});  // drawn before a painter came: replaced by its picture
    layer.setPainter([&](CanvasLayer& l) {
        ++paints;
        seenWhilePainting = l.commands().size();  // a painter reading back does not paint again
        l.fillRect(0, 0, 10, 10, {1, 0, 0, 1});
        l.fillRect(0, 0, float(paints), 10, {0, 1, 0, 1});
    });
    EXPECT_EQ(paints, 0);
    ASSERT_EQ(layer.commands().size(), 2u);
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(seenWhilePainting, 0u);
    layer.commands();
    EXPECT_EQ(paints, 1);  // read again without a change
    layer.markStale();
    layer.markStale();
    EXPECT_EQ(paints, 1);  // marks paint nothing by themselves
    ASSERT_EQ(layer.commands().size(), 2u);
    EXPECT_EQ(paints, 2);
    EXPECT_EQ(layer.commands()[1].width, 2);
}

TEST(CanvasPainter, WithoutAPainterTheRecordedListStays) {
    CanvasLayer layer;
    layer.fillRect(0, 0, 1, 1, {});
    layer.markStale();
    EXPECT_EQ(layer.commands().size(), 1u);
}

}  // namespace
