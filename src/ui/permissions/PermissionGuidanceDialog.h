#pragma once

#include "framework/ToolManifest.h"

#include <QDialog>

class LocalizationCenter;
class QLabel;
class StudioButton;
class StudioCard;
class ThemeManager;
class ToolIconBadge;

// Brimora's own stand-in for a permission's settings pane: what to do on Linux
// to give Brimora what the permission stands for, with the command to run when
// there is one and a button that copies it. Window-modal over its parent's
// window; deletes itself when closed. Follows the language and colour scheme.
class PermissionGuidanceDialog : public QDialog {
    Q_OBJECT
public:
    PermissionGuidanceDialog(Permission permission, QWidget* parent = nullptr);
    PermissionGuidanceDialog(Permission permission, ThemeManager& themeManager, LocalizationCenter& l10n,
                             QWidget* parent = nullptr);

    Permission permission() const { return permission_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* reasonLabel() const { return reason_; }
    QLabel* stepsLabel() const { return steps_; }
    // Null when the permission has no command to run.
    QLabel* commandLabel() const { return command_; }
    StudioButton* copyButton() const { return copy_; }
    StudioButton* doneButton() const { return done_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyTexts();
    void applyTheme();

    Permission permission_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    ToolIconBadge* badge_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* reason_ = nullptr;
    StudioCard* card_ = nullptr;
    QLabel* steps_ = nullptr;
    QLabel* command_ = nullptr;
    StudioButton* copy_ = nullptr;
    StudioButton* done_ = nullptr;
};
