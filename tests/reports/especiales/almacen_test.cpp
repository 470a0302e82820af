// Warehouse issues against sales and the concentrator's status report.
#include "Especiales.h"

namespace {

class Almacen : public test::RepEspecial {
protected:
    void SetUp() override
    {
        RepEspecial::SetUp();
        if (!dm)
            return;
        Ejecuta("insert into articulos_maestro (cod_articulo,descripcion_larga) values "
                "('A1','CUADRA'),('A2','SOBRA'),('A3','FALTA')");
    }
    // Writes an order of one line at branch 001, dated 2 March. In these tests status C is a
    // closed order and A an open one; the quantity is stored with the sign given.
    void Pedido(int id, const QString& tipo, const QString& estatus, const QString& articulo,
                double cantidad)
    {
        Ejecuta(QString("insert into pedidos_maestro (id_pedido,sucursal,fecha_hora_pedido,"
                        "cod_movimiento,estatus) values (%1,'001','2024-03-02 10:00:00','%2','%3')")
                    .arg(id).arg(tipo, estatus));
        Ejecuta(QString("insert into pedidos_detalle (id_pedido,sucursal,id_articulo,codigo_articulo,"
                        "cantidad_recibe_surte) values (%1,'001',1,'%2',%3)")
                    .arg(id).arg(articulo).arg(cantidad));
    }
    // Writes a sale of one line at branch 001, dated 5 March. Units sold are passed as negative
    // quantities.
    void Venta(int id, const QString& articulo, double cantidad)
    {
        Ejecuta(QString("insert into movimientos_maestro (id_movimiento,sucursal,tipo_opera,"
                        "fecha_hora_movim) values (%1,'001','V','2024-03-05 10:00:00')")
                    .arg(id));
        Ejecuta(QString("insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,"
                        "codigo_articulo,cantidad) values (%1,'001',1,'%2',%3)")
                    .arg(id).arg(articulo).arg(cantidad));
    }
    // The colour of the difference printed with that text.
    QColor Color(const QString& texto) const
    {
        // Looks only at formatted numbers in detail bands, and only right of 800, because the same
        // text can stand in another column. The text -4 is both the sales figure of A2 and the
        // difference of A3, and without the position check the search would stop at A2.
        for (const report::Page& p : forma->Documento.pages)
            for (const report::PrintedBand& b : p.bands)
                if (b.name == QLatin1String("qrdetail"))
                    for (const report::Element& e : b.elements)
                        if (e.mask.size() && e.text == texto && e.rect.left() > 800)
                            return e.color;
        // An invalid colour, equal to neither blue nor red, so a text that is not found fails the
        // comparison.
        return {};
    }
};

TEST_F(Almacen, DifferencesColouredAndHiddenWhenEven)
{
    // The expected difference is units sold plus units returned less units issued, all taken
    // without sign. A1 gives 7 + 3 - 10 = 0, A2 gives 4 + 0 - 1 = 3 and A3 gives 1 + 0 - 5 = -4.
    // If the open order of 100 counted, A1 would come to -100.
    Pedido(1, "SBT", "C", "A1", -10);
    Pedido(2, "DTB", "C", "A1", 3);
    Pedido(3, "SBT", "C", "A2", 1);
    Pedido(4, "SBT", "C", "A3", 5);
    Pedido(5, "SBT", "A", "A1", 100);   // open: not counted
    Venta(1, "A1", -7);
    Venta(2, "A2", -4);
    Venta(3, "A3", -1);
    Abre("almacenventas", QDate(2024, 3, 1), QDate(2024, 3, 31));
    // The window starts on branch 001 alone, where Pedido and Venta write, so no range has to be
    // chosen.
    EXPECT_FALSE(forma->cbxTodosSucursal->isChecked());
    EXPECT_EQ(TfrmRepBase::CodigoCombo(*forma->cmbSucursalIni), "001");
    EXPECT_EQ(TfrmRepBase::CodigoCombo(*forma->cmbSucursalFin), "001");
    ASSERT_TRUE(Acepta().isEmpty());
    EXPECT_EQ(Lineas({"CUADRA", "SOBRA", "FALTA"}),
              (QStringList{"A1 CUADRA 10 -7 3 0", "A2 SOBRA 1 -4 0 3", "A3 FALTA 5 -1 0 -4"}));
    // Blue marks more sold than issued, red less.
    EXPECT_EQ(Color("3"), QColor(Qt::blue));
    EXPECT_EQ(Color("-4"), QColor(Qt::red));
    // The work table must be gone once the run ends.
    EXPECT_FALSE(ExisteTabla("tmp_reporte_almacen_1"));

    // With the box ticked A1 drops out, its difference being zero, and the other two keep their
    // order.
    Marca("chbDiferencias", true);
    ASSERT_TRUE(Acepta().isEmpty());
    EXPECT_EQ(Lineas({"CUADRA", "SOBRA", "FALTA"}),
              (QStringList{"A2 SOBRA 1 -4 0 3", "A3 FALTA 5 -1 0 -4"}));
}

TEST_F(Almacen, NoClosedOrdersMessage)
{
    // A sale without any closed order ends in the message instead of a report, and on this path
    // too the work table must not remain.
    Venta(1, "A1", -7);
    Abre("almacenventas", QDate(2024, 3, 1), QDate(2024, 3, 31));
    EXPECT_EQ(Acepta(false),
              QStringList{QString::fromUtf8("No existen pedidos cerrados con tipos de movimiento \r\n"
                                            "SBT (Surtido de Bodega a Tienda) ó DTB (Devolución de "
                                            "Tienda a Bodega)")});
    EXPECT_FALSE(ExisteTabla("tmp_reporte_almacen_1"));
}

// --- concentrator status ------------------------------------------------------------

class Concentrador : public test::RepEspecial {
protected:
    // Destination and operating branch are fixed at 001, so the tests vary only the origin.
    // Process E prints as Envio and X as Recibo; status P prints as Procesado and N as No
    // Procesado.
    void Paso(const QString& cuando, const QString& proceso, const QString& estatus,
              const QString& origen, const QString& observaciones = "")
    {
        Ejecuta(QString("insert into concentrador_estatus (fecha_hora,tabla,proceso,estatus,"
                        "sucursal_origen,sucursal_destino,observaciones,sucursal_opera) values "
                        "('%1','ARTICULOS','%2','%3','%4','001','%5','001')")
                    .arg(cuando, proceso, estatus, origen, observaciones));
    }
};

TEST_F(Concentrador, TextsRangesAndTheHeadingOnEveryPage)
{
    // The last second of the final day belongs to the range. The later row goes in first, yet the
    // report must list by time, and origin 004 lies outside the range 001 to 003 chosen below.
    Paso("2024-03-05 23:59:59", "E", "P", "001");
    Paso("2024-03-05 10:00:00", "X", "N", "002");
    Paso("2024-03-05 11:00:00", "E", "P", "004");
    // Rows one minute apart from 00:00 to 01:14 on the first day. With the two rows of the 5th
    // they make 77, enough to fill three pages.
    for (int i = 0; i < 75; ++i)
        Paso(QDateTime(QDate(2024, 3, 4), QTime(0, 0)).addSecs(i * 60).toString("yyyy-MM-dd hh:mm:ss"),
             "R", "P", "003", "paso " + QString::number(i));
    Abre("concentrador", QDate(2024, 3, 4), QDate(2024, 3, 5));
    Marca("cbxTodosSucursalOrigen", false);
    Elige("cmbRSucOrigenIni", "001");
    Elige("cmbRSucOrigenFin", "003");
    ASSERT_TRUE(Acepta().isEmpty());
    // The two words skip the 75 filler rows, leaving just the rows of the 5th.
    EXPECT_EQ(Lineas({"Envio/", "Recibo/No"}),
              (QStringList{"05/03/2024 10:00:00 ARTICULOS Recibo/No Procesado 002 001 001",
                           "05/03/2024 23:59:59 ARTICULOS Envio/Procesado 001 001 001"}));
    EXPECT_TRUE(Texto().contains(
        "Sucursal Procesa: Todas    Sucursal Origen: 001 a 003    Sucursal Destino: Todas"));
    EXPECT_EQ(forma->Documento.PageCount(), 3);
    // One title per page shows that the heading is repeated in the PDF.
    EXPECT_EQ(TextoPdf().count("Reporte de procesos del concentrador"), 3);
}

TEST_F(Concentrador, DatabaseErrorIsShownAlone)
{
    Abre("concentrador", QDate(2024, 3, 4), QDate(2024, 3, 5));
    // Renaming the table under an open window makes the query itself fail.
    Ejecuta("RENAME TABLE concentrador_estatus TO concentrador_estatus_x");
    const QStringList textos = Acepta(false);
    // The name is restored before the checks, because a failed ASSERT leaves the test at once and
    // later tests would miss the table.
    Ejecuta("RENAME TABLE concentrador_estatus_x TO concentrador_estatus");
    // Exactly one text: the database error must not be followed by a second message, such as one
    // for an empty result.
    ASSERT_EQ(textos.size(), 1);
    EXPECT_TRUE(textos[0].contains("concentrador_estatus")) << textos[0].toStdString();
}

} // namespace
