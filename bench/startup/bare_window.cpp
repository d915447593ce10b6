// The references for the start-up benchmark: a bare Qt Widgets window of the
// program's size holding one label, reporting its first frame the same way
// the program does.
//
//   startup_bare                 the label "Calendar" in Qt's default font
//   startup_bare --face FAMILY   Japanese texts in the installed face FAMILY,
//                                asked for by name with plain Qt and nothing
//                                of the program's: what any Qt window drawing
//                                Japanese in a chosen face costs
//   startup_bare --japanese      the same texts in the program's own font (its
//                                face lookup and substitutes), the share that
//                                drawing Japanese in that font costs
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>
#include <string_view>

#include "platform/drawing/appearance.h"
#include "platform/system/first_frame.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const std::string_view option = argc > 1 ? argv[1] : "";
  const bool face = option == "--face" && argc > 2;
  const bool japanese = option == "--japanese";
  if (japanese) platform::InstallAppearance();
  if (face) {
    QFont font(QString::fromUtf8(argv[2]));
    font.setPixelSize(platform::kFontPixelHeight);
    QApplication::setFont(font);
  }
  QWidget window;
  window.setFixedSize(362, 323);
  QLabel label(japanese || face ? QString::fromUtf8("カレンダー 年齢計算 設定\n"
                                                    "戻る 進む コピー 終\n"
                                                    "日 月 火 水 木 金 土\n"
                                                    "2024年5月 0123456789")
                                : QStringLiteral("Calendar"),
               &window);
  label.move(8, 8);
  platform::ReportFirstFrameIfAsked(window);
  window.show();
  return QApplication::exec();
}
