#include "shell/settings/SettingsScrollArea.h"

#include <QScrollArea>
#include <QVBoxLayout>

QScrollArea* makeSettingsScrollArea(QWidget* tab, const QString& objectName)
{
    auto* scroll = new QScrollArea(tab);
    scroll->setObjectName(objectName);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);
    auto* outer = new QVBoxLayout(tab);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    return scroll;
}
