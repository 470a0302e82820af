#pragma once
// A text file printed as a plain page report: one row per line of the file,
// letter paper, with the company logo on the first page. For printers that
// take no raw printer language.
#include <QImage>
#include <QObject>
#include <QString>
#include <memory>

class QPagedPaintDevice;

namespace data {
class DataSet;
}

class TfrmImprimeConQuickReport : public QObject {
    Q_OBJECT
public:
    explicit TfrmImprimeConQuickReport(QObject* owner = nullptr);
    ~TfrmImprimeConQuickReport() override;

    QString Caption = QStringLiteral("Impresion de documentos");
    std::unique_ptr<data::DataSet> ADODataSet1;   // one field: Renglon
    QImage QRImgLogoEmpresa;                      // empty: no logo
    int AltoBanda = 15;                           // row height, screen pixels
    int TamanoLetra = 7;                          // points, bold

    // Draws every row onto the device, page after page (letter, portrait).
    // Returns the number of pages.
    int PintaReporte(QPagedPaintDevice& dispositivo);
};

extern TfrmImprimeConQuickReport* frmImprimeConQuickReport;

// Prints or previews the file's lines; nothing when the file has no line.
// The printer whose name is `impresora` is used, else the default one.
void ImprimeConQuickReport(bool vistaPrevia, bool logo, const QString& impresora,
                           const QString& archivo, int copias, int tamanoLetra, int altoLinea);
