/*
 * Makes an elided label clickable: accepting a left press brings the release here too, and the
 * action runs only if that release is still inside the label.
 */
#include "tools/dropshelf/views/LinkText.h"

#include "tools/dropshelf/views/ShelfViewStyle.h"

#include <QMouseEvent>

LinkText::LinkText(const QString& text, const QFont& font, std::function<void()> action, QWidget* parent)
    : ElidedLabel(parent), action_(std::move(action))
{
    setFont(font);
    setText(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setColor(ShelfViewStyle::appDefaultPrimary);
}

void LinkText::mousePressEvent(QMouseEvent* event) { event->setAccepted(event->button() == Qt::LeftButton); }

void LinkText::mouseReleaseEvent(QMouseEvent* event)
{
    // Sliding off before letting go cancels the click; an empty action is skipped.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()) || !action_)
        return;
    // The action may replace the view this link is in.
    const std::function<void()> action = action_;
    action();
}
