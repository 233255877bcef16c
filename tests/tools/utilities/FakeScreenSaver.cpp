// A stand-in for the desktop's screen saver on the session bus, for tests.
// Logs each call on standard output, one line each:
//   Inhibit <application>|<reason> -> <cookie>
//   UnInhibit <cookie>
// Prints "ready" once it owns org.freedesktop.ScreenSaver; ends when its
// standard input closes.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public Q_SLOTS:
    uint Inhibit(const QString& application, const QString& reason)
    {
        const uint cookie = nextCookie_++;
        std::printf("Inhibit %s|%s -> %u\n", qPrintable(application), qPrintable(reason), cookie);
        std::fflush(stdout);
        return cookie;
    }
    void UnInhibit(uint cookie)
    {
        std::printf("UnInhibit %u\n", cookie);
        std::fflush(stdout);
    }

private:
    // Not 1, so a cookie taken for granted shows up as wrong.
    uint nextCookie_ = 4101;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    FakeScreenSaver saver;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver, QDBusConnection::ExportAllSlots)
        || !bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"))) {
        std::fprintf(stderr, "fake screen saver: cannot own the name: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "FakeScreenSaver.moc"
