#pragma once

#include "services/theme/ToolTheme.h"

#include <QList>
#include <QUrl>
#include <QUuid>
#include <QWidget>

class AppNavigation;
class DropZone;
class LocalizationCenter;
class QVBoxLayout;
class ScreenshotShortcutController;
class ScreenshotStudioStore;
class StudioCanvasView;
class StudioStatusLine;
class ThemeManager;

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
    };

    explicit ScreenshotStudioView(QWidget* parent = nullptr);
    explicit ScreenshotStudioView(Services services, QWidget* parent = nullptr);
    ~ScreenshotStudioView() override;

    // Hand-over and parked capture; safe to repeat.
    void pageDidAppear();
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

    ScreenshotStudioStore& store() const { return store_; }
    StudioCanvasView* canvas() const { return canvas_; }
    StudioStatusLine* statusLine() const { return statusLine_; }
    DropZone* emptyState() const { return emptyState_; }
    QWidget* editor() const { return editor_; }
    QWidget* reloadIndicator() const { return reloading_; }
    // Places the other pieces of the page take: the capture section above
    // everything, the toolbar card, the findings banners and the inspector.
    QVBoxLayout* headerSlot() const { return headerSlot_; }
    QVBoxLayout* toolbarSlot() const { return toolbarSlot_; }
    QVBoxLayout* bannerSlot() const { return bannerSlot_; }
    QVBoxLayout* inspectorSlot() const { return inspectorSlot_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void applySourceState();

    ScreenshotStudioStore& store_;
    AppNavigation& navigation_;
    ScreenshotShortcutController& captures_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    ToolTheme theme_;

    QVBoxLayout* headerSlot_ = nullptr;
    DropZone* emptyState_ = nullptr;
    QWidget* editor_ = nullptr;
    QVBoxLayout* toolbarSlot_ = nullptr;
    QVBoxLayout* bannerSlot_ = nullptr;
    StudioCanvasView* canvas_ = nullptr;
    StudioStatusLine* statusLine_ = nullptr;
    QVBoxLayout* inspectorSlot_ = nullptr;
    QWidget* reloading_ = nullptr;
};
