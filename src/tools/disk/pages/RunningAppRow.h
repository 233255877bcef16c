#pragma once

#include "services/system/RunningAppInfo.h"
#include "services/theme/ToolTheme.h"

#include <QAbstractButton>
#include <QImage>
#include <QWidget>

class LocalizationCenter;
class QLabel;
class StudioButton;
class ThemeManager;

// A row's small memory bar: a faint track and a fill as wide as the app's share
// of the largest app in the list, with a sliver for any app that uses memory.
class AppMemoryBar : public QWidget {
    Q_OBJECT
public:
    static constexpr double width = 52;
    static constexpr double height = 4;

    explicit AppMemoryBar(QColor primary, QWidget* parent = nullptr);
    // bytes ÷ maxMemory clamped to 0…1, the maximum taken as at least 1.
    static double fraction(quint64 bytes, quint64 maxMemory);
    // max(fraction × 52, 4 when bytes is not 0 else 0).
    static double fillWidth(double fraction, quint64 bytes);

    void setState(double fraction, quint64 bytes, bool isProtected);
    double fillWidth() const { return fillWidth_; }
    double fillOpacity() const { return isProtected_ ? 0.55 : 0.85; }

    QSize sizeHint() const override { return {int(width), int(height)}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor primary_;
    double fillWidth_ = 0;
    bool isProtected_ = false;
};

// The protect toggle of a row: a shield on a tinted rounded square.
class ShieldButton : public QAbstractButton {
    Q_OBJECT
public:
    ShieldButton(QColor primary, QWidget* parent = nullptr);
    void setProtected(bool isProtected);
    bool shownProtected() const { return isProtected_; }
    QString symbol() const { return isProtected_ ? QStringLiteral("shield.fill") : QStringLiteral("shield"); }
    QSize sizeHint() const override { return {26, 26}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor primary_;
    bool isProtected_ = false;
};

// One running application in the list: icon, name and badges, desktop id,
// memory bar and text, the protect toggle and the quit button.
class RunningAppRow : public QWidget {
    Q_OBJECT
public:
    RunningAppRow(ToolTheme theme, ThemeManager& themeManager, LocalizationCenter& l10n, QWidget* parent = nullptr);

    void setState(const RunningAppInfo& app, quint64 maxMemory, bool isProtected, bool force, const QImage& icon);
    const RunningAppInfo& app() const { return app_; }
    bool isForce() const { return force_; }

    QLabel* nameLabel() const { return name_; }
    QLabel* identifierLabel() const { return identifier_; }
    // The badges shown now, in order.
    QStringList badgeTexts() const;
    QLabel* memoryLabel() const { return memory_; }
    AppMemoryBar* memoryBar() const { return bar_; }
    ShieldButton* shieldButton() const { return shield_; }
    StudioButton* quitButton() const { return quit_; }

Q_SIGNALS:
    void protectionToggled(const RunningAppInfo& app);
    void quitRequested(const RunningAppInfo& app);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Every colour taken from the palette or the scheme, again at each switch.
    void applyColors();

    ToolTheme theme_;
    LocalizationCenter& l10n_;
    RunningAppInfo app_;
    bool force_ = false;
    QLabel* icon_ = nullptr;
    QLabel* name_ = nullptr;
    QList<QLabel*> badges_;
    QLabel* identifier_ = nullptr;
    AppMemoryBar* bar_ = nullptr;
    QLabel* memory_ = nullptr;
    ShieldButton* shield_ = nullptr;
    StudioButton* quit_ = nullptr;
};
