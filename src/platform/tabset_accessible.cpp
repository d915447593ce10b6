#include "platform/tabset_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <vector>

#include "platform/application.h"
#include "platform/qtext.h"
#include "platform/tabset.h"

namespace platform {
namespace {

// One page tab of the strip. Tabs have no QObject of their own; they are owned
// by the list interface and registered with QAccessible under an id.
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  TabAccessible(TTabSet* strip, int index) : strip_(strip), index_(index) {}

  bool isValid() const override { return !strip_.isNull(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return strip_ ? strip_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return strip_ ? QAccessible::queryAccessibleInterface(strip_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    if (!strip_ || t != QAccessible::Name) return {};
    return ToQString(strip_->TabCaption(index_));
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    if (!strip_) return {};
    const QRect r = strip_->TabRect(index_);
    return {strip_->mapToGlobal(r.topLeft()), r.size()};
  }
  QAccessible::Role role() const override { return QAccessible::PageTab; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!strip_) {
      s.invalid = true;
      return s;
    }
    s.selectable = true;
    s.selected = strip_->TabIndex() == index_;
    s.invisible = !strip_->isVisible();
    return s;
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

  // QAccessibleActionInterface
  QStringList actionNames() const override { return {pressAction()}; }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
  void doAction(const QString& name) override {
    if (name != pressAction() || !strip_) return;
    TTabSet* strip = strip_;
    const int index = index_;
    Dispatch([strip, index] { strip->SetTabIndex(index); });
  }

 private:
  QPointer<TTabSet> strip_;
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
    tabIds_.resize(static_cast<std::size_t>(strip()->TabCount()));
    QAccessible::Id& id = tabIds_[static_cast<std::size_t>(index)];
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
    const int index = strip()->TabAt(strip()->mapFromGlobal(QPoint(x, y)));
    return index >= 0 ? child(index) : nullptr;
  }

 private:
  TTabSet* strip() const { return static_cast<TTabSet*>(widget()); }

  mutable std::vector<QAccessible::Id> tabIds_;
};

// QAccessible asks the factories with the class name from the object's meta
// object (Q_OBJECT), namespace included: renaming TTabSet or its namespace, or
// dropping its Q_OBJECT, silently turns this interface off.
QAccessibleInterface* TabSetFactory(const QString& key, QObject* object) {
  if (key != QLatin1String("platform::TTabSet")) return nullptr;
  auto* strip = qobject_cast<TTabSet*>(object);
  return strip ? new TabSetAccessible(strip) : nullptr;
}

}  // namespace

void InstallTabSetAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(&TabSetFactory);
    return true;
  }();
  (void)installed;
}

void NotifyTabSetSelection(TTabSet* strip) {
  if (!QAccessible::isActive()) return;
  QAccessibleEvent event(strip, QAccessible::Selection);
  QAccessible::updateAccessibility(&event);
}

}  // namespace platform
