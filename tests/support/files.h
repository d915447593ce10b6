// A test's files, read and written byte for byte. Without a name they are the
// settings file, "Calendar.ini" in the current directory (each test runs in a
// temporary directory of its own).
#pragma once

#include <fstream>
#include <iterator>
#include <string>

// The whole content; "" when the file cannot be read.
inline std::string ReadBytes(const std::string& name = "Calendar.ini") {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the content (the file is made when missing).
inline void WriteBytes(const std::string& bytes, const std::string& name = "Calendar.ini") {
  std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}
