#include "platform/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString defaultSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Brimora/Brimora.conf");
}

// The settings hold what users keep private (scanned codes among them): the
// folder is 0700 and the file 0600 before the first value is written. The
// settings writer replaces the file keeping its mode, so setting it once holds.
// A folder given by the caller is made 0700 when missing and never changed.
QString privateSettingsFile(const QString& path, bool ownFolder)
{
    const QString folder = QFileInfo(path).absolutePath();
    const QByteArray folderName = QFile::encodeName(folder);
    struct stat info {};
    if (::lstat(folderName.constData(), &info) != 0) {
        QDir().mkpath(QFileInfo(folder).absolutePath());
        ::mkdir(folderName.constData(), 0700);
    } else if (ownFolder && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()) {
        ::chmod(folderName.constData(), info.st_mode & 0700);
    }
    const QByteArray fileName = QFile::encodeName(path);
    const int fd = ::open(fileName.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        struct stat fileInfo {};
        if (::fstat(fd, &fileInfo) == 0 && S_ISREG(fileInfo.st_mode) && fileInfo.st_uid == ::geteuid())
            ::fchmod(fd, fileInfo.st_mode & 0600);
        ::close(fd);
    }
    return path;
}
} // namespace

SettingsStore::SettingsStore(const QString& filePath)
    : settings_(std::make_unique<QSettings>(filePath.isEmpty() ? privateSettingsFile(defaultSettingsPath(), true)
                                                               : privateSettingsFile(filePath, false),
                                            QSettings::IniFormat))
{
}

SettingsStore& SettingsStore::shared()
{
    static SettingsStore store;
    return store;
}

bool SettingsStore::contains(const QString& key) const { return settings_->contains(key); }

bool SettingsStore::boolValue(const QString& key, bool fallback) const
{
    const QVariant value = settings_->value(key);
    if (!value.isValid())
        return fallback;
    // INI stores text; accept what QSettings itself writes for a bool.
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return fallback;
}

QString SettingsStore::stringValue(const QString& key, const QString& fallback) const
{
    const QVariant value = settings_->value(key);
    return value.isValid() ? value.toString() : fallback;
}

QByteArray SettingsStore::dataValue(const QString& key) const
{
    return settings_->value(key).toByteArray();
}

void SettingsStore::setBool(const QString& key, bool value)
{
    settings_->setValue(key, value);
    settings_->sync();
}

void SettingsStore::setString(const QString& key, const QString& value)
{
    settings_->setValue(key, value);
    settings_->sync();
}

void SettingsStore::setData(const QString& key, const QByteArray& value)
{
    settings_->setValue(key, value);
    settings_->sync();
}

void SettingsStore::remove(const QString& key)
{
    settings_->remove(key);
    settings_->sync();
}

std::optional<int> SettingsStore::intValue(const QString& key) const
{
    const QVariant value = settings_->value(key);
    if (!value.isValid())
        return std::nullopt;
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

void SettingsStore::setInt(const QString& key, int value)
{
    settings_->setValue(key, value);
    settings_->sync();
}

QString SettingsStore::filePath() const { return settings_->fileName(); }
