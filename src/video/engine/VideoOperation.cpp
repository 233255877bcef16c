#include "video/engine/VideoOperation.h"

#include "services/localization/LocalizationCenter.h"

QString VideoOperation::Failure::errorDescription() const
{
    switch (case_) {
    case Case::exportFailed:
        return message_;
    case Case::noVideoTrack:
        return BRIMORA_TEXT("This file doesn't contain a readable video track.");
    case Case::unsupportedPreset:
        return BRIMORA_TEXT("This video can't be converted with these settings. Try a different format or codec.");
    }
    return {};
}

QString VideoOperation::Failure::localizedMessage() const
{
    // Made on the worker that ran the operation, shown wherever the job is.
    return LocalizationCenter::localizedNonisolated(errorDescription());
}
