#pragma once

#include "framework/jobs/Artifact.h"
#include "framework/jobs/Job.h"
#include "services/localization/LocalizationCenter.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QUrl>

// What a job row derives from its job, as plain functions of their inputs.
namespace JobRowContent {

constexpr qsizetype textSearchLength = 200;
constexpr qsizetype previewLength = 500;
constexpr qsizetype shownFailureCount = 3;

// The first text output whose first 200 characters are not blank; null when none.
const Artifact* textOutput(const QList<Artifact>& outputs);
// The first 500 characters, trimmed.
QString preview(const Artifact& text);

// What "Copy Text" puts on the clipboard: the whole text while the job still
// holds it; a text that was cut and whose whole form is gone is copied as it
// is, and `cut` says so.
struct CopyPayload {
    QString text;
    bool cut = false;
};
CopyPayload copyPayload(const Artifact& text);

// The files the buttons act on: all output files until a check has finished,
// then those it found.
QList<QUrl> shownFiles(const QList<QUrl>& all, const QList<QUrl>& existing, bool verified);
// "a.png", or "a.png (+2)" with two further files.
QString fileLabel(const QList<QUrl>& shown);
// "• item: message" for the first three failures.
QStringList failureLines(const QList<Job::ItemFailure>& failures);

// The time alone for a job of today (in the local calendar), else an
// abbreviated date and the time.
QString creationTime(const QDateTime& createdAt, const QDateTime& now, const QLocale& locale);
// Dates and times in the language in force: Vietnamese, or the desktop's English (US English otherwise).
QLocale displayLocale(AppLanguage effectiveLanguage);

} // namespace JobRowContent
