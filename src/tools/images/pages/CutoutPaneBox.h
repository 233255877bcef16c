#pragma once

#include <QImage>
#include <QWidget>

class MiniSpinner;

// The box of a preview pane: a rounded frame over the checkerboard or the
// under-page colour, holding the image scaled to fit (possibly dimmed), or a
// spinner, or a symbol over a short text; a small busy badge in the corner.
class CutoutPaneBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int boxHeight = 220;
    static constexpr double cornerRadius = 10;
    static constexpr double inset = 8;

    explicit CutoutPaneBox(QWidget* parent = nullptr);

    void setCheckerboard(bool on);
    bool showsCheckerboard() const { return checkerboard_; }
    // An image, drawn at opacity; a null image shows the placeholder instead.
    void setImage(const QImage& image, double opacity = 1);
    const QImage& image() const { return image_; }
    double imageOpacity() const { return opacity_; }
    // A symbol over a text (either may be empty); the spinner above the text when spinning.
    void setPlaceholder(const QString& symbol, const QString& text, bool spinning);
    const QString& placeholderText() const { return text_; }
    void setBadge(bool busy);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    bool checkerboard_ = false;
    QImage image_;
    double opacity_ = 1;
    QString symbol_;
    QString text_;
    bool spinning_ = false;
    MiniSpinner* spinner_ = nullptr;
    MiniSpinner* badge_ = nullptr;
};
