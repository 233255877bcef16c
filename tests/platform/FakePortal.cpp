// A stand-in for the desktop's settings portal on the session bus, for tests.
// Answers Read and ReadOne for "org.freedesktop.appearance" and, on a line on
// standard input, changes a value and emits SettingChanged:
//   scheme N        color-scheme = N (0 none, 1 dark, 2 light)
//   accent R G B    accent-color = (R, G, B)
// Start: brimora_fake_portal [SCHEME [R G B]]; prints "ready" once it owns the name.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSocketNotifier>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

namespace {

const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");

// The bus sees the two public slots, whose names are the D-Bus method names and so keep their
// capitals. The plain methods stay off the bus. QDBusContext supplies sendErrorReply for the call
// being answered.
class FakeSettings : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // The C++ type decides the D-Bus type sent, here an unsigned 32-bit integer.
    uint scheme = 0;
    // Starts outside the range 0 to 1, which in the portal's terms means that no accent colour is
    // set.
    double accent[3] = {-1, -1, -1};

    // Any key other than color-scheme gets the accent colour, so the slots check known() first.
    QVariant value(const QString& key) const
    {
        if (key == QLatin1String("color-scheme"))
            return QVariant::fromValue(scheme);
        // Beginning and ending a structure makes the three doubles one D-Bus value, (ddd), instead
        // of three separate ones.
        QDBusArgument structure;
        structure.beginStructure();
        structure << accent[0] << accent[1] << accent[2];
        structure.endStructure();
        return QVariant::fromValue(structure);
    }
    bool known(const QString& nameSpace, const QString& key) const
    {
        return nameSpace == appearanceNamespace
            && (key == QLatin1String("color-scheme") || key == QLatin1String("accent-color"));
    }
    // Reads the value from the fields, so they must be updated before this is called.
    void change(const QString& key)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                         QStringLiteral("org.freedesktop.portal.Settings"),
                                                         QStringLiteral("SettingChanged"));
        // The signal's third argument is a variant. Without the QDBusVariant the bare integer or
        // structure would go out and the signature would differ.
        signal << appearanceNamespace << key << QVariant::fromValue(QDBusVariant(value(key)));
        QDBusConnection::sessionBus().send(signal);
    }

public Q_SLOTS:
    QDBusVariant Read(const QString& nameSpace, const QString& key)
    {
        if (!known(nameSpace, key)) {
            // Sending the error settles the call, so the empty variant returned next is not sent
            // as a second reply.
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("no such key"));
            return {};
        }
        // Read wraps the value in one more variant.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(value(key))));
    }
    QDBusVariant ReadOne(const QString& nameSpace, const QString& key)
    {
        if (!known(nameSpace, key)) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("no such key"));
            return {};
        }
        return QDBusVariant(value(key));
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    FakeSettings settings;
    const QStringList args = app.arguments().mid(1);
    if (!args.isEmpty())
        settings.scheme = args.at(0).toUInt();
    // A colour given in part leaves the rest unset: with arguments 1 0.2 0.4, red and green are
    // filled and blue stays -1.
    for (int i = 0; i < 3 && i + 1 < args.size(); ++i)
        settings.accent[i] = args.at(i + 1).toDouble();

    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object is registered before the name, so a client that sees the name appear can already
    // call it.
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &settings,
                            QDBusConnection::ExportAllSlots)
        || !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "fake portal: cannot own the portal name: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer - 1);
        // Zero is end of input, so the process ends when the test closes its side of the pipe or
        // goes away.
        if (n <= 0) {
            app.quit();
            return;
        }
        // One read can bring several lines; they are carried out in order, each with its own
        // signal.
        const QStringList lines = QString::fromUtf8(buffer, int(n)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            const QStringList words = line.simplified().split(QLatin1Char(' '));
            if (words.value(0) == QLatin1String("scheme") && words.size() == 2) {
                settings.scheme = words.at(1).toUInt();
                settings.change(QStringLiteral("color-scheme"));
            } else if (words.value(0) == QLatin1String("accent") && words.size() == 4) {
                for (int i = 0; i < 3; ++i)
                    settings.accent[i] = words.at(i + 1).toDouble();
                settings.change(QStringLiteral("accent-color"));
            }
        }
    });
    std::printf("ready\n");
    // Output to a pipe is buffered in full, so without the flush a test waiting for "ready" would
    // not see it.
    std::fflush(stdout);
    return app.exec();
}

#include "FakePortal.moc"
