#include "tests/exchange/ArnesExporta.h"

#include <QFile>
#include <QRadioButton>
#include <QTest>

#include "core/search/CvnCatUtilerias.h"

#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposInicializa.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "support/corvanta/BaseCorvanta.h"

namespace test {

namespace {

QDateTime Dia(int dia, int hora, int minuto = 0, int segundo = 0)
{
    return QDateTime(QDate(2024, 3, dia), QTime(hora, minuto, segundo));
}

void Movimiento(int id, const QDateTime& fecha, const QString& tipo, int documento, int cliente,
                double total)
{
    ASSERT_EQ(InsertaFila("movimientos_maestro", {{"id_movimiento", id},
                                                  {"sucursal", "001"},
                                                  {"tipo_opera", tipo},
                                                  {"num_documento", documento},
                                                  {"fecha_hora_movim", fecha},
                                                  {"cod_movimiento", tipo == "V" ? "VTA" : "ENT"},
                                                  {"num_cliente", cliente},
                                                  {"sucursal_cliente", "001"},
                                                  {"total_movimiento", total}}),
              "");
    ASSERT_EQ(InsertaFila("movimientos_detalle", {{"id_movimiento", id},
                                                  {"sucursal", "001"},
                                                  {"id_articulo", 1},
                                                  {"codigo_articulo", "A1"},
                                                  {"cod_atributo1", "ROJ"},
                                                  {"cod_atributo2", "CH"},
                                                  {"cantidad", -1.5},
                                                  {"precio", total / 1.5},
                                                  {"total_neto", total}}),
              "");
}

} // namespace

void SiembraBaseA()
{
    ASSERT_EQ(Exec("delete from generales"), "");
    ASSERT_EQ(InsertaFila("generales", {{"numero_sucursal", "001"},
                                        {"sucursal_matriz", "001"},
                                        {"importa_separador", "\t"}}),
              "");
    for (const auto& [id, nombre] : QList<QPair<QString, QString>>{{"001", "CENTRO"}, {"002", "NORTE"}})
        ASSERT_EQ(InsertaFila("sucursales", {{"id_sucursal", id}, {"nombre", nombre}}), "");
    ASSERT_EQ(InsertaFila("movimientos_tipos", {{"codigo_movimiento", "VTA"}, {"descripcion", "VENTA"}}), "");
    ASSERT_EQ(InsertaFila("movimientos_tipos", {{"codigo_movimiento", "ENT"}, {"descripcion", "ENTRADA"}}), "");
    // articles: quotes and the separator inside texts, a kit, one outside A..B
    ASSERT_EQ(InsertaFila("articulos_maestro", {{"cod_articulo", "A1"},
                                                {"descripcion_corta", "a\"b"},
                                                {"descripcion_larga", "uno\tdos"},
                                                {"cod_provedor", "P1"},
                                                {"cod_subcate1", "1"},
                                                {"cod_subcate2", "2"},
                                                {"modificado", "S"},
                                                {"cobro_minimo", 0.1},
                                                {"dias_entrega", 3}}),
              "");
    ASSERT_EQ(InsertaFila("articulos_maestro", {{"cod_articulo", "A2"},
                                                {"descripcion_corta", "PAQUETE"},
                                                {"tiene_componentes", "S"},
                                                {"modificado", "N"}}),
              "");
    ASSERT_EQ(InsertaFila("articulos_maestro", {{"cod_articulo", "C1"},
                                                {"descripcion_corta", "FUERA"},
                                                {"modificado", "S"}}),
              "");
    for (const char* suc : {"001", "002"})
        ASSERT_EQ(InsertaFila("articulos_existencias", {{"cod_articulo", "A1"},
                                                        {"cod_atributo1", "ROJ"},
                                                        {"cod_atributo2", "CH"},
                                                        {"sucursal", suc},
                                                        {"cod_barras", "7501"},
                                                        {"existencia", 12.5},
                                                        {"precio_venta", 19.99},
                                                        {"fecha_ultima_venta", Dia(10, 9, 30)}}),
                  "");
    ASSERT_EQ(InsertaFila("articulos_existencias", {{"cod_articulo", "A2"}, {"sucursal", "001"}, {"precio_venta", 50}}), "");
    ASSERT_EQ(InsertaFila("articulos_existencias", {{"cod_articulo", "C1"}, {"sucursal", "001"}}), "");
    ASSERT_EQ(InsertaFila("articulos_componentes", {{"cod_articulo_base", "A2"},
                                                    {"cod_componente", "A1"},
                                                    {"cod_compo_atributo1", "ROJ"},
                                                    {"cod_compo_atributo2", "CH"},
                                                    {"cantidad", 2}}),
              "");
    ASSERT_EQ(InsertaFila("articulos_precios_variables", {{"cod_articulo", "A1"},
                                                          {"sucursal", "001"},
                                                          {"cantidad_minima", 10},
                                                          {"precio_venta", 17.5}}),
              "");
    ASSERT_EQ(InsertaFila("articulos_series", {{"cod_articulo", "A1"}, {"numero_serie", "S-001"}, {"id_venta", 4}}), "");
    ASSERT_EQ(InsertaFila("articulos_genericos", {{"cod_articulo", "A1"}, {"codigo_sustancia", "SUS1"}, {"cantidad", 500}}), "");
    ASSERT_EQ(InsertaFila("concentrador_modificados_articulos", {{"sucursal", "002"}, {"cod_articulo", "AX"}, {"accion_cm", "B"}}), "");
    ASSERT_EQ(InsertaFila("concentrador_modificados_articulos", {{"sucursal", "002"}, {"cod_articulo", "C9"}, {"accion_cm", "B"}}), "");
    ASSERT_EQ(InsertaFila("clientes", {{"numero_cliente", 5}, {"sucursal", "001"}, {"nombre", "EMPLEADO CINCO"}, {"codigo_alterno", "E123"}}), "");
    // a day of movements: 10:00, 23:59:59 in; the next day's first instant out
    Movimiento(1, Dia(15, 10), "V", 15, 5, 100.5);
    Movimiento(2, Dia(15, 23, 59, 59), "V", 7, 5, 20.25);
    Movimiento(3, Dia(16, 0), "V", 9, 5, 8);
    Movimiento(4, Dia(15, 12), "M", 21, 99, 30);
    ASSERT_EQ(InsertaFila("movimientos_monedero", {{"id_movimiento", 1},
                                                   {"sucursal", "001"},
                                                   {"fecha", Dia(15, 10)},
                                                   {"id_monedero", "M1"},
                                                   {"importe", 5},
                                                   {"saldo", 15}}),
              "");
}

void Elige(TGrupoRadio* grupo, const QString& item)
{
    for (QRadioButton* b : grupo->findChildren<QRadioButton*>())
        if (b->text() == item) {
            b->setFocus();
            QTest::keyClick(b, Qt::Key_Space);
            return;
        }
    ADD_FAILURE() << "sin opción " << item.toStdString();
}

void Otorga(int funcion, bool otorgada)
{
    ASSERT_EQ(SiembraFuncion(funcion, "FUNCION " + QString::number(funcion), otorgada), "");
}

void ExportaTest::SetUp()
{
    InicializaVariablesGlobales();
    gSucursal = "001";
    gCaja = 1;
    ModuloSembrado::SetUp();
    if (!dm)
        return;
    catalogo = ConectaDMCorvanta();
    // what a test before may have changed
    ASSERT_EQ(Exec("insert ignore into concentrador_modificados_articulos (sucursal, cod_articulo, accion_cm) values ('002','AX','B')"), "");
    ASSERT_EQ(Exec("update articulos_maestro set modificado='S' where cod_articulo in ('A1','C1')"), "");
    ASSERT_TRUE(carpeta.isValid());
    gDirectorioExporta = carpeta.path() + QLatin1Char('/');
    gDirectorioExportaBrelto = carpeta.path() + QStringLiteral("/nomina/");
    gSeparadorCampos = QChar(9);
    gExtensionArchivos = QStringLiteral(".txt");
    gEsFarmacia = false;
    gUsaMonedero = false;
    Reloj.Ahora = [] { return QDateTime(QDate(2024, 3, 15), QTime(22, 10, 5)); };
    FijaSalidaExporta(&salida);
}

void ExportaTest::TearDown()
{
    FijaSalidaExporta(nullptr);
    Reloj = {};
    DescartaDMCorvanta(catalogo);
    ModuloSembrado::TearDown();
}

QByteArray ExportaTest::Archivo(const QString& nombre) const
{
    QFile f(QDir(carpeta.path()).filePath(nombre));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList ExportaTest::Archivos() const
{
    return QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace test
