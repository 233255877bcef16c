#pragma once

#include "services/theme/ToolTheme.h"

#include <QPointer>
#include <QWidget>

class ElidedLabel;
class Job;
class LocalizationCenter;
class MiniSpinner;
class PlainSymbolButton;
class ThemeManager;

// A running job in a tool page's header: a spinner, the job's percentage and a
// cancel cross, on a capsule in the tool's colour.
class RunningJobStatusCapsule : public QWidget {
    Q_OBJECT
public:
    RunningJobStatusCapsule(Job* job, const ToolTheme& theme, ThemeManager& themeManager, LocalizationCenter& l10n,
                            QWidget* parent = nullptr);

    Job* job() const { return job_; }
    QString percentText() const;
    PlainSymbolButton* cancelButton() const { return cancel_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyTheme();
    QColor tint() const;

    QPointer<Job> job_;
    ToolTheme theme_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    MiniSpinner* spinner_ = nullptr;
    ElidedLabel* percent_ = nullptr;
    PlainSymbolButton* cancel_ = nullptr;
};
