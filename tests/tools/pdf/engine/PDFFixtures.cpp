#include "PDFFixtures.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace PDFFixtures {

QString writePDF(const QString& path, const QList<QSizeF>& pages)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageSize(QPageSize(pages.value(0, letter), QPageSize::Point));
    QPainter painter(&writer);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            writer.setPageSize(QPageSize(pages[i], QPageSize::Point));
            writer.newPage();
        }
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 24));
        painter.drawText(QPointF(72, 144), QStringLiteral("Page %1").arg(i + 1));
        painter.fillRect(QRectF(72, 200, 100, 50), Qt::blue);
    }
    painter.end();
    return path;
}

QString writePhoto(const QString& path, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, size.width() / 2, size.height() / 2), Qt::red);
    painter.end();
    EXPECT_TRUE(image.save(path, "JPEG", 90));
    return path;
}

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForFinished(120000);
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        << program.toStdString() << " " << arguments.join(QLatin1Char(' ')).toStdString() << ": "
        << process.readAllStandardError().toStdString();
    return output;
}

QList<int> rotations(const QString& pdf, int first, int last)
{
    const QString info = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QString::number(first),
                                                         QStringLiteral("-l"), QString::number(last), pdf});
    QList<int> result;
    static const QRegularExpression line(QStringLiteral("^Page\\s+\\d+ rot:\\s+(\\d+)$"),
                                         QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(info); it.hasNext();)
        result.append(it.next().captured(1).toInt());
    return result;
}

QString pageSize(const QString& pdf, int page)
{
    const QString info = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QString::number(page),
                                                         QStringLiteral("-l"), QString::number(page), pdf});
    static const QRegularExpression line(QStringLiteral("^Page\\s+\\d+ size:\\s+(\\S+ x \\S+) pts"),
                                         QRegularExpression::MultilineOption);
    return line.match(info).captured(1);
}

int pageCount(const QString& pdf)
{
    static const QRegularExpression line(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption);
    return line.match(run(QStringLiteral("pdfinfo"), {pdf})).captured(1).toInt();
}

QList<QStringList> images(const QString& pdf)
{
    const QStringList lines = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'));
    QList<QStringList> rows;
    // Two heading lines, then one line an image.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList columns = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (!columns.isEmpty())
            rows.append(columns);
    }
    return rows;
}

} // namespace PDFFixtures

JobContext PDFEngineTest::context() const
{
    JobContext context;
    context.outputLocations = places();
    context.noteTemplates = {QStringLiteral("%d pages"), QStringLiteral("Page %d"), QStringLiteral("%d OCR pages"),
                             QStringLiteral("Saved %@"), QStringLiteral("Processed")};
    return context;
}

QStringList PDFEngineTest::entries() const
{
    return QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}
