#pragma once

#include "platform/linux/SystemAppearanceSource.h"

#include <QDBusConnection>
#include <QDBusMessage>

// The desktop's colour scheme and accent from the freedesktop settings portal.
// Asks once without blocking and follows SettingChanged from the portal's owner;
// with no portal on the bus it stays light with no accent.
class PortalAppearance : public SystemAppearanceSource {
    Q_OBJECT
public:
    explicit PortalAppearance(const QDBusConnection& bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    bool prefersDark() const override { return prefersDark_; }
    std::optional<QColor> accentColor() const override { return accent_; }

    // "color-scheme": 1 prefers dark; 2 (light) and 0 (no preference) do not.
    static std::optional<bool> colorSchemePrefersDark(const QVariant& value);
    // "accent-color": (ddd) in 0...1; anything outside means "not set".
    static std::optional<QColor> accentFromValue(const QVariant& value);

private Q_SLOTS:
    void settingChanged(const QDBusMessage& message);
    void nameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

private:
    void read(const QString& key);
    void takeColorScheme(const QVariant& value);
    void takeAccent(const QVariant& value);

    QDBusConnection bus_;
    // The portal's unique name on the bus: only its change signals count.
    QString owner_;
    bool ownerSignalled_ = false;
    bool prefersDark_ = false;
    std::optional<QColor> accent_;
    // A change signal is newer than any answer still on its way.
    bool schemeSignalled_ = false;
    bool accentSignalled_ = false;
};
