#include "platform/FolderWatch.h"

#include <QDir>
#include <QFileInfo>

namespace snipcase {

TFolderWatch::TFolderWatch(QString folder, QObject* parent)
    : QObject(parent), folder_(QDir::cleanPath(std::move(folder))) {
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &TFolderWatch::Changed);
    Rewatch();
}

bool TFolderWatch::Watching() const {
    return watcher_.directories().contains(folder_);
}

void TFolderWatch::Rewatch() {
    if (!Watching() && QFileInfo(folder_).isDir())
        (void)watcher_.addPath(folder_);
}

} // namespace snipcase
