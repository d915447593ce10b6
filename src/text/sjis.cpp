#include "text/sjis.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "text/messages.h"

namespace text {
namespace {

// One iconv descriptor per direction and thread, opened on first use and kept:
// opening one looks the converter up in glibc's module tables every time.
class Descriptor {
 public:
  Descriptor(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Descriptor() {
    if (valid()) iconv_close(cd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  // The descriptor in its initial state.
  iconv_t get() const {
    if (!valid()) throw std::runtime_error(std::string(messages::ConverterMissing()));
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    return cd_;
  }

 private:
  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t cd_;
};

// One iconv conversion with a fallback for what the target cannot represent:
// the offending input byte is skipped and `replacement` written instead, and
// `replaced` (when given) set.
std::string Convert(iconv_t cd, std::string_view in, std::string_view replacement,
                    bool skipWholeUtf8Char, bool* replaced = nullptr) {
  std::string out;
  out.reserve(in.size() * 2 + 4);
  char buffer[256];
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  while (srcLeft > 0) {
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    const std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    if (rc != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL (truncated sequence at the end): replace and go on.
    std::size_t skip = 1;
    if (skipWholeUtf8Char) {
      const auto lead = static_cast<unsigned char>(*src);
      skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
      skip = std::min(skip, srcLeft);
    }
    src += skip;
    srcLeft -= skip;
    out.append(replacement);
    if (replaced != nullptr) *replaced = true;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

}  // namespace

bool IsAscii(std::string_view in) {
  for (char c : in) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

namespace {

// One converter to Shift-JIS for the thread, opened on first use.
iconv_t ToSjis() {
  thread_local const Descriptor toSjis("CP932", "UTF-8");
  return toSjis.get();
}

}  // namespace

std::string Utf8ToSjis(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  return Convert(ToSjis(), utf8, "?", true);
}

std::optional<std::string> Utf8ToSjisWhole(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  bool replaced = false;
  std::string sjis = Convert(ToSjis(), utf8, "?", true, &replaced);
  if (replaced) return std::nullopt;
  return sjis;
}

std::string SjisToUtf8(std::string_view sjis) {
  if (IsAscii(sjis)) return std::string(sjis);
  thread_local const Descriptor toUtf8("UTF-8", "CP932");
  return Convert(toUtf8.get(), sjis, "\xEF\xBF\xBD", false);
}

std::string Format(std::string_view pattern, std::string_view arg) {
  const std::size_t at = pattern.find("%s");
  if (at == std::string_view::npos) return std::string(pattern);
  std::string out;
  out.reserve(pattern.size() + arg.size());
  out.append(pattern.substr(0, at)).append(arg).append(pattern.substr(at + 2));
  return out;
}

}  // namespace text
