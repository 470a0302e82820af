// The manual return capture used as the cashier uses it: every value typed
// by keys into the focused widget of the recovery dialog and of the capture,
// then the return posted like any other.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "Recupera.h"
#include "core/datamodule/CvnDMOperaFolios.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "pos/cut/CvnCorte.h"
#include "pos/payments/CvnImprimeTicket.h"
#include "pos/sale/CvnCapturaDevolucionManual.h"

using ui::testing::Script;

namespace {

void Tecla(int tecla, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(tecla), mods);
}

// A button's F-key: the button takes it as a click a moment later.
void TeclaBoton(int tecla)
{
    Tecla(tecla);
    QTest::qWait(250);
}

void Escribe(const QString& texto)
{
    for (QChar c : texto)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

data::DataSet& Captura()
{
    return *DMVenta->DataDevolucionManual;
}

// Code, quantity and maximum of each capture row ("1001 1 3").
QStringList Filas()
{
    QStringList r;
    const data::DataSet& c = Captura();
    for (int fila = 0; fila < c.RecordCount(); ++fila) {
        auto v = [&](const char* n) { return c.RowValue(fila, c.FieldByName(n).Index()); };
        r << QString("%1 %2 %3").arg(v("Codigo").toString()).arg(v("Cantidad").toDouble())
                 .arg(v("CantidadMaxima").toDouble());
    }
    return r;
}

} // namespace

// A ticket of 3 units: the cashier types its id and Enter, F5, the code and
// Enter, then 1 and Enter, F10. F10 before anything was captured does
// nothing, nor does a code typed over a row that holds one.
TEST_F(Recupera, AReturnOfOneUnitIsTypedIntoTheManualCaptureAndPosted)
{
    Maestro(500, "010", 77, 19.5, hoy);
    Detalle(500, 1, "1001", -3, 6.5);
    Existencia("1001", 7);
    ASSERT_TRUE(BuscaTipoMovimiento("020"));
    Script script;
    QStringList pasos;
    bool abiertaTrasF10 = false, codigoFijo = false;
    QList<bool> guardar;
    script.Modal([&](QDialog& d) {
        auto& f = static_cast<TFrmRecuperaVentas&>(d);
        EXPECT_EQ(QApplication::focusWidget(), f.edtBuscar);
        Escribe("500");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(f.DataMovsRecupera->RecordCount(), 1);
        TeclaBoton(Qt::Key_F5);
        return ui::testing::DialogResult;
    });
    script.Modal([&](QDialog& d) {
        auto& c = static_cast<TfrmCapturaDevolucionManual&>(d);
        EXPECT_EQ(QApplication::focusWidget(), c.GridEntrega);
        guardar << c.mnuGuardar->isEnabled();
        Tecla(Qt::Key_F10);   // nothing captured
        abiertaTrasF10 = c.isVisible();
        Escribe("1001");
        Tecla(Qt::Key_Return);
        pasos << Filas().join(",") + " col " + QString::number(c.GridEntrega->currentIndex().column());
        // the code of a filled row takes no typing
        c.GridEntrega->setCurrentIndex(c.GridEntrega->model()->index(0, 0));
        Escribe("9");
        codigoFijo = Captura().FieldByName("Codigo").AsString() == "1001";
        c.GridEntrega->setCurrentIndex(c.GridEntrega->model()->index(0, 1));
        Escribe("1");
        Tecla(Qt::Key_Return);
        pasos << Filas().join(",") + " " + c.lblTotCantidad->text();
        guardar << c.mnuGuardar->isEnabled();
        Tecla(Qt::Key_F10);
        return ui::testing::DialogResult;
    });
    ASSERT_TRUE(RecuperaVentas()) << script.Report().toStdString();
    // the pop-up's "Guardar" is enabled as "F10 Devolver" is
    EXPECT_EQ(guardar, (QList<bool>{false, true}));
    EXPECT_TRUE(abiertaTrasF10);
    EXPECT_TRUE(codigoFijo);
    EXPECT_EQ(pasos, (QStringList{"1001 3 3 col 1", "1001 1 3, 0 0 1"}));
    EXPECT_EQ(Avisos(script), QStringList());
    ASSERT_EQ(Lineas(), QStringList{"1001 1 6.5"});
    EXPECT_EQ(Campo("Id_movim_recuperado"), "500");

    // posted in cash by cashier 03 as any return
    QString mensaje;
    const int corte = ObtieneFolio("FCC", 0, mensaje);
    ASSERT_GT(corte, 0) << mensaje.toStdString();
    ASSERT_TRUE(RegistraCorteResumen(corte, "03", "CAJERO (03)", hoy, "VP", 'A', gCaja, 1, 100,
                                     mensaje))
        << mensaje.toStdString();
    gFolioCorte = corte;
    gFechaHoraCorte = hoy;
    FijaEncabezado("Cajero", "03");
    venta->CalculaTotalVenta();
    const double total = Encabezado("Total");
    Paga("EFE", total);
    FijaEncabezado("TotalRecibido", total);
    ServiciosImprimeTicket.ImprimeTicketVenta = [](int, int, bool, auto&&, auto&&) { return true; };
    int folio = 0, id = 0;
    const bool registrado = RegistraOperacion("020", "03", folio, total, 0, id);
    ServiciosImprimeTicket = {};
    gFolioCorte = 0;
    gFechaHoraCorte = QDateTime();
    ASSERT_TRUE(registrado);
    EXPECT_EQ(test::Valor("select concat(count(*),'|',sum(cantidad),'|',max(id_movim_cancela)) from "
                          "movimientos_detalle where id_movimiento=" + QString::number(id))
                  .toString(),
              "1|1|500");
    EXPECT_DOUBLE_EQ(test::Valor("select existencia from articulos_existencias where cod_articulo='1001' "
                                 "and cod_atributo1='' and sucursal='001'")
                         .toDouble(),
                     8);
    EXPECT_EQ(test::Valor("select concat(count(*),'|',max(sigla_pago)) from cortes_detalle where "
                          "cod_movimiento='020' and id_movimiento=" + QString::number(id))
                  .toString(),
              "1|EFE");
    EXPECT_DOUBLE_EQ(std::abs(test::Valor("select importe_pago_pesos from cortes_detalle where "
                                          "cod_movimiento='020' and id_movimiento=" + QString::number(id))
                                  .toDouble()),
                     total);
}

// A capture that ends with nothing to return gives the recovery nothing:
// F10 after the only quantity was lowered to 0 stays, Esc leaves without
// asking, and the recovery dialog stays open on its grid.
TEST_F(Recupera, AManualCaptureWithNothingToReturnIsNotAccepted)
{
    Maestro(500, "010", 77, 19.5, hoy);
    Detalle(500, 1, "1001", -3, 6.5);
    ASSERT_TRUE(BuscaTipoMovimiento("020"));
    Script script;
    bool abierta = false, recuperacionAbierta = false;
    QWidget* foco = nullptr;
    script.Modal([&](QDialog& d) {
        auto& f = static_cast<TFrmRecuperaVentas&>(d);
        Escribe("500");
        Tecla(Qt::Key_Return);
        TeclaBoton(Qt::Key_F5);
        recuperacionAbierta = f.isVisible();
        foco = f.focusWidget();
        EXPECT_EQ(foco, f.GridMaestro);
        f.edtBuscar->setFocus();
        f.reject();
        return ui::testing::DialogResult;
    });
    script.Modal([&](QDialog& d) {
        auto& c = static_cast<TfrmCapturaDevolucionManual&>(d);
        Escribe("1001");
        Tecla(Qt::Key_Return);
        Escribe("0");
        Tecla(Qt::Key_F10);
        abierta = c.isVisible();
        EXPECT_FALSE(c.btnDevolver->isEnabled());
        Tecla(Qt::Key_Escape);
        return ui::testing::DialogResult;
    });
    EXPECT_FALSE(RecuperaVentas()) << script.Report().toStdString();
    EXPECT_TRUE(abierta);
    EXPECT_TRUE(recuperacionAbierta);
    EXPECT_TRUE(Lineas().isEmpty());
}

// On the last row, once its article is in and the quantity column is the
// current one, the keys that go on open the next row as Enter does (the
// cursor waits in its code; Page Up and Home go to the top); from the code
// column, or on a row that is not the last, they only move.
TEST_F(Recupera, TheKeysThatGoOnOpenTheNextRowFromTheLastQuantity)
{
    Maestro(500, "010", 77, 19.5, hoy);
    Detalle(500, 1, "1001", -3, 6.5);
    ASSERT_TRUE(BuscaTipoMovimiento("020"));
    struct Caso {
        const char* nombre;
        Qt::Key tecla;
        const char* tecleado;   // into the quantity before the key; empty: the cell not opened
        int columna;            // where the key is pressed
        QString filas, posicion;
    };
    const QList<Caso> casos{
        {"Down", Qt::Key_Down, "1", 1, "1001 1 3, 0 0", "1,0"},
        {"PgDn", Qt::Key_PageDown, "2", 1, "1001 2 3, 0 0", "1,0"},
        {"PgUp", Qt::Key_PageUp, "1", 1, "1001 1 3, 0 0", "0,1"},
        {"End", Qt::Key_End, "", 1, "1001 3 3, 0 0", "1,0"},
        {"Home", Qt::Key_Home, "", 1, "1001 3 3, 0 0", "0,1"},
        {"Enter", Qt::Key_Return, "1", 1, "1001 1 3, 0 0", "1,0"},
        // from the code column nothing is added
        {"Down in the code", Qt::Key_Down, "", 0, "1001 3 3", "0,0"},
        {"End in the code", Qt::Key_End, "", 0, "1001 3 3", "0,0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Script script;
        QString filas, posicion;
        script.Modal([&](QDialog& d) {
            Escribe("500");
            Tecla(Qt::Key_Return);
            TeclaBoton(Qt::Key_F5);
            d.reject();
            return ui::testing::DialogResult;
        });
        script.Modal([&](QDialog& d) {
            auto& w = static_cast<TfrmCapturaDevolucionManual&>(d);
            Escribe("1001");
            Tecla(Qt::Key_Return);   // the row filled, the cursor on its quantity
            if (c.columna == 0)
                w.GridEntrega->setCurrentIndex(w.GridEntrega->model()->index(0, 0));
            Escribe(c.tecleado);
            Tecla(c.tecla);
            filas = Filas().join(",");
            const QModelIndex i = w.GridEntrega->currentIndex();
            posicion = QString("%1,%2").arg(i.row()).arg(i.column());
            QWidget* foco = QApplication::focusWidget();
            EXPECT_EQ(foco, w.GridEntrega) << (foco ? foco->metaObject()->className() : "nada");
            Tecla(Qt::Key_Escape);
            return ui::testing::DialogResult;
        });
        // leave without returning what was captured: "Si"
        script.Modal([](QDialog& d) {
            QTest::mouseClick(d.findChild<QPushButton*>("BtnSi"), Qt::LeftButton);
            return ui::testing::DialogResult;
        });
        EXPECT_FALSE(RecuperaVentas()) << script.Report().toStdString();
        EXPECT_EQ(filas, c.filas);
        EXPECT_EQ(posicion, c.posicion);
        EXPECT_EQ(Avisos(script), QStringList());
    }
}

// A code typed into the new row and left by a click on the row above is
// checked then, as Enter checks it: the article fills its row and F10
// returns it with the other, instead of a typed code left without price.
TEST_F(Recupera, ACodeLeftByAClickOnAnotherRowIsChecked)
{
    Maestro(500, "010", 77, 39.5, hoy);
    Detalle(500, 1, "1001", -3, 6.5);
    Detalle(500, 2, "1002", -2, 10);
    ASSERT_TRUE(BuscaTipoMovimiento("020"));
    Script script;
    QString filas;
    script.Modal([&](QDialog&) {
        Escribe("500");
        Tecla(Qt::Key_Return);
        TeclaBoton(Qt::Key_F5);
        return ui::testing::DialogResult;
    });
    script.Modal([&](QDialog& d) {
        auto& w = static_cast<TfrmCapturaDevolucionManual&>(d);
        Escribe("1001");
        Tecla(Qt::Key_Return);
        Escribe("1");
        Tecla(Qt::Key_Down);   // a new row, the cursor in its code
        Escribe("1002");
        const QRect r = w.GridEntrega->visualRect(w.GridEntrega->model()->index(0, 1));
        QTest::mouseClick(w.GridEntrega->viewport(), Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
        filas = Filas().join(",");
        w.GridEntrega->setFocus();
        Tecla(Qt::Key_F10);
        return ui::testing::DialogResult;
    });
    ASSERT_TRUE(RecuperaVentas()) << script.Report().toStdString();
    EXPECT_EQ(filas, "1001 1 3,1002 2 2");
    EXPECT_EQ(Lineas(), (QStringList{"1001 1 6.5", "1002 2 10"}));
    EXPECT_EQ(Avisos(script), QStringList());
}

// A code the capture refuses, left by Enter or by a click on the row above,
// waits in its code cell with its row, as the sale's grid keeps a line it
// refused; typed over, the next code fills the row.
TEST_F(Recupera, ARefusedCodeWaitsInItsCellLeftByAKeyOrAClick)
{
    Maestro(500, "010", 77, 39.5, hoy);
    Detalle(500, 1, "1001", -3, 6.5);
    Detalle(500, 2, "1002", -2, 10);
    ASSERT_TRUE(BuscaTipoMovimiento("020"));
    for (const bool clic : {true, false}) {
        SCOPED_TRACE(clic ? "clic" : "Enter");
        Script script;
        QString rechazo, corregido;
        script.Modal([&](QDialog&) {
            Escribe("500");
            Tecla(Qt::Key_Return);
            TeclaBoton(Qt::Key_F5);
            return ui::testing::DialogResult;
        });
        script.Modal([&](QDialog& d) {
            auto& w = static_cast<TfrmCapturaDevolucionManual&>(d);
            const auto posicion = [&w] {
                const QModelIndex i = w.GridEntrega->currentIndex();
                return QString(" %1,%2").arg(i.row()).arg(i.column());
            };
            Escribe("1001");
            Tecla(Qt::Key_Return);
            Escribe("1");
            Tecla(Qt::Key_Down);   // a new row, the cursor in its code
            Escribe("9999");
            if (clic) {
                const QRect r = w.GridEntrega->visualRect(w.GridEntrega->model()->index(0, 1));
                QTest::mouseClick(w.GridEntrega->viewport(), Qt::LeftButton, {}, r.center());
            } else {
                Tecla(Qt::Key_Return);
            }
            QApplication::processEvents();
            QApplication::setActiveWindow(&w);   // back from the notice
            w.GridEntrega->setFocus();
            rechazo = Filas().join(",") + posicion();
            Escribe("1002");
            Tecla(Qt::Key_Return);
            corregido = Filas().join(",") + posicion();
            Tecla(Qt::Key_F10);
            return ui::testing::DialogResult;
        });
        Cierra(script);   // the refusal's notice
        EXPECT_TRUE(RecuperaVentas()) << script.Report().toStdString();
        EXPECT_EQ(rechazo, "1001 1 3,9999 0 0 1,0");
        EXPECT_EQ(corregido, "1001 1 3,1002 2 2 1,1");
        EXPECT_EQ(Avisos(script), QStringList{QString::fromUtf8("Código 9999 no existente")});
        EXPECT_EQ(Lineas(), (QStringList{"1001 1 6.5", "1002 2 10"}));
        venta->LimpiaOperacion();
    }
}

// A quantity above what is left (9 of the 2 of 1002), typed and given to
// "F10 Devolver" by its key or by a click on the button: the capture puts
// the 2 back, says so, and stays open for the cashier to see it; the next
// F10 returns the 2.
TEST_F(Recupera, F10WithARefusedQuantityStaysOpenOnTheMaximumByKeyOrClick)
{
    Maestro(500, "010", 77, 20, hoy);
    Detalle(500, 1, "1002", -2, 10);
    ASSERT_TRUE(BuscaTipoMovimiento("020"));
    for (const bool clic : {false, true}) {
        SCOPED_TRACE(clic ? "clic" : "tecla");
        Script script;
        bool abierta = false;
        QString filas;
        script.Modal([&](QDialog&) {
            Escribe("500");
            Tecla(Qt::Key_Return);
            TeclaBoton(Qt::Key_F5);
            return ui::testing::DialogResult;
        });
        script.Modal([&](QDialog& d) {
            auto& w = static_cast<TfrmCapturaDevolucionManual&>(d);
            Escribe("1002");
            Tecla(Qt::Key_Return);   // the cursor on its quantity
            Escribe("9");
            if (clic)
                QTest::mouseClick(w.btnDevolver, Qt::LeftButton);
            else
                Tecla(Qt::Key_F10);
            QApplication::processEvents();
            abierta = w.isVisible();
            filas = Filas().join(",");
            if (abierta) {
                QApplication::setActiveWindow(&w);   // back from the notice
                w.GridEntrega->setFocus();
                Tecla(Qt::Key_F10);
            }
            return ui::testing::DialogResult;
        });
        Cierra(script);   // "La cantidad máxima a devolver es 2"
        EXPECT_TRUE(RecuperaVentas()) << script.Report().toStdString();
        EXPECT_TRUE(abierta);
        EXPECT_EQ(filas, "1002 2 2");
        EXPECT_EQ(Avisos(script), QStringList{QString::fromUtf8("La cantidad máxima a devolver es 2")});
        EXPECT_EQ(Lineas(), QStringList{"1002 2 10"});
        venta->LimpiaOperacion();
    }
}
