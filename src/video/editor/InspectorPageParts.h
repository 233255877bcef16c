#pragma once

#include "ui/controls/ContinuousRange.h"
#include "ui/controls/StudioButtonStyles.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class InspectorSliderRow;
class QComboBox;
class QLabel;
class QVBoxLayout;
class QWidget;
class StudioButton;
class StudioCard;
class StudioInspectorPane;
class StudioToggleRow;

// The pieces the inspector's tabs are made of.
// Every bound control reads through get at each refresh of the pane and writes
// through set once per change the user makes; a refresh never writes.
namespace InspectorPageParts {

// What the recording's side data gives the tabs: 0 and false while it is not loaded.
int clickCount(const StudioInspectorPane& pane);
int shortcutCount(const StudioInspectorPane& pane);
bool cursorHiddenInVideo(const StudioInspectorPane& pane);
bool hasCameraTrack(const StudioInspectorPane& pane);

// A card with the title as given (looked up by the caller), added to the page; its content stack has the spacing.
StudioCard* card(StudioInspectorPane& pane, QVBoxLayout* page, const QString& title, const QString& symbol,
                 const QColor& accent, double padding, int spacing);
// A secondary-style button with a looked-up title, not active, in the accent
// (by default the neutral accent of the default tool theme).
StudioButton* button(StudioInspectorPane& pane, const QString& englishTitle, StudioControlSize size, QWidget* parent,
                     std::optional<QColor> accent = std::nullopt);
// A looked-up caption text in the secondary colour, shown as plain text.
QLabel* note(StudioInspectorPane& pane, const QString& englishText, QWidget* parent);

InspectorSliderRow* slider(StudioInspectorPane& pane, QVBoxLayout* layout, const QString& englishTitle,
                           std::optional<QString> format, const QString& suffix, double multiplier,
                           ContinuousRange range, std::function<double()> get, std::function<void(double)> set);
// A switch row; the title is shown as given (already looked up and filled).
StudioToggleRow* toggle(StudioInspectorPane& pane, QVBoxLayout* layout, const QString& title,
                        std::function<bool()> get, std::function<void(bool)> set);

// A picker over the options (shown label, stored value); choosing one calls chose
// with its value. Showing a value never calls it.
QComboBox* picker(const std::vector<std::pair<QString, QVariant>>& options, std::function<void(const QVariant&)> chose,
                  QWidget* parent);
// Selects the option of the value, or none when no option has it.
void showPickerValue(QComboBox* picker, const QVariant& value);

// The widget, given an object name by which the tab's controls are found again.
template <typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The mini red "Cancel" beside a running task's progress.
StudioButton* cancelButton(StudioInspectorPane& pane, QWidget* parent);

// A picker over fixed options (untranslated title, value) in a labelled row.
QComboBox* picker(StudioInspectorPane& pane, QVBoxLayout* layout, const QString& englishLabel,
                  const QList<std::pair<QString, int>>& options, std::function<int()> get,
                  std::function<void(int)> set);
// The row a picker sits in (its labelled row).
QWidget* rowOf(QComboBox* picker);

} // namespace InspectorPageParts
