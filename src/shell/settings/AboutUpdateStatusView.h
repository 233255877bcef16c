#pragma once

#include <QWidget>

class LocalizationCenter;
class MiniSpinner;
class QLabel;
class StudioButton;
class StudioSymbolView;
class ThemeManager;
class UpdateChecker;

// The About tab's account of the update check: nothing before a check, a
// progress row while one runs, a line for up to date or for an error, and a
// card for an available release with its notes and the download button.
class AboutUpdateStatusView : public QWidget {
    Q_OBJECT
public:
    AboutUpdateStatusView(UpdateChecker& checker, ThemeManager& themeManager, LocalizationCenter& l10n,
                          QWidget* parent = nullptr);

    static constexpr int cardMaximumWidth = 420;
    static constexpr int cardPadding = 12;
    static constexpr double cardCornerRadius = 12;

    QWidget* checkingRow() const { return checking_; }
    QLabel* checkingLabel() const { return checkingLabel_; }
    QWidget* lineRow() const { return line_; }
    QLabel* lineLabel() const { return lineLabel_; }
    StudioSymbolView* lineSymbol() const { return lineSymbol_; }
    QWidget* card() const { return card_; }
    QLabel* cardTitle() const { return cardTitle_; }
    QLabel* releaseNotesLabel() const { return notes_; }
    StudioButton* downloadButton() const { return download_; }
    QLabel* downloadStatusLabel() const { return downloadStatus_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void apply();
    void applyDownload();
    void applyTheme();

    UpdateChecker& checker_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    QWidget* checking_ = nullptr;
    MiniSpinner* spinner_ = nullptr;
    QLabel* checkingLabel_ = nullptr;
    QWidget* line_ = nullptr;
    StudioSymbolView* lineSymbol_ = nullptr;
    QLabel* lineLabel_ = nullptr;
    QWidget* card_ = nullptr;
    StudioSymbolView* cardSymbol_ = nullptr;
    QLabel* cardTitle_ = nullptr;
    QLabel* notes_ = nullptr;
    StudioButton* download_ = nullptr;
    QLabel* downloadStatus_ = nullptr;
};
