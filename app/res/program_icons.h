#pragma once

#include <QIcon>

namespace harbix {

enum class ProgramIcon { Program, Page, Padlock };

/// One of the pictures that `program_icons.qrc` builds into the program.
QIcon LoadIcon(ProgramIcon icon);

}  // namespace harbix
