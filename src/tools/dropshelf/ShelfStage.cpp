#include "tools/dropshelf/ShelfStage.h"

bool QuickDropResult::allowsAutoDismiss(bool autoRevealInFinder) const
{
    if (savedTextFileURL || clipboardFilesCopied)
        return true;
    if (copiedText)
        return false;
    return autoRevealInFinder;
}

double QuickDropResult::autoDismissDelay(bool autoRevealInFinder) const
{
    if (!allowsAutoDismiss(autoRevealInFinder)) {
        if (copiedText)
            return 7;
        return removedCategories.isEmpty() ? 5 : 6.5;
    }
    return !removedCategories.isEmpty() || isNeutralNotice ? 5 : 2.8;
}

double QuickDropResult::hoverExitDismissDelay(bool autoRevealInFinder) const
{
    if (!allowsAutoDismiss(autoRevealInFinder))
        return 2.5;
    return !removedCategories.isEmpty() || isNeutralNotice ? 2 : 1.2;
}

bool ShelfStage::isDismissable() const
{
    return kind() == Kind::quickOptions || kind() == Kind::completed || kind() == Kind::failed;
}

bool ShelfStage::allowsKeyWindow(bool autoRevealInFinder) const
{
    switch (kind()) {
    case Kind::quickOptions:
    case Kind::failed:
        return true;
    case Kind::completed:
        return !result()->allowsAutoDismiss(autoRevealInFinder);
    case Kind::running:
    case Kind::dropTargets:
    case Kind::stash:
        return false;
    }
    return false;
}
