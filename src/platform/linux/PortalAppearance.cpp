/*
 * Mirrors the desktop's colour scheme and accent from the settings portal, using asynchronous
 * D-Bus reads for the initial values and signals for later changes. Both routes strip the variant
 * wrapping and end in takeColorScheme or takeAccent, which store a value and emit only when it
 * differs. Since answers and signals can arrive in either order, the three "signalled" flags make
 * a signal win over a late answer. owner_ decides which sender's change signals are accepted.
 */
#include "platform/linux/PortalAppearance.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <cmath>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
const QString accentColorKey = QStringLiteral("accent-color");
const QString busService = QStringLiteral("org.freedesktop.DBus");
const QString busPath = QStringLiteral("/org/freedesktop/DBus");

// Read() wraps the value in one more variant than ReadOne() and SettingChanged do.
QVariant unwrapped(QVariant value)
{
    // The bound of 4 layers keeps a deeply nested value from holding the loop; what is still
    // wrapped then fails the type checks of the callers.
    for (int depth = 0; depth < 4 && value.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

PortalAppearance::PortalAppearance(const QDBusConnection& bus, QObject* parent)
    : SystemAppearanceSource(parent), bus_(bus)
{
    // With no bus the defaults stand: not dark, no accent.
    if (!bus_.isConnected())
        return;
    // Named by its service, the signal would make Qt ask the bus for the portal's
    // owner and wait for the answer, at start-up. Unnamed, it matches any sender:
    // settingChanged takes it only from the owner, which the answers to the reads
    // below name, and NameOwnerChanged follows.
    bus_.connect(QString(), portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                 SLOT(settingChanged(QDBusMessage)));
    bus_.connect(busService, busPath, busService, QStringLiteral("NameOwnerChanged"), this,
                 SLOT(nameOwnerChanged(QString, QString, QString)));
    // Sent after the signal subscriptions, so that a change made while the reads are under way is
    // not missed.
    read(colorSchemeKey);
    read(accentColorKey);
}

void PortalAppearance::read(const QString& key)
{
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
                                                       QStringLiteral("Read"));
    call << appearanceNamespace << key;
    // The watcher is a child of this object and this is also the context of the connection, so the
    // lambda cannot run once the object is gone.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, key](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusMessage reply = finished->reply();
        // An error, such as no portal on the bus, leaves the current values in place.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return;
        // An answer comes from the portal's unique name; a change of owner already seen is newer.
        if (!ownerSignalled_)
            owner_ = reply.service();
        const QVariant value = unwrapped(reply.arguments().constFirst());
        // Each key has its own flag: a signalled scheme does not stop the accent's answer from
        // being taken.
        if (key == colorSchemeKey && !schemeSignalled_)
            takeColorScheme(value);
        else if (key == accentColorKey && !accentSignalled_)
            takeAccent(value);
    });
}

void PortalAppearance::nameOwnerChanged(const QString& name, const QString&, const QString& newOwner)
{
    if (name != portalService)
        return;
    ownerSignalled_ = true;
    // Empty when the portal has left the bus; settingChanged then drops everything until a new
    // owner is announced.
    owner_ = newOwner;
}

void PortalAppearance::settingChanged(const QDBusMessage& message)
{
    if (owner_.isEmpty() || message.service() != owner_)
        return;
    const QVariantList arguments = message.arguments();
    if (arguments.size() != 3 || arguments.at(0).toString() != appearanceNamespace)
        return;
    const QString key = arguments.at(1).toString();
    if (key == colorSchemeKey) {
        // Set before the value is examined, so even a signal with an unusable value keeps a late
        // answer out.
        schemeSignalled_ = true;
        takeColorScheme(unwrapped(arguments.at(2)));
    } else if (key == accentColorKey) {
        accentSignalled_ = true;
        takeAccent(unwrapped(arguments.at(2)));
    }
}

void PortalAppearance::takeColorScheme(const QVariant& value)
{
    const auto dark = colorSchemePrefersDark(value);
    // An unusable value keeps the last known scheme, unlike in takeAccent, where it clears the
    // accent.
    if (!dark || *dark == prefersDark_)
        return;
    // Stored before the signal, so that a slot calling prefersDark() sees the new value.
    prefersDark_ = *dark;
    Q_EMIT prefersDarkChanged();
}

void PortalAppearance::takeAccent(const QVariant& value)
{
    const auto accent = accentFromValue(value);
    // Two empty optionals compare equal, so a desktop without an accent causes no signal at
    // start-up.
    if (accent == accent_)
        return;
    accent_ = accent;
    Q_EMIT accentColorChanged();
}

std::optional<bool> PortalAppearance::colorSchemePrefersDark(const QVariant& value)
{
    const QVariant v = unwrapped(value);
    // The type must be exactly uint; a string or a signed number is rejected rather than
    // converted.
    if (v.metaType() != QMetaType::fromType<uint>())
        return std::nullopt;
    const uint scheme = v.toUInt();
    if (scheme > 2)
        return std::nullopt;
    return scheme == 1;
}

std::optional<QColor> PortalAppearance::accentFromValue(const QVariant& value)
{
    const QVariant v = unwrapped(value);
    if (v.metaType() != QMetaType::fromType<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = v.value<QDBusArgument>();
    // The signature is checked first because the extraction below must match the type that was
    // sent, three doubles in a structure.
    if (argument.currentSignature() != QLatin1String("(ddd)"))
        return std::nullopt;
    double red = -1, green = -1, blue = -1;
    argument.beginStructure();
    argument >> red >> green >> blue;
    argument.endStructure();
    const auto inRange = [](double c) { return std::isfinite(c) && c >= 0.0 && c <= 1.0; };
    // One bad component voids the whole colour: (0.2, 0.5, 0.9) is taken, (0.2, 0.5, 1.5) gives
    // none, with no clamping.
    if (!inRange(red) || !inRange(green) || !inRange(blue))
        return std::nullopt;
    return QColor::fromRgbF(float(red), float(green), float(blue));
}
