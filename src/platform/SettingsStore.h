#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

// The user's settings: one INI file with the keys the features define
// ("brimora.hideDockIcon", ...). Values are written at once so another process
// (a relaunched instance) sees them.
class SettingsStore {
public:
    // The file is ~/.config/Brimora/Brimora.conf unless a path is given (tests).
    explicit SettingsStore(const QString& filePath = {});

    static SettingsStore& shared();

    bool contains(const QString& key) const;
    // A stored value of the wrong type counts as absent.
    bool boolValue(const QString& key, bool fallback) const;
    QString stringValue(const QString& key, const QString& fallback = {}) const;
    QByteArray dataValue(const QString& key) const;
    // Only a whole number counts; anything else is absent.
    std::optional<int> intValue(const QString& key) const;

    void setBool(const QString& key, bool value);
    void setString(const QString& key, const QString& value);
    void setData(const QString& key, const QByteArray& value);
    void setInt(const QString& key, int value);
    void remove(const QString& key);

    QString filePath() const;

private:
    std::unique_ptr<QSettings> settings_;
};
