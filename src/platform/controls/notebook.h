// The page container: five pages stacked in one place, one shown at a time.
// Assigning an index outside the pages, or the one shown, does nothing;
// otherwise the new page is shown and the old one hidden (not destroyed), and
// a keyboard focus on the old page moves to the first control of the new page
// that can take it, in the page's tab order, on every visit (not back to the
// control that had it when the page was left). A focus elsewhere stays.
#pragma once

#include <QStackedWidget>
#include <string_view>

namespace platform {

// One page of the container.
class TPage : public QWidget {
 public:
  TPage(QWidget* parent, std::string_view name);
  // The first control in the page's tab order that takes the focus from the
  // keyboard (enabled, not hidden); null when there is none.
  QWidget* FirstFocusControl() const;
};

class TNotebook : public QStackedWidget {
 public:
  explicit TNotebook(QWidget* parent);
  TPage* AddPage(std::string_view name);
  int PageIndex() const { return currentIndex(); }
  void SetPageIndex(int index);
  // Puts the keyboard focus on the shown page's first control, unless it is
  // on that page already (or the page has no control that takes it).
  void FocusShownPage();
};

}  // namespace platform
