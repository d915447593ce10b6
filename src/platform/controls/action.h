// An action with keyboard shortcuts, like a classic action list's entry with
// its ShortCut: OnExecute runs when one of its keys is pressed anywhere in its
// window, whichever control has the focus.
//
// It exists because the window answers a few keys (page switching, closing)
// that belong to no single control. The keys are window shortcuts: Qt matches
// them before the focused control sees the key, so no edit, number field, grid
// or button takes them first, and while a modal box is up they do nothing.
// OnExecute runs through platform::Dispatch, as every event from the window
// system does.
#pragma once

#include <QKeySequence>
#include <QObject>
#include <functional>
#include <initializer_list>

class QWidget;

namespace platform {

class TAction : public QObject {
 public:
  // Keys are single key combinations; an auto-repeated key runs the action
  // again, as each press does.
  TAction(QWidget* window, std::initializer_list<QKeySequence> shortCuts);

  std::function<void()> OnExecute;
};

}  // namespace platform
