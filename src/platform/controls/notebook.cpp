#include "platform/controls/notebook.h"

#include <QString>

namespace platform {
namespace {

// Whether the keyboard can move the focus to `w` on `page`: it takes focus by
// Tab, hands it to no proxy, and is enabled and shown with the page.
bool TakesFocus(const QWidget* w, const QWidget* page) {
  return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->isEnabled() &&
         w->isVisibleTo(page);
}

}  // namespace

TPage::TPage(QWidget* parent, std::string_view name) : QWidget(parent) {
  setObjectName(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
}

QWidget* TPage::FirstFocusControl() const {
  // The tab chain runs through the whole window; the page's own controls
  // follow the page in it, in their tab order.
  for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
    if (isAncestorOf(w) && TakesFocus(w, this)) return w;
  }
  return nullptr;
}

TNotebook::TNotebook(QWidget* parent) : QStackedWidget(parent) {}

TPage* TNotebook::AddPage(std::string_view name) {
  auto* page = new TPage(this, name);
  addWidget(page);
  return page;
}

void TNotebook::SetPageIndex(int index) {
  if (index < 0 || index >= count() || index == currentIndex()) return;
  const QWidget* focused = window()->focusWidget();
  const bool focusOnOldPage = focused != nullptr && currentWidget()->isAncestorOf(focused);
  auto* next = static_cast<TPage*>(widget(index));
  QWidget* first = focusOnOldPage ? next->FirstFocusControl() : nullptr;
  // QStackedLayout would give the focus back to the control that had it on
  // the page's last visit; forgetting that control (it has no focus now, so
  // it hears nothing) makes the layout take the first control itself, and
  // the focus moves once, straight there.
  if (first != nullptr) {
    if (QWidget* remembered = next->focusWidget(); remembered != nullptr && remembered != first) {
      remembered->clearFocus();
    }
  }
  setCurrentIndex(index);
  if (first != nullptr) first->setFocus(Qt::OtherFocusReason);
}

void TNotebook::FocusShownPage() {
  auto* page = static_cast<TPage*>(currentWidget());
  if (page == nullptr) return;
  const QWidget* focused = window()->focusWidget();
  if (focused != nullptr && page->isAncestorOf(focused)) return;
  if (QWidget* first = page->FirstFocusControl()) first->setFocus(Qt::OtherFocusReason);
}

}  // namespace platform
