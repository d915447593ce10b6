// Names parameterised test rows after their case.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

struct RowName {
  template <class Param>
  std::string operator()(const testing::TestParamInfo<Param>& info) const {
    std::string name = info.param.name;
    for (char& c : name) {
      // GoogleTest takes only letters, digits and underscores here, so "0x hex" becomes "0x_hex";
      // names must still differ afterwards.
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
  }
};
