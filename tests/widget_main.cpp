// Entry of the widget tests: one QApplication for the whole run, in the
// headless environment.
#include <gtest/gtest.h>

#include <QApplication>

#include "support/headless.h"

int main(int argc, char** argv) {
  UseHeadlessEnvironment();
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
