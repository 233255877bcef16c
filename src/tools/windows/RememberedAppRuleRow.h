#pragma once

#include "services/theme/ToolTheme.h"
#include "tools/windows/AppWindowRule.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QWidget>

#include <functional>

class ElidedLabel;
class QLabel;
class QMenu;
class StudioIconButton;
class StudioSymbolView;

// The capsule that shows a rule's action and opens the menu of the actions a
// rule can hold.
class RuleActionMenuButton : public QAbstractButton {
    Q_OBJECT
public:
    RuleActionMenuButton(const AppWindowRule& rule, ToolTheme theme, std::function<void(WindowAction)> onSelect,
                         QWidget* parent = nullptr);

    QString labelText() const;
    QMenu* menu() const { return menu_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;
    AppWindowRule rule_;
    ToolTheme theme_;
    QMenu* menu_ = nullptr;
};

// One remembered rule: its application (a double click puts the window back),
// the display setup it was made for, its action with a menu to change it,
// and a button that deletes it. The row only calls back; the page acts.
class RememberedAppRuleRow : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> onRestore;
        std::function<void(WindowAction)> onSelectAction;
        std::function<void()> onRemove;
    };

    RememberedAppRuleRow(AppWindowRule rule, ToolTheme theme, Callbacks callbacks, QWidget* parent = nullptr);

    // The application's icon from its desktop entry, looked up once per id;
    // null when there is none.
    static QPixmap applicationIcon(const QString& bundleID);

    const AppWindowRule& rule() const { return rule_; }
    bool showsFallbackIcon() const { return fallbackIcon_ != nullptr; }
    QWidget* applicationPart() const { return appPart_; }
    ElidedLabel* nameLabel() const { return name_; }
    QLabel* contextLabel() const { return context_; }
    RuleActionMenuButton* actionButton() const { return actionButton_; }
    StudioIconButton* removeButton() const { return remove_; }
    bool isLeftHovered() const { return isLeftHovered_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setLeftHovered(bool hovered);

    AppWindowRule rule_;
    ToolTheme theme_;
    Callbacks callbacks_;
    QWidget* appPart_ = nullptr;
    StudioSymbolView* fallbackIcon_ = nullptr;
    ElidedLabel* name_ = nullptr;
    QLabel* context_ = nullptr;
    RuleActionMenuButton* actionButton_ = nullptr;
    StudioIconButton* remove_ = nullptr;
    bool isLeftHovered_ = false;
};
