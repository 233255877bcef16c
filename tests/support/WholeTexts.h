#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QStringList>
#include <QWidget>

// The texts of a shown view that a person could not read whole: a label or a
// button smaller than its text asks for (a wrapping label counts its wrapped
// lines), or one lying partly outside the part of `root` it is seen in. Each
// entry names the text and what is wrong, for the test's message.
inline QStringList cutTexts(QWidget& root)
{
    QStringList cut;
    const QRect visible = root.rect();
    const auto check = [&](QWidget* widget, const QString& text, QSize needed) {
        if (!widget->isVisibleTo(&root) || text.isEmpty())
            return;
        if (widget->width() < needed.width() || widget->height() < needed.height())
            cut << QStringLiteral("\"%1\" is %2x%3, needs %4x%5")
                       .arg(text)
                       .arg(widget->width())
                       .arg(widget->height())
                       .arg(needed.width())
                       .arg(needed.height());
        // Seen through every parent up to the root: a parent smaller than the
        // child clips it.
        QRect shown(widget->mapTo(&root, QPoint(0, 0)), widget->size());
        for (QWidget* parent = widget->parentWidget(); parent && parent != &root; parent = parent->parentWidget())
            shown &= QRect(parent->mapTo(&root, QPoint(0, 0)), parent->size());
        shown &= visible;
        if (shown.size() != widget->size())
            cut << QStringLiteral("\"%1\" shows %2x%3 of %4x%5")
                       .arg(text)
                       .arg(shown.width())
                       .arg(shown.height())
                       .arg(widget->width())
                       .arg(widget->height());
    };
    for (QLabel* label : root.findChildren<QLabel*>()) {
        if (!label->pixmap().isNull())
            continue;
        QSize needed = label->sizeHint();
        if (label->wordWrap())
            needed = QSize(0, label->heightForWidth(label->width()));
        check(label, label->text(), needed);
    }
    for (QAbstractButton* button : root.findChildren<QAbstractButton*>())
        check(button, button->text(), button->sizeHint());
    return cut;
}
