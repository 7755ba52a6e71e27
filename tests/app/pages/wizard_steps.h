#pragma once

// Steps that fill in the certificate wizard.

#include "tests/support/widgets.h"

namespace harbix::test {

constexpr const char* RESTART_MESSAGE =
    "You must restart Tarvel FTP for these changes to take effect.";

inline ModalStep PassStep1(const std::string& name, const std::string& pass_phrase) {
  return [=](QWidget& step) {
    Type(step, "name", name);
    Type(step, "pass_phrase", pass_phrase);
    Click(step, "ok");
  };
}

inline void TypeRequiredSubject(QWidget& step) {
  Type(step, "common_name", "localhost");
  Type(step, "state_or_province", "Zürich");
  Type(step, "country", "CH");
}

inline void PassStep2(QWidget& step) {
  TypeRequiredSubject(step);
  Click(step, "ok");
}

}  // namespace harbix::test
