// The preview's sound: without a sound server it gives up within its bound,
// and with one (a daemon of the test's own) the server's playing of the sound
// is the clock of a composed preview.
#include "framework/movie/PreviewItem.h"
#include "framework/movie/PreviewPlayer.h"
#include "framework/movie/PreviewSound.h"
#include "support/PrivatePulseServer.h"
#include "support/TempHome.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace PreviewSoundTestFile {

namespace {

// PULSE_SERVER for the life of the object.
class ServerAddress {
public:
    explicit ServerAddress(const QByteArray& address)
        : had_(qEnvironmentVariableIsSet("PULSE_SERVER")), old_(qgetenv("PULSE_SERVER"))
    {
        qputenv("PULSE_SERVER", address);
    }
    ~ServerAddress()
    {
        if (had_)
            qputenv("PULSE_SERVER", old_);
        else
            qunsetenv("PULSE_SERVER");
    }

private:
    bool had_;
    QByteArray old_;
};

// Two seconds of a quiet tone under grey frames at ten a second.
class ToneItem final : public PreviewItem {
public:
    double duration() const override { return 2.0; }
    double frameDuration() const override { return 0.1; }
    std::optional<QImage> frame(double) override
    {
        QImage image(32, 18, QImage::Format_RGB32);
        image.fill(Qt::gray);
        return image;
    }
    bool hasAudio() const override { return true; }
    std::vector<float> audio(qint64 firstFrame, qint64 frameCount) override
    {
        std::vector<float> samples(size_t(frameCount) * audioChannelCount);
        for (qint64 i = 0; i < frameCount; ++i) {
            const float value = 0.1f * float(std::sin(2 * M_PI * 440.0 * double(firstFrame + i) / audioSampleRate));
            for (int c = 0; c < audioChannelCount; ++c)
                samples[size_t(i) * audioChannelCount + size_t(c)] = value;
        }
        return samples;
    }
};

QString pactl(const QByteArray& server, QStringList arguments)
{
    QProcess process;
    process.start(QStringLiteral("pactl"), QStringList{QStringLiteral("-s"), QString::fromUtf8(server)} + arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

TEST(PreviewSound, WithoutAnAnsweringServerThereIsNoSound)
{
    QTemporaryDir dir;
    {
        // Nothing listens there.
        ServerAddress nobody("unix:" + QFile::encodeName(dir.filePath(QStringLiteral("nobody"))));
        EXPECT_EQ(PreviewSound::open(PreviewItem::audioSampleRate, PreviewItem::audioChannelCount, 400), nullptr);
    }
    // A socket that takes the connection and never says a word: given up after the bound,
    // where an unbounded connect would hang the test.
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("silent")));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    {
        ServerAddress silent("unix:" + path);
        EXPECT_EQ(PreviewSound::open(PreviewItem::audioSampleRate, PreviewItem::audioChannelCount, 400), nullptr);
    }
    ::close(listener);
}

TEST(PreviewSound, TheServerPlayingTheSoundIsThePreviewsClock)
{
    PrivatePulseServer server({QStringLiteral("module-null-sink sink_name=speakers")});
    ASSERT_TRUE(server.installed()) << "pulseaudio is missing; run scripts/install-deps";
    ASSERT_TRUE(server.running());
    ServerAddress address(server.address());

    PreviewPlayer player;
    QSignalSpy ended(&player, &PreviewPlayer::didPlayToEnd);
    player.replaceItem(std::make_shared<ToneItem>());
    ASSERT_TRUE(waitUntil([&] { return player.isLoaded(); }));
    player.play();
    ASSERT_TRUE(waitUntil([&] {
        return pactl(server.address(), {QStringLiteral("list"), QStringLiteral("sink-inputs")})
            .contains(QStringLiteral("media.name = \"Editor preview\""));
    }));
    ASSERT_TRUE(waitUntil([&] { return player.currentTime() > 0.3; }));

    // A suspended sink plays nothing, so the picture waits for the sound.
    pactl(server.address(), {QStringLiteral("suspend-sink"), QStringLiteral("speakers"), QStringLiteral("1")});
    const double held = player.currentTime();
    ASSERT_TRUE(waitUntil([&] {
        return pactl(server.address(), {QStringLiteral("list"), QStringLiteral("sinks"), QStringLiteral("short")})
            .contains(QStringLiteral("SUSPENDED"));
    })) << "the server never held the sink";
    // On a steady clock the picture would pass the bound within half this span; it fails the moment it does.
    EXPECT_TRUE(holdsFor(800, [&] { return player.isPlaying() && player.currentTime() - held < 0.35; }))
        << "the picture ran on without the sound: " << player.currentTime() - held;
    EXPECT_EQ(ended.count(), 0);

    pactl(server.address(), {QStringLiteral("suspend-sink"), QStringLiteral("speakers"), QStringLiteral("0")});
    QElapsedTimer resumed;
    resumed.start();
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }, 10000)) << "held at " << player.currentTime();
    // The rest of the picture takes as long as the rest of the sound, so it cannot have
    // run on during the hold, however seldom the player's thread ran meanwhile.
    EXPECT_GE(double(resumed.elapsed()) / 1000, 2.0 - held - 0.35 - 0.1);
    EXPECT_DOUBLE_EQ(player.currentTime(), 2.0);
    EXPECT_FALSE(pactl(server.address(), {QStringLiteral("list"), QStringLiteral("sink-inputs")})
                     .contains(QStringLiteral("Editor preview")))
        << "the stream stays open after the end";
}

} // namespace PreviewSoundTestFile
