#include "services/localization/LocalizationCenter.h"

LocalizationCenter& LocalizationCenter::shared()
{
    static LocalizationCenter center;
    return center;
}

QString LocalizationCenter::localized(const QString& key) const { return key; }

QString localized(const QString& key) { return LocalizationCenter::shared().localized(key); }
