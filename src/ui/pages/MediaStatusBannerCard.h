#pragma once

#include "services/theme/ToolTheme.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QVBoxLayout;
class ThemeManager;

// The outcome line of a batch, already looked up.
struct MediaStatusBanner {
    QString title;
    std::optional<QString> subtitle;
    // Nothing new was written: every file was already optimal or clean.
    bool isAllOptimal = false;
    // The files the run wrote and the line that names them with their size;
    // with a line, the card offers Show in Files and Open.
    QList<QUrl> files;
    std::optional<QString> filesLine;
    // The seal's symbol in place of the shield (a result that removed nothing).
    std::optional<QString> symbol;

    friend bool operator==(const MediaStatusBanner&, const MediaStatusBanner&) = default;
};

// A banner card: a seal (all optimal, orange) or a shield (the theme's colour),
// the title and the subtitle as given, and a close button; under them, when
// the banner names its files, their line with Show in Files and Open.
class MediaStatusBannerCard : public QWidget {
    Q_OBJECT
public:
    // What the file buttons do; Open defaults to the desktop's handler of the first file.
    struct FileActions {
        std::function<void(const QList<QUrl>&)> reveal;
        std::function<void(const QUrl&)> open;
    };

    MediaStatusBannerCard(MediaStatusBanner banner, ToolTheme theme, std::function<void()> onDismiss,
                          QWidget* parent = nullptr);
    MediaStatusBannerCard(MediaStatusBanner banner, ToolTheme theme, std::function<void()> onDismiss,
                          ThemeManager& themeManager, QWidget* parent = nullptr, FileActions actions = {});

    const MediaStatusBanner& banner() const { return banner_; }
    QColor accent() const;
    QString symbol() const;
    QAbstractButton* dismissButton() const { return dismiss_; }
    // Null without a files line.
    QLabel* filesLabel() const { return filesLabel_; }
    QAbstractButton* showInFilesButton() const { return showInFiles_; }
    QAbstractButton* openButton() const { return open_; }

private:
    void addFilesRow(QVBoxLayout* column, ThemeManager& themeManager, FileActions actions);

    MediaStatusBanner banner_;
    ToolTheme theme_;
    QAbstractButton* dismiss_ = nullptr;
    QLabel* filesLabel_ = nullptr;
    QAbstractButton* showInFiles_ = nullptr;
    QAbstractButton* open_ = nullptr;
};
