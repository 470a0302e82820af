// The graphic quotation: its PDF in the work folder, footers that count the
// PDF's pages, a customer name that cannot lead out of the folder, and the
// retry window of a failed print.
#include "pos/sale/venta/DocumentoVenta.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposSucursal.h"
#include "pos/invoices/CvnDocumentoGrafico.h"
#include "pos/invoices/CvnImprimeCotizacionGrafica.h"
#include "pos/invoices/CvnLineasFactura.h"
#include "pos/invoices/CvnVentanaDocumentoGrafico.h"
#include "support/TextosEncimados.h"

class CotizacionGrafica : public DocumentoVenta {
protected:
    void SetUp() override
    {
        DocumentoVenta::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        Ejecuta("update movimientos_tipos set descripcion='COTIZACION', serie_facturacion='COT' "
                "where codigo_movimiento='010'");
        ASSERT_TRUE(BuscaTipoMovimiento("010"));
        Cliente("Mostrador");
    }

    void Cliente(const QString& nombre)
    {
        Ejecuta("delete from clientes where numero_cliente=830");
        ASSERT_EQ(test::InsertaFila("clientes", {{"numero_cliente", 830},
                                                 {"sucursal", gSucursalClientes},
                                                 {"nombre", nombre}}),
                  "");
        ASSERT_TRUE(DMComun->LocalizaCliente(830, gSucursalClientes));
    }

    TDatosDocumentoGrafico Datos()
    {
        TImpresionFactura imp;
        imp.soloPrepara = true;
        QString mensaje;
        EXPECT_TRUE(ArmaLineasImpresion(*venta, imp, mensaje));
        ReiniciaHojaFactura(*venta, imp);
        data::DataSet& l = *venta->DataImpresionFacturas;
        for (l.First(); !l.Eof(); l.Next())
            EXPECT_TRUE(SumaLineaFactura(*venta, imp, l.FieldByName("Cantidad").AsFloat(), mensaje));
        TDatosDocumentoGrafico d;
        d.vistaPrevia = true;
        d.serie = "COT";
        d.folio = "15";
        d.modoImpresora = "A";
        d.fechaHora = QDateTime(QDate(2024, 3, 5), QTime(12, 0));
        d.bruto = imp.hoja.bruto;
        d.total = imp.hoja.total;
        d.iva = imp.hoja.iva;
        return d;
    }

    static QString Corre(const QString& programa, const QStringList& argumentos)
    {
        QProcess p;
        p.start(programa, argumentos);
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

TEST_F(CotizacionGrafica, ThePdfGoesToTheWorkFolderAndEveryFooterCountsItsPages)
{
    for (int i = 0; i < 20; ++i)
        AgregaRenglon(QString("Q%1").arg(i), 1, 10 + i, "A");
    QString mensaje;
    ui::testing::Script script;
    script.Modal(0);   // the preview
    ASSERT_TRUE(ImprimeCotizacionGrafica(Datos(), mensaje)) << mensaje.toStdString();
    EXPECT_TRUE(script.Records().size() == 1 && script.Records()[0].objectName == "dlgVistaPrevia")
        << script.Report().toStdString();
    const QString pdf = gDirectorioTrabajo + "COTIZACION_COT15_20240305_Mostrador.PDF";
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    const int paginas =
        QRegularExpression("Pages:\\s+(\\d+)").match(Corre("pdfinfo", {pdf})).captured(1).toInt();
    ASSERT_GE(paginas, 1);
    const QString texto = Corre("pdftotext", {"-layout", pdf, "-"});
    for (int p = 1; p <= paginas; ++p)
        EXPECT_TRUE(texto.contains(QString("Hoja %1 de %2").arg(p).arg(paginas))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QString("de %1").arg(paginas + 1)));
    EXPECT_TRUE(texto.contains("COT15"));
    EXPECT_TRUE(texto.contains("No. 830"));
}

TEST_F(CotizacionGrafica, ACustomerNamedWithASlashStaysInTheWorkFolder)
{
    Cliente("A/B");
    AgregaRenglon("1001", 1, 10, "A");
    QString mensaje;
    ui::testing::Script script;
    script.Modal(0);
    ASSERT_TRUE(ImprimeCotizacionGrafica(Datos(), mensaje)) << mensaje.toStdString();
    EXPECT_TRUE(QFile::exists(gDirectorioTrabajo + "COTIZACION_COT15_20240305_A_B.PDF"));
    EXPECT_EQ(NombreArchivoCotizacion("COT", "1", QDate(2024, 3, 5), "..\\x\n"), "COTIZACION_COT1_20240305_.._x_.PDF");
}

// A customer's name of 60 characters prints smaller, or cut, inside the
// customer frame, never over its line.
TEST_F(CotizacionGrafica, ALongCustomerNameStaysInsideItsFrame)
{
    const QString nombre = "DISTRIBUIDORA FARMACEUTICA Y HOSPITALARIA DEL SURESTE SA CV";
    ASSERT_EQ(nombre.size(), 59);
    Cliente(nombre + "W");
    AgregaRenglon("1001", 1, 10, "A");
    report::Document documento;
    ui::testing::Script script;
    script.Modal([&](QDialog& d) {   // the preview, over the quotation's window
        for (QWidget* w = d.parentWidget(); w; w = w->parentWidget())
            if (auto* f = dynamic_cast<TfrmDocumentoGrafico*>(w)) {
                documento = f->Documento;
                break;
            }
        return 0;
    });
    QString mensaje;
    ASSERT_TRUE(ImprimeCotizacionGrafica(Datos(), mensaje)) << mensaje.toStdString();
    ASSERT_GE(documento.PageCount(), 1);
    bool hallado = false;
    for (const report::PrintedBand& banda : documento.pages[0].bands)
        for (const report::Element& e : banda.elements) {
            if (e.kind != report::ElementKind::Text || !e.text.startsWith("DISTRIB"))
                continue;
            hallado = true;
            const report::Element* marco = nullptr;
            for (const report::Element& m : banda.elements)
                if (m.kind == report::ElementKind::Frame && m.rect.contains(e.rect.topLeft()))
                    marco = &m;
            ASSERT_TRUE(marco);
            EXPECT_LE(test::TintaDeTexto(e).right(), marco->rect.right()) << e.text.toStdString();
        }
    EXPECT_TRUE(hallado);
}

TEST_F(CotizacionGrafica, AFailedPrintOffersRetryAndLeavingFailsWithoutAMessage)
{
    AgregaRenglon("1001", 1, 10, "A");
    TDatosDocumentoGrafico d = Datos();
    d.vistaPrevia = false;   // printed at once: this machine has no printer
    d.modoImpresora = "M";
    QString mensaje;
    int intentos = 0;
    ui::testing::Script script;
    auto responde = [&](QDialog& w) {
        ++intentos;
        auto* boton = w.findChild<QPushButton*>(intentos == 1 ? "BtnReintentar" : "btnSalir");
        EXPECT_TRUE(boton && boton->isEnabled());
        if (boton)
            boton->click();
        return w.result();
    };
    script.Modal(responde).Modal(responde);
    EXPECT_FALSE(ImprimeCotizacionGrafica(d, mensaje));
    EXPECT_EQ(intentos, 2);
    EXPECT_EQ(mensaje, "");
}
