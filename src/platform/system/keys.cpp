#include "platform/system/keys.h"

#include <cstddef>
#include <string_view>

#include "platform/system/keys_table.h"

namespace platform {
namespace {

std::vector<std::string> SplitAt(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    parts.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// Terminal columns of a UTF-8 text: one per ASCII character, two per other
// character (the table's other characters are Japanese, arrows and
// full-width punctuation, all wide or taken as wide).
std::size_t Columns(std::string_view text) {
  std::size_t columns = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      ++columns;
    } else if ((byte & 0xC0) != 0x80) {
      columns += 2;  // the first byte of a character beyond ASCII
    }
  }
  return columns;
}

// Words of `text` (split at spaces) in lines of at most `width` columns after
// `indent` spaces; a longer word stands alone on its line.
std::string Wrapped(std::string_view text, std::size_t indent, std::size_t width) {
  std::string out;
  std::string line;
  for (const std::string& word : SplitAt(text, ' ')) {
    if (!line.empty() && indent + Columns(line) + 1 + Columns(word) > width) {
      out += std::string(indent, ' ') + line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) out += std::string(indent, ' ') + line + "\n";
  return out;
}

}  // namespace

std::vector<KeyRow> ParseKeyTable(const std::string& text) {
  std::vector<KeyRow> rows;
  for (const std::string& line : SplitAt(text, '\n')) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> c = SplitAt(line, '\t');
    c.resize(6);  // a short row shows as empty columns, which the documents' check reports
    rows.push_back({c[0], c[1], c[2], c[3], c[4], c[5]});
  }
  return rows;
}

std::vector<KeyRow> KeyTable() { return ParseKeyTable(kKeysTableText); }

std::string KeysHelp(bool japanese) {
  constexpr std::size_t kWidth = 79;
  std::string out;
  for (const KeyRow& row : KeyTable()) {
    out += Wrapped(row.keys + (japanese ? "（" + row.whereJa + "）" : " (" + row.where + ")"), 2,
                   kWidth);
    out += Wrapped(japanese ? row.doesJa : row.does, 6, kWidth);
  }
  return out;
}

}  // namespace platform
