#pragma once

#include "menubar/panel/MenuBarModuleServices.h"

#include <QList>
#include <QWidget>

#include <functional>

class ElidedLabel;
class LocalizationCenter;
class StudioActionTile;
class StudioButton;
class StudioSwitch;
class ThemeManager;

// Actions the panel gives the capture strip and the quick actions.
struct MenuBarQuickActionCalls {
    std::function<void()> openMainAppWindow;
    // Closes the panel; the action runs once it is off the screen.
    std::function<void(std::function<void()>)> dismissPopoverAndRun;
    // Shows a tool's page, with no files and no subtab.
    std::function<void(const QString& toolID)> openTool;
};

// Four screenshot functions in two rows: All-In-One, Scroll, Pin Area, History.
class MenuBarCaptureEssentialsStrip : public QWidget {
public:
    MenuBarCaptureEssentialsStrip(MenuBarModuleServices services, MenuBarQuickActionCalls calls, ThemeManager& theme,
                                  LocalizationCenter& l10n, QWidget* parent = nullptr);
    // In row order.
    const QList<StudioButton*>& buttons() const { return buttons_; }

private:
    QList<StudioButton*> buttons_;
};

// Six tiles in three rows: record (or stop), the two captures, the clipboard
// popup, and two tool pages.
class MenuBarQuickActionsModule : public QWidget {
public:
    MenuBarQuickActionsModule(MenuBarModuleServices services, MenuBarQuickActionCalls calls, ThemeManager& theme,
                              LocalizationCenter& l10n, QWidget* parent = nullptr);
    // In row order; the first is the record tile.
    const QList<StudioActionTile*>& tiles() const { return tiles_; }
    StudioActionTile* recordTile() const { return tiles_.first(); }
    // The record tile's click: stop a running recording, start one when
    // nothing runs and the screen may be read, else show the record page.
    void record();

private:
    void syncRecordTile();
    void recordWithAccess(bool screenReadable);

    MenuBarModuleServices services_;
    MenuBarQuickActionCalls calls_;
    LocalizationCenter& l10n_;
    QList<StudioActionTile*> tiles_;
};

// Four switches written straight to their owners: the taskbar entry, the drop
// shelf, the network monitor and the desktop icons.
class MenuBarQuickTogglesModule : public QWidget {
public:
    MenuBarQuickTogglesModule(MenuBarModuleServices services, ThemeManager& theme, LocalizationCenter& l10n,
                              QWidget* parent = nullptr);
    // In display order.
    const QList<StudioSwitch*>& switches() const { return switches_; }
    const QList<ElidedLabel*>& titles() const { return titles_; }

private:
    void sync();

    MenuBarModuleServices services_;
    QList<StudioSwitch*> switches_;
    QList<ElidedLabel*> titles_;
};
