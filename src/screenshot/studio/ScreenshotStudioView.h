#pragma once

#include "screenshot/analysis/DetectedBarcode.h"
#include "screenshot/analysis/SensitiveFinding.h"
#include "screenshot/capture/CaptureTimerDelay.h"
#include "screenshot/studio/StudioKeyCommands.h"
#include "screenshot/model/ScreenshotDocument.h"
#include "services/theme/ToolTheme.h"

#include <QDateTime>
#include <QFuture>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AllInOneCaptureHUDController;
class AppLifecyclePreferences;
class AppNavigation;
class CaptureHistoryStore;
class QDialog;
class StudioCaptureSection;
class StudioKeyMonitor;
class DropZone;
class JobEngine;
class LocalizationCenter;
class QVBoxLayout;
class ScreenshotShortcutController;
class ScreenshotStudioStore;
class StudioAnnotationToolbar;
class StudioBarcodeBanner;
class StudioCalloutPrompt;
class StudioCanvasView;
class StudioPrivateDataBanner;
class StudioRecognizedTextDrawer;
class ScreenshotStyleInspector;
class StudioOutputActions;
class StudioStatusLine;
class ThemeManager;
class WallpaperLibrary;

// The Screenshot Studio page: the content of the screenshot tool's page. It
// shows the empty state with its drop zone while there is no image, else the
// editor (canvas and status line, with places for the toolbar, banners and
// inspector), takes image files in, and brings in hand-overs and parked
// captures while it is shown. Everything that outlives the page is the store's.
class ScreenshotStudioView : public QWidget {
    Q_OBJECT
public:
    // What the page works with; an empty member stands for the process-wide one.
    struct Services {
        ScreenshotStudioStore* store = nullptr;
        AppNavigation* navigation = nullptr;
        ScreenshotShortcutController* captures = nullptr;
        ThemeManager* themeManager = nullptr;
        LocalizationCenter* l10n = nullptr;
        // Saved recognised text: where it goes and the time its name carries.
        JobEngine* jobs = nullptr;
        std::function<QDateTime()> clock;
        // The output actions of the Export card; none makes the page's own.
        StudioOutputActions* outputActions = nullptr;
        WallpaperLibrary* wallpapers = nullptr;
        CaptureHistoryStore* history = nullptr;
        AllInOneCaptureHUDController* captureBar = nullptr;
        AppLifecyclePreferences* lifecycle = nullptr;
    };

    explicit ScreenshotStudioView(QWidget* parent = nullptr);
    explicit ScreenshotStudioView(Services services, QWidget* parent = nullptr);
    ~ScreenshotStudioView() override;

    // Hand-over, parked capture and the key monitor; safe to repeat.
    void pageDidAppear();
    // The keyboard commands while the page is shown; one monitor at most.
    void installKeyMonitor();
    void removeKeyMonitor();
    StudioKeyMonitor* keyMonitor() const { return keyMonitor_.get(); }
    StudioKeyState keyState() const;
    void runKeyAction(const StudioKeyAction& action);
    // Files from the empty state's drop zone or chooser: only the first is opened.
    void handleEmptyStateFiles(const QList<QUrl>& files);
    // Decodes a file off the GUI thread and makes it the Studio image; a file
    // that does not decode is ignored without a message.
    void openDroppedFile(const QUrl& file);
    // A drop on the canvas: the first existing file replaces the image when it
    // decodes. Answers whether the drop was taken.
    bool handleCanvasDrop(const QList<QUrl>& urls);
    // Copies the settings of the annotation with that id into the tool settings.
    void adoptSelectedAnnotationSettings(const QUuid& id);
    static void adoptSelectedAnnotationSettings(ScreenshotStudioStore& store, const QUuid& id);

    // Canvas gestures, in normalised source points: a press is the first
    // changed event; the release commits with the active tool.
    void handleCanvasDragChanged(QPointF point);
    void handleCanvasDragEnded(std::optional<QPointF> point);
    void resetCanvasDrag();

    // Toolbar actions. Each change of the document is one undo step; the
    // option writes set the tool setting and, where it applies, the selection.
    void selectTool(ScreenshotAnnotation::ToolKind kind);
    void applyColor(const RGBAColor& color);
    void setLineWidth(double width);
    void lineWidthEditingChanged(bool editing);
    void setCurvedArrow(bool curved);
    void setTextHasBackground(bool hasBackground);
    void applyRedactStyle(ScreenshotAnnotation::RedactStyle style);
    void clearAnnotations();
    void resetCrop();
    void deleteAnnotation(const QUuid& id);
    void beginEditingText(const ScreenshotAnnotation& annotation);

    // Output actions: the Export card's buttons and the page's keys.
    void copyStyledImage();
    void copyStyledImageAndClose();
    void pinStyledImage();
    void saveStyledImage(bool asJPEG);
    void sendToBackgroundRemover();
    // Reset Style: one undo step, then the default style in one write.
    void resetStyle();

    // The selected annotation, if the selection names one.
    std::optional<ScreenshotAnnotation> selectedAnnotation() const;
    // The selected annotation's kind, else the active tool.
    ScreenshotAnnotation::ToolKind optionsKind() const;

    // The callout prompt's state; showTextPromptChanged tells the prompt to open or close.
    bool showTextPrompt() const { return showTextPrompt_; }
    QUuid editingTextAnnotationID() const { return editingTextAnnotationID_; }
    std::optional<QPointF> pendingTextAnchor() const { return pendingTextAnchor_; }
    QString draftTextValue() const { return draftTextValue_; }
    void setDraftTextValue(const QString& text) { draftTextValue_ = text; }
    // Creates or updates the text annotation (one undo step) and closes the prompt.
    void commitCalloutText();
    // Closes the prompt; the document stays as it is.
    void cancelCalloutText();

    // Findings: the user's private-data scan, redactions made from findings, barcode actions.
    void findPrivateInfo();
    void redactAllFindings();
    void redactFinding(const SensitiveFinding& finding);
    void dismissPrivateDataBanner();
    QString findingLabel(const SensitiveFinding& finding) const;
    void dismissBarcodeBanner();
    void openBarcodeLink(const QUrl& url);
    void copyBarcodePayload(const DetectedBarcode& barcode);

    // Recognised text: the OCR button, a text capture's recognition and the drawer's actions.
    void showRecognizedText();
    void recognizeCapturedText(const QImage& image, const QUuid& imageID);
    void copyRecognizedText();
    void saveRecognizedText();
    void closeRecognizedText();

    // Captures into the Studio: the timed ones read the shared self-timer at the tap.
    enum class CaptureKind { area, previousArea, window, fullScreen, text };
    // The capture history's label of a kind ("Area" …; none for text), not looked up.
    static QString captureSourceLabel(CaptureKind kind);
    void runTimedCapture(CaptureKind kind);
    void captureAreaIntoStudio(CaptureTimerDelay delay);
    void capturePreviousAreaIntoStudio(CaptureTimerDelay delay);
    void captureWindowIntoStudio(CaptureTimerDelay delay);
    void captureFullScreenIntoStudio(CaptureTimerDelay delay);
    void captureTextIntoStudio(CaptureTimerDelay delay);
    void startScrollingCaptureIntoStudio();
    void finishScrollingCapture(const QImage& image);
    // Clipboard image: PNG, else TIFF, else another image type, decoded off the GUI thread.
    void pasteClipboardImage();
    void loadClipboardData(const QByteArray& data);
    void pinClipboardFromStudio();
    void toggleAutoDetect();
    // The capture history in a window-modal dialog while shown.
    bool showHistorySheet() const { return !historySheet_.isNull(); }
    void setShowHistorySheet(bool show);
    QDialog* historySheet() const;
    void openHistoryImage(const QImage& image, const QString& name);
    StudioCaptureSection* captureSection() const { return captureSection_; }

    ScreenshotStudioStore& store() const { return store_; }
    StudioCanvasView* canvas() const { return canvas_; }
    StudioAnnotationToolbar* toolbar() const { return toolbar_; }
    // The open callout prompt, if any.
    StudioCalloutPrompt* calloutPrompt() const;
    StudioStatusLine* statusLine() const { return statusLine_; }
    ScreenshotStyleInspector* inspector() const { return inspector_; }
    StudioOutputActions& outputActions() const { return *outputActions_; }
    DropZone* emptyState() const { return emptyState_; }
    QWidget* editor() const { return editor_; }
    QWidget* reloadIndicator() const { return reloading_; }
    // Places the other pieces of the page take: the capture section above
    // everything, the toolbar card, the findings banners and the inspector.
    QVBoxLayout* headerSlot() const { return headerSlot_; }
    QVBoxLayout* toolbarSlot() const { return toolbarSlot_; }
    QVBoxLayout* bannerSlot() const { return bannerSlot_; }
    QVBoxLayout* inspectorSlot() const { return inspectorSlot_; }
    StudioPrivateDataBanner* privateDataBanner() const { return privateDataBanner_; }
    StudioBarcodeBanner* barcodeBanner() const { return barcodeBanner_; }
    StudioRecognizedTextDrawer* recognizedTextDrawer() const { return recognizedTextDrawer_; }

Q_SIGNALS:
    void showTextPromptChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build();
    void applySourceState();
    // The style column in the inspector slot, wired to the store and the actions.
    void buildInspector(WallpaperLibrary& wallpapers);
    void setShowTextPrompt(bool show);
    void presentTextPrompt();
    void openTextPrompt(const QUuid& editingID, const QString& draft);
    void commitDrag(QPointF start, QPointF end);
    void appendAnnotation(ScreenshotAnnotation annotation);
    // Writes an option into the selected annotation when it applies to its
    // kind (any kind when none is given), as one undo step.
    void writeToSelection(std::optional<ScreenshotAnnotation::ToolKind> onlyKind,
                          const std::function<void(ScreenshotAnnotation&)>& write);
    void buildFindingsAndDrawer();
    void applyBannerVisibility();
    void deliverCapture(const QImage& image, const QString& sourceLabel);
    void deliverOrReport(const QFuture<QImage>& capture, CaptureKind kind);
    void reportCaptureFailure();
    // The failure message only when screen reading is not allowed.
    void reportCaptureFailureWithoutPermission();
    void runCaptureOCR(const QImage& image);

    ScreenshotStudioStore& store_;
    AppNavigation& navigation_;
    ScreenshotShortcutController& captures_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    CaptureHistoryStore& history_;
    AllInOneCaptureHUDController& captureBar_;
    AppLifecyclePreferences& lifecycle_;
    ToolTheme theme_;

    QVBoxLayout* headerSlot_ = nullptr;
    StudioCaptureSection* captureSection_ = nullptr;
    std::unique_ptr<StudioKeyMonitor> keyMonitor_;
    QPointer<QDialog> historySheet_;
    DropZone* emptyState_ = nullptr;
    QWidget* editor_ = nullptr;
    QVBoxLayout* toolbarSlot_ = nullptr;
    QVBoxLayout* bannerSlot_ = nullptr;
    StudioCanvasView* canvas_ = nullptr;
    StudioStatusLine* statusLine_ = nullptr;
    QVBoxLayout* inspectorSlot_ = nullptr;
    QWidget* reloading_ = nullptr;
    StudioAnnotationToolbar* toolbar_ = nullptr;
    QPointer<StudioCalloutPrompt> calloutPrompt_;
    StudioPrivateDataBanner* privateDataBanner_ = nullptr;
    StudioBarcodeBanner* barcodeBanner_ = nullptr;
    StudioRecognizedTextDrawer* recognizedTextDrawer_ = nullptr;
    JobEngine* jobs_ = nullptr;
    std::function<QDateTime()> clock_;
    std::unique_ptr<StudioOutputActions> ownOutputActions_;
    StudioOutputActions* outputActions_ = nullptr;
    ScreenshotStyleInspector* inspector_ = nullptr;

    // The whole document when a select drag began on an annotation.
    std::optional<ScreenshotDocument> movingAnnotationStartSnapshot_;
    bool showTextPrompt_ = false;
    QUuid editingTextAnnotationID_;
    std::optional<QPointF> pendingTextAnchor_;
    QString draftTextValue_;
};
