#pragma once

#include "screenshot/analysis/DetectedBarcode.h"
#include "screenshot/analysis/RecognizedTextLine.h"
#include "screenshot/analysis/SensitiveFinding.h"

#include <vector>

// What one smart pass over a screenshot found. fullText is the lines' texts
// joined with "\n". Equality compares every field.
struct SmartScreenshotAnalysis {
    std::vector<SensitiveFinding> findings;
    std::vector<RecognizedTextLine> lines;
    QString fullText;
    std::vector<DetectedBarcode> barcodes;

    friend bool operator==(const SmartScreenshotAnalysis&, const SmartScreenshotAnalysis&) = default;
};
