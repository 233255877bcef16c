#include "shell/settings/GeneralSettingsFixture.h"

#include "shell/settings/GeneralChipGroup.h"
#include "ui/controls/StudioChipButton.h"

void GeneralSettingsFixture::SetUp()
{
    JobEngineFixture::SetUp();
    startEngine();
    l10n.setLanguage(AppLanguage::english);
    lifecycle = std::make_unique<AppLifecyclePreferences>(
        store, LoginItem(autostartFolder(), QStringLiteral("/usr/bin/brimora")));
}

void GeneralSettingsFixture::TearDown()
{
    tab.reset();
    lifecycle.reset();
}

void GeneralSettingsFixture::openTab(FinderQuickActionInstaller installer)
{
    tab.reset();
    GeneralSettingsServices services{*lifecycle, theme, l10n, *engine,
                                     [this](QWidget*) {
                                         ++chooserCalls;
                                         return chosenFolder;
                                     },
                                     std::move(installer)};
    tab = std::make_unique<GeneralSettingsTab>(std::move(services));
    tab->resize(840, 610);
    tab->show();
    tab->syncOnAppear();
}

QStringList GeneralSettingsFixture::selectedChips(const GeneralChipGroup* group)
{
    QStringList names;
    for (const StudioChipButton* chip : group->chips())
        if (chip->isSelected())
            names << chip->objectName();
    return names;
}

StudioChipButton* GeneralSettingsFixture::chip(const GeneralChipGroup* group, const QString& englishLabel)
{
    for (StudioChipButton* chip : group->chips())
        if (chip->objectName() == englishLabel)
            return chip;
    return nullptr;
}
