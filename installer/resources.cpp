#include "installer/resources.h"

#include <QFile>

// The linker drops a library's resources unless they are named, which Qt only allows out here.
static QString ResourcePath(const char* name) {
  Q_INIT_RESOURCE(installer);
  return QString(":/installer/") + name;
}

namespace harbix {

QIcon LoadInstallerIcon() {
  return QIcon(ResourcePath("icon.png"));
}

QPixmap LoadProductPicture() {
  return {ResourcePath("picture.png")};
}

QString LoadAgreementText() {
  QFile file(ResourcePath("agreement.txt"));
  return file.open(QFile::ReadOnly | QFile::Text) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace harbix
