#pragma once

#include "shell/settings/GeneralSettingsServices.h"
#include "ui/controls/StudioCard.h"

class JobEngine;
class ElidedLabel;
class StudioButton;
class StudioToggleRow;

// Where finished files go: shown in the file manager or not, and beside their
// input or in a folder the user chose. The chosen folder lives in the job engine;
// the card only remembers whether its toggle is on and the path it shows.
class GeneralOutputFolderCard : public StudioCard {
    Q_OBJECT
public:
    GeneralOutputFolderCard(JobEngine& engine, GeneralSettingsServices::FolderChooser chooseFolder,
                            ThemeManager& theme, LocalizationCenter& l10n, QWidget* parent = nullptr);

    // Takes the engine's custom folder, when it has one.
    void syncOnAppear();

    bool useCustomFolder() const { return useCustomFolder_; }
    const QString& customPath() const { return customPath_; }
    // What the user's switch does; a cancelled chooser turns it back off.
    void customFolderToggleChanged(bool on);
    void chooseOutputFolder();

    StudioToggleRow* revealRow() const { return revealRow_; }
    StudioToggleRow* customFolderRow() const { return customRow_; }
    QWidget* folderRow() const { return folderRow_; }
    ElidedLabel* pathLabel() const { return pathLabel_; }
    StudioButton* chooseButton() const { return chooseButton_; }

private:
    void retranslate();
    void render();
    std::optional<QString> askForFolder();

    JobEngine& engine_;
    GeneralSettingsServices::FolderChooser chooseFolder_;
    LocalizationCenter& l10n_;
    bool useCustomFolder_ = false;
    QString customPath_;
    StudioToggleRow* revealRow_ = nullptr;
    StudioToggleRow* customRow_ = nullptr;
    QWidget* folderRow_ = nullptr;
    ElidedLabel* pathLabel_ = nullptr;
    StudioButton* chooseButton_ = nullptr;
};
