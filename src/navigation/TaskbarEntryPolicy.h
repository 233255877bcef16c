#pragma once

#include <QObject>

// Keeps every Brimora window in or out of the task bar, including windows
// shown later, following the "hide Dock icon" preference.
class TaskbarEntryPolicy : public QObject {
    Q_OBJECT
public:
    explicit TaskbarEntryPolicy(QObject* parent = nullptr);

    void apply(bool shownInTaskbar, bool reassertWindows);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool shown_ = true;
};
