/*
 * The Shift-JIS bytes in text_ are the master copy and the editor shows a converted one. SetText
 * carries bytes to the editor, at once or after a hold; textChanged carries the user's edits back.
 * settingText_ keeps the two directions apart.
 */
#include "platform/controls/memo.h"

#include <utility>

#include "platform/drawing/qtext.h"

namespace platform {

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (!settingText_) TakeUserEdit();
  });
}

void TMemo::SetText(std::string sjis) {
  if (sjis == text_) return;
  text_ = std::move(sjis);
  waiting_ = true;
  if (!held_) ShowText();
}

void TMemo::HoldText() { held_ = true; }

void TMemo::ReleaseText() {
  held_ = false;
  if (waiting_) ShowText();
}

void TMemo::showEvent(QShowEvent* event) {
  ReleaseText();
  QPlainTextEdit::showEvent(event);
}

void TMemo::ShowText() {
  waiting_ = false;
  // setPlainText emits textChanged; without this flag TakeUserEdit would overwrite text_, turning
  // a lone LF into CR LF.
  settingText_ = true;
  // The widget shows the lines; CR LF becomes the editor's own line break.
  QString shown = ToQString(text_);
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  setPlainText(shown);
  settingText_ = false;
}

void TMemo::TakeUserEdit() {
  QString edited = toPlainText();
  edited.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  text_ = FromQString(edited);
}

}  // namespace platform
