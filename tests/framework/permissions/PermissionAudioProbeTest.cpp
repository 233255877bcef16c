// The microphone probe against real sockets: nothing listening, a listener
// that never answers, and private PulseAudio servers with and without a source
// that records.
#include "framework/PermissionAudioProbe.h"
#include "framework/permissions/StatusPrinter.h"
#include "support/PrivatePulseServer.h"
#include "support/TempHome.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace PermissionAudioProbeTestFile {

namespace {

constexpr int kTimeoutMs = 400;
// Far above the probe's own bound, far below a hang.
constexpr int kReturnBoundMs = kTimeoutMs + 3000;

QByteArray serverAddress(const QString& socketPath) { return "unix:" + QFile::encodeName(socketPath); }

TEST(MicrophoneProbe, NoServerListeningIsNotDetermined)
{
    QTemporaryDir dir;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(microphoneStatus(serverAddress(dir.filePath(QStringLiteral("native"))), kTimeoutMs),
              PermissionStatus::notDetermined);
    EXPECT_LT(clock.elapsed(), kReturnBoundMs);
}

// A socket that takes connections into its backlog and never says a word.
TEST(MicrophoneProbe, ServerThatNeverAnswersDeniesWithinTheTimeout)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("native")));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(microphoneStatus("unix:" + path, kTimeoutMs), PermissionStatus::denied);
    EXPECT_GE(clock.elapsed(), kTimeoutMs - 50);
    EXPECT_LT(clock.elapsed(), kReturnBoundMs);
    ::close(listener);
}

struct PulseCase {
    const char* name;
    QStringList modules;
    PermissionStatus expected;
    friend void PrintTo(const PulseCase& c, std::ostream* os) { *os << c.name; }
};

class MicrophoneOnPulseServer : public ::testing::TestWithParam<PulseCase> {};

TEST_P(MicrophoneOnPulseServer, OnlyASourceThatIsNoMonitorGrants)
{
    PrivatePulseServer server(GetParam().modules);
    if (!server.installed())
        GTEST_SKIP() << "pulseaudio is not installed";
    ASSERT_TRUE(server.running());
    EXPECT_EQ(microphoneStatus(server.address(), 5000), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, MicrophoneOnPulseServer,
    ::testing::Values(
        PulseCase{"RecordingSource",
                  {QStringLiteral("module-null-sink sink_name=speakers"),
                   QStringLiteral("module-null-source source_name=microphone")},
                  PermissionStatus::granted},
        // A sink's monitor only hears what we play back, never a voice.
        PulseCase{"OnlyASinkMonitor", {QStringLiteral("module-null-sink sink_name=speakers")},
                  PermissionStatus::denied},
        PulseCase{"NoSourceAtAll", {}, PermissionStatus::denied}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

} // namespace PermissionAudioProbeTestFile
