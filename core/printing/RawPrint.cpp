/*
 * Sends raw bytes to a printer as one job at a time, handing each step to a print::RawJob and
 * turning a false result into a stored text plus a call to OnError. BeginDoc has to succeed before
 * NewPage has an effect, and both BeginDoc and the destructor end a document that is still open.
 */
#include "core/printing/RawPrint.h"

#include "core/startup/CvnCaja.h"
#include "platform/print/RawPrinter.h"

TRawPrint::TRawPrint(QObject* owner)
    : QObject(owner), JobName(QStringLiteral("RawPrint")), job_(std::make_unique<print::RawJob>())
{
    ImpresoraActual(DeviceName);
}

TRawPrint::~TRawPrint()
{
    if (documentoAbierto_)
        EndDoc();
}

void TRawPrint::ReportaError(const QString& texto)
{
    // The handler gets a copy of the cut text, so its changes do not reach UltimoError.
    ultimoError_ = texto.left(500);
    if (OnError) {
        QString mensaje = ultimoError_;
        OnError(this, mensaje);
    }
}

bool TRawPrint::BeginDoc()
{
    ultimoError_.clear();
    if (documentoAbierto_)
        EndDoc();
    if (!job_->Begin(DeviceName, JobName)) {
        ReportaError(job_->Error());
        return false;
    }
    documentoAbierto_ = true;
    NewPage();
    return true;
}

void TRawPrint::NewPage()
{
    // A raw stream has no pages of its own: the printer's sequences make
    // them. The page is kept only as the state BeginDoc and EndDoc follow.
    if (!documentoAbierto_)
        return;
    paginaAbierta_ = true;
}

bool TRawPrint::Write(const QByteArray& bytes)
{
    ultimoError_.clear();
    if (!job_->Write(bytes)) {
        ReportaError(job_->Error());
        return false;
    }
    return true;
}

bool TRawPrint::EndDoc()
{
    ultimoError_.clear();
    // Both flags drop before the job ends, so the document counts as closed even when End fails.
    paginaAbierta_ = false;
    documentoAbierto_ = false;
    if (!job_->End()) {
        ReportaError(job_->Error());
        return false;
    }
    return true;
}

QString TRawPrint::UltimoError() const
{
    return ultimoError_;
}
