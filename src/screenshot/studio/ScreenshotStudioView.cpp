/*
 * Lays out the Studio page and carries input from its widgets to the store. Hand-overs and parked
 * captures come in when the page is shown, files from the empty state are decoded on the thread
 * pool, and canvas drops are decoded on the spot; each path ends in the store. The store's source
 * signals then lead back to applySourceState, which picks the area to show. The page keeps no
 * image of its own, so a new page can be built around the same store. Construction order matters:
 * build() makes the slots and widgets that the inspector and the later connections rely on.
 */
#include "screenshot/studio/ScreenshotStudioView.h"

#include "framework/ToolIDs.h"
#include "framework/OrShared.h"
#include "navigation/AppLifecyclePreferences.h"
#include "navigation/AppNavigation.h"
#include "framework/FileURLs.h"
#include "imaging/OrientedImage.h"
#include "screenshot/capture/AllInOneCaptureHUDController.h"
#include "screenshot/capture/CaptureHistoryStore.h"
#include "screenshot/capture/ScreenshotShortcutController.h"
#include "screenshot/studio/ScreenshotStudioStore.h"
#include "screenshot/studio/StudioAnnotationToolbar.h"
#include "screenshot/studio/StudioCalloutPrompt.h"
#include "screenshot/studio/StudioCanvasView.h"
#include "screenshot/studio/StudioCaptureSection.h"
#include "screenshot/studio/StudioFindingsBanners.h"
#include "screenshot/studio/StudioKeyMonitor.h"
#include "screenshot/capture/WallpaperLibrary.h"
#include "screenshot/studio/ScreenshotStyleInspector.h"
#include "screenshot/studio/StudioOutputActions.h"
#include "screenshot/studio/StudioRecognizedTextDrawer.h"
#include "screenshot/studio/StudioStatusLine.h"
#include "services/futures/ThenWhileAlive.h"
#include "services/futures/WaitingWork.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/StudioCard.h"
#include "ui/drops/DropZone.h"
#include "ui/pages/MiniSpinner.h"

#include <QBoxLayout>
#include <QDialog>
#include <QHideEvent>
#include <QFileInfo>
#include <QShowEvent>
#include <QtConcurrent>

namespace {

// Keeps the page from shrinking to the size of the spinner while the source is decoded again.
constexpr int reloadIndicatorHeight = 340;

// The layout has no parent, so the caller must add it to another layout, which then owns it.
// Margins are zeroed because Qt would otherwise apply the style's own.
QVBoxLayout* emptyColumn(int spacing)
{
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

} // namespace

// With empty Services each reference falls back to the process-wide object.
ScreenshotStudioView::ScreenshotStudioView(QWidget* parent)
    : ScreenshotStudioView(Services{}, parent)
{
}

// The editing and action members take references to the ones initialised before them, so the
// declaration order in the class must keep the store, theme and localization ahead of them.
// captureActions_ receives the page while it is still being built, when its widget pointers are
// null, and must not use them yet.
ScreenshotStudioView::ScreenshotStudioView(Services services, QWidget* parent)
    : QWidget(parent), store_(orShared(services.store)), navigation_(orShared(services.navigation)),
      captures_(orShared(services.captures)), themeManager_(orShared(services.themeManager)),
      l10n_(orShared(services.l10n)), history_(orShared(services.history)), captureBar_(orShared(services.captureBar)),
      lifecycle_(orShared(services.lifecycle)), theme_(ToolTheme::forKey(ToolThemeKey::screenshot)),
      annotations_(store_), captureActions_({store_, navigation_, history_, captureBar_, themeManager_, l10n_}, *this),
      findings_(store_, l10n_),
      recognizedText_(
          store_, l10n_, services.jobs,
          services.clock ? std::move(services.clock) : [] { return QDateTime::currentDateTime(); }),
      outputActions_(services.outputActions)
{
    // Must come before buildInspector, which fills the inspector slot made here.
    build();
    buildInspector(orShared(services.wallpapers));
    // Either signal can change which area is shown: a source may leave memory while its backing
    // URL stays, or the other way round.
    connect(&store_, &ScreenshotStudioStore::sourceImageChanged, this, &ScreenshotStudioView::applySourceState);
    connect(&store_, &ScreenshotStudioStore::sourceBackingURLChanged, this, &ScreenshotStudioView::applySourceState);
    // The store renders again on its own when the document or the selection changes.
    connect(&store_.history(), &StudioDocumentHistory::selectedAnnotationIDChanged, this,
            [this] { annotations_.adoptSelectedAnnotationSettings(store_.history().selectedAnnotationID()); });
    connect(&annotations_, &StudioAnnotationEditor::showTextPromptChanged, this,
            &ScreenshotStudioView::presentTextPrompt);
    // Joins two members that do not know each other: a capture taken for its text goes straight on
    // to recognition.
    connect(&captureActions_, &StudioCaptureActions::textCaptureLoaded, &recognizedText_,
            &StudioRecognizedTextActions::recognizeCapturedText);
    // A capture that arrives while the page is hidden stays parked; pageDidAppear lets the store
    // fetch it at the next show.
    connect(&captures_, &ScreenshotShortcutController::pendingCaptureChanged, this, [this] {
        if (isVisible())
            store_.consumePendingCapture();
    });
    // The store may hold a source from before this page existed, and no signal will announce it.
    applySourceState();
}

ScreenshotStudioView::~ScreenshotStudioView()
{
    // Members are destroyed before the QWidget base deletes the child widgets, so these pieces are
    // taken down by hand while the members they use still exist. Deleting a null sheet does
    // nothing.
    removeKeyMonitor();
    delete captureActions_.historySheet();
    // The inspector's callbacks reach the actions; it goes first.
    delete inspector_;
}

// Stacks the header, the empty state, the editor and the reload spinner in one column. The last
// three share the same place, as applySourceState leaves one of them visible.
void ScreenshotStudioView::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    headerSlot_ = emptyColumn(14);
    column->addLayout(headerSlot_);
    captureSection_ =
        new StudioCaptureSection(captureActions_, store_, history_, captureBar_, themeManager_, l10n_, theme_, this);
    headerSlot_->addWidget(captureSection_);

    emptyState_ = new DropZone({ContentType::image()},
                               BRIMORA_TEXT("Capture above, paste clipboard, or drop an image to edit / OCR / redact"),
                               theme_, false, [this](const QList<QUrl>& files) { handleEmptyStateFiles(files); },
                               themeManager_, l10n_, this);
    column->addWidget(emptyState_);

    editor_ = new QWidget(this);
    auto* editorColumn = new QVBoxLayout(editor_);
    editorColumn->setContentsMargins(0, 0, 0, 0);
    editorColumn->setSpacing(14);
    toolbarSlot_ = emptyColumn(0);
    bannerSlot_ = emptyColumn(10);
    editorColumn->addLayout(toolbarSlot_);
    auto* toolbarCard = new StudioCard(std::nullopt, std::nullopt, ToolTheme::accent().primary, 9, themeManager_, editor_);
    toolbar_ = new StudioAnnotationToolbar(*this, themeManager_, l10n_, theme_, toolbarCard);
    toolbarCard->contentLayout()->addWidget(toolbar_);
    toolbarSlot_->addWidget(toolbarCard);
    editorColumn->addLayout(bannerSlot_);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* canvasColumn = emptyColumn(5);
    canvas_ = new StudioCanvasView(store_, themeManager_, l10n_, theme_, editor_);
    // The handler's answer tells the canvas whether the drop was taken, so it has to be known
    // before the handler returns.
    canvas_->setOnDrop([this](const QList<QUrl>& urls) { return handleCanvasDrop(urls); });
    // The editor was constructed without a canvas; it gets one here, before the drag handlers that
    // lead into it are set.
    annotations_.setCanvas(canvas_);
    canvas_->setOnCanvasDrag([this](QPointF point) { annotations_.handleCanvasDragChanged(point); },
                             [this](std::optional<QPointF> point) { annotations_.handleCanvasDragEnded(point); });
    statusLine_ = new StudioStatusLine(store_, themeManager_, l10n_, theme_, editor_);
    canvasColumn->addWidget(canvas_);
    canvasColumn->addWidget(statusLine_);
    // The stretch of 1 against 0 gives spare width to the canvas, while the inspector keeps its
    // own width.
    row->addLayout(canvasColumn, 1);
    inspectorSlot_ = emptyColumn(0);
    row->addLayout(inspectorSlot_, 0);
    // Without this the inspector would be centred or stretched over the height of the canvas
    // column.
    row->setAlignment(inspectorSlot_, Qt::AlignTop);
    editorColumn->addLayout(row);
    column->addWidget(editor_);
    // Needs bannerSlot_, editor_ and canvas_, so it cannot move further up.
    buildFindingsAndDrawer();

    reloading_ = new QWidget(this);
    reloading_->setMinimumHeight(reloadIndicatorHeight);
    auto* reloadingLayout = new QVBoxLayout(reloading_);
    reloadingLayout->addWidget(new MiniSpinner(reloading_), 0, Qt::AlignCenter);
    column->addWidget(reloading_);
}

// Shows one of three areas. No source gives the empty state; an image in memory gives the editor,
// with or without a file; a backing URL with a null image gives the spinner.
void ScreenshotStudioView::applySourceState()
{
    const bool hasSource = store_.hasSource();
    const bool inMemory = !store_.sourceImage().isNull();
    emptyState_->setVisible(!hasSource);
    editor_->setVisible(hasSource && inMemory);
    // The source lives only in its file while the store decodes it again.
    reloading_->setVisible(hasSource && !inMemory);
}

// Null when no prompt is open, and also after a prompt deleted itself on closing, because the
// QPointer clears itself.
StudioCalloutPrompt* ScreenshotStudioView::calloutPrompt() const { return calloutPrompt_.data(); }

// Brings the prompt in line with the editor's flag, in both directions, so it can be called at any
// change of that flag.
void ScreenshotStudioView::presentTextPrompt()
{
    if (!annotations_.showTextPrompt()) {
        // The prompt may be closing itself; either way it is gone for the page.
        if (StudioCalloutPrompt* prompt = calloutPrompt_.data()) {
            // Cleared before dismiss(), so a call that comes back here from the closing prompt
            // finds none and does not dismiss it twice.
            calloutPrompt_.clear();
            prompt->dismiss();
        }
        return;
    }
    // The flag may be reported again while the prompt is open; a second one must not be stacked on
    // it.
    if (calloutPrompt_)
        return;
    calloutPrompt_ = new StudioCalloutPrompt(*this, themeManager_, l10n_, theme_, this);
    calloutPrompt_->setAttribute(Qt::WA_DeleteOnClose);
    calloutPrompt_->open();
}

void ScreenshotStudioView::showEvent(QShowEvent* event)
{
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. They are not a new visit to the page, so they bring in no hand-over.
    QWidget::showEvent(event);
    if (!event->spontaneous())
        pageDidAppear();
}

void ScreenshotStudioView::hideEvent(QHideEvent* event)
{
    // Minimising the window keeps the key monitor; hiding the page itself removes it.
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        removeKeyMonitor();
}

void ScreenshotStudioView::pageDidAppear()
{
    const QString& tool = ToolID::screenshot;
    // For a tool without a hand-over, value() gives an empty list and a null revision, which
    // activate() takes as none. The revision lets the store tell a new hand-over from one it has
    // handled, so repeated shows are harmless.
    store_.activate(navigation_.initialFilesByTool().value(tool), navigation_.initialFilesRevisionByTool().value(tool));
    installKeyMonitor();
}

void ScreenshotStudioView::handleEmptyStateFiles(const QList<QUrl>& files)
{
    if (files.isEmpty())
        return;
    openDroppedFile(files.first());
}

void ScreenshotStudioView::openDroppedFile(const QUrl& file)
{
    // Runs on a pool thread, so it holds a copy of the path and touches no member. A failed decode
    // becomes a null image, which the continuation ignores, leaving the present source in place.
    auto decode = [path = file.toLocalFile()] {
        auto image = loadUprightImage(path);
        return image ? *image : QImage();
    };
    auto decoding = QtConcurrent::task(std::move(decode)).onThreadPool(*computingWorkPool()).withPriority(1).spawn();
    // No staleness check: when two drops overlap, the one decoded last stays.
    thenWhileAlive(decoding, this, [this, file](const QImage& image) {
        if (!image.isNull())
            store_.loadImage(image, QFileInfo(file.toLocalFile()).fileName(), file);
    });
}

// Tries one file only: if the first existing file does not decode, the drop is refused even when a
// later one would. The present image stays in that case.
bool ScreenshotStudioView::handleCanvasDrop(const QList<QUrl>& urls)
{
    const QList<QUrl> files = existingFileURLs(urls);
    if (files.isEmpty())
        return false;
    // Decoded here, so the drop is refused when the file is no image.
    const auto image = loadUprightImage(files.first().toLocalFile());
    if (!image)
        return false;
    store_.loadImage(*image, QFileInfo(files.first().toLocalFile()).fileName(), files.first());
    return true;
}

void ScreenshotStudioView::buildFindingsAndDrawer()
{
    privateDataBanner_ = new StudioPrivateDataBanner(*this, themeManager_, l10n_, editor_);
    barcodeBanner_ = new StudioBarcodeBanner(*this, themeManager_, l10n_, theme_, editor_);
    bannerSlot_->addWidget(privateDataBanner_);
    bannerSlot_->addWidget(barcodeBanner_);
    // The braced list works only while these signals have the same signature; one with other
    // parameters needs its own connect.
    for (const auto signal :
         {&StudioScanResults::sensitiveFindingsChanged, &StudioScanResults::dismissedSmartBannerChanged,
          &StudioScanResults::detectedBarcodesChanged})
        connect(&store_.results(), signal, this, &ScreenshotStudioView::applyBannerVisibility);
    // The results live in the store and may already hold findings when the page is built.
    applyBannerVisibility();

    recognizedTextDrawer_ = new StudioRecognizedTextDrawer(*this, themeManager_, l10n_, theme_);
    canvas_->drawerSlot()->addWidget(recognizedTextDrawer_);
}

// The private data banner yields to the user's dismissal even while findings remain; the barcode
// banner stays for as long as codes are held.
void ScreenshotStudioView::applyBannerVisibility()
{
    privateDataBanner_->setVisible(!store_.results().sensitiveFindings().empty()
                                   && !store_.results().dismissedSmartBanner());
    barcodeBanner_->setVisible(!store_.results().detectedBarcodes().empty());
}
