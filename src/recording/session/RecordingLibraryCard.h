#pragma once

#include "recording/engine/RecordingLibrary.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class LocalizationCenter;
class QMessageBox;
class QScrollArea;
class QVBoxLayout;
class RecordingSessionStore;
class StudioCard;
class ThemeManager;

// The recordings library card: a row per recording with Edit, Play and a
// delete behind a confirmation; the drop target while the list is empty.
class RecordingLibraryCard : public QWidget {
    Q_OBJECT
public:
    // With a list height the rows scroll within it.
    RecordingLibraryCard(RecordingSessionStore& store, std::optional<int> listHeight, ThemeManager& theme,
                         LocalizationCenter& l10n, QWidget* parent = nullptr);

    StudioCard* card() const { return card_; }
    // The row widgets in list order (empty while the drop target shows).
    QList<QWidget*> rows() const { return rows_; }
    QWidget* dropZone() const { return dropZone_; }

    // The delete confirmation for a recording; cleared when it goes away.
    void requestDelete(const QUrl& url);
    const std::optional<QUrl>& pendingDeleteURL() const { return pendingDeleteURL_; }
    QMessageBox* deleteConfirmation() const;

    // "Move \"%@\" to Trash?" for the URL's file name (empty for none).
    QString confirmationTitle(const std::optional<QUrl>& url) const;
    // "Studio Project", "Auto-Zoom Ready", the size, or nothing.
    std::optional<QString> subtitle(const RecordingLibraryItem& item) const;

private:
    void rebuild();
    void refreshTitle();
    QWidget* makeRow(const RecordingLibraryItem& item);

    RecordingSessionStore& store_;
    ThemeManager& theme_;
    LocalizationCenter& l10n_;
    std::optional<int> listHeight_;
    StudioCard* card_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
    QWidget* dropZone_ = nullptr;
    QList<QWidget*> rows_;
    std::optional<QUrl> pendingDeleteURL_;
    QPointer<QMessageBox> confirmation_;
};
