#pragma once

#include "services/theme/Appearance.h"

#include <QRect>
#include <QWidget>

class LineLimitedLabel;
class LocalizationCenter;
class NetworkDot;
class NetworkPopoverDetails;
class NetworkRateTile;
class NetworkSparklineView;
class NetworkSpeedMonitorController;
class NetworkVPNBadge;
class PlainSymbolButton;
class QLabel;
class StudioButton;
class ThemeManager;

// The popover under the network monitor's tray icon: status header, the two
// live rates, the last minute as a graph, the session totals, then the
// addresses and checks, the busiest applications and the settings. It shows the
// controller's published fields and keeps no model of its own. Escape and a
// click outside close it.
class NetworkSpeedPopoverView : public QWidget {
    Q_OBJECT
public:
    NetworkSpeedPopoverView(NetworkSpeedMonitorController& monitor, ThemeManager& theme, LocalizationCenter& l10n,
                            QWidget* parent = nullptr);

    // 311, 324 or 353: 324 scaled by 0.96, 1 and 1.09.
    static int popoverWidth(AppFontSize size);

    // Shows the popover under anchor (above it when there is no room below),
    // kept on anchor's screen.
    void showBelow(const QRect& anchor);

    // What is shown, for tests.
    QString titleText() const;
    bool showsVPNBadge() const;
    QString uploadText() const;
    QString downloadText() const;
    QString sessionTxText() const;
    QString sessionRxText() const;
    QString legendText() const;
    NetworkPopoverDetails* details() const { return details_; }

Q_SIGNALS:
    void closed();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildTiles();
    QWidget* buildHistory();
    QWidget* buildSession();
    void render();
    void fitHeight();
    void applyFonts();

    NetworkSpeedMonitorController& monitor_;
    ThemeManager& theme_;
    LocalizationCenter& l10n_;
    QRect anchor_;
    NetworkDot* statusDot_ = nullptr;
    LineLimitedLabel* title_ = nullptr;
    NetworkVPNBadge* vpnBadge_ = nullptr;
    PlainSymbolButton* hideButton_ = nullptr;
    NetworkRateTile* uploadTile_ = nullptr;
    NetworkRateTile* downloadTile_ = nullptr;
    QLabel* historyCaption_ = nullptr;
    QLabel* legend_ = nullptr;
    NetworkSparklineView* sparkline_ = nullptr;
    QLabel* sessionCaption_ = nullptr;
    NetworkDot* txDot_ = nullptr;
    NetworkDot* rxDot_ = nullptr;
    QLabel* txTotal_ = nullptr;
    QLabel* rxTotal_ = nullptr;
    StudioButton* resetButton_ = nullptr;
    NetworkPopoverDetails* details_ = nullptr;
};
