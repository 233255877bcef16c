#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <utility>
#include <vector>

class QComboBox;
class QWidget;
class StudioButton;
class StudioInspectorPane;

// Pieces the captions and export tabs share.
namespace InspectorPageParts {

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
// A small bordered button in the default tool colour, its title looked up.
StudioButton* defaultAccentButton(const QString& englishTitle, StudioInspectorPane& pane, QWidget* parent);

} // namespace InspectorPageParts
