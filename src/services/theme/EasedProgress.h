#pragma once

#include <QObject>

class QVariantAnimation;

// A value that eases out from 0 to 1, or back, over a fixed time as a flag is
// turned on or off: what a hover fill, a fade or a selection mark is drawn
// with. A change midway starts from where the value stands. GUI thread.
class EasedProgress : public QObject {
    Q_OBJECT
public:
    EasedProgress(int durationMs, QObject* parent);

    double value() const { return value_; }
    bool isOn() const { return on_; }
    int durationMs() const;
    bool isRunning() const;
    void setOn(bool on);
    // At once, without easing.
    void jumpTo(bool on);

Q_SIGNALS:
    void valueChanged(double value);
    // The value has come to rest at the flag's end.
    void settled();

private:
    void setValue(double value);

    QVariantAnimation* animation_;
    double value_ = 0;
    bool on_ = false;
};
