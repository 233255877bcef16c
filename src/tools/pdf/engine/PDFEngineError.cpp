/*
 * Turns an error's case and payload into the sentence shown to the user, in English or in the
 * interface language. Both routes start from the same English format and share one filling step,
 * so they differ only in whether the format is looked up first. The payload goes in after the
 * lookup, because a text with a file name or page number already in it could not serve as a key.
 */
#include "tools/pdf/engine/PDFEngineError.h"

#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"

QString PDFEngineError::format() const
{
    switch (case_) {
    case Case::cannotOpen: return BRIMORA_TEXT("Could not open PDF file: %@");
    case Case::cannotOpenImage: return BRIMORA_TEXT("Could not open image file: %@");
    // The unlocking lives on the "Protect & Unlock" tab.
    case Case::lockedPDF: return BRIMORA_TEXT("%@ is password-protected. Unlock it in Protect & Unlock first.");
    case Case::invalidPageRange: return BRIMORA_TEXT("Invalid page range \"%@\". Use formats like 1-3, 5, 8-10.");
    // These two carry a finished message, so it takes the place of a format.
    case Case::writeFailed:
    case Case::ocrFailed: return text_;
    case Case::pageWriteFailed: return BRIMORA_TEXT("Could not write page %d.");
    case Case::imageCreateFailed: return BRIMORA_TEXT("Could not create %@ file.");
    case Case::imageEncodeFailed: return BRIMORA_TEXT("Could not encode %@ for page %d.");
    case Case::emptyPDF: return BRIMORA_TEXT("This PDF has 0 pages.");
    case Case::emptyInput: return BRIMORA_TEXT("Add at least one file first.");
    case Case::noPagesSelected: return BRIMORA_TEXT("Select at least one page to continue.");
    case Case::renderFailed: return BRIMORA_TEXT("Could not render PDF page.");
    case Case::passwordRequired: return BRIMORA_TEXT("Enter a password first.");
    case Case::currentPasswordRequired: return BRIMORA_TEXT("This PDF is already protected. Enter its current password first.");
    case Case::nonASCIIPassword:
        return BRIMORA_TEXT("PDF passwords must use ASCII letters, numbers, or symbols (without accents).");
    case Case::wrongPassword: return BRIMORA_TEXT("Incorrect PDF password.");
    case Case::alreadyUnlocked: return BRIMORA_TEXT("This PDF is not password-protected.");
    case Case::noStampEnabled: return BRIMORA_TEXT("Enable Watermark or Page Numbers first.");
    }
    // Every enumerator returns above; without a default label, the compiler can warn when a new
    // one is not handled.
    return {};
}

namespace {

QString fill(const QString& format, PDFEngineError::Case c, const QString& text, qint64 number)
{
    using Case = PDFEngineError::Case;
    switch (c) {
    case Case::writeFailed:
    case Case::ocrFailed: return format; // the payload is the message itself
    case Case::pageWriteFailed: return formatText(format, {number});
    // The arguments follow the placeholders' order, %@ then %d: "PNG" and 3 give "Could not encode
    // PNG for page 3."
    case Case::imageEncodeFailed: return formatText(format, {text, number});
    case Case::cannotOpen:
    case Case::cannotOpenImage:
    case Case::lockedPDF:
    case Case::invalidPageRange:
    case Case::imageCreateFailed: return formatText(format, {text});
    // Cases without a payload. A new case whose format has a placeholder needs its own branch
    // above, or the placeholder is shown unfilled.
    default: return format;
    }
}

} // namespace

QString PDFEngineError::errorDescription() const { return fill(format(), case_, text_, number_); }

QString PDFEngineError::localizedMessage() const
{
    // Errors are made in job work and may be read on any thread.
    return fill(LocalizationCenter::localizedNonisolated(format()), case_, text_, number_);
}
