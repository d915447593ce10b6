#include "platform/notebook.h"

#include <QString>

namespace platform {

TPage::TPage(QWidget* parent, std::string_view name) : QWidget(parent) {
  setObjectName(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
}

TNotebook::TNotebook(QWidget* parent) : QStackedWidget(parent) {}

TPage* TNotebook::AddPage(std::string_view name) {
  auto* page = new TPage(this, name);
  addWidget(page);
  return page;
}

void TNotebook::SetPageIndex(int index) {
  if (index < 0 || index >= count() || index == currentIndex()) return;
  // QStackedLayout hides the old page and, when the focus was on it, gives
  // the focus to the first control of the new page in the tab chain.
  setCurrentIndex(index);
}

}  // namespace platform
