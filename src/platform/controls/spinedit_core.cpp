#include "platform/controls/spinedit_core.h"

#include <optional>
#include <utility>

#include "text/integer.h"

namespace platform {

std::int32_t SpinEditCore::Value() const {
  const auto value = text::TryStrToInt(text_);
  return value ? *value : min_;
}

void SpinEditCore::SetValue(std::int32_t v) {
  // Checked one after the other, so crossed limits still give a defined result.
  if (min_ != max_) {
    if (v < min_) {
      v = min_;
    } else if (v > max_) {
      v = max_;
    }
  }
  SetText(text::IntToStr(v));
}

void SpinEditCore::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  // Copies, so a handler that replaces these functions while it runs does not
  // destroy the one being called.
  if (const auto shown = OnTextShown) shown();
  if (const auto changed = OnChange) changed();
}

void SpinEditCore::Step(std::int32_t delta) {
  // The sum in 32 unsigned bits, read back as two's complement: a step past
  // the largest value wraps to the smallest.
  SetValue(static_cast<std::int32_t>(static_cast<std::uint32_t>(Value()) +
                                     static_cast<std::uint32_t>(delta)));
}

void SpinEditCore::FocusLost() {
  if (min_ == max_) return;
  const std::int32_t v = Value();
  if (v < min_ || v > max_) SetValue(v);
}

}  // namespace platform
