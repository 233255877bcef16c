#pragma once

#include "services/theme/ToolTheme.h"
#include "tools/clipboard/ClipboardRecords.h"
#include "tools/clipboard/ClipboardSmartPills.h"

#include <QAbstractButton>
#include <QUrl>
#include <QWidget>

#include <functional>

// The wrapping row of an entry's smart actions. Holds no state: each pill
// calls one of the callbacks.
class ClipboardSmartPillsBar : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const QString&)> onTransformText;
        std::function<void(const QUrl&)> onOpenURL;
        std::function<void()> onOCRImage;
        std::function<void(const QString&)> onOpenImageTool;
    };

    ClipboardSmartPillsBar(const ClipboardEntry& entry, const ToolTheme& theme, bool isHUD, bool isRunningOCR,
                           Actions actions, QWidget* parent = nullptr);

    const QList<ClipboardSmartPill>& pills() const { return pills_; }
    // The pill's button, by its kind; null when not shown.
    QAbstractButton* button(ClipboardSmartPill::Kind kind) const;
    // Runs a pill as a click would (the case menu takes the transform).
    void trigger(ClipboardSmartPill::Kind kind,
                 ClipboardSmartPills::CaseTransform transform = ClipboardSmartPills::CaseTransform::upper);

private:
    void run(const ClipboardSmartPill& pill);

    ClipboardEntry entry_;
    Actions actions_;
    QList<ClipboardSmartPill> pills_;
    QList<QAbstractButton*> buttons_;
};
