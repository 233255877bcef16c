#pragma once

#include "support/TempHome.h"

#include <QAbstractButton>
#include <QTest>
#include <gtest/gtest.h>

// Clicks a button once its layout has put it where a click lands on it: a card
// that has just appeared may not be laid out yet.
inline void clickWhenPlaced(QAbstractButton* button)
{
    const bool placed = waitUntil([button] {
        QWidget* window = button->window();
        return button->isVisible() && window->childAt(button->mapTo(window, button->rect().center())) == button;
    });
    ASSERT_TRUE(placed) << button->text().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}
