#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <expected>

// Puts Brimora's quick actions into the desktop's file managers, so that a
// right click on selected files can hand them to a tool.
class FinderQuickActionInstaller {
public:
    struct ActionSpec {
        QString name;
        QString toolID;
        QStringList mimeTypes;
    };
    static const QList<ActionSpec>& actionSpecs();

    // Defaults: the user's home and data folders from the environment.
    explicit FinderQuickActionInstaller(QString homeFolder = {}, QString dataHome = {});

    // Writes every action; the number written, or the first failure's description.
    // Blocking file work: run it off the GUI thread.
    std::expected<int, QString> install() const;
    // The folder that holds the installed actions (created when missing).
    QString servicesFolder() const;
    // Opens that folder in the file manager.
    void revealServicesFolder() const;

private:
    QString home_;
    QString dataHome_;
};
