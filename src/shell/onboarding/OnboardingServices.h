#pragma once

class AppLifecyclePreferences;
class FileReveal;
class LocalizationCenter;
class RecordingShortcutController;
class ScreenshotShortcutController;
class ThemeManager;

// What the setup guide reads and changes. The Studio passes the shared
// services; tests pass their own. Permissions always go through the shared
// PermissionProbe, which tests replace.
struct OnboardingServices {
    AppLifecyclePreferences& lifecycle;
    LocalizationCenter& l10n;
    ThemeManager& theme;
    ScreenshotShortcutController& screenshotShortcuts;
    RecordingShortcutController& recordingShortcuts;
    // Shows the program file in the file manager; null: the desktop's file manager over D-Bus.
    FileReveal* reveal = nullptr;
    // Pause between two probes while the Permissions step shows.
    int pollIntervalMs = 1200;

    static OnboardingServices shared();
    static OnboardingServices shared(AppLifecyclePreferences& lifecycle);
};
