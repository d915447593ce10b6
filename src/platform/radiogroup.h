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
  TRadioGroup(QWidget* parent, std::string_view sjisCaption, const std::vector<std::string>& sjisItems);
  int ItemIndex() const { return buttons_.checkedId(); }
  void SetItemIndex(int index);
  QAbstractButton* Item(int index) const { return buttons_.button(index); }
  std::function<void()> OnClick;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void LayoutItems();
  QButtonGroup buttons_;
};

}  // namespace platform
