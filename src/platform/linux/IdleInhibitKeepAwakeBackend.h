#pragma once

#include "platform/KeepAwakeAssertion.h"

#include <QDBusConnection>
#include <QString>

#include <memory>
#include <optional>

struct xcb_connection_t;

// The desktop's idle inhibit on the session bus (org.freedesktop.ScreenSaver,
// else the GNOME session manager with its idle flag), together with the X
// server's own screen saver and DPMS timers suspended through MIT-SCREEN-SAVER.
// Either layer alone counts as a hold. Both end with our connections, so a
// crash never leaves the screen held awake.
class IdleInhibitKeepAwakeBackend final : public KeepAwakeAssertionBackend {
public:
    static inline const QString applicationName = QStringLiteral("Brimora");
    static inline const QString assertionName = QStringLiteral("Brimora Keep Awake");
    static constexpr unsigned sessionManagerIdleFlag = 8;

    explicit IdleInhibitKeepAwakeBackend(QDBusConnection bus = QDBusConnection::sessionBus());
    ~IdleInhibitKeepAwakeBackend() override;

    bool acquireAssertion() override;
    void releaseAssertion() override;

    bool hasAssertion() const { return hasAssertion_; }
    std::optional<uint> screenSaverCookie() const { return screenSaverCookie_; }
    std::optional<uint> sessionManagerCookie() const { return sessionManagerCookie_; }
    bool suspendsScreenSaver() const { return xConnection_ != nullptr; }

private:
    std::optional<uint> inhibit(const QString& service, const QString& path, const QString& interface,
                                const QVariantList& arguments);
    void uninhibit(const QString& service, const QString& path, const QString& interface, const QString& method,
                   uint cookie);
    bool suspendXScreenSaver();

    QDBusConnection bus_;
    bool hasAssertion_ = false;
    std::optional<uint> screenSaverCookie_;
    std::optional<uint> sessionManagerCookie_;
    std::shared_ptr<xcb_connection_t> xConnection_;
};
