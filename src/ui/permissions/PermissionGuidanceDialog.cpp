/*
 * Explains in a modal dialog how to enable one permission: its badge, title and reason on top,
 * then a card with the steps and, where there is one, a command to copy. The constructor decides
 * once whether the command row exists, and the later updates check for it. Language changes go to
 * applyTexts(), theme and palette changes to applyTheme(). The dialog changes nothing on the
 * system; the user runs the command.
 */
#include "ui/permissions/PermissionGuidanceDialog.h"

#include "framework/PermissionPresentation.h"
#include "framework/PermissionTheme.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioCard.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/controls/ToolIconBadge.h"
#include "ui/pages/PageSurface.h"
#include "ui/permissions/PermissionGuidance.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>

namespace {
constexpr int dialogWidth = 460;

QLabel* wrappedLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    // Plain text keeps characters such as < and & from being read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

void setTextColor(QLabel* label, const QColor& color)
{
    // Works on a copy of the palette so that only the text colour changes.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}
} // namespace

PermissionGuidanceDialog::PermissionGuidanceDialog(Permission permission, QWidget* parent)
    : PermissionGuidanceDialog(permission, ThemeManager::shared(), LocalizationCenter::shared(), parent)
{
}

PermissionGuidanceDialog::PermissionGuidanceDialog(Permission permission, ThemeManager& themeManager,
                                                   LocalizationCenter& l10n, QWidget* parent)
    : QDialog(parent)
    , permission_(permission)
    , themeManager_(themeManager)
    , l10n_(l10n)
{
    setObjectName(QStringLiteral("permissionGuidance"));
    // The dialog deletes itself when closed, also through Done, so it must be created with new and
    // a caller must not use its pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    // With a parent only that window and its ancestors are blocked; without one there is no window
    // to attach to, so the whole application is.
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // A fixed width; the height follows the wrapped texts when the dialog is first shown.
    setFixedWidth(dialogWidth);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(12);
    badge_ = new ToolIconBadge(permissionSymbolName(permission_), permissionTheme(permission_), 34, false,
                               themeManager_, this);
    heading->addWidget(badge_, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = wrappedLabel(this);
    reason_ = wrappedLabel(this);
    texts->addWidget(title_);
    texts->addWidget(reason_);
    heading->addLayout(texts, 1);
    column->addLayout(heading);

    card_ = new StudioCard(std::nullopt, std::nullopt, ToolTheme::accent().primary, 14, themeManager_, this);
    steps_ = wrappedLabel(card_);
    card_->contentLayout()->addWidget(steps_);
    // The command is not translated, so it is read once here and a language change leaves it
    // alone.
    const QString command = permissionGuidance(permission_).command;
    // For camera this adds the label and the copy button; for microphone the command is empty, and
    // command_ and copy_ stay null. Later code has to check them before use.
    if (!command.isEmpty()) {
        auto* commandRow = new QHBoxLayout;
        commandRow->setSpacing(10);
        command_ = new QLabel(command, card_);
        command_->setTextFormat(Qt::PlainText);
        // Lets the user select part of the command by hand besides copying it whole.
        command_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        commandRow->addWidget(command_, 1);
        copy_ = new StudioButton(QString(), StudioSecondaryButtonStyle{}, themeManager_, card_);
        copy_->setControlSize(StudioControlSize::small);
        commandRow->addWidget(copy_, 0, Qt::AlignVCenter);
        card_->contentLayout()->addLayout(commandRow);
        // The lambda captures the string by value because the local variable is gone by the time
        // the button is clicked.
        connect(copy_, &QAbstractButton::clicked, this,
                [command] { QGuiApplication::clipboard()->setText(command); });
    }
    column->addWidget(card_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    done_ = new StudioButton(QString(), StudioPrimaryButtonStyle{}, themeManager_, this);
    done_->setControlSize(StudioControlSize::regular);
    buttons->addWidget(done_);
    column->addLayout(buttons);
    connect(done_, &QAbstractButton::clicked, this, &QDialog::accept);

    // Must follow the creation of all widgets: both functions use most of them without a null
    // check.
    applyTexts();
    applyTheme();
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, &PermissionGuidanceDialog::applyTexts);
    connect(&themeManager_, &ThemeManager::themeChanged, this, &PermissionGuidanceDialog::applyTheme);
}

void PermissionGuidanceDialog::applyTexts()
{
    setWindowTitle(l10n_.localized(permissionTitle(permission_)));
    title_->setText(l10n_.localized(permissionTitle(permission_)));
    reason_->setText(l10n_.localized(permissionReason(permission_)));
    // The guidance is fetched again in English and looked up each time, so the text follows the
    // current language.
    steps_->setText(l10n_.localized(permissionGuidance(permission_).steps));
    if (copy_)
        copy_->setText(l10n_.localized(QStringLiteral("Copy Command")));
    done_->setText(l10n_.localized(QStringLiteral("Done")));
}

void PermissionGuidanceDialog::applyTheme()
{
    const double scale = themeManager_.fontScale();
    title_->setFont(studioFont(StudioTextStyle::cardTitle, scale, QFont::DemiBold));
    reason_->setFont(studioFont(StudioTextStyle::subtitle, scale));
    steps_->setFont(studioFont(StudioTextStyle::body, scale));
    // A fixed-width style sets the command apart from the prose of the steps.
    if (command_)
        command_->setFont(studioFont(StudioTextStyle::mono, scale));
    const QColor primary = StudioControlColors::primaryOf(*this);
    setTextColor(title_, primary);
    setTextColor(steps_, primary);
    // The command gets the same colour as the steps; only the reason is toned down with the
    // secondary colour.
    if (command_)
        setTextColor(command_, primary);
    setTextColor(reason_, StudioControlColors::secondaryOf(*this));
    update();
}

void PermissionGuidanceDialog::paintEvent(QPaintEvent*)
{
    // Fills the dialog with the same colour function as the tool pages, evaluated at each paint so
    // that it follows the scheme.
    QPainter(this).fillRect(rect(), studioPageColor(StudioControlColors::colorSchemeOf(*this)));
}

void PermissionGuidanceDialog::changeEvent(QEvent* event)
{
    // done_ is the last widget the constructor creates, so once it is set the others that
    // applyTheme() needs are there too. Earlier palette events need no handling, as the
    // constructor applies the theme itself.
    if (event->type() == QEvent::PaletteChange && done_)
        applyTheme();
    QDialog::changeEvent(event);
}
