#pragma once

#include "support/TempHome.h"
#include "tools/disk/CleanupRecords.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// A generated home for the clean-up engine: HOME, the XDG variables and TMPDIR
// point into one temporary folder while it lives; the files are made with the
// real tools (touch -d, fallocate, ln -s) by shell scripts run inside it.
class CleanupHome {
public:
    CleanupHome();
    ~CleanupHome();
    CleanupHome(const CleanupHome&) = delete;
    CleanupHome& operator=(const CleanupHome&) = delete;

    QString path() const { return home_.path(); }
    QString cache() const { return path() + QStringLiteral("/cache"); }
    QString data() const { return path() + QStringLiteral("/data"); }

    // Sets (or, with nothing, unsets) a variable until the home goes.
    void setVariable(const char* name, const std::optional<QByteArray>& value);

    // Runs a shell script with "set -e" in the home folder; its standard output,
    // or nothing (its errors printed) when it failed.
    std::optional<QString> sh(const QString& script) const;

    // What `find ITEM OPTIONS -type f -printf '%b\n'` sums to, times 512.
    qint64 findSize(const QString& item, const QStringList& options = {}) const;

    // The catalogue row of this home with the id.
    CleanupCategory category(const QString& id) const;

private:
    TempHome home_;
    QList<std::pair<QByteArray, std::optional<QByteArray>>> saved_;
};

// "relative path: size" per item, for comparing findings in one line.
QStringList describe(const QList<CleanupItem>& items, const QString& home);
