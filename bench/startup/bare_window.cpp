// The reference for the start-up benchmark: a bare Qt Widgets window of the
// program's size holding one label, reporting its first frame the same way
// the program does.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "platform/first_frame.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setFixedSize(362, 323);
  QLabel label(QStringLiteral("Calendar"), &window);
  label.move(8, 8);
  platform::ReportFirstFrameIfAsked(window);
  window.show();
  return QApplication::exec();
}
