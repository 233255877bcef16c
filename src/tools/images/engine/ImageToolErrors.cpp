/*
 * Looks up the user's wording for image failures from their English descriptions. The lookup runs
 * on each call, so no translated text is stored in the error.
 */
#include "tools/images/engine/ImageToolErrors.h"

#include "services/localization/LocalizationCenter.h"

#include <QStringList>

QString ImageConversionError::localizedMessage() const
{
    return LocalizationCenter::localizedNonisolated(errorDescription());
}

QString BackgroundRemovalError::localizedMessage() const
{
    return LocalizationCenter::localizedNonisolated(errorDescription());
}

QStringList imageFailureTexts()
{
    // Each entry must match its errorDescription() text exactly, because that text is the lookup
    // key.
    return {
        BRIMORA_TEXT("This image couldn't be opened."),
        BRIMORA_TEXT("WebP supports dimensions up to 16,383 pixels. Enable Resize and choose a smaller size."),
        BRIMORA_TEXT("Failed to encode image."),
        BRIMORA_TEXT("No foreground subject was detected in this image."),
        BRIMORA_TEXT("Failed to render the masked output image."),
        BRIMORA_TEXT("Failed to encode the cutout as PNG."),
    };
}
