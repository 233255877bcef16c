#pragma once

#include "screenshot/analysis/DetectedBarcode.h"
#include "services/theme/ToolTheme.h"

#include <QColor>
#include <QList>
#include <QWidget>

class LocalizationCenter;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class ScreenshotStudioView;
class StudioButton;
class StudioScanResults;
class StudioSymbolView;
class ThemeManager;

// A symbol before a one-line label, in one font and colour.
class StudioSymbolLabel : public QWidget {
    Q_OBJECT
public:
    StudioSymbolLabel(const QString& symbol, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;
    void setLook(const QFont& font, const QColor& color);
    QLabel* label() const { return label_; }

private:
    StudioSymbolView* symbol_ = nullptr;
    QLabel* label_ = nullptr;
};

// The rounded card of a findings banner: a tint, a 1-point outline in the same
// colour, radius 8 and an 8-point inner margin.
class StudioBannerCard : public QWidget {
    Q_OBJECT
public:
    StudioBannerCard(QColor tint, double fillOpacity, double strokeOpacity, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor tint_;
    double fillOpacity_;
    double strokeOpacity_;
};

// What the private-data scans found: a header with Redact All and Dismiss,
// then one chip per finding that redacts it.
class StudioPrivateDataBanner : public StudioBannerCard {
    Q_OBJECT
public:
    StudioPrivateDataBanner(ScreenshotStudioView& page, ThemeManager& themeManager, LocalizationCenter& l10n,
                            QWidget* parent = nullptr);

    QString headerText() const;
    StudioButton* redactAllButton() const { return redactAll_; }
    StudioButton* dismissButton() const { return dismiss_; }
    const QList<StudioButton*>& chips() const { return chips_; }

private:
    void refresh();

    ScreenshotStudioView& page_;
    StudioScanResults& results_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    StudioSymbolLabel* header_ = nullptr;
    StudioButton* redactAll_ = nullptr;
    StudioButton* dismiss_ = nullptr;
    QHBoxLayout* chipRow_ = nullptr;
    QScrollArea* chipScroll_ = nullptr;
    QList<StudioButton*> chips_;
};

// The barcodes found: a header with Dismiss, then one chip per barcode with
// its text, Open Link for web links, and Copy.
class StudioBarcodeBanner : public StudioBannerCard {
    Q_OBJECT
public:
    struct Chip {
        QLabel* text = nullptr;
        StudioButton* openLink = nullptr; // none unless the payload is a web link
        StudioButton* copy = nullptr;
    };

    StudioBarcodeBanner(ScreenshotStudioView& page, ThemeManager& themeManager, LocalizationCenter& l10n,
                        ToolTheme theme, QWidget* parent = nullptr);

    QString headerText() const;
    StudioButton* dismissButton() const { return dismiss_; }
    const QList<Chip>& chips() const { return chips_; }

private:
    void refresh();
    QWidget* makeChip(const DetectedBarcode& barcode, QWidget* parent);

    ScreenshotStudioView& page_;
    StudioScanResults& results_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    ToolTheme theme_;
    StudioSymbolLabel* header_ = nullptr;
    StudioButton* dismiss_ = nullptr;
    QHBoxLayout* chipRow_ = nullptr;
    QScrollArea* chipScroll_ = nullptr;
    QList<Chip> chips_;
};
