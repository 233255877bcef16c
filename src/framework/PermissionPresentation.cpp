/*
 * Turns a permission into its title, its reason and its symbol name through three independent
 * switches. None has a default label, so a compiler that warns about unhandled enumerators can
 * point out a permission added without its texts. A new permission needs a case in each of the
 * three.
 */
#include "framework/PermissionPresentation.h"

#include "services/localization/LocalizationCenter.h"

QString permissionTitle(Permission permission)
{
    switch (permission) {
    case Permission::screenRecording: return BRIMORA_TEXT("Screen Recording");
    case Permission::accessibility: return BRIMORA_TEXT("Accessibility");
    case Permission::camera: return BRIMORA_TEXT("Camera");
    case Permission::microphone: return BRIMORA_TEXT("Microphone");
    case Permission::speechRecognition: return BRIMORA_TEXT("Speech Recognition");
    // Named more narrowly than the enumerator: its probe tries particular places, not the whole
    // disk.
    case Permission::fullDiskAccess: return BRIMORA_TEXT("Protected Folders");
    }
    // Reached only by a value that matches no case; the caller then gets a null string, for which
    // isEmpty() is true.
    return {};
}

QString permissionReason(Permission permission)
{
    switch (permission) {
    case Permission::screenRecording: return BRIMORA_TEXT("Needed to capture screenshots and record your screen.");
    case Permission::accessibility: return BRIMORA_TEXT("Needed for Window Manager shortcuts and Cut & Paste in the file manager.");
    case Permission::camera: return BRIMORA_TEXT("Needed to record camera overlay video.");
    case Permission::microphone: return BRIMORA_TEXT("Needed to record microphone audio.");
    case Permission::speechRecognition: return BRIMORA_TEXT("Needed to transcribe speech locally into captions.");
    case Permission::fullDiskAccess: return BRIMORA_TEXT("Allows measuring protected app folders on disk.");
    }
    return {};
}

QString permissionSymbolName(Permission permission)
{
    // Symbol names are identifiers rather than prose, so they are not wrapped in BRIMORA_TEXT.
    switch (permission) {
    case Permission::screenRecording: return QStringLiteral("camera.viewfinder");
    case Permission::accessibility: return QStringLiteral("hand.raised.fill");
    case Permission::camera: return QStringLiteral("video.fill");
    case Permission::microphone: return QStringLiteral("mic.fill");
    case Permission::speechRecognition: return QStringLiteral("captions.bubble.fill");
    case Permission::fullDiskAccess: return QStringLiteral("externaldrive.fill.badge.checkmark");
    }
    return {};
}
