#pragma once

#include <QObject>
#include <QString>

// The text lookup every user-visible string goes through. English text is the
// key; the Vietnamese table arrives with the language settings, so for now every
// lookup answers the English text.
class LocalizationCenter : public QObject {
    Q_OBJECT
public:
    static LocalizationCenter& shared();

    QString localized(const QString& key) const;
};

// Shorthand for LocalizationCenter::shared().localized(key).
QString localized(const QString& key);
