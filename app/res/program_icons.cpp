#include "app/res/program_icons.h"

// The linker leaves a library's resources out unless something names them, and the macro that does
// so only works outside every namespace.
static void LinkProgramIcons() {
  Q_INIT_RESOURCE(program_icons);
}

namespace harbix {

QIcon LoadIcon(ProgramIcon icon) {
  LinkProgramIcons();
  switch (icon) {
    case ProgramIcon::Page:
      return QIcon(":/icons/page.png");
    case ProgramIcon::Padlock:
      return QIcon(":/icons/padlock.png");
    case ProgramIcon::Program:
      break;
  }
  return QIcon(":/icons/program.png");
}

}  // namespace harbix
