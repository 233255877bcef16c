// The recording sidecar: its file names, what a file reads as, which of the
// two names wins, and the exact form of what is written.
#include "recording/engine/RecordingMetadata.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace RecordingMetadataTestFile {

namespace {

// Opening for writing truncates, so a test can replace a sidecar by writing it again. A failed
// assertion here leaves only this helper, not the test that called it.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// A file that cannot be opened reads as empty, which fails the comparison with the expected text.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Both names keep the movie's stem: only ".mov" goes, so the inner dot of "clip.final" survives.
TEST(RecordingMetadata, SidecarNamesReplaceOnlyTheLastExtension)
{
    EXPECT_EQ(RecordingMetadata::sidecarPath(QStringLiteral("/m/clip.final.mov")),
              QStringLiteral("/m/clip.final.brimora.json"));
    EXPECT_EQ(RecordingMetadata::olderSidecarPath(QStringLiteral("/m/clip.final.mov")),
              QStringLiteral("/m/clip.final.velmarin.json"));
    EXPECT_EQ(RecordingMetadata::sidecarPath(QStringLiteral("/m/Recording-2026-01-02-030405.mov")),
              QStringLiteral("/m/Recording-2026-01-02-030405.brimora.json"));
}

TEST(RecordingMetadata, EmptyObjectReadsAsTheDefaults)
{
    const std::optional<RecordingMetadata> m = RecordingMetadata::decode("{}");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->schema, 1);
    EXPECT_EQ(m->cameraCorner, CameraCorner::bottomRight);
    EXPECT_TRUE(m->mirrorCamera);
    EXPECT_FALSE(m->cursorHiddenInVideo);
    // This and the next check test whether an optional holds a value, unlike the plain flags
    // above.
    EXPECT_FALSE(m->cameraFilename);
    EXPECT_FALSE(m->cameraStartHostOffset);
    EXPECT_TRUE(m->clicks.isEmpty());
    EXPECT_TRUE(m->moves.isEmpty());
    EXPECT_TRUE(m->shortcuts.isEmpty());
    // Nulls take the same defaults.
    EXPECT_EQ(RecordingMetadata::decode(R"({"schema":null,"cameraCorner":null,"mirrorCamera":null,)"
                                        R"("cursorHiddenInVideo":null,"cameraFilename":null,"clicks":null})"),
              m);
}

// Each entry breaks one thing: a wrong type, an unknown corner, a missing field, a number too
// large for a double, or JSON that is cut short or no object. One bad list element fails the whole
// file instead of being dropped. A null button inside a click fails as well, although a null at
// the top level takes the default.
TEST(RecordingMetadata, WrongTypesFailTheWholeFile)
{
    const char* broken[] = {
        R"({"cameraCorner":"middle"})",
        R"({"cameraCorner":3})",
        R"({"schema":"1"})",
        R"({"schema":1.5})",
        R"({"mirrorCamera":1})",
        R"({"cursorHiddenInVideo":"false"})",
        R"({"cameraFilename":7})",
        R"({"cameraStartHostOffset":"0.2"})",
        R"({"cameraStartHostOffset":1e999})",
        R"({"clicks":{}})",
        R"({"clicks":[{"time":1,"x":0.5,"y":0.5}]})",
        R"({"clicks":[{"time":1,"x":0.5,"y":0.5,"button":null}]})",
        R"({"clicks":[{"time":1,"x":0.5,"y":0.5,"button":0.5}]})",
        R"({"clicks":[{"time":1,"x":true,"y":0.5,"button":0}]})",
        R"({"moves":[{"time":1,"x":0.5}]})",
        R"({"moves":[3]})",
        R"({"shortcuts":[{"time":1}]})",
        R"({"shortcuts":[{"time":1,"keys":["Ctrl",4]}]})",
        R"({"shortcuts":[{"time":1,"keys":"K"}]})",
        R"([])",
        R"({"schema":1)",
    };
    for (const char* json : broken)
        EXPECT_FALSE(RecordingMetadata::decode(json)) << json;
    // Unknown keys are ignored; any whole schema number is taken.
    const auto other = RecordingMetadata::decode(R"({"schema":7,"future":[1,2]})");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->schema, 7);
}

// Unlike a wrong type, an unusable name does not fail the file: decoding succeeds and only the
// name is absent. Path separators, the two dot names, an empty name and an embedded null character
// are all refused.
TEST(RecordingMetadata, CameraFilenameOnlyNamesAFileBesideTheMovie)
{
    const struct {
        const char* json;
        std::optional<QString> expected;
    } cases[] = {
        {R"({"cameraFilename":"clip-camera.mov"})", QStringLiteral("clip-camera.mov")},
        {R"({"cameraFilename":"../x.mov"})", std::nullopt},
        {R"({"cameraFilename":"/etc/passwd"})", std::nullopt},
        {R"({"cameraFilename":"sub/x.mov"})", std::nullopt},
        {R"({"cameraFilename":".."})", std::nullopt},
        {R"({"cameraFilename":"."})", std::nullopt},
        {R"({"cameraFilename":""})", std::nullopt},
        {R"({"cameraFilename":"a\u0000b.mov"})", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto m = RecordingMetadata::decode(c.json);
        ASSERT_TRUE(m) << c.json;
        EXPECT_EQ(m->cameraFilename, c.expected) << c.json;
    }
}

// The steps build on one another: both sidecars belong to the same movie, and each load sees what
// the writes before it left. The two corners tell which file was read.
TEST(RecordingMetadata, CurrentNameWinsAndABrokenOneFallsBack)
{
    QTemporaryDir dir;
    const QString movie = dir.filePath(QStringLiteral("clip.mov"));
    const QString current = RecordingMetadata::sidecarPath(movie);
    const QString older = RecordingMetadata::olderSidecarPath(movie);

    EXPECT_FALSE(RecordingMetadata::load(movie));
    writeFile(older, R"({"cameraCorner":"topLeft"})");
    EXPECT_EQ(RecordingMetadata::load(movie)->cameraCorner, CameraCorner::topLeft);
    writeFile(current, R"({"cameraCorner":"topRight"})");
    EXPECT_EQ(RecordingMetadata::load(movie)->cameraCorner, CameraCorner::topRight);
    // No such corner exists, so the current file fails to decode and the older one's topLeft comes
    // back.
    writeFile(current, R"({"cameraCorner":"middle"})");
    EXPECT_EQ(RecordingMetadata::load(movie)->cameraCorner, CameraCorner::topLeft);
    // This is well-formed JSON, but the click has no button; that too is enough to fall back.
    writeFile(current, R"({"clicks":[{"time":1,"x":0.5,"y":0.5}]})");
    EXPECT_EQ(RecordingMetadata::load(movie)->cameraCorner, CameraCorner::topLeft);
    // Now neither file decodes, so there is nothing left to load.
    writeFile(older, "not json");
    EXPECT_FALSE(RecordingMetadata::load(movie));
    // Asking for the result blocks until the background load is done.
    EXPECT_FALSE(RecordingMetadata::loadInBackground(movie).result());
}

TEST(RecordingMetadata, WrittenFileKeepsTheKeyOrderAndLeavesEmptyOptionalsOut)
{
    QTemporaryDir dir;
    const QString movie = dir.filePath(QStringLiteral("clip.final.mov"));
    RecordingMetadata bare;
    // The optional is set but holds a null string. It is written as if unset, so the key must not
    // appear.
    bare.cameraFilename = QString();
    ASSERT_TRUE(bare.save(movie));
    // The text is compared byte for byte, so key order, spacing and the empty lists all count.
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("clip.final.brimora.json"))),
              R"({"schema":1,"cameraCorner":"bottomRight","mirrorCamera":true,"cursorHiddenInVideo":false,)"
              R"("clicks":[],"moves":[],"shortcuts":[]})");

    RecordingMetadata full;
    full.cameraFilename = QStringLiteral("clip.final-camera.mov");
    full.cameraCorner = CameraCorner::topLeft;
    full.mirrorCamera = false;
    full.cursorHiddenInVideo = true;
    full.cameraStartHostOffset = 0.125;
    // The fields are time, x, y and button, in the order they are written: 1.5, 0.5, 0.25, 1.
    full.clicks = {{1.5, 0.5, 0.25, 1}};
    full.moves = {{0, 1, 0}};
    full.shortcuts = {{2.25, {QStringLiteral("Shift"), QStringLiteral("Ctrl"), QStringLiteral("K")}}};
    // This saves to the same path as the bare one above, so it must replace that file entirely.
    ASSERT_TRUE(full.save(movie));
    EXPECT_EQ(readFile(RecordingMetadata::sidecarPath(movie)),
              R"({"schema":1,"cameraFilename":"clip.final-camera.mov","cameraCorner":"topLeft","mirrorCamera":false,)"
              R"("cursorHiddenInVideo":true,"cameraStartHostOffset":0.125,)"
              R"("clicks":[{"time":1.5,"x":0.5,"y":0.25,"button":1}],"moves":[{"time":0,"x":1,"y":0}],)"
              R"("shortcuts":[{"time":2.25,"keys":["Shift","Ctrl","K"]}]})");
}

// The numbers are picked to expose lost digits: thirds, 0.1 + 0.2, which is not quite 0.3 as a
// double, and the largest double below 1. Printing too few digits would make the equality fail.
// The quotes and the non-ASCII letters test escaping and encoding in the same way.
TEST(RecordingMetadata, EveryWrittenValueReadsBackEqual)
{
    QTemporaryDir dir;
    const QString movie = dir.filePath(QStringLiteral("clip.mov"));
    for (CameraCorner corner : allCameraCorners) {
        RecordingMetadata m;
        m.cameraFilename = QStringLiteral("clip \"é\"-camera.mov");
        m.cameraCorner = corner;
        // Tying both flags to the corner varies them along with it over the loop.
        m.mirrorCamera = isLeft(corner);
        m.cursorHiddenInVideo = isTop(corner);
        m.cameraStartHostOffset = -0.1 / 3;
        m.clicks = {{0, 0, 1, 0}, {1.0 / 3, 0.1 + 0.2, std::nextafter(1.0, 0.0), 1}};
        m.moves = {{0, 0.5, 0.5}, {123456.789012345678, 1e-9, 0.7}};
        m.shortcuts = {{0.06, {QStringLiteral("Esc")}}, {7, {QStringLiteral("Super"), QStringLiteral("←")}}};
        // The wait is needed because the load below reads the same file.
        m.saveInBackground(movie).waitForFinished();
        EXPECT_EQ(RecordingMetadata::load(movie), m) << toString(corner).toStdString();
    }
    // A value JSON cannot hold writes nothing and leaves the earlier file alone.
    RecordingMetadata bad;
    bad.moves = {{std::numeric_limits<double>::quiet_NaN(), 0, 0}};
    EXPECT_FALSE(bad.save(movie));
    // Each pass of the loop overwrote the same sidecar, so the last corner is what the failed save
    // must have left in place.
    EXPECT_EQ(RecordingMetadata::load(movie)->cameraCorner, allCameraCorners.back());
}

} // namespace

} // namespace RecordingMetadataTestFile
