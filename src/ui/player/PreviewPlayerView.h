#pragma once

#include <QPointer>
#include <QWidget>

class PreviewFrameView;
class PreviewPlayer;
class QSlider;
class StudioIconButton;

// A preview player's frames in a plain widget, with play/pause and a position
// slider. Showing a player never starts it.
class PreviewPlayerView : public QWidget {
    Q_OBJECT
public:
    explicit PreviewPlayerView(QWidget* parent = nullptr);

    void setPlayer(PreviewPlayer* player);
    PreviewPlayer* player() const;

    // The frame's rounded clip and its inner outline (PreviewFrameView).
    void setScreenShape(double cornerRadius, double outlineOpacity);
    PreviewFrameView* screen() const { return screen_; }

    StudioIconButton* playButton() const { return playButton_; }
    QSlider* positionSlider() const { return slider_; }

private:
    void refresh();
    void refreshFrame();
    void refreshControls();

    QPointer<PreviewPlayer> player_;
    PreviewFrameView* screen_ = nullptr;
    StudioIconButton* playButton_ = nullptr;
    QSlider* slider_ = nullptr;
    QList<QMetaObject::Connection> connections_;
};
