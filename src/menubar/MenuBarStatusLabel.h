#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// The phases of a recording session, as the recording store publishes them.
enum class RecordingPhase { idle, selectingArea, countingDown, starting, recording, stopping };

// What Brimora's tray icon shows: the recording glyph while a recording runs or
// stops, the timer during a countdown, the mark with a cup while keep-awake
// holds, else the mark alone. A tray shows no text, so the recording clock
// goes into the tooltip.
struct MenuBarStatusForm {
    enum class Kind { recording, countdown, keepAwake, idle };

    Kind kind = Kind::idle;
    // Recording only.
    bool isPaused = false;
    qint64 elapsedSeconds = 0;

    // "Brimora Recording", "Brimora Countdown", "Brimora Keep Awake" or "Brimora".
    QString accessibilityLabel() const;
    // The label, and while recording " · " and the clock.
    QString toolTip() const;
    // The symbol drawn for the form; empty for idle.
    QString symbol() const;

    friend bool operator==(const MenuBarStatusForm&, const MenuBarStatusForm&) = default;
};

// The recording phase decides first, then keep-awake.
MenuBarStatusForm menuBarStatusForm(RecordingPhase phase, bool isPaused, qint64 elapsedSeconds,
                                    bool keepAwakeActive);

// The tray icon of a form: recording and countdown draw their glyph in place of
// the status image; keep-awake adds a cup in the lower right corner of it; idle
// is the status image itself. Glyphs take the ink of the status image.
QIcon composeMenuBarStatusIcon(const MenuBarStatusForm& form, const QIcon& statusImage, const QColor& ink);
