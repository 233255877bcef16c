#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QMarginsF>

#include <functional>

// A short text, with a symbol before it when one is set, on a capsule: the
// status and note badges of a job row, the tool chip and the history button of
// a tool page. Colours are given as functions of the widget so they follow the
// palette (light or dark) at paint time. Clickable only when made so.
class CapsuleLabel : public QAbstractButton {
    Q_OBJECT
public:
    using ColorOf = std::function<QColor(const QWidget&)>;
    struct Look {
        ColorOf text;
        ColorOf symbol; // the text colour when empty
        ColorOf fill;
        ColorOf stroke; // no outline when empty
        QMarginsF padding;
        double spacing = 6;
    };

    CapsuleLabel(QString symbol, const QString& text, Look look, QWidget* parent = nullptr);

    void setSymbol(const QString& symbol);
    const QString& symbol() const { return symbol_; }
    void setLook(Look look);
    // A clickable capsule shows the pointing hand and takes clicks.
    void setClickable(bool clickable);

    QColor fillColor() const;
    QColor textColor() const;
    QColor symbolColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    double symbolSide() const;

    QString symbol_;
    Look look_;
};
