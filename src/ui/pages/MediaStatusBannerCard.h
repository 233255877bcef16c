#pragma once

#include "services/theme/ToolTheme.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class ThemeManager;

// The outcome line of a batch, already looked up.
struct MediaStatusBanner {
    QString title;
    std::optional<QString> subtitle;
    // Nothing new was written: every file was already optimal or clean.
    bool isAllOptimal = false;

    friend bool operator==(const MediaStatusBanner&, const MediaStatusBanner&) = default;
};

// A banner card: a seal (all optimal, orange) or a shield (the theme's colour),
// the title and the subtitle as given, and a close button.
class MediaStatusBannerCard : public QWidget {
    Q_OBJECT
public:
    MediaStatusBannerCard(MediaStatusBanner banner, ToolTheme theme, std::function<void()> onDismiss,
                          QWidget* parent = nullptr);
    MediaStatusBannerCard(MediaStatusBanner banner, ToolTheme theme, std::function<void()> onDismiss,
                          ThemeManager& themeManager, QWidget* parent = nullptr);

    const MediaStatusBanner& banner() const { return banner_; }
    QColor accent() const;
    QString symbol() const;
    QAbstractButton* dismissButton() const { return dismiss_; }

private:
    MediaStatusBanner banner_;
    ToolTheme theme_;
    QAbstractButton* dismiss_ = nullptr;
};
