// Suppliers of an article: the line checks as cases, the save and the main
// supplier against the database.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <memory>

#include "backoffice/articles/CvnVerificaProvedores.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Connection.h"
#include "platform/data/Sql.h"
#include "platform/ui/DialogScript.h"
#include "support/Teclado.h"
#include "support/EditoresAjenos.h"
#include "support/TestDatabase.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"

namespace {

const std::map<QString, QString> kCatalogo = {
    {"P1", "UNO"}, {"P2", "DOS"}, {"P3", "TRES"}};

std::optional<QString> Busca(const QString& c)
{
    const auto it = kCatalogo.find(c);
    return it == kCatalogo.end() ? std::nullopt : std::optional<QString>(it->second);
}

TLineaProvedor Linea(const QString& codigo, const QString& previo, const QString& nombre = {})
{
    TLineaProvedor l;
    l.CodProvedor = codigo;
    l.CodPrevio = previo;
    l.Nombre = nombre.isEmpty() && !previo.isEmpty() ? kCatalogo.at(previo) : nombre;
    return l;
}

TEST(LineaProvedor, Posting)
{
    struct Caso {
        const char* nombre;
        TLineaProvedor linea;
        bool nueva;
        QString codigo, estatus, mensaje;
        double costo;
    };
    auto l = [](QString c, QString p, double costo, QString e) {
        TLineaProvedor x = Linea(c, p);
        x.UltimoCosto = costo;
        x.Estatus = e;
        return x;
    };
    const Caso casos[] = {
        {"emptied code", l("", "P1", 5, "n"), false, "P1", "N", "", 5},
        {"unknown code", l("ZZ", "P1", 5, "a"), false, "P1", "A", "Provedor ZZ no existe ", 5},
        {"known code", l("P2", "P1", 5, "D"), false, "P2", "D", "", 5},
        {"negative cost", l("P1", "P1", -3, "B"), false, "P1", "B", "", 3},
        {"unknown status", l("P1", "P1", 1, "x"), false, "P1", "N", "", 1},
        {"new line unknown", l("ZZ", "", 1, ""), true, "ZZ", "N", "", 1},
    };
    for (Caso c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(PostaLineaProvedor(c.linea, c.nueva, Busca), c.mensaje);
        EXPECT_EQ(c.linea.CodProvedor, c.codigo);
        EXPECT_EQ(c.linea.Estatus, c.estatus);
        EXPECT_EQ(c.linea.UltimoCosto, c.costo);
    }
}

TEST(LineaProvedor, Checking)
{
    struct Caso {
        const char* nombre;
        TListaProvedores lista;
        int renglon;
        TRevisionProvedor resultado;
        QString mensaje;
        int destino;
        QStringList codigos;   // the list afterwards
    };
    const Caso casos[] = {
        {"unchanged passes", {Linea("P1", "P1")}, 0, TRevisionProvedor::Pasa, "", 0, {"P1"}},
        {"empty passes", {Linea("", "")}, 0, TRevisionProvedor::Pasa, "", 0, {""}},
        {"unknown stays as typed", {Linea("ZZ", "P1")}, 0, TRevisionProvedor::NoExiste,
         "Provedor ZZ no existente", 0, {"ZZ"}},
        {"new duplicate removed", {Linea("P1", "P1"), Linea("P2", "P2"), Linea("P1", "")}, 2,
         TRevisionProvedor::Duplicado, "", 0, {"P1", "P2"}},
        {"changed duplicate reverts", {Linea("P1", "P1"), Linea("P1", "P2")}, 1,
         TRevisionProvedor::Duplicado, "", 0, {"P1", "P2"}},
        {"changed to a new supplier", {Linea("P1", "P1"), Linea("P3", "P2")}, 1,
         TRevisionProvedor::Pasa, "", 1, {"P1", "P3"}},
    };
    for (Caso c : casos) {
        SCOPED_TRACE(c.nombre);
        const TResultadoRevision r = RevisaLineaProvedor(c.lista, c.renglon, true, Busca);
        EXPECT_EQ(r.resultado, c.resultado);
        EXPECT_EQ(r.mensaje, c.mensaje);
        EXPECT_EQ(r.renglon, c.destino);
        QStringList codigos;
        for (const auto& x : c.lista)
            codigos << x.CodProvedor;
        EXPECT_EQ(codigos, c.codigos);
    }
    // Without the duplicate test the same line passes and takes its name.
    TListaProvedores lista{Linea("P1", "P1"), Linea("P1", "")};
    EXPECT_EQ(RevisaLineaProvedor(lista, 1, false, Busca).resultado, TRevisionProvedor::Pasa);
    EXPECT_EQ(lista[1].Nombre, "UNO");
}

// The grid's model edits the list in place; each edit posts the line. A
// cost that is no number is refused aloud, naming its column.
TEST(ModeloProvedores, EditsPostTheLineAndTheNameIsReadOnly)
{
    TListaProvedores lista{Linea("P1", "P1"), Linea("P2", "P2")};
    TModeloProvedores modelo(lista, Busca);
    QSignalSpy posteadas(&modelo, &TModeloProvedores::Posteada);
    struct Caso {
        const char* nombre;
        int renglon, columna;
        QString valor;
        bool aceptado;
        QString mostrado, aviso;   // the posting's notice; refused: what is told
    };
    const Caso casos[] = {
        {"name refused", 0, TModeloProvedores::Nombre, "OTRO", false, "UNO", ""},
        {"cost formatted", 0, TModeloProvedores::Costo, "1234.5", true, "1,234.50", ""},
        {"negative cost", 0, TModeloProvedores::Costo, "-3", true, "3.00", ""},
        {"cost not a number", 0, TModeloProvedores::Costo, "abc", false, "3.00",
         "Valor numerico invalido en Ultimo Costo"},
        {"cost with a decimal comma", 0, TModeloProvedores::Costo, "3,5", false, "3.00",
         "Valor numerico invalido en Ultimo Costo"},
        {"status first letter", 1, TModeloProvedores::Estatus, "Descontinuado", true, "D", ""},
        {"status unknown", 1, TModeloProvedores::Estatus, "x", true, "N", ""},
        {"code upper-cased", 1, TModeloProvedores::Provedor, " p3 ", true, "P3", ""},
        {"unknown code reverted", 0, TModeloProvedores::Provedor, "ZZ", true, "P1",
         "Provedor ZZ no existe "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        posteadas.clear();
        ui::testing::Script script;
        const QModelIndex i = modelo.index(c.renglon, c.columna);
        EXPECT_EQ(modelo.flags(i).testFlag(Qt::ItemIsEditable), c.columna != TModeloProvedores::Nombre);
        EXPECT_EQ(modelo.setData(i, c.valor), c.aceptado);
        EXPECT_EQ(i.data().toString(), c.mostrado);
        ASSERT_EQ(posteadas.size(), c.aceptado ? 1 : 0);
        QApplication::processEvents();   // a refusal is told once the commit is over
        if (c.aceptado) {
            EXPECT_EQ(posteadas[0][1].toString(), c.aviso);
            EXPECT_TRUE(script.Texts().isEmpty());
        } else {
            EXPECT_EQ(script.Texts(), c.aviso.isEmpty() ? QStringList() : QStringList{c.aviso});
        }
    }
    EXPECT_EQ(lista[0].Nombre, "UNO");
    EXPECT_EQ(lista[0].UltimoCosto, 3);
    EXPECT_EQ(lista[1].Estatus, "N");

    // Lines come and go through the model, a duplicate new line too.
    QSignalSpy insertadas(&modelo, &QAbstractItemModel::rowsInserted);
    const int nueva = modelo.Agrega();
    EXPECT_EQ(nueva, 2);
    EXPECT_EQ(insertadas.size(), 1);
    ASSERT_EQ(modelo.rowCount(), 3);
    modelo.setData(modelo.index(nueva, TModeloProvedores::Provedor), "P1");
    const TResultadoRevision r = modelo.Revisa(nueva, true);
    EXPECT_EQ(r.resultado, TRevisionProvedor::Duplicado);
    EXPECT_EQ(modelo.rowCount(), 2);
    modelo.Quita(0);
    EXPECT_EQ(modelo.rowCount(), 1);
    EXPECT_EQ(modelo.index(0, 0).data().toString(), "P3");

    // Sorting reorders the list itself.
    TListaProvedores otra{Linea("P1", "P1"), Linea("P3", "P3"), Linea("P2", "P2")};
    TModeloProvedores porNombre(otra, Busca);
    porNombre.sort(TModeloProvedores::Nombre, Qt::DescendingOrder);
    QStringList codigos;
    for (const auto& x : otra)
        codigos << x.CodProvedor;
    EXPECT_EQ(codigos, QStringList({"P1", "P3", "P2"}));   // UNO, TRES, DOS
}

class ProvedoresArticulo : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVN_REQUIRE_DATABASE();
        ASSERT_FALSE(test::CreaBaseCorvanta().isEmpty());
        gSucursal = "001";
        for (const char* sql :
             {"drop trigger if exists falla_provedor", "delete from provedores_costos",
              "delete from concentrador_modificados", "delete from concentrador_modificados_articulos",
              "delete from provedores_maestro where cod_provedor in ('P1','P2','P3')",
              "delete from articulos_maestro where cod_articulo='1001'",
              "insert into provedores_maestro (cod_provedor, nombre) values ('P1','UNO'),('P2','DOS'),"
              "('P3','TRES')",
              "insert into articulos_maestro (cod_articulo, cod_provedor) values ('1001', 'P2')",
              "insert into provedores_costos values ('1001','P1',10,'AB123','N'),"
              "('1001','P2',12,'','N')"})
            Ejecuta(sql);
        for (const char* s : {"000", "001"})
            if (test::Valor(QString("select count(*) from sucursales where id_sucursal='%1'").arg(s))
                    .toInt() == 0) {
                ASSERT_EQ(test::InsertaFila("sucursales", {{"id_sucursal", s}, {"nombre", s},
                                                           {"servidor", "srv"}, {"base_datos", "bd"}}),
                          "");
            }
        dm = test::ConectaDMComun();
        ASSERT_TRUE(dm);
        ASSERT_TRUE(dm->CargaGenerales());
        Ejecuta("update generales set sucursal_matriz='000'");
        ASSERT_TRUE(dm->CargaGenerales());
        gEnlaceConcentrador = 1;
    }
    void TearDown() override
    {
        gEnlaceConcentrador = 0;
        test::Exec("drop trigger if exists falla_provedor");
        test::DescartaDMComun(dm);
        gSucursal.clear();
    }
    void Ejecuta(const QString& sql) { ASSERT_EQ(test::Exec(sql), "") << sql.toStdString(); }
    static QString Filas()
    {
        return test::Valor("select group_concat(concat_ws(' ', cod_provedor, ultimo_costo, "
                           "cod_articulo_provedor, estatus) order by cod_provedor separator '|') "
                           "from provedores_costos where cod_articulo_base='1001'")
            .toString();
    }
    static QString Cambios()
    {
        return test::Valor("select group_concat(concat_ws(' ', codigo2, accion_cm) order by codigo2) "
                           "from concentrador_modificados where id_tabla='prco'")
            .toString();
    }
    std::unique_ptr<TDMComun> dm;
};

TEST_F(ProvedoresArticulo, SavingKeepsTheSuppliersOwnCodesAndLogsWhatChanged)
{
    TListaProvedores lista;
    QStringList avisos;
    QString error;
    ASSERT_TRUE(CargaProvedoresArticulo(*dm, "1001", lista, avisos, error)) << error.toStdString();
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(lista[0].Nombre, "UNO");
    lista[0].UltimoCosto = 11;
    ASSERT_TRUE(GuardaProvedoresArticulo(*dm, "1001", lista, error)) << error.toStdString();
    EXPECT_EQ(Filas(), "P1 11 AB123 N|P2 12  N");
    EXPECT_EQ(Cambios(), "");

    lista.erase(lista.begin() + 1);
    TLineaProvedor nueva;
    nueva.CodProvedor = "P3";
    nueva.Estatus = "x";
    PostaLineaProvedor(nueva, true, Busca);
    lista.push_back(nueva);
    ASSERT_TRUE(GuardaProvedoresArticulo(*dm, "1001", lista, error)) << error.toStdString();
    EXPECT_EQ(Filas(), "P1 11 AB123 N|P3 0  N");
    EXPECT_EQ(Cambios(), "P2 B,P3 A");
    EXPECT_FALSE(dm->Conexion0()->InTransaction());
}

// The supplier's own code of the article belongs to that supplier: a line
// switched to another supplier does not hand it over.
TEST_F(ProvedoresArticulo, ALineSwitchedToAnotherSupplierDoesNotTakeTheOwnCode)
{
    TListaProvedores lista;
    QStringList avisos;
    QString error;
    ASSERT_TRUE(CargaProvedoresArticulo(*dm, "1001", lista, avisos, error)) << error.toStdString();
    ASSERT_EQ(lista[0].CodProvedor, "P1");
    lista[0].CodProvedor = "P3";
    PostaLineaProvedor(lista[0], false, Busca);
    ASSERT_EQ(RevisaLineaProvedor(lista, 0, true, Busca).resultado, TRevisionProvedor::Pasa);
    ASSERT_TRUE(GuardaProvedoresArticulo(*dm, "1001", lista, error)) << error.toStdString();
    EXPECT_EQ(Filas(), "P2 12  N|P3 10  N");
}

TEST_F(ProvedoresArticulo, AFailingInsertLeavesTheRowsAsTheyWere)
{
    Ejecuta("create trigger falla_provedor before insert on provedores_costos for each row "
            "begin if new.cod_provedor='P3' then signal sqlstate '45000' set "
            "message_text='provedor bloqueado'; end if; end");
    TListaProvedores lista;
    QStringList avisos;
    QString error;
    ASSERT_TRUE(CargaProvedoresArticulo(*dm, "1001", lista, avisos, error));
    lista.push_back(Linea("P3", "P3"));
    EXPECT_FALSE(GuardaProvedoresArticulo(*dm, "1001", lista, error));
    EXPECT_TRUE(error.contains("provedor bloqueado")) << error.toStdString();
    EXPECT_EQ(Filas(), "P1 10 AB123 N|P2 12  N");
    EXPECT_EQ(Cambios(), "");
}

TEST_F(ProvedoresArticulo, TheMainSupplierRefusesDiscontinuedAndDropped)
{
    QString error;
    EXPECT_FALSE(FijaProvedorPrincipal(*dm, "1001", "P1", "D", error));
    EXPECT_EQ(error, "Provedor con estatus Descontinuado");
    EXPECT_FALSE(FijaProvedorPrincipal(*dm, "1001", "P1", "B", error));
    EXPECT_EQ(error, "Provedor con estatus baja");
    const auto cambios = [] {
        return test::Valor("select group_concat(concat_ws(' ', sucursal, cod_articulo, accion_cm)) "
                           "from concentrador_modificados_articulos")
            .toString();
    };
    EXPECT_EQ(cambios(), "");
    ASSERT_TRUE(FijaProvedorPrincipal(*dm, "1001", "P1", "N", error)) << error.toStdString();
    EXPECT_EQ(test::Valor("select concat(cod_provedor, modificado) from articulos_maestro where "
                          "cod_articulo='1001'")
                  .toString(),
              "P1S");
    // the change goes to the head office's log with it
    EXPECT_EQ(cambios(), "001 1001 A");
    ASSERT_TRUE(FijaProvedorPrincipal(*dm, "1001", "", "D", error));
    EXPECT_EQ(test::Valor("select cod_provedor from articulos_maestro where cod_articulo='1001'")
                  .toString(),
              "");
}

TEST_F(ProvedoresArticulo, ASupplierGoneFromTheCatalogueIsReportedAndLosesItsCode)
{
    Ejecuta("insert into provedores_costos values ('1001','Q9',1,'','N')");
    TListaProvedores lista;
    QStringList avisos;
    QString error;
    ASSERT_TRUE(CargaProvedoresArticulo(*dm, "1001", lista, avisos, error));
    EXPECT_EQ(avisos, QStringList({"Provedor Q9 no existente"}));
    ASSERT_EQ(lista.size(), 3u);
    EXPECT_EQ(lista[2].CodProvedor, "");
}

TEST_F(ProvedoresArticulo, TheWindowSavesWithF10AndAsksOnClosingAChangedList)
{
    TfrmVerificaProvedores forma("1001", "PRUEBA");
    forma.show();
    auto* grid = forma.findChild<QTableView*>("GridProvedores");
    ASSERT_TRUE(grid);
    QAbstractItemModel* m = grid->model();
    EXPECT_EQ(forma.windowTitle(), QString::fromUtf8("Provedores de artículo 1001 PRUEBA"));
    // P2 is the article's main supplier
    EXPECT_EQ(m->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    EXPECT_FALSE(m->index(0, 0).data(Qt::BackgroundRole).isValid());
    ASSERT_TRUE(m->setData(m->index(0, 2), "11"));
    EXPECT_TRUE(forma.Cambiado());
    QTest::keyClick(&forma, Qt::Key_F10);
    EXPECT_EQ(Filas(), "P1 11 AB123 N|P2 12  N");
    EXPECT_FALSE(forma.Cambiado());

    // Down on the last line appends one, Delete takes it away: the view follows.
    grid->setCurrentIndex(m->index(1, 0));
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->verticalHeader()->count(), 3);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(grid->verticalHeader()->count(), 2);

    ASSERT_TRUE(m->setData(m->index(1, 3), "x"));
    ui::testing::Script script;
    script.Modal(0);   // answered No
    QTest::keyClick(grid, Qt::Key_Escape);
    ASSERT_EQ(script.Records().size(), 1) << script.Report().toStdString();
    EXPECT_EQ(script.Records()[0].className, "TFrmPreguntaSN");
    EXPECT_TRUE(script.Records()[0].text.contains( "Desea guardar los cambios realizados antes de salir ?"));
    EXPECT_FALSE(forma.isVisible());
    EXPECT_EQ(Filas(), "P1 11 AB123 N|P2 12  N");
}

// Closing a changed list asks to save it; a Yes whose save fails (a row the
// table refuses) keeps the dialog with the list as typed, the rows stored
// as they were (it closed with the edits lost).
TEST_F(ProvedoresArticulo, ASaveThatFailsOnClosingKeepsTheDialogAndTheList)
{
    Ejecuta("create trigger falla_provedor before insert on provedores_costos for each row "
            "begin if new.cod_provedor='P1' then signal sqlstate '45000' set "
            "message_text='provedor bloqueado'; end if; end");
    TfrmVerificaProvedores forma("1001", "PRUEBA");
    forma.show();
    QApplication::setActiveWindow(&forma);
    auto* grid = forma.findChild<QTableView*>("GridProvedores");
    ASSERT_TRUE(grid);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 2));
    test::TecleaEnFoco("11{Return}");
    ASSERT_TRUE(forma.Cambiado());
    ui::testing::Script script;
    script.Modal(6).Modal(1);   // Yes, and the notice of the failure
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_TRUE(forma.isVisible());
    EXPECT_TRUE(forma.Cambiado());
    EXPECT_EQ(grid->model()->index(0, 2).data(Qt::EditRole).toString(), "11.00");
    EXPECT_EQ(Filas(), "P1 10 AB123 N|P2 12  N");
}

// A supplier code that does not exist, typed into a new line, stays in its
// cell as typed: closing the list asks, Yes refuses the code again and
// keeps the dialog with it, No closes and stores nothing (the code was put
// back to the line's empty one, so the closing went on without it).
TEST_F(ProvedoresArticulo, AnUnknownSupplierTypedStaysAndClosingAsksAboutIt)
{
    TfrmVerificaProvedores forma("1001", "PRUEBA");
    forma.show();
    QApplication::setActiveWindow(&forma);
    auto* grid = forma.findChild<QTableView*>("GridProvedores");
    ASSERT_TRUE(grid);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, 0));
    QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_EQ(grid->currentIndex().row(), 2);
    {
        ui::testing::Script script;
        script.Modal(1);   // the refusal
        test::TecleaEnFoco("ZZ9{Return}");
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    EXPECT_EQ(grid->model()->index(2, 0).data(Qt::EditRole).toString().trimmed(), "ZZ9");
    {
        ui::testing::Script script;
        script.Modal(6).Modal(1);   // Yes, and the code refused again
        QTest::keyClick(grid, Qt::Key_Escape);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_TRUE(forma.isVisible());
        EXPECT_EQ(grid->model()->index(2, 0).data(Qt::EditRole).toString().trimmed(), "ZZ9");
    }
    ui::testing::Script script;
    script.Modal(7);
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_FALSE(forma.isVisible());
    EXPECT_EQ(Filas(), "P1 10 AB123 N|P2 12  N");
}

// The pop-up menu by the keyboard (Shift+F10, the menu key): the commands
// with their keys, fixing and removing the main supplier, and what is off.
TEST_F(ProvedoresArticulo, ThePopUpMenuFixesAndRemovesTheMainSupplier)
{
    TfrmVerificaProvedores forma("1001", "PRUEBA");
    forma.show();
    auto* grid = forma.findChild<QTableView*>("GridProvedores");
    ASSERT_TRUE(grid);
    QMenu* menu = forma.findChild<QMenu*>("PMenuOpcionesVenta");
    ASSERT_TRUE(menu);
    QAction* fija = menu->findChild<QAction*>("mnuFijaPrincipal");
    QAction* quita = menu->findChild<QAction*>("mnuQuitaPrincipal");
    ASSERT_TRUE(fija && quita);
    QStringList entradas;
    for (QAction* a : menu->actions())
        entradas << a->text() + "|" + a->shortcut().toString();
    EXPECT_EQ(entradas, (QStringList{"F2 &Buscar|F2", "Guardar|F10", "Fijar como provedor principal|F6",
                                     "Quitar como provedor principal|F7", "Termina|"}));
    QAbstractItemModel* m = grid->model();
    const auto principal = [] {
        return test::Valor("select cod_provedor from articulos_maestro where cod_articulo='1001'").toString();
    };
    // the entry `abajo` steps down from the top (3: "Fijar", 4: "Quitar")
    const auto elige = [&](int abajo) {
        ASSERT_TRUE(menu->isVisible());
        for (int k = 0; k < abajo; ++k)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        EXPECT_FALSE(menu->isVisible());
    };

    grid->setCurrentIndex(m->index(0, 0));   // P1, not the main one
    QTest::keyClick(grid, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(fija->isEnabled());
    EXPECT_TRUE(quita->isEnabled());
    elige(3);
    EXPECT_EQ(principal(), "P1");
    EXPECT_EQ(m->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    EXPECT_FALSE(m->index(1, 0).data(Qt::BackgroundRole).isValid());

    // a discontinued supplier is refused with its message
    ASSERT_TRUE(m->setData(m->index(1, 3), "D"));
    grid->setCurrentIndex(m->index(1, 0));
    ui::testing::Script script;
    script.Modal(0);
    QTest::keyClick(grid, Qt::Key_Menu);
    elige(3);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_TRUE(script.Texts().value(0).contains("Provedor con estatus Descontinuado"));
    EXPECT_EQ(principal(), "P1");

    // removing: the article is left without a main supplier, and then there
    // is nothing to remove
    QTest::keyClick(grid, Qt::Key_Menu);
    elige(4);
    EXPECT_EQ(principal(), "");
    EXPECT_FALSE(m->index(0, 0).data(Qt::BackgroundRole).isValid());
    QTest::keyClick(grid, Qt::Key_Menu);
    EXPECT_FALSE(quita->isEnabled());
    menu->hide();

    // a new line without a supplier can't be fixed
    grid->setCurrentIndex(m->index(1, 0));
    QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_EQ(grid->currentIndex().row(), 2);
    QTest::keyClick(grid, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_FALSE(fija->isEnabled());
    menu->hide();

    // "Termina" closes (the changed list asks first: No)
    script.Modal(0);
    QTest::keyClick(grid, Qt::Key_Menu);
    ASSERT_TRUE(menu->isVisible());
    QTest::keyClick(menu, Qt::Key_Up);   // the last entry
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_FALSE(forma.isVisible());
}

// Typed into the "Provedor" cell, a code is checked when Enter or Tab ends
// it: a known one takes its name, an unknown one is reported and goes. An
// empty list opens on a new line, ready for typing; the status is picked by
// its letter.
TEST_F(ProvedoresArticulo, ACodeTypedIntoTheCellIsCheckedByEnterOrTab)
{
    Ejecuta("delete from provedores_costos");
    test::EditoresAjenos editores;
    TfrmVerificaProvedores forma("1001", "PRUEBA");
    forma.show();
    QApplication::setActiveWindow(&forma);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&forma));
    auto* grid = forma.findChild<QTableView*>("GridProvedores");
    ASSERT_TRUE(grid);
    QAbstractItemModel* m = grid->model();
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(grid->currentIndex(), m->index(0, 0));
    // each key to the focused widget, what it queued done before the next
    // one: the first key opens the cell's editor (a message box closing
    // leaves no window active offscreen: the dialog is made active again, as
    // the window manager does)
    const auto tecla = [&forma](int k) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k));
        QApplication::setActiveWindow(&forma);
        QApplication::processEvents();
    };
    const auto teclea = [&tecla](const char* texto, Qt::Key fin) {
        for (const char* c = texto; *c; ++c)
            tecla(QChar(*c).toUpper().unicode());
        tecla(fin);
    };
    teclea("p1", Qt::Key_Return);
    EXPECT_EQ(m->index(0, 1).data().toString(), "UNO");
    // Enter goes along the line, then to a new one
    EXPECT_EQ(grid->currentIndex(), m->index(0, 2));
    tecla(Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex(), m->index(0, 3));
    teclea("d", Qt::Key_Return);
    EXPECT_EQ(m->index(0, 3).data().toString(), "D");
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(grid->currentIndex(), m->index(1, 0));
    ui::testing::Script script;
    script.Modal(0);
    teclea("999", Qt::Key_Tab);
    EXPECT_TRUE(script.Texts().value(0).contains("Provedor 999 no existente")) << script.Report().toStdString();
    // the refused code stays to be mended
    EXPECT_EQ(m->index(1, 0).data().toString(), "999");
    EXPECT_EQ(grid->currentIndex(), m->index(1, 0));
    teclea("P2", Qt::Key_Tab);
    EXPECT_EQ(m->index(1, 1).data().toString(), "DOS");
    tecla(Qt::Key_F10);
    EXPECT_EQ(Filas(), "P1 0  D|P2 0  N");
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// A supplier chosen by F2, or by a click on its button, goes on as one
// typed and entered: its line is checked, the cursor moves on to "Ultimo
// Costo" and the keys that follow are the grid's, not the button's.
TEST_F(ProvedoresArticulo, ASupplierChosenBySearchGoesOnAsEnter)
{
    Ejecuta("delete from provedores_costos");
    TfrmVerificaProvedores forma("1001", "PRUEBA");
    forma.show();
    QApplication::setActiveWindow(&forma);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&forma));
    auto* grid = forma.findChild<QTableView*>("GridProvedores");
    auto* boton = forma.findChild<QPushButton*>("BtnBuscar");
    ASSERT_TRUE(grid && boton);
    QAbstractItemModel* m = grid->model();
    ui::testing::Script script;
    const auto elige = [&script](const QString& codigo) {
        script.Modal([codigo](QDialog& d) {
            auto& b = static_cast<TFrmBuscaCatalogo&>(d);
            QAbstractItemModel* datos = b.GridDatos->model();
            for (int i = 0; i < datos->rowCount(); ++i)
                if (datos->index(i, 0).data().toString().trimmed() == codigo)
                    b.GridDatos->setCurrentIndex(datos->index(i, 1));
            b.BtnAceptar->click();
            return ui::testing::DialogResult;
        });
    };
    struct Caso {
        const char* como;
        const char* codigo;
        const char* nombre;
        std::function<void()> busca;
    };
    const Caso casos[] = {
        {"F2", "P1", "UNO", [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2); }},
        {"boton", "P2", "DOS", [boton] { QTest::mouseClick(boton, Qt::LeftButton); }},
    };
    int renglon = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.como);
        ASSERT_LT(renglon, m->rowCount());
        grid->setFocus();
        grid->setCurrentIndex(m->index(renglon, 0));
        elige(c.codigo);
        c.busca();
        QApplication::setActiveWindow(&forma);
        EXPECT_EQ(m->index(renglon, 0).data().toString().trimmed(), c.codigo);
        EXPECT_EQ(m->index(renglon, 1).data().toString(), c.nombre);
        EXPECT_EQ(grid->currentIndex(), m->index(renglon, 2));
        ASSERT_EQ(QApplication::focusWidget(), grid);
        // on along the line to a new one, as the keys go
        QTest::keyClick(grid, Qt::Key_Return);
        EXPECT_EQ(grid->currentIndex(), m->index(renglon, 3));
        QTest::keyClick(grid, Qt::Key_Return);
        ++renglon;
    }
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// The page keys, Home and End check the line as Enter does, and F10 checks
// every line: an unknown or repeated supplier never reaches the table,
// whichever key or click left its line.
TEST_F(ProvedoresArticulo, NoKeyOrClickLetsAnUncheckedSupplierIntoTheTable)
{
    test::EditoresAjenos editores;
    TfrmVerificaProvedores forma("1001", "PRUEBA");
    forma.show();
    QApplication::setActiveWindow(&forma);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&forma));
    auto* grid = forma.findChild<QTableView*>("GridProvedores");
    ASSERT_TRUE(grid);
    QAbstractItemModel* m = grid->model();
    const auto tecla = [&forma](int k) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k));
        QApplication::setActiveWindow(&forma);
        QApplication::processEvents();
    };
    const auto teclea = [&](const char* texto, int fin) {
        for (const char* c = texto; *c; ++c)
            tecla(QChar(*c).toUpper().unicode());
        tecla(fin);
    };
    const QString antes = Filas();
    for (const int fin : {Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End}) {
        SCOPED_TRACE(QKeySequence(fin).toString().toStdString());
        ASSERT_EQ(m->rowCount(), 3);   // the new line the window opened on
        grid->setCurrentIndex(m->index(2, 0));
        ui::testing::Script script;
        script.Modal(0).Modal(0);
        teclea("zz", fin);
        EXPECT_EQ(script.Texts().size(), 1) << script.Report().toStdString();
        EXPECT_TRUE(script.Texts().value(0).contains("Provedor ZZ no existente"));
        // the refused code stays to be mended, and F10 refuses it again
        EXPECT_EQ(m->index(2, 0).data().toString(), "ZZ");
        EXPECT_EQ(grid->currentIndex().row(), 2);
        tecla(Qt::Key_F10);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_EQ(Filas(), antes);
    }

    // a supplier the list holds: the new line goes, the cursor to the line
    // that holds it, and the save keeps the list whole
    grid->setCurrentIndex(m->index(2, 0));
    teclea("p1", Qt::Key_PageUp);
    EXPECT_EQ(m->rowCount(), 2);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    tecla(Qt::Key_F10);
    EXPECT_EQ(Filas(), antes);

    // a line left by the mouse is checked by F10 all the same
    grid->setCurrentIndex(m->index(1, 0));
    tecla(Qt::Key_Down);   // a new line after P2
    ASSERT_EQ(m->rowCount(), 3);
    grid->setCurrentIndex(m->index(2, 0));
    ASSERT_TRUE(m->setData(m->index(2, 0), "ZZ"));
    grid->setCurrentIndex(m->index(0, 0));
    ui::testing::Script script;
    script.Modal(0);
    tecla(Qt::Key_F10);
    EXPECT_TRUE(script.Texts().value(0).contains("Provedor ZZ no existente")) << script.Report().toStdString();
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_EQ(Filas(), antes);
}

// Every column the user types into ("Provedor", "Ultimo Costo", the status)
// by keys to the focused widget, each cell left by Enter, Tab or an arrow:
// the save writes what was typed, the cost made positive.
TEST_F(ProvedoresArticulo, EveryColumnTypedByKeysIsSaved)
{
    Ejecuta("delete from provedores_costos");
    test::EditoresAjenos editores;
    TfrmVerificaProvedores forma("1001", "PRUEBA");
    forma.show();
    QApplication::setActiveWindow(&forma);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&forma));
    auto* grid = forma.findChild<QTableView*>("GridProvedores");
    ASSERT_TRUE(grid);
    struct Paso {
        int renglon, columna;   // where the cursor is before the keys
        const char* texto;      // typed there ("" none)
        Qt::Key sale;
    };
    const Paso pasos[] = {
        {0, TModeloProvedores::Provedor, "p3", Qt::Key_Return},
        {0, TModeloProvedores::Costo, "-7.5", Qt::Key_Return},
        {0, TModeloProvedores::Estatus, "b", Qt::Key_Return},
        {1, TModeloProvedores::Provedor, "p1", Qt::Key_Down},
        {2, TModeloProvedores::Provedor, "", Qt::Key_Up},
        {1, TModeloProvedores::Provedor, "", Qt::Key_Right},
        {1, TModeloProvedores::Nombre, "", Qt::Key_Right},
        {1, TModeloProvedores::Costo, "3.25", Qt::Key_Tab},
        {1, TModeloProvedores::Estatus, "a", Qt::Key_Up},
        {0, TModeloProvedores::Estatus, "", Qt::Key_Left},
        {0, TModeloProvedores::Costo, "1,234.5", Qt::Key_Down},   // the comma groups thousands
    };
    ui::testing::Script script;
    for (const Paso& p : pasos) {
        SCOPED_TRACE(std::string(p.texto) + " " + QKeySequence(p.sale).toString().toStdString());
        EXPECT_EQ(grid->currentIndex().row(), p.renglon);
        EXPECT_EQ(grid->currentIndex().column(), p.columna);
        for (const char* c = p.texto; *c; ++c)
            QTest::keyClick(QApplication::focusWidget(), *c);
        QTest::keyClick(QApplication::focusWidget(), p.sale);
        QApplication::setActiveWindow(&forma);
        QApplication::processEvents();
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    EXPECT_TRUE(script.Texts().isEmpty()) << script.Report().toStdString();
    EXPECT_EQ(Filas(), "P1 3.25  A|P3 1234.5  B");
}

// A supplier's name is shown whole, and so is the status pick list, in a
// dialog that stays on the screen.
TEST_F(ProvedoresArticulo, TheNamesAreShownWholeOnTheScreen)
{
    const QString nombre = "DISTRIBUIDORA FARMACEUTICA DEL NORTE SA DE CV";
    Ejecuta("update provedores_maestro set nombre='" + nombre + "' where cod_provedor='P2'");
    TfrmVerificaProvedores forma("1001", "PRUEBA");
    forma.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&forma));
    auto* grid = forma.findChild<QTableView*>("GridProvedores");
    ASSERT_TRUE(grid);
    const QModelIndex celda = grid->model()->index(1, TModeloProvedores::Nombre);
    ASSERT_EQ(celda.data().toString(), nombre);
    EXPECT_GE(grid->columnWidth(TModeloProvedores::Nombre), grid->sizeHintForIndex(celda).width());
    const QRect pantalla = forma.screen()->availableGeometry();
    EXPECT_TRUE(pantalla.contains(forma.frameGeometry()))
        << forma.frameGeometry().width() << " de " << pantalla.width();
    EXPECT_LE(forma.frameGeometry().width(), 1024);

    grid->setCurrentIndex(grid->model()->index(1, TModeloProvedores::Estatus));
    QTest::keyClick(grid, Qt::Key_D);
    auto* lista = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_TRUE(lista);
    EXPECT_EQ(lista->currentText(), "Descontinuado");
    EXPECT_GE(lista->width(), lista->sizeHint().width());
}

} // namespace
