// captionList: the Studio Editor's Captions tab with 2,000 cues: the time from
// choosing the tab to its painted page, and from the top of the page to its
// bottom one view at a time, each view painted, beside a plain QListWidget of
// the same texts shown and scrolled the same way (the floor any Qt list pays).
#include "BenchRegistry.h"
#include "LoadedEditor.h"
#include "OnDisplay.h"
#include "PeerTiming.h"

#include "video/editor/StudioInspectorPane.h"
#include "video/editor/VideoStudioEditorView.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextStream>
#include <QUuid>
#include <QVBoxLayout>

namespace {

constexpr int captionListCues = 2000;
// Used for the editor window and for the plain list's holder, so both sides are given the same
// height.
constexpr int captionListHeight = 760;

// The number shown is one-based, so index 0 gives "Cue 1", and no two cues share the same text.
QString captionListText(int i)
{
    return QStringLiteral("Cue %1: then press the red button to start the recording").arg(i + 1);
}

double captionListMs(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; }

// Scrolls the area from top to bottom one view at a time, painting each view;
// the milliseconds of each step.
std::vector<double> captionListScroll(QAbstractScrollArea& area)
{
    QScrollBar* bar = area.verticalScrollBar();
    std::vector<double> steps;
    // The top view is painted before any clock starts, so the first step pays only for its own
    // scrolling.
    bar->setValue(0);
    area.viewport()->repaint();
    // At least one pixel, because with a viewport of no height the bar would never move and the
    // loop below would not end.
    const int step = std::max(1, area.viewport()->height());
    // A page that fits its viewport has a maximum equal to the start value, so no step is made and
    // the result is empty.
    while (bar->value() < bar->maximum()) {
        QElapsedTimer clock;
        clock.start();
        // The last step is cut to what is left: with a maximum of 1000 and a view of 760 the bar
        // goes from 0 to 760 to 1000, which makes two steps.
        bar->setValue(std::min(bar->value() + step, bar->maximum()));
        // Delivers layout requests and other events the move has posted, so their cost falls into
        // this step. repaint then paints at once, where update would only schedule it.
        QCoreApplication::sendPostedEvents();
        area.viewport()->repaint();
        steps.push_back(captionListMs(clock));
    }
    return steps;
}

double captionListSum(const std::vector<double>& values)
{
    double sum = 0;
    for (double value : values)
        sum += value;
    return sum;
}

int captionListRun(const QStringList& arguments)
{
    if (const std::optional<int> code = rerunWithWidgets(QStringLiteral("captionList"), arguments))
        return *code;
    QTextStream out(stdout);
    PlaceholderEditor placeholder;
    if (!placeholder.load())
        return 2;
    VideoStudioEditorView& editor = placeholder.view;
    VideoEditProject project = editor.document().project();
    QStringList texts;
    // Cue i runs from 2i to 2i + 1.8 seconds, so cue 5 covers 10.0 to 11.8 and neighbours are
    // always 0.2 s apart.
    for (int i = 0; i < captionListCues; ++i) {
        texts << captionListText(i);
        project.captions.append(CaptionCue{QUuid::createUuid(), 2.0 * i, 2.0 * i + 1.8, texts.last()});
    }
    // All cues go in with one call, so the document takes a single project change instead of
    // 2,000.
    editor.document().setProject(project);
    editor.resize(1200, captionListHeight);
    editor.show();
    // The window is shown and its events are served before the clock starts, which keeps the cost
    // of opening it out of the tab's time.
    QCoreApplication::processEvents();
    StudioInspectorPane& pane = editor.inspector();

    QElapsedTimer clock;
    clock.start();
    editor.selection().setInspectorTab(VideoEditSelection::InspectorTab::captions);
    // The tab change may post work rather than do it at once. Sending the posted events and
    // repainting before the clock is read puts that work into the time.
    QCoreApplication::sendPostedEvents();
    pane.repaint();
    const double oursShow = captionListMs(clock);
    const std::vector<double> oursSteps = captionListScroll(*pane.scrollArea());
    const int contentHeight = pane.scrollArea()->widget()->height();

    QWidget holder;
    // The holder has the width of the pane and is shown before its clock starts, so the list meets
    // the same conditions as the tab.
    holder.resize(StudioInspectorPane::paneWidth, captionListHeight);
    auto* column = new QVBoxLayout(&holder);
    column->setContentsMargins(0, 0, 0, 0);
    holder.show();
    QCoreApplication::processEvents();
    // From here the clock covers creating the list, filling it, laying it out and painting it.
    clock.restart();
    auto* list = new QListWidget(&holder);
    // With scrolling per item the bar would count rows, and captionListScroll, which adds the
    // viewport height in pixels, would jump hundreds of rows at a time.
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->addItems(texts);
    column->addWidget(list);
    // A child created after its parent was shown stays hidden until it is shown itself.
    list->show();
    QCoreApplication::sendPostedEvents();
    holder.repaint();
    const double floorShow = captionListMs(clock);
    const std::vector<double> floorSteps = captionListScroll(*list);

    const double oursScroll = captionListSum(oursSteps);
    const double floorScroll = captionListSum(floorSteps);
    out << "captions tab: " << captionListCues << " cues, pane " << StudioInspectorPane::paneWidth << " x "
        << captionListHeight << ", page " << contentHeight << " px tall\n";
    out << "ours: show " << QString::number(oursShow, 'f', 2) << " ms, scroll " << oursSteps.size() << " views in "
        << QString::number(oursScroll, 'f', 2) << " ms (median " << QString::number(peertiming::median(oursSteps), 'f', 3)
        << " ms a view)\n";
    out << "floor (plain QListWidget of the same texts): show " << QString::number(floorShow, 'f', 2) << " ms, scroll "
        << floorSteps.size() << " views in " << QString::number(floorScroll, 'f', 2) << " ms (median "
        << QString::number(peertiming::median(floorSteps), 'f', 3) << " ms a view)\n";
    // These are ratios of times, so a value above 1 means the tab is slower than the plain list.
    out << "ratio ours/floor: show " << QString::number(oursShow / floorShow, 'f', 2) << ", show and scroll "
        << QString::number((oursShow + oursScroll) / (floorShow + floorScroll), 'f', 2) << ", a view "
        << QString::number(peertiming::median(oursSteps) / peertiming::median(floorSteps), 'f', 2) << "\n";
    return 0;
}

} // namespace

BRIMORA_BENCH(captionList, "Studio Editor captions tab: showing and scrolling 2,000 cues against a plain QListWidget of the same texts", captionListRun);
