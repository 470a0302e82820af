// Kit editing at the till: the edit lock between tills, the kit total, the
// save of components, price and costs in one transaction.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

#include "Recupera.h"
#include "core/search/CvnBuscaArticulo.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposVenta.h"
#include "platform/data/FaultInjection.h"
#include "pos/sale/CvnEditaComponentes.h"

using ui::testing::Script;

namespace {

class Componentes : public Recupera {
protected:
    void SetUp() override
    {
        Recupera::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* sql : {"delete from articulos_existencias where cod_articulo in ('ROPA','KIT2')",
                                "delete from articulos_maestro where cod_articulo in ('ROPA','KIT2')"})
            Ejecuta(sql);
        CreaKit();
        venta->DataGridVenta->EmptyDataSet();
    }
    void TearDown() override
    {
        data::SetStatementFault({});
        gCaja = 1;
        Recupera::TearDown();
    }

    // The editor driven by `maneja`; it is closed afterwards when still open.
    void Edita(Script& script, std::function<void(TfrmEditaComponentes&)> maneja)
    {
        script.Modal([maneja](QDialog& d) {
            auto& f = static_cast<TfrmEditaComponentes&>(d);
            maneja(f);
            if (f.isVisible()) {
                f.edtBuscar->setFocus();
                f.done(QDialog::Rejected);
            }
            return ui::testing::DialogResult;
        });
    }

    static void Carga(TfrmEditaComponentes& f, const QString& kit)
    {
        f.edtBuscar->setText(kit);
        f.CargaComponentes();
    }

    static void Agrega(TfrmEditaComponentes& f, const QString& codigo, double cantidad,
                       double precio)
    {
        data::DataSet& c = *f.DataGridComponentes;
        c.Last();
        if (c.IsEmpty() || !c.FieldByName("Nombre").AsString().isEmpty())
            c.Append();
        else
            c.Edit();
        c.FieldByName("CodArticulo").SetAsString(codigo);
        c.FieldByName("Cantidad").SetAsFloat(cantidad);
        c.FieldByName("Precio").SetAsFloat(precio);
        f.ValidaRenglon(true);
    }

    // The dialog active, as the cashier has it: the keys go to its focus.
    static bool Activa(QDialog& d)
    {
        QApplication::setActiveWindow(&d);
        return QTest::qWaitForWindowActive(&d) && QApplication::focusWidget();
    }

    static QString Componentes1()
    {
        return test::Valor("select group_concat(concat(cod_componente,'|',cod_compo_atributo1,'|',"
                           "cod_compo_atributo2,'|',cantidad+0,'|',precio+0) order by cod_componente"
                           " separator ' ') from articulos_componentes where cod_articulo_base='KIT1'")
            .toString();
    }
};

} // namespace

TEST_F(Componentes, AKitBeingEditedAtAnotherTillIsRefused)
{
    ASSERT_EQ(test::InsertaFila("articulos_componentes_edicion",
                                {{"cod_articulo_base", "KIT1"}, {"numero_caja", 1}}),
              "");
    gCaja = 2;
    Script script;
    QString kit = "?";
    Edita(script, [&](TfrmEditaComponentes& f) {
        Carga(f, "KIT1");
        kit = f.Kit;
    });
    Cierra(script);
    EditaComponentes();
    EXPECT_EQ(kit, "");
    EXPECT_EQ(Avisos(script), QStringList{"La caja 1 esta editando este artículo"});
    EXPECT_EQ(test::Valor("select numero_caja from articulos_componentes_edicion").toInt(), 1);

    // the till that holds it goes on with its own edit, and lets it go on leaving
    gCaja = 1;
    Script propia;
    int filas = 0;
    Edita(propia, [&](TfrmEditaComponentes& f) {
        Carga(f, "KIT1");
        const data::DataSet& c = *f.DataGridComponentes;
        for (int fila = 0; fila < c.RecordCount(); ++fila)
            filas += !c.RowValue(fila, c.FieldByName("Nombre").Index()).toString().isEmpty();
    });
    EditaComponentes();
    EXPECT_TRUE(propia.Done()) << propia.Report().toStdString();
    EXPECT_EQ(filas, 2);
    EXPECT_EQ(test::Valor("select count(*) from articulos_componentes_edicion").toInt(), 0);
}

TEST_F(Componentes, TwoTillsTakingTheLockAtOnceLeaveItToOne)
{
    // till 3 inserts its row between this till's read and its insert
    bool dentro = false;
    data::SetStatementFault([&](data::Connection&, const QString& sql) {
        if (!dentro && sql.startsWith("insert into articulos_componentes_edicion values")) {
            dentro = true;
            test::Exec("insert into articulos_componentes_edicion (cod_articulo_base, numero_caja)"
                       " values ('KIT1', 3)");
        }
        return QString();
    });
    gCaja = 2;
    Script script;
    QString kit = "?";
    Edita(script, [&](TfrmEditaComponentes& f) {
        Carga(f, "KIT1");
        kit = f.Kit;
    });
    Cierra(script);
    EditaComponentes();
    data::SetStatementFault({});
    EXPECT_TRUE(dentro);
    EXPECT_EQ(kit, "");
    EXPECT_EQ(Avisos(script), QStringList{"Hay una caja editando este artículo"});
    EXPECT_EQ(test::Valor("select group_concat(numero_caja) from articulos_componentes_edicion")
                  .toString(),
              "3");
}

TEST_F(Componentes, SavingWritesComponentsPriceAndCostsOfTheKit)
{
    ASSERT_EQ(test::InsertaFila("articulos_maestro", {{"cod_articulo", "ROPA"},
                                                      {"descripcion_corta", "PLAYERA"},
                                                      {"descripcion_larga", "PLAYERA"},
                                                      {"cod_iva", "A"},
                                                      {"tiene_componentes", "N"}}),
              "");
    ASSERT_EQ(test::InsertaFila("articulos_existencias", {{"cod_articulo", "ROPA"},
                                                          {"cod_atributo1", "CH"},
                                                          {"cod_atributo2", "AZ"},
                                                          {"sucursal", "001"},
                                                          {"cod_barras", "7700"},
                                                          {"precio_venta", 50.0},
                                                          {"costo_promedio", 10.0},
                                                          {"costo_ultima_entrada", 11.0},
                                                          {"costo_reposicion", 12.0}}),
              "");
    Ejecuta("update articulos_existencias set costo_promedio=0.8, costo_ultima_entrada=0.9,"
            " costo_reposicion=1 where cod_articulo='1003' and sucursal='001'");
    Script script;
    QStringList totales;
    bool guardado = false, habilitado = true;
    Edita(script, [&](TfrmEditaComponentes& f) {
        Carga(f, "KIT1");
        totales << f.lblTotalArticulo->text();
        for (const char* codigo : {"1001", "1005"}) {
            ASSERT_TRUE(f.DataGridComponentes->Locate("CodArticulo", codigo));
            f.TeclaRejilla(Qt::Key_Delete);
        }
        Agrega(f, "1003", 3, 10.02);
        totales << f.lblTotalArticulo->text();
        Agrega(f, "7700", 1, 5);
        totales << f.lblTotalArticulo->text();
        guardado = f.Guarda();
        habilitado = f.btnGuardar->isEnabled();
    });
    EditaComponentes();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(totales, (QStringList{FormateaNumero(gFormatoMoneda, 15),
                                    FormateaNumero(gFormatoMoneda, 30.05),
                                    FormateaNumero(gFormatoMoneda, 35.05)}));
    EXPECT_TRUE(guardado);
    EXPECT_FALSE(habilitado);
    EXPECT_EQ(Componentes1(), "1003|||3|10.02 ROPA|CH|AZ|1|5");
    EXPECT_EQ(test::Valor("select concat(precio_venta+0,'|',costo_promedio+0,'|',"
                          "costo_ultima_entrada+0,'|',costo_reposicion+0) from "
                          "articulos_existencias where cod_articulo='KIT1' and sucursal='001'")
                  .toString(),
              "35.05|12.4|13.7|15");
}

TEST_F(Componentes, AFailingSaveLeavesEverythingAsItWasAndF10Enabled)
{
    const QString antes = Componentes1();
    const QString precio =
        test::Valor("select precio_venta from articulos_existencias where cod_articulo='KIT1'").toString();
    Script script;
    bool guardado = true, habilitado = false;
    Edita(script, [&](TfrmEditaComponentes& f) {
        Carga(f, "KIT1");
        ASSERT_TRUE(f.DataGridComponentes->Locate("CodArticulo", "1005"));
        f.TeclaRejilla(Qt::Key_F11);   // one more of a component
        data::SetStatementFault([](data::Connection&, const QString& sql) {
            return sql.startsWith("insert INTO articulos_componentes") && sql.contains("'1005'")
                       ? QStringLiteral("falla de prueba")
                       : QString();
        });
        guardado = f.Guarda();
        data::SetStatementFault({});
        habilitado = f.btnGuardar->isEnabled();
    });
    Cierra(script);        // the error
    script.Modal(2);       // leaving the grid without saving
    EditaComponentes();
    EXPECT_FALSE(guardado);
    EXPECT_TRUE(habilitado);
    EXPECT_EQ(Avisos(script).value(0), "falla de prueba");
    EXPECT_EQ(Componentes1(), antes);
    EXPECT_EQ(test::Valor("select precio_venta from articulos_existencias where cod_articulo='KIT1'")
                  .toString(),
              precio);
}

// Esc with changes asks to save them; a Yes whose save fails keeps the
// dialog with the kit and what was typed (it closed with the edits lost).
TEST_F(Componentes, ASaveThatFailsOnLeavingKeepsTheDialogAndItsEdits)
{
    const QString antes = Componentes1();
    Script script;
    bool sigue = false;
    QString kit, cantidad;
    Edita(script, [&](TfrmEditaComponentes& f) {
        ASSERT_TRUE(Activa(f));
        Carga(f, "KIT1");
        f.edtBuscar->setFocus();
        ASSERT_TRUE(f.DataGridComponentes->Locate("CodArticulo", "1005"));
        f.TeclaRejilla(Qt::Key_F11);   // one more of a component
        ASSERT_TRUE(f.btnGuardar->isEnabled());
        data::SetStatementFault([](data::Connection&, const QString& sql) {
            return sql.startsWith("insert INTO articulos_componentes") ? QStringLiteral("falla de prueba")
                                                                       : QString();
        });
        QTest::keyClick(f.edtBuscar, Qt::Key_Escape);
        data::SetStatementFault({});
        sigue = f.isVisible();
        kit = f.Kit;
        if (f.DataGridComponentes->Locate("CodArticulo", "1005"))
            cantidad = f.DataGridComponentes->FieldByName("Cantidad").AsString();
    });
    script.Modal(6);   // save the changes: Yes
    Cierra(script);    // the failure
    script.Modal(7);   // leaving at last, without saving
    EditaComponentes();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_TRUE(sigue);
    EXPECT_EQ(kit, "KIT1");
    EXPECT_EQ(cantidad, "2");
    EXPECT_EQ(Avisos(script).value(0), "falla de prueba");
    EXPECT_EQ(Componentes1(), antes);
}

TEST_F(Componentes, AKitIsNoComponentOfAnother)
{
    ASSERT_EQ(test::InsertaFila("articulos_maestro", {{"cod_articulo", "KIT2"},
                                                      {"descripcion_corta", "OTRO PAQUETE"},
                                                      {"descripcion_larga", "OTRO PAQUETE"},
                                                      {"cod_iva", "A"},
                                                      {"tiene_componentes", "I"}}),
              "");
    ASSERT_EQ(test::InsertaFila("articulos_existencias",
                                {{"cod_articulo", "KIT2"}, {"sucursal", "001"}, {"precio_venta", 9.0}}),
              "");
    Script script;
    int filas = 0;
    Edita(script, [&](TfrmEditaComponentes& f) {
        Carga(f, "KIT1");
        Agrega(f, "KIT2", 1, 9);
        filas = 0;
        const data::DataSet& c = *f.DataGridComponentes;
        for (int fila = 0; fila < c.RecordCount(); ++fila)
            filas += c.RowValue(fila, c.FieldByName("CodArticulo").Index()).toString() == "KIT2";
    });
    Cierra(script);
    EditaComponentes();
    EXPECT_EQ(Avisos(script),
              QStringList{"No se permite registrar un artículo con componentes dentro de otro"});
    EXPECT_EQ(filas, 0);
    EXPECT_EQ(test::Valor("select count(*) from articulos_componentes where cod_componente='KIT2'")
                  .toInt(),
              0);
}

// By the keys: entering the grid selects the code column; F2 there takes a
// component from the search and moves on as Enter does; the pop-up menu
// saves and asks to close (refused while in the grid, as Esc is).
TEST_F(Componentes, TheGridKeysAndThePopUpMenu)
{
    Script script;
    QStringList entradas;
    int columnaAlEntrar = -1, columnaTrasF2 = -1;
    QString tras2;
    bool enCaja = false, abierta = true;
    Edita(script, [&](TfrmEditaComponentes& f) {
        ASSERT_TRUE(Activa(f));
        const auto tecla = [](int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), m);
        };
        QTest::keyClicks(f.edtBuscar, "KIT1");
        tecla(Qt::Key_Return);
        ASSERT_EQ(f.Kit, "KIT1");
        ASSERT_EQ(QApplication::focusWidget(), f.GridComponentes);
        // on the quantity column, out to the box and back in (by the mouse:
        // the grid keeps Tab)
        f.GridComponentes->setCurrentIndex(f.GridComponentes->model()->index(0, 2));
        f.edtBuscar->setFocus(Qt::MouseFocusReason);
        f.GridComponentes->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(f.GridComponentes->currentIndex().row(), 2);
        columnaAlEntrar = f.GridComponentes->currentIndex().column();
        f.GridComponentes->setCurrentIndex(f.GridComponentes->model()->index(2, 0));
        tecla(Qt::Key_F2);
        ASSERT_TRUE(Activa(f));   // back from the search
        columnaTrasF2 = f.GridComponentes->currentIndex().column();
        const data::DataSet& c = *f.DataGridComponentes;
        tras2 = c.FieldByName("CodArticulo").AsString() + " " +
                QString::number(c.FieldByName("Cantidad").AsFloat()) + " " +
                (c.FieldByName("Nombre").AsString().isEmpty() ? "sin nombre" : "con nombre");

        tecla(Qt::Key_F10, Qt::ShiftModifier);
        QMenu* menu = f.findChild<QMenu*>("PMenuOpciones");
        ASSERT_TRUE(menu && menu->isVisible());
        for (QAction* a : menu->actions())
            entradas << a->text() + "|" + a->shortcut().toString();
        QTest::keyClick(menu, Qt::Key_Down);   // "F2 &Buscar"
        QTest::keyClick(menu, Qt::Key_Down);   // "Guardar"
        QTest::keyClick(menu, Qt::Key_Return);
        ASSERT_FALSE(menu->isVisible());
        // "Termina" from the grid leaves it for the box; from the box it closes
        f.GridComponentes->setFocus();
        tecla(Qt::Key_Menu);
        ASSERT_TRUE(menu->isVisible());
        QTest::keyClick(menu, Qt::Key_Up);
        QTest::keyClick(menu, Qt::Key_Return);
        enCaja = QApplication::focusWidget() == f.edtBuscar;
        tecla(Qt::Key_Menu);
        ASSERT_TRUE(menu->isVisible());
        QTest::keyClick(menu, Qt::Key_Up);
        QTest::keyClick(menu, Qt::Key_Return);
        abierta = f.isVisible();
    });
    script.Modal([](QDialog& d) {
        // 1003 searched, then taken from the grid by Enter
        auto& b = static_cast<TFrmBuscaArticulos&>(d);
        b.edtBuscar->clear();
        QTest::keyClicks(b.edtBuscar, "1003");
        QTest::keyClick(b.edtBuscar, Qt::Key_Return);
        QTest::keyClick(b.edtBuscar, Qt::Key_Down);
        QTest::keyClick(b.GridArticulos, Qt::Key_Return);
        return ui::testing::DialogResult;
    });
    EditaComponentes();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(columnaAlEntrar, 0);
    EXPECT_EQ(columnaTrasF2, 2);
    EXPECT_EQ(tras2, "1003 1 con nombre");
    EXPECT_EQ(entradas, (QStringList{"F2 &Buscar|F2", "Guardar|F10", "Termina|"}));
    EXPECT_EQ(Componentes1(), "1001|||2|5 1003|||1|" +
                                  test::Valor("select precio+0 from articulos_componentes where "
                                              "cod_articulo_base='KIT1' and cod_componente='1003'")
                                      .toString() +
                                  " 1005|||1|5");
    EXPECT_TRUE(enCaja);
    EXPECT_FALSE(abierta);
}

// One rule for a kit everywhere: 'I', 'P' and 'S' make one; 'N' and a blank
// mark (the seed's) do not. So a demo article, typed into the new row by its
// keys, is taken as a component and saved.
TEST_F(Componentes, OnlyAKitsMarkMakesAKit)
{
    const struct {
        const char* marca;
        bool kit;
    } casos[] = {{"N", false}, {"", false}, {"P", true}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.marca);
        Ejecuta(QString("update articulos_maestro set tiene_componentes='%1' where cod_articulo='KIT1'")
                    .arg(caso.marca));
        Script script;
        QString kit = "?";
        Edita(script, [&](TfrmEditaComponentes& f) {
            QTest::keyClicks(f.edtBuscar, "KIT1");
            QTest::keyClick(f.edtBuscar, Qt::Key_Return);
            kit = f.Kit;
        });
        if (!caso.kit)
            Cierra(script);
        EditaComponentes();
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_EQ(kit, caso.kit ? "KIT1" : "");
        const QStringList avisos = Avisos(script);
        const bool rehusado = avisos.size() == 1 && avisos[0].contains("Artículo KIT1 PAQUETE FIESTA") &&
                              avisos[0].contains("no esta programado para tener componentes");
        EXPECT_TRUE(caso.kit ? avisos.isEmpty() : rehusado) << avisos.join('|').toStdString();
    }
    ASSERT_EQ(test::Valor("select tiene_componentes from articulos_maestro where cod_articulo='1003'").toString(),
              "");
    Script script;
    QString fila;
    Edita(script, [&](TfrmEditaComponentes& f) {
        ASSERT_TRUE(Activa(f));
        QTest::keyClicks(f.edtBuscar, "KIT1");
        QTest::keyClick(f.edtBuscar, Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), f.GridComponentes);
        // each key to the focused widget: the first one opens the cell's editor
        for (const char* c = "1003"; *c; ++c)
            QTest::keyClick(QApplication::focusWidget(), *c);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        const data::DataSet& c = *f.DataGridComponentes;
        fila = c.FieldByName("CodArticulo").AsString() + " " + c.FieldByName("Nombre").AsString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    });
    EditaComponentes();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(Avisos(script), QStringList{});
    EXPECT_EQ(fila, "1003 PAN");
    EXPECT_EQ(test::Valor("select group_concat(cod_componente order by cod_componente) from "
                          "articulos_componentes where cod_articulo_base='KIT1'")
                  .toString(),
              "1001,1003,1005");
}

// Tab and Shift+Tab check the row first: one that passes with its article
// lets the grid move the cell, one without an article keeps it. Typing over
// the code of a saved row is refused with its notice.
TEST_F(Componentes, TabMovesTheCellOnlyAfterACheckedRow)
{
    Script script;
    QStringList celdas;
    QString primera;
    Edita(script, [&](TfrmEditaComponentes& f) {
        ASSERT_TRUE(Activa(f));
        const auto tecla = [](int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), m);
        };
        const auto teclea = [](const char* texto) {
            for (const char* c = texto; *c; ++c)
                QTest::keyClick(QApplication::focusWidget(), *c);
        };
        const auto celda = [&f] {
            const QModelIndex i = f.GridComponentes->currentIndex();
            return QString("%1,%2 %3").arg(i.row()).arg(i.column())
                .arg(f.DataGridComponentes->FieldByName("Nombre").AsString());
        };
        QTest::keyClicks(f.edtBuscar, "KIT1");
        tecla(Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), f.GridComponentes);
        tecla(Qt::Key_Tab);   // the new row, still without an article
        celdas << celda();
        teclea("1003");
        tecla(Qt::Key_Tab);
        celdas << celda();
        tecla(Qt::Key_Backtab, Qt::ShiftModifier);
        celdas << celda();
        // over the first row's code
        f.GridComponentes->setCurrentIndex(f.GridComponentes->model()->index(0, 0));
        teclea("1005");
        tecla(Qt::Key_Return);
        primera = f.DataGridComponentes->RowValue(0, f.DataGridComponentes->FieldByName("CodArticulo").Index())
                      .toString();
    });
    Cierra(script);        // the notice
    script.Modal(2);       // leaving the grid without saving
    EditaComponentes();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(celdas, (QStringList{"2,0 ", "2,1 PAN", "2,0 PAN"}));
    EXPECT_EQ(Avisos(script), QStringList{"Para cambiar este artículo, primero elimine el renglón"});
    EXPECT_EQ(primera, "1001");
}

// F2 in the grid takes a component from the whole catalogue, also before a
// kit is on screen; from the article box it offers the kits alone.
TEST_F(Componentes, F2SearchesKitsFromTheBoxAndComponentsFromTheGrid)
{
    Ejecuta("update articulos_maestro set activo='S' where cod_articulo='KIT1'");
    Script script;
    QStringList listaKits;
    QString filtroRejilla = "?", fila, kit = "?";
    Edita(script, [&](TfrmEditaComponentes& f) {
        ASSERT_TRUE(Activa(f));
        ASSERT_EQ(QApplication::focusWidget(), f.edtBuscar);
        QTest::keyClick(f.edtBuscar, Qt::Key_F2);
        ASSERT_TRUE(Activa(f));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), f.GridComponentes);
        QTest::keyClick(f.GridComponentes, Qt::Key_F2);
        ASSERT_TRUE(Activa(f));
        kit = f.Kit;
        const data::DataSet& c = *f.DataGridComponentes;
        fila = c.FieldByName("CodArticulo").AsString() + " " + c.FieldByName("Nombre").AsString();
    });
    script.Modal([&](QDialog&) {
        const data::DataSet& a = *DMComun->DataArticulos;
        for (int i = 0; i < a.RecordCount(); ++i)
            listaKits << a.RowValue(i, a.FieldByName("cod_articulo").Index()).toString();
        return int(QDialog::Rejected);
    });
    script.Modal([&](QDialog& d) {
        filtroRejilla = gFiltroBuscaArticulos;
        auto& b = static_cast<TFrmBuscaArticulos&>(d);
        b.edtBuscar->clear();
        QTest::keyClicks(b.edtBuscar, "1003");
        QTest::keyClick(b.edtBuscar, Qt::Key_Return);
        QTest::keyClick(b.edtBuscar, Qt::Key_Down);
        QTest::keyClick(b.GridArticulos, Qt::Key_Return);
        return ui::testing::DialogResult;
    });
    script.Modal(2);   // leaving the grid without saving
    EditaComponentes();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    // the demo articles, their marks blank, are no kits
    EXPECT_TRUE(listaKits.contains("KIT1")) << listaKits.join(' ').toStdString();
    EXPECT_EQ(listaKits.filter(QRegularExpression("^10\\d\\d$")), QStringList{});
    EXPECT_EQ(filtroRejilla, "");
    EXPECT_EQ(kit, "");
    EXPECT_EQ(fila, "1003 PAN");
}

// A kit chosen by F2 from the article box goes into the grid; F2 there
// offers the whole catalogue, not the kits of the box's search again.
TEST_F(Componentes, F2InTheGridAfterAKitChosenByF2SearchesEveryArticle)
{
    Ejecuta("update articulos_maestro set activo='S' where cod_articulo='KIT1'");
    Script script;
    QString filtroRejilla = "?", kit, fila;
    QStringList listaRejilla;
    Edita(script, [&](TfrmEditaComponentes& f) {
        ASSERT_TRUE(Activa(f));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        ASSERT_TRUE(Activa(f));
        kit = f.Kit;
        ASSERT_EQ(QApplication::focusWidget(), f.GridComponentes);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        ASSERT_TRUE(Activa(f));
        const data::DataSet& c = *f.DataGridComponentes;
        fila = c.FieldByName("CodArticulo").AsString() + " " + c.FieldByName("Nombre").AsString();
    });
    // the kit from the box's search, which lists the kits alone
    script.Modal([&](QDialog& d) {
        auto& b = static_cast<TFrmBuscaArticulos&>(d);
        QTest::keyClick(b.edtBuscar, Qt::Key_Down);
        QTest::keyClick(b.GridArticulos, Qt::Key_Return);
        return ui::testing::DialogResult;
    });
    // a component from the grid's
    script.Modal([&](QDialog& d) {
        filtroRejilla = gFiltroBuscaArticulos;
        auto& b = static_cast<TFrmBuscaArticulos&>(d);
        b.edtBuscar->clear();
        QTest::keyClicks(b.edtBuscar, "1003");
        QTest::keyClick(b.edtBuscar, Qt::Key_Return);
        const data::DataSet& a = *DMComun->DataArticulos;
        for (int i = 0; i < a.RecordCount(); ++i)
            listaRejilla << a.RowValue(i, a.FieldByName("cod_articulo").Index()).toString();
        QTest::keyClick(b.edtBuscar, Qt::Key_Down);
        QTest::keyClick(b.GridArticulos, Qt::Key_Return);
        return ui::testing::DialogResult;
    });
    script.Modal(2);   // leaving the grid without saving
    EditaComponentes();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(kit, "KIT1");
    EXPECT_EQ(filtroRejilla, "");
    EXPECT_TRUE(listaRejilla.contains("1003")) << listaRejilla.join(' ').toStdString();
    EXPECT_EQ(fila, "1003 PAN");
}

// A component typed into the new row and left by Enter, Tab, a click on
// another row or not at all before F10 (a change made before has F10
// enabled): an unknown article, one the kit holds already and the kit
// itself are refused and never saved; an article is checked (its name and
// price come) and saved with the others.
TEST_F(Componentes, AComponentIsCheckedHoweverItsCellIsLeft)
{
    enum Salida { Enter, Tab, Clic, Ninguna };
    const struct {
        const char* codigo;
        const char* guardados;
        QStringList avisos;
    } codigos[] = {
        {"1003", "1001,1003,1005", {}},
        {"9999", "1001,1005", {"Código 9999 no existente"}},
        {"1005", "1001,1005", {}},   // the row goes, the cursor to the one it repeats
        {"KIT1", "1001,1005", {"No se permite registrar un artículo con componentes dentro de otro"}},
    };
    for (const Salida salida : {Enter, Tab, Clic, Ninguna}) {
        for (const auto& caso : codigos) {
            SCOPED_TRACE(QString("salida %1, %2").arg(int(salida)).arg(caso.codigo).toStdString());
            Ejecuta("delete from articulos_componentes where cod_articulo_base='KIT1'");
            Ejecuta("insert into articulos_componentes (cod_articulo_base, cod_componente, "
                    "cod_compo_atributo1, cod_compo_atributo2, cantidad, precio) values "
                    "('KIT1','1001','','',2,5),('KIT1','1005','','',1,5)");
            Script script;
            QString nombre;
            Edita(script, [&](TfrmEditaComponentes& f) {
                ASSERT_TRUE(Activa(f));
                // each key to the dialog's focus, the dialog active again after a notice
                const auto tecla = [&f](int k) {
                    QApplication::setActiveWindow(&f);
                    QTest::keyClick(f.focusWidget(), Qt::Key(k));
                };
                QTest::keyClicks(f.edtBuscar, "KIT1");
                QTest::keyClick(f.edtBuscar, Qt::Key_Return);
                ASSERT_EQ(QApplication::focusWidget(), f.GridComponentes);
                ASSERT_EQ(f.GridComponentes->currentIndex().row(), 2);
                f.btnGuardar->setEnabled(true);
                for (const char* c = caso.codigo; *c; ++c)
                    QTest::keyClick(QApplication::focusWidget(), *c);
                if (salida == Enter) {
                    tecla(Qt::Key_Return);
                } else if (salida == Tab) {
                    tecla(Qt::Key_Tab);
                } else if (salida == Clic) {
                    const QRect r = f.GridComponentes->visualRect(f.GridComponentes->model()->index(0, 0));
                    QTest::mouseClick(f.GridComponentes->viewport(), Qt::LeftButton, {}, r.center());
                }
                QApplication::processEvents();
                tecla(Qt::Key_F10);
                QApplication::processEvents();
                const data::DataSet& c = *f.DataGridComponentes;
                for (int fila = 0; fila < c.RecordCount(); ++fila)
                    if (c.RowValue(fila, c.FieldByName("CodArticulo").Index()).toString() == "1003")
                        nombre = c.RowValue(fila, c.FieldByName("Nombre").Index()).toString();
                // the change made up above is not asked about on leaving
                f.btnGuardar->setEnabled(false);
            });
            for (int i = 0; i < caso.avisos.size(); ++i)
                Cierra(script);
            EditaComponentes();
            EXPECT_TRUE(script.Done()) << script.Report().toStdString();
            EXPECT_EQ(Avisos(script), caso.avisos);
            EXPECT_EQ(test::Valor("select group_concat(cod_componente order by cod_componente) from "
                                  "articulos_componentes where cod_articulo_base='KIT1'")
                          .toString(),
                      caso.guardados);
            EXPECT_EQ(nombre, QString(caso.codigo) == "1003" ? "PAN" : "");
        }
    }
}

// The kit typed into the search box and left by Enter, Tab, a click on the
// grid or not at all before F10: a kit is loaded the same every way, an
// unknown code is refused with one notice and stays in the box.
TEST_F(Componentes, AKitCodeIsLookedUpHoweverItsBoxIsLeft)
{
    enum Salida { Enter, Tab, Clic, Ninguna };
    const struct {
        const char* codigo;
        const char* kit;
        QStringList avisos;
    } codigos[] = {
        {"KIT1", "KIT1", {}},
        {"9999", "", {"Código 9999 no existente"}},
    };
    for (const Salida salida : {Enter, Tab, Clic, Ninguna}) {
        for (const auto& caso : codigos) {
            SCOPED_TRACE(QString("salida %1, %2").arg(int(salida)).arg(caso.codigo).toStdString());
            Script script;
            QString kit = "?", caja, seleccion;
            Edita(script, [&](TfrmEditaComponentes& f) {
                ASSERT_TRUE(Activa(f));
                QTest::keyClicks(f.edtBuscar, caso.codigo);
                if (salida == Enter) {
                    QTest::keyClick(f.edtBuscar, Qt::Key_Return);
                } else if (salida == Tab) {
                    QTest::keyClick(f.edtBuscar, Qt::Key_Tab);
                } else if (salida == Clic) {
                    QTest::mouseClick(f.GridComponentes->viewport(), Qt::LeftButton, {},
                                      f.GridComponentes->viewport()->rect().center());
                } else {
                    QTest::keyClick(f.edtBuscar, Qt::Key_F10);
                }
                QApplication::processEvents();
                kit = f.Kit;
                caja = f.edtBuscar->text();
                seleccion = f.edtBuscar->selectedText();
            });
            for (int i = 0; i < caso.avisos.size(); ++i)
                Cierra(script);
            EditaComponentes();
            EXPECT_TRUE(script.Done()) << script.Report().toStdString();
            EXPECT_EQ(Avisos(script), caso.avisos);
            EXPECT_EQ(kit, caso.kit);
            if (caso.avisos.isEmpty()) {
                EXPECT_TRUE(caja.startsWith("KIT1 ")) << caja.toStdString();
            } else {
                EXPECT_EQ(caja, caso.codigo);
                // refused as the box is left by Tab or a click, the text
                // stays but loses its selection (as in the other windows
                // whose check runs on leaving)
                if (salida == Enter || salida == Ninguna) {
                    EXPECT_EQ(seleccion, caso.codigo);
                }
            }
        }
    }
}
