/*
 * Keeps the chosen audio paths as a JSON list in the settings and answers whether a track may be
 * used, either by its real folder or by that list. Both functions use the absolute path, so the
 * stored and the looked-up forms match.
 */
#include "video/engine/EditAudioChoices.h"

#include "platform/SettingsStore.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QStringList>

namespace EditAudioChoices {

namespace {

// Settings objects of their own: one is never shared between threads.
QStringList chosen(const SettingsStore& store)
{
    return QJsonDocument::fromJson(store.dataValue(QLatin1String(settingsKey))).toVariant().toStringList();
}

QMutex& writing()
{
    static QMutex mutex;
    return mutex;
}

} // namespace

void remember(const QString& audioPath)
{
    const QString path = QFileInfo(audioPath).absoluteFilePath();
    // Covers the whole read, change and write, so that two threads cannot lose each other's entry.
    const QMutexLocker lock(&writing());
    SettingsStore store;
    QStringList paths = chosen(store);
    // Choosing a file again moves it to the end, away from the trimming below.
    paths.removeAll(path);
    paths.append(path);
    while (paths.size() > maxKept)
        paths.removeFirst();
    store.setData(QLatin1String(settingsKey), QJsonDocument(QJsonArray::fromStringList(paths)).toJson(QJsonDocument::Compact));
}

bool isTrusted(const QString& audioPath, const QString& recordingPath)
{
    const QFileInfo audio(audioPath);
    if (!audio.isAbsolute())
        return false;
    // Beside it for real: a link there that leads elsewhere does not count.
    const QString real = audio.canonicalFilePath();
    // Links in the recording's folder are resolved too, so both sides compare as real paths; a
    // subfolder does not match.
    const QString folder = QFileInfo(QFileInfo(recordingPath).absolutePath()).canonicalFilePath();
    if (!real.isEmpty() && !folder.isEmpty() && QFileInfo(real).absolutePath() == folder)
        return true;
    const SettingsStore store;
    return chosen(store).contains(audio.absoluteFilePath());
}

} // namespace EditAudioChoices
