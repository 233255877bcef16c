#pragma once

#include "framework/jobs/JobError.h"

#include <QImage>

#include <expected>
#include <vector>

// How sure the segmenter is, per pixel of its own (low) resolution, that the
// pixel belongs to the foreground subject: 0 to 1, rows from the top.
struct SubjectMask {
    int width = 0;
    int height = 0;
    std::vector<float> values;

    float at(int x, int y) const { return values[size_t(y) * size_t(width) + size_t(x)]; }
    bool isEmpty() const { return width <= 0 || height <= 0 || values.size() != size_t(width) * size_t(height); }
};

// Finds the foreground subject of an image. The model behind it is loaded on
// first use and may be let go (releaseModel) to give memory back; the next
// segment() loads it again. Any thread; implementations serialise their runs.
class SubjectSegmenter {
public:
    virtual ~SubjectSegmenter() = default;
    // The mask, or why there is none (a missing model among others).
    virtual std::expected<SubjectMask, JobError> segment(const QImage& image) = 0;
    // The side of the square the model reads a picture at; 0 when it reads the
    // picture as given. A copy no smaller than that on either side gives the
    // model all it takes from the full picture.
    virtual int modelInputSide() const { return 0; }
    // Frees what a run leaves behind, keeping the model.
    virtual void releaseScratch() {}
    virtual void releaseModel() {}
    virtual bool isModelLoaded() const { return false; }
};
