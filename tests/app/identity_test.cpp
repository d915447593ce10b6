// The program as the desktop knows it: the menu entry's id as the desktop file
// name, and the built-in icon on every window.
#include "app/identity.h"

#include <QGuiApplication>
#include <QImage>
#include <QWindow>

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

TEST_F(Identity, TheWindowCarriesTheIcon) {
  InstallIdentity();
  TForm1& form = Open();
  form.show();
  ASSERT_NE(form.windowHandle(), nullptr);
  const QIcon icon = form.windowHandle()->icon();
  EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(48, 48)});
  // The pixels are the installed PNG's (compared premultiplied, as a pixmap
  // holds them).
  const QImage drawn(
      QStringLiteral(CALENDAR_SOURCE_DIR "/packaging/icons/jp.example.calendar-48.png"));
  ASSERT_FALSE(drawn.isNull());
  EXPECT_EQ(icon.pixmap(48, 48).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
            drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

}  // namespace
