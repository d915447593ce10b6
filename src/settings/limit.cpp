/*
 * Throws RangeError for a text size above kWorkingTextLimit; a size equal to it passes.
 */
#include "settings/limit.h"

#include "settings/working_lines.h"
#include "text/errors.h"
#include "text/sjis.h"

namespace settings {
using namespace text::literals;

void CheckWorkingSize(std::uint64_t size) {
  if (size > kWorkingTextLimit) {
    throw text::RangeError("文字列の大きさが メモ の制限を越えました"_sj);
  }
}

}  // namespace settings
