#pragma once

#include "tools/images/engine/SubjectSegmenter.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QSize>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>

// A disc of certainty (1 inside, 0 outside) on a 200 × 150 mask, or a mask of
// one value everywhere; counts its runs, keeps the size of the last picture it
// was given, and can hold them until released.
class DiscSegmenter final : public SubjectSegmenter {
public:
    QPointF centre{0.5, 0.5}; // in parts of the width and height
    double radius = 0.2;      // in parts of the width
    std::optional<float> everywhere;
    std::atomic_int runs = 0;
    std::atomic_int scratchReleases = 0;
    int inputSide = 0; // what modelInputSide() declares
    QSize lastInputSize;

    static constexpr int maskWidth = 200;
    static constexpr int maskHeight = 150;

    std::expected<SubjectMask, JobError> segment(const QImage& image) override
    {
        {
            std::unique_lock lock(gate_);
            ++waiting_;
            opened_.wait(lock, [this] { return !held_; });
            --waiting_;
            lastInputSize = image.size();
        }
        ++runs;
        SubjectMask mask{maskWidth, maskHeight, std::vector<float>(size_t(maskWidth * maskHeight), 0.0f)};
        for (int y = 0; y < maskHeight; ++y)
            for (int x = 0; x < maskWidth; ++x) {
                const double dx = (x + 0.5) - centre.x() * maskWidth;
                const double dy = (y + 0.5) - centre.y() * maskHeight;
                mask.values[size_t(y * maskWidth + x)] =
                    everywhere.value_or(std::hypot(dx, dy) <= radius * maskWidth ? 1.0f : 0.0f);
            }
        return mask;
    }
    int modelInputSide() const override { return inputSide; }
    void releaseScratch() override { ++scratchReleases; }

    // While held, runs wait in segment() until release().
    void hold()
    {
        std::lock_guard lock(gate_);
        held_ = true;
    }
    void release()
    {
        {
            std::lock_guard lock(gate_);
            held_ = false;
        }
        opened_.notify_all();
    }
    int waitingRuns()
    {
        std::lock_guard lock(gate_);
        return waiting_;
    }

private:
    std::mutex gate_;
    std::condition_variable opened_;
    bool held_ = false;
    int waiting_ = 0;
};

// Eight coloured bands: a picture with edges for the blur to soften.
inline QImage bandedPhoto(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int band = 0; band < 8; ++band)
        painter.fillRect(QRect(band * width / 8, 0, width / 8 + 1, height), QColor::fromHsv(band * 40, 200, 220));
    return image;
}
