// The customer documents' windows by keys: every field move their Parts
// state is pressed from its field into the focused widget and the focus is
// read where it lands; and every grid column the user types into is typed
// into, left as a user leaves it, and read back from what the window keeps.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeySequence>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <functional>

#include "DocumentosCliente.h"
#include "TeclasCaja.h"
#include "core/util/CvnTiposPrograma.h"
#include "core/util/CvnTiposVenta.h"
#include "pos/customers/CvnBuscaApartado.h"
#include "pos/customers/CvnBuscaCotizacion.h"
#include "pos/customers/CvnBuscaMostrador.h"
#include "pos/customers/CvnBuscaOrdenes.h"
#include "pos/customers/CvnCapturaEntregasRegalos.h"
#include "pos/customers/CvnEditaListaRegalos.h"
#include "pos/customers/CvnPideDatosCliente.h"
#include "pos/customers/CvnPideDatosDestinatarios.h"
#include "pos/customers/CvnPideDatosDestinatariosListaRegalos.h"
#include "pos/customers/CvnPideDatosDoctores.h"
#include "pos/customers/CvnPideDatosReceta.h"
#include "pos/customers/CvnSugiereCompraCliente.h"
#include "pos/customers/CvnTerminaOrdenes.h"

namespace {

using ui::testing::Script;

using teclas::Enfocado;
using teclas::Tecla;
using teclas::Teclea;

// Drives the customer windows with real key presses against a small fixed set of documents. SetUp
// writes counter sale 12, order 31, layaway 41, quote 20 and one gift event, and the tests rely on
// those numbers and on the row counts. Focus moves are listed as data and run by Recorre, which
// returns the moves that failed; typed values are listed as Tecleo cases and read back from the
// window, the open data or the database. Modal windows are handled inside a Script callback, the
// others are shown directly and must be active before a key is sent.
class TeclasClientes : public DocumentosCliente {
protected:
    void SetUp() override
    {
        // The base fixture goes first because it provides dm and the database. A fatal failure
        // inside it only returns from that call, so it is checked before anything here uses dm.
        DocumentosCliente::SetUp();
        if (HasFatalFailure() || !dm)
            return;
        Ejecuta("update generales set permite_vender_sin_existencia='S', separador_articulos='-'");
        // Reloads the parameters just updated, since the program reads them through dm and not
        // from the table each time.
        ASSERT_TRUE(dm->CargaGenerales());
        Encabezado({{"Cajero", "03"}});
        gModulo = "VENTAS";
        gSucursalClientes = "001";
        gUsaMesaRegalos = true;
        // Emptied so that the fixed keys below can be inserted again for each test and no leftover
        // row changes what a grid shows.
        for (const char* t : {"mostrador_maestro", "mostrador_detalle", "ordenes_servicio", "apartados_maestro",
                              "apartados_articulos", "apartados_pagos", "cotiza_maestro", "cotiza_detalle",
                              "cotiza_entrega_maestro", "cotiza_entrega_detalle", "cotiza_entrega_destinatarios",
                              "mesa_regalos_festejados", "mesa_regalos_maestro", "mesa_regalos_solicitados",
                              "mesa_regalos_adquiridos", "doctores"})
            Ejecuta(QString("delete from ") + t);
        Ejecuta("insert into mostrador_maestro (numero_operacion, fecha_hora_operacion, num_cliente, suc_cliente,"
                " estatus_operacion) values (12, now(), 0, '001', 'P')");
        // Carries the same numero_operacion, 12, as the header above, which makes it that sale's
        // only line.
        ASSERT_EQ(test::InsertaFila("mostrador_detalle", {{"numero_operacion", 12}, {"id_articulo", 1},
                                                          {"cantidad", 2}, {"cod_articulo", "1001"},
                                                          {"precio", 10}, {"total", 20}}),
                  "");
        // Two lines of the same order 31. The finishing test needs both: Enter on row 0 goes down
        // to row 1, and only on row 1 does it leave the grid.
        for (int id : {1, 2})
            ASSERT_EQ(test::InsertaFila("ordenes_servicio",
                                        {{"numero_orden", 31}, {"id_orden", id}, {"estatus_orden", "D"},
                                         {"suc_cliente", "001"}, {"cod_articulo", "1001"},
                                         {"cantidad_articulos", 1}, {"precio", 0}, {"folio_venta_recibe", 31}}),
                      "");
        // The date is set by SQL afterwards so that it is the database server's present time, not
        // a value sent by the test.
        Ejecuta("update ordenes_servicio set fecha_hora_recibe=now()");
        ASSERT_EQ(test::InsertaFila("apartados_maestro", {{"num_apartado", 41}, {"estatus", "P"}, {"num_cliente", 5},
                                                          {"sucursal_cliente", "001"}}),
                  "");
        Ejecuta("update apartados_maestro set fecha_hora_recibe=now()");
        ASSERT_EQ(test::InsertaFila("apartados_articulos", {{"num_apartado", 41}, {"id_apartado", 1},
                                                            {"cantidad", 1}, {"cod_articulo", "1001"},
                                                            {"precio", 10}, {"total", 10}}),
                  "");
        ASSERT_EQ(test::InsertaFila("cotiza_maestro", {{"num_cotiza", 20}, {"cod_movimiento", "COT"},
                                                       {"suc_cliente", "001"}, {"estatus_entregas", "N"}}),
                  "");
        Ejecuta("update cotiza_maestro set fecha_hora_cotiza=now()");
        ASSERT_EQ(test::InsertaFila("cotiza_detalle", {{"num_cotiza", 20}, {"id_cotiza", 1}, {"cantidad", 3},
                                                       {"cod_articulo", "1001"}, {"precio", 10}, {"total", 30}}),
                  "");
        // Two recipients, so that choosing number 6 shows the typed code was looked up: its name
        // must come back as "DESTINO 6".
        for (int n : {5, 6})
            ASSERT_EQ(test::InsertaFila("cotiza_entrega_destinatarios",
                                        {{"cod_destinatario", n}, {"nombre", "DESTINO " + QString::number(n)}}),
                      "");
        ASSERT_EQ(test::InsertaFila("mesa_regalos_festejados", {{"cod_festejado", "0010000000007"},
                                                                {"nombre", "LUISA"}}),
                  "");
        ASSERT_EQ(test::InsertaFila("mesa_regalos_maestro", {{"id_evento", "0010000000045"},
                                                             {"fecha_evento", "2024-05-01"},
                                                             {"cod_festejado", "0010000000007"}, {"estatus", "A"}}),
                  "");
        // These fill rows 0 and 1 of the gift grid; the typing test uses row 2 as the blank line
        // for a new article.
        for (const char* articulo : {"1001", "1002"})
            ASSERT_EQ(test::InsertaFila("mesa_regalos_solicitados", {{"id_evento", "0010000000045"},
                                                                     {"cod_articulo", articulo}, {"cantidad", 4}}),
                      "");
        // An ASSERT that fails inside the helper returns only from the helper; this wrapper makes
        // SetUp stop as well.
        ASSERT_NO_FATAL_FAILURE(teclas::ArticuloConTallas());
        ASSERT_EQ(test::InsertaFila("doctores", {{"cedula", "C77"}, {"nombre", "DRA LUNA"}}), "");
    }
    // These globals outlive the fixture, so a value left by one test would change the windows of
    // the next. The base is torn down last, the reverse of SetUp.
    void TearDown() override
    {
        gUsaMesaRegalos = false;
        gUsaAtributos = false;
        gEsFarmacia = false;
        gCodigoPerfilCliente.clear();
        gModulo.clear();
        DocumentosCliente::TearDown();
    }
};

// --- the field moves -------------------------------------------------------------------------

struct Movimiento {
    // The object name of the widget the move starts from, as findChild looks it up, not its label.
    const char* desde;
    Qt::Key tecla;
    Qt::KeyboardModifiers mods;
    const char* hacia;   // "(cerrada)": the key closes the window
};

// Each move from its field, pressed into the focused widget; the moves
// that went elsewhere, one line each.
QStringList Recorre(QWidget& ventana, const QList<Movimiento>& movimientos)
{
    // Failures are collected instead of asserted, so one run reports every wrong move. A Tab that
    // goes astray reads like "Tab en edtBuscar lleva a X, no a GridLista", and an empty list means
    // that all the moves landed.
    QStringList fallas;
    for (const Movimiento& m : movimientos) {
        // Readable key text for the report, for example "Shift+Tab" for Key_Tab with the Shift
        // modifier.
        const QString tecla = QKeySequence(m.tecla | m.mods).toString();
        // Once a move has closed the window, each later one is reported as a failure, so a move
        // expected to end in "(cerrada)" has to be the last of its list.
        if (!ventana.isVisible()) {
            fallas << QString("%1 en %2: la ventana ya se cerro").arg(tecla, m.desde);
            continue;
        }
        auto* desde = ventana.findChild<QWidget*>(QLatin1String(m.desde));
        if (!desde) {
            fallas << QString("%1 no existe").arg(m.desde);
            continue;
        }
        // Every move sets its own starting field, so it doesn't depend on where the previous one
        // ended. The mouse reason makes the field take focus as if it had been clicked.
        desde->setFocus(Qt::MouseFocusReason);
        // The key goes to whatever holds the focus. If the field is disabled or passes focus on,
        // the press would test another widget, so the move is reported and skipped.
        if (Enfocado() != QLatin1String(m.desde)) {
            fallas << QString("%1 no toma el foco (%2)").arg(m.desde, Enfocado());
            continue;
        }
        Tecla(m.tecla, m.mods);
        // Visibility is asked first, because after closing, the focused widget no longer says
        // anything about this window.
        const QString llega = ventana.isVisible() ? Enfocado() : QStringLiteral("(cerrada)");
        if (llega != QLatin1String(m.hacia))
            fallas << QString("%1 en %2 lleva a %3, no a %4").arg(tecla, m.desde, llega, m.hacia);
    }
    return fallas;
}

// One modal window with the moves to try in it. The moves run in a single opening, one after
// another, so what a key changes in the window stays for those that follow.
struct VentanaTeclas {
    const char* nombre;
    std::function<void()> abre;   // runs the routine that shows it (the script answers it)
    QList<Movimiento> movimientos;
};

constexpr Qt::KeyboardModifiers kNada = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;

// Each entry opens its window through the same routine the program calls. That routine runs the
// window modally, so the moves are made from the script's callback while abre() is still waiting.
TEST_F(TeclasClientes, EachStatedKeyMovesTheFocusWhereItsWindowSays)
{
    // Both globals are set before the windows open; TearDown puts them back.
    gEsFarmacia = true;
    gCodigoPerfilCliente = "027";
    // The same key can differ between windows. Plain Up goes back from edtCalle to edtNombre in
    // the customer and recipient windows, but goes forward from edtNombre to edtCalle in the
    // doctor and celebrant ones, where going back takes Shift. Search windows are left by Esc in
    // steps: detail grid to list, list to search field, search field to closed.
    const QList<VentanaTeclas> ventanas{
        {"datos del cliente", [] { PideDatosCliente(true, true, false, 1, "", 5); },
         {{"edtNombre", Qt::Key_Down, kNada, "edtCalle"},
          {"edtCalle", Qt::Key_Up, kNada, "edtNombre"},
          {"edtNombre", Qt::Key_Return, kNada, "edtCalle"},
          // the lists are boxes too
          {"cmbEstatus", Qt::Key_Down, kNada, "cmbVendedor"},
          {"cmbEstatus", Qt::Key_Up, kNada, "edtSaldo2"},
          {"cmbGrupo", Qt::Key_Return, kNada, "edtNombreComercial"}}},
        {"ventas de mostrador", [] { int n = 0; BuscaVentaMostrador(n); },
         {{"edtBuscar", Qt::Key_Down, kNada, "GridLista"},
          {"edtBuscar", Qt::Key_Tab, kNada, "GridLista"},
          {"GridLista", Qt::Key_Escape, kNada, "edtBuscar"},
          {"dtpDesde", Qt::Key_Escape, kNada, "edtBuscar"},
          {"dtpHasta", Qt::Key_Escape, kNada, "edtBuscar"},
          {"cmbEstatus", Qt::Key_Escape, kNada, "edtBuscar"},
          {"GridDetalle", Qt::Key_Escape, kNada, "GridLista"},
          {"edtBuscar", Qt::Key_Escape, kNada, "(cerrada)"}}},
        {"ordenes de servicio", [] { int n = 0; BuscaOrdenServicio(n); },
         {{"edtBuscar", Qt::Key_Down, kNada, "GridLista"},
          {"edtBuscar", Qt::Key_Tab, kNada, "GridLista"},
          {"GridLista", Qt::Key_Escape, kNada, "edtBuscar"},
          {"dtpDesde", Qt::Key_Escape, kNada, "edtBuscar"},
          {"dtpHasta", Qt::Key_Escape, kNada, "edtBuscar"},
          {"edtBuscar", Qt::Key_Escape, kNada, "(cerrada)"}}},
        {"apartados", [] { int n = 0; BuscaApartado(n); },
         {{"edtBuscar", Qt::Key_Down, kNada, "GridLista"},
          {"edtBuscar", Qt::Key_Tab, kNada, "GridLista"},
          {"GridLista", Qt::Key_Escape, kNada, "edtBuscar"},
          {"GridArticulos", Qt::Key_Escape, kNada, "GridLista"},
          {"GridPagos", Qt::Key_Escape, kNada, "GridLista"},
          {"dtpDesde", Qt::Key_Escape, kNada, "edtBuscar"},
          {"cmbEstatus", Qt::Key_Escape, kNada, "edtBuscar"},
          {"edtBuscar", Qt::Key_Escape, kNada, "(cerrada)"}}},
        // Esc in the dates and lists: the key table says the search field,
        // the closing rule the next control for a date and closing for a
        // list; the window follows the closing rule
        {"cotizaciones", [] { int n = 0; BuscaCotizacion(n); },
         {{"edtBuscar", Qt::Key_Down, kNada, "GridLista"},
          {"edtBuscar", Qt::Key_Tab, kNada, "GridLista"},
          {"GridLista", Qt::Key_Escape, kNada, "edtBuscar"},
          {"GridDetalle", Qt::Key_Escape, kNada, "GridLista"},
          {"dtpDesde", Qt::Key_Escape, kNada, "dtpHasta"},
          {"cmbPagadas", Qt::Key_Tab, kNada, "GridDetalle"},
          {"GridDetalle", Qt::Key_Tab, kShift, "cmbPagadas"},
          {"cmbPagadas", Qt::Key_Escape, kNada, "(cerrada)"}}},
        {"doctor", [] { QString c; PideAltasDoctores(true, true, true, c); },
         {{"edtNombre", Qt::Key_Return, kNada, "edtCalle"},
          {"edtNombre", Qt::Key_Tab, kNada, "edtCalle"},
          {"edtNombre", Qt::Key_Down, kNada, "edtCalle"},
          {"edtNombre", Qt::Key_Up, kNada, "edtCalle"},
          {"edtCalle", Qt::Key_Tab, kShift, "edtNombre"},
          {"edtCalle", Qt::Key_Down, kShift, "edtNombre"},
          {"edtCalle", Qt::Key_Return, kShift, "edtNombre"}}},
        {"destinatario", [] { QString n; PideAltasDestinatario(true, false, true, n); },
         {{"edtNombre", Qt::Key_Down, kNada, "edtCalle"},
          {"edtCalle", Qt::Key_Up, kNada, "edtNombre"},
          {"edtNombre", Qt::Key_Return, kNada, "edtCalle"},
          {"edtReferencia", Qt::Key_Return, kNada, "btnAceptar"}}},
        {"festejado", [] { QString c; QDate f(2024, 5, 1); PideAltasFestejado(true, true, true, c, f); },
         {{"edtNombre", Qt::Key_Return, kNada, "edtCalle"},
          {"edtNombre", Qt::Key_Tab, kNada, "edtCalle"},
          {"edtNombre", Qt::Key_Down, kNada, "edtCalle"},
          {"edtNombre", Qt::Key_Up, kNada, "edtCalle"},
          {"edtCalle", Qt::Key_Tab, kShift, "edtNombre"},
          {"edtCalle", Qt::Key_Return, kShift, "edtNombre"}}},
    };
    for (const VentanaTeclas& v : ventanas) {
        SCOPED_TRACE(v.nombre);
        Script script;
        QStringList fallas;
        // Queued before abre(), which doesn't return until the window is done. The failures go to
        // a list declared outside, so they can be checked once the callback has ended.
        script.Modal([&](QDialog& d) {
            fallas = Recorre(d, v.movimientos);
            return 0;
        });
        v.abre();
        // The script must have been used up: if the window never opened, the list of failures
        // would be empty too and the next check would pass by itself.
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
    }
}

// The windows shown by a caller of their own: the purchase history, the
// prescription (over a controlled line), the finishing of an order.
TEST_F(TeclasClientes, TheHistoryThePrescriptionAndTheFinishingMoveByKeys)
{
    {
        SCOPED_TRACE("compras del cliente");
        // Built and shown directly instead of through MuestraComprasCliente, so no customer or
        // purchase is needed to test the keys.
        TFrmSugiereCompraCliente compras;
        compras.show();
        // Qt gives keyboard focus only to widgets of the active window, so pressing keys earlier
        // would make the moves fail at random.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&compras));
        // leaving "Hasta", by any key, goes back to the grid
        EXPECT_EQ(Recorre(compras, {{"GridCompras", Qt::Key_Tab, kNada, "dtpDesde"},
                                    {"dtpDesde", Qt::Key_Return, kNada, "dtpHasta"},
                                    {"dtpHasta", Qt::Key_Return, kShift, "GridCompras"},
                                    {"dtpDesde", Qt::Key_Tab, kNada, "dtpHasta"},
                                    {"dtpHasta", Qt::Key_Tab, kNada, "GridCompras"},
                                    {"GridCompras", Qt::Key_Return, kNada, "(cerrada)"}}),
                  QStringList());
    }
    {
        SCOPED_TRACE("receta");
        gEsFarmacia = true;
        gCodigoPerfilCliente = "027";
        // The same licence as the doctor inserted in SetUp, so the prescription refers to a doctor
        // that exists.
        gUltimaCedulaReceta = "C77";
        // The prescription works over a line of the current sale, so one is added with its dose
        // values before the window opens.
        Renglon("1007", 1, 10,
                {{"CodCate4", "AC"}, {"DescripcionLarga", "PARACETAMOL C/30"}, {"CantidadTomarReceta", 1},
                 {"CantidadFrecuenciaReceta", 8}, {"CantidadDuracionReceta", 10}});
        Script script;
        QStringList fallas;
        script.Modal([&](QDialog& d) {
            // Without Shift even Up goes forward, from edtTomar to edtCada; with Shift the three
            // keys go back.
            fallas = Recorre(d, {{"edtTomar", Qt::Key_Return, kNada, "edtCada"},
                                 {"edtTomar", Qt::Key_Tab, kNada, "edtCada"},
                                 {"edtTomar", Qt::Key_Down, kNada, "edtCada"},
                                 {"edtTomar", Qt::Key_Up, kNada, "edtCada"},
                                 {"edtCada", Qt::Key_Tab, kShift, "edtTomar"},
                                 {"edtCada", Qt::Key_Up, kShift, "edtTomar"},
                                 {"edtCada", Qt::Key_Return, kShift, "edtTomar"}});
            return 0;
        });
        PideDatosReceta(true, false);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
    }
    {
        SCOPED_TRACE("terminacion de ordenes");
        ASSERT_TRUE(venta->AbreOrdenesServicio("31", " DESC", 0));
        Ejecuta("update ordenes_servicio set precio=10 where numero_orden=31 and id_orden=1");
        ASSERT_TRUE(venta->AbreOrdenesServicio("31", " DESC", 0));
        gFormaSumarComponentesEnOrdenes = "N";
        TfrmTerminaOrdenes terminar;
        // The window is created here by hand, so FormShow is called explicitly, after the order's
        // data is open and before the window is shown.
        terminar.FormShow();
        terminar.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&terminar));
        QTableView* g = terminar.dbgOrdenes;
        g->setFocus();
        // Column 5 is the quantity. From row 0, Enter must go down to row 1 instead of leaving the
        // grid.
        g->setCurrentIndex(g->model()->index(0, 5));
        Tecla(Qt::Key_Return);
        EXPECT_EQ(g->currentIndex().row(), 1);
        EXPECT_EQ(Recorre(terminar, {{"dbgOrdenes", Qt::Key_Tab, kNada, "btnAceptar"},
                                     {"dbgOrdenes", Qt::Key_Tab, kShift, "btnSalir"}}),
                  QStringList());
        // on the last line Enter goes to "&Aceptar", and a second Enter accepts
        g->setFocus();
        // Row 1 is the last of the two lines. Down has nowhere to go and must stay there, so the
        // Enter that follows is really pressed on the last line.
        g->setCurrentIndex(g->model()->index(1, 5));
        Tecla(Qt::Key_Down);
        EXPECT_EQ(g->currentIndex().row(), 1);
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Enfocado(), "btnAceptar");
        Script script;
        // The focus is now on the button, so this Enter presses it and the window closes as
        // accepted.
        Tecla(Qt::Key_Return);
        EXPECT_FALSE(terminar.isVisible());
        EXPECT_EQ(terminar.result(), QDialog::Accepted);
    }
}

// A quantity typed into the finishing grid and left by Tab goes to
// "&Aceptar" kept; Alt+A from the grid accepts. Tab in the open cell moved
// to the price and Alt+A only gave the grid its focus back.
TEST_F(TeclasClientes, TheFinishingTakesTabFromATypedCellAndAltA)
{
    ASSERT_TRUE(venta->AbreOrdenesServicio("31", " DESC", 0));
    Ejecuta("update ordenes_servicio set precio=10 where numero_orden=31");
    // The second opening loads the price of 10, written here to both lines of the order.
    ASSERT_TRUE(venta->AbreOrdenesServicio("31", " DESC", 0));
    gFormaSumarComponentesEnOrdenes = "N";
    TfrmTerminaOrdenes terminar;
    terminar.FormShow();
    terminar.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&terminar));
    QTableView* g = terminar.dbgOrdenes;
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, 5));
    // Typing on the selected cell opens its editor, which takes the focus from the grid; the
    // assertion that follows relies on this, since Tab must be tested from an open cell.
    Teclea("2");
    ASSERT_NE(QApplication::focusWidget(), g) << "the cell opened on the typing";
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(Enfocado(), "btnAceptar");
    EXPECT_EQ(venta->DataTerminaOrden->Locate("IdOrden", 1), true);
    EXPECT_EQ(venta->DataTerminaOrden->FieldByName("Cantidad").AsFloat(), 2);
    // Tab left the focus on the button; it is put back so that Alt+A is pressed from the grid.
    g->setFocus();
    Script script;
    Tecla(Qt::Key_A, Qt::AltModifier);
    // a mnemonic presses its button as a click does, a moment later
    EXPECT_TRUE(QTest::qWaitFor([&] { return !terminar.isVisible(); }, 2000));
    EXPECT_EQ(terminar.result(), QDialog::Accepted);
}

// --- typing into the grids ------------------------------------------------------------------

// A grid of one of the windows, opened and shown, with what it keeps.
struct Rejilla {
    std::unique_ptr<QDialog> ventana;
    QAbstractItemView* vista = nullptr;
};

// One cell to fill in: where it is, what is typed, and how to read what was kept. The reader casts
// the window to the type that rejilla selects, so the two must match.
struct Tecleo {
    // Any name other than "entregas" or "mesa" opens the finishing window.
    const char* rejilla;   // "entregas", "mesa", "terminar"
    int renglon;
    const char* columna;   // its title
    // More than one step when leaving a cell leads to another that must be filled too: ROPA2 and
    // Enter, then "ch" and Enter, then "az" and Tab.
    QList<std::pair<const char*, Qt::Key>> pasos;   // typed, then the key that leaves the cell
    // Called while the window is still open, so it sees what was kept on leaving the cell, without
    // any accepting.
    std::function<QString(QDialog&)> guardado;
    const char* esperado;
};

int ColumnaDe(QAbstractItemView* vista, const QString& titulo)
{
    // Finds the column by its exact title, so the cases survive a change in column order. A title
    // that isn't there gives -1, which the caller asserts against.
    for (int c = 0; c < vista->model()->columnCount(); ++c)
        if (vista->model()->headerData(c, Qt::Horizontal).toString() == titulo)
            return c;
    return -1;
}

TEST_F(TeclasClientes, WhatIsTypedIntoEachEditableColumnIsKept)
{
    // Needed by the ROPA2 case, which types two attributes after the article.
    gUsaAtributos = true;
    Ejecuta("update ordenes_servicio set precio=0");
    // The cast is unchecked and valid only for "entregas" cases. It returns the first unit, which
    // is why those cases all use row 0.
    auto entregas = [](QDialog& d) -> TfrmCapturaEntregas::TUnidad& {
        return static_cast<TfrmCapturaEntregas&>(d).Unidades[0];
    };
    // Builds a reader for one article that asks the database, so the window must already have
    // saved the row. The text is attributes, then quantity: "CH/AZ=1" for ROPA2, "/=1" for an
    // article without attributes.
    auto solicitado = [](const char* articulo) {
        return [articulo](QDialog&) {
            return test::Valor(QString("select concat(cod_atributo1,'/',cod_atributo2,'=',cantidad) from"
                                       " mesa_regalos_solicitados where cod_articulo='%1'")
                                   .arg(articulo))
                .toString();
        };
    };
    // Reads the first row of the open order data, matching row 0 of the cases. QString::number
    // drops trailing zeros, so a quantity of 3.0 compares equal to "3".
    auto terminado = [](const char* campo) {
        return [campo](QDialog&) {
            data::DataSet& t = *DMVenta->DataTerminaOrden;
            t.First();
            return QString::number(t.FieldByName(QLatin1String(campo)).AsFloat());
        };
    };
    // Text can be kept differently from how it was typed: "si" becomes "SI" and "ch" becomes "CH".
    // In "mesa", a new article on row 2 starts with quantity 1, and "Cant. Comprar" is read from
    // the window's own rows, not from the database.
    const QList<Tecleo> casos{
        {"entregas", 0, "Destinatario", {{"6", Qt::Key_Return}},
         [&](QDialog& d) { return entregas(d).destinatario + " " + entregas(d).nombre; }, "6 DESTINO 6"},
        {"entregas", 0, "Tarjeta", {{"l", Qt::Key_Up}}, [&](QDialog& d) { return entregas(d).tarjeta; }, "Orvalia"},
        {"entregas", 0, "Fecha Entrega", {{"25/12/2026", Qt::Key_Return}},
         [&](QDialog& d) { return entregas(d).fecha.toString("yyyy-MM-dd"); }, "2026-12-25"},
        {"entregas", 0, "Entregado", {{"si", Qt::Key_Tab}}, [&](QDialog& d) { return entregas(d).entregado; },
         "SI"},
        {"entregas", 0, "Observaciones", {{"FRAGIL", Qt::Key_Return}},
         [&](QDialog& d) { return entregas(d).observaciones; }, "FRAGIL"},
        {"mesa", 2, "Artículo", {{"1007", Qt::Key_Return}}, solicitado("1007"), "/=1"},
        {"mesa", 2, "Artículo", {{"ROPA2", Qt::Key_Return}, {"ch", Qt::Key_Return}, {"az", Qt::Key_Tab}},
         solicitado("ROPA2"), "CH/AZ=1"},
        {"mesa", 0, "Cant. Solicitada", {{"7", Qt::Key_Down}}, solicitado("1001"), "/=7"},
        {"mesa", 1, "Cant. Comprar", {{"2", Qt::Key_Return}},
         [](QDialog& d) { return QString::number(static_cast<TfrmEditaListaRegalos&>(d).Renglones[1].comprar); },
         "2"},
        {"terminar", 0, "Cantidad", {{"3", Qt::Key_Return}}, terminado("Cantidad"), "3"},
        {"terminar", 0, "Precio", {{"15", Qt::Key_Tab}}, terminado("Precio"), "15"},
    };
    for (const Tecleo& c : casos) {
        SCOPED_TRACE(QString("%1 / %2").arg(c.rejilla, c.columna).toStdString());
        Script script;
        // Owns the window for this case only, so each case starts with a new one. vista merely
        // points into it and must not be used after it is gone.
        std::unique_ptr<QDialog> ventana;
        QAbstractItemView* vista = nullptr;
        const QString cual = c.rejilla;
        if (cual == "entregas") {
            // Quote 20 is the one SetUp inserted.
            auto* v = new TfrmCapturaEntregas(20);
            vista = v->Grid;
            ventana.reset(v);
        } else if (cual == "mesa") {
            // Earlier cases add articles 1007 and ROPA2 and change a quantity to 7. Going back to
            // the two original rows with 4 each keeps row 2 as the blank line.
            Ejecuta("delete from mesa_regalos_solicitados where cod_articulo not in ('1001', '1002')");
            Ejecuta("update mesa_regalos_solicitados set cantidad=4");
            auto* v = new TfrmEditaListaRegalos(true);
            ASSERT_TRUE(v->CargaEvento("0010000000045"));
            vista = v->Grid;
            ventana.reset(v);
        } else {
            // Opened anew for each case and before FormShow, so the window starts from the order's
            // stored lines.
            ASSERT_TRUE(venta->AbreOrdenesServicio("31", " DESC", 0));
            auto* v = new TfrmTerminaOrdenes;
            v->FormShow();
            vista = v->dbgOrdenes;
            ventana.reset(v);
        }
        ventana->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
        // Titles such as "Artículo" hold non-ASCII letters, so they are converted from UTF-8
        // before comparing.
        const int columna = ColumnaDe(vista, QString::fromUtf8(c.columna));
        ASSERT_GE(columna, 0);
        // the user clicks the cell, types and leaves it
        const QModelIndex celda = vista->model()->index(c.renglon, columna);
        // A cell outside the visible part has no place to click, so it is brought into view before
        // its rectangle is taken.
        vista->scrollTo(celda);
        // visualRect is in viewport coordinates, so the click is sent to the viewport and not to
        // the view itself.
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, vista->visualRect(celda).center());
        // The click must only select the cell and leave the focus on the grid; the first typed
        // character is what opens it.
        ASSERT_EQ(QApplication::focusWidget(), vista);
        ASSERT_EQ(vista->currentIndex(), celda);
        // Only the first cell is clicked. Each later text goes to wherever the previous leaving
        // key put the focus, so these steps also test that move.
        for (const auto& [texto, salida] : c.pasos) {
            Teclea(QString::fromUtf8(texto));
            Tecla(salida);
        }
        EXPECT_EQ(c.guardado(*ventana), QString::fromUtf8(c.esperado));
        // The value must also be accepted quietly: a message shown during the typing fails the
        // case even if the value was kept.
        EXPECT_TRUE(script.Records(ui::testing::Kind::Message).isEmpty()) << script.Report().toStdString();
    }
}

} // namespace
