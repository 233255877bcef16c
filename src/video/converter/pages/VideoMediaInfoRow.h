#pragma once

#include "video/converter/store/VideoFileMetadata.h"

#include <QStringList>
#include <QWidget>

class LocalizationCenter;
class ThemeManager;

// The first file's facts in one wrapping row on a faint rounded plate: its
// picture size (or "Audio Only"), duration, file size and whether it has sound.
class VideoMediaInfoRow : public QWidget {
    Q_OBJECT
public:
    static constexpr double fontBaseSize = 12;
    static constexpr int horizontalPadding = 12;
    static constexpr int verticalPadding = 8;
    static constexpr double cornerRadius = 9;

    VideoMediaInfoRow(ThemeManager& themeManager, const LocalizationCenter& l10n, QWidget* parent = nullptr);

    void setMetadata(const VideoFileMetadata& metadata);
    // The symbols and the texts shown, in order (separators left out).
    const QStringList& symbols() const { return symbols_; }
    const QStringList& texts() const { return texts_; }
    // The four (symbol, text) pairs of a file, texts looked up where they are words.
    static QList<std::pair<QString, QString>> entries(const VideoFileMetadata& metadata, const LocalizationCenter& l10n);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuild();

    ThemeManager& themeManager_;
    const LocalizationCenter& l10n_;
    std::optional<VideoFileMetadata> metadata_;
    QStringList symbols_;
    QStringList texts_;
};
