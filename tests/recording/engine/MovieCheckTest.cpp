// What the stop of an interrupted recording reads of the movie it left:
// whole movies, one cut short in the middle of its fragments, and files that
// are no movie at all.
#include "framework/movie/MovieFixtures.h"
#include "recording/engine/MovieCheck.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace MovieCheckTestFile {

namespace {

TEST(MovieCheck, PlaysAndTimesWholeAndCutMoviesButNotOtherFiles)
{
    QTemporaryDir dir;
    const QString whole = dir.filePath(QStringLiteral("whole.mov"));
    MovieFixtures::make(whole, 1, 160, 120);
    // Fragmented as recordings are, then cut as a crash would leave it.
    const QString fragmented = dir.filePath(QStringLiteral("fragmented.mov"));
    MovieFixtures::make(fragmented, 3, 160, 120, QStringLiteral("aac"),
                        {QStringLiteral("-movflags"), QStringLiteral("frag_keyframe+empty_moov"), QStringLiteral("-g"),
                         QStringLiteral("15")});
    const QString cut = dir.filePath(QStringLiteral("cut.mov"));
    {
        QFile in(fragmented);
        QFile out(cut);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
        out.write(in.read(in.size() * 6 / 10));
    }
    const QString garbage = dir.filePath(QStringLiteral("garbage.mov"));
    const QString empty = dir.filePath(QStringLiteral("empty.mov"));
    {
        QFile g(garbage);
        QFile e(empty);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly) && e.open(QIODevice::WriteOnly));
        g.write(QByteArray(4096, 'x'));
    }

    struct Case {
        QString path;
        bool playable;
        double shortest;
        double longest;
    };
    const QList<Case> cases{
        {whole, true, 0.9, 1.1},
        {fragmented, true, 2.9, 3.1},
        {cut, true, 0.5, 2.5},
        {garbage, false, -1, -1},
        {empty, false, -1, -1},
        {dir.filePath(QStringLiteral("missing.mov")), false, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const MovieCheck check = checkMovie(c.path);
        EXPECT_EQ(check.isPlayable, c.playable);
        if (c.shortest < 0) {
            EXPECT_EQ(check.duration, std::nullopt);
            continue;
        }
        ASSERT_TRUE(check.duration.has_value());
        EXPECT_GE(*check.duration, c.shortest);
        EXPECT_LE(*check.duration, c.longest);
    }
}

} // namespace

} // namespace MovieCheckTestFile
