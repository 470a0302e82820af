// The change-document editor: the rules of a line (case table), the new
// price of the suggestion and the recalculation and their option checks,
// and, through the back-office menu against the database, typing lines
// (margins, bar codes, attribute rows and variable prices brought along,
// the supplier question, a header that fails to write), the listing, the
// suggestion, the recalculation ended by a refused line and the
// application of a document.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <functional>
#include <gtest/gtest.h>

#include "backoffice/articles/CvnCambioCostos.h"
#include "backoffice/articles/CvnEditaCambioPrecios.h"
#include "backoffice/articles/CvnImprimeCodigoBarras.h"
#include "backoffice/articles/CvnSugiereCambioCostos.h"
#include "backoffice/shell/CvnCatalogos.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsFechas.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/report/Output.h"
#include "platform/ui/DialogScript.h"
#include "support/CasosDorados.h"
#include "support/SentenciasServidor.h"
#include "support/corvanta/ArnesCatalogo.h"
#include "backoffice/articles/Avisos.h"

namespace {

using ui::testing::Script;

// --- rules without a database ------------------------------------------------------

TArticuloCambio Articulo1001()
{
    TArticuloCambio a;
    a.valido = true;
    a.llave = "1001";
    a.articulo = "1001";
    a.provedorPrincipal = "P1";
    a.precioVenta = 99;
    a.costoReposicion = 50;
    a.promocion = "PR1";
    return a;
}

struct CasoRenglon {
    const char* nombre;
    std::function<void(TRenglonCambio&, TArticuloCambio&, TAjustesRenglon&)> prepara;
    QStringList respuestas;   // "S" / "N" to the questions, in order
    bool aceptado;
    std::function<void(const TResultadoRenglon&, const QStringList& preguntas)> revisa;
};

TEST(ReglasRenglonCambio, CasosDeUnRenglon)
{
    const std::vector<CasoRenglon> casos = {
        {"sin artículo se rechaza en silencio", [](auto& l, auto&, auto&) { l.articulo.clear(); }, {}, false,
         [](const auto& r, const auto& p) { EXPECT_TRUE(r.mensajes.isEmpty()); EXPECT_TRUE(p.isEmpty()); }},
        {"negativos positivos, vacíos del renglón de existencia",
         [](auto& l, auto&, auto&) { l.nuevoPrecio = -12.5; }, {}, true,
         [](const auto& r, const auto&) {
             EXPECT_EQ(r.renglon.nuevoPrecio, 12.5);
             EXPECT_EQ(r.renglon.nuevoCosto, 50);
             EXPECT_EQ(r.renglon.precioAnterior, 99);
             EXPECT_EQ(r.renglon.costoAnterior, 50);
             EXPECT_EQ(r.renglon.promocion, "PR1");
             EXPECT_EQ(r.renglon.utilidad, -75);
         }},
        // a refused key stays as typed, to be mended (it was cleared)
        {"código desconocido en Artículo se queda como se tecleó", [](auto& l, auto& a, auto& s) {
             a = {};
             a.mensaje = "Código 9 no existente";
             l.articulo = "9";
             l.atributo1 = "X";
             s.columna = TfrmEditaCambioPrecios::cArticulo;
         }, {}, false,
         [](const auto& r, const auto&) {
             EXPECT_EQ(r.mensajes, QStringList{"Código 9 no existente"});
             EXPECT_TRUE(r.articuloRehusado);
             EXPECT_EQ(r.renglon.articulo, "9");
             EXPECT_EQ(r.renglon.atributo1, "X");
         }},
        {"código desconocido en Atr2 se queda como se tecleó", [](auto& l, auto& a, auto& s) {
             a = {};
             l.atributo1 = "A";
             l.atributo2 = "B";
             s.columna = TfrmEditaCambioPrecios::cAtr2;
         }, {}, false,
         [](const auto& r, const auto&) {
             EXPECT_TRUE(r.mensajes.isEmpty());
             EXPECT_TRUE(r.articuloRehusado);
             EXPECT_EQ(r.renglon.atributo1, "A");
             EXPECT_EQ(r.renglon.atributo2, "B");
         }},
        {"proveedor que no surte, No rechaza", [](auto&, auto&, auto& s) {
             s.preguntaProvedor = true;
             s.provedor = "P9";
         }, {"N"}, false,
         [](const auto&, const auto& p) {
             EXPECT_EQ(p, QStringList{"Proveedor P9 no surte artículo 1001\r\n Desea agregarlo a la lista de precios ?"});
         }},
        {"proveedor que surte no pregunta", [](auto&, auto& a, auto& s) {
             s.preguntaProvedor = true;
             s.provedor = "P9";
             a.surteProvedor = true;
         }, {}, true, [](const auto&, const auto& p) { EXPECT_TRUE(p.isEmpty()); }},
        {"código de barras guarda artículo y atributos", [](auto& l, auto& a, auto&) {
             l.articulo = "CB1002T2";
             a.articulo = "1002";
             a.atributo2 = "T2";
         }, {}, true,
         [](const auto& r, const auto&) {
             EXPECT_EQ(r.renglon.articulo, "1002");
             EXPECT_EQ(r.renglon.atributo2, "T2");
         }},
        {"margen 30 sobre costo 100 en %Utilidad", [](auto& l, auto&, auto& s) {
             l.nuevoCosto = 100;
             l.utilidad = 30;
             s.enUtilidad = true;
         }, {}, true, [](const auto& r, const auto&) { EXPECT_DOUBLE_EQ(r.renglon.nuevoPrecio, 130.00); }},
        {"margen 30 con IVA 16 en precios", [](auto& l, auto& a, auto& s) {
             l.nuevoCosto = 100;
             l.utilidad = 30;
             s.enUtilidad = true;
             s.preciosConImpuesto = true;
             a.ptjeIva = 16;
         }, {}, true, [](const auto& r, const auto&) { EXPECT_DOUBLE_EQ(r.renglon.nuevoPrecio, 150.80); }},
        {"costo 0 da margen 100", [](auto&, auto& a, auto&) { a.costoReposicion = 0; }, {}, true,
         [](const auto& r, const auto&) { EXPECT_EQ(r.renglon.utilidad, 100); }},
        {"promoción del rango preguntada, Sí la toma", [](auto&, auto&, auto& s) {
             s.usaFarmacia = true;
             s.modoPromocion = "P";
         }, {"S"}, true,
         [](const auto& r, const auto& p) {
             EXPECT_EQ(r.renglon.promocion, "RNG");
             EXPECT_EQ(p, QStringList{"El Precio de $99.00 esta asignado a la promoción RNG\r\nDesea asignar esta promoción a este artículo ?"});
         }},
        {"promoción del rango en modo D sin preguntar", [](auto&, auto&, auto& s) {
             s.usaFarmacia = true;
             s.modoPromocion = "D";
         }, {}, true, [](const auto& r, const auto& p) { EXPECT_EQ(r.renglon.promocion, "RNG"); EXPECT_TRUE(p.isEmpty()); }},
        {"promoción inexistente se avisa y se limpia", [](auto& l, auto&, auto&) {
             l.precioAnterior = 99;
             l.promocion = "zz";
         }, {}, true,
         [](const auto& r, const auto&) {
             EXPECT_EQ(r.mensajes, QStringList{"Promoción ZZ no existente"});
             EXPECT_TRUE(r.renglon.promocion.isEmpty());
         }},
        {"documento de solo lectura no cambia nada", [](auto& l, auto&, auto& s) {
             s.soloLectura = true;
             l.nuevoPrecio = -3;
         }, {}, true, [](const auto& r, const auto&) { EXPECT_EQ(r.renglon.nuevoPrecio, -3); }},
    };
    for (const CasoRenglon& c : casos) {
        SCOPED_TRACE(c.nombre);
        TRenglonCambio linea;
        linea.articulo = "1001";
        TArticuloCambio articulo = Articulo1001();
        TAjustesRenglon ajustes;
        c.prepara(linea, articulo, ajustes);
        QStringList preguntas;
        QStringList respuestas = c.respuestas;
        TConsultasRenglon consultas;
        consultas.Pregunta = [&](const QString& p) {
            preguntas << p;
            return !respuestas.isEmpty() && respuestas.takeFirst() == "S";
        };
        consultas.PromocionRango = [](double) { return QStringLiteral("RNG"); };
        consultas.ExistePromocion = [](const QString& p) { return p != "ZZ"; };
        consultas.FormatoMoneda = [](double v) { return "$" + QString::number(v, 'f', 2); };
        const TResultadoRenglon r = RevisaRenglonCambio(linea, articulo, ajustes, consultas);
        EXPECT_EQ(r.aceptado, c.aceptado);
        c.revisa(r, preguntas);
    }
}

TEST(ReglasRenglonCambio, NuevoPrecioYOpciones)
{
    struct Caso {
        double base, importe;
        TVariacionPrecio variacion;
        double paso, esperado;
    };
    for (const Caso& c : std::vector<Caso>{{99, 10, TVariacionPrecio::Porcentaje, 0.05, 108.90},
                                           {99, 10, TVariacionPrecio::Porcentaje, 1, 109.00},
                                           {99, 10, TVariacionPrecio::Porcentaje, 0, 108.90},
                                           {12.52, -5, TVariacionPrecio::Monto, 0.05, 7.50},
                                           {12.52, -5, TVariacionPrecio::Monto, -0.10, 7.50}}) {
        SCOPED_TRACE(c.base);
        EXPECT_NEAR(NuevoPrecioBase(c.base, c.importe, c.variacion, c.paso), c.esperado, 1e-9);
    }
    const QString signo = "El importe seleccionado debe iniciar con el signo \r\n de la operacion + o - que desea realizar";
    const QString importe = "El importe seleccionado para calcular el nuevo precio es incorrecto";
    EXPECT_EQ(RevisaOpcionesCambio("10", "0.05"), QStringList{signo});
    EXPECT_EQ(RevisaOpcionesCambio("", "0.05"), QStringList{importe});
    EXPECT_EQ(RevisaOpcionesCambio("+5", "x"), QStringList{"La cantidad seleccionada para redondear a pesos es incorrecta"});
    EXPECT_TRUE(RevisaOpcionesCambio("-5", "-0.10").isEmpty());
    EXPECT_EQ(TfrmEditaCambioPrecios::CalculaUtilidad(150.80, 100, 16, 0, true, false), 30);
    // the red of a changed cost or price
    EXPECT_TRUE(ValorCambiado(10, 10.5, 2));
    EXPECT_FALSE(ValorCambiado(10, 10.004, 2));
    EXPECT_FALSE(ValorCambiado(0, 0, 2));
    EXPECT_TRUE(ValorCambiado(0, 3, 2));
    EXPECT_EQ(TfrmEditaCambioPrecios::CalculaPrecio(30, 116, 16, 0, false, true), 130);
}

TEST(ReglasRenglonCambio, SentenciaDeLaSugerenciaPorTipoDeBase)
{
    const QString ss = SentenciaSugiereCambio(data::Kind::SqlServer, "001", "P'2", TRangoSugerencia::Provedor, 0, "P'2", "P'2");
    EXPECT_TRUE(ss.contains("FULL OUTER JOIN provedores_costos as pc ON")) << ss.toStdString();
    EXPECT_TRUE(ss.contains("(am.cod_provedor >= 'P''2')"));
    EXPECT_TRUE(ss.endsWith(" ORDER BY am.cod_articulo"));
    const QString my = SentenciaSugiereCambio(data::Kind::MySql, "001", "P2", TRangoSugerencia::Provedor, 0, "P2", "P2");
    EXPECT_TRUE(my.contains("LEFT JOIN provedores_costos as pc ON"));
    EXPECT_FALSE(my.contains("FULL OUTER"));
    const QString cat = SentenciaSugiereCambio(data::Kind::SqlServer, "001", "", TRangoSugerencia::Categoria, 3, "A", "B");
    EXPECT_TRUE(cat.contains(" where am.cod_cate3>='A' and am.cod_cate3<='B'"));
    EXPECT_FALSE(cat.contains("UNION"));
}

// --- the window against the database ------------------------------------------------

void Fila(const char* tabla, const test::Valores& valores) { ASSERT_EQ(test::InsertaFila(tabla, valores), ""); }

void SiembraEditor()
{
    test::SiembraFuncionesCatalogos();
    for (int f : {254, 255, 256, 642, 643, 223})
        ASSERT_EQ(test::SiembraFuncion(f, "CAMBIOS " + QString::number(f), true), "");
    if (test::Valor("select count(*) from generales").toInt() == 0)
        Fila("generales", {{"autoinc", 1}});
    test::InsertaFila("sucursales", {{"id_sucursal", "001"}, {"nombre", "CENTRO"}});
    test::Exec("delete from impuestos where cod_impuesto = '1'");
    Fila("impuestos", {{"cod_impuesto", "1"}, {"descripcion", "IVA"}, {"porcentaje", 16}, {"iva_o_ieps", "I"}});
    for (const char* p : {"Q1", "Q2", "Q9"})
        Fila("provedores_maestro", {{"cod_provedor", p}, {"nombre", QString("PROV ") + p}});
    const auto articulo = [](const char* codigo, const char* provedor, const QString& subcate1 = {}) {
        Fila("articulos_maestro", {{"cod_articulo", codigo}, {"descripcion_corta", QString("C") + codigo},
                                   {"descripcion_larga", QString("ARTICULO ") + codigo}, {"cod_provedor", provedor},
                                   {"cod_iva", "1"}, {"cod_subcate1", subcate1}, {"cod_cate1", "01"}});
    };
    const auto existencia = [](const char* codigo, const QString& a1, double precio, double costo, const QString& barras) {
        Fila("articulos_existencias", {{"cod_articulo", codigo}, {"sucursal", "001"}, {"cod_atributo1", a1},
                                       {"precio_venta", precio}, {"costo_reposicion", costo}, {"costo_promedio", costo - 10},
                                       {"costo_ultima_entrada", costo - 5}, {"cod_barras", barras}});
    };
    articulo("8101", "Q1");
    existencia("8101", "", 99, 50, "CB8101");
    articulo("8102", "Q1", "7");
    existencia("8102", "", 10, 5, "CB8102");
    existencia("8102", "T1", 10, 5, "CB8102T1");
    existencia("8102", "T2", 11, 5, "CB8102T2");
    existencia("8102", "T3", 12, 5, "CB8102T3");
    articulo("8103", "Q1");
    existencia("8103", "", 20, 8, "");
    Fila("articulos_precios_variables", {{"cod_articulo", "8103"}, {"sucursal", "001"}, {"num_grupo_clientes", 1},
                                         {"cantidad_minima", 1}, {"cantidad_maxima", 10}, {"precio_venta", 18}});
    Fila("articulos_precios_variables", {{"cod_articulo", "8103"}, {"sucursal", "001"}, {"num_grupo_clientes", 1},
                                         {"cantidad_minima", 11}, {"cantidad_maxima", 100}, {"precio_venta", 16}});
    articulo("8201", "Q2");
    existencia("8201", "", 12.52, 6, "");
    articulo("8202", "Q2");   // no stock row here
    Fila("provedores_costos", {{"cod_articulo_base", "8101"}, {"cod_provedor", "Q2"}, {"ultimo_costo", 48},
                               {"estatus", "A"}});
}

class EditaCambio : public test::ModuloSembrado<SiembraEditor> {
protected:
    void SetUp() override
    {
        gSucursal = "001";
        gUsaAtributos = true;
        Reloj.Ahora = [] { return QDateTime(QDate(2024, 6, 10), QTime(12, 0)); };
        ModuloSembrado::SetUp();
        if (!dm)
            return;
        for (const char* t : {"cambios_costos_detalle", "cambios_costos_maestro"})
            ASSERT_EQ(test::Exec(QString("delete from ") + t + " where " + Propios), "");
        ASSERT_EQ(test::Exec("update articulos_existencias set precio_venta = 99, costo_reposicion = 50 "
                             "where cod_articulo = '8101'"),
                  "");
        // the general row as these cases need it, given back afterwards
        for (const char* c : Generales)
            originales << test::Valor(QString("select %1 from generales").arg(c)).toString();
        ASSERT_EQ(test::Exec("update generales set numero_sucursal = '001', sucursal_matriz = '001', "
                             "separador_articulos = '/', decimales = 2, precios_con_impuesto_incluido = 'N', "
                             "costos_con_impuesto_incluido = 'N'"),
                  "");
        dm->CargaGenerales();
        dmCorvanta = test::ConectaDMCorvanta();
        ASSERT_NO_FATAL_FAILURE(test::AbreMenuCatalogos(menu));
        gUsuario = "00";
        menu->Accion("mnuCambioPreciosCostos")->trigger();
        browser = qobject_cast<TfrmCambioCostos*>(menu->Forma("frmCambioCostos"));
        ASSERT_TRUE(browser);
    }
    void TearDown() override
    {
        menu.reset();
        test::DescartaDMCorvanta(dmCorvanta);
        Reloj = {};
        gUsaAtributos = false;
        test::Exec("drop trigger if exists falla_cambio");
        for (int i = 0; i < originales.size(); ++i)
            test::Exec(QString("update generales set %1 = '%2'").arg(Generales[i], originales[i]));
        ModuloSembrado::TearDown();
    }
    // The documents these cases make: their suppliers, or dated by the server.
    static constexpr const char* Propios = "(cod_provedor like 'Q%' or fecha_cambio > '2025-01-01')";
    // F6 in the browser on the document of that supplier and minute.
    TfrmEditaCambioPrecios* Abre(const QString& provedor, const QDateTime& fecha)
    {
        browser->CargaLista();
        data::DataSet& d = *dm->DataCostosMaestro;
        for (int i = 0; i < d.RecordCount(); ++i) {
            d.SetRecNo(i + 1);
            if (d.FieldByName("cod_provedor").AsString().trimmed() == provedor &&
                d.FieldByName("fecha_cambio").AsDateTime() == fecha) {
                AlNavegador();
                browser->GridCostosMaestro->setCurrentIndex(browser->DSCostosMaestro->index(i, 0));
                QTest::keyClick(browser->GridCostosMaestro, Qt::Key_F6);
                return qobject_cast<TfrmEditaCambioPrecios*>(menu->Forma("frmEditaCambioPrecios"));
            }
        }
        return nullptr;
    }
    // F8 in the browser: a new document, with the given supplier.
    TfrmEditaCambioPrecios* Nuevo(const QString& provedor = {})
    {
        AlNavegador();
        QTest::keyClick(browser->GridCostosMaestro, Qt::Key_F8);
        auto* e = qobject_cast<TfrmEditaCambioPrecios*>(menu->Forma("frmEditaCambioPrecios"));
        if (!e)
            return nullptr;
        if (!provedor.isEmpty()) {
            e->cmbProvedor->setFocus();
            e->cmbProvedor->setEditText(provedor);
        }
        e->GridCostos->setFocus();
        QApplication::processEvents();
        return e;
    }
    // Keys go where the focus is: the grid or the editor of its cell.
    // The browser's grid with the focus, in the active menu.
    void AlNavegador()
    {
        menu->activateWindow();
        (void)QTest::qWaitForWindowActive(menu.get());
        if (auto* sub = qobject_cast<QMdiSubWindow*>(browser->parentWidget()))
            menu->findChild<QMdiArea*>()->setActiveSubWindow(sub);
        browser->GridCostosMaestro->setFocus();
    }
    // A scripted dialog leaves no window active: the menu takes it back.
    QWidget* Foco()
    {
        if (!QApplication::focusWidget()) {
            menu->activateWindow();
            (void)QTest::qWaitForWindowActive(menu.get());
        }
        QWidget* w = QApplication::focusWidget();
        EXPECT_TRUE(w) << "sin foco";
        return w ? w : menu.get();
    }
    void Teclea(const QString& texto)
    {
        for (QChar c : texto)
            QTest::keyClick(Foco(), c.toLatin1());
    }
    void Tecla(Qt::Key k) { QTest::keyClick(Foco(), k); }
    QStringList Lineas(const QString& condicion = Propios)
    {
        QStringList r;
        data::Query q(dm->Conexion0());
        q.SetSQL("select cod_articulo, cod_atributo1, cod_atributo2, num_grupo_clientes, cantidad_minima, "
                 "nuevo_costo_actualizacion, nuevo_precio_venta, ptje_utilidad from cambios_costos_detalle where " +
                 condicion + " order by autoinc");
        if (q.Open())
            for (q.First(); !q.Eof(); q.Next())
                r << QStringList{q.Fields(0).AsString().trimmed(), q.Fields(1).AsString().trimmed(),
                                 q.Fields(2).AsString().trimmed(), q.Fields(3).AsString(),
                                 QString::number(q.Fields(4).AsFloat()), QString::number(q.Fields(5).AsFloat(), 'f', 2),
                                 QString::number(q.Fields(6).AsFloat(), 'f', 2),
                                 QString::number(q.Fields(7).AsFloat(), 'f', 2)}
                         .join('|');
        return r;
    }
    static constexpr const char* Generales[] = {"numero_sucursal", "sucursal_matriz", "separador_articulos",
                                                "decimales", "precios_con_impuesto_incluido",
                                                "costos_con_impuesto_incluido", "nombre_empresa"};
    QStringList originales;
    std::unique_ptr<TDMCorvanta> dmCorvanta;
    std::unique_ptr<TfrmMenuCatalogos> menu;
    TfrmCambioCostos* browser = nullptr;
};

TEST_F(EditaCambio, RenglonesTecleados)
{
    Script script;
    TfrmEditaCambioPrecios* e = Nuevo();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->windowTitle(), "Captura de nuevos precios y costos actualizados");
    // 8101, cost 100, margin 30 typed in "%Utilidad"
    Teclea("8101");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Lineas(), QStringList{"8101|||0|0|50.00|99.00|98.00"});
    EXPECT_EQ(e->panel0->text(), "1 registro");
    EXPECT_EQ(test::CuentaFilas("cambios_costos_maestro", QString("estatus_precios = 'P' and ") + Propios), 1);
    EXPECT_FALSE(e->dtpFechaCambio->isEnabled());
    Teclea("100");
    Tecla(Qt::Key_Return);
    Tecla(Qt::Key_Right);
    Teclea("30");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Lineas(), QStringList{"8101|||0|0|100.00|130.00|30.00"});
    // "%Iva" shows the article's tax
    EXPECT_EQ(e->DSGridCostos->DisplayText(0, TfrmEditaCambioPrecios::cIva), "16.00");

    // a bar code of an attribute row: article and attributes, then the other
    // attribute rows at their prices; saving again adds nothing
    Teclea("CB8102T2");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Lineas("cod_articulo = '8102'"),
              (QStringList{"8102|T2||0|0|5.00|11.00|120.00", "8102|T1||0|0|5.00|10.00|100.00",
                           "8102|T3||0|0|5.00|12.00|140.00"}));
    e->GuardaRenglon("P", true, true);
    EXPECT_EQ(test::CuentaFilas("cambios_costos_detalle", "cod_articulo = '8102'"), 3);

    // with variable prices one line each
    Tecla(Qt::Key_End);
    Tecla(Qt::Key_Down);
    Teclea("8103");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Lineas("cod_articulo = '8103'"),
              (QStringList{"8103|||0|0|8.00|20.00|150.00", "8103|||1|1|8.00|18.00|125.00",
                           "8103|||1|11|8.00|16.00|100.00"}));
    EXPECT_EQ(e->panel0->text(), QString::number(e->QryGridCostos->RecordCount()) + " registros");
    EXPECT_TRUE(Avisos(script).isEmpty()) << Avisos(script).join('\n').toStdString();
}

// A cost typed into a saved line and not left: the window closed by its
// frame, Ctrl+F4, its own close or the program's exit saves the line as
// leaving it does (the cost was dropped without a word); a line the server
// refuses goes as on leaving it, and the window stays with the refusal
// shown; Esc drops the cost.
TEST_F(EditaCambio, UnCostoSinDejarSeGuardaComoSeaQueSeCierre)
{
    struct Caso {
        const char* via;
        std::function<void(TfrmEditaCambioPrecios&)> cierra;
        bool falla;
        QString costo;   // stored afterwards
        bool abierta;
    };
    const auto marco = [](TfrmEditaCambioPrecios& e) { qobject_cast<QMdiSubWindow*>(e.parentWidget())->close(); };
    const auto tecla = [](Qt::Key k, Qt::KeyboardModifiers m) {
        return [k, m](TfrmEditaCambioPrecios&) { QTest::keyClick(QApplication::focusWidget(), k, m); };
    };
    // the program's exit last: it closes the browser too
    const std::vector<Caso> casos{
        {"el botón del marco", marco, false, "100.00", false},
        {"Ctrl+F4", tecla(Qt::Key_F4, Qt::ControlModifier), false, "100.00", false},
        {"su cierre", [](TfrmEditaCambioPrecios& e) { e.close(); }, false, "100.00", false},
        {"el marco con la grabación rehusada", marco, true, "", true},
        {"Esc", tecla(Qt::Key_Escape, Qt::NoModifier), false, "50.00", false},
        {"la salida del programa", [this](TfrmEditaCambioPrecios&) { menu->close(); }, false, "100.00", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.via);
        ASSERT_EQ(test::Exec(QString("delete from cambios_costos_detalle where ") + Propios), "");
        ASSERT_EQ(test::Exec(QString("delete from cambios_costos_maestro where ") + Propios), "");
        menu->show();
        Script script;
        QPointer<TfrmEditaCambioPrecios> e = Nuevo();
        ASSERT_TRUE(e);
        Teclea("8101");
        Tecla(Qt::Key_Return);
        ASSERT_EQ(Lineas(), QStringList{"8101|||0|0|50.00|99.00|98.00"});
        Teclea("100");
        ASSERT_TRUE(e->GridCostos->viewport()->isAncestorOf(QApplication::focusWidget()));
        if (c.falla) {
            script.Modal(0);   // the refusal, shown
            ASSERT_EQ(test::Exec("create trigger falla_cambio before update on cambios_costos_detalle for each row "
                                 "signal sqlstate '45000' set message_text = 'renglon rechazado'"),
                      "");
        }
        c.cierra(*e);
        QApplication::processEvents();
        test::Exec("drop trigger if exists falla_cambio");
        EXPECT_EQ(Lineas().value(0).section('|', 5, 5), c.costo);
        EXPECT_EQ(e && e->isVisible(), c.abierta);
        if (c.abierta && e) {
            EXPECT_EQ(Avisos(script), QStringList{"renglon rechazado"}) << script.Report().toStdString();
            e->close();
        }
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

// A maximum quantity typed on a line without its article, the cell left by
// the focus going elsewhere (a click on the header, a close that takes the
// focus first): the line stays with what was typed and the user is told it
// has no article, once (it was removed without a word); Esc still drops it.
TEST_F(EditaCambio, UnRenglonSinArticuloConLoTecleadoSeQuedaYSeDice)
{
    struct Caso {
        const char* via;
        std::function<void(TfrmEditaCambioPrecios&)> deja;
        int avisos;
    };
    const std::vector<Caso> casos{
        {"un clic en el encabezado", [](TfrmEditaCambioPrecios& e) { e.cmbProvedor->setFocus(Qt::MouseFocusReason); },
         1},
        {"el botón del marco tras dejar la celda",
         [](TfrmEditaCambioPrecios& e) {
             e.dtpFechaCambio->setFocus(Qt::MouseFocusReason);
             for (int i = 0; i < 3; ++i)
                 QApplication::processEvents();
             qobject_cast<QMdiSubWindow*>(e.parentWidget())->close();
         },
         2},
        // the keys that leave the line: the line's own save would drop it
        {"Enter", [](TfrmEditaCambioPrecios&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }, 1},
        {"flecha abajo", [](TfrmEditaCambioPrecios&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); },
         1},
    };
    const QString sinArticulo =
        "El renglón no tiene artículo: capture su artículo o presione Esc para descartarlo";
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.via);
        menu->show();
        Script script;
        for (int i = 0; i < c.avisos; ++i)
            script.Modal(0);
        QPointer<TfrmEditaCambioPrecios> e = Nuevo();
        ASSERT_TRUE(e);
        const int fila = e->GridCostos->currentIndex().row();
        e->GridCostos->setCurrentIndex(e->DSGridCostos->index(fila, TfrmEditaCambioPrecios::cCantMax));
        Teclea("5");
        ASSERT_TRUE(e->GridCostos->viewport()->isAncestorOf(QApplication::focusWidget()));
        c.deja(*e);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        ASSERT_TRUE(e && e->isVisible());
        EXPECT_EQ(e->DSGridCostos->DisplayText(fila, TfrmEditaCambioPrecios::cCantMax).toDouble(), 5.0);
        EXPECT_EQ(Avisos(script), QStringList(c.avisos, sinArticulo)) << script.Report().toStdString();
        e->GridCostos->setFocus();
        Tecla(Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(e && e->isVisible());
        EXPECT_TRUE(Lineas().isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

// An article code that does not exist, typed into a new line and the
// window closed without leaving the cell (its exit button, its frame's
// button, close()): the code is refused with its message and stays in its
// line as typed, however often the window is closed again, and the
// application is held by it; Esc drops it. The line used to be removed with
// the refusal, so the second close went through and the typing was lost.
TEST_F(EditaCambio, UnArticuloRechazadoSeQuedaTecleadoAlCerrar)
{
    struct Caso {
        const char* via;
        std::function<void(TfrmEditaCambioPrecios&)> cierra;
    };
    const std::vector<Caso> casos{
        {"Esc Salir", [](TfrmEditaCambioPrecios& e) { QTest::mouseClick(e.btnSalir, Qt::LeftButton); }},
        {"el botón del marco", [](TfrmEditaCambioPrecios& e) { qobject_cast<QMdiSubWindow*>(e.parentWidget())->close(); }},
        {"close()", [](TfrmEditaCambioPrecios& e) { e.close(); }},
    };
    const QString mensaje = QString::fromUtf8("Código 7531 no existente");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.via);
        menu->show();
        Script script;
        QPointer<TfrmEditaCambioPrecios> e = Nuevo();
        ASSERT_TRUE(e);
        Teclea("7531");
        ASSERT_TRUE(e->GridCostos->viewport()->isAncestorOf(QApplication::focusWidget()));
        for (int vez = 0; vez < 2; ++vez) {
            script.Clear();
            script.Modal(0);
            c.cierra(*e);
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            ASSERT_TRUE(e && e->isVisible()) << vez;
            EXPECT_EQ(Avisos(script), QStringList{mensaje}) << vez << script.Report().toStdString();
            EXPECT_EQ(e->QryGridCostos->RecordCount(), 1) << vez;
            EXPECT_EQ(e->DSGridCostos->DisplayText(0, TfrmEditaCambioPrecios::cArticulo).trimmed(), "7531")
                << vez;
        }
        // the application is held by the refused line
        script.Clear();
        script.Modal(0);
        e->GridCostos->setFocus();
        QTest::keyClick(Foco(), Qt::Key_F3);
        QApplication::processEvents();
        EXPECT_EQ(Avisos(script), QStringList{mensaje}) << script.Report().toStdString();
        EXPECT_EQ(test::CuentaFilas("cambios_costos_maestro", Propios), 0);
        script.Clear();
        e->GridCostos->setFocus();
        Tecla(Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(e && e->isVisible());
        EXPECT_TRUE(Lineas().isEmpty());
        EXPECT_TRUE(Avisos(script).isEmpty()) << script.Report().toStdString();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

// Tab from "Nuevo Costo" goes to "Nuevo Precio" of the same line: the price
// typed there is the line's, not an article code of a new line.
TEST_F(EditaCambio, TabFromTheNewCostGoesToTheNewPrice)
{
    Script script;
    TfrmEditaCambioPrecios* e = Nuevo();
    ASSERT_TRUE(e);
    Teclea("8101");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(e->GridCostos->currentIndex().column(), int(TfrmEditaCambioPrecios::cNuevoCosto));
    Teclea("100");
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(e->GridCostos->currentIndex().column(), int(TfrmEditaCambioPrecios::cNuevoPrecio));
    Teclea("150");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Lineas().value(0).section('|', 5, 6), "100.00|150.00") << Lineas().join('\n').toStdString();
    EXPECT_TRUE(Avisos(script).isEmpty()) << Avisos(script).join('\n').toStdString();
}

// A price the cell refuses keeps the line where it is: the cell opens again
// on what was typed, on the line it was typed for, and the corrected price
// is the one stored there (the Enter that was refused adds no line); F3
// with a refused price open applies nothing.
TEST_F(EditaCambio, UnPrecioRechazadoSeCorrigeEnSuRenglon)
{
    Script script;
    TfrmEditaCambioPrecios* e = Nuevo();
    ASSERT_TRUE(e);
    Teclea("8101");
    Tecla(Qt::Key_Return);
    Teclea("8");
    Tecla(Qt::Key_Tab);
    ASSERT_EQ(e->GridCostos->currentIndex().column(), int(TfrmEditaCambioPrecios::cNuevoPrecio));
    Teclea("13,5");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Avisos(script).isEmpty(); }, 2000));
    QApplication::processEvents();
    EXPECT_EQ(Avisos(script), QStringList{"Valor numerico invalido en Nuevo Precio"});
    EXPECT_EQ(e->QryGridCostos->RecordCount(), 1);
    EXPECT_EQ(e->GridCostos->currentIndex(), e->DSGridCostos->index(0, TfrmEditaCambioPrecios::cNuevoPrecio));
    auto* celda = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(celda);
    EXPECT_EQ(celda->text(), "13,5");

    // F3 with the refused price still open: refused again, nothing applied
    script.Clear();
    QTest::keyClick(Foco(), Qt::Key_F3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Avisos(script).isEmpty(); }, 2000));
    QApplication::processEvents();
    EXPECT_EQ(Avisos(script), QStringList{"Valor numerico invalido en Nuevo Precio"});
    EXPECT_EQ(test::CuentaFilas("cambios_costos_maestro", QString("estatus_precios = 'A' and ") + Propios), 0);

    script.Clear();
    QTest::keyClick(Foco(), Qt::Key_A, Qt::ControlModifier);
    Teclea("13.5");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Lineas(), QStringList{"8101|||0|0|8.00|13.50|68.75"});
    EXPECT_EQ(e->QryGridCostos->RecordCount(), 2);   // the new line after it, as Enter gives
    EXPECT_EQ(e->GridCostos->currentIndex(), e->DSGridCostos->index(1, TfrmEditaCambioPrecios::cArticulo));
    EXPECT_TRUE(Avisos(script).isEmpty()) << Avisos(script).join('\n').toStdString();
}

// Lines the window adds itself (companion lines, the suggestion) carry their
// own prices: a cursor left in "%Utilidad" does not price them from a margin
// nobody typed.
TEST_F(EditaCambio, RenglonesAgregadosConElCursorEnUtilidad)
{
    Script script;
    TfrmEditaCambioPrecios* e = Nuevo();
    ASSERT_TRUE(e);
    Teclea("CB8102T2");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(test::CuentaFilas("cambios_costos_detalle", "cod_articulo = '8102'"), 3);
    // T3 removed, then a margin typed on T2: T3 comes back at its price
    e->GridCostos->setFocus();
    e->GridCostos->setCurrentIndex(e->DSGridCostos->index(2, TfrmEditaCambioPrecios::cArticulo));
    Tecla(Qt::Key_Delete);
    ASSERT_EQ(test::CuentaFilas("cambios_costos_detalle", "cod_articulo = '8102'"), 2);
    e->GridCostos->setFocus();
    e->GridCostos->setCurrentIndex(e->DSGridCostos->index(0, TfrmEditaCambioPrecios::cUtilidad));
    Teclea("50");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Lineas("cod_articulo = '8102'"),
              (QStringList{"8102|T2||0|0|5.00|7.50|50.00", "8102|T1||0|0|5.00|10.00|100.00",
                           "8102|T3||0|0|5.00|12.00|140.00"}));

    // a suggestion run with the cursor there
    e->GridCostos->setCurrentIndex(e->DSGridCostos->index(0, TfrmEditaCambioPrecios::cUtilidad));
    TOpcionesCambio o;
    o.importe = 10;
    o.paso = 0.05;
    o.rango = TRangoSugerencia::Articulo;
    o.inicial = "8101";
    o.final = "8101";
    e->ProcesaSugerencia(o);
    EXPECT_EQ(Lineas("cod_articulo = '8101'"), QStringList{"8101|||0|0|50.00|108.90|117.80"});
}

TEST_F(EditaCambio, ProveedorQueNoSurteYEncabezadoQueFalla)
{
    Script script;
    TfrmEditaCambioPrecios* e = Nuevo("Q9");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Provedor(), "Q9");
    script.Modal(7);   // No
    Teclea("8101");
    Tecla(Qt::Key_Return);
    ASSERT_FALSE(script.Records().isEmpty());
    EXPECT_EQ(script.Records()[0].text.trimmed(),
              "Proveedor Q9 no surte artículo 8101\r\n Desea agregarlo a la lista de precios ?");
    EXPECT_EQ(test::CuentaFilas("cambios_costos_detalle", Propios), 0);
    EXPECT_EQ(test::CuentaFilas("cambios_costos_maestro", Propios), 0);

    // the header cannot be written: no line either, the error shown
    ASSERT_EQ(test::Exec("create trigger falla_cambio before insert on cambios_costos_maestro for each row "
                         "signal sqlstate '45000' set message_text = 'encabezado rechazado'"),
              "");
    script.Clear();
    script.Modal(6).Modal(0);   // Yes to the supplier, then the error
    Teclea("8101");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(test::CuentaFilas("cambios_costos_detalle", Propios), 0);
    EXPECT_TRUE(Avisos(script).join('\n').contains("encabezado rechazado")) << script.Report().toStdString();
    EXPECT_FALSE(e->EncabezadoEscrito());
    EXPECT_TRUE(e->cmbProvedor->isEnabled());
}

TEST_F(EditaCambio, EncabezadoQueOtraEstacionYaEscribio)
{
    Script script;
    TfrmEditaCambioPrecios* e = Nuevo();
    ASSERT_TRUE(e);
    // another workstation wrote the header of this minute meanwhile
    Fila("cambios_costos_maestro", {{"sucursal", "001"}, {"fecha_cambio", e->FechaCambio()}, {"cod_provedor", ""},
                                    {"estatus_costos", "P"}, {"estatus_precios", "P"}});
    Teclea("8101");
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(Avisos(script).isEmpty()) << script.Report().toStdString();
    EXPECT_EQ(Lineas().size(), 1);
    EXPECT_TRUE(e->EncabezadoEscrito());
}

TEST_F(EditaCambio, LocalizaPorCodigoYDescripcion)
{
    Script script;
    TfrmEditaCambioPrecios* e = Nuevo();
    ASSERT_TRUE(e);
    for (const char* c : {"8101", "8201"}) {
        Teclea(c);
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_End);
        Tecla(Qt::Key_Down);
    }
    ASSERT_EQ(Lineas().size(), 2);
    const auto localiza = [&](const QString& codigo, const QString& descripcion, bool aviso = false) {
        script.Modal([=](QDialog& d) {
            d.findChild<QLineEdit*>("edtCodigo")->setText(codigo);
            d.findChild<QLineEdit*>("edtNombre")->setText(descripcion);
            for (QPushButton* b : d.findChildren<QPushButton*>())
                if (b->text().contains("Aceptar"))
                    QTest::mouseClick(b, Qt::LeftButton);
            return ui::testing::DialogResult;
        });
        if (aviso)
            script.Modal(0);
        QTest::keyClick(Foco(), Qt::Key_F1);
        return e->QryGridCostos->FieldByName("cod_articulo").AsString().trimmed();
    };
    EXPECT_EQ(localiza("8101", ""), "8101");
    EXPECT_EQ(localiza("", "ULO 8201"), "8201");
    // a quote or a wildcard is text to find, nothing more
    localiza("", "x' or '1'='1", true);
    EXPECT_EQ(Avisos(script).value(0), "x' or '1'='1 no existente en este cambio de precios");
}

TEST_F(EditaCambio, ProveedorInexistenteSigueSiendoElDelDocumento)
{
    Script script;
    TfrmEditaCambioPrecios* e = Nuevo();
    ASSERT_TRUE(e);
    script.Modal(0);
    e->cmbProvedor->setFocus();
    e->cmbProvedor->setEditText("ZZ");
    e->GridCostos->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Avisos(script), QStringList{"Proveedor ZZ no existente"});
    EXPECT_EQ(e->Provedor(), "ZZ");
}

TEST_F(EditaCambio, ListadoConYSinCostos)
{
    ASSERT_EQ(test::Exec("update generales set nombre_empresa = 'CORVANTA PRUEBAS'"), "");
    Fila("cambios_costos_maestro", {{"sucursal", "001"}, {"fecha_cambio", "2024-06-09 08:00:00"}, {"cod_provedor", "Q1"},
                                    {"estatus_costos", "P"}, {"estatus_precios", "P"}});
    Fila("cambios_costos_detalle", {{"sucursal", "001"}, {"fecha_cambio", "2024-06-09 08:00:00"}, {"cod_provedor", "Q1"},
                                    {"cod_articulo", "8101"}, {"nuevo_costo_actualizacion", 55},
                                    {"nuevo_precio_venta", 1234.5}, {"costo_anterior", 50}, {"precio_anterior", 99}});
    Fila("cambios_costos_detalle", {{"sucursal", "001"}, {"fecha_cambio", "2024-06-09 08:00:00"}, {"cod_provedor", "Q1"},
                                    {"cod_articulo", "8102"}, {"cod_atributo1", "T2"}, {"nuevo_costo_actualizacion", 6},
                                    {"nuevo_precio_venta", 13}, {"costo_anterior", 5}, {"precio_anterior", 11}});
    gNombreEmpresa = "CORVANTA PRUEBAS";
    // the branch's name as another suite may have seeded it, fixed for the golden text
    const QString nombre = test::Valor("select nombre from sucursales where id_sucursal = '001'").toString();
    ASSERT_EQ(test::Exec("update sucursales set nombre = 'CENTRO' where id_sucursal = '001'"), "");
    Script script;
    auto* e = Abre("Q1", QDateTime(QDate(2024, 6, 9), QTime(8, 0)));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->windowTitle(), "Edición de precios y costos actualizados");
    const test::CasoDorado caso("backoffice/articles", "listadocambio");
    for (const auto& [costos, archivo] : {std::pair{true, "con-costos.txt"}, std::pair{false, "sin-costos.txt"}}) {
        SCOPED_TRACE(archivo);
        script.Clear();
        script.Modal(costos ? 6 : 7).Modal(0);   // the question, then the preview
        e->GridCostos->setFocus();
        QTest::keyClick(Foco(), Qt::Key_F8);
        ASSERT_TRUE(e->UltimoListado);
        EXPECT_TRUE(caso.Compara(archivo, report::TextOf(*e->UltimoListado).toUtf8()));
    }
    test::Exec("update sucursales set nombre = '" + nombre + "' where id_sucursal = '001'");
}

TEST_F(EditaCambio, Sugerencia)
{
    Script script;
    TfrmEditaCambioPrecios* e = Nuevo();
    ASSERT_TRUE(e);
    TOpcionesCambio o;
    o.importe = 10;
    o.paso = 0.05;
    o.rango = TRangoSugerencia::Articulo;
    o.inicial = "8101";
    o.final = "8101";
    e->ProcesaSugerencia(o);
    EXPECT_EQ(Lineas(), QStringList{"8101|||0|0|50.00|108.90|117.80"});
    o.paso = 1;
    e->ProcesaSugerencia(o);   // the same range again adds nothing
    EXPECT_EQ(test::CuentaFilas("cambios_costos_detalle", Propios), 1);
    EXPECT_TRUE(e->GridCostos->isEnabled());
    EXPECT_TRUE(e->btnSugiere->isEnabled());
}

// A suggestion over many articles stores what posting each line stored: the
// variable prices of the branch (those for every branch first), a key that
// is also a bar code here taken as that bar code's article, a line the
// document holds not added again, and a refused line that ends the run with
// its message, the lines before it kept; a stock row's own code and
// promotion as its look-up gives them. The server gets a few statements,
// not a look-up and an insert for every line.
TEST_F(EditaCambio, SugerenciaDeMuchosArticulos)
{
    struct Limpia {
        ~Limpia()
        {
            for (const char* t : {"articulos_maestro", "articulos_existencias", "articulos_precios_variables"})
                test::Exec(QString("delete from %1 where cod_articulo like '84%'").arg(t));
            test::Exec("delete from promociones where cod_promocion = 'PZ84'");
        }
    } limpia;
    // 8400..8439 plain, price 20 + n, cost 10 + n
    ASSERT_EQ(test::Exec("insert into articulos_maestro (cod_articulo, descripcion_larga, cod_provedor, cod_iva, "
                         "cod_cate1) select concat('84', lpad(seq, 2, '0')), concat('ART ', seq), 'Q1', '1', 'SL' "
                         "from seq_0_to_39"),
              "");
    ASSERT_EQ(test::Exec("insert into articulos_existencias (cod_articulo, sucursal, precio_venta, costo_reposicion) "
                         "select concat('84', lpad(seq, 2, '0')), '001', 20 + seq, 10 + seq from seq_0_to_39"),
              "");
    const auto articulo = [](const char* codigo, const char* categoria, double precio, double costo,
                             const QString& barras = {}) {
        Fila("articulos_maestro", {{"cod_articulo", codigo}, {"descripcion_larga", codigo}, {"cod_provedor", "Q1"},
                                   {"cod_iva", "1"}, {"cod_cate1", categoria}});
        Fila("articulos_existencias", {{"cod_articulo", codigo}, {"sucursal", "001"}, {"precio_venta", precio},
                                       {"costo_reposicion", costo}, {"cod_barras", barras}});
    };
    const auto variable = [](const char* codigo, const char* sucursal, int grupo, const char* atributo,
                             double precio) {
        Fila("articulos_precios_variables", {{"cod_articulo", codigo}, {"sucursal", sucursal},
                                             {"num_grupo_clientes", grupo}, {"cod_atributo1", atributo},
                                             {"cantidad_minima", 1}, {"cantidad_maxima", 10}, {"precio_venta", precio}});
    };
    articulo("8450", "SL", 20, 8);
    variable("8450", "001", 1, "", 18);
    variable("8450", "", 2, "", 17);
    variable("8450", "002", 3, "", 99);   // another branch's
    articulo("8451", "SL", 30, 12);
    articulo("8452", "XX", 40, 15, "8451");   // its bar code is 8451's code
    articulo("8453", "SL", 10, 5);
    variable("8453", "001", 1, "X1", 9);   // no stock row of 8453/X1: refused
    // a stock row without a price takes its promotion; one that spells its
    // article's code otherwise is stored as it spells it
    Fila("promociones", {{"cod_promocion", "PZ84"}, {"descripcion", "PROMO 84"}});
    articulo("8445", "SL", 0, 4);
    ASSERT_EQ(test::Exec("update articulos_existencias set cod_promocion = 'pz84' where cod_articulo = '8445'"), "");
    Fila("articulos_maestro", {{"cod_articulo", "844Z"}, {"descripcion_larga", "844Z"}, {"cod_provedor", "Q1"},
                               {"cod_iva", "1"}, {"cod_cate1", "SL"}});
    Fila("articulos_existencias", {{"cod_articulo", "844z"}, {"sucursal", "001"}, {"precio_venta", 50},
                                   {"costo_reposicion", 25}});

    Script script;
    TfrmEditaCambioPrecios* e = Nuevo();
    ASSERT_TRUE(e);
    TOpcionesCambio o;
    o.importe = 10;
    o.paso = 0.05;
    o.rango = TRangoSugerencia::Articulo;
    o.inicial = o.final = "8405";
    e->ProcesaSugerencia(o);
    ASSERT_EQ(Lineas(), QStringList{"8405|||0|0|15.00|27.50|83.33"});
    EXPECT_EQ(test::CuentaFilas("cambios_costos_maestro", Propios), 1);

    o.rango = TRangoSugerencia::Categoria;
    o.definicion = 1;
    o.inicial = o.final = "SL";
    script.Modal(0).Modal(0);   // the refusal's message, then the run's error
    test::SentenciasServidor cuenta;
    e->ProcesaSugerencia(o);
    const qint64 sentencias = cuenta.Desde();
    const QStringList l = Lineas();
    ASSERT_EQ(l.size(), 45) << l.join('\n').toStdString();
    QStringList codigos;
    for (int i = 1; i < 40; ++i)
        codigos << l[i].section('|', 0, 0);
    QStringList esperados;
    for (int n = 0; n < 40; ++n)
        if (n != 5)
            esperados << QString("84%1").arg(n, 2, 10, QChar('0'));
    EXPECT_EQ(codigos, esperados);
    EXPECT_EQ(l[1], "8400|||0|0|10.00|22.00|120.00");
    EXPECT_EQ(l.mid(40), (QStringList{"8445|||0|0|4.00|0.00|-100.00", "844z|||0|0|25.00|55.00|120.00",
                                      "8450|||2|1|8.00|18.70|133.75", "8450|||1|1|8.00|19.80|147.50",
                                      "8452|||0|0|12.00|33.00|175.00"}))
        << l.join('\n').toStdString();
    EXPECT_EQ(test::Valor(QString("select concat(cod_promocion, '|', costo_anterior) from cambios_costos_detalle "
                                  "where cod_articulo = '8445' and ") + Propios)
                  .toString(),
              "PZ84|4");
    EXPECT_EQ(Avisos(script), (QStringList{"Artículo 8453/X1 sin registro de existencias en la sucursal 001",
                                          "Artículo 8453/X1 sin registro de existencias en la sucursal 001"}));
    EXPECT_EQ(e->QryGridCostos->RecordCount(), 45);
    EXPECT_TRUE(e->btnSugiere->isEnabled());
    // a handful of reads, the lines written together, the two lines that
    // need their own look-ups and the document loaded again
    EXPECT_LE(sentencias, 30) << sentencias;

    // a line the server refuses: the lines before it stay, its error shown
    ASSERT_EQ(test::Exec(QString("delete from cambios_costos_detalle where ") + Propios), "");
    ASSERT_EQ(test::Exec("create trigger falla_cambio before insert on cambios_costos_detalle for each row "
                         "if new.cod_articulo = '8420' then signal sqlstate '45000' set message_text = "
                         "'renglon rechazado'; end if"),
              "");
    e->CargaDocumento(false);
    script.Clear();
    script.Modal(0);
    e->ProcesaSugerencia(o);
    const QStringList antes = Lineas();
    ASSERT_EQ(antes.size(), 20) << antes.join('\n').toStdString();
    EXPECT_EQ(antes.front().section('|', 0, 0), "8400");
    EXPECT_EQ(antes.back().section('|', 0, 0), "8419");
    EXPECT_TRUE(Avisos(script).join('\n').contains("renglon rechazado")) << script.Report().toStdString();
    EXPECT_EQ(e->QryGridCostos->RecordCount(), 20);
}

// After a suggestion over a new document the grid shows of every line what
// loading the document shows: the run's own reads of the articles stand in
// for the reload's.
TEST_F(EditaCambio, SugerenciaMuestraLoQueMuestraLaCarga)
{
    struct Limpia {
        ~Limpia()
        {
            for (const char* t : {"articulos_maestro", "articulos_existencias"})
                test::Exec(QString("delete from %1 where cod_articulo like '85%'").arg(t));
        }
    } limpia;
    // taxes, subcategories, descriptions and costs that differ line by line
    ASSERT_EQ(test::Exec("insert into articulos_maestro (cod_articulo, descripcion_larga, cod_provedor, cod_iva, "
                         "cod_subcate1, cod_subcate2, cod_cate1) select concat('85', lpad(seq, 2, '0')), "
                         "concat(' Art ', seq), 'Q1', if(seq mod 3 = 0, '', '1'), seq mod 4, seq mod 5, 'SM' "
                         "from seq_0_to_29"),
              "");
    ASSERT_EQ(test::Exec("insert into articulos_existencias (cod_articulo, sucursal, cod_atributo1, precio_venta, "
                         "costo_reposicion, costo_promedio, costo_ultima_entrada) select concat('85', lpad(seq, 2, "
                         "'0')), '001', if(seq mod 7 = 0, 'R', ''), 20 + seq, 10 + seq, 3 + seq, 5 + seq / 4 "
                         "from seq_0_to_29"),
              "");
    Script script;
    TfrmEditaCambioPrecios* e = Nuevo();
    ASSERT_TRUE(e);
    TOpcionesCambio o;
    o.importe = 5;
    o.rango = TRangoSugerencia::Categoria;
    o.definicion = 1;
    o.inicial = o.final = "SM";
    const auto muestra = [&] {
        QStringList r;
        data::DataSet& d = *e->QryGridCostos;
        for (d.First(); !d.Eof(); d.Next()) {
            QStringList campos;
            for (const char* c : {"cod_articulo", "cod_atributo1", "Descripcion", "CostoPromedio", "UltimoCosto",
                                  "EstatusProvedor", "ConAtributo1", "ConAtributo2", "PtjeIva", "PtjeIeps"})
                campos << d.FieldByName(QLatin1String(c)).AsString();
            r << campos.join('|');
        }
        return r;
    };
    test::SentenciasServidor cuenta;
    e->ProcesaSugerencia(o);
    const qint64 sentencias = cuenta.Desde();
    const QStringList corrida = muestra();
    ASSERT_EQ(corrida.size(), 30);
    EXPECT_EQ(corrida[7], "8507|R| Art 7|10|6.75|N|3|2|16|0");
    EXPECT_EQ(corrida[9], "8509|| Art 9|12|7.25|N|1|4|0|0");
    e->CargaDocumento(false);
    EXPECT_EQ(muestra(), corrida);
    // its reads, the lines written at once and the document loaded again
    EXPECT_LE(sentencias, 20) << sentencias;
}

// What a suggestion stores, every column of every line to the last digit,
// over articles of two suppliers with their own taxes, prices that include
// them, attribute rows, variable prices of this branch, of every branch and
// of another one, and a pharmacy's promotion by price range that one
// category excepts: without a document supplier, and with one that also
// supplies another supplier's article.
TEST_F(EditaCambio, SugerenciaGuardaLosMismosValores)
{
    struct Limpia {
        ~Limpia()
        {
            for (const char* t : {"articulos_maestro", "articulos_existencias", "articulos_precios_variables",
                                  "provedores_costos"})
                test::Exec(QString("delete from %1 where %2 like '86%'")
                               .arg(t, QString(t) == "provedores_costos" ? "cod_articulo_base" : "cod_articulo"));
            test::Exec("delete from impuestos where cod_impuesto in ('8', '9')");
            test::Exec("delete from promociones where cod_promocion = 'PR86'");
            test::Exec("delete from importacion_rangos_promociones where cod_provedor = 'Q1'");
            test::Exec("delete from importacion_excepciones_rangos_promociones where cod_provedor = 'Q1'");
            test::Exec("update generales set precios_con_impuesto_incluido = 'N'");
            gEsFarmacia = false;
        }
    } limpia;
    Fila("impuestos", {{"cod_impuesto", "8"}, {"descripcion", "IVA 8"}, {"porcentaje", 8}, {"iva_o_ieps", "I"}});
    Fila("impuestos", {{"cod_impuesto", "9"}, {"descripcion", "IEPS"}, {"porcentaje", 26.5}, {"iva_o_ieps", "E"}});
    Fila("promociones", {{"cod_promocion", "PR86"}, {"descripcion", "RANGO 86"}});
    Fila("importacion_rangos_promociones",
         {{"cod_provedor", "Q1"}, {"precio_inferior", 0}, {"precio_superior", 30}, {"cod_promocion", "PR86"}});
    Fila("importacion_excepciones_rangos_promociones",
         {{"cod_provedor", "Q1"}, {"id_categoria", "2"}, {"cod_categoria", "EX"}});
    const auto articulo = [](const char* codigo, const char* provedor, const char* iva, const char* ieps,
                             const char* categoria2) {
        Fila("articulos_maestro", {{"cod_articulo", codigo}, {"descripcion_larga", QString("ART ") + codigo},
                                   {"cod_provedor", provedor}, {"cod_iva", iva}, {"cod_ieps", ieps},
                                   {"cod_cate1", "SN"}, {"cod_cate2", categoria2}});
    };
    const auto existencia = [](const char* codigo, const char* a1, double precio, double reposicion,
                               double promedio, double ultimo) {
        Fila("articulos_existencias", {{"cod_articulo", codigo}, {"sucursal", "001"}, {"cod_atributo1", a1},
                                       {"precio_venta", precio}, {"costo_reposicion", reposicion},
                                       {"costo_promedio", promedio}, {"costo_ultima_entrada", ultimo}});
    };
    const auto variable = [](const char* codigo, const char* sucursal, int grupo, double minima, double precio) {
        Fila("articulos_precios_variables",
             {{"cod_articulo", codigo}, {"sucursal", sucursal}, {"num_grupo_clientes", grupo}, {"num_cliente", 0},
              {"cantidad_minima", minima}, {"cantidad_maxima", minima + 9}, {"precio_venta", precio}});
    };
    articulo("8601", "Q1", "1", "9", "");
    existencia("8601", "", 23.45, 11.1, 10.35, 12.7);
    articulo("8602", "Q1", "8", "", "EX");
    existencia("8602", "", 17.99, 9.05, 8.5, 9.25);
    articulo("8603", "Q1", "", "9", "");
    existencia("8603", "", 45, 20.333, 19, 21);
    existencia("8603", "R1", 46.1, 20.5, 19.25, 21.75);
    existencia("8603", "R2", 47.35, 21, 20, 22);
    articulo("8604", "Q1", "1", "", "");
    existencia("8604", "", 30, 14.2, 13.9, 14.6);
    variable("8604", "001", 1, 1, 28.7);
    variable("8604", "", 2, 5, 27.15);
    variable("8604", "002", 3, 1, 99);   // another branch's
    articulo("8605", "Q2", "8", "9", "");
    existencia("8605", "", 12.52, 6.4, 6, 6.8);
    Fila("provedores_costos", {{"cod_articulo_base", "8605"}, {"cod_provedor", "Q1"}, {"ultimo_costo", 6}});
    articulo("8606", "Q2", "1", "", "");
    existencia("8606", "", 8.8, 4.1, 4, 4.3);
    ASSERT_EQ(test::Exec("update generales set precios_con_impuesto_incluido = 'S'"), "");
    dm->CargaGenerales();
    gEsFarmacia = true;

    const auto guardadas = [&] {
        QStringList r;
        data::Query q(dm->Conexion0());
        q.SetSQL("select concat_ws('|', cod_articulo, cod_atributo1, cod_atributo2, num_grupo_clientes, num_cliente, "
                 "suc_cliente, cantidad_minima, cantidad_maxima, nuevo_costo_actualizacion, nuevo_precio_venta, "
                 "costo_anterior, precio_anterior, cod_promocion, ptje_utilidad) as l from cambios_costos_detalle "
                 "where cod_articulo like '86%' and " + QString(Propios) + " order by autoinc");
        if (q.Open())
            for (q.First(); !q.Eof(); q.Next())
                r << q.Fields(0).AsString();
        return r;
    };
    const struct {
        const char* provedor;
        TRangoSugerencia rango;
        int base;
        TVariacionPrecio variacion;
        double importe, paso;
        QStringList lineas;
    } casos[] = {
        {"", TRangoSugerencia::Categoria, 0, TVariacionPrecio::Porcentaje, 7.5, 0.05,
         {"8601|||0|0||0|0|11.1|25.200000000000003|11.1|23.45||54.71",
          "8602|||0|0||0|0|9.05|19.35|9.05|17.99||97.97",
          "8603|||0|0||0|0|20.333|48.400000000000006|20.333|45||88.17",
          "8603|R1||0|0||0|0|20.5|49.550000000000004|20.5|46.1||91.07000000000001",
          "8603|R2||0|0||0|0|21|50.900000000000006|21|47.35||91.61",
          "8604|||2|0||5|14|14.2|29.200000000000003|14.2|27.15||77.27",
          "8604|||1|0||1|10|14.2|30.85|14.2|28.7||87.29",
          "8605|||0|0||0|0|6.4|13.450000000000001|6.4|12.52||53.83",
          "8606|||0|0||0|0|4.1|9.450000000000001|4.1|8.8||98.7"}},
        {"Q1", TRangoSugerencia::Provedor, 1, TVariacionPrecio::Monto, -2, 0.1,
         {"8601|||0|0||0|0|11.1|8.3|11.1|23.45|PR86|-49.04",
          "8602|||0|0||0|0|9.05|6.5|9.05|17.99||-33.5",
          "8603|||0|0||0|0|20.333|17|20.333|45|PR86|-33.910000000000004",
          "8603|R1||0|0||0|0|20.5|17.3|20.5|46.1|PR86|-33.29",
          "8603|R2||0|0||0|0|21|18|21|47.35|PR86|-32.24",
          "8604|||2|0||5|14|14.2|11.9|14.2|27.15|PR86|-27.76",
          "8604|||1|0||1|10|14.2|11.9|14.2|28.7|PR86|-27.76",
          "8605|||0|0||0|0|6.4|4|6.4|12.52|PR86|-54.25"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.provedor);
        ASSERT_EQ(test::Exec(QString("delete from cambios_costos_detalle where ") + Propios), "");
        ASSERT_EQ(test::Exec(QString("delete from cambios_costos_maestro where ") + Propios), "");
        Script script;
        TfrmEditaCambioPrecios* e = Nuevo(c.provedor);
        ASSERT_TRUE(e);
        ASSERT_EQ(e->Provedor(), c.provedor);
        TOpcionesCambio o;
        o.importe = c.importe;
        o.paso = c.paso;
        o.variacion = c.variacion;
        o.base = c.base;
        o.rango = c.rango;
        o.definicion = 1;
        o.inicial = o.final = c.rango == TRangoSugerencia::Provedor ? QString(c.provedor) : QStringLiteral("SN");
        e->ProcesaSugerencia(o);
        // a union orders its rows by article alone: an article's stock rows
        // come in the server's order
        QStringList lineas = guardadas(), esperadas = c.lineas;
        lineas.sort();
        esperadas.sort();
        EXPECT_EQ(lineas, esperadas) << lineas.join("\n").toStdString();
        EXPECT_TRUE(Avisos(script).isEmpty()) << script.Report().toStdString();
        e->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The suggestion's statement walks its articles first, whatever the tables'
// figures say: with the stock rows counted few and the articles many, a
// free plan starts from every stock row and looks its article up.
TEST_F(EditaCambio, SugerenciaRecorreLosArticulosPrimero)
{
    // the server's own statistics, taken before those of the tables
    const QString tablas = "articulos_maestro, articulos_existencias";
    const QString donde = " where db_name = database() and table_name in ('articulos_maestro', "
                          "'articulos_existencias')";
    ASSERT_EQ(test::Valor("select count(*) from mysql.table_stats" + donde).toInt(), 0);
    struct Restaura {
        QString tablas, donde;
        ~Restaura()
        {
            test::Exec("delete from mysql.table_stats" + donde);
            test::Exec("flush tables " + tablas);
        }
    } restaura{tablas, donde};
    ASSERT_EQ(test::Exec("insert into mysql.table_stats (db_name, table_name, cardinality) values "
                         "(database(), 'articulos_maestro', 1000000), (database(), 'articulos_existencias', 5)"),
              "");
    ASSERT_EQ(test::Exec("flush tables " + tablas), "");
    const struct {
        TRangoSugerencia rango;
        const char *provedor, *desde, *hasta;
    } casos[] = {{TRangoSugerencia::Categoria, "", "SL", "SL"},
                 {TRangoSugerencia::Categoria, "Q1", "01", "01"},
                 {TRangoSugerencia::Provedor, "", "Q1", "Q2"},
                 {TRangoSugerencia::Articulo, "", "8101", "8202"}};
    for (const auto& c : casos) {
        // with the article's columns the run reads
        const QString sql = SentenciaSugiereCambio(data::Kind::MySql, "001", c.provedor, c.rango, 1, c.desde, c.hasta,
                                                   {.leer = true, .categorias = true, .calculos = true});
        SCOPED_TRACE(sql.toStdString());
        data::Query q(dm->Conexion0());
        q.SetSQL("explain " + sql);
        ASSERT_TRUE(q.Open()) << q.LastError().toStdString();
        EXPECT_EQ(q.FieldByName("table").AsString(), "am");
    }
}

TEST_F(EditaCambio, SugerenciaPorProveedorYSinExistencia)
{
    Script script;
    TfrmEditaCambioPrecios* e = Nuevo("Q2");
    ASSERT_TRUE(e);
    ASSERT_EQ(e->Provedor(), "Q2");
    // the dialog: "Proveedor" holds the document's supplier alone
    script.Modal([](QDialog& d) {
        auto& s = static_cast<TfrmSugiereCambioCostos&>(d);
        s.rgpClasificacion->FijaItemIndex(1);
        emit s.rgpClasificacion->Click(1);
        EXPECT_FALSE(s.cmbClasificacionIni->isEnabled());
        EXPECT_TRUE(s.cmbClasificacionIni->currentText().startsWith("Q2"));
        s.edtImporte->setText("-5");
        s.rdgVariacionPrecio->FijaItemIndex(0);
        QTest::mouseClick(s.btnAceptar, Qt::LeftButton);
        return ui::testing::DialogResult;
    });
    e->GridCostos->setFocus();
    QTest::keyClick(Foco(), Qt::Key_F6);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    // 8201 of Q2 (12.52 - 5 at 0.05: 7.50) and 8101 that Q2 supplies; 8202 has no stock row
    const QStringList l = Lineas();
    EXPECT_EQ(l.size(), 2) << l.join('\n').toStdString();
    EXPECT_TRUE(l.contains("8201|||0|0|6.00|7.50|25.00")) << l.join('\n').toStdString();
    EXPECT_TRUE(l.contains("8101|||0|0|50.00|94.00|88.00")) << l.join('\n').toStdString();
}

TEST_F(EditaCambio, SignoFaltanteYRecalculoRechazado)
{
    Script script;
    TfrmEditaCambioPrecios* e = Nuevo();
    ASSERT_TRUE(e);
    script.Modal([](QDialog& d) {
        auto& r = static_cast<TfrmRecalculaCambioPrecios&>(d);
        r.edtImporte->setText("10");
        QTest::mouseClick(r.btnAceptar, Qt::LeftButton);
        EXPECT_TRUE(r.isVisible());
        return 0;
    });
    script.Modal(0);   // the sign message
    e->GridCostos->setFocus();
    QTest::keyClick(Foco(), Qt::Key_F5);
    EXPECT_TRUE(Avisos(script).join('\n').contains("debe iniciar con el signo")) << script.Report().toStdString();

    // a recalculation that a refused line ends leaves the window enabled and reloaded
    Teclea("8101");
    Tecla(Qt::Key_Return);
    Tecla(Qt::Key_End);
    Tecla(Qt::Key_Down);
    Teclea("8103");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(test::CuentaFilas("cambios_costos_detalle", Propios), 4);
    ASSERT_EQ(test::Exec("delete from articulos_existencias where cod_articulo = '8103'"), "");
    script.Clear();
    script.Modal(0);   // "Código 8103 no existente"
    TOpcionesCambio o;
    o.importe = 10;
    o.paso = 0;
    o.variacion = TVariacionPrecio::Monto;
    e->ProcesaRecalculo(o);
    EXPECT_EQ(Lineas("cod_articulo = '8101'"), QStringList{"8101|||0|0|50.00|109.00|118.00"});
    EXPECT_TRUE(e->GridCostos->isEnabled());
    EXPECT_TRUE(e->btnCalcula->isEnabled());
    EXPECT_EQ(e->QryGridCostos->RecordCount(), 4);
}

TEST_F(EditaCambio, AplicarManianaYEnElPasado)
{
    // due or not by the server's clock
    const QDateTime ahora = test::Valor("select now()").toDateTime();
    const QDateTime maniana(ahora.date().addDays(1), QTime(8, 0));
    const QDateTime ayer(ahora.date().addDays(-1), QTime(8, 0));
    for (const QDateTime& f : {maniana, ayer}) {
        Fila("cambios_costos_maestro", {{"sucursal", "001"}, {"fecha_cambio", f}, {"cod_provedor", "Q1"},
                                        {"estatus_costos", "P"}, {"estatus_precios", "P"}});
        Fila("cambios_costos_detalle", {{"sucursal", "001"}, {"fecha_cambio", f}, {"cod_provedor", "Q1"},
                                        {"cod_articulo", f == maniana ? "8101" : "8201"},
                                        {"nuevo_costo_actualizacion", 55}, {"nuevo_precio_venta", 120},
                                        {"cod_promocion", ""}});
    }
    browser->dtpFechaIni->setDate(ayer.date());
    browser->dtpFechaFin->setDate(maniana.date());
    const auto abre = [&](int fila) { return Abre("Q1", fila == 1 ? maniana : ayer); };
    const auto valor = [](const char* campo, const char* articulo) {
        return test::Valor(QString("select %1 from articulos_existencias where cod_articulo='%2'").arg(campo, articulo));
    };
    Script script;
    TfrmEditaCambioPrecios* e = abre(1);   // tomorrow
    ASSERT_TRUE(e);
    ASSERT_EQ(e->FechaCambio(), maniana);
    script.Modal(6).Modal(0);
    e->GridCostos->setFocus();
    QTest::keyClick(Foco(), Qt::Key_F3);
    ASSERT_GE(script.Records().size(), 2);
    EXPECT_EQ(script.Records()[0].text.trimmed(), "Desea aplicar estos costos a los artículos ?");
    EXPECT_TRUE(Avisos(script).join('\n').endsWith(" Precios aplicables hasta el " +
                                                     FormateaFechaHora("dd mmm yyyy hh:mm", maniana)))
        << Avisos(script).join('\n').toStdString();
    EXPECT_EQ(valor("costo_reposicion", "8101").toDouble(), 55);
    EXPECT_EQ(valor("precio_venta", "8101").toDouble(), 99);
    EXPECT_EQ(test::Valor("select concat(estatus_costos, estatus_precios) from cambios_costos_maestro where cod_provedor='Q1' "
                          "and fecha_cambio > now()").toString(),
              "AP");
    EXPECT_TRUE(e->SoloLectura());
    EXPECT_FALSE(e->btnAplicar->isEnabled());
    e->close();
    QApplication::processEvents();

    // yesterday: everything at once, the price day the server's
    script.Clear();
    e = abre(0);
    ASSERT_TRUE(e);
    script.Modal(6).Modal(0);
    e->GridCostos->setFocus();
    QTest::keyClick(Foco(), Qt::Key_F3);
    ASSERT_FALSE(script.Records().isEmpty());
    EXPECT_EQ(script.Records()[0].text.trimmed(), "Desea aplicar estos costos y precios a los artículos ?");
    EXPECT_TRUE(Avisos(script).join('\n').endsWith("Costos de actualización aplicados. Nuevos precios aplicados"));
    EXPECT_EQ(valor("precio_venta", "8201").toDouble(), 120);
    EXPECT_EQ(valor("fecha_ultimo_cambio_precio", "8201").toDate(), ahora.date());
    e->close();
    QApplication::processEvents();

    // an applied document opens read-only
    script.Clear();
    e = abre(1);
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->SoloLectura());
    EXPECT_FALSE(e->btnAplicar->isEnabled());
    EXPECT_FALSE(e->btnCalcula->isEnabled());
    EXPECT_FALSE(e->btnSugiere->isEnabled());
    EXPECT_FALSE(e->cmbProvedor->isEnabled());
}

TEST_F(EditaCambio, EtiquetasEstatusYCierre)
{
    Script script;
    TfrmEditaCambioPrecios* e = Nuevo();
    ASSERT_TRUE(e);
    Teclea("8101");
    Tecla(Qt::Key_Return);
    const QDateTime fecha = e->FechaCambio();
    // F9: the labels of the document's lines
    int etiquetas = -1;
    script.Modal([&](QDialog& d) {
        etiquetas = static_cast<TfrmImprimeCodigoBarras&>(d).DataEtiquetas->RecordCount();
        return 0;
    });
    QTest::keyClick(Foco(), Qt::Key_F9);
    EXPECT_EQ(etiquetas, 1);
    // Ctrl+S: the article's status, on the line's article
    script.Clear();
    script.Modal(0);
    QTest::keyClick(Foco(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(script.Records().size(), 1);
    EXPECT_EQ(script.Records()[0].caption, "Artículo ARTICULO 8101");
    // closing a new document leaves it current for the browser
    script.Clear();
    e->close();
    QApplication::processEvents();
    const data::DataSet& m = *dm->DataCostosMaestro;
    ASSERT_EQ(const_cast<data::DataSet&>(m).RecordCount(), 1);
    EXPECT_EQ(const_cast<data::DataSet&>(m).FieldByName("fecha_cambio").AsDateTime(), fecha);
}

TEST_F(EditaCambio, ConfiguraProveedorRefrescaSuEstatus)
{
    Script script;
    TfrmEditaCambioPrecios* e = Nuevo("Q1");
    ASSERT_TRUE(e);
    Teclea("8101");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(e->QryGridCostos->FieldByName("EstatusProvedor").AsString(), "N");
    // the suppliers' dialog of the line's article; Q1 becomes a supplier with status B meanwhile
    QString articulo;
    script.Modal([&](QDialog& d) {
        articulo = d.windowTitle() + "|" + d.metaObject()->className();
        test::InsertaFila("provedores_costos", {{"cod_articulo_base", "8101"}, {"cod_provedor", "Q1"}, {"estatus", "B"}});
        return 0;
    });
    QTest::keyClick(Foco(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(articulo.endsWith("|TfrmVerificaProvedores")) << articulo.toStdString();
    EXPECT_EQ(e->QryGridCostos->FieldByName("EstatusProvedor").AsString(), "B");
    test::Exec("delete from provedores_costos where cod_provedor = 'Q1'");
}

TEST_F(EditaCambio, RecalculoSobreElCostoPromedioDeLaSucursal)
{
    Script script;
    TfrmEditaCambioPrecios* e = Nuevo();
    ASSERT_TRUE(e);
    Teclea("8101");
    Tecla(Qt::Key_Return);
    TOpcionesCambio o;
    o.importe = 10;
    o.paso = 0;
    o.base = 4;   // "Costo promedio": 40 in branch 001
    e->ProcesaRecalculo(o);
    EXPECT_EQ(Lineas(), QStringList{"8101|||0|0|50.00|44.00|-12.00"});
    o.base = 5;   // "Ultimo costo": 45
    e->ProcesaRecalculo(o);
    EXPECT_EQ(Lineas(), QStringList{"8101|||0|0|50.00|49.50|-1.00"});
}

TEST_F(EditaCambio, UnDocumentoDeTodasAplicadoConPreciosQuedaRegistrado)
{
    const QDateTime ayer(test::Valor("select now()").toDateTime().date().addDays(-1), QTime(9, 0));
    Fila("cambios_costos_maestro", {{"sucursal", ""}, {"fecha_cambio", ayer}, {"cod_provedor", "Q2"},
                                    {"estatus_costos", "P"}, {"estatus_precios", "P"}});
    Fila("cambios_costos_detalle", {{"sucursal", ""}, {"fecha_cambio", ayer}, {"cod_provedor", "Q2"},
                                    {"cod_articulo", "8201"}, {"nuevo_costo_actualizacion", 6},
                                    {"nuevo_precio_venta", 14}});
    browser->dtpFechaIni->setDate(ayer.date());
    browser->dtpFechaFin->setDate(ayer.date());
    Script script;
    TfrmEditaCambioPrecios* e = Abre("Q2", ayer);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Sucursal(), "");
    EXPECT_EQ(e->cmbSucursal->currentText(), "    Todas");
    script.Modal(6).Modal(0);
    QTest::keyClick(Foco(), Qt::Key_F3);
    // this branch's stock row, the header marked, and where it was applied recorded for the till
    EXPECT_EQ(test::Valor("select precio_venta from articulos_existencias where cod_articulo='8201'").toDouble(), 14);
    EXPECT_EQ(test::Valor("select concat(estatus_costos, estatus_precios) from cambios_costos_maestro where "
                          "cod_provedor='Q2'").toString(),
              "AA");
    EXPECT_EQ(test::CuentaFilas("cambios_costos_aplicados", "sucursal='001' and cod_provedor='Q2'"), 1);
    test::Exec("delete from cambios_costos_aplicados where cod_provedor='Q2'");
}

TEST_F(EditaCambio, ExportarPideElDerecho642)
{
    Script script;
    TfrmEditaCambioPrecios* e = Nuevo();
    ASSERT_TRUE(e);
    ASSERT_EQ(test::Exec("delete from fun_derechos where funcion = 642"), "");
    script.Modal(0);   // the rights prompt, cancelled
    e->GridCostos->setFocus();
    QTest::keyClick(Foco(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ASSERT_EQ(test::SiembraFuncion(642, "CAMBIOS 642", true), "");
}

// A price cell opened by a double click shows its price selected, as the
// cell opens: Ctrl+X there is "Exporta Excel" (its right asked, here
// refused), and the price, neither cut nor emptied, is still the line's
// after Enter.
TEST_F(EditaCambio, CtrlXEnUnPrecioAbiertoEsLaExportacionYElPrecioQueda)
{
    Script script;
    TfrmEditaCambioPrecios* e = Nuevo();
    ASSERT_TRUE(e);
    Teclea("8101");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Lineas(), QStringList{"8101|||0|0|50.00|99.00|98.00"});
    ASSERT_EQ(test::Exec("delete from fun_derechos where funcion = 642"), "");
    const QModelIndex precio = e->GridCostos->model()->index(0, TfrmEditaCambioPrecios::cNuevoPrecio);
    e->GridCostos->setCurrentIndex(precio);
    e->GridCostos->edit(precio);   // as a double click opens it
    QWidget* editor = Foco();
    ASSERT_TRUE(e->GridCostos->viewport()->isAncestorOf(editor)) << editor->metaObject()->className();
    auto* celda = qobject_cast<QLineEdit*>(editor);
    if (!celda)
        celda = editor->findChild<QLineEdit*>();
    ASSERT_TRUE(celda);
    ASSERT_FALSE(celda->text().isEmpty());
    ASSERT_EQ(celda->selectedText(), celda->text());
    script.Modal(0);   // the rights prompt, cancelled
    QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Lineas(), QStringList{"8101|||0|0|50.00|99.00|98.00"});
    ASSERT_EQ(test::SiembraFuncion(642, "CAMBIOS 642", true), "");
}

// The header of a new document at the head office: Tab and Enter go to the
// next field, Shift+Tab to the previous one, from every field (the date
// and the time too, whatever part of them the cursor is on).
TEST_F(EditaCambio, TabYEnterEnElEncabezadoPasanAlSiguienteCampo)
{
    Script script;
    TfrmEditaCambioPrecios* e = Nuevo();
    ASSERT_TRUE(e);
    ASSERT_TRUE(e->cmbSucursal->isEnabled());
    struct Caso {
        QWidget* desde;
        Qt::Key tecla;
        Qt::KeyboardModifiers mod;
        QWidget* destino;
    };
    const Caso casos[] = {
        {e->dtpFechaCambio, Qt::Key_Tab, Qt::NoModifier, e->DTPHoraCambio},
        {e->dtpFechaCambio, Qt::Key_Return, Qt::NoModifier, e->DTPHoraCambio},
        {e->DTPHoraCambio, Qt::Key_Tab, Qt::NoModifier, e->cmbProvedor},
        {e->DTPHoraCambio, Qt::Key_Enter, Qt::KeypadModifier, e->cmbProvedor},
        {e->cmbProvedor, Qt::Key_Tab, Qt::NoModifier, e->cmbSucursal},
        {e->cmbProvedor, Qt::Key_Return, Qt::NoModifier, e->cmbSucursal},
        {e->cmbSucursal, Qt::Key_Tab, Qt::NoModifier, e->GridCostos},
        {e->cmbSucursal, Qt::Key_Return, Qt::NoModifier, e->GridCostos},
        {e->cmbSucursal, Qt::Key_Tab, Qt::ShiftModifier, e->cmbProvedor},
        {e->cmbProvedor, Qt::Key_Tab, Qt::ShiftModifier, e->DTPHoraCambio},
        {e->DTPHoraCambio, Qt::Key_Tab, Qt::ShiftModifier, e->dtpFechaCambio},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.desde->objectName().toStdString() + " " +
                     QKeySequence(c.tecla | c.mod).toString().toStdString());
        // reached as by Tab: the date and the time on their first part
        c.desde->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QTest::keyClick(Foco(), c.tecla, c.mod);
        QApplication::processEvents();
        QWidget* foco = QApplication::focusWidget();
        EXPECT_TRUE(foco && (foco == c.destino || c.destino->isAncestorOf(foco)))
            << (foco ? foco->objectName().toStdString() : "sin foco");
    }
    EXPECT_TRUE(Avisos(script).isEmpty()) << Avisos(script).join('\n').toStdString();
}

// A line typed in the change editor gives the same outcome however its
// code's cell is left before F3: by Enter, Tab, a click on the line before,
// a click on another cell of the line, or not left at all. The same notice
// or question, the same lines stored. A click used to leave an unknown code
// unlooked-up (or tell it twice), and F3 saved the line without asking
// whether to add an article the supplier does not supply. An unknown code
// stays in its line as typed, so F3 tells it again (when the cell was left
// before) and applies nothing; it used to remove the line and apply the rest.
TEST_F(EditaCambio, UnRenglonSeRevisaComoSeaQueSeDejeSuCelda)
{
    enum class Salida { Enter, Tab, ClicOtroRenglon, ClicMismoRenglon, SinSalir };
    struct Caso {
        const char* provedor;
        const char* codigo;
        QList<int> respuestas;   // the windows its check opens, each closed with its code
        bool insiste = false;    // refused and kept: F3 tells it again, asks nothing
    };
    const Caso casos[] = {
        {"", "8101", {}},
        {"", "ZZ99", {1}, true},
        {"Q9", "8101", {7}},   // not supplied by Q9: No
        {"Q9", "8101", {6}},   // Yes
    };
    struct Resultado {
        QStringList dialogos;
        QStringList lineas;
        bool operator==(const Resultado&) const = default;
    };
    const auto texto = [](const Resultado& r) {
        return ("dialogos [" + r.dialogos.join(" / ") + "] lineas [" + r.lineas.join(" / ") + "]").toStdString();
    };
    const auto corre = [&](const Caso& c, Salida salida) {
        Resultado r;
        for (const char* t : {"cambios_costos_detalle", "cambios_costos_maestro"})
            EXPECT_EQ(test::Exec(QString("delete from ") + t + " where " + Propios), "");
        Script script;
        if (*c.provedor)
            script.Modal(6);   // the line before it, also not supplied: Yes
        TfrmEditaCambioPrecios* e = Nuevo(c.provedor);
        EXPECT_TRUE(e);
        if (!e)
            return r;
        // a line stored, then the new line after it
        Teclea("8201");
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_End);
        Tecla(Qt::Key_Down);
        EXPECT_EQ(e->GridCostos->currentIndex(), e->DSGridCostos->index(1, TfrmEditaCambioPrecios::cArticulo));
        const int antes = int(script.Records().size());
        for (int codigo : c.respuestas)
            script.Modal(codigo);
        if (!c.insiste)
            script.Modal(7);   // F3: "Desea aplicar ...": No
        else if (salida != Salida::SinSalir)
            script.Modal(1);   // F3: the refusal again

        Teclea(c.codigo);
        const auto clic = [e](int fila, int columna) {
            const QRect celda = e->GridCostos->visualRect(e->DSGridCostos->index(fila, columna));
            QTest::mouseClick(e->GridCostos->viewport(), Qt::LeftButton, {}, celda.center());
        };
        switch (salida) {
        case Salida::Enter: Tecla(Qt::Key_Return); break;
        case Salida::Tab: Tecla(Qt::Key_Tab); break;
        case Salida::ClicOtroRenglon: clic(0, TfrmEditaCambioPrecios::cDescripcion); break;
        case Salida::ClicMismoRenglon: clic(1, TfrmEditaCambioPrecios::cNuevoPrecio); break;
        case Salida::SinSalir: break;
        }
        QTest::qWait(20);
        Tecla(Qt::Key_F3);
        QTest::qWait(20);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        for (int i = antes; i < script.Records().size(); ++i)
            r.dialogos << script.Records()[i].className + ": " + script.Records()[i].text.simplified();
        if (c.insiste)
            r.dialogos.removeDuplicates();
        r.lineas = Lineas();
        // what is left refused is dropped, as Esc drops it
        if (QWidget* editor = QApplication::focusWidget(); editor && e->GridCostos->viewport()->isAncestorOf(editor))
            QTest::keyClick(editor, Qt::Key_Escape);
        e->QryGridCostos->Cancel();
        e->close();
        QApplication::processEvents();
        return r;
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.provedor) + " " + c.codigo + " " + std::to_string(c.respuestas.value(0)));
        const Resultado enter = corre(c, Salida::Enter);
        EXPECT_EQ(enter.dialogos.size(), c.respuestas.size() + (c.insiste ? 0 : 1)) << texto(enter);
        EXPECT_EQ(enter.lineas.size(), QString(c.codigo) == "8101" && c.respuestas != QList<int>{7} ? 2 : 1)
            << texto(enter);
        for (Salida s : {Salida::Tab, Salida::ClicOtroRenglon, Salida::ClicMismoRenglon, Salida::SinSalir}) {
            SCOPED_TRACE(int(s));
            const Resultado otro = corre(c, s);
            EXPECT_TRUE(otro == enter) << texto(otro) << "\nEnter: " << texto(enter);
        }
    }
}

} // namespace
