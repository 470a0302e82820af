#include "core/datamodule/CvnDMOperaImportacion.h"

#include <QDate>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaInterno.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

using namespace dmopera;

// --- wholesaler imports ------------------------------------------------------------------------

bool BuscaImportacionFarmacias(const QString& provedor, const QString& proceso,
                               const QString& procesoExcluido)
{
    if (!gEsFarmacia || !DMComun)
        return false;
    QString sql = "select * from importacion_farmacias where" + QStringLiteral(" nombre_archivo<> ") +
                  data::Quote(QString());
    if (!provedor.isEmpty())
        sql += " and cod_provedor= " + data::Quote(provedor);
    if (!proceso.isEmpty())
        sql += " and proceso= " + data::Quote(proceso);
    if (!procesoExcluido.isEmpty())
        sql += " and proceso<> " + data::Quote(procesoExcluido);
    sql += " order by cod_provedor,mayorista,proceso";
    data::Query& q = *DMComun->DataFarmacias;
    return AbreBusqueda(q, sql, Aviso::Muestra) && !q.IsEmpty();
}

bool BuscaDescuentoImportacion(const QString& provedor, const QString& definicion,
                               const QString& categoria)
{
    if (provedor.isEmpty() || !DMComun)
        return false;
    QString sql = "select * from importacion_descuentos where" + QStringLiteral(" cod_provedor= ") +
                  data::Quote(provedor);
    if (!definicion.isEmpty())
        sql += " and id_categoria= " + data::Quote(definicion);
    if (!categoria.isEmpty())
        sql += " and cod_categoria= " + data::Quote(categoria);
    data::Query& q = *DMComun->DataImportacionDescuentos;
    return AbreBusqueda(q, sql, Aviso::Ninguno) && !q.IsEmpty();
}

bool BuscaOfertaImportacion(const QString& articulo, const QString& provedor,
                            const QString& tipoOferta, const QDate& fechaOferta)
{
    if (!DMComun)
        return false;
    QString sql = data::dialect::DatePrefix(TipoBase()) +
                      "select * from importacion_ofertas where" + " fecha_oferta= " +
                  data::Quote(fechaOferta.toString(QStringLiteral("yyyy/MM/dd")));
    if (!articulo.isEmpty())
        sql += " and cod_articulo= " + data::Quote(articulo);
    if (!provedor.isEmpty())
        sql += " and cod_provedor= " + data::Quote(provedor);
    if (!tipoOferta.isEmpty())
        sql += " and tipo_oferta= " + data::Quote(tipoOferta);
    // a fixed order, so that of equal offers the same one is taken every time
    sql += " order by cod_provedor,tipo_oferta";
    data::Query& q = *DMComun->DataImportacionOfertas;
    return AbreBusqueda(q, sql, Aviso::Ninguno) && !q.IsEmpty();
}

void DescuentoProveedor(const QString& provedor, const QString& articulo, double& descuento,
                        double& factor)
{
    QString codigos[6];
    QString error;
    if (DMComun) {
        SinCamposCalculados sinCalculos;
        if (DMComun->LocalizaArticulo(articulo, QString(), QString(), error))
            for (int n = 0; n < 6; ++n)
                codigos[n] = Texto(*DMComun->DataArticulos,
                                   QByteArray("cod_cate" + QByteArray::number(n + 1)).constData());
    }
    DescuentoProveedor(provedor, codigos, descuento, factor);
}

void DescuentoProveedor(const QString& provedor, const QString (&categorias)[6], double& descuento,
                        double& factor)
{
    descuento = 0;
    // the general row is the one without a category definition: a supplier
    // with category rows only has no general discount
    if (BuscaDescuentoImportacion(provedor, QString(), QString())) {
        data::Query& q = *DMComun->DataImportacionDescuentos;
        for (q.First(); !q.Eof(); q.Next())
            if (q.FieldByName("id_categoria").AsString().trimmed().isEmpty()) {
                descuento = q.FieldByName("porcentaje_descuento").AsFloat();
                break;
            }
    }
    for (int n = 0; n < 6; ++n) {
        if (categorias[n].isEmpty())
            continue;
        if (BuscaDescuentoImportacion(provedor, QString::number(n + 1), categorias[n])) {
            descuento = DMComun->DataImportacionDescuentos->FieldByName("porcentaje_descuento").AsFloat();
            break;
        }
    }
    factor = 1 - descuento / 100;
}

void CalculaCostoImportacion(int cantidadMinima, int piezasSinCargo, const QString& tipoOferta,
                             double precioFarmacia, double precioOferta,
                             double porcentajeDescuento, const QString& provedor,
                             const QString& articulo, const QString& articuloSinCargo,
                             double& costo, double& descuentoProvedor)
{
    auto r2 = [](double valor) { return RedondeaDecimales(2, valor); };
    double factor = 1;
    DescuentoProveedor(provedor, articulo, descuentoProvedor, factor);
    costo = 0;
    const QString tipo = tipoOferta.trimmed();
    if (tipo == QLatin1String("1") || tipo == QLatin1String("2") || tipo == QLatin1String("D")) {
        costo = r2(precioFarmacia * (1 - porcentajeDescuento / 100));
        costo = r2(costo * factor);
    } else if (tipo == QLatin1String("C")) {
        // The free article's cost at this branch (its stock row without
        // attributes), or the supplier's last cost of it.
        if (!DMComun)
            return;
        TDMComun& dm = *DMComun;
        QString error;
        double base = 0;
        SinCamposCalculados sinCalculos;
        if (dm.LocalizaExistencia(articuloSinCargo, QString(), QString(), QString(), gSucursal,
                                  error)) {
            base = dm.DataExistencias->FieldByName("costo_ultima_entrada").AsFloat();
            if (dm.LocalizaCostoProvedor(provedor, articuloSinCargo, QString(), error))
                base = dm.DataProvedoresCostos->FieldByName("ultimo_costo").AsFloat();
        }
        costo = piezasSinCargo * base;
        costo = r2(costo * factor);
    } else if (tipo == QLatin1String("M")) {
        const int total = cantidadMinima + piezasSinCargo;
        costo = precioFarmacia;
        if (total > 0) {
            costo = r2(costo / total);
            if (cantidadMinima > 0)
                costo *= cantidadMinima;
        }
        costo = r2(costo * factor);
    } else if (tipo == QLatin1String("P")) {
        costo = r2(precioOferta * factor);
    }
}

bool ExcepcionRangoPromocion(const QString& provedor, const QString& categoria1,
                             const QString& categoria2, const QString& categoria3,
                             const QString& categoria4, const QString& categoria5,
                             const QString& categoria6, QString& error)
{
    if (!DMComun)
        return false;
    const QString codigos[6] = {categoria1, categoria2, categoria3,
                                categoria4, categoria5, categoria6};
    QString sql = "select * from importacion_excepciones_rangos_promociones where " +
                  QStringLiteral(" cod_provedor=") + data::Quote(provedor) + " and ((id_categoria=" +
                  data::Quote("1") + " and cod_categoria=" + data::Quote(codigos[0]) + ")";
    for (int n = 2; n <= 5; ++n)
        sql += " or (id_categoria=" + data::QuoteAsText(n) + " and cod_categoria=" +
               data::Quote(codigos[n - 1]) + ")";
    sql += " or (id_categoria=" + data::Quote("6") + " and cod_categoria=" +
           data::Quote(codigos[5]) + "))";
    data::Query& q = *DMComun->qryTemp;
    QString fallo;
    if (!AbreBusqueda(q, sql, Aviso::Ninguno, &fallo)) {
        error = "Rango promociones importacion: " + fallo;
        return false;
    }
    return !q.IsEmpty();
}

void RangoPromocionImportacion(const QString& provedor, const QString& categoria1,
                               const QString& categoria2, const QString& categoria3,
                               const QString& categoria4, const QString& categoria5,
                               const QString& categoria6, double precio, QString& promocion,
                               QString& error)
{
    promocion.clear();
    error.clear();
    if (!DMComun)
        return;
    if (ExcepcionRangoPromocion(provedor, categoria1, categoria2, categoria3, categoria4,
                                categoria5, categoria6, error) ||
        !error.isEmpty())
        return;
    data::Query& q = *DMComun->DataImportacionRangosPromociones;
    QString fallo;
    if (!AbreBusqueda(q,
                      "select * from importacion_rangos_promociones" +
                          QStringLiteral(" where cod_provedor=") + data::Quote(provedor),
                      Aviso::Ninguno, &fallo)) {
        error = "Rango promociones importacion: " + fallo;
        return;
    }
    for (q.First(); !q.Eof(); q.Next()) {
        const QString codigo = Texto(q, "cod_promocion").trimmed();
        if (q.FieldByName("precio_inferior").AsFloat() <= precio &&
            precio <= q.FieldByName("precio_superior").AsFloat() && !codigo.isEmpty()) {
            promocion = Texto(q, "cod_promocion");
            return;
        }
    }
}
