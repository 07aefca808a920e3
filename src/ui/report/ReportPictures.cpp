#include "ui/report/ReportPictures.h"

#include <QString>

namespace snipcase {

QIcon ReportPicture(int index) {
    if (index < 0 || index >= ReportPictureCount)
        return {};
    return QIcon(QStringLiteral(":/pictures/report%1.png").arg(index));
}

} // namespace snipcase
