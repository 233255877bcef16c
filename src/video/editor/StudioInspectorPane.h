#pragma once

#include "services/theme/ToolTheme.h"
#include "video/editor/VideoEditSelection.h"
#include "video/editor/VideoEditorParts.h"
#include "video/engine/EditProject.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <functional>
#include <vector>

class InspectorSliderRow;
class QComboBox;
class QScrollArea;
class QVBoxLayout;
class StudioButton;
class StudioChipButton;
class StyleSwatchButton;
class ThemeManager;
class WallpaperLibrary;

// The editor's inspector column: a wrapping bar of tab chips over a scrolling
// page for the chosen tab. It holds no state of its own: the tab, the
// selection and the project are the editor's document and selection. A page's widgets are built
// once for what it shows (tab, selection, the rows a builder depends on, the
// wallpaper list, language and font size) and only refreshed from the project
// on other changes, so a control is never replaced while it is in use.
class StudioInspectorPane : public QWidget {
    Q_OBJECT
public:
    using Tab = VideoEditSelection::InspectorTab;

    static constexpr int paneWidth = 348;
    static constexpr double barSpacing = 6;
    static constexpr double pagePadding = 12;
    static constexpr double pageSpacing = 14;

    StudioInspectorPane(const VideoEditorParts& editor, WallpaperLibrary& wallpapers, ToolTheme theme,
                        QWidget* parent = nullptr);
    StudioInspectorPane(const VideoEditorParts& editor, WallpaperLibrary& wallpapers, ToolTheme theme,
                        ThemeManager& themeManager, QWidget* parent = nullptr);

    // A tab's content, added to the tab's own vertical stack.
    using PageBuilder = std::function<void(StudioInspectorPane& pane, QVBoxLayout* page)>;
    // Gives a tab its content; the tab's page is built anew if it is shown.
    void setPageBuilder(Tab tab, PageBuilder builder);

    const VideoEditorParts& editor() const { return editor_; }
    const VideoEditProject& project() const;
    // One edit of the project: a copy changed by edit, written once.
    void editProject(const std::function<void(VideoEditProject&)>& edit);
    const ToolTheme& theme() const { return theme_; }
    ThemeManager& themeManager() const { return themeManager_; }
    WallpaperLibrary& wallpapers() const { return wallpapers_; }

    // For builders: refresh runs now and after every change of the project; a
    // change of what shape returns rebuilds the page instead.
    void onRefresh(std::function<void()> refresh);
    void rebuildWhenChanges(std::function<QString()> shape);
    // A slider row bound to one number of the project.
    InspectorSliderRow* addSliderRow(QVBoxLayout* page, const QString& englishTitle, std::optional<QString> format,
                                     const QString& suffix, double multiplier, double minimum, double maximum,
                                     std::function<double&(VideoEditProject&)> field);

    const QList<StudioChipButton*>& chips() const { return chips_; }
    QScrollArea* scrollArea() const { return scroll_; }
    QWidget* page() const { return page_; }
    // How many times a page was built; the rest were refreshes.
    int buildCount() const { return buildCount_; }

    // The background tab's controls while it is shown.
    struct BackgroundControls {
        QList<StyleSwatchButton*> gradients;
        QWidget* wallpaperSection = nullptr;
        QList<StyleSwatchButton*> wallpapers;
        StudioButton* plainButton = nullptr;
        InspectorSliderRow* padding = nullptr;
        InspectorSliderRow* cornerRadius = nullptr;
        InspectorSliderRow* shadow = nullptr;
        InspectorSliderRow* backgroundBlur = nullptr;
        QComboBox* aspect = nullptr;
    };
    const BackgroundControls& backgroundControls() const { return background_; }

Q_SIGNALS:
    void pageBuilt();

private:
    void buildChips();
    void refreshChips();
    void rebuildPage();
    void projectDidChange();
    QString currentShape() const;
    static void buildBackgroundPage(StudioInspectorPane& pane, QVBoxLayout* page);

    const VideoEditorParts editor_;
    WallpaperLibrary& wallpapers_;
    ToolTheme theme_;
    ThemeManager& themeManager_;
    QHash<int, PageBuilder> builders_;
    QList<StudioChipButton*> chips_;
    QWidget* bar_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* page_ = nullptr;
    std::vector<std::function<void()>> refreshers_;
    std::vector<std::function<QString()>> shapes_;
    QString builtShape_;
    BackgroundControls background_;
    int buildCount_ = 0;
};
