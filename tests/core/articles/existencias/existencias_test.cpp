/*
 * Drives the stock, transit stock, variable price and price-change windows against a real test
 * database and checks what the user would see. The fixtures seed rows and set the program's
 * globals; a test then queues answers in a Script, calls the function or presses the key that
 * opens a dialog, and reads widgets and datasets while that dialog is up. Answers must be queued
 * before the opening call, because it returns only once the modal dialog has closed. The globals
 * and the common data module are shared state, so many tests also check that connection text,
 * current branch or cursor are as they were. The last test uses no fixture and compares generated
 * SQL text.
 */
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "core/search/CvnBuscaCambiosPrecios.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/articles/CvnExistencias.h"
#include "core/articles/CvnExistenciasEnTransito.h"
#include "core/printing/CvnGeneraImpresion.h"
#include "core/articles/CvnPreciosvariables.h"
#include "core/dialogs/fmEstatusExportacion.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposImpresora.h"
#include "core/util/CvnTiposPrograma.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsClaves.h"
#include "core/util/CvnUtilsFormas.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/files/Encoding.h"
#include "platform/report/Output.h"
#include "platform/ui/DialogScript.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"

using ui::testing::Kind;
using ui::testing::Script;

namespace {

// test::Exec returns an error text, empty on success. ASSERT_EQ needs a void function and leaves
// only this helper: the caller carries on with the test already marked as failed, so callers that
// must stop have to check for that.
void Ejecuta(const QString& sql)
{
    ASSERT_EQ(test::Exec(sql), "") << sql.toStdString();
}

// Same contract as Ejecuta for one row: a refused insert is a fatal failure naming the table, but
// control still returns to the caller.
void Inserta(const QString& tabla, const test::Valores& valores)
{
    ASSERT_EQ(test::InsertaFila(tabla, valores), "") << tabla.toStdString();
}

// Every row of a dataset, the named fields joined by '|'.
QStringList Filas(data::DataSet& ds, const QStringList& campos)
{
    QStringList filas;
    // The walk below moves the cursor of the dataset itself, which an open dialog's grid may be
    // showing, so the current row is remembered first.
    const int actual = ds.RecNo();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        QStringList valores;
        // Trimming drops any padding a fixed-width column brings, so expected values can be
        // written without trailing blanks.
        for (const QString& c : campos)
            valores << ds.FieldByName(c).AsString().trimmed();
        filas << valores.join('|');
    }
    // An empty dataset gives no positive row number and there is nothing to return to. Otherwise
    // the cursor goes back to its row, so reading in the middle of a test does not change what the
    // next key press acts on.
    if (actual > 0)
        ds.SetRecNo(actual);
    return filas;
}

// Titles come in the model's column order, so a column hidden or moved in the view would still
// appear at its model position.
QStringList Titulos(QTableView* grid)
{
    QStringList t;
    for (int i = 0; i < grid->model()->columnCount(); ++i)
        t << grid->model()->headerData(i, Qt::Horizontal).toString();
    return t;
}

// Keeps the text of notice windows, known by their class name, and of plain messages, in the order
// they were recorded. Other dialogs are dropped, so a test can compare the full list of complaints
// with what it expects.
QStringList Avisos(const Script& script)
{
    QStringList r;
    for (const auto& rec : script.Records())
        if (rec.className == "TFrmAviso" || rec.kind == Kind::Message)
            r << rec.text;
    return r;
}

// Base fixture: connects the common data module and puts the globals into a known state as branch
// 001, till 1, with no user. Derived fixtures run this SetUp first and add their own rows; tests
// change gSucursal afterwards when they play another branch.
class ExistenciasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVN_REQUIRE_DATABASE();
        ASSERT_TRUE(trabajo.isValid());
        // QTemporaryDir::path() has no trailing separator, so one is added for code that appends a
        // file name to this global.
        gDirectorioTrabajo = trabajo.path() + "/";
        gModulo = "VENTAS";
        dm = test::ConectaDMComun();
        ASSERT_TRUE(dm);
        ASSERT_TRUE(dm->CargaGenerales());
        // Assigned after CargaGenerales so that the branch is the test's choice whatever the load
        // does; the places below that load the parameters again also set it again afterwards.
        gSucursal = "001";
        gCaja = 1;
        gUsuario.clear();
        // For a stock of 10 the first mask gives "10" and the second "10.000"; the transit test
        // expects both forms.
        gFormatoEntero = "#,##0";
        gFormatoCantidad = "#,##0.000";
    }
    // GoogleTest runs TearDown even when SetUp failed or was skipped, so dm can still be null
    // here.
    void TearDown() override { test::DescartaDMComun(dm); }

    // Each test gets its own directory, removed with the fixture. It is declared before dm, so dm
    // is destroyed first and the directory still exists while that happens.
    QTemporaryDir trabajo;
    std::unique_ptr<TDMComun> dm;
};

// --- stock in the other branches -------------------------------------------------

class OtraSucursalTest : public ExistenciasTest {
protected:
    // Builds two databases: an extra one playing the head office, and this branch's own, which
    // holds only the details needed to reach it. Every test therefore has to go through the second
    // connection to see any of the seeded stock.
    void SetUp() override
    {
        ExistenciasTest::SetUp();
        // A fatal assertion or a skip in the base SetUp returns only from that function, so it has
        // to be checked here before dm or the database is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The static makes the extra database once per run and every test of this fixture shares
        // it, which is why its tables are emptied and filled again each time. A failed creation
        // leaves the name empty and fails each later test at the next line.
        static const QString otra = test::CreaBaseCorvantaExtra("otra");
        ASSERT_FALSE(otra.isEmpty());
        baseMatriz = otra;
        servidor = test::Server().socket;
        if (servidor.size() > 50)
            GTEST_SKIP() << "the server's socket path does not fit sucursales.servidor";

        // The head office's database holds every branch's stock.
        const QString o = otra + ".";
        // The database name before the table lets the ordinary test connection write to the head
        // office's tables too.
        for (const char* t : {"sucursales", "articulos_existencias"})
            Ejecuta("delete from " + o + t);
        for (auto s : {std::pair{"000", "MATRIZ"}, {"001", "CENTRO"}, {"002", "NORTE"},
                       {"003", "SUR"}})
            Inserta(o + "sucursales", {{"id_sucursal", s.first}, {"nombre", s.second}});
        struct E { const char* art; const char* a1; const char* a2; const char* suc; double e; };
        // LAP01 has no attributes and one row per branch. CAM01 has two sizes in branch 002, 3 + 4
        // = 7, so summing and splitting give different rows there, while branch 003 has a single
        // row of 7. The rows of branches 000 and 001 show whether the asking branch is left out.
        const E existencias[] = {{"CAM01", "CH", "RO", "001", 5}, {"CAM01", "CH", "RO", "002", 3},
                                 {"CAM01", "GR", "RO", "002", 4}, {"CAM01", "CH", "RO", "003", 7},
                                 {"LAP01", "", "", "000", 20},    {"LAP01", "", "", "001", 99},
                                 {"LAP01", "", "", "002", 10},    {"LAP01", "", "", "003", 2}};
        for (const E& e : existencias)
            Inserta(o + "articulos_existencias", {{"cod_articulo", e.art}, {"cod_atributo1", e.a1},
                                                  {"cod_atributo2", e.a2}, {"sucursal", e.suc},
                                                  {"existencia", e.e}});

        // This branch's database: who the head office is and how to reach it.
        Ejecuta("delete from sucursales");
        Ejecuta("delete from categorias_definicion");
        // Codes 1 and 2 are what the tests pass as the last two arguments of MuestraExistencias;
        // their descriptions become the titles of the attribute columns.
        Inserta("categorias_definicion", {{"cod_definicion", "1"}, {"descripcion", "TALLA"}});
        Inserta("categorias_definicion", {{"cod_definicion", "2"}, {"descripcion", "COLOR"}});
        Inserta("sucursales", {{"id_sucursal", "001"}, {"nombre", "CENTRO"}});
        // The row that tells how to reach the head office. The password is stored encoded by
        // CodificaClaveIni, and the last field asks for the till number after the VPN name:
        // VPNMATRIZ with till 1 becomes VPNMATRIZ1 in the notice.
        Inserta("sucursales", {{"id_sucursal", "000"},
                               {"nombre", "MATRIZ"},
                               {"servidor", servidor},
                               {"base_datos", otra},
                               {"provider", "MSDASQL.1"},
                               {"usuario", test::Server().user},
                               {"clave", CodificaClaveIni(test::Server().password)},
                               {"nombre_conexion_vpn", "VPNMATRIZ"},
                               {"anexar_caja_a_nombre_vpn", "S"}});
        Ejecuta("update generales set sucursal_matriz='000'");
        // The head office's code was just changed in the table, so the data module has to load the
        // parameters again to see it.
        ASSERT_TRUE(dm->CargaGenerales());
        gSucursal = "001";
        // Taken once setup is complete, so the tests can prove that opening the other connection
        // did not overwrite the program's own connection text.
        cadenaPropia = gCadenaConexion;
    }

    // The stock dialog, answered by `revisa` while it is shown.
    static ui::testing::ModalHandler Revisa(std::function<void(TfrmExistencias&)> revisa)
    {
        // The cast is unchecked, so this answer must be queued at the point where the stock dialog
        // is the next to open. The function is copied, but whatever it captures by reference must
        // live until the dialog closes; the tests' local variables do.
        return [revisa](QDialog& d) {
            revisa(static_cast<TfrmExistencias&>(d));
            return 0;
        };
    }

    QString baseMatriz, servidor, cadenaPropia;
};

// When gSucursal is the head office itself no VPN notice is expected, so only the stock dialog is
// queued. The office's own 20 pieces of LAP01 must be missing from the list while the other three
// branches appear.
TEST_F(OtraSucursalTest, HeadOfficeListsEveryOtherBranchWithoutDialling)
{
    gSucursal = "000";
    Script script;
    QStringList filas, titulos;
    bool boton = true;
    QString base;
    // Rows, titles and database name are copied out while the dialog is up, because the second
    // connection is closed again by the time MuestraExistencias returns.
    script.Modal(Revisa([&](TfrmExistencias& f) {
        filas = Filas(*f.qryExistencias, {"sucursal", "nombre", "existencia"});
        titulos = Titulos(f.GridExistencias);
        boton = f.PanelOpciones->isVisible();
        base = dm->ADOConectOtraSucursal->DatabaseName();
        EXPECT_EQ(f.windowTitle(), "Existencias de artículo  LAP01  LAPIZ");
        // With no attribute columns in this view, index 2 is the stock figure, after branch and
        // name.
        EXPECT_EQ(f.GridExistencias->currentIndex().column(), 2);
    }));
    MuestraExistencias("LAP01", "", "", "LAPIZ", "", "");
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(filas, QStringList({"001|CENTRO|99", "002|NORTE|10", "003|SUR|2"}));
    // the columns read in Spanish, never as the table's names
    EXPECT_EQ(titulos, QStringList({"Sucursal", "Nombre", "Existencia", QString::fromUtf8("Fecha Hora Actualización")}));
    EXPECT_FALSE(boton);
    EXPECT_EQ(base, baseMatriz);
    EXPECT_FALSE(dm->ADOConectOtraSucursal->IsOpen());
    // The program's own connection text still names this branch's server.
    EXPECT_EQ(gCadenaConexion, cadenaPropia);
    // The shared branch dataset must still stand on the asking branch after the dialog, since
    // other code reads its current row. The other tests of this fixture that reach the head office
    // from a branch or fail to reach it check the same.
    EXPECT_EQ(dm->DataSucursales->FieldByName("id_sucursal").AsString(), "000");
}

// From a branch the missing VPN entry is only announced: the dialog opens all the same once the
// notice is answered. Two answers are therefore queued, in that order. F6 then toggles between one
// row per variant and one row per branch, and each state is captured for comparison.
TEST_F(OtraSucursalTest, BranchSaysTheVpnIsMissingAndSumsOrSplitsSizesWithF6)
{
    Script script;
    script.Modal(1);   // the notice about the VPN entry
    QList<QStringList> vistas;
    QStringList titulos, botones;
    script.Modal(Revisa([&](TfrmExistencias& f) {
        const QStringList campos = {"cod_atributo1", "cod_atributo2", "sucursal", "existencia"};
        EXPECT_TRUE(f.PanelOpciones->isVisible());
        vistas << Filas(*f.qryExistencias, campos);
        titulos = Titulos(f.GridExistencias).mid(0, 2);
        botones << f.btnDesglosarAtributos->text();
        QTest::keyClick(&f, Qt::Key_F6);
        vistas << Filas(*f.qryExistencias, {"sucursal", "nombre", "existencia"});
        botones << f.btnDesglosarAtributos->text();
        EXPECT_EQ(f.GridExistencias->currentIndex().column(), 2);
        QTest::keyClick(&f, Qt::Key_F6);
        vistas << Filas(*f.qryExistencias, campos);
        botones << f.btnDesglosarAtributos->text();
    }));
    MuestraExistencias("CAM01", "", "", "CAMISA", "1", "2");
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ASSERT_EQ(script.Records().size(), 2);
    // The name ends in 1 because the seeded row asks for the till number to be appended and gCaja
    // is 1.
    EXPECT_EQ(script.Records()[0].text,
              "La conexión VPN VPNMATRIZ1 no está disponible en este sistema: conecte la VPN por "
              "fuera del programa");
    ASSERT_EQ(vistas.size(), 3);
    // Branch 001 is the one asking, so its 5 pieces of CH are left out; the rest run by attributes
    // and then branch.
    EXPECT_EQ(vistas[0], QStringList({"CH|RO|002|3", "CH|RO|003|7", "GR|RO|002|4"}));
    // Branch 002 adds 3 of CH and 4 of GR to make 7; branch 003 has 7 from its single row.
    EXPECT_EQ(vistas[1], QStringList({"002|NORTE|7", "003|SUR|7"}));
    EXPECT_EQ(vistas[2], vistas[0]);
    EXPECT_EQ(titulos, QStringList({"TALLA", "COLOR"}));
    // The caption names what the next F6 will do, not the present state: while variants are split
    // it offers to group them.
    EXPECT_EQ(botones, QStringList({"F6 Agrupar Atributos", "F6 Desglosar Atributos",
                                    "F6 Agrupar Atributos"}));
    EXPECT_EQ(gCadenaConexion, cadenaPropia);
    EXPECT_EQ(dm->DataSucursales->FieldByName("id_sucursal").AsString(), "001");
}

// Asking for one exact variant leaves nothing to group, so the options panel is hidden and F6 must
// have no effect. Size GR, with 4 pieces in branch 002, must not be listed.
TEST_F(OtraSucursalTest, OneVariantShowsOnlyItsRowsAndNoF6)
{
    gSucursal = "000";
    Script script;
    QStringList filas;
    bool boton = true;
    script.Modal(Revisa([&](TfrmExistencias& f) {
        boton = f.PanelOpciones->isVisible();
        QTest::keyClick(&f, Qt::Key_F6);   // not offered: nothing changes
        filas = Filas(*f.qryExistencias, {"cod_atributo1", "sucursal", "existencia"});
        EXPECT_EQ(f.GridExistencias->currentIndex().column(), 3);
    }));
    MuestraExistencias("CAM01", "CH", "RO", "CAMISA", "1", "");
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_FALSE(boton);
    EXPECT_EQ(filas, QStringList({"CH|001|5", "CH|002|3", "CH|003|7"}));
}

TEST_F(OtraSucursalTest, HeadOfficeProblemsAreShownAndNothingOpens)
{
    // Each case spoils one setting of a working configuration with the statement in ajuste. The
    // two configuration errors come as notice windows; the failed connection comes as a plain
    // message that names the server and the database tried.
    struct Caso {
        const char* ajuste;
        QString mensaje;
        bool aviso;   // a notice window (MuestraAviso) rather than a plain message
    } casos[] = {
        {"update generales set sucursal_matriz='999'",
         "Sucursal matriz indefinida en parámetros generales del sistema", true},
        {"update sucursales set servidor='' where id_sucursal='000'",
         "Sucursal matriz 000 sin parámetros de conexión definidos", true},
        {"update sucursales set base_datos='no_existe_corvanta' where id_sucursal='000'",
         "No se pudo conectar el servidor de la matriz \r\n" + servidor + " no_existe_corvanta", false},
    };
    gSucursal = "000";
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ajuste);
        // The good settings go back before each case is applied. Without this the code 999 of the
        // first case would still be in force in the second and hide the error meant to be tested
        // there.
        Ejecuta("update generales set sucursal_matriz='000'");
        ASSERT_EQ(test::Exec("update sucursales set servidor=" + data::Quote(servidor) + ", base_datos=" +
                             data::Quote(baseMatriz) + " where id_sucursal='000'"),
                  "");
        Ejecuta(c.ajuste);
        ASSERT_TRUE(dm->CargaGenerales());
        gSucursal = "000";
        Script script;
        // Only the notice windows get a queued answer; the plain message is expected to be
        // recorded without one, and no stock dialog is queued because none may open.
        if (c.aviso)
            script.Modal(1);
        MuestraExistencias("LAP01", "", "", "LAPIZ", "", "");
        EXPECT_EQ(Avisos(script), QStringList({c.mensaje}));
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_FALSE(dm->ADOConectOtraSucursal->IsOpen());
        EXPECT_EQ(gCadenaConexion, cadenaPropia);
        // A failure must also leave the shared branch dataset on the asking branch, not on a row
        // it was looking up.
        EXPECT_EQ(dm->DataSucursales->FieldByName("id_sucursal").AsString(), "000");
    }
}

// --- stock in transit -------------------------------------------------------------

TEST_F(ExistenciasTest, StockInTransitNetsPendingDocumentsOfTheArticle)
{
    // The totals add up whole tables, so rows left by earlier tests would change every figure
    // below.
    for (const char* t : {"articulos_existencias", "mostrador_maestro", "mostrador_detalle",
                          "ordenes_servicio", "apartados_maestro", "apartados_articulos"})
        Ejecuta(QString("delete from ") + t);
    // Only this branch's 10 pieces count as present stock. The net figure takes off the pending
    // documents: 10 - 2 - 1 - 3 = 4. The 50 pieces in branch 002 must not enter.
    Inserta("articulos_existencias", {{"cod_articulo", "TRN01"}, {"sucursal", "001"}, {"existencia", 10}});
    Inserta("articulos_existencias", {{"cod_articulo", "TRN01"}, {"sucursal", "002"}, {"existencia", 50}});
    // Counter sales: one waiting to be charged, one charged.
    for (auto m : {std::pair{1, "P"}, {2, "C"}})
        Inserta("mostrador_maestro", {{"numero_operacion", m.first}, {"estatus_operacion", m.second},
                                      {"fecha_hora_operacion", "2024-03-05 10:00:00"}});
    // Of the counter lines only this one counts, 2 pieces. The next is for another article, and
    // the last belongs to operation 2, already charged.
    Inserta("mostrador_detalle", {{"numero_operacion", 1}, {"id_articulo", 1}, {"cod_articulo", "TRN01"}, {"cantidad", 2}});
    Inserta("mostrador_detalle", {{"numero_operacion", 1}, {"id_articulo", 2}, {"cod_articulo", "OTRO"}, {"cantidad", 8}});
    Inserta("mostrador_detalle", {{"numero_operacion", 2}, {"id_articulo", 1}, {"cod_articulo", "TRN01"}, {"cantidad", 5}});
    // Service orders: received, delivered, cancelled.
    int orden = 0;
    // The counter runs 1, 2, 3, so the received order is number 1 and is the only one expected in
    // the grid, with 1 piece. The 4 delivered and 6 cancelled would give a different total if they
    // slipped in.
    for (auto o : {std::pair{"R", 1}, {"E", 4}, {"C", 6}})
        Inserta("ordenes_servicio", {{"numero_orden", ++orden}, {"id_orden", 1}, {"estatus_orden", o.first},
                                     {"cod_articulo", "TRN01"}, {"cantidad_articulos", o.second}});
    // Layaways: pending and delivered.
    for (auto a : {std::pair{1, "P"}, {2, "E"}})
        Inserta("apartados_maestro", {{"num_apartado", a.first}, {"estatus", a.second}});
    // Layaway 1 is pending and contributes 3; layaway 2 is delivered, so its single piece is
    // ignored.
    Inserta("apartados_articulos", {{"num_apartado", 1}, {"id_apartado", 1}, {"cod_articulo", "TRN01"}, {"cantidad", 3}});
    Inserta("apartados_articulos", {{"num_apartado", 2}, {"id_apartado", 1}, {"cod_articulo", "TRN01"}, {"cantidad", 1}});

    // The same data is shown twice; the flag passed as last argument changes only how figures are
    // written, whole or with three decimals.
    struct Caso {
        bool bascula;
        QStringList cifras;   // actual, counter, orders, layaways, net
    } casos[] = {
        {false, {"10", "2", "1", "3", "4"}},
        {true, {"10.000", "2.000", "1.000", "3.000", "4.000"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.bascula);
        Script script;
        QStringList cifras, filas;
        QString titulo, nombre;
        script.Modal([&](QDialog& d) {
            auto& f = static_cast<TfrmExistenciasTransito&>(d);
            for (QLineEdit* e : {f.edtExistenciaActual, f.edtTotalMostrador, f.edtTotalOrdenes,
                                 f.edtTotalApartados, f.edtExistenciaNeta})
                cifras << e->text();
            filas << Filas(*f.qryMostrador, {"numero_operacion", "cantidad"})
                  << Filas(*f.qryOrdenes, {"numero_orden"}) << Filas(*f.qryApartados, {"num_apartado"});
            // Filas reads the raw field, so the grid cell is read as well to check that the
            // quantity column follows the same mask as the totals.
            filas << f.GridMostrador->model()->index(0, 2).data().toString();
            titulo = f.windowTitle();
            nombre = f.lblNombreArticulo->text();
            return 0;
        });
        MuestraExistenciasTransito("TRN01", "", "", "TORNILLO", "", "", c.bascula);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_EQ(cifras, c.cifras);
        EXPECT_EQ(filas, QStringList({"1|2", "1", "1", c.cifras[1]}));
        EXPECT_EQ(titulo, "Existencias en Tránsito de artículo  TRN01");
        EXPECT_EQ(nombre, "TORNILLO");
    }
}

// --- variable prices -----------------------------------------------------------------

TEST_F(ExistenciasTest, VariablePricesAreListedOnlyWhenTheLookUpFindsSome)
{
    Ejecuta("delete from articulos_precios_variables");
    Inserta("articulos_precios_variables",
            {{"cod_articulo", "PV01"}, {"sucursal", ""}, {"num_grupo_clientes", 0}, {"num_cliente", 0},
             {"suc_cliente", ""}, {"cantidad_minima", 1}, {"cantidad_maxima", 10},
             {"precio_venta", 9.5}, {"proximo_precio", 9.9}, {"cod_atributo1", ""}, {"cod_atributo2", ""},
             {"fecha_hora_nuevo_precio", "2024-04-01 08:00:00"}});
    Inserta("articulos_precios_variables",
            {{"cod_articulo", "PV01"}, {"sucursal", "001"}, {"num_grupo_clientes", 0}, {"num_cliente", 0},
             {"suc_cliente", ""}, {"cantidad_minima", 11}, {"cantidad_maxima", 100},
             {"precio_venta", 8}, {"cod_atributo1", ""}, {"cod_atributo2", ""}});

    Script script;
    QStringList filas, titulos;
    script.Modal([&](QDialog& d) {
        auto& f = static_cast<TFrmPreciosVariables&>(d);
        EXPECT_EQ(f.windowTitle(), "Precios Variables del artículo PV01  PLUMA");
        EXPECT_TRUE(f.GridPreciosVariables->hasFocus());
        titulos = Titulos(f.GridPreciosVariables);
        auto* m = f.GridPreciosVariables->model();
        for (int r = 0; r < m->rowCount(); ++r)
            filas << m->index(r, 0).data().toString() + "|" + m->index(r, 3).data().toString() + "|" +
                         m->index(r, 6).data().toString();
        // Return on the grid has to close the window by itself; the handler then hands back
        // DialogResult instead of imposing a number.
        QTest::keyClick(f.GridPreciosVariables, Qt::Key_Return);
        EXPECT_FALSE(f.isVisible());
        return ui::testing::DialogResult;
    });
    // With -1 and an empty branch the look-up is not narrowed, so both rows appear, the one for
    // branch 001 included.
    MuestraPreciosVariables("PV01", "PLUMA", -1, -1, "", -1);
    // No price for 500 pieces, nor for an article without variable prices.
    MuestraPreciosVariables("PV01", "PLUMA", -1, -1, "", 500);
    MuestraPreciosVariables("SINPV", "NADA", -1, -1, "", -1);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    // Three calls but a single recorded dialog: the two look-ups without a match must end without
    // a window or a message.
    EXPECT_EQ(script.Records().size(), 1);
    EXPECT_EQ(titulos, QStringList({"Grupo o Cliente a quien aplica", "Atributo1", "Atributo2",
                                    "Sucursal", "Cant. Mínima", "Cant. Máxima", "Precio Venta",
                                    "Proximo Precio", "Fecha Inicio", "Promoción"}));
    EXPECT_EQ(filas, QStringList({"Todos los clientes||9.50", "Todos los clientes|001|8.00"}));
}

// --- price-change batch browser --------------------------------------------------------

class CambiosPreciosTest : public ExistenciasTest {
protected:
    // Seeds four batches over three days with their lines, placed so that day limits, batch type
    // and branch each decide what is shown. Function rights are emptied too, so the deletion test
    // starts from the single right it inserts.
    void SetUp() override
    {
        ExistenciasTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        for (const char* t : {"importacion_cambios_precios_maestro",
                              "importacion_cambios_precios_detalle", "cambios_costos_detalle",
                              "articulos_maestro", "fun_funciones"})
            Ejecuta(QString("delete from ") + t);
        for (auto a : {std::pair{"A1", "ARTICULO UNO"}, {"A2", "ARTICULO DOS"}, {"A3", "ARTICULO TRES"}})
            Inserta("articulos_maestro", {{"cod_articulo", a.first}, {"descripcion_larga", a.second}});
        struct L { const char* fecha; const char* tipo; const char* revisado; };
        // The batch at 00:00 on 6 March sits exactly on the end of 5 March: it must be missing
        // from that day and present in its own. Two batches on the 5th, one of each type, give the
        // sorting something to reorder.
        for (const L& l : {L{"2024-03-04 09:00:00", "D", "S"}, L{"2024-03-05 10:30:00", "D", "N"},
                           L{"2024-03-05 18:00:00", "P", "N"}, L{"2024-03-06 00:00:00", "D", "N"}})
            Inserta("importacion_cambios_precios_maestro",
                    {{"fecha_cambio", l.fecha}, {"tipo_cambio", l.tipo}, {"revisado", l.revisado}});
        struct D { const char* fecha; const char* art; double antes; double nuevo; };
        // Lines belong to a batch by sharing its date and time. A1 and A2 fall in the batch of
        // 10:30; the 'P' batch of 18:00 has none in this table.
        for (const D& d : {D{"2024-03-05 10:30:00", "A1", 10, 12.5}, D{"2024-03-05 10:30:00", "A2", 1500, 1450},
                           D{"2024-03-04 09:00:00", "A3", 3, 4}, D{"2024-03-06 00:00:00", "A3", 4, 5}})
            Inserta("importacion_cambios_precios_detalle",
                    {{"fecha_cambio", d.fecha}, {"cod_articulo", d.art}, {"cod_atributo1", ""},
                     {"cod_atributo2", ""}, {"precio_anterior", d.antes}, {"nuevo_precio", d.nuevo}});
        // The 'P' batch takes its lines from this branch's document of the same minute.
        struct C { const char* suc; const char* fecha; const char* art; };
        // Only the first row should be found for the 'P' batch: the second has the right time but
        // another branch, and the third is one minute late.
        for (const C& c : {C{"001", "2024-03-05 18:00:00", "A3"}, C{"002", "2024-03-05 18:00:00", "A1"},
                           C{"001", "2024-03-05 18:01:00", "A2"}})
            Inserta("cambios_costos_detalle",
                    {{"sucursal", c.suc}, {"fecha_cambio", c.fecha}, {"cod_articulo", c.art},
                     {"cod_atributo1", ""}, {"cod_atributo2", ""}, {"precio_anterior", 20},
                     {"nuevo_precio_venta", 22}});
    }

    static int Entero(const QString& sql) { return test::Valor(sql).toInt(); }

    // The window shown and active, on the range of 5 March 2024.
    void Abre(TFrmBuscaCambiosPrecios& f)
    {
        // Once shown, the window stands on the day of the newest batch, so the dates are set after
        // that and the list is loaded explicitly. An assertion failing here leaves only this
        // helper; callers wrap it in ASSERT_NO_FATAL_FAILURE so that they stop as well.
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        f.DTPDesde->setDate(QDate(2024, 3, 5));
        f.DTPHasta->setDate(QDate(2024, 3, 5));
        f.CargaCambios();
    }

    // One text per batch as the grid displays it: date, type and reviewed mark. Reading the model
    // rather than the query also checks the formatting.
    static QStringList Lotes(TFrmBuscaCambiosPrecios& f)
    {
        QStringList r;
        auto* m = f.GridMaestro->model();
        for (int i = 0; i < m->rowCount(); ++i)
            r << m->index(i, 0).data().toString() + "|" + m->index(i, 1).data().toString() + "|" +
                     m->index(i, 2).data().toString();
        return r;
    }
    // Reads code, description, old price and new price from columns 1 to 4; column 0 is not
    // compared.
    static QStringList Articulos(TFrmBuscaCambiosPrecios& f)
    {
        QStringList r;
        auto* m = f.GridArticulos->model();
        for (int i = 0; i < m->rowCount(); ++i)
            r << m->index(i, 1).data().toString() + "|" + m->index(i, 2).data().toString() + "|" +
                     m->index(i, 3).data().toString() + "|" + m->index(i, 4).data().toString();
        return r;
    }
};

// A single walk through the window in which each step starts from the state the one before left,
// so the order of the blocks matters.
TEST_F(CambiosPreciosTest, ShowsTheLatestDayThenBrowsesReviewsAndSortsBatches)
{
    TFrmBuscaCambiosPrecios f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    EXPECT_EQ(f.windowTitle(), "Consulta de cambios de precios recibidos por importación");
    EXPECT_EQ(f.DTPDesde->date(), QDate(2024, 3, 6));
    EXPECT_EQ(f.DTPHasta->date(), QDate(2024, 3, 6));
    EXPECT_EQ(Lotes(f), QStringList({"06 Mar 2024 00:00|Directo|No"}));
    EXPECT_TRUE(f.GridMaestro->hasFocus());

    // One day: from its 00:00 up to, not including, the next day's 00:00.
    f.DTPDesde->setDate(QDate(2024, 3, 5));
    f.DTPHasta->setDate(QDate(2024, 3, 5));
    f.CargaCambios();
    // The latest comes first, and the batch at 00:00 on the 6th is outside the range.
    EXPECT_EQ(Lotes(f), QStringList({"05 Mar 2024 18:00|Programado|No", "05 Mar 2024 10:30|Directo|No"}));
    EXPECT_TRUE(f.btnEliminar->isEnabled());
    // The current batch is the 'P' one, so its line comes from cambios_costos_detalle, with prices
    // 20 and 22.
    EXPECT_EQ(Articulos(f), QStringList({"A3|ARTICULO TRES|20.00|22.00"}));
    f.GridMaestro->setFocus();
    QTest::keyClick(f.GridMaestro, Qt::Key_Down);
    // Moving down one batch is enough to refill the lines; the test asks for no reload. The
    // 1,500.00 also checks the thousands separator.
    EXPECT_EQ(Articulos(f), QStringList({"A1|ARTICULO UNO|10.00|12.50", "A2|ARTICULO DOS|1,500.00|1,450.00"}));

    // F3 flips the reviewed mark of the current batch, in the database too.
    QTest::keyClick(&f, Qt::Key_F3);
    EXPECT_EQ(test::Valor("select revisado from importacion_cambios_precios_maestro where "
                          "fecha_cambio='2024-03-05 10:30:00'").toString(), "S");
    // The second position shows that the rows kept their order after the change; the text proves
    // the grid was refreshed along with the table.
    EXPECT_EQ(Lotes(f)[1], "05 Mar 2024 10:30|Directo|Sí");
    // Calling the handler directly flips the mark back, so the key and the click are shown to act
    // on the same batch.
    f.RevisadoClick();
    EXPECT_EQ(test::Valor("select revisado from importacion_cambios_precios_maestro where "
                          "fecha_cambio='2024-03-05 10:30:00'").toString(), "N");

    // A click on "Tipo" only changes the direction of the next reload.
    f.GridMaestro->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(f.Direccion, " ASC");
    EXPECT_EQ(Lotes(f).first(), "05 Mar 2024 18:00|Programado|No");
    f.CargaCambios();
    // In ascending order 'D' comes before 'P' and 10:30 before 18:00, so the direct batch leads
    // whether type or time decides.
    EXPECT_EQ(Lotes(f).first(), "05 Mar 2024 10:30|Directo|No");
    // The date column sorts the loaded rows at once.
    f.GridMaestro->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(Lotes(f).first(), "05 Mar 2024 18:00|Programado|No");

    // An empty range: nothing to act on, and no lines.
    f.DTPDesde->setDate(QDate(2023, 1, 1));
    f.DTPHasta->setDate(QDate(2023, 1, 1));
    f.CargaCambios();
    EXPECT_TRUE(Lotes(f).isEmpty());
    EXPECT_TRUE(Articulos(f).isEmpty());
    // With no current batch the actions must be disabled, or they would have no row to work on.
    EXPECT_FALSE(f.btnRevisado->isEnabled());
    EXPECT_FALSE(f.mnuImprimir->isEnabled());
}

// Down in either date goes to the batch grid, Tab and Shift+Tab move
// between the dates.
TEST_F(CambiosPreciosTest, DownFromADateGoesToTheBatchGrid)
{
    TFrmBuscaCambiosPrecios f;
    ASSERT_NO_FATAL_FAILURE(Abre(f));
    for (QWidget* fecha : {static_cast<QWidget*>(f.DTPDesde), static_cast<QWidget*>(f.DTPHasta)}) {
        SCOPED_TRACE(fecha->objectName().toStdString());
        fecha->setFocus();
        // The key goes to whatever widget really holds the focus, as typing would. A plain
        // QDateEdit takes Down as a step to a lower value, so the window has to catch the key
        // first.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_TRUE(f.GridMaestro->hasFocus());
    }
    f.DTPDesde->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(f.DTPHasta->hasFocus());
    // Qt delivers Shift+Tab as Key_Backtab with the Shift modifier, not as Key_Tab.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(f.DTPDesde->hasFocus());
}

// Esc moves back one stage at a time: from lines to batches, from batches to the starting date,
// and only from there does it close the window.
TEST_F(CambiosPreciosTest, EscLeavesStepByStep)
{
    TFrmBuscaCambiosPrecios f;
    ASSERT_NO_FATAL_FAILURE(Abre(f));
    f.GridArticulos->setFocus();
    QTest::keyClick(f.GridArticulos, Qt::Key_Escape);
    EXPECT_TRUE(f.GridMaestro->hasFocus());
    QTest::keyClick(f.GridMaestro, Qt::Key_Escape);
    EXPECT_TRUE(f.DTPDesde->hasFocus());
    // A close asked with the focus elsewhere is refused and steps back.
    f.GridArticulos->setFocus();
    // close() returns false when the window rejects its close event. The refusal also moves the
    // focus back one stage, just as Esc does.
    EXPECT_FALSE(f.close());
    EXPECT_TRUE(f.GridMaestro->hasFocus());
    EXPECT_TRUE(f.isVisible());
    f.DTPDesde->setFocus();
    QTest::keyClick(f.DTPDesde, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(f.qryCambiosMaestro->Active());
}

// F8 previews the current batch: the logo, the company, the heading with
// the batch's date, then its lines under the two price masks.
TEST_F(CambiosPreciosTest, PrintsTheCurrentBatchThroughThePreview)
{
    gNombreEmpresa = "FERRETERIA CORVANTA";
    // The logo is a global shared with the other tests, so it is kept and put back.
    const QImage logoAnterior = gImagenLogo;
    gImagenLogo = QImage(8, 8, QImage::Format_RGB32);
    gImagenLogo.fill(Qt::red);

    TFrmBuscaCambiosPrecios f;
    ASSERT_NO_FATAL_FAILURE(Abre(f));
    f.GridMaestro->setFocus();
    // Down picks the batch of 10:30, the one with two lines.
    QTest::keyClick(f.GridMaestro, Qt::Key_Down);
    Script script;
    script.Modal(0);   // the preview
    QTest::keyClick(&f, Qt::Key_F8);
    // Restored as soon as the preview is over, ahead of the assertions that can leave the test
    // early.
    gImagenLogo = logoAnterior;
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ASSERT_TRUE(f.UltimoReporte);
    // The window keeps the last report it built, so its content can be read after the preview has
    // closed.
    const report::Document& d = *f.UltimoReporte;
    ASSERT_FALSE(d.IsEmpty());
    bool logo = false;
    for (const auto& banda : d.pages.front().bands)
        for (const auto& e : banda.elements)
            logo = logo || e.kind == report::ElementKind::Image;
    EXPECT_TRUE(logo);
    QStringList lineas;
    // simplified() turns each run of blanks into one, so the comparison depends on the text and
    // not on the column spacing; blank lines are dropped.
    for (const QString& l : report::TextOf(d).split('\n'))
        if (!l.simplified().isEmpty())
            lineas << l.simplified();
    // Guards the fixed positions read below: with fewer than six lines they would be out of range.
    ASSERT_GE(lineas.size(), 6) << lineas.join("|").toStdString();
    EXPECT_EQ(lineas.mid(0, 3), QStringList({"FERRETERIA CORVANTA", "Cambios de precios recibidos por importación",
                                             "Del: 05 Mar 2024 10:30"}));
    EXPECT_TRUE(lineas[3].startsWith("Código Artículo")) << lineas[3].toStdString();
    EXPECT_EQ(lineas[4], "A1 ARTICULO UNO 10.00 12.50");
    EXPECT_EQ(lineas[5], "A2 ARTICULO DOS 1,500.00 1,450.00");
    // The detail query must be on its first row after printing, so the grid beside it shows no
    // jump.
    EXPECT_EQ(f.qryCambiosDetalle->RecNo(), 1);
}

TEST_F(CambiosPreciosTest, DeletesABatchOnlyWhenConfirmedAndAllowed)
{
    // Starting with con_clave at 'S', deleting under function 262 asks for authorisation; the last
    // case sets it to 'N', and then no second dialog is expected.
    Inserta("fun_funciones", {{"id_funcion", 262}, {"descripcion", "Elimina cambios de precios"},
                              {"con_clave", "S"}, {"registra_auditoria", "N"}, {"posicion_llave", "N"}});
    const QString lineas =
        "select count(*) from importacion_cambios_precios_detalle where fecha_cambio='2024-03-05 10:30:00'";
    const QString lote =
        "select count(*) from importacion_cambios_precios_maestro where fecha_cambio='2024-03-05 10:30:00'";

    TFrmBuscaCambiosPrecios f;
    ASSERT_NO_FATAL_FAILURE(Abre(f));
    f.GridMaestro->setFocus();
    QTest::keyClick(f.GridMaestro, Qt::Key_Down);

    // The cases share one window and one batch, so their order counts: the batch has to survive
    // the refusals and only the last case removes it. quedan is the number of batches left, 1 or
    // 0.
    struct Caso {
        const char* que;
        bool si;
        bool derecho;   // the authorising dialog grants function 262
        int quedan;
    } casos[] = {{"No", false, false, 1}, {"refused right", true, false, 1}, {"granted", true, true, 0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        Script script;
        QString pregunta;
        script.Modal([&](QDialog& d) {
            pregunta = d.findChild<QLabel*>("LblAviso")->text();
            // 6 and 7 are the Windows results for Yes and No.
            return c.si ? 6 : 7;
        });
        // Only a Yes leads to the check of the right, so the second answer is queued just for that
        // path; after a No, an extra queued answer would never be used.
        if (c.si) {
            if (c.derecho)
                Ejecuta("update fun_funciones set con_clave='N' where id_funcion=262");
            else
                script.Modal(0);   // the authorisation is cancelled
        }
        QTest::keyClick(f.GridMaestro, Qt::Key_Delete);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_EQ(pregunta, "Desea eliminar cambios de precios del 05 Mar 2024 10:30?");
        EXPECT_EQ(Entero(lote), c.quedan);
        // The batch has two lines, so 2 remain after a refusal and 0 after the deletion: batch and
        // lines go together or not at all.
        EXPECT_EQ(Entero(lineas), c.quedan * 2);
    }
    EXPECT_EQ(Lotes(f), QStringList({"05 Mar 2024 18:00|Programado|No"}));
    // Four batches were seeded and one deleted; the others, outside the date range included, must
    // be untouched.
    EXPECT_EQ(Entero("select count(*) from importacion_cambios_precios_maestro"), 3);
}

// Works through the global function pointers rather than direct calls. Leaving the window only
// hides it, and a second opening must find the same object by name instead of creating another.
TEST_F(CambiosPreciosTest, StatusWindowOpensTheSingleBrowserByName)
{
    ASSERT_EQ(gAbreBuscaCambiosPrecios, &AbreBuscaCambiosPrecios);
    ASSERT_TRUE(gHayCambioPreciosImportacion);
    EXPECT_TRUE(gHayCambioPreciosImportacion());
    gAbreBuscaCambiosPrecios();
    auto* primera = qobject_cast<TFrmBuscaCambiosPrecios*>(BuscaForma("FrmBuscaCambiosPrecios"));
    ASSERT_TRUE(primera);
    ASSERT_TRUE(QTest::qWaitForWindowActive(primera));
    QTest::mouseClick(primera->btnSalir, Qt::LeftButton);
    EXPECT_FALSE(primera->isVisible());
    gAbreBuscaCambiosPrecios();
    EXPECT_EQ(BuscaForma("FrmBuscaCambiosPrecios"), primera);
    EXPECT_TRUE(primera->isVisible());
    // Closing does not destroy the window, so the test deletes it itself, before TearDown discards
    // the data module.
    delete primera;
    Ejecuta("delete from importacion_cambios_precios_maestro");
    // The answer was true with the seeded batches and has to be false once the batch table is
    // empty.
    EXPECT_FALSE(gHayCambioPreciosImportacion());
}

} // namespace

// The per-branch sum as each kind of server reads it; the SQL Server text is
// the one the system has always sent.
TEST(SentenciaExistencias, SumaPorSucursalEnCadaTipoDeBase)
{
    // No fixture restores these globals, so both are saved here and put back at the end. The
    // checks in between are EXPECT, which do not leave the function, so the restoring lines are
    // reached even after a mismatch.
    const quint8 anterior = gTipoBaseDatos;
    const QString sucursal = gSucursal;
    gSucursal = "001";
    TfrmExistencias forma;
    forma.Articulo = "A1";
    // Together with empty attributes this selects the sum per branch; the window is never shown,
    // its fields are simply filled in by hand.
    forma.BotonVisible = true;
    const QString resto = " from articulos_existencias as ae,sucursales as su where ae.sucursal=su.id_sucursal "
                          "and ae.sucursal<>'001' and cod_articulo='A1' group by sucursal,nombre order by sucursal";
    gTipoBaseDatos = 0;
    // The two texts differ only in the blank between sum and the parenthesis, present for type 0
    // and absent for type 1. The comparison is exact, so even that blank must be preserved.
    EXPECT_EQ(forma.SentenciaExistencias(), "select sucursal,su.nombre,sum (existencia) existencia" + resto);
    gTipoBaseDatos = 1;
    EXPECT_EQ(forma.SentenciaExistencias(), "select sucursal,su.nombre,sum(existencia) existencia" + resto);
    gTipoBaseDatos = anterior;
    gSucursal = sucursal;
}
