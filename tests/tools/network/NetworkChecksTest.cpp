// The readers behind the popover's checks: the socket table of `ss`, the
// interval traffic over two samples, and ping's reply time.
#include "tools/network/NetworkChecks.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace NetworkChecksTestFile {

namespace {

// One `ss -t -i -n -p -H -O` line for a socket held by the given processes.
QString socketLine(const QString& users, const QString& counters)
{
    return QStringLiteral("ESTAB 0      0      10.0.0.2:51252 93.184.216.34:443 ") + users
         + QStringLiteral(" cubic wscale:7,7 rto:204 rtt:0.5/0.25 mss:1448 ") + counters
         + QStringLiteral(" segs_out:3 segs_in:2 lastsnd:172\n");
}

QString holder(const char* name, int pid, int fd = 4)
{
    return QStringLiteral("users:((\"%1\",pid=%2,fd=%3))").arg(QString::fromUtf8(name)).arg(pid).arg(fd);
}

NetworkTrafficSample sampleOf(const std::vector<NetworkProcessCounters>& records)
{
    NetworkTrafficSample sample;
    for (const NetworkProcessCounters& r : records)
        sample.insert(r.name + QLatin1Char('#') + QString::number(r.pid), r);
    return sample;
}

} // namespace

TEST(NetworkChecks, ReadsTheSocketTableOfSS)
{
    const QString output =
        socketLine(holder("Browser", 812), QStringLiteral("bytes_sent:2000 bytes_acked:2001 bytes_received:10000"))
        // A second socket of the same process adds up.
        + socketLine(holder("Browser", 812, 9), QStringLiteral("bytes_sent:5 bytes_received:7"))
        // A pure sender: ss leaves bytes_received out.
        + socketLine(holder("uploader", 40), QStringLiteral("bytes_sent:300 bytes_acked:301"))
        // A socket two processes share counts for each, and one listed twice counts once.
        + socketLine(QStringLiteral("users:((\"worker\",pid=7,fd=3),(\"worker\",pid=7,fd=5),(\"parent\",pid=6,fd=3))"),
                     QStringLiteral("bytes_sent:1 bytes_received:2"))
        // No process (another user's, or the kernel's): skipped.
        + socketLine(QString(), QStringLiteral("bytes_sent:999 bytes_received:999"))
        // A count that is not a number: the socket is skipped.
        + socketLine(holder("garbled", 50), QStringLiteral("bytes_sent:12x bytes_received:4"))
        // Names are taken as they are, dots and spaces included.
        + socketLine(holder("My.Tool 2", 812), QStringLiteral("bytes_received:1"))
        // A name made to look like another holder stays one name of its own pid…
        + socketLine(holder("\",pid=812,fd=1)", 66), QStringLiteral("bytes_received:4000"))
        // …and a list that cannot be read to its end counts for no one.
        + socketLine(holder("\",pid=812,fd=1),(", 67), QStringLiteral("bytes_received:5000"));

    const NetworkTrafficSample sample = NetworkChecks::readSocketStatistics(output);
    struct Expected {
        const char* key;
        uint64_t rx;
        uint64_t tx;
    };
    const std::vector<Expected> expected = {{"Browser#812", 10007, 2005}, {"My.Tool 2#812", 1, 0},
                                            {"\",pid=812,fd=1)#66", 4000, 0},
                                            {"parent#6", 2, 1},          {"uploader#40", 0, 300},
                                            {"worker#7", 2, 1}};
    ASSERT_EQ(sample.size(), qsizetype(expected.size())) << sample.keys().join(QStringLiteral(", ")).toStdString();
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.key);
        const auto found = sample.constFind(QString::fromUtf8(e.key));
        ASSERT_NE(found, sample.cend());
        EXPECT_EQ(found->rxBytes, e.rx);
        EXPECT_EQ(found->txBytes, e.tx);
    }
    EXPECT_TRUE(NetworkChecks::readSocketStatistics(QString()).isEmpty());
}

TEST(NetworkChecks, TopAppsTakeTheIntervalElseTheTotals)
{
    const NetworkTrafficSample first = sampleOf({{QStringLiteral("Browser"), 812, 10000, 2000}, {QStringLiteral("Mail"), 90, 500, 500}});
    struct Case {
        const char* name;
        QList<NetworkTrafficSample> samples;
        int limit;
        QList<NetworkProcessUsage> expected;
    };
    QList<NetworkTrafficSample> nine = {sampleOf({}), sampleOf({})};
    QList<NetworkProcessUsage> sixLargest;
    for (int i = 1; i <= 9; ++i) {
        nine[1].insert(QStringLiteral("p%1#%1").arg(i), {QStringLiteral("p%1").arg(i), i, uint64_t(i * 100), 0});
        if (i >= 4)
            sixLargest.prepend({QStringLiteral("p%1").arg(i), i, uint64_t(i * 100), 0, true});
    }
    // Idle in the interval: not listed while someone moved.
    nine[0].insert(QStringLiteral("idle#1"), {QStringLiteral("idle"), 1, 5000, 5000});
    nine[1].insert(QStringLiteral("idle#1"), {QStringLiteral("idle"), 1, 5000, 5000});

    const std::vector<Case> cases = {
        {"the interval of the last two samples",
         {first, sampleOf({{QStringLiteral("Browser"), 812, 15000, 2500}, {QStringLiteral("Mail"), 90, 500, 500}})},
         6,
         {{QStringLiteral("Browser"), 812, 5000, 500, true}}},
        {"a process only in the second sample gives its full counts",
         {first, sampleOf({{QStringLiteral("Browser"), 812, 10000, 2000}, {QStringLiteral("Mail"), 90, 500, 500}, {QStringLiteral("New"), 5, 70, 30}})},
         6,
         {{QStringLiteral("New"), 5, 70, 30, true}}},
        {"a counter that went down counts 0",
         {first, sampleOf({{QStringLiteral("Browser"), 812, 9000, 2600}, {QStringLiteral("Mail"), 90, 500, 500}})},
         6,
         {{QStringLiteral("Browser"), 812, 0, 600, true}}},
        {"two processes of one name combine",
         {sampleOf({}), sampleOf({{QStringLiteral("Editor"), 100, 10, 1}, {QStringLiteral("Editor"), 200, 20, 2}, {QStringLiteral("Mail"), 90, 5, 0}})},
         6,
         {{QStringLiteral("Editor"), 100, 30, 3, true}, {QStringLiteral("Mail"), 90, 5, 0, true}}},
        {"one sample gives the totals", {first}, 6,
         {{QStringLiteral("Browser"), 812, 10000, 2000, false}, {QStringLiteral("Mail"), 90, 500, 500, false}}},
        {"no movement gives the totals", {first, first}, 6,
         {{QStringLiteral("Browser"), 812, 10000, 2000, false}, {QStringLiteral("Mail"), 90, 500, 500, false}}},
        {"nine processes give the six largest", nine, 6, sixLargest},
        {"nothing at all", {}, 6, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NetworkChecks::topApps(c.samples, c.limit), c.expected);
    }
}

TEST(NetworkChecks, PingTimesRoundHalvesUpAndNeverReadZero)
{
    const auto reply = [](const char* time) {
        return QStringLiteral("PING 192.0.2.1 (192.0.2.1) 56(84) bytes of data.\n"
                              "64 bytes from 192.0.2.1: icmp_seq=1 ttl=64 time=%1 ms\n")
            .arg(QString::fromUtf8(time));
    };
    struct Case {
        QString output;
        std::optional<int> ms;
    };
    const std::vector<Case> cases = {
        {reply("0.412"), 1}, {reply("12.5"), 13}, {reply("12.49"), 12}, {reply("120"), 120},
        {QStringLiteral("1 packets transmitted, 0 received, 100% packet loss"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output.toStdString());
        EXPECT_EQ(NetworkChecks::pingMilliseconds(c.output), c.ms);
    }
}

TEST(NetworkChecks, SocketStatisticsAreFoundOnThePath)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString fake = bin.filePath(QStringLiteral("ss"));
    QFile script(fake);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho 'ESTAB 0 0 10.0.0.2:1 10.0.0.3:2 users:((\"fromPath\",pid=5,fd=3)) bytes_received:10'\n");
    script.close();
    ASSERT_TRUE(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    EXPECT_EQ(NetworkChecks::socketStatisticsProgram(), fake);
    const QList<NetworkProcessUsage> apps = NetworkChecks::sampleTopApps(NetworkChecks::socketStatisticsProgram());
    qputenv("PATH", path);
    ASSERT_EQ(apps.size(), 1);
    EXPECT_EQ(apps.first().name, QStringLiteral("fromPath"));
}

} // namespace NetworkChecksTestFile
