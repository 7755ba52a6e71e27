#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace harbix::test {

/// Sets the zone of this process's local time while it lives, as if the device had been set to
/// another place. `zone` is a `TZ` value such as "JST-9", which needs no zone files.
class CTimeZone {
 public:
  explicit CTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    Set(zone);
  }
  CTimeZone(const CTimeZone&) = delete;
  CTimeZone& operator=(const CTimeZone&) = delete;
  ~CTimeZone() { Set(saved_ ? saved_->c_str() : nullptr); }

 private:
  static void Set(const char* zone) {
    if (zone != nullptr) {
      setenv("TZ", zone, 1);
    } else {
      unsetenv("TZ");
    }
    tzset();  // Local time is worked out from the zone that was read last.
  }

  std::optional<std::string> saved_;
};

}  // namespace harbix::test
