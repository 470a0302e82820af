// Suspended sales: the picker of this till's rows and the resume in the sale
// window from the eight files the payment dialog saves.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "DocumentosCliente.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposSucursal.h"
#include "pos/sale/CvnBuscaVentasPendientes.h"
#include "pos/till/CvnVentas.h"

namespace {

// Each name ends in a dot because the till number is appended to it, giving for instance
// "DMTaxVenta.3". The order is that of the dataset list in Suspende, which pairs the two by index,
// so a change here must be made there too.
const char* const kArchivos[] = {"DMVenta.",           "DMGridVenta.",     "DMFormasPago.",
                                 "DMGridComponentes.", "DMTaxVenta.",      "DMTerminaOrden.",
                                 "DMSeriesAsignadas.", "DMSeriesDisponibles."};

// The helpers are meant to be used in order: VentaSuspendida fills the sale, Suspende writes its
// row and files, VentaVacia wipes the memory, and Filas and ArchivosDe then count what is left on
// the table and on disk.
class Pendientes : public DocumentosCliente {
protected:
    void SetUp() override
    {
        DocumentosCliente::SetUp();
        // Till 3 is the number ArchivosDe appends and the one the picker's title shows. The tests
        // pass the same 3 to Suspende for a sale of this till.
        gCaja = 3;
        // Filas counts the whole table, so rows left by an earlier test would spoil its totals.
        Ejecuta("delete from ventas_pendientes");
        for (const char* u : {"01", "03"})
            test::Exec(QString("insert into fun_usuarios (clave_usuario, nombre, estatus) values "
                               "('%1', 'USUARIO %1', 'A')")
                           .arg(u));
        // These four may still be closed after the base SetUp, and Suspende has to save all eight
        // datasets. One that is already active is left as it is.
        for (data::DataSet* c : {venta->DataTaxVenta.get(), venta->DataTerminaOrden.get(),
                                 dm->DataGridSeriesAsignadas.get(),
                                 dm->DataGridSeriesDisponibles.get()})
            if (!c->Active()) {
                ASSERT_TRUE(c->CreateDataSet());
            }
    }

    // A suspended sale as the payment dialog leaves it: its row and the
    // eight datasets saved under its key. Returns the key.
    QString Suspende(int caja, const QString& cajero, const QDateTime& fechaHora)
    {
        // The checks here are EXPECT and not ASSERT because the function returns a value, and the
        // fatal macros of GoogleTest compile only in functions returning void.
        EXPECT_EQ(test::InsertaFila("ventas_pendientes", {{"id_caja", caja},
                                                          {"cajero", cajero},
                                                          {"fecha_hora", fechaHora},
                                                          {"CodigoOperacion", "010"},
                                                          {"ContadorArticuloRegistrado", 2},
                                                          {"FolioMostradorRecuperado", 12},
                                                          {"FolioCotizacionRecuperado", 4},
                                                          {"TotalVenta", 35.5},
                                                          {"ImprimirTicketFactura", "T"}}),
                  "");
        // The time goes down to the second, so two sales of one cashier need times at least a
        // second apart or the second would overwrite the files of the first. Cashier 03 at
        // 10:20:30 on 5 January 2024 gives 20240105102030 followed by 03.
        const QString llave =
            gDirectorioTrabajo + fechaHora.toString("yyyyMMddhhmmss") + cajero.trimmed();
        // Same order as kArchivos: position 4, for example, is DataTaxVenta here and "DMTaxVenta."
        // there. A swap would save a dataset under the name of another.
        const QList<data::DataSet*> conjuntos = {
            venta->DataVenta.get(),           venta->DataGridVenta.get(),
            venta->DataFormasPago.get(),      dm->DataGridComponentes.get(),
            venta->DataTaxVenta.get(),        venta->DataTerminaOrden.get(),
            dm->DataGridSeriesAsignadas.get(), dm->DataGridSeriesDisponibles.get()};
        for (int i = 0; i < 8; ++i)
            EXPECT_TRUE(conjuntos[i]->SaveToFile(llave + kArchivos[i] + QString::number(caja)));
        return llave;
    }

    // Counts the rows of every till and cashier, with no filter.
    int Filas() { return Valor("select count(*) from ventas_pendientes").toInt(); }
    // Looks for the files under the number in gCaja, not under the till given to Suspende, so a
    // sale suspended for another till counts as 0.
    int ArchivosDe(const QString& llave)
    {
        int n = 0;
        for (const char* a : kArchivos)
            n += QFile::exists(llave + a + QString::number(gCaja)) ? 1 : 0;
        return n;
    }
    // The sale of the suspended files: two lines, a tender, a tax row.
    void VentaSuspendida()
    {
        // The total agrees with the two lines: 1 x 15.5 plus 2 x 10 is 35.5, the same amount
        // Suspende writes in the row's TotalVenta.
        Encabezado({{"Cajero", "03"}, {"Total", 35.5}});
        Renglon("1001", 1, 15.5);
        Renglon("1002", 2, 10);
        Pago("EFE", 40);
        data::DataSet& t = *venta->DataTaxVenta;
        ASSERT_TRUE(t.Append());
        t.FieldByName("CodImpuesto").SetAsString("A");
        t.FieldByName("ImporteImpuesto").SetAsFloat(4.9);
        ASSERT_TRUE(t.Post());
    }
    // Back to an empty sale of cashier 03.
    void VentaVacia()
    {
        // Without this emptying, a resume that loaded nothing would still find the two lines, the
        // tender and the tax row in memory and pass the checks.
        venta->DataGridVenta->EmptyDataSet();
        venta->DataFormasPago->EmptyDataSet();
        venta->DataTaxVenta->EmptyDataSet();
        Encabezado({{"Cajero", "03"}, {"Total", 0.0}});
        InicializaEstadoVenta();
    }
};

TEST_F(Pendientes, ThePickerListsThisTillsRowsAndOnlyTheAssignedCashierTakesOne)
{
    VentaSuspendida();
    // Three rows, one reason each: another till's, another cashier's on this till, and the one
    // that can be taken. The added seconds keep the two keys of cashier 03 apart.
    Suspende(2, "03", momento);
    Suspende(3, "01", momento.addSecs(60));
    const QString propia = Suspende(3, "03", momento.addSecs(120));
    Encabezado({{"Cajero", "03"}});

    ui::testing::Script script;
    QStringList cajeros;
    QString refusal;
    script.Modal([&](QDialog& d) {
        auto& f = static_cast<TFrmBuscaVentasPendientes&>(d);
        EXPECT_EQ(f.windowTitle(), "Busqueda de Ventas Pendientes en caja 3");
        data::Query& q = *DMVenta->DataVentasPendientes;
        for (q.First(); !q.Eof(); q.Next())
            cajeros << q.FieldByName("cajero").AsString();
        // cashier 01's row is refused while 03 is assigned; the picker stays
        q.Locate("cajero", "01");
        // With the row of 01 current this accept must leave the picker open. The next one, on the
        // row of 03, sets the result that the handler returns.
        f.accept();
        q.Locate("cajero", "03");
        f.accept();
        return f.result();
    });
    // Queued second because the notice opens inside the first accept, while the picker's handler
    // is still running.
    script.Modal(1);   // the refusal's notice
    QString codigo, llave;
    EXPECT_TRUE(BuscaVentaPendiente(codigo, llave));
    // The row of till 2 also belongs to cashier 03, so a list without the till filter would show
    // three entries here.
    EXPECT_EQ(cajeros, QStringList({"01", "03"}));
    EXPECT_EQ(Avisos(script), QStringList({"El cajero 01 no esta asignado a la venta"}));
    EXPECT_EQ(codigo, "010");
    // The picker must arrive at the very key Suspende built, since the files are found by it.
    EXPECT_EQ(llave, propia);
}

// A search confirmed by Enter that the picker refuses (no suspended sale
// found, another cashier's sale): the notice names it and the search stays
// in its box as typed, selected, for the cashier to mend.
TEST_F(Pendientes, ARefusedSearchStaysInItsBoxSelected)
{
    VentaSuspendida();
    Suspende(3, "01", momento);
    Encabezado({{"Cajero", "03"}});
    struct Caso {
        const char* texto;
        const char* aviso;
    };
    // One case for each refusal: "7" matches no row, while "0" does find a row but of a cashier
    // other than the assigned 03.
    const Caso casos[] = {
        {"7", "Venta Pendiente 7 no existente"},
        {"0", "El cajero 01 no esta asignado a la venta"},   // "0" finds 01's sale
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        QString texto, seleccion;
        bool abierta = false;
        ui::testing::Script script;
        script.Modal([&](QDialog& d) {
            auto& f = static_cast<TFrmBuscaVentasPendientes&>(d);
            f.edtBuscar->setFocus();
            QTest::keyClicks(f.edtBuscar, c.texto);
            QTest::keyClick(f.edtBuscar, Qt::Key_Return);
            // The state is copied out while the handler runs, as the picker and its box cannot be
            // read once BuscaVentaPendiente has returned.
            texto = f.edtBuscar->text();
            seleccion = f.edtBuscar->selectedText();
            abierta = f.isVisible();
            return 0;
        });
        script.Modal(1);   // the refusal's notice
        QString codigo, llave;
        EXPECT_FALSE(BuscaVentaPendiente(codigo, llave));
        EXPECT_EQ(Avisos(script), QStringList({QString::fromUtf8(c.aviso)}));
        EXPECT_TRUE(abierta);
        EXPECT_EQ(texto, QString::fromUtf8(c.texto));
        EXPECT_EQ(seleccion, QString::fromUtf8(c.texto));
    }
}

// A cashier named with 58 characters: the list of suspended sales, at the
// till's 1024x768, reads his name whole in its column.
TEST_F(Pendientes, ALongCashiersNameIsReadWholeInThePicker)
{
    const QString nombre = "MARIA DE LOS ANGELES GUADALUPE FERNANDEZ DEL CASTILLO RUIZ";
    // The user is deleted before and after, so that a run cut short does not make the next insert
    // collide. The second delete comes before the checks on the name.
    Ejecuta("delete from fun_usuarios where clave_usuario='L9'");
    ASSERT_EQ(test::InsertaFila("fun_usuarios", {{"clave_usuario", "L9"}, {"nombre", nombre}}), "");
    Suspende(3, "L9", momento);
    ui::testing::Script script;
    QString visto;
    int ancho = 0, celda = 0;
    script.Modal([&](QDialog& d) {
        auto& f = static_cast<TFrmBuscaVentasPendientes&>(d);
        // Pending layout events are handled first, so the widths measured below are those of the
        // grid as shown.
        QApplication::processEvents();
        const QModelIndex i = f.GridPendientes->model()->index(0, 1);
        visto = i.data().toString();
        ancho = f.GridPendientes->fontMetrics().horizontalAdvance(visto);
        celda = f.GridPendientes->visualRect(i).width();
        return 0;
    });
    QString codigo, llave;
    EXPECT_FALSE(BuscaVentaPendiente(codigo, llave));
    Ejecuta("delete from fun_usuarios where clave_usuario='L9'");
    EXPECT_EQ(visto, nombre);
    // The text must be narrower than the cell by more than 4 pixels, which leaves room for the
    // cell's inner margins.
    EXPECT_LT(ancho, celda - 4) << "the name is cut in its column";
}

TEST_F(Pendientes, ResumingRestoresTheSaleAndRemovesItsRowAndFiles)
{
    VentaSuspendida();
    const QString llave = Suspende(3, "03", momento);
    VentaVacia();
    TfrmVentas ventana;
    // This global is how the chosen key reaches the sale window. Here it is set by hand, so the
    // picker is not opened.
    gVentaPendienteElegida = llave;
    ui::testing::Script script;
    ASSERT_TRUE(ventana.RecuperaVentaPendiente()) << script.Report().toStdString();
    EXPECT_EQ(venta->DataGridVenta->RecordCount(), 2);
    EXPECT_EQ(venta->DataFormasPago->FieldByName("CantPagada").AsFloat(), 40);
    EXPECT_EQ(venta->DataTaxVenta->FieldByName("ImporteImpuesto").AsFloat(), 4.9);
    EXPECT_EQ(venta->DataVenta->FieldByName("Total").AsFloat(), 35.5);
    // The 12, the 4 and the 2 below were written by Suspende in the table row only, so these
    // checks prove that the row is read as well as the files.
    EXPECT_EQ(gFolioMostradorRecuperado, 12);
    EXPECT_EQ(gFolioCotizacionRecuperado, 4);
    EXPECT_EQ(gContadorArticuloRegistrado, 2);
    EXPECT_TRUE(gVentaPendienteRecuperada);
    EXPECT_EQ(Filas(), 0);
    EXPECT_EQ(ArchivosDe(llave), 0);
}

TEST_F(Pendientes, AMissingFileKeepsTheSuspendedSaleUnlessTheCashierDiscardsIt)
{
    VentaSuspendida();
    const QString llave = Suspende(3, "03", momento);
    const QString faltante = llave + "DMTaxVenta.3";
    ASSERT_TRUE(QFile::remove(faltante));
    VentaVacia();
    TfrmVentas ventana;
    // The order matters: "No" leaves the row and the seven files for the second round, whereas
    // "Yes" deletes them and would leave nothing to try again.
    for (const int respuesta : {0, 6}) {   // No, then Yes
        // Set in each round because a failed resume empties it, as checked below.
        gVentaPendienteElegida = llave;
        ui::testing::Script script;
        // The first answer closes the notice of the missing file, the second goes to the question
        // whether to discard the sale.
        script.Modal(1).Modal(respuesta);
        EXPECT_FALSE(ventana.RecuperaVentaPendiente());
        EXPECT_EQ(Avisos(script),
                  QStringList({"No se puede recuperar Venta Pendiente. Falto archivo " + faltante}));
        EXPECT_TRUE(gVentaPendienteElegida.isEmpty());
        EXPECT_EQ(Filas(), respuesta == 6 ? 0 : 1);
        // Eight files were saved and one was removed above, so 7 remain after "No".
        EXPECT_EQ(ArchivosDe(llave), respuesta == 6 ? 0 : 7);
    }
}

} // namespace
