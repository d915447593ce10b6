// The reference for the start-up benchmark: a bare Qt Widgets window of the
// program's size holding one label, reporting its first frame the same way
// the program does.
//
// With --japanese the label shows, in the program's own font, the Japanese
// texts the program's first frame shows: the share of the start-up that
// drawing Japanese at all costs (the CJK face, its glyphs, its file pages).
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <string_view>

#include "platform/appearance.h"
#include "platform/first_frame.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const bool japanese = argc > 1 && std::string_view(argv[1]) == "--japanese";
  if (japanese) platform::InstallAppearance();
  QWidget window;
  window.setFixedSize(362, 323);
  QLabel label(japanese ? QString::fromUtf8("カレンダー 年齢計算 設定\n"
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
