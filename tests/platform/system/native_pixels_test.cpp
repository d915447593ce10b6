// Where a request written to the X server by hand puts the frame on a scaled
// desktop: at the native pixel where Qt's own move to the same logical place
// puts it. The rows' results were measured under openbox (frame extents 1, 1,
// 20, 1; Xvfb 1280 x 1024) as the start places the window with Qt's move.
#include "platform/system/native_pixels.h"

#include <gtest/gtest.h>

#include <QMargins>
#include <QPoint>

#include "support/row_names.h"

namespace {

// openbox's frame (left, top, right, bottom) in native pixels.
const QMargins kOpenboxFrame(1, 20, 1, 1);

struct NativeCase {
  const char* name;
  QPoint frameTopLeft;  // logical
  QMargins logicalMargins;
  qreal ratio;
  QPoint screenOrigin;
  QPoint native;
};

class NativeFrameTopLeftTest : public testing::TestWithParam<NativeCase> {};

TEST_P(NativeFrameTopLeftTest, LandsWhereQtsOwnMoveLands) {
  const NativeCase& row = GetParam();
  EXPECT_EQ(platform::NativeFrameTopLeft(row.frameTopLeft, row.logicalMargins, kOpenboxFrame,
                                         row.ratio, row.screenOrigin),
            row.native);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NativeFrameTopLeftTest,
    testing::Values(
        NativeCase{"unscaled", {906, 670}, {1, 20, 1, 1}, 1.0, {0, 0}, {906, 670}},
        // 1.25: the top margin reads 16, the side ones 0.8 -> 1.
        NativeCase{"bottom right at 1.25", {650, 469}, {1, 16, 1, 1}, 1.25, {0, 0}, {813, 586}},
        NativeCase{"top left at 1.25", {10, 10}, {1, 16, 1, 1}, 1.25, {0, 0}, {13, 13}},
        // 1.5: the client area's corner (11, 23) scales to 16.5 -> 17 and 34.5 -> 35;
        // scaling the frame's corner alone would give 15, 15.
        NativeCase{"top left at 1.5", {10, 10}, {1, 13, 1, 1}, 1.5, {0, 0}, {16, 15}},
        NativeCase{"bottom right at 1.5", {479, 336}, {1, 13, 1, 1}, 1.5, {0, 0}, {719, 504}},
        NativeCase{"top left at 2", {10, 10}, {1, 10, 1, 1}, 2.0, {0, 0}, {21, 20}},
        // A screen to the right of another: its corner is the same point in
        // both kinds of pixels, and the scaling starts there.
        NativeCase{"second screen at 1.5", {1290, 10}, {1, 13, 1, 1}, 1.5, {1280, 0}, {1296, 15}},
        // Left of and above the screen, halves round away from zero as Qt's
        // qRound does: the client's corner (-3, -1) scales to -4.5 -> -5 and
        // -1.5 -> -2.
        NativeCase{"beyond the top left at 1.5", {-4, -14}, {1, 13, 1, 1}, 1.5, {0, 0}, {-6, -22}}),
    RowName{});

}  // namespace
