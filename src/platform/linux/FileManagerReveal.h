#pragma once

#include "platform/linux/FileReveal.h"

#include <QDBusConnection>
#include <QObject>
#include <QUrl>

#include <functional>

// Asks the file manager over D-Bus (org.freedesktop.FileManager1.ShowItems) to
// show the items selected. Without a session bus, or when no file manager
// answers the call, the folder of the first item is opened instead.
class FileManagerReveal final : public QObject, public FileReveal {
    Q_OBJECT
public:
    using OpenFolder = std::function<void(const QUrl& folder)>;

    // openFolder defaults to QDesktopServices::openUrl.
    explicit FileManagerReveal(QDBusConnection bus = QDBusConnection::sessionBus(), OpenFolder openFolder = {},
                               QObject* parent = nullptr);

    void showItems(const QList<QUrl>& urls) override;

Q_SIGNALS:
    // How the last request ended: true when the file manager took it.
    void finished(bool shownByFileManager);

private:
    void openFolderOf(const QUrl& item);

    QDBusConnection bus_;
    OpenFolder openFolder_;
};
