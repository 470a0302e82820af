// The customer's recent purchases after he is chosen: switched off by the
// parameter, his sale lines newest first, returns and other customers left
// out, quantities of articles sold by weight with three decimals.
#include <QDateEdit>
#include <QTableView>

#include "ClientesCaja.h"
#include "core/util/CvnTiposFormatos.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Format.h"
#include "platform/data/Query.h"
#include "pos/customers/CvnSugiereCompraCliente.h"

// Checks which past purchases the customer window offers and when it stays closed. The helpers
// write movements straight into the tables, dated back from the server's clock, and reload the
// general parameters after changing them. The test then selects a customer and calls
// MuestraComprasCliente, while a script queued beforehand inspects the window. Both cases with
// nothing to show expect false and an empty script record.
class SugiereCompraTest : public ClientesCaja {
protected:
    // One movement of one line, `dias` days before the server's now.
    void Movimiento(int id, const char* tipo, int cliente, int dias, const char* articulo,
                    double cantidad, double total)
    {
        // Counted from the server's clock, which the test also uses to check the window's dates,
        // so a different local clock can't shift a movement in or out of the period.
        const QDateTime fecha = AhoraServidor().addDays(-dias);
        ASSERT_EQ(test::InsertaFila("movimientos_maestro",
                                    {{"id_movimiento", id}, {"sucursal", propia},
                                     {"cod_movimiento", tipo}, {"fecha_hora_movim", fecha},
                                     {"num_cliente", cliente}, {"sucursal_cliente", propia}}),
                  "");
        // The detail row repeats the header's id_movimiento and sucursal, which tie the two
        // together.
        ASSERT_EQ(test::InsertaFila("movimientos_detalle",
                                    {{"id_movimiento", id}, {"sucursal", propia}, {"id_articulo", 1},
                                     {"codigo_articulo", articulo}, {"cantidad", cantidad},
                                     {"total_neto", total}}),
                  "");
    }

    void Generales(int dias, const char* bascula)
    {
        Ejecuta(QString("update generales set dias_sugiere_compras=%1, hay_articulos_usan_bascula='%2'")
                    .arg(dias)
                    .arg(bascula));
        // The update changes only the table; this reload brings the new values into dm.
        ASSERT_TRUE(dm->CargaGenerales());
    }
};

TEST_F(SugiereCompraTest, ListsTheCustomersSaleLinesNewestFirst)
{
    Cliente(15, propia, "BETO");
    Cliente(16, propia, "OTRO");
    Movimiento(1, "010", 15, 10, "QUESO", 2.5, 150);
    Movimiento(2, "010", 15, 2, "PAN", 1, 20);
    Movimiento(3, "020", 15, 1, "QUESO", 1, 60);   // a return
    Movimiento(4, "010", 16, 1, "LECHE", 3, 60);   // another customer
    Movimiento(5, "010", 15, 40, "VIEJO", 1, 5);   // before "Desde"
    ASSERT_TRUE(dm->LocalizaCliente(15, propia));

    Generales(0, "S");
    {
        ui::testing::Script script;
        EXPECT_FALSE(MuestraComprasCliente());
        EXPECT_TRUE(script.Records().isEmpty());
    }

    // The second value is the expected text for "S", but only a marker for "N", where the
    // expectation is computed from gFormatoEntero.
    for (const auto& [bascula, cantidad] : {std::pair{"S", "2.500"}, std::pair{"N", "entero"}}) {
        SCOPED_TRACE(bascula);
        Generales(30, bascula);
        ASSERT_TRUE(dm->LocalizaCliente(15, propia));
        ui::testing::Script script;
        script.Modal([&](QDialog& d) {
            auto* f = qobject_cast<TFrmSugiereCompraCliente*>(&d);
            EXPECT_NE(f, nullptr);
            EXPECT_EQ(f->windowTitle(), "Compras del cliente BETO (15)");
            EXPECT_EQ(f->dtpHasta->date(), AhoraServidor().date());
            EXPECT_EQ(f->dtpDesde->date(), AhoraServidor().date().addDays(-30));
            QStringList articulos;
            for (int r = 0; r < f->DSCompras->rowCount(); ++r)
                articulos << f->DSCompras->DisplayText(r, 1);
            // With 30 days, PAN (2 days old) and QUESO (10) fit, while VIEJO (40) falls before the
            // start date.
            EXPECT_EQ(articulos, QStringList({"PAN", "QUESO"}));
            // 2.5 shown as the mask of the till says
            const QString queso = f->DSCompras->DisplayText(1, 5);
            EXPECT_EQ(queso, QString(cantidad) == "2.500" ? QString(cantidad)
                                                          : data::FormatFloat(gFormatoEntero, 2.5));

            // an earlier "Desde", then leaving "Hasta", lists the older purchase too
            f->dtpDesde->setDate(AhoraServidor().date().addDays(-60));
            // Focus must enter "Hasta" first, because it is leaving that field that reloads the
            // list.
            f->dtpHasta->setFocus();
            f->dtpDesde->setFocus();
            // Focus was asked for "Desde", yet leaving "Hasta" hands it to the grid.
            EXPECT_EQ(f->focusWidget(), f->GridCompras);
            // Sixty days back also covers the 40-day-old VIEJO, which comes last as the oldest.
            EXPECT_EQ(f->DSCompras->rowCount(), 3);
            EXPECT_EQ(f->DSCompras->DisplayText(2, 1), "VIEJO");
            return 0;
        });
        MuestraComprasCliente();
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }

    // no purchase in the period: nothing shown
    Generales(30, "N");
    ASSERT_TRUE(dm->LocalizaCliente(16, propia));
    // Customer 16 had one sale, so removing its header leaves him without purchases although his
    // detail row remains.
    Ejecuta("delete from movimientos_maestro where num_cliente=16");
    ui::testing::Script script;
    EXPECT_FALSE(MuestraComprasCliente());
    EXPECT_TRUE(script.Records().isEmpty());
}
