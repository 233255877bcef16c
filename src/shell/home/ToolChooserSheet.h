#pragma once

#include "framework/ToolManifest.h"

#include <QList>
#include <QUrl>
#include <QWidget>

#include <optional>

class AppNavigation;
class LocalizationCenter;
class QLabel;
class QVBoxLayout;
class StudioActionTile;
class StudioButton;
class ThemeManager;

// The sheet offering the tools that take a set of dropped files.
class ToolChooserSheet : public QWidget {
    Q_OBJECT
public:
    ToolChooserSheet(const QList<QUrl>& files, const QList<ToolManifest>& manifests, QWidget* parent = nullptr);
    // With a text lookup and theme of the caller's own (tests).
    ToolChooserSheet(const QList<QUrl>& files, const QList<ToolManifest>& manifests, LocalizationCenter& l10n,
                     ThemeManager& themeManager, QWidget* parent = nullptr);

    static constexpr int sheetWidth = 450;

    // Shows another set of parked files and candidates, as the navigation publishes them.
    void setContent(const QList<QUrl>& files, const QList<ToolManifest>& manifests);
    const QList<QUrl>& files() const { return files_; }
    const QList<ToolManifest>& manifests() const { return manifests_; }

    // "3 item(s) — cat.png" in the language in force.
    QString itemsLine() const;
    QList<StudioActionTile*> tiles() const { return tiles_; }
    StudioButton* cancelButton() const { return cancel_; }

Q_SIGNALS:
    void selected(const ToolManifest& manifest);
    void cancelled();

private:
    void applyTexts();
    void applyTheme();
    void rebuildTiles();
    std::optional<QString> shownSummary(const ToolManifest& manifest) const;

    QList<QUrl> files_;
    QList<ToolManifest> manifests_;
    LocalizationCenter& l10n_;
    ThemeManager& themeManager_;
    QLabel* title_ = nullptr;
    QLabel* items_ = nullptr;
    StudioButton* cancel_ = nullptr;
    QWidget* divider_ = nullptr;
    QVBoxLayout* tileColumn_ = nullptr;
    QList<StudioActionTile*> tiles_;
};

// The shell's two answers to the sheet: open the chosen tool with the parked
// files it takes, or forget the parked files.
void openChosenTool(AppNavigation& navigation, const ToolManifest& manifest);
void clearToolChooser(AppNavigation& navigation);
