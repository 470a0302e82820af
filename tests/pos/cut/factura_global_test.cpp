// The global invoice of a day's tickets and its credit note of tickets
// invoiced one by one.
#include "RegistroCorte.h"

#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "platform/files/Encoding.h"
#include <QTemporaryDir>
#include "platform/data/Dialect.h"
#include "platform/data/FaultInjection.h"
#include "core/util/CvnUtilsFechas.h"
#include "pos/cut/CvnFacturaGlobal.h"
#include "core/datamodule/CvnDMOperaParametros.h"
#include "pos/invoices/CvnLineasFactura.h"

using ui::testing::Script;

class FacturaGlobal : public RegistroCorte {
protected:
    void SetUp() override
    {
        RegistroCorte::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        hoy = QDate::fromString(Texto("select date_format(now(),'%Y-%m-%d')"), Qt::ISODate);
        Ejecuta("delete from movimientos_tipos where codigo_movimiento in ('FAFD','NCFD')");
        Ejecuta("insert into movimientos_tipos (codigo_movimiento, descripcion, "
                "tipo_de_operacion, tipo_movim, formato_impresion) values "
                "('FAFD','FACTURA FIN DE DIA','F','S','FAC'),('NCFD','NOTA FIN DE DIA','F','E',"
                "'NCR')");
        Ejecuta("delete from categorias_maestro where cod_definicion='1' and cod_categoria in "
                "('D1','D2','D3')");
        Ejecuta("insert into categorias_maestro (cod_definicion, cod_categoria, descripcion, "
                "cod_iva, cod_ieps, considerar_factura_fin_dia) values "
                "('1','D1','ABARROTES','A','','S'),('1','D2','FARMACIA','T','','S'),"
                "('1','D3','SERVICIOS','A','','N')");
    }
    void TearDown() override
    {
        test::Exec("delete from movimientos_tipos where codigo_movimiento in ('FAFD','NCFD')");
        test::Exec("delete from categorias_maestro where cod_definicion='1' and cod_categoria in "
                   "('D1','D2','D3')");
        RegistroCorte::TearDown();
    }

    // One ticket line of today (or of the day given).
    void Ticket(int id, int ticket, const char* depto, double neto, double cantidad = 1,
                int factura = 0, int diasAntes = 0)
    {
        const QString dia = hoy.addDays(-diasAntes).toString("yyyy-MM-dd");
        Ejecuta(QString("insert into movimientos_maestro (id_movimiento, sucursal, cod_movimiento, "
                        "tipo_opera, num_documento, num_factura, fecha_hora_corte, "
                        "fecha_hora_movim, fecha_hora_factura) values (%1,'001','010','V',%2,%3,"
                        "'%4 09:00:00','%4 09:05:00','%5 10:00:00')")
                    .arg(id)
                    .arg(ticket)
                    .arg(factura)
                    .arg(dia, hoy.toString("yyyy-MM-dd")));
        Ejecuta(QString("insert into movimientos_detalle (id_movimiento, sucursal, id_articulo, "
                        "codigo_articulo, cod_depto, codigo_iva, cantidad, total_neto) values "
                        "(%1,'001',%2,'1001','%3','A',%4,%5)")
                    .arg(id)
                    .arg(id * 10)
                    .arg(depto)
                    .arg(-cantidad)
                    .arg(neto));
    }

    QString Lineas() const
    {
        QStringList r;
        data::DataSet& g = *venta->DataGridVenta;
        for (g.First(); !g.Eof(); g.Next())
            r << QString("%1|%2|%3|%4")
                     .arg(g.FieldByName("Codigo").AsString())
                     .arg(g.FieldByName("Cantidad").AsFloat())
                     .arg(g.FieldByName("Precio").AsFloat())
                     .arg(g.FieldByName("Total").AsFloat());
        return r.join(' ');
    }

    bool Genera(bool& nota, Script& script)
    {
        Q_UNUSED(script);
        bool monedero = false;
        const QDateTime dia(hoy, QTime(0, 0));
        return GeneraFacturaGlobal("FAFD", "NCFD", nota, monedero, dia, dia);
    }

    QDate hoy;
};

TEST_F(FacturaGlobal, OneLinePerDepartmentWithTheTicketRuns)
{
    ASSERT_TRUE(BuscaTipoMovimiento("FAFD"));
    int id = 1000;
    for (int t : {101, 102, 103, 104, 105, 108})
        Ticket(++id, t, t % 2 ? "D1" : "D2", 10);
    Ticket(++id, 103, "D3", 99);   // a department kept out
    Script script;
    bool nota = true;
    ASSERT_TRUE(Genera(nota, script)) << script.Report().toStdString();
    EXPECT_FALSE(nota);
    EXPECT_EQ(Lineas(), "D1|1|30|30 D2|1|30|30");
    const data::DataSet& v = *venta->DataVenta;
    EXPECT_EQ(v.FieldByName("ObservacionesFactura").AsString(), "Incluye Tickets: 101-105 108");
    EXPECT_EQ(v.FieldByName("ConceptoFactura").AsString(),
              "FACTURA GLOBAL DEL DIA " + FormateaFechaHora("dd mmm yyyy", QDateTime(hoy, QTime())));
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
}

TEST_F(FacturaGlobal, ADayAlreadyInvoicedIsRefusedUntilItsInvoiceIsCancelled)
{
    ASSERT_TRUE(BuscaTipoMovimiento("FAFD"));
    Ticket(1001, 101, "D1", 10);
    const QString dia = hoy.toString("yyyy-MM-dd");
    Ejecuta("insert into movimientos_maestro (id_movimiento, sucursal, cod_movimiento, "
            "fecha_hora_factura) values (5000,'001','FAFD','" + dia + " 21:00:00')");
    {
        Script script;
        script.Modal(1);
        bool nota = false;
        EXPECT_FALSE(Genera(nota, script));
        EXPECT_EQ(Avisos(script),
                  QStringList{"La factura del fin del día " +
                              FormateaFechaHora("dd mmm yyyy", QDateTime(hoy, QTime())) +
                              " ya fue obtenida.\nPara obtener una nueva, cancele antes el "
                              "movimiento 5000"})
            << "two lines (the notice shows the CR LF as one line break)";
        EXPECT_EQ(Lineas(), "");
    }
    // its cancellation is a second movement of the code: allowed again
    Ejecuta("insert into movimientos_maestro (id_movimiento, sucursal, cod_movimiento, "
            "fecha_hora_factura) values (5001,'001','FAFD','" + dia + " 21:10:00')");
    Script script;
    bool nota = false;
    EXPECT_TRUE(Genera(nota, script)) << script.Report().toStdString();
    EXPECT_EQ(Lineas(), "D1|1|10|10");
}

// On SQL Server the check for a day's invoice already issued compares its
// date with literals a session reading dates day first would take for other
// days: recorded as the SQL Server dialect sends it (no SQL Server runs
// here; the recorder refuses each statement once seen), every statement
// with a year-first date literal carries the date format's prefix.
TEST_F(FacturaGlobal, OnSqlServerEveryDateLiteralOfTheCheckCarriesThePrefix)
{
    ASSERT_TRUE(BuscaTipoMovimiento("FAFD"));
    Ticket(1001, 101, "D1", 10);
    const quint8 antes = gTipoBaseDatos;
    gTipoBaseDatos = 0;
    QStringList enviadas;
    data::SetStatementFault([&enviadas](data::Connection&, const QString& sql) {
        enviadas << sql;
        return QStringLiteral("grabada");
    });
    Script script;
    script.Modal(1);
    bool nota = false;
    EXPECT_FALSE(Genera(nota, script));
    data::SetStatementFault({});
    gTipoBaseDatos = antes;
    QStringList conFecha;
    for (const QString& e : std::as_const(enviadas))
        if (data::dialect::CarriesYearFirstDateLiteral(e))
            conFecha << e;
    ASSERT_FALSE(conFecha.isEmpty()) << enviadas.join("\n").toStdString();
    for (const QString& e : std::as_const(conFecha))
        EXPECT_TRUE(data::dialect::StartsWithDatePrefix(e)) << e.toStdString();
}

// A text format whose observations hold 20 characters: neither the list of
// the tickets nor their range fits, and the global invoice is not made
// without the cashier being told which format to widen; with room for the
// range, the range is what the invoice carries.
TEST_F(FacturaGlobal, ObservationsTheFormatCannotHoldStopTheGlobalInvoice)
{
    QTemporaryDir scripts;
    const QString antes = gDirectorioScripts;
    gDirectorioScripts = scripts.path() + "/";
    const auto formato = [](int ancho) {
        ASSERT_TRUE(files::WriteText(gDirectorioScripts + "ESTRECHO.FDI",
                                     QString("11,1,D,@.Codigo_articulo,10\r\n30,0,D\r\n"
                                             "34,1,O,@.Observaciones_factura,%1\r\n42,0,F\r\n")
                                         .arg(ancho)));
    };
    Ejecuta("update movimientos_tipos set formato_impresion='ESTRECHO.FDI' where codigo_movimiento='FAFD'");
    ASSERT_TRUE(BuscaTipoMovimiento("FAFD"));
    int id = 1000;
    for (int t = 101; t < 400; t += 2)
        Ticket(++id, t, "D1", 10);
    formato(20);
    {
        Script script;
        script.Modal(1);
        bool nota = false;
        EXPECT_FALSE(Genera(nota, script));
        EXPECT_EQ(Avisos(script),
                  QStringList{"Las observaciones \"Incluye Tickets del: 101 al 399\" no caben en las observaciones "
                              "del formato ESTRECHO.FDI (20 caracteres). Amplíe las celdas de observaciones del "
                              "formato para obtener este documento."});
    }
    formato(40);
    NuevaVenta("FAFD");
    Script script;
    bool nota = false;
    EXPECT_TRUE(Genera(nota, script)) << script.Report().toStdString();
    EXPECT_EQ(venta->DataVenta->FieldByName("ObservacionesFactura").AsString(), "Incluye Tickets del: 101 al 399");
    gDirectorioScripts = antes;
}

TEST_F(FacturaGlobal, PerArticleRowsOfOneArticleAddTheirQuantities)
{
    Ejecuta("update movimientos_tipos set desglosar_departamentos_ffd='A' where "
            "codigo_movimiento='FAFD'");
    ASSERT_TRUE(BuscaTipoMovimiento("FAFD"));
    Ticket(1001, 101, "D1", 20, 2);
    Ticket(1002, 102, "D1", 30, 3);
    Script script;
    bool nota = false;
    ASSERT_TRUE(Genera(nota, script)) << script.Report().toStdString();
    EXPECT_EQ(Lineas(), "1001|5|10|50") << "the total is the sum, the price total over quantity";
}

TEST_F(FacturaGlobal, YesterdaysTicketInvoicedTodayGivesTheCreditNote)
{
    ASSERT_TRUE(BuscaTipoMovimiento("FAFD"));
    Ticket(1001, 101, "D1", 10);
    Ticket(1002, 90, "D2", 25, 1, 777, 1);   // sold yesterday, invoiced today
    Script script;
    bool nota = false;
    ASSERT_TRUE(Genera(nota, script)) << script.Report().toStdString();
    EXPECT_TRUE(nota);

    NuevaVenta("NCFD");
    const QDateTime dia(hoy, QTime(0, 0));
    ASSERT_TRUE(GeneraNotaCreditoGlobal("NCFD", dia, dia)) << script.Report().toStdString();
    EXPECT_EQ(Lineas(), "D2|1|25|25");
    EXPECT_TRUE(venta->DataVenta->FieldByName("ObservacionesFactura")
                    .AsString()
                    .endsWith("Incluye Facturas: 777"));
}

// A credit note of 47 invoices, none next to another: their list does not
// fit the note's observations with the text before it, so the observations
// name the first and the last invoice, whole, and nothing is cut.
TEST_F(FacturaGlobal, ACreditNoteOfManyInvoicesNamesTheFirstAndLastWhole)
{
    ASSERT_TRUE(BuscaTipoMovimiento("FAFD"));
    Ticket(1001, 101, "D1", 10);
    for (int i = 0; i < 47; ++i)
        Ticket(2000 + i, 90 + i, "D2", 5, 1, 1001 + 2 * i, 1);
    Script script;
    bool nota = false;
    ASSERT_TRUE(Genera(nota, script)) << script.Report().toStdString();
    ASSERT_TRUE(nota);
    NuevaVenta("NCFD");
    const QDateTime dia(hoy, QTime(0, 0));
    ASSERT_TRUE(GeneraNotaCreditoGlobal("NCFD", dia, dia));
    const QString observaciones = venta->DataVenta->FieldByName("ObservacionesFactura").AsString();
    QString primera, ultima;
    DMComun->FormateaCantidad(primera, 1001);
    DMComun->FormateaCantidad(ultima, 1093);
    EXPECT_EQ(observaciones, "Por Facturas de Tickets anteriores al " + FormateaFechaHora("dd mmm yyyy", dia) +
                                 ". Incluye Facturas: " + primera.trimmed() + " a " + ultima.trimmed());
    EXPECT_LE(observaciones.size(), 255);
}

// The wallet credit note: an ordinary article counts with its wallet
// discount, a wallet load with its net amount, per department; a ticket
// of a department left out of the global documents is listed but makes
// no line; a day without wallet operations says so and builds nothing.
TEST_F(FacturaGlobal, TheWalletCreditNoteTakesDiscountsAndLoadsOfTheDay)
{
    Ejecuta("delete from articulos_maestro where cod_articulo='CARGAMON'");
    ASSERT_EQ(test::InsertaFila("articulos_maestro", {{"cod_articulo", "CARGAMON"},
                                                      {"descripcion_larga", "CARGA MONEDERO"},
                                                      {"tipo_articulo", "C"}}),
              "");
    const auto renglon = [this](int id, int ticket, const char* depto, const char* tipo, double neto,
                                double monedero) {
        const QString articulo = QString(tipo) == "C" ? "CARGAMON" : "1001";
        Ejecuta(QString("insert into movimientos_maestro (id_movimiento, sucursal, cod_movimiento, "
                        "tipo_opera, num_documento, fecha_hora_corte, fecha_hora_movim) values "
                        "(%1,'001','010','V',%2,'%3 09:00:00','%3 09:05:00')")
                    .arg(id)
                    .arg(ticket)
                    .arg(hoy.toString("yyyy-MM-dd")));
        Ejecuta(QString("insert into movimientos_detalle (id_movimiento, sucursal, id_articulo, "
                        "codigo_articulo, cod_depto, codigo_iva, cantidad, total_neto, "
                        "importe_descuento_monedero) values (%1,'001',%2,'%3','%4','A',-1,%5,%6)")
                    .arg(id)
                    .arg(id * 10)
                    .arg(articulo, depto)
                    .arg(neto)
                    .arg(monedero));
    };
    ASSERT_TRUE(BuscaTipoMovimiento("NCFD"));
    const QDateTime dia(hoy, QTime(0, 0));
    {
        Script script;
        script.Modal(1);
        EXPECT_FALSE(GeneraNotaCreditoMonedero("NCFD", dia, dia));
        EXPECT_EQ(Avisos(script), QStringList({"No hay movimientos de monedero para generar nota de credito \n"
                                               " de dia " + FormateaFechaHora("dd mmm yyyy", dia)}));
        EXPECT_EQ(venta->DataGridVenta->RecordCount(), 0);
    }
    renglon(2001, 201, "D1", "N", 100, 5);      // wallet discount 5
    renglon(2002, 202, "D1", "N", 50, 2.5);     // and 2.50 more
    renglon(2003, 203, "D1", "N", 80, 0);       // no wallet: not on the note
    renglon(2004, 204, "D2", "C", 200, 0);      // a wallet load, its net amount
    renglon(2005, 205, "D3", "C", 40, 0);       // its department stays off the documents
    NuevaVenta("NCFD");
    Script script;
    ASSERT_TRUE(GeneraNotaCreditoMonedero("NCFD", dia, dia)) << script.Report().toStdString();
    EXPECT_EQ(Lineas(), "D1|1|7.5|7.5 D2|1|200|200");
    EXPECT_EQ(venta->DataVenta->FieldByName("ConceptoFactura").AsString(),
              "NOTA CREDITO GLOBAL DEL DIA " + FormateaFechaHora("dd mmm yyyy", dia));
    const QString observaciones = venta->DataVenta->FieldByName("ObservacionesFactura").AsString();
    EXPECT_TRUE(observaciones.startsWith("Por Operaciones de Monedero del " +
                                         FormateaFechaHora("dd mmm yyyy", dia) + ". Incluye Tickets: "))
        << observaciones.toStdString();
    EXPECT_FALSE(observaciones.contains("203")) << observaciones.toStdString();
    EXPECT_TRUE(observaciones.contains("205")) << observaciones.toStdString();
    Ejecuta("delete from articulos_maestro where cod_articulo='CARGAMON'");
}

// A global invoice of many departments, each line's IVA a fraction of a
// cent off its rounding: the printed sheet takes the sale's IVA, each line
// its share within a cent, and the total is the invoice's; no line takes
// what the others leave.
TEST_F(FacturaGlobal, ManyDepartmentsPrintTheInvoicesOwnTaxes)
{
    ASSERT_TRUE(BuscaTipoMovimiento("FAFD"));
    gCalculaTotales = true;   // each line posted sums the subtotal, as at the till
    Ejecuta("delete from categorias_maestro where cod_definicion='1' and cod_categoria like 'G%'");
    int id = 3000;
    for (int d = 1; d <= 60; ++d) {
        const QString depto = QString("G%1").arg(d, 2, 10, QChar('0'));
        Ejecuta("insert into categorias_maestro (cod_definicion, cod_categoria, descripcion, cod_iva, cod_ieps, "
                "considerar_factura_fin_dia) values ('1','" + depto + "','DEPTO " + depto + "','A','','S')");
        Ticket(++id, 500 + d, depto.toLatin1().constData(), 30.09, 3);
    }
    Script script;
    bool nota = false;
    ASSERT_TRUE(Genera(nota, script)) << script.Report().toStdString();
    ASSERT_EQ(venta->DataGridVenta->RecordCount(), 60);
    TImpresionFactura imp;
    imp.soloPrepara = true;
    QString mensaje;
    ASSERT_TRUE(ArmaLineasImpresion(*venta, imp, mensaje)) << mensaje.toStdString();
    ReiniciaHojaFactura(*venta, imp);
    const bool incluidos = PreciosIncluyenImpuesto();
    QStringList fallas;
    data::DataSet& l = *venta->DataImpresionFacturas;
    for (l.First(); !l.Eof(); l.Next()) {
        ASSERT_TRUE(SumaLineaFactura(*venta, imp, l.FieldByName("Cantidad").AsFloat(), mensaje))
            << mensaje.toStdString();
        const double neto = l.FieldByName("TotalNeto").AsFloat();
        const double iva = incluidos ? neto * 0.16 / 1.16 : neto * 0.16;
        if (std::abs(imp.linea.iva - iva) > 0.01 + 1e-9)
            fallas << QString("renglon %1: IVA %2 de %3").arg(l.RecNo()).arg(imp.linea.iva).arg(iva);
    }
    const auto centavos = [](double v) { return qRound64(v * 100); };
    const data::DataSet& v = *venta->DataVenta;
    EXPECT_EQ(centavos(imp.hoja.iva), centavos(v.FieldByName("Iva").AsFloat()));
    EXPECT_EQ(centavos(imp.hoja.total), centavos(v.FieldByName("Total").AsFloat()));
    // 60 lines of 30.09: the IVA of the whole, not 60 roundings of 4.15
    EXPECT_EQ(centavos(v.FieldByName("Iva").AsFloat()),
              qRound64((incluidos ? 60 * 30.09 * 0.16 / 1.16 : 60 * 30.09 * 0.16) * 100));
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join("\n").toStdString();
    Ejecuta("delete from categorias_maestro where cod_definicion='1' and cod_categoria like 'G%'");
}
