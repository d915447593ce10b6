// Entry of the text ink tests: like widget_main.cpp, in one font set and a
// Japanese locale chosen before Qt (and fontconfig, which reads both once)
// starts.
//   test_fonts --font-set=FILE.conf --expected-face=FAMILY [gtest options]
#include <gtest/gtest.h>

#include <QApplication>
#include <string_view>

#include "support/headless.h"

std::string gExpectedFace;  // the family the window's font should find in this set

int main(int argc, char** argv) {
  UseHeadlessEnvironment();
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg.starts_with("--font-set=")) qputenv("FONTCONFIG_FILE", arg.substr(11).data());
    if (arg.starts_with("--expected-face=")) gExpectedFace = arg.substr(16);
  }
  qputenv("LANG", "ja_JP.UTF-8");
  qunsetenv("LC_ALL");
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
