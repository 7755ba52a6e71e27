#pragma once

// Console messages as bytes.

#include <string>
#include <string_view>
#include <vector>

#include "engine/messages/message.h"

namespace harbix::test {

/// The bytes that pairs of hexadecimal digits stand for. Blanks between pairs are for the reader.
inline std::string Hex(std::string_view digits) {
  std::string bytes;
  for (size_t i = digits.find_first_not_of(' '); i != std::string_view::npos;
       i = digits.find_first_not_of(' ', i + 2)) {
    bytes += static_cast<char>(std::stoi(std::string(digits.substr(i, 2)), nullptr, 16));
  }
  return bytes;
}

template <typename Message>
std::string Store(Message message) {
  std::vector<uint8_t> block(1 << 17);
  CArchive archive = CArchive::ForStoring(block);
  message.Serialize(archive);
  return std::string(AsChars(block).substr(0, archive.GetPosition()));
}

template <typename Message>
Message Load(std::string_view bytes) {
  CArchive archive = CArchive::ForLoading(AsBytes(bytes));
  Message message;
  message.Serialize(archive);
  return message;
}

}  // namespace harbix::test
