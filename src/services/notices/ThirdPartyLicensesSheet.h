#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class ThemeManager;

// The notice of the open-source libraries, in a fixed 560 × 420 sheet with a
// title, a Close button and the text in a scrolling, selectable monospaced box.
// A sheet, not a content window: showing or closing it never touches purges.
class ThirdPartyLicensesSheet : public QDialog {
    Q_OBJECT
public:
    explicit ThirdPartyLicensesSheet(QWidget* parent = nullptr);
    ThirdPartyLicensesSheet(ThemeManager& theme, const QString& text, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    QPushButton* closeButton() const { return close_; }
    QPlainTextEdit* noticeView() const { return notice_; }

private:
    void applyTexts();
    void applyFonts();

    ThemeManager& theme_;
    QLabel* title_;
    QPushButton* close_;
    QPlainTextEdit* notice_;
};
