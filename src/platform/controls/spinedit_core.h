// The number field's rules, without a window: the text it shows, how that text
// reads as a value, how a written value is clamped, and when a change is
// reported. TSpinEdit feeds keyboard, mouse and focus into this and shows its
// text; tests drive it directly.
//
// Promises:
// - Reading never fails: a text that is not an integer reads as MinValue().
// - A write clamps to MinValue()…MaxValue() only when the two differ; setting
//   the limits only stores them.
// - OnChange runs synchronously, exactly once for every real change of the
//   text, and never for a write of the text already shown. A write made inside
//   OnChange runs OnChange again, to its end, before that write returns; the new
//   text is stored (and OnTextShown told) before OnChange runs.
// - Exceptions thrown by OnChange pass through unchanged; the text written
//   stays.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

class SpinEditCore {
 public:
  // The value of the text by the integer-text rule, MinValue() when the text is
  // not an integer. The text itself is never clamped on reading.
  std::int32_t Value() const;
  // Writes the plain decimal text of v, first brought into MinValue()…
  // MaxValue() when those differ (a value below the lowest becomes the lowest,
  // else one above the highest becomes the highest).
  void SetValue(std::int32_t v);

  std::int32_t MinValue() const { return min_; }
  std::int32_t MaxValue() const { return max_; }
  // Only store the limit; the shown text is left as it is.
  void SetMinValue(std::int32_t v) { min_ = v; }
  void SetMaxValue(std::int32_t v) { max_ = v; }

  // The shown text, Shift-JIS bytes.
  const std::string& Text() const { return text_; }
  // Replaces the text (a user edit, a paste, a program write); reports once when
  // it differs from the shown text in any byte.
  void SetText(std::string text);

  // Adds delta to the value read, wrapping in 32 bits, and writes the result
  // with the clamp of SetValue.
  void Step(std::int32_t delta);

  // Leaving the field: rewrites the value (which clamps it) only when the
  // limits differ and the value read lies outside them, so a text that is not
  // an integer stays as typed.
  void FocusLost();

  // Called once per real text change, after the text is stored.
  std::function<void()> OnChange;
  // Called just before OnChange, so a view can show the new text first.
  std::function<void()> OnTextShown;

 private:
  std::string text_ = "0";
  std::int32_t min_ = 0;
  std::int32_t max_ = 0;
};

}  // namespace platform
