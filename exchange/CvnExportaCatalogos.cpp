// The catalogue exports: one SELECT per table of the catalogue, each a block
// of one file.
#include "exchange/CvnExporta.h"

#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "exchange/CvnClavesIntercambio.h"
#include "exchange/CvnExportaInterno.h"
#include "platform/data/Connection.h"
#include "platform/data/Cursor.h"
#include "platform/data/Dialect.h"
#include "platform/data/Sql.h"

namespace exporta {

bool CorreBloques(TCorridaExporta& corrida, const QString& archivo, const QString& operacion,
                  const QList<BloqueSql>& bloques, bool agregar, bool excel)
{
    bool ok = true;
    bool primero = true;
    for (const BloqueSql& b : bloques) {
        if (!ok && !b.siempre)
            break;
        if (b.antes)
            b.antes();
        const bool escrito = corrida.Exporta(archivo, b.tabla, b.sql, operacion, primero, false,
                                             primero ? agregar : true, excel);
        ok = ok && escrito;
        primero = false;
    }
    return ok;
}

bool Termina(TCorridaExporta& corrida, bool ok)
{
    const bool escrito = corrida.Termina();
    return ok && escrito;
}

QString Entre(const QString& columna, const QString& desde, const QString& hasta)
{
    return columna + QStringLiteral(" between ") + data::Quote(desde) + QStringLiteral(" and ")
           + data::Quote(hasta);
}

bool EsTodas(const QString& sucursal)
{
    return sucursal.trimmed().compare(QLatin1String("TODAS"), Qt::CaseInsensitive) == 0;
}

} // namespace exporta

using namespace exporta;

namespace {

// "select * from tabla where llave between 'a' and 'b' order by orden".
BloqueSql PorLlave(const QString& lineaTabla, const QString& tabla, const QString& llave,
                   const QString& desde, const QString& hasta, const QString& orden = {})
{
    return {lineaTabla,
            QStringLiteral("select * from ") + tabla + QStringLiteral(" where ")
                + Entre(llave, desde, hasta) + QStringLiteral(" order by ")
                + (orden.isEmpty() ? llave : orden)};
}

// The select list of a table with its passwords as empty texts under their
// own names: the file keeps the table's columns in order. Empty (the block
// then fails) when the table cannot be read.
QString ColumnasSinClaves(const QString& tabla)
{
    data::Connection* con = DMComun ? DMComun->ADOConnectionCorvanta.get() : nullptr;
    if (!con)
        return {};
    data::Cursor c(con);
    if (!c.Open(QStringLiteral("select * from ") + tabla + QStringLiteral(" where 1=0")))
        return {};
    QStringList columnas;
    const QString mayus = tabla.toUpper();
    for (const data::Column& col : c.Columns())
        columnas << (intercambio::EsColumnaClave(mayus, col.name.trimmed().toUpper())
                         ? QStringLiteral("'' as ") + col.name
                         : col.name);
    return columnas.join(QStringLiteral(", "));
}

bool Catalogo(const QString& base, const QString& operacion, const QList<BloqueSql>& bloques,
              bool agregar, bool excel)
{
    TCorridaExporta corrida;
    const bool ok = CorreBloques(corrida, base + gExtensionArchivos, operacion, bloques, agregar, excel);
    return Termina(corrida, ok);
}

bool Simple(const QString& base, const QString& tabla, const QString& llave,
            const QString& operacion, const QString& desde, const QString& hasta, bool agregar,
            bool excel, const QString& orden = {})
{
    return Catalogo(base, operacion, {PorLlave(tabla, tabla, llave, desde, hasta, orden)}, agregar,
                    excel);
}

} // namespace

bool ExportaGenerales(const QString& operacion, const QString& desde, const QString& hasta,
                      bool agregar, bool excel)
{
    return Catalogo(QStringLiteral("Generales"), operacion,
                    {{QStringLiteral("generales"),
                      QStringLiteral("select ") + ColumnasSinClaves(QStringLiteral("generales"))
                          + QStringLiteral(" from generales where ")
                          + Entre(QStringLiteral("autoinc"), desde, hasta)}},
                    agregar, excel);
}

bool ExportaDefCategorias(const QString& operacion, const QString& desde, const QString& hasta,
                          bool agregar, bool excel)
{
    return Simple(QStringLiteral("DefCategorias"), QStringLiteral("categorias_definicion"),
                  QStringLiteral("cod_definicion"), operacion, desde, hasta, agregar, excel);
}

bool ExportaCategorias(const QString& operacion, const QString& desde, const QString& hasta,
                       bool agregar, bool excel)
{
    return Simple(QStringLiteral("Categorias"), QStringLiteral("categorias_maestro"),
                  QStringLiteral("cod_definicion"), operacion, desde, hasta, agregar, excel);
}

bool ExportaClientes(const QString& operacion, const QString& desde, const QString& hasta,
                     const QString& sucursalDesde, const QString& sucursalHasta, bool agregar,
                     bool excel, bool soloModificados)
{
    const QString sql = QStringLiteral("select * from clientes where ")
                        + Entre(QStringLiteral("numero_cliente"), desde, hasta) + QStringLiteral(" and ")
                        + Entre(QStringLiteral("sucursal"), sucursalDesde, sucursalHasta)
                        + (soloModificados ? QStringLiteral(" and modificado = ") + data::Quote("S") : QString())
                        + QStringLiteral(" order by numero_cliente,sucursal");
    return Catalogo(QStringLiteral("Clientes"), operacion, {{QStringLiteral("clientes"), sql}},
                    agregar, excel);
}

bool ExportaClientesGrupos(const QString& operacion, const QString& desde, const QString& hasta,
                           bool agregar, bool excel)
{
    return Simple(QStringLiteral("ClientesGrupos"), QStringLiteral("clientes_grupos"),
                  QStringLiteral("num_grupo"), operacion, desde, hasta, agregar, excel);
}

bool ExportaFunUsuarios(const QString& operacion, const QString& desde, const QString& hasta,
                        bool agregar, bool excel)
{
    return Simple(QStringLiteral("funUsuarios"), QStringLiteral("fun_usuarios"),
                  QStringLiteral("clave_usuario"), operacion, desde, hasta, agregar, excel);
}

bool ExportaFunGrupos(const QString& operacion, const QString& desde, const QString& hasta,
                      bool agregar, bool excel)
{
    return Simple(QStringLiteral("funGrupos"), QStringLiteral("fun_grupos"),
                  QStringLiteral("clave_grupo"), operacion, desde, hasta, agregar, excel);
}

bool ExportaFunDerechos(const QString& operacion, const QString& desde, const QString& hasta,
                        bool agregar, bool excel)
{
    return Simple(QStringLiteral("funDerechos"), QStringLiteral("fun_derechos"),
                  QStringLiteral("clave"), operacion, desde, hasta, agregar, excel,
                  QStringLiteral("grupo_usuario, clave"));
}

bool ExportaFunFunciones(const QString& operacion, const QString& desde, const QString& hasta,
                         bool agregar, bool excel)
{
    return Simple(QStringLiteral("funFunciones"), QStringLiteral("fun_funciones"),
                  QStringLiteral("id_funcion"), operacion, desde, hasta, agregar, excel);
}

bool ExportaPromociones(const QString& operacion, const QString& desde, const QString& hasta,
                        const QString& sucursalOrigen, const QString& sucursalDestino,
                        bool agregar, bool excel)
{
    gSucursalDestino = sucursalDestino;
    TCorridaExporta corrida;
    corrida.FijaSucursalDestino(sucursalDestino);
    BloqueSql otorgadas = PorLlave(QStringLiteral("promociones_otorgadas"),
                                   QStringLiteral("promociones_otorgadas"),
                                   QStringLiteral("cod_promocion"), desde, hasta);
    if (!EsTodas(sucursalOrigen))
        otorgadas.sql.replace(QStringLiteral(" order by "),
                              QStringLiteral(" and sucursal=") + data::Quote(sucursalOrigen)
                                  + QStringLiteral(" order by "));
    const bool ok = CorreBloques(
        corrida, QStringLiteral("promociones") + gExtensionArchivos, operacion,
        {PorLlave(QStringLiteral("promociones"), QStringLiteral("promociones"),
                  QStringLiteral("cod_promocion"), desde, hasta),
         otorgadas,
         {QStringLiteral("promociones_fin_venta"),
          QStringLiteral("select * from promociones_fin_venta order by sucursal")},
         PorLlave(QStringLiteral("promociones_excepciones"), QStringLiteral("promociones_excepciones"),
                  QStringLiteral("cod_promocion"), desde, hasta)},
        agregar, excel);
    return Termina(corrida, ok);
}

bool ExportaPagos(const QString& operacion, const QString& desde, const QString& hasta,
                  bool agregar, bool excel)
{
    QList<BloqueSql> bloques;
    for (const char* t : {"pagos", "pagos_restringidos", "pagos_restringidos_clientes"})
        bloques << PorLlave(QLatin1String(t), QLatin1String(t), QStringLiteral("cod_pago"), desde, hasta);
    return Catalogo(QStringLiteral("Pagos"), operacion, bloques, agregar, excel);
}

bool ExportaProveedores(const QString& operacion, const QString& desde, const QString& hasta,
                        bool agregar, bool excel)
{
    QList<BloqueSql> bloques{PorLlave(QStringLiteral("provedores_maestro"),
                                      QStringLiteral("provedores_maestro"),
                                      QStringLiteral("cod_provedor"), desde, hasta)};
    if (gEsFarmacia)
        for (const char* t : {"importacion_farmacias", "importacion_descuentos",
                              "importacion_rangos_promociones",
                              "importacion_excepciones_rangos_promociones"})
            bloques << PorLlave(QLatin1String(t), QLatin1String(t), QStringLiteral("cod_provedor"),
                                desde, hasta);
    return Catalogo(QStringLiteral("Proveedores"), operacion, bloques, agregar, excel);
}

bool ExportaProveedoresCosto(const QString& operacion, const QString& desde,
                             const QString& hasta, bool agregar, bool excel)
{
    return Simple(QStringLiteral("ProveedoresCosto"), QStringLiteral("provedores_costos"),
                  QStringLiteral("cod_provedor"), operacion, desde, hasta, agregar, excel);
}

bool ExportaMovimientosTipo(const QString& operacion, const QString& desde, const QString& hasta,
                            bool agregar, bool excel)
{
    return Simple(QStringLiteral("movimientosTipo"), QStringLiteral("movimientos_tipos"),
                  QStringLiteral("codigo_movimiento"), operacion, desde, hasta, agregar, excel);
}

bool ExportaSucursales(const QString& operacion, const QString& desde, const QString& hasta,
                       bool agregar, bool excel)
{
    return Catalogo(QStringLiteral("Sucursales"), operacion,
                    {{QStringLiteral("sucursales"),
                      QStringLiteral("select ") + ColumnasSinClaves(QStringLiteral("sucursales"))
                          + QStringLiteral(" from sucursales where ")
                          + Entre(QStringLiteral("id_sucursal"), desde, hasta)
                          + QStringLiteral(" order by id_sucursal")}},
                    agregar, excel);
}

bool ExportaImpuestos(const QString& operacion, const QString& desde, const QString& hasta,
                      bool agregar, bool excel)
{
    return Catalogo(QStringLiteral("Impuestos"), operacion,
                    {PorLlave(QStringLiteral("Impuestos"), QStringLiteral("impuestos"),
                              QStringLiteral("cod_impuesto"), desde, hasta)},
                    agregar, excel);
}

bool ExportaImpresoras(const QString& operacion, const QString& desde, const QString& hasta,
                       bool agregar, bool excel)
{
    return Catalogo(QStringLiteral("Impresoras"), operacion,
                    {PorLlave(QStringLiteral("Impresoras"), QStringLiteral("impresoras"),
                              QStringLiteral("id_impresora"), desde, hasta)},
                    agregar, excel);
}

bool ExportaMotivosDevolucion(const QString& operacion, const QString& desde,
                              const QString& hasta, bool agregar, bool excel)
{
    return Simple(QStringLiteral("MotivosDevolucion"), QStringLiteral("motivos_devolucion"),
                  QStringLiteral("cod_motivo"), operacion, desde, hasta, agregar, excel);
}

bool ExportaCuentasContables(const QString& operacion, const QString& desde,
                             const QString& hasta, bool agregar, bool excel)
{
    return Simple(QStringLiteral("CuentasContables"), QStringLiteral("cuentas_contables"),
                  QStringLiteral("cuenta_poliza"), operacion, desde, hasta, agregar, excel);
}

bool ExportaCorridas(const QString& operacion, const QString& desde, const QString& hasta,
                     bool agregar, bool excel)
{
    BloqueSql detalle = PorLlave(QStringLiteral("categorias_corridas_detalle"),
                                 QStringLiteral("categorias_corridas_detalle"),
                                 QStringLiteral("cod_corrida"), desde, hasta);
    detalle.siempre = true;
    return Catalogo(QStringLiteral("Corridas"), operacion,
                    {PorLlave(QStringLiteral("categorias_corridas_maestro"),
                              QStringLiteral("categorias_corridas_maestro"),
                              QStringLiteral("cod_corrida"), desde, hasta),
                     detalle},
                    agregar, excel);
}

bool ExportaConcentradorProcesos(const QString& operacion, const QString& desde,
                                 const QString& hasta, bool agregar, bool excel)
{
    return Simple(QStringLiteral("ConcentradorProcesos"), QStringLiteral("concentrador_procesos"),
                  QStringLiteral("tabla"), operacion, desde, hasta, agregar, excel);
}

bool ExportaClientesMonedero(const QString& operacion, const QString& desde,
                             const QString& hasta, bool agregar, bool excel)
{
    return Simple(QStringLiteral("ClientesMonedero"), QStringLiteral("clientes_monedero"),
                  QStringLiteral("id_tarjeta"), operacion, desde, hasta, agregar, excel);
}

bool ExportaSustanciasActivas(const QString& operacion, const QString& desde,
                              const QString& hasta, bool agregar, bool excel)
{
    return Simple(QStringLiteral("SustanciasActivas"), QStringLiteral("sustancias_activas"),
                  QStringLiteral("codigo_sustancia"), operacion, desde, hasta, agregar, excel);
}

bool ExportaDoctores(const QString& operacion, const QString& desde, const QString& hasta,
                     bool agregar, bool excel)
{
    return Simple(QStringLiteral("Doctores"), QStringLiteral("doctores"), QStringLiteral("cedula"),
                  operacion, desde, hasta, agregar, excel);
}

bool ExportaExcepcionesImportacion(const QString& operacion, const QString&, const QString&,
                                   bool agregar, bool excel)
{
    return Catalogo(QStringLiteral("ExcepcionesImportacion"), operacion,
                    {{QStringLiteral("importacion_excepciones"),
                      QStringLiteral("select * from importacion_excepciones ")}},
                    agregar, excel);
}

bool ExportaImportacionAutomatica(const QString& operacion, const QString&, const QString&,
                                  bool agregar, bool excel)
{
    return Catalogo(QStringLiteral("ImportacionAutomatica"), operacion,
                    {{QStringLiteral("importacion_automatica"),
                      QStringLiteral("select * from importacion_automatica ")}},
                    agregar, excel);
}
