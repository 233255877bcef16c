#pragma once

#include "ui/controls/StudioButton.h"
#include "ui/pages/ElidedLabel.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

class QBoxLayout;
class QHBoxLayout;
class QUrl;
class QVBoxLayout;
class ScreenDropShelfController;
class StudioIconButton;
class StudioSymbolView;
struct QuickDropResult;
struct ToolTheme;

// What the shelf's views share of their look, and the parts they build from.
namespace ShelfViewStyle {
// The application's own blue, whatever accent the user chose.
inline const QColor appDefaultPrimary(59, 130, 247);
inline const QColor systemRed(255, 59, 48);
inline const QColor systemGreen(52, 199, 89);
inline const QColor systemOrange(255, 149, 0);
bool isDark(const QWidget& widget);

StudioSecondaryButtonStyle secondaryStyle();
// The user's font size as a scale; 1 without a controller.
double scaleOf(const ScreenDropShelfController* controller);
QFont shelfFont(double base, QFont::Weight weight, double scale, bool monospaced = false);
// One line in a tone of the scheme, cut at its end; shown as plain text.
ElidedLabel* shelfText(const QString& text, const QFont& font, ElidedLabel::Tone tone, QWidget* parent);
StudioButton* makeButton(const QString& key, StudioControlSize size, QWidget* parent);
void hideShelfOnClick(QAbstractButton* button, QPointer<ScreenDropShelfController> controller);
// A click on the button hides the shelf.
template <typename Button>
Button* hidingShelf(Button* button, QPointer<ScreenDropShelfController> controller)
{
    hideShelfOnClick(button, std::move(controller));
    return button;
}
StudioIconButton* makeCloseButton(QWidget* parent, QPointer<ScreenDropShelfController> controller);
// A symbol of the icon table at a text size, in a colour.
StudioSymbolView* symbolView(const QString& symbol, double base, double scale, const QColor& color, QWidget* parent);
// A stage's column: no margins of its own, the root view places it.
QVBoxLayout* stageColumn(QWidget* view, int spacing);
// A header row of a badge, a title and a one-line subtitle cut in the middle.
QHBoxLayout* badgeHeader(QWidget* view, const QString& symbol, const ToolTheme& theme, double badge, int spacing,
                         const QString& title, const QString& subtitle, double scale);
QList<QUrl> outputFiles(const QuickDropResult& result);
QString lastComponent(const QUrl& url);
} // namespace ShelfViewStyle
