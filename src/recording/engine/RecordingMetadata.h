#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// Corner of the camera bubble during a recording.
enum class CameraCorner { bottomLeft, bottomRight, topLeft, topRight };

inline constexpr std::array<CameraCorner, 4> allCameraCorners{CameraCorner::bottomLeft, CameraCorner::bottomRight,
                                                              CameraCorner::topLeft, CameraCorner::topRight};
QString toString(CameraCorner corner);
std::optional<CameraCorner> cameraCornerFromString(const QString& raw);
bool isTop(CameraCorner corner);
bool isLeft(CameraCorner corner);
// The untranslated label ("Bottom Left") the corner pickers show; look it up before showing it.
QString cornerTitle(CameraCorner corner);

// Times are seconds since the movie's first video frame with the paused spans
// taken out; x and y are fractions of the captured rectangle, 0 at its top-left.
struct RecordedClick {
    double time = 0;
    double x = 0;
    double y = 0;
    // 0 primary, 1 secondary.
    qint64 button = 0;
    friend bool operator==(const RecordedClick&, const RecordedClick&) = default;
};

struct RecordedMove {
    double time = 0;
    double x = 0;
    double y = 0;
    friend bool operator==(const RecordedMove&, const RecordedMove&) = default;
};

struct RecordedShortcut {
    double time = 0;
    // Modifier caps in display order, then the key's cap.
    QStringList keys;
    friend bool operator==(const RecordedShortcut&, const RecordedShortcut&) = default;
};

// The sidecar beside a recording: what the movie cannot carry. The video
// engine and editor read it, so its JSON form is fixed: keys in declaration
// order, empty optionals left out, the three arrays always present.
struct RecordingMetadata {
    qint64 schema = 1;
    // A single file name in the movie's folder.
    std::optional<QString> cameraFilename;
    CameraCorner cameraCorner = CameraCorner::bottomRight;
    bool mirrorCamera = true;
    bool cursorHiddenInVideo = false;
    // Camera movie's first frame minus the screen movie's, host seconds.
    std::optional<double> cameraStartHostOffset;
    QList<RecordedClick> clicks;
    QList<RecordedMove> moves;
    QList<RecordedShortcut> shortcuts;

    friend bool operator==(const RecordingMetadata&, const RecordingMetadata&) = default;

    // The movie path with its last extension replaced: "A.MOV", "edit.json" → "A.edit.json".
    static QString companionPath(const QString& moviePath, QLatin1String extension);
    // "clip.final.mov" → "clip.final.brimora.json" beside it; the older name
    // ends in "velmarin.json" and is only ever read.
    static QString sidecarPath(const QString& moviePath);
    static QString olderSidecarPath(const QString& moviePath);

    // Nothing when a value has no JSON form (a NaN or an infinity).
    std::optional<QByteArray> encoded() const;
    // Nothing when the document is not an object of the expected types.
    static std::optional<RecordingMetadata> decode(const QByteArray& json);

    // Replaces the sidecar atomically. A failure is not reported to the user:
    // the movie stays usable without it; the result only says whether it was written.
    bool save(const QString& moviePath) const;
    QFuture<void> saveInBackground(const QString& moviePath) const;
    // The current name, else the older one; nothing when neither reads and decodes.
    static std::optional<RecordingMetadata> load(const QString& moviePath);
    static QFuture<std::optional<RecordingMetadata>> loadInBackground(const QString& moviePath);
};

// A camera file name from a sidecar names a file in the movie's own folder, nothing else.
bool isPlainCameraFilename(const QString& name);
