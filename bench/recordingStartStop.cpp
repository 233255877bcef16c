// Starting and stopping a display recording as a person does: the start
// hot key (Alt+Shift+R, sent through XTest, countdown off) until the movie on
// disk holds its first frame, and the same key again until the movie is
// finished and saved; side by side with `ffmpeg -f x11grab` (the arguments of
// the Compatibility Recorder) started as a process and stopped with "q" on its
// standard input, timed over the same stretches. Both record without sound,
// while a window of changing noise fills the display: on a still or flat
// desktop the frames are so small that a writer's buffer can hold the first
// ones for many seconds, and "in the file" would time the buffer.
// Needs an X display: scripts/with-display build/bin/brimora-bench recordingStartStop

#include "BenchHome.h"
#include "BenchRegistry.h"
#include "MovieFrames.h"
#include "OnDisplay.h"
#include "PeerTiming.h"
#include "Waiting.h"

#include "navigation/ToolRegistry.h"
#include "platform/x11/X11HotKeyKeymap.h"
#include "recording/engine/FfmpegRecorderProcess.h"
#include "recording/session/RecordScreenTool.h"
#include "recording/session/RecordingSessionStore.h"
#include "recording/session/RecordingShortcutController.h"
#include "video/editor/VideoStudioWindowController.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRasterWindow>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QScopeGuard>
#include <QtEndian>

#include <xcb/xtest.h>

#include <array>

using namespace peertiming;

namespace {

using Phase = RecordingSessionStore::Phase;

// Whether the movie on disk already holds encoded pictures: a top-level
// "mdat" box with at least one byte of its payload written. A plain movie
// (the peer's) has its "mdat" open from the start; a fragmented one (ours)
// gets its first behind the first fragment's "moof".
bool holdsPictureData(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    qint64 at = 0;
    while (at + 8 <= size) {
        if (!file.seek(at))
            return false;
        const QByteArray header = file.read(16);
        if (header.size() < 8)
            return false;
        quint64 boxSize = qFromBigEndian<quint32>(header.constData());
        qint64 headerSize = 8;
        if (boxSize == 1) {
            if (header.size() < 16)
                return false;
            boxSize = qFromBigEndian<quint64>(header.constData() + 8);
            headerSize = 16;
        }
        if (header.mid(4, 4) == "mdat")
            return size > at + headerSize;
        // Size 0 runs to the end of the file; a box shorter than its header is not one.
        if (boxSize == 0 || boxSize < quint64(headerSize))
            return false;
        at += qint64(boxSize);
    }
    return false;
}

// A full-screen window showing one of eight noise pictures in turn, 30 times
// a second, so no frame is cheap to encode from the one before.
class Noise : public QRasterWindow {
public:
    explicit Noise(QSize size)
    {
        QRandomGenerator random(34);
        for (QImage& picture : pictures_) {
            picture = QImage(size, QImage::Format_RGB32);
            for (int y = 0; y < size.height(); ++y)
                random.fillRange(reinterpret_cast<quint32*>(picture.scanLine(y)), size.width());
        }
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            ++frame_;
            update();
        });
        timer_.start(33);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, pictures_[frame_ % 8]); }

private:
    std::array<QImage, 8> pictures_;
    QTimer timer_;
    int frame_ = 0;
};

// The noise in a process of its own, so its drawing weighs on neither side's process.
int showNoise(const QStringList&)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    Noise window(screen.size());
    window.setFlags(Qt::FramelessWindowHint);
    window.setGeometry(screen);
    window.show();
    return QCoreApplication::exec();
}

struct Span {
    std::vector<double> start;
    std::vector<double> stop;
    // Ours only: the stop key until the recorder has completed the movie (the store idle).
    std::vector<double> complete;
};

QString list(const std::vector<double>& values)
{
    QStringList text;
    for (double value : values)
        text.append(QString::number(value, 'f', 0));
    return text.join(QStringLiteral(", "));
}

// The start/stop hot key pressed and released through XTest, from a connection of its own.
class StartStopKey {
public:
    StartStopKey() : connection_(xcb_connect(nullptr, nullptr))
    {
        const auto keymap = X11HotKeyKeymap::read(connection_);
        if (!keymap)
            return;
        for (quint32 keysym : {0xffe9u /* Alt_L */, 0xffe1u /* Shift_L */, quint32('r')}) {
            if (const auto code = keymap->keycodeFor(keysym))
                keys_.push_back(*code);
        }
    }
    ~StartStopKey() { xcb_disconnect(connection_); }
    StartStopKey(const StartStopKey&) = delete;
    StartStopKey& operator=(const StartStopKey&) = delete;

    bool usable() const { return keys_.size() == 3; }
    void press()
    {
        for (xcb_keycode_t key : keys_)
            xcb_test_fake_input(connection_, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        for (auto key = keys_.rbegin(); key != keys_.rend(); ++key)
            xcb_test_fake_input(connection_, XCB_KEY_RELEASE, *key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(connection_);
    }

private:
    xcb_connection_t* connection_;
    std::vector<xcb_keycode_t> keys_;
};

// One recording through the Record Screen tool; an error text when a step did not come.
QString recordOurs(RecordingSessionStore& store, StartStopKey& key, int seconds, Span& span)
{
    QElapsedTimer clock;
    std::optional<double> savedAt;
    std::optional<double> idleAt;
    const QMetaObject::Connection onStatus = QObject::connect(
        &store.state(), &RecordingSessionState::statusMessageChanged, [&] {
            if (store.state().statusMessage().value_or(QString()).startsWith(QStringLiteral("Saved ")) && !savedAt)
                savedAt = clock.nsecsElapsed() / 1e6;
        });
    const QMetaObject::Connection onPhase = QObject::connect(&store.state(), &RecordingSessionState::phaseChanged, [&] {
        if (store.state().phase() == Phase::idle && !idleAt)
            idleAt = clock.nsecsElapsed() / 1e6;
    });
    const auto disconnect = [&] {
        QObject::disconnect(onStatus);
        QObject::disconnect(onPhase);
    };

    clock.start();
    key.press();
    QString path;
    if (!serveUntil([&] {
            if (path.isEmpty() && store.currentRecordingURL())
                path = store.currentRecordingURL()->toLocalFile();
            return !path.isEmpty() && holdsPictureData(path);
        }, 20000)) {
        disconnect();
        return path.isEmpty() ? QStringLiteral("the start key started no recording (status: %1)")
                                    .arg(store.state().statusMessage().value_or(QString()))
                              : QStringLiteral("no frame reached %1").arg(path);
    }
    span.start.push_back(clock.nsecsElapsed() / 1e6);
    serveUntil([&] { return store.state().phase() == Phase::recording && clock.elapsed() >= seconds * 1000; },
               seconds * 1000 + 20000);
    if (store.state().phase() != Phase::recording) {
        disconnect();
        return QStringLiteral("the recording did not run");
    }

    idleAt.reset();
    clock.restart();
    key.press();
    const bool saved = serveUntil([&] { return savedAt.has_value(); }, 30000);
    disconnect();
    if (!saved || !idleAt)
        return QStringLiteral("the stop key saved nothing (status: %1)")
            .arg(store.state().statusMessage().value_or(QString()));
    span.stop.push_back(*savedAt);
    span.complete.push_back(*idleAt);
    if (movieFrameCount(path) <= 0)
        return QStringLiteral("%1 does not play").arg(path);
    // The saved movie opens in an editor; it is closed so it does not weigh on the next run.
    VideoStudioWindowController& editors = VideoStudioWindowController::shared();
    for (const QUrl& url : editors.windows().keys())
        editors.close(url);
    return {};
}

// One recording by the peer; an error text when a step did not come.
QString recordPeer(const QString& path, int seconds, Span& span)
{
    QProcess ffmpeg;
    ffmpeg.setStandardOutputFile(QProcess::nullDevice());
    ffmpeg.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    ffmpeg.start(FfmpegRecorderProcess::defaultProgram,
                 FfmpegRecorderProcess::arguments(qEnvironmentVariable("DISPLAY"), path), QIODevice::ReadWrite);
    if (!serveUntil([&] { return holdsPictureData(path); }, 20000)) {
        ffmpeg.kill();
        ffmpeg.waitForFinished();
        return QStringLiteral("ffmpeg wrote no frame (%1)").arg(ffmpeg.errorString());
    }
    span.start.push_back(clock.nsecsElapsed() / 1e6);
    serveUntil([&] { return clock.elapsed() >= seconds * 1000; }, seconds * 1000 + 1000);

    clock.restart();
    ffmpeg.write("q");
    bool ended = false;
    QObject::connect(&ffmpeg, &QProcess::finished, [&] { ended = true; });
    if (!serveUntil([&] { return ended; }, 30000)) {
        ffmpeg.kill();
        ffmpeg.waitForFinished();
        return QStringLiteral("ffmpeg did not end on \"q\"");
    }
    span.stop.push_back(clock.nsecsElapsed() / 1e6);
    if (ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return QStringLiteral("ffmpeg exited with %1").arg(ffmpeg.exitCode());
    if (movieFrameCount(path) <= 0)
        return QStringLiteral("%1 does not play").arg(path);
    return {};
}

int run(const QStringList& arguments)
{
    if (const auto code = rerunOnDisplay(QStringLiteral("recordingStartStop"), arguments, true))
        return *code;
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!QFile::exists(FfmpegRecorderProcess::defaultProgram)) {
        err << "ffmpeg is missing: run bench/install-peers\n";
        return 2;
    }
    const int runs = runsFrom(arguments, 5);
    const int seconds = std::max(1, int(numberAfter(arguments, QStringLiteral("--seconds"), 3)));

    const BenchHome home;

    // The tool installed and started as the launch does, then the options of this run.
    ToolRegistry tools;
    tools.install(std::make_shared<RecordScreenTool>());
    tools.startToolModules();
    RecordingSessionStore& store = RecordingSessionStore::shared();
    if (store.shortcuts().conflicts().contains(RecordingShortcutController::Action::startStop)) {
        err << "Alt+Shift+R is held by another client\n";
        return 1;
    }
    RecordingSetup::Options options = store.setup().options();
    options.countdownSeconds = 0;
    options.includeSystemAudio = false;
    options.includeMicrophone = false;
    options.includeCameraBubble = false;
    store.setup().setOptions(options);

    StartStopKey key;
    if (!key.usable()) {
        err << "the keyboard map lacks Alt, Shift or R\n";
        return 1;
    }
    QProcess animation;
    animation.start(QCoreApplication::applicationFilePath(), {QStringLiteral("recordingStartStopNoise")});
    if (!animation.waitForStarted()) {
        err << "the animation did not start\n";
        return 1;
    }
    serveUntil([] { return false; }, 1500);
    const auto stopAnimation = qScopeGuard([&] {
        animation.kill();
        animation.waitForFinished();
    });

    QTemporaryDir peerDir;
    Span ours;
    Span peer;
    for (int i = 0; i < runs; ++i) {
        // Taken in turns, so a drift of the machine weighs on both alike.
        if (const QString failure = recordOurs(store, key, seconds, ours); !failure.isEmpty()) {
            err << "ours: " << failure << "\n";
            return 1;
        }
        serveUntil([] { return false; }, 500);
        const QString path = peerDir.filePath(QStringLiteral("peer-%1.mov").arg(i + 1));
        if (const QString failure = recordPeer(path, seconds, peer); !failure.isEmpty()) {
            err << "peer: " << failure << "\n";
            return 1;
        }
        serveUntil([] { return false; }, 500);
    }

    const double oursStart = median(ours.start);
    const double oursStop = median(ours.stop);
    const double peerStart = median(peer.start);
    const double peerStop = median(peer.stop);
    out << "recordingStartStop: " << runs << " recordings of " << seconds
        << " s of the whole display showing changing noise a side, no sound, countdown off; medians in ms\n";
    out << QStringLiteral("  ours  start key to first frame in the file %1 (%2)\n").arg(oursStart, 0, 'f', 0).arg(list(ours.start));
    out << QStringLiteral("        stop key to saved movie %1 (%2); to the movie completed %3\n")
               .arg(oursStop, 0, 'f', 0)
               .arg(list(ours.stop))
               .arg(median(ours.complete), 0, 'f', 0);
    out << QStringLiteral("  peer  ffmpeg -f x11grab started to first frame in the file %1 (%2)\n")
               .arg(peerStart, 0, 'f', 0)
               .arg(list(peer.start));
    out << QStringLiteral("        \"q\" to ffmpeg ended with a finished movie %1 (%2)\n").arg(peerStop, 0, 'f', 0).arg(list(peer.stop));
    out << QStringLiteral("  ratio ours/peer: start %1, stop %2\n")
               .arg(peerStart > 0 ? oursStart / peerStart : 0.0, 0, 'f', 3)
               .arg(peerStop > 0 ? oursStop / peerStop : 0.0, 0, 'f', 3);
    return 0;
}

} // namespace

BRIMORA_BENCH(recordingStartStop,
              "start key to first frame on disk and stop key to saved movie, vs ffmpeg -f x11grab started and stopped with q",
              run);
BRIMORA_BENCH(recordingStartStopNoise, "the changing noise recordingStartStop records (started by it)", showNoise);
