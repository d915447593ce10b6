// The error a call raises, as tests compare it.
#pragma once

#include <functional>
#include <string>

#include "text/errors.h"
#include "text/sjis.h"

// The message of the `Error` that `call` raises, in UTF-8 so that tables can
// hold it as a readable literal, or "" when the call returns. An exception of
// any other type is not caught: the test fails on it.
template <class Error = text::ProgramError>
std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Error& error) {
    return text::SjisToUtf8(error.Message());
  }
  return {};
}
