#pragma once

#include <QWidget>

class LocalizationCenter;
class QLabel;
class StudioButton;
class StudioSymbolView;
class ThemeManager;

// The orange line under the home page's top row saying why a drop opened
// nothing. The text comes already looked up; Dismiss emits dismissed().
class DropFeedbackBanner : public QWidget {
    Q_OBJECT
public:
    DropFeedbackBanner(ThemeManager& themeManager, LocalizationCenter& l10n, QWidget* parent = nullptr);

    static QColor orange();

    void setMessage(const QString& message);
    QString message() const;
    StudioButton* dismissButton() const { return dismiss_; }

Q_SIGNALS:
    void dismissed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyTheme();

    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    StudioSymbolView* symbol_ = nullptr;
    QLabel* text_ = nullptr;
    StudioButton* dismiss_ = nullptr;
};
