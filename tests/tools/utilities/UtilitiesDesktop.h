#pragma once

#include "services/hotkeys/HotKeyDesktop.h"
#include "support/ClipboardText.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QProcess>
#include <QString>

// Helpers of the quick utilities' desktop tests.

// True when another client cannot grab the key with Alt+Shift: someone holds it.
// Asked without ever holding the key, so a program starting meanwhile gets it.
inline bool altShiftHeld(char key)
{
    return OtherXClient().keyHeldElsewhere(quint32(key), XCB_MOD_MASK_SHIFT, OtherXClient::MappedModifier::alt);
}

// The screen saver stand-in, built next to this test program.
class FakeScreenSaverProcess {
public:
    FakeScreenSaverProcess()
    {
        process_.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/brimora_fake_screensaver"));
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        ready_ = process_.waitForStarted(5000) && waitUntil([&] { return lines().contains(QStringLiteral("ready")); });
    }
    ~FakeScreenSaverProcess()
    {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }
    bool ready() const { return ready_; }
    // Every line logged so far.
    QStringList lines()
    {
        log_ += QString::fromUtf8(process_.readAllStandardOutput());
        return log_.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QStringList calls()
    {
        QStringList found = lines();
        found.removeAll(QStringLiteral("ready"));
        return found;
    }

private:
    QProcess process_;
    QString log_;
    bool ready_ = false;
};
