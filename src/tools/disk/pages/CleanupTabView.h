#pragma once

#include "services/theme/ToolTheme.h"

#include <QHash>
#include <QWidget>

class CleanupFindingCard;
class FreeUpSpaceStore;
class LocalizationCenter;
class QLabel;
class QVBoxLayout;
class StudioButton;
class ThemeManager;

// The clean-up tab: the actions card (scan, clean with the selected total, and
// a pill while either runs) above one card per category the last scan found.
// Keeps no state: it follows the store and edits its selection sets.
class CleanupTabView : public QWidget {
    Q_OBJECT
public:
    CleanupTabView(FreeUpSpaceStore& store, ToolTheme theme, ThemeManager& themeManager, LocalizationCenter& l10n,
                   QWidget* parent = nullptr);

    void refresh();
    void applyTexts();

    StudioButton* scanButton() const { return scan_; }
    StudioButton* cleanButton() const { return clean_; }
    // The pill's text while one shows, else empty.
    QString pillText() const;
    QWidget* pill() const { return pill_; }
    // The cards in the store's order.
    QList<CleanupFindingCard*> cards() const;

Q_SIGNALS:
    // The clean button was pressed: the page asks for confirmation.
    void cleanRequested();

private:
    CleanupFindingCard* cardFor(const QString& categoryID);

    FreeUpSpaceStore& store_;
    ToolTheme theme_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    QVBoxLayout* layout_ = nullptr;
    StudioButton* scan_ = nullptr;
    StudioButton* clean_ = nullptr;
    QWidget* pill_ = nullptr;
    QLabel* pillLabel_ = nullptr;
    QHash<QString, CleanupFindingCard*> cards_;
    QStringList order_;
};
