#pragma once

#include "tools/dropshelf/ShelfStage.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QScrollArea;
class QuickDropOptionCard;
class ScreenDropShelfController;
class StudioButton;

// The quick-options stage: a header, a prompt, and the option cards or the PDF password form.
class DropShelfQuickOptionsView : public QWidget {
    Q_OBJECT
public:
    DropShelfQuickOptionsView(QuickDropSession session, ScreenDropShelfController& controller,
                              QWidget* parent = nullptr);
    // The typed password goes with the view.
    ~DropShelfQuickOptionsView() override;

    const QuickDropSession& session() const { return session_; }
    const QList<QuickDropOptionCard*>& cards() const { return cards_; }
    // Five options or more stand in a scrolling grid of three columns.
    QScrollArea* grid() const { return grid_; }
    QLineEdit* passwordField() const { return password_; }
    StudioButton* openInStudioButton() const { return openInStudio_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutGrid();

    QuickDropSession session_;
    QPointer<ScreenDropShelfController> controller_;
    QList<QuickDropOptionCard*> cards_;
    QScrollArea* grid_ = nullptr;
    QLineEdit* password_ = nullptr;
    StudioButton* openInStudio_ = nullptr;
};
