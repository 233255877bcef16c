#pragma once

#include "shell/palette/CommandPaletteItem.h"
#include "shell/palette/CommandPaletteServices.h"

#include <QImage>
#include <QList>
#include <QWidget>

class CommandPaletteRow;
class KeycapBadge;
class QKeyEvent;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class StudioSymbolView;

// The keyboard-first launcher laid over the Studio's content: every registered
// tool and the everyday actions, filtered as the user types. It fills its
// parent; the shell creates it when the palette opens and deletes it (later,
// not inside the signal) when it closes.
class CommandPaletteModal : public QWidget {
    Q_OBJECT
public:
    explicit CommandPaletteModal(QWidget* parent);
    CommandPaletteModal(const CommandPaletteServices& services, QWidget* parent);
    ~CommandPaletteModal() override;

    static constexpr int cardWidth = 520;
    static constexpr int maximumResultsHeight = 340;
    static constexpr int focusDelayMs = 40;
    static constexpr double backdropOpacity = 0.45;

    // Every row, built from the services' current state.
    QList<CommandPaletteItem> allItems() const;
    // The rows shown for the current query.
    const QList<CommandPaletteItem>& filteredItems() const { return filtered_; }
    int selectedIndex() const { return selectedIndex_; }
    int highlightedIndex() const;

    // Runs the highlighted row; nothing when no row is shown.
    void runSelected();
    // Closes the palette, then runs the row.
    void activate(const CommandPaletteItem& item);

    QLineEdit* searchField() const { return field_; }
    const QList<CommandPaletteRow*>& rows() const { return rows_; }
    QRect cardGeometry() const;
    QRect resultsViewport() const;

Q_SIGNALS:
    // Escape, a click on the backdrop, or a row about to run.
    void dismissRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build();
    void applyTheme();
    void applyTexts();
    void refreshRows();
    void queryDidChange();
    void setSelectedIndex(int index);
    void showSelection();
    void relayout();
    bool handleKeyDown(QWidget* receiver, QKeyEvent* event);
    const QImage& cardShadow(QSize cardSize);

    CommandPaletteServices services_;
    QWidget* card_ = nullptr;
    StudioSymbolView* magnifier_ = nullptr;
    QLineEdit* field_ = nullptr;
    KeycapBadge* escapeCap_ = nullptr;
    QWidget* separator_ = nullptr;
    QScrollArea* results_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
    QList<CommandPaletteRow*> rows_;
    QList<CommandPaletteItem> filtered_;
    int selectedIndex_ = 0;
    bool composing_ = false;
    bool forwarding_ = false;
    bool monitoring_ = false;
    QImage shadow_;
    QSize shadowCardSize_;
};
