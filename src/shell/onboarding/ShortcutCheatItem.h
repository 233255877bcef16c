#pragma once

#include <QStringList>
#include <QWidget>

class KeycapBadge;
class QLabel;
class ThemeManager;

// One row of the guide's shortcut cheat sheet: the key caps and what they do.
// The title comes already looked up.
class ShortcutCheatItem : public QWidget {
    Q_OBJECT
public:
    ShortcutCheatItem(QStringList keys, QString title, ThemeManager& themeManager, QWidget* parent = nullptr);

    static constexpr double cornerRadius = 8;
    static constexpr int minimumHeight = 42;

    const QStringList& keys() const { return keys_; }
    QString title() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyStyle();

    QStringList keys_;
    ThemeManager& themeManager_;
    QLabel* titleLabel_ = nullptr;
};
