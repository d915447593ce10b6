// A captioned group of radio buttons, one of which is selected (ItemIndex, −1
// for none). OnClick runs whenever the selected item changes, by mouse or
// keyboard; selecting the item already selected runs nothing.
#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class TRadioGroup : public QGroupBox {
 public:
  TRadioGroup(QWidget* parent, std::string_view sjisCaption,
              const std::vector<std::string>& sjisItems);
  int ItemIndex() const { return buttons_.checkedId(); }
  void SetItemIndex(int index);
  QAbstractButton* Item(int index) const { return buttons_.button(index); }
  // The group's character height, taken when it is first shown or one of its
  // items first used: a group on a page that start-up leaves hidden costs no
  // font load (a second size is a fontconfig match over every installed face)
  // before the first frame.
  void SetFontPixelHeight(int pixelHeight);
  std::function<void()> OnClick;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayoutItems();
  void TakeFont();
  QButtonGroup buttons_;
  int pixelHeight_ = 0;  // 0: the window's font, or already set
};

}  // namespace platform
