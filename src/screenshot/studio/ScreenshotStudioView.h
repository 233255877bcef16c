#pragma once

#include "screenshot/studio/StudioAnnotationEditor.h"
#include "screenshot/studio/StudioCaptureActions.h"
#include "screenshot/studio/StudioFindingActions.h"
#include "screenshot/studio/StudioKeyCommands.h"
#include "screenshot/studio/StudioRecognizedTextActions.h"
#include "services/theme/ToolTheme.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AllInOneCaptureHUDController;
class AppLifecyclePreferences;
class AppNavigation;
class CaptureHistoryStore;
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

    // The pieces of the page: the document's editing with the callout prompt's
    // state, the captures, the findings' actions and the text recognition.
    StudioAnnotationEditor& annotations() { return annotations_; }
    StudioCaptureActions& captureActions() { return captureActions_; }
    StudioFindingActions& findings() { return findings_; }
    StudioRecognizedTextActions& recognizedText() { return recognizedText_; }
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

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build();
    void applySourceState();
    // The style column in the inspector slot, wired to the store and the actions.
    void buildInspector(WallpaperLibrary& wallpapers);
    void presentTextPrompt();
    void buildFindingsAndDrawer();
    void applyBannerVisibility();

    ScreenshotStudioStore& store_;
    AppNavigation& navigation_;
    ScreenshotShortcutController& captures_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    CaptureHistoryStore& history_;
    AllInOneCaptureHUDController& captureBar_;
    AppLifecyclePreferences& lifecycle_;
    ToolTheme theme_;
    StudioAnnotationEditor annotations_;
    StudioCaptureActions captureActions_;
    StudioFindingActions findings_;
    StudioRecognizedTextActions recognizedText_;

    QVBoxLayout* headerSlot_ = nullptr;
    StudioCaptureSection* captureSection_ = nullptr;
    std::unique_ptr<StudioKeyMonitor> keyMonitor_;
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
    std::unique_ptr<StudioOutputActions> ownOutputActions_;
    StudioOutputActions* outputActions_ = nullptr;
    ScreenshotStyleInspector* inspector_ = nullptr;
};
