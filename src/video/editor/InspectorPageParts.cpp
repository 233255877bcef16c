#include "video/editor/InspectorPageParts.h"

#include "services/localization/LocalizationCenter.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ToolTheme.h"
#include "ui/controls/StudioButton.h"
#include "ui/pages/StatusColors.h"
#include "video/editor/StudioInspectorPane.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace InspectorPageParts {

QComboBox* picker(const std::vector<std::pair<QString, QVariant>>& options, std::function<void(const QVariant&)> chose,
                  QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    for (const auto& [label, value] : options)
        combo->addItem(label, value);
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [combo, chose = std::move(chose)](int index) {
        if (index >= 0)
            chose(combo->itemData(index));
    });
    return combo;
}

void showPickerValue(QComboBox* picker, const QVariant& value)
{
    const QSignalBlocker quiet(picker);
    picker->setCurrentIndex(picker->findData(value));
}

StudioButton* cancelButton(StudioInspectorPane& pane, QWidget* parent)
{
    ThemeManager& themeManager = pane.themeManager();
    const auto style = [&themeManager] {
        return StudioSecondaryButtonStyle{false, StatusColors::red(themeManager.preferredColorScheme()), false};
    };
    auto* button = new StudioButton(localized(BRIMORA_TEXT("Cancel")), style(), themeManager, parent);
    button->setControlSize(StudioControlSize::mini);
    QObject::connect(&themeManager, &ThemeManager::themeChanged, button, [button, style] { button->setStyle(style()); });
    return button;
}

StudioButton* defaultAccentButton(const QString& englishTitle, StudioInspectorPane& pane, QWidget* parent)
{
    auto* button = new StudioButton(localized(englishTitle),
                                    StudioSecondaryButtonStyle{false, ToolTheme::accent().primary, false},
                                    pane.themeManager(), parent);
    button->setControlSize(StudioControlSize::small);
    return button;
}

} // namespace InspectorPageParts
