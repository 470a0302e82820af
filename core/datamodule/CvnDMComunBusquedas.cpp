// Look-ups of the common data module and the calculated fields of the
// article, stock and variable-price datasets.
#include <QVariant>

#include "core/datamodule/CvnCamposCalculados.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnPreciosVariables.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

namespace {

// Look-ups run on connection element 0, so that inside a posting they see
// what the posting already wrote.
void UsaConexion0(TDMComun& dm, data::Query& q)
{
    if (data::Connection* c = dm.Conexion0())
        q.SetConnection(c);
}

} // namespace

// --- customers, groups, branches -------------------------------------------------

bool TDMComun::LocalizaCliente(int numeroCliente, const QString& sucursal)
{
    // The customer number is searched together with its branch, since the two identify a customer
    // here. The row found stays open in DataClientes for the caller; none or more than one counts
    // as not found.
    const QString sql = "select * from clientes where numero_cliente=" + data::Quote(numeroCliente) +
                        " and sucursal=" + data::Quote(sucursal) + " order by numero_cliente";
    UsaConexion0(*this, *DataClientes);
    QString error;
    if (!AbreConsulta(true, false, *DataClientes, sql, error))
        return false;
    return DataClientes->RecordCount() == 1;
}

namespace {

// Common search behind the card, alternate code and RFC look-ups. The column name goes into the
// SQL as it is, so it must be a fixed name from the code, while the value is quoted. Unlike
// LocalizaCliente it takes no branch and accepts several matches, leaving DataClientes on the
// first.
bool LocalizaClientePor(TDMComun& dm, const QString& columna, const QString& valor, QString& error)
{
    // Cleared before the early exit, so a blank value gives false with an empty error and the
    // caller can tell it from a failed query.
    error.clear();
    if (valor.isEmpty())
        return false;
    const QString sql = "select * from clientes where " + columna + "=" + data::Quote(valor) +
                        " order by " + columna;
    UsaConexion0(dm, *dm.DataClientes);
    if (!dm.AbreConsulta(false, false, *dm.DataClientes, sql, error))
        return false;
    return !dm.DataClientes->IsEmpty();
}

} // namespace

bool TDMComun::LocalizaClientePorTarjeta(const QString& tarjeta, QString& error)
{
    return LocalizaClientePor(*this, QStringLiteral("tarjeta_cf"), tarjeta, error);
}

bool TDMComun::LocalizaClientePorCodigoAlterno(const QString& codigo, QString& error)
{
    return LocalizaClientePor(*this, QStringLiteral("codigo_alterno"), codigo, error);
}

bool TDMComun::LocalizaClientePorRFC(const QString& rfc, QString& error)
{
    return LocalizaClientePor(*this, QStringLiteral("rfc"), rfc, error);
}

bool TDMComun::LocalizaGrupoClientes(int numeroGrupo)
{
    // Group numbers start at 1. Zero or less stands for "no group" and is answered without a
    // query, which leaves DataClientesGrupos as it was.
    if (numeroGrupo <= 0)
        return false;
    const QString sql = "select * from clientes_grupos where num_grupo=" + data::Quote(numeroGrupo) +
                        " order by num_grupo";
    UsaConexion0(*this, *DataClientesGrupos);
    QString error;
    if (!AbreConsulta(true, false, *DataClientesGrupos, sql, error))
        return false;
    return DataClientesGrupos->RecordCount() == 1;
}

bool TDMComun::LocalizaSucursal(const QString& sucursal)
{
    // A blank branch is answered at once, and DataSucursales keeps the row it had.
    if (sucursal.isEmpty())
        return false;
    const QString sql = "select * from sucursales where id_sucursal=" + data::Quote(sucursal) +
                        " order by id_sucursal";
    UsaConexion0(*this, *DataSucursales);
    QString error;
    if (!AbreConsulta(true, false, *DataSucursales, sql, error))
        return false;
    return DataSucursales->RecordCount() == 1;
}

// Checks that a branch exists and gives the text to show if it does not. It uses QrySucursales, so
// the row that LocalizaSucursal left in DataSucursales is not disturbed.
bool TDMComun::ValidaSucursal(const QString& sucursal, QString& mensaje)
{
    // The message is assumed first and cleared when the branch turns up, so a blank code keeps it
    // without a query of its own. A failed query replaces it with the database error.
    mensaje = "No existe sucursal " + sucursal + " en catalogo sucursales";
    if (!sucursal.isEmpty()) {
        const QString sql = "select * from sucursales where id_sucursal=" + data::Quote(sucursal);
        UsaConexion0(*this, *QrySucursales);
        QString error;
        if (!AbreConsulta(true, true, *QrySucursales, sql, error))
            mensaje = error;
        else if (!QrySucursales->IsEmpty())
            mensaje.clear();
    }
    return mensaje.isEmpty();
}

// Proposes the next customer number of a branch: the highest one plus one, so 41 gives 42, and a
// branch without customers starts at 1. It reserves nothing. It also reopens DataClientes, so a
// customer loaded there is lost.
bool TDMComun::SiguienteNumeroCliente(const QString& sucursal, int& numero, QString& error)
{
    numero = 0;
    // One row is enough: the descending order puts the highest number first, and the limit is
    // written at the head and the tail to suit either SQL dialect.
    const QString sql = "select " + data::dialect::Top(TipoBase(), 1) +
                        "* from clientes where sucursal=" + data::Quote(sucursal) +
                        " order by numero_cliente desc" + data::dialect::Limit(TipoBase(), 1);
    UsaConexion0(*this, *DataClientes);
    if (!AbreConsulta(false, false, *DataClientes, sql, error))
        return false;
    numero = DataClientes->IsEmpty()
                 ? 1
                 : DataClientes->FieldByName("numero_cliente").AsInteger() + 1;
    return true;
}

bool TDMComun::PagoRestringidoCliente(const QString& pago, const QString& numeroCliente,
                                      const QString& sucursalCliente)
{
    // A restriction is simply a row for this payment code and customer. The answer is whether one
    // exists, and qryTemp stays open on it.
    const QString sql = "SELECT * FROM pagos_restringidos_clientes WHERE cod_pago=" +
                        data::Quote(pago) + " AND num_cliente=" + data::Quote(numeroCliente) +
                        " AND suc_cliente=" + data::Quote(sucursalCliente);
    UsaConexion0(*this, *qryTemp);
    QString error;
    if (!AbreConsulta(true, true, *qryTemp, sql, error))
        return false;
    return !qryTemp->IsEmpty();
}

// --- suppliers and their costs ---------------------------------------------------

bool TDMComun::LocalizaProvedor(const QString& provedor)
{
    // A blank supplier is no match and leaves DataProvedores untouched.
    // DataCostosMaestroCalcFields relies on the result before it reads the name from that dataset.
    if (provedor.isEmpty())
        return false;
    const QString sql = "select * from provedores_maestro where cod_provedor=" +
                        data::Quote(provedor) + " order by cod_provedor";
    UsaConexion0(*this, *DataProvedores);
    QString error;
    if (!AbreConsulta(true, false, *DataProvedores, sql, error))
        return false;
    return DataProvedores->RecordCount() == 1;
}

// Loads the cost row of one supplier for a base article into DataProvedoresCostos. An empty
// estatus means whatever status, which is how EstatusCostoProvedor asks for it. More than one row
// counts as not found.
bool TDMComun::LocalizaCostoProvedor(const QString& provedor, const QString& articuloBase,
                                     const QString& estatus, QString& error)
{
    if (provedor.isEmpty() || articuloBase.isEmpty())
        return false;
    QString sql = "select * from provedores_costos where"
                  " cod_articulo_base=" + data::Quote(articuloBase) +
                  " and cod_provedor=" + data::Quote(provedor);
    if (!estatus.isEmpty())
        sql += " and estatus=" + data::Quote(estatus);
    sql += " order by cod_articulo_base,cod_provedor";
    UsaConexion0(*this, *DataProvedoresCostos);
    if (!AbreConsulta(false, false, *DataProvedoresCostos, sql, error))
        return false;
    return DataProvedoresCostos->RecordCount() == 1;
}

// Looks for suppliers other than the excluded one whose last cost is strictly below costo, with
// status N. The rows come in ascending cost, so on true DataProvedoresCostos stands on the
// cheapest: for a cost of 50 and others at 45, 48 and 50, it is the one at 45.
bool TDMComun::BuscaCostoMenorOtroProvedor(const QString& articuloBase,
                                           const QString& provedorExcluido, QString& error,
                                           double costo)
{
    if (articuloBase.isEmpty())
        return false;
    const QString sql = "select * from provedores_costos where"
                        " cod_articulo_base= " + data::Quote(articuloBase) +
                        " and cod_provedor<> " + data::Quote(provedorExcluido) +
                        " and ultimo_costo< " + data::QuoteAsText(costo) +
                        " and estatus=" + data::Quote("N") + " order by ultimo_costo";
    UsaConexion0(*this, *DataProvedoresCostos);
    if (!AbreConsulta(false, false, *DataProvedoresCostos, sql, error))
        return false;
    return !DataProvedoresCostos->IsEmpty();
}

// Opens the cost rows of a base article whatever their supplier or status, so the caller may find
// several rows in DataProvedoresCostos.
bool TDMComun::LocalizaCostosArticulo(const QString& articuloBase)
{
    if (articuloBase.isEmpty())
        return false;
    const QString sql = "select * from provedores_costos where"
                        " cod_articulo_base= " + data::Quote(articuloBase);
    UsaConexion0(*this, *DataProvedoresCostos);
    QString error;
    if (!AbreConsulta(false, false, *DataProvedoresCostos, sql, error))
        return false;
    return !DataProvedoresCostos->IsEmpty();
}

// Gives the status on file for a supplier's cost, or N when LocalizaCostoProvedor does not find
// exactly one row. N is also the status that BuscaCostoMenorOtroProvedor accepts.
// DataProvedoresCostos is reopened on the way.
void TDMComun::EstatusCostoProvedor(const QString& provedor, const QString& articuloBase,
                                    QString& estatus)
{
    QString error;
    if (LocalizaCostoProvedor(provedor, articuloBase, QString(), error))
        estatus = DataProvedoresCostos->FieldByName("estatus").AsString();
    else
        estatus = QStringLiteral("N");
}

// --- articles, stock, variable prices, categories -------------------------------

bool TDMComun::LocalizaArticulo(const QString& codigo, const QString& codigoBarras,
                                const QString& codigoAlterno, QString& error)
{
    // The calculated fields must be in place before the dataset is opened below; after the first
    // time this call finds them there and does nothing.
    PreparaCamposCalculadosBusquedas();
    QString sql = data::dialect::DatePrefix(TipoBase()) + " select * from articulos_maestro";
    // Expects exactly one of the three codes to be filled, because each filled one appends its own
    // where and order by to the statement.
    if (!codigo.isEmpty())
        sql += " where cod_articulo= " + data::Quote(codigo) + " order by cod_articulo";
    if (!codigoBarras.isEmpty())
        sql += " where cod_barras= " + data::Quote(codigoBarras) + " order by cod_barras";
    if (!codigoAlterno.isEmpty())
        sql += " where cod_alterno= " + data::Quote(codigoAlterno) + " order by cod_alterno";
    UsaConexion0(*this, *DataArticulos);
    if (!AbreConsulta(false, false, *DataArticulos, sql, error))
        return false;
    // True requires a single row. With a bar code or alternate code shared by two articles the
    // result is false, though the rows are in DataArticulos.
    return DataArticulos->RecordCount() == 1;
}

// Loads one stock row into DataExistencias, by bar code if one is given and otherwise by article
// and attributes, in both cases within the branch. When a bar code is present, the article and
// attributes are ignored.
bool TDMComun::LocalizaExistencia(const QString& codigo, const QString& atributo1,
                                  const QString& atributo2, const QString& codigoBarras,
                                  const QString& sucursal, QString& error)
{
    PreparaCamposCalculadosBusquedas();
    QString sql =
        data::dialect::DatePrefix(TipoBase()) + " select * from articulos_existencias where";
    if (!codigoBarras.isEmpty()) {
        sql += " cod_barras=" + data::Quote(codigoBarras) + " and sucursal=" +
               data::Quote(sucursal) + " order by cod_barras,sucursal";
    } else {
        // Blank attributes are part of the key here: they find the row stored with blank
        // attributes, not a row with some other attribute.
        sql += " cod_articulo=" + data::Quote(codigo) + " and cod_atributo1=" +
               data::Quote(atributo1) + " and cod_atributo2=" + data::Quote(atributo2) +
               " and sucursal=" + data::Quote(sucursal) +
               " order by cod_articulo,cod_atributo1,cod_atributo2,sucursal";
    }
    UsaConexion0(*this, *DataExistencias);
    if (!AbreConsulta(false, false, *DataExistencias, sql, error))
        return false;
    return DataExistencias->RecordCount() == 1;
}

// When several prices match, the dataset opens on the first in this order, and that is the row
// PrecioVariable reads. Between rows equal in the columns before it, the lower cantidad_minima
// comes first.
const char* const kOrdenPreciosVariables =
    " order by cod_articulo,cod_atributo1,cod_atributo2,sucursal,num_grupo_clientes,"
    "num_cliente,suc_cliente,cantidad_minima";

// Builds the branch filter, where a row with a blank branch holds a price for all of them. "Todas"
// asks for those general rows alone, a branch code asks for its own rows plus the general ones,
// and an empty argument puts no condition, so prices of whatever branch match.
QString CondicionSucursalPreciosVariables(const QString& sucursal)
{
    if (sucursal == QLatin1String("Todas"))
        return " and sucursal=" + data::Quote(QString());
    if (!sucursal.isEmpty())
        return " and (sucursal=" + data::Quote(sucursal) + " or sucursal=" + data::Quote(QString()) + ")";
    return {};
}

// Opens in DataPreciosVariables the prices that fit the arguments and tells whether there are
// some. Filters are switched off by an empty text or a negative number. Zero is not "off": a group
// of 0 searches for rows whose group is 0, while -1 accepts every group.
bool TDMComun::BuscaPreciosVariables(const QString& codigo, const QString& atributo1,
                                     const QString& atributo2, const QString& sucursal,
                                     int grupoClientes, int numeroCliente,
                                     const QString& sucursalCliente, double cantidad)
{
    PreparaCamposCalculadosBusquedas();
    QString sql = "select * from articulos_precios_variables where cod_articulo=" +
                  data::Quote(codigo);
    if (!atributo1.isEmpty())
        sql += " and cod_atributo1=" + data::Quote(atributo1);
    if (!atributo2.isEmpty())
        sql += " and cod_atributo2=" + data::Quote(atributo2);
    if (grupoClientes >= 0)
        sql += " and num_grupo_clientes=" + data::Quote(grupoClientes);
    if (numeroCliente >= 0)
        sql += " and num_cliente=" + data::Quote(numeroCliente);
    if (!sucursalCliente.isEmpty())
        sql += " and suc_cliente=" + data::Quote(sucursalCliente);
    // The quantity must lie in the row's range, both ends included: a quantity of 5 fits a row
    // from 5 to 10 but not one from 6 to 10. A negative quantity leaves the range out.
    if (cantidad >= 0) {
        const QString q = data::QuoteAsText(cantidad);
        sql += " and " + q + ">=cantidad_minima and " + q + "<= cantidad_maxima";
    }
    sql += CondicionSucursalPreciosVariables(sucursal) + kOrdenPreciosVariables;
    UsaConexion0(*this, *DataPreciosVariables);
    QString error;
    if (!AbreConsulta(true, false, *DataPreciosVariables, sql, error))
        return false;
    return !DataPreciosVariables->IsEmpty();
}

bool TDMComun::LocalizaCategoria(const QString& definicion, const QString& categoria,
                                 QString& mensaje)
{
    // A blank category returns false without touching mensaje, so callers should not take an
    // unchanged message as the reason.
    if (categoria.isEmpty())
        return false;
    const QString sql = "select * from categorias_maestro where cod_definicion=" +
                        data::Quote(definicion) + " and cod_categoria=" + data::Quote(categoria) +
                        " order by cod_definicion,cod_categoria";
    UsaConexion0(*this, *DataCategorias);
    QString error;
    if (!AbreConsulta(false, false, *DataCategorias, sql, error)) {
        mensaje = error;
        return false;
    }
    // mensaje is written on failure and left alone on success. Callers should go by the result,
    // not by whether the text is empty.
    if (DataCategorias->RecordCount() == 1)
        return true;
    mensaje = "Departamento " + categoria + " no existente";
    return false;
}

bool TDMComun::LocalizaDefinicionCategoria(const QString& definicion)
{
    if (definicion.isEmpty())
        return false;
    const QString sql = "select * from categorias_definicion where cod_definicion=" +
                        data::Quote(definicion) + " order by cod_definicion";
    UsaConexion0(*this, *DataDefCategorias);
    QString error;
    if (!AbreConsulta(true, false, *DataDefCategorias, sql, error))
        return false;
    return DataDefCategorias->RecordCount() == 1;
}

// Fetches the short or the long description of an article. When the article is not found
// descripcion keeps its former content, and error, which may be null, receives a text on a failed
// query but not for a missing article.
bool TDMComun::DescripcionArticulo(bool corta, const QString& codigo, QString& descripcion,
                                   QString* error)
{
    const QString sql = "SELECT descripcion_corta,descripcion_larga FROM articulos_maestro "
                        "WHERE cod_articulo = " + data::Quote(codigo);
    UsaConexion0(*this, *qryTemp);
    QString texto;
    bool encontrado = false;
    if (AbreConsulta(false, false, *qryTemp, sql, texto)) {
        encontrado = !qryTemp->IsEmpty();
        if (encontrado)
            descripcion = qryTemp->FieldByName(corta ? "descripcion_corta" : "descripcion_larga")
                              .AsString();
    } else if (error) {
        *error = texto;
    }
    // Released on every path, since qryTemp is shared. The description has already been copied
    // out.
    qryTemp->Close();
    return encontrado;
}

// Finds an article whose short or long description contains the text at whatever position and
// returns the code of the first row. No order is requested, so with several matches the database
// decides which comes first. On true qryTemp remains open on the matches.
bool TDMComun::BuscaArticuloPorDescripcion(QString& texto, QString& codigo, QString* error)
{
    // The wildcards are added before quoting, so they end up inside the literal. An empty text
    // becomes %% and matches all articles that have a description.
    const QString patron = data::Quote("%" + texto + "%");
    const QString sql = "SELECT * FROM articulos_maestro  WHERE descripcion_corta like " + patron +
                        " OR descripcion_larga like " + patron;
    UsaConexion0(*this, *qryTemp);
    QString fallo;
    if (!AbreConsulta(false, false, *qryTemp, sql, fallo)) {
        if (error)
            *error = fallo;
        return false;
    }
    if (qryTemp->IsEmpty())
        return false;
    qryTemp->First();
    codigo = qryTemp->FieldByName("cod_articulo").AsString();
    return true;
}

// Works out what is left to sell by taking from the stock the quantities held in counter
// operations, service orders and layaways. With a stock of 10 and 2, 1 and 3 held, disponible is
// 4. It is not cut at zero, so it turns negative when more is held than is in stock.
void TDMComun::ExistenciaDisponible(const QString& codigo, const QString& atributo1,
                                    const QString& atributo2, double existencia,
                                    const QString& inventariable, double& enMostrador,
                                    double& enOrdenes, double& enApartados, double& disponible)
{
    // Set before the test, so an article that is not inventoried reports nothing held and its
    // disponible equals existencia.
    enMostrador = 0;
    enOrdenes = 0;
    enApartados = 0;
    if (inventariable == QLatin1String("S")) {
        const QString articulo = data::Quote(codigo);
        const QString atributos = " AND   cod_atributo1= " + data::Quote(atributo1) +
                                  " AND   cod_atributo2= " + data::Quote(atributo2);
        data::Query& q = *qryExistenciasTransito;
        UsaConexion0(*this, q);
        // The three sums run one after another on the same query, which is closed after each. Rows
        // are added here rather than in SQL, and the column to add is named by the caller because
        // it differs between the tables.
        auto suma = [&](const QString& sql, const char* columna) {
            double total = 0;
            QString error;
            if (AbreConsulta(false, false, q, sql, error)) {
                for (q.First(); !q.Eof(); q.Next())
                    total += q.FieldByName(columna).AsFloat();
            }
            q.Close();
            return total;
        };
        enMostrador = suma(
            "select mm.numero_operacion, mm.fecha_hora_operacion, md.cantidad "
            "FROM mostrador_detalle md, mostrador_maestro mm "
            "WHERE md.numero_operacion = mm.numero_operacion AND   cod_articulo = " + articulo +
                atributos + " AND   estatus_operacion= " + data::Quote("P"),
            "cantidad");
        // Service orders are chosen by exclusion: those with status E or C no longer hold stock,
        // and orders in other states do. The counter and layaway sums work the other way and take
        // status P.
        enOrdenes = suma(
            "select numero_orden, fecha_hora_recibe, cantidad_articulos FROM ordenes_servicio "
            "WHERE cod_articulo = " + articulo + atributos + " AND   estatus_orden<> " +
                data::Quote("E") + " AND   estatus_orden<> " + data::Quote("C"),
            "cantidad_articulos");
        enApartados = suma(
            "select am.num_apartado, am.fecha_hora_recibe, aa.cantidad "
            "FROM apartados_articulos aa, apartados_maestro am "
            "WHERE am.num_apartado = aa.num_apartado AND   cod_articulo = " + articulo +
                atributos + " AND   estatus= " + data::Quote("P"),
            "cantidad");
    }
    disponible = existencia - enMostrador - enOrdenes - enApartados;
}

// --- calculated fields ------------------------------------------------------------

void TDMComun::PreparaCamposCalculadosBusquedas()
{
    using data::FieldType;
    data::DataSet& art = *DataArticulos;
    // The field tested is the last one added in each block, so finding it means that the block ran
    // to its end. Fields added later should go before it, or the test should move with them.
    if (!TieneCampo(art, "Tiene_promocion")) {
        AgregaCalculado(art, "Existencia_a_mostrar", FieldType::String, 20);
        AgregaCalculado(art, "Precio_neto_a_mostrar", FieldType::Float);
        AgregaCalculado(art, "Cod_barras_a_mostrar", FieldType::String, 20);
        AgregaCalculado(art, "Hay_en_transito", FieldType::Boolean);
        AgregaCalculado(art, "Hay_precio_variable", FieldType::Boolean);
        AgregaCalculado(art, "Tiene_promocion", FieldType::Boolean);
        art.OnCalcFields = [this](data::DataSet& ds) { DataArticulosCalcFields(ds); };
    }
    data::DataSet& exi = *DataExistencias;
    // The stock dataset is prepared apart from the articles, with its own marker. A field called
    // Precio_neto_a_mostrar exists in both, but the test looks at this dataset alone.
    if (!TieneCampo(exi, "Precio_neto_a_mostrar")) {
        AgregaCalculado(exi, "Existencia_a_mostrar", FieldType::String, 20);
        // the figure behind the text: what is left for sale under 'C'
        AgregaCalculado(exi, "Existencia_mostrada", FieldType::Float);
        AgregaCalculado(exi, "Precio_neto_a_mostrar", FieldType::Float);
        exi.OnCalcFields = [this](data::DataSet& ds) { DataExistenciasCalcFields(ds); };
    }
    data::DataSet& pre = *DataPreciosVariables;
    if (!TieneCampo(pre, "NombreClienteGrupo")) {
        AgregaCalculado(pre, "NombreClienteGrupo", FieldType::String, 80);
        pre.OnCalcFields = [this](data::DataSet& ds) { DataPreciosVariablesCalcFields(ds); };
    }
}

namespace {

// Gives the register's setting for showing stock: C shows the available quantity and H shows just
// whether there is some. With DataCajas closed the result is empty, which matches neither, and the
// calculated text stays blank.
QString MuestraExistencias(TDMComun& dm)
{
    if (!dm.DataCajas->Active())
        return QString();
    return dm.DataCajas->FieldByName("muestra_existencias_pantalla").AsString();
}

struct PrecioNeto {
    double neto = 0;
    bool tienePromocion = false;
};

// The stock row's promotion, or its fixed one when the first gives nothing.
PrecioNeto CalculaPrecioNeto(TDMComun& dm, const QString& articulo, const QString& promocion,
                             const QString& promocionFija, double precio)
{
    // One set of output variables serves both evaluations, so the price below is worked out from
    // whichever promotion was evaluated last.
    QString aplicada, regalo;
    double porcentaje = 0, porcentaje2 = 0, importe = 0;
    int gratis = 0, regalos = 0;
    const bool aplica = dm.EvaluaPromocion(promocion, gSucursal, articulo, 1, precio, false, aplicada,
                                           regalo, porcentaje, porcentaje2, importe, gratis, regalos);
    // The fixed promotion gets its turn when the first does not apply. A blank one, or the same
    // code again, is skipped because it could not give another result.
    if (!aplica && !promocionFija.isEmpty() && promocionFija != promocion)
        dm.EvaluaPromocion(promocionFija, gSucursal, articulo, 1, precio, false, aplicada, regalo,
                           porcentaje, porcentaje2, importe, gratis, regalos);
    PrecioNeto r;
    // The first percentage comes off the price, then the fixed amount, then the second percentage
    // off what remains. For a price of 100 with 10 %, 5 and 20 % this is (90 - 5) * 0.8 = 68; the
    // order matters, as the second percentage also reduces the effect of the amount.
    r.neto = ((1 - porcentaje / 100) * precio - importe) * (1 - porcentaje2 / 100);
    // Free units and gifts count as a promotion even though they do not change the net price.
    r.tienePromocion =
        porcentaje > 0 || porcentaje2 > 0 || importe > 0 || gratis > 0 || regalos > 0;
    return r;
}

// Reads the current row of DataPreciosVariables, so it has to follow a BuscaPreciosVariables that
// returned true, with nothing in between that reopens the dataset.
double PrecioVariable(TDMComun& dm)
{
    return dm.DataPreciosVariables->FieldByName("precio_venta").AsFloat();
}

} // namespace

// Fills the display fields of an article from its blank-attribute stock row in the current branch.
// Without such a row, or with the calculation switched off, it returns early and the fields are
// left unset. It reopens DataExistencias and DataPreciosVariables, so code that walks articles
// cannot count on their rows staying put.
void TDMComun::DataArticulosCalcFields(data::DataSet& ds)
{
    if (!gCalculaCamposExistencias)
        return;
    const QString articulo = ds.FieldByName("cod_articulo").AsString();
    QString error;
    if (!LocalizaExistencia(articulo, QString(), QString(), QString(), gSucursal, error))
        return;
    const data::DataSet& exi = *DataExistencias;
    const double existencia = exi.FieldByName("existencia").AsFloat();
    const QString inventariable = ds.FieldByName("inventariable").AsString();
    // Articles sold by scale use the quantity format and the rest the whole-number one.
    const QString mascara = ds.FieldByName("usa_bascula").AsString() == QLatin1String("S")
                                ? gFormatoCantidad
                                : gFormatoEntero;
    bool enTransito = false;
    QString texto;
    const QString muestra = MuestraExistencias(*this);
    if (muestra == QLatin1String("C")) {
        double mostrador, ordenes, apartados, disponible;
        ExistenciaDisponible(articulo, QString(), QString(), existencia, inventariable, mostrador,
                             ordenes, apartados, disponible);
        texto = FormateaNumero(mascara, disponible);
        // Available and stock differ when something is held, so the flag tells that part of the
        // stock is committed: with 10 in stock and 4 available it is set.
        enTransito = existencia != disponible && inventariable == QLatin1String("S");
    } else if (muestra == QLatin1String("H")) {
        texto = existencia > 0 ? QStringLiteral("Si hay") : QString();
    }
    ds.FieldByName("Existencia_a_mostrar").SetAsString(texto);

    // Read before the look-ups below reopen other datasets.
    double precio = exi.FieldByName("precio_venta").AsFloat();
    const QString promocion = exi.FieldByName("cod_promocion").AsString();
    const QString promocionFija = exi.FieldByName("cod_promocion_fija").AsString();
    const QString codigoBarras = exi.FieldByName("cod_barras").AsString();

    bool hayPrecioVariable = false;
    // With a price of its own, the article keeps it and the search serves for the flag alone. At
    // price 0 the variable price replaces it, sought first in the current branch and the general
    // rows, then with an empty branch, which accepts the price of another branch. Each search asks
    // for a quantity of 1 and for no particular customer.
    if (precio != 0) {
        hayPrecioVariable =
            BuscaPreciosVariables(articulo, QString(), QString(), gSucursal, -1, -1, QString(), 1);
    } else if (BuscaPreciosVariables(articulo, QString(), QString(), gSucursal, -1, -1, QString(), 1)) {
        precio = PrecioVariable(*this);
        hayPrecioVariable = true;
    } else if (BuscaPreciosVariables(articulo, QString(), QString(), QString(), -1, -1, QString(), 1)) {
        precio = PrecioVariable(*this);
        hayPrecioVariable = true;
    }

    // Calculated last, because it needs the price that the searches may have replaced.
    const PrecioNeto neto = CalculaPrecioNeto(*this, articulo, promocion, promocionFija, precio);
    ds.FieldByName("Hay_en_transito").SetAsBoolean(enTransito);
    ds.FieldByName("Hay_precio_variable").SetAsBoolean(hayPrecioVariable);
    ds.FieldByName("Precio_neto_a_mostrar").SetAsFloat(neto.neto);
    ds.FieldByName("Cod_barras_a_mostrar").SetAsString(codigoBarras);
    ds.FieldByName("Tiene_promocion").SetAsBoolean(neto.tienePromocion);
}

// Fills the display fields of a stock row: the stock as text and as a figure, and the net price
// after promotions. Unlike the article version it works with the attributes of the row, and it
// also runs for the row that DataArticulosCalcFields looks up.
void TDMComun::DataExistenciasCalcFields(data::DataSet& ds)
{
    if (!gCalculaCamposExistencias)
        return;
    const QString articulo = ds.FieldByName("cod_articulo").AsString();
    const QString atributo1 = ds.FieldByName("cod_atributo1").AsString();
    const QString atributo2 = ds.FieldByName("cod_atributo2").AsString();
    const double existencia = ds.FieldByName("existencia").AsFloat();

    QString texto;
    // The figure begins as the plain stock and changes under C alone. Under H the text hides the
    // quantity, but Existencia_mostrada still carries it.
    double mostrada = existencia;
    const QString muestra = MuestraExistencias(*this);
    if (muestra == QLatin1String("C")) {
        // The article's flag: from DataArticulos when it holds this article
        // (as while its own fields are being calculated), else read.
        QString inventariable = QStringLiteral("N");
        const data::DataSet& art = *DataArticulos;
        // The fields of DataArticulos are read if it is calculating its own or is open with a row;
        // the code is then compared, since it may be standing on another article.
        const bool legible = art.State() == data::DataSetState::CalcFields ||
                             (art.Active() && !art.IsEmpty());
        if (legible && art.FieldByName("cod_articulo").AsString() == articulo) {
            inventariable = art.FieldByName("inventariable").AsString();
        } else {
            // A local query is used so that DataArticulos is not moved from the article it holds.
            // If nothing can be read the flag stays N and ExistenciaDisponible deducts nothing.
            data::Query q(Conexion0() ? Conexion0() : ADOConnectionCorvanta.get());
            q.SetSQL("select inventariable from articulos_maestro where cod_articulo=" +
                     data::Quote(articulo));
            if (q.Open() && !q.IsEmpty())
                inventariable = q.FieldByName("inventariable").AsString();
        }
        double mostrador, ordenes, apartados, disponible;
        ExistenciaDisponible(articulo, atributo1, atributo2, existencia, inventariable, mostrador,
                             ordenes, apartados, disponible);
        // Up to 15 significant digits without trailing zeros, so 12.5 shows as 12.5 and 3 as 3.
        // The scale format is not applied here.
        texto = QString::number(disponible, 'g', 15);
        mostrada = disponible;
    } else if (muestra == QLatin1String("H")) {
        texto = existencia > 0 ? QStringLiteral("Si hay") : QString();
    }
    ds.FieldByName("Existencia_a_mostrar").SetAsString(texto);
    ds.FieldByName("Existencia_mostrada").SetAsFloat(mostrada);

    double precio = ds.FieldByName("precio_venta").AsFloat();
    // The searches run in order and stop at the first that finds something, which leaves
    // DataPreciosVariables on the row PrecioVariable reads. The row's own attributes go before
    // blank ones, which here mean no attribute filter. If none succeeds the price stays 0.
    if (precio == 0) {
        const QString sinAtributo;
        if (BuscaPreciosVariables(articulo, atributo1, atributo2, gSucursal, -1, -1, QString(), 1) ||
            BuscaPreciosVariables(articulo, sinAtributo, sinAtributo, gSucursal, -1, -1, QString(), 1) ||
            BuscaPreciosVariables(articulo, atributo1, atributo2, "Todas", -1, -1, QString(), 1) ||
            BuscaPreciosVariables(articulo, sinAtributo, sinAtributo, "Todas", -1, -1, QString(), 1))
            precio = PrecioVariable(*this);
    }
    const PrecioNeto neto =
        CalculaPrecioNeto(*this, articulo, ds.FieldByName("cod_promocion").AsString(),
                          ds.FieldByName("cod_promocion_fija").AsString(), precio);
    ds.FieldByName("Precio_neto_a_mostrar").SetAsFloat(neto.neto);
}

// Tells in words whom a variable price applies to. A group number of 1 or more decides over a
// customer number, and with both below 1 the price is for everybody. Group 3 and customer 25
// therefore show the group, and customer 25 with group 0 shows the customer.
void TDMComun::DataPreciosVariablesCalcFields(data::DataSet& ds)
{
    const int grupo = ds.FieldByName("num_grupo_clientes").AsInteger();
    const int cliente = ds.FieldByName("num_cliente").AsInteger();
    QString nombre;
    if (grupo < 1 && cliente < 1) {
        nombre = QStringLiteral("Todos los clientes");
    } else if (grupo < 1) {
        // Read apart from DataClientes: that dataset holds the customer of
        // the sale in progress, which listing prices must not replace.
        const QString sucursal = ds.FieldByName("suc_cliente").AsString();
        data::Query q(Conexion0() ? Conexion0() : ADOConnectionCorvanta.get());
        q.SetSQL("select * from clientes where numero_cliente=" + data::Quote(cliente) +
                 " and sucursal=" + data::Quote(sucursal) + " order by numero_cliente");
        // When the customer cannot be read, or is not unique, the number is shown instead, so the
        // row still tells whose price it is.
        if (q.Open() && q.RecordCount() == 1)
            nombre = "Cliente: " + q.FieldByName("nombre").AsString();
        else
            nombre = "Cliente Numero " + QString::number(cliente);
    } else if (LocalizaGrupoClientes(grupo)) {
        // The name comes from the row that LocalizaGrupoClientes has just loaded.
        // DataClientesGrupos is therefore moved while prices are listed, unlike DataClientes.
        nombre = "Grupo: " + DataClientesGrupos->FieldByName("nombre").AsString();
    } else {
        nombre = "Grupo clientes Numero " + QString::number(grupo);
    }
    ds.FieldByName("NombreClienteGrupo").SetAsString(nombre);
}
