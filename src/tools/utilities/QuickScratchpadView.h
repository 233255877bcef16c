#pragma once

#include "services/theme/Appearance.h"
#include "services/theme/ToolTheme.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QuickScratchpadController;
class StudioButton;
class StudioIconButton;

// One row of the results column: "Line N" and "= value"; a click copies the value.
class ScratchpadResultRow : public QAbstractButton {
    Q_OBJECT
public:
    ScratchpadResultRow(int id, QWidget* parent = nullptr);
    int id() const { return id_; }
    void setTexts(const QString& lineText, const QString& valueText, bool copied);
    const QString& lineText() const { return lineText_; }
    const QString& valueText() const { return valueText_; }
    bool showsCopied() const { return copied_; }
    void setColors(const QColor& fill, const QColor& line, const QColor& value, const QColor& copied);
    void setFonts(const QFont& line, const QFont& value);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const int id_;
    QString lineText_;
    QString valueText_;
    bool copied_ = false;
    QColor fill_, lineColor_, valueColor_, copiedColor_;
    QFont lineFont_, valueFont_;
};

// The scratchpad panel's content: the notes editor, a live results column with
// one row per calculable line and the total, and copy, clear and close buttons.
// Rebuilt on every opening; it shows what the controller publishes.
class QuickScratchpadView : public QWidget {
    Q_OBJECT
public:
    static constexpr int copiedRowMs = 1100;
    static constexpr int copiedButtonMs = 1200;

    QuickScratchpadView(QuickScratchpadController& controller, std::function<void()> onClose,
                        QWidget* parent = nullptr);
    ~QuickScratchpadView() override;

    // 212 points scaled by the text size, rounded: 204, 212 or 231.
    static int resultsColumnWidth(AppFontSize size);
    static ToolTheme scratchpadTheme(ColorScheme scheme);
    // The theme's secondary colour, the desktop's cyan.
    static QColor cyan(ColorScheme scheme);

    QPlainTextEdit* editor() const { return editor_; }
    QList<ScratchpadResultRow*> resultRows() const;
    QWidget* resultsColumn() const { return resultsColumn_; }
    // "= 1,095,000" while a total is shown, else empty.
    QString totalText() const;
    bool showsTotal() const;
    StudioButton* copyAllButton() const { return copyAll_; }
    StudioButton* clearButton() const { return clear_; }
    StudioButton* copyTotalButton() const { return copyTotal_; }
    StudioIconButton* closeButton() const { return close_; }
    QLabel* hintLabel() const { return hint_; }

    void copyRow(int id);
    void copyAll();
    void copyTotal();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void build();
    void syncText();
    void syncResults();
    void applyTexts();
    void applyTheme();
    ColorScheme colorScheme() const;

    QuickScratchpadController& controller_;
    std::function<void()> onClose_;
    std::optional<int> copiedLineID_;
    bool copiedAll_ = false;
    bool copiedTotal_ = false;
    bool applyingText_ = false;

    QLabel* title_ = nullptr;
    StudioButton* copyAll_ = nullptr;
    StudioButton* clear_ = nullptr;
    StudioIconButton* close_ = nullptr;
    QPlainTextEdit* editor_ = nullptr;
    QWidget* bodyDivider_ = nullptr;
    QWidget* resultsColumn_ = nullptr;
    QLabel* resultsHeading_ = nullptr;
    QScrollArea* rowsArea_ = nullptr;
    QWidget* rowsHost_ = nullptr;
    QBoxLayout* rowsLayout_ = nullptr;
    QWidget* totalBlock_ = nullptr;
    QLabel* totalCaption_ = nullptr;
    QLabel* totalValue_ = nullptr;
    StudioButton* copyTotal_ = nullptr;
    QLabel* saved_ = nullptr;
    QLabel* hint_ = nullptr;
    QList<QWidget*> dividers_;
};
