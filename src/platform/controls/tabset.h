// The tab strip along the bottom of the window.
//
// A tab is selected by a mouse press on it or by the program assigning
// TabIndex. Either way OnChange runs first, with the new index, while the old
// one is still selected; the new index is kept only if the handler leaves the
// change allowed. Assigning the selected index does nothing; an index below −1
// or not below the number of tabs raises TabIndexRangeError() before the
// handler runs; −1 selects no tab. The strip takes no keyboard focus. Screen
// readers see a page tab list with one page tab per caption.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "text/errors.h"

namespace platform {

// The error of a tab index the tab strip does not have
// (text::messages::TabIndexOutOfRange).
text::RangeError TabIndexRangeError();

class TTabSet : public QWidget {
  Q_OBJECT
 public:
  TTabSet(QWidget* parent, std::vector<std::string> sjisTabs);

  int TabIndex() const { return tabIndex_; }
  void SetTabIndex(int index);
  // Selects the tab after the selected one (forward) or before it, wrapping
  // around, as a mouse press on that tab does; with no tab selected, the
  // first or the last.
  void SelectNext(bool forward);
  int TabCount() const { return static_cast<int>(tabs_.size()); }
  std::string TabCaption(int index) const;
  // The tab's rectangle in the strip's coordinates.
  QRect TabRect(int index) const;
  int TabAt(QPoint pos) const;

  std::function<void(int newTab, bool& allowChange)> OnChange;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void LayoutTabs();

  std::vector<std::string> tabs_;
  std::vector<QString> labels_;
  std::vector<QRect> rects_;
  // The one caption size for the tabs as laid out; found at the first paint
  // after a layout (0: not yet).
  int captionSize_ = 0;
  int tabIndex_ = 0;
};

}  // namespace platform
