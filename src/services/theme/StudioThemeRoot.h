#pragma once

#include <QObject>

class ThemeManager;

// Turns the theme into what every window shows: the application palette for the
// colour scheme (Highlight = the accent) and the base font at the user's scale.
// Installed once on the application; it re-applies at once on every theme change,
// so open windows repaint and windows made later start themed.
class StudioThemeRoot : public QObject {
    Q_OBJECT
public:
    explicit StudioThemeRoot(ThemeManager& theme, QObject* parent = nullptr);

    // The root of the running application (made on first call, owned by it).
    static StudioThemeRoot& install(ThemeManager& theme);

    void apply();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ThemeManager& theme_;
};
