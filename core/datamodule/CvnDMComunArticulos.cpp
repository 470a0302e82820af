// Counts and cost changes of the common data module: their opening methods,
// calculated fields and post guards, the cost data of an article, and the
// pass that follows an applied cost change.
#include <QGuiApplication>
#include <QVariant>
#include <cmath>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnCamposCalculados.h"
#include "core/datamodule/CvnDMOperaAuditoria.h"
#include "core/datamodule/CvnDMOperaImportacion.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

namespace {

// Puts a shared query on the module's connection 0 before it is opened. When there is no such
// connection, the query keeps the one it already has.
void UsaConexion0(TDMComun& dm, data::Query& q)
{
    if (data::Connection* c = dm.Conexion0())
        q.SetConnection(c);
}

QString Texto(const data::DataSet& ds, const char* campo)
{
    return ds.FieldByName(QLatin1String(campo)).AsString();
}

// Compares the current and the old value of a field for the audit text. Two nulls count as equal,
// while a null against a 0 or an empty text counts as a change, a difference that a plain QVariant
// comparison could miss.
bool MismoValor(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}


} // namespace

// Adds the calculated fields and hooks the handlers of the four count and cost datasets. An
// assigned OnCalcFields marks a dataset as done, so AbreConteos and AbreCambiosCostos can call
// this on each opening without adding a field twice. A handler assigned elsewhere beforehand would
// make its block be skipped, fields included.
void TDMComun::PreparaCamposCalculadosArticulos()
{
    using data::FieldType;
    data::DataSet& conteos = *DataConteosMaestros;
    if (!conteos.OnCalcFields) {
        AgregaCalculado(conteos, "NombreEstatus", FieldType::String, 20);
        conteos.OnCalcFields = [this](data::DataSet& ds) { DataConteosMaestrosCalcFields(ds); };
    }
    data::DataSet& contados = *DataConteosDetalles;
    // The same test covers BeforePost, so the calculated name and the post guard of the count
    // lines are set together or not at all.
    if (!contados.OnCalcFields) {
        AgregaCalculado(contados, "nombre_articulo", FieldType::String, 30);
        contados.OnCalcFields = [this](data::DataSet& ds) { DataConteosDetallesCalcFields(ds); };
        contados.BeforePost = [this](data::DataSet& ds) { DataConteosDetallesBeforePost(ds); };
    }
    data::DataSet& costos = *DataCostosMaestro;
    if (!costos.OnCalcFields) {
        AgregaCalculado(costos, "EstatusCosto", FieldType::String, 15);
        AgregaCalculado(costos, "EstatusPrecio", FieldType::String, 15);
        AgregaCalculado(costos, "NombreProvedor", FieldType::String, 60);
        costos.OnCalcFields = [this](data::DataSet& ds) { DataCostosMaestroCalcFields(ds); };
    }
    data::DataSet& lineas = *DataCostosDetalle;
    if (!lineas.OnCalcFields) {
        AgregaCalculado(lineas, "NombreArticulo", FieldType::String, 60);
        AgregaCalculado(lineas, "CostoPromedio", FieldType::Currency);
        AgregaCalculado(lineas, "UltimoCosto", FieldType::Currency);
        lineas.OnCalcFields = [this](data::DataSet& ds) { DataCostosDetalleCalcFields(ds); };
        lineas.BeforePost = [this](data::DataSet& ds) { DataCostosDetalleBeforePost(ds); };
    }
}

void TDMComun::AbreConteos(const QString& sucursal, const QString& conteo,
                           const QDateTime& desde, const QDateTime& hasta)
{
    PreparaCamposCalculadosArticulos();
    // The upper limit is one minute past hasta with a strict comparison, so counts dated within
    // that last minute still enter: with hasta at 18:30 the condition asks for fecha < 18:31.
    QString sql = data::dialect::DatePrefix(TipoBase()) + "SELECT * FROM conteos_maestro WHERE " +
                  " fecha >= " + data::QuoteMinute(desde) + " and fecha < " +
                  data::QuoteMinute(hasta.addSecs(60));
    // An empty branch or count number means no filter on that column, not a search for blank
    // values.
    if (!sucursal.isEmpty())
        sql += " and sucursal=" + data::Quote(sucursal);
    if (!conteo.isEmpty())
        sql += " and conteo= " + data::Quote(conteo);
    sql += " ORDER BY sucursal,fecha,conteo";
    UsaConexion0(*this, *DataConteosMaestros);
    QString error;
    AbreConsulta(false, false, *DataConteosMaestros, sql, error);
}

void TDMComun::AbreCambiosCostos(const QString& provedor, const QString& sucursal,
                                 const QDateTime& desde, const QDateTime& hasta)
{
    PreparaCamposCalculadosArticulos();
    // The filters are optional here, dates included, so they are gathered first and the where is
    // written further down if there is at least one.
    QStringList condiciones;
    if (!sucursal.isEmpty())
        condiciones << " sucursal=" + data::Quote(sucursal);
    // With both dates whole days are taken, and the end day enters through the day after it: 1 to
    // 3 May becomes >= 1 May and < 4 May. A start alone asks for that one minute, as when a single
    // change is looked up. An end without a start filters nothing.
    if (desde.isValid()) {
        if (hasta.isValid())
            condiciones << " fecha_cambio>= " + data::Quote(desde.date()) + " and fecha_cambio< " +
                               data::Quote(hasta.date().addDays(1));
        else
            condiciones << " fecha_cambio= " + data::QuoteMinute(desde);
    }
    if (!provedor.isEmpty())
        condiciones << " cod_provedor= " + data::Quote(provedor);
    QString sql = data::dialect::DatePrefix(TipoBase()) + "SELECT * FROM cambios_costos_maestro";
    // Each condition already begins with a blank, which is what separates the first one from the
    // where.
    if (!condiciones.isEmpty())
        sql += " where" + condiciones.join(QStringLiteral(" and "));
    sql += " ORDER BY sucursal,fecha_cambio,cod_provedor";
    UsaConexion0(*this, *DataCostosMaestro);
    QString error;
    AbreConsulta(false, false, *DataCostosMaestro, sql, error);
}

// Appends "field: new value " for each stored field whose value differs from its old one. It adds
// to texto without clearing it, so the caller passes an empty string if it wants to read an empty
// result as "nothing changed".
void TDMComun::CamposModificados(const data::DataSet& dataSet, QString& texto)
{
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        const data::Field& campo = dataSet.Fields(i);
        // Calculated fields are derived from other data and are not part of what the user edited,
        // so they stay out of the audit.
        if (campo.IsCalculated())
            continue;
        if (!MismoValor(campo.AsVariant(), campo.OldValue()))
            texto += campo.FieldName() + ": " + campo.AsString() + " ";
    }
}

// Reads the description, costs and price of one article, attribute pair and branch by joining the
// article with its stock row. Blank attributes are compared as blanks, not ignored. The output
// arguments are written when a row is found and otherwise keep what the caller put in them, so
// callers must initialise them or test the result.
bool TDMComun::DatosCostoArticulo(const QString& articulo, const QString& atributo1,
                                  const QString& atributo2, const QString& sucursal,
                                  QString& descripcion, double& costoPromedio,
                                  double& costoUltimaEntrada, double& costoReposicion,
                                  double& precioVenta)
{
    // The stock row of the document's branch: another branch's costs are
    // not this document's.
    const QString sucursalCostos = sucursal.isEmpty() ? gSucursal : sucursal;
    const QString sql =
        "SELECT descripcion_larga, costo_promedio, costo_ultima_entrada, costo_reposicion, "
        "precio_venta FROM articulos_maestro am, articulos_existencias ae WHERE am.cod_articulo = "
        "ae.cod_articulo AND   ae.cod_articulo = " +
        data::Quote(articulo) + " AND   ae.cod_atributo1 = " + data::Quote(atributo1) +
        " AND   ae.cod_atributo2 = " + data::Quote(atributo2) +
        " AND   ae.sucursal = " + data::Quote(sucursalCostos);
    // qryTemp is shared with other methods of the module, such as DescripcionArticulo. Since this
    // method also runs while the cost lines calculate their fields, code that walks those lines
    // must not keep rows of its own open in qryTemp.
    data::Query& q = *qryTemp;
    UsaConexion0(*this, q);
    QString error;
    bool encontrado = false;
    if (AbreConsulta(false, false, q, sql, error) && !q.IsEmpty()) {
        encontrado = true;
        descripcion = Texto(q, "descripcion_larga");
        costoPromedio = q.FieldByName("costo_promedio").AsFloat();
        costoUltimaEntrada = q.FieldByName("costo_ultima_entrada").AsFloat();
        costoReposicion = q.FieldByName("costo_reposicion").AsFloat();
        precioVenta = q.FieldByName("precio_venta").AsFloat();
    }
    // Closed on both outcomes; the values were copied into the output arguments before this point.
    q.Close();
    return encontrado;
}

// Walks the distinct articles of one cost change and registers each as modified; in pharmacy mode
// it first brings the promotion code of the stock into line with the current price. The change is
// found by sucursalDocumento, while the stock that is read and updated belongs to sucursal, and
// the two may differ.
void TDMComun::ProcesaCambioCostos(const QString& sucursalDocumento,
                                   const QString& sucursal, const QString& provedor,
                                   const QDateTime& fechaCambio)
{
    // The cast gives null under a plain QCoreApplication or with no application object, where
    // there is no cursor to change. The flag is kept so that the restore at the end matches this
    // override, because Qt stacks override cursors.
    const bool cursor = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (cursor)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The loop has a query of its own: LocalizaArticulo and LocalizaExistencia reopen other
    // datasets, so they do not disturb its position.
    data::Query& articulos = *QryCambioPrecios;
    UsaConexion0(*this, articulos);
    QString error;
    if (AbreConsulta(false, false, articulos,
                     data::dialect::DatePrefix(TipoBase()) +
                         " SELECT distinct cod_articulo FROM cambios_costos_detalle" +
                         " WHERE fecha_cambio= " + data::QuoteMinute(fechaCambio) +
                         " AND sucursal= " + data::Quote(sucursalDocumento) +
                         " AND cod_provedor= " + data::Quote(provedor),
                     error)) {
        SinCamposCalculados sinCalculos;
        for (articulos.First(); !articulos.Eof(); articulos.Next()) {
            const QString articulo = Texto(articulos, "cod_articulo");
            // The stock row is looked up with blank attributes. An article without exactly one
            // such row skips the promotion step but is still registered below.
            if (gEsFarmacia &&
                LocalizaArticulo(articulo, QString(), QString(), error) &&
                LocalizaExistencia(articulo, QString(), QString(), QString(), sucursal, error)) {
                const data::DataSet& a = *DataArticulos;
                const QString actual = Texto(*DataExistencias, "cod_promocion");
                // Starts from the present code, so if the range search leaves it alone the
                // comparison below sees no change and no update is sent.
                QString promocion = actual;
                RangoPromocionImportacion(provedor, Texto(a, "cod_cate1"), Texto(a, "cod_cate2"),
                                          Texto(a, "cod_cate3"), Texto(a, "cod_cate4"),
                                          Texto(a, "cod_cate5"), Texto(a, "cod_cate6"),
                                          DataExistencias->FieldByName("precio_venta").AsFloat(),
                                          promocion, error);
                if (!error.isEmpty())
                    break;
                // Codes are compared without surrounding blanks, so padding alone does not cause a
                // write. The update has no attribute condition: the code worked out from the
                // blank-attribute row goes to all the stock rows of the article in that branch.
                if (promocion.trimmed() != actual.trimmed() &&
                    !EjecutaSQL(false, true,
                                data::dialect::DatePrefix(TipoBase()) +
                                    " UPDATE articulos_existencias" +
                                    " SET cod_promocion=" + data::Quote(promocion) +
                                    " WHERE cod_articulo=" + data::Quote(articulo) +
                                    " AND sucursal=" + data::Quote(sucursal),
                                error))
                    break;
            }
            RegistraArticuloModificado(articulo, QStringLiteral("A"));
        }
    }
    articulos.Close();
    if (cursor)
        QGuiApplication::restoreOverrideCursor();
}

// Finds the newest imported price change, optionally among those with a given revisado value.
// False covers both a failed query and an empty table, but error is written on failure alone.
bool TDMComun::UltimoCambioPreciosImportado(const QString& revisado, QDateTime& fecha,
                                            QString* error)
{
    // Reset first, so that on a false result the caller holds an invalid date and not an earlier
    // one.
    fecha = QDateTime();
    QString condicion;
    if (!revisado.isEmpty())
        condicion = " WHERE revisado= " + data::Quote(revisado);
    // The one-row limit is asked for at the head and at the tail of the statement because SQL
    // dialects place it differently. With the descending order, the single row is the latest
    // change.
    const QString sql = "select " + data::dialect::Top(TipoBase(), 1) +
                        "* from importacion_cambios_precios_maestro" + condicion +
                        " order by fecha_cambio DESC" + data::dialect::Limit(TipoBase(), 1);
    data::Query& q = *qryTemp;
    UsaConexion0(*this, q);
    QString fallo;
    if (!AbreConsulta(false, false, q, sql, fallo)) {
        if (error)
            *error = fallo;
        return false;
    }
    if (q.IsEmpty())
        return false;
    fecha = q.FieldByName("fecha_cambio").AsDateTime();
    return true;
}

// --- handlers ---------------------------------------------------------------------

void TDMComun::DataConteosMaestrosCalcFields(data::DataSet& ds)
{
    // The code is trimmed so that padding does not defeat the comparison. Whatever is neither P
    // nor T, a blank included, is shown as open.
    const QString estatus = Texto(ds, "estatus").trimmed();
    ds.FieldByName("NombreEstatus")
        .SetAsString(estatus == QLatin1String("P")   ? QStringLiteral("Aplicado Parcial")
                     : estatus == QLatin1String("T") ? QStringLiteral("Aplicado Total")
                                                     : QStringLiteral("Abierto"));
}

void TDMComun::DataConteosDetallesCalcFields(data::DataSet& ds)
{
    // DescripcionArticulo leaves its output alone when the article is not found, so the text is
    // cleared to show an unknown article as blank. The look-up runs on qryTemp and closes it.
    QString descripcion;
    if (!DescripcionArticulo(true, Texto(ds, "cod_articulo"), descripcion))
        descripcion.clear();
    ds.FieldByName("nombre_articulo").SetAsString(descripcion);
}

// Refuses negative counts, then audits what the edit changed. The check comes first so that a
// refused line leaves no audit entry.
void TDMComun::DataConteosDetallesBeforePost(data::DataSet& ds)
{
    data::Field& cantidad = ds.FieldByName("cantidad");
    if (cantidad.AsFloat() < 0) {
        // The field is set to 0 and the post is still stopped: the user sees the corrected figure
        // and has to post again to accept it.
        cantidad.SetAsFloat(0);
        ui::Message("No se pueden registrar cantidades menores de 0");
        ds.Abort();
        return;
    }
    // This has to happen before the post, while the old values can still be told apart from the
    // new ones. A post that changes no stored field writes no audit entry.
    QString cambios;
    CamposModificados(ds, cambios);
    if (cambios.isEmpty())
        return;
    QString detalle = "Conteo: " + Texto(ds, "conteo") + " " + "Fecha: " +
                      ds.FieldByName("fecha").AsDateTime().toString(QStringLiteral("dd/MM/yyyy")) +
                      " " + "Artículo: " + Texto(ds, "cod_articulo") + " " + "Atributo1: " +
                      Texto(ds, "cod_atributo1") + " " + "Atributo2: " + Texto(ds, "cod_atributo2") +
                      " " + cambios;
    RegistraAuditoria(244, gUsuario, QStringLiteral("C"), detalle);
}

void TDMComun::DataCostosMaestroCalcFields(data::DataSet& ds)
{
    // Costs and prices are applied separately, so each has its own status column. A means applied;
    // other contents, blank included, read as pending.
    auto estatus = [&ds](const char* campo) {
        return Texto(ds, campo).trimmed() == QLatin1String("A") ? QStringLiteral("Aplicados")
                                                                : QStringLiteral("Por Aplicar");
    };
    ds.FieldByName("EstatusCosto").SetAsString(estatus("estatus_costos"));
    ds.FieldByName("EstatusPrecio").SetAsString(estatus("estatus_precios"));
    // The look-up reopens DataProvedores on this row's supplier, so listing the changes moves that
    // dataset. A blank or unknown supplier gives an empty name.
    const QString provedor = Texto(ds, "cod_provedor");
    ds.FieldByName("NombreProvedor")
        .SetAsString(LocalizaProvedor(provedor) ? Texto(*DataProvedores, "nombre") : QString());
}

void TDMComun::DataCostosDetalleCalcFields(data::DataSet& ds)
{
    QString descripcion;
    // The zeros are placeholders for the call. Replacement cost and sale price are fetched because
    // DatosCostoArticulo returns them together, but they have no calculated field here.
    double promedio = 0, ultimo = 0, reposicion = 0, precio = 0;
    if (DatosCostoArticulo(Texto(ds, "cod_articulo"), Texto(ds, "cod_atributo1"),
                           Texto(ds, "cod_atributo2"), Texto(ds, "sucursal"), descripcion, promedio,
                           ultimo, reposicion, precio)) {
        ds.FieldByName("NombreArticulo").SetAsString(descripcion);
        ds.FieldByName("CostoPromedio").SetAsCurrency(promedio);
        ds.FieldByName("UltimoCosto").SetAsCurrency(ultimo);
    } else {
        ds.FieldByName("NombreArticulo").SetAsString(QString());
    }
}

void TDMComun::DataCostosDetalleBeforePost(data::DataSet& ds)
{
    // A negative cost or price is taken as a sign slip and stored as its absolute value, without a
    // message: -12.5 is posted as 12.5. A null is left null, so "no new value" does not turn into
    // a number.
    for (const char* nombre : {"nuevo_costo_actualizacion", "nuevo_precio_venta"}) {
        data::Field& campo = ds.FieldByName(QLatin1String(nombre));
        if (!campo.IsNull() && campo.AsFloat() < 0)
            campo.SetAsFloat(std::fabs(campo.AsFloat()));
    }
}
