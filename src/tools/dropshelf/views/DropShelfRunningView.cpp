/*
 * Shows a job's title, percentage and bar, with buttons to cancel and to close. The constructor
 * reads the job's progress for the first display; after that the progressChanged signal makes the
 * view read it again through progress(), so label and bar share one source. Nothing here moves on
 * to another stage when the job ends.
 */
#include "tools/dropshelf/views/DropShelfRunningView.h"

#include "framework/jobs/Job.h"
#include "services/localization/LocalizationCenter.h"
#include "tools/dropshelf/ScreenDropShelfController.h"
#include "tools/dropshelf/views/ShelfViewStyle.h"
#include "ui/controls/StudioButton.h"
#include "ui/pages/ElidedLabel.h"
#include "ui/pages/LinearProgressBar.h"

#include <QHBoxLayout>

#include <algorithm>
#include <cmath>

using namespace ShelfViewStyle;

DropShelfRunningView::DropShelfRunningView(QuickDropRunningState state, ScreenDropShelfController& controller,
                                           QWidget* parent)
    : QWidget(parent), state_(std::move(state)), controller_(&controller)
{
    setObjectName(QStringLiteral("runningView"));
    const double s = scaleOf(controller_);
    auto* column = stageColumn(this, 12);
    QHBoxLayout* header = badgeHeader(this, state_.symbol, state_.theme, 32, 10, state_.title, state_.subtitle, s);
    percent_ = shelfText(percentText(progress()), shelfFont(13, QFont::Bold, s, true), ElidedLabel::Tone::custom, this);
    percent_->setObjectName(QStringLiteral("percent"));
    percent_->setColor(state_.theme.primary);
    header->addWidget(percent_);
    column->addLayout(header);

    bar_ = new LinearProgressBar(this);
    bar_->setFixedHeight(6);
    bar_->setTint(state_.theme.primary);
    bar_->setValue(progress());
    column->addWidget(bar_);

    auto* footer = new QHBoxLayout;
    footer->addWidget(shelfText(localized(BRIMORA_TEXT("Processing…")), shelfFont(11.5, QFont::Normal, s),
                                    ElidedLabel::Tone::secondary, this),
                      1);
    cancel_ = makeButton(BRIMORA_TEXT("Cancel"), StudioControlSize::mini, this);
    // Asks the job to cancel and leaves the view as it is; without a job the click does nothing.
    connect(cancel_, &StudioButton::clicked, this, [this] {
        if (Job* job = state_.job)
            job->cancel();
    });
    close_ = hidingShelf(makeButton(BRIMORA_TEXT("Close"), StudioControlSize::mini, this), controller_);
    footer->addWidget(cancel_);
    footer->addWidget(close_);
    column->addLayout(footer);
    column->addStretch(1);

    // Without a job nothing is connected and the display stays at 0%. The view is the receiver, so
    // the connection ends with it.
    if (Job* job = state_.job)
        connect(job, &Job::progressChanged, this, [this] {
            percent_->setText(percentText(progress()));
            bar_->setValue(progress());
        });
}

double DropShelfRunningView::progress() const { return state_.job ? state_.job->progress() : 0; }

QString DropShelfRunningView::percentText(double progress)
{
    // Values outside 0 to 1 are clamped, so 1.2 shows 100%. Rounding can reach 100% early: 0.996
    // becomes 99.6 and then 100.
    return QString::number(std::lround(std::clamp(progress, 0.0, 1.0) * 100)) + QLatin1Char('%');
}

QString DropShelfRunningView::shownPercent() const { return percent_->text(); }
