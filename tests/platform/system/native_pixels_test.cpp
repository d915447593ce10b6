// Native sizes as Qt makes them, and the corner that keeps a window whose
// size changes for a new screen's ratio on that screen.
#include "platform/system/native_pixels.h"

#include <gtest/gtest.h>

#include <QPoint>
#include <QRect>
#include <QSize>

#include "support/row_names.h"

namespace {

TEST(NativeSize, EachSideTimesTheRatioRoundedHalvesUp) {
  struct Row {
    const char* name;
    qreal ratio;
    QSize native;
  };
  const Row rows[] = {
      {"unscaled", 1.0, {362, 323}},
      {"1.25: 452.5 rounds up", 1.25, {453, 404}},
      {"1.5: 484.5 rounds up", 1.5, {543, 485}},
      {"1.625", 1.625, {588, 525}},
      {"2", 2.0, {724, 646}},
  };
  for (const Row& row : rows)
    EXPECT_EQ(platform::NativeSize({362, 323}, row.ratio), row.native) << row.name;
}

struct CentreCase {
  const char* name;
  QPoint topLeft;
  QSize size;
  QPoint kept;
};
void PrintTo(const CentreCase& c, std::ostream* os) { *os << c.name; }

class KeepCentreOnTest : public testing::TestWithParam<CentreCase> {};

// A 1280 x 1024 screen right of a 1920-pixel one.
TEST_P(KeepCentreOnTest, MovesOnlyAWindowWhoseCentreLeavesTheScreen) {
  const CentreCase& row = GetParam();
  const QRect screen(1920, 0, 1280, 1024);
  EXPECT_EQ(platform::KeepCentreOn(row.topLeft, row.size, screen), row.kept);
  EXPECT_TRUE(screen.contains(
      QRect(platform::KeepCentreOn(row.topLeft, row.size, screen), row.size).center()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeepCentreOnTest,
    testing::Values(
        CentreCase{"inside", {2000, 100}, {543, 485}, {2000, 100}},
        // Grown for 1.5 with its corner kept, the window's centre stays on
        // the screen it reached from the left.
        CentreCase{"across the left edge, centre on", {1700, 100}, {543, 485}, {1700, 100}},
        // Shrunk, the centre would fall back on the screen to the left: the
        // window moves just far enough.
        CentreCase{"shrunk across the left edge", {1700, 100}, {362, 323}, {1740, 100}},
        CentreCase{"below the bottom", {2000, 900}, {362, 323}, {2000, 862}},
        CentreCase{"beyond the right and above the top", {3100, -300}, {362, 323}, {3019, -161}}),
    RowName{});

}  // namespace
