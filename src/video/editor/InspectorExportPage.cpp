/*
 * Builds the card that edits the project's export settings and starts, shows and cancels an
 * export. Choices in the pickers are written through the pane's editProject, and the function
 * registered with onRefresh reads them back into the widgets. The progress widgets and the export
 * button take a separate path: they follow the exportingChanged signal of the editor's actions.
 * Widgets get object names while the card is built and are looked up again later by the same
 * names, so a name must be changed in both places.
 */
#include "video/editor/InspectorExportPage.h"

#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioCard.h"
#include "ui/pages/LinearProgressBar.h"
#include "video/editor/InspectorPageParts.h"
#include "video/editor/InspectorRows.h"
#include "video/editor/StudioInspectorPane.h"
#include "video/editor/VideoEditActions.h"
#include "video/editor/VideoEditSelection.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>

namespace InspectorExportPage {

using InspectorPageParts::named;

namespace {

using Settings = VideoExportSettings;

// With monospacedDigits the digits share one width, so a counting percentage does not make the
// text jitter. The font scale is read once, when the label is made.
QLabel* captionText(StudioInspectorPane& pane, QWidget* parent, bool monospacedDigits)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(studioFont(StudioTextStyle::caption, pane.themeManager().fontScale(), {}, {}, monospacedDigits));
    return label;
}

} // namespace

void build(StudioInspectorPane& pane, QVBoxLayout* page)
{
    const VideoEditorParts& editor = pane.editor();
    ThemeManager& themeManager = pane.themeManager();
    auto* card = new StudioCard(localized(BRIMORA_TEXT("Studio Render")), QStringLiteral("square.and.arrow.up"),
                                pane.theme().primary, 12, themeManager, page->parentWidget());
    page->addWidget(card);
    QVBoxLayout* stack = card->contentLayout();
    stack->setSpacing(12);
    QWidget* body = stack->parentWidget();
    using InspectorPageParts::picker;

    // The enum values travel as ints in the picker's item data. The callback casts them back, and
    // showSettings has to look them up as ints too.
    auto* format = named(
        picker({{localized(BRIMORA_TEXT("MP4 (H.264)")), int(Settings::Format::mp4)},
                {localized(BRIMORA_TEXT("MOV (Best Quality)")), int(Settings::Format::mov)},
                {localized(BRIMORA_TEXT("GIF (15 fps)")), int(Settings::Format::gif)}},
               [&pane](const QVariant& value) {
                   // The callback changes the project and nothing else. Swapping the video rows
                   // for the GIF note is left to showSettings, so a format that changes by another
                   // route is shown the same way.
                   pane.editProject([&](VideoEditProject& p) { p.exportSettings.format = Settings::Format(value.toInt()); });
               },
               body),
        "exportFormat");
    stack->addWidget(labeledRow(BRIMORA_TEXT("Format"), format, themeManager, body));

    auto* resolution = named(
        picker({{localized(BRIMORA_TEXT("Original (Source)")), int(Settings::Resolution::original)},
                {QStringLiteral("1080p"), int(Settings::Resolution::p1080)},
                {QStringLiteral("720p"), int(Settings::Resolution::p720)}},
               [&pane](const QVariant& value) {
                   pane.editProject(
                       [&](VideoEditProject& p) { p.exportSettings.resolution = Settings::Resolution(value.toInt()); });
               },
               body),
        "exportResolution");
    // The video rows and the GIF note take turns in one place as tall as the
    // taller of them, so choosing GIF leaves the Export button where it was.
    auto* options = new QWidget(body);
    // QStackedLayout shows one page at a time but takes its size from the largest. The video rows
    // are added first and are therefore the current page until showSettings picks one.
    auto* turns = new QStackedLayout(options);
    auto* videoRows = new QWidget(options);
    auto* videoColumn = new QVBoxLayout(videoRows);
    videoColumn->setContentsMargins(0, 0, 0, 0);
    videoColumn->setSpacing(12);
    turns->addWidget(videoRows);
    stack->addWidget(options);
    // The row has a name of its own beside the picker's, because controls returns both. labeledRow
    // also moves the picker out of body and into the row.
    QWidget* resolutionRow =
        named(labeledRow(BRIMORA_TEXT("Resolution"), resolution, themeManager, videoRows), "exportResolutionRow");
    videoColumn->addWidget(resolutionRow);
    auto* frameRate = named(
        picker({{QStringLiteral("30 fps"), 30}, {QStringLiteral("60 fps"), 60}},
               [&pane](const QVariant& value) {
                   pane.editProject([&](VideoEditProject& p) { p.exportSettings.fps = value.toInt(); });
               },
               body),
        "exportFrameRate");
    QWidget* frameRateRow =
        named(labeledRow(BRIMORA_TEXT("Frame Rate"), frameRate, themeManager, videoRows), "exportFrameRateRow");
    videoColumn->addWidget(frameRateRow);
    // The stretch takes up the spare height when the GIF note is the taller page, so the two rows
    // stay at the top.
    videoColumn->addStretch(1);
    QLabel* gifNote = named(captionText(pane, options, false), "exportGIFNote");
    gifNote->setText(
        localized(BRIMORA_TEXT("Animated GIF exports up to 480p (720×480) @ 15 fps with auto-zoom, backgrounds & captions.")));
    gifNote->setWordWrap(true);
    gifNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    gifNote->setForegroundRole(QPalette::PlaceholderText);
    turns->addWidget(gifNote);

    auto* progress = named(new LinearProgressBar(body), "exportProgress");
    progress->setTint(pane.theme().primary);
    stack->addWidget(progress);
    // The text and the Cancel button share this wrapper widget, so one setVisible call shows or
    // hides both.
    QWidget* progressLine = named(new QWidget(body), "exportProgressLine");
    auto* line = new QHBoxLayout(progressLine);
    line->setContentsMargins(0, 0, 0, 0);
    QLabel* progressText = named(captionText(pane, progressLine, true), "exportProgressText");
    line->addWidget(progressText, 0, Qt::AlignVCenter);
    line->addStretch(1);
    StudioButton* cancel = named(InspectorPageParts::cancelButton(pane, progressLine), "exportCancel");
    QObject::connect(cancel, &QAbstractButton::clicked, &editor.actions, &VideoEditActions::onCancelExport);
    line->addWidget(cancel, 0, Qt::AlignVCenter);
    stack->addWidget(progressLine);

    // The title is empty here because it depends on whether an export is running; showExport fills
    // it in before build returns.
    StudioButton* exportButton = named(
        new StudioButton(QString(), StudioPrimaryButtonStyle{pane.theme(), true}, themeManager, body), "exportButton");
    QObject::connect(exportButton, &QAbstractButton::clicked, &editor.actions, &VideoEditActions::onExportVideo);
    stack->addWidget(exportButton);

    // The widget pointers are captured by value because this function is kept and called after
    // build has returned. The pane is captured by reference and has to outlive it.
    const auto showSettings = [&pane, format, resolution, frameRate, turns, videoRows, gifNote] {
        const Settings& settings = pane.project().exportSettings;
        const bool gif = settings.format == Settings::Format::gif;
        InspectorPageParts::showPickerValue(format, int(settings.format));
        InspectorPageParts::showPickerValue(resolution, int(settings.resolution));
        // A stored rate other than 30 or 60 selects nothing, and writes nothing.
        InspectorPageParts::showPickerValue(frameRate, settings.fps);
        // Choosing GIF hides the resolution and frame rate rows but leaves their stored values
        // alone, so going back to a video format shows the earlier choices again.
        turns->setCurrentWidget(gif ? static_cast<QWidget*>(gifNote) : videoRows);
    };
    // Brings the progress widgets and the export button in line with the editor's actions. It
    // reads the current state afresh at each call, so it serves both for the first display and for
    // later changes.
    const auto showExport = [&editor, progress, progressLine, progressText, exportButton] {
        const bool running = editor.actions.isExporting();
        progress->setVisible(running);
        progressLine->setVisible(running);
        progress->setValue(editor.actions.exportProgress());
        // Truncated, not rounded: 0.999 is still 99 %.
        const double percent = std::trunc(editor.actions.exportProgress() * 100);
        // A progress of 0.426 becomes 42.6 and is shown as 42. A percentage that is not finite is
        // shown as 0, because converting NaN or infinity to an integer is undefined.
        progressText->setText(formatText(localized(BRIMORA_TEXT("Exporting… %d%%")),
                                         {std::isfinite(percent) ? qint64(percent) : qint64(0)}));
        exportButton->setText(running ? localized(BRIMORA_TEXT("Exporting…"))
                                      : localized(BRIMORA_TEXT("Export Studio Video…")));
        // While an export runs this button cannot start a second one; the Cancel button is visible
        // in just that state.
        exportButton->setEnabled(!running);
    };
    pane.onRefresh(showSettings);
    // The signal reports changes only, and the tab can be built while an export is already
    // running, so the first state has to be shown by hand.
    showExport();
    // The card is the context object: the connection ends when the card is destroyed, so a later
    // change of the export does not call showExport for a card that is gone.
    QObject::connect(&editor.actions, &VideoEditActions::exportingChanged, card, showExport);
}

// Finds the widgets by the object names given in build; findChild searches the whole tree below
// the page, so the nesting of rows and boxes does not matter.
Controls controls(const StudioInspectorPane& pane)
{
    Controls c;
    const QWidget* page = pane.page();
    // With no page, or with another tab selected, the lookup is skipped and the struct goes back
    // with its null defaults. Callers have to check the pointers before using them.
    if (!page || pane.editor().selection.inspectorTab() != VideoEditSelection::InspectorTab::exportTab)
        return c;
    c.format = page->findChild<QComboBox*>(QStringLiteral("exportFormat"));
    c.resolutionRow = page->findChild<QWidget*>(QStringLiteral("exportResolutionRow"));
    c.resolution = page->findChild<QComboBox*>(QStringLiteral("exportResolution"));
    c.frameRateRow = page->findChild<QWidget*>(QStringLiteral("exportFrameRateRow"));
    c.frameRate = page->findChild<QComboBox*>(QStringLiteral("exportFrameRate"));
    c.gifNote = page->findChild<QLabel*>(QStringLiteral("exportGIFNote"));
    c.progress = page->findChild<LinearProgressBar*>(QStringLiteral("exportProgress"));
    c.progressLine = page->findChild<QWidget*>(QStringLiteral("exportProgressLine"));
    c.progressText = page->findChild<QLabel*>(QStringLiteral("exportProgressText"));
    c.cancel = page->findChild<StudioButton*>(QStringLiteral("exportCancel"));
    c.exportButton = page->findChild<StudioButton*>(QStringLiteral("exportButton"));
    return c;
}

} // namespace InspectorExportPage
