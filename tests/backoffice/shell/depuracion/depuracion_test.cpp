// The purge window's page "Movimientos" opened from its menu entry: the
// latest day and its notice, the caption with the database's size, rows on
// both sides of the day in every area for one branch and for all, an area
// whose statement fails rolled back alone, a refused right, the quotations
// of profile 002, and the customer-account headers that keep newer lines.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "backoffice/shell/CvnCatalogos.h"
#include "backoffice/shell/CvnDepuracion.h"
#include "backoffice/shell/CvnDepuracionAreas.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsFechas.h"
#include "platform/data/FaultInjection.h"
#include "platform/data/Sql.h"
#include "platform/ui/DialogScript.h"
#include "support/corvanta/ArnesCatalogo.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"
#include "support/corvanta/ModuloSembrado.h"

namespace {

using test::Valores;
using ui::testing::Script;

constexpr int kSi = 6, kNo = 7;   // PreguntaSN's answers

// Grants the functions the window may ask for and leaves branches 001 and 002 with known names.
// The ASSERTs return from this function at the first failure, so the later functions and branches
// are then not seeded.
void SiembraDepuracion()
{
    QList<int> funciones{270};
    for (int f = 280; f <= 296; ++f)
        funciones << f;
    for (int f : funciones) {
        ASSERT_EQ(test::SiembraFuncion(f, "Depura " + QString::number(f), true, false), "");
    }
    for (const char* s : {"001", "002"}) {
        // Deleting first lets the insert succeed whether or not the base data already holds this
        // branch, and fixes its name as "SUCURSAL 001" or "SUCURSAL 002".
        ASSERT_EQ(test::Exec(QStringLiteral("delete from sucursales where id_sucursal = '%1'").arg(s)), "");
        ASSERT_EQ(test::InsertaFila("sucursales", {{"id_sucursal", s}, {"nombre", QStringLiteral("SUCURSAL %1").arg(s)}}),
                  "");
    }
}

// Returns void because ASSERT_EQ needs it. A failed insert marks the test as failed but leaves
// only this helper: the calling test goes on, and its later counts may fail as a consequence.
void Inserta(const QString& tabla, const Valores& valores)
{
    ASSERT_EQ(test::InsertaFila(tabla, valores), "") << tabla.toStdString();
}

// Rows of the table holding every one of these values.
int Cuenta(const QString& tabla, const Valores& valores)
{
    // The values are joined with "and", so a row has to match them all. At least one pair is
    // needed, since the "where" is written in any case.
    QStringList condicion;
    for (const auto& [columna, valor] : valores)
        condicion << columna + " = " + data::QuoteValue(valor);
    return test::Valor("select count(*) from " + tabla + " where " + condicion.join(" and ")).toInt();
}

// Each test starts with the menu shown and the purge window open as user 00, profile 001, branch
// 001 and with the switches on. The dates antes and delDia lie on either side of the latest day
// that may be purged, so a row is made purgeable or not by picking one of them.
class Depuracion : public test::ModuloSembrado<SiembraDepuracion> {
protected:
    void SetUp() override
    {
        // The branch is set before the base class prepares its module, and the window opened at
        // the end is expected to show it preselected.
        gSucursal = QStringLiteral("001");
        ModuloSembrado::SetUp();
        // Leaving here skips the menu and the window, but gtest still calls TearDown, which then
        // finds menu and dmCorvanta empty.
        if (!dm)
            return;
        // Switches and profile come before Abre: the window's hidden areas depend on them, and a
        // test that changes them closes and reopens the window.
        Interruptores(true);
        gCodigoPerfilCliente = QStringLiteral("001");
        // The update below needs a row to act on; on an empty table it would succeed without
        // setting the thirty days.
        if (test::CuentaFilas("generales") == 0) {
            ASSERT_EQ(test::InsertaFila("generales", {{"autoinc", 1}, {"numero_sucursal", "001"}}), "");
        }
        ASSERT_EQ(test::Exec("update generales set dias_sin_depurar = 30"), "");
        dmCorvanta = test::ConectaDMCorvanta();
        ASSERT_TRUE(dmCorvanta);
        {
            // This script covers only the building and showing of the menu. The block ends it
            // before Abre creates a script of its own.
            Script inicio;
            menu = std::make_unique<TfrmMenuCatalogos>();
            menu->resize(1000, 700);
            menu->show();
            inicio.Clear();
        }
        // The day is taken from the database server, not from this machine, so a different clock
        // or time zone here cannot shift the limit. With a server date of 2024-03-31, dia is
        // 2024-03-01, antes is 2024-02-29 23:59:59 and delDia is 2024-03-01 00:00.
        hoy = test::Valor("select current_date()").toDate();
        dia = hoy.addDays(-30);
        // The closest pair around the limit: the purge deletes what is strictly before the day, so
        // the last second of the previous day goes and midnight of the day itself stays. Wider
        // margins would not notice a "<" turned into "<=".
        antes = QDateTime(dia.addDays(-1), QTime(23, 59, 59));
        delDia = QDateTime(dia, QTime(0, 0));
        forma = Abre();
        ASSERT_TRUE(forma);
    }
    void TearDown() override
    {
        // Cleared first, so that a simulated failure left by a test that ended early cannot reach
        // the statements of the clean-up or of the next test.
        data::SetStatementFault({});
        // The menu goes before the data module and before the base class takes down its own, the
        // reverse of the order in SetUp.
        menu.reset();
        Interruptores(false);
        gCodigoPerfilCliente.clear();
        test::DescartaDMCorvanta(dmCorvanta);
        ModuloSembrado::TearDown();
    }
    // Moves the four globals together, because SetUp, TearDown and the opening test need them all
    // on or all off. They outlive a test, hence the reset in TearDown. gEnlaceConcentrador is a
    // number, so it gets 1 or 0.
    static void Interruptores(bool encendidos)
    {
        gEsFarmacia = encendidos;
        gUsaCuentasPorPagar = encendidos;
        gEnlaceConcentrador = encendidos ? 1 : 0;
        gUsaMonedero = encendidos;
    }
    // Opens the window the way a user does, through the menu action, and then looks it up by name.
    // The result is null when no such window was made or it has another type, so callers assert it
    // before use.
    TfrmDepuracion* Abre()
    {
        // The same key '00' whose right the audit test withdraws in fun_derechos.
        gUsuario = QStringLiteral("00");
        Script script;
        menu->Accion("mnuDepuracion")->trigger();
        EXPECT_TRUE(script.Failures().isEmpty()) << script.Report().toStdString();
        return qobject_cast<TfrmDepuracion*>(menu->Forma("frmDepuracion"));
    }
    // Leaves no old window behind, so that the next Abre builds a new one that reads the globals
    // again. Since forma is a QPointer, it turns null once the window is destroyed.
    void Cierra()
    {
        forma->BtnCancelarClick();
        // Deferred deletions are sent by name because processEvents does not deliver them by
        // itself; without this line a window waiting for deletion could still be there when the
        // menu entry is triggered again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // Sets every box, not just the listed ones, so whatever an earlier run left checked is
    // cleared. An empty list unchecks them all.
    void Marca(const QList<int>& areas)
    {
        for (int a = 1; a <= kAreasDepuracion; ++a)
            forma->CasillaArea(a)->setChecked(areas.contains(a));
    }
    // Matches the start of the entry, so "001" finds it whatever text follows the code. If nothing
    // matches, the ASSERT leaves only this helper and the former choice stays in the combo.
    void Sucursal(const QString& texto)
    {
        const int i = forma->cbxSucursal->findText(texto, Qt::MatchStartsWith);
        ASSERT_GE(i, 0) << texto.toStdString();
        forma->cbxSucursal->setCurrentIndex(i);
    }
    // "&Depurar" clicked, the three questions answered to go on, `despues`
    // answering what comes after them; the texts shown, in order.
    QStringList Depura(const std::function<void(Script&)>& despues = {})
    {
        Script script;
        // The answers are queued before the click because mouseClick returns only after the
        // handler, with its modal dialogs, has finished. The third question is the one where "no"
        // means to go on.
        script.Modal(kSi).Modal(kSi).Modal(kNo);
        if (despues)
            despues(script);
        QTest::mouseClick(forma->BtnAceptar, Qt::LeftButton);
        // Done fails the test when an expected dialog did not appear, so the number of Modal calls
        // queued by despues is itself part of what is checked.
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        QStringList textos;
        for (const auto& r : script.Records())
            textos << r.text.trimmed();
        // Drops the three questions and leaves what the run itself said: failures first, then the
        // closing notice. With fewer than three dialogs the list is simply empty.
        return textos.mid(3);
    }
    // Gives object names in area order. After a run it shows which areas are still pending,
    // because an area that went through is expected to be unchecked and a failed one is not.
    QStringList Marcadas() const
    {
        QStringList r;
        for (int a = 1; a <= kAreasDepuracion; ++a)
            if (forma->CasillaArea(a)->isChecked())
                r << forma->CasillaArea(a)->objectName();
        return r;
    }

    std::unique_ptr<TDMCorvanta> dmCorvanta;
    std::unique_ptr<TfrmMenuCatalogos> menu;
    // The window can be destroyed behind the fixture's back, by Cierra or with the menu; a
    // QPointer then reads as null instead of dangling.
    QPointer<TfrmDepuracion> forma;
    QDate hoy, dia;
    QDateTime antes, delDia;
};

TEST_F(Depuracion, AperturaYDiaMaximo)
{
    EXPECT_EQ(forma->PageControl1->tabText(0), QString::fromUtf8("Catálogos"));
    EXPECT_EQ(forma->PageControl1->tabText(1), "Movimientos");
    // The size is matched as a pattern because it varies from one database to another; what is
    // fixed is one decimal and the unit, as in "12.5 MB".
    const QRegularExpression titulo(QString::fromUtf8("^Depuración de Base de Datos: ") + test::DatabaseName() +
                                    QString::fromUtf8("   Tamaño: \\d+\\.\\d MB$"));
    EXPECT_TRUE(titulo.match(forma->windowTitle()).hasMatch()) << forma->windowTitle().toStdString();
    // dias_sin_depurar 30: thirty days back from the server's date
    EXPECT_EQ(forma->dtpFechaDepura->date(), dia);
    EXPECT_TRUE(forma->cbxSucursal->currentText().startsWith("001"));
    EXPECT_EQ(forma->cbxSucursal->itemText(forma->cbxSucursal->count() - 1), "TODAS");
    EXPECT_EQ(forma->BtnAceptar->text(), "&Depurar");
    EXPECT_EQ(forma->BtnCancelar->text(), "Esc &Salir");

    // a later day is set back, with its notice
    forma->PageControl1->setCurrentWidget(forma->TabSheet2);
    // The date is changed before the script below exists, so the notice is expected when Return
    // confirms the date and not from setDate.
    forma->dtpFechaDepura->setDate(dia.addDays(1));
    {
        Script script;
        script.Modal(1);
        forma->dtpFechaDepura->setFocus();
        QTest::keyClick(forma->dtpFechaDepura, Qt::Key_Return);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        ASSERT_EQ(script.Records().size(), 1);
        EXPECT_EQ(script.Records()[0].text.trimmed(),
                  "No se permite depurar información posterior al " +
                      FormateaFechaHora("dd mmm yyyy", QDateTime(dia, QTime())));
    }
    EXPECT_EQ(forma->dtpFechaDepura->date(), dia);

    // nothing checked
    Marca({});
    {
        Script script;
        // A single answer is queued: with nothing checked the notice has to come in place of the
        // three questions, not after them.
        script.Modal(1);
        QTest::mouseClick(forma->BtnAceptar, Qt::LeftButton);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_EQ(script.Texts().value(0).trimmed(), QString::fromUtf8("Seleccione alguna opción a depurar"));
    }

    // the areas that follow a switch or the profile
    struct Caso {
        bool interruptores;
        const char* perfil;
        QList<int> ocultas;
    };
    // With the switches on, profile 001 hides only area 10; with them off, areas 14 to 17 go as
    // well; profile 002 with the switches on hides none. The window is reopened for each case.
    for (const Caso& c : {Caso{true, "001", {10}}, Caso{false, "001", {10, 14, 15, 16, 17}},
                          Caso{true, "002", {}}}) {
        SCOPED_TRACE(c.perfil);
        Cierra();
        Interruptores(c.interruptores);
        gCodigoPerfilCliente = QString::fromLatin1(c.perfil);
        forma = Abre();
        ASSERT_TRUE(forma);
        QList<int> ocultas;
        // isHidden is true only for a box hidden on purpose. Testing visibility instead would also
        // report boxes that are merely on a tab page not being shown.
        for (int a = 1; a <= kAreasDepuracion; ++a)
            if (forma->CasillaArea(a)->isHidden())
                ocultas << a;
        EXPECT_EQ(ocultas, c.ocultas);
    }
}

// --- every area: rows on both sides of the day, in two branches ------------

// A row of one of an area's tables for variant v: 1 old in 001, 2 of the day
// in 001, 3 old in 002, 4 of the day in 002.
struct TablaArea {
    int area;
    const char* tabla;
    bool limitada;    // a chosen branch limits it
    // Builds the row from columns that tell the four variants apart. The same call serves to
    // insert the row and later to count it, so any column added here also becomes part of the
    // search.
    std::function<Valores(int v, const QDateTime& fecha, const QString& sucursal)> fila;
    bool siempreQueda = false;   // never purged (the area's other rows are)
};

const QList<TablaArea>& Tablas()
{
    // Built once, on the first call. Within an area the rows share the key made from v, so detail
    // row 3 belongs to master row 3; a table without a date column of its own takes its age from
    // that master. Unused parameters are left unnamed.
    static const QList<TablaArea> t{
        {1, "movimientos_maestro", true, [](int v, auto f, auto s) -> Valores {
             return {{"id_movimiento", v}, {"sucursal", s}, {"fecha_hora_movim", f}}; }},
        {1, "movimientos_detalle", true, [](int v, auto, auto s) -> Valores {
             return {{"id_movimiento", v}, {"sucursal", s}, {"id_articulo", 1}}; }},
        {1, "movimientos_facturas", true, [](int v, auto, auto s) -> Valores {
             return {{"id_movimiento", v}, {"sucursal", s}}; }},
        {1, "concentrador_modificados_movimientos", true, [](int v, auto, auto s) -> Valores {
             return {{"id_movimiento", v}, {"sucursal", s}}; }},
        {2, "pedidos_maestro", true, [](int v, auto f, auto s) -> Valores {
             return {{"id_pedido", v}, {"sucursal", s}, {"fecha_hora_pedido", f}}; }},
        {2, "pedidos_detalle", true, [](int v, auto, auto s) -> Valores {
             return {{"id_pedido", v}, {"sucursal", s}, {"id_articulo", 1}}; }},
        {2, "pedidos_atributos", true, [](int v, auto, auto s) -> Valores {
             return {{"id_pedido", v}, {"sucursal", s}}; }},
        {3, "cortes_entregas", true, [](int v, auto f, auto s) -> Valores {
             return {{"sucursal", s}, {"fecha_hora_corte", f}, {"folio_corte", v}}; }},
        {3, "cortes_detalle", true, [](int v, auto f, auto s) -> Valores {
             return {{"sucursal", s}, {"fecha_hora_corte", f}, {"folio_corte", v}}; }},
        {3, "cortes_resumen", true, [](int v, auto f, auto s) -> Valores {
             return {{"sucursal", s}, {"fecha_hora_corte", f}, {"folio_corte", v}}; }},
        {4, "clientes_cobrar_maestro", true, [](int v, auto, auto s) -> Valores {
             // The header has no date: whether it is old depends on its lines in
             // clientes_cobrar_detalle, which carry fecha_opera.
             return {{"sucursal", s}, {"id_movim_opera", v}}; }},
        {4, "clientes_cobrar_detalle", true, [](int v, auto f, auto s) -> Valores {
             return {{"sucursal", s}, {"id_movim_opera", v}, {"fecha_opera", f}}; }},
        // the points follow the branch of the card's customer
        {5, "clientes", true, [](int v, auto, auto s) -> Valores {
             // Cards T1 to T4 belong to customers 901 to 904. The customers stay in every run and
             // serve only to give the points a branch.
             return {{"numero_cliente", 900 + v}, {"sucursal", s}, {"tarjeta_cf", "T" + QString::number(v)}}; },
         true},
        {5, "clientes_puntos", true, [](int v, auto f, auto) -> Valores {
             // No branch column here: the old points of T3 survive a run for 001 only because
             // customer 903 is in 002.
             return {{"tarjeta_cf", "T" + QString::number(v)}, {"id_movimiento", v}, {"fecha_movimiento", f}}; }},
        {6, "cambios_costos_maestro", true, [](int v, auto f, auto s) -> Valores {
             return {{"sucursal", s}, {"fecha_cambio", f}, {"cod_provedor", "P" + QString::number(v)}}; }},
        {6, "cambios_costos_detalle", true, [](int v, auto f, auto s) -> Valores {
             return {{"sucursal", s}, {"fecha_cambio", f}, {"cod_provedor", "P" + QString::number(v)},
                     {"cod_articulo", "A"}}; }},
        {7, "auditoria", true, [](int v, auto f, auto s) -> Valores {
             return {{"sucursal_operacion", s}, {"fecha_hora_mov", f}, {"clave_usuario", "V" + QString::number(v)}}; }},
        // count 1 exists every day: only the old count's lines go
        {8, "conteos_maestro", false, [](int, auto f, auto s) -> Valores {
             // The key is just branch, date and count number, so v is not used; branch and date
             // already make the four variants different.
             return {{"sucursal", s}, {"fecha", f}, {"conteo", 1}}; }},
        {8, "conteos_detalle", false, [](int, auto f, auto s) -> Valores {
             return {{"sucursal", s}, {"fecha", f}, {"conteo", 1}, {"cod_articulo", "A"}}; }},
        {9, "cotiza_maestro", false, [](int v, auto f, auto) -> Valores {
             return {{"num_cotiza", v}, {"fecha_hora_cotiza", f}}; }},
        {9, "cotiza_detalle", false, [](int v, auto, auto) -> Valores {
             return {{"num_cotiza", v}, {"id_cotiza", 1}}; }},
        {11, "ordenes_servicio", false, [](int v, auto f, auto) -> Valores {
             return {{"numero_orden", v}, {"id_orden", 1}, {"fecha_hora_recibe", f}}; }},
        {12, "mostrador_maestro", false, [](int v, auto f, auto) -> Valores {
             return {{"numero_operacion", v}, {"fecha_hora_operacion", f}}; }},
        {12, "mostrador_detalle", false, [](int v, auto, auto) -> Valores {
             return {{"numero_operacion", v}, {"id_articulo", 1}}; }},
        {13, "apartados_maestro", false, [](int v, auto f, auto) -> Valores {
             return {{"num_apartado", v}, {"fecha_hora_recibe", f}}; }},
        {13, "apartados_articulos", false, [](int v, auto, auto) -> Valores {
             return {{"num_apartado", v}, {"id_apartado", 1}}; }},
        {13, "apartados_pagos", false, [](int v, auto, auto) -> Valores {
             return {{"num_apartado", v}, {"id_pago", 1}}; }},
        {14, "importacion_ofertas", false, [](int v, auto f, auto) -> Valores {
             return {{"fecha_oferta", f}, {"cod_articulo", "A" + QString::number(v)}}; }},
        {15, "pedidos_por_pagar", false, [](int v, auto f, auto s) -> Valores {
             return {{"id_pedido", v}, {"sucursal", s}, {"fecha_factura", f}, {"estatus", "C"}}; }},
        {15, "pedidos_pagos", false, [](int v, auto, auto s) -> Valores {
             return {{"id_pedido", v}, {"sucursal", s}}; }},
        // payables not closed stay, with their payments, whatever their date
        {15, "pedidos_por_pagar", false, [](int v, auto f, auto s) -> Valores {
             // Ids 11 to 14 keep these apart from the closed payables 1 to 4. That matters for
             // their payments, which have no status column to tell them by.
             return {{"id_pedido", 10 + v}, {"sucursal", s}, {"fecha_factura", f}, {"estatus", "A"}}; },
         true},
        {15, "pedidos_pagos", false, [](int v, auto, auto s) -> Valores {
             return {{"id_pedido", 10 + v}, {"sucursal", s}}; },
         true},
        {16, "concentrador_estatus", true, [](int v, auto f, auto s) -> Valores {
             // There is no numeric key among these columns, so the variant number goes into the
             // text column tabla.
             return {{"fecha_hora", f}, {"tabla", "T" + QString::number(v)}, {"sucursal_opera", s}}; }},
        {17, "movimientos_monedero", true, [](int v, auto f, auto s) -> Valores {
             return {{"id_movimiento", v}, {"sucursal", s}, {"fecha", f}}; }},
        {18, "importacion_cambios_precios_maestro", false, [](int v, auto f, auto) -> Valores {
             return {{"fecha_cambio", f}, {"tipo_cambio", QString::number(v)}}; }},
        {18, "importacion_cambios_precios_detalle", false, [](int v, auto f, auto) -> Valores {
             return {{"fecha_cambio", f}, {"cod_articulo", "A" + QString::number(v)}}; }},
    };
    return t;
}

TEST_F(Depuracion, CadaAreaPorSucursalYTodas)
{
    // Variants 1 and 2 are in 001, 3 and 4 in 002; odd ones are old and even ones are of the day.
    // Every combination of age and branch thus appears once per table.
    auto sucursalDe = [](int v) { return QString::fromLatin1(v <= 2 ? "001" : "002"); };
    auto fechaDe = [this](int v) { return v % 2 == 1 ? antes : delDia; };
    for (const TablaArea& t : Tablas())
        for (int v = 1; v <= 4; ++v)
            Inserta(t.tabla, t.fila(v, fechaDe(v), sucursalDe(v)));

    // corrida: the branch chosen ("" for TODAS)
    auto revisa = [&](const QString& corrida) {
        for (const TablaArea& t : Tablas()) {
            for (int v = 1; v <= 4; ++v) {
                const bool antigua = v % 2 == 1;
                // A row stays if its table is never purged, if it is of the day, or if the area
                // heeds the branch and another one was chosen. In the run for 001, variant 3 of
                // pedidos_maestro stays while variant 3 of mostrador_maestro goes; in the run for
                // TODAS both are expected gone.
                const bool queda = t.siempreQueda || !antigua ||
                                   (t.limitada && !corrida.isEmpty() && sucursalDe(v) != corrida);
                // The count must be exactly 1 or 0, so a deletion that goes too far fails as
                // surely as one that falls short.
                EXPECT_EQ(Cuenta(t.tabla, t.fila(v, fechaDe(v), sucursalDe(v))), queda ? 1 : 0)
                    << "area " << t.area << " " << t.tabla << " variante " << v << " sucursal '"
                    << corrida.toStdString() << "'";
            }
        }
    };

    forma->PageControl1->setCurrentWidget(forma->TabSheet2);
    // Area 10 is left out: under profile 001 its box is hidden, and it has a test of its own
    // further down.
    Marca({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18});
    Sucursal("001");
    // One answer after the questions means that no area reported a failure, only the closing
    // notice.
    EXPECT_EQ(Depura([](Script& s) { s.Modal(1); }), QStringList{QString::fromUtf8("Proceso de depuración terminado")});
    EXPECT_EQ(Marcadas(), QStringList{});
    revisa("001");

    // Only the areas limited by branch are run again. The others already lost the old rows of both
    // branches in the first run, and revisa checks them once more all the same.
    Marca({1, 2, 3, 4, 5, 6, 7, 16, 17});
    Sucursal("TODAS");
    EXPECT_EQ(Depura([](Script& s) { s.Modal(1); }), QStringList{QString::fromUtf8("Proceso de depuración terminado")});
    revisa("");
    EXPECT_EQ(forma->PanelEstado0->text(), "");
}

TEST_F(Depuracion, FallaDeUnaSentenciaDeshaceSoloSuArea)
{
    Inserta("movimientos_maestro", {{"id_movimiento", 100}, {"sucursal", "001"}, {"fecha_hora_movim", antes}});
    Inserta("movimientos_detalle", {{"id_movimiento", 100}, {"sucursal", "001"}, {"id_articulo", 1}});
    Inserta("movimientos_detalle", {{"id_movimiento", 100}, {"sucursal", "001"}, {"id_articulo", 2}});
    Inserta("movimientos_facturas", {{"id_movimiento", 100}, {"sucursal", "001"}});
    Inserta("pedidos_maestro", {{"id_pedido", 100}, {"sucursal", "001"}, {"fecha_hora_pedido", antes}});
    // Counts the whole table rather than id 100, so the comparison after the failure covers every
    // line in it.
    const int detalle = test::CuentaFilas("movimientos_detalle");

    // A non-empty text makes the statement fail with that message; an empty one lets it run. Area
    // 1 deletes movimientos_detalle before movimientos_facturas, so by the time of the failure the
    // two detail lines are already deleted and only a rollback brings them back.
    data::SetStatementFault([](data::Connection&, const QString& sql) {
        return sql.contains("movimientos_facturas") ? QStringLiteral("falla simulada") : QString();
    });
    forma->PageControl1->setCurrentWidget(forma->TabSheet2);
    Marca({1, 2});
    // Two dialogs follow the questions: the failure, made of the statement's label and the
    // database's message, and then the closing notice, which comes even though an area failed.
    const QStringList textos = Depura([](Script& s) { s.Modal(1).Modal(1); });
    // Cleared at once, because the second run below has to get through movimientos_facturas.
    data::SetStatementFault({});
    EXPECT_EQ(textos, (QStringList{"Movimientos facturas. falla simulada",
                                   QString::fromUtf8("Proceso de depuración terminado")}));
    // area 1 whole and still checked; area 2 ran
    EXPECT_EQ(test::CuentaFilas("movimientos_detalle"), detalle);
    EXPECT_EQ(test::CuentaFilas("movimientos_maestro", "id_movimiento = 100"), 1);
    EXPECT_EQ(test::CuentaFilas("pedidos_maestro", "id_pedido = 100"), 0);
    EXPECT_EQ(Marcadas(), QStringList{"chbMovimientos"});

    // pressing again repeats only what failed
    EXPECT_EQ(Depura([](Script& s) { s.Modal(1); }), QStringList{QString::fromUtf8("Proceso de depuración terminado")});
    EXPECT_EQ(test::CuentaFilas("movimientos_detalle", "id_movimiento = 100"), 0);
    EXPECT_EQ(test::CuentaFilas("movimientos_facturas", "id_movimiento = 100"), 0);
    EXPECT_EQ(Marcadas(), QStringList{});
}

TEST_F(Depuracion, SinDerechoAuditoriaSeDesmarcaYLoDemasCorre)
{
    // 287 is the function asked for the audit area; group 'U' with key '00' is the user set by
    // Abre.
    ASSERT_EQ(test::Exec("update fun_derechos set permite = 'N' where grupo_usuario = 'U' and clave = '00' and "
                         "funcion = 287"),
              "");
    Inserta("auditoria", {{"sucursal_operacion", "001"}, {"fecha_hora_mov", antes}, {"clave_usuario", "W1"}});
    Inserta("movimientos_maestro", {{"id_movimiento", 200}, {"sucursal", "001"}, {"fecha_hora_movim", antes}});
    Inserta("pedidos_maestro", {{"id_pedido", 200}, {"sucursal", "001"}, {"fecha_hora_pedido", antes}});

    forma->PageControl1->setCurrentWidget(forma->TabSheet2);
    Marca({1, 2, 7});
    Script script;
    // After the three questions comes the identification window, where another user could lend the
    // right. It is answered with 0, that is, cancelled, and the last answer closes the final
    // notice. Depura is not used because the test needs the class name of that dialog.
    script.Modal(kSi).Modal(kSi).Modal(kNo).Modal(0).Modal(1);
    QTest::mouseClick(forma->BtnAceptar, Qt::LeftButton);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    // An ASSERT, because records 3 and 4 are read by index just below.
    ASSERT_EQ(script.Records().size(), 5);
    EXPECT_EQ(script.Records()[3].className, "TFrmIdentificacion");
    EXPECT_EQ(script.Records()[4].text.trimmed(), QString::fromUtf8("Proceso de depuración terminado"));
    EXPECT_FALSE(forma->chbAuditoria->isChecked());
    // The old audit row stays although areas 1 and 2 of the same run deleted theirs: a refusal
    // takes out its own area and not the whole run.
    EXPECT_EQ(Cuenta("auditoria", {{"clave_usuario", "W1"}}), 1);
    EXPECT_EQ(test::CuentaFilas("movimientos_maestro", "id_movimiento = 200"), 0);
    EXPECT_EQ(test::CuentaFilas("pedidos_maestro", "id_pedido = 200"), 0);
    ASSERT_EQ(test::Exec("update fun_derechos set permite = 'S' where grupo_usuario = 'U' and clave = '00' and "
                         "funcion = 287"),
              "");
}

TEST_F(Depuracion, CargoConAbonoNuevoConservaSuEncabezado)
{
    // 300: one old line and one of the day; 301: only an old line
    Inserta("clientes_cobrar_maestro", {{"sucursal", "001"}, {"id_movim_opera", 300}});
    Inserta("clientes_cobrar_detalle", {{"sucursal", "001"}, {"id_movim_opera", 300}, {"fecha_opera", antes}});
    Inserta("clientes_cobrar_detalle", {{"sucursal", "001"}, {"id_movim_opera", 300}, {"fecha_opera", delDia}});
    Inserta("clientes_cobrar_maestro", {{"sucursal", "001"}, {"id_movim_opera", 301}});
    Inserta("clientes_cobrar_detalle", {{"sucursal", "001"}, {"id_movim_opera", 301}, {"fecha_opera", antes}});

    forma->PageControl1->setCurrentWidget(forma->TabSheet2);
    Marca({4});
    Depura([](Script& s) { s.Modal(1); });
    // Age is judged line by line. Account 300 loses its old line but keeps the header, which the
    // line of the day still needs; 301 is left with no lines, so its header goes too.
    EXPECT_EQ(test::CuentaFilas("clientes_cobrar_maestro", "id_movim_opera = 300"), 1);
    EXPECT_EQ(Cuenta("clientes_cobrar_detalle", {{"id_movim_opera", 300}, {"fecha_opera", delDia}}), 1);
    EXPECT_EQ(Cuenta("clientes_cobrar_detalle", {{"id_movim_opera", 300}, {"fecha_opera", antes}}), 0);
    EXPECT_EQ(test::CuentaFilas("clientes_cobrar_maestro", "id_movim_opera = 301"), 0);
    EXPECT_EQ(test::CuentaFilas("clientes_cobrar_detalle", "id_movim_opera = 301"), 0);
}

TEST_F(Depuracion, CotizacionesDelPerfil002)
{
    // SetUp opened the window under profile 001, where area 10 is hidden, so it is closed and
    // opened again after the change of profile.
    Cierra();
    gCodigoPerfilCliente = QStringLiteral("002");
    forma = Abre();
    ASSERT_TRUE(forma);
    // 400 old without deliveries, 401 old with deliveries pending, 402 of the day
    const struct { int num; QDateTime fecha; const char* estatus; } cotizas[] = {
        {400, antes, "N"}, {401, antes, "S"}, {402, delDia, "S"}};
    for (const auto& c : cotizas) {
        Inserta("cotiza_maestro", {{"num_cotiza", c.num}, {"fecha_hora_cotiza", c.fecha}, {"estatus_entregas", c.estatus}});
        Inserta("cotiza_detalle", {{"num_cotiza", c.num}, {"id_cotiza", 1}});
        // Quotation 400 gets no delivery rows, which agrees with its status 'N'.
        if (c.num == 400)
            continue;
        Inserta("cotiza_entrega_maestro", {{"num_cotiza", c.num}});
        Inserta("cotiza_entrega_detalle", {{"num_cotiza", c.num}, {"id_articulo", 1}});
    }
    // the purchase plan goes whatever the branch
    Inserta("plan_compras", {{"sucursal", "002"}, {"id_pedido", 400}, {"fecha_recibido", antes}});
    Inserta("plan_compras", {{"sucursal", "002"}, {"id_pedido", 401}, {"fecha_recibido", delDia}});

    forma->PageControl1->setCurrentWidget(forma->TabSheet2);
    Sucursal("001");
    // the status update belongs to its area: when it fails the deliveries stay
    data::SetStatementFault([](data::Connection&, const QString& sql) {
        // The match is case sensitive and includes the verb, so only the status update fails and
        // the deletions of the same area do run. The deliveries of 401 can be found afterwards
        // only if those deletions were rolled back.
        return sql.contains("UPDATE cotiza_maestro") ? QStringLiteral("sin estatus") : QString();
    });
    Marca({10});
    EXPECT_EQ(Depura([](Script& s) { s.Modal(1).Modal(1); }),
              (QStringList{"Cotiza estatus entregas. sin estatus", QString::fromUtf8("Proceso de depuración terminado")}));
    data::SetStatementFault({});
    EXPECT_EQ(test::CuentaFilas("cotiza_entrega_maestro", "num_cotiza = 401"), 1);
    EXPECT_EQ(test::CuentaFilas("cotiza_entrega_detalle", "num_cotiza = 401"), 1);
    EXPECT_EQ(Cuenta("cotiza_maestro", {{"num_cotiza", 401}, {"estatus_entregas", "S"}}), 1);

    // Area 9 takes 400, old and with status 'N', but skips 401, which is still 'S' at that point.
    // Area 10 then removes the deliveries of 401 and sets it to 'N'. Quotation 402 is of the day
    // and is not touched by either.
    Marca({2, 9, 10});
    EXPECT_EQ(Depura([](Script& s) { s.Modal(1); }), QStringList{QString::fromUtf8("Proceso de depuración terminado")});
    // 9 runs before 10: 401 goes in the next run, its deliveries already gone
    EXPECT_EQ(test::CuentaFilas("cotiza_maestro", "num_cotiza = 400"), 0);
    EXPECT_EQ(test::CuentaFilas("cotiza_detalle", "num_cotiza = 400"), 0);
    EXPECT_EQ(Cuenta("cotiza_maestro", {{"num_cotiza", 401}, {"estatus_entregas", "N"}}), 1);
    EXPECT_EQ(test::CuentaFilas("cotiza_entrega_maestro", "num_cotiza = 401"), 0);
    EXPECT_EQ(test::CuentaFilas("cotiza_entrega_detalle", "num_cotiza = 401"), 0);
    EXPECT_EQ(Cuenta("cotiza_maestro", {{"num_cotiza", 402}, {"estatus_entregas", "S"}}), 1);
    EXPECT_EQ(test::CuentaFilas("cotiza_entrega_maestro", "num_cotiza = 402"), 1);
    EXPECT_EQ(test::CuentaFilas("cotiza_entrega_detalle", "num_cotiza = 402"), 1);
    EXPECT_EQ(test::CuentaFilas("plan_compras", "id_pedido = 400"), 0);
    EXPECT_EQ(test::CuentaFilas("plan_compras", "id_pedido = 401"), 1);

    // Now that 401 is 'N' and still old, area 9 alone is enough to delete it.
    Marca({9});
    Depura([](Script& s) { s.Modal(1); });
    EXPECT_EQ(test::CuentaFilas("cotiza_maestro", "num_cotiza = 401"), 0);
    EXPECT_EQ(test::CuentaFilas("cotiza_maestro", "num_cotiza = 402"), 1);
}

// The statements as text: the SQL Server forms as the system always sent
// them, one spelling per alias on MySQL, the branch always a quoted value.
TEST(SentenciasDepuracion, FormasYValores)
{
    const QDate d(2024, 1, 31);
    const auto ss = SentenciasDepuracion(1, data::Kind::SqlServer, d, "001", false);
    // Must hold before ss[3] is read below.
    ASSERT_EQ(ss.size(), 4);
    // The comparison is exact, down to the double spaces and the mix of D and d for one alias. SQL
    // Server gets the date format set in the same statement, so that '2024/01/31' is read as year,
    // month, day.
    EXPECT_EQ(ss[0].sql, "set dateformat ymd  DELETE movimientos_detalle FROM movimientos_detalle D, "
                         "movimientos_maestro m WHERE m.id_movimiento = d.id_movimiento AND   m.sucursal = "
                         "d.sucursal AND   fecha_hora_movim < '2024/01/31' AND m.sucursal = '001'");
    // The master is deleted last: the statements before it join it to learn the date, and without
    // it they would find no rows.
    EXPECT_EQ(ss[3].sql, "set dateformat ymd  DELETE movimientos_maestro WHERE fecha_hora_movim < '2024/01/31' "
                         "AND sucursal = '001'");
    EXPECT_EQ(SentenciasDepuracion(7, data::Kind::SqlServer, d, "001", false)[0].sql,
              "set dateformat ymd  DELETE auditoria WHERE fecha_hora_mov < '2024/01/31' AND sucursal_operacion = '001'");
    // With an empty branch there is no branch condition at all, and both branches' rows fall under
    // the date alone.
    EXPECT_EQ(SentenciasDepuracion(1, data::Kind::MySql, d, "", false)[0].sql,
              " DELETE d FROM movimientos_detalle d JOIN movimientos_maestro m ON m.id_movimiento = d.id_movimiento "
              "AND m.sucursal = d.sucursal WHERE m.fecha_hora_movim < '2024/01/31'");
    EXPECT_TRUE(SentenciasDepuracion(10, data::Kind::MySql, d, "", false).isEmpty());

    // The order is that of execution, and the label starts the failure notice. Its trailing space
    // is what separates "Movimientos facturas." from the message after it.
    const QStringList etiquetas1{"Movimientos detalle. ", "Movimientos facturas. ", "Movimientos concentrador. ",
                                 "Movimientos maestro. "};
    QStringList etiquetas;
    for (const auto& s : ss)
        etiquetas << s.etiqueta;
    EXPECT_EQ(etiquetas, etiquetas1);

    for (int a = 1; a <= kAreasDepuracion; ++a) {
        SCOPED_TRACE(a);
        const auto* area = AreaDepuracion(a);
        ASSERT_TRUE(area);
        // The branch carries a quote on purpose: properly quoted, 0'1 becomes '0''1', so one
        // pasted in without quoting would not match the check below.
        const auto lista = SentenciasDepuracion(a, data::Kind::MySql, d, "0'1", true);
        ASSERT_FALSE(lista.isEmpty());
        for (const auto& s : lista) {
            // On MySQL table aliases can be case sensitive, depending on the server, so a
            // statement that declares D and then uses d could fail there. These two checks reject
            // a capital D as an alias.
            EXPECT_FALSE(s.sql.contains(" D,")) << s.sql.toStdString();
            EXPECT_FALSE(s.sql.contains(" D ")) << s.sql.toStdString();
            EXPECT_FALSE(s.etiqueta.isEmpty());
            // a branch only where the area has one, always quoted
            EXPECT_EQ(s.sql.contains("'0''1'"), area->porSucursal && !s.sql.contains("plan_compras"))
                << s.sql.toStdString();
        }
    }
    // The alias, when there is one, prefixes the column; without it the column stands alone. An
    // empty branch gives an empty text, so callers can append the result in any case.
    EXPECT_EQ(CondicionSucursal("m", "001"), " AND m.sucursal = '001'");
    EXPECT_EQ(CondicionSucursal("", "001"), " AND sucursal = '001'");
    EXPECT_EQ(CondicionSucursal("m", ""), "");
}

} // namespace
