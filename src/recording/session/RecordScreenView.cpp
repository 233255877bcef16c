/*
 * Builds the recording page once and from then on mirrors the store in it. Clicks go to the store,
 * whose state signals lead back to refreshControls(), so no button changes its own look. Texts
 * that depend only on the language are set in applyTexts(), which ends by refreshing the others.
 * Each showing hands over files waiting for the tool and starts a reload of devices and then the
 * library, while hiding makes that reload out of date and releases the player.
 */
#include "recording/session/RecordScreenView.h"

#include "framework/ToolIDs.h"
#include "navigation/AppNavigation.h"
#include "navigation/ToolRegistry.h"
#include "recording/session/RecordingLibraryCard.h"
#include "recording/session/RecordingLibrarySection.h"
#include "recording/session/RecordingOptionsSection.h"
#include "recording/session/RecordingPreviewCard.h"
#include "recording/session/RecordingSessionStore.h"
#include "services/futures/ThenWhileAlive.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioCard.h"
#include "ui/controls/StudioFlowLayout.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using Phase = RecordingSessionStore::Phase;

// Runs a modal dialog and returns only when the user is done; cancelling or an empty selection
// gives no value.
std::optional<QUrl> chooseMovie(QWidget* parent)
{
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setMimeTypeFilters({QStringLiteral("video/quicktime"), QStringLiteral("video/mp4"), QStringLiteral("video/*")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedUrls().isEmpty())
        return std::nullopt;
    return dialog.selectedUrls().first();
}

// The text starts empty because applyTexts() and refreshControls() fill it in, and do so again
// when the language changes.
StudioButton* secondary(QWidget* parent, ThemeManager& themeManager)
{
    return new StudioButton(QString(), StudioSecondaryButtonStyle{}, themeManager, parent);
}

} // namespace

RecordScreenView::RecordScreenView(StudioPageContext context, RecordingSessionStore& store,
                                   DesktopIconHider& desktopHider, Desktop desktop, QWidget* parent)
    : QWidget(parent), context_(std::move(context)), store_(store), desktop_(std::move(desktop))
{
    // Only functions left empty get a default, so a caller can replace one and keep the other. The
    // area chooser gets none here and is passed to the sources section as it is.
    if (!desktop_.chooseVideo)
        desktop_.chooseVideo = chooseMovie;
    if (!desktop_.openFolder)
        desktop_.openFolder = [](const QUrl& folder) { QDesktopServices::openUrl(folder); };
    const ToolTheme theme = ToolTheme::forKey(ToolThemeKey::recordScreen);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    card_ = new StudioCard(QString(), QStringLiteral("video.badge.checkmark"), theme.primary, 14, context_.theme, this);
    QVBoxLayout* content = card_->contentLayout();
    content->setSpacing(12);
    sources_ = new RecordingSourcesSection(store_, context_.theme, context_.l10n, desktop_.chooseArea, card_);
    content->addWidget(sources_);
    auto* divider = new QFrame(card_);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    auto* faded = new QGraphicsOpacityEffect(divider);
    faded->setOpacity(0.45);
    // The divider takes ownership of the effect, so it needs no deletion here.
    divider->setGraphicsEffect(faded);
    content->addWidget(divider);
    options_ = new RecordingOptionsSection(store_, desktopHider, context_.theme, context_.l10n, card_);
    content->addWidget(options_);
    column->addWidget(card_);

    auto* controls = new QWidget(this);
    // The buttons must exist before applyTexts() runs at the end of the constructor, because it
    // and refreshControls() use them without a null check.
    buildControls(controls);
    column->addWidget(controls);
    status_ = new QLabel(this);
    status_->setFont(studioFont(StudioTextStyle::caption, context_.theme.fontScale()));
    status_->setForegroundRole(QPalette::PlaceholderText);
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(status_);
    // The flag says whether the video conversion tool is registered; it is read once, so a later
    // registration would not reach this section.
    library_ = new RecordingLibrarySection(store_, context_.registry.module(ToolID::convertVideo) != nullptr,
                                           context_.theme, context_.l10n, this);
    column->addWidget(library_);
    column->addStretch(1);

    // One loop can connect all of these only because the signals have the same signature; one with
    // another parameter list needs its own connect.
    for (auto signal : {&RecordingSessionState::phaseChanged, &RecordingSessionState::isPausedChanged,
                        &RecordingSessionState::isHUDRecordingChanged, &RecordingSessionState::elapsedSecondsChanged,
                        &RecordingSessionState::statusMessageChanged})
        connect(&store_.state(), signal, this, &RecordScreenView::refreshControls);
    // The page's texts, which need not be the shared ones (a page shown in another language).
    applyTexts();
    connect(&context_.l10n, &LocalizationCenter::effectiveLanguageChanged, this, &RecordScreenView::applyTexts);
}

RecordScreenView::~RecordScreenView() = default;

void RecordScreenView::buildControls(QWidget* parent)
{
    // The layout is not kept in a variable; the loop at the end reaches it through
    // parent->layout(), so it has to be made first.
    new StudioFlowLayout(10, 8, StudioFlowLayout::Alignment::leading, parent);
    const ToolTheme theme = ToolTheme::forKey(ToolThemeKey::recordScreen);
    pause_ = secondary(parent, context_.theme);
    connect(pause_, &QAbstractButton::clicked, &store_, &RecordingSessionStore::togglePause);
    stop_ = new StudioButton(QString(), StudioPrimaryButtonStyle{theme, false}, context_.theme, parent);
    connect(stop_, &QAbstractButton::clicked, &store_, &RecordingSessionStore::stopIfRecording);
    start_ = new StudioButton(QString(), StudioPrimaryButtonStyle{theme, false}, context_.theme, parent);
    start_->setSymbol(QStringLiteral("record.circle.fill"));
    connect(start_, &QAbstractButton::clicked, &store_, &RecordingSessionStore::startIfIdle);
    for (StudioButton* button : {pause_, stop_, start_})
        button->setControlSize(StudioControlSize::large);
    nativeHUD_ = secondary(parent, context_.theme);
    // The Compatibility Recorder has no controls of its own: while it runs, this control stops it.
    connect(nativeHUD_, &QAbstractButton::clicked, this, [this] {
        if (store_.state().isHUDRecording())
            store_.stopNativeHUDRecording();
        else
            store_.startNativeHUDRecording();
    });
    openVideo_ = secondary(parent, context_.theme);
    connect(openVideo_, &QAbstractButton::clicked, this, &RecordScreenView::openVideoInStudio);
    folder_ = secondary(parent, context_.theme);
    folder_->setSymbol(QStringLiteral("folder"));
    connect(folder_, &QAbstractButton::clicked, this, &RecordScreenView::openRecordingsFolder);
    // This is the order on screen. Pause and stop come first but are hidden outside a recording,
    // when start takes their place.
    for (StudioButton* button : {pause_, stop_, start_, nativeHUD_, openVideo_, folder_})
        parent->layout()->addWidget(button);
}

void RecordScreenView::refreshControls()
{
    const LocalizationCenter& l10n = context_.l10n;
    const Phase phase = store_.state().phase();
    const bool active = store_.state().isRecordingActive();
    const bool idle = phase == Phase::idle;
    // Visibility follows whether a recording is active, enabling follows the exact phase. An
    // active recording in a phase other than recording thus shows pause and stop greyed out, and
    // start can be visible yet disabled when the phase is not idle or the Compatibility Recorder
    // runs.
    pause_->setVisible(active);
    stop_->setVisible(active);
    start_->setVisible(!active);
    pause_->setEnabled(phase == Phase::recording);
    stop_->setEnabled(phase == Phase::recording);
    start_->setEnabled(idle && !store_.state().isHUDRecording());
    pause_->setText(l10n.localized(store_.state().isPaused() ? QStringLiteral("Resume") : QStringLiteral("Pause")));
    // The time stays in whole seconds, not minutes: after 75 seconds the English text reads "Stop
    // Recording (75s)".
    stop_->setText(
        formatText(l10n.localized(QStringLiteral("%@ (%ds)")),
                   {l10n.localized(QStringLiteral("Stop Recording")), qint64(store_.state().elapsedSeconds())}));
    nativeHUD_->setText(l10n.localized(store_.state().isHUDRecording() ? QStringLiteral("Stop Compatibility Recorder")
                                                                       : QStringLiteral("Compatibility Recorder")));
    // It stays enabled while its own recording runs, whatever the phase, or that recording could
    // not be stopped from here. Starting one needs an idle session.
    nativeHUD_->setEnabled(store_.state().isHUDRecording() || idle);
    // Without a message the line is hidden, so it takes no room in the column.
    status_->setVisible(store_.state().statusMessage().has_value());
    status_->setText(store_.state().statusMessage().value_or(QString()));
}

void RecordScreenView::applyTexts()
{
    const LocalizationCenter& l10n = context_.l10n;
    card_->setTitle(l10n.localized(QStringLiteral("Capture Target & Sources")));
    start_->setText(l10n.localized(QStringLiteral("Start Studio Recording")));
    openVideo_->setText(l10n.localized(QStringLiteral("Open Video in Studio…")));
    folder_->setText(l10n.localized(QStringLiteral("Recordings Folder")));
    // The labels of pause, stop and the Compatibility Recorder depend on state as well as
    // language, so a change of language has to pass through here too.
    refreshControls();
}

void RecordScreenView::openVideoInStudio()
{
    // A cancelled dialog leaves the library as it was; a chosen file takes the same way in as a
    // dropped one.
    if (const std::optional<QUrl> movie = desktop_.chooseVideo(this))
        store_.library().openDroppedVideos({*movie});
}

void RecordScreenView::openRecordingsFolder()
{
    const QString folder = RecordingSessionStore::recordingsFolder();
    // A folder that cannot be made is still asked for, as the user would see it.
    QDir().mkpath(folder);
    desktop_.openFolder(QUrl::fromLocalFile(folder));
}

void RecordScreenView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs at every showing and also from RecordScreenTool::start(), so bindShortcuts() has to
    // tolerate repeated calls.
    store_.bindShortcuts();
    const QString id = ToolID::recordScreen;
    const auto& revisions = context_.navigation.initialFilesRevisionByTool();
    // A missing revision is passed as no value, since value() alone would return 0 and look like a
    // real revision.
    store_.library().handleInitialFiles(context_.navigation.initialFilesByTool().value(id),
                              revisions.contains(id) ? std::optional(revisions.value(id)) : std::nullopt);
    runPageTask();
}

void RecordScreenView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Any device refresh still under way now holds an old number and will not go on to reload the
    // library of a hidden page.
    ++showing_;
    store_.library().releasePlayer();
}

void RecordScreenView::runPageTask()
{
    // Each run keeps its own number and continues only if it is still the latest. Show, hide and
    // show again give 1, 2 and 3: when the first refresh ends, 1 no longer matches 3, so only the
    // last run reloads the library. The check is needed because a hidden page is still alive.
    const quint64 showing = ++showing_;
    thenWhileAlive(store_.setup().refreshCaptureDevices(), this, [this, showing] {
        if (showing == showing_)
            store_.library().refreshLibrary();
    });
}
