#pragma once

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <optional>

class AppLifecyclePreferences;
class AppNavigation;
class DropFeedbackBanner;
class HomePermissionCard;
class HomeSettingsToolRow;
class LineLimitedLabel;
class LocalizationCenter;
class QLabel;
class QVBoxLayout;
class ScreenshotShortcutController;
class StudioActionTile;
class StudioCard;
class ThemeManager;
class ToolRegistry;
class UniversalDropArea;

// The Studio's first page: quick starts, the universal drop area, the drop
// feedback banner, the missing-permission card and every registered tool by
// category. Reads the shared
// services (AppNavigation::shared(), the tool registry, the theme).
class HomeView : public QWidget {
    Q_OBJECT
public:
    explicit HomeView(QWidget* parent = nullptr);
    // With services of the caller's own (tests).
    HomeView(AppNavigation& navigation, const ToolRegistry& registry, ScreenshotShortcutController& capture,
             ThemeManager& themeManager, LocalizationCenter& l10n, QWidget* parent = nullptr);
    HomeView(AppNavigation& navigation, const ToolRegistry& registry, ScreenshotShortcutController& capture,
             ThemeManager& themeManager, LocalizationCenter& l10n, AppLifecyclePreferences& lifecycle,
             QWidget* parent = nullptr);
    ~HomeView() override;

    // A drop of URLs anywhere on the page: routed when any names an existing
    // file, refused (false) otherwise.
    bool handlePageDrop(const QList<QUrl>& urls);
    // The open dialog of the drop area; routes what the user picks.
    void chooseFiles();

    bool isHomeDropTargeted() const { return isHomeDropTargeted_; }
    UniversalDropArea* dropArea() const { return dropArea_; }
    DropFeedbackBanner* feedbackBanner() const { return banner_; }
    HomePermissionCard* permissionCard() const { return permissionCard_; }
    // The quick-start tiles, left to right.
    QList<StudioActionTile*> quickStartTiles() const { return quickStartTiles_; }
    // The category cards, top to bottom, and the rows of one card.
    QList<StudioCard*> categoryCards() const { return categoryCards_; }
    QList<HomeSettingsToolRow*> rows(StudioCard* card) const;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildQuickStartCard();
    void buildCategoryCards(QVBoxLayout* column);
    void applyTexts();
    void applyTheme();
    void showDropFeedback();
    void setHomeDropTargeted(bool targeted);

    AppNavigation& navigation_;
    const ToolRegistry& registry_;
    ScreenshotShortcutController& capture_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    bool isHomeDropTargeted_ = false;

    QLabel* appIcon_ = nullptr;
    QLabel* title_ = nullptr;
    LineLimitedLabel* tagline_ = nullptr;
    QWidget* rule_ = nullptr;
    UniversalDropArea* dropArea_ = nullptr;
    DropFeedbackBanner* banner_ = nullptr;
    HomePermissionCard* permissionCard_ = nullptr;
    QList<StudioActionTile*> quickStartTiles_;
    QPointer<StudioActionTile> captureTile_;
    QPointer<StudioActionTile> removeBackgroundTile_;
    QPointer<StudioActionTile> clipboardTile_;
    QList<StudioCard*> categoryCards_;
};
