#pragma once

// The shipped brimora started in the tray with a fresh home, and the X facts
// the window-manager CPU benchmarks read around it.

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11HotKeyKeymap.h"
#include "services/hotkeys/HotKeyDesktop.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <optional>

namespace trayprogram {

inline qint64 openboxPID(xcb_connection_t* c, xcb_window_t root)
{
    const auto words = X11::listProperty(c, root, X11::atom(c, "_OPENBOX_PID"), XCB_ATOM_CARDINAL);
    return words.empty() ? 0 : qint64(words.front());
}

// True once another client holds Super+Alt+Left: brimora's window manager has
// started. Asked with the server grabbed, so the probe never refuses brimora's
// own grab as it starts (which it would take for a conflict and keep off).
inline bool windowKeysHeld(const X11HotKeyKeymap& keymap)
{
    const auto left = keymap.keycodeFor(0xff51);
    if (!left)
        return false;
    const X11ModifierMasks masks = keymap.modifierMasks();
    OtherXClient probe;
    return probe.connected() && probe.heldElsewhere(*left, quint16(masks.super | masks.alt));
}

// Starts brimora minimised to the tray, its settings and data in home.
inline void start(QProcess& app, const QString& brimora, const QTemporaryDir& home)
{
    QSettings settings(home.filePath(QStringLiteral(".config/Brimora/Brimora.conf")), QSettings::IniFormat);
    settings.setValue(QStringLiteral("brimora.onboardingCompleted.v1"), true);
    settings.setValue(QStringLiteral("brimora.startMinimizedToMenuBar"), true);
    settings.sync();
    QDir().mkpath(home.filePath(QStringLiteral("runtime")));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                        | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    app.setProcessEnvironment(environment);
    app.setStandardOutputFile(QProcess::nullDevice());
    app.setStandardErrorFile(QProcess::nullDevice());
    app.start(brimora, {});
}

// Starts the bench's fixture window program; its window, or none when it did not map.
inline std::optional<xcb_window_t> startFixture(QProcess& fixture, const QString& programFolder,
                                                const QString& windowClass)
{
    fixture.start(programFolder + QStringLiteral("/brimora-bench-fixture-window"),
                  {QStringLiteral("--class"), windowClass});
    if (!fixture.waitForStarted(10000) || !fixture.waitForReadyRead(10000))
        return std::nullopt;
    return xcb_window_t(fixture.readLine().trimmed().toUInt());
}

// Ends brimora and the fixture.
inline void stop(QProcess& app, QProcess& fixture)
{
    app.terminate();
    if (!app.waitForFinished(5000))
        app.kill();
    fixture.kill();
    fixture.waitForFinished(5000);
}

} // namespace trayprogram
