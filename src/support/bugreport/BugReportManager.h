#pragma once

#include "support/bugreport/BugReportModel.h"

#include <QFuture>
#include <QNetworkRequest>
#include <QObject>
#include <QUrl>

#include <expected>
#include <functional>
#include <optional>

class AppNavigation;
class LocalizationCenter;

// What the server answered, as far as the transport could tell.
struct BugReportHTTPAnswer {
    // False: an answer that is no HTTP response.
    bool isHTTP = true;
    int statusCode = 0;
    QByteArray body;
};

struct BugReportSubmitError {
    enum class Kind { validation, serverRejected, networkFailed };
    Kind kind;
    std::optional<BugReportDraft::ValidationError> validation = {};
    QString code = {};
    QString message = {};
    friend bool operator==(const BugReportSubmitError&, const BugReportSubmitError&) = default;
};

// The bug reporter's model: the draft, its checks, the multipart request and
// the published outcome (the report code, the reports left today or the
// message of a failure). One shared instance; nothing is kept on disk. GUI thread.
class BugReportManager : public QObject {
    Q_OBJECT
public:
    // Carries the built request; an error text stands for a request that could not be carried out.
    using Transport =
        std::function<QFuture<std::expected<BugReportHTTPAnswer, QString>>(const QNetworkRequest&, const QByteArray&)>;
    using SubmitResult = std::expected<QString, BugReportSubmitError>;

    struct Services {
        LocalizationCenter& l10n;
        // None: the shared navigation.
        AppNavigation* navigation = nullptr;
        // The server's origin; empty: this build has none and sends nothing.
        QUrl apiBaseURL = configuredAPIBaseURL();
    };

    static constexpr int timeoutMs = 25000;
    static inline const QString reportsPath = QStringLiteral("v1/beta/reports");

    explicit BugReportManager(Services services, QObject* parent = nullptr);
    static BugReportManager& shared();
    // The address the build was configured with; empty when none.
    static QUrl configuredAPIBaseURL();

    bool showReportModal() const { return showReportModal_; }
    void setShowReportModal(bool shown);
    const BugReportDraft& draft() const { return draft_; }
    void setDraft(const BugReportDraft& draft);
    bool isSubmitting() const { return isSubmitting_; }
    const std::optional<QString>& submittedReportCode() const { return submittedReportCode_; }
    const std::optional<int>& remainingToday() const { return remainingToday_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    void setErrorMessage(const std::optional<QString>& message);

    // Clears the last outcome, shows the sheet and brings the Studio up; the draft stays.
    void openReporter();
    void resetDraft();
    void addAttachment(const QString& fileName, const QByteArray& data);
    void removeAttachment(const QUuid& id);
    // Checks the draft, then sends it with send (none: over the network).
    QFuture<SubmitResult> submit(const BugReportContext& context, Transport send = {});

    // The request for a body: POST to the reports path, its content type, 25 s.
    static QNetworkRequest makeRequest(const QUrl& apiBaseURL, const QString& boundary);
    // One request over a network session of its own, ended with it.
    static QFuture<std::expected<BugReportHTTPAnswer, QString>> networkTransport(const QNetworkRequest& request,
                                                                                  const QByteArray& body);

Q_SIGNALS:
    void showReportModalChanged(bool shown);
    void draftChanged();
    void isSubmittingChanged();
    void outcomeChanged();

private:
    SubmitResult finish(const std::expected<BugReportHTTPAnswer, QString>& answer);
    SubmitResult fail(BugReportSubmitError error);
    void setSubmitting(bool submitting);

    Services services_;
    bool showReportModal_ = false;
    BugReportDraft draft_;
    bool isSubmitting_ = false;
    std::optional<QString> submittedReportCode_;
    std::optional<int> remainingToday_;
    std::optional<QString> errorMessage_;
};
