#pragma once

#include <QPointer>
#include <QWidget>

class LocalizationCenter;
class QBoxLayout;
class RecordingLibraryCard;
class RecordingPreviewCard;
class RecordingSessionStore;
class ThemeManager;

// The preview and library cards as the page places them: side by side (the
// library 300 wide, its list 255 high) while a recording is previewed and the
// library is not empty, else the preview (when there is one) above the library.
class RecordingLibrarySection : public QWidget {
    Q_OBJECT
public:
    // The converter's button shows when its tool is registered. The cards read the
    // page's theme and texts.
    RecordingLibrarySection(RecordingSessionStore& store, bool converterAvailable, ThemeManager& theme,
                            LocalizationCenter& l10n, QWidget* parent = nullptr);

    RecordingPreviewCard* previewCard() const { return preview_; }
    RecordingLibraryCard* libraryCard() const { return library_; }
    bool isSideBySide() const { return sideBySide_; }

    static bool showsPreview(const RecordingSessionStore& store);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void arrange();

    RecordingSessionStore& store_;
    ThemeManager& theme_;
    LocalizationCenter& l10n_;
    const bool converterAvailable_;
    QBoxLayout* layout_ = nullptr;
    QPointer<RecordingPreviewCard> preview_;
    QPointer<RecordingLibraryCard> library_;
    bool sideBySide_ = false;
    bool arranged_ = false;
    bool arrangeWhenShown_ = false;
};
