#pragma once

#include "screenshot/capture/CaptureHistoryItem.h"
#include "services/theme/ToolTheme.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class CaptureHistoryCard;
class CaptureHistoryStore;
class FileReveal;
class LocalizationCenter;
class PinnedScreenshotManager;
class QLabel;
class QScrollArea;
class QStackedLayout;
class StudioButton;
class ThemeManager;

// The capture history as a grid of cards under a header with Clear All and
// Done. It never edits an image itself: Edit hands the full image to its owner.
class CaptureHistorySheetView : public QWidget {
    Q_OBJECT
public:
    // The full image and its localized source label.
    using EditImage = std::function<void(const QImage& image, const QString& sourceLabel)>;

    // Empty members stand for the process-wide ones.
    struct Services {
        CaptureHistoryStore* store = nullptr;
        ThemeManager* theme = nullptr;
        LocalizationCenter* l10n = nullptr;
        PinnedScreenshotManager* pins = nullptr;
        FileReveal* reveal = nullptr;
    };

    static constexpr int copiedFlagMs = 1200;

    CaptureHistorySheetView(EditImage onEditImage, std::function<void()> onClose, QWidget* parent = nullptr);
    CaptureHistorySheetView(EditImage onEditImage, std::function<void()> onClose, Services services,
                            QWidget* parent = nullptr);
    ~CaptureHistorySheetView() override;

    // The full image of a history file, decoded under the size caps; null when
    // it cannot be read. Every call reads the file again. Any thread.
    static QImage loadImage(const QString& path);

    // The capture whose Copy button shows the checkmark.
    std::optional<QUuid> copiedID() const { return copiedID_; }
    bool showsEmptyState() const;
    QList<CaptureHistoryCard*> cards() const;
    CaptureHistoryCard* card(const QUuid& id) const { return cards_.value(id); }
    StudioButton* clearAllButton() const { return clearAll_; }
    StudioButton* doneButton() const { return done_; }
    QString subtitleText() const;
    QString emptyTitleText() const;

    void edit(const CaptureHistoryItem& item);
    void pin(const CaptureHistoryItem& item);
    void copy(const CaptureHistoryItem& item);
    void reveal(const CaptureHistoryItem& item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void rebuild();
    void applyTexts();
    void applyTheme();
    void layoutCards();
    void scheduleThumbnailLoads();
    void loadVisibleThumbnails();
    void copyToClipboard(const QImage& image, const QUuid& id);
    void setCopiedID(std::optional<QUuid> id);
    void clearCopiedFlag(const QUuid& id);

    CaptureHistoryStore& store_;
    ThemeManager& theme_;
    LocalizationCenter& l10n_;
    PinnedScreenshotManager* pins_;
    FileReveal* reveal_;
    EditImage onEditImage_;
    std::function<void()> onClose_;
    ToolTheme toolTheme_;
    std::optional<QUuid> copiedID_;

    QWidget* badge_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    StudioButton* clearAll_ = nullptr;
    StudioButton* done_ = nullptr;
    QWidget* divider_ = nullptr;
    QStackedLayout* stack_ = nullptr;
    QWidget* empty_ = nullptr;
    QWidget* emptySymbol_ = nullptr;
    QLabel* emptyTitle_ = nullptr;
    QLabel* emptyMessage_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* grid_ = nullptr;
    QList<QUuid> order_;
    QHash<QUuid, CaptureHistoryCard*> cards_;
    bool loadsScheduled_ = false;
};
