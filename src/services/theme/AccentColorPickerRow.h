#pragma once

#include "services/theme/Appearance.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class EasedProgress;
class QColorDialog;
class QComboBox;
class QFrame;
class QLabel;
class QToolButton;
class ThemeManager;

// The accent line of the General settings: a swatch per fixed accent, a menu of
// all accents, and, for the custom accent, its hex text and a colour chooser.
class AccentColorPickerRow : public QWidget {
    Q_OBJECT
public:
    explicit AccentColorPickerRow(QWidget* parent = nullptr);
    explicit AccentColorPickerRow(ThemeManager& theme, QWidget* parent = nullptr);

    // How long the chosen swatch's mark and the custom line ease in and out.
    static constexpr int selectionMilliseconds = 140;
    static constexpr int stackMilliseconds = 160;
    const EasedProgress& customLineFade() const { return *customFade_; }
    // How far a fixed accent's swatch shows its chosen mark, 0 to 1.
    double selectionMark(AppAccentColor accent) const;

    void selectAccent(AppAccentColor accent);
    // The chooser's answer: becomes the custom colour, and the accent turns to `other`.
    void setCustomColor(const QColor& color);

    // 26 × 14, drawn once per case; `other` is drawn anew on every call.
    static QImage menuSwatchImage(AppAccentColor accent, const AccentColorRGBA& custom);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void rebuildMenu();
    void syncToTheme();
    void updateCustomLine();
    void openColorDialog();

    ThemeManager& theme_;
    QLabel* title_ = nullptr;
    QList<QWidget*> swatches_;
    QComboBox* menu_ = nullptr;
    QFrame* divider_ = nullptr;
    QWidget* customLine_ = nullptr;
    EasedProgress* customFade_ = nullptr;
    QLabel* customTitle_ = nullptr;
    QLabel* hexLabel_ = nullptr;
    QToolButton* colorButton_ = nullptr;
    QPointer<QColorDialog> colorDialog_;
    QString menuIdentity_;
};
