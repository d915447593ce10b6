#include "app/identity.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QResource>
#include <cstdint>
#include <cstring>
#include <utility>

QString DesktopFileName() { return QStringLiteral(CALENDAR_APP_ID); }

namespace {

// One drawn size as tools/icon_pixels wrote it (width, height, premultiplied ARGB
// rows); a null image if the resource is not of that shape.
QImage IconImage(const QString& resourcePath) {
  const QByteArray bytes = QResource(resourcePath).uncompressedData();
  std::uint32_t size[2] = {0, 0};
  if (bytes.size() < static_cast<qsizetype>(sizeof size)) return {};
  std::memcpy(size, bytes.constData(), sizeof size);
  if (size[0] == 0 || size[1] == 0 || size[0] > 1024 || size[1] > 1024) return {};
  const qsizetype rowBytes = static_cast<qsizetype>(size[0]) * 4;
  if (bytes.size() != static_cast<qsizetype>(sizeof size) + rowBytes * size[1]) return {};
  QImage image(static_cast<int>(size[0]), static_cast<int>(size[1]),
               QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < image.height(); ++y) {
    std::memcpy(image.scanLine(y), bytes.constData() + sizeof size + y * rowBytes,
                static_cast<std::size_t>(rowBytes));
  }
  return image;
}

}  // namespace

QIcon ApplicationIcon() {
  // One resource per drawn size (CMake puts them under :/icons, and names the
  // sizes); the window system gets every size, and each user of the icon
  // picks its own. Named, not listed: listing the folder would cost more
  // than the rest of the icon together.
  QIcon icon;
  for (const int size : {CALENDAR_WINDOW_ICON_SIZES}) {
    QImage image = IconImage(QStringLiteral(":/icons/%1-%2.argb").arg(DesktopFileName()).arg(size));
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(std::move(image)));
  }
  return icon;
}

void InstallIdentity() {
  QGuiApplication::setDesktopFileName(DesktopFileName());
  QApplication::setWindowIcon(ApplicationIcon());
}
