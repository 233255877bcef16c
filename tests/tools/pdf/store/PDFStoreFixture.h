#pragma once

#include "../engine/PDFFixtures.h"

#include "tools/pdf/store/PDFStudioStore.h"

#include <atomic>
#include <memory>

// A store of its own over the test home's purge center, with a thumbnail
// loader that counts the documents it opens.
class PDFStoreTest : public PDFEngineTest {
protected:
    std::shared_ptr<std::atomic_int> opens = std::make_shared<std::atomic_int>(0);
    std::optional<QString> visibleTool;
    bool mainWindowVisible = false;
    std::unique_ptr<PDFStudioStore> store;

    void SetUp() override;
    void TearDown() override;

    // Writes a PDF of count Letter pages.
    QUrl pdf(const QString& name, int count);
    // A copy of a PDF behind the open password "u".
    QUrl lockedPDF(const QString& name, int count);
    QUrl image(const QString& name);
    std::optional<PDFFileInfo> info(const QUrl& url) const { return PDFFileInfo::load(url); }

    // Runs action and waits until the inspection it started has been applied.
    bool inspected(const std::function<void()>& action);
    bool handOver(const QList<QUrl>& files, const std::optional<QString>& tab = std::nullopt);
    // Waits until no thumbnail render is in flight.
    bool thumbnailsSettled();
};
