#pragma once

#include "tools/network/NetworkSettings.h"

#include <QString>

#include <cstdint>

class LocalizationCenter;

// Rates and totals as the tray icon and the popover show them. Unit words are
// not translated; only the decimal separator follows the language.
QString networkDecimalSeparator(const LocalizationCenter& l10n);
QString formatNetworkDecimal(double value);
QString formatNetworkRate(double bytesPerSecond, NetworkSpeedUnit unit, const QString& separator);
QString formatNetworkByteCount(uint64_t bytes, const QString& separator);
