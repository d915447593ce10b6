/*
 * Converts in both directions by way of UTF-8, except that pure ASCII skips that step on the way
 * to Qt.
 */
#include "platform/drawing/qtext.h"

#include "text/sjis.h"

namespace platform {

QString ToQString(std::string_view sjis) {
  // Plain ASCII (most texts: numbers) goes straight to Qt.
  if (text::IsAscii(sjis))
    return QString::fromLatin1(sjis.data(), static_cast<qsizetype>(sjis.size()));
  const std::string utf8 = text::SjisToUtf8(sjis);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string FromQString(const QString& s) {
  // Held in a local because the view below points into its bytes.
  const QByteArray utf8 = s.toUtf8();
  return text::Utf8ToSjis(
      std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

}  // namespace platform
