// Build tool: turns an icon PNG into the pixels the program shows, so that the
// program makes its window icon without Qt's image reader, whose first use
// loads every image-format plugin installed (what that costs at start-up is in
// bench/README.md).
//
//   usage: icon_pixels IN.png OUT
//
// OUT holds the width and the height as 32-bit unsigned integers, then the
// pixels row by row as QImage::Format_ARGB32_Premultiplied (what a pixmap
// holds), all in this machine's byte order: the program is built where it runs.
#include <QImage>
#include <QSaveFile>
#include <cstdint>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: icon_pixels IN.png OUT\n");
    return 2;
  }
  const QImage image =
      QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) {
    std::fprintf(stderr, "icon_pixels: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::uint32_t size[2] = {static_cast<std::uint32_t>(image.width()),
                                 static_cast<std::uint32_t>(image.height())};
  QSaveFile out(QString::fromLocal8Bit(argv[2]));
  bool ok = out.open(QIODevice::WriteOnly) &&
            out.write(reinterpret_cast<const char*>(size), sizeof size) == sizeof size;
  const qsizetype rowBytes = static_cast<qsizetype>(image.width()) * 4;
  for (int y = 0; ok && y < image.height(); ++y) {
    ok = out.write(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes) == rowBytes;
  }
  if (!ok || !out.commit()) {
    std::fprintf(stderr, "icon_pixels: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
