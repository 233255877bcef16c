#pragma once

#include <QHash>
#include <QString>

// Application names from the desktop entries in the XDG data folders, found
// by a window's class: an entry whose StartupWMClass is the class or the
// instance, else one whose file is named after either. Read once when built.
class DesktopAppNames {
public:
    static DesktopAppNames load();

    // The entry's Name, else the class itself (the instance when there is no class).
    QString nameFor(const QString& instance, const QString& className) const;

    // Adds the entries of one applications folder (tests build their own).
    void addFolder(const QString& folder);

private:
    QString lookUp(const QString& key) const;

    QHash<QString, QString> byWmClass_;
    QHash<QString, QString> byFileName_;
};
