#include "backoffice/articles/CvnPreciosArticulo.h"

#include <QSaveFile>
#include <QStringEncoder>
#include <cmath>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaArticulos.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTransaccion.h"
#include "core/util/CvnUtilsNumeros.h"
#include "core/util/CvnUtilsTextoSQL.h"
#include "platform/data/Command.h"
#include "platform/data/Connection.h"
#include "platform/data/DialectCompare.h"
#include "platform/data/Format.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/data/TypedCell.h"

namespace {

double SinImpuestos(double importe, const ImpuestosMargen& i)
{
    return ::SinImpuestos(importe, TPorcentajesImpuesto{.iva = i.iva, .ieps = i.ieps});
}

QString Campo(const QString& texto) { return QLatin1Char('\'') + QString(texto).replace('\'', "''") + QLatin1Char('\''); }

} // namespace

double MargenSobreCosto(double costo, double precio, const ImpuestosMargen& impuestos)
{
    if (costo == 0)
        return 100;
    if (impuestos.preciosIncluyen)
        precio = SinImpuestos(precio, impuestos);
    if (impuestos.costosIncluyen)
        costo = SinImpuestos(costo, impuestos);
    return RedondeaDecimales(2, (precio / costo - 1) * 100);
}

QString MuestraMargen(double costo, double precio, const ImpuestosMargen& impuestos)
{
    return data::FormatFloat(QStringLiteral("#,##0.00"), MargenSobreCosto(costo, precio, impuestos)) +
           QLatin1Char('%');
}

double PrecioDesdeMargen(double costo, double margen, const ImpuestosMargen& impuestos)
{
    const double neto = impuestos.costosIncluyen ? SinImpuestos(costo, impuestos) : costo;
    double precio = RedondeaDecimales(2, (margen / 100 + 1) * neto);
    if (impuestos.preciosIncluyen)
        precio = ConImpuestos(precio, {.iva = impuestos.iva, .ieps = impuestos.ieps});
    return precio;
}

bool LeeMargen(const QString& texto, double& valor, QString& error)
{
    QString t = texto.trimmed();
    if (t.isEmpty())
        t = QStringLiteral("0");
    if (t.endsWith(QLatin1Char('%')))
        t.chop(1);
    // a blank left before the sign is not a number either
    const std::optional<double> v = t == t.trimmed() ? data::ParseTypedNumber(t, -1) : std::nullopt;
    if (!v) {
        error = QStringLiteral("Margen de utilidad incorrecto");
        return false;
    }
    valor = *v;
    error.clear();
    return true;
}

bool AsignaPreciosArticulo(data::Connection& conexion, const QString& articulo, bool asignaPrecio, double precio,
                           bool asignaPromocion, const QString& promocion, const QDate& hoy, QString& error)
{
    if (!asignaPrecio && !asignaPromocion)
        return true;
    const QString donde = " WHERE cod_articulo = " + data::Quote(articulo);
    return EnTransaccion(conexion, error, [&] {
        if (asignaPrecio &&
            !EjecutaComando(conexion,
                            PrefijoFormatoFecha(static_cast<int>(conexion.DatabaseKind())) + "UPDATE articulos_existencias SET " +
                                " precio_venta=piezas_por_empaque*" + NumeroATextoSQL(precio) +
                                ",fecha_ultimo_cambio_precio=" + data::Quote(hoy.toString(QStringLiteral("yyyy/MM/dd"))) +
                                donde,
                            error))
            return false;
        if (asignaPromocion &&
            !EjecutaComando(conexion, "UPDATE articulos_existencias SET  cod_promocion=" + data::Quote(promocion) + donde,
                            error))
            return false;
        // the change reaches the other branches even if the article's own edit is cancelled
        DMComun->RegistraArticuloModificado(articulo, QStringLiteral("A"));
        return true;
    });
}

QList<QString> KitsDelComponente(data::Connection& conexion, const QString& articulo)
{
    data::Query q(&conexion);
    // read in the key's order, each kit once here: the server's DISTINCT
    // over the key leaps from kit to kit, slower than reading it through
    q.SetSQL("SELECT cod_articulo_base FROM articulos_componentes WHERE cod_componente= " +
             data::Quote(articulo) + " ORDER BY cod_articulo_base");
    QList<QString> kits;
    if (!q.Open())
        return kits;
    for (q.First(); !q.Eof(); q.Next()) {
        const QString kit = q.FieldByName(QStringLiteral("cod_articulo_base")).AsString();
        // the key compares as the server does
        if (kits.isEmpty() || data::dialect::CollationKey(conexion.DatabaseKind(), kits.last())
                                  != data::dialect::CollationKey(conexion.DatabaseKind(), kit))
            kits << kit;
    }
    q.Close();
    return kits;
}

bool ActualizaPrecioComponente(data::Connection& conexion, const QString& articulo, double precio, QString& error)
{
    return EnTransaccion(conexion, error, [&] {
        return EjecutaComando(conexion,
                              "UPDATE articulos_componentes SET precio=" + NumeroATextoSQL(precio) +
                                  " WHERE cod_componente= " + data::Quote(articulo),
                              error);
    });
}

bool GeneraCodigosBarras(data::Connection& conexion, const QString& articulo, QStringList& noGenerados,
                         QString& error)
{
    noGenerados.clear();
    const QString a = data::Quote(articulo);
    data::Query renglones(&conexion);
    renglones.SetSQL("SELECT DISTINCT cod_atributo1, cod_atributo2 FROM articulos_existencias WHERE cod_articulo = " + a +
                     " AND (cod_atributo1<>'' OR cod_atributo2<>'') AND cod_barras= '' ORDER BY cod_atributo1, "
                     "cod_atributo2");
    if (!renglones.Open()) {
        error = renglones.LastError();
        return false;
    }
    for (renglones.First(); !renglones.Eof(); renglones.Next()) {
        const QString x = renglones.FieldByName(QStringLiteral("cod_atributo1")).AsString();
        const QString y = renglones.FieldByName(QStringLiteral("cod_atributo2")).AsString();
        const QString codigo = articulo + x + y;
        const QString c = data::Quote(codigo);
        // a barcode belongs to one article only
        data::Query ocupado(&conexion);
        ocupado.SetSQL("SELECT cod_articulo FROM articulos_maestro WHERE cod_articulo <> " + a + " AND (cod_articulo = " +
                       c + " OR cod_alterno = " + c + ") UNION ALL SELECT cod_articulo FROM articulos_existencias "
                       "WHERE cod_articulo <> " + a + " AND cod_barras = " + c);
        if (!ocupado.Open()) {
            error = ocupado.LastError();
            return false;
        }
        if (codigo.size() > 20 || !ocupado.IsEmpty()) {
            if (!noGenerados.contains(codigo))
                noGenerados << codigo;
            continue;
        }
        const bool ok = EnTransaccion(conexion, error, [&] {
            if (!EjecutaComando(conexion,
                                "UPDATE articulos_existencias SET  cod_barras=" + c + " WHERE cod_articulo = " + a +
                                    " AND cod_atributo1 = " + data::Quote(x) + " AND cod_atributo2 = " + data::Quote(y) +
                                    " AND cod_barras= ''",
                                error))
                return false;
            DMComun->RegistraArticuloModificado(articulo, QStringLiteral("A"));
            return true;
        });
        if (!ok)
            return false;
    }
    return true;
}

bool GeneraCorrida(data::Connection& conexion, const QString& articulo, const QString& corrida, const QString& sucursal,
                   double precio, ResultadoCorrida& resultado, QString& error)
{
    resultado = {};
    data::Query q(&conexion);
    q.SetSQL("select * from categorias_corridas_maestro WHERE cod_corrida= " + data::Quote(corrida));
    if (!q.Open()) {
        error = q.LastError();
        return false;
    }
    if (q.IsEmpty())
        return true;
    resultado.existe = true;
    resultado.eje1 = q.FieldByName(QStringLiteral("id_atributo1")).AsString().trimmed();
    resultado.eje2 = q.FieldByName(QStringLiteral("id_atributo2")).AsString().trimmed();
    // the pairs this branch lacks
    data::Query pares(&conexion);
    pares.SetSQL("select d.cod_atributo1, d.cod_atributo2 from categorias_corridas_detalle d WHERE d.cod_corrida= " +
                 data::Quote(corrida) + " AND d.cod_atributo1 <> '' AND NOT EXISTS (SELECT 1 FROM articulos_existencias "
                 "e WHERE e.cod_articulo = " + data::Quote(articulo) + " AND e.sucursal = " + data::Quote(sucursal) +
                 " AND e.cod_atributo1 = d.cod_atributo1 AND e.cod_atributo2 = d.cod_atributo2) ORDER BY "
                 "d.cod_atributo1, d.cod_atributo2");
    if (!pares.Open()) {
        error = pares.LastError();
        return false;
    }
    if (pares.IsEmpty())
        return true;
    return EnTransaccion(conexion, error, [&] {
        for (pares.First(); !pares.Eof(); pares.Next()) {
            if (!EjecutaComando(conexion,
                                "INSERT INTO articulos_existencias (cod_articulo, sucursal, cod_atributo1, cod_atributo2, "
                                "precio_venta) VALUES(" + data::Quote(articulo) + "," + data::Quote(sucursal) + "," +
                                    data::Quote(pares.FieldByName(QStringLiteral("cod_atributo1")).AsString()) + "," +
                                    data::Quote(pares.FieldByName(QStringLiteral("cod_atributo2")).AsString()) + "," +
                                    NumeroATextoSQL(precio) + ")",
                                error))
                return false;
            ++resultado.agregados;
            resultado.pares << qMakePair(pares.FieldByName(QStringLiteral("cod_atributo1")).AsString(),
                                         pares.FieldByName(QStringLiteral("cod_atributo2")).AsString());
        }
        DMComun->RegistraArticuloModificado(articulo, QStringLiteral("A"));
        return true;
    }) || (resultado.agregados = 0, resultado.pares.clear(), false);
}

QString ArchivoBascula(const RenglonBascula& r)
{
    QString categoria = r.categoria.left(1).leftJustified(1, QLatin1Char(' '));
    if (categoria == QLatin1String("\"") || categoria == QLatin1String("`"))
        categoria = QStringLiteral(" ");
    const QString codigo = QuitaComillas(r.codigoAlterno.left(5)).trimmed();
    const QString plu = "00" + codigo.leftJustified(11, QLatin1Char('0'));
    const QString nombre = QuitaComillas(r.descripcion).leftJustified(35, QLatin1Char(' '));
    const QString tipo = r.usaBascula.trimmed() == QLatin1String("S") ? QStringLiteral("1") : QStringLiteral("2");
    const QString precio = ImporteSinPunto(r.precio).trimmed().rightJustified(6, QLatin1Char('0'));
    return QStringList{Campo("1"), Campo(categoria), Campo(codigo.leftJustified(5, QLatin1Char(' '))), Campo(plu), Campo(nombre), Campo(tipo),
                       Campo(precio), Campo("000")}
        .join(QLatin1Char('|'));
}

bool EscribeArchivoBascula(const QString& archivo, const QList<QString>& lineas, QString& error)
{
    QSaveFile f(archivo);
    if (!f.open(QIODevice::WriteOnly)) {
        error = f.errorString();
        return false;
    }
    QStringEncoder cp1252("windows-1252");
    for (const QString& l : lineas) {
        const QByteArray bytes = cp1252.encode(l + QStringLiteral("\r\n"));
        if (f.write(bytes) != bytes.size()) {
            error = f.errorString();
            f.cancelWriting();
            return false;
        }
    }
    if (!f.commit()) {
        error = f.errorString();
        return false;
    }
    return true;
}
