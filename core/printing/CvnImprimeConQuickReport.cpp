/*
 * Paints the lines of a text file as rows on letter pages, for the preview or straight to a
 * printer. ImprimeConQuickReport loads the file into a one-field data set held by a new report
 * object, sets up the printer and lets PintaReporte draw. The preview and the direct print share
 * that drawing method, which takes its measures from the device it is given. The report object has
 * no owner and stays in frmImprimeConQuickReport until the next call deletes it.
 */
#include "core/printing/CvnImprimeConQuickReport.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>

#include "core/dialogs/CvnAvisos.h"
#include "core/printing/CvnGeneraImpresion.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/DataSet.h"
#include "platform/files/Encoding.h"
#include "platform/ui/Dialogs.h"

// estado: proceso: the window while it is open; whoever makes it sets it
TfrmImprimeConQuickReport* frmImprimeConQuickReport = nullptr;

namespace {

constexpr double kMargenMm = 10.0;
constexpr double kAltoLogoMm = 30.0;

// Must run before PintaReporte, which reads the printable area from this layout: letter less 10 mm
// on each side leaves about 196 by 259 mm.
void PreparaPagina(QPagedPaintDevice& dispositivo)
{
    dispositivo.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                          QMarginsF(kMargenMm, kMargenMm, kMargenMm, kMargenMm),
                                          QPageLayout::Millimeter));
}

} // namespace

TfrmImprimeConQuickReport::TfrmImprimeConQuickReport(QObject* owner)
    : QObject(owner), ADODataSet1(std::make_unique<data::DataSet>())
{
    setObjectName(QStringLiteral("frmImprimeConQuickReport"));
    ADODataSet1->SetName(QStringLiteral("ADODataSet1"));
    ADODataSet1->AddField(QStringLiteral("Renglon"), data::FieldType::String, 255);
    // The field has to be added before this call, which creates the data set from the fields
    // defined so far.
    ADODataSet1->CreateDataSet();
}

TfrmImprimeConQuickReport::~TfrmImprimeConQuickReport() = default;

int TfrmImprimeConQuickReport::PintaReporte(QPagedPaintDevice& dispositivo)
{
    QPainter p;
    if (!p.begin(&dispositivo))
        return 0;
    const double ppp = dispositivo.logicalDpiY();
    const QRect area = dispositivo.pageLayout().paintRectPixels(int(ppp));
    // Row height is given in pixels at 96 per inch and scaled to the device: 15 on a 600 dpi
    // printer is 93.75, cut to 93. At least 1, so that y moves on with each row.
    const int alto = std::max(1, int(AltoBanda * ppp / 96.0));
    // Tickets are laid out in columns: a fixed-pitch face keeps them.
    QFont letra = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    letra.setPointSize(std::max(1, TamanoLetra));
    letra.setBold(true);
    p.setFont(letra);

    int paginas = 1;
    int y = 0;
    // The logo is shrunk to 30 mm, 708 pixels at 600 dpi, when it is taller, and never enlarged.
    // The rows start right below it on the first page; later pages begin at 0.
    if (!QRImgLogoEmpresa.isNull()) {
        const int altoLogo = int(kAltoLogoMm / 25.4 * ppp);
        const QImage logo = QRImgLogoEmpresa.height() > altoLogo
                                ? QRImgLogoEmpresa.scaledToHeight(altoLogo, Qt::SmoothTransformation)
                                : QRImgLogoEmpresa;
        p.drawImage(QPoint(0, 0), logo);
        y = logo.height();
    }
    for (ADODataSet1->First(); !ADODataSet1->Eof(); ADODataSet1->Next()) {
        // Checked before drawing, so a new page is opened only when a row is waiting for it and
        // the report doesn't end on a blank one. At 600 dpi with rows of 93 pixels, 65 fit on a
        // page without logo.
        if (y + alto > area.height()) {
            dispositivo.newPage();
            ++paginas;
            y = 0;
        }
        p.drawText(QRect(0, y, area.width(), alto), Qt::AlignLeft | Qt::AlignVCenter,
                   ADODataSet1->FieldByName(QStringLiteral("Renglon")).AsString());
        y += alto;
    }
    p.end();
    return paginas;
}

void ImprimeConQuickReport(bool vistaPrevia, bool logo, const QString& impresora,
                           const QString& archivo, int copias, int tamanoLetra, int altoLinea)
{
    Q_UNUSED(copias);   // one copy per call; callers repeat it
    // Deleted here and not at the end of a call, so the global stays valid between two reports.
    delete frmImprimeConQuickReport;
    auto* f = new TfrmImprimeConQuickReport;
    frmImprimeConQuickReport = f;
    f->ADODataSet1->EmptyDataSet();
    if (logo && !gImagenLogo.isNull())
        f->QRImgLogoEmpresa = gImagenLogo;
    f->AltoBanda = altoLinea;
    f->TamanoLetra = tamanoLetra;

    QString texto, error;
    if (!files::ReadText(archivo, texto, &error)) {
        MuestraAviso(false, true,
                     QStringLiteral("No se pudo leer el archivo %1: %2").arg(archivo, error));
        return;
    }
    for (const QString& linea : LineasDeTexto(texto)) {
        f->ADODataSet1->Append();
        f->ADODataSet1->FieldByName(QStringLiteral("Renglon")).SetAsString(linea);
        f->ADODataSet1->Post();
    }
    // Leaves before any printer is touched, so an empty file opens no preview and starts no job.
    if (f->ADODataSet1->RecordCount() == 0)
        return;

    // A name that matches no installed printer leaves the default one.
    const QString nombre = impresora.trimmed();
    QPrinter printer(QPrinter::HighResolution);
    if (QPrinterInfo::availablePrinterNames().contains(nombre))
        printer.setPrinterName(nombre);
    printer.setDocName(QFileInfo(archivo).fileName());
    printer.setCopyCount(1);
    PreparaPagina(printer);

    if (vistaPrevia) {
        QPrintPreviewDialog vista(&printer, ui::Parent());
        vista.setObjectName(QStringLiteral("QRPedidos"));
        vista.setWindowTitle(f->Caption);
        // The preview asks for painting whenever it needs the pages, and again when the user
        // prints from it. PintaReporte therefore has to be repeatable, which it is by going back
        // to the first row each time.
        QObject::connect(&vista, &QPrintPreviewDialog::paintRequested, f,
                         [f](QPrinter* destino) { f->PintaReporte(*destino); });
        if (auto* w = vista.findChild<QPrintPreviewWidget*>())
            w->fitToWidth();
        vista.setWindowState(vista.windowState() | Qt::WindowMaximized);
        ui::RunModal(vista);
        return;
    }
    // Zero pages means that the painter could not start on the printer; a report that was painted
    // has at least one.
    if (f->PintaReporte(printer) == 0)
        MuestraAviso(false, true,
                     QStringLiteral("No se pudo imprimir %1 en la impresora %2")
                         .arg(QFileInfo(archivo).fileName(), nombre));
}
