// Every reader of a file from outside under the mutations of its valid
// file (tests/exchange/ArnesMutantes.h): a fixed sample here, the whole set
// with CORVANTA_MUTANTES=todos (scripts/mutantes). Every fault fails.
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QProcess>
#include <QStatusBar>
#include <gtest/gtest.h>
#include <cstdio>
#include <memory>

#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposConfiguracion.h"
#include "core/util/CvnTiposDirectorios.h"
#include "exchange/CvnImporta.h"
#include "exchange/CvnImportaDOSInterno.h"
#include "exchange/CvnImportaFarmacias.h"
#include "exchange/CvnImportacionAutomatica.h"
#include "platform/files/Encoding.h"
#include "platform/files/Workbook.h"
#include "platform/ui/DialogScript.h"
#include "tests/exchange/ArnesImporta.h"
#include "tests/exchange/ArnesMayoristas.h"
#include "tests/exchange/ArnesMutantes.h"

namespace {

using test::LineaFija;
using test::mutantes::Arnes;
using test::mutantes::Cuenta;
using test::mutantes::Lector;
using test::mutantes::Mutante;
using test::mutantes::Resultado;
using test::mutantes::Texto;
using test::mutantes::Vigilada;

const QString kNuevo = QStringLiteral("7501000000012");
const QString kExistente = QStringLiteral("7501000000029");
const QString kOtro = QStringLiteral("7501000000036");

// The test's one harness (its copy of the seeded tables), dropped with the
// test's database.
std::unique_ptr<Arnes>& ArnesActual()
{
    static std::unique_ptr<Arnes> arnes;
    return arnes;
}
Arnes& ArnesDe(data::Connection& conexion, const QString& carpeta)
{
    if (!ArnesActual())
        ArnesActual() = std::make_unique<Arnes>(conexion, carpeta);
    return *ArnesActual();
}

QList<Mutante> Elige(const QList<Mutante>& todos)
{
    return test::mutantes::TodoElConjunto() ? todos : test::mutantes::Muestra(todos);
}

// The guarded values of the article, price, order, offer and points tables.
QList<Vigilada> Vigiladas()
{
    return {
        {"articulos_existencias", {"cod_articulo", "sucursal", "cod_atributo1", "cod_atributo2"},
         {"precio_venta", "costo_ultima_entrada", "costo_promedio", "existencia", "minimo", "maximo", "reorden",
          "piezas_por_empaque"}},
        {"provedores_costos", {"cod_articulo_base", "cod_provedor"}, {"ultimo_costo"}},
        {"cambios_costos_detalle", {"cod_articulo", "cod_provedor"},
         {"nuevo_costo_actualizacion", "nuevo_precio_venta", "costo_anterior", "precio_anterior"}},
        {"importacion_ofertas", {"fecha_oferta", "cod_articulo", "cod_provedor", "tipo_oferta"},
         {"cantidad_minima", "precio_farmacia", "precio_oferta", "precio_publico", "porcentaje_descuento",
          "piezas_con_cargo", "piezas_sin_cargo"}},
        {"pedidos_detalle", {"id_pedido", "id_articulo"},
         {"cantidad_pedida", "cantidad_recibe_surte", "cantidad_sin_cargo", "precio"}},
        {"articulos_precios_variables", {"cod_articulo", "sucursal", "num_grupo_clientes", "num_cliente", "cantidad_minima"},
         {"precio_venta", "cantidad_maxima", "proximo_precio", "fecha_hora_nuevo_precio"}},
        {"articulos_componentes", {"cod_articulo_base", "cod_componente"}, {"cantidad", "precio"}},
        {"importacion_cambios_precios_detalle", {"cod_articulo", "cod_atributo1", "cod_atributo2"},
         {"precio_anterior", "nuevo_precio"}},
        {"clientes", {"numero_cliente", "sucursal"},
         {"puntos_acumulados", "puntos_utilizados", "limite_credito1", "limite_credito2", "saldo_actual1", "saldo_actual2",
          "descuento", "grupo_pertenece", "total_compra1", "total_compra2", "total_compra3"}},
        {"articulos_maestro", {"cod_articulo"}, {"factor_udes_entrada", "puntos_otorga", "dias_entrega", "factor_unidades"}},
        {"promociones", {"cod_promocion"},
         {"porcentaje", "importe", "cuantos_gratis", "cantidad_origen", "cantidad_destino", "precio_minimo",
          "fecha_hora_inicio", "fecha_hora_fin"}},
        {"pagos", {"cod_pago"}, {"max_ptje_cambio", "limite_pago", "tipo_cambio", "comision_bancaria"}},
        {"clientes_grupos", {"num_grupo"},
         {"limite_unidades", "limite_importe", "limite_udes_categ1", "limite_impo_categ1", "limite_udes_categ6",
          "limite_impo_categ6"}},
        {"fun_usuarios", {"clave_usuario"}, {"porcentaje_comision", "fecha_expira"}},
        {"categorias_maestro", {"cod_definicion", "cod_categoria"}, {"cod_iva", "cod_ieps"}},
        {"impuestos", {"cod_impuesto"}, {"porcentaje"}},
        {"clientes_puntos", {"tarjeta_cf", "sucursal_opera", "id_movimiento", "id_opera_cf"}, {"puntos", "estatus"}},
    };
}

const QStringList kTablas{"articulos_maestro",     "articulos_existencias",   "articulos_componentes",
                          "articulos_precios_variables", "provedores_costos",   "impuestos",
                          "categorias_maestro",    "categorias_definicion",   "cambios_costos_maestro",
                          "cambios_costos_detalle", "importacion_cambios_precios_detalle", "importacion_ofertas",
                          "pedidos_maestro",       "pedidos_detalle",         "clientes",
                          "clientes_puntos",       "clientes_puntos_recibidos", "pagos",
                          "fun_usuarios",          "fun_grupos",              "provedores_maestro",
                          "promociones",           "clientes_grupos"};

bool GuardaBytes(const QString& ruta, const QByteArray& bytes)
{
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A FANASA offer file cut, without its last break, right after a line's
// price or its minimum is, by every rule, that line with its optional
// minimum and discount blank and stripped of its trailing blanks, which
// applies: no reader can tell the two.
bool CortadaComoOpcionales(const Mutante& m)
{
    if (m.clase != QLatin1String("corte") && m.clase != QLatin1String("corte_sin_blancos"))
        return false;
    if (m.bytes.endsWith('\n') || m.bytes.endsWith('\r'))
        return false;
    const qsizetype n = m.bytes.size() - (std::max(m.bytes.lastIndexOf('\n'), m.bytes.lastIndexOf('\r')) + 1);
    return n == 36 || n == 38;
}

// --- wholesalers ---------------------------------------------------------------------

class MutantesMayoristas : public test::BaseMayoristas {
protected:
    void SetUp() override
    {
        BaseMayoristas::SetUp();
        if (!dm)
            return;
        Ej("insert into categorias_definicion (cod_definicion, descripcion) values ('1', 'DEPARTAMENTO')");
        Ej("insert into categorias_maestro (cod_definicion, cod_categoria, descripcion, cod_iva, cod_ieps) values "
           "('1', 'IA', 'IVA=16.00%', 'A', '')");
        for (const QString& a : {kExistente, kOtro}) {
            Ej("insert into articulos_maestro (cod_articulo, descripcion_corta, cod_iva, cod_cate1) values ('" + a
               + "', 'JARABE', 'A', 'IA')");
            Ej("insert into articulos_existencias (cod_articulo, sucursal, cod_barras, precio_venta, existencia) values ('"
               + a + "', '001', '" + a + "', 20, 0)");
        }
        Ej("insert into pedidos_maestro (id_pedido, sucursal, estatus, cod_provedor) values (30, '001', 'A', 'P01')");
        Ej("insert into pedidos_detalle (id_pedido, sucursal, id_articulo, codigo_articulo, cantidad_pedida) values "
           "(30, '001', 1, '" + kExistente + "', 10)");

        // what every run ensures before it reads its file
        TfrmImportaFarmacias forma;
        forma.VerificaDefinicionCategorias();
    }
    void TearDown() override
    {
        ArnesActual().reset();
        BaseMayoristas::TearDown();
    }

    // The process of the row over a file named `nombre` of the folder.
    // `honestos`: other honest forms of the file (its optional fields blank)
    void Corre(const QString& lector, const QString& mayorista, const QString& proceso, const QString& nombre,
               const QString& mascara, const QStringList& lineas,
               const std::function<bool(const Mutante&)>& indistinguible = {},
               const QList<QStringList>& honestos = {})
    {
        FilaFarmacias(mayorista, proceso, Ruta(mascara));
        Texto texto{lineas, QChar(), true};
        // a line's movement: FANASA's kind, the DROGUEROS list's movement
        const bool articulos = proceso == QLatin1String("ALTA ARTICULOS") || proceso == QLatin1String("CAMBIO PRECIOS");
        if (articulos && mayorista == QLatin1String("FANASA")) {
            texto.operacion = 0;
            texto.opIgual = QStringLiteral("ACLPT");
            texto.opBorra = QStringLiteral("B");
        } else if (mayorista == QLatin1String("DROGUEROS") && proceso == QLatin1String("CAMBIO PRECIOS")) {
            texto.operacion = 63;
            texto.opIgual = QStringLiteral("13AC");
            texto.opBorra = QStringLiteral("2B");
        }
        Lector l;
        l.nombre = lector;
        l.valido = test::mutantes::Bytes(texto);
        l.mutantes = Elige(test::mutantes::Genera(texto));
        l.tablas = kTablas;
        l.vigiladas = Vigiladas();
        // a category the reader makes takes the taxes of the first line
        // that names it: without that line (dropped, or its code emptied)
        // a later line's taxes make it. The seeded category never moves.
        l.porRegla = [](const Mutante&, const QString& clave, const QString&) {
            return clave.startsWith(QLatin1String("categorias_maestro|")) && !clave.contains(QLatin1String("|IA|"))
                   && (clave.endsWith(QLatin1String("|cod_iva")) || clave.endsWith(QLatin1String("|cod_ieps")));
        };
        l.indistinguible = indistinguible;
        l.honestos << texto;
        for (const QStringList& h : honestos) {
            Texto t = texto;
            t.lineas = h;
            l.honestos << t;
        }
        const bool ofertas = proceso == QLatin1String("OFERTAS");
        l.importa = [this, nombre, ofertas](const QByteArray& bytes, const Mutante*) {
            EXPECT_TRUE(GuardaBytes(Ruta(nombre), bytes));
            ui::testing::Script script;
            if (ofertas)
                script.Modal([](QDialog& dialogo) {
                    dialogo.findChild<QDateEdit*>()->setDate(QDate(2024, 3, 15));
                    return 1;
                });
            TfrmImportaFarmacias forma;
            forma.show();
            forma.btnImportarClick();
            script.Clear();
            const QString memo = forma.Memo1->toPlainText();
            return Resultado{memo.contains(QStringLiteral("Termina")) && !memo.contains(QStringLiteral(" rechazado: ")),
                             memo};
        };
        const Cuenta c = ArnesDe(Con(), carpeta.path()).Corre(l);
        EXPECT_EQ(c.fallas, 0) << c.detalles.join('\n').toStdString();
        EXPECT_EQ(c.honestosFallas, 0) << c.detalles.join('\n').toStdString();
    }

    // A valid file and its honest forms only: each must apply as it does.
    void CorreHonestos(Lector l, const QStringList& lineas)
    {
        l.honestos << Texto{lineas, QChar(), true};
        const Cuenta c = ArnesDe(Con(), carpeta.path()).Corre(l);
        EXPECT_EQ(c.fallas, 0) << c.detalles.join('\n').toStdString();
        EXPECT_EQ(c.honestosFallas, 0) << c.detalles.join('\n').toStdString();
    }
};

// Every field of every record type written, text in the columns a layout
// leaves unused (not between a line's last field of more than one column
// and its trailing flags, where a stripped line ending there is one that
// lost a column), and the same file with its optional trailing fields blank.
struct BaseArticulos {
    const char* mayorista;
    const char* proceso;
    std::function<QString(const QString& barras, const QString& descripcion, bool opcionales)> linea;
};

QList<BaseArticulos> BasesArticulos()
{
    return {
        {"DROGUEROS", "ALTA ARTICULOS",
         [](const QString& b, const QString& d, bool o) {
             return o ? LineaFija({{1, "D000" + b.right(2)}, {7, "A"}, {8, d}, {38, "000012345"}, {47, "000009876"},
                                   {56, "LAB UNO"}, {65, "M"}, {66, b}, {80, "01600"}, {108, "X"}})
                      : LineaFija({{1, "D000" + b.right(2)}, {7, "A"}, {8, d}, {38, "000012345"}, {47, "000009876"},
                                   {56, "LAB UNO"}, {65, "M"}, {66, b}}, 108);
         }},
        {"DROGUEROS", "CAMBIO PRECIOS",
         [](const QString& b, const QString& d, bool o) {
             return o ? LineaFija({{3, "D000" + b.right(2)}, {9, "A"}, {10, d}, {40, "LAB"}, {45, "000012345"},
                                   {54, "000009876"}, {63, "Z"}, {64, "1"}, {65, b}, {79, "01600"}, {102, "X"}})
                      : LineaFija({{3, "D000" + b.right(2)}, {9, "A"}, {10, d}, {40, "LAB"}, {45, "000012345"},
                                   {54, "000009876"}, {63, "Z"}, {64, "1"}, {65, b}}, 102);
         }},
        {"MARZAM", "ALTA ARTICULOS",
         [](const QString& b, const QString& d, bool o) {
             return LineaFija({{1, "M0000" + b.right(2)}, {8, d}, {38, "Z"}, {39, "0009876"}, {46, "0012345"},
                               {53, "16"}, {55, "ET"}, {57, "LABORATORIO UNO"}, {99, o ? "X" : " "}, {100, b}});
         }},
        {"MARZAM", "CAMBIO PRECIOS",
         [](const QString& b, const QString& d, bool o) {
             return o ? LineaFija({{1, d}, {31, "Z"}, {32, "M0000" + b.right(2)}, {39, "0014320"}, {46, "0012345"},
                                   {53, "0009876"}, {60, b}, {99, "X"}})
                      : LineaFija({{1, d}, {31, "Z"}, {32, "M0000" + b.right(2)}, {39, "0014320"}, {46, "0012345"},
                                   {53, "0009876"}, {60, b}}, 99);
         }},
        {"FANASA", "ALTA ARTICULOS",
         [](const QString& b, const QString& d, bool) {
             return LineaFija({{1, "A"}, {2, "000000" + b.right(2)}, {10, b}, {23, "M"}, {24, "Z9"}, {26, "3"},
                               {27, "A"}, {28, "16"}, {30, d}, {65, "LABORATORIO UNO"}, {85, "000009876"},
                               {94, "000012345"}});
         }},
        {"RAMA", "ALTA ARTICULOS",
         [](const QString& b, const QString& d, bool) {
             return LineaFija({{1, "R000" + b.right(2)}, {7, b}, {21, d}, {56, "C"}, {57, "Z"}, {58, "M"}, {59, "A"},
                               {60, "Z"}, {61, "S"}, {62, "00009876"}, {70, "00012345"}});
         }},
        {"RAMA", "CAMBIO PRECIOS",
         [](const QString& b, const QString& d, bool) {
             return LineaFija({{1, "Z"}, {2, "R000" + b.right(2)}, {8, b}, {22, d}, {57, "C"}, {58, "Z"}, {59, "M"},
                               {60, "A"}, {61, "Z"}, {62, "S"}, {63, "00009876"}, {71, "00012345"}});
         }},
        {"NADRO", "CAMBIO PRECIOS",
         [](const QString& b, const QString& d, bool) {
             return LineaFija({{1, "Z"}, {2, "N00000" + b.right(2)}, {10, "1"}, {11, "LABOR"}, {16, "X"}, {17, "1"},
                               {18, d}, {53, "LABORATORIO"}, {63, "000012345"}, {72, "000009876"}, {81, "LOTE"},
                               {88, b}});
         }},
    };
}

// The whole bases of every record type, hostile and honest; the optional
// trailing fields blank, honest.
TEST_F(MutantesMayoristas, CadaRegistroConTodosSusCampos)
{
    if (!dm)
        return;
    for (const BaseArticulos& b : BasesArticulos())
        for (const bool opcionales : {true, false}) {
            const QString nombre = QString::fromUtf8(b.mayorista) + " " + b.proceso + " completo"
                                   + (opcionales ? "" : " sin opcionales");
            SCOPED_TRACE(nombre.toStdString());
            const QStringList lineas{b.linea(kExistente, QString::fromUtf8("JARABE PIÑA"), opcionales),
                                     b.linea(kNuevo, QString::fromUtf8("TÓNICO"), opcionales)};
            if (opcionales) {
                Corre(nombre, b.mayorista, b.proceso, "ART1.TXT", "ART1.TXT", lineas);
            } else {
                FilaFarmacias(b.mayorista, b.proceso, Ruta("ART1.TXT"));
                Lector l;
                l.nombre = nombre;
                l.valido = test::mutantes::Bytes(Texto{lineas, QChar(), true});
                l.tablas = kTablas;
                l.vigiladas = Vigiladas();
                l.importa = [this](const QByteArray& bytes, const Mutante*) {
                    EXPECT_TRUE(GuardaBytes(Ruta("ART1.TXT"), bytes));
                    TfrmImportaFarmacias forma;
                    forma.show();
                    forma.btnImportarClick();
                    const QString memo = forma.Memo1->toPlainText();
                    return Resultado{memo.contains(QStringLiteral("Termina")) && !memo.contains(QStringLiteral(" rechazado: ")),
                                     memo};
                };
                CorreHonestos(l, lineas);
            }
        }
    const QString ean = QStringLiteral("0036000291452");
    Corre("DROGUEROS OFERTAS completo", "DROGUEROS", "OFERTAS", "OFE1.TXT", "OFE*.TXT",
          {LineaFija({{1, "Z000001"}, {8, "000102"}, {14, "LABORAT"}, {24, "D"}, {25, "00000002"}, {33, "0000010000"},
                      {43, "0000009000"}, {53, "0000012000"}, {63, "01000"}, {68, "0000001"}, {75, "0000000"},
                      {82, "000103"}, {88, "Z"}, {89, kExistente}}),
           LineaFija({{1, "Z000002"}, {8, "000103"}, {14, "LABORAT"}, {24, "P"}, {25, "00000001"}, {33, "0000010000"},
                      {43, "0000005000"}, {53, "0000012000"}, {63, "00000"}, {68, "0000001"}, {75, "0000000"},
                      {88, "Z"}, {89, kOtro}})});
    Corre("FANASA OFERTAS completo", "FANASA", "OFERTAS", "OFE1.TXT", "OFE*.TXT",
          {LineaFija({{1, "F0000029"}, {9, kExistente}, {22, "LAB1Z9"}, {28, "000010000"}, {37, "02"}, {39, "1000"}}),
           LineaFija({{1, "F0000036"}, {9, kOtro}, {22, "LAB1Z9"}, {28, "000020000"}, {37, "01"}}, 42)},
          CortadaComoOpcionales);
    Corre("MARZAM OFERTAS completo", "MARZAM", "OFERTAS", "OFE1.TXT", "OFE*.TXT",
          {LineaFija({{1, "M000001"}, {8, "GASA ESTERIL"}, {39, "0001000"}, {46, "0006"}, {50, "0002"}, {54, "00"},
                      {56, "ZZ"}, {58, kExistente}}),
           LineaFija({{1, "M000002"}, {8, "GASA ESTERIL"}, {39, "0002000"}, {46, "0001"}, {50, "0000"}, {54, "05"},
                      {56, "ZZ"}, {58, kOtro}})});
    Corre("DROGUEROS IMPORTA PEDIDOS completo", "DROGUEROS", "IMPORTA PEDIDOS", "FAC1.DRO", "FAC*.DRO",
          {LineaFija({{1, "Z00001"}, {8, "0000123"}, {15, "000102"}, {21, "0000004"}, {28, "0000010000"},
                      {38, "0000000000"}, {48, "JARABE  PARA LA TOS"}, {78, "1000"}, {82, "0500"}, {86, kExistente},
                      {100, "LOTE1"}, {110, "0000000030"}, {120, "CADUCA"}, {128, "0000001"}}),
           LineaFija({{1, "Z00001"}, {8, "0000123"}, {15, "000104"}, {21, "0000006"}, {28, "0000020000"},
                      {38, "0000000000"}, {48, "JARABE  PARA LA TOS"}, {78, "0500"}, {82, "0000"}, {86, ean},
                      {100, "LOTE2"}, {110, "0000000030"}}, 134)});
    Corre("FANASA IMPORTA PEDIDOS completo", "FANASA", "IMPORTA PEDIDOS", "FAC1.DRO", "FAC*.DRO",
          {LineaFija({{1, "F"}, {2, "12345"}, {7, "00000888"}, {15, "20240315"}, {27, "00000030"},
                      {35, "DROGUERIA DEL CENTRO SA DE CV"}, {90, "Z"}}),
           LineaFija({{1, "D"}, {2, "F0000001"}, {10, kExistente}, {23, "000003"}, {29, "JARABE PARA LA TOS"},
                      {85, "0001000"}}, 92),
           "S"});
}


TEST_F(MutantesMayoristas, Articulos)
{
    if (!dm)
        return;
    for (const test::LayoutArticulos& l : test::LayoutsArticulos()) {
        SCOPED_TRACE(std::string(l.mayorista) + " " + l.proceso);
        Corre(QString::fromUtf8(l.mayorista) + " " + l.proceso, l.mayorista, l.proceso, "ART1.TXT", "ART1.TXT",
              {l.linea(kExistente, QString::fromUtf8("JARABE PIÑA")), l.linea(kNuevo, QString::fromUtf8("TÓNICO"))});
    }
    // an article kept under a 12-digit UPC, which every layout writes as
    // its 13-digit form: a line one column short reads the UPC itself
    const QString upc = QStringLiteral("036000291452");
    Ej("insert into articulos_maestro (cod_articulo, descripcion_corta, cod_iva, cod_cate1) values ('" + upc
       + "', 'JARABE', 'A', 'IA')");
    Ej("insert into articulos_existencias (cod_articulo, sucursal, cod_barras, precio_venta, existencia) values ('" + upc
       + "', '001', '" + upc + "', 20, 0)");
    for (const test::LayoutArticulos& l : test::LayoutsArticulos()) {
        SCOPED_TRACE(std::string(l.mayorista) + " " + l.proceso + " UPC");
        Corre(QString::fromUtf8(l.mayorista) + " " + l.proceso + " UPC", l.mayorista, l.proceso, "ART1.TXT", "ART1.TXT",
              {l.linea(kExistente, QString::fromUtf8("JARABE PIÑA")), l.linea("0" + upc, "JARABE  DE  UPC")});
    }
}

// An article kept under a 12-digit UPC, which the wholesalers write in its
// 13-digit form: a line one column short would read the UPC itself.
const QString kUpc = QStringLiteral("036000291452");

TEST_F(MutantesMayoristas, Ofertas)
{
    if (!dm)
        return;
    Ej("insert into articulos_maestro (cod_articulo, descripcion_corta, cod_iva, cod_cate1) values ('" + kUpc
       + "', 'JARABE', 'A', 'IA')");
    Ej("insert into articulos_existencias (cod_articulo, sucursal, cod_barras, precio_venta, existencia) values ('" + kUpc
       + "', '001', '" + kUpc + "', 20, 0)");
    const QString ean = "0" + kUpc;
    Corre("DROGUEROS OFERTAS UPC", "DROGUEROS", "OFERTAS", "OFE1.TXT", "OFE*.TXT",
          {LineaFija({{8, "000102"}, {24, "D"}, {25, "00000002"}, {33, "0000010000"}, {63, "01000"}, {89, kExistente}}),
           LineaFija({{8, "000104"}, {24, "D"}, {25, "00000003"}, {33, "0000012000"}, {63, "00500"}, {89, ean}}, 101)});
    // the discount is optional: blank, the line ends before it
    Corre("FANASA OFERTAS UPC", "FANASA", "OFERTAS", "OFE1.TXT", "OFE*.TXT",
          {LineaFija({{1, "F0000029"}, {9, kExistente}, {28, "000010000"}, {37, "02"}, {39, "1000"}}),
           LineaFija({{1, "F0000037"}, {9, ean}, {28, "000030000"}, {37, "01"}, {39, "0500"}})},
          CortadaComoOpcionales,
          {{LineaFija({{1, "F0000029"}, {9, kExistente}, {28, "000010000"}, {37, "02"}}, 42),
            LineaFija({{1, "F0000037"}, {9, ean}, {28, "000030000"}, {37, "01"}}, 42)}});
    Corre("MARZAM OFERTAS UPC", "MARZAM", "OFERTAS", "OFE1.TXT", "OFE*.TXT",
          {LineaFija({{1, "M000001"}, {39, "0001000"}, {46, "0006"}, {50, "0002"}, {54, "00"}, {58, kExistente}}),
           LineaFija({{1, "M000003"}, {39, "0003000"}, {46, "0001"}, {50, "0000"}, {54, "05"}, {58, ean}})});
    Corre("DROGUEROS OFERTAS", "DROGUEROS", "OFERTAS", "OFE1.TXT", "OFE*.TXT",
          {LineaFija({{8, "000102"}, {24, "D"}, {25, "00000002"}, {33, "0000010000"}, {63, "01000"}, {89, kExistente}}),
           LineaFija({{8, "000103"}, {24, "P"}, {25, "00000001"}, {43, "0000005000"}, {89, kOtro}}, 101)});
    Corre("FANASA OFERTAS", "FANASA", "OFERTAS", "OFE1.TXT", "OFE*.TXT",
          {LineaFija({{1, "F0000029"}, {9, kExistente}, {28, "000010000"}, {37, "02"}, {39, "1000"}}),
           LineaFija({{1, "F0000036"}, {9, kOtro}, {28, "000020000"}, {37, "01"}, {39, "0500"}})},
          CortadaComoOpcionales,
          {{LineaFija({{1, "F0000029"}, {9, kExistente}, {28, "000010000"}, {37, "02"}}, 42),
            LineaFija({{1, "F0000036"}, {9, kOtro}, {28, "000020000"}, {37, "01"}}, 42)}});
    Corre("MARZAM OFERTAS", "MARZAM", "OFERTAS", "OFE1.TXT", "OFE*.TXT",
          {LineaFija({{1, "M000001"}, {39, "0001000"}, {46, "0006"}, {50, "0002"}, {54, "00"}, {58, kExistente}}),
           LineaFija({{1, "M000002"}, {39, "0002000"}, {46, "0001"}, {50, "0000"}, {54, "05"}, {58, kOtro}})});
}

TEST_F(MutantesMayoristas, Facturas)
{
    if (!dm)
        return;
    const auto drogueros = [](const char* factura, const char* cantidad, const char* marca, const char* pedido) {
        return LineaFija({{8, factura}, {15, "000102"}, {21, cantidad}, {28, "0000010000"}, {38, marca},
                          {78, "1000"}, {82, "0500"}, {86, kExistente}, {110, QString::fromLatin1(pedido).rightJustified(10, QLatin1Char('0'))},
                          {128, "0000001"}});
    };
    Corre("DROGUEROS IMPORTA PEDIDOS", "DROGUEROS", "IMPORTA PEDIDOS", "FAC1.DRO", "FAC*.DRO",
          {drogueros("123", "0000004", "0000000000", "30")});
    Corre("FANASA IMPORTA PEDIDOS", "FANASA", "IMPORTA PEDIDOS", "FAC1.DRO", "FAC*.DRO",
          {LineaFija({{1, "F"}, {2, "12345"}, {7, "00000888"}, {27, "00000030"}, {90, "Z"}}),
           LineaFija({{1, "D"}, {2, "F0000001"}, {10, kExistente}, {23, "000003"}, {85, "0001000"}}, 92), "S"});
    // an article kept under its UPC on the same order
    Ej("insert into articulos_maestro (cod_articulo, descripcion_corta, cod_iva, cod_cate1) values ('" + kUpc
       + "', 'JARABE', 'A', 'IA')");
    Ej("insert into articulos_existencias (cod_articulo, sucursal, cod_barras, precio_venta, existencia) values ('" + kUpc
       + "', '001', '" + kUpc + "', 20, 0)");
    Ej("insert into pedidos_detalle (id_pedido, sucursal, id_articulo, codigo_articulo, cantidad_pedida) values "
       "(30, '001', 2, '" + kUpc + "', 10)");
    const QString ean = "0" + kUpc;
    Corre("DROGUEROS IMPORTA PEDIDOS UPC", "DROGUEROS", "IMPORTA PEDIDOS", "FAC1.DRO", "FAC*.DRO",
          {drogueros("123", "0000004", "0000000000", "30"),
           LineaFija({{8, "123"}, {15, "000104"}, {21, "0000006"}, {28, "0000020000"}, {38, "0000000000"},
                      {78, "0500"}, {82, "0000"}, {86, ean}, {110, "0000000030"}, {128, "0000002"}})});
    Corre("FANASA IMPORTA PEDIDOS UPC", "FANASA", "IMPORTA PEDIDOS", "FAC1.DRO", "FAC*.DRO",
          {LineaFija({{1, "F"}, {2, "12345"}, {7, "00000888"}, {27, "00000030"}, {90, "Z"}}),
           LineaFija({{1, "D"}, {2, "F0000001"}, {10, kExistente}, {23, "000003"}, {85, "0001000"}}, 92),
           LineaFija({{1, "D"}, {2, "F0000002"}, {10, ean}, {23, "000005"}, {85, "0002500"}}, 92), "S"});
}

// --- old system -------------------------------------------------------------------------

class MutantesDOS : public test::BaseMayoristas {
protected:
    void SetUp() override
    {
        BaseMayoristas::SetUp();
        if (!dm)
            return;
        gLongitudCodArticuloDOS = 10;
        gLongitudCodAtributo1DOS = 3;
        gLongitudCodAtributo2DOS = 3;
        gVersionCorvantaDOS = QStringLiteral("2K14");
        Ej("insert into categorias_definicion (cod_definicion, descripcion) values ('1', 'DEPARTAMENTO')");
        Ej("insert into categorias_maestro (cod_definicion, cod_categoria, descripcion, cod_iva) values ('1', 'D1', 'DEPTO', 'A')");
        Ej("delete from articulos_maestro");
        Ej("delete from articulos_existencias");
        Ej("insert into articulos_maestro (cod_articulo, descripcion_corta, cod_iva, cod_cate1) values "
           "('ART01', 'UNO', 'A', 'D1'), ('ART02', 'DOS', 'A', 'D1')");
        Ej("insert into articulos_existencias (cod_articulo, sucursal, precio_venta, existencia) values "
           "('ART01', '001', 10, 0), ('ART02', '001', 10, 0)");
        Ej("update generales set importa_existencia = 'S'");
        Ej("insert into sucursales (id_sucursal, nombre) values ('003', 'SUR')");
        Ej("delete from movimientos_tipos where codigo_movimiento = 'ENT'");
        Ej("insert into movimientos_tipos (codigo_movimiento, descripcion, tipo_de_operacion, tipo_movim) values "
           "('ENT', 'ENTRADA', 'M', 'E')");
        Ej("delete from pedidos_maestro");
        Ej("delete from pedidos_detalle");
    }
    void TearDown() override
    {
        ArnesActual().reset();
        gLongitudCodArticuloDOS = 0;
        BaseMayoristas::TearDown();
    }
    // What every old-system reader's run shares: the file written as
    // `nombre` and read by the entry point, the tables, and the judgements.
    Lector Comun(const QString& lector, const QString& nombre, bool (*importa)(const QString&, bool))
    {
        Lector l;
        l.nombre = lector;
        l.blancoConAviso = importa != ImportaPedidos;
        // A record stripped of its trailing blanks after a code shorter than
        // its field, or a figure, may be one that lost a column (a digit put
        // into the cost of a supplier's cost pushes its code), and a last
        // line without its break may be a longer record cut: refused saying
        // so, the sender asked for the file as it was written.
        l.rechazoJuzgado = [](const Mutante& m, const QString& mensajes) {
            return (m.clase.contains(QLatin1String("sin_blancos"))
                    && mensajes.contains(QStringLiteral("sin sus blancos finales"))
                    && mensajes.contains(QStringLiteral("envíe el archivo como se escribió")))
                   || (m.clase.contains(QLatin1String("sin_salto_final"))
                       && mensajes.contains(QStringLiteral("sin su salto de línea")));
        };
        // a user's password is stored hashed with a salt of its own
        l.sinComparar = {QStringLiteral("fun_usuarios.clave_secreta")};
        // an emptied date reads none; pieces per package below 1 are 1
        l.porRegla = [](const Mutante& m, const QString& clave, const QString& valor) {
            return (m.clase == QLatin1String("campo_vacio") && valor.startsWith(QLatin1String("1900-01-01")))
                   || ((m.clase == QLatin1String("campo_vacio") || m.clase == QLatin1String("menos_cifra"))
                       && clave.endsWith(QLatin1String("|piezas_por_empaque")) && valor == QLatin1String("1"));
        };
        l.tablas = kTablas;
        l.vigiladas = Vigiladas();
        l.importa = [this, nombre, importa](const QByteArray& bytes, const Mutante*) {
            EXPECT_TRUE(GuardaBytes(Ruta(nombre), bytes));
            salida.lineas.clear();
            const bool ok = importa(Ruta(nombre), false);
            return Resultado{ok && !Existe(nombre), salida.Texto()};
        };
        return l;
    }
    // `honestos`: the valid file's other honest forms, each a file that
    // must apply (its optional trailing fields blank, an older width).
    void Corre(const QString& lector, const QString& nombre, const QStringList& lineas,
               bool (*importa)(const QString&, bool), bool recortado = false, const QList<QStringList>& honestos = {})
    {
        // a record's operation: '1' add and '3' change alike, '2' delete,
        // '4' nothing (an order line has none)
        const auto conOperacion = [importa](const QStringList& ls) {
            Texto t{ls, QChar(), true};
            if (importa != ImportaPedidos) {
                t.operacion = 3;
                t.opIgual = QStringLiteral("13");
                t.opBorra = QStringLiteral("2");
                t.opNada = QStringLiteral("4");
            }
            return t;
        };
        const Texto texto = conOperacion(lineas);
        Lector l = Comun(lector, nombre, importa);
        l.honestos << texto;
        for (const QStringList& h : honestos)
            l.honestos << conOperacion(h);
        l.valido = test::mutantes::Bytes(texto);
        l.mutantes = Elige(test::mutantes::Genera(texto));
        // an order file has no counts: a line twice is an article ordered twice
        if (importa == ImportaPedidos) {
            l.llavesNuevas = {QStringLiteral("linea_doble"), QStringLiteral("archivo_doble")};
            l.acumula = true;
        } else {
            // a minus in a code is another code (a minus over a customer
            // number's first digit names a customer group); an empty field
            // reads 0; a blank line is read and skipped
            // a code with a letter in lower case is stored as read: another
            // code
            l.llavesNuevas = {QStringLiteral("menos"), QStringLiteral("menos_cifra"), QStringLiteral("minuscula")};
            l.vacioEsCero = true;
            l.saltaBlancas = true;
        }
        // a character lost or put in before the record's type, the record
        // then stripped, makes it a record of another type (see below)
        if (recortado || importa != ImportaPedidos) {
            // Stripped of its trailing blanks a record no longer shows its
            // layout's width, and two mutants cannot be told from valid data:
            // - a character deleted or put in before the record's type
            //   (columns 1 to 5) makes the line a record of another type,
            //   stripped within that type's width: the entry point skips
            //   it, as it skips a valid record of another kind;
            // - a digit put in or doubled inside the line's last field when
            //   that field is a figure followed by a one-column text field
            //   (the prices record's stock, then `inventariable`): the
            //   figure reads other digits and the flag the pushed digit,
            //   which is what a valid stripped record with those values
            //   holds. (Where a figure follows, the pushed digit is a
            //   figure cut inside its digits and the file is refused.)
            static const QRegularExpression donde(QStringLiteral("^línea (\\d+), columna (\\d+)$"));
            l.otraLinea = [](const Mutante& m) {
                const QRegularExpressionMatch x = donde.match(m.donde);
                return x.hasMatch() && x.captured(2).toInt() <= 5
                       && QStringList{"borra", "duplica", "inserta_digito", "inserta_letra", "inserta_blanco",
                                      "borra_sin_blancos", "inserta_sin_blancos", "borra_solo_cr", "inserta_solo_cr",
                                      "borra_solo_lf", "inserta_solo_lf", "borra_marca_sin_blancos",
                                      "inserta_marca_sin_blancos"}
                              .contains(m.clase);
            };
            l.indistinguible = [lineas](const Mutante& m) {
                const QRegularExpressionMatch x = donde.match(m.donde);
                if (!x.hasMatch()
                    || !QStringList{"inserta_digito", "duplica", "inserta_sin_blancos", "inserta_solo_cr",
                                    "inserta_solo_lf", "inserta_marca_sin_blancos"}
                            .contains(m.clase))
                    return false;
                const QString linea = lineas.value(x.captured(1).toInt() - 1);
                const int columna = x.captured(2).toInt();
                qsizetype inicio = linea.size();
                while (inicio > 0 && linea[inicio - 1] != QLatin1Char(' '))
                    --inicio;
                const QString ultimo = linea.mid(inicio);
                static const QRegularExpression cifras(QStringLiteral("^\\d+$"));
                return linea.size() > 5 && cifras.match(ultimo).hasMatch() && columna > inicio && columna <= linea.size();
            };
        }
        const Cuenta c = ArnesDe(Con(), carpeta.path()).Corre(l);
        EXPECT_EQ(c.fallas, 0) << c.detalles.join('\n').toStdString();
        EXPECT_EQ(c.honestosFallas, 0) << c.detalles.join('\n').toStdString();
    }
};

// The line with its columns from `desde` on blank (its width kept).
QString BlancoDesde(const QString& linea, int desde)
{
    if (desde > linea.size())
        return linea;
    return linea.left(desde - 1) + QString(linea.size() - desde + 1, QLatin1Char(' '));
}
// The line without its trailing blanks.
QString Recorta(QString linea)
{
    while (linea.endsWith(QLatin1Char(' ')))
        linea.chop(1);
    return linea;
}

// A base for every record type, each field written where its layout has it
// (the last field a figure or a code of digits, the ids over their width),
// with the column from which its optional fields end it, another such
// column (a second honest form), and `corto`: the record as its writer may
// leave it, a code shorter than its field or a figure blank at its end
// (stripped, it ends early).
struct RegistroDOSBase {
    QString linea;
    int opcionalDesde;
    int tambienDesde = 0;
    QString corto = {};
};
struct CasoDOS {
    const char* nombre;
    const char* archivo;
    bool (*importa)(const QString&, bool);
    const char* version;
    QList<RegistroDOSBase> registros;
};
QList<CasoDOS> CasosDOS()
{
    using test::RegistroDOS;
    // each record, the column from which its optional fields end it, and
    // another such column (a second honest form)
    // `corto`: the record as its writer may leave it, a code shorter than
    // its field or a figure blank at its end (stripped, it ends early)
    const QList<RegistroDOSBase> articulos{
        {RegistroDOS("1", "2", {{6, "ART0500001"}, {21, "ARTICULO CINCO"}, {51, "P01"}, {57, "D1"}, {63, "C2"},
                                {69, "C3"}, {75, "C4"}, {81, "C5"}, {87, "C6"}, {93, "7501000000050"}, {113, "ALT005"},
                                {128, "1"}, {129, "2"}, {139, "PROM01"}, {145, "PZA"}, {148, "PZA"}, {179, "MXN"},
                                {182, "N"}, {183, "N"}, {184, "003"}, {187, "0000002500"}, {197, "N"}, {208, "00006"},
                                {213, "0150"}}),
         0},
        {RegistroDOS("3", "3", {{6, "ART01"}, {21, "ARTICULO UNO LARGO"}, {81, "0000001250"}, {91, "0000000900"},
                                {101, "0000000100"}, {111, "0000000500"}, {121, "0000000200"}, {131, "N"}, {132, "A"},
                                {133, "N"}, {134, "001"}, {137, "A1"}, {141, "B2"}, {145, "0000000950"},
                                {155, "20240301"}, {163, "20240305"}, {171, "0000002500"}, {181, "S"}, {184, "N"},
                                {195, "00010"}, {200, "S"}, {201, "N"}}),
         200, 0,
         // its points and trailing flags blank
         RegistroDOS("3", "3", {{6, "ART01"}, {21, "ARTICULO UNO LARGO"}, {81, "0000001250"}, {91, "0000000900"},
                                {101, "0000000100"}, {111, "0000000500"}, {121, "0000000200"}, {131, "N"}, {132, "A"},
                                {133, "N"}, {134, "001"}, {137, "A1"}, {141, "B2"}, {145, "0000000950"},
                                {155, "20240301"}, {163, "20240305"}, {171, "0000002500"}, {181, "S"}, {184, "N"}})},
        {RegistroDOS("1", "4", {{6, "ART01"}, {21, "ART02"}, {36, "0000000200"}, {46, "0000000500"}}), 0},
        {RegistroDOS("1", "5", {{6, "ART01"}, {21, "0000000007"}, {31, "000001000"}, {40, "000005000"}, {49, "0000000999"},
                                {59, "0000001150"}, {69, "20240312"}, {77, "1030"}, {81, "000001"}}),
         81, 69,
         // a promotion code shorter than its field
         RegistroDOS("1", "5", {{6, "ART01"}, {21, "0000000007"}, {31, "000001000"}, {40, "000005000"}, {49, "0000000999"},
                                {59, "0000001150"}, {69, "20240312"}, {77, "1030"}, {81, "P1"}})},
    };
    return {
        {"DOS 2 3 4 5", "EXPORTA.DOS", ImportaArticulos, "2K14", articulos},
        {"DOS 6 D", "DEFINE.DOS", ImportaCategoriasDefinicion, "2K14",
         {{RegistroDOS("1", "6", {{6, "7"}, {7, "DEFINICION SIET"}}, 21), 7},
          {RegistroDOS("3", "D", {{6, "8"}, {7, "DEFINICION OCHO"}}, 21), 7}}},
        {"DOS 7 E", "CATEGOR.DOS", ImportaCategoriasMaestro, "2K14",
         {{RegistroDOS("1", "7", {{6, "1"}, {7, "D1"}, {13, "DEPTO  UNO"}, {43, "1600"}, {47, "00800"}, {52, "PROM01"},
                                  {58, "N"}, {59, "410100000001"}, {71, "510100000001"}}),
           59, 0,
           // accounts shorter than their fields
           RegistroDOS("1", "7", {{6, "1"}, {7, "D1"}, {13, "DEPTO  UNO"}, {43, "1600"}, {47, "00800"}, {52, "PROM01"},
                                  {58, "N"}, {59, "4101"}, {71, "4101"}})},
          {RegistroDOS("1", "E", {{6, "1"}, {7, "D3"}, {13, "DEPTO  TRES"}, {43, "0800"}, {47, "00000"}, {52, "PROM01"},
                                  {58, "S"}, {59, "410100000003"}, {71, "510100000003"}}, 82),
           59, 0,
           RegistroDOS("1", "E", {{6, "1"}, {7, "D3"}, {13, "DEPTO  TRES"}, {43, "0800"}, {47, "00000"}, {52, "PROM01"},
                                  {58, "S"}, {59, "4101"}, {71, "4101"}}, 82)}}},
        {"DOS 8", "PROVEE.DOS", ImportaProveedores, "2K14",
         {{RegistroDOS("1", "8", {{6, "P00001"}, {12, "PROVEEDOR UNO"}, {42, "CALLE DOS"}, {72, "CENTRO"},
                                  {92, "MONTERREY"}, {112, "64000"}, {117, "8112345678"}, {137, "210100000001"},
                                  {149, "0000001"}, {156, "ABC010101AB1"}, {171, "JUAN"}, {231, "PEDRO"},
                                  {291, "8187654321"}, {306, "VENTAS@PROV.MX"}, {346, "000000000000015"}}),
           346}}},
        {"DOS 9 B", "CLIENTES.DOS", ImportaClientes, "2K14",
         {{RegistroDOS("1", "9",
                       {{6, "0000000007"}, {16, "ANA  LOPEZ"}, {76, "CALLE UNO"}, {136, "CENTRO"}, {196, "PUEBLA"},
                        {256, "72000"}, {261, "2221234567"}, {276, "LOAA800101AB1"}, {291, "ALT00007"},
                        {299, "0000150000"}, {309, "0000001000"}, {319, "A"}, {320, "S"}, {326, "00000500"},
                        {334, "00000003"}, {342, "20240115"}, {350, "20240301"}, {358, "1105000100000001"},
                        {374, "000000150"}, {383, "000000020"}, {392, "2024"}, {396, "00005"}, {401, "0000050000"},
                        {411, "2023"}, {415, "00004"}, {420, "0000040000"}, {430, "2022"}, {434, "00003"},
                        {439, "0000030000"}, {449, "001"}, {452, "9000000000000007"}, {468, "20240301"}, {476, "A"},
                        {477, "0000020000"}, {487, "0000000500"}, {497, "MARIA"}, {557, "JOSE"}, {617, "2227654321"},
                        {632, "ANA@CORREO.MX"}, {772, "C"}},
                       772),
           772, 0,
           // the card's limit and balance blank, and nothing after them
           RegistroDOS("1", "9",
                       {{6, "0000000007"}, {16, "ANA  LOPEZ"}, {76, "CALLE UNO"}, {136, "CENTRO"}, {196, "PUEBLA"},
                        {256, "72000"}, {261, "2221234567"}, {276, "LOAA800101AB1"}, {291, "ALT00007"},
                        {299, "0000150000"}, {309, "0000001000"}, {319, "A"}, {320, "S"}, {326, "00000500"},
                        {334, "00000003"}, {342, "20240115"}, {350, "20240301"}, {358, "1105000100000001"},
                        {374, "000000150"}, {383, "000000020"}, {392, "2024"}, {396, "00005"}, {401, "0000050000"},
                        {411, "2023"}, {415, "00004"}, {420, "0000040000"}, {430, "2022"}, {434, "00003"},
                        {439, "0000030000"}, {449, "001"}, {452, "9000000000000007"}, {468, "20240301"}, {476, "A"}},
                       772)}}},
        {"DOS 9 A", "CLIENTES.DOS", ImportaClientes, "2K10",
         {{RegistroDOS("1", "9",
                       {{6, "0000000008"}, {16, "LUIS  PEREZ"}, {76, "CALLE DOS"}, {116, "CENTRO"}, {136, "PUEBLA"},
                        {156, "72000"}, {161, "2221234567"}, {176, "PELU800101AB1"}, {191, "ALT00008"},
                        {199, "0000150000"}, {209, "0000001000"}, {219, "A"}, {220, "S"}, {226, "00000500"},
                        {234, "00000003"}, {242, "20240115"}, {250, "20240301"}, {258, "1105000100000001"},
                        {274, "000000150"}, {283, "000000020"}, {292, "2024"}, {296, "00005"}, {301, "0000050000"},
                        {311, "2023"}, {315, "00004"}, {320, "0000040000"}, {330, "2022"}, {334, "00003"},
                        {339, "0000030000"}, {349, "001"}, {352, "9000000000000008"}, {368, "20240301"}, {376, "A"},
                        {377, "0000020000"}, {387, "0000000500"}, {397, "MARIA"}, {457, "JOSE"}, {517, "2227654321"},
                        {532, "LUIS@CORREO.MX"}, {672, "C"}},
                       672),
           672}}},
        {"DOS A", "PROMOS.DOS", ImportaPromociones, "2K14",
         {{RegistroDOS("1", "A", {{6, "PROM01"}, {12, "PROMO DIEZ"}, {32, "20240301"}, {40, "20240331"}, {48, "0800"},
                                  {52, "2000"}, {56, "ART01"}, {71, "P01"}, {77, "D1"}, {83, "C2"}, {89, "C3"},
                                  {95, "C4"}, {101, "C5"}, {107, "C6"}, {113, "0000001000"}, {123, "0000000500"},
                                  {133, "001"}, {136, "002"}, {139, "003"}, {142, "ART02"}, {157, "N"},
                                  {158, "0000000800"}}),
           0, 0,
           // its least price blank
           RegistroDOS("1", "A", {{6, "PROM01"}, {12, "PROMO DIEZ"}, {32, "20240301"}, {40, "20240331"}, {48, "0800"},
                                  {52, "2000"}, {56, "ART01"}, {71, "P01"}, {77, "D1"}, {83, "C2"}, {89, "C3"},
                                  {95, "C4"}, {101, "C5"}, {107, "C6"}, {113, "0000001000"}, {123, "0000000500"},
                                  {133, "001"}, {136, "002"}, {139, "003"}, {142, "ART02"}, {157, "N"}})}}},
        {"DOS B", "PAGOS.DOS", ImportaPagos, "2K14",
         {{RegistroDOS("1", "B", {{6, "TAR"}, {9, "TARJETA"}, {42, "002"}, {65, "0000010000"}, {75, "S"}, {76, "N"},
                                  {77, "S"}, {78, "N"}, {79, "N"}, {80, "N"}, {81, "S"}, {82, "S"}, {102, "04"},
                                  {104, "06"}, {106, "0000500000"}, {116, "0000010000"}, {155, "110200000001"},
                                  {167, "S"}, {169, "00000010"}, {177, "0000000350"}}),
           0}}},
        {"DOS F", "GRUPOS.DOS", ImportaClientesGrupos, "2K14",
         {{RegistroDOS("1", "F", {{6, "0000000003"}, {16, "GRUPO TRES"}, {46, "00010"}, {51, "0000100000"},
                                  {61, "00001"}, {66, "0000010000"}, {76, "00002"}, {81, "0000020000"}, {91, "00003"},
                                  {96, "0000030000"}, {106, "00004"}, {111, "0000040000"}, {121, "00005"},
                                  {126, "0000050000"}, {136, "00006"}, {141, "0000060000"}}),
           0}}},
        {"DOS G", "COSTOS.DOS", ImportaCostosProveedores, "2K14",
         {{RegistroDOS("1", "G", {{6, "ART01"}, {21, "P01"}, {27, "0000000900"}, {37, "12345678"}}), 37, 0,
           // the supplier's code shorter than its field
           RegistroDOS("1", "G", {{6, "ART01"}, {21, "P01"}, {27, "0000000900"}, {37, "1234"}})}}},
        {"DOS I", "USUARIOS.DOS", ImportaUsuarios, "2K14",
         {{RegistroDOS("1", "I", {{6, "07"}, {15, "CAJERO SIETE"}, {45, "U1"}, {47, "E"}, {48, "0000000250"},
                                  {58, "20251231"}, {66, "12345678"}}),
           66},
          {RegistroDOS("1", "I", {{6, "G1"}, {15, "GRUPO UNO"}, {47, "G"}}), 0}}},
    };
}

// A base for every record type, each field written where its layout has it
// (the last field a figure or a code of digits, the ids over their width),
// and beside it the same file with its optional trailing fields blank (a
// figure, date, time or flag the old system always writes, with zeros or
// its letter, is no optional field; 0 = none).
// Through the entry point that applies it.
TEST_F(MutantesDOS, CadaTipoDeRegistro)
{
    if (!dm)
        return;
    using test::RegistroDOS;
    Ej("insert into clientes (numero_cliente, sucursal, nombre, limite_credito1, puntos_acumulados, puntos_utilizados) "
       "values (7, '001', 'ANA', 0, 0, 0), (8, '001', 'LUIS', 0, 0, 0)");
    Ej("update generales set importa_costo_entrada = 'S', importa_max_min_reorden = 'S', importa_localizaciones = 'S', "
       "importa_costo_medio = 'S', importa_fecha_entrada = 'S', importa_fecha_salida = 'S'");
    dm->RecargaGenerales();
    const QList<CasoDOS> casos = CasosDOS();
    struct Version {
        ~Version() { gVersionCorvantaDOS = QStringLiteral("2K14"); }
    } version;
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nombre);
        gVersionCorvantaDOS = QString::fromLatin1(k.version);
        QStringList lineas{test::CabeceraDOS(int(k.registros.size()) + 1)}, opcionales = lineas, otros = lineas,
                                                                                 cortos = lineas;
        bool hayOtros = false, hayCortos = false;
        for (const RegistroDOSBase& r : k.registros) {
            lineas << r.linea;
            opcionales << (r.opcionalDesde ? BlancoDesde(r.linea, r.opcionalDesde) : r.linea);
            otros << (r.tambienDesde ? BlancoDesde(r.linea, r.tambienDesde) : r.linea);
            cortos << (r.corto.isEmpty() ? r.linea : r.corto);
            hayOtros = hayOtros || r.tambienDesde;
            hayCortos = hayCortos || !r.corto.isEmpty();
        }
        QList<QStringList> honestos{opcionales};
        if (hayOtros)
            honestos << otros;
        if (hayCortos)
            honestos << cortos;
        // an older version ends a customer of layout A after his discount
        if (QLatin1String(k.version) == QLatin1String("2K10"))
            honestos << QStringList{lineas[0], lineas[1].left(233)};
        Corre(k.nombre, k.archivo, lineas, k.importa, false, honestos);
        ArnesActual().reset();
    }
}

// The forms an honest writer makes of a record, read from its layout's
// table under the switches `encendido`: each trailing figure, flag, date or
// time left blank together with every field after it, as long as every
// field from there on may be blank; and each such field that may be blank
// left blank alone, the fields after it written. A customer of layout A
// holds the fields after the older version's width only as far as it
// reaches them: its form without them is the record ending before them
// (at that width, for the fields within it), which leaves them alone.
QStringList FormasHonestas(const QString& linea, const importa::TFormatoDOS& f,
                           const importa::TInterruptorDOS& encendido)
{
    using importa::TClaseDOS;
    const auto enBlanco = [](const importa::TCampoDOS& c) {
        return c.clase != TClaseDOS::Texto && c.clase != TClaseDOS::Codigo && c.clase != TClaseDOS::Llave;
    };
    QStringList r;
    for (qsizetype i = f.campos.size() - 1; i >= 0; --i) {
        const importa::TCampoDOS& c = f.campos[i];
        if (importa::CampoDOSRequerido(c, encendido))
            break;
        if (!enBlanco(c))
            continue;
        QString forma = BlancoDesde(linea, c.desde);
        if (f.anchoAnterior)
            forma = c.desde - 1 > f.anchoAnterior ? Recorta(forma.left(c.desde - 1)) : forma.left(f.anchoAnterior);
        if (forma != linea && !r.contains(forma))
            r << forma;
    }
    for (const importa::TCampoDOS& c : f.campos) {
        if (importa::CampoDOSRequerido(c, encendido) || !enBlanco(c) || c.Hasta() >= Recorta(linea).size())
            continue;
        QString forma = linea;
        forma.replace(c.desde - 1, c.largo, QString(c.largo, QLatin1Char(' ')));
        if (forma != linea && !r.contains(forma))
            r << forma;
    }
    return r;
}

// The honest oracle over the forms above, for every record type of every
// base and every state of the switches its layout names: each form, as
// written, stripped of its trailing blanks, with CR LF, LF or CR, with or
// without its last break, applies as written (or is refused by a written
// judgement: a last line without its break short of the figures the old
// system always writes, a code written short right after a field written
// to its last column). The customers hold a value in every field a line
// may leave alone.
TEST_F(MutantesDOS, FormasHonestasDeCadaTipoDeRegistro)
{
    if (!dm)
        return;
    Ej("insert into clientes (numero_cliente, sucursal, nombre, limite_credito1, puntos_acumulados, puntos_utilizados, "
       "grupo_pertenece, cuenta_contable, tarjeta_cf, status_tarjeta_cf, limite_credito2, saldo_actual2, contacto1, "
       "contacto2, numero_fax, email, tipo_cliente) values "
       "(7, '001', 'ANA', 0, 41, 3, 9, 'CUENTA', 'T-VIEJA-7', 'B', 900, 55, 'VIEJO', 'VIEJA', '555', 'ana@viejo.mx', 'D'), "
       "(8, '001', 'LUIS', 0, 42, 4, 9, 'CUENTA', 'T-VIEJA-8', 'B', 900, 55, 'VIEJO', 'VIEJA', '555', 'luis@viejo.mx', 'D')");
    Ej("update generales set importa_localizaciones = 'S', importa_fecha_entrada = 'S', importa_fecha_salida = 'S'");
    struct Version {
        ~Version() { gVersionCorvantaDOS = QStringLiteral("2K14"); }
    } version;
    QStringList resumen;
    for (const CasoDOS& k : CasosDOS()) {
        gVersionCorvantaDOS = QString::fromLatin1(k.version);
        for (const RegistroDOSBase& r : k.registros) {
            const QChar tipo = r.linea.at(4);
            const QChar variante = tipo == QLatin1Char('9')
                                       ? (gVersionCorvantaDOS == QLatin1String("2K14") ? QLatin1Char('B') : QLatin1Char('A'))
                                   : tipo == QLatin1Char('I') ? (r.linea.at(46) == QLatin1Char('E') ? QLatin1Char('E') : QLatin1Char('G'))
                                                              : QChar();
            const QString nombre =
                QStringLiteral("DOS formas honestas ") + tipo + (variante.isNull() ? QString() : QString(variante));
            SCOPED_TRACE(nombre.toStdString());
            const importa::TFormatoDOS* f = importa::FormatoDOS(tipo, variante);
            ASSERT_NE(f, nullptr);
            // the switches the layout names, in every state
            QStringList interruptores;
            for (const importa::TCampoDOS& c : f->campos)
                if (c.interruptor && !interruptores.contains(QLatin1String(c.interruptor)))
                    interruptores << QLatin1String(c.interruptor);
            for (int estado = 0; estado < (1 << interruptores.size()); ++estado) {
                QStringList asigna;
                for (int i = 0; i < interruptores.size(); ++i)
                    asigna << interruptores[i] + ((estado >> i) & 1 ? " = 'S'" : " = 'N'");
                if (!asigna.isEmpty()) {
                    Ej("update generales set " + asigna.join(", "));
                    dm->RecargaGenerales();
                }
                const importa::TInterruptorDOS encendido = [&](const char* interruptor) {
                    const int i = int(interruptores.indexOf(QLatin1String(interruptor)));
                    return i >= 0 && ((estado >> i) & 1);
                };
                const QStringList formas = FormasHonestas(r.linea, *f, encendido);
                if (formas.isEmpty())
                    continue;   // a record of text and codes only
                const auto texto = [](const QString& registro) {
                    Texto t{{test::CabeceraDOS(2), registro}, QChar(), true};
                    t.operacion = 3;
                    t.opIgual = QStringLiteral("13");
                    t.opBorra = QStringLiteral("2");
                    t.opNada = QStringLiteral("4");
                    return t;
                };
                Lector l = Comun(nombre, QString::fromLatin1(k.archivo), k.importa);
                l.valido = test::mutantes::Bytes(texto(r.linea));
                for (const QString& forma : formas)
                    l.honestos << texto(forma);
                const Cuenta c = ArnesDe(Con(), carpeta.path()).Corre(l);
                EXPECT_EQ(c.fallas, 0) << asigna.join(", ").toStdString() << "\n" << c.detalles.join('\n').toStdString();
                EXPECT_EQ(c.honestosFallas, 0) << asigna.join(", ").toStdString() << "\n"
                                               << c.detalles.join('\n').toStdString();
                resumen << QStringLiteral("%1%2 [%8]: %3 formas, %4 probadas, %5 aplicadas, %6 rechazos juzgados, %7 fallas")
                               .arg(tipo)
                               .arg(variante.isNull() ? QString() : QString(variante))
                               .arg(formas.size())
                               .arg(c.honestos)
                               .arg(c.honestosIguales)
                               .arg(c.honestosJuzgados)
                               .arg(c.honestosFallas)
                               .arg(asigna.join(", "));
                ArnesActual().reset();
            }
        }
    }
    std::printf("FORMAS HONESTAS\n  %s\n", resumen.join(QStringLiteral("\n  ")).toUtf8().constData());
}

TEST_F(MutantesDOS, RegistrosYPedidos)
{
    if (!dm)
        return;
    using test::RegistroDOS;
    const QStringList registros{
        RegistroDOS("1", "2", {{6, "ART03"}, {21, QString::fromUtf8("ARTÍCULO TRES")}, {51, "P01"}, {57, "D1"},
                               {93, "7501000000050"}, {187, "0000002500"}, {208, "00006"}, {213, "0150"}}),
        RegistroDOS("3", "3",
                    {{6, "ART01"}, {21, "ARTICULO UNO LARGO"}, {81, "0000001250"}, {171, "0000002500"}, {195, "00000"}}),
        RegistroDOS("1", "4", {{6, "ART01"}, {21, "ART02"}, {36, "0000000200"}, {46, "0000000500"}}),
        RegistroDOS("1", "5", {{6, "ART01"}, {21, "0000000007"}, {31, "000001000"}, {40, "000005000"}, {49, "0000000999"},
                               {59, "0000000000"}}),
    };
    const QStringList articulos = QStringList{test::CabeceraDOS(registros.size() + 1)} + registros;
    Corre("DOS ARTICULOS", "EXPORTA.DOS", articulos, ImportaArticulos);
    const auto pedido = [](const char* articulo) {
        return LineaFija({{10, "P"}, {11, "P01"}, {17, "001"}, {20, "20240310"}, {28, articulo}, {48, "0000002000"},
                          {58, "0000001500"}, {78, "AB"}, {80, "ENT"}, {92, QString::fromUtf8("OBSERVACIÓN")}});
    };
    const QStringList pedidos{pedido("ART01"), pedido("ART02")};
    QStringList sinObservaciones;
    for (const QString& l : pedidos)
        sinObservaciones << BlancoDesde(l.leftJustified(181), 92);
    Corre("DOS PEDIDOS PXE", "PXE001.DAT", pedidos, ImportaPedidos, false, {sinObservaciones});
    // the same files after an editor stripped their trailing blanks; the
    // orders without their observations
    const auto recorta = [](QStringList lineas) {
        for (QString& l : lineas)
            while (l.endsWith(QLatin1Char(' ')))
                l.chop(1);
        return lineas;
    };
    Corre("DOS ARTICULOS RECORTADO", "EXPORTA.DOS", recorta(articulos), ImportaArticulos, true);
    sinObservaciones.clear();
    for (const QString& l : pedidos)
        sinObservaciones << l.left(91);
    Corre("DOS PEDIDOS PXE RECORTADO", "PXE001.DAT", recorta(sinObservaciones), ImportaPedidos, true);
}

// A prices record as the old system writes it, its cost and its trailing
// flags written, read with the stock and cost switches off and on: every
// figure and flag is checked whatever the switches say.
TEST_F(MutantesDOS, PreciosConCostoYBanderas)
{
    if (!dm)
        return;
    const QString precios = test::RegistroDOS(
        "3", "3", {{6, "ART01"}, {21, "ARTICULO  UNO"}, {81, "0000001250"}, {91, "0000000900"}, {101, "0000000000"},
                   {111, "0000000000"}, {121, "0000000000"}, {171, "0000002500"}, {181, "S"}, {200, "S"}});
    for (const char* interruptor : {"N", "S"}) {
        SCOPED_TRACE(interruptor);
        Ej(QStringLiteral("update generales set importa_existencia = '%1', importa_costo_entrada = '%1'").arg(interruptor));
        Corre(QStringLiteral("DOS PRECIOS ") + interruptor, "EXPORTA.DOS", {test::CabeceraDOS(2), precios},
              ImportaArticulos);
    }
}

// --- exchange text, workbooks, points, customers, automatic import ----------------------------

class MutantesIntercambio : public test::ImportaBaseTest {
protected:
    void SetUp() override
    {
        ImportaBaseTest::SetUp();
        if (!dm)
            return;
        static int n = 0;
        ASSERT_FALSE(CreaBase("mutantes" + QString::number(++n), "001", "001").isEmpty());
        Ej("insert into articulos_maestro (cod_articulo, descripcion_corta) values ('E1', 'UNO')");
        Ej("insert into articulos_existencias (cod_articulo, sucursal, precio_venta, costo_ultima_entrada, "
           "costo_promedio, existencia) values ('E1', '001', 25.5, 11.25, 12, 1)");
        Ej("insert into clientes (numero_cliente, sucursal, nombre, tarjeta_cf, puntos_acumulados, puntos_utilizados) "
           "values (1, '001', 'ANA', 'T1', 0, 0)");
    }
    void TearDown() override
    {
        ArnesActual().reset();
        ImportaBaseTest::TearDown();
    }
    bool Existe(const QString& nombre) const { return QFile::exists(Ruta(nombre)); }

    Lector Base(const QString& nombre, const QList<Mutante>& mutantes, const QByteArray& valido)
    {
        Lector l;
        l.nombre = nombre;
        l.valido = valido;
        l.mutantes = Elige(mutantes);
        l.tablas = kTablas;
        l.vigiladas = Vigiladas();
        l.separados = true;
        return l;
    }
    // The file is written as `archivo` and read by the entry point.
    std::function<Resultado(const QByteArray&, const Mutante*)> Entrada(const QString& archivo,
                                                                        bool (*importa)(const QString&, bool))
    {
        return [this, archivo, importa](const QByteArray& bytes, const Mutante*) {
            EXPECT_TRUE(GuardaBytes(Ruta(archivo), bytes));
            salida.lineas.clear();
            const bool ok = importa(Ruta(archivo), false);
            return Resultado{ok && !Existe(archivo), salida.Texto()};
        };
    }
    void Corre(const Lector& l)
    {
        const Cuenta c = ArnesDe(Con(), carpeta.path()).Corre(l);
        EXPECT_EQ(c.fallas, 0) << c.detalles.join('\n').toStdString();
        EXPECT_EQ(c.honestosFallas, 0) << c.detalles.join('\n').toStdString();
    }
    // Articles in both blocks, with an accented name: of the counted form
    // (each block's count, the end line) or of the earlier one.
    QString Articulos(bool contado)
    {
        QString t = Bloque("articulos_maestro", {{"A", {{"cod_articulo", "E2"}, {"descripcion_corta", "CAFÉ ÚNICO"}}}})
                    + Bloque("articulos_existencias",
                             {{"A", {{"cod_articulo", "E1"}, {"sucursal", "001"}, {"precio_venta", "30.75"},
                                     {"costo_promedio", "14.5"}, {"existencia", "6"}}},
                              {"A", {{"cod_articulo", "E2"}, {"sucursal", "001"}, {"precio_venta", "8.5"},
                                     {"costo_ultima_entrada", "4.25"}, {"existencia", "2"}}}});
        if (contado) {
            for (const char* cuenta : {"1", "2"})
                t.replace(t.indexOf("*FIN*\r\n"), 7, QStringLiteral("*FIN*\t") + cuenta + "\r\n");
            t += "*FIN ARCHIVO*\t2\t3\r\n";
        }
        return t;
    }
    // A record's first field is its operation: "A" add or change, "B" delete.
    static Texto Lineas(const QString& t)
    {
        QStringList l = t.split("\r\n");
        if (l.endsWith(QString()))
            l.removeLast();
        Texto r{l, QLatin1Char('\t'), true};
        r.operacion = 0;
        r.opIgual = QStringLiteral("A");
        r.opBorra = QStringLiteral("B");
        return r;
    }
};

TEST_F(MutantesIntercambio, TextoContadoYAnterior)
{
    if (!dm)
        return;
    for (const bool contado : {true, false}) {
        const Texto t = Lineas(Articulos(contado));
        Lector l = Base(contado ? "TEXTO CONTADO" : "TEXTO ANTERIOR", test::mutantes::Genera(t), test::mutantes::Bytes(t));
        l.honestos << t;
        // without counts, the last "*FIN*" is whole only with its break
        l.finConSalto = !contado;
        l.importa = Entrada("Articulos.txt", ImportaArticulos);
        Corre(l);
    }
}

TEST_F(MutantesIntercambio, PuntosYClientes)
{
    if (!dm)
        return;
    const Texto puntos = Lineas(Bloque("clientes_puntos", {
        {"A", {{"tarjeta_cf", "T1"}, {"sucursal_opera", "002"}, {"id_movimiento", "5"}, {"id_opera_cf", "2"},
               {"fecha_movimiento", "2024/03/14 10:00:00"}, {"estatus", "P"}, {"puntos", "10"},
               {"saldo_anterior", "0"}, {"modificado", "S"}}}}));
    Lector l = Base("PUNTOS", test::mutantes::Genera(puntos), test::mutantes::Bytes(puntos));
    l.honestos << puntos;
    l.finConSalto = true;   // blocks without counts
    l.importa = Entrada("Puntos.txt", ImportaPuntos);
    Corre(l);
    const Texto clientes = Lineas(Bloque("clientes", {
        {"A", {{"numero_cliente", "7"}, {"sucursal", "001"}, {"nombre", "JOSÉ PÉREZ"}, {"limite_credito1", "1500"}}},
        {"A", {{"numero_cliente", "8"}, {"sucursal", "001"}, {"nombre", "MARÍA"}}}}));
    Lector c = Base("CLIENTES", test::mutantes::Genera(clientes), test::mutantes::Bytes(clientes));
    c.honestos << clientes;
    c.finConSalto = true;
    c.importa = Entrada("Clientes.txt", ImportaClientes);
    Corre(c);
}

// A workbook's cells: the rows as separated text, mutated cell by cell
// (a number stays a number where it still reads as one), and the stored
// book's bytes.
TEST_F(MutantesIntercambio, Libros)
{
    if (!dm)
        return;
    // a line "#name" starts a sheet
    const auto libro = [](const QByteArray& texto) {
        files::Workbook b;
        for (const QString& linea : files::FromWindows1252(texto).split("\r\n")) {
            if (linea.isEmpty())
                continue;
            if (linea.startsWith('#')) {
                b.sheets.append({linea.mid(1), {}});
                continue;
            }
            if (b.sheets.isEmpty())
                b.sheets.append({QString(), {}});
            files::Sheet& s = b.sheets.last();
            QList<files::Cell> fila;
            for (const QString& campo : linea.split('\t')) {
                // a code such as the branch "001" stays text
                bool numero = !(campo.size() > 1 && campo.startsWith('0') && campo[1].isDigit());
                const double v = numero ? campo.toDouble(&numero) : 0;
                fila << (campo.isEmpty() ? files::Cell::Empty()
                         : numero        ? files::Cell::Number(v)
                                         : files::Cell::Text(campo));
            }
            s.rows << fila;
        }
        return b;
    };
    const struct {
        const char* nombre;
        QStringList lineas;
    } casos[] = {
        {"XLSX EXISTENCIAS",
         {"#Articulos_maestro", "Operacion\tcod_articulo\tdescripcion_corta",
          QString::fromUtf8("A\tE2\tCAFÉ ÚNICO"), "#Articulos_existencias",
          "Operacion\tcod_articulo\tcod_atributo1\tcod_atributo2\tsucursal\tprecio_venta\tcosto_promedio\texistencia",
          "A\tE1\t\t\t001\t30.75\t14.5\t6", "A\tE2\t\t\t001\t8.5\t4.25\t2", "#Articulos_componentes",
          "Operacion\tcod_articulo_base\tcod_componente\tcod_compo_atributo1\tcod_compo_atributo2",
          "#Articulos_precios_variables",
          "Operacion\tcod_articulo\tcod_atributo1\tcod_atributo2\tsucursal\tnum_cliente\tnum_grupo_clientes\t"
          "cantidad_minima",
          "#Articulos_series", "Operacion\tcod_articulo\tnumero_serie"}},
        {"XLSX COMBINADO",
         {"#Articulos_maestro",
          "Operacion\tcod_articulo\tdescripcion_corta\tcod_atributo1\tprecio_venta\tcosto_promedio\texistencia",
          QString::fromUtf8("A\tE2\tCAFÉ ÚNICO\t\t8.5\t4.25\t2")}},
    };
    for (const auto& caso : casos) {
        const Texto t{caso.lineas, QLatin1Char('\t'), true};
        QString error;
        ASSERT_TRUE(files::WriteWorkbook(Ruta("valido.xlsx"), libro(test::mutantes::Bytes(t)), error))
            << error.toStdString();
        QFile f(Ruta("valido.xlsx"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray valido = f.readAll();
        f.close();
        QList<Mutante> mutantes;
        // a book's cells have no bytes, line ends nor NUL of a text file
        static const QStringList deTexto{"corte", "utf8", "marca", "solo_cr", "saltos_mezclados", "nulo",
                                         "corte_sin_blancos", "archivo_doble", "solo_lf"};
        for (const Mutante& m : test::mutantes::Genera(t))
            if (!deTexto.contains(m.clase))
                mutantes << m;
        mutantes += test::mutantes::GeneraBinario(valido);
        // what no workbook holds, part by part: other encodings, a DTD, two
        // sheets of a name, a cell twice, a shared text not there, a formula
        // without its value
        mutantes += test::mutantes::GeneraLibro(valido);
        Lector l = Base(caso.nombre, mutantes, valido);
        if (QLatin1String(caso.nombre) == QLatin1String("XLSX COMBINADO"))
            l.porRegla = [](const Mutante& m, const QString& clave, const QString& valor) {
                // E2's plain row at 0, when a row of E2 under the header
                // names an attribute 1: the row comes by rule
                if (m.binario || valor != QLatin1String("0")
                    || !clave.startsWith(QLatin1String("articulos_existencias|E2|001|||")))
                    return false;
                const QStringList lineas = files::FromWindows1252(m.bytes).split(QStringLiteral("\r\n"));
                int articulo = -1, atributo = -1;
                for (const QString& linea : lineas) {
                    const QStringList campos = linea.split('\t');
                    if (atributo < 0) {
                        articulo = int(campos.indexOf(QStringLiteral("cod_articulo")));
                        atributo = int(campos.indexOf(QStringLiteral("cod_atributo1")));
                        if (articulo < 0)
                            atributo = -1;
                    } else if (campos.value(articulo) == QLatin1String("E2")
                               && !campos.value(atributo).trimmed().isEmpty())
                        return true;
                }
                return false;
            };
        // a book holds no cut text, nor two sheets of one name
        l.mutantes.removeIf([&](const Mutante& m) {
            return !m.binario && !files::WriteWorkbook(Ruta("prueba.xlsx"), libro(m.bytes), error);
        });
        l.importa = [this, libro](const QByteArray& bytes, const Mutante* m) {
            const QString ruta = Ruta("Articulos.xlsx");
            if (m && !m->binario) {
                QString error;
                EXPECT_TRUE(files::WriteWorkbook(ruta, libro(m->bytes), error)) << error.toStdString();
            } else {
                EXPECT_TRUE(GuardaBytes(ruta, bytes));
            }
            salida.lineas.clear();
            const bool ok = ImportaArticulos(ruta, false);
            return Resultado{ok && !Existe("Articulos.xlsx"), salida.Texto()};
        };
        Corre(l);
    }
}

// The old binary book, made by another program: its bytes only (its cells
// reach the same appliers as those of the other book).
TEST_F(MutantesIntercambio, LibroXls)
{
    if (!dm)
        return;
    QProcess python;
    python.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3", {"-c",
        "import xlwt,sys\n"
        "b=xlwt.Workbook(); h=b.add_sheet('Articulos_maestro')\n"
        "for c,v in enumerate(['Operacion','cod_articulo','descripcion_corta']): h.write(0,c,v)\n"
        "for c,v in enumerate(['A','E2','CAFE']): h.write(1,c,v)\n"
        "h=b.add_sheet('Articulos_existencias')\n"
        "for c,v in enumerate(['Operacion','cod_articulo','cod_atributo1','cod_atributo2','sucursal','precio_venta','existencia']): h.write(0,c,v)\n"
        "for c,v in enumerate(['A','E1','','','001',30.75,6]): h.write(1,c,v)\n"
        "for n,e in [('Articulos_componentes',['cod_articulo_base','cod_componente','cod_compo_atributo1','cod_compo_atributo2']),"
        "('Articulos_precios_variables',['cod_articulo','cod_atributo1','cod_atributo2','sucursal','num_cliente','num_grupo_clientes','cantidad_minima']),"
        "('Articulos_series',['cod_articulo','numero_serie'])]:\n"
        " h=b.add_sheet(n)\n"
        " for c,v in enumerate(['Operacion']+e): h.write(0,c,v)\n"
        "b.save(sys.argv[1])\n", Ruta("valido.xls")});
    ASSERT_TRUE(python.waitForFinished(30000));
    if (python.exitCode() != 0)
        GTEST_SKIP() << "python3-xlwt no está instalado";
    QFile f(Ruta("valido.xls"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray valido = f.readAll();
    f.close();
    Lector l = Base("XLS", test::mutantes::GeneraBinario(valido), valido);
    l.importa = Entrada("Articulos.xls", ImportaArticulos);
    Corre(l);
}

// A copy into the folder of the automatic import that stops for a while
// after a line or a block, then goes on to its end (into the file the
// import may have renamed meanwhile): what was imported in the end is what
// the whole file imports.
TEST_F(MutantesIntercambio, ImportacionAutomatica)
{
    if (!dm)
        return;
    QTemporaryDir trabajo;
    struct Restaura {
        QString trabajo = gDirectorioTrabajo;
        ~Restaura()
        {
            gDirectorioTrabajo = trabajo;
            Reloj = {};
        }
    } restaura;
    gDirectorioTrabajo = trabajo.path() + "/";
    Ej("delete from importacion_automatica");
    Ej("insert into importacion_automatica (id_proceso, tabla, nombre_archivo) values "
       "('I','ARTICULOS','Articulos*.txt')");
    test::Otorga(664, true);
    QDateTime ahora = QDateTime::currentDateTime();
    Reloj.Ahora = [&ahora] { return ahora; };
    gSegundosArchivoQuieto = 5;
    QStatusBar barra;
    for (int i = 0; i < 3; ++i)
        barra.addWidget(new QLabel(&barra));
    const auto corre = [&] {
        for (int vez = 0; vez < 2; ++vez) {
            ahora = ahora.addSecs(60);
            EjecutaImportacionAutomatica(false, "00", &barra);
        }
    };
    for (const bool contado : {true, false}) {
        // the earlier form ends with the whole chain the articles export writes
        const QString texto = contado ? Articulos(true)
                                      : Articulos(false) + Bloque("articulos_componentes", {}) +
                                            Bloque("articulos_precios_variables", {}) +
                                            Bloque("articulos_series", {});
        const QByteArray valido = test::mutantes::Bytes(Lineas(texto));
        Lector l = Base(contado ? "AUTOMATICA CONTADO" : "AUTOMATICA ANTERIOR", test::mutantes::GeneraPausas(valido),
                        valido);
        l.estricto = true;
        l.honestos << Lineas(texto);
        l.finConSalto = !contado;
        l.importa = [&](const QByteArray& bytes, const Mutante* m) {
            const QString ruta = Ruta("Articulos1.txt");
            QFile f(ruta);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            const int pausa = m ? m->pausa : int(bytes.size());
            f.write(bytes.left(pausa));
            f.flush();
            corre();
            f.write(bytes.mid(pausa));
            f.close();
            corre();
            return Resultado{!Existe("Articulos1.txt"), {}};
        };
        Corre(l);
    }
}

} // namespace
