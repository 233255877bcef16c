#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <functional>

class CaptureToastPanel;

// The card that announces a finished capture, bottom right of the screen under
// the pointer; one at a time, gone after 4.5 s unless the pointer rests on it.
class CaptureToastController : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    static CaptureToastController& shared();

    // Texts come looked up. An empty onSavePNG / onPin leaves that button out;
    // with neither the card is the smaller text form.
    void show(const QImage& image, const QString& title, const QString& subtitle, Action onSavePNG, Action onPin,
              Action onTap);
    void hide();
    void hoverChanged(bool inside);

    // The panel while a toast is up (tests look at it).
    QWidget* panel() const;
};
