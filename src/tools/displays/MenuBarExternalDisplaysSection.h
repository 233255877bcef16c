#pragma once

#include <QHash>
#include <QWidget>

#include <functional>

class DisplayManager;
class ElidedLabel;
class LocalizationCenter;
class QLabel;
class QSlider;
class QToolButton;
class QVBoxLayout;
class StudioButton;

// The menu-bar panel's compact controls for external displays: per display a
// brightness slider, a volume slider with a mute button, a HiDPI badge and a
// power button; per turned-off display a button that turns it back on; and a
// link to the Displays page. Draws nothing while there is neither. Reads the
// shared manager and calls its operations; keeps nothing of its own.
class MenuBarExternalDisplaysSection : public QWidget {
    Q_OBJECT
public:
    MenuBarExternalDisplaysSection(std::function<void()> openDisplaysTool, DisplayManager& manager,
                                   LocalizationCenter& l10n, QWidget* parent = nullptr);

    // Whether the section has anything to show.
    static bool hasContent(const DisplayManager& manager);

    struct DisplayRow {
        QWidget* row = nullptr;
        ElidedLabel* name = nullptr;
        QToolButton* hiDPI = nullptr;
        QToolButton* power = nullptr;
        QSlider* brightness = nullptr;
        QLabel* brightnessPercent = nullptr;
        QWidget* volumeLine = nullptr;
        QToolButton* mute = nullptr;
        QSlider* volume = nullptr;
        QLabel* volumeValue = nullptr;
    };
    QLabel* headerLabel() const { return header_; }
    QToolButton* displaysButton() const { return displaysButton_; }
    // The rows of the external displays, in the manager's order.
    QList<DisplayRow> displayRows() const;
    // The "Turn On" buttons of the turned-off displays, in the manager's order.
    QList<StudioButton*> turnOnButtons() const;

private:
    DisplayRow makeRow(quint32 id);
    // Fonts, colours and fixed texts of a row: once made and on a new language or theme.
    void styleRow(DisplayRow& row);
    // What reads the display's state.
    void updateRow(DisplayRow& row, quint32 id);
    void applyDisplays();
    void applyTurnedOff();
    void applyTexts();

    std::function<void()> openDisplaysTool_;
    DisplayManager& manager_;
    LocalizationCenter& l10n_;
    QWidget* content_ = nullptr;
    QLabel* header_ = nullptr;
    QToolButton* displaysButton_ = nullptr;
    QVBoxLayout* rowsColumn_ = nullptr;
    QVBoxLayout* offColumn_ = nullptr;
    QList<quint32> order_;
    QHash<quint32, DisplayRow> rows_;
    QList<QWidget*> offRows_;
};
