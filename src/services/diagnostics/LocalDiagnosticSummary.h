#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

// What Brimora keeps of one diagnostic report, stored as one JSON file.
struct LocalDiagnosticSummary {
    QUuid id;
    QDateTime receivedAt; // whole seconds survive the file
    QString appVersion;
    QString appBuild;
    int crashCount = 0;
    int hangCount = 0;
    int cpuExceptionCount = 0;
    int diskWriteExceptionCount = 0;
    QString rawJSONPreview;

    friend bool operator==(const LocalDiagnosticSummary&, const LocalDiagnosticSummary&) = default;

    // Pretty-printed, keys sorted, dates in ISO 8601 UTC without fractions.
    QByteArray toJson() const;
    // Every key must be present with its type; anything else is not a summary.
    static std::optional<LocalDiagnosticSummary> fromJson(const QByteArray& json);
    // "diag-<receive time in ms>-<ID IN UPPER CASE>.json"
    QString fileName() const;
};

constexpr qsizetype rawJSONPreviewLimit = 32768;

// The first 32,768 bytes of a report as text; empty when they are not valid
// UTF-8 (also when the cut splits a character).
QString rawJSONPreview(const QByteArray& json);
