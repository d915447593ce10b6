/*
 * Answers accessibility queries about a tab strip by asking the strip at each call, so no caption,
 * rectangle or selection is stored here. The list hands out one object per tab, which keeps just
 * its index and passes it back to the strip. A press runs the other way, through Dispatch into
 * SetTabIndex, where OnChange can still refuse it.
 */
#include "platform/controls/tabset_accessible.h"

#include <QAccessibleWidget>
#include <vector>

#include "platform/controls/accessible.h"
#include "platform/controls/tabset.h"
#include "platform/drawing/qtext.h"
#include "platform/system/application.h"

namespace platform {
namespace {

// One page tab of the strip, with a press action that selects it.
class TabAccessible : public AccessiblePart<TTabSet>, public QAccessibleActionInterface {
 public:
  TabAccessible(TTabSet* strip, int index) : AccessiblePart(strip), index_(index) {}

  QAccessible::Role role() const override { return QAccessible::PageTab; }
  // The cast comes before the conversion to void* because the action interface is a second base,
  // at another address than this.
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

  // QAccessibleActionInterface
  QStringList actionNames() const override { return {pressAction()}; }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
  void doAction(const QString& name) override {
    TTabSet* strip = widget();
    if (name != pressAction() || strip == nullptr) return;
    const int index = index_;
    // Captures the strip and a copy of the index, not this, so the selection does not depend on
    // this object still existing.
    Dispatch([strip, index] { strip->SetTabIndex(index); });
  }

 protected:
  QString Name(const TTabSet& strip) const override { return ToQString(strip.TabCaption(index_)); }
  QRect Place(const TTabSet& strip) const override { return strip.TabRect(index_); }
  void AddState(const TTabSet& strip, QAccessible::State& s) const override {
    s.selectable = true;
    s.selected = strip.TabIndex() == index_;
  }

 private:
  int index_;
};

// The strip as a page tab list. The tabs are made on first request and live as
// long as this interface, which QAccessible deletes with the widget.
class TabSetAccessible : public QAccessibleWidget {
 public:
  explicit TabSetAccessible(TTabSet* strip) : QAccessibleWidget(strip, QAccessible::PageTabList) {}
  ~TabSetAccessible() override {
    for (QAccessible::Id id : tabIds_) {
      if (id != 0) QAccessible::deleteAccessibleInterface(id);
    }
  }

  int childCount() const override { return strip()->TabCount(); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= strip()->TabCount()) return nullptr;
    // Added slots are 0, meaning not made yet: with three tabs, a first request for index 1 leaves
    // {0, id, 0}.
    tabIds_.resize(static_cast<std::size_t>(strip()->TabCount()));
    QAccessible::Id& id = tabIds_[static_cast<std::size_t>(index)];
    // Registration hands the object to QAccessible's cache; keeping the id returns the same object
    // next time, which indexOfChild's pointer comparison relies on.
    if (id == 0) id = QAccessible::registerAccessibleInterface(new TabAccessible(strip(), index));
    return QAccessible::accessibleInterface(id);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (std::size_t i = 0; i < tabIds_.size(); ++i) {
      if (tabIds_[i] != 0 && QAccessible::accessibleInterface(tabIds_[i]) == child) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    // The point arrives in screen coordinates, while TabAt works in the strip's own.
    const int index = strip()->TabAt(strip()->mapFromGlobal(QPoint(x, y)));
    return index >= 0 ? child(index) : nullptr;
  }

 private:
  TTabSet* strip() const { return static_cast<TTabSet*>(widget()); }

  // Mutable because child() is const yet fills it.
  mutable std::vector<QAccessible::Id> tabIds_;
};

}  // namespace

void InstallTabSetAccessibility() { InstallAccessibleFactory<TTabSet, TabSetAccessible>(); }

void NotifyTabSetSelection(TTabSet* strip) { SendAccessibleEvent(strip, QAccessible::Selection); }

}  // namespace platform
