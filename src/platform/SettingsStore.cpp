#include "platform/SettingsStore.h"

#include <QStandardPaths>

namespace {
QString defaultSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Brimora/Brimora.conf");
}
} // namespace

SettingsStore::SettingsStore(const QString& filePath)
    : settings_(std::make_unique<QSettings>(filePath.isEmpty() ? defaultSettingsPath() : filePath,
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
