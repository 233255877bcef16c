#pragma once

#include "ui/pages/ElidedLabel.h"

#include <functional>

// A click target that shows its text as a link.
class LinkText : public ElidedLabel {
public:
    LinkText(const QString& text, const QFont& font, std::function<void()> action, QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> action_;
};
