#pragma once

#include "screenshot/model/ScreenshotAnnotation.h"
#include "services/theme/ToolTheme.h"

#include <QWidget>

class ElidedLabel;
class LocalizationCenter;
class QLabel;
class ScreenshotStudioStore;
class ThemeManager;

// The line under the canvas: the store's status message as written, else the
// active tool's hint, and on the right the number of annotations.
class StudioStatusLine : public QWidget {
    Q_OBJECT
public:
    StudioStatusLine(ScreenshotStudioStore& store, ThemeManager& themeManager, LocalizationCenter& l10n,
                     ToolTheme theme, QWidget* parent = nullptr);

    // The English hint of a tool, the key it is looked up with.
    static QString toolHint(ScreenshotAnnotation::ToolKind tool);

    QString messageText() const;
    QString countText() const;

private:
    void refresh();

    ScreenshotStudioStore& store_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    ToolTheme theme_;
    ElidedLabel* message_ = nullptr;
    QLabel* count_ = nullptr;
};
