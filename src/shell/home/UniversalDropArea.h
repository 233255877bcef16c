#pragma once

#include "shell/home/UniversalDropAreaLook.h"

#include <QList>
#include <QUrl>
#include <QWidget>

#include <functional>

class LineLimitedLabel;
class LocalizationCenter;
class QVariantAnimation;
class StudioFileDropReceiver;
class ThemeManager;

// The home page's drop area for files of any kind: dropped or promised files
// are handed on, a click opens the chooser. It lights up while files are
// dragged over it or, as the page tells it, anywhere over the page.
class UniversalDropArea : public QWidget {
    Q_OBJECT
public:
    using URLsHandler = std::function<void(const QList<QUrl>&)>;

    UniversalDropArea(ThemeManager& themeManager, LocalizationCenter& l10n, QWidget* parent = nullptr);

    static constexpr int fixedWidth = 236;
    static constexpr int animationMilliseconds = 140;

    void setOnDropURLs(URLsHandler handler);
    void setOnClick(std::function<void()> handler);
    // A drag of files over the page outside the area.
    void setPageTargeted(bool targeted);

    bool isPortalDropTargeted() const { return isPortalDropTargeted_; }
    bool isPageTargeted() const { return isPageTargeted_; }
    bool isDropHovered() const { return isDropHovered_; }
    // The look of the current state, once any animation has run.
    UniversalDropAreaLook look() const;
    const LineLimitedLabel& titleLabel() const { return *title_; }
    const LineLimitedLabel& subtitleLabel() const { return *subtitle_; }
    StudioFileDropReceiver* receiver() const { return receiver_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyTexts();
    void applyTheme();
    void stateDidChange();
    void showLook(const UniversalDropAreaLook& look);

    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    bool isPortalDropTargeted_ = false;
    bool isPageTargeted_ = false;
    bool isDropHovered_ = false;
    UniversalDropAreaLook shown_;
    UniversalDropAreaLook animationStart_;

    StudioFileDropReceiver* receiver_ = nullptr;
    QWidget* icon_ = nullptr;
    LineLimitedLabel* title_ = nullptr;
    LineLimitedLabel* subtitle_ = nullptr;
    QVariantAnimation* animation_ = nullptr;
};
