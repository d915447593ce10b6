// Calendar: a month calendar, an age calculator and their settings in one
// window.
#include <QApplication>
#include <cstdlib>
#include <memory>

#include "app/Unit1.h"
#include "app/identity.h"
#include "platform/drawing/appearance.h"
#include "platform/system/application.h"
#include "platform/system/command_line.h"
#include "platform/system/first_frame.h"
#include "platform/system/window_system.h"
#include "settings/settings_file.h"

int main(int argc, char** argv) {
  // Under a file size limit a write past it fails (EFBIG) and the save reports
  // it, rather than SIGXFSZ ending the program, also at a first start.
  settings::IgnoreFileSizeSignal();
  // --help and --version need no display and touch no file: they are answered
  // before the application object exists.
  if (const auto status = platform::AnswerCommandLine(argc, argv)) return *status;
  // Qt reads its options wherever they stand; after "--" there are none.
  platform::EndArgumentsAtOptionsEnd(argc, argv);
  // A -visual id the X screen lacks would crash Qt's X11 platform.
  if (const auto status = platform::RefuseUnknownVisual(argc, argv)) return *status;
  const auto application = platform::StartApplication(argc, argv);
  InstallIdentity();
  platform::InstallAppearance();
  // An error while the window is built (outside its start-up sequence, which
  // reports its own and goes on) is shown in the error box and ends the run.
  std::unique_ptr<TForm1> form;
  // What the first frame does not show is built right after it.
  if (!platform::RunStartStep(
          [&form] { form = std::make_unique<TForm1>(TForm1::Start::ShownFirst); })) {
    return EXIT_FAILURE;
  }
  // The first start's default file is synced once the window is on screen.
  platform::AfterFirstFrame(*form, [&form] { form->FinishFirstSave(); });
  platform::ReportFirstFrameIfAsked(*form);
  form->show();
  return QApplication::exec();
}
