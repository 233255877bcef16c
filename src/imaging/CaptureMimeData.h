#pragma once

#include <QByteArray>
#include <QMimeData>

// One copied image: its PNG as written when copied, and a TIFF made only
// when a reader asks for one (most readers take the PNG, and TIFF of a whole
// screen is large and slow to make).
class CaptureMimeData : public QMimeData {
    Q_OBJECT
public:
    explicit CaptureMimeData(QByteArray pngData);

    static QString pngType() { return QStringLiteral("image/png"); }
    static QString tiffType() { return QStringLiteral("image/tiff"); }

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

    bool hasPNG() const { return !pngData_.isEmpty(); }
    // Gives the PNG back once nobody can ask for it any more.
    void releasePNG() { pngData_.clear(); }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    QByteArray pngData_;
};
