#include "tools/disk/CleanupHome.h"

#include <QDir>
#include <QProcess>

#include <cstdio>

CleanupHome::CleanupHome()
{
    QDir(path()).mkpath(QStringLiteral("tmp"));
    setVariable("HOME", QFile::encodeName(path()));
    setVariable("XDG_CONFIG_HOME", QFile::encodeName(home_.configHome()));
    setVariable("XDG_DATA_HOME", QFile::encodeName(data()));
    setVariable("XDG_CACHE_HOME", QFile::encodeName(cache()));
    setVariable("TMPDIR", QFile::encodeName(path() + QStringLiteral("/tmp")));
    for (const char* name : {"XDG_DOCUMENTS_DIR", "XDG_DESKTOP_DIR", "XDG_DOWNLOAD_DIR"})
        setVariable(name, std::nullopt);
}

CleanupHome::~CleanupHome()
{
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->second)
            qputenv(it->first.constData(), *it->second);
        else
            qunsetenv(it->first.constData());
    }
    // Files the tests left read-only or unreadable must not outlive the folder.
    QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+rwx"), path()});
}

void CleanupHome::setVariable(const char* name, const std::optional<QByteArray>& value)
{
    saved_.append({QByteArray(name), qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

std::optional<QString> CleanupHome::sh(const QString& script) const
{
    QProcess shell;
    shell.setWorkingDirectory(path());
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("set -e\n") + script});
    if (!shell.waitForFinished(120000) || shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0) {
        std::fprintf(stderr, "script failed: %s\n%s\n", qPrintable(script), shell.readAllStandardError().constData());
        return std::nullopt;
    }
    return QString::fromLocal8Bit(shell.readAllStandardOutput());
}

qint64 CleanupHome::findSize(const QString& item, const QStringList& options) const
{
    QProcess find;
    find.start(QStringLiteral("find"), QStringList{item} + options
                                           + QStringList{QStringLiteral("-type"), QStringLiteral("f"),
                                                         QStringLiteral("-printf"), QStringLiteral("%b\\n")});
    if (!find.waitForFinished(120000))
        return -1;
    qint64 blocks = 0;
    for (const QByteArray& line : find.readAllStandardOutput().split('\n'))
        blocks += line.trimmed().toLongLong();
    return blocks * 512;
}

CleanupCategory CleanupHome::category(const QString& id) const
{
    for (const CleanupCategory& row : CleanupCategory::catalog(path()))
        if (row.id == id)
            return row;
    return {};
}

QStringList describe(const QList<CleanupItem>& items, const QString& home)
{
    QStringList lines;
    for (const CleanupItem& item : items)
        lines.append(QDir(home).relativeFilePath(item.url.toLocalFile()) + QStringLiteral(": ")
                     + QString::number(item.size));
    return lines;
}
