// The catalogue purge page: filter lines, one work set per window, the stock
// pre-mark, the marks, and the purge in one transaction.
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

#include "backoffice/shell/CvnDepuracion.h"
#include "backoffice/shell/CvnDepuracionCatalogo.h"
#include "backoffice/shell/CvnDepuracionCatalogos.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnConsulta.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/FaultInjection.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/DialogScript.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloSembrado.h"

using depuracion::Campo;
using depuracion::Catalogo;
using depuracion::TFiltroDepuracion;
using ui::testing::Kind;
using ui::testing::Script;

namespace {

// --- filter lines (no database) -------------------------------------------------

const QList<Campo> kMaestro{{"cod_articulo", false}, {"cod_cate1", false}, {"fecha_alta", true},
                            {"nombre", false}, {"sucursal", false}};
const QList<Campo> kDetalle{{"existencia", false}, {"sucursal", false}, {"fecha_ultima_entrada", true}};

TEST(FiltroDepuracion, LinesQuoteTheirValuesAndNameOnlyKnownColumns)
{
    const struct {
        const char* nombre;
        Catalogo catalogo;
        bool detalle;
        const char* conector;
        const char* campo;
        const char* operador;
        const char* valor;
        const char* texto;   // empty: refused
    } casos[] = {
        {"fecha de cliente", Catalogo::Clientes, false, "OR", "fecha_alta", ">=", "31/01/2024",
         "WHERE (fecha_alta >= '2024/01/31')"},
        {"texto que no es fecha", Catalogo::Clientes, false, "AND", "fecha_alta", "=", "31/02/2024",
         "WHERE (fecha_alta = '')"},
        {"like con %", Catalogo::Articulos, false, "AND", "nombre", "like", "AGUA", "AND (m.nombre like '%AGUA%')"},
        {"fecha like", Catalogo::Articulos, true, "OR", "fecha_ultima_entrada", "like", "1/2/2024",
         "OR (d.fecha_ultima_entrada like '%2024/02/01%')"},
        {"comilla", Catalogo::Articulos, false, "AND", "nombre", "=", "x' OR '1'='1",
         "AND (m.nombre = 'x'' OR ''1''=''1')"},
        {"campo ajeno", Catalogo::Articulos, false, "AND", "existencia", "=", "1", ""},
        {"campo inventado", Catalogo::Articulos, true, "AND", "existencia; drop table x", "=", "1", ""},
        {"operador ajeno", Catalogo::Articulos, false, "AND", "nombre", "in", "1", ""},
        {"conector ajeno", Catalogo::Articulos, false, "AND NOT", "nombre", "=", "1", ""},
        {"sin dato", Catalogo::Articulos, false, "AND", "", "=", "1", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        TFiltroDepuracion f;
        f.Inicia(c.catalogo, kMaestro, kDetalle);
        QString mensaje;
        const bool ok = f.Agrega(c.detalle, c.conector, c.campo, c.operador, c.valor, mensaje);
        EXPECT_EQ(ok, QString(c.texto) != "") << mensaje.toStdString();
        if (ok) {
            EXPECT_EQ(f.Textos(), QStringList{c.texto});
        } else {
            EXPECT_TRUE(f.Vacio());
            EXPECT_FALSE(mensaje.isEmpty());
        }
    }
    TFiltroDepuracion f;
    f.Inicia(Catalogo::Articulos, kMaestro, kDetalle);
    QString mensaje;
    EXPECT_FALSE(f.Agrega(false, "AND", "", "=", "1", mensaje));
    EXPECT_EQ(mensaje, "No hay dato y/o valor por agregar");
}

TEST(FiltroDepuracion, LinesFormOneGroupAndTheBranchLineIsTheStockOne)
{
    TFiltroDepuracion f;
    f.Inicia(Catalogo::Articulos, kMaestro, kDetalle);
    QString m;
    ASSERT_TRUE(f.Agrega(false, "OR", "cod_cate1", "=", "A", m));
    EXPECT_FALSE(f.TieneLineaSucursal());
    ASSERT_TRUE(f.Agrega(false, "OR", "sucursal", "=", "001", m));   // the master's, not the stock's
    EXPECT_FALSE(f.TieneLineaSucursal());
    ASSERT_TRUE(f.Agrega(true, "AND", "sucursal", "=", "001", m));
    EXPECT_TRUE(f.TieneLineaSucursal());
    // an OR never escapes the join of the statement
    EXPECT_EQ(f.Condicion(), "((m.cod_cate1 = 'A') OR (m.sucursal = '001') AND (d.sucursal = '001'))");
    EXPECT_TRUE(depuracion::SqlSeleccion(data::Kind::MySql, Catalogo::Articulos, "w", f.Condicion())
                    .endsWith(" AND d.cod_atributo2= '' AND " + f.Condicion()));

    TFiltroDepuracion c;
    c.Inicia(Catalogo::Clientes, kMaestro, {});
    ASSERT_TRUE(c.Agrega(false, "AND", "sucursal", "=", "002", m));
    ASSERT_TRUE(c.Agrega(false, "OR", "nombre", "=", "X", m));
    EXPECT_TRUE(c.TieneLineaSucursal());
    EXPECT_EQ(c.Textos(), (QStringList{"WHERE (sucursal = '002')", "OR (nombre = 'X')"}));
    EXPECT_EQ(c.Condicion(), "((sucursal = '002') OR (nombre = 'X'))");
}

// SQL Server keeps its own forms of the joined statements, each naming the window.
TEST(FiltroDepuracion, SqlServerFormsNameTheWindow)
{
    const auto k = data::Kind::SqlServer;
    EXPECT_EQ(depuracion::SqlMarcaConExistencia(k, "W:1:1"),
              " UPDATE articulos_depuracion SET se_depura = 'N' FROM articulos_depuracion ad, "
              "articulos_existencias ae WHERE ad.cod_articulo = ae.cod_articulo AND existencia <> 0 "
              "AND ad.id_seleccion = 'W:1:1'");
    EXPECT_TRUE(depuracion::SqlSeleccion(k, Catalogo::Articulos, "W:1:1", "((m.cod_cate1 = 'A'))")
                    .startsWith("set dateformat ymd INSERT INTO articulos_depuracion (id_seleccion, "
                                "cod_articulo, se_depura) SELECT DISTINCT 'W:1:1', m.cod_articulo, 'S'"));
    const auto articulos = depuracion::PasosDepuracion(k, Catalogo::Articulos, "W:1:1");
    ASSERT_EQ(articulos.size(), 13);
    EXPECT_EQ(articulos[0].sql, " DELETE FROM articulos_series WHERE cod_articulo in (SELECT cod_articulo "
                                "FROM articulos_depuracion WHERE se_depura = 'S' AND id_seleccion = 'W:1:1')");
    EXPECT_EQ(articulos[11].mensaje, "No se realizó la depuración de conteos detalle");
    const auto clientes = depuracion::PasosDepuracion(k, Catalogo::Clientes, "W:1:1");
    ASSERT_EQ(clientes.size(), 5);
    EXPECT_EQ(clientes[0].sql,
              " DELETE clientes_puntos FROM clientes_puntos p, clientes c, clientes_depuracion d WHERE "
              "p.tarjeta_cf = c.tarjeta_cf AND c.numero_cliente = d.numero_cliente AND c.sucursal = "
              "d.sucursal AND c.tarjeta_cf <> '' AND d.se_depura = 'S' AND d.id_seleccion = 'W:1:1'");
    for (const auto& p : clientes)
        EXPECT_TRUE(p.sql.contains("id_seleccion = 'W:1:1'")) << p.sql.toStdString();
}

// --- the page against the database -----------------------------------------------

void Inserta(const QString& tabla, const test::Valores& valores)
{
    ASSERT_EQ(test::InsertaFila(tabla, valores), "") << tabla.toStdString();
}

void SiembraDepuracion()
{
    // the head office is branch 000
    if (test::Valor("select count(*) from generales").toInt() == 0)
        Inserta("generales", {{"sucursal_matriz", "000"}});
    ASSERT_EQ(test::Exec("update generales set sucursal_matriz = '000'"), "");
    ASSERT_EQ(test::Exec("delete from fun_funciones where id_funcion in (278, 279)"), "");
    for (int f : {278, 279})
        Inserta("fun_funciones", {{"id_funcion", f}, {"descripcion", "Depura"}, {"con_clave", "N"}});
}

class DepuracionCatalogo : public test::ModuloSembrado<SiembraDepuracion> {
protected:
    // The window's part the page needs: its status panels and its close.
    class Ventana : public QWidget, public TDepuracionCatalogos {
    public:
        Ventana()
        {
            auto* pagina = new QWidget(this);
            (new QVBoxLayout(this))->addWidget(pagina);
            CreaPaginaCatalogos(this, pagina);
            PreparaFiltrosArticulos();
            resize(900, 700);
            show();
        }
        ~Ventana() override { CatalogosCierra(); }
        QString paneles[2];
        bool cerrada = false;

    protected:
        void PanelEstado(int panel, const QString& texto) override { paneles[panel] = texto; }
        void CierraVentana() override { cerrada = true; }
    };

    void SetUp() override
    {
        gSucursal = QStringLiteral("001");
        gUsuario = QStringLiteral("00");
        ModuloSembrado::SetUp();
        if (!dm)
            return;
        dmCorvanta = test::ConectaDMCorvanta();
        ASSERT_TRUE(dmCorvanta);
        for (const char* t : {"articulos_maestro", "articulos_existencias", "movimientos_detalle",
                              "conteos_detalle", "provedores_costos", "clientes", "clientes_puntos",
                              "clientes_cobrar_maestro", "clientes_cobrar_detalle",
                              "cambios_costos_detalle", "articulos_depuracion", "clientes_depuracion"})
            ASSERT_EQ(test::Exec(QString("delete from ") + t), "") << t;
        // DP1 has stock in one branch; DP2 none; DP3 is of another category
        for (auto [a, cat] : {std::pair{"DP1", "DPC"}, {"DP2", "DPC"}, {"DP3", "OTR"}}) {
            Inserta("articulos_maestro", {{"cod_articulo", a}, {"cod_cate1", cat}, {"descripcion_larga", a}});
            for (const char* s : {"001", "002"})
                Inserta("articulos_existencias",
                        {{"cod_articulo", a}, {"sucursal", s},
                         {"existencia", QString(a) == "DP1" && QString(s) == "001" ? 5 : 0}});
            Inserta("movimientos_detalle", {{"id_movimiento", 1}, {"sucursal", "001"},
                                            {"id_articulo", QString(a).right(1).toInt()},
                                            {"codigo_articulo", a}});
            Inserta("conteos_detalle", {{"sucursal", "001"}, {"conteo", 1}, {"cod_articulo", a}});
            Inserta("provedores_costos", {{"cod_articulo_base", a}, {"cod_provedor", "P1"}});
        }
        // customer 15 in two branches, each with its card, account and changes
        for (auto [s, alta] : {std::pair{"001", "2024-02-10"}, {"002", "2024-01-05"}}) {
            const QString tarjeta = QString("T15-") + s;
            Inserta("clientes", {{"numero_cliente", 15}, {"sucursal", s}, {"nombre", QString("CLIENTE ") + s},
                                 {"tarjeta_cf", tarjeta}, {"fecha_alta", alta}});
            Inserta("clientes_puntos", {{"tarjeta_cf", tarjeta}, {"sucursal_opera", s}, {"id_movimiento", 1}});
            Inserta("clientes_cobrar_maestro", {{"sucursal", s}, {"numero_cliente", 15},
                                                {"sucursal_cliente", s}, {"id_movim_opera", 1}});
            Inserta("clientes_cobrar_detalle", {{"sucursal", s}, {"numero_cliente", 15},
                                                {"sucursal_cliente", s}, {"id_movim_opera", 1}});
            Inserta("cambios_costos_detalle", {{"sucursal", s}, {"cod_articulo", "DP1"},
                                               {"num_cliente", 15}, {"suc_cliente", s}});
        }
        Inserta("clientes", {{"numero_cliente", 16}, {"sucursal", "001"}, {"nombre", "OTRO"},
                             {"fecha_alta", "2023-06-01"}});
    }
    void TearDown() override
    {
        data::SetStatementFault({});
        test::DescartaDMCorvanta(dmCorvanta);
        ModuloSembrado::TearDown();
    }

    // A line through the page's boxes as the user adds it.
    static void Linea(TDepuracionCatalogos& v, bool detalle, const QString& campo, const QString& operador,
                      const QString& valor, const QString& conector = "AND")
    {
        QComboBox* c = detalle ? v.cmbFiltroCampoD1 : v.cmbFiltroCampoM1;
        c->setCurrentIndex(c->findText(campo));
        ASSERT_GE(c->currentIndex(), 0) << campo.toStdString();
        (detalle ? v.cmbFiltroOperadorDetalle : v.cmbFiltroOperadorMaestro)->setCurrentText(operador);
        (detalle ? v.cmbFiltroCondicionDetalle : v.cmbFiltroCondicionMaestro)->setCurrentText(conector);
        (detalle ? v.edtFiltroValorD1 : v.edtFiltroValorM1)->setText(valor);
        QTest::mouseClick(detalle ? v.btnFiltroDetalle : v.btnFiltroMaestro, Qt::LeftButton);
    }
    // The rows of the list: key (and branch) with the mark.
    static QStringList Lista(TDepuracionCatalogos& v)
    {
        QStringList r;
        data::Query& q = *v.qryDatosDepura;
        if (!q.Active())
            return r;
        const bool articulos = v.Modo() == Catalogo::Articulos;
        for (int i = 0; i < q.RecordCount(); ++i)
            r << q.RowValue(i, q.FieldByName(articulos ? "cod_articulo" : "numero_cliente").Index()).toString() +
                     "/" + q.RowValue(i, q.FieldByName("sucursal").Index()).toString() + "=" +
                     q.RowValue(i, 0).toString();
        return r;
    }
    static QStringList Avisos(const Script& s)
    {
        QStringList r;
        for (const auto& rec : s.Records())
            r << rec.text.trimmed();
        return r;
    }
    static int Cuenta(const QString& sql) { return test::Valor(sql).toInt(); }
    // The three questions answered to go on, then the notice.
    static void Confirma(Script& s) { s.Modal(6).Modal(6).Modal(7).Modal(1); }

    std::unique_ptr<TDMCorvanta> dmCorvanta;
};

TEST_F(DepuracionCatalogo, FilterIsRequiredAndTheHeadOfficeNeedsABranchLine)
{
    Ventana v;
    Script s;
    s.Modal(1);
    QTest::mouseClick(v.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(Avisos(s), QStringList{"Debe agregar algún filtro para realizar la depuración."});

    gSucursal = "000";   // the head office
    Linea(v, false, "cod_cate1", "=", "DPC");
    EXPECT_EQ(v.memInstruccion->toPlainText(), "AND (m.cod_cate1 = 'DPC')");
    EXPECT_TRUE(v.memInstruccion->isReadOnly());
    s.Clear();
    s.Modal(1);
    QTest::mouseClick(v.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(Avisos(s), QStringList{"Debe agregar el filtro de la sucursal a depurar."});
    EXPECT_FALSE(v.qryDatosDepura->Active());

    Linea(v, true, "sucursal", "=", "002");
    s.Clear();
    QTest::mouseClick(v.BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(s.Records().isEmpty()) << s.Report().toStdString();
    // one work row per article; every stock row of it listed with that mark
    EXPECT_EQ(Lista(v), (QStringList{"DP1/001=N", "DP1/002=N", "DP2/001=S", "DP2/002=S"}));
    EXPECT_EQ(Cuenta("select count(*) from articulos_depuracion"), 2);
    EXPECT_TRUE(v.btnProcesar->isEnabled());
    v.dbgDatosEnter();
    EXPECT_EQ(v.paneles[0], "4 Registros");
    EXPECT_EQ(v.paneles[1], "F2 Buscar    F4 Cambia condición de Depurar Si o No");
    EXPECT_EQ(v.dsDatosDepura->headerData(0, Qt::Horizontal).toString(), "Depurar Si o No");

    // a title sorts by its column, descending first
    v.dbgDatosTitleClick(1);
    EXPECT_EQ(Lista(v), (QStringList{"DP2/001=S", "DP2/002=S", "DP1/001=N", "DP1/002=N"}));
    EXPECT_EQ(v.ColumnaOrden(), 1);
    v.dbgDatosTitleClick(2);   // existencia, ascending now
    EXPECT_EQ(Lista(v).last(), "DP1/001=N");
    EXPECT_EQ(v.DireccionOrden(), " ASC");
}

TEST_F(DepuracionCatalogo, ToggleChangesTheArticleInAllItsRowsAndTheWorkRow)
{
    Ventana v;
    Linea(v, false, "cod_cate1", "=", "DPC");
    QTest::mouseClick(v.BitBtn1, Qt::LeftButton);
    ASSERT_EQ(Lista(v), (QStringList{"DP1/001=N", "DP1/002=N", "DP2/001=S", "DP2/002=S"}));

    v.qryDatosDepura->SetRecNo(2);   // DP1's second row
    v.dbgDatosDblClick();
    EXPECT_EQ(Lista(v), (QStringList{"DP1/001=S", "DP1/002=S", "DP2/001=S", "DP2/002=S"}));
    EXPECT_EQ(v.qryDatosDepura->RecNo(), 2);
    EXPECT_EQ(test::Valor("select se_depura from articulos_depuracion where cod_articulo='DP1'").toString(), "S");

    // F4 over both rows of DP1 and one of DP2: each article toggles once
    v.dbgDatos->selectionModel()->clearSelection();
    for (int r : {0, 1, 3})
        v.dbgDatos->selectionModel()->select(v.dbgDatos->model()->index(r, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    v.dbgDatos->setFocus();
    QTest::keyClick(v.dbgDatos, Qt::Key_F4);
    EXPECT_EQ(Lista(v), (QStringList{"DP1/001=N", "DP1/002=N", "DP2/001=N", "DP2/002=N"}));
    EXPECT_EQ(Cuenta("select count(*) from articulos_depuracion where se_depura='N'"), 2);

    // sorted by the mark itself, every row selected: each article still once
    v.dbgDatosTitleClick(0);
    v.qryDatosDepura->SetRecNo(1);
    v.dbgDatosDblClick();   // DP1 (the first row) back to S, the list reorders
    v.dbgDatos->selectAll();
    v.MarcaRenglonesDepuracion();
    EXPECT_EQ(Cuenta("select count(*) from articulos_depuracion where se_depura='N'"), 1);
    QStringList marcas = Lista(v);
    marcas.sort();
    EXPECT_EQ(marcas, (QStringList{"DP1/001=N", "DP1/002=N", "DP2/001=S", "DP2/002=S"}));
}

TEST_F(DepuracionCatalogo, TwoWindowsSeeAndPurgeOnlyTheirOwnMarks)
{
    Ventana a, b;
    ASSERT_NE(a.IdSeleccion(), b.IdSeleccion());
    Linea(a, false, "cod_articulo", "=", "DP2");
    QTest::mouseClick(a.BitBtn1, Qt::LeftButton);
    Linea(b, false, "cod_cate1", "=", "OTR");
    Linea(b, false, "cod_articulo", "=", "DP2", "OR");
    QTest::mouseClick(b.BitBtn1, Qt::LeftButton);
    // B's selection neither emptied nor joined A's
    EXPECT_EQ(Lista(a), (QStringList{"DP2/001=S", "DP2/002=S"}));
    EXPECT_EQ(Lista(b), (QStringList{"DP2/001=S", "DP2/002=S", "DP3/001=S", "DP3/002=S"}));
    b.qryDatosDepura->SetRecNo(1);
    b.dbgDatosDblClick();   // B keeps DP2
    {
        // F2 looks up B's own articles only and goes to the one chosen
        Script s;
        s.Modal([](QDialog& d) {
            auto& f = static_cast<TfrmConsulta&>(d);
            EXPECT_EQ(f.DataSource->rowCount(), 2);
            f.DataSource->GetDataSet()->Locate("Clave", "DP3");
            return 1;
        });
        b.dbgDatos->setFocus();
        QTest::keyClick(b.dbgDatos, Qt::Key_F2);
        EXPECT_EQ(b.qryDatosDepura->FieldByName("cod_articulo").AsString(), "DP3");
        EXPECT_TRUE(s.Done()) << s.Report().toStdString();
    }
    EXPECT_EQ(Lista(a), (QStringList{"DP2/001=S", "DP2/002=S"}));

    Script s;
    Confirma(s);
    QTest::mouseClick(a.btnProcesar, Qt::LeftButton);
    EXPECT_EQ(Avisos(s).value(3), "Terminó la depuración del catálogo de artículos");
    EXPECT_EQ(Cuenta("select count(*) from articulos_maestro where cod_articulo like 'DP%'"), 2);
    EXPECT_EQ(Cuenta("select count(*) from articulos_maestro where cod_articulo='DP2'"), 0);
    // A's set is gone, B's stays as B left it
    EXPECT_EQ(Cuenta("select count(*) from articulos_depuracion where id_seleccion=" +
                     data::Quote(a.IdSeleccion())), 0);
    EXPECT_EQ(Cuenta("select count(*) from articulos_depuracion where id_seleccion=" +
                     data::Quote(b.IdSeleccion()) + " and se_depura='S'"), 1);

    // B purges its DP3; its DP2 mark was N anyway
    s.Clear();
    b.dbgDatosKeyDown(Qt::Key_F5);   // nothing
    Confirma(s);
    QTest::mouseClick(b.btnProcesar, Qt::LeftButton);
    EXPECT_EQ(Cuenta("select count(*) from articulos_maestro where cod_articulo like 'DP%'"), 1);
    EXPECT_EQ(Cuenta("select count(*) from articulos_maestro where cod_articulo='DP1'"), 1);
}

TEST_F(DepuracionCatalogo, AFailingDeleteRollsBackTheWholePurge)
{
    Ventana v;
    Linea(v, false, "cod_cate1", "=", "DPC");
    QTest::mouseClick(v.BitBtn1, Qt::LeftButton);
    v.qryDatosDepura->SetRecNo(1);
    v.dbgDatosDblClick();   // DP1 too
    const auto filas = [] {
        return Cuenta("select count(*) from articulos_maestro where cod_articulo like 'DP%'") * 1000 +
               Cuenta("select count(*) from articulos_existencias where cod_articulo like 'DP%'") * 100 +
               Cuenta("select count(*) from movimientos_detalle where codigo_articulo like 'DP%'") * 10 +
               Cuenta("select count(*) from conteos_detalle where cod_articulo like 'DP%'");
    };
    ASSERT_EQ(filas(), 3633);
    data::SetStatementFault([](data::Connection&, const QString& sql) {
        return sql.contains("DELETE FROM conteos_detalle") ? QString("falla inyectada") : QString();
    });
    Script s;
    Confirma(s);
    QTest::mouseClick(v.btnProcesar, Qt::LeftButton);
    EXPECT_EQ(Avisos(s).value(3), "No se realizó la depuración de conteos detalle");
    EXPECT_EQ(filas(), 3633);
    // the list is there again to review
    EXPECT_EQ(Lista(v).size(), 4);
    EXPECT_TRUE(v.btnProcesar->isEnabled());

    data::SetStatementFault({});
    s.Clear();
    Confirma(s);
    QTest::mouseClick(v.btnProcesar, Qt::LeftButton);
    EXPECT_EQ(Avisos(s).value(3), "Terminó la depuración del catálogo de artículos");
    EXPECT_EQ(filas(), 1211);   // DP3 alone
    EXPECT_EQ(Cuenta("select count(*) from provedores_costos where cod_articulo_base like 'DP%'"), 1);
    EXPECT_EQ(Cuenta("select count(*) from articulos_depuracion"), 0);
    EXPECT_FALSE(v.btnProcesar->isEnabled());
}

TEST_F(DepuracionCatalogo, QuestionsAndRightGuardThePurge)
{
    Ventana v;
    Linea(v, false, "cod_articulo", "=", "DP2");
    QTest::mouseClick(v.BitBtn1, Qt::LeftButton);
    const struct {
        const char* nombre;
        QList<int> respuestas;
    } casos[] = {
        {"no a depurar", {7}},
        {"sin respaldo", {6, 7}},
        {"cancela", {6, 6, 6}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Script s;
        for (int r : c.respuestas)
            s.Modal(r);
        QTest::mouseClick(v.btnProcesar, Qt::LeftButton);
        EXPECT_EQ(s.Records().first().text.trimmed(),
                  "Desea depurar el catálogo de artículos, con los filtros seleccionados  ?");
        EXPECT_EQ(Cuenta("select count(*) from articulos_maestro where cod_articulo='DP2'"), 1);
    }
    ASSERT_EQ(test::Exec("update fun_funciones set con_clave='S' where id_funcion=278"), "");
    Script s;
    s.Modal(6).Modal(6).Modal(7).Modal(0);   // the authorisation is cancelled
    QTest::mouseClick(v.btnProcesar, Qt::LeftButton);
    EXPECT_EQ(Cuenta("select count(*) from articulos_maestro where cod_articulo='DP2'"), 1);
    ASSERT_EQ(test::Exec("update fun_funciones set con_clave='N' where id_funcion=278"), "");
}

TEST_F(DepuracionCatalogo, CustomersByDateAndQuotedValues)
{
    Ventana v;
    QTest::mouseClick(v.rdbClientes, Qt::LeftButton);
    EXPECT_FALSE(v.grbDetalle->isVisibleTo(&v));
    EXPECT_EQ(v.gbxFiltroReporte->title(), "Filtros para la depuración de Clientes");
    Linea(v, false, "fecha_alta", ">=", "31/01/2024", "OR");
    EXPECT_EQ(v.memInstruccion->toPlainText(), "WHERE (fecha_alta >= '2024/01/31')");
    QTest::mouseClick(v.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(Lista(v), QStringList{"15/001=S"});

    QTest::mouseClick(v.BitBtn3, Qt::LeftButton);   // start again
    EXPECT_TRUE(v.memInstruccion->toPlainText().isEmpty());
    EXPECT_FALSE(v.qryDatosDepura->Active());
    Linea(v, false, "nombre", "=", "x' OR '1'='1");
    QTest::mouseClick(v.BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(Lista(v).isEmpty());
    EXPECT_FALSE(v.btnProcesar->isEnabled());
    EXPECT_EQ(Cuenta("select count(*) from clientes_depuracion"), 0);
    EXPECT_EQ(Cuenta("select count(*) from clientes"), 3);
}

TEST_F(DepuracionCatalogo, ACustomerGoesOnlyInItsBranchWithItsRows)
{
    Ventana v;
    QTest::mouseClick(v.rdbClientes, Qt::LeftButton);
    Linea(v, false, "numero_cliente", "=", "15");
    Linea(v, false, "sucursal", "=", "001");
    QTest::mouseClick(v.BitBtn1, Qt::LeftButton);
    ASSERT_EQ(Lista(v), QStringList{"15/001=S"});
    Script s;
    s.Modal(6).Modal(6).Modal(7).Modal(1);
    QTest::mouseClick(v.btnProcesar, Qt::LeftButton);
    EXPECT_EQ(s.Records().first().text.trimmed(),
              "Desea depurar el catálogo de clientes, con los filtros seleccionados  ?");
    EXPECT_EQ(Avisos(s).value(3), "Terminó la depuración del catálogo de clientes");
    const struct {
        const char* tabla;
        const char* condicion;
    } casos[] = {
        {"clientes", "numero_cliente=15 and sucursal='{s}'"},
        {"clientes_puntos", "tarjeta_cf='T15-{s}'"},
        {"clientes_cobrar_maestro", "numero_cliente=15 and sucursal_cliente='{s}'"},
        {"clientes_cobrar_detalle", "numero_cliente=15 and sucursal_cliente='{s}'"},
        {"cambios_costos_detalle", "num_cliente=15 and suc_cliente='{s}'"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tabla);
        const auto cuenta = [&](const char* s) {
            return Cuenta(QString("select count(*) from ") + c.tabla + " where " +
                          QString(c.condicion).replace("{s}", s));
        };
        EXPECT_EQ(cuenta("001"), 0);
        EXPECT_EQ(cuenta("002"), 1);
    }
    EXPECT_EQ(Cuenta("select count(*) from clientes_depuracion"), 0);
}

TEST_F(DepuracionCatalogo, ClosingAsksWithAListAndEmptiesOnlyItsOwnSet)
{
    auto v = std::make_unique<Ventana>();
    EXPECT_TRUE(v->CatalogosPuedeCerrar());   // nothing to lose
    Linea(*v, false, "cod_cate1", "=", "DPC");
    QTest::mouseClick(v->BitBtn1, Qt::LeftButton);
    Ventana otra;
    Linea(otra, false, "cod_cate1", "=", "OTR");
    QTest::mouseClick(otra.BitBtn1, Qt::LeftButton);
    {
        Script s;
        s.Modal(7);
        EXPECT_FALSE(v->CatalogosPuedeCerrar());
        EXPECT_EQ(s.Records().first().text.trimmed(), "Desea salir sin depurar ?");
        s.Modal(6);
        EXPECT_TRUE(v->CatalogosPuedeCerrar());
    }
    QTest::mouseClick(v->BitBtn2, Qt::LeftButton);
    EXPECT_TRUE(v->cerrada);
    v.reset();   // the window's close
    EXPECT_EQ(Cuenta("select count(*) from articulos_depuracion"), 1);
    EXPECT_EQ(Cuenta("select count(*) from articulos_depuracion where id_seleccion=" +
                     data::Quote(otra.IdSeleccion())), 1);
}

TEST_F(DepuracionCatalogo, RowsOfAWindowWhoseProcessIsGoneGoAtTheNextOpening)
{
    QProcess hijo;
    hijo.start("true", {});
    ASSERT_TRUE(hijo.waitForStarted());
    const qint64 muerto = hijo.processId();
    ASSERT_TRUE(hijo.waitForFinished());
    const QString estacion = depuracion::EstacionSeleccion();
    const QString huerfana = estacion + ":" + QString::number(muerto) + ":1";
    const QString viva = estacion + ":" + QString::number(QCoreApplication::applicationPid()) + ":999";
    const QString ajena = "OTRACAJA:" + QString::number(muerto) + ":1";
    for (const QString& id : {huerfana, viva, ajena}) {
        Inserta("articulos_depuracion", {{"id_seleccion", id}, {"cod_articulo", "DP1"}, {"se_depura", "S"}});
        Inserta("clientes_depuracion", {{"id_seleccion", id}, {"numero_cliente", 15}, {"sucursal", "001"}});
    }
    EXPECT_TRUE(depuracion::SeleccionHuerfana(huerfana));
    EXPECT_FALSE(depuracion::SeleccionHuerfana(viva));
    EXPECT_FALSE(depuracion::SeleccionHuerfana(ajena));
    Ventana v;
    for (const char* t : {"articulos_depuracion", "clientes_depuracion"}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(Cuenta(QString("select count(*) from ") + t + " where id_seleccion=" + data::Quote(huerfana)), 0);
        EXPECT_EQ(Cuenta(QString("select count(*) from ") + t), 2);
    }
}

// The purge window carries the page: its status bar, its close.
TEST_F(DepuracionCatalogo, ThePurgeWindowCarriesThePage)
{
    TfrmDepuracion f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(f.gbxFiltroReporte->title(), "Filtros para la depuración de Artículos");
    Linea(f, false, "cod_cate1", "=", "DPC");
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(Lista(f).size(), 4);
    f.dbgDatos->setFocus();
    f.dbgDatosEnter();
    EXPECT_EQ(f.PanelEstado0->text(), "4 Registros");
    EXPECT_EQ(f.PanelEstado1->text(), "F2 Buscar    F4 Cambia condición de Depurar Si o No");
    {
        Script s;
        s.Modal(7);   // "Desea salir sin depurar ?" No
        QTest::mouseClick(f.BitBtn2, Qt::LeftButton);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(Cuenta("select count(*) from articulos_depuracion"), 2);
        s.Modal(6);
        f.close();
    }
    EXPECT_EQ(Cuenta("select count(*) from articulos_depuracion"), 0);
}

// An older database's keyless work tables get the window's id and their key
// at start, as the creation script makes them.
TEST_F(DepuracionCatalogo, TheStartUpGivesOlderWorkTablesTheirIdAndKey)
{
    const auto Definicion = [](const char* tabla) {
        return test::Valor(QString("select group_concat(concat_ws(' ', COLUMN_NAME, COLUMN_TYPE, "
                                   "IS_NULLABLE, COLUMN_DEFAULT, COLUMN_KEY) order by ORDINAL_POSITION) "
                                   "from information_schema.COLUMNS where TABLE_SCHEMA=DATABASE() and "
                                   "TABLE_NAME='") + tabla + "'")
            .toString();
    };
    const QString articulos = Definicion("articulos_depuracion");
    const QString clientes = Definicion("clientes_depuracion");
    ASSERT_TRUE(articulos.contains("id_seleccion varchar(40) NO '' PRI"));
    ASSERT_EQ(test::Exec("alter table articulos_depuracion drop primary key, drop column id_seleccion"), "");
    ASSERT_EQ(test::Exec("alter table clientes_depuracion drop primary key, drop column id_seleccion, "
                         "drop column sucursal"),
              "");
    gTipoBaseDatos = 1;
    {
        Script s;   // the start's other notices (this seed's branch has no name)
        ASSERT_TRUE(dm->ActualizaEsquema()) << s.Report().toStdString();
        for (const auto& r : s.Records())
            EXPECT_FALSE(r.text.contains("depuracion")) << r.text.toStdString();
    }
    EXPECT_EQ(Definicion("articulos_depuracion"), articulos);
    EXPECT_EQ(Definicion("clientes_depuracion"), clientes);
}

TEST_F(DepuracionCatalogo, TheSupplierAndStatusDialogsOpen)
{
    Ventana v;
    Linea(v, false, "cod_articulo", "=", "DP2");
    QTest::mouseClick(v.BitBtn1, Qt::LeftButton);
    Script s;
    s.Modal(0);   // its P1 is gone from the supplier catalogue
    s.Modal(0);   // the supplier dialog, closed unchanged
    s.Modal(0);   // the status dialog, left as it was
    v.mnuConfiguraProveedor->trigger();
    v.mnuModificaEstatusArtculo->trigger();
    ASSERT_EQ(s.Records().size(), 3) << s.Report().toStdString();
    EXPECT_EQ(s.Records()[0].text, "Provedor P1 no existente");
    EXPECT_EQ(s.Records()[1].className, "TfrmVerificaProvedores");
    EXPECT_EQ(s.Records()[2].className, "TfrmEstatusArticulo");
    EXPECT_TRUE(s.Done()) << s.Report().toStdString();
}

} // namespace
