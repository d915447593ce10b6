#include "platform/controls/tabset.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <utility>

#include "platform/controls/tabset_accessible.h"
#include "platform/drawing/pixel_lines.h"
#include "platform/drawing/qtext.h"
#include "platform/drawing/text_fit.h"
#include "platform/system/application.h"
#include "text/messages.h"
#include "text/sjis.h"

namespace platform {
using namespace text::literals;

namespace {

constexpr int kTabPadding = 10;  // space left and right of a caption
constexpr int kFirstTabLeft = 4;

}  // namespace

text::RangeError TabIndexRangeError() {
  return text::RangeError(text::messages::TabIndexOutOfRange());
}

TTabSet::TTabSet(QWidget* parent, std::vector<std::string> sjisTabs)
    : QWidget(parent), tabs_(std::move(sjisTabs)) {
  InstallTabSetAccessibility();
  setFocusPolicy(Qt::NoFocus);
  for (const std::string& tab : tabs_) labels_.push_back(ToQString(tab));
  LayoutTabs();
}

std::string TTabSet::TabCaption(int index) const {
  return index >= 0 && index < TabCount() ? tabs_[static_cast<std::size_t>(index)] : std::string();
}

QRect TTabSet::TabRect(int index) const {
  return index >= 0 && index < TabCount() ? rects_[static_cast<std::size_t>(index)] : QRect();
}

int TTabSet::TabAt(QPoint pos) const {
  for (int i = 0; i < TabCount(); ++i) {
    if (rects_[static_cast<std::size_t>(i)].contains(pos)) return i;
  }
  return -1;
}

void TTabSet::SetTabIndex(int index) {
  if (index == tabIndex_) return;
  if (index < -1 || index >= TabCount()) {
    throw TabIndexRangeError();
  }
  bool allow = true;
  if (OnChange) OnChange(index, allow);
  if (!allow) return;
  tabIndex_ = index;
  update();
  NotifyTabSetSelection(this);
}

void TTabSet::SelectNext(bool forward) {
  if (TabCount() == 0) return;
  const int next =
      forward ? (tabIndex_ + 1) % TabCount() : (tabIndex_ <= 0 ? TabCount() : tabIndex_) - 1;
  SetTabIndex(next);
}

void TTabSet::LayoutTabs() {
  const QFontMetrics metrics(font());
  rects_.clear();
  captionSize_ = 0;
  int left = kFirstTabLeft;
  for (const QString& label : labels_) {
    const int width = metrics.horizontalAdvance(label) + 2 * kTabPadding;
    rects_.emplace_back(left, 0, width, std::max(height() - 3, 1));
    left += width;
  }
}

void TTabSet::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  p.fillRect(rect(), pal.color(QPalette::Mid));
  // The line the tabs hang from, under the page above.
  DrawPixelLine(p, {0, 0}, {width() - 1, 0}, pal.color(QPalette::Shadow));
  // An unselected tab is drawn a pixel lower and two shorter than its place;
  // its caption's box, clear of the tab's lines in any face.
  const auto textBox = [](const QRect& tab) { return tab.adjusted(2, 1, -2, -2); };
  const auto unselected = [](QRect tab) { return tab.adjusted(0, 1, 0, -2); };
  // Every caption in one size, the largest at which each fits the shorter,
  // unselected kind of tab, so that the selected tab's caption is not the
  // only one at full size. (Drawn from the font's own height, scaled where
  // that is what Qt would draw: no font engine of the smaller height.)
  if (captionSize_ == 0) {
    std::vector<QRect> boxes;
    for (const QRect& tab : rects_) boxes.push_back(textBox(unselected(tab)));
    captionSize_ = LargestCommonPixelSize(font(), labels_, boxes);
  }
  const int captionSize = captionSize_;
  for (int i = 0; i < TabCount(); ++i) {
    QRect r = rects_[static_cast<std::size_t>(i)];
    const bool selected = i == tabIndex_;
    if (!selected) r = unselected(r);
    p.fillRect(r.adjusted(1, 0, -1, -1), pal.color(QPalette::Button));
    const QColor shadow = pal.color(QPalette::Shadow);
    DrawPixelLine(p, {r.left(), r.top()}, {r.left(), r.bottom() - 1}, shadow);
    DrawPixelLine(p, {r.left() + 1, r.bottom()}, {r.right() - 1, r.bottom()}, shadow);
    DrawPixelLine(p, {r.right(), r.top()}, {r.right(), r.bottom() - 1}, shadow);
    if (selected) {
      // Open towards the page.
      DrawPixelLine(p, {r.left() + 1, 0}, {r.right() - 1, 0}, pal.color(QPalette::Button));
      DrawPixelLine(p, {r.left() + 1, 1}, {r.left() + 1, r.bottom() - 1},
                    pal.color(QPalette::Light));
    }
    p.setPen(pal.color(QPalette::ButtonText));
    DrawFittedText(p, font(), textBox(r), Qt::AlignCenter, labels_[static_cast<std::size_t>(i)],
                   captionSize);
  }
}

void TTabSet::resizeEvent(QResizeEvent*) { LayoutTabs(); }

void TTabSet::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) LayoutTabs();
  QWidget::changeEvent(event);
}

void TTabSet::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int index = TabAt(event->position().toPoint());
  if (index < 0) return;
  Dispatch([this, index] { SetTabIndex(index); });
}

}  // namespace platform
