#pragma once

#include "services/theme/Appearance.h"
#include "tools/utilities/KeepAwakeDuration.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QList>
#include <QWidget>

#include <functional>

#include <optional>

class ElidedLabel;
class KeepAwakeController;
class LocalizationCenter;
class PinnedScreenshotManager;
class QLabel;
class QTimer;
class RecordingSessionStore;
class ScreenDropShelfController;
class StudioButton;
class StudioSymbolView;
class ThemeManager;
struct MenuBarFontSet;

// The rounded, tinted frame of the panel's status banners. Hidden while its
// banner has nothing to show, so it takes no room in the panel's stack.
class MenuBarBannerFrame : public QWidget {
public:
    explicit MenuBarBannerFrame(QWidget* parent = nullptr);
    void setTint(const QColor& tint, double fillOpacity, double strokeOpacity);
    QColor tint() const { return tint_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor tint_;
    double fillOpacity_ = 0.1;
    double strokeOpacity_ = 0.3;
};

// Shown while a recording counts down, runs or stops: its state and clock,
// and pause or resume and stop.
class MenuBarRecordingBannerModule : public MenuBarBannerFrame {
public:
    MenuBarRecordingBannerModule(const MenuBarFontSet& fonts, RecordingSessionStore& recording, ThemeManager& theme,
                                 LocalizationCenter& l10n, QWidget* parent = nullptr);

    QLabel* title() const { return title_; }
    QLabel* elapsed() const { return elapsed_; }
    // Absent while counting down.
    StudioButton* pauseButton() const { return pause_; }
    StudioButton* stopButton() const { return stop_; }

private:
    void sync();

    RecordingSessionStore& recording_;
    ThemeManager& theme_;
    LocalizationCenter& l10n_;
    QWidget* dot_;
    QLabel* title_;
    QLabel* elapsed_;
    StudioButton* pause_;
    StudioButton* stop_;
};

// Shown while the drop shelf's stash holds files: how many and the first one's
// name, "Open Shelf" and a button that empties the stash.
class MenuBarStashBannerModule : public MenuBarBannerFrame {
public:
    MenuBarStashBannerModule(const MenuBarFontSet& fonts, std::function<void()> dismissPopover,
                             ScreenDropShelfController& dropShelf, ThemeManager& theme, LocalizationCenter& l10n,
                             QWidget* parent = nullptr);

    static const QColor& stashAccentColor();

    QLabel* title() const { return title_; }
    ElidedLabel* firstFile() const { return firstFile_; }
    StudioButton* openShelfButton() const { return openShelf_; }
    StudioButton* clearButton() const { return clear_; }
    // Empties the stash; the shelf hides when it is showing the stash.
    void clearStash();

private:
    void sync();

    std::function<void()> dismissPopover_;
    ScreenDropShelfController& dropShelf_;
    LocalizationCenter& l10n_;
    QLabel* title_;
    ElidedLabel* firstFile_;
    StudioButton* openShelf_;
    StudioButton* clear_;
};

// Shown while screenshots are pinned: how many, and "Close All".
class MenuBarPinnedBannerModule : public MenuBarBannerFrame {
public:
    MenuBarPinnedBannerModule(const MenuBarFontSet& fonts, PinnedScreenshotManager& pins, ThemeManager& theme,
                              LocalizationCenter& l10n, QWidget* parent = nullptr);

    QLabel* title() const { return title_; }
    StudioButton* closeAllButton() const { return closeAll_; }

private:
    void sync();

    PinnedScreenshotManager& pins_;
    LocalizationCenter& l10n_;
    QLabel* title_;
    StudioButton* closeAll_;
};

// One duration of the keep-awake banner: a capsule in the scheme's orange,
// filled while it is the running one.
class MenuBarKeepAwakeChip : public QAbstractButton {
public:
    MenuBarKeepAwakeChip(KeepAwakeDuration duration, const MenuBarFontSet& fonts, ColorScheme scheme,
                         QWidget* parent = nullptr);
    KeepAwakeDuration duration() const { return duration_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    // "15m", "30m", "1h", "2h", "5h", "∞".
    static QString label(KeepAwakeDuration duration);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KeepAwakeDuration duration_;
    const MenuBarFontSet& fonts_;
    QColor orange_;
    bool selected_ = false;
};

// Shown while keep-awake holds: the time left, counting down each second for
// a timed hold, a chip per duration to start over with it, and "Stop".
class MenuBarKeepAwakeBannerModule : public MenuBarBannerFrame {
public:
    MenuBarKeepAwakeBannerModule(const MenuBarFontSet& fonts, KeepAwakeController& keepAwake, ThemeManager& theme,
                                 LocalizationCenter& l10n, QWidget* parent = nullptr);

    // "Active · Until off", or "Active · %@ left" with the time left (or "∞").
    static QString statusLine(KeepAwakeDuration active, const std::optional<QDateTime>& endDate,
                              std::optional<int> remainingSeconds, const QDateTime& now, LocalizationCenter& l10n);

    ElidedLabel* titleLabel() const { return title_; }
    ElidedLabel* statusLabel() const { return status_; }
    const QList<MenuBarKeepAwakeChip*>& chips() const { return chips_; }
    StudioButton* stopButton() const { return stop_; }
    // Runs only while a timed hold shows.
    bool isTicking() const;

private:
    void sync();
    void showStatus();

    KeepAwakeController& keepAwake_;
    LocalizationCenter& l10n_;
    ElidedLabel* title_;
    ElidedLabel* status_;
    QList<MenuBarKeepAwakeChip*> chips_;
    StudioButton* stop_;
    QTimer* ticker_;
};

// The symbol beside a banner's or tile's text, as tall as the font's text.
double menuBarSymbolSide(const QFont& font);
