#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

// Small painted pieces of the network popover.

class QHBoxLayout;

// The green of the online dot, a copied address and a quick ping.
QColor networkGreen();
// A label's or a button's text colour.
void setNetworkTextColor(QWidget* widget, const QColor& color);
// A row without margins.
QHBoxLayout* networkRow(int spacing);

// A filled circle of a fixed side.
class NetworkDot : public QWidget {
    Q_OBJECT
public:
    NetworkDot(double side, QWidget* parent = nullptr);
    void setColor(const QColor& color);
    QColor color() const { return color_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double side_;
    QColor color_;
};

// The rounded section card: the text colour at 5 % behind the content.
class NetworkSectionCard : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// "VPN" on a blue capsule.
class NetworkVPNBadge : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// One live rate: a dot and a label over the value, in the tile's colour.
class NetworkRateTile : public QWidget {
    Q_OBJECT
public:
    explicit NetworkRateTile(QWidget* parent = nullptr);
    void set(const QString& label, const QString& value, const QColor& color, double fontScale);
    const QString& value() const { return value_; }
    const QColor& color() const { return color_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString label_;
    QString value_;
    QColor color_;
    double fontScale_ = 1;
};

// The last minute of rates: both series against one scale, download filled,
// upload drawn over it, a dashed midline behind.
class NetworkSparklineView : public QWidget {
    Q_OBJECT
public:
    explicit NetworkSparklineView(QWidget* parent = nullptr);
    void set(QList<double> uploadHistory, QList<double> downloadHistory, const QColor& uploadColor,
             const QColor& downloadColor);
    // The larger of 1024 and every value of both histories.
    static double scale(const QList<double>& uploadHistory, const QList<double>& downloadHistory);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<double> uploadHistory_;
    QList<double> downloadHistory_;
    QColor uploadColor_;
    QColor downloadColor_;
};
