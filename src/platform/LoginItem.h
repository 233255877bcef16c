#pragma once

#include <QString>
#include <expected>

// Starting Brimora at login through the XDG autostart folder
// (~/.config/autostart/brimora.desktop).
class LoginItem {
public:
    enum class Status { enabled, notRegistered };

    // Defaults: $XDG_CONFIG_HOME/autostart and this process's executable.
    explicit LoginItem(QString autostartFolder = {}, QString executable = {});

    Status status() const;
    // Failures carry the system's own description.
    std::expected<void, QString> registerItem() const;
    std::expected<void, QString> unregisterItem() const;

    QString entryPath() const;

    // The Exec= value for a program path, quoted as desktop entries require.
    static QString execLine(const QString& executable);

private:
    QString folder_;
    QString executable_;
};
