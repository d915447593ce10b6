#include "platform/controls/radiogroup.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QRadioButton>
#include <QStyleOptionGroupBox>
#include <QStylePainter>

#include "platform/drawing/appearance.h"
#include "platform/drawing/qtext.h"
#include "platform/drawing/text_fit.h"
#include "platform/system/application.h"

namespace platform {

TRadioGroup::TRadioGroup(QWidget* parent, std::string_view sjisCaption,
                         const std::vector<std::string>& sjisItems)
    : QGroupBox(ToQString(sjisCaption), parent) {
  int id = 0;
  for (const std::string& item : sjisItems) {
    auto* button = new QRadioButton(ToQString(item), this);
    button->installEventFilter(this);
    buttons_.addButton(button, id++);
  }
  connect(&buttons_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked && OnClick) Dispatch(OnClick);
  });
}

void TRadioGroup::SetItemIndex(int index) {
  if (index == ItemIndex()) return;
  if (QAbstractButton* button = buttons_.button(index)) {
    button->setChecked(true);
  } else if (QAbstractButton* checked = buttons_.checkedButton()) {
    buttons_.setExclusive(false);
    checked->setChecked(false);
    buttons_.setExclusive(true);
  }
}

void TRadioGroup::SetFontPixelHeight(int pixelHeight) {
  pixelHeight_ = pixelHeight;
  if (isVisible()) TakeFont();
}

void TRadioGroup::TakeFont() {
  if (pixelHeight_ == 0) return;
  setFont(GothicFont(pixelHeight_));
  pixelHeight_ = 0;
}

bool TRadioGroup::eventFilter(QObject* watched, QEvent* event) {
  // An item used before the group was ever shown (a press, a key, the focus)
  // meets it in the group's own font, so that it lies where it is drawn.
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::FocusIn: TakeFont(); break;
    default: break;
  }
  // The items stand in one column, where Qt moves only by Up and Down (to the
  // item whose place lies that way). Left and Right move as Up and Down do,
  // as arrow keys do in a group of radio buttons on every desktop: the item
  // before or after is focused and chosen, with no wrap at the ends.
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) {
      QKeyEvent vertical(QEvent::KeyPress, key->key() == Qt::Key_Left ? Qt::Key_Up : Qt::Key_Down,
                         key->modifiers(), QString(), key->isAutoRepeat(), key->count());
      QCoreApplication::sendEvent(watched, &vertical);
      event->setAccepted(vertical.isAccepted());
      return true;
    }
  }
  return QGroupBox::eventFilter(watched, event);
}

void TRadioGroup::showEvent(QShowEvent* event) {
  TakeFont();
  QGroupBox::showEvent(event);
}

void TRadioGroup::paintEvent(QPaintEvent*) {
  // The frame as the style draws it; the caption one pixel clear of the
  // group's edges, where the style would start it at the very edge.
  QStylePainter painter(this);
  QStyleOptionGroupBox option;
  initStyleOption(&option);
  const QRect label =
      style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
  option.subControls &= ~QStyle::SC_GroupBoxLabel;
  painter.drawComplexControl(QStyle::CC_GroupBox, option);
  painter.setPen(palette().color(QPalette::WindowText));
  DrawFittedText(painter, font(), label.adjusted(1, 1, 1, 0) & rect().adjusted(1, 1, -1, -1),
                 Qt::AlignLeft | Qt::AlignVCenter, title());
}

void TRadioGroup::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  LayoutItems();
}

// The style's content area follows the caption's font: a new font (the one
// taken when the group is first shown) moves it, and the items with it.
void TRadioGroup::changeEvent(QEvent* event) {
  QGroupBox::changeEvent(event);
  if (event->type() == QEvent::ContentsRectChange) LayoutItems();
}

// The items share the style's content area, inside the frame and under the
// caption, in rows of equal height top to bottom (a pixel left over goes to
// the lower rows), so that every item's text has the same room whatever the
// face's ascent and descent.
void TRadioGroup::LayoutItems() {
  const QList<QAbstractButton*> items = buttons_.buttons();
  if (items.isEmpty()) return;
  const QRect area = contentsRect().adjusted(4, 0, -2, 0);
  const int rows = static_cast<int>(items.size());
  for (int i = 0; i < rows; ++i) {
    const int top = area.top() + i * area.height() / rows;
    const int bottom = area.top() + (i + 1) * area.height() / rows;
    items[i]->setGeometry(area.left(), top, area.width(), bottom - top);
  }
}

}  // namespace platform
