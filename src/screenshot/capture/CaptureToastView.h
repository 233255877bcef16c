#pragma once

#include "services/theme/Appearance.h"

#include <QPixmap>
#include <QWidget>

#include <functional>

class LineLimitedLabel;
class LocalizationCenter;
class StudioButton;
class ThemeManager;
class QPushButton;

// The capture toast's card: the thumbnail (or the text-capture symbol), the
// title and subtitle, for image captures the buttons Edit, Save PNG and Pin,
// and a close control. A click anywhere else on the card is a tap. It follows
// the theme and the language while shown.
class CaptureToastView : public QWidget {
    Q_OBJECT
public:
    struct Content {
        QSize minimumSize;
        // Shown at its pixel size as logical pixels, fitted into 60 × 50.
        QPixmap thumbnail;
        QString title;
        QString subtitle;
        bool offersSavePNG = false;
        bool offersPin = false;
    };
    struct Callbacks {
        std::function<void()> onSavePNG;
        std::function<void()> onPin;
        std::function<void()> onTap;
        std::function<void()> onClose;
        std::function<void(bool)> onHoverChange;
    };

    static constexpr double cornerRadius = 13;

    CaptureToastView(Content content, Callbacks callbacks, ThemeManager& themeManager, LocalizationCenter& l10n,
                     QWidget* parent = nullptr);
    ~CaptureToastView() override;

    const Content& content() const { return content_; }
    bool offersActions() const { return content_.offersSavePNG || content_.offersPin; }
    ColorScheme colorScheme() const;

    // The content's natural size (texts on one line), and its height at a width.
    QSize fittingSize() const;
    int fittingHeight(int width) const;
    QRegion cardRegion() const;

    StudioButton* editButton() const { return edit_; }
    StudioButton* savePNGButton() const { return savePNG_; }
    StudioButton* pinButton() const { return pin_; }
    QPushButton* closeButton() const { return close_; }
    LineLimitedLabel* subtitleLabel() const { return subtitle_; }

Q_SIGNALS:
    // The theme or the language changed how large the content is.
    void fittingSizeChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void build();
    void applyTheme();
    void applyTexts();
    void relayout();
    void paintPicture(QPainter& painter);

    Content content_;
    Callbacks callbacks_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    bool pressed_ = false;

    QWidget* picture_ = nullptr;
    LineLimitedLabel* title_ = nullptr;
    LineLimitedLabel* subtitle_ = nullptr;
    StudioButton* edit_ = nullptr;
    StudioButton* savePNG_ = nullptr;
    StudioButton* pin_ = nullptr;
    QPushButton* close_ = nullptr;
};
