// Fuzz target: daterules::SplitAtFirst against its rule.
//
// Input layout:
//   byte 0   mode: bits 0-1 = 0 gives "-", 1 gives "+", 2 or 3 takes the mode
//            bytes from the input, (bits 2-3) bytes long (0-3 bytes)
//   byte 1   separator length, modulo 16
//   then     the separator's bytes, then the mode's bytes (if any), and the
//            rest is the text.
// Fields cut short by the end of the input just get fewer bytes.
//
// The rule, on bytes and counting from 1: pos is where the separator first
// occurs, 0 when it does not (an empty separator never occurs). "-" gives the
// first pos - 1 bytes (empty for pos 0 or 1); "+" gives the length - pos bytes
// after position pos, the whole text for pos 0; any other mode the empty text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "daterules/datetext.h"

namespace {

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::string_view Take(std::size_t n) {
    if (n > size) n = size;
    std::string_view out(reinterpret_cast<const char*>(data), n);
    data += n;
    size -= n;
    return out;
  }
  std::uint8_t Byte() { return size == 0 ? 0 : static_cast<std::uint8_t>(Take(1)[0]); }
};

// 1-based position of the first occurrence, by plain comparison at each
// starting byte; 0 when there is none.
std::size_t Position(std::string_view text, std::string_view separator) {
  if (separator.empty() || separator.size() > text.size()) return 0;
  for (std::size_t i = 0; i + separator.size() <= text.size(); ++i) {
    if (std::memcmp(text.data() + i, separator.data(), separator.size()) == 0) return i + 1;
  }
  return 0;
}

std::string Expected(std::string_view text, std::string_view separator, std::string_view mode) {
  const std::size_t pos = Position(text, separator);
  const std::size_t length = text.size();
  if (mode.size() == 1 && mode[0] == '-') {
    if (pos <= 1) return {};
    return std::string(text.data(), pos - 1);
  }
  if (mode.size() == 1 && mode[0] == '+') {
    return std::string(text.data() + pos, length - pos);  // pos 0: all of it
  }
  return {};
}

void Dump(const char* name, std::string_view bytes) {
  std::fprintf(stderr, "  %s (%zu bytes):", name, bytes.size());
  for (unsigned char c : bytes) std::fprintf(stderr, " %02X", c);
  std::fprintf(stderr, "\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in{data, size};
  const std::uint8_t modeByte = in.Byte();
  const std::size_t separatorLength = in.Byte() % 16;
  const std::string separator(in.Take(separatorLength));
  std::string mode;
  switch (modeByte & 3) {
    case 0: mode = "-"; break;
    case 1: mode = "+"; break;
    default: mode = std::string(in.Take((modeByte >> 2) & 3)); break;
  }
  // Own copies, so that ASan sees reads past each piece's end.
  const std::string text(in.Take(in.size));

  const std::string got = daterules::SplitAtFirst(text, separator, mode);
  const std::string expected = Expected(text, separator, mode);
  if (got != expected) {
    std::fprintf(stderr, "SplitAtFirst differs from its rule\n");
    Dump("text", text);
    Dump("separator", separator);
    Dump("mode", mode);
    Dump("expected", expected);
    Dump("got", got);
    std::abort();
  }
  return 0;
}
