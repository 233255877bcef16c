/*
 * Turns a recording's metadata into its JSON sidecar and back. Saving encodes the whole document
 * in memory and then replaces the file; loading tries the sidecar names in turn and decodes the
 * first that works. While decoding, one Reader collects type errors in a single flag, so parsing
 * can run on with placeholder values and the result is refused at the end. The background variants
 * run the same save and load on their own copies of the inputs.
 */
#include "recording/engine/RecordingMetadata.h"

#include "platform/AtomicFileWrite.h"

#include "framework/OrderedJSONWriter.h"
#include "services/futures/WaitingWork.h"
#include "services/localization/LocalizationCenter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

// These words are the stored form in the sidecar, and cameraCornerFromString() compares against
// them. Changing one would make files that hold the old word fail to decode.
QString toString(CameraCorner corner)
{
    switch (corner) {
    case CameraCorner::bottomLeft: return QStringLiteral("bottomLeft");
    case CameraCorner::bottomRight: return QStringLiteral("bottomRight");
    case CameraCorner::topLeft: return QStringLiteral("topLeft");
    case CameraCorner::topRight: return QStringLiteral("topRight");
    }
    return QStringLiteral("bottomRight");
}

std::optional<CameraCorner> cameraCornerFromString(const QString& raw)
{
    // Searching through toString() keeps reading and writing in step without a second table. A
    // corner must be listed in allCameraCorners to be readable, and the match is exact: "topleft"
    // gives nothing.
    for (CameraCorner corner : allCameraCorners) {
        if (toString(corner) == raw)
            return corner;
    }
    return std::nullopt;
}

bool isTop(CameraCorner corner) { return corner == CameraCorner::topLeft || corner == CameraCorner::topRight; }

bool isLeft(CameraCorner corner) { return corner == CameraCorner::topLeft || corner == CameraCorner::bottomLeft; }

QString cornerTitle(CameraCorner corner)
{
    switch (corner) {
    case CameraCorner::bottomLeft: return BRIMORA_TEXT("Bottom Left");
    case CameraCorner::bottomRight: return BRIMORA_TEXT("Bottom Right");
    case CameraCorner::topLeft: return BRIMORA_TEXT("Top Left");
    case CameraCorner::topRight: return BRIMORA_TEXT("Top Right");
    }
    return {};
}

// A slash could lead into another folder, "." and ".." name folders, and a null character would
// end the name early in C file calls. Dots inside a name are fine: "a..b.mov" passes.
bool isPlainCameraFilename(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

namespace {

// Qt reads a number of the wrong kind as 0 and a missing key as null, so every
// value is checked here; a failed check fails the whole file.
struct Reader {
    // Set by a failed check and never cleared, so decode() can test it once after everything has
    // been read.
    bool failed = false;

    std::optional<double> number(const QJsonValue& v)
    {
        if (!v.isDouble() || !std::isfinite(v.toDouble())) {
            failed = true;
            return std::nullopt;
        }
        return v.toDouble();
    }
    // Whole values pass however they are written: 3 and 3.0 both read as 3, while 3.5 fails the
    // file. The range test has to come before the cast, since converting a double outside qint64's
    // range is undefined behaviour.
    std::optional<qint64> integer(const QJsonValue& v)
    {
        const std::optional<double> n = number(v);
        // Within ±2^63, where a double converts exactly.
        if (!n || std::trunc(*n) != *n || std::abs(*n) >= 9223372036854775808.0) {
            failed = true;
            return std::nullopt;
        }
        return qint64(*n);
    }
    std::optional<bool> flag(const QJsonValue& v)
    {
        if (!v.isBool()) {
            failed = true;
            return std::nullopt;
        }
        return v.toBool();
    }
    std::optional<QString> text(const QJsonValue& v)
    {
        if (!v.isString()) {
            failed = true;
            return std::nullopt;
        }
        return v.toString();
    }
    // An element's key: required and never null.
    QJsonValue required(const QJsonObject& o, QLatin1String key)
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined() || v.isNull())
            failed = true;
        return v;
    }
    // "time", "x" and "y" of a click or a move.
    void position(const QJsonObject& o, double& time, double& x, double& y)
    {
        // The zeros only let parsing carry on: each comes with the failed flag set, so a document
        // holding one is refused in the end.
        time = number(required(o, QLatin1String("time"))).value_or(0);
        x = number(required(o, QLatin1String("x"))).value_or(0);
        y = number(required(o, QLatin1String("y"))).value_or(0);
    }
    // The elements of an optional top-level array; each must be an object.
    QList<QJsonObject> objects(const QJsonValue& v)
    {
        QList<QJsonObject> out;
        // A missing or null array counts as empty and is no error; a value of another kind is.
        if (v.isUndefined() || v.isNull())
            return out;
        if (!v.isArray()) {
            failed = true;
            return out;
        }
        for (const QJsonValue& element : v.toArray()) {
            if (!element.isObject()) {
                failed = true;
                return {};
            }
            out.append(element.toObject());
        }
        return out;
    }
};

bool absent(const QJsonValue& v) { return v.isUndefined() || v.isNull(); }

// Clicks and moves share this so that their first three keys keep the same order. The caller opens
// and closes the object and may add keys after these.
void writePosition(OrderedJSONWriter& w, double time, double x, double y)
{
    w.key(u"time");
    w.value(time);
    w.key(u"x");
    w.value(x);
    w.key(u"y");
    w.value(y);
}

} // namespace

QString RecordingMetadata::companionPath(const QString& moviePath, QLatin1String extension)
{
    const QFileInfo movie(moviePath);
    // The dot is added here, so extensions are passed without one.
    return movie.dir().filePath(movie.completeBaseName() + QLatin1Char('.') + extension);
}

QString RecordingMetadata::sidecarPath(const QString& moviePath)
{
    return companionPath(moviePath, QLatin1String("brimora.json"));
}

QString RecordingMetadata::olderSidecarPath(const QString& moviePath)
{
    return companionPath(moviePath, QLatin1String("velmarin.json"));
}

std::optional<QByteArray> RecordingMetadata::encoded() const
{
    OrderedJSONWriter w;
    w.beginObject();
    w.key(u"schema");
    w.value(double(schema));
    // The same test decode() applies: a name that would be ignored on reading is left out, and the
    // rest of the sidecar is still written.
    if (cameraFilename && isPlainCameraFilename(*cameraFilename)) {
        w.key(u"cameraFilename");
        w.value(*cameraFilename);
    }
    w.key(u"cameraCorner");
    w.value(toString(cameraCorner));
    w.key(u"mirrorCamera");
    w.value(mirrorCamera);
    w.key(u"cursorHiddenInVideo");
    w.value(cursorHiddenInVideo);
    if (cameraStartHostOffset) {
        w.key(u"cameraStartHostOffset");
        w.value(*cameraStartHostOffset);
    }
    w.key(u"clicks");
    w.beginArray();
    for (const RecordedClick& click : clicks) {
        w.beginObject();
        writePosition(w, click.time, click.x, click.y);
        w.key(u"button");
        w.value(double(click.button));
        w.endObject();
    }
    w.endArray();
    w.key(u"moves");
    w.beginArray();
    for (const RecordedMove& move : moves) {
        w.beginObject();
        writePosition(w, move.time, move.x, move.y);
        w.endObject();
    }
    w.endArray();
    w.key(u"shortcuts");
    w.beginArray();
    for (const RecordedShortcut& shortcut : shortcuts) {
        w.beginObject();
        w.key(u"time");
        w.value(shortcut.time);
        w.key(u"keys");
        w.beginArray();
        for (const QString& key : shortcut.keys)
            w.value(key);
        w.endArray();
        w.endObject();
    }
    w.endArray();
    w.endObject();
    // Errors are looked at only here, so one value without a JSON form costs the whole document,
    // not just its own key.
    auto result = w.result();
    if (!result)
        return std::nullopt;
    return *result;
}

std::optional<RecordingMetadata> RecordingMetadata::decode(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    Reader r;
    RecordingMetadata m;

    // Here and for the keys below, a missing or null value keeps the default from the struct, so
    // an empty object decodes to default metadata. A value that is present but of the wrong type
    // fails the file.
    if (const QJsonValue v = root.value(QLatin1String("schema")); !absent(v))
        m.schema = r.integer(v).value_or(1);
    if (const QJsonValue v = root.value(QLatin1String("cameraFilename")); !absent(v)) {
        // A sidecar travels with its movie: a name that leads anywhere but a
        // file beside the movie is not followed.
        if (const std::optional<QString> name = r.text(v); name && isPlainCameraFilename(*name))
            m.cameraFilename = *name;
    }
    if (const QJsonValue v = root.value(QLatin1String("cameraCorner")); !absent(v)) {
        // Stricter than the camera name above, which is merely dropped when it is not plain: an
        // unknown corner word refuses the whole sidecar.
        const std::optional<CameraCorner> corner = cameraCornerFromString(r.text(v).value_or(QString()));
        if (!corner)
            return std::nullopt;
        m.cameraCorner = *corner;
    }
    if (const QJsonValue v = root.value(QLatin1String("mirrorCamera")); !absent(v))
        m.mirrorCamera = r.flag(v).value_or(true);
    if (const QJsonValue v = root.value(QLatin1String("cursorHiddenInVideo")); !absent(v))
        m.cursorHiddenInVideo = r.flag(v).value_or(false);
    if (const QJsonValue v = root.value(QLatin1String("cameraStartHostOffset")); !absent(v))
        m.cameraStartHostOffset = r.number(v);

    for (const QJsonObject& o : r.objects(root.value(QLatin1String("clicks")))) {
        RecordedClick click;
        r.position(o, click.time, click.x, click.y);
        click.button = r.integer(r.required(o, QLatin1String("button"))).value_or(0);
        m.clicks.append(click);
    }
    for (const QJsonObject& o : r.objects(root.value(QLatin1String("moves")))) {
        RecordedMove move;
        r.position(o, move.time, move.x, move.y);
        m.moves.append(move);
    }
    for (const QJsonObject& o : r.objects(root.value(QLatin1String("shortcuts")))) {
        RecordedShortcut shortcut;
        shortcut.time = r.number(r.required(o, QLatin1String("time"))).value_or(0);
        const QJsonValue keys = r.required(o, QLatin1String("keys"));
        // Tested by hand because toArray() turns any other value into an empty array, which would
        // pass for a shortcut without keys.
        if (!keys.isArray())
            return std::nullopt;
        for (const QJsonValue& key : keys.toArray())
            shortcut.keys.append(r.text(key).value_or(QString()));
        m.shortcuts.append(shortcut);
    }
    // This has to stay after the last read; returning the metadata earlier would let placeholder
    // values out as real ones.
    if (r.failed)
        return std::nullopt;
    return m;
}

bool RecordingMetadata::save(const QString& moviePath) const
{
    // Encoding comes first, so metadata that cannot be encoded leaves an existing sidecar
    // untouched.
    const std::optional<QByteArray> data = encoded();
    if (!data)
        return false;
    return writeFileAtomically(sidecarPath(moviePath), *data).has_value();
}

QFuture<void> RecordingMetadata::saveInBackground(const QString& moviePath) const
{
    // The job holds its own copy of the metadata and the path, so this object may change or go
    // away meanwhile. The result of save() is dropped: the future tells when the work is over, not
    // whether it succeeded.
    return runWaiting([metadata = *this, moviePath] { metadata.save(moviePath); });
}

std::optional<RecordingMetadata> RecordingMetadata::load(const QString& moviePath)
{
    // The order sets the precedence. A current sidecar that opens but does not decode is passed
    // over just like a missing one, so the older file can still answer.
    for (const QString& path : {sidecarPath(moviePath), olderSidecarPath(moviePath)}) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        if (std::optional<RecordingMetadata> metadata = decode(file.readAll()))
            return metadata;
    }
    return std::nullopt;
}

QFuture<std::optional<RecordingMetadata>> RecordingMetadata::loadInBackground(const QString& moviePath)
{
    return runWaiting([moviePath] { return load(moviePath); });
}
