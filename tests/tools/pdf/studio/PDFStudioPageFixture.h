#pragma once

#include "../engine/PDFFixtures.h"
#include "ui/pages/PagesFixture.h"

#include "framework/jobs/Job.h"
#include "tools/pdf/engine/PDFEngine.h"
#include "tools/pdf/store/PDFStudioStore.h"
#include "ui/pages/OpenFilePicker.h"
#include "tools/pdf/studio/PDFStudioView.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

#include <memory>

// Answers the file dialog with whatever the test put in `answer`.
class ScriptedPicker final : public OpenFilePicker {
public:
    std::optional<QUrl> answer;
    int asked = 0;
    std::optional<QUrl> chooseFile(QWidget*, const QList<ContentType>&) override
    {
        ++asked;
        return answer;
    }
};

// The PDF Studio page over a store of the test's own, the test's job engine
// (outputs land beside the inputs in the test home) and navigation.
class PDFStudioPageFixture : public PagesFixture {
protected:
    std::unique_ptr<PDFStudioStore> store;
    std::shared_ptr<ScriptedPicker> picker = std::make_shared<ScriptedPicker>();

    void SetUp() override
    {
        PagesFixture::SetUp();
        store = std::make_unique<PDFStudioStore>(purgeCenter, PDFStudioStore::Environment{});
    }

    void TearDown() override
    {
        PagesFixture::TearDown();
        store.reset();
    }

    QString file(const QString& name) const { return home.path() + QLatin1Char('/') + name; }

    QUrl pdf(const QString& name, int pages)
    {
        PDFFixtures::writePDF(file(name), QList<QSizeF>(pages, PDFFixtures::letter));
        return QUrl::fromLocalFile(file(name));
    }

    QUrl photo(const QString& name)
    {
        QImage picture(60, 40, QImage::Format_RGB32);
        picture.fill(QColor(20, 140, 90));
        EXPECT_TRUE(picture.save(file(name)));
        return QUrl::fromLocalFile(file(name));
    }

    // A copy of a fresh PDF protected with the given passwords.
    QUrl protectedPDF(const QString& name, int pages, const QString& userPassword, const QString& ownerPassword)
    {
        const QUrl plain = pdf(QStringLiteral("plain-") + name, pages);
        PDFProtectionSettings settings;
        settings.userPassword = userPassword;
        settings.ownerPassword = ownerPassword;
        const auto artifact = PDFEngine::protect(plain, settings, {}, workContext());
        EXPECT_TRUE(artifact.has_value());
        if (artifact) {
            EXPECT_TRUE(QFile::rename(artifact->url.value_or(QUrl()).toLocalFile(), file(name)));
        }
        QFile::remove(plain.toLocalFile());
        return QUrl::fromLocalFile(file(name));
    }

    std::unique_ptr<PDFStudioView> showPage(QSize size = QSize(900, 1100))
    {
        auto page = std::make_unique<PDFStudioView>(context(), *store, picker);
        page->resize(size);
        page->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        return page;
    }

    // The newest job once it has ended. Rendering a dozen pages takes over ten
    // seconds on a busy machine, so the bound is wide.
    Job* lastJobFinished()
    {
        if (engine->jobs().isEmpty())
            return nullptr;
        Job* job = engine->jobs().first();
        return finished(job, 120000) ? job : nullptr;
    }

    // Files of the home folder whose names match the pattern.
    QStringList homeFiles(const QString& pattern) const
    {
        return QDir(home.path()).entryList({pattern}, QDir::Files, QDir::Name);
    }
};
