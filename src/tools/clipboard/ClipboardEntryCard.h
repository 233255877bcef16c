#pragma once

#include "services/theme/ToolTheme.h"
#include "tools/clipboard/ClipboardRecords.h"
#include "ui/controls/StudioCard.h"

#include <QUrl>

#include <functional>

class ClipboardSmartPillsBar;
class QLabel;
class LineLimitedLabel;
class StudioButton;
class StudioIconButton;

// One history entry on the Clipboard Manager page: a preview, its title and
// details, its smart actions, a copied mark, and the buttons to copy, copy as
// plain text, edit or cut out an image, pin and delete. Every action is a
// callback; the page decides what it does.
class ClipboardEntryCard : public StudioCard {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onTogglePin;
        std::function<void()> onEditImage;
        std::function<void()> onRemoveBgImage;
        std::function<void()> onOCRImage;
        std::function<void(const QString&)> onOpenImageTool;
        std::function<void(const QString&)> onTransformText;
        std::function<void(const QUrl&)> onOpenURL;
        std::function<void()> onCopyPlain;
        std::function<void()> onCopy;
        std::function<void()> onDelete;
    };

    ClipboardEntryCard(const ClipboardEntry& entry, bool isCopied, bool isRunningOCR, const ToolTheme& theme,
                       const QString& blobsFolder, Actions actions, QWidget* parent = nullptr);

    const ClipboardEntry& entry() const { return entry_; }
    bool isCopied() const { return isCopied_; }
    // "photo"/"thumbnail", "swatch", "doc.plaintext" or "doc.on.doc".
    QString previewKind() const { return previewKind_; }
    QString titleText() const;
    QString detailText() const { return detail_; }
    // The "· application · when" line as it reads now; only "when" moves with time.
    QString whenLineText() const;
    // Brings "when" up to the current time.
    void refreshWhen();
    ClipboardSmartPillsBar* pillsBar() const { return pills_; }
    QWidget* copiedBadge() const { return copiedBadge_; }
    StudioButton* plainButton() const { return plainButton_; }
    StudioButton* editButton() const { return editButton_; }
    StudioButton* removeBackgroundButton() const { return removeBgButton_; }
    StudioButton* copyButton() const { return copyButton_; }
    StudioIconButton* pinButton() const { return pinButton_; }
    StudioIconButton* deleteButton() const { return deleteButton_; }

private:
    QWidget* makePreview(const ToolTheme& theme, const QString& blobsFolder);
    QString whenLine(QStringList* details) const;

    ClipboardEntry entry_;
    bool isCopied_;
    Actions actions_;
    QString previewKind_;
    QString detail_;
    LineLimitedLabel* title_ = nullptr;
    QLabel* when_ = nullptr;
    QStringList detailsBeforeWhen_;
    ClipboardSmartPillsBar* pills_ = nullptr;
    QWidget* copiedBadge_ = nullptr;
    StudioButton* plainButton_ = nullptr;
    StudioButton* editButton_ = nullptr;
    StudioButton* removeBgButton_ = nullptr;
    StudioButton* copyButton_ = nullptr;
    StudioIconButton* pinButton_ = nullptr;
    StudioIconButton* deleteButton_ = nullptr;
};
