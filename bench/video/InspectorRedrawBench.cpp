// inspectorRedraw: the Studio Editor's inspector (background tab) from one
// project change to its redrawn pane, p95 over 200 changes, beside the same
// measurement for a plain Qt window holding as many widgets (labels and
// sliders, one of each changed per round): the floor any widget pane pays.
#include "BenchRegistry.h"
#include "LoadedEditor.h"
#include "OnDisplay.h"
#include "PeerTiming.h"

#include "video/editor/StudioInspectorPane.h"
#include "video/editor/VideoStudioEditorView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QSlider>
#include <QTextStream>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int inspectorRedrawChanges = 200;

// Takes its values as a copy, so sorting leaves the caller's order alone. The list must not be
// empty, because there is no value to return then.
double inspectorRedrawP95(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // Nearest-rank percentile with a zero-based index: for 200 values ceil(0.95 * 200) = 190, so
    // index 189 is taken and ten larger or equal values lie above it.
    const std::size_t index = std::size_t(std::ceil(0.95 * double(values.size()))) - 1;
    return values[std::min(index, values.size() - 1)];
}

// Times each round's change and the render of the widget into a fresh frame.
std::vector<double> inspectorRedraws(QWidget& widget, const std::function<void(int)>& change)
{
    // The frame is sized once, so the widget must have its final size before this function is
    // called.
    QImage frame(widget.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> ms;
    // The bound is inclusive because round 0 is not recorded: 201 rounds run and 200 times are
    // kept.
    for (int round = 0; round <= inspectorRedrawChanges; ++round) {
        // Cleared before the clock starts, so the previous round's picture is gone and the
        // clearing is not measured.
        frame.fill(Qt::transparent);
        QElapsedTimer clock;
        clock.start();
        change(round);
        // render draws straight into the image without waiting for a paint event, so change and
        // drawing are timed in one go and the widget need not be on screen.
        widget.render(&frame);
        if (round > 0) // the first round warms the font and style caches
            ms.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    return ms;
}

int inspectorRedrawRun(const QStringList& arguments)
{
    if (const std::optional<int> code = rerunWithWidgets(QStringLiteral("inspectorRedraw"), arguments))
        return *code;
    QTextStream out(stdout);
    PlaceholderEditor placeholder;
    if (!placeholder.load())
        return 2;
    VideoStudioEditorView& editor = placeholder.view;
    StudioInspectorPane& pane = editor.inspector();
    pane.resize(StudioInspectorPane::paneWidth, 760);
    // Remembered so that the report can tell how many pages were built during the changes alone,
    // leaving out what loading had built.
    const int builds = pane.buildCount();
    // The two remainders change in each round, so no round sets the project it already has: round
    // 150 gives a padding of 10 and a shadow of 0.5.
    const std::vector<double> ours = inspectorRedraws(pane, [&](int round) {
        VideoEditProject project = editor.document().project();
        project.background.padding = double(round % 140);
        project.background.shadow = double(round % 100) / 100;
        editor.document().setProject(project);
    });
    // findChildren searches the whole tree below the pane, so nested widgets count too, but not
    // the pane itself. It is read after the changes, when the page is in its final state.
    const int widgetCount = int(pane.findChildren<QWidget*>().size());

    QWidget floor;
    auto* column = new QVBoxLayout(&floor);
    QList<QLabel*> labels;
    QList<QSlider*> sliders;
    // Labels take the even places and sliders the odd ones: seven widgets make four labels and
    // three sliders. At least two are needed, as the rounds below divide by the size of both
    // lists.
    for (int i = 0; i < widgetCount; ++i) {
        if (i % 2 == 0) {
            labels.append(new QLabel(QStringLiteral("%1px").arg(i), &floor));
            column->addWidget(labels.last());
        } else {
            sliders.append(new QSlider(Qt::Horizontal, &floor));
            column->addWidget(sliders.last());
        }
    }
    // The same size as the pane, set before the rounds, since inspectorRedraws takes its image
    // size from the widget.
    floor.resize(pane.size());
    // Each round changes one label and one slider and walks through both lists by remainder: with
    // 40 labels, round 45 changes label 5.
    const std::vector<double> plain = inspectorRedraws(floor, [&](int round) {
        labels[round % labels.size()]->setText(QStringLiteral("%1px").arg(round % 140));
        sliders[round % sliders.size()]->setValue(round % 100);
    });

    const double oursP95 = inspectorRedrawP95(ours);
    const double floorP95 = inspectorRedrawP95(plain);
    out << "pane: " << StudioInspectorPane::paneWidth << " x 760, background tab, " << widgetCount << " widgets, "
        << inspectorRedrawChanges << " project changes (padding and shadow)\n";
    out << "page builds during the changes: " << pane.buildCount() - builds << "\n";
    out << "ours: p95 " << QString::number(oursP95, 'f', 3) << " ms, median "
        << QString::number(peertiming::median(ours), 'f', 3) << " ms from change to redrawn pane\n";
    out << "floor (plain Qt window, " << widgetCount << " widgets): p95 " << QString::number(floorP95, 'f', 3)
        << " ms, median " << QString::number(peertiming::median(plain), 'f', 3) << " ms\n";
    // p95 compares the slow rounds of both sides and the median the usual ones. In both ratios a
    // value above 1 means the inspector is slower than the plain window.
    out << "ratio ours/floor (p95): " << QString::number(oursP95 / floorP95, 'f', 3) << "\n";
    out << "ratio ours/floor (median): "
        << QString::number(peertiming::median(ours) / peertiming::median(plain), 'f', 3) << "\n";
    return 0;
}

} // namespace

BRIMORA_BENCH(inspectorRedraw, "Studio Editor inspector: p95 time from a project change to the redrawn pane over 200 changes against a plain Qt window of as many widgets", inspectorRedrawRun);
