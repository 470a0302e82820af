#include "core/datamodule/CvnDMCatalogo.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnCatUtilerias.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/startup/CvnTipos.h"
#include "core/util/CvnUtils.h"
#include "core/util/TPString.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

TDMCorvanta* DMCorvanta = nullptr;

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
};

// Work tables shared by the whole installation (the purge selection).
const char* const kTablasTrabajo[] = {
    "articulos_depuracion",
    "clientes_depuracion",
    "tmp_auxiliar_conteo",
};

QString Entero(qint64 valor) { return QString::number(valor); }

// Closes a query when the operation leaves, whatever the path.
class Cierra {
public:
    explicit Cierra(data::Query& q) : q_(q) {}
    ~Cierra() { q_.Close(); }
    Cierra(const Cierra&) = delete;
    Cierra& operator=(const Cierra&) = delete;

private:
    data::Query& q_;
};

} // namespace

bool EsTablaDeTrabajo(const QString& tabla)
{
    for (const char* nombre : kTablasTrabajo)
        if (tabla.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0)
            return true;
    static const QRegularExpression numero(QStringLiteral("^[0-9]{1,3}$"));
    for (const char* prefijo : kPrefijosTrabajo) {
        const QLatin1String p(prefijo);
        if (tabla.startsWith(p, Qt::CaseInsensitive)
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

data::Query* TDMCorvanta::QueryPorNombre(const QString& nombre) const
{
    for (const DefinicionQuery& def : kQueries)
        if (nombre.compare(QLatin1String(def.nombre), Qt::CaseInsensitive) == 0)
            return (this->*def.miembro).get();
    return nullptr;
}

void CreaDMCorvanta()
{
    if (!DMCorvanta)
        DMCorvanta = new TDMCorvanta(qApp);
}

// --- helpers ----------------------------------------------------------------

namespace {

// Opens sql on q with the error shown and logged; true when it gave a row.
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

// The first column named campo of the statement's first row ("" when none).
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

} // namespace

// --- existence checks --------------------------------------------------------

bool TDMCorvanta::ExisteCaja(qint16 numero)
{
    return HayRenglon(*qryTemp, "SELECT numero FROM  cajas WHERE numero = " + Entero(numero));
}

bool TDMCorvanta::ExisteNombreCaja(const QString& nombre)
{
    return HayRenglon(*qryTemp, "SELECT nombre FROM  cajas WHERE nombre = " + Quote(nombre));
}

bool TDMCorvanta::ExisteDoctor(const QString& cedula)
{
    if (cedula.isEmpty())
        return false;
    return AbreConRenglon(*QryDoctoresAux, "SELECT * FROM doctores WHERE cedula= " + Quote(cedula));
}

bool TDMCorvanta::ExisteCliente(int numeroCliente, const QString& sucursal)
{
    return HayRenglon(*qryTemp, "SELECT numero_cliente FROM  clientes WHERE numero_cliente = "
                                    + Entero(numeroCliente) + " AND sucursal= " + Quote(sucursal));
}

bool TDMCorvanta::ExisteTipoMovimiento(const QString& codigo, QString& tipoOperacion)
{
    tipoOperacion.clear();
    return LeeTexto(*qryTemp,
                    "SELECT codigo_movimiento,tipo_de_operacion FROM movimientos_tipos WHERE "
                    "codigo_movimiento = " + Quote(codigo),
                    "tipo_de_operacion", tipoOperacion);
}

bool TDMCorvanta::ExisteFormaPago(const QString& codigo)
{
    return HayRenglon(*qryTemp, "SELECT cod_pago FROM  pagos WHERE cod_pago = " + Quote(codigo));
}

bool TDMCorvanta::ExisteImportacionFarmacia(const QString& proveedor, const QString& mayorista,
                                            const QString& proceso)
{
    return HayRenglon(*qryTemp,
                      "SELECT cod_provedor,mayorista,proceso FROM importacion_farmacias  WHERE "
                      "cod_provedor= " + Quote(proveedor) + " and mayorista= " + Quote(mayorista)
                          + " and proceso= " + Quote(proceso));
}

bool TDMCorvanta::ExisteFuncion(const QString& idFuncion)
{
    return HayRenglon(*qryTemp, "SELECT id_funcion FROM  fun_funciones WHERE id_funcion = "
                                    + Quote(idFuncion));
}

bool TDMCorvanta::ExisteGrupoUsuarios(const QString& grupo)
{
    return HayRenglon(*qryTemp, "SELECT clave_grupo FROM  fun_grupos WHERE clave_grupo = "
                                    + Quote(grupo));
}

bool TDMCorvanta::ExisteImpresora(const QString& idImpresora)
{
    return HayRenglon(*qryTemp, "SELECT id_impresora FROM  impresoras WHERE id_impresora = "
                                    + Quote(idImpresora));
}

bool TDMCorvanta::ExisteSucursal(const QString& sucursal)
{
    return HayRenglon(*qryTemp, "SELECT id_sucursal FROM  sucursales WHERE id_sucursal = "
                                    + Quote(sucursal));
}

bool TDMCorvanta::ExisteCuentaContable(const QString& cuenta, const QString& sucursal,
                                       const QString& tipoPoliza, QString& descripcion,
                                       QString& tipoCuenta)
{
    descripcion.clear();
    QString sql = "SELECT cuenta_poliza,descripcion,tipo_cuenta FROM cuentas_contables WHERE "
                  "cuenta_poliza = " + Quote(cuenta) + " AND sucursal= " + Quote(sucursal);
    if (!tipoPoliza.isEmpty())
        sql += " AND tipo_poliza= " + Quote(tipoPoliza);
    Cierra cierre(*qryTemp);
    if (!AbreConRenglon(*qryTemp, sql))
        return false;
    descripcion = qryTemp->FieldByName("descripcion").AsString();
    tipoCuenta = qryTemp->FieldByName("tipo_cuenta").AsString();
    return true;
}

bool TDMCorvanta::ExisteGrupoClientes(const QString& grupo)
{
    return HayRenglon(*qryTemp, "SELECT num_grupo FROM  clientes_grupos WHERE num_grupo = "
                                    + Quote(grupo));
}

bool TDMCorvanta::ExisteMotivoDevolucion(const QString& motivo)
{
    return HayRenglon(*qryTemp, "SELECT cod_motivo FROM  motivos_devolucion WHERE cod_motivo = "
                                    + Quote(motivo));
}

bool TDMCorvanta::ExisteUsuario(const QString& usuario)
{
    return HayRenglon(*qryTemp, "SELECT clave_usuario FROM  fun_usuarios WHERE clave_usuario = "
                                    + Quote(usuario));
}

bool TDMCorvanta::GrupoTieneUsuarios(const QString& grupo)
{
    return HayRenglon(*qryTemp,
                      "SELECT clave_usuario FROM fun_usuarios WHERE grupo=" + Quote(grupo));
}

bool TDMCorvanta::ExisteDefinicionCategoria(const QString& definicion)
{
    return HayRenglon(*qryTemp,
                      "SELECT cod_definicion FROM  categorias_definicion WHERE cod_definicion = "
                          + Quote(definicion));
}

bool TDMCorvanta::ExisteCategoria(const QString& definicion, const QString& categoria)
{
    return HayRenglon(*qryTemp,
                      "SELECT cod_definicion FROM  categorias_maestro WHERE cod_definicion = "
                          + Quote(definicion) + " AND  cod_categoria = " + Quote(categoria));
}

bool TDMCorvanta::ExisteImpuesto(const QString& impuesto)
{
    return HayRenglon(*qryTemp, "SELECT cod_impuesto FROM  impuestos WHERE cod_impuesto = "
                                    + Quote(impuesto));
}

bool TDMCorvanta::ExisteProveedor(const QString& proveedor)
{
    return HayRenglon(*qryTemp,
                      "SELECT cod_provedor FROM  provedores_maestro WHERE cod_provedor = "
                          + Quote(proveedor));
}

bool TDMCorvanta::ExisteArticuloSucursal(const QString& articulo, const QString& atributo1,
                                         const QString& atributo2, const QString& sucursal)
{
    return HayRenglon(*qryTemp,
                      "SELECT cod_articulo FROM  articulos_existencias WHERE cod_articulo = "
                          + Quote(articulo) + " AND   cod_atributo1 = " + Quote(atributo1)
                          + " AND   cod_atributo2 = " + Quote(atributo2)
                          + " AND   sucursal = " + Quote(sucursal));
}

bool TDMCorvanta::ExistePromocion(const QString& promocion)
{
    return HayRenglon(*qryTemp, "SELECT cod_promocion FROM  promociones WHERE cod_promocion = "
                                    + Quote(promocion));
}

bool TDMCorvanta::ExisteProveedorArticulo(const QString& proveedor, const QString& articuloBase)
{
    return HayRenglon(*qryTemp,
                      "SELECT cod_provedor FROM provedores_costos WHERE cod_provedor = "
                          + Quote(proveedor) + " AND cod_articulo_base = " + Quote(articuloBase));
}

bool TDMCorvanta::ExistePagoRestringido(const QString& pago, const QString& movimiento)
{
    return HayRenglon(*qryTemp, "SELECT cod_pago FROM pagos_restringidos WHERE cod_pago = "
                                    + Quote(pago) + " AND cod_movimiento = " + Quote(movimiento));
}

bool TDMCorvanta::ExisteComponente(const QString& kit, const QString& componente,
                                   const QString& atributo1, const QString& atributo2)
{
    return HayRenglon(*qryTemp,
                      "SELECT cod_articulo_base FROM articulos_componentes WHERE "
                      "cod_articulo_base= " + Quote(kit) + " AND cod_componente= "
                          + Quote(componente) + " AND cod_compo_atributo1= " + Quote(atributo1)
                          + " AND cod_compo_atributo2= " + Quote(atributo2));
}

bool TDMCorvanta::ExisteSerie(const QString& articulo, const QString& serie)
{
    return HayRenglon(*qryTemp, "SELECT cod_articulo FROM articulos_series WHERE cod_articulo = "
                                    + Quote(articulo) + " AND numero_serie = " + Quote(serie));
}

bool TDMCorvanta::ExisteFolio(const QString& serie, int caja)
{
    return HayRenglon(*qryTemp, "SELECT id_folio FROM folios WHERE id_folio = " + Quote(serie)
                                    + " AND  id_caja = " + Entero(caja));
}

bool TDMCorvanta::ExistePrecioVariable(const QString& articulo, const QString& atributo1,
                                       const QString& atributo2, const QString& sucursal,
                                       int cliente, int grupoClientes, double cantidadMinima)
{
    return HayRenglon(*qryTemp,
                      "SELECT cod_articulo FROM articulos_precios_variables WHERE cod_articulo = "
                          + Quote(articulo) + " AND cod_atributo1= " + Quote(atributo1)
                          + " AND cod_atributo2= " + Quote(atributo2) + " AND sucursal= "
                          + Quote(sucursal) + " AND num_cliente = " + Entero(cliente)
                          + " AND num_grupo_clientes = " + Entero(grupoClientes)
                          + " AND cantidad_minima = " + NumeroATextoSQL(cantidadMinima));
}

bool TDMCorvanta::ExistePromocionFinVenta(const QString& sucursal, const QString& idCategoria,
                                          const QString& categoria, int cliente,
                                          int grupoClientes, double importeMinimo,
                                          double cantidadMinima)
{
    return HayRenglon(*qryTemp,
                      "SELECT sucursal FROM promociones_fin_venta WHERE sucursal= "
                          + Quote(sucursal) + " AND num_cliente = " + Entero(cliente)
                          + " AND num_grupo_clientes = " + Entero(grupoClientes)
                          + " AND id_categoria= " + Quote(idCategoria) + " AND cod_categoria= "
                          + Quote(categoria) + " AND importe_venta_minimo= "
                          + NumeroATextoSQL(importeMinimo) + " AND cantidad_venta_minima= "
                          + NumeroATextoSQL(cantidadMinima));
}

bool TDMCorvanta::ExisteExcepcionImportacion(const QString& proveedor, const QString& sucursal,
                                             const QString& idCategoria,
                                             const QString& categoria)
{
    const QString suc = sucursal == QLatin1String("TODAS") ? QString() : sucursal;
    return HayRenglon(*qryTemp, "SELECT * FROM importacion_excepciones  WHERE cod_provedor= "
                                    + Quote(proveedor) + " and sucursal=" + Quote(suc)
                                    + " and id_categoria= " + Quote(idCategoria)
                                    + " and cod_categoria= " + Quote(categoria));
}

bool TDMCorvanta::ExisteExcepcionRangoPromocion(const QString& proveedor,
                                                const QString& idCategoria,
                                                const QString& categoria)
{
    return HayRenglon(*qryTemp,
                      "SELECT * FROM importacion_excepciones_rangos_promociones where "
                      " cod_provedor= " + Quote(proveedor) + " and id_categoria= "
                          + Quote(idCategoria) + " and cod_categoria= " + Quote(categoria));
}

bool TDMCorvanta::ExisteDescuentoImportacion(const QString& proveedor, const QString& idCategoria,
                                             const QString& categoria)
{
    return HayRenglon(*qryTemp, "SELECT * FROM importacion_descuentos  WHERE cod_provedor= "
                                    + Quote(proveedor) + " and id_categoria= "
                                    + Quote(idCategoria) + " and cod_categoria= "
                                    + Quote(categoria));
}

bool TDMCorvanta::ExisteCorrida(const QString& corrida)
{
    return HayRenglon(*qryTemp, "SELECT * FROM categorias_corridas_maestro  WHERE cod_corrida= "
                                    + Quote(corrida));
}

bool TDMCorvanta::ExisteAtributoCorrida(const QString& corrida, const QString& atributo1,
                                        const QString& atributo2)
{
    return HayRenglon(*qryTemp, "SELECT * FROM categorias_corridas_detalle  WHERE cod_corrida= "
                                    + Quote(corrida) + " and cod_atributo1= " + Quote(atributo1)
                                    + " and cod_atributo2= " + Quote(atributo2));
}

bool TDMCorvanta::ExisteSustanciaArticulo(const QString& sustancia, const QString& articulo)
{
    return HayRenglon(*qryTemp,
                      "SELECT codigo_sustancia  FROM articulos_genericos WHERE codigo_sustancia= "
                          + Quote(sustancia) + " AND cod_articulo= " + Quote(articulo));
}

// --- look-ups -------------------------------------------------------------------

void TDMCorvanta::NombreGrupoClientes(const QString& grupo, QString& nombre)
{
    nombre.clear();
    LeeTexto(*qryTemp, "SELECT nombre FROM  clientes_grupos WHERE num_grupo = " + Quote(grupo),
             "nombre", nombre);
}

void TDMCorvanta::NombreUsuario(const QString& usuario, QString& nombre)
{
    nombre.clear();
    LeeTexto(*qryTemp,
             "SELECT nombre FROM  fun_usuarios WHERE clave_usuario= " + Quote(usuario), "nombre",
             nombre);
}

void TDMCorvanta::BuscaNombreUsuario(const QString& usuario, QString& nombre)
{
    nombre.clear();
    if (usuario.isEmpty())
        return;
    LeeTexto(*qryTemp,
             "SELECT nombre FROM fun_usuarios WHERE clave_usuario = " + Quote(usuario), "nombre",
             nombre);
}

bool TDMCorvanta::DescripcionArticulo(const QString& articulo, QString& descripcion)
{
    descripcion.clear();
    return LeeTexto(*qryTemp,
                    "SELECT descripcion_larga FROM  articulos_maestro WHERE cod_articulo = "
                        + Quote(articulo),
                    "descripcion_larga", descripcion);
}

void TDMCorvanta::NombreProveedor(const QString& proveedor, QString& nombre)
{
    nombre.clear();
    LeeTexto(*qryTemp,
             "SELECT nombre FROM provedores_maestro WHERE cod_provedor = " + Quote(proveedor),
             "nombre", nombre);
}

void TDMCorvanta::DescripcionDefinicion(const QString& definicion, QString& descripcion)
{
    descripcion.clear();
    LeeTexto(*qryTemp,
             "SELECT descripcion FROM  categorias_definicion WHERE cod_definicion = "
                 + Quote(definicion),
             "descripcion", descripcion);
}

void TDMCorvanta::DescripcionCuentaContable(const QString& cuenta, const QString& sucursal,
                                            QString& descripcion)
{
    descripcion.clear();
    LeeTexto(*qryTemp,
             "SELECT descripcion FROM cuentas_contables WHERE cuenta_poliza = " + Quote(cuenta)
                 + " AND   sucursal= " + Quote(sucursal),
             "descripcion", descripcion);
}

void TDMCorvanta::NombreCliente(const QString& numeroCliente, const QString& sucursal,
                                QString& nombre)
{
    nombre.clear();
    const QString suc = sucursal.isEmpty() ? gSucursal : sucursal;
    LeeTexto(*qryTemp,
             "SELECT nombre FROM clientes WHERE numero_cliente = " + Quote(numeroCliente)
                 + " and sucursal= " + Quote(suc),
             "nombre", nombre);
}

bool TDMCorvanta::NombreSustancia(const QString& sustancia, QString& nombre)
{
    nombre.clear();
    return LeeTexto(*qryTemp,
                    "SELECT *  FROM  sustancias_activas WHERE codigo_sustancia= "
                        + Quote(sustancia),
                    "nombre_sustancia", nombre);
}

void TDMCorvanta::SubcategoriasArticulo(const QString& articulo, QString& definicionAtributo1,
                                        QString& definicionAtributo2)
{
    Cierra cierre(*qryTemp);
    if (!AbreConRenglon(*qryTemp,
                        "SELECT cod_subcate1, cod_subcate2 FROM articulos_maestro WHERE "
                        "cod_articulo = " + Quote(articulo)))
        return;
    definicionAtributo1 = qryTemp->FieldByName("cod_subcate1").AsString();
    definicionAtributo2 = qryTemp->FieldByName("cod_subcate2").AsString();
}

bool TDMCorvanta::UsaBascula(const QString& articulo)
{
    QString valor;
    LeeTexto(*qryTemp,
             "SELECT usa_bascula FROM articulos_maestro WHERE cod_articulo = " + Quote(articulo),
             "usa_bascula", valor);
    return valor == QLatin1String("S");
}

qint16 TDMCorvanta::DiasSinDepurar()
{
    Cierra cierre(*qryTemp);
    if (!AbreConRenglon(*qryTemp, "SELECT dias_sin_depurar FROM generales"))
        return 0;
    return qint16(qryTemp->FieldByName("dias_sin_depurar").AsInteger());
}

bool TDMCorvanta::DatosPedido(int idPedido, const QString& sucursal, QString& proveedor,
                              QString& estatus)
{
    proveedor.clear();
    estatus.clear();
    Cierra cierre(*qryTemp);
    if (!AbreConRenglon(*qryTemp, "SELECT cod_provedor,estatus FROM pedidos_maestro  WHERE "
                                  "id_pedido= " + Quote(Entero(idPedido))
                                      + " and sucursal=" + Quote(sucursal)))
        return false;
    proveedor = qryTemp->FieldByName("cod_provedor").AsString();
    estatus = qryTemp->FieldByName("estatus").AsString();
    return true;
}

bool TDMCorvanta::CodigoBarrasArticulo(const QString& articulo, QString& codigoBarras)
{
    if (articulo.isEmpty())
        return false;
    LeeTexto(*qryTemp,
             "SELECT cod_barras FROM articulos_existencias WHERE cod_articulo = "
                 + Quote(articulo) + " AND cod_atributo1=" + Quote(QString())
                 + " AND cod_atributo2=" + Quote(QString()) + " AND sucursal = "
                 + Quote(gSucursal),
             "cod_barras", codigoBarras);
    return !codigoBarras.isEmpty();
}

bool TDMCorvanta::PrecioExistenciaArticulo(const QString& articulo, const QString& atributo1,
                                           const QString& atributo2, const QString& sucursal,
                                           double& existencia, double& precio)
{
    Cierra cierre(*QryExistencia);
    if (!AbreConRenglon(*QryExistencia,
                        "SELECT precio_venta, existencia FROM  articulos_existencias  WHERE "
                        "cod_articulo = " + Quote(articulo) + " AND cod_atributo1 = "
                            + Quote(atributo1) + " AND cod_atributo2 = " + Quote(atributo2)
                            + " AND sucursal = " + Quote(sucursal)))
        return false;
    // 4-decimal fixed point, as the price and stock columns are read elsewhere
    existencia = RedondeaDecimales(4, QryExistencia->FieldByName("existencia").AsFloat());
    precio = RedondeaDecimales(4, QryExistencia->FieldByName("precio_venta").AsFloat());
    return true;
}

bool TDMCorvanta::PiezasPorEmpaque(const QString& articulo, const QString& atributo1,
                                   const QString& atributo2, int& piezas)
{
    piezas = 1;
    Cierra cierre(*QryExistencia);
    if (!AbreConRenglon(*QryExistencia,
                        "SELECT piezas_por_empaque  FROM  articulos_existencias  WHERE "
                        "cod_articulo = " + Quote(articulo) + " AND cod_atributo1 = "
                            + Quote(atributo1) + " AND cod_atributo2 = " + Quote(atributo2)))
        return false;
    piezas = QryExistencia->FieldByName("piezas_por_empaque").AsInteger();
    return true;
}

void TDMCorvanta::TotalesComponentes(const QString& kit, double& totalPrecio,
                                     double& totalCostoPromedio,
                                     double& totalCostoUltimaEntrada,
                                     double& totalCostoReposicion)
{
    totalPrecio = totalCostoPromedio = totalCostoUltimaEntrada = totalCostoReposicion = 0;
    Cierra cierre(*qryTemp);
    if (!AbreConRenglon(
            *qryTemp,
            "SELECT SUM(cantidad * precio) AS total_pv, SUM(cantidad * costo_promedio) AS "
            "total_cp,  SUM(cantidad * costo_ultima_entrada) AS total_cu, SUM(cantidad * "
            "costo_reposicion) AS total_cr FROM articulos_componentes, articulos_existencias "
            "WHERE cod_articulo_base = " + Quote(kit)
                + " AND cod_componente=cod_articulo"
                  " AND cod_compo_atributo1=cod_atributo1"
                  " AND cod_compo_atributo2=cod_atributo2"
                  " AND sucursal=" + Quote(gSucursal)))
        return;
    totalPrecio = qryTemp->FieldByName("total_pv").AsFloat();
    totalCostoPromedio = qryTemp->FieldByName("total_cp").AsFloat();
    totalCostoUltimaEntrada = qryTemp->FieldByName("total_cu").AsFloat();
    totalCostoReposicion = qryTemp->FieldByName("total_cr").AsFloat();
}

void TDMCorvanta::ImpuestosDepartamento(const QString& departamento, QString& codigoIva,
                                        QString& textoIva, QString& codigoIeps,
                                        QString& textoIeps)
{
    codigoIva.clear();
    textoIva.clear();
    codigoIeps.clear();
    textoIeps.clear();
    {
        Cierra cierre(*qryTemp);
        if (!AbreConRenglon(*qryTemp,
                            "SELECT cod_iva,cod_ieps FROM categorias_maestro WHERE "
                            "cod_categoria = " + Quote(departamento)
                                + " AND   cod_definicion = " + Quote("1")))
            return;
        codigoIva = qryTemp->FieldByName("cod_iva").AsString();
        codigoIeps = qryTemp->FieldByName("cod_ieps").AsString();
    }
    auto texto = [this](const QString& codigo, const char* tipo) {
        Cierra cierre(*qryTemp);
        if (!AbreConRenglon(*qryTemp, "SELECT porcentaje FROM impuestos WHERE cod_impuesto= "
                                          + Quote(codigo) + " and iva_o_ieps= " + Quote(tipo)))
            return QString();
        return "  (" + QString::number(qryTemp->FieldByName("porcentaje").AsFloat(), 'g', 15)
               + "%)";
    };
    if (!codigoIva.isEmpty())
        textoIva = texto(codigoIva, "I");
    if (!codigoIeps.isEmpty())
        textoIeps = texto(codigoIeps, "E");
}

bool TDMCorvanta::ImpuestoSinUso(const QString& impuesto, const QString& tipo,
                                 QString& descripcion)
{
    const QString condicion = tipo == QLatin1String("I") ? " WHERE cod_iva= " + Quote(impuesto)
                                                         : " WHERE cod_ieps= " + Quote(impuesto);
    auto primero = [&condicion](const char* tabla) {
        const QString t = QString::fromLatin1(tabla);
        return gTipoBaseDatos == 1 ? "select * from " + t + condicion + " limit 0,1"
                                   : "select top 1 * from " + t + condicion;
    };
    if (LeeTexto(*qryTemp, primero("articulos_maestro"), "descripcion_larga", descripcion))
        return false;
    if (LeeTexto(*qryTemp, primero("categorias_maestro"), "descripcion", descripcion))
        return false;
    return true;
}

// --- duplicate checks ------------------------------------------------------------

bool TDMCorvanta::CodigoBarrasRepetidoEnArticulo(const QString& articulo,
                                                 const QString& codigoBarras,
                                                 const QString& atributo2)
{
    if (QuitaEspacios(codigoBarras).isEmpty())
        return false;
    QString otro;
    if (!LeeTexto(*qryTemp,
                  "SELECT cod_articulo FROM articulos_existencias WHERE cod_articulo = "
                      + Quote(articulo) + " AND  cod_barras = " + Quote(codigoBarras)
                      + " AND cod_atributo2 <> " + Quote(atributo2) + " AND sucursal = "
                      + Quote(gSucursal),
                  "cod_articulo", otro))
        return false;
    ui::Message("El código de barras: " + codigoBarras
                + ", ya lo tiene registrado el artículo: " + otro);
    return true;
}

bool TDMCorvanta::CodigoBarrasRepetido(const QString& articulo, const QString& codigoBarras)
{
    if (QuitaEspacios(codigoBarras).isEmpty())
        return false;
    QString otro;
    if (!LeeTexto(*qryTemp,
                  "SELECT cod_articulo FROM articulos_existencias WHERE cod_articulo <> "
                      + Quote(articulo) + " AND  cod_barras = " + Quote(codigoBarras),
                  "cod_articulo", otro))
        return false;
    ui::Message("El código de barras: " + codigoBarras
                + ", ya lo tiene registrado el artículo: " + otro);
    return true;
}

bool TDMCorvanta::CodigoAlternoRepetido(bool muestraMensaje, const QString& articulo,
                                        const QString& codigoAlterno)
{
    if (QuitaEspacios(codigoAlterno).isEmpty())
        return false;
    QString otro;
    if (!LeeTexto(*qryTemp,
                  "SELECT cod_articulo FROM articulos_maestro WHERE cod_articulo<>"
                      + Quote(articulo) + " AND cod_alterno=" + Quote(codigoAlterno),
                  "cod_articulo", otro))
        return false;
    if (muestraMensaje)
        ui::Message("El código alterno: " + codigoAlterno
                    + ", ya lo tiene registrado el artículo: " + otro);
    return true;
}

bool TDMCorvanta::CodigoAlternoClienteRepetido(const QString& numeroCliente,
                                               const QString& codigoAlterno)
{
    if (QuitaEspacios(codigoAlterno).isEmpty())
        return false;
    QString otro;
    if (!LeeTexto(*qryTemp,
                  "SELECT numero_cliente FROM clientes WHERE codigo_alterno= "
                      + Quote(codigoAlterno) + " AND numero_cliente<>" + Quote(numeroCliente),
                  "numero_cliente", otro))
        return false;
    ui::Message("El codigo alterno " + codigoAlterno + ", ya está asignado al cliente " + otro);
    return true;
}

// --- writes ---------------------------------------------------------------------

void TDMCorvanta::BorraRenglonesAtributo1(const QString& articulo)
{
    Ejecuta("DELETE FROM articulos_existencias WHERE cod_articulo = " + Quote(articulo)
            + " AND   cod_atributo1 <> " + Quote(QString()) + " AND  sucursal = "
            + Quote(gSucursal));
}

void TDMCorvanta::BorraRenglonesAtributo2(const QString& articulo)
{
    Ejecuta("DELETE FROM articulos_existencias WHERE cod_articulo = " + Quote(articulo)
            + " AND   cod_atributo2 <> " + Quote(QString()) + " AND   sucursal = "
            + Quote(gSucursal));
}

void TDMCorvanta::BorraExistenciasArticulo(const QString& articulo)
{
    Ejecuta("DELETE FROM articulos_existencias WHERE cod_articulo = " + Quote(articulo)
            + " AND   sucursal = " + Quote(gSucursal));
}

void TDMCorvanta::AgregaFolio(const QString& serie, const QString& descripcion, int caja)
{
    Ejecuta("INSERT INTO folios (id_folio, id_caja, folio, descripcion) VALUES(" + Quote(serie)
            + "," + Entero(caja) + "," + "0" + "," + Quote(descripcion) + ")");
}

namespace {

bool ValidaTablaTrabajo(const QString& tabla)
{
    if (EsTablaDeTrabajo(tabla))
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
    const QString sql = gTipoBaseDatos == 1
                            ? "drop table if exists " + tabla
                            : "if exists ( select * from dbo.sysobjects where name = "
                                  + Quote(tabla) + " )" + " drop table [" + tabla + "]";
    QString error;
    return DMComun->EjecutaSQL(true, true, sql, error);
}

bool TDMCorvanta::VaciaTabla(const QString& tabla)
{
    if (!ValidaTablaTrabajo(tabla))
        return false;
    QString error;
    return DMComun->EjecutaSQL(true, true, "DELETE FROM " + tabla, error);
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
                                     + Entero(existencia.AsInteger()) + ","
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
    return Mayusculas(tabla).left(10) == QLatin1String("ARTICULOS_");
}

} // namespace

void TDMCorvanta::AsignaCampoClasificacion(
    const QString& tabla, const QString& campo, const QString& valor, QString& articulo,
    QString& categoria1, QString& categoria2, QString& categoria3, QString& categoria4,
    QString& categoria5, QString& categoria6, QString& definicionAtributo1,
    QString& definicionAtributo2, QString& atributo1, QString& atributo2, QString& codigoIva,
    QString& codigoIeps)
{
    if (!EsTablaArticulos(tabla))
        return;
    auto recorta = [&valor](int n) { return QuitaEspacios(valor.left(n)); };
    auto atributo = [&valor]() { return TextoAIdentificador(valor).left(6); };
    QString* categorias[] = {&categoria1, &categoria2, &categoria3,
                             &categoria4, &categoria5, &categoria6};
    if (campo == QLatin1String("COD_ARTICULO") || campo == QLatin1String("COD_ARTICULO_BASE")) {
        articulo = recorta(20);
        return;
    }
    for (int n = 1; n <= 6; ++n)
        if (campo == QString("COD_CATE%1").arg(n)) {
            *categorias[n - 1] = recorta(6);
            return;
        }
    if (campo == QLatin1String("COD_SUBCATE1"))
        definicionAtributo1 = recorta(1);
    else if (campo == QLatin1String("COD_SUBCATE2"))
        definicionAtributo2 = recorta(1);
    else if (campo == QLatin1String("COD_ATRIBUTO1"))
        atributo1 = atributo();
    else if (campo == QLatin1String("COD_ATRIBUTO2"))
        atributo2 = atributo();
    else if (campo == QLatin1String("COD_IVA"))
        codigoIva = recorta(1);
    else if (campo == QLatin1String("COD_IEPS"))
        codigoIeps = recorta(1);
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
    QString sql = gTipoBaseDatos == 1 ? "select * from importacion_excepciones"
                                      : "select top 1 * from importacion_excepciones";
    sql += " where (cod_provedor=" + Quote(proveedor) + ")" + " and (sucursal=" + Quote(suc)
           + " or sucursal=" + Quote(QString()) + ")" + " and (((id_categoria=" + Quote("1")
           + ") and (cod_categoria=" + Quote(categorias[0]) + "))";
    for (int n = 2; n <= 5; ++n)
        sql += "  or  ((id_categoria=" + Quote(Entero(n)) + ") and (cod_categoria="
               + Quote(categorias[n - 1]) + "))";
    sql += "  or  ((id_categoria=" + Quote("6") + ") and (cod_categoria=" + Quote(categorias[5])
           + ")))";
    if (gTipoBaseDatos == 1)
        sql += " limit 0,1";
    return !HayRenglon(*qryTemp, sql);
}
