// The settings file's two write errors, raised by loading-or-creating and by
// saving alike.
#pragma once

namespace settings {

// "ファイル Calendar.ini を作成できません"
[[noreturn]] void ThrowCannotCreate();
// "ストリームへの書き込みエラー"
[[noreturn]] void ThrowWriteError();

}  // namespace settings
