#pragma once

#include "framework/PermissionProbe.h"
#include "services/futures/ThenIfNewest.h"

#include <QList>
#include <QWidget>

#include <functional>

class FileReveal;
class LocalizationCenter;
class PermissionBannerRow;
class QLabel;
class QVBoxLayout;
class StudioButton;
class StudioSymbolView;
class ThemeManager;

// The orange card at the top of a tool page listing the permissions of the
// tool that are not granted, with Grant, Open Settings, Refresh, Show App
// and Dismiss. Probes when shown, when Brimora becomes active and on demand.
class PermissionBanner : public QWidget {
    Q_OBJECT
public:
    explicit PermissionBanner(QList<Permission> permissions, QWidget* parent = nullptr);
    PermissionBanner(QList<Permission> permissions, ThemeManager& themeManager, LocalizationCenter& l10n,
                     QWidget* parent = nullptr);

    const QList<Permission>& permissions() const { return permissions_; }
    // The permissions found missing at the last check, in manifest order.
    const QList<Permission>& missing() const { return missing_; }
    bool isDismissed() const { return dismissed_; }

    void refresh();
    void dismiss();
    // Shows the Brimora program file in the file manager.
    void showApp();

    // Where Show App goes; by default the desktop's file manager. Not owned.
    void setReveal(FileReveal* reveal);

    // Services that follow the accessibility grant, refreshed in this order by
    // every refresh of a banner that lists accessibility and finds it granted.
    enum class AccessibilityDependent { moveAndResize, fileManagerCutPaste, displays };
    // The features sit above the banner, so they hand it their refresh. A hook
    // counts while its owner lives; setting one again replaces it.
    static void setAccessibilityRefreshHook(AccessibilityDependent dependent, QObject* owner,
                                            std::function<void()> hook);

    // "Required System Permissions" when screen or input access is among the
    // missing, otherwise "Optional System Permissions" (English; looked up when shown).
    static QString cardTitle(const QList<Permission>& missing);

    QLabel* titleLabel() const { return title_; }
    StudioButton* refreshButton() const { return refresh_; }
    StudioButton* showAppButton() const { return showApp_; }
    StudioButton* dismissButton() const { return dismiss_; }
    // The rows on show, in the order of missing().
    QList<PermissionBannerRow*> rows() const;

Q_SIGNALS:
    // After each refresh has put its result in place.
    void refreshed();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyTexts();
    void applyTheme();
    void apply(const QList<Permission>& missing);
    void rebuildRows();
    void updateShown();
    void grant(Permission permission);
    void watchParent();
    // The page the banner sits on is on screen.
    bool isOnScreen() const;

    QList<Permission> permissions_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    FileReveal* reveal_ = nullptr;
    QList<Permission> missing_;
    bool dismissed_ = false;
    NewestRequest probes_;
    bool showingSelf_ = false;
    QWidget* watchedParent_ = nullptr;

    StudioSymbolView* symbol_ = nullptr;
    QLabel* title_ = nullptr;
    StudioButton* refresh_ = nullptr;
    StudioButton* showApp_ = nullptr;
    StudioButton* dismiss_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    QList<PermissionBannerRow*> rows_;
};
