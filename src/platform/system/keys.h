// The keys the window answers, from the one table of them (keys.tsv, built
// in): --help prints them, and the documents' copies are checked against the
// same table (scripts/keys), so that no text lists a key the window ignores.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct KeyRow {
  std::string id;     // names the row's end-to-end check
  std::string where;  // English, then Japanese
  std::string whereJa;
  std::string keys;  // key names, ", " between them, alike in both languages
  std::string does;
  std::string doesJa;
};

// The table's rows in its order (UTF-8). A line that is empty or begins with
// '#' is none; a row's columns are separated by single tabs.
std::vector<KeyRow> KeyTable();
std::vector<KeyRow> ParseKeyTable(const std::string& text);

// The keys as --help lists them: per row the keys and where they work, then
// what they do, indented and wrapped at 79 columns (a wide character counts
// two), in English or in Japanese.
std::string KeysHelp(bool japanese);

}  // namespace platform
