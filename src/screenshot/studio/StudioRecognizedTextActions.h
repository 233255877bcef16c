#pragma once

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QUuid>

#include <functional>

class JobEngine;
class LocalizationCenter;
class ScreenshotStudioStore;

// The Studio page's text recognition: the OCR button, a text capture's
// recognition and the drawer's copy, save and close.
class StudioRecognizedTextActions : public QObject {
    Q_OBJECT
public:
    // jobs: where saved text goes (none for the process-wide engine); clock:
    // the time a saved file's name carries.
    StudioRecognizedTextActions(ScreenshotStudioStore& store, LocalizationCenter& l10n, JobEngine* jobs,
                                std::function<QDateTime()> clock, QObject* parent = nullptr);

    void showRecognizedText();
    void recognizeCapturedText(const QImage& image, const QUuid& imageID);
    void copyRecognizedText();
    void saveRecognizedText();
    void closeRecognizedText();

private:
    ScreenshotStudioStore& store_;
    LocalizationCenter& l10n_;
    JobEngine* jobs_ = nullptr;
    std::function<QDateTime()> clock_;
};
