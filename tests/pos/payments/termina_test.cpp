// The end of a paid sale: the payment dialog only takes the tenders, and the
// sale's CobraOperacion posts them once, prints the ticket and empties the
// sale, with the real posting on an open cut.
#include "DialogoPagos.h"
#include "core/dialogs/CvnResultadoModal.h"
#include "core/util/CvnTiposUsuario.h"

using ui::testing::Script;

TEST_F(DialogoPagos, ThePaidSaleIsPostedPrintedAndEmptiedOnceOutsideTheDialog)
{
    Venta(100);

    // the rest in cash, F3
    int dialogos = 0;
    const auto pagaEnEfectivo = [&](QDialog& d) {
        auto& f = static_cast<TFrmPagos&>(d);
        ++dialogos;
        f.GridPagos->setCurrentIndex(f.ModeloPagos->index(Fila("EFE"), kColImporte));
        QTest::keyClick(f.GridPagos, Qt::Key_F7);
        QTest::keyClick(f.GridPagos, Qt::Key_F3);
        return ui::testing::DialogResult;
    };
    const auto movimientos = [] { return test::Valor("select count(*) from movimientos_maestro").toInt(); };

    // the dialog alone gives back what it took and posts nothing
    Script script;
    script.Modal(pagaEnEfectivo);
    {
        TFrmPagos f;
        EXPECT_EQ(f.ShowModal(), kResultadoModalOk);
        EXPECT_EQ(f.ModoCierre(), 'T');
        const TPagosTomados& p = f.PagosTomados();
        EXPECT_EQ(p.codigo, "TKT");
        EXPECT_EQ(p.cajero, "03");
        ASSERT_EQ(p.pagos.size(), 1);
        EXPECT_EQ(p.pagos[0].sigla, "EFE");
        EXPECT_DOUBLE_EQ(p.pagos[0].importe, 100);
    }
    EXPECT_EQ(movimientos(), 0);
    EXPECT_EQ(Trabajos(), QStringList());
    EXPECT_EQ(venta->DataGridVenta->RecordCount(), 1);

    // the sale's routine: one movement, one ticket, the sale empty
    script.Modal(pagaEnEfectivo);
    EXPECT_EQ(CobraOperacion(nullptr), kResultadoModalOk);
    EXPECT_EQ(dialogos, 2);
    EXPECT_EQ(movimientos(), 1);
    EXPECT_DOUBLE_EQ(test::Valor("select total_movimiento from movimientos_maestro").toDouble(), 100);
    EXPECT_EQ(test::Valor("select count(*) from cortes_detalle where sigla_pago='EFE' and "
                          "importe_pago_pesos=100")
                  .toInt(),
              1);
    EXPECT_EQ(Trabajos("Ticket").size(), 1) << Trabajos().join(" ").toStdString();
    EXPECT_EQ(venta->DataGridVenta->RecordCount(), 0);
    EXPECT_DOUBLE_EQ(venta->DataVenta->FieldByName("Total").AsFloat(), 0);
    EXPECT_DOUBLE_EQ(Importe(Fila("EFE")), 0);
    EXPECT_EQ(venta->DataVenta->FieldByName("Cajero").AsString(), "03");
    EXPECT_EQ(Avisos(script), QStringList());
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// Finishing a return with a reason under an authorisation class keeps who
// authorised it in the sale for the ticket's "Autorizo: " line; the reprint
// legend is not touched.
TEST_F(DialogoPagos, AFinishedReturnKeepsWhoAuthorisedIt)
{
    Ejecuta("delete from fun_funciones where id_funcion=500");
    Ejecuta("insert into fun_funciones (id_funcion, descripcion, con_clave, registra_auditoria) "
            "values (500, 'Operacion a efectuar tipo A', 'N', 'N')");
    TipoMov("tipo_movim", "E");
    TipoMov("requiere_autorizacion", "A");
    Recarga();
    ASSERT_TRUE(CargaFormasPago(data::Fragment()));
    Venta(100);
    FijaEncabezado("MotivoDevolucion", "GUSTO DEL CLIENTE");
    const QString usuario = gNombreUsuario;
    gNombreUsuario = "GERENTE GENERAL";
    gAutorizoDevolucion.clear();
    gLeyendaAutorizo.clear();
    Script script;
    script.Modal([&](QDialog& d) {
        auto& f = static_cast<TFrmPagos&>(d);
        f.GridPagos->setCurrentIndex(f.ModeloPagos->index(Fila("EFE"), kColImporte));
        QTest::keyClick(f.GridPagos, Qt::Key_F7);
        QTest::keyClick(f.GridPagos, Qt::Key_F3);
        return ui::testing::DialogResult;
    });
    {
        TFrmPagos f;
        EXPECT_EQ(f.ShowModal(), kResultadoModalOk);
    }
    gNombreUsuario = usuario;
    EXPECT_EQ(gAutorizoDevolucion, "GERENTE GENERAL");
    EXPECT_EQ(gLeyendaAutorizo, "");
    TipoMov("tipo_movim", "S");
    TipoMov("requiere_autorizacion", "");
    Recarga();
}
