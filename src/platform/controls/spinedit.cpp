#include "platform/controls/spinedit.h"

#include <qdrawutil.h>

#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <algorithm>

#include "platform/controls/spinedit_line.h"
#include "platform/drawing/appearance.h"
#include "platform/drawing/qtext.h"
#include "platform/drawing/text_fit.h"
#include "platform/system/application.h"

namespace platform {
namespace {

constexpr int kFrame = 2;         // width of the sunken border
constexpr int kButtonWidth = 15;  // width of the arrow buttons
constexpr int kRepeatDelayMs = 400;
constexpr int kRepeatIntervalMs = 100;

QToolButton* MakeArrow(QWidget* parent, Qt::ArrowType arrow, const char* name) {
  auto* button = new QToolButton(parent);
  button->setArrowType(arrow);
  button->setObjectName(QString::fromLatin1(name));
  button->setAccessibleName(QString::fromLatin1(name));
  button->setFocusPolicy(Qt::NoFocus);
  button->setAutoRepeat(true);
  button->setAutoRepeatDelay(kRepeatDelayMs);
  button->setAutoRepeatInterval(kRepeatIntervalMs);
  return button;
}

}  // namespace

TSpinEdit::TSpinEdit(QWidget* parent)
    : QWidget(parent),
      editor_(new SpinEditLine(this)),
      up_(MakeArrow(this, Qt::UpArrow, "up")),
      down_(MakeArrow(this, Qt::DownArrow, "down")) {
  // The editor keeps the palette's window colours (Base, Text), as every edit
  // does, so the field follows a dark desktop palette too.
  editor_->setFrame(false);
  editor_->setText(ToQString(core_.Text()));
  setFocusPolicy(editor_->focusPolicy());
  setFocusProxy(editor_);

  core_.OnTextShown = [this] { ShowCoreText(); };
  core_.OnChange = [this] {
    if (const auto handler = OnChange) handler();
  };
  connect(editor_, &QLineEdit::textEdited, this, &TSpinEdit::UserEdited);
  connect(up_, &QToolButton::pressed, this, &TSpinEdit::ArrowPressed);
  connect(down_, &QToolButton::pressed, this, &TSpinEdit::ArrowPressed);
  connect(up_, &QToolButton::clicked, this, [this] { ArrowStep(up_, +1); });
  connect(down_, &QToolButton::clicked, this, [this] { ArrowStep(down_, -1); });
  PlaceParts();
}

TSpinEdit::~TSpinEdit() { editor_->Detach(); }

void TSpinEdit::SetAccessibleName(std::string_view sjis) {
  setAccessibleName(ToQString(sjis));
  editor_->setAccessibleName(accessibleName());
}

QLineEdit* TSpinEdit::Editor() const { return editor_; }
QAbstractButton* TSpinEdit::UpButton() const { return up_; }
QAbstractButton* TSpinEdit::DownButton() const { return down_; }

void TSpinEdit::ShowCoreText() {
  if (editor_->Composing()) {
    // A write while an input method composes (an arrow button, say) ends the
    // composition: the field shows the written text, caret at the end.
    editor_->EndCompositionForWrite();
    return;
  }
  if (FromQString(editor_->text()) == core_.Text()) return;
  // setText puts the caret at the end; the blocker keeps Qt's own change
  // signals quiet, since the core reports this change itself.
  const QSignalBlocker blocker(editor_);
  editor_->setText(ToQString(core_.Text()));
}

void TSpinEdit::UserEdited(const QString& text) {
  const QString edited = WithAsciiDigits(text);
  if (edited != text) {
    // Full-width digits pasted or dropped in: the ASCII ones, as when typed,
    // the caret where it was (each digit is one character either way).
    const QSignalBlocker blocker(editor_);
    const int cursor = editor_->cursorPosition();
    editor_->setText(edited);
    editor_->setCursorPosition(cursor);
  }
  Dispatch([&] { core_.SetText(FromQString(edited)); });
}

void TSpinEdit::UserStep(int delta) {
  Dispatch([&] { core_.Step(delta); });
  editor_->selectAll();
}

void TSpinEdit::UserLeft() {
  Dispatch([&] { core_.FocusLost(); });
}

void TSpinEdit::ArrowStep(QToolButton* button, int delta) {
  // An error box opened by this step runs its own event loop, in which the
  // button's repeat timer keeps firing: those repeats are dropped, and if the
  // mouse button was released meanwhile (the release went nowhere while the
  // box was up) the arrow is let go.
  if (arrowStepping_) return;
  arrowStepping_ = true;
  UserStep(delta);
  arrowStepping_ = false;
  if (button->isDown() && !(QGuiApplication::mouseButtons() & Qt::LeftButton))
    button->setDown(false);
}

void TSpinEdit::ArrowPressed() {
  if (!editor_->hasFocus()) editor_->setFocus(Qt::OtherFocusReason);
  // A composition still open is ended by the step itself.
  if (!editor_->Composing()) editor_->selectAll();
}

void TSpinEdit::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QBrush fill = palette().brush(QPalette::Base);
  qDrawWinPanel(&painter, rect(), palette(), /*sunken=*/true, &fill);
}

void TSpinEdit::resizeEvent(QResizeEvent*) { PlaceParts(); }

void TSpinEdit::showEvent(QShowEvent* event) {
  // Before the first frame that shows the field; until then the editor lays
  // out its text in the inherited font, which is already loaded.
  if (!digitFontSet_) {
    digitFontSet_ = true;
    editor_->setFont(DigitFont(PixelSizeOf(font())));
    FitLineEdit(*editor_, QStringLiteral("-0123456789"));
  }
  QWidget::showEvent(event);
}

void TSpinEdit::PlaceParts() {
  const QRect inner = rect().adjusted(kFrame, kFrame, -kFrame, -kFrame);
  const int buttonWidth = std::min(kButtonWidth, std::max(0, inner.width()));
  const int upHeight = inner.height() / 2;
  const int buttonLeft = inner.left() + inner.width() - buttonWidth;
  up_->setGeometry(buttonLeft, inner.top(), buttonWidth, upHeight);
  down_->setGeometry(buttonLeft, inner.top() + upHeight, buttonWidth, inner.height() - upHeight);
  editor_->setGeometry(inner.left(), inner.top(), inner.width() - buttonWidth, inner.height());
}

}  // namespace platform
