/*
 * Captions and texts come in as Shift-JIS, are converted by ToQString and are then held by the Qt
 * base widget alone. The label and the button paint that text themselves through DrawFittedText.
 * The edit leaves painting to Qt and has its line fitted when shown, again only after its font or
 * sample changes.
 */
#include "platform/controls/controls.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "platform/drawing/qtext.h"
#include "platform/drawing/text_fit.h"
#include "platform/system/application.h"

namespace platform {

TLabel::TLabel(QWidget* parent, std::string_view sjisCaption)
    : QLabel(ToQString(sjisCaption), parent) {
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(foregroundRole()));
  // One pixel clear of the label's edges, which would cut it.
  DrawFittedText(painter, font(), rect().adjusted(0, 1, 0, -1), Qt::AlignLeft | Qt::AlignTop,
                 text());
}

TButton::TButton(QWidget* parent, std::string_view sjisCaption)
    : QPushButton(ToQString(sjisCaption), parent) {
  // In a dialog, an auto-default button could be pressed by Enter typed in another field.
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, [this] {
    // Calling an empty std::function would throw, so a button without a handler ignores the click.
    if (OnClick) Dispatch(OnClick);
  });
}

void TButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  // With its text cleared, the option makes the style draw the button without a caption, which
  // would otherwise appear twice.
  option.text.clear();
  painter.drawControl(QStyle::CE_PushButton, option);
  painter.setPen(palette().color(QPalette::ButtonText));
  // Inside the two-pixel frame, with one pixel to spare.
  DrawFittedText(painter, font(), rect().adjusted(3, 3, -3, -3), Qt::AlignCenter, text());
}

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {}

void TEdit::changeEvent(QEvent* event) {
  // This only marks the fit as stale; the next show event makes it again.
  if (event->type() == QEvent::FontChange) fitted_ = false;
  QLineEdit::changeEvent(event);
}

void TEdit::SetFitSample(std::string_view sjis) {
  fitSample_ = ToQString(sjis);
  fitted_ = false;
}

void TEdit::showEvent(QShowEvent* event) {
  // A face with a taller line would cut the texts it shows.
  if (!fitted_ && !fitSample_.isEmpty()) {
    FitLineEdit(*this, fitSample_);
    fitted_ = true;  // after the font FitLineEdit may set
  }
  QLineEdit::showEvent(event);
}

std::string TEdit::Text() const { return FromQString(text()); }

void TEdit::SetText(std::string_view sjis) { setText(ToQString(sjis)); }

void TEdit::SelectAll() { selectAll(); }

void TEdit::CopyToClipboard() {
  if (!hasSelectedText()) return;
  QGuiApplication::clipboard()->setText(selectedText(), QClipboard::Clipboard);
}

}  // namespace platform
