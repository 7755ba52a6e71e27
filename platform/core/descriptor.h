#pragma once

#include <utility>

namespace harbix::os {

/// Owns one descriptor of the host and closes it.
class CDescriptor {
 public:
  CDescriptor() = default;

  /// Takes the result of a system call: a negative number makes an empty object.
  explicit CDescriptor(int number) : number_(number) {}

  CDescriptor(CDescriptor&& other) noexcept : number_(other.Release()) {}
  CDescriptor& operator=(CDescriptor&& other) noexcept;
  ~CDescriptor() { Close(); }

  explicit operator bool() const { return number_ >= 0; }
  int Get() const { return number_; }

  /// Gives the descriptor up without closing it.
  int Release() { return std::exchange(number_, -1); }

  /// False when the host reports an error, which `errno` then names. Empty afterwards either way.
  bool Close();

 private:
  int number_ = -1;
};

}  // namespace harbix::os
