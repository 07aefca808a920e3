#include "platform/TrayPictures.h"

#include <QString>

namespace snipcase {

namespace {

QString PicturePath(const char* stem, int index) {
    return QStringLiteral(":/pictures/%1%2.png").arg(QLatin1String(stem)).arg(index);
}

} // namespace

QIcon TrayPicture(int index) {
    if (index < 0 || index >= TrayPictureCount)
        return {};
    return QIcon(PicturePath("tray", index));
}

QIcon MainIcon() {
    return TrayPicture(0);
}

QIcon EditorPicture(TEditorPicture picture) {
    return EditorPicture(static_cast<int>(picture));
}

QIcon EditorPicture(int index) {
    if (index < 0 || index >= EditorPictureCount)
        return {};
    return QIcon(PicturePath("editor", index));
}

QPixmap MarkPicture() {
    return QPixmap(QStringLiteral(":/pictures/mark.png"));
}

QPixmap SortKeyPicture() {
    return QPixmap(QStringLiteral(":/pictures/sortkey.png"));
}

} // namespace snipcase
