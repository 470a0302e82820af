// Order reports and the supplier balance report: the statements as text
// for SQL Server, every golden case run on the MariaDB form against fixture
// orders and payables, the exports, and the options windows driven by keys.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStatusBar>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "backoffice/purchasing/CvnRepProvedoresSaldo.h"
#include "backoffice/purchasing/CvnReportePedidos.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/search/CvnRejillaTiposMovimiento.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/files/Workbook.h"
#include "platform/data/Connection.h"
#include "platform/data/FaultInjection.h"
#include "platform/data/Query.h"
#include "platform/report/Output.h"
#include "platform/ui/DialogScript.h"
#include "support/CasosDorados.h"
#include "support/CifrasImpresas.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloSembrado.h"

namespace {

using test::Exec;
using test::InsertaFila;

void Fila(const char* tabla, const test::Valores& v) { ASSERT_EQ(InsertaFila(tabla, v), "") << tabla; }

void Articulo(const char* codigo, const char* descripcion, const test::Valores& extra)
{
    test::Valores v{{"cod_articulo", codigo},       {"descripcion_corta", descripcion},
                    {"descripcion_larga", descripcion}, {"inventariable", "S"},
                    {"activo", "S"},                 {"cod_provedor", "A01"}};
    v += extra;
    Fila("articulos_maestro", v);
}

void Pedido(int id, const char* estatus, const char* provedor, const char* pedido, const char* captura,
            double total, double iva, double ieps, const char* num = "")
{
    Fila("pedidos_maestro", {{"id_pedido", id}, {"sucursal", "001"}, {"num_pedido", num}, {"estatus", estatus},
                             {"cod_movimiento", "COM"}, {"cod_provedor", provedor},
                             {"fecha_hora_pedido", pedido}, {"fecha_hora_captura", captura},
                             {"total_pedido", total}, {"total_iva", iva}, {"total_ieps", ieps},
                             {"observaciones_pedido", QString("OBS %1").arg(id)}, {"caja_pedido", 3},
                             {"tipo_cambio", 1}});
}

// A line as the order module stores it: its net cost that of the quantity
// received, or ordered while nothing is (a receipt's, negative).
void Linea(int id, int renglon, const char* articulo, double pedida, double recibida, double costo, double precio,
           double iva, double ieps, const char* a1 = "")
{
    Fila("pedidos_detalle", {{"id_pedido", id}, {"sucursal", "001"}, {"id_articulo", renglon},
                             {"codigo_articulo", articulo}, {"cod_atributo1", a1}, {"cantidad_pedida", pedida},
                             {"cantidad_recibe_surte", recibida}, {"precio", costo},
                             {"total_neto", -(recibida != 0 ? recibida : pedida) * costo},
                             {"precio_venta_cierre", precio}, {"valor_iva", iva}, {"valor_ieps", ieps},
                             {"es_un_componente", "N"}});
}

// Two suppliers, two departments, IVA and IEPS articles, a kit, a matrix
// article (sizes S and M), a line of cost 0, prices stored with tax and
// costs without; closed orders 1, 2 and 9 in March 2024, open order 3,
// order 4 closed in April; payables of three suppliers.
void SiembraReportes()
{
    for (const char* t : {"pedidos_maestro", "pedidos_detalle", "pedidos_atributos", "pedidos_por_pagar",
                          "pedidos_pagos", "impuestos"})
        ASSERT_EQ(Exec(QString("delete from ") + t), "");
    ASSERT_EQ(Exec("delete from movimientos_tipos where codigo_movimiento in ('COM','TRA')"), "");
    Fila("movimientos_tipos", {{"codigo_movimiento", "COM"}, {"descripcion", "COMPRA"}, {"tipo_de_operacion", "M"},
                               {"tipo_movim", "E"}, {"pide_provedor", "S"}});
    Fila("movimientos_tipos", {{"codigo_movimiento", "TRA"}, {"descripcion", "TRASPASO"}, {"tipo_de_operacion", "M"},
                               {"tipo_movim", "S"}, {"pide_provedor", "N"}});
    Fila("impuestos", {{"cod_impuesto", "I"}, {"descripcion", "IVA 16"}, {"porcentaje", 16}, {"iva_o_ieps", "1"}});
    Fila("impuestos", {{"cod_impuesto", "E"}, {"descripcion", "IEPS 8"}, {"porcentaje", 8}, {"iva_o_ieps", "2"}});
    ASSERT_EQ(Exec("delete from provedores_maestro where cod_provedor in ('A01','B20','C05')"), "");
    Fila("provedores_maestro", {{"cod_provedor", "A01"}, {"nombre", "PROVEEDOR UNO"}});
    Fila("provedores_maestro", {{"cod_provedor", "B20"}, {"nombre", "PROVEEDOR DOS"}});
    Fila("provedores_maestro", {{"cod_provedor", "C05"}, {"nombre", "PROVEEDOR TRES"}});
    ASSERT_EQ(Exec("delete from categorias_definicion"), "");
    ASSERT_EQ(Exec("delete from categorias_maestro where cod_definicion in ('1','7')"), "");
    Fila("categorias_definicion", {{"cod_definicion", "1"}, {"descripcion", "Departamento"}});
    Fila("categorias_definicion", {{"cod_definicion", "2"}, {"descripcion", "Marca"}});
    Fila("categorias_definicion", {{"cod_definicion", "7"}, {"descripcion", "Talla"}});
    for (const auto& [d, c, n] : {std::tuple{"1", "10", "ABARROTES"}, std::tuple{"1", "20", "BEBIDAS"},
                                  std::tuple{"7", "S", "CHICA"}, std::tuple{"7", "M", "MEDIANA"}})
        Fila("categorias_maestro", {{"cod_definicion", d}, {"cod_categoria", c}, {"descripcion", n}});
    ASSERT_EQ(Exec("delete from articulos_maestro where cod_articulo in ('IVA1','IEPS1','KIT1','GRATIS','MAT1')"),
              "");
    ASSERT_EQ(Exec("delete from articulos_existencias where cod_articulo in "
                   "('IVA1','IEPS1','KIT1','GRATIS','MAT1')"),
              "");
    Articulo("IVA1", "ACEITE", {{"cod_iva", "I"}, {"cod_cate1", "10"}});
    Articulo("IEPS1", "REFRESCO", {{"cod_iva", "I"}, {"cod_ieps", "E"}, {"cod_cate1", "20"}});
    Articulo("KIT1", "PAQUETE", {{"cod_iva", "I"}, {"cod_cate1", "10"}, {"tiene_componentes", "I"}});
    Articulo("GRATIS", "MUESTRA", {{"cod_iva", "I"}, {"cod_cate1", "10"}});
    Articulo("MAT1", "PLAYERA", {{"cod_iva", "I"}, {"cod_cate1", "20"}, {"cod_subcate1", "7"}});
    for (const auto& [a, a1] : {std::pair{"IVA1", ""}, std::pair{"IEPS1", ""}, std::pair{"KIT1", ""},
                                std::pair{"GRATIS", ""}, std::pair{"MAT1", ""}, std::pair{"MAT1", "S"},
                                std::pair{"MAT1", "M"}})
        Fila("articulos_existencias", {{"cod_articulo", a}, {"cod_atributo1", a1}, {"sucursal", "001"}});
    Pedido(1, "C", "A01", "2024-03-01 09:00:00", "2024-03-05 10:00:00", 764, 120, 0, "N-1");
    Linea(1, 1, "IVA1", 10, 10, 50, 116, 80, 0);
    Linea(1, 2, "KIT1", 2, 2, 100, 232, 32, 0);
    Linea(1, 3, "GRATIS", 1, 1, 0, 58, 8, 0);
    Pedido(2, "C", "B20", "2024-03-02 09:00:00", "2024-03-06 11:00:00", 190, 30.4, 8, "N-2");
    Linea(2, 1, "IEPS1", 5, 5, 20, 0, 16, 8);
    Linea(2, 2, "MAT1", 3, 3, 30, 69.6, 14.4, 0);
    Fila("pedidos_atributos", {{"id_pedido", 2}, {"sucursal", "001"}, {"id_atributo", 2}, {"cod_articulo", "MAT1"},
                               {"cod_atributo1", "S"}, {"cantidad_pedida", 1}, {"cantidad_recibe_surte", 1}});
    Fila("pedidos_atributos", {{"id_pedido", 2}, {"sucursal", "001"}, {"id_atributo", 2}, {"cod_articulo", "MAT1"},
                               {"cod_atributo1", "M"}, {"cantidad_pedida", 2}, {"cantidad_recibe_surte", 2}});
    Pedido(3, "A", "A01", "2024-03-07 09:00:00", "2024-03-07 09:00:00", 200, 32, 0);
    Linea(3, 1, "IVA1", 4, 0, 50, 116, 32, 0);
    Pedido(4, "C", "A01", "2024-03-20 09:00:00", "2024-04-01 09:00:00", 50, 8, 0);
    Linea(4, 1, "IVA1", 1, 1, 50, 116, 8, 0);
    Pedido(9, "C", "B20", "2024-03-08 09:00:00", "2024-03-08 12:00:00", 100, 16, 0, "N-9");
    Linea(9, 1, "IVA1", 2, 2, 50, 116, 16, 0);
    Linea(9, 2, "GRATIS", 3, 0, 0, 58, 0, 0);

    const auto porPagar = [](int id, const char* prov, const char* factura, double total, double pagado,
                             const char* fecha, const char* vence, const char* estatus) {
        Fila("pedidos_por_pagar", {{"id_pedido", id}, {"sucursal", "001"}, {"cod_provedor", prov},
                                   {"num_factura", factura}, {"total_factura", total}, {"total_pagado", pagado},
                                   {"fecha_factura", fecha}, {"fecha_vence", vence}, {"estatus", estatus}});
    };
    porPagar(1, "A01", "F-100", 764, 500, "2024-03-05 00:00:00", "2024-03-10 00:00:00", "A");
    porPagar(2, "B20", "F-200", 190, 190, "2024-03-06 00:00:00", "2024-03-15 00:00:00", "C");
    porPagar(9, "B20", "F-900", 100.5, 0, "2024-03-08 00:00:00", "2024-04-30 00:00:00", "A");
    // midnight of the day after the final date: out of March
    porPagar(7, "A01", "F-700", 80, 0, "2024-04-01 00:00:00", "2024-04-15 00:00:00", "A");
    porPagar(8, "C05", "F-800", 60, 0, "2024-03-10 00:00:00", "2024-04-10 00:00:00", "A");
    const auto pago = [](int id, int n, const char* fecha, double importe, const char* doc) {
        Fila("pedidos_pagos", {{"id_pedido", id}, {"sucursal", "001"}, {"id_pago", n}, {"cod_pago", "EFE"},
                               {"fecha_hora_pago", fecha}, {"importe_pago", importe}, {"num_documento", doc}});
    };
    pago(1, 1, "2024-03-10 10:00:00", 300, "D-1");
    pago(1, 2, "2024-03-12 10:00:00", 200, "D-2");
    pago(2, 1, "2024-03-15 10:00:00", 190, "D-3");
}

class Reportes : public test::ModuloSembrado<SiembraReportes> {
protected:
    void SetUp() override
    {
        gSucursal = QStringLiteral("001");
        gCaja = 3;
        gUsuario = QStringLiteral("00");
        gUsaAtributos = true;
        Reloj.Ahora = [] { return QDateTime(QDate(2024, 3, 31), QTime(18, 30)); };
        ModuloSembrado::SetUp();
        if (!dm)
            return;
        // a fresh database gets its generales row from the first load
        dm->CargaGenerales();
        ASSERT_EQ(Exec("update generales set precios_con_impuesto_incluido='S', costos_con_impuesto_incluido='N', "
                       "separador_articulos='-', sucursal_matriz='001'"),
                  "");
        dm->CargaGenerales();
        gNombreEmpresa = QStringLiteral("EMPRESA DE PRUEBA");
        dmCorvanta = test::ConectaDMCorvanta();
    }
    void TearDown() override
    {
        Reloj.Ahora = nullptr;
        test::DescartaDMCorvanta(dmCorvanta);
        ModuloSembrado::TearDown();
    }
    std::unique_ptr<TDMCorvanta> dmCorvanta;
};

// A check box or radio button pressed from the keyboard.
void Pulsa(QAbstractButton* b)
{
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Space);
}

bool Si(const QMap<QString, QString>& p, const char* clave, bool porOmision)
{
    return p.contains(clave) ? p.value(clave) == "S" : porOmision;
}

QDate Dia(const QString& t) { return QDate::fromString(t, "yyyy/MM/dd"); }

TOpcionesReportePedidos OpcionesDe(const QMap<QString, QString>& p)
{
    TOpcionesReportePedidos o;
    o.cerrados = Si(p, "cerrados", true);
    o.fechaIni = Dia(p.value("fecha_ini", "2024/03/01"));
    o.fechaFin = Dia(p.value("fecha_fin", "2024/03/31"));
    o.sucursal = "001";
    o.sucursalTexto = "001 MATRIZ";
    o.todosTipos = !p.contains("tipos");
    if (!o.todosTipos)
        o.tipos = p.value("tipos").split(',');
    o.clasificacion = p.value("clasificacion", "1").toInt();
    o.clasificacionTexto = p.value("clasificacion_texto", "Id. Pedido");
    o.todoClasificacion = Si(p, "todo_clasificacion", true);
    o.rangoIni = p.value("rango_ini");
    o.rangoFin = p.value("rango_fin");
    o.filtroCombo = p.value("filtro");
    o.filtroIni = p.value("filtro_ini");
    o.filtroFin = p.value("filtro_fin");
    o.impuestoCostos = Si(p, "impuesto_costos", false);
    o.impuestoPrecios = Si(p, "impuesto_precios", true);
    o.desglosarArticulos = Si(p, "desglosar_articulos", true);
    o.desglosarPedidos = Si(p, "desglosar_pedidos", false);
    o.desglosarAtributos = Si(p, "desglosar_atributos", false);
    o.generalDetallado = p.value("general") == "detallado";
    o.generalResumido = p.value("general") == "resumido";
    o.costosConImpuesto = false;
    o.preciosConImpuesto = true;
    return o;
}

TOpcionesSaldoProvedores SaldoDe(const QMap<QString, QString>& p)
{
    TOpcionesSaldoProvedores o;
    o.todasSucursales = true;
    o.sucursalIni = o.sucursalFin = "001 MATRIZ";
    o.todosProvedores = !p.contains("provedor_ini");
    o.provedorIni = p.value("provedor_ini", "A01   PROVEEDOR UNO");
    o.provedorFin = p.value("provedor_fin", "C05   PROVEEDOR TRES");
    o.estatus = p.value("estatus", "Todas");
    o.desglosarPedidos = Si(p, "desglosar_pedidos", true);
    o.desglosarPagos = Si(p, "desglosar_pagos", true);
    o.todasFechas = !p.contains("fecha_ini");
    o.fechaIni = Dia(p.value("fecha_ini", "2024/03/01"));
    o.fechaFin = Dia(p.value("fecha_fin", "2024/03/31"));
    o.todasVence = !p.contains("vence");
    o.fechaVence = Dia(p.value("vence", "2024/03/15"));
    return o;
}

std::vector<test::CasoDorado> Casos(const QString& prefijo)
{
    std::vector<test::CasoDorado> r;
    for (const test::CasoDorado& c : test::ListaCasosDorados("backoffice"))
        if (c.Nombre().startsWith(prefijo))
            r.push_back(c);
    return r;
}

// --- statements ----------------------------------------------------------------

// The SQL Server texts as the system has always sent them, one per layout
// and per balance report; the MariaDB forms are run by the golden cases.
TEST(SentenciasPedidos, SqlServerComoSiempre)
{
    const test::CasoDorado caso("backoffice", "sentencias_reportes_compras");
    QByteArray todo;
    const auto agrega = [&todo](const char* nombre, const QString& sql) {
        todo += QByteArray("-- ") + nombre + "\n" + sql.toUtf8() + "\n";
    };
    TOpcionesReportePedidos o;
    o.fechaIni = QDate(2024, 3, 1);
    o.fechaFin = QDate(2024, 3, 31);
    o.sucursal = "001";
    o.clasificacion = 1;
    o.todoClasificacion = false;
    o.rangoIni = "1";
    o.rangoFin = "9";
    o.todosTipos = false;
    o.tipos = {"COM", "TRA"};
    agrega("B", SentenciaReportePedidos(o, data::Kind::SqlServer));
    o.clasificacion = 3;
    o.desglosarPedidos = true;
    o.filtroCombo = "1 Departamento";
    o.filtroIni = "10 ABARROTES";
    agrega("C", SentenciaReportePedidos(o, data::Kind::SqlServer));
    o.clasificacion = 4;
    o.desglosarPedidos = false;
    o.desglosarArticulos = false;
    o.filtroCombo = "P Proveedor";
    o.filtroIni = "A01";
    o.filtroFin = "B20";
    agrega("D", SentenciaReportePedidos(o, data::Kind::SqlServer));
    o.desglosarArticulos = true;
    o.cerrados = false;
    agrega("D articulos", SentenciaReportePedidos(o, data::Kind::SqlServer));
    o.generalDetallado = true;
    o.clasificacion = 4;
    agrega("A", SentenciaReportePedidos(o, data::Kind::SqlServer));
    TOpcionesSaldoProvedores s;
    s.todasFechas = false;
    s.fechaIni = QDate(2024, 3, 1);
    s.fechaFin = QDate(2024, 3, 31);
    s.todasVence = false;
    s.fechaVence = QDate(2024, 3, 15);
    s.todasSucursales = false;
    s.sucursalIni = s.sucursalFin = "001 MATRIZ";
    s.todosProvedores = false;
    s.provedorIni = "A01   PROVEEDOR UNO";
    s.provedorFin = "B99";
    s.estatus = "Abiertas";
    agrega("saldo detallado", SentenciaSaldoProvedores(s, true, data::Kind::SqlServer));
    agrega("saldo resumen", SentenciaSaldoProvedores(s, false, data::Kind::SqlServer));
    EXPECT_TRUE(caso.Compara("sentencias.sql", todo));
}

// A typed code cannot leave its literal.
TEST(SentenciasPedidos, CodigosTecleadosQuedanEntreComillas)
{
    TOpcionesReportePedidos o;
    o.sucursal = "00'1";
    o.clasificacion = 3;
    o.todoClasificacion = false;
    o.rangoIni = "A' OR 1=1 --";
    o.rangoFin = "B";
    o.filtroCombo = "P Proveedor";
    o.filtroIni = "X'Y";
    const QString sql = SentenciaReportePedidos(o, data::Kind::MySql);
    EXPECT_TRUE(sql.contains("pm.sucursal='00''1'"));
    EXPECT_TRUE(sql.contains("pm.cod_provedor >= 'A'''"));
    EXPECT_TRUE(sql.contains("pm.cod_provedor ='X''Y'"));
    // a filter kind the combo never offers adds no column
    o.filtroCombo = "9; drop";
    EXPECT_FALSE(SentenciaReportePedidos(o, data::Kind::MySql).contains("drop"));
    TOpcionesSaldoProvedores s;
    s.todosProvedores = false;
    s.provedorIni = "001";
    s.provedorFin = "010";
    EXPECT_TRUE(SentenciaSaldoProvedores(s, false, data::Kind::MySql)
                    .contains("pxp.cod_provedor >= '001' AND pxp.cod_provedor <= '010'"));
}

TEST(SentenciasPedidos, PorcentajeUtilidad)
{
    EXPECT_DOUBLE_EQ(PorcentajeUtilidad(0, 50), 100);
    EXPECT_DOUBLE_EQ(PorcentajeUtilidad(20, 0), -100);
    EXPECT_DOUBLE_EQ(PorcentajeUtilidad(30, 40), 33.33);
}

// --- golden cases ----------------------------------------------------------------

class ReportePedidosCaso : public Reportes, public ::testing::WithParamInterface<test::CasoDorado> {};

TEST_P(ReportePedidosCaso, TextoComoElEsperado)
{
    const test::CasoDorado& caso = GetParam();
    const TOpcionesReportePedidos o = OpcionesDe(caso.Parametros());
    data::Query q;
    q.SetConnection(dm->ADOConnectionCorvanta.get());
    data::Query copia;
    copia.SetConnection(dm->ADOConnectionCorvanta.get());
    QString error;
    ASSERT_TRUE(dm->AbreConsulta(false, false, q, SentenciaReportePedidos(o, data::Kind::MySql), error))
        << error.toStdString();
    const report::Document d = ImprimeReportePedidos(o, q, &copia);
    EXPECT_TRUE(caso.Compara("reporte.txt", report::TextOf(d).toUtf8()));
    // a second run over the same rows starts every total from zero
    EXPECT_EQ(report::TextOf(ImprimeReportePedidos(o, q, &copia)), report::TextOf(d));
}

INSTANTIATE_TEST_SUITE_P(Casos, ReportePedidosCaso, ::testing::ValuesIn(Casos("reporte_pedidos_")),
                         test::NombreCasoDorado);

class SaldoProvedoresCaso : public Reportes, public ::testing::WithParamInterface<test::CasoDorado> {};

TEST_P(SaldoProvedoresCaso, TextoComoElEsperado)
{
    const test::CasoDorado& caso = GetParam();
    const TOpcionesSaldoProvedores o = SaldoDe(caso.Parametros());
    data::Query q;
    q.SetConnection(dm->ADOConnectionCorvanta.get());
    QString error;
    ASSERT_TRUE(dm->AbreConsulta(false, false, q, SentenciaSaldoProvedores(o, o.desglosarPedidos, data::Kind::MySql),
                                 error))
        << error.toStdString();
    const report::Document d = ImprimeSaldoProvedores(o, q);
    EXPECT_TRUE(caso.Compara("reporte.txt", report::TextOf(d).toUtf8()));
}

INSTANTIATE_TEST_SUITE_P(Casos, SaldoProvedoresCaso, ::testing::ValuesIn(Casos("saldo_provedores_")),
                         test::NombreCasoDorado);

// Each branch numbers its orders from 1: at the head office, over every
// branch, order 1 of branch 002 is a payable of its own, with its header,
// its payment sum and its amounts in the supplier's and the general totals,
// which then agree with the summary report.
TEST_F(Reportes, SaldoSeparaElMismoPedidoDeOtraSucursal)
{
    struct Quita {
        ~Quita()
        {
            Exec("delete from pedidos_por_pagar where sucursal='002'");
            Exec("delete from pedidos_pagos where sucursal='002'");
        }
    } quita;
    Fila("pedidos_por_pagar", {{"id_pedido", 1}, {"sucursal", "002"}, {"cod_provedor", "A01"},
                               {"num_factura", "F-002"}, {"total_factura", 40}, {"total_pagado", 10},
                               {"fecha_factura", "2024-03-07 00:00:00"}, {"fecha_vence", "2024-03-20 00:00:00"},
                               {"estatus", "A"}});
    Fila("pedidos_pagos", {{"id_pedido", 1}, {"sucursal", "002"}, {"id_pago", 1}, {"cod_pago", "EFE"},
                           {"fecha_hora_pago", "2024-03-11 10:00:00"}, {"importe_pago", 10},
                           {"num_documento", "D-9"}});
    const auto texto = [this](bool detallado) {
        TOpcionesSaldoProvedores o = SaldoDe({{"fecha_ini", "2024/03/01"}, {"fecha_fin", "2024/03/31"}});
        o.desglosarPedidos = detallado;
        data::Query q;
        q.SetConnection(dm->ADOConnectionCorvanta.get());
        QString error;
        EXPECT_TRUE(dm->AbreConsulta(false, false, q, SentenciaSaldoProvedores(o, detallado, data::Kind::MySql), error))
            << error.toStdString();
        return report::TextOf(ImprimeSaldoProvedores(o, q));
    };
    const auto renglon = [](const QString& t, const QString& inicio) {
        QStringList r;
        for (const QString& l : t.split('\n'))
            if (l.startsWith(inicio))
                r << l.simplified();
        return r;
    };
    const QString d = texto(true), s = texto(false);
    EXPECT_EQ(renglon(d, "TOTAL PROVEEDOR: PROVEEDOR UNO"),
              QStringList{"TOTAL PROVEEDOR: PROVEEDOR UNO 804.00 510.00 294.00"})
        << d.toStdString();
    EXPECT_EQ(renglon(d, "TOTAL GENERAL"), QStringList{"TOTAL GENERAL 1,154.50 700.00 454.50"});
    EXPECT_EQ(renglon(s, "Total general"), QStringList{"Total general 1,154.50 700.00 454.50"}) << s.toStdString();
    QStringList pies;
    for (const QString& l : d.split('\n'))
        if (l.contains("Total pedido: 1 "))
            pies << l.simplified();
    EXPECT_EQ(pies, (QStringList{"Total pedido: 1 500.00", "Total pedido: 1 10.00"}));
    EXPECT_TRUE(d.contains("F-002")) << d.toStdString();
}

// The tax lines under each order footer and the summary: "Total" (bold,
// marked *) follows them only while costs are shown without tax, and a set
// whose taxes are both 0 prints none. Bands joined by "|".
TEST_F(Reportes, LineasDeImpuestoYElTotalEnNegrita)
{
    // order 5: one line, no taxes
    struct Quita {
        ~Quita()
        {
            Exec("delete from pedidos_maestro where id_pedido=5");
            Exec("delete from pedidos_detalle where id_pedido=5");
        }
    } quita;
    Pedido(5, "C", "C05", "2024-03-09 09:00:00", "2024-03-09 10:00:00", 10, 0, 0, "N-5");
    Linea(5, 1, "GRATIS", 1, 1, 10, 58, 0, 0);
    const auto lineas = [](const report::Document& d) {
        static const QStringList titulos{"Importe IEPS", "Importe IVA", "Total IEPS", "Total IVA", "Total"};
        QStringList bandas;
        for (const report::Page& p : d.pages)
            for (const report::PrintedBand& b : p.bands) {
                QStringList l;
                for (const report::Element& e : b.elements)
                    if (titulos.contains(e.text.trimmed()))
                        l << e.text.trimmed() + (e.font.bold ? "*" : "");
                if (!l.isEmpty())
                    bandas << l.join(',');
            }
        return bandas.join('|');
    };
    const struct {
        const char* pedido;
        const char* costosConImpuesto;   // the cost box
        const char* esperado;
    } casos[] = {
        {"1", "N", "Importe IVA,Total*|Total IVA,Total*"},
        {"1", "S", "Importe IVA|Total IVA"},
        {"2", "N", "Importe IEPS,Importe IVA,Total*|Total IEPS,Total IVA,Total*"},
        {"2", "S", "Importe IEPS,Importe IVA|Total IEPS,Total IVA"},
        {"5", "N", ""},
        {"5", "S", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string("pedido ") + c.pedido + " costos con impuesto " + c.costosConImpuesto);
        const TOpcionesReportePedidos o = OpcionesDe({{"todo_clasificacion", "N"},
                                                      {"rango_ini", c.pedido},
                                                      {"rango_fin", c.pedido},
                                                      {"impuesto_costos", c.costosConImpuesto}});
        data::Query q;
        q.SetConnection(dm->ADOConnectionCorvanta.get());
        QString error;
        ASSERT_TRUE(dm->AbreConsulta(false, false, q, SentenciaReportePedidos(o, data::Kind::MySql), error))
            << error.toStdString();
        ASSERT_FALSE(q.IsEmpty());
        const report::Document d = ImprimeReportePedidos(o, q);
        EXPECT_EQ(lineas(d), c.esperado) << report::TextOf(d).toStdString();
    }
}

// Costs stored with their taxes: one line of 1 x 116.00 holding 16.00 of
// IVA. Shown with their taxes (the box unticked) the cost is the total and
// no "Total" adds the IVA again; shown without them (ticked) the cost is
// 100.00 and "Total" is 116.00. In the order footer, the supplier and
// category footers and the summary alike.
TEST_F(Reportes, ElTotalSumaLosImpuestosSoloACostosMostradosSinEllos)
{
    struct Quita {
        ~Quita()
        {
            Exec("delete from pedidos_maestro where id_pedido=6");
            Exec("delete from pedidos_detalle where id_pedido=6");
            Exec("update generales set costos_con_impuesto_incluido='N'");
            DMComun->CargaGenerales();
        }
    } quita;
    ASSERT_EQ(Exec("update generales set costos_con_impuesto_incluido='S'"), "");
    dm->CargaGenerales();
    Pedido(6, "C", "C05", "2024-03-09 09:00:00", "2024-03-09 10:00:00", 116, 16, 0, "N-6");
    Linea(6, 1, "GRATIS", 1, 1, 116, 174, 16, 0);
    // each footer and the summary: the cost total and the tax and total lines
    const auto pies = [](const report::Document& d) {
        QStringList r;
        const test::ColumnaImpresa costo = [&d] {
            const auto columnas = test::ColumnasImpresas(d);
            for (auto it = columnas.begin(); it != columnas.end(); ++it)
                if (it.key().startsWith("Total Costo"))
                    return it.value();
            return test::ColumnaImpresa{};
        }();
        for (const report::Page& p : d.pages)
            for (const report::PrintedBand& b : p.bands) {
                if (b.kind != report::BandKind::GroupFooter && b.kind != report::BandKind::Summary)
                    continue;
                QStringList l;
                qint64 c = 0;
                if (test::CifraEnColumna(b, costo, c))
                    l << QString::number(c / 100.0, 'f', 2);
                // a tax line: its title and the figure right of it on its row
                for (const report::Element& t : b.elements)
                    if (t.text.trimmed().startsWith("Importe ") || t.text.trimmed().startsWith("Total I") ||
                        t.text.trimmed() == "Total")
                        for (const report::Element& e : b.elements)
                            if (std::abs(e.rect.center().y() - t.rect.center().y()) < 4 &&
                                e.rect.left() > t.rect.right() - 1 && test::CifraImpresa(e.text, c))
                                l << t.text.trimmed() + " " + e.text.trimmed();
                r << l.join(" | ");
            }
        return r;
    };
    const struct {
        int clasificacion;
        bool pedidos;
        const char* caja;
        QStringList esperado;
    } casos[] = {
        {1, false, "N", {"116.00 | Importe IVA 16.00", "116.00 | Total IVA 16.00"}},
        {1, false, "S", {"100.00 | Importe IVA 16.00 | Total 116.00", "100.00 | Total IVA 16.00 | Total 116.00"}},
        {3, true, "N", {"116.00 | Importe IVA 16.00", "116.00 | Importe IVA 16.00", "116.00 | Total IVA 16.00"}},
        {3, true, "S",
         {"100.00 | Importe IVA 16.00 | Total 116.00", "100.00 | Importe IVA 16.00 | Total 116.00",
          "100.00 | Total IVA 16.00 | Total 116.00"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string("clasificacion ") + std::to_string(c.clasificacion) + " caja " + c.caja);
        TOpcionesReportePedidos o = OpcionesDe({{"todo_clasificacion", "N"},
                                                {"clasificacion", QString::number(c.clasificacion)},
                                                {"rango_ini", c.clasificacion == 1 ? "6" : "C05"},
                                                {"rango_fin", c.clasificacion == 1 ? "6" : "C05"},
                                                {"desglosar_pedidos", c.pedidos ? "S" : "N"},
                                                {"impuesto_costos", c.caja}});
        o.costosConImpuesto = true;
        data::Query q;
        q.SetConnection(dm->ADOConnectionCorvanta.get());
        QString error;
        ASSERT_TRUE(dm->AbreConsulta(false, false, q, SentenciaReportePedidos(o, data::Kind::MySql), error))
            << error.toStdString();
        ASSERT_FALSE(q.IsEmpty());
        const report::Document d = ImprimeReportePedidos(o, q);
        EXPECT_EQ(pies(d), c.esperado) << report::TextOf(d).toStdString();
    }
}

// --- the windows -------------------------------------------------------------------

class VentanaPedidos : public Reportes {
protected:
    void SetUp() override
    {
        Reportes::SetUp();
        if (!dm)
            return;
        forma = std::make_unique<TfrmReportePedidos>();
        forma->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        forma.reset();
        Reportes::TearDown();
    }
    void Elige(int clasificacion)
    {
        auto* b = forma->rgpClasificacion->findChild<QAbstractButton*>(QString("Item%1").arg(clasificacion));
        ASSERT_TRUE(b);
        Pulsa(b);
    }
    void Periodo()
    {
        forma->dtpFechaIni->setDate(QDate(2024, 3, 1));
        forma->dtpFechaFin->setDate(QDate(2024, 3, 31));
    }
    std::unique_ptr<TfrmReportePedidos> forma;
};

TEST_F(VentanaPedidos, OpcionesYSusReglas)
{
    EXPECT_EQ(forma->grbFechas->title(), "Fechas de cierre");
    EXPECT_TRUE(forma->cbxTipoMovimiento->isChecked());
    EXPECT_EQ(forma->GroupBox3->dbgTiposMovimiento->selectionModel()->selectedRows().size(),
              forma->GroupBox3->dbgTiposMovimiento->model()->rowCount());
    EXPECT_EQ(forma->rgpClasificacion->Items(),
              (QStringList{QString::fromUtf8("Número Pedido"), "Id. Pedido", "Articulo", "Proveedor", "Departamento",
                           "Marca"}));
    EXPECT_FALSE(forma->chbDesglosarPedidos->isEnabled());
    EXPECT_TRUE(forma->chbImpuestoPrecios->isChecked());
    EXPECT_EQ(forma->chbImpuestoPrecios->text(), "Mostrar precios sin impuestos");
    EXPECT_FALSE(forma->chbImpuestoCostos->isChecked());
    EXPECT_EQ(forma->chbImpuestoCostos->text(), "Mostrar costos con impuestos");
    Elige(2);
    EXPECT_TRUE(forma->chbDesglosarArticulos->isChecked());
    EXPECT_FALSE(forma->chbDesglosarArticulos->isEnabled());
    EXPECT_TRUE(forma->chbDesglosarPedidos->isChecked());
    EXPECT_GE(forma->cmbCategorias->findText("P Proveedor"), 0);
    Elige(3);
    EXPECT_EQ(forma->cmbCategorias->findText("P Proveedor"), -1);
    EXPECT_EQ(forma->edtClasificacionIni->text().left(3), "A01");
    Elige(4);
    EXPECT_EQ(forma->cmbCategorias->findText("1 Departamento"), -1);
    EXPECT_GE(forma->cmbCategorias->findText("2 Marca"), 0);
    // "Todos" unticked by a click enables the range and focuses it
    Pulsa(forma->cbxTodoClasificacion);
    EXPECT_TRUE(forma->edtClasificacionIni->isEnabled());
    // the open kind renames the dates
    Pulsa(forma->rdgTipoPedido->findChild<QAbstractButton*>("Item0"));
    EXPECT_EQ(forma->grbFechas->title(), "Fechas de apertura");
}

TEST_F(VentanaPedidos, ProveedorInexistenteLimpiaElFiltro)
{
    Elige(1);
    forma->cmbCategorias->setCurrentIndex(forma->cmbCategorias->findText("P Proveedor"));
    forma->cmbCategorias->setFocus();
    forma->cmbCategoriasExit();
    ASSERT_TRUE(forma->edtCategoriaIni->isEnabled());
    forma->edtCategoriaIni->setFocus();
    QTest::keyClicks(forma->edtCategoriaIni, "zz9");
    ui::testing::Script script;
    script.Modal(0);   // the notice
    forma->BtnAceptar->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(forma->edtCategoriaIni->text().isEmpty());
    ASSERT_FALSE(script.Records().isEmpty());
    EXPECT_TRUE(script.Texts().join("|").contains("Proveedor ZZ9 no existente")) << script.Report().toStdString();
}

TEST_F(VentanaPedidos, MensajesYLaVentanaSigueAbierta)
{
    ui::testing::Script script;
    forma->dtpFechaIni->setDate(QDate(2024, 3, 31));
    forma->dtpFechaFin->setDate(QDate(2024, 3, 1));
    Pulsa(forma->BtnAceptar);
    // nothing in the period
    forma->dtpFechaIni->setDate(QDate(2023, 1, 1));
    forma->dtpFechaFin->setDate(QDate(2023, 1, 31));
    Pulsa(forma->BtnAceptar);
    // no movement type: the report frame's rule
    Pulsa(forma->cbxTipoMovimiento);
    EXPECT_TRUE(forma->GroupBox3->dbgTiposMovimiento->selectionModel()->selectedRows().isEmpty());
    Pulsa(forma->BtnAceptar);
    const QStringList textos = script.Texts();
    ASSERT_GE(textos.size(), 3) << script.Report().toStdString();
    EXPECT_EQ(textos[textos.size() - 3], "La fecha inicial debe ser menor que la fecha final");
    EXPECT_EQ(textos[textos.size() - 2], QString::fromUtf8("No existe información para los datos seleccionados"));
    EXPECT_EQ(textos.last(), "Debe seleccionar el tipo de movimiento a procesar");
    EXPECT_TRUE(forma->isVisible());
    // with rows: the preview, and the dialog stays for another run
    Pulsa(forma->cbxTipoMovimiento);
    Periodo();
    script.Modal(0);
    Pulsa(forma->BtnAceptar);
    EXPECT_FALSE(forma->Documento.IsEmpty());
    EXPECT_EQ(script.Records().last().objectName, "dlgVistaPrevia");
    EXPECT_TRUE(forma->isVisible());
    EXPECT_FALSE(forma->QryPedidos->Active());
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    QTest::keyClick(forma.get(), Qt::Key_Escape);
    EXPECT_FALSE(forma->isVisible());
}

TEST_F(VentanaPedidos, LaRuedaBajaUnRenglon)
{
    QTableView* g = forma->GroupBox3->dbgTiposMovimiento;
    ASSERT_GE(g->model()->rowCount(), 2);
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, 0));
    QWheelEvent rueda(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(g->viewport(), &rueda);
    EXPECT_EQ(g->currentIndex().row(), 1);
}

// A refused statement is shown once, nothing else follows, the cursor and
// the query are back.
TEST_F(VentanaPedidos, SentenciaFallidaSeMuestraUnaVez)
{
    Periodo();
    data::SetStatementFault([](data::Connection&, const QString& sql) {
        return sql.contains("FROM pedidos_maestro pm INNER JOIN") ? QStringLiteral("servidor caido") : QString();
    });
    ui::testing::Script script;
    Pulsa(forma->BtnAceptar);
    data::SetStatementFault({});
    ASSERT_EQ(script.Records().size(), 1) << script.Report().toStdString();
    EXPECT_TRUE(script.Records()[0].text.contains("servidor caido"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(forma->QryPedidos->Active());
    EXPECT_TRUE(forma->isVisible());
}

// Printing, the PDF and the workbook read the one rendered document.
TEST_F(VentanaPedidos, ExportacionesConLosMismosTotales)
{
    Periodo();
    ui::testing::Script script;
    script.Modal(0);
    Pulsa(forma->BtnAceptar);
    ASSERT_FALSE(forma->Documento.IsEmpty());
    const QString texto = report::TextOf(forma->Documento);
    EXPECT_TRUE(texto.contains("Total Reporte"));
    QTemporaryDir dir;
    QString error;
    const QString pdf = dir.filePath("pedidos.pdf");
    ASSERT_TRUE(report::ExportPdf(forma->Documento, pdf, error)) << error.toStdString();
    ASSERT_TRUE(report::ExportXlsx(forma->Documento, dir.filePath("pedidos.xlsx"), error)) << error.toStdString();
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    ASSERT_FALSE(pdftotext.isEmpty()) << "pdftotext (poppler-utils) is missing";
    {
        QProcess p;
        p.start(pdftotext, {"-layout", pdf, "-"});
        ASSERT_TRUE(p.waitForFinished(20000));
        const QString enPdf = QString::fromUtf8(p.readAllStandardOutput());
        // every total line's amount is in the PDF's text too
        for (const QString& l : texto.split('\n')) {
            if (l.trimmed().startsWith("Total")) {
                EXPECT_TRUE(enPdf.contains(l.simplified().section(' ', -1))) << l.toStdString();
            }
        }
    }
    // the workbook's sheet holds the amounts as numbers
    files::Workbook libro;
    ASSERT_TRUE(files::ReadWorkbook(dir.filePath("pedidos.xlsx"), libro, error)) << error.toStdString();
    ASSERT_FALSE(libro.sheets.isEmpty());
    bool numero500 = false;
    for (const auto& fila : libro.sheets.first().rows)
        for (const files::Cell& c : fila)
            numero500 = numero500 || (c.kind == files::CellKind::Number && c.number == 500);
    EXPECT_TRUE(numero500) << "numeric cells";
}

// The general boxes (profiles 059 and 001) rebuild the classification
// list: the detailed report's orderings, none for the summary, and the
// usual list back when both are unticked.
TEST_F(VentanaPedidos, LasCasillasGeneralesRehacenLaClasificacion)
{
    struct Perfil {
        QString antes = gCodigoPerfilCliente;
        ~Perfil() { gCodigoPerfilCliente = antes; }
    } perfil;
    gCodigoPerfilCliente = QStringLiteral("059");
    TfrmReportePedidos f;
    f.show();
    QApplication::processEvents();
    ASSERT_TRUE(f.chbGeneralDetallado->isVisible());
    const QStringList habitual{QString::fromUtf8("Número Pedido"), "Id. Pedido", "Articulo", "Proveedor",
                               "Departamento", "Marca"};
    EXPECT_EQ(f.rgpClasificacion->Items(), habitual);
    const QStringList detallado{"Fecha Pedido", "Id. Pedido", QString::fromUtf8("Número Pedido"), "Tipo Movimiento",
                                "Proveedor/Sucursal"};
    struct Paso {
        QCheckBox* casilla;
        QStringList items;
        int elegido;
        bool procesarPor;
        bool desglosar;
    };
    const QList<Paso> pasos{
        {f.chbGeneralDetallado, detallado, 0, true, false},
        {f.chbGeneralResumido, {}, -1, false, false},   // unticks the detailed one
        {f.chbGeneralResumido, habitual, 0, true, true},
        {f.chbGeneralDetallado, detallado, 0, true, false},
        {f.chbGeneralDetallado, habitual, 0, true, true},
    };
    for (int i = 0; i < pasos.size(); ++i) {
        const Paso& p = pasos[i];
        SCOPED_TRACE(i);
        Pulsa(p.casilla);
        EXPECT_EQ(f.rgpClasificacion->Items(), p.items);
        EXPECT_EQ(f.rgpClasificacion->ItemIndex(), p.elegido);
        EXPECT_FALSE(f.chbGeneralDetallado->isChecked() && f.chbGeneralResumido->isChecked());
        EXPECT_EQ(f.grbProcesarPor->isEnabled(), p.procesarPor);
        EXPECT_EQ(f.chbDesglosarArticulos->isEnabled(), p.desglosar);
    }
    EXPECT_EQ(f.grbProcesarPor->title(), "Procesar por");
    // back on the usual list its first item's rules hold again
    EXPECT_TRUE(f.chbDesglosarArticulos->isChecked());
    EXPECT_FALSE(f.chbDesglosarPedidos->isEnabled());
}

// The printer is the one this till names for orders, read from its own
// row wherever the shared till data stands; the report resolves it (a
// name not installed gives the default printer).
TEST_F(VentanaPedidos, LaImpresoraEsLaDeEstaCaja)
{
    struct Cajas {
        ~Cajas() { Exec("delete from cajas where numero in (3, 4)"); }
    } cajas;
    ASSERT_EQ(Exec("delete from cajas where numero in (3, 4)"), "");
    EXPECT_EQ(ImpresoraReportePedidos(), "");
    Fila("cajas", {{"numero", 3}, {"nombre", "CAJA3"}, {"impresora_pedidos", "  LASER PEDIDOS "},
                   {"impresora_reportes", "OTRA DE REPORTES"}});
    Fila("cajas", {{"numero", 4}, {"nombre", "CAJA4"}, {"impresora_pedidos", "DE LA CUATRO"}});
    ASSERT_TRUE(dm->LocalizaCaja(4, {}));
    EXPECT_EQ(ImpresoraReportePedidos(), "LASER PEDIDOS");
    ASSERT_EQ(Exec("update cajas set impresora_pedidos='' where numero=3"), "");
    EXPECT_EQ(ImpresoraReportePedidos(), "");
    ASSERT_EQ(Exec("update cajas set impresora_pedidos='NO INSTALADA' where numero=3"), "");
    Periodo();
    ui::testing::Script script;
    script.Modal(0);
    Pulsa(forma->BtnAceptar);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(forma->NombreImpresora, report::ResolvePrinter("NO INSTALADA"));
    EXPECT_EQ(forma->NombreImpresora, QPrinterInfo::defaultPrinterName());
}

TEST_F(Reportes, SaldoEmpiezaEnTodasYConLasFechasDelLlamador)
{
    TfrmRepProvedoresSaldo f(QDate(2024, 3, 15), false);
    f.show();
    QApplication::processEvents();
    EXPECT_EQ(f.cmbEstatus->currentText(), "Todas");
    EXPECT_EQ(f.DTPFechaVence->date(), QDate(2024, 3, 15));
    EXPECT_FALSE(f.cbxFechaVence->isChecked());
    EXPECT_EQ(f.edtProvedorIni->text(), "A01   PROVEEDOR UNO");
    EXPECT_TRUE(f.edtProvedorFin->text().startsWith("C05"));
    EXPECT_EQ(f.dtpFechaIni->date(), QDate(2024, 3, 1));
    Pulsa(f.chbDesglosarPedidos);
    EXPECT_FALSE(f.chbDesglosarPagos->isChecked());
    EXPECT_FALSE(f.chbDesglosarPagos->isEnabled());
    ui::testing::Script script;
    script.Modal(0);
    Pulsa(f.btnAceptar);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_TRUE(report::TextOf(f.Documento).contains("Total general"));
    // reversed dates
    Pulsa(f.cbxTodasFechas);
    f.dtpFechaFin->setDate(QDate(2024, 2, 1));
    Pulsa(f.btnAceptar);
    EXPECT_EQ(script.Texts().last(), "La fecha inicial debe ser menor que la fecha final");
    EXPECT_EQ(f.dtpFechaIni->date(), QDate(2024, 2, 1));
}

// "F2 Consulta" in the status bar while either supplier box has the focus,
// and F2 there chooses a supplier into the box.
TEST_F(Reportes, SaldoMuestraF2ConsultaEnLasCajasDeProveedor)
{
    TfrmRepProvedoresSaldo f(QDate(2024, 3, 15), false);
    f.show();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    auto* barra = f.findChild<QStatusBar*>();
    ASSERT_TRUE(barra);
    EXPECT_TRUE(barra->currentMessage().isEmpty());
    Pulsa(f.cbxTodosProvedor);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), f.edtProvedorIni);
    EXPECT_EQ(barra->currentMessage(), "F2 Consulta");
    QTest::keyClick(f.edtProvedorIni, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f.edtProvedorFin);
    EXPECT_EQ(barra->currentMessage(), "F2 Consulta");
    ui::testing::Script script;
    QString titulo, elegido;
    script.Modal([&](QDialog& d) {
        titulo = d.windowTitle();
        auto& b = static_cast<TFrmBuscaCatalogo&>(d);
        QAbstractItemModel* m = b.GridDatos->model();
        b.GridDatos->setCurrentIndex(m->index(0, 0));
        elegido = m->index(0, 0).data().toString().trimmed() + " " + m->index(0, 1).data().toString().trimmed();
        b.BtnAceptar->click();
        return ui::testing::DialogResult;
    });
    QTest::keyClick(f.edtProvedorFin, Qt::Key_F2);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(titulo, "Búsqueda de Proveedores");
    EXPECT_FALSE(elegido.trimmed().isEmpty());
    EXPECT_EQ(f.edtProvedorFin->text(), elegido);
    QTest::keyClick(f.edtProvedorFin, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), f.edtProvedorFin);
    EXPECT_TRUE(barra->currentMessage().isEmpty());
}

} // namespace
