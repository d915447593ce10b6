// The memo's size limit, shared by the line rules and loading.
#pragma once

#include <cstdint>

namespace settings {

// Raises "文字列の大きさが メモ の制限を越えました" when a text of `size` bytes
// would not fit the working lines.
void CheckWorkingSize(std::uint64_t size);

}  // namespace settings
