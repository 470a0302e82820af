// Cut records: cortes_resumen and cortes_detalle, on the posting connection.
#include <QVariant>
#include <algorithm>
#include <iterator>

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsNumeros.h"
#include "core/util/CvnUtilsTextoSQL.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "pos/cut/CvnCorte.h"
#include "pos/cut/CvnCorteInterno.h"
#include "pos/sale/CvnDMVentas.h"

namespace corte {

data::Connection& Conexion() { return *DMComun->Conexion0(); }

bool Ejecuta(const QString& sql, QString& error, int* filas)
{
    data::Connection& c = Conexion();
    if (c.Execute(sql, filas))
        return true;
    error = c.LastError();
    if (error.isEmpty())
        error = QStringLiteral("No se pudo completar esta operación.");
    return false;
}

bool Abre(data::Query& consulta, const QString& sql, QString& error)
{
    consulta.Close();
    consulta.SetConnection(&Conexion());
    consulta.SetSQL(sql);
    if (consulta.Open())
        return true;
    error = consulta.LastError();
    if (error.isEmpty())
        error = QStringLiteral("No se pudo completar esta operación.");
    return false;
}

bool FechaHoraServidor(QDateTime& fechaHora, QString& error)
{
    data::Query q(&Conexion());
    if (!Abre(q, data::dialect::ServerDateTimeSelect(TipoBase()), error))
        return false;
    fechaHora = q.FieldByName("fecha").AsDateTime();
    if (!fechaHora.isValid()) {
        error = QStringLiteral("No se pudo leer la fecha del servidor");
        return false;
    }
    return true;
}

QString Fecha(const QDateTime& fechaHora)
{
    return fechaHora.isValid() ? data::Quote(fechaHora)
                               : QStringLiteral("'1899/12/30 00:00:00'");
}
QString Num(double valor) { return data::Quote(NumeroATextoSQL(valor)); }
QString Ent(qint64 valor) { return data::QuoteAsText(valor); }
QString Txt(const QString& texto) { return data::Quote(texto.trimmed()); }
QString Prefijo() { return PrefijoFormatoFecha(static_cast<int>(TipoBase())); }

Transaccion::Transaccion() = default;
Transaccion::~Transaccion() { Deshace(); }

bool Transaccion::Inicia(QString& error)
{
    data::Connection& c = Conexion();
    if (c.InTransaction())
        return true;
    if (!c.BeginTrans()) {
        error = c.LastError();
        return false;
    }
    propia_ = true;
    return true;
}

bool Transaccion::Confirma(QString& error)
{
    if (!propia_)
        return true;
    data::Connection& c = Conexion();
    if (!c.CommitTrans()) {
        error = c.LastError();
        Deshace();
        return false;
    }
    propia_ = false;
    return true;
}

void Transaccion::Deshace()
{
    if (!propia_)
        return;
    propia_ = false;
    Conexion().RollbackTrans();
}

bool AbreCorteResumenPropio(const QString& cajero, QChar estatus, int folioCorte,
                            QString& mensaje, const QDateTime& fechaHoraCorte)
{
    QString sql = "select * from cortes_resumen where sucursal=" + Txt(gSucursal);
    if (estatus != QLatin1Char(' ') && !estatus.isNull())
        sql += " and estatus_corte=" + data::Quote(QString(estatus)) +
               " and cajero_corte=" + Txt(cajero) + " and caja_corte=" + Ent(gCaja) +
               " order by sucursal, estatus_corte, cajero_corte";
    else
        sql += " and fecha_hora_corte=" + Fecha(fechaHoraCorte) + " and cajero_corte=" +
               Txt(cajero) + " and folio_corte=" + Ent(folioCorte) +
               " order by sucursal, fecha_hora_corte, cajero_corte, folio_corte";
    data::Query& q = *DMComun->DataCorteResumen;
    if (!Abre(q, Prefijo() + sql, mensaje))
        return false;
    return q.RecordCount() == 1;
}

} // namespace corte

using namespace corte;

bool RegistraCorteResumen(int folio, const QString& cajero, const QString& nombreCajero,
                          const QDateTime& fechaHoraCorte, const QString& estatusProceso,
                          QChar estatusCorte, int caja, int cajon, double fondo,
                          QString& mensaje)
{
    QDateTime fin;
    if (!FechaHoraServidor(fin, mensaje))
        return false;
    const QString sql =
        Prefijo() +
        "insert into cortes_resumen (sucursal, fecha_hora_corte, cajero_corte, folio_corte, "
        "estatus_corte, estatus_proceso, caja_corte, nombre_cajero, fecha_hora_fin_corte, "
        "fondo_inicio, imp_efectivo_en_caja, num_recolecciones_realizo, "
        "num_recolecciones_entrego, imp_recolecciones_realizo, imp_recolecciones_entrego, "
        "total_articulos, total_venta, numero_cajon) values (" +
        Txt(gSucursal) + "," + Fecha(fechaHoraCorte) + "," + Txt(cajero) + "," + Ent(folio) +
        "," + data::Quote(QString(estatusCorte)) + "," + Txt(estatusProceso) + "," + Ent(caja) +
        "," + Txt(nombreCajero) + "," + Fecha(fin) + "," + Num(fondo) + "," + Num(fondo) +
        ",'0','0','0','0','0','0'," + Ent(cajon) + ")";
    return Ejecuta(sql, mensaje);
}

bool ActualizaCorteResumen(const QString& cajero, int folio, const QDateTime& fechaHoraCorte,
                           QChar estatusCorte, const QString& estatusProceso, int caja,
                           const TValoresCorte& v, QString& mensaje)
{
    QString sets;
    const auto agrega = [&](const char* columna, const QString& valor) {
        sets += QLatin1String(columna) + QLatin1Char('=') + valor + QLatin1Char(',');
    };
    if (v.RecoleccionesRealizo)
        agrega("num_recolecciones_realizo", Ent(*v.RecoleccionesRealizo));
    if (v.ImporteRecolecciones)
        agrega("imp_recolecciones_realizo", Num(*v.ImporteRecolecciones));
    if (v.EfectivoEnCaja)
        agrega("imp_efectivo_en_caja", Num(qMax(0.0, *v.EfectivoEnCaja)));
    if (v.TotalArticulos)
        agrega("total_articulos", Num(*v.TotalArticulos));
    if (v.TotalVenta)
        agrega("total_venta", Num(*v.TotalVenta));
    if (v.FondoInicio)
        agrega("fondo_inicio", Num(*v.FondoInicio));
    const QString sql = Prefijo() + "update cortes_resumen set " + sets +
                        "estatus_corte=" + data::Quote(QString(estatusCorte)) +
                        ",estatus_proceso=" + Txt(estatusProceso) + ",caja_corte=" + Ent(caja) +
                        " where sucursal=" + Txt(gSucursal) +
                        " and fecha_hora_corte=" + Fecha(fechaHoraCorte) +
                        " and cajero_corte=" + Txt(cajero) + " and folio_corte=" + Ent(folio);
    int filas = 0;
    if (!Ejecuta(sql, mensaje, &filas))
        return false;
    if (filas > 0)
        return true;
    // an update that changes nothing counts no row: ask whether the cut is there
    data::Query q(&Conexion());
    if (!Abre(q,
              Prefijo() + "select count(*) cuantos from cortes_resumen where sucursal=" +
                  Txt(gSucursal) + " and fecha_hora_corte=" + Fecha(fechaHoraCorte) +
                  " and cajero_corte=" + Txt(cajero) + " and folio_corte=" + Ent(folio),
              mensaje))
        return false;
    if (q.FieldByName("cuantos").AsInteger() < 1) {
        mensaje = "Corte " + QString::number(folio) + " del cajero " + cajero.trimmed() +
                  " no encontrado";
        return false;
    }
    return true;
}

bool RegistraCorteDetalle(const QString& cajero, int folio, int idMovimiento,
                          const QDateTime& fechaHoraCorte, int folioDocumento, int apartado,
                          const QDateTime& fechaHoraMovim, const QString& siglaPago,
                          const QString& codigo, const QString& numDocumento,
                          const QString& autorizacion, const QString& idSeguimiento,
                          const QString& quienAutorizo, double importeVenta, double pesos,
                          double dolares, double tipoCambio, int doctos, int& idPago,
                          QString& mensaje)
{
    const data::DataSet& v = *DMVenta->DataVenta;
    const QString sql =
        Prefijo() +
        "insert into cortes_detalle (sucursal, fecha_hora_corte, cajero_corte, folio_corte, "
        "id_movimiento, fecha_hora_movim, id_pago, sigla_pago, importe_venta, "
        "importe_pago_pesos, importe_pago_dolares, tipo_cambio, cod_movimiento, "
        "folio_movimiento, num_documento, num_autorizacion, quien_autorizo, numero_cliente, "
        "sucursal_cliente, num_apartado, num_doctos_recolectados, id_seguimiento) values (" +
        Txt(gSucursal) + "," + Fecha(fechaHoraCorte) + "," + Txt(cajero) + "," + Ent(folio) +
        "," + Ent(idMovimiento) + "," + Fecha(fechaHoraMovim) + "," + Ent(idPago) + "," +
        Txt(siglaPago) + "," + Num(importeVenta) + "," + Num(pesos) + "," + Num(dolares) + "," +
        Num(tipoCambio) + "," + Txt(codigo) + "," + Ent(folioDocumento) + "," +
        data::Quote(numDocumento) + "," + Txt(autorizacion) + "," + Txt(quienAutorizo) + "," +
        Ent(v.FieldByName("NumeroCliente").AsInteger()) + "," +
        data::Quote(v.FieldByName("SucursalCliente").AsString()) + "," + Ent(apartado) + "," +
        Ent(doctos) + "," + data::Quote(idSeguimiento) + ")";
    if (!Ejecuta(sql, mensaje))
        return false;
    ++idPago;
    return true;
}

bool ActualizaTotalesCorte(const QString& codigo, bool& avisoRecoleccion, QString& mensaje,
                           double efectivo, double articulos, double importeVenta)
{
    avisoRecoleccion = false;
    const data::DataSet& v = *DMVenta->DataVenta;
    const QString cajero = v.FieldByName("Cajero").AsString().trimmed();
    if (!AbreCorteResumenPropio(cajero, QLatin1Char(' '), gFolioCorte, mensaje,
                                gFechaHoraCorte)) {
        if (mensaje.isEmpty())
            mensaje = "Corte " + QString::number(gFolioCorte) + " del cajero " + cajero +
                      " no encontrado";
        return false;
    }
    const data::Query& c = *DMComun->DataCorteResumen;
    TValoresCorte valores;
    const double efectivoCaja = c.FieldByName("imp_efectivo_en_caja").AsFloat() + efectivo;
    valores.EfectivoEnCaja = efectivoCaja;
    const QString cod = codigo.trimmed();
    if (cod == QLatin1String("REC")) {
        valores.RecoleccionesRealizo = c.FieldByName("num_recolecciones_realizo").AsInteger() + 1;
        valores.ImporteRecolecciones = c.FieldByName("imp_recolecciones_realizo").AsFloat() - efectivo;
    } else if (cod != QLatin1String("CDO") && cod != QLatin1String("FOIA") &&
               cod != QLatin1String("FOIR")) {
        const double recibido =
            v.FieldByName("TotalRecibido").AsFloat() + v.FieldByName("AnticipoPagado").AsFloat();
        if (RedondeaMultiplo(recibido, 0.01) >= RedondeaMultiplo(v.FieldByName("Total").AsFloat(), 0.01)) {
            const bool entrada =
                DMComun->DataTipoMov->FieldByName("tipo_movim").AsString().trimmed() == "E";
            const double signo = entrada ? -1 : 1;
            valores.TotalArticulos = c.FieldByName("total_articulos").AsFloat() + signo * articulos;
            valores.TotalVenta = c.FieldByName("total_venta").AsFloat() + signo * importeVenta;
        }
    }
    if (!ActualizaCorteResumen(cajero, gFolioCorte, gFechaHoraCorte, QLatin1Char('A'),
                               QStringLiteral("VP"), gCaja, valores, mensaje))
        return false;
    const double tope = DMComun->DataGenerales->FieldByName("tope_aviso_recoleccion").AsFloat();
    avisoRecoleccion = tope > 0 && tope <= efectivoCaja;
    return true;
}

namespace {

QString CondicionCorte(const QString& cajero, int folio, const QDateTime& fechaHoraCorte)
{
    return " where sucursal=" + Txt(gSucursal) + " and fecha_hora_corte=" + Fecha(fechaHoraCorte) +
           " and cajero_corte=" + Txt(cajero) + " and folio_corte=" + Ent(folio);
}

} // namespace

void AcumulaPorEntregar(const QString& cajero, int folio, const QDateTime& fechaHoraCorte)
{
    data::Query& d = *DMComun->DataCorteDetalle;
    QString error;
    if (!Abre(d,
              Prefijo() + "select * from cortes_detalle" +
                  CondicionCorte(cajero, folio, fechaHoraCorte) +
                  " order by sucursal, fecha_hora_corte, cajero_corte, folio_corte",
              error)) {
        MuestraAviso(false, true, error);
        return;
    }
    data::DataSet& fp = *DMVenta->DataFormasPago;
    for (d.First(); !d.Eof(); d.Next()) {
        const QString codigo = d.FieldByName("cod_movimiento").AsString().trimmed();
        if (codigo == QLatin1String("FOIA") || codigo == QLatin1String("FOIR"))
            continue;
        if (!fp.Locate("Sigla", d.FieldByName("sigla_pago").AsString().trimmed()))
            continue;
        fp.Edit();
        fp.FieldByName("DoctosPorEntregar")
            .SetAsInteger(fp.FieldByName("DoctosPorEntregar").AsInteger() + 1);
        if (fp.FieldByName("TipoCambio").AsFloat() > 1)
            fp.FieldByName("ImportePorEntregarDolares")
                .SetAsFloat(fp.FieldByName("ImportePorEntregarDolares").AsFloat() +
                            d.FieldByName("importe_pago_dolares").AsFloat());
        else
            fp.FieldByName("ImportePorEntregarPesos")
                .SetAsFloat(fp.FieldByName("ImportePorEntregarPesos").AsFloat() +
                            d.FieldByName("importe_pago_pesos").AsFloat());
        fp.Post();
    }
    fp.First();
}

bool GuardaCorte(const QString& cajero, int folio, int modo, const QDateTime& fechaHoraCorte)
{
    QString mensaje;
    QDateTime fin;
    Transaccion t;
    // the old deliveries go with the new ones or stay: all inside the transaction
    bool ok = FechaHoraServidor(fin, mensaje) && t.Inicia(mensaje) &&
              Ejecuta(Prefijo() + "delete from cortes_entregas" +
                          CondicionCorte(cajero, folio, fechaHoraCorte),
                      mensaje);
    if (ok) {
        AcumulaPorEntregar(cajero, folio, fechaHoraCorte);
        const QString estatus = modo == 1 ? QStringLiteral("A") : QStringLiteral("C");
        ok = Ejecuta(Prefijo() + "update cortes_resumen set estatus_corte=" + data::Quote(estatus) +
                         ", estatus_proceso='CP', fecha_hora_fin_corte=" + Fecha(fin) +
                         ", num_recolecciones_entrego='0', imp_recolecciones_entrego='0'" +
                         CondicionCorte(cajero, folio, fechaHoraCorte),
                     mensaje);
    }
    data::DataSet& fp = *DMVenta->DataFormasPago;
    for (fp.First(); ok && !fp.Eof(); fp.Next()) {
        const QString pregunta = fp.FieldByName("PreguntaImporte").AsString().trimmed();
        if (pregunta != QLatin1String("S") && pregunta != QLatin1String("U"))
            continue;
        const double valores[] = {fp.FieldByName("ImportePorEntregarPesos").AsFloat(),
                                  fp.FieldByName("ImporteEntregadoPesos").AsFloat(),
                                  fp.FieldByName("ImportePorEntregarDolares").AsFloat(),
                                  fp.FieldByName("ImporteEntregadoDolares").AsFloat(),
                                  double(fp.FieldByName("DoctosPorEntregar").AsInteger()),
                                  double(fp.FieldByName("DoctosEntregados").AsInteger())};
        if (std::all_of(std::begin(valores), std::end(valores), [](double x) { return x == 0; }))
            continue;
        ok = Ejecuta(Prefijo() +
                         "insert into cortes_entregas (sucursal, fecha_hora_corte, cajero_corte, "
                         "folio_corte, sigla_pago, num_doctos_por_entregar, num_doctos_entregados, "
                         "imp_por_entregar_pesos, imp_entregado_pesos, imp_por_entregar_dolares, "
                         "imp_entregado_dolares) values (" +
                         Txt(gSucursal) + "," + Fecha(fechaHoraCorte) + "," + Txt(cajero) + "," +
                         Ent(folio) + "," + Txt(fp.FieldByName("Sigla").AsString()) + "," +
                         Ent(qint64(valores[4])) + "," + Ent(qint64(valores[5])) + "," +
                         Num(valores[0]) + "," + Num(valores[1]) + "," + Num(valores[2]) + "," +
                         Num(valores[3]) + ")",
                     mensaje);
    }
    fp.First();
    ok = ok && mensaje.isEmpty() && t.Confirma(mensaje);
    if (ok) {
        QString error;
        AbreCorteResumenPropio(cajero, QLatin1Char(' '), folio, error, fechaHoraCorte);
    } else {
        t.Deshace();
        if (mensaje.isEmpty())
            mensaje = QStringLiteral("No se pudo completar esta operación.");
        MuestraAviso(false, true, mensaje);
    }
    return ok;
}
