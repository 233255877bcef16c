#pragma once

#include <QWidget>

// The Studio's first page: quick starts, the universal drop area, the drop
// feedback banner and every registered tool by category. Reads the shared
// services (AppNavigation::shared(), the tool registry, the theme).
class HomeView : public QWidget {
    Q_OBJECT
public:
    explicit HomeView(QWidget* parent = nullptr);
};
