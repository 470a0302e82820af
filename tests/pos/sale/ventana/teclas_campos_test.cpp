// The field moves of the till's windows, pressed as the cashier presses
// them: each window is opened as the till opens it, the focus put on the
// stated field, the key sent to the focused widget, and the field the focus
// lands on read back. One table: window, field, key, where it must land.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeySequence>
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "VentanaVentas.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "pos/sale/CvnBuscaVentas.h"
#include "pos/sale/CvnBuscaVentasPendientes.h"
#include "pos/sale/CvnPideTotalxCantidad.h"
#include "pos/sale/CvnPideVendedor.h"
#include "pos/till/CvnPideVentasRecuperar.h"

namespace {

// A field as the table names it: the nearest named widget of the focus (a
// combo's or a date's own editor is the combo or the date).
QString Campo(QWidget* w)
{
    while (w && (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))))
        w = w->parentWidget();
    return w ? w->objectName() : QStringLiteral("(nada)");
}

struct Paso {
    const char* desde;
    QKeyCombination tecla;
    const char* hacia;
};

QString Texto(const QString& ventana, const QString& desde, QKeyCombination tecla, const QString& hacia)
{
    return ventana + ": " + desde + " " + QKeySequence(tecla).toString() + " -> " + hacia;
}

// Each step from its field of the shown window `w`: where the focus went.
QStringList Recorre(const QString& ventana, QWidget& w, const QList<Paso>& pasos)
{
    QStringList r;
    for (const Paso& p : pasos) {
        auto* desde = w.findChild<QWidget*>(QLatin1String(p.desde));
        if (!desde) {
            r << ventana + ": no existe " + p.desde;
            continue;
        }
        QApplication::setActiveWindow(&w);
        desde->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        // a field that does not take the focus shows as the step's start
        const QString inicio = Campo(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), p.tecla.key(), p.tecla.keyboardModifiers());
        // the window active again after what the key opened (a prompt)
        QApplication::setActiveWindow(&w);
        QApplication::processEvents();
        r << Texto(ventana, inicio, p.tecla, Campo(w.focusWidget()));
    }
    return r;
}

QStringList Esperado(const QString& ventana, const QList<Paso>& pasos)
{
    QStringList r;
    for (const Paso& p : pasos)
        r << Texto(ventana, QLatin1String(p.desde), p.tecla, QLatin1String(p.hacia));
    return r;
}

} // namespace

using TeclasCampos = VentanaVentas;

TEST_F(TeclasCampos, EachStatedKeyMovesTheFocusWhereTheWindowSays)
{
    // a sale and its tender for the recovery and the past-sale search
    QDateTime hora = QDateTime::currentDateTime();
    hora.setTime(QTime(hora.time().hour(), hora.time().minute(), hora.time().second()));
    ASSERT_EQ(test::InsertaFila("movimientos_maestro",
                                {{"id_movimiento", 500}, {"sucursal", "001"}, {"tipo_opera", "V"},
                                 {"num_documento", 77}, {"fecha_hora_movim", hora}, {"caja_movim", 1},
                                 {"cod_movimiento", "010"}, {"total_movimiento", 13.0},
                                 {"fecha_hora_corte", hora}, {"cajero_corte", "03"}, {"folio_corte", 7}}),
              "");
    ASSERT_EQ(test::InsertaFila("movimientos_detalle",
                                {{"id_movimiento", 500}, {"sucursal", "001"}, {"id_articulo", 1},
                                 {"codigo_articulo", "1001"}, {"cantidad", -2}, {"precio", 6.5},
                                 {"total_neto", 13.0}, {"codigo_iva", "A"}}),
              "");
    ASSERT_EQ(test::InsertaFila("cortes_detalle",
                                {{"sucursal", "001"}, {"fecha_hora_corte", hora}, {"cajero_corte", "03"},
                                 {"folio_corte", 7}, {"fecha_hora_movim", hora}, {"id_movimiento", 500},
                                 {"id_pago", 1}, {"cod_movimiento", "010"}, {"sigla_pago", "EFE"},
                                 {"importe_pago_pesos", 13.0}, {"tipo_cambio", 1.0}}),
              "");
    Cajero("03");

    using Apertura = std::function<void(std::function<void(QWidget&)>)>;
    // A modal window of the till opened by `llama`, tried while it is shown,
    // then closed from its search box (a grid keeps a cancel to itself).
    const auto modal = [](std::function<void()> llama) -> Apertura {
        return [llama](std::function<void(QWidget&)> prueba) {
            Script script;
            script.Modal([prueba](QDialog& d) {
                prueba(d);
                if (auto* caja = d.findChild<QLineEdit*>("edtBuscar"))
                    caja->setFocus();
                d.reject();
                return 0;
            });
            llama();
        };
    };
    struct Ventana {
        const char* nombre;
        Apertura abre;
        QList<Paso> pasos;
    };
    const QList<Ventana> ventanas = {
        {"selector",
         [this](std::function<void(QWidget&)> prueba) {
             Script script;
             script.Modal(2);   // the seller prompt of the sale
             Abre();
             ventana->cmbOperacion->setEditText("010");
             prueba(*ventana);
             EXPECT_FALSE(ventana->cmbOperacion->isEnabled());   // the sale started
         },
         {{"cmbOperacion", Qt::Key_Tab, "GridVentas"}}},
        {"total x cantidad", modal([] {
             QString articulo;
             double cantidad = 0;
             PideTotalxCantidad("", articulo, cantidad, 13, 0);
         }),
         {{"edtCodArticulo", Qt::Key_Tab, "btnBuscaArticulo"},
          {"edtCodArticulo", Qt::Key_Down, "btnBuscaArticulo"},
          {"EdtTotal", Qt::Key_Up, "btnBuscaArticulo"},
          {"EdtTotal", Qt::Key_Down, "BtnAceptar"},
          {"EdtTotal", Qt::Key_Tab, "BtnAceptar"}}},
        {"ventas pendientes", modal([] {
             QString codigo, llave;
             BuscaVentaPendiente(codigo, llave);
         }),
         {{"edtBuscar", Qt::Key_Tab, "GridPendientes"},
          {"edtBuscar", Qt::Key_Down, "GridPendientes"},
          {"GridPendientes", Qt::Key_Escape, "edtBuscar"}}},
        {"recuperacion", modal([] { RecuperaVentas(); }),
         // the sale typed and found first, so that every grid holds rows
         {{"edtBuscar", Qt::Key_5, "edtBuscar"},
          {"edtBuscar", Qt::Key_0, "edtBuscar"},
          {"edtBuscar", Qt::Key_0, "edtBuscar"},
          {"edtBuscar", Qt::Key_Return, "edtBuscar"},
          {"edtBuscar", Qt::Key_Down, "GridMaestro"},
          {"edtBuscar", Qt::Key_Tab, "btnConsulta"},
          {"GridMaestro", Qt::Key_Escape, "edtBuscar"},
          {"GridMaestro", Qt::Key_Tab, "GridArticulos"},
          {"GridArticulos", Qt::Key_Escape, "GridMaestro"},
          {"GridArticulos", Qt::Key_Tab, "GridPagos"},
          {"GridPagos", Qt::Key_Escape, "GridArticulos"}}},
        {"consulta de movimientos", modal([] {
             int id = 0, cliente = 0;
             QString sucursal;
             BuscaVentas(id, cliente, sucursal);
         }),
         {{"edtBuscar", Qt::Key_Down, "GridMaestro"},
          {"edtBuscar", Qt::Key_Tab, "DTPDesde"},
          {"GridMaestro", Qt::Key_Escape, "edtBuscar"},
          {"GridMaestro", Qt::Key_Tab, "GridArticulos"},
          {"GridArticulos", Qt::Key_Escape, "GridMaestro"},
          {"GridArticulos", Qt::Key_Tab, "GridPagos"},
          {"GridPagos", Qt::Key_Escape, "GridArticulos"},
          {"DTPDesde", Qt::Key_Escape, "edtBuscar"},
          {"DTPDesde", Qt::Key_Return, "DTPHasta"},
          {"DTPHasta", Qt::Key_Escape, "edtBuscar"},
          {"DTPHasta", Qt::Key_Return, "BtnAceptar"}}},
    };
    ASSERT_TRUE(BuscaTipoMovimiento("020"));
    QStringList visto, esperado;
    for (const Ventana& v : ventanas) {
        esperado << Esperado(v.nombre, v.pasos);
        v.abre([&](QWidget& w) { visto << Recorre(v.nombre, w, v.pasos); });
    }
    EXPECT_EQ(visto, esperado);
}

// The seller chosen by F2 from the list goes into the combo and the focus
// moves on from it.
TEST_F(TeclasCampos, F2InTheSellerPromptChoosesAndMovesOn)
{
    Script script;
    QString texto, foco;
    script.Modal([&](QDialog& d) {
        auto& f = static_cast<TFrmPideVendedor&>(d);
        EXPECT_EQ(Campo(QApplication::focusWidget()), "cmbVendedor");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QApplication::setActiveWindow(&d);
        QApplication::processEvents();
        texto = f.cmbVendedor->currentText();
        foco = Campo(QApplication::focusWidget());
        return 2;
    });
    script.Modal([](QDialog& d) {
        // the users' list: the row of 03 chosen by Enter
        auto* caja = d.findChild<QLineEdit*>("edtBuscar");
        QTest::keyClicks(caja, "03");
        QTest::keyClick(caja, Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        return ui::testing::DialogResult;
    });
    PideVendedor(false);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_TRUE(texto.startsWith("03     CAJERO")) << texto.toStdString();
    EXPECT_EQ(foco, "btnConsulta");
}
