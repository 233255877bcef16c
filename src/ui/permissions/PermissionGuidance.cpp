/*
 * Maps a permission to the steps, and in some cases a shell command, that enable it on Linux. The
 * result depends on the argument alone; the steps are returned in English and the dialog
 * translates them when it sets its texts.
 */
#include "ui/permissions/PermissionGuidance.h"

#include "services/localization/LocalizationCenter.h"

PermissionGuidance permissionGuidance(Permission permission)
{
    // Has no default label, so compilers that warn about unhandled enumerators can point out a
    // permission added without guidance.
    switch (permission) {
    case Permission::screenRecording:
        return {BRIMORA_TEXT("Brimora reads the screen through the X server. Log in to an X11 session (not "
                             "Wayland) and start Brimora there, so that it reaches the display named in DISPLAY."),
                {}};
    case Permission::accessibility:
        return {BRIMORA_TEXT("Window shortcuts and Cut & Paste need an X11 session with a window manager that "
                             "supports EWMH, on an X server with the XTEST and XInput2 extensions."),
                {}};
    case Permission::camera:
        // The -a in the command adds the group; without it usermod would replace the user's other
        // supplementary groups. $USER is left for the shell to expand, and the new group takes
        // effect at the next login.
        return {BRIMORA_TEXT("Brimora needs to read and write a video device (/dev/video0 or similar). Add your "
                             "user to the \"video\" group, then log out and log in again."),
                QStringLiteral("sudo usermod -aG video $USER")};
    case Permission::microphone:
        return {BRIMORA_TEXT("Brimora records through the sound server. Make sure PulseAudio or PipeWire (with "
                             "pipewire-pulse) is running and that a microphone or other input device is "
                             "connected and enabled."),
                {}};
    case Permission::speechRecognition:
        return {BRIMORA_TEXT("Speech is recognised on this computer with the US English model of pocketsphinx. "
                             "Install the package \"pocketsphinx-en-us\"."),
                QStringLiteral("sudo apt install pocketsphinx-en-us")};
    case Permission::fullDiskAccess:
        // The probed places belong to root alone; no group opens them, so no command is offered.
        return {BRIMORA_TEXT("Some places on disk, such as /root and the private folders of system services, can "
                             "be listed only by the administrator (root). Without that access Brimora leaves them "
                             "out when it measures your disk; Linux has no setting that opens them to one app."),
                {}};
    }
    // Reached only by a value outside the cases above; both strings are then empty.
    return {};
}
