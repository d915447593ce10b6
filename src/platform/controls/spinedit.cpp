#include "platform/controls/spinedit.h"

#include <qdrawutil.h>

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <algorithm>

#include "platform/drawing/appearance.h"
#include "platform/drawing/qtext.h"
#include "platform/drawing/text_fit.h"
#include "platform/system/application.h"
#include "platform/system/environment.h"

namespace platform {
namespace {

// Characters a user may type into a number field. Control characters pass so
// that editing keys (Backspace, Ctrl+V …) keep working.
bool IsTypable(QChar c) {
  if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return true;
  if (c == QLatin1Char('+') || c == QLatin1Char('-')) return true;
  if (c.category() == QChar::Other_Control) return true;
  return DecimalSeparator().contains(c);
}

bool AllTypable(const QString& s) { return std::all_of(s.begin(), s.end(), IsTypable); }

// A Japanese input method in full-width mode (its usual state while typing
// Japanese) sends the digits as ０ to ９ (U+FF10 to U+FF19): typed into a
// number field they are the ASCII digits. Every other character stays as it
// is, full-width signs included.
QString WithAsciiDigits(QString s) {
  for (QChar& c : s) {
    if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19) c = QChar(u'0' + (c.unicode() - 0xFF10));
  }
  return s;
}

// Qt inserts a key's text unless Ctrl is held without Alt (AltGr may come as
// Ctrl+Alt and does type characters).
bool InsertsText(const QKeyEvent* e) {
  const Qt::KeyboardModifiers mods = e->modifiers();
  return !(mods & Qt::ControlModifier) || (mods & Qt::AltModifier);
}

constexpr int kFrame = 2;         // width of the sunken border
constexpr int kButtonWidth = 15;  // width of the arrow buttons
constexpr int kRepeatDelayMs = 400;
constexpr int kRepeatIntervalMs = 100;

}  // namespace

// The edit part: a QLineEdit that does all the editing itself, with typed
// characters filtered before it sees them, the arrow keys turned into steps,
// and focus changes passed to the field.
class SpinEditLine : public QLineEdit {
 public:
  explicit SpinEditLine(TSpinEdit* owner) : QLineEdit(owner), owner_(owner) {}
  // The field is being destroyed: no more calls into it.
  void Detach() { owner_ = nullptr; }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (owner_ != nullptr) {
      switch (e->key()) {
        case Qt::Key_Up:
          owner_->UserStep(+1);
          e->accept();
          return;
        case Qt::Key_Down:
          owner_->UserStep(-1);
          e->accept();
          return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
          QApplication::beep();
          e->accept();
          return;
        default: break;
      }
      if (InsertsText(e)) {
        const QString typed = WithAsciiDigits(e->text());
        if (!AllTypable(typed)) {
          QApplication::beep();
          e->accept();
          return;
        }
        if (typed != e->text()) {
          QKeyEvent ascii(e->type(), e->key(), e->modifiers(), e->nativeScanCode(),
                          e->nativeVirtualKey(), e->nativeModifiers(), typed, e->isAutoRepeat(),
                          static_cast<quint16>(e->count()), e->device());
          QLineEdit::keyPressEvent(&ascii);
          e->setAccepted(ascii.isAccepted());
          return;
        }
      }
    }
    QLineEdit::keyPressEvent(e);
  }

  // An input method's text is typed, not pasted. While it composes, its
  // preedit is shown in the field but is not yet an edit: Qt takes the
  // selection out of the text to show the preedit there, and that is kept
  // from the field (the handlers would reset an empty month to 12 and write
  // it back, which cancels the composition). When the composition ends, the
  // text and selection are put back as they were, and each committed
  // character is then typed as a key press types it: full-width digits as
  // ASCII ones, refused characters dropped with a beep.
  void inputMethodEvent(QInputMethodEvent* e) override {
    if (owner_ == nullptr) {
      QLineEdit::inputMethodEvent(e);
      return;
    }
    e->accept();
    const QString& preedit = e->preeditString();
    const QString& commit = e->commitString();
    if (composing_ && commit.isEmpty() && !preedit.isEmpty()) {
      Quietly(*e);  // the preedit changes: nothing typed yet
      return;
    }
    const bool ended = composing_;
    if (composing_) EndComposition();
    if (e->replacementLength() != 0) {
      // The input method replaces text around the caret: an edit.
      QInputMethodEvent replace;
      replace.setCommitString(QString(), e->replacementStart(), e->replacementLength());
      QLineEdit::inputMethodEvent(&replace);
    }
    TypeCommitted(commit);
    if (!preedit.isEmpty()) {
      StartComposition();
      QInputMethodEvent shown(preedit, e->attributes());
      Quietly(shown);
    } else if (!ended && commit.isEmpty() && e->replacementLength() == 0) {
      QLineEdit::inputMethodEvent(e);  // nothing composed, nothing committed
    }
  }

  // Entering from the keyboard or by the program selects the whole text; a
  // mouse click places the caret, and coming back from a menu or another
  // window keeps the selection as it was.
  void focusInEvent(QFocusEvent* e) override {
    QLineEdit::focusInEvent(e);
    switch (e->reason()) {
      case Qt::MouseFocusReason:
      case Qt::PopupFocusReason:
      case Qt::ActiveWindowFocusReason: break;
      default: selectAll(); break;
    }
  }

  // Opening a context menu or switching windows does not leave the field.
  void focusOutEvent(QFocusEvent* e) override {
    QLineEdit::focusOutEvent(e);
    if (owner_ == nullptr) return;
    // Whatever the input method does with a composition left behind, it was
    // not typed here; a commit that still comes is typed where the caret is.
    if (composing_) EndComposition();
    if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason) return;
    owner_->UserLeft();
  }

 private:
  friend class TSpinEdit;

  // Passes an input-method event to Qt with the editor's signals blocked, so
  // that what it does to the text is not reported.
  void Quietly(QInputMethodEvent& e) {
    const QSignalBlocker blocker(this);
    QLineEdit::inputMethodEvent(&e);
  }

  // A preedit is about to be shown: remembers the selection (or the caret)
  // that Qt is going to replace with it.
  void StartComposition() {
    composing_ = true;
    cursor_ = cursorPosition();
    anchor_ = cursor_;
    if (hasSelectedText()) {
      const int start = selectionStart();
      anchor_ = cursor_ == start ? start + static_cast<int>(selectedText().size()) : start;
    }
  }

  // The composition is over (committed, cancelled, or given up): the preedit
  // goes, and the field shows the core's text with the selection or caret it
  // had when the composition started. Nothing is reported.
  void EndComposition() {
    composing_ = false;
    QInputMethodEvent none;
    Quietly(none);
    const QSignalBlocker blocker(this);
    const QString shown = ToQString(owner_->Text());
    if (text() != shown) setText(shown);
    const int length = static_cast<int>(shown.size());
    const int anchor = std::clamp(anchor_, 0, length);
    const int cursor = std::clamp(cursor_, 0, length);
    if (anchor == cursor) {
      setCursorPosition(cursor);
    } else {
      setSelection(anchor, cursor - anchor);
    }
  }

  // Each committed character as a key press of it: inserted over the
  // selection or at the caret, and reported on its own, so that the field's
  // reactions run keystroke by keystroke.
  void TypeCommitted(const QString& commit) {
    bool refused = false;
    for (const QChar c : WithAsciiDigits(commit)) {
      if (!IsTypable(c)) {
        refused = true;
        continue;
      }
      insert(QString(c));
    }
    if (refused) QApplication::beep();
  }

  TSpinEdit* owner_;
  bool composing_ = false;  // a preedit is shown and its text not yet typed
  int anchor_ = 0;          // the selection's fixed end when the preedit started
  int cursor_ = 0;          // the caret when the preedit started
};

namespace {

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
  if (editor_->composing_) {
    // A write while an input method composes (an arrow button, say) ends the
    // composition: the field shows the written text, caret at the end.
    editor_->EndComposition();
    editor_->end(false);
    return;
  }
  if (FromQString(editor_->text()) == core_.Text()) return;
  // setText puts the caret at the end; the blocker keeps Qt's own change
  // signals quiet, since the core reports this change itself.
  const QSignalBlocker blocker(editor_);
  editor_->setText(ToQString(core_.Text()));
}

void TSpinEdit::UserEdited(const QString& text) {
  Dispatch([&] { core_.SetText(FromQString(text)); });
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
  editor_->selectAll();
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
