#pragma once

#include "services/theme/ToolTheme.h"
#include "ui/controls/StudioCard.h"

#include <QHash>
#include <QSet>
#include <QStringList>

class LocalizationCenter;
class PlainSymbolButton;
class QLabel;
class StudioButton;
class ThemeManager;

// The protected keys ordered by their remembered names (the key itself where
// none was remembered), compared without case in the UI's language.
QStringList sortedProtectedKeys(const QSet<QString>& keys, const QHash<QString, QString>& displayNames);

// One protected application: a shield, its name and a button that unprotects it.
class ProtectedAppChip : public QWidget {
    Q_OBJECT
public:
    ProtectedAppChip(const QString& key, const QString& name, const ToolTheme& theme, double scale,
                     QWidget* parent = nullptr);
    const QString& key() const { return key_; }
    QLabel* nameLabel() const { return name_; }
    PlainSymbolButton* removeButton() const { return remove_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString key_;
    QColor primary_;
    QLabel* name_ = nullptr;
    PlainSymbolButton* remove_ = nullptr;
};

// The running-apps tab's third card: the applications the user protected, as
// chips, with a way to remove one or all, and what protection means.
class ProtectedAppsCard : public StudioCard {
    Q_OBJECT
public:
    ProtectedAppsCard(ToolTheme theme, ThemeManager& themeManager, LocalizationCenter& l10n, QWidget* parent = nullptr);

    void setState(const QSet<QString>& keys, const QHash<QString, QString>& displayNames);
    void applyTexts();

    QLabel* noteLabel() const { return note_; }
    StudioButton* clearAllButton() const { return clearAll_; }
    QLabel* hintLabel() const { return hint_; }
    const QList<ProtectedAppChip*>& chips() const { return chips_; }

Q_SIGNALS:
    void unprotectRequested(const QString& key);
    void clearAllRequested();

private:
    ToolTheme theme_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    QLabel* note_ = nullptr;
    StudioButton* clearAll_ = nullptr;
    QWidget* flow_ = nullptr;
    QLabel* hint_ = nullptr;
    QList<ProtectedAppChip*> chips_;
    // Each shown key followed by its name.
    QStringList shown_;
};
