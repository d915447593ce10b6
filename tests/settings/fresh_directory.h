// A fixture that runs each test in a fresh, empty current directory of its own.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace settings {

class FreshDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::string pattern =
        (std::filesystem::temp_directory_path() / "calendar-settings-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(dir_);
  }
  // Lets an unprivileged child in; `perms` for the directory itself.
  void OpenDirectory(std::filesystem::perms perms) { std::filesystem::permissions(dir_, perms); }
  // The names in `dir` (by default the test's directory), sorted.
  std::vector<std::string> Entries(const std::filesystem::path& dir = {}) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.empty() ? dir_ : dir)) {
      names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path previous_;
  std::filesystem::path dir_;
};

}  // namespace settings
