// An open file descriptor that is closed, through the table of calls it was
// opened with, when it goes.
#pragma once

#include <utility>

#include "settings/file_calls.h"

namespace settings {

class Descriptor {
 public:
  Descriptor() = default;
  Descriptor(const FileCalls& calls, int fd) : calls_(&calls), fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept
      : calls_(other.calls_), fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      Reset();
      calls_ = other.calls_;
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Reset(); }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Gives the descriptor up without closing it.
  int Release() { return std::exchange(fd_, -1); }
  // Closes it; returns whether the close reported success (true when there
  // was nothing to close).
  bool Close() {
    if (fd_ < 0) return true;
    return calls_->close(std::exchange(fd_, -1)) == 0;
  }

 private:
  void Reset() { static_cast<void>(Close()); }

  const FileCalls* calls_ = nullptr;
  int fd_ = -1;
};

}  // namespace settings
