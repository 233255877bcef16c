#pragma once

#include <QColor>
#include <QObject>

#include <optional>

// What the desktop says about its look: whether it prefers dark, and its accent
// colour when it tells one. Answers may come late; until then prefersDark() is false.
class SystemAppearanceSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool prefersDark() const = 0;
    virtual std::optional<QColor> accentColor() const = 0;

Q_SIGNALS:
    void prefersDarkChanged();
    void accentColorChanged();
};
