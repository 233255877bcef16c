#pragma once

#include <QWidget>

class ColorPickerController;
class QuickScratchpadController;
class KeepAwakeController;
class LocalizationCenter;
class QScrollArea;
class StudioCard;
class ThemeManager;
class ToolRegistry;

// Every tool's shortcut card, in registry order, then the quick utilities'
// card. Each tool supplies its own view; the tab only frames it in a card with
// the tool's title, symbol and colour.
class ShortcutSettingsTab : public QWidget {
    Q_OBJECT
public:
    explicit ShortcutSettingsTab(QWidget* parent = nullptr);
    // Null controllers stand for the shared ones.
    ShortcutSettingsTab(const ToolRegistry& registry, ThemeManager& themeManager, LocalizationCenter& l10n,
                        QWidget* parent = nullptr, KeepAwakeController* keepAwake = nullptr,
                        ColorPickerController* colorPicker = nullptr,
                        QuickScratchpadController* scratchpad = nullptr);

    static constexpr int columnSpacing = 14;
    static constexpr int columnMargin = 18;
    static constexpr double cardPadding = 14;

    // The cards shown now, top to bottom.
    QList<StudioCard*> cards() const;

private:
    // Builds every card anew: titles are looked up again and each tool makes a fresh view.
    void rebuild();

    const ToolRegistry& registry_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    KeepAwakeController* keepAwake_;
    ColorPickerController* colorPicker_;
    QuickScratchpadController* scratchpad_;
    QScrollArea* scroll_ = nullptr;
};
