#pragma once

// Tells when the entries of a folder change: a file created, deleted or renamed in it, by this
// program or another (a script, a sync tool), through inotify (QFileSystemWatcher). Changes of
// a file's contents are not told. A folder that is missing when the watch starts, or that goes
// away, is not watched; Rewatch() tries again.

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

namespace snipcase {

class TFolderWatch final : public QObject {
    Q_OBJECT
public:
    explicit TFolderWatch(QString folder, QObject* parent = nullptr);

    // Whether the folder is watched now.
    bool Watching() const;
    // Watches the folder again when it is not watched (it was missing, or replaced).
    void Rewatch();

signals:
    // Something in the folder changed; changes come in bursts, one signal each.
    void Changed();

private:
    QString folder_;
    QFileSystemWatcher watcher_;
};

} // namespace snipcase
