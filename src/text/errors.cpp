/*
 * Builds two range errors, each carrying its own fixed Shift-JIS message.
 */
#include "text/errors.h"

#include "text/sjis.h"

namespace text {
using namespace literals;

RangeError DateRangeError() { return RangeError("日付に変換できない値が渡されました"_sj); }

RangeError TabIndexRangeError() { return RangeError("タブインデックスが範囲を超えています"_sj); }

}  // namespace text
