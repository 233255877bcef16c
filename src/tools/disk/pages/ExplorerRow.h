#pragma once

#include "services/theme/ToolTheme.h"
#include "tools/disk/DiskNode.h"

#include <QWidget>

#include <functional>

class ElidedLabel;
class LocalizationCenter;
class QAbstractButton;
class QLabel;
class StudioButton;
class ThemeManager;

// One row of the Space Explorer's lists: kind icon, name (with a "No access"
// badge), the parent folder for files and largest files, size and share,
// and Open, Reveal and Trash. It keeps nothing but what it shows; the owner
// decides the highlight and does what the buttons ask.
class ExplorerRow : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void(const DiskNode&)> open;
        std::function<void(const DiskNode&)> reveal;
        std::function<void(const DiskNode&)> trash;
        // The pointer entered (true) or left (false) the row.
        std::function<void(const DiskNode&, bool)> hover;
    };

    ExplorerRow(const DiskNode& node, qint64 totalBytes, bool canOpen, ToolTheme theme, Callbacks callbacks,
                ThemeManager& themeManager, LocalizationCenter& l10n, QWidget* parent = nullptr);

    // The node's share of the total in percent; 0 when the total is below 1.
    static double percent(qint64 size, qint64 total);
    // "12 MB (3.4%)".
    static QString sizeText(qint64 size, qint64 total);

    const DiskNode& node() const { return node_; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }

    ElidedLabel* parentLine() const { return parentLine_; }
    QLabel* sizeLabel() const { return size_; }
    StudioButton* openButton() const { return open_; }
    StudioButton* revealButton() const { return reveal_; }
    QAbstractButton* trashButton() const { return trash_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    DiskNode node_;
    ToolTheme theme_;
    Callbacks callbacks_;
    bool highlighted_ = false;
    ElidedLabel* parentLine_ = nullptr;
    QLabel* size_ = nullptr;
    StudioButton* open_ = nullptr;
    StudioButton* reveal_ = nullptr;
    QAbstractButton* trash_ = nullptr;
};
