// treemapPaint: one frame of the Space Explorer's treemap (16 tiles at
// 1200 × 228, labels and the hover look) painted after each of 200 hover
// moves, against the 16.7 ms frame budget, with the number of layouts made.
// No scriptable peer draws a treemap, so the frame budget stands in for one.
#include "BenchRegistry.h"
#include "OnDisplay.h"
#include "PeerTiming.h"

#include "services/theme/ThemeManager.h"
#include "tools/disk/pages/TreemapCanvas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <algorithm>

namespace {

constexpr double frameBudgetMs = 1000.0 / 60;
constexpr int hoverMoves = 200;

int run(const QStringList& arguments)
{
    // The canvas is a widget: run again with a widget application (offscreen).
    if (const std::optional<int> code = rerunWithWidgets(QStringLiteral("treemapPaint"), arguments))
        return *code;
    QTextStream out(stdout);
    QList<DiskNode> nodes;
    for (int i = 0; i < 16; ++i) {
        DiskNode node;
        node.name = QStringLiteral("entry %1").arg(i);
        node.url = QUrl::fromLocalFile(QStringLiteral("/bench/entry-%1").arg(i));
        node.isDirectory = i % 2 == 0;
        node.size = qint64(1) << (30 - i);
        nodes.append(node);
    }
    TreemapCanvas canvas(ThemeManager::shared());
    canvas.resize(1200, 228);
    const int layoutsBefore = canvas.layoutCount();
    canvas.setNodes(nodes);
    QImage frame(canvas.size() * canvas.devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(canvas.devicePixelRatio());

    std::vector<double> paintMs;
    for (int move = 0; move <= hoverMoves; ++move) {
        canvas.setHoveredURL(nodes.at(move % nodes.size()).url);
        frame.fill(Qt::transparent);
        QElapsedTimer clock;
        clock.start();
        canvas.render(&frame);
        if (move > 0) // the first frame warms the font and icon caches
            paintMs.push_back(clock.nsecsElapsed() / 1e6);
    }
    const double medianMs = peertiming::median(paintMs);
    const double worstMs = *std::max_element(paintMs.begin(), paintMs.end());
    out << "canvas: 1200 x 228, 16 tiles, " << hoverMoves << " hover moves\n";
    out << "paint: median " << QString::number(medianMs, 'f', 3) << " ms, worst " << QString::number(worstMs, 'f', 3)
        << " ms per frame\n";
    out << "layouts of the 16 tiles over all moves: " << canvas.layoutCount() - layoutsBefore << "\n";
    out << "frame budget: " << QString::number(frameBudgetMs, 'f', 1) << " ms\n";
    out << "ratio ours/budget (median): " << QString::number(medianMs / frameBudgetMs, 'f', 3) << "\n";
    out << "ratio ours/budget (worst): " << QString::number(worstMs / frameBudgetMs, 'f', 3) << "\n";
    return 0;
}

} // namespace

BRIMORA_BENCH(treemapPaint, "Space Explorer treemap: paint time of a 16-tile 1200 x 228 canvas over 200 hover moves against the 16.7 ms frame budget", run);
