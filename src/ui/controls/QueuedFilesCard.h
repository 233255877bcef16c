#pragma once

#include "services/theme/ToolTheme.h"

#include <QList>
#include <QUrl>
#include <QWidget>

class LineLimitedLabel;
class LocalizationCenter;
class QHBoxLayout;
class QScrollArea;
class StudioButton;
class StudioCard;
class ThemeManager;

// The input files a tool page has gathered for its next run: a count line with a
// "Clear" button above a sideways-scrolling row of removable chips, one per file
// in list order. The card holds the list; every edit emits filesChanged().
class QueuedFilesCard : public QWidget {
    Q_OBJECT
public:
    QueuedFilesCard(QList<QUrl> files, QString countLabel, QString symbol, ToolTheme theme,
                    QWidget* parent = nullptr);
    QueuedFilesCard(QList<QUrl> files, QString countLabel, QString symbol, ToolTheme theme,
                    ThemeManager& themeManager, LocalizationCenter& l10n, QWidget* parent = nullptr);

    static constexpr double padding = 11;
    static constexpr int contentSpacing = 8;
    static constexpr int chipSpacing = 6;

    const QList<QUrl>& files() const { return files_; }
    // Replaces the list; emits filesChanged() when it differs.
    void setFiles(const QList<QUrl>& files);
    // Removes every entry equal to the URL.
    void removeFile(const QUrl& url);
    void clear();

    // The symbol every chip carries; a change redraws the chips.
    const QString& symbol() const { return symbol_; }
    void setSymbol(const QString& symbol);
    QString countLabel() const;
    void setCountLabel(const QString& countLabel);

    StudioButton* clearButton() const { return clearButton_; }
    // The chips in list order.
    QList<QWidget*> chips() const;
    QScrollArea* chipScroller() const { return scroller_; }

Q_SIGNALS:
    void filesChanged(const QList<QUrl>& files);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuildChips();
    void updateScrollerHeight();
    void applyTexts();
    void refresh();

    QList<QUrl> files_;
    QString symbol_;
    ToolTheme theme_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    StudioCard* card_ = nullptr;
    LineLimitedLabel* countLabel_ = nullptr;
    StudioButton* clearButton_ = nullptr;
    QScrollArea* scroller_ = nullptr;
    QWidget* chipRow_ = nullptr;
    QHBoxLayout* chipLayout_ = nullptr;
};
