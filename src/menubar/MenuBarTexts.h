#pragma once

#include <QString>

// The clock text of a duration: "04:05" below an hour, "1:02:03" from an hour
// on, with unlimited hours; a negative duration reads as 00:00.
QString formatElapsedTime(qint64 seconds);

// A memory-style byte text, with amounts past the largest signed 64-bit one
// read as that amount.
QString menuBarMemoryText(quint64 bytes);

// The one-line memory text of the panel: "RAM 12.3/16 GB" when both amounts
// share a unit, else "RAM 512 MB/16 GB". Memory-style byte texts.
QString ramSummaryText(quint64 usedBytes, quint64 totalBytes);
