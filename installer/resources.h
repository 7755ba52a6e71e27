#pragma once

// What is built into the installer from res/. Whoever ships the product replaces the files there.

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace harbix {

QIcon LoadInstallerIcon();
QPixmap LoadProductPicture();
QString LoadAgreementText();

}  // namespace harbix
