#pragma once
// Raw channel to a till printer: the bytes written reach the printer as they
// are, one document per BeginDoc/EndDoc. The printer name may be a print
// queue, a device path or a capture folder (see platform/print).
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace print {
class RawJob;
}

class TRawPrint : public QObject {
    Q_OBJECT
public:
    // Sender and the failure's text; the handler may change the text.
    using TError = std::function<void(QObject* sender, QString& errorMessage)>;

    // DeviceName starts as the default printer, JobName as "RawPrint".
    explicit TRawPrint(QObject* owner = nullptr);
    // A document still open is ended.
    ~TRawPrint() override;

    QString DeviceName;
    QString JobName;
    TError OnError;

    // Opens DeviceName, starts the document JobName and its first page.
    bool BeginDoc();
    // Ends the open page, if any, and starts another.
    void NewPage();
    // Sends the bytes unchanged.
    bool Write(const QByteArray& bytes);
    // Ends the page and the document and closes the printer.
    bool EndDoc();

    // The text of the last failure (empty after a step that succeeded).
    QString UltimoError() const;

private:
    void ReportaError(const QString& texto);

    std::unique_ptr<print::RawJob> job_;
    bool documentoAbierto_ = false;
    bool paginaAbierta_ = false;
    QString ultimoError_;
};
