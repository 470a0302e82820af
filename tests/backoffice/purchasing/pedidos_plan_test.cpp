// The order module's rules around the save: line validation and rights,
// edit lock and attribute rows, shortfall, numbering under load, the
// purchase plan and the three side prompts.
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QApplication>
#include <gtest/gtest.h>
#include <thread>

#include "backoffice/purchasing/CvnLocalizaPedido.h"
#include "backoffice/purchasing/CvnPideTipoUnidades.h"
#include "backoffice/purchasing/CvnPlanComprasInicial.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Connection.h"
#include "platform/ui/DialogScript.h"
#include "support/corvanta/ArnesPedidos.h"

namespace {

using test::Valor;

double Num(const QString& sql) { return Valor(sql).toDouble(); }

class Reglas : public test::ArnesPedidos {
protected:
    void TearDown() override
    {
        gCaja = 3;
        Reloj = {};
        ArnesPedidos::TearDown();
    }
};

// --- validation ------------------------------------------------------------------------

TEST_F(Reglas, SalidaSobreExistenciaYDerecho16AlSurtir)
{
    Nuevo("SAL");
    {
        ui::testing::Script script;
        script.Modal(1);
        EXPECT_FALSE(Renglon("A100", 8, 10.00));
        EXPECT_TRUE(script.Texts().join("|").contains(QString::fromUtf8("No hay existencia de artículo A100")))
            << script.Report().toStdString();
    }
    // supplying in mode 'R': the notice, then right 16 (free of password) lets it pass
    Nuevo("SAL", {}, QLatin1Char('R'));
    ui::testing::Script script;
    script.Modal(1);
    EXPECT_TRUE(Renglon("A100", 8, 10.00));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

TEST_F(Reglas, CambioDeCostoPideDerecho410UnaVezPorPedidoYAuditaCadaCambio)
{
    Nuevo("080", "PRV01");
    ASSERT_TRUE(Renglon("A100", 2, 10.00));
    ASSERT_TRUE(Renglon("G600", 2, 10.00));
    data::DataSet& g = *pedidos->DataGridPedido;
    ui::testing::Script script;
    script.Modal(1);   // the identification of right 410, once
    for (int fila : {1, 2}) {
        g.SetRecNo(fila);
        g.Edit();
        g.FieldByName("Precio").SetAsFloat(11.00 + fila);
        g.Post();
        EXPECT_TRUE(pedidos->ValidaRenglonPedido(true, true, true, 0));
        EXPECT_DOUBLE_EQ(g.FieldByName("Precio").AsFloat(), 11.00 + fila);
    }
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(script.Records(ui::testing::Kind::Modal).size(), 1);
    // the grant lasts for the order, but the change made under it is audited
    EXPECT_EQ(Valor("select count(*) from auditoria where id_funcion = 410 and datos like "
                    "'Cambio Costo Pedido%13.00 articulo G600%'")
                  .toInt(),
              1);

    // refused on a new order: the cost goes back
    Nuevo("080", "PRV01");
    ASSERT_TRUE(Renglon("A100", 2, 10.00));
    ui::testing::Script negado;
    negado.Modal(0);
    g.Edit();
    g.FieldByName("Precio").SetAsFloat(15.00);
    g.Post();
    pedidos->ValidaRenglonPedido(true, true, true, 0);
    EXPECT_DOUBLE_EQ(g.FieldByName("Precio").AsFloat(), 10.00);
}

TEST_F(Reglas, ArticuloRepetidoOfreceAgregarCantidad)
{
    Nuevo("080", "PRV01");
    pedidos->AgrupaArticulos = true;
    ASSERT_TRUE(Renglon("A100", 2, 10.00));
    ui::testing::Script script;
    script.Modal([](QDialog& d) {
        auto* e = d.findChild<QLineEdit*>("EdtMonto");
        e->setText("3");
        return 1;
    });
    EXPECT_FALSE(Renglon("A100", 1, 10.00));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_TRUE(script.Texts().join("|").contains("Agregar Cantidad ?")) << script.Report().toStdString();
    data::DataSet& g = *pedidos->DataGridPedido;
    g.First();
    EXPECT_DOUBLE_EQ(g.FieldByName("Cantidad").AsFloat(), 5);
}

TEST_F(Reglas, CaducidadPasadaOIlegibleSeRechaza)
{
    Reloj.Ahora = [] { return QDateTime(QDate(2026, 3, 10), QTime(9, 0)); };
    data::DataSet& l = *pedidos->DataGridLotesRecetas;
    l.Append();
    struct Caso {
        const char* texto;
        bool aceptada;
        const char* guardada;
    } casos[] = {{"ene 2020", false, ""}, {"MAR 2026", true, "MAR 2026"},
                 {"dic 2031", true, "DIC 2031"}, {"XYZ 2030", false, "DIC 2031"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        ui::testing::Script script;
        if (!c.aceptada)
            script.Modal(1);
        EXPECT_EQ(pedidos->DataGridLotesRecetasFechaCaducaSetText(c.texto), c.aceptada);
        EXPECT_EQ(l.FieldByName("FechaCaduca").AsString(), c.guardada);
        if (!c.aceptada) {
            EXPECT_TRUE(script.Texts().join("|").contains(
                QString("Fecha de caducidad ") + c.texto + " incorrecta"));
        }
    }
}

// --- lock, attribute rows, shortfall, numbering ------------------------------------------------

TEST_F(Reglas, FilasDeAtributoViven_EnElModuloHastaGuardar)
{
    // till 3 and till 4 save new orders with attribute rows of their own
    for (int caja : {3, 4}) {
        gCaja = caja;
        Nuevo("080", "PRV01");
        ASSERT_TRUE(Renglon("A200", 0, 6.00, 0));
        Celda(0, "A200", caja == 3 ? "ROJ" : "AZU", "", 2, 0);
        ASSERT_TRUE(Guarda());
    }
    EXPECT_EQ(Num("select count(*) from pedidos_atributos where id_pedido=1 and cod_atributo1='ROJ'"), 1);
    EXPECT_EQ(Num("select count(*) from pedidos_atributos where id_pedido=2 and cod_atributo1='AZU'"), 1);
    EXPECT_EQ(Num("select count(*) from pedidos_atributos"), 2);

    // a capture left unsaved changes nothing stored
    gCaja = 3;
    ASSERT_TRUE(Abre(1));
    data::DataSet& a = *pedidos->DataAtributosPedido;
    ASSERT_EQ(a.RecordCount(), 1);
    a.First();
    a.Edit();
    a.FieldByName("cantidad_recibe_surte").SetAsInteger(9);
    a.Post();
    EXPECT_EQ(Num("select cantidad_recibe_surte from pedidos_atributos where id_pedido=1"), 0);

    // discarding a new order frees this till's unsaved rows only
    ASSERT_EQ(test::InsertaFila("pedidos_atributos", {{"id_pedido", 0}, {"sucursal", "001"},
                                                      {"id_atributo", 1}, {"cod_articulo", "A200"},
                                                      {"cod_atributo1", "ROJ"}, {"caja_edicion", -3}}),
              "");
    ASSERT_EQ(test::InsertaFila("pedidos_atributos", {{"id_pedido", 0}, {"sucursal", "001"},
                                                      {"id_atributo", 1}, {"cod_articulo", "A200"},
                                                      {"cod_atributo1", "ROJ"}, {"caja_edicion", -4}}),
              "");
    gModoEdicion = QLatin1Char('N');
    QString error;
    ASSERT_TRUE(pedidos->BorraAtributosPedido(0, error)) << error.toStdString();
    EXPECT_EQ(Num("select count(*) from pedidos_atributos where caja_edicion=-3"), 0);
    EXPECT_EQ(Num("select count(*) from pedidos_atributos where caja_edicion=-4"), 1);
}

TEST_F(Reglas, CandadoDeEdicionEntreCajas)
{
    Nuevo("080", "PRV01");
    ASSERT_TRUE(Renglon("A100", 1, 10.00, 0));
    ASSERT_TRUE(Guarda());
    Nuevo("080", "PRV01");
    ASSERT_TRUE(Renglon("A100", 1, 10.00, 0));
    ASSERT_TRUE(Guarda());
    // both held by till 3; closing the form releases both
    EXPECT_EQ(Num("select count(*) from pedidos_maestro where caja_pedido=-3"), 2);
    Cierra();
    EXPECT_EQ(Num("select count(*) from pedidos_maestro where caja_pedido=3"), 2);
    ASSERT_TRUE(Abre(1));
    EXPECT_EQ(Num("select caja_pedido from pedidos_maestro where id_pedido=1"), -3);
    // another till asks right 411 to open it
    ASSERT_EQ(test::Exec("update fun_funciones set con_clave='S' where id_funcion=411"), "");
    gCaja = 4;
    ui::testing::Script script;
    script.Modal(0);
    EXPECT_FALSE(Abre(1));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ASSERT_EQ(test::Exec("update fun_funciones set con_clave='N' where id_funcion=411"), "");
}

TEST_F(Reglas, FaltanteGeneraOtroPedido)
{
    Nuevo("080", "PRV01");
    ASSERT_TRUE(Renglon("A100", 10, 10.00, 6));
    ASSERT_TRUE(RenglonMatriz("A200", 5, 5, 3, 6.00));
    Celda(5, "A200", "AZU", "", 3, 3);
    Celda(5, "A200", "ROJ", "", 2, 0);
    ASSERT_TRUE(Afecta());
    const int cerrado = pedidos->IdPedidoActual;
    ASSERT_TRUE(pedidos->GeneraPedidoFaltante(cerrado));
    const QString nuevo = " where id_pedido_origen=" + QString::number(cerrado);
    EXPECT_EQ(Num("select count(*) from pedidos_maestro" + nuevo + " and estatus='A'"), 1);
    const int id = Valor("select id_pedido from pedidos_maestro" + nuevo).toInt();
    const QString lineas = " from pedidos_detalle where id_pedido=" + QString::number(id);
    EXPECT_EQ(Num("select count(*)" + lineas), 2);
    EXPECT_DOUBLE_EQ(Num("select cantidad_pedida" + lineas + " and codigo_articulo='A100'"), 4);
    EXPECT_EQ(Num("select count(*) from pedidos_atributos where id_pedido=" + QString::number(id)), 1);
    EXPECT_EQ(Num("select cantidad_pedida from pedidos_atributos where cod_atributo1='ROJ' and "
                  "id_pedido=" + QString::number(id)),
              2);
}

TEST_F(Reglas, NumerosDePedidoEnOchoCajasALaVez)
{
    std::vector<std::thread> cajas;
    std::atomic<int> fallas{0};
    for (int c = 0; c < 8; ++c)
        cajas.emplace_back([this, &fallas] {
            data::Connection con;
            if (!con.Open(data::Kind::MySql, test::ConnectionText(), test::DatabaseName())) {
                ++fallas;
                return;
            }
            for (int i = 0; i < 20; ++i) {
                QString error;
                int numero = 0;
                if (!con.BeginTrans() || !dm->SiguienteIdPedido(con, "001", numero, error) ||
                    !con.Execute("insert into pedidos_maestro (id_pedido, sucursal) values (" +
                                 QString::number(numero) + ",'001')") ||
                    !con.CommitTrans()) {
                    ++fallas;
                    con.RollbackTrans();
                }
            }
        });
    for (std::thread& t : cajas)
        t.join();
    EXPECT_EQ(fallas.load(), 0);
    EXPECT_EQ(Num("select count(distinct id_pedido) from pedidos_maestro"), 160);
    EXPECT_EQ(Num("select max(id_pedido) from pedidos_maestro"), 160);
    // without a transaction there is no number
    QString error;
    int numero = 0;
    EXPECT_FALSE(dm->SiguienteIdPedido(*dm->Conexion0(), "001", numero, error));
}

// --- plan ---------------------------------------------------------------------------------

TEST_F(Reglas, PlanDeComprasDeUnPedido)
{
    EXPECT_EQ(TDMPedidos::FechaRevisionPlan(QDate(2010, 6, 2)), QDate(2010, 6, 8));
    EXPECT_EQ(TDMPedidos::FechaRevisionPlan(QDate(2010, 6, 1)), QDate(2010, 6, 1));

    // one exempt article of 100, one taxed of 200 + 32 IVA, and a second equal taxed line
    Nuevo("080", "PRV01");
    ASSERT_TRUE(Renglon("E500", 1, 100.00, 0));
    ASSERT_TRUE(Renglon("G600", 1, 100.00, 0));
    ASSERT_TRUE(Renglon("G600", 1, 100.00, 0));
    ASSERT_TRUE(Guarda());
    const int id = pedidos->IdPedidoActual;
    int folio = 0;
    pedidos->Hooks.PideDatosPlan = [](const QString&, int, QString&, int& f, QString&, double&,
                                      QDate&) { return f > 0; };
    ASSERT_TRUE(pedidos->GeneraPlanCompras(id, "2024", {}, {}, "001", "DECIDE", folio));
    EXPECT_EQ(folio, 1);
    const QString plan = " from plan_compras where id_pedido=" + QString::number(id);
    EXPECT_DOUBLE_EQ(Num("select imp_compras_gravadas" + plan), 200);
    EXPECT_DOUBLE_EQ(Num("select imp_iva" + plan), 32);
    EXPECT_DOUBLE_EQ(Num("select imp_compras_tasa0" + plan), 100);
    EXPECT_DOUBLE_EQ(Num("select imp_total_con_impuestos" + plan), 332);
    EXPECT_EQ(Valor("select estatus" + plan).toString(), "ABIERTO");
    EXPECT_EQ(Valor("select num_pedido from pedidos_maestro where id_pedido=" + QString::number(id))
                  .toString(),
              "1");
    // a second order proposes folio 2; the folio of another order is refused
    EXPECT_TRUE(pedidos->ExisteOtroPedidoEnPlan("2024", "001", 1, id + 1));
    EXPECT_FALSE(pedidos->ExisteOtroPedidoEnPlan("2024", "001", 1, id));

    // a cancelled dialog over the existing row keeps its folio, invoice and
    // date: what was typed (another order's folio 2) is not written
    ASSERT_EQ(test::InsertaFila("plan_compras", {{"ano_plan", 2024}, {"sucursal", "001"},
                                                 {"folio_plan", 2}, {"id_pedido", id + 50}}),
              "");
    pedidos->Hooks.PideDatosPlan = [](const QString&, int, QString&, int& f, QString& factura, double&,
                                      QDate& fecha) {
        f = 2;
        factura = "TECLEADA";
        fecha = QDate(2024, 1, 2);
        return false;
    };
    ASSERT_TRUE(pedidos->GeneraPlanCompras(id, "2024", {}, {}, "001", "DECIDE", folio));
    EXPECT_EQ(Valor("select concat(folio_plan,'/',factura_remision,'/',fecha_recibido<'2024-02-01')" + plan)
                  .toString(),
              "1//0");
    EXPECT_EQ(Valor("select num_pedido from pedidos_maestro where id_pedido=" + QString::number(id))
                  .toString(),
              "1");
}

// Alt+A typed in a field accepts the plan data, as a click on Aceptar does;
// Enter in a field only goes on to the next one.
TEST_F(Reglas, AltAAceptaElDialogoDelPlanDesdeUnCampo)
{
    Reloj.Ahora = [] { return QDateTime(QDate(2026, 5, 4), QTime(9, 0)); };
    ui::testing::Script script;
    script.Modal([&](QDialog& d) {
        d.activateWindow();
        (void)QTest::qWaitForWindowActive(&d);
        auto* factura = d.findChild<QLineEdit*>("edtNumFactura");
        factura->setFocus();
        QTest::keyClick(factura, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), d.findChild<QLineEdit*>("edtImpfactura"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&d] { return !d.isVisible(); }, 1000));
        return ui::testing::DialogResult;
    });
    QString ano = "2026";
    int folio = 9;
    QString factura = "F1";
    double importe = 10;
    QDate fecha(2026, 5, 1);
    EXPECT_TRUE(PideDatosPlanCompras("001", 60, ano, folio, factura, importe, fecha)) << script.Report().toStdString();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// The invoice amount shows with the branch's money mask, and what the box
// shows is read back as the amount it was.
TEST_F(Reglas, ElImporteDeLaFacturaSeMuestraConLaMascaraYSeLeeIgual)
{
    Reloj.Ahora = [] { return QDateTime(QDate(2026, 5, 4), QTime(9, 0)); };
    for (const auto& [importe, texto] : {std::pair{1450.0, "1,450.00"}, {429.2, "429.20"}, {0.5, "0.50"}}) {
        SCOPED_TRACE(texto);
        QString visto;
        ui::testing::Script script;
        script.Modal([&](QDialog& d) {
            d.activateWindow();
            (void)QTest::qWaitForWindowActive(&d);
            auto* caja = d.findChild<QLineEdit*>("edtImpfactura");
            visto = caja->text();
            caja->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
            EXPECT_TRUE(QTest::qWaitFor([&d] { return !d.isVisible(); }, 1000));
            return ui::testing::DialogResult;
        });
        QString ano = "2026", factura = "F1";
        int folio = 9;
        double leido = importe;
        QDate fecha(2026, 5, 1);
        EXPECT_TRUE(PideDatosPlanCompras("001", 60, ano, folio, factura, leido, fecha)) << script.Report().toStdString();
        EXPECT_EQ(visto, texto);
        EXPECT_DOUBLE_EQ(leido, importe);
    }
}

TEST_F(Reglas, DialogoDelPlan)
{
    Reloj.Ahora = [] { return QDateTime(QDate(2026, 5, 4), QTime(9, 0)); };
    ASSERT_EQ(test::InsertaFila("plan_compras", {{"ano_plan", 2026}, {"sucursal", "001"},
                                                 {"folio_plan", 7}, {"id_pedido", 50}}),
              "");
    struct Caso {
        const char* ano;
        const char* folio;
        int resultado;
        QStringList mensajes;
        bool devuelve;
    } casos[] = {
        {"2024", "3", 1, {QString::fromUtf8("El año del plan debe ser un número entre 2025 y 9999")}, true},
        {"2026", "7", 1, {"No se puede utilizar este folio porque ya existe"}, false},
        {"2026", "8", 1, {}, true},
        {"2026", "8", 0, {}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.ano) + "/" + c.folio + "/" + std::to_string(c.resultado));
        ui::testing::Script script;
        script.Modal([&](QDialog& d) {
            auto* ano = d.findChild<QLineEdit*>("edtAnoPlan");
            auto* folio = d.findChild<QLineEdit*>("edtFolioPlan");
            ano->setFocus();
            ano->setText(c.ano);
            folio->setFocus();   // leaving the year checks it
            folio->setText(c.folio);
            auto* aceptar = d.findChild<QPushButton*>("BtnAceptar");
            // a notice took the activation: the user is back in the dialog
            auto vuelve = [&d] {
                d.activateWindow();
                (void)QTest::qWaitForWindowActive(&d);
            };
            if (c.resultado == 1) {
                vuelve();
                aceptar->setFocus();
                d.done(1);
                if (d.isVisible()) {   // refused: another free folio
                    vuelve();
                    folio->setText("8");
                    aceptar->setFocus();
                    d.done(1);
                }
            } else {
                d.done(2);
            }
            return ui::testing::DialogResult;
        });
        for (int i = 0; i < c.mensajes.size(); ++i)
            script.Modal(1);
        QString ano = "2026";
        int folio = 3;
        QString factura = "F1";
        double importe = 10;
        QDate fecha(2026, 5, 1);
        const bool ok = PideDatosPlanCompras("001", 60, ano, folio, factura, importe, fecha);
        EXPECT_EQ(ok, c.resultado == 1) << script.Report().toStdString();
        QStringList textos = script.Texts();
        for (const QString& m : c.mensajes)
            EXPECT_TRUE(textos.join("|").contains(m)) << script.Report().toStdString();
        EXPECT_GT(folio, 0);
    }
}

TEST_F(Reglas, LocalizarYTipoDeUnidades)
{
    ui::testing::Script script;
    script.Modal([](QDialog& d) {
        d.findChild<QLineEdit*>("edtNombre")->setText("  ASPIRINA ");
        return 2;
    });
    QString codigo = "X", descripcion;
    EXPECT_FALSE(PideLocalizaArticulo(codigo, descripcion));
    EXPECT_EQ(codigo, "");
    EXPECT_EQ(descripcion, "ASPIRINA");

    script.Modal([](QDialog& d) {
        d.findChild<QLineEdit*>("edtTipoUdes")->setText(" CJ ");
        return 1;
    });
    QString tipo = "PZA";
    EXPECT_TRUE(PideTipoUnidades("Unidades de Entrada", tipo));
    EXPECT_EQ(tipo, "CJ");
    script.Modal(2);
    EXPECT_FALSE(PideTipoUnidades("Unidades de Salida", tipo));
    EXPECT_EQ(tipo, "CJ");
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

} // namespace
