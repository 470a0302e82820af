#include "core/datamodule/CvnDMCatalogo.h"

#include <QCoreApplication>
#include <iterator>
#include <QRegularExpression>

#include "core/dialogs/CvnAvisos.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/datamodule/CvnDMCatalogoInterno.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsTextoSQL.h"
#include "core/util/TPString.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

using namespace dmcatalogo;

TDMCorvanta* DMCorvanta = nullptr;   // estado: proceso: the data module, made at start

namespace {

using data::Quote;

struct DefinicionQuery {
    std::unique_ptr<data::Query> TDMCorvanta::*miembro;
    const char* nombre;
    const char* sql;
};

// The catalogue forms open these statements unchanged.
const DefinicionQuery kQueries[] = {
    {&TDMCorvanta::qryCaja, "qryCaja", "select * from cajas order by numero"},
    {&TDMCorvanta::qryCliente, "qryCliente", "select * from clientes order by numero_cliente"},
    {&TDMCorvanta::qryFuncion, "qryFuncion", "select * from fun_funciones order by id_funcion"},
    {&TDMCorvanta::qryUsuario, "qryUsuario", "select * from fun_usuarios order by clave_usuario"},
    {&TDMCorvanta::qryGrupo, "qryGrupo", "select * from fun_grupos order by clave_grupo"},
    {&TDMCorvanta::qryImpresora, "qryImpresora", "select * from impresoras order by id_impresora"},
    {&TDMCorvanta::qryDevolucion, "qryDevolucion", "select * from motivos_devolucion order by cod_motivo"},
    {&TDMCorvanta::qryTipoMovimiento, "qryTipoMovimiento", "select * from movimientos_tipos order by codigo_movimiento"},
    {&TDMCorvanta::qryFormaPago, "qryFormaPago", "select * from pagos order by cod_pago"},
    {&TDMCorvanta::qryFolio, "qryFolio", "select * from folios order by id_folio"},
    {&TDMCorvanta::qryCategoriaDef, "qryCategoriaDef", "select * from categorias_definicion order by cod_definicion"},
    {&TDMCorvanta::qryCategoriaMaestro, "qryCategoriaMaestro", "select * from categorias_maestro order by cod_definicion"},
    {&TDMCorvanta::qryImpuesto, "qryImpuesto", "select * from impuestos order by cod_impuesto"},
    {&TDMCorvanta::qryProveedor, "qryProveedor", "select * from provedores_maestro order by cod_provedor"},
    {&TDMCorvanta::qryPromocion, "qryPromocion", "select * from promociones order by cod_promocion"},
    {&TDMCorvanta::qryArticulo, "qryArticulo", "select * from articulos_maestro order by cod_articulo"},
    {&TDMCorvanta::qrySucursal, "qrySucursal", "select * from sucursales order by id_sucursal"},
    {&TDMCorvanta::qryClienteGpo, "qryClienteGpo", "select * from clientes_grupos order by num_grupo"},
    {&TDMCorvanta::qryCuentaContable, "qryCuentaContable", "select * from cuentas_contables order by cuenta_poliza"},
    {&TDMCorvanta::qryOrdenes, "qryOrdenes", "select * from ordenes_servicio order by numero_orden"},
    {&TDMCorvanta::qryGeneral, "qryGeneral", "select * from generales"},
    {&TDMCorvanta::qryPromocionOtorgada, "qryPromocionOtorgada", "select * from promociones_otorgadas where cod_promocion=''"},
    {&TDMCorvanta::qrySustanciasActivas, "qrySustanciasActivas", "select * from sustancias_activas where codigo_sustancia = ''"},
    {&TDMCorvanta::QryDoctores, "QryDoctores", "select * from doctores order by cedula"},
    {&TDMCorvanta::qryClientesMonedero, "qryClientesMonedero", "select * from clientes_monedero order by id_tarjeta"},
    // work queries
    {&TDMCorvanta::qryTemp, "qryTemp", ""},
    {&TDMCorvanta::qryReporte, "qryReporte", ""},
    {&TDMCorvanta::qryConsulta, "qryConsulta", ""},
    {&TDMCorvanta::qryArticuloMatriz, "qryArticuloMatriz", ""},
    {&TDMCorvanta::qryCapturaAtributos, "qryCapturaAtributos", ""},
    {&TDMCorvanta::qryDepuraMaestro, "qryDepuraMaestro", ""},
    {&TDMCorvanta::qryDepuraDetalle, "qryDepuraDetalle", ""},
    {&TDMCorvanta::QryExistencia, "QryExistencia", ""},
    {&TDMCorvanta::QryDoctoresAux, "QryDoctoresAux", ""},
    {&TDMCorvanta::qryExportaBajas, "qryExportaBajas", ""},
};

// Per-till work tables: the prefix is followed by the till's number.
const char* const kPrefijosTrabajo[] = {
    "tmp_reporte_matricial_",
    "tmp_pedido_",
    "tmp_pedidos_atributos_",
    "tmp_pedidos_atributos_pedidas_",
    "tmp_pedidos_atributos_recibesurte_",
    "tmp_movimientos_pagos_",
    "tmp_saldos_",
    "tmp_reporte_diasemana_",
    "tmp_reporte_almacen_",
    "tmp_reporte_sucursales_",
    "tmp_reporte_balance_",
    "tmp_reporte_negocio_",
    "tmp_reporte_anticipos_",
    "tmp_auxiliar_conteo_",
    "ventas_clientes_brelto_",
    "tmp_existencias_sucursales_",
    "tmp_existencias_filas_",
};

// Work tables shared by the whole installation (the purge selection).
const char* const kTablasTrabajo[] = {
    "articulos_depuracion",
    "clientes_depuracion",
    "tmp_auxiliar_conteo",
};

} // namespace

bool EsTablaDeTrabajo(const QString& tabla)
{
    for (const char* nombre : kTablasTrabajo)
        if (tabla.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0)   // mayúsculas: nombre de tabla
            return true;
    static const QRegularExpression numero(QStringLiteral("^[0-9]{1,3}$"));
    for (const char* prefijo : kPrefijosTrabajo) {
        const QLatin1String p(prefijo);
        if (tabla.startsWith(p, Qt::CaseInsensitive)   // mayúsculas: nombre de tabla
            && numero.match(QStringView(tabla).mid(p.size())).hasMatch())
            return true;
    }
    return false;
}

TDMCorvanta::TDMCorvanta(QObject* parent)
    : QObject(parent)
{
    setObjectName("DMCorvanta");
    data::Connection* conexion = DMComun ? DMComun->ADOConnectionCorvanta.get() : nullptr;
    for (const DefinicionQuery& def : kQueries) {
        auto& q = this->*def.miembro;
        q = std::make_unique<data::Query>(conexion);
        q->SetName(def.nombre);
        q->SetSQL(QString::fromUtf8(def.sql));
        q->SetCommandTimeout(gTiempoEsperaComando);
    }
    DSGrupo = new data::DataSetModel(qryGrupo.get(), this);
    DataSource1 = new data::DataSetModel(qryArticulo.get(), this);
    DSPromocionOtorgada = new data::DataSetModel(qryPromocionOtorgada.get(), this);
    dsreporte = new data::DataSetModel(qryReporte.get(), this);
    DSArticuloMatriz = new data::DataSetModel(qryArticuloMatriz.get(), this);
    DSQryCapturaAtributos = new data::DataSetModel(qryCapturaAtributos.get(), this);
    DSDepuraMaestro = new data::DataSetModel(qryDepuraMaestro.get(), this);
    DSDepuraDetalle = new data::DataSetModel(qryDepuraDetalle.get(), this);
}

TDMCorvanta::~TDMCorvanta()
{
    // The models go before their datasets.
    for (data::DataSetModel* modelo : {DSGrupo, DataSource1, DSPromocionOtorgada, dsreporte,
                                       DSArticuloMatriz, DSQryCapturaAtributos, DSDepuraMaestro,
                                       DSDepuraDetalle})
        delete modelo;
    if (DMCorvanta == this)
        DMCorvanta = nullptr;
}

void CreaDMCorvanta()
{
    if (!DMCorvanta)
        DMCorvanta = new TDMCorvanta(qApp);
}

namespace dmcatalogo {

bool AbreConRenglon(data::Query& q, const QString& sql)
{
    QString error;
    return DMComun->AbreConsulta(true, true, q, sql, error) && !q.IsEmpty();
}

bool HayRenglon(data::Query& q, const QString& sql)
{
    Cierra cierre(q);
    return AbreConRenglon(q, sql);
}

bool LeeTexto(data::Query& q, const QString& sql, const QString& campo, QString& valor)
{
    Cierra cierre(q);
    if (!AbreConRenglon(q, sql))
        return false;
    valor = q.FieldByName(campo).AsString();
    return true;
}

void Ejecuta(const QString& sql)
{
    QString error;
    DMComun->EjecutaSQL(true, true, sql, error);
}

} // namespace dmcatalogo

// --- writes ---------------------------------------------------------------------

void TDMCorvanta::AgregaFolio(const QString& serie, const QString& descripcion, int caja)
{
    Ejecuta("INSERT INTO folios (id_folio, id_caja, folio, descripcion) VALUES(" + Quote(serie)
            + "," + Quote(caja) + "," + "0" + "," + Quote(descripcion) + ")");
}

namespace {

bool ValidaTablaTrabajo(const QString& tabla)
{
    // The name goes into the statement as it stands: a plain identifier only.
    if (data::IsIdentifier(tabla) && EsTablaDeTrabajo(tabla))
        return true;
    const QString texto = "No se permite modificar la tabla " + tabla;
    ui::Message(texto);
    EscribeBitacora(texto);
    return false;
}

} // namespace

bool TDMCorvanta::BorraTabla(const QString& tabla)
{
    if (!ValidaTablaTrabajo(tabla))
        return false;
    QString error;
    return DMComun->EjecutaSQL(true, true, data::dialect::DropTableIfExists(TipoBase(), tabla),
                               error);
}

// --- stock matrix ------------------------------------------------------------------

QString TDMCorvanta::TablaMatricial() const
{
    QString nombre;
    NombreTablaTemporal("tmp_reporte_matricial_", nombre);
    return nombre;
}

bool TDMCorvanta::CreaTablaMatricial()
{
    const QString tabla = TablaMatricial();
    if (!BorraTabla(tabla))
        return false;
    QString error;
    return DMComun->EjecutaSQL(true, true,
                               "CREATE TABLE " + tabla + " ( atributo1  varchar(10),"
                                   + "   atributo2  varchar(10)," + "   existencia float, "
                                   + "   sucursal   varchar(3) )",
                               error);
}

void TDMCorvanta::LlenaTablaMatricial(const QString& articulo)
{
    const QString tabla = TablaMatricial();
    Cierra cierre(*qryTemp);
    QString error;
    if (!DMComun->AbreConsulta(true, true, *qryTemp,
                               "SELECT cod_atributo1, cod_atributo2,existencia,sucursal FROM "
                               "articulos_existencias WHERE cod_articulo = " + Quote(articulo)
                                   + " AND sucursal = " + Quote(gSucursal),
                               error))
        return;
    const data::Field& atributo1 = qryTemp->FieldByName("cod_atributo1");
    const data::Field& atributo2 = qryTemp->FieldByName("cod_atributo2");
    const data::Field& existencia = qryTemp->FieldByName("existencia");
    const data::Field& sucursal = qryTemp->FieldByName("sucursal");
    for (qryTemp->First(); !qryTemp->Eof(); qryTemp->Next()) {
        if (atributo1.AsString().isEmpty() && atributo2.AsString().isEmpty())
            continue;
        if (!DMComun->EjecutaSQL(true, true,
                                 "INSERT INTO " + tabla + " VALUES (" + Quote(atributo1.AsString())
                                     + "," + Quote(atributo2.AsString()) + ","
                                     + Quote(existencia.AsInteger()) + ","
                                     + Quote(sucursal.AsString()) + ")",
                                 error))
            return;   // one message is enough
    }
}

void TDMCorvanta::MatrizExistencias(const QString& articulo, const QString& definicionAtributo2)
{
    qryArticuloMatriz->Close();
    if (!CreaTablaMatricial())
        return;
    LlenaTablaMatricial(articulo);
    const QString tabla = TablaMatricial();
    const int columna = definicionAtributo2.isEmpty() ? 1 : 2;
    const int renglon = 3 - columna;

    QStringList valores;
    {
        Cierra cierre(*qryTemp);
        QString error;
        if (!DMComun->AbreConsulta(true, true, *qryTemp,
                                   QString("SELECT distinct atributo%1 FROM ").arg(columna) + tabla,
                                   error))
            return;
        for (qryTemp->First(); !qryTemp->Eof(); qryTemp->Next())
            valores << qryTemp->Fields(0).AsString();
    }
    if (valores.isEmpty())
        return;

    QString sql = QString("SELECT atributo%1,").arg(renglon);
    for (const QString& v : valores)
        sql += QString(" SUM(CASE atributo%1 WHEN ").arg(columna) + Quote(v)
               + " THEN existencia ELSE 0 END) as " + Quote(v) + ",";
    QString pivote;
    QuitaUltimoCaracter(sql, pivote);
    pivote += " FROM " + tabla + QString(" GROUP BY atributo%1").arg(renglon);
    QString error;
    DMComun->AbreConsulta(true, true, *qryArticuloMatriz, pivote, error);
}

// --- import routines ------------------------------------------------------------------

namespace {

bool EsTablaArticulos(const QString& tabla)
{
    return tabla.startsWith(QLatin1String("ARTICULOS_"), Qt::CaseInsensitive);
}

} // namespace

int TDMCorvanta::CampoClasificacion(const QString& tabla, const QString& campo)
{
    if (!EsTablaArticulos(tabla))
        return kSinClasificacion;
    if (campo == QLatin1String("COD_ARTICULO") || campo == QLatin1String("COD_ARTICULO_BASE"))
        return kClasificacionArticulo;
    static const QLatin1String nombres[] = {
        QLatin1String("COD_CATE1"),     QLatin1String("COD_CATE2"),     QLatin1String("COD_CATE3"),
        QLatin1String("COD_CATE4"),     QLatin1String("COD_CATE5"),     QLatin1String("COD_CATE6"),
        QLatin1String("COD_SUBCATE1"),  QLatin1String("COD_SUBCATE2"),  QLatin1String("COD_ATRIBUTO1"),
        QLatin1String("COD_ATRIBUTO2"), QLatin1String("COD_IVA"),       QLatin1String("COD_IEPS")};
    for (int n = 0; n < int(std::size(nombres)); ++n)
        if (campo == nombres[n])
            return kClasificacionArticulo + 1 + n;
    return kSinClasificacion;
}

void TDMCorvanta::AsignaClasificacion(int campoClasificacion, const QString& valor, QString* destinos[13])
{
    if (campoClasificacion < 0 || campoClasificacion > 12)
        return;
    QString& destino = *destinos[campoClasificacion];
    // an empty value is its own trimmed start (a catalogue's rows are mostly
    // empty fields, each of an article's passes here)
    if (valor.isEmpty() && campoClasificacion != 9 && campoClasificacion != 10) {
        destino = valor;
        return;
    }
    switch (campoClasificacion) {
    case kClasificacionArticulo:
        destino = QuitaEspacios(valor.left(20));
        break;
    case 9:
    case 10:    // the attributes
        destino = TextoAIdentificador(valor).left(6);
        break;
    case 7:
    case 8:     // the attribute definitions
    case 11:
    case 12:    // the taxes
        destino = QuitaEspacios(valor.left(1));
        break;
    default:    // the categories
        destino = QuitaEspacios(valor.left(6));
        break;
    }
}

void TDMCorvanta::AsignaCampoClasificacion(
    const QString& tabla, const QString& campo, const QString& valor, QString& articulo,
    QString& categoria1, QString& categoria2, QString& categoria3, QString& categoria4,
    QString& categoria5, QString& categoria6, QString& definicionAtributo1,
    QString& definicionAtributo2, QString& atributo1, QString& atributo2, QString& codigoIva,
    QString& codigoIeps)
{
    QString* destinos[13] = {&articulo,   &categoria1,          &categoria2,          &categoria3, &categoria4,
                             &categoria5, &categoria6,          &definicionAtributo1, &definicionAtributo2,
                             &atributo1,  &atributo2,           &codigoIva,           &codigoIeps};
    AsignaClasificacion(CampoClasificacion(tabla, campo), valor, destinos);
}

bool TDMCorvanta::HayExcepcionesArticulos(const QString& tabla)
{
    if (!EsTablaArticulos(tabla))
        return false;
    return HayRenglon(*qryTemp, "SELECT * FROM importacion_excepciones  WHERE cod_provedor= "
                                    + Quote(QString())
                                    + " ORDER BY id_categoria,cod_categoria");
}

bool TDMCorvanta::ArticuloSinExcepcion(const QString& sucursal, const QString& proveedor,
                                       const QString& categoria1, const QString& categoria2,
                                       const QString& categoria3, const QString& categoria4,
                                       const QString& categoria5, const QString& categoria6)
{
    const QString suc = sucursal == QLatin1String("TODAS") ? QString() : sucursal;
    const QString categorias[] = {categoria1, categoria2, categoria3,
                                  categoria4, categoria5, categoria6};
    const data::Kind tipoBase = TipoBase();
    QString sql = "select " + data::dialect::Top(tipoBase, 1) + "* from importacion_excepciones";
    sql += " where (cod_provedor=" + Quote(proveedor) + ")" + " and (sucursal=" + Quote(suc)
           + " or sucursal=" + Quote(QString()) + ")" + " and (((id_categoria=" + Quote("1")
           + ") and (cod_categoria=" + Quote(categorias[0]) + "))";
    for (int n = 2; n <= 5; ++n)
        sql += "  or  ((id_categoria=" + data::QuoteAsText(n) + ") and (cod_categoria="
               + Quote(categorias[n - 1]) + "))";
    sql += "  or  ((id_categoria=" + Quote("6") + ") and (cod_categoria=" + Quote(categorias[5])
           + ")))";
    sql += data::dialect::Limit(tipoBase, 1);
    return !HayRenglon(*qryTemp, sql);
}
