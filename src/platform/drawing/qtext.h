// Conversion between the program's Shift-JIS texts and Qt's strings. Only the
// widget layer converts; everything above it keeps bytes.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace platform {

QString ToQString(std::string_view sjis);
std::string FromQString(const QString& s);

}  // namespace platform
