/*
 * Draws a horizontal strip of page tabs, turns left clicks into selection changes and presents the
 * tabs to screen readers. The constructor converts the Shift-JIS captions into labels, and
 * LayoutTabs derives one rectangle per label; painting, hit testing and the accessible tabs share
 * those rectangles, so they must be rebuilt when the font or height changes. A mouse press and a
 * screen reader's press action both reach SetTabIndex through Dispatch, where OnChange can refuse
 * the new tab before it is stored, repainted and announced.
 */
#include "platform/tabset.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "platform/application.h"
#include "platform/qtext.h"
#include "text/errors.h"
#include "text/sjis.h"

namespace platform {
using namespace text::literals;

namespace {

constexpr int kTabPadding = 10;  // space left and right of a caption
constexpr int kFirstTabLeft = 4;

// One page tab of the strip, as a screen reader sees it; its press action
// selects it as a mouse press would.
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  TabAccessible(TTabSet* strip, int index) : strip_(strip), index_(index) {}
  bool isValid() const override { return strip_ != nullptr; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return strip_->window()->windowHandle(); }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(strip_); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name ? ToQString(strip_->TabCaption(index_)) : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    // TabRect is relative to the strip, while accessibility clients expect screen coordinates, so
    // the corner is mapped and the size kept.
    const QRect r = strip_->TabRect(index_);
    return QRect(strip_->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override { return QAccessible::PageTab; }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.selectable = true;
    s.selected = strip_->TabIndex() == index_;
    s.invisible = !strip_->isVisible();
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    // With two base classes the action part sits at its own address in the object; the cast must
    // come before the conversion to void*, or the caller would get the wrong base.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
  void doAction(const QString& name) override {
    if (name != pressAction()) return;
    // The lambda takes copies instead of this, so it does not depend on this interface object
    // still existing when it runs.
    TTabSet* strip = strip_;
    const int index = index_;
    Dispatch([strip, index] { strip->SetTabIndex(index); });
  }

 private:
  TTabSet* strip_;
  int index_;
};

// The strip itself: a page tab list whose children are the tabs.
class TabSetAccessible : public QAccessibleWidget {
 public:
  explicit TabSetAccessible(TTabSet* strip)
      : QAccessibleWidget(strip, QAccessible::PageTabList), strip_(strip) {}
  ~TabSetAccessible() override {
    // The tabs were registered by child() and have no QObject whose end would remove them, so the
    // list deletes them itself.
    for (QAccessible::Id id : ids_) QAccessible::deleteAccessibleInterface(id);
  }
  int childCount() const override { return strip_->TabCount(); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= strip_->TabCount()) return nullptr;
    // The first valid request registers the whole row in index order, so position i in ids_ is tab
    // i; later requests return the same interfaces.
    if (ids_.size() != static_cast<std::size_t>(strip_->TabCount())) {
      for (int i = 0; i < strip_->TabCount(); ++i) {
        ids_.push_back(QAccessible::registerAccessibleInterface(new TabAccessible(strip_, i)));
      }
    }
    return QAccessible::accessibleInterface(ids_[static_cast<std::size_t>(index)]);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    // Searches just the tabs already registered: before the first child() call the answer is -1.
    for (std::size_t i = 0; i < ids_.size(); ++i) {
      if (QAccessible::accessibleInterface(ids_[i]) == child) return static_cast<int>(i);
    }
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const int index = strip_->TabAt(strip_->mapFromGlobal(QPoint(x, y)));
    return index >= 0 ? child(index) : nullptr;
  }

 private:
  TTabSet* strip_;
  mutable std::vector<QAccessible::Id> ids_;
};

QAccessibleInterface* TabSetFactory(const QString& className, QObject* object) {
  // The name includes the namespace, and the static_cast below relies on this match. For other
  // classes nullptr lets Qt go on to its other factories.
  if (className == QLatin1String("platform::TTabSet") && object && object->isWidgetType()) {
    return new TabSetAccessible(static_cast<TTabSet*>(object));
  }
  return nullptr;
}

}  // namespace

TTabSet::TTabSet(QWidget* parent, std::vector<std::string> sjisTabs)
    : QWidget(parent), tabs_(std::move(sjisTabs)) {
  // A static initializer runs once per process, so further strips do not install the factory
  // again.
  static const bool factoryInstalled = (QAccessible::installFactory(TabSetFactory), true);
  (void)factoryInstalled;
  setFocusPolicy(Qt::NoFocus);
  // Labels must be filled before LayoutTabs, which measures them.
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
  // Choosing the current tab again ends here, without calling OnChange. Otherwise -1 (no tab) up
  // to the last index is accepted: with three tabs, -1 to 2 pass and 3 throws.
  if (index == tabIndex_) return;
  if (index < -1 || index >= TabCount()) {
    throw text::RangeError("タブインデックスが範囲を超えています"_sj);
  }
  bool allow = true;
  // The handler runs while tabIndex_ still holds the old tab; clearing allow leaves the selection
  // as it was. Without a handler the change goes through.
  if (OnChange) OnChange(index, allow);
  if (!allow) return;
  tabIndex_ = index;
  update();
  // Sent after tabIndex_ is set, so a client that asks for the tab's state in response sees the
  // new selection.
  if (QAccessible::isActive()) {
    QAccessibleEvent event(this, QAccessible::Selection);
    QAccessible::updateAccessibility(&event);
  }
}

void TTabSet::LayoutTabs() {
  const QFontMetrics metrics(font());
  rects_.clear();
  int left = kFirstTabLeft;
  for (const QString& label : labels_) {
    // A caption 30 pixels wide gives a tab of 50: the first covers x 4 to 53 and the next starts
    // at 54. The height leaves 3 pixels free below, but stays at least 1 in a very low strip.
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
  p.setPen(pal.color(QPalette::Shadow));
  p.drawLine(0, 0, width() - 1, 0);
  p.setFont(font());
  for (int i = 0; i < TabCount(); ++i) {
    QRect r = rects_[static_cast<std::size_t>(i)];
    const bool selected = i == tabIndex_;
    // Unselected tabs start one row lower, leaving the top line visible, and end two rows higher.
    // With a height of 24, the selected tab spans rows 0 to 20 and the others 1 to 18. r is a
    // copy, so the clickable area stays full size.
    if (!selected) r.adjust(0, 1, 0, -2);
    p.fillRect(r.adjusted(1, 0, -1, -1), pal.color(QPalette::Button));
    p.setPen(pal.color(QPalette::Shadow));
    p.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
    p.drawLine(r.left() + 1, r.bottom(), r.right() - 1, r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom() - 1);
    if (selected) {
      p.setPen(pal.color(QPalette::Button));
      p.drawLine(r.left() + 1, 0, r.right() - 1, 0);  // open towards the page
      p.setPen(pal.color(QPalette::Light));
      p.drawLine(r.left() + 1, 1, r.left() + 1, r.bottom() - 1);
    }
    p.setPen(pal.color(QPalette::ButtonText));
    p.drawText(r, Qt::AlignCenter, labels_[static_cast<std::size_t>(i)]);
  }
}

void TTabSet::resizeEvent(QResizeEvent*) { LayoutTabs(); }

void TTabSet::changeEvent(QEvent* event) {
  // Tab widths come from the font's metrics, so old rectangles would no longer fit the captions.
  if (event->type() == QEvent::FontChange) LayoutTabs();
  QWidget::changeEvent(event);
}

void TTabSet::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int index = TabAt(event->position().toPoint());
  // Presses in the gap before the first tab or beyond the last one change nothing.
  if (index < 0) return;
  Dispatch([this, index] { SetTabIndex(index); });
}

}  // namespace platform
