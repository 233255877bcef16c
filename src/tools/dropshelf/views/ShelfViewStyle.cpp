/*
 * Shared building blocks for the shelf's stage views: fonts, buttons, labels, symbols and header
 * rows with one look. The scale from scaleOf is meant to be passed on to the font and symbol
 * helpers, so texts and icons grow together. Widgets are created with the given parent, which owns
 * them, while the controller is held weakly by the click handlers.
 */
#include "tools/dropshelf/views/ShelfViewStyle.h"

#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "tools/dropshelf/DropShelfFiles.h"
#include "tools/dropshelf/ScreenDropShelfController.h"
#include "tools/dropshelf/ShelfStage.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/controls/StudioIconButton.h"
#include "ui/controls/StudioSymbolView.h"
#include "ui/controls/ToolIconBadge.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ShelfViewStyle {

bool isDark(const QWidget& widget)
{
    return StudioControlColors::colorSchemeOf(widget) == ColorScheme::dark;
}

StudioSecondaryButtonStyle secondaryStyle() { return {false, appDefaultPrimary, false}; }

// Without a controller the texts keep their unscaled size.
double scaleOf(const ScreenDropShelfController* controller) { return controller ? controller->fontScale() : 1.0; }

QFont shelfFont(double base, QFont::Weight weight, double scale, bool monospaced)
{
    return studioCustomFont(base, weight, monospaced ? StudioFontDesign::monospaced : StudioFontDesign::standard,
                            false, scale);
}

StudioButton* makeButton(const QString& key, StudioControlSize size, QWidget* parent)
{
    auto* button = new StudioButton(localized(key), secondaryStyle(), parent);
    button->setControlSize(size);
    return button;
}

// The button is also the connection's context, so the handler goes when the button does. The weak
// pointer is copied into the handler, and a click after the controller is gone does nothing.
void hideShelfOnClick(QAbstractButton* button, QPointer<ScreenDropShelfController> controller)
{
    QObject::connect(button, &QAbstractButton::clicked, button, [controller] {
        if (controller)
            controller->placement().hide(true);
    });
}

ElidedLabel* shelfText(const QString& text, const QFont& font, ElidedLabel::Tone tone, QWidget* parent)
{
    auto* label = new ElidedLabel(parent);
    label->setFont(font);
    label->setText(text);
    label->setTone(tone);
    // The whole text is given to accessibility, since the label may show a shortened one.
    label->setAccessibleName(text);
    return label;
}

StudioIconButton* makeCloseButton(QWidget* parent, QPointer<ScreenDropShelfController> controller)
{
    auto* button = new StudioIconButton(QStringLiteral("xmark"), 22, false, appDefaultPrimary,
                                        localized(BRIMORA_TEXT("Close")), parent);
    button->setObjectName(QStringLiteral("stageClose"));
    return hidingShelf(button, std::move(controller));
}

// A symbol of the icon table at a text size, in a colour.
StudioSymbolView* symbolView(const QString& symbol, double base, double scale, const QColor& color, QWidget* parent)
{
    auto* view = new StudioSymbolView(symbol, studioFontSize(base, scale), parent);
    // An invalid colour leaves the symbol view's own colour in place.
    if (color.isValid())
        view->setColor(color);
    return view;
}

QList<QUrl> outputFiles(const QuickDropResult& result) { return artifactFileURLs(result.artifacts); }

// A stage's column: no margins of its own, the root view places it.
QVBoxLayout* stageColumn(QWidget* view, int spacing)
{
    // Passing the view installs the column as its layout, so the view must not have one yet.
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

// A header row of a badge, a title and a one-line subtitle cut in the middle.
QHBoxLayout* badgeHeader(QWidget* view, const QString& symbol, const ToolTheme& theme, double badge, int spacing,
                         const QString& title, const QString& subtitle, double scale)
{
    // The row has no parent: the caller has to add it to the view's layout, or it places nothing.
    // Its widgets belong to the view from the start.
    auto* header = new QHBoxLayout;
    header->setSpacing(spacing);
    header->addWidget(new ToolIconBadge(symbol, theme, badge, false, view));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(shelfText(title, shelfFont(14, QFont::Bold, scale), ElidedLabel::Tone::primary, view));
    auto* second = shelfText(subtitle, shelfFont(11.5, QFont::Normal, scale), ElidedLabel::Tone::secondary, view);
    second->setElideMode(Qt::ElideMiddle);
    titles->addWidget(second);
    // The stretch of 1 gives the titles the width the badge leaves, so long ones are cut inside
    // the row.
    header->addLayout(titles, 1);
    return header;
}


// The name with its extension: a local /a/b.png gives b.png. A URL that is not a local file gives
// an empty string, as toLocalFile returns nothing for it.
QString lastComponent(const QUrl& url) { return QFileInfo(url.toLocalFile()).fileName(); }

} // namespace ShelfViewStyle
