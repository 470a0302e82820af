// The three listings of a stock-taking as text, one golden case each
// (tests/backoffice/articles/conteo/casos): the general listing with "=  0",
// the comparative one with an article only in count 2 and with the
// uncounted rows, and the stock-taking sheet with two filters.
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "support/TextosEncimados.h"
#include "backoffice/articles/CvnListadosConteo.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/util/CvnReloj.h"
#include "core/search/CvnCatUtilerias.h"
#include "platform/ui/DialogScript.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Query.h"
#include "platform/report/Output.h"
#include "support/CasosDorados.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloSembrado.h"

namespace {

// Seeds eight articles and two counts, runs the statement of each listing against the database and
// compares the printed text with the case's stored file. The fixture fixes branch, clock, names
// and rows; the parameterised test picks statement and builder by the case's "tipo", opens the
// query and hands it to the builder. A second fixture adds the catalogue module and drives the
// sheet's window by keyboard, with the modal search answered from a script. Both tests return
// early when dm is null.
const QDateTime kFecha(QDate(2024, 6, 3), QTime(9, 30));

// Empty because ModuloSembrado takes a seeding function, while the rows here are written afresh by
// SetUp for each test.
void SiembraListados() {}

class Listados : public test::ModuloSembrado<SiembraListados>, public ::testing::WithParamInterface<test::CasoDorado> {
protected:
    void SetUp() override
    {
        gSucursal = "001";
        Reloj.Ahora = [] { return QDateTime(QDate(2024, 6, 3), QTime(18, 0)); };
        ModuloSembrado::SetUp();
        if (!dm)
            return;
        dm->CargaGenerales();
        // Set after CargaGenerales, so nothing it loads can replace the names the stored texts
        // expect.
        gNombreSucursal = "CENTRO";
        gNombreEmpresa = "TIENDA DE PRUEBA";
        for (const char* t : {"conteos_maestro", "conteos_detalle"})
            ASSERT_EQ(test::Exec(QString("delete from ") + t), "");
        // A code added to the articles below must also join both of these lists, or its rows from
        // an earlier test could clash with the new ones.
        ASSERT_EQ(test::Exec("delete from articulos_existencias where cod_articulo in ('001','050','200','LA','LB','LC','LD','LE')"), "");
        ASSERT_EQ(test::Exec("delete from articulos_maestro where cod_articulo in ('001','050','200','LA','LB','LC','LD','LE')"), "");
        struct A {
            const char* codigo;
            double existencia;
            const char* loc;
        };
        // LE has no stock and only 200 has a location; 001, 050, 200, LD and LE get no count
        // below, so they are the uncounted rows.
        for (const A& a : {A{"001", 2, ""}, A{"050", 3, ""}, A{"200", 1, "AZ"}, A{"LA", 6, ""}, A{"LB", 2, ""},
                           A{"LC", 4, ""}, A{"LD", 4, ""}, A{"LE", 0, ""}}) {
            ASSERT_EQ(test::InsertaFila("articulos_maestro", {{"cod_articulo", a.codigo}, {"inventariable", "S"},
                                                              {"descripcion_larga", QString("ARTICULO ") + a.codigo}}),
                      "");
            ASSERT_EQ(test::InsertaFila("articulos_existencias", {{"cod_articulo", a.codigo}, {"sucursal", "001"},
                                                                  {"existencia", a.existencia}, {"precio_venta", 12.5},
                                                                  {"loc_fisica1", a.loc}}),
                      "");
        }
        struct L {
            int conteo;
            const char* articulo;
            double cantidad, existencia;
        };
        // LA is counted as 0 and then 3 against a stock of 6, LB matches its 2, and LC has 5
        // against 4: a shortage, an exact count and a surplus.
        for (const L& l : {L{1, "LA", 0, 6}, L{2, "LA", 3, 6}, L{1, "LB", 2, 2}, L{2, "LC", 5, 4}})
            ASSERT_EQ(test::InsertaFila("conteos_detalle", {{"sucursal", "001"}, {"fecha", kFecha}, {"conteo", l.conteo},
                                                            {"cod_articulo", l.articulo}, {"cantidad", l.cantidad},
                                                            {"existencia", l.existencia}}),
                      "");
    }
    void TearDown() override
    {
        // Drops the fixed clock so that it does not outlive the test.
        Reloj = {};
        ModuloSembrado::TearDown();
    }
};

TEST_P(Listados, ImprimeLoEsperado)
{
    if (!dm)
        return;
    const test::CasoDorado& caso = GetParam();
    const QMap<QString, QString> p = caso.Parametros();
    const QString tipo = p.value("tipo");
    QString sql;
    // Each branch sets statement and builder as a pair. The variables c and filtros are declared
    // out here because the lambdas hold them by reference until arma runs, after the branches have
    // ended.
    std::function<report::Document(data::Query&)> arma;
    TComparativoConteo c;
    QList<TFiltroToma> filtros;
    if (tipo == "general") {
        const int filtro = p.value("filtro").toInt();
        sql = SentenciaGeneralConteo(data::Kind::MySql, "001", kFecha, filtro);
        // Captured by value: filtro ends with this block, before arma is called.
        arma = [filtro](data::Query& q) { return ListadoGeneralConteo(q, kFecha, filtro); };
    } else if (tipo == "comparativo") {
        c.sucursal = "001";
        c.fecha = kFecha;
        c.filtro = p.value("filtro").toInt();
        c.noContados = p.value("no_contados") == "S";
        // Only an absent or empty "desde" turns this on; "hasta" has no part in it.
        c.todos = p.value("desde").isEmpty();
        c.desde = p.value("desde");
        c.hasta = p.value("hasta");
        sql = SentenciaComparativoConteo(data::Kind::MySql, c);
        arma = [&c](data::Query& q) { return ListadoComparativoConteo(q, c); };
    } else {
        // Filters are split at semicolons and their four fields at commas: "a,b,c,d;e" gives a, b,
        // c, d and then e with three empty fields. An absent "filtros" still appends one filter of
        // empty fields, since split keeps empty parts.
        for (const QString& f : p.value("filtros").split(';'))
            filtros.append({f.section(',', 0, 0), f.section(',', 1, 1), f.section(',', 2, 2), f.section(',', 3, 3)});
        sql = SentenciaTomaInventario(data::Kind::MySql, "001", filtros, false);
        arma = [&filtros](data::Query& q) { return ListadoTomaInventario(q, filtros); };
    }
    data::Query q(dm->Conexion0());
    q.SetSQL(sql);
    ASSERT_TRUE(q.Open()) << q.LastError().toStdString() << "\n" << sql.toStdString();
    const report::Document documento = arma(q);
    EXPECT_TRUE(caso.Compara("listado.txt", report::TextOf(documento).toUtf8()));
    // no title or figure printed over another
    const QStringList encimados = test::TextosEncimados(documento);
    EXPECT_TRUE(encimados.isEmpty()) << encimados.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Casos, Listados, test::CasosDorados("backoffice/articles/conteo"), test::NombreCasoDorado);

// The sheet's window fills its ranges through the catalogue module, which
// the listings alone never need.
class HojaTeclas : public Listados {
protected:
    // Tests on this fixture use TEST_F and so have no parameter: nothing here may call GetParam().
    void SetUp() override
    {
        Listados::SetUp();
        if (dm)
            dmCorvanta = test::ConectaDMCorvanta();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp; dmCorvanta is still null here if dm was.
        test::DescartaDMCorvanta(dmCorvanta);
        Listados::TearDown();
    }
    std::unique_ptr<TDMCorvanta> dmCorvanta;
};

// F2 in the stock-taking sheet's range on a location kind opens the search
// of "Localizaciones" on that location's column and puts the code alone.
TEST_F(HojaTeclas, F2EnUnaLocalizacionLaBusca)
{
    ASSERT_EQ(test::Exec("update articulos_existencias set loc_fisica2 = 'Q9' where cod_articulo = '200'"), "");
    if (!dm)
        return;
    TfrmInventarioRepInventario d;
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    struct Caso {
        int item;
        const char* clave;
    };
    // Article 200 holds both codes, AZ in loc_fisica1 and Q9 in loc_fisica2, so the two turns tell
    // the columns apart.
    for (const Caso& c : {Caso{2, "AZ"}, Caso{3, "Q9"}}) {
        SCOPED_TRACE(c.item);
        // the kind chosen as the user does, so the ranges are filled for it
        auto* opcion = d.rgpClasificacion->findChild<QAbstractButton*>(QStringLiteral("Item%1").arg(c.item));
        ASSERT_TRUE(opcion);
        opcion->click();
        ASSERT_EQ(d.rgpClasificacion->ItemIndex(), c.item);
        // the search of the last turn has closed: the window manager gives
        // the sheet the keyboard again, the offscreen platform does not
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        d.cmbInicial->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), d.cmbInicial);
        QString titulo;
        ui::testing::Script script;
        // Queued before F2 is sent, because the key call does not return while the modal search is
        // open.
        script.Modal([&](QDialog& b) {
            titulo = b.windowTitle();
            auto* busca = qobject_cast<TFrmBuscaCatalogo*>(&b);
            if (!busca)
                return 0;
            // Looks through every cell, so the test does not depend on which column shows the
            // code.
            QAbstractItemModel* m = busca->GridDatos->model();
            for (int i = 0; i < m->rowCount(); ++i)
                for (int k = 0; k < m->columnCount(); ++k)
                    if (m->index(i, k).data().toString().trimmed() == c.clave)
                        busca->GridDatos->setCurrentIndex(m->index(i, k));
            busca->BtnAceptar->click();
            return ui::testing::DialogResult;
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_EQ(titulo, QString::fromUtf8("Búsqueda de Localizaciones"));
        EXPECT_EQ(d.cmbInicial->currentText(), c.clave);
    }
}

} // namespace
