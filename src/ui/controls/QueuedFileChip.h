#pragma once

#include "services/theme/ToolTheme.h"

#include <QUrl>
#include <QWidget>

class LineLimitedLabel;
class QAbstractButton;
class StudioSymbolView;
class ThemeManager;

// One queued file: the page's symbol, the file's name on one line and a small
// cross that asks for the file's removal, on a faint capsule.
class QueuedFileChip : public QWidget {
    Q_OBJECT
public:
    QueuedFileChip(QUrl url, const QString& symbol, const ToolTheme& theme, ThemeManager& themeManager,
                   QWidget* parent = nullptr);

    static constexpr int spacing = 6;
    static constexpr int horizontalPadding = 9;
    static constexpr int verticalPadding = 5;
    static constexpr double removeSymbolSize = 9;

    const QUrl& url() const { return url_; }
    QString fileName() const;
    QAbstractButton* removeButton() const { return removeButton_; }
    QColor capsuleFill() const;
    QColor symbolColor() const;

Q_SIGNALS:
    void removeRequested(const QUrl& url);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    QUrl url_;
    ToolTheme theme_;
    ThemeManager& themeManager_;
    StudioSymbolView* symbol_ = nullptr;
    LineLimitedLabel* name_ = nullptr;
    QAbstractButton* removeButton_ = nullptr;
};
