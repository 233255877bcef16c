#include "tools/disk/pages/DiskPagePieces.h"

#include "platform/linux/FileManagerReveal.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/permissions/PermissionRequests.h"

#include <QLabel>

namespace DiskPagePieces {

QLabel* label(QWidget* parent, const QFont& font, const QColor& color)
{
    auto* text = new QLabel(parent);
    text->setFont(font);
    text->setTextFormat(Qt::PlainText);
    setLabelColor(text, color.isValid() ? color : StudioControlColors::secondaryOf(*parent));
    return text;
}

void setLabelColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

QLabel* capsule(QWidget* parent, const QFont& font, double fillOpacity, double horizontalPadding,
                double verticalPadding)
{
    auto* text = new QLabel(parent);
    text->setFont(font);
    text->setTextFormat(Qt::PlainText);
    text->setContentsMargins(int(horizontalPadding), int(verticalPadding), int(horizontalPadding),
                             int(verticalPadding));
    text->setProperty("capsuleOpacity", fillOpacity);
    return text;
}

void setCapsuleColor(QLabel* capsule, const QColor& color, double fillOpacity)
{
    const int radius = (capsule->sizeHint().height() + 1) / 2;
    capsule->setStyleSheet(QStringLiteral("QLabel { color: rgba(%1, %2, %3, 255); background: rgba(%1, %2, %3, %4);"
                                          " border-radius: %5px; }")
                               .arg(color.red())
                               .arg(color.green())
                               .arg(color.blue())
                               .arg(int(fillOpacity * 255))
                               .arg(radius));
    capsule->setProperty("capsuleColor", color);
}


} // namespace DiskPagePieces

void revealInFinder(const QUrl& url)
{
    // One for the process: the reveal answers asynchronously and must outlive the card.
    static auto* reveal = new FileManagerReveal();
    reveal->showItems({url});
}

void openFullDiskAccessSettings(QWidget* parent)
{
    PermissionRequests::openSystemSettings(Permission::fullDiskAccess, parent);
}
