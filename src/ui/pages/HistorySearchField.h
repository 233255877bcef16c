#pragma once

#include "ui/pages/TintedPanel.h"

class PlainSymbolButton;
class QLineEdit;
class StudioSymbolView;
class ThemeManager;

// The task history's search: a magnifying glass, a plain text field and, while
// the field holds anything (spaces too), a button that empties it. 220 points wide.
class HistorySearchField : public TintedPanel {
    Q_OBJECT
public:
    explicit HistorySearchField(ThemeManager& themeManager, QWidget* parent = nullptr);

    static constexpr int fieldWidth = 220;

    QString text() const;
    void setText(const QString& text);
    void setPlaceholderText(const QString& text);
    QLineEdit* lineEdit() const { return edit_; }
    PlainSymbolButton* clearButton() const { return clear_; }

Q_SIGNALS:
    void textChanged(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyTheme();

    ThemeManager& themeManager_;
    StudioSymbolView* glass_ = nullptr;
    QLineEdit* edit_ = nullptr;
    PlainSymbolButton* clear_ = nullptr;
};
