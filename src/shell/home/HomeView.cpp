#include "shell/home/HomeView.h"

// Placeholder until the home page lands.
HomeView::HomeView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("homeView"));
}
