// The pieces shared by the screen-reader interfaces of our own widgets: their
// factory, and the interface of a part of a widget (a tab of the strip, a cell
// of the grid) that has no QObject of its own.
#pragma once

#include <QAccessible>
#include <QLatin1String>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <QWindow>

namespace platform {

// QAccessible asks every installed factory for each object, with the class
// name of the object's meta object as the key. The key is compared with the
// widget class's own meta object, so a renamed class or namespace still
// matches; the class must carry Q_OBJECT (without it the key would be its
// base's name, and qobject_cast refuses to compile).
template <class Widget, class Interface>
QAccessibleInterface* AccessibleFactory(const QString& key, QObject* object) {
  if (key != QLatin1String(Widget::staticMetaObject.className())) return nullptr;
  auto* widget = qobject_cast<Widget*>(object);
  return widget != nullptr ? new Interface(widget) : nullptr;
}

// Registers the factory making an Interface for every Widget, once per run;
// later calls do nothing. Nothing is built until an assistive technology asks.
template <class Widget, class Interface>
void InstallAccessibleFactory() {
  static const bool installed =
      (QAccessible::installFactory(&AccessibleFactory<Widget, Interface>), true);
  (void)installed;
}

// Tells an active assistive technology of an event on `object` (on its part
// `child` when that is not -1). Does nothing while accessibility is off.
inline void SendAccessibleEvent(QObject* object, QAccessible::Event type, int child = -1) {
  if (!QAccessible::isActive()) return;
  QAccessibleEvent event(object, type);
  if (child >= 0) event.setChild(child);
  QAccessible::updateAccessibility(&event);
}

// A part of a widget as a screen reader sees it: a leaf with a name and a
// rectangle inside the widget, whose parent is the widget's interface. Parts
// are owned by that interface and registered with QAccessible under an id; the
// widget is held weakly, so a part that outlives it reports itself invalid.
template <class Widget>
class AccessiblePart : public QAccessibleInterface {
 public:
  explicit AccessiblePart(Widget* widget) : widget_(widget) {}

  bool isValid() const override { return !widget_.isNull(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return widget_ ? widget_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return widget_ ? QAccessible::queryAccessibleInterface(widget_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    if (!widget_) return {};
    if (t == QAccessible::Name) return Name(*widget_);
    if (t == QAccessible::Description) return Description(*widget_);
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    if (!widget_) return {};
    const QRect place = Place(*widget_);
    return {widget_->mapToGlobal(place.topLeft()), place.size()};
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!widget_) {
      s.invalid = true;
      return s;
    }
    s.invisible = !widget_->isVisible();
    AddState(*widget_, s);
    return s;
  }

 protected:
  // The widget, or null once it is gone.
  Widget* widget() const { return widget_.data(); }

  // What the part shows, where it lies (in the widget's coordinates) and the
  // states it adds to "invisible while the widget is hidden".
  virtual QString Name(const Widget& widget) const = 0;
  // What a screen reader may add to the name; none unless a part has it.
  virtual QString Description(const Widget&) const { return {}; }
  virtual QRect Place(const Widget& widget) const = 0;
  virtual void AddState(const Widget& widget, QAccessible::State& state) const = 0;

 private:
  QPointer<Widget> widget_;
};

}  // namespace platform
