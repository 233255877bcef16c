#pragma once

#include "screenshot/analysis/SensitiveFinding.h"

#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

struct SensitivePattern {
    SensitiveFinding::Kind kind;
    const char* expression;
};

// Scanned in this order; earlier rows win ties between overlapping matches.
extern const std::array<SensitivePattern, 7> sensitivePatterns;

// The normalised box of text[start, start + length) of one line, if the recognizer knows it.
using RectForRange = std::function<std::optional<QRectF>(qsizetype start, qsizetype length)>;

// The sensitive matches in one recognised line, without overlaps (the earliest
// start wins, then the longer match). Each gets the substring's box when
// rectForRange gives a usable one, else an estimate inside lineRect from the
// match's position in the text.
std::vector<SensitiveFinding> detectSensitiveText(const QString& text, const QRectF& lineRect,
                                                  const RectForRange& rectForRange = {});

// The Luhn check over the decimal digits of text, which must number 13 to 19.
bool isLuhnValid(const QString& text);
