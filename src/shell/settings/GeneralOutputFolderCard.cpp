/*
 * Builds the card that decides where finished files are saved and keeps its two switches in step
 * with the job engine. A user's change goes to engine_ first or is undone, and render then draws
 * the card from useCustomFolder_ and customPath_. Values read back from the engine are set with
 * signals blocked, so showing a value is not mistaken for a click. The texts start empty, so the
 * constructor has to end with retranslate, which itself ends in render.
 */
#include "shell/settings/GeneralOutputFolderCard.h"

#include "framework/jobs/JobEngine.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ToolTheme.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioToggleRow.h"
#include "ui/pages/ElidedLabel.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

GeneralOutputFolderCard::GeneralOutputFolderCard(JobEngine& engine, GeneralSettingsServices::FolderChooser chooseFolder,
                                                 ThemeManager& theme, LocalizationCenter& l10n, QWidget* parent)
    : StudioCard(QString(), QStringLiteral("folder.fill"), ToolTheme::accent().primary, 12, theme, parent),
      engine_(engine), chooseFolder_(std::move(chooseFolder)), l10n_(l10n)
{
    setObjectName(QStringLiteral("outputFolderCard"));
    contentLayout()->setSpacing(7);
    const QColor accent = ToolTheme::accent().primary;

    revealRow_ = new StudioToggleRow(QString(), std::nullopt, engine_.autoRevealInFileManager(), accent, nullptr, theme, this);
    revealRow_->setObjectName(QStringLiteral("autoRevealRow"));
    // Starts off whatever the engine holds; syncOnAppear switches it on if the engine already has
    // a custom folder.
    customRow_ = new StudioToggleRow(QString(), std::nullopt, false, accent, nullptr, theme, this);
    customRow_->setObjectName(QStringLiteral("customFolderRow"));

    folderRow_ = new QWidget(this);
    auto* row = new QHBoxLayout(folderRow_);
    row->setContentsMargins(0, 0, 0, 0);
    pathLabel_ = new ElidedLabel(folderRow_);
    pathLabel_->setObjectName(QStringLiteral("customFolderPath"));
    // A long path keeps its start and its folder name.
    pathLabel_->setElideMode(Qt::ElideMiddle);
    chooseButton_ = new StudioButton(QString(), StudioSecondaryButtonStyle{false, accent, false}, theme, folderRow_);
    chooseButton_->setObjectName(QStringLiteral("chooseOutputFolder"));
    chooseButton_->setControlSize(StudioControlSize::small);
    // The label takes the spare width, so the button keeps its own size and stays at the right
    // edge.
    row->addWidget(pathLabel_, 1);
    row->addWidget(chooseButton_);

    contentLayout()->addWidget(revealRow_);
    contentLayout()->addWidget(customRow_);
    contentLayout()->addWidget(folderRow_);
    contentLayout()->addStretch(1);

    connect(revealRow_, &StudioToggleRow::toggled, &engine_, &JobEngine::setAutoRevealInFileManager);
    // The engine's value can also change outside this card. The blocker keeps setOn from sending
    // that value back into setAutoRevealInFileManager.
    connect(&engine_, &JobEngine::autoRevealInFileManagerChanged, this,
            [this] {
                const QSignalBlocker blocker(revealRow_);
                revealRow_->setOn(engine_.autoRevealInFileManager());
            });
    connect(customRow_, &StudioToggleRow::toggled, this, &GeneralOutputFolderCard::customFolderToggleChanged);
    connect(chooseButton_, &StudioButton::clicked, this, &GeneralOutputFolderCard::chooseOutputFolder);
    // The captured theme is also the sender, and this is the context object, so the lambda cannot
    // run once either is gone.
    connect(&theme, &ThemeManager::fontSizeChanged, this, [this, &theme] {
        pathLabel_->setFont(studioFont(StudioTextStyle::subtitle, theme.fontScale()));
    });
    pathLabel_->setFont(studioFont(StudioTextStyle::subtitle, theme.fontScale()));
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, &GeneralOutputFolderCard::retranslate);
    retranslate();
}

void GeneralOutputFolderCard::syncOnAppear()
{
    {
        const QSignalBlocker blocker(revealRow_);
        revealRow_->setOn(engine_.autoRevealInFileManager());
    }
    const OutputDestination& destination = engine_.outputPolicy().destination;
    if (destination.kind() == OutputDestination::Kind::customFolder) {
        // Both at once, so the toggle finds a path and asks for no folder.
        customPath_ = destination.folder().toLocalFile();
        useCustomFolder_ = true;
    }
    render();
}

// Switching off forgets the path and clears the engine's folder. Switching on without a path asks
// for one; if the user cancels, useCustomFolder_ goes true, then false again, the second render
// puts the switch back, and the engine is never called.
void GeneralOutputFolderCard::customFolderToggleChanged(bool on)
{
    // Being told the state already held must not clear the path or open the chooser again.
    if (on == useCustomFolder_)
        return;
    if (!on) {
        useCustomFolder_ = false;
        customPath_.clear();
        engine_.setOutputFolder(std::nullopt);
        render();
        return;
    }
    useCustomFolder_ = true;
    // Drawn before the chooser opens, so the folder row is already visible behind a modal dialog.
    render();
    // A path held here came from the engine or was given to it when chosen, so there is nothing to
    // ask or to set.
    if (!customPath_.isEmpty())
        return;
    if (const std::optional<QString> folder = askForFolder()) {
        engine_.setOutputFolder(QUrl::fromLocalFile(*folder));
        customPath_ = *folder;
    } else {
        useCustomFolder_ = false;
    }
    render();
}

// Replaces the folder but leaves the switch alone. Cancelling keeps the former folder both in the
// engine and on the label.
void GeneralOutputFolderCard::chooseOutputFolder()
{
    if (const std::optional<QString> folder = askForFolder()) {
        engine_.setOutputFolder(QUrl::fromLocalFile(*folder));
        customPath_ = *folder;
        render();
    }
}

// Folds three cases into "no folder": no chooser was supplied, the user cancelled, or the chooser
// returned an empty path. Callers can therefore use a returned path without checking it.
std::optional<QString> GeneralOutputFolderCard::askForFolder()
{
    // Calling an empty std::function throws, so a missing chooser counts as a cancel.
    if (!chooseFolder_)
        return std::nullopt;
    // The top-level window is the parent, so a dialog belongs to the whole window and not to this
    // card.
    std::optional<QString> folder = chooseFolder_(window());
    if (folder && folder->isEmpty())
        return std::nullopt;
    return folder;
}

void GeneralOutputFolderCard::render()
{
    {
        // The switch follows the state here; without the blocker setOn could call
        // customFolderToggleChanged again.
        const QSignalBlocker blocker(customRow_);
        customRow_->setOn(useCustomFolder_);
    }
    folderRow_->setVisible(useCustomFolder_);
    pathLabel_->setText(customPath_.isEmpty() ? l10n_.localized(QStringLiteral("Not selected")) : customPath_);
    // The label may cut the path in the middle, so the tooltip carries it whole; with an empty
    // path there is no tooltip.
    pathLabel_->setToolTip(customPath_);
}

void GeneralOutputFolderCard::retranslate()
{
    setTitle(l10n_.localized(QStringLiteral("Output Folder")));
    revealRow_->setTitle(l10n_.localized(QStringLiteral("Show saved files in the file manager automatically")));
    customRow_->setTitle(l10n_.localized(QStringLiteral("Save processed files to custom folder")));
    chooseButton_->setText(l10n_.localized(QStringLiteral("Choose…")));
    // The "Not selected" text is chosen in render, so a language change has to pass through it
    // too.
    render();
}
