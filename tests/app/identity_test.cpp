// The program as the desktop knows it: the menu entry's id as the desktop file
// name, and the built-in icon on every window.
#include <QGuiApplication>
#include <QImage>
#include <QWindow>
#include <algorithm>

#include "app/identity.h"
#include "app/form_fixture.h"

namespace {

using Identity = FormTest;

TEST_F(Identity, DesktopFileNameIsTheMenuEntrysId) {
  InstallIdentity();
  EXPECT_EQ(QGuiApplication::desktopFileName().toStdString(), "jp.example.calendar");
  // The very name the package installs its menu entry under.
  const QString entry = QStringLiteral(CALENDAR_SOURCE_DIR "/packaging/") +
                        QGuiApplication::desktopFileName() + QStringLiteral(".desktop");
  EXPECT_TRUE(QFile::exists(entry)) << entry.toStdString();
}

TEST_F(Identity, TheWindowCarriesTheIconInEveryDrawnSize) {
  InstallIdentity();
  TForm1& form = Open();
  form.show();
  ASSERT_NE(form.windowHandle(), nullptr);
  const QIcon icon = form.windowHandle()->icon();
  QList<QSize> sizes = icon.availableSizes();
  std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
  EXPECT_EQ(sizes, (QList<QSize>{{48, 48}, {256, 256}}));
  // The pixels are the installed PNGs' (compared premultiplied, as a pixmap
  // holds them).
  for (int size : {48, 256}) {
    const QString file = QStringLiteral(CALENDAR_SOURCE_DIR "/packaging/icons/jp.example.calendar-%1.png").arg(size);
    const QImage drawn(file);
    ASSERT_FALSE(drawn.isNull()) << file.toStdString();
    EXPECT_EQ(icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied))
        << size;
  }
}

}  // namespace
