#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "tools/pdf/engine/PDFDocumentPrivate.h"
#include "tools/pdf/engine/PDFEngine.h"
#include "tools/pdf/engine/PDFOperationSupport.h"

#include <QFile>
#include <QRandomGenerator>

#include <sys/stat.h>

#include <qpdf/QPDFWriter.hh>

namespace PDFEngine {

namespace {

using Case = PDFEngineError::Case;
using Opening = PDFDocument::Private::Opening;

using PDFEngine::failure;
std::unexpected<JobError> failure(Case plainCase) { return failure(PDFEngineError::of(plainCase)); }

// The writer's progress stands for the page loop, up to 0.95; a cancellation
// seen there stops the write.
std::function<bool(double)> writeProgress(const JobContext& context)
{
    return [&context](double fraction) {
        if (context.isCancelled())
            return false;
        report(context, fraction * 0.95);
        return true;
    };
}

// Decrypted bytes are for the owner alone: 0600, or the source's own mode when
// that is stricter. Set while the file is still empty.
bool keepPrivate(const QString& path, const QUrl& input)
{
    struct stat source {};
    mode_t mode = 0600;
    if (::stat(QFile::encodeName(input.toLocalFile()).constData(), &source) == 0)
        mode &= source.st_mode;
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// The input's whole document written anew by configure into output suffix;
// a decrypted one is kept private.
std::expected<Artifact, JobError> rewrite(PDFDocument& document, const QUrl& input, const JobContext& context,
                                          const QString& suffix, const QString& writeMessage,
                                          const std::function<void(QPDFWriter&)>& configure, bool decrypted = false)
{
    QPDF* pdf = document.d().qpdfDocument();
    const qint64 pages = qint64(document.d().pages.size());
    if (pages < 1)
        return failure(Case::emptyPDF);
    const auto url = writeOutput(context, input, suffix, PDFEngineError::writeFailed(writeMessage),
                                 [&](const QString& path) -> PDFWriteResult {
                                     if (decrypted && !keepPrivate(path, input))
                                         return std::unexpected(PDFWriteFailure{errno});
                                     return writeQPDF(*pdf, path, configure, writeProgress(context));
                                 });
    if (!url)
        return std::unexpected(url.error());
    report(context, 1.0);
    return fileArtifact(*url, context.noteTemplates.pages(pages));
}

} // namespace

QString generatedOwnerPassword()
{
    QString password = QStringLiteral("Brimora-");
    for (int i = 0; i < 4; ++i)
        password += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0')).toUpper();
    return password;
}

std::expected<Artifact, JobError> protect(const QUrl& input, const PDFProtectionSettings& settings,
                                          const QString& currentPassword, const JobContext& context)
{
    // The passwords are checked before the file is opened.
    if (settings.userPassword.isEmpty() && settings.ownerPassword.isEmpty())
        return failure(Case::passwordRequired);
    if (containsNonASCII(settings.userPassword) || containsNonASCII(settings.ownerPassword))
        return failure(Case::nonASCIIPassword);

    auto document = PDFDocument::open(input.toLocalFile());
    if (!document)
        return failure(PDFEngineError::cannotOpen(fileName(input)));
    if (document->isLocked()) {
        if (currentPassword.isEmpty())
            return failure(Case::currentPasswordRequired);
        const Opening opening = document->d().openWithPassword(currentPassword.toStdString());
        if (opening == Opening::wrongPassword)
            return failure(Case::wrongPassword);
    }
    // A file with restrictions only opens without a password and is protected anew.
    if (!document->d().qpdfDocument())
        return failure(PDFEngineError::cannotOpen(fileName(input)));

    const std::string user = settings.userPassword.toStdString();
    const std::string owner =
        (settings.ownerPassword.isEmpty() ? generatedOwnerPassword() : settings.ownerPassword).toStdString();
    return rewrite(*document, input, context, QStringLiteral("-protected"),
                   BRIMORA_TEXT("Could not create encrypted PDF file."), [&](QPDFWriter& writer) {
                       // Copying is extraction for any purpose; every other permission stays allowed.
                       writer.setR6EncryptionParameters(user.c_str(), owner.c_str(), true, settings.allowCopying, true,
                                                        true, true, true,
                                                        settings.allowPrinting ? qpdf_r3p_full : qpdf_r3p_none, true);
                   });
}

std::expected<Artifact, JobError> unlock(const QUrl& input, const QString& password, const JobContext& context)
{
    auto document = PDFDocument::open(input.toLocalFile());
    if (!document)
        return failure(PDFEngineError::cannotOpen(fileName(input)));
    if (!document->isEncrypted())
        return failure(Case::alreadyUnlocked);
    const bool opensWithoutPassword = !document->isLocked();
    if (password.isEmpty())
        return failure(Case::passwordRequired);
    const Opening opening = document->d().openWithPassword(password.toStdString());
    if (opening == Opening::wrongPassword)
        return failure(Case::wrongPassword);
    if (opening == Opening::failed)
        return failure(PDFEngineError::cannotOpen(fileName(input)));
    // Such a file opens with the empty password too: only the owner password lifts its restrictions.
    if (opensWithoutPassword && !document->d().qpdf->ownerPasswordMatched())
        return failure(Case::wrongPassword);
    return rewrite(*document, input, context, QStringLiteral("-unlocked"),
                   BRIMORA_TEXT("Could not create unlocked PDF file."),
                   [](QPDFWriter& writer) { writer.setPreserveEncryption(false); }, true);
}

} // namespace PDFEngine
