#pragma once

#include <QList>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <functional>

// Pointer steps sent one after another from the event loop, each once its gate
// holds, so they go on while a drag runs its own loop.
class PointerScript : public QObject {
public:
    struct Step {
        QStringList xdotool;
        std::function<bool()> gate;
    };

    explicit PointerScript(QList<Step> steps) : steps_(std::move(steps))
    {
        connect(&tick_, &QTimer::timeout, this, &PointerScript::advance);
        tick_.start(20);
    }
    bool finished() const { return next_ >= steps_.size() && !running_; }
    qsizetype stepsDone() const { return next_; }

private:
    void advance()
    {
        if (running_ || next_ >= steps_.size())
            return;
        const Step& step = steps_.at(next_);
        if (step.gate && !step.gate())
            return;
        running_ = new QProcess(this);
        connect(running_, &QProcess::finished, this, [this] {
            running_->deleteLater();
            running_ = nullptr;
            ++next_;
        });
        running_->start(QStringLiteral("xdotool"), step.xdotool);
    }

    QList<Step> steps_;
    qsizetype next_ = 0;
    QProcess* running_ = nullptr;
    QTimer tick_;
};
