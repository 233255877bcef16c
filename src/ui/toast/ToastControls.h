#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

// The small controls of a toast card, drawn by hand so they look alike on every desktop.

// A small rounded push button: filled with the tint (prominent) or outlined (bordered).
class ToastActionButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Style { prominent, bordered };
    ToastActionButton(const QString& title, Style style, QWidget* parent = nullptr);

    Style style() const { return style_; }
    void setTint(const QColor& tint);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Style style_;
    QColor tint_;
    bool hovered_ = false;
};

// The round close control with its cross; its disc is a little stronger while the toast is hovered.
class ToastDismissButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToastDismissButton(QWidget* parent = nullptr);

    void setToastHovered(bool hovered);
    bool toastHovered() const { return toastHovered_; }
    void setSymbolColor(const QColor& color);
    QSize sizeHint() const override { return {22, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool toastHovered_ = false;
    QColor symbolColor_;
};

// The icon of a toast without a tool theme: the symbol on a pale disc of the user's accent.
class ToastAccentIcon : public QWidget {
    Q_OBJECT
public:
    explicit ToastAccentIcon(const QString& symbol, QWidget* parent = nullptr);

    void setColors(const QColor& disc, const QColor& symbol);
    QColor discColor() const { return disc_; }
    QColor symbolColor() const { return symbolColor_; }
    QSize sizeHint() const override { return {34, 34}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    QColor disc_;
    QColor symbolColor_;
};
