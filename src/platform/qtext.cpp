/*
 * Converts text between the program's Shift-JIS byte strings and Qt's strings, with UTF-8 as the
 * step between; pure ASCII skips the converter both ways.
 */
#include "platform/qtext.h"

#include "text/sjis.h"

namespace platform {

QString ToQString(std::string_view sjis) {
  // Plain ASCII needs no table lookup; most texts (numbers) are.
  bool ascii = true;
  for (char c : sjis) {
    if (static_cast<unsigned char>(c) >= 0x80) { ascii = false; break; }
  }
  if (ascii) return QString::fromLatin1(sjis.data(), static_cast<qsizetype>(sjis.size()));
  const std::string utf8 = text::SjisToUtf8(sjis);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string FromQString(const QString& s) {
  const QByteArray utf8 = s.toUtf8();
  bool ascii = true;
  for (char c : utf8) {
    if (static_cast<unsigned char>(c) >= 0x80) { ascii = false; break; }
  }
  // An empty string leaves here too, as the loop finds no byte of 0x80 or above in it.
  if (ascii) return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
  return text::Utf8ToSjis(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

}  // namespace platform
