#pragma once

#include "tools/dropshelf/ShelfStage.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class ResultFilesRow;
class ScreenDropShelfController;
class StudioButton;

// The completed stage: a compact card when nothing is left to do with the
// outputs, else the full card with its actions.
class DropShelfCompletedView : public QWidget {
    Q_OBJECT
public:
    DropShelfCompletedView(QuickDropResult result, ScreenDropShelfController& controller, QWidget* parent = nullptr);

    // The compact card's detail line.
    static QString detailText(const QuickDropResult& result);
    // Whether the full card shows the summary under the title.
    static bool showsSummary(const QuickDropResult& result);
    // The file row (QuickDropResult::fileLine) as it reads now.
    static QString fileRowText(const QuickDropResult& result);

    bool isCompact() const { return compact_; }
    bool didCopy() const { return didCopy_; }
    // The full card's buttons by their English label; null when not shown.
    StudioButton* button(const QString& englishLabel) const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void buildCompact();
    void buildFull();
    QWidget* resultIcon();
    QWidget* removedBox();
    void markCopied();
    void refreshCopyLabels();

    QuickDropResult result_;
    QPointer<ScreenDropShelfController> controller_;
    bool compact_ = false;
    bool didCopy_ = false;
    QHash<QString, StudioButton*> buttons_;
    ResultFilesRow* filesRow_ = nullptr;
};
