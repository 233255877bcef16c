#pragma once

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// One application entry (a ".desktop" file). Exec is read to match a running
// program to its entry, never run.
struct DesktopEntry {
    QString id;        // the file's id, without ".desktop": "org.gnome.Nautilus"
    QString filePath;
    QString name;      // Name=
    QHash<QString, QString> localizedNames; // "vi_VN" or "vi" to Name[vi_VN] / Name[vi]
    QString startupWMClass;
    QString executable; // Exec's program as a canonical path; empty when it is not found
    QString icon;

    // Name for a locale name ("vi_VN", "vi"), else the untranslated Name.
    QString nameFor(const QString& language) const;
};

// The application entries of $XDG_DATA_HOME/applications and each
// $XDG_DATA_DIRS/applications, the earlier folder winning for an id. The index
// is built on first use and again when a folder (or the folder list) changed.
class DesktopEntries {
public:
    // Keeps its index alive, so a lookup stays valid across a later rebuild.
    using Found = std::shared_ptr<const DesktopEntry>;

    static DesktopEntries& shared();

    // Looks at the folders' times; cheap when nothing changed.
    void refreshIfChanged();
    Found byId(const QString& id) const;
    // StartupWMClass equal to the class (case-sensitive, as window classes are).
    Found byStartupWMClass(const QString& windowClass) const;
    // An id equal to the class, or whose last dotted part is, ignoring case.
    Found byWindowClass(const QString& windowClass) const;
    Found byExecutable(const QString& canonicalPath) const;

    // The id has an entry in a system autostart folder ($XDG_CONFIG_DIRS/autostart,
    // default /etc/xdg/autostart): the desktop starts it on its own.
    static bool hasSystemAutostartEntry(const QString& id);
    // Reads one file; none when it is no application entry.
    static std::unique_ptr<DesktopEntry> readFile(const QString& path, const QString& id);
    static QStringList applicationFolders();

private:
    struct Index;
    Found find(const QHash<QString, const DesktopEntry*> Index::*table, const QString& key) const;
    QStringList scannedFolders_;
    std::vector<std::pair<QString, QDateTime>> folderTimes_;
    std::shared_ptr<const Index> index_;
    mutable QMutex mutex_;
};
