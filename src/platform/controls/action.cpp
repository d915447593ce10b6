/*
 * Binds several key combinations of one window to a single OnExecute, which is looked up at each
 * press and may be empty.
 */
#include "platform/controls/action.h"

#include <QShortcut>
#include <QWidget>

#include "platform/system/application.h"

namespace platform {

TAction::TAction(QWidget* window, std::initializer_list<QKeySequence> shortCuts) : QObject(window) {
  for (const QKeySequence& keys : shortCuts) {
    // The window owns the shortcut, as it does the action.
    auto* shortcut = new QShortcut(keys, window);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] {
      if (OnExecute) Dispatch(OnExecute);
    });
  }
}

}  // namespace platform
