#include "tools/dropshelf/ShelfStage.h"

bool QuickDropResult::allowsAutoDismiss(bool autoRevealInFileManager) const
{
    if (savedTextFileURL || clipboardFilesCopied)
        return true;
    if (copiedText)
        return false;
    return autoRevealInFileManager;
}

double QuickDropResult::autoDismissDelay(bool autoRevealInFileManager) const
{
    if (!allowsAutoDismiss(autoRevealInFileManager)) {
        if (copiedText)
            return 7;
        return removedCategories.isEmpty() ? 5 : 6.5;
    }
    return !removedCategories.isEmpty() || isNeutralNotice ? 5 : 2.8;
}

double QuickDropResult::hoverExitDismissDelay(bool autoRevealInFileManager) const
{
    if (!allowsAutoDismiss(autoRevealInFileManager))
        return 2.5;
    return !removedCategories.isEmpty() || isNeutralNotice ? 2 : 1.2;
}

bool ShelfStage::isDismissable() const
{
    return kind() == Kind::quickOptions || kind() == Kind::completed || kind() == Kind::failed;
}

bool ShelfStage::allowsKeyWindow(bool autoRevealInFileManager) const
{
    switch (kind()) {
    case Kind::quickOptions:
    case Kind::failed:
        return true;
    case Kind::completed:
        return !result()->allowsAutoDismiss(autoRevealInFileManager);
    case Kind::running:
    case Kind::dropTargets:
    case Kind::stash:
        return false;
    }
    return false;
}
