/*
 * Moves one value between 0 and 1 with a child animation: setOn eases from wherever it stands,
 * jumpTo sets it at once.
 */
#include "services/theme/EasedProgress.h"

#include <QVariantAnimation>

EasedProgress::EasedProgress(int durationMs, QObject* parent)
    : QObject(parent), animation_(new QVariantAnimation(this))
{
    animation_->setDuration(durationMs);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setValue(v.toDouble()); });
    connect(animation_, &QVariantAnimation::finished, this, [this] {
        // Lands on the exact end before settled goes out, since setOn compares value_ with 0 and 1
        // exactly.
        setValue(on_ ? 1.0 : 0.0);
        Q_EMIT settled();
    });
}

int EasedProgress::durationMs() const { return animation_->duration(); }

bool EasedProgress::isRunning() const { return animation_->state() == QAbstractAnimation::Running; }

void EasedProgress::setOn(bool on)
{
    if (on == on_ && (isRunning() || value_ == (on ? 1.0 : 0.0)))
        return;
    on_ = on;
    // Stopping midway does not emit finished, so a reversed run sends no settled of its own.
    animation_->stop();
    animation_->setStartValue(value_);
    animation_->setEndValue(on ? 1.0 : 0.0);
    animation_->start();
}

void EasedProgress::jumpTo(bool on)
{
    animation_->stop();
    on_ = on;
    setValue(on ? 1.0 : 0.0);
    Q_EMIT settled();
}

void EasedProgress::setValue(double value)
{
    if (value == value_)
        return;
    value_ = value;
    Q_EMIT valueChanged(value_);
}
