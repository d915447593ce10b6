// Calendar: a month calendar, an age calculator and their settings in one
// window.
#include <QApplication>

#include "app/Unit1.h"
#include "platform/appearance.h"
#include "platform/first_frame.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  platform::InstallAppearance();
  TForm1 form;
  platform::ReportFirstFrameIfAsked(form);
  form.show();
  return QApplication::exec();
}
