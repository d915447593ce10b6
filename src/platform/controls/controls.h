// The simple controls: label, push button and one-line edit. They exist so
// that the window's code reads and writes captions and texts as Shift-JIS and
// receives clicks as plain C++ handlers; the look is Qt's.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// A static caption, drawn from the top left and kept whole inside the label
// (see text_fit.h): a face with a taller line moves it up rather than losing
// its bottom strokes.
class TLabel : public QLabel {
 public:
  TLabel(QWidget* parent, std::string_view sjisCaption);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A push button; OnClick runs when it is pressed (mouse release over it, or
// Space while it has the focus). Its caption is centred and kept clear of the
// button's edges in any face.
class TButton : public QPushButton {
 public:
  TButton(QWidget* parent, std::string_view sjisCaption);
  std::function<void()> OnClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A one-line edit the user may type into.
class TEdit : public QLineEdit {
 public:
  explicit TEdit(QWidget* parent);
  std::string Text() const;
  void SetText(std::string_view sjis);
  // A text like the longest it shows (Shift-JIS): when the edit is shown, its
  // line is moved, or its font made smaller, so that such a text stays one
  // pixel clear of its frame in any face (see FitLineEdit). None: as Qt lays
  // it out.
  void SetFitSample(std::string_view sjis);
  void SelectAll();
  // Copies the selection to the system clipboard as plain text (UTF-8 on
  // Linux, where the plain-text clipboard is Unicode). An empty selection
  // leaves the clipboard as it was.
  void CopyToClipboard();

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QString fitSample_;
  bool fitted_ = false;  // text margins set for the current font and sample
};

}  // namespace platform
