#pragma once

#include "ui/pages/StudioPageContext.h"
#include "ui/pages/TaskHistoryFilter.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QUuid>
#include <QWidget>

class ElidedLabel;
class HistorySearchField;
class Job;
class JobRow;
class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class StudioButton;
class StudioChipButton;
class StudioPageHeader;

// The Studio page that lists every job of the engine as job rows, newest first,
// narrowed by four filter chips and a search over job titles, tool titles and
// output file names, with a button that clears all finished jobs. Rows keep
// their state while their job stays listed; each row checks its files when it
// scrolls into view.
class TaskHistoryView : public QWidget {
    Q_OBJECT
public:
    using Filter = TaskHistoryFilter;

    explicit TaskHistoryView(QWidget* parent = nullptr);
    explicit TaskHistoryView(StudioPageContext context, QWidget* parent = nullptr);
    ~TaskHistoryView() override;

    Filter filter() const { return filter_; }
    void setFilter(Filter filter);
    QString query() const;
    void setQuery(const QString& query);

    // The jobs listed now, in order.
    QList<Job*> listedJobs() const;
    QList<JobRow*> rows() const;
    JobRow* row(const QUuid& jobID) const;
    bool showsEmptyState() const;
    QString emptyTitle() const;

    StudioPageHeader* header() const { return header_; }
    StudioButton* clearFinishedButton() const { return clearFinished_; }
    const QList<StudioChipButton*>& chips() const { return chips_; }
    HistorySearchField* searchField() const { return search_; }
    QScrollArea* scrollArea() const { return scroll_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildFilterBar();
    QWidget* buildList();
    QWidget* buildEmptyState();
    void scheduleRebuild();
    void rebuild();
    void watchJobs();
    void applyTexts();
    void applyTheme();
    void fitEmptySubtitle();
    void scheduleViewCheck();
    void checkRowsInView();

    StudioPageContext context_;
    Filter filter_ = Filter::all;
    bool rebuildPending_ = false;
    bool viewCheckPending_ = false;
    QList<Job*> listed_;
    QHash<QUuid, JobRow*> rows_;
    QSet<JobRow*> rowsInView_;
    QList<QMetaObject::Connection> jobWatches_;

    StudioPageHeader* header_ = nullptr;
    StudioButton* clearFinished_ = nullptr;
    QList<StudioChipButton*> chips_;
    HistorySearchField* search_ = nullptr;
    QStackedLayout* stack_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* rowsHolder_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    QWidget* empty_ = nullptr;
    ElidedLabel* emptyTitle_ = nullptr;
    QLabel* emptySubtitle_ = nullptr;
};
