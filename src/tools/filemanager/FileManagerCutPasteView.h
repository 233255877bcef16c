#pragma once

#include "services/futures/ThenIfNewest.h"
#include "ui/pages/StudioPageContext.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

class FileManagerCutPaste;
class QLabel;
class QTimer;
class StudioSwitch;

// The status line of the page: its dot and English text, in the order the
// switch, the observer and a pending cut decide.
struct FileManagerStatus {
    enum class Dot { secondary, orange, green };
    Dot dot;
    QString text;
    friend bool operator==(const FileManagerStatus&, const FileManagerStatus&) = default;
};
FileManagerStatus fileManagerStatus(bool enabled, bool tapActive, bool cutPending);

// The cut-and-paste page: a header card with the switch and the live status,
// the three workflow steps and a note on text editing. While the switch is on
// and the observer is not active, it checks the grant again every 1.5 s, 20
// times at most, so a grant given meanwhile takes effect.
class FileManagerCutPasteView : public QWidget {
    Q_OBJECT
public:
    static constexpr int pollIntervalMs = 1500;
    static constexpr int maxPolls = 20;

    FileManagerCutPasteView(StudioPageContext context, FileManagerCutPaste& service, QWidget* parent = nullptr);
    ~FileManagerCutPasteView() override;

    StudioSwitch* enabledSwitch() const { return switch_; }
    QLabel* statusLabel() const { return status_; }
    FileManagerStatus status() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void applyTexts();
    void applyState();
    // Probes the grant off the GUI thread, then refreshes the service with it.
    void refresh();
    void pollTick();

    StudioPageContext context_;
    FileManagerCutPaste& service_;
    NewestRequest probes_;
    QTimer* poll_ = nullptr;
    int polls_ = 0;
    bool pollingWanted_ = false;
    StudioSwitch* switch_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* status_ = nullptr;
    QWidget* dot_ = nullptr;
    QLabel* note_ = nullptr;
    struct StepTexts {
        QLabel* title;
        QLabel* detail;
        QString titleText;
        QString detailText;
    };
    QList<StepTexts> steps_;
};
