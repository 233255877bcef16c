#pragma once

#include "services/theme/Appearance.h"
#include "services/theme/ToolTheme.h"
#include "tools/pdf/engine/PDFRecords.h"

#include <QImage>
#include <QRectF>

#include <optional>

class QPainter;

// One page of the organise grid, drawn by the grid's delegate: the thumbnail
// (turned by the page's rotation) with its place badge and check mark, and
// the move left, move right, rotate and remove buttons. It holds only what it
// draws; every click is reported to the grid by what it hit.
struct PDFPageThumbnailCard {
    enum class Part { thumbnail, moveLeft, moveRight, rotate, remove };

    qint64 displayNumber = 1;
    PDFPageItem item;
    QImage image;
    bool isLoadingThumbnail = false;
    bool canMoveLeft = false;
    bool canMoveRight = false;
    bool canDelete = false;
    ToolTheme theme;

    static constexpr double padding = 8;
    static constexpr double spacing = 8;
    static constexpr double thumbnailHeight = 152;
    static constexpr double buttonSize = 24;
    static constexpr double buttonSpacing = 6;
    static constexpr double height = padding + thumbnailHeight + spacing + buttonSize + padding;

    static QRectF thumbnailArea(const QRectF& card);
    static QRectF partRect(const QRectF& card, Part part);
    // What a click at point hits; disabled buttons still answer (the grid ignores them).
    static std::optional<Part> hit(const QRectF& card, const QPointF& point);
    bool isEnabled(Part part) const;
    // The picture's frame in the thumbnail area before it is turned: fitted,
    // inset by 6, at 0.72 for a quarter turn.
    QRectF imageFrame(const QRectF& area) const;
    static double imageScale(qint64 rotationDelta);
    // "90°"; empty when the page is not turned.
    static QString rotationText(qint64 rotationDelta);

    struct Look {
        ColorScheme scheme = ColorScheme::light;
        QColor primaryText;
        QColor secondaryText;
        double fontScale = 1;
        std::optional<Part> hovered;
        // The spinner's turn, 0...7.
        int spinnerStep = 0;
    };
    QColor fillColor(ColorScheme scheme) const;
    QColor borderColor(const QColor& primaryText) const;
    double borderWidth() const { return item.isSelected ? 2 : 1; }
    void paint(QPainter& painter, const QRectF& card, const Look& look) const;
};
