/*
 * Declares a card that keeps its own copy of a history item and reports user actions as signals,
 * so its buttons have an effect only once the owner connects them. The owner also drives the rest:
 * it has the thumbnail loaded, calls setCopied() after a copy, and calls applyTexts() or
 * applyTheme() when the language or theme changes.
 */
#pragma once

#include "screenshot/capture/CaptureHistoryItem.h"
#include "services/theme/ToolTheme.h"
#include "ui/controls/StudioCard.h"

class CaptureHistoryThumbnailView;
class LocalizationCenter;
class QLabel;
class QToolButton;
class StudioButton;
class StudioIconButton;
class ThemeManager;

// One capture in the history grid: its picture, pixel size and age, and its actions.
class CaptureHistoryCard : public StudioCard {
    Q_OBJECT
public:
    static constexpr int thumbnailHeight = 102;

    CaptureHistoryCard(CaptureHistoryItem item, QString path, ToolTheme theme, ThemeManager& themeManager,
                       LocalizationCenter& l10n, QWidget* parent = nullptr);

    // The item as it was when the card was made; there is no setter.
    const CaptureHistoryItem& item() const { return item_; }
    CaptureHistoryThumbnailView* thumbnailView() const { return thumbnail_; }
    StudioButton* editButton() const { return edit_; }
    StudioIconButton* pinButton() const { return pin_; }
    StudioIconButton* copyButton() const { return copy_; }
    QToolButton* revealButton() const { return reveal_; }
    QToolButton* deleteButton() const { return delete_; }
    QString sizeText() const;
    QString dateText() const;

    // The Copy button's checkmark.
    void setCopied(bool copied);
    bool isCopied() const { return copied_; }
    void applyTexts();
    void applyTheme();

Q_SIGNALS:
    // Sent by the Edit button and by a click on the thumbnail.
    void editRequested();
    void pinRequested();
    void copyRequested();
    void revealRequested();
    void deleteRequested();

private:
    CaptureHistoryItem item_;
    ToolTheme theme_;
    // Held by reference and not owned: both services must outlive the card.
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    bool copied_ = false;
    // The widgets below are children of the card, so Qt deletes them with it.
    CaptureHistoryThumbnailView* thumbnail_ = nullptr;
    QLabel* size_ = nullptr;
    QLabel* date_ = nullptr;
    StudioButton* edit_ = nullptr;
    StudioIconButton* pin_ = nullptr;
    StudioIconButton* copy_ = nullptr;
    QToolButton* reveal_ = nullptr;
    QToolButton* delete_ = nullptr;
};
