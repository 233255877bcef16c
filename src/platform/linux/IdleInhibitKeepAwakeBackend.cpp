/*
 * Keeps the screen awake through two independent layers: a D-Bus inhibit that hands back a cookie,
 * and a suspension held by a private X connection. acquireAssertion asks the bus services in turn
 * through inhibit, then tries suspendXScreenSaver, and counts any success as a hold.
 * releaseAssertion undoes whatever the stored cookies and connection show was gained, and the
 * destructor runs it too. The D-Bus calls block the calling thread until an answer or the timeout.
 */
#include "platform/linux/IdleInhibitKeepAwakeBackend.h"

#include "platform/Logging.h"
#include "platform/x11/X11Connection.h"

#include <QDBusMessage>

#include <xcb/screensaver.h>

namespace {

// Bounds each blocking D-Bus call. When neither service answers, acquireAssertion waits for one
// after the other, up to 2 x 2000 = 4000 ms.
constexpr int callTimeoutMs = 2000;

// Both services name their interface like the service itself, so these names are passed twice in a
// call.
const QString screenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString sessionManagerService = QStringLiteral("org.gnome.SessionManager");
const QString sessionManagerPath = QStringLiteral("/org/gnome/SessionManager");

} // namespace

IdleInhibitKeepAwakeBackend::IdleInhibitKeepAwakeBackend(QDBusConnection bus) : bus_(std::move(bus)) {}

IdleInhibitKeepAwakeBackend::~IdleInhibitKeepAwakeBackend() { releaseAssertion(); }

std::optional<uint> IdleInhibitKeepAwakeBackend::inhibit(const QString& service, const QString& path,
                                                         const QString& interface, const QVariantList& arguments)
{
    if (!bus_.isConnected())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Inhibit"));
    call.setArguments(arguments);
    const QDBusMessage answer = bus_.call(call, QDBus::Block, callTimeoutMs);
    // A D-Bus error or a timeout also arrives as a message, only not of type ReplyMessage.
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().size() != 1) {
        // One of several inhibitors: its absence is a detail until all are gone.
        qCDebug(lcPlatform, "%s.Inhibit refused: %s %s", qPrintable(service), qPrintable(answer.errorName()),
                qPrintable(answer.errorMessage()));
        return std::nullopt;
    }
    bool isNumber = false;
    const uint cookie = answer.arguments().first().toUInt(&isNumber);
    // A cookie of 0 still counts: the optional, not the value, tells whether the service agreed.
    return isNumber ? std::optional(cookie) : std::nullopt;
}

// The answer is not looked at, so releaseAssertion drops the cookie whatever the service replies.
void IdleInhibitKeepAwakeBackend::uninhibit(const QString& service, const QString& path, const QString& interface,
                                            const QString& method, uint cookie)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call << cookie;
    bus_.call(call, QDBus::Block, callTimeoutMs);
}

bool IdleInhibitKeepAwakeBackend::suspendXScreenSaver()
{
    X11::OwnConnection own = X11::openOwnConnection();
    if (!own.connection)
        return false;
    xcb_connection_t* c = own.connection.get();
    // Presence must be known before the first screen saver request, because xcb shuts a connection
    // down when asked to use an absent extension. The returned data belongs to the connection and
    // must not be freed.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_screensaver_id);
    if (!extension || !extension->present)
        return false;
    // Suspend arrived with version 1.1 of the extension.
    auto version = X11::reply(xcb_screensaver_query_version_reply(c, xcb_screensaver_query_version(c, 1, 1), nullptr));
    if (!version || (version->server_major_version == 1 && version->server_minor_version < 1))
        return false;
    // The check waits for the server and yields an error object, or null on success, so a non-null
    // result means the suspension was refused.
    if (X11::reply(xcb_request_check(c, xcb_screensaver_suspend_checked(c, 1))))
        return false;
    // The server lifts the suspension when this connection closes.
    xConnection_ = std::move(own.connection);
    return true;
}

bool IdleInhibitKeepAwakeBackend::acquireAssertion()
{
    // Holds are not counted: a second acquire changes nothing, and one release ends the hold.
    if (hasAssertion_)
        return true;
    screenSaverCookie_ = inhibit(screenSaverService, screenSaverPath, screenSaverService,
                                 {applicationName, assertionName});
    // Asked only when the first service gave no cookie, so at most one cookie is held. The 0u and
    // the flag must stay unsigned to travel as D-Bus type u.
    if (!screenSaverCookie_)
        sessionManagerCookie_ = inhibit(sessionManagerService, sessionManagerPath, sessionManagerService,
                                        {applicationName, 0u, assertionName, sessionManagerIdleFlag});
    const bool suspended = suspendXScreenSaver();
    hasAssertion_ = screenSaverCookie_ || sessionManagerCookie_ || suspended;
    if (hasAssertion_)
        qCDebug(lcPlatform, "Idle inhibited through %s%s",
                screenSaverCookie_          ? "org.freedesktop.ScreenSaver"
                    : sessionManagerCookie_ ? "org.gnome.SessionManager"
                                            : "the X screen saver alone",
                suspended && (screenSaverCookie_ || sessionManagerCookie_) ? " and the X screen saver" : "");
    else
        qCWarning(lcPlatform,
                  "Idle cannot be inhibited: no screen saver or session manager service on the session bus "
                  "took it, and the X server has no screen saver extension 1.1");
    return hasAssertion_;
}

void IdleInhibitKeepAwakeBackend::releaseAssertion()
{
    if (!hasAssertion_)
        return;
    if (screenSaverCookie_)
        uninhibit(screenSaverService, screenSaverPath, screenSaverService, QStringLiteral("UnInhibit"),
                  *screenSaverCookie_);
    if (sessionManagerCookie_)
        uninhibit(sessionManagerService, sessionManagerPath, sessionManagerService, QStringLiteral("Uninhibit"),
                  *sessionManagerCookie_);
    if (xConnection_) {
        // xcb only buffers the request; the flush sends it before the connection is let go.
        xcb_screensaver_suspend(xConnection_.get(), 0);
        xcb_flush(xConnection_.get());
        xConnection_.reset();
    }
    // Cleared so that the next acquire starts empty: it leaves sessionManagerCookie_ untouched
    // when the first service answers, and an old cookie would then be released twice.
    screenSaverCookie_.reset();
    sessionManagerCookie_.reset();
    hasAssertion_ = false;
}
