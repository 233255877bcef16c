#pragma once

#include "services/theme/ToolTheme.h"

#include <QList>
#include <QUuid>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class AppNavigation;
class Job;
class QLabel;
class QAbstractButton;
class QObject;
class ThemeManager;

// Pieces the image tool pages share.

// The incoming URLs that queued does not hold, in incoming order; a URL that
// comes twice and is not queued comes back twice.
QList<QUrl> filesNotYetQueued(const QList<QUrl>& incoming, const QList<QUrl>& queued);

// Calls then with the job once it is no longer running (now, when it has
// already ended), for as long as context lives.
void whenJobEnds(Job* job, QObject* context, std::function<void(const Job& ended)> then);

// The files handed to a tool and the hand-over's revision (none without one).
struct ToolHandOver {
    QList<QUrl> files;
    std::optional<QUuid> revision;
};
ToolHandOver toolHandOver(const AppNavigation& navigation, const QString& toolID);

// The quality value on a capsule of the theme's colour, in bold caption digits.
QLabel* qualityValueLabel(const ToolTheme& theme, double fontScale, QWidget* parent);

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

// The size limit a resize field gives: none while resizing is off, for an empty
// text or one that is not a whole decimal number of at least 1 (surrounding
// white space and a leading sign allowed); larger values stop at 32768.
std::optional<int> effectiveMaxPixelSize(bool enableResize, const QString& maxSizeText);
