#pragma once

// What the PDF benchmarks share: generated text PDFs, the context a job would
// give, the report of medians and ratio, and the peer program.

#include "PeerTiming.h"

#include "framework/jobs/JobContext.h"

#include <QDir>
#include <QPainter>
#include <QRandomGenerator>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTextStream>

#include <functional>

namespace pdfbench {

using namespace peertiming;

// Letter pages, drawn in points.
inline void useLetterPages(QPdfWriter& writer)
{
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point));
}

inline bool writePDF(const QString& path, int pages, int seed)
{
    QPdfWriter writer(path);
    useLetterPages(writer);
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        for (int line = 0; line < 40; ++line)
            painter.drawText(QPointF(60, 60 + line * 17),
                             QStringLiteral("Document %1, page %2, line %3: the quick brown fox jumps over the lazy dog")
                                 .arg(seed)
                                 .arg(page + 1)
                                 .arg(line + 1));
        painter.fillRect(QRectF(60, 740, 120 + page % 300, 20), QColor::fromHsv((seed * 37 + page) % 360, 160, 200));
    }
    return painter.end();
}

// Text pages, each also carrying a grainy picture, as scanned reports do.
inline bool writeIllustratedPDF(const QString& path, int pages)
{
    QPdfWriter writer(path);
    useLetterPages(writer);
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    QRandomGenerator random(7);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        for (int line = 0; line < 12; ++line)
            painter.drawText(QPointF(60, 60 + line * 17),
                             QStringLiteral("Page %1, line %2: the quick brown fox jumps over the lazy dog")
                                 .arg(page + 1)
                                 .arg(line + 1));
        QImage picture(800, 600, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x) {
                const int grain = int(random.bounded(40));
                row[x] = qRgb((x / 4 + grain + page) % 256, (y / 3 + grain) % 256, (x + y) / 6 % 256);
            }
        }
        painter.drawImage(QRectF(60, 280, 492, 369), picture);
    }
    return painter.end();
}

// A context whose outputs go to folder, as a job's would.
inline JobContext contextFor(const QString& folder)
{
    JobContext context;
    context.outputPolicy.destination = OutputDestination::customFolder(QUrl::fromLocalFile(folder));
    context.outputLocations.home = folder;
    context.noteTemplates = {QStringLiteral("%d pages"), QStringLiteral("Page %d"), {}, {}, {}};
    return context;
}

using Timings = Rounds;

inline int report(const QString& title, const Timings& t, const QString& peerCommand)
{
    QTextStream out(stdout);
    out << title << ", " << t.ours.size() << " rounds, ours and the peer in turns\n";
    return printRounds(out, t, QStringLiteral("in-process"), peerCommand) ? 0 : 1;
}

// The peer program on the PATH; empty, and said, when it is not installed.
inline QString peerProgram(const QString& name)
{
    const QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        QTextStream(stderr) << name << " is missing: run bench/install-peers\n";
    return found;
}

inline QString qpdfProgram() { return peerProgram(QStringLiteral("qpdf")); }

// `qpdf --split-pages source` into a fresh folder under dir each round, as
// ours always writes new files: pages written over the last round's files
// would cost the peer what replacing files costs (ext4 writes a file
// truncated on open out as it is closed), which ours never pays.
inline std::function<bool()> qpdfSplitRound(const QString& qpdf, const QString& source, const QString& dir)
{
    return [qpdf, source, dir, round = 0]() mutable {
        const QString folder = dir + QStringLiteral("/peer-%1").arg(round++);
        QDir().mkpath(folder);
        return runPeer(qpdf, {QStringLiteral("--split-pages"), source, folder + QStringLiteral("/book-page-%d.pdf")})
            .has_value();
    };
}

} // namespace pdfbench
