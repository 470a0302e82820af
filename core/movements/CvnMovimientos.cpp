#include "core/movements/CvnMovimientos.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <cmath>

#include "core/movements/CvnMovimientosModificados.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/DialectCompare.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

namespace movimientos {

namespace {

const QString kSinTransaccion =
    QStringLiteral("El número de movimiento se toma dentro de la transacción que graba el "
                   "movimiento: no hay una transacción abierta.");

// SQL Server takes at most 1000 rows in one values list
constexpr int kRenglonesPorSentencia = 500;

QString S(const data::DataSet& d, const char* campo)
{
    return d.FieldByName(QLatin1String(campo)).AsString();
}
double F(const data::DataSet& d, const char* campo)
{
    return d.FieldByName(QLatin1String(campo)).AsFloat();
}

struct TEscritura {
    data::Connection& conexion;
    const TOpcionesMovimiento& opciones;
    QString& error;
    QString prefijo;
    QString sucursal;
    // a transfer between attribute rows: the article's own row stays
    bool soloAtributos = false;

    bool Ejecuta(const QString& sql)
    {
        if (conexion.Execute(sql))
            return true;
        error = conexion.LastError();
        if (error.isEmpty())
            error = QStringLiteral("No se pudo completar esta operación.");
        return false;
    }
    bool Abre(data::Query& q, const QString& sql)
    {
        q.Close();
        q.SetSQL(sql);
        if (q.Open())
            return true;
        error = q.LastError();
        if (error.isEmpty())
            error = QStringLiteral("No se pudo completar esta operación.");
        return false;
    }
};

// --- what the movement reads of its articles ---------------------------------------

struct TArticulo {
    QString inventariable, cate1, iva, ieps;
};
struct TExistencia {
    double existencia = 0, costoPromedio = 0, costoUltimo = 0, piezas = 0;
};

// An article and its attributes as the server compares them: two lines of
// codes the server keeps apart ("ß1" and "SS1") are two rows here too.
QString Llave(data::Kind tipo, const QString& codigo, const QString& a1 = {}, const QString& a2 = {})
{
    return data::dialect::CollationKey(tipo, codigo) + QLatin1Char('\x1f') + data::dialect::CollationKey(tipo, a1)
           + QLatin1Char('\x1f') + data::dialect::CollationKey(tipo, a2);
}

struct TCatalogo {
    explicit TCatalogo(data::Kind k) : tipo(k) {}
    data::Kind tipo;
    QStringList codigos;
    QHash<QString, TArticulo> articulos;       // by Llave(codigo)
    QHash<QString, TExistencia> existencias;   // by Llave(codigo, a1, a2), this branch

    bool CargaArticulos(TEscritura& w)
    {
        if (codigos.isEmpty())
            return true;
        data::Query q(&w.conexion);
        if (!w.Abre(q, "select cod_articulo, inventariable, cod_cate1, cod_iva, cod_ieps from "
                       "articulos_maestro where cod_articulo in (" +
                           data::QuoteList(codigos) + ")"))
            return false;
        for (q.First(); !q.Eof(); q.Next())
            articulos.insert(Llave(tipo, S(q, "cod_articulo")),
                             {S(q, "inventariable").trimmed(), S(q, "cod_cate1"), S(q, "cod_iva"),
                              S(q, "cod_ieps")});
        return true;
    }
    bool CargaExistencias(TEscritura& w, const QString& sucursal)
    {
        existencias.clear();
        if (codigos.isEmpty())
            return true;
        data::Query q(&w.conexion);
        if (!w.Abre(q, "select cod_articulo, cod_atributo1, cod_atributo2, existencia, "
                       "costo_promedio, costo_ultima_entrada, piezas_por_empaque from "
                       "articulos_existencias where sucursal=" + data::QuoteTrimmed(sucursal) +
                           " and cod_articulo in (" + data::QuoteList(codigos) + ")"))
            return false;
        for (q.First(); !q.Eof(); q.Next())
            existencias.insert(Llave(tipo, S(q, "cod_articulo"), S(q, "cod_atributo1"),
                                     S(q, "cod_atributo2")),
                               {F(q, "existencia"), F(q, "costo_promedio"),
                                F(q, "costo_ultima_entrada"), F(q, "piezas_por_empaque")});
        return true;
    }
    const TArticulo* Articulo(const QString& codigo) const
    {
        auto it = articulos.constFind(Llave(tipo, codigo));
        return it == articulos.constEnd() ? nullptr : &*it;
    }
    const TExistencia* Existencia(const QString& codigo, const QString& a1, const QString& a2) const
    {
        auto it = existencias.constFind(Llave(tipo, codigo, a1, a2));
        return it == existencias.constEnd() ? nullptr : &*it;
    }
    TExistencia* Existencia(const QString& codigo, const QString& a1, const QString& a2)
    {
        auto it = existencias.find(Llave(tipo, codigo, a1, a2));
        return it == existencias.end() ? nullptr : &*it;
    }
};

// --- stock ----------------------------------------------------------------------

// Applies one line to the article's row and its attribute row; the articles
// changed are marked together at the end. The catalogue's rows follow what
// is written, so that a later line of the same row averages with them.
struct TExistencias {
    TEscritura& w;
    TCatalogo& catalogo;
    QStringList marcados;

    // The costs a row takes: " costo_promedio=..., costo_ultima_entrada=...,"
    // or empty.
    bool Costos(const TRenglonMovimiento& l, const QString& a1, const QString& a2,
                TExistencia& fila, double cantidad, double costo, QString& sql)
    {
        sql.clear();
        if (l.costoEntrada) {
            const TCostoEntrada& c = *l.costoEntrada;
            if (c.promedio) {
                fila.costoPromedio = CostoPromedio(fila.costoPromedio, fila.existencia, cantidad,
                                                   costo, w.opciones.decimalesCosto);
                sql += " costo_promedio=" + data::QuoteAsText(fila.costoPromedio) + ",";
            }
            if (c.ultimaEntrada) {
                fila.costoUltimo = costo;
                sql += " costo_ultima_entrada=" + data::QuoteAsText(costo) + ",";
            }
        } else if (l.costoRestaura) {
            const TCostoRestaura& c = *l.costoRestaura;
            if (!c.promedio && !c.ultimaEntrada)
                return true;
            data::Query q(&w.conexion);
            const QString resto =
                " from movimientos_detalle md, movimientos_maestro mm where mm.id_movimiento = "
                "md.id_movimiento and mm.sucursal = md.sucursal and md.sucursal=" +
                data::Quote(w.sucursal) +
                " and md.codigo_articulo=" + data::Quote(l.articulo) +
                " and md.cod_atributo1=" + data::Quote(a1) + " and md.cod_atributo2=" +
                data::Quote(a2) + " and mm.fecha_hora_movim < " + data::QuoteDateTimeOrZero(c.antesDe) +
                " order by mm.fecha_hora_movim desc, md.id_movimiento desc, md.id_articulo desc";
            const data::Kind tipo = w.conexion.DatabaseKind();
            if (!w.Abre(q, data::dialect::Pick(
                               tipo, "select top 1 md.costo_promedio, md.costo_ultima_entrada" + resto,
                               "select md.costo_promedio, md.costo_ultima_entrada" + resto +
                                   " limit 0,1")))
                return false;
            if (q.IsEmpty())
                return true;   // nothing before it: the row keeps its costs
            if (c.promedio) {
                fila.costoPromedio = F(q, "costo_promedio");
                sql += " costo_promedio=" + data::QuoteAsText(fila.costoPromedio) + ",";
            }
            if (c.ultimaEntrada) {
                fila.costoUltimo = F(q, "costo_ultima_entrada");
                sql += " costo_ultima_entrada=" + data::QuoteAsText(fila.costoUltimo) + ",";
            }
        }
        return true;
    }

    // A line of a transfer between two attribute rows of its article: only
    // that row moves, by the line's own units, and takes its date of entry or
    // exit. The pieces stay in the article, so its row keeps stock and dates.
    bool AplicaAtributo(const TMovimiento& m, const TRenglonMovimiento& l)
    {
        const bool conAtributos = !l.atributo1.isEmpty() || !l.atributo2.isEmpty();
        TExistencia* e =
            conAtributos ? catalogo.Existencia(l.articulo, l.atributo1, l.atributo2) : nullptr;
        if (!catalogo.Articulo(l.articulo) || !e) {
            w.error = QString::fromUtf8("No existe el artículo ") + LlaveTexto(l) +
                      " en la sucursal " + m.sucursal;
            return false;
        }
        const double cantidad =
            l.cantidadExistencia ? *l.cantidadExistencia : std::abs(l.cantidad);
        const bool entrada = l.efecto == TEfectoExistencia::Entrada;
        if (!w.Ejecuta(w.prefijo + " update articulos_existencias set " +
                       (entrada ? w.opciones.campoFechaEntrada : w.opciones.campoFechaSalida) +
                       "=" + data::QuoteDateTimeOrZero(m.fechaHora) + ", existencia=existencia" +
                       (entrada ? "+" : "-") + data::QuoteAsText(cantidad) +
                       " where cod_articulo=" + data::Quote(l.articulo) +
                       " and cod_atributo1=" + data::Quote(l.atributo1) +
                       " and cod_atributo2=" + data::Quote(l.atributo2) +
                       " and sucursal=" + data::QuoteTrimmed(m.sucursal)))
            return false;
        e->existencia += entrada ? cantidad : -cantidad;
        if (!marcados.contains(l.articulo))
            marcados << l.articulo;
        return true;
    }

    bool Aplica(const TMovimiento& m, const TRenglonMovimiento& l)
    {
        if (w.soloAtributos)
            return AplicaAtributo(m, l);
        const QString& codigo = l.articulo;
        const QString& a1 = l.atributo1;
        const QString& a2 = l.atributo2;
        const TArticulo* articulo = catalogo.Articulo(codigo);
        TExistencia* base = catalogo.Existencia(codigo, QString(), QString());
        if (!articulo || (w.opciones.exigeExistencia && !base)) {
            w.error = w.opciones.exigeExistencia
                          ? QString::fromUtf8("No existe el artículo ") + LlaveTexto(l) +
                                " en la sucursal " + m.sucursal
                          : "Articulo " + codigo + " no existe para actualizar";
            return false;
        }
        const double cantidad = l.cantidadExistencia
                                    ? *l.cantidadExistencia
                                    : std::abs(l.cantidad) + std::abs(l.cuantosGratis);
        const bool inventariable = articulo->inventariable != QLatin1String("N");
        const bool entrada = l.efecto == TEfectoExistencia::Entrada;
        const double signado = entrada ? cantidad : -cantidad;
        // the movement's own date-time: every row of one operation shares it
        const QString fechas =
            " fecha_hora_actualizacion=" + data::QuoteDateTimeOrZero(m.fechaHora) + ", " +
            (entrada ? w.opciones.campoFechaEntrada : w.opciones.campoFechaSalida) + "=" +
            data::QuoteDateTimeOrZero(m.fechaHora);
        const QString signo = entrada ? QStringLiteral("+") : QStringLiteral("-");
        double factor = 1;
        const double costoLinea = l.costoEntrada ? l.costoEntrada->costo : 0;
        const bool porEmpaque = !l.costoEntrada || l.costoEntrada->porEmpaque;
        if ((!a1.isEmpty() || !a2.isEmpty()) && w.opciones.usaAtributos && inventariable) {
            if (TExistencia* e = catalogo.Existencia(codigo, a1, a2)) {
                if (e->piezas > 0)
                    factor = e->piezas;
                QString costos;
                if (!Costos(l, a1, a2, *e, cantidad, porEmpaque ? costoLinea : costoLinea * factor,
                            costos))
                    return false;
                if (!w.Ejecuta(w.prefijo + " update articulos_existencias set " + costos +
                               fechas + ", existencia=existencia" + signo + data::QuoteAsText(cantidad) +
                               " where cod_articulo=" + data::Quote(codigo) +
                               " and cod_atributo1=" + data::Quote(a1) +
                               " and cod_atributo2=" + data::Quote(a2) +
                               " and sucursal=" + data::QuoteTrimmed(m.sucursal)))
                    return false;
                e->existencia += signado;
            }
        }
        const double piezas = RedondeaDecimales(3, cantidad * factor);
        QString costos;
        if (base) {
            double costo = porEmpaque && factor != 0 ? costoLinea / factor : costoLinea;
            if (l.costoEntrada)
                costo *= l.costoEntrada->factorArticulo;
            if (!Costos(l, QString(), QString(), *base, piezas, costo, costos))
                return false;
        }
        QString sql = w.prefijo + " update articulos_existencias set " + costos + fechas;
        if (inventariable)
            sql += ", existencia=existencia" + signo + data::QuoteAsText(piezas);
        sql += " where sucursal=" + data::QuoteTrimmed(m.sucursal) + " and cod_articulo=" + data::Quote(codigo) +
               " and cod_atributo1=" + data::Quote(QString()) +
               " and cod_atributo2=" + data::Quote(QString());
        if (!w.Ejecuta(sql))
            return false;
        if (base && inventariable)
            base->existencia += entrada ? piezas : -piezas;
        if (!marcados.contains(codigo))
            marcados << codigo;
        return true;
    }

    static QString LlaveTexto(const TRenglonMovimiento& l)
    {
        QString llave = l.articulo;
        for (const QString& a : {l.atributo1, l.atributo2})
            if (!a.isEmpty())
                llave += QLatin1Char(' ') + a;
        return llave;
    }

    bool MarcaModificados(const QString& sucursal)
    {
        if (marcados.isEmpty())
            return true;
        if (!w.Ejecuta(w.prefijo +
                       " update articulos_maestro set  modificado='S' where cod_articulo in (" +
                       data::QuoteList(marcados) + ")"))
            return false;
        if (!w.opciones.sucursalMatriz.isEmpty())
            for (const QString& codigo : marcados)
                RegistraArticuloModificado(w.conexion, sucursal, w.opciones.sucursalMatriz, codigo,
                                           QStringLiteral("A"), w.opciones.tiempoEspera,
                                           w.opciones.bitacora);
        return true;
    }
};

// --- header and lines -------------------------------------------------------------

bool InsertaMaestro(TEscritura& w, const TMovimiento& m)
{
    const QString sql =
        w.prefijo +
        "insert into movimientos_maestro (id_movimiento, sucursal, tipo_opera, num_documento, "
        "fecha_hora_movim, caja_movim, cod_movimiento, serie_factura, num_factura, "
        "num_factura_fin, fecha_hora_factura, num_cliente, sucursal_cliente, cod_vendedor, "
        "cod_provedor, sucursal_origen, sucursal_destino, num_pedido, tipo_cambio, moneda, "
        "descuento_fin_venta, bonifica_fin_venta, total_movimiento, total_iva, total_ieps, "
        "fecha_hora_corte, cajero_corte, folio_corte, concepto_factura, "
        "observaciones_factura) values (" +
        data::QuoteAsText(m.idMovimiento) + "," + data::QuoteTrimmed(m.sucursal) + "," + data::Quote(m.tipoOpera) + "," +
        data::QuoteAsText(m.numDocumento) + "," + data::QuoteDateTimeOrZero(m.fechaHora) + "," + data::QuoteAsText(m.caja) + "," +
        data::QuoteTrimmed(m.codigoMovimiento) + "," + data::QuoteTrimmed(m.serieFactura) + "," + data::QuoteAsText(m.numFactura) + "," +
        data::QuoteAsText(m.numFacturaFin) + "," + data::QuoteDateTimeOrZero(m.fechaHoraFactura) + "," + data::QuoteAsText(m.numCliente) + "," +
        data::Quote(m.sucursalCliente) + "," + data::QuoteTrimmed(m.vendedor) + "," + data::QuoteTrimmed(m.proveedor) + "," +
        data::QuoteTrimmed(m.sucursalOrigen) + "," + data::QuoteTrimmed(m.sucursalDestino) + "," + data::QuoteTrimmed(m.numPedido) + "," +
        data::QuoteAsText(m.tipoCambio) + "," + data::Quote(m.moneda) + "," + data::QuoteAsText(m.descuentoFinVenta) + "," +
        data::QuoteAsText(m.bonificaFinVenta) + "," + data::QuoteAsText(m.total) + "," + data::QuoteAsText(m.totalIva) + "," +
        data::QuoteAsText(m.totalIeps) + "," + data::QuoteDateTimeOrZero(m.fechaHoraCorte) + "," + data::QuoteTrimmed(m.cajeroCorte) + "," +
        data::QuoteAsText(m.folioCorte) + "," + data::Quote(m.conceptoFactura) + "," +
        data::Quote(m.observacionesFactura) + ")";
    return w.Ejecuta(sql);
}

// The stock and costs a line records: its article's row, and its attribute
// row when it has one (whose costs then prevail); 0 for a row not there.
struct TFoto {
    double existencia = 0, existenciaAtributo = 0, costoPromedio = 0, costoUltimo = 0;
};

TFoto Foto(const TCatalogo& catalogo, const TRenglonMovimiento& l)
{
    TFoto f;
    if (const TExistencia* base = catalogo.Existencia(l.articulo, QString(), QString())) {
        f.existencia = base->existencia;
        f.costoPromedio = base->costoPromedio;
        f.costoUltimo = base->costoUltimo;
        if (!l.atributo1.isEmpty() || !l.atributo2.isEmpty()) {
            if (const TExistencia* a = catalogo.Existencia(l.articulo, l.atributo1, l.atributo2)) {
                f.existenciaAtributo = a->existencia;
                f.costoPromedio = a->costoPromedio;
                f.costoUltimo = a->costoUltimo;
            }
        }
    }
    return f;
}

QString FilaDetalle(const TMovimiento& m, const TRenglonMovimiento& l, int idComponente,
                    const TCatalogo& catalogo, const TFoto& foto)
{
    const double existencia = foto.existencia, existenciaAtributo = foto.existenciaAtributo;
    double costoPromedio = foto.costoPromedio, costoUltimo = foto.costoUltimo;
    if (l.tipoCambioCosto) {
        costoPromedio = RedondeaMultiplo(costoPromedio * *l.tipoCambioCosto, 0.01);
        costoUltimo = RedondeaMultiplo(costoUltimo * *l.tipoCambioCosto, 0.01);
    }
    QString departamento = l.departamento, iva = l.codigoIva, ieps = l.codigoIeps;
    if (l.datosDelArticulo) {
        const TArticulo* a = catalogo.Articulo(l.articulo);
        departamento = a->cate1;
        iva = a->iva;
        ieps = a->ieps;
    }
    return "(" + data::QuoteAsText(m.idMovimiento) + "," + data::QuoteTrimmed(m.sucursal) + "," + data::QuoteAsText(l.idArticulo) + "," +
           data::QuoteAsText(l.idMovimCancela) + "," + data::QuoteTrimmed(l.motivoCancela) + "," + data::QuoteTrimmed(l.articulo) + "," +
           data::QuoteTrimmed(l.atributo1) + "," + data::QuoteTrimmed(l.atributo2) + "," + data::Quote(departamento) + "," +
           data::QuoteAsText(idComponente) + "," + data::QuoteTrimmed(l.articuloBase) + "," +
           data::Quote(l.esComponente ? QStringLiteral("S") : QStringLiteral("N")) + "," +
           data::QuoteAsText(l.cantidad) + "," + data::QuoteAsText(l.precio) + "," + data::QuoteAsText(l.totalNeto) + "," +
           data::QuoteAsText(l.ptjeDescuento) + "," + data::QuoteAsText(l.bonificacion) + "," + data::QuoteAsText(l.valorDescuentos) + "," +
           data::QuoteAsText(l.valorIva) + "," + data::QuoteAsText(l.valorIeps) + "," + data::Quote(iva) + "," +
           data::Quote(ieps) + "," + data::Quote(l.observaciones) + "," + data::QuoteAsText(l.numeroRecibo) +
           "," + data::QuoteTrimmed(l.vendedor1) + "," + data::QuoteTrimmed(l.vendedor2) + "," + data::QuoteAsText(existencia) + "," +
           data::QuoteAsText(existenciaAtributo) + "," + data::QuoteAsText(costoPromedio) + "," + data::QuoteAsText(costoUltimo) + "," +
           data::QuoteAsText(l.cuantosGratis) + ",'0'," + data::QuoteAsText(l.puntos) + "," + data::QuoteAsText(l.ptjeDescuento2) + "," +
           data::QuoteAsText(l.ptjeDescuentoMonedero) + "," + data::QuoteAsText(l.importeDescuentoMonedero) + ")";
}

bool InsertaDetalles(TEscritura& w, const QStringList& filas)
{
    for (qsizetype desde = 0; desde < filas.size(); desde += kRenglonesPorSentencia) {
        const QString sql =
            w.prefijo +
            "insert into movimientos_detalle (id_movimiento, sucursal, id_articulo, "
            "id_movim_cancela, motivo_cancela, codigo_articulo, cod_atributo1, cod_atributo2, "
            "cod_depto, id_componente, cod_articulo_base, es_un_componente, cantidad, precio, "
            "total_neto, ptje_descuento, bonificacion, valor_descuentos, valor_iva, valor_ieps, "
            "codigo_iva, codigo_ieps, observaciones, numero_recibo, cod_vendedor1, cod_vendedor2, "
            "existencia_articulo, existencia_atributo, costo_promedio, costo_ultima_entrada, "
            "cuantos_gratis, cantidad_sin_cargo, puntos, ptje_descuento2, ptje_descuento_monedero, "
            "importe_descuento_monedero) values " +
            filas.mid(desde, kRenglonesPorSentencia).join(QLatin1Char(','));
        if (!w.Ejecuta(sql))
            return false;
    }
    return true;
}

bool InsertaReceta(TEscritura& w, const TMovimiento& m, const TRenglonMovimiento& l)
{
    const TRecetaRenglon& r = *l.receta;
    return w.Ejecuta(
        w.prefijo +
        "insert into movimientos_control_recetas (id_movimiento, sucursal, id_articulo, "
        "cedula_doctor, fecha_receta, lote_recibido, fecha_caducidad, id_receta) values (" +
        data::QuoteAsText(m.idMovimiento) + "," + data::QuoteTrimmed(m.sucursal) + "," + data::QuoteAsText(l.idArticulo) + "," +
        data::QuoteTrimmed(r.cedulaDoctor) + "," +
        data::Quote(r.fechaReceta.isValid() ? r.fechaReceta.toString("yyyy/MM/dd")
                                            : QStringLiteral("1899/12/30")) +
        "," + data::QuoteTrimmed(r.lote) + "," +
        (r.lote.trimmed().isEmpty() && r.fechaCaducidad.isEmpty() ? QStringLiteral("'1899/12/30'")
                                                                  : data::QuoteTrimmed(r.fechaCaducidad)) +
        "," + data::QuoteAsText(r.idReceta) + ")");
}

// The numbering lock's statement: every till of the database queues on the
// general row before reading the last movement, so two readers never hold
// gap locks at the end of movimientos_maestro at once (which InnoDB resolves
// by killing one of them).
QString SqlBloqueoNumeracion(data::Kind tipo)
{
    return data::dialect::LockedSelect(tipo, QStringLiteral("autoinc"), QStringLiteral("generales"),
                                       QString(), data::dialect::LockHint::Range);
}

QString SqlUltimoMovimiento(data::Kind tipo, const QString& sucursal)
{
    // Locking reads see the latest committed rows even inside a caller's
    // transaction that read the table earlier.
    const QString llave =
        " where sucursal=" + data::Quote(sucursal) + " order by id_movimiento desc";
    return data::dialect::LockedSelect(tipo, QStringLiteral("id_movimiento"),
                                       QStringLiteral("movimientos_maestro"), llave,
                                       data::dialect::LockHint::Range, 1);
}

} // namespace

bool BloqueaNumeracion(data::Connection& conexion, int tiempoEspera, QString& error)
{
    data::Query bloqueo(&conexion);
    bloqueo.SetCommandTimeout(tiempoEspera);
    bloqueo.SetSQL(SqlBloqueoNumeracion(conexion.DatabaseKind()));
    const bool ok = bloqueo.Open();
    if (!ok)
        error = bloqueo.LastError();
    bloqueo.Close();
    return ok;
}

bool SiguienteIdMovimiento(data::Connection& conexion, const QString& sucursal, int& id,
                           QString& error, int tiempoEspera)
{
    id = 0;
    error.clear();
    // The lock stays with the caller's transaction until it commits its
    // movement. Without one it would end before the caller's insert, and
    // two tills could take the same id.
    if (!conexion.IsOpen() || !conexion.InTransaction()) {
        error = kSinTransaccion;
        return false;
    }
    if (!BloqueaNumeracion(conexion, tiempoEspera, error))
        return false;
    data::Query q(&conexion);
    q.SetSQL(SqlUltimoMovimiento(conexion.DatabaseKind(), sucursal));
    if (!q.Open()) {
        error = q.LastError();
        return false;
    }
    id = q.IsEmpty() ? 1 : q.FieldByName("id_movimiento").AsInteger() + 1;
    return true;
}

namespace {

// The articles the movements name, read once, and the stock of their lines
// applied in order (the articles marked). Each line keeps the stock and
// costs its rows hold right after it, so that two lines of one article in a
// ticket record -1 and then -2, not -2 twice: the stock reports read a
// line's stock as the stock after that line.
bool PreparaYAplica(TEscritura& w, const std::vector<TMovimiento>& movimientos,
                    TCatalogo& catalogo, std::vector<std::vector<TFoto>>* fotos = nullptr)
{
    bool mueve = false;
    for (const TMovimiento& m : movimientos)
        for (const TRenglonMovimiento& l : m.renglones) {
            if (!l.articulo.isEmpty())
                catalogo.codigos << l.articulo;
            mueve = mueve || l.efecto != TEfectoExistencia::Ninguno;
        }
    catalogo.codigos.removeDuplicates();
    catalogo.codigos.removeAll(QString());
    if (!catalogo.CargaArticulos(w) || !catalogo.CargaExistencias(w, w.sucursal))
        return false;
    if (fotos) {
        fotos->clear();
        fotos->resize(movimientos.size());
    }
    TExistencias existencias{w, catalogo, {}};
    for (size_t i = 0; i < movimientos.size(); ++i)
        for (const TRenglonMovimiento& l : movimientos[i].renglones) {
            if (l.efecto != TEfectoExistencia::Ninguno && !existencias.Aplica(movimientos[i], l))
                return false;
            if (fotos)
                (*fotos)[i].push_back(Foto(catalogo, l));
        }
    if (!mueve)
        return true;
    // what the rows hold was followed line by line; read back, it corrects
    // every line by what the database keeps of the last (the digits of a
    // written number), so that the last line of a row equals its stock
    std::vector<std::vector<TFoto>> finales;
    if (fotos)
        for (const TMovimiento& m : movimientos) {
            finales.emplace_back();
            for (const TRenglonMovimiento& l : m.renglones)
                finales.back().push_back(Foto(catalogo, l));
        }
    if (!existencias.MarcaModificados(w.sucursal) || !catalogo.CargaExistencias(w, w.sucursal))
        return false;
    if (fotos)
        for (size_t i = 0; i < movimientos.size(); ++i)
            for (size_t j = 0; j < movimientos[i].renglones.size(); ++j) {
                const TFoto leida = Foto(catalogo, movimientos[i].renglones[j]);
                const TFoto& fin = finales[i][j];
                TFoto& f = (*fotos)[i][j];
                f.existencia += leida.existencia - fin.existencia;
                f.existenciaAtributo += leida.existenciaAtributo - fin.existenciaAtributo;
                f.costoPromedio += leida.costoPromedio - fin.costoPromedio;
                f.costoUltimo += leida.costoUltimo - fin.costoUltimo;
            }
    return true;
}

} // namespace

bool AplicaExistencias(data::Connection& conexion, const TMovimiento& movimiento, QString& error,
                       const TOpcionesMovimiento& opciones)
{
    error.clear();
    if (!conexion.IsOpen() || !conexion.InTransaction()) {
        error = kSinTransaccion;
        return false;
    }
    TEscritura w{conexion, opciones, error, data::dialect::DatePrefix(conexion.DatabaseKind()),
                 movimiento.sucursal};
    TCatalogo catalogo(conexion.DatabaseKind());
    return PreparaYAplica(w, {movimiento}, catalogo);
}

namespace {

bool Escribe(data::Connection& conexion, std::vector<TMovimiento>& movimientos, QString& error,
             const TOpcionesMovimiento& opciones, bool soloAtributos)
{
    error.clear();
    if (movimientos.empty())
        return true;
    // stock applied outside a transaction would stay when the id is refused
    if (!conexion.IsOpen() || !conexion.InTransaction()) {
        error = kSinTransaccion;
        return false;
    }
    TEscritura w{conexion, opciones, error, data::dialect::DatePrefix(conexion.DatabaseKind()),
                 movimientos.front().sucursal, soloAtributos};
    // stock first; each line keeps the stock and costs as it leaves them
    TCatalogo catalogo(conexion.DatabaseKind());
    std::vector<std::vector<TFoto>> fotos;
    if (!PreparaYAplica(w, movimientos, catalogo, &fotos))
        return false;

    int renglon = 0;
    for (size_t i = 0; i < movimientos.size(); ++i) {
        TMovimiento& m = movimientos[i];
        QString errorId;
        if (!SiguienteIdMovimiento(conexion, m.sucursal, m.idMovimiento, errorId,
                                   opciones.tiempoEspera) ||
            m.idMovimiento <= 0) {
            m.idMovimiento = 0;
            error = QStringLiteral("No se puede recuperar id movimiento");
            return false;
        }
        if (!InsertaMaestro(w, m))
            return false;
        if (opciones.registraMovimientos)
            RegistraMovimientoModificado(conexion, m.sucursal, m.idMovimiento,
                                         QStringLiteral("A"), opciones.bitacora);
        QStringList filas;
        int grupo = 0;
        for (size_t j = 0; j < m.renglones.size(); ++j) {
            TRenglonMovimiento& l = m.renglones[j];
            l.idArticulo = 0;
            if (l.datosDelArticulo && !catalogo.Articulo(l.articulo))
                continue;
            l.idArticulo = ++renglon;
            if (!l.agrupado || grupo == 0)
                grupo = renglon;
            filas << FilaDetalle(m, l, grupo, catalogo, fotos[i][j]);
        }
        if (!InsertaDetalles(w, filas))
            return false;
        for (const TRenglonMovimiento& l : m.renglones)
            if (l.receta && l.idArticulo > 0 && !InsertaReceta(w, m, l))
                return false;
    }
    return true;
}

bool EscribeUno(data::Connection& conexion, TMovimiento& movimiento, QString& error,
                const TOpcionesMovimiento& opciones, bool soloAtributos)
{
    std::vector<TMovimiento> uno{std::move(movimiento)};
    const bool ok = Escribe(conexion, uno, error, opciones, soloAtributos);
    movimiento = std::move(uno.front());
    return ok;
}

} // namespace

bool EscribeMovimientos(data::Connection& conexion, std::vector<TMovimiento>& movimientos,
                        QString& error, const TOpcionesMovimiento& opciones)
{
    return Escribe(conexion, movimientos, error, opciones, false);
}

bool EscribeMovimiento(data::Connection& conexion, TMovimiento& movimiento, QString& error,
                       const TOpcionesMovimiento& opciones)
{
    return EscribeUno(conexion, movimiento, error, opciones, false);
}

bool EscribeTransferenciaAtributos(data::Connection& conexion, TMovimiento& salida,
                                   TMovimiento& entrada, QString& error,
                                   const TOpcionesMovimiento& opciones)
{
    // each header after its own row moved: the exit's line keeps the origin
    // as it leaves it, before the destination moves
    return EscribeUno(conexion, salida, error, opciones, true) &&
           EscribeUno(conexion, entrada, error, opciones, true);
}

// --- set-based movements -------------------------------------------------------------

QString ColumnasTablaRenglones()
{
    return QStringLiteral("sucursal,codigo_articulo,cod_atributo1,cod_atributo2,cod_depto,cantidad,"
                          "codigo_iva,codigo_ieps,existencia_articulo,existencia_atributo,"
                          "costo_promedio,costo_ultima_entrada");
}

bool CreaTablaRenglones(data::Connection& conexion, const QString& nombre, QString& error)
{
    const data::Kind k = conexion.DatabaseKind();
    const auto texto = [k](int n) { return data::dialect::WorkTextColumn(k, n) + " NOT NULL DEFAULT ''"; };
    // MariaDB's float is single precision: quantities and costs would lose
    // their cents and a weighed row its grams; double is SQL Server's float
    const auto numero = [k](const char* c) {
        return QLatin1String(c) + (" " + data::dialect::DoubleType(k)) + " NOT NULL DEFAULT 0";
    };
    const QString columnas =
        "id_articulo " + data::dialect::IdentityType(k) + ", sucursal " + texto(3) +
        ", codigo_articulo " + texto(20) + ", cod_atributo1 " + texto(6) + ", cod_atributo2 " +
        texto(6) + ", cod_depto " + texto(6) + ", " + numero("cantidad") + ", codigo_iva " +
        texto(1) + ", codigo_ieps " + texto(1) + ", " + numero("existencia_articulo") + ", " +
        numero("existencia_atributo") + ", " + numero("costo_promedio") + ", " +
        numero("costo_ultima_entrada") + ", PRIMARY KEY (id_articulo)";
    // a table left by an earlier run of this session goes first
    for (const QString& sql : {data::dialect::DropTemporaryTableIfExists(k, nombre),
                               data::dialect::CreateTemporaryTable(k, nombre, columnas)})
        if (!conexion.Execute(sql)) {
            error = conexion.LastError();
            return false;
        }
    return true;
}

bool BorraTablaRenglones(data::Connection& conexion, const QString& nombre, QString& error)
{
    if (conexion.Execute(data::dialect::DropTemporaryTableIfExists(conexion.DatabaseKind(), nombre)))
        return true;
    error = conexion.LastError();
    return false;
}

bool EscribeMovimientoDeTabla(data::Connection& conexion, TMovimiento& m, const QString& tabla,
                              QString& error, const TOpcionesMovimiento& opciones)
{
    error.clear();
    if (!conexion.IsOpen() || !conexion.InTransaction()) {
        error = kSinTransaccion;
        return false;
    }
    const data::Kind k = conexion.DatabaseKind();
    const QString t = data::dialect::TemporaryTable(k, tabla);
    TEscritura w{conexion, opciones, error, data::dialect::DatePrefix(k), m.sucursal};
    const QString b = data::QuoteTrimmed(m.sucursal);
    const QString d = data::QuoteDateTimeOrZero(m.fechaHora);
    const QString entrada = opciones.campoFechaEntrada, salida = opciones.campoFechaSalida;

    // each row moves by its line: the line and the stock change are one figure
    const QString asigna =
        " SET ae.existencia = ae.existencia + t.cantidad, ae.fecha_hora_actualizacion = " + d +
        ", ae." + entrada + " = case when t.cantidad > 0 then " + d + " else ae." + entrada +
        " end, ae." + salida + " = case when t.cantidad < 0 then " + d + " else ae." + salida + " end";
    const QString une = " ae.cod_articulo = t.codigo_articulo and ae.cod_atributo1 = t.cod_atributo1"
                        " and ae.cod_atributo2 = t.cod_atributo2 and ae.sucursal = " + b +
                        " and t.cantidad <> 0";
    const QString existencias = data::dialect::Pick(
        k, w.prefijo + " UPDATE ae" + asigna + " FROM articulos_existencias ae, " + t + " t WHERE" + une,
        " UPDATE articulos_existencias ae, " + t + " t" + asigna + " WHERE" + une);
    // the article's own row holds the sum of its attribute rows
    const QString suma = "(select cod_articulo, sum(existencia) as existen from articulos_existencias"
                         " where sucursal=" + b + " and cod_atributo1 <> '' and cod_articulo in"
                         " (select codigo_articulo from " + t + " where cod_atributo1 <> '')"
                         " group by cod_articulo) ae2";
    const QString principal = data::dialect::Pick(
        k, " UPDATE ae1 set ae1.existencia= ae2.existen from " + suma + ", articulos_existencias ae1"
               " where ae2.cod_articulo=ae1.cod_articulo and ae1.cod_atributo1='' and ae1.sucursal=" + b,
        " UPDATE articulos_existencias ae1, " + suma + " set ae1.existencia= ae2.existen"
               " where ae2.cod_articulo=ae1.cod_articulo and ae1.cod_atributo1='' and ae1.sucursal=" + b);
    if (!w.Ejecuta(existencias) || !w.Ejecuta(principal))
        return false;

    if (m.idMovimiento <= 0) {
        QString errorId;
        if (!SiguienteIdMovimiento(conexion, m.sucursal, m.idMovimiento, errorId, opciones.tiempoEspera) ||
            m.idMovimiento <= 0) {
            m.idMovimiento = 0;
            error = QStringLiteral("No se puede recuperar id movimiento");
            return false;
        }
    }
    if (!InsertaMaestro(w, m))
        return false;
    const QString n = data::QuoteAsText(m.idMovimiento);
    if (!w.Ejecuta(
            " INSERT INTO movimientos_detalle  (id_movimiento,sucursal,id_articulo,codigo_articulo,"
            "cod_atributo1,cod_atributo2, cod_depto,cod_articulo_base,es_un_componente,id_componente,"
            "codigo_iva,codigo_ieps, cantidad,precio,total_neto,existencia_articulo,existencia_atributo,"
            "costo_promedio,costo_ultima_entrada) SELECT " + n + "," + b +
            ",id_articulo,codigo_articulo,cod_atributo1,cod_atributo2, cod_depto,codigo_articulo,'N',1,"
            "codigo_iva,codigo_ieps, cantidad,costo_ultima_entrada,(cantidad*costo_ultima_entrada),"
            " existencia_articulo, CASE WHEN cod_atributo1 <> '' then existencia_atributo ELSE 0 END"
            " existencia_atributo, costo_promedio,costo_ultima_entrada from " + t))
        return false;
    // A line of an attribute row records its article's stock after it: the
    // article's row as it ends, less what its later lines moved (a line came
    // with its attribute row's own figure)
    const QString despues =
        "(SELECT id_articulo, SUM(cantidad) OVER (PARTITION BY codigo_articulo ORDER BY id_articulo"
        " ROWS BETWEEN 1 FOLLOWING AND UNBOUNDED FOLLOWING) despues FROM " + t +
        " WHERE cod_atributo1 <> '' OR cod_atributo2 <> '') x";
    const QString articulo = " md.existencia_articulo = ae.existencia - COALESCE(x.despues, 0)";
    const QString cuales = " md.id_movimiento = " + n + " AND md.sucursal = " + b +
                           " AND md.id_articulo = x.id_articulo AND ae.cod_articulo = md.codigo_articulo"
                           " AND ae.cod_atributo1 = '' AND ae.cod_atributo2 = '' AND ae.sucursal = " + b;
    if (!w.Ejecuta(data::dialect::Pick(
            k, " UPDATE md SET" + articulo + " FROM movimientos_detalle md, " + despues +
                   ", articulos_existencias ae WHERE" + cuales,
            " UPDATE movimientos_detalle md, " + despues + ", articulos_existencias ae SET" + articulo +
                " WHERE" + cuales)))
        return false;
    if (opciones.registraMovimientos)
        RegistraMovimientoModificado(conexion, m.sucursal, m.idMovimiento, QStringLiteral("A"),
                                     opciones.bitacora);
    // a branch sends its articles to the head office
    const QString matriz = opciones.sucursalMatriz.trimmed();
    if (!matriz.isEmpty() && matriz != m.sucursal.trimmed() &&
        !w.Ejecuta("INSERT INTO concentrador_modificados_articulos (sucursal,cod_articulo,accion_cm)"
                   " SELECT distinct md.sucursal,md.codigo_articulo,'A' from movimientos_detalle md"
                   " where md.id_movimiento=" + n + " and md.sucursal=" + b +
                   " and not exists (select * from concentrador_modificados_articulos c"
                   " where c.cod_articulo=md.codigo_articulo and c.sucursal=md.sucursal)"))
        return false;
    return true;
}

// --- other movement tables ---------------------------------------------------------

bool EscribeMovimientoMonedero(data::Connection& conexion, const TMovimientoMonedero& m,
                               QString& error)
{
    const QString sql =
        data::dialect::DatePrefix(conexion.DatabaseKind()) +
        " insert into movimientos_monedero (id_movimiento,sucursal,fecha,id_monedero,"
        "nombre_opera,importe,saldo,autorizacion,id_opera,modificado) values (" +
        data::QuoteAsText(m.idMovimiento) + "," + data::Quote(m.sucursal) + "," + data::QuoteDateTimeOrZero(m.fecha) + "," +
        data::Quote(m.tarjeta) + "," + data::Quote(m.nombreOpera) + "," + data::QuoteAsText(m.importe) + "," +
        data::QuoteAsText(m.saldo) + "," + data::Quote(m.autorizacion.left(6)) + "," +
        data::Quote(m.idOpera.left(20)) + "," + data::Quote(QStringLiteral("S")) + ")";
    if (conexion.Execute(sql))
        return true;
    error = conexion.LastError();
    return false;
}

bool EscribeMovimientoFactura(data::Connection& conexion, const TMovimientoFactura& f,
                              QString& error)
{
    const QString sql =
        data::dialect::DatePrefix(conexion.DatabaseKind()) +
        " insert into movimientos_facturas (id_movimiento,sucursal,tipo_movimiento,"
        "serie_documento,num_documento,estatus,total_factura,iva_factura,ieps_factura,"
        "cfd_version,cfd_UUID,cfd_fecha,cfd_certificado,cfd_ano_aprobacion,"
        "cfd_num_aprobacion,cfd_sello_cadena,cfd_sello_sat) values (" +
        data::QuoteAsText(f.idMovimiento) + "," + data::Quote(f.sucursal) + "," + data::Quote(f.tipoMovimiento) +
        "," + data::Quote(f.serie.isEmpty() ? QStringLiteral("FAC") : f.serie) + "," +
        data::QuoteAsText(f.numDocumento) + "," + data::Quote(QStringLiteral("N")) + "," + data::QuoteAsText(f.total) + "," +
        data::QuoteAsText(f.iva) + "," + data::QuoteAsText(f.ieps) + "," + data::Quote(f.cfdVersion) + "," +
        data::Quote(f.cfdUUID) + "," + data::Quote(f.cfdFecha) + "," +
        data::Quote(f.cfdCertificado) + "," + data::Quote(f.cfdAnoAprobacion) + "," +
        data::Quote(f.cfdNumAprobacion) + "," + data::Quote(f.cfdSelloCadena) + "," +
        data::Quote(f.cfdSelloSat) + ")";
    if (conexion.Execute(sql))
        return true;
    error = conexion.LastError();
    return false;
}

// --- deleting and recomputing -------------------------------------------------------

bool BorraMovimiento(data::Connection& conexion, const QString& sucursal, int idMovimiento,
                     bool recetas, QString& error)
{
    error.clear();
    if (idMovimiento <= 0)
        return true;
    TOpcionesMovimiento opciones;
    TEscritura w{conexion, opciones, error, QString(), sucursal};
    const QString donde =
        " where id_movimiento=" + data::QuoteAsText(idMovimiento) + " and sucursal=" + data::QuoteTrimmed(sucursal);
    QStringList tablas{"movimientos_detalle", "movimientos_maestro",
                       "concentrador_modificados_movimientos"};
    if (recetas)
        tablas << "movimientos_control_recetas";
    for (const QString& tabla : tablas)
        if (!w.Ejecuta("delete from " + tabla + donde))
            return false;
    return true;
}

double CostoPromedio(double costo, double existencia, double cantidad, double costoEntrada,
                     int decimales)
{
    const double suma = existencia + cantidad;
    const double promedio = suma != 0 ? (existencia * costo + cantidad * costoEntrada) / suma : costo;
    const double nuevo = (promedio >= 0 && existencia >= 0) ? promedio : costoEntrada;
    return decimales >= 0 ? RedondeaDecimales(decimales, nuevo) : nuevo;
}

namespace {

// The running values of one stock row through the recomputation.
struct TSaldo {
    QString a1, a2;
    double factor = 1;
    double existencia = 0, promedio = 0, ultima = 0;
    bool fila = false;       // the row is there
    bool tocado = false;
};

struct TLineaRecalculo {
    int idMovimiento = 0, idArticulo = 0;
    QString a1, a2;
    double cantidad = 0, precio = 0;
    QString afecta;
};

} // namespace

bool RecalculaExistencias(data::Connection& conexion, const QString& sucursal,
                          const QString& articulo, const QDateTime& desde, QString& error,
                          const TOpcionesMovimiento& opciones)
{
    error.clear();
    TEscritura w{conexion, opciones, error, data::dialect::DatePrefix(conexion.DatabaseKind()),
                 sucursal};
    const data::Kind tipo = conexion.DatabaseKind();
    data::Query q(&conexion);
    if (!w.Abre(q, "select inventariable from articulos_maestro where cod_articulo=" +
                       data::Quote(articulo)))
        return false;
    if (q.IsEmpty() || S(q, "inventariable").trimmed() == QLatin1String("N"))
        return true;

    // the rows of the article: (a1, a2) -> saldo; "" x "" is the article's
    QHash<QString, TSaldo> saldos;
    if (!w.Abre(q, "select cod_atributo1, cod_atributo2, existencia, costo_promedio, "
                   "costo_ultima_entrada, piezas_por_empaque from articulos_existencias where "
                   "sucursal=" + data::QuoteTrimmed(sucursal) + " and cod_articulo=" + data::Quote(articulo)))
        return false;
    for (q.First(); !q.Eof(); q.Next()) {
        TSaldo s{S(q, "cod_atributo1"), S(q, "cod_atributo2")};
        s.factor = F(q, "piezas_por_empaque") > 0 ? F(q, "piezas_por_empaque") : 1;
        s.existencia = F(q, "existencia");
        s.promedio = F(q, "costo_promedio");
        s.ultima = F(q, "costo_ultima_entrada");
        s.fila = true;
        saldos.insert(Llave(tipo, articulo, s.a1, s.a2), s);
    }
    auto saldo = [&](const QString& a1, const QString& a2) -> TSaldo& {
        const QString llave = Llave(tipo, articulo, a1, a2);
        auto it = saldos.find(llave);
        if (it == saldos.end())
            it = saldos.insert(llave, TSaldo{a1, a2});
        return *it;
    };
    saldo(QString(), QString()).factor = 1;

    // the lines from the date on, of the types that move stock
    const QString delArticulo = " and md.sucursal=" + data::QuoteTrimmed(sucursal) +
                                " and md.codigo_articulo=" + data::Quote(articulo);
    if (!w.Abre(q, w.prefijo +
                       " select md.id_movimiento, md.id_articulo, md.cod_atributo1, "
                       "md.cod_atributo2, md.cantidad, md.cuantos_gratis, md.precio, "
                       "mt.afecta_costos from movimientos_maestro mm, movimientos_detalle md, "
                       "movimientos_tipos mt where mm.id_movimiento = md.id_movimiento and "
                       "mm.sucursal = md.sucursal and mt.codigo_movimiento = mm.cod_movimiento "
                       "and mt.tipo_movim in ('E','S')" +
                       delArticulo + " and mm.fecha_hora_movim >= " + data::QuoteDateTimeOrZero(desde) +
                       " order by mm.fecha_hora_movim, md.id_movimiento, md.id_articulo"))
        return false;
    std::vector<TLineaRecalculo> lineas;
    for (q.First(); !q.Eof(); q.Next()) {
        TLineaRecalculo l;
        l.idMovimiento = q.FieldByName("id_movimiento").AsInteger();
        l.idArticulo = q.FieldByName("id_articulo").AsInteger();
        if (opciones.usaAtributos) {
            l.a1 = S(q, "cod_atributo1");
            l.a2 = S(q, "cod_atributo2");
        }
        l.cantidad = F(q, "cantidad") + F(q, "cuantos_gratis");
        l.precio = F(q, "precio");
        l.afecta = S(q, "afecta_costos").trimmed();
        lineas.push_back(l);
    }
    if (lineas.empty())
        return true;
    const auto Par = [](const TLineaRecalculo& l) { return !l.a1.isEmpty() || !l.a2.isEmpty(); };
    // every row the walk meets is in the hash before any reference into it
    // is held: an insert may move the entries
    for (const TLineaRecalculo& l : lineas)
        if (Par(l))
            saldo(l.a1, l.a2);
    TSaldo& base = saldo(QString(), QString());

    // where each row starts: the last line before the date, else the row
    // now less what the later lines moved
    const QString antes = " from movimientos_detalle md, movimientos_maestro mm where "
                          "mm.id_movimiento = md.id_movimiento and mm.sucursal = md.sucursal" +
                          delArticulo + " and mm.fecha_hora_movim < " + data::QuoteDateTimeOrZero(desde);
    const QString orden =
        " order by mm.fecha_hora_movim desc, md.id_movimiento desc, md.id_articulo desc";
    const QString columnas = "md.existencia_articulo, md.existencia_atributo, md.costo_promedio, "
                             "md.costo_ultima_entrada";
    auto Ultima = [&](const QString& condicion, bool& hay) {
        hay = false;
        if (!w.Abre(q, w.prefijo + data::dialect::Pick(
                                       tipo, " select top 1 " + columnas + antes + condicion + orden,
                                       " select " + columnas + antes + condicion + orden +
                                           " limit 0,1")))
            return false;
        hay = !q.IsEmpty();
        return true;
    };
    auto DelPar = [](const QString& a1, const QString& a2) {
        return " and md.cod_atributo1=" + data::Quote(a1) + " and md.cod_atributo2=" +
               data::Quote(a2);
    };
    bool hay = false;
    if (!Ultima(QString(), hay))
        return false;
    double movido = 0;
    for (const TLineaRecalculo& l : lineas)
        movido += l.cantidad * (Par(l) ? saldo(l.a1, l.a2).factor : 1);
    const double existenciaInicial = hay ? F(q, "existencia_articulo") : base.existencia - movido;
    QSet<QString> pares;
    for (const TLineaRecalculo& l : lineas)
        pares.insert(Llave(tipo, articulo, l.a1, l.a2));
    pares.insert(Llave(tipo, articulo));
    for (const QString& llave : pares) {
        TSaldo& s = saldos[llave];
        const bool esBase = s.a1.isEmpty() && s.a2.isEmpty();
        if (!Ultima(DelPar(s.a1, s.a2), hay))
            return false;
        if (hay) {
            s.promedio = F(q, "costo_promedio");
            s.ultima = F(q, "costo_ultima_entrada");
            if (!esBase)
                s.existencia = F(q, "existencia_atributo");
        } else if (!esBase) {
            for (const TLineaRecalculo& l : lineas)
                if (l.a1 == s.a1 && l.a2 == s.a2)
                    s.existencia -= l.cantidad;
        }
    }
    base.existencia = existenciaInicial;

    int recorridas = 0;
    for (const TLineaRecalculo& l : lineas) {
        const bool promedia = l.afecta == QLatin1String("A") || l.afecta == QLatin1String("P");
        const bool ultima = (l.afecta == QLatin1String("A") || l.afecta == QLatin1String("U")) &&
                            l.cantidad > 0;
        TSaldo* par = Par(l) ? &saldo(l.a1, l.a2) : nullptr;
        const double factor = par ? par->factor : 1;
        const double costoBase = l.precio / factor;
        if (promedia) {
            base.promedio = CostoPromedio(base.promedio, base.existencia, l.cantidad * factor,
                                          costoBase, opciones.decimalesCosto);
            if (par)
                par->promedio = CostoPromedio(par->promedio, par->existencia, l.cantidad,
                                              l.precio, opciones.decimalesCosto);
        }
        if (ultima) {
            base.ultima = costoBase;
            if (par)
                par->ultima = l.precio;
        }
        base.existencia += l.cantidad * factor;
        base.tocado = true;
        QStringList columnas;
        if (opciones.recalculaExistencia)
            columnas << "existencia_articulo=" + data::QuoteAsText(base.existencia);
        if (par) {
            par->existencia += l.cantidad;
            par->tocado = true;
            if (opciones.recalculaExistencia)
                columnas << "existencia_atributo=" + data::QuoteAsText(par->existencia);
        }
        const TSaldo& costos = par ? *par : base;
        if (opciones.recalculaCostos)
            columnas << "costo_promedio=" + data::QuoteAsText(costos.promedio)
                     << "costo_ultima_entrada=" + data::QuoteAsText(costos.ultima);
        if (!columnas.isEmpty() &&
            !w.Ejecuta("update movimientos_detalle set " + columnas.join(QStringLiteral(", ")) +
                       " where id_movimiento=" + data::QuoteAsText(l.idMovimiento) + " and sucursal=" +
                       data::QuoteTrimmed(sucursal) + " and id_articulo=" + data::QuoteAsText(l.idArticulo)))
            return false;
        ++recorridas;
        if (opciones.avanceRecalculo &&
            (recorridas % 10 == 0 || recorridas == int(lineas.size())))
            opciones.avanceRecalculo(articulo, recorridas, int(lineas.size()));
    }
    for (const TSaldo& s : std::as_const(saldos)) {
        if (!s.tocado || !s.fila)
            continue;
        QStringList columnas;
        if (opciones.recalculaCostos)
            columnas << "costo_promedio=" + data::QuoteAsText(s.promedio)
                     << "costo_ultima_entrada=" + data::QuoteAsText(s.ultima);
        if (opciones.recalculaExistencia)
            columnas << "existencia=" + data::QuoteAsText(s.existencia);
        if (!columnas.isEmpty() &&
            !w.Ejecuta(w.prefijo + " update articulos_existencias set " +
                       columnas.join(QStringLiteral(", ")) + " where cod_articulo=" +
                       data::Quote(articulo) + " and cod_atributo1=" + data::Quote(s.a1) +
                       " and cod_atributo2=" + data::Quote(s.a2) + " and sucursal=" +
                       data::QuoteTrimmed(sucursal)))
            return false;
    }
    return true;
}

} // namespace movimientos
