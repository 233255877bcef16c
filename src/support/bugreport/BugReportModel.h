#pragma once

#include "services/localization/LocalizationCenter.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

class LocalizationCenter;

// How bad the reporter thinks the bug is; the raw value is what the server receives.
enum class BugReportSeverity { unspecified, critical, high, medium, low };

const QList<BugReportSeverity>& allBugReportSeverities();
QString rawValue(BugReportSeverity severity);
std::optional<BugReportSeverity> bugReportSeverityFromRawValue(const QString& raw);
// The English label, a key of the text lookup.
QString label(BugReportSeverity severity);

// One screenshot of a report, held whole in memory.
struct BugReportAttachment {
    static constexpr qint64 maximumBytes = 2 * 1024 * 1024;

    QUuid id;
    QString fileName;
    QString contentType;
    QByteArray data;

    // "image/png", "image/jpeg", "image/gif" or "image/webp" by the file's first bytes.
    static std::optional<QString> detectContentType(const QByteArray& data);
    QString sizeText() const;

    friend bool operator==(const BugReportAttachment&, const BugReportAttachment&) = default;
};

struct BugReportDraft {
    static constexpr qsizetype maximumAttachments = 2;

    struct ValidationError {
        enum class Kind { attachmentTooLarge, unsupportedAttachmentType, missingTitle, missingDescription, missingSteps,
                          tooManyAttachments };
        Kind kind;
        QString fileName = {};

        // Looked up, then filled with the file name.
        QString message(const LocalizationCenter& l10n) const;
        friend bool operator==(const ValidationError&, const ValidationError&) = default;
    };

    QString title;
    QString description;
    QString stepsToReproduce;
    QString expectedActual;
    BugReportSeverity userSeverity = BugReportSeverity::unspecified;
    QList<BugReportAttachment> attachments;

    // The first failure: title, description, steps, the count, then each attachment.
    std::optional<ValidationError> validate() const;
    // Title, description and steps each hold more than white space.
    bool hasRequiredFields() const;

    friend bool operator==(const BugReportDraft&, const BugReportDraft&) = default;
};

// What the application says about itself in a report. The two last field names
// are the server's; on Linux they carry the distribution and the machine.
struct BugReportContext {
    QString appVersion;
    QString build;
    QString macosVersion;
    QString macModel;

    // This program and machine now.
    static BugReportContext current();
    // From given facts: a blank version or build takes its fallback; the
    // machine is "<sys_vendor> <product_name>" read in dmiFolder, else "Linux PC".
    static BugReportContext from(const QString& version, const QString& build, const QString& systemName,
                                 const QString& dmiFolder);
    // The line the form shows, worded by language itself.
    QString summaryLine(AppLanguage language) const;

    friend bool operator==(const BugReportContext&, const BugReportContext&) = default;
};

// The server's JSON answer; every key may be missing.
struct BugReportAPIResponse {
    std::optional<bool> ok;
    std::optional<QString> reportCode;
    std::optional<int> remainingToday;
    std::optional<int> attachmentsCount;
    std::optional<QString> error;
    std::optional<QString> message;

    // Nothing when the body is no JSON object or a key has the wrong type.
    static std::optional<BugReportAPIResponse> decode(const QByteArray& body);
};

// The multipart body of a report: the ten text fields trimmed, in the
// server's order, then one part per screenshot, then the closing line.
namespace BugReportWire {

QByteArray body(const BugReportDraft& draft, const BugReportContext& context, const QString& boundary);
// "BrimoraBoundary-" and a new upper-case UUID.
QString makeBoundary();
// The file name as a filename parameter: control characters, double quotes
// and backslashes become "_", so no name can end the header or add one.
QString quotedFileName(const QString& fileName);

} // namespace BugReportWire
