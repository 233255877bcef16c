#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class SettingsStore;

// Marks an English text kept in a table and looked up later with localized().
#define BRIMORA_TEXT(text) QStringLiteral(text)

// The user's language choice, stored under "brimora.language".
enum class AppLanguage { system, english, vietnamese };

QString toString(AppLanguage language);
// "system", any unknown text and nothing all read as system.
AppLanguage appLanguageFromStored(const QString& stored);
// The label the settings offer for a choice (looked up before it is shown).
QString appLanguageLabel(AppLanguage language);

// The text lookup every user-visible string goes through. English text is the
// key; the Vietnamese table answers when Vietnamese is in force, the table of
// dotted keys gives their English text, anything else comes back as given.
class LocalizationCenter : public QObject {
    Q_OBJECT
public:
    using PreferredLanguages = std::function<QStringList()>;

    explicit LocalizationCenter(SettingsStore& settings,
                                PreferredLanguages preferredLanguages = &LocalizationCenter::systemPreferredLanguages,
                                QObject* parent = nullptr);
    ~LocalizationCenter() override;
    static LocalizationCenter& shared();

    AppLanguage language() const { return language_; }
    // Stores the choice (also when it is unchanged) and recomputes the language in force.
    void setLanguage(AppLanguage language);
    // english or vietnamese, never system.
    AppLanguage effectiveLanguage() const { return effectiveLanguage_; }

    QString localized(const QString& key) const;
    // For work off the GUI thread: the answer for the state of the last refresh.
    static QString localizedNonisolated(const QString& key);

    // How long ago (or ahead) date is, seen from reference, in the language in force.
    QString relativeDateString(const QDateTime& date, const QDateTime& reference) const;

    void saveLanguage();
    void refreshEffectiveLanguage();

    // A fresh copy of the Vietnamese table from its resource.
    static QHash<QString, QString> makeVietnameseTable();
    static const QHash<QString, QString>& fallbackTable();
    // The desktop's preferred languages: LANGUAGE, LC_ALL, LC_MESSAGES, LANG.
    static QStringList systemPreferredLanguages();

Q_SIGNALS:
    void languageChanged();
    void effectiveLanguageChanged();

private:
    class RelativeFormatters;

    SettingsStore& settings_;
    PreferredLanguages preferredLanguages_;
    AppLanguage language_ = AppLanguage::system;
    AppLanguage effectiveLanguage_ = AppLanguage::english;
    QHash<QString, QString> viTable_;
    std::unique_ptr<RelativeFormatters> formatters_;
};

// Shorthand for LocalizationCenter::shared().localized(key).
QString localized(const QString& key);

// Runs apply now and again whenever the language in force changes, for as long
// as context lives: how a view keeps its texts in the current language.
void bindLocalizedTexts(QObject* context, std::function<void()> apply);
