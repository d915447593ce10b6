/*
 * Thin wrappers over Qt's label, button and line edit: callers pass and get std::string text,
 * converted at this border, and clicks reach the program through Dispatch.
 */
#include "platform/controls.h"

#include <QClipboard>
#include <QGuiApplication>

#include "platform/application.h"
#include "platform/qtext.h"

namespace platform {

TLabel::TLabel(QWidget* parent, std::string_view sjisCaption)
    : QLabel(ToQString(sjisCaption), parent) {
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

TButton::TButton(QWidget* parent, std::string_view sjisCaption)
    : QPushButton(ToQString(sjisCaption), parent) {
  // Otherwise Return in a dialog could press the button.
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, [this] {
    // OnClick is read at each click, so it may be set or replaced after construction.
    if (OnClick) Dispatch(OnClick);
  });
}

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {}

std::string TEdit::Text() const { return FromQString(text()); }

void TEdit::SetText(std::string_view sjis) { setText(ToQString(sjis)); }

void TEdit::SelectAll() { selectAll(); }

void TEdit::CopyToClipboard() {
  // With nothing selected the clipboard keeps its content.
  if (!hasSelectedText()) return;
  QGuiApplication::clipboard()->setText(selectedText(), QClipboard::Clipboard);
}

}  // namespace platform
