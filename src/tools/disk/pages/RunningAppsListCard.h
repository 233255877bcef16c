#pragma once

#include "services/system/RunningAppInfo.h"
#include "services/theme/ToolTheme.h"
#include "ui/controls/StudioCard.h"

#include <QHash>
#include <QImage>
#include <QList>

#include <functional>

class LocalizationCenter;
class MiniSpinner;
class QLabel;
class QVBoxLayout;
class RunningAppRow;
class StudioSymbolView;
class ThemeManager;

// In list order, the apps whose name or desktop id contains the query, ignoring case.
QList<RunningAppInfo> filterRunningApps(const QList<RunningAppInfo>& apps, const QString& query);

// The running applications card: how many are listed and their memory, then one
// row per application in the service's order, or a line saying why there is none.
class RunningAppsListCard : public StudioCard {
    Q_OBJECT
public:
    struct State {
        QList<RunningAppInfo> filtered;
        quint64 totalMemory = 0;
        quint64 maxMemory = 1;
        // The filter field's text as typed.
        QString query;
        bool isRefreshing = false;
        bool force = false;
        std::function<bool(const RunningAppInfo&)> isProtected;
        std::function<QImage(const RunningAppInfo&)> icon;
    };

    RunningAppsListCard(ToolTheme theme, ThemeManager& themeManager, LocalizationCenter& l10n, QWidget* parent = nullptr);

    void setState(const State& state);

    QLabel* countLabel() const { return count_; }
    QLabel* totalLabel() const { return total_; }
    MiniSpinner* spinner() const { return spinner_; }
    QWidget* emptyState() const { return empty_; }
    QLabel* emptyText() const { return emptyText_; }
    // The rows in the order shown.
    const QList<RunningAppRow*>& rows() const { return rows_; }
    RunningAppRow* rowFor(qint32 pid) const { return rowsByPID_.value(pid); }

Q_SIGNALS:
    void protectionToggled(const RunningAppInfo& app);
    void quitRequested(const RunningAppInfo& app);

private:
    ToolTheme theme_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    QLabel* count_ = nullptr;
    MiniSpinner* spinner_ = nullptr;
    QLabel* total_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
    QWidget* empty_ = nullptr;
    StudioSymbolView* emptySymbol_ = nullptr;
    QLabel* emptyText_ = nullptr;
    QList<RunningAppRow*> rows_;
    QHash<qint32, RunningAppRow*> rowsByPID_;
};
