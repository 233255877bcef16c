#pragma once

#include <QWidget>

class PlainSymbolButton;
class QLabel;
class ThemeManager;

// The one file-loading problem of the PDF Studio, on an orange strip with a
// close button; the message comes already looked up.
class PDFFileLoadBanner : public QWidget {
    Q_OBJECT
public:
    PDFFileLoadBanner(ThemeManager& themeManager, QWidget* parent = nullptr);

    static constexpr double cornerRadius = 10;

    void setMessage(const QString& message);
    QString message() const;
    PlainSymbolButton* closeButton() const { return close_; }

Q_SIGNALS:
    void dismissed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeManager& themeManager_;
    QLabel* message_ = nullptr;
    PlainSymbolButton* close_ = nullptr;
};
