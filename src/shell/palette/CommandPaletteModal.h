#pragma once

#include <QWidget>

// The keyboard-first launcher laid over the Studio's content: every registered
// tool and the everyday actions, filtered as the user types. It fills its
// parent; the shell creates it when the palette opens and deletes it when it closes.
class CommandPaletteModal : public QWidget {
    Q_OBJECT
public:
    explicit CommandPaletteModal(QWidget* parent);

Q_SIGNALS:
    // Escape, a click on the backdrop, or a row about to run.
    void dismissRequested();
};
