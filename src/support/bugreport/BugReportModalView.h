#pragma once

#include "support/bugreport/BugReportPanelContent.h"

#include <QAbstractButton>
#include <QWidget>

class QScrollArea;
class StudioButton;

// The bug report sheet over the whole Studio window: a dimmed backdrop and, in
// its middle, a card 840 wide with a header and the scrolling form. Escape,
// the header's "Close" and a click on the backdrop close it, keeping the draft.
class BugReportModalView : public QWidget {
    Q_OBJECT
public:
    static constexpr int cardWidth = 840;
    static constexpr int cardMaximumHeight = 680;
    static constexpr double backdropOpacity = 0.52;

    explicit BugReportModalView(BugReportPanelContent::Services services, QWidget* parent = nullptr);

    BugReportPanelContent* content() const { return content_; }
    StudioButton* closeButton() const { return close_; }
    QWidget* card() const { return card_; }
    void close();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void placeCard();

    BugReportManager& reporter_;
    QWidget* card_ = nullptr;
    QLabel* title_ = nullptr;
    StudioButton* close_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    BugReportPanelContent* content_ = nullptr;
};

// The sidebar's "Report a bug" card: one click opens the reporter.
class SidebarBugReportCard : public QAbstractButton {
    Q_OBJECT
public:
    SidebarBugReportCard(LocalizationCenter& l10n, ThemeManager& theme, std::function<void()> open,
                         QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    LocalizationCenter& l10n_;
    ThemeManager& theme_;
    bool hovered_ = false;
};
