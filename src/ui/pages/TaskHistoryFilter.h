#pragma once

#include "framework/jobs/Job.h"

#include <QList>
#include <QString>

#include <optional>

class LocalizationCenter;
class ToolRegistry;

// The task history's filter chips. The raw value is also the chip's English title.
enum class TaskHistoryFilter { all, running, completed, failed };

QString toString(TaskHistoryFilter filter);
// Exact, case-sensitive raw values only: "all" or a translated title gives nothing.
std::optional<TaskHistoryFilter> taskHistoryFilterFromString(const QString& raw);
QList<TaskHistoryFilter> allTaskHistoryFilters();

// failed also keeps cancelled jobs.
bool filterKeeps(TaskHistoryFilter filter, const Job::State& state);

// Trimmed of white space and line ends, lower-cased.
QString normalizedHistoryQuery(const QString& query);

// The jobs the page lists, in the engine's order: those the filter keeps whose
// title, tool title (looked up) or any output file name holds the query.
QList<Job*> filteredJobs(const QList<Job*>& jobs, TaskHistoryFilter filter, const QString& query,
                         const ToolRegistry& registry, const LocalizationCenter& l10n);

// "Clear Finished" is enabled only while some job is not running.
bool hasFinishedJob(const QList<Job*>& jobs);
