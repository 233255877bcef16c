#pragma once

// The word pictures the text benchmarks read, and how far a reading is from them.

#include "../../tests/screenshot/analysis/TextFixture.h"

#include <QHash>
#include <QRandomGenerator>
#include <QStringList>

namespace analysisbench {

// Rows of random everyday words in DejaVu Sans 18 px, one every 32 pixels from
// (60, 60) to 60 pixels above the bottom: a 1920 × 1080 picture holds 30.
inline TextFixture wordRows(QSize size, int wordsPerRow)
{
    const QStringList words = QStringLiteral(
        "the report server address mail window capture text line screen image file folder settings open save "
        "close copy paste network update version build release notes help view edit tools account number")
                                  .split(QLatin1Char(' '));
    QRandomGenerator random(7);
    std::vector<TextFixture::Line> lines;
    for (int row = 0; 60 + row * 32 + 32 <= size.height() - 60; ++row) {
        QStringList line;
        for (int i = 0; i < wordsPerRow; ++i)
            line.append(words[random.bounded(int(words.size()))]);
        lines.push_back({line.join(QLatin1Char(' ')), QPoint(60, 60 + row * 32)});
    }
    return TextFixture(size, 18, std::move(lines));
}

// The non-empty lines read, trimmed: the command separates blocks with blank lines.
inline QStringList readLines(const QString& read)
{
    QStringList lines = read.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.trimmed();
    lines.removeAll(QString());
    return lines;
}

// Character error rate over the lines read; quadratic, so for pictures of a few dozen lines.
inline double errorRate(const QString& read, const TextFixture& fixture)
{
    const QStringList lines = readLines(read);
    QStringList painted;
    for (const TextFixture::Line& line : fixture.lines)
        painted.append(line.text);
    const QString truth = painted.join(QLatin1Char('\n'));
    return double(editDistance(lines.join(QLatin1Char('\n')), truth)) / truth.size();
}

// How many painted lines were read exactly, each reading counted once.
inline int linesReadExactly(const QString& read, const TextFixture& fixture)
{
    QHash<QString, int> seen;
    for (const QString& line : readLines(read))
        ++seen[line];
    int exact = 0;
    for (const TextFixture::Line& line : fixture.lines) {
        auto found = seen.find(line.text);
        if (found != seen.end() && *found > 0) {
            --*found;
            ++exact;
        }
    }
    return exact;
}

} // namespace analysisbench
