#pragma once

#include "ResidentMemory.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <optional>

// A fresh home, the display of the caller, and the real platform plugin (the
// bench program itself runs offscreen); the Studio reports its state to
// census.json there.
inline QProcessEnvironment environmentIn(const QTemporaryDir& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    const QString root = home.path();
    env.insert(QStringLiteral("HOME"), root);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("BRIMORA_TEST_PROBE"), root + QStringLiteral("/census.json"));
    return env;
}

// The home's private runtime folder and a settings file with onboarding done,
// so the Studio opens on what it is asked for. False when the file cannot be written.
inline bool prepareHome(const QTemporaryDir& home)
{
    const QString root = home.path();
    QDir().mkpath(root + QStringLiteral("/config/Brimora"));
    QDir().mkpath(root + QStringLiteral("/runtime"));
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile settings(root + QStringLiteral("/config/Brimora/Brimora.conf"));
    return settings.open(QIODevice::WriteOnly) && settings.write("[General]\nbrimora.onboardingCompleted.v1=true\n") > 0;
}

inline QJsonObject census(const QTemporaryDir& home)
{
    QFile file(home.path() + QStringLiteral("/census.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

inline void stop(QProcess& process)
{
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(2000);
    }
}

inline double mib(qint64 kib) { return double(kib) / 1024.0; }
