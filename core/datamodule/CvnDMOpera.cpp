/*
 * Lookups and small business rules over the store database: printers, the business day, branch
 * reports, tenders, taxes, movement types, receipt codes and invoice file names. Nearly all of it
 * goes through the global DMComun and its named query objects, which are shared, so a lookup
 * replaces the rows its query held before. The usual path is to build the statement with quoted
 * values, run it through AbreConsulta (directly, or by way of AbrePorClave and AbreBusqueda), copy
 * the fields out and close the query. Some queries stay open on return, so check before relying on
 * their rows or reusing them. Where a function tests for a missing DMComun, it falls back to a
 * neutral result such as an empty text, zero or false.
 */
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QSet>
#include <QStringList>

#include "core/datamodule/CvnDMOperaAuditoria.h"
#include "core/datamodule/CvnDMOperaCFD.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/datamodule/CvnDMOperaDia.h"
#include "core/datamodule/CvnDMOperaImpresora.h"
#include "core/datamodule/CvnDMOperaPagos.h"
#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/datamodule/CvnDMOperaSucursales.h"
#include "core/datamodule/CvnDMOperaTiposMov.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaInterno.h"
#include "core/util/CvnLlaveBase.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposImpresora.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsArchivos.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/CvnUtilsTextoSQL.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

namespace dmopera {

// Null when there is no data module, so test the result before using it.
data::Connection* ConexionPrincipal()
{
    return DMComun ? DMComun->Conexion0() : nullptr;
}

void RegistraError(const QString& error, const QString& sql)
{
    MuestraAviso(true, true, TextoErrorParaBitacora(error, sql) + " " + TextoSQLParaBitacora(sql));
}

QString ErrorDe(const QString& texto)
{
    // A failure that brought no text of its own is reported as kSinConexion instead of being
    // passed on empty.
    return texto.isEmpty() ? kSinConexion : texto;
}

// Null covers four cases at once: no data module, no dataset, a dataset that is closed or empty,
// and a column that does not exist. Callers need only one test before reading the setting.
const data::Field* CampoGenerales(const char* campo)
{
    if (!DMComun || !DMComun->DataGenerales || !DMComun->DataGenerales->Active() ||
        DMComun->DataGenerales->IsEmpty())
        return nullptr;
    return DMComun->DataGenerales->FindField(QLatin1String(campo));
}

QString TextoGenerales(const char* campo)
{
    const data::Field* f = CampoGenerales(campo);
    return f ? f->AsString() : QString();
}

// DMComun is dereferenced without a test, so the caller must have checked it. On success q is left
// open for the caller to read and close. On failure the result is false, texto (if given) receives
// the error, and a notice is shown unless aviso is Ninguno; MuestraYRegistra also sets the flag
// handed to AbreConsulta.
bool AbreBusqueda(data::Query& q, const QString& sql, Aviso aviso, QString* texto)
{
    TDMComun& dm = *DMComun;
    // With no connection to give, q keeps the one it already had.
    if (data::Connection* c = dm.Conexion0())
        q.SetConnection(c);
    QString error;
    if (dm.AbreConsulta(false, aviso == Aviso::MuestraYRegistra, q, sql, error))
        return true;
    if (aviso != Aviso::Ninguno)
        MuestraAviso(false, false, error);
    if (texto)
        *texto = error;
    return false;
}

// Only codigo is quoted; tabla and llave go into the statement as they stand, so they must be
// fixed names from the code and not data. The match is by equality on a single column, and true
// means that the statement ran, not that a row was found: callers still test for rows.
bool AbrePorClave(data::Query& q, const char* tabla, const char* llave, const QString& codigo,
                  Aviso aviso, QString* texto)
{
    const QString columna = QString::fromLatin1(llave);
    return AbreBusqueda(q,
                        QStringLiteral("select * from ") + QString::fromLatin1(tabla) + " where " +
                            columna + "=" + data::Quote(codigo) + " order by " + columna,
                        aviso, texto);
}

QString Texto(const data::DataSet& ds, const char* campo)
{
    return ds.FieldByName(QLatin1String(campo)).AsString();
}

// The previous value is saved rather than assumed to be true, so guards can nest: with the flag at
// true, an inner guard saves false and puts false back, and only the outer one restores true.
SinCamposCalculados::SinCamposCalculados() : previo_(gCalculaCamposExistencias)
{
    gCalculaCamposExistencias = false;
}

SinCamposCalculados::~SinCamposCalculados()
{
    gCalculaCamposExistencias = previo_;
}

} // namespace dmopera

using namespace dmopera;

// --- audit --------------------------------------------------------------------

void RegistraAuditoria(qint16 idFuncion, const QString& usuario, const QString& operacion,
                       QString& datos)
{
    if (DMComun)
        DMComun->RegistraAuditoria(idFuncion, usuario, operacion, datos);
}

// --- printers -----------------------------------------------------------------

QString ImpresoraDeEstaCaja(const char* columna)
{
    // An empty result stands for every failure: no data module, a failed query or a register
    // without a row. columna is both the selected column and the field read back, so it must be a
    // plain column name.
    if (!DMComun)
        return {};
    data::Query caja(DMComun->Conexion0());
    QString error;
    if (!DMComun->AbreConsulta(false, false, caja,
                               QStringLiteral("select ") + QLatin1String(columna) +
                                   " from cajas where numero=" + data::QuoteAsText(int(gCaja)),
                               error) ||
        caja.IsEmpty())
        return {};
    return caja.FieldByName(QLatin1String(columna)).AsString().trimmed();
}

// Fills the global gImpresora from one row of impresoras. It returns true only when exactly one
// row matches, and DataImpresoras then stays open on that row.
bool CargaImpresora(const QString& idImpresora)
{
    // Reset before any check, so that after a false result gImpresora holds default values and not
    // the control sequences of the printer loaded earlier.
    gImpresora = impresoras{};
    if (idImpresora.trimmed().isEmpty() || !DMComun)
        return false;
    TDMComun& dm = *DMComun;
    data::Query& q = *dm.DataImpresoras;
    q.Close();
    q.SetConnection(dm.Conexion0());
    QString error;
    if (!dm.AbreConsulta(false, false, q,
                         "select * from impresoras where id_impresora=" +
                             data::Quote(idImpresora) + " order by id_impresora",
                         error)) {
        MuestraAviso(false, false, error);
        return false;
    }
    if (q.RecordCount() != 1)
        return false;

    auto texto = [&q](const char* campo) { return q.FieldByName(campo).AsString(); };
    // Control sequences are stored as text codes and pass through CodigosATexto; names, types and
    // flags are read directly and must not.
    auto secuencia = [&texto](const char* campo) { return CodigosATexto(texto(campo)); };
    impresoras& i = gImpresora;
    i.id_impresora = texto("id_impresora").trimmed();
    i.nombre = texto("nombre").trimmed();
    i.tipo_impresora = texto("tipo_impresora").trimmed();
    i.retorno_de_carro = secuencia("retorno_de_carro");
    i.salto_linea = secuencia("salto_linea");
    i.salto_hoja = secuencia("salto_hoja");
    i.salta_lineas_inicio = secuencia("salta_lineas_inicio");
    i.salta_lineas_final = secuencia("salta_lineas_final");
    i.tipo_letra = secuencia("tipo_letra");
    i.tipo_letra_inicio = secuencia("tipo_letra_inicio");
    i.tipo_letra_fin = secuencia("tipo_letra_fin");
    i.separacion_entre_lineas = secuencia("separacion_entre_lineas");
    i.paso_comprimido = secuencia("paso_comprimido");
    i.lineas_por_pagina = secuencia("lineas_por_pagina");
    i.corta_papel = secuencia("corta_papel");
    i.suelta_hoja = secuencia("suelta_hoja");
    i.reset_impresora = secuencia("reset_impresora");
    // Drawer and scale may name a serial port instead of a byte list.
    i.lectura_bascula = texto("lectura_bascula").toUpper();   // mayúsculas: puerto o bytes de impresora
    // The port test has to come before the conversion, since a port name is kept as text. Here COM
    // may appear anywhere in the value, while the drawer below needs it as the first three
    // characters.
    if (!i.lectura_bascula.contains("COM"))
        i.lectura_bascula = CodigosATexto(i.lectura_bascula);
    i.abre_cajon = texto("abre_cajon").toUpper();   // mayúsculas: puerto o bytes de impresora
    if (i.abre_cajon.left(3) != "COM")
        i.abre_cajon = CodigosATexto(i.abre_cajon);
    i.codigo_barras = secuencia("codigo_barras");
    i.calor_impresora = static_cast<qint16>(q.FieldByName("calor_impresora").AsInteger());
    // Zero counts as not set and becomes 10, so no printer is left with a heat of 0.
    if (i.calor_impresora == 0)
        i.calor_impresora = 10;
    i.columnas = static_cast<qint16>(q.FieldByName("columnas").AsInteger());
    i.vista_previa = texto("vista_previa").trimmed() == "S";
    return true;
}

// --- business day ---------------------------------------------------------------

namespace {

// Midnight is the fallback when the setting is missing or holds no valid date; only the time part
// of the stored value matters.
QTime HoraInicioDia()
{
    const data::Field* f = CampoGenerales("hora_inicio_nuevo_dia");
    const QDateTime valor = f ? f->AsDateTime() : QDateTime();
    return valor.isValid() ? valor.time() : QTime(0, 0);
}

// Midnight means that the business day matches the calendar day, and both adjusting functions
// below treat it as a case apart.
bool EsMedianoche(const QTime& hora)
{
    return hora.msecsSinceStartOfDay() == 0;
}

} // namespace

// Together with AjustaFinDia this turns calendar dates into a business period. With a start hour
// of 06:00, the 15th begins on the 14th at 06:00:01 and ends on the 15th at 06:00:00, so
// consecutive days neither overlap nor leave a second out. The time that came in fechaHora is
// discarded. With a midnight start the value is left untouched, so the caller must already have
// set its time.
void AjustaInicioDia(QDateTime& fechaHora)
{
    const QTime inicio = HoraInicioDia();
    if (EsMedianoche(inicio))
        return;
    // One second past the previous day's start: the period's label shows
    // the start hour itself, and a row at that very second belongs to the
    // day before.
    fechaHora = QDateTime(fechaHora.date().addDays(-1), inicio).addSecs(1);
}

// The date is kept and only the time is replaced: 23:59:59 for a midnight start, otherwise the
// start hour itself, which is the last second of the period. Unlike AjustaInicioDia, it sets the
// time in both cases.
void AjustaFinDia(QDateTime& fechaHora)
{
    const QTime inicio = HoraInicioDia();
    fechaHora = QDateTime(fechaHora.date(), EsMedianoche(inicio) ? QTime(23, 59, 59) : inicio);
}

// --- branch reports --------------------------------------------------------------

bool HayCortesPendientes(const QString& sucursalInicial, const QString& sucursalFinal,
                         const QDateTime& desde, const QDateTime& hasta)
{
    // False means either that nothing is pending or that the check could not be made, so it does
    // not prove that the cuts are complete.
    if (!DMComun)
        return false;
    TDMComun& dm = *DMComun;
    // Worked on a copy because hasta is needed unadjusted further down, for the comparison with
    // desde.
    QDateTime fin = hasta;
    AjustaFinDia(fin);
    data::Query& q = *dm.DataCorteResumen;
    q.Close();
    q.SetConnection(dm.Conexion0());
    // The lower limit is a bare date, so it starts at midnight of desde, while the upper one
    // carries the time set by AjustaFinDia. With a start hour of 06:00 and hasta on the 15th, cuts
    // up to 06:00:00 on the 15th are included.
    const QString sql =
        data::dialect::DatePrefix(TipoBase()) +
            " select * from cortes_resumen where" + " sucursal>=" +
        data::Quote(sucursalInicial) + " and sucursal<=" + data::Quote(sucursalFinal) +
        " and estatus_corte=" + data::Quote("A") + " and fecha_hora_corte>=" +
        data::Quote(desde.toString("yyyy/MM/dd")) + " and fecha_hora_corte<=" +
        data::Quote(fin.toString("yyyy/MM/dd hh:mm:ss")) +
        " order by sucursal,estatus_corte,fecha_hora_corte";
    QString error;
    if (!dm.AbreConsulta(true, false, q, sql, error)) {
        q.Close();
        return false;
    }
    const bool hay = !q.IsEmpty();
    if (hay) {
        // Only the first row is named in the notice; by the sort order it is the earliest pending
        // cut of the lowest branch in the range.
        q.First();
        const QString formato = QStringLiteral("dd mmm yyyy");
        const QString corte = FormateaFechaHora(formato, q.FieldByName("fecha_hora_corte").AsDateTime());
        const QString sucursal = q.FieldByName("sucursal").AsString();
        if (desde.date() != hasta.date())
            MuestraAviso(false, false,
                         "Aún hay cortes pendientes de obtener el " + corte + " Sucursal " + sucursal);
        else
            MuestraAviso(false, false,
                         "Aún hay cortes pendientes de obtener \r\ndel " + corte + " al " +
                             FormateaFechaHora(formato, fin) + " Sucursal " + sucursal);
    }
    q.Close();
    return hay;
}

namespace {

QString TextoDia(const QDate& dia)
{
    return FormateaFechaHora(QStringLiteral("ddmmmyyyy"), QDateTime(dia, QTime(0, 0)));
}

// The report's date column as "yyyy/mm/dd", whether it comes as text or as a date.
QString FechaDeValor(const QVariant& v)
{
    // QDate and QDateTime are formatted here, but text is only trimmed. A text column must
    // therefore already read yyyy/MM/dd, or its days will not match the keys built in
    // LineasFaltantes and will be listed as missing.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString("yyyy/MM/dd");
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString("yyyy/MM/dd");
    return v.isNull() ? QString() : v.toString().trimmed();
}

QString ParFechaSucursal(const QString& fecha, const QString& sucursal)
{
    // The control character 0x1f keeps the two parts apart, so different pairs cannot run together
    // into the same key. The branch is trimmed because fixed-width columns may come padded; both
    // the filling and the searching side build their keys here.
    return fecha + QChar(0x1f) + sucursal.trimmed();
}

// The lines of the days of the period missing from `presentes` (pairs of
// ParFechaSucursal), for each branch of the range.
void LineasFaltantes(const QSet<QString>& presentes, const QString& sucursalInicial,
                     const QString& sucursalFinal, QStringList& lineas, const QDate& desde,
                     const QDate& hasta)
{
    // Walks the period day by day for each branch and writes runs of missing days as ranges. For a
    // period from the 1st to the 5th with rows only on the 1st and the 4th, the 2nd opens the
    // line, the 3rd extends the run, the 4th closes it with " al " and the 3rd, and the 5th is
    // added after the gap. The result reads: branch, 2nd al 3rd, 5th. DMComun must exist, and
    // lineas is appended to, not cleared.
    TDMComun& dm = *DMComun;
    data::Query& sucursales = *dm.qryTemp;
    // The destructor closes the shared query on each way out, including the early return after a
    // failed statement.
    struct Cierra {
        data::Query& q;
        ~Cierra() { q.Close(); }
    } cierra{sucursales};
    sucursales.SetConnection(dm.Conexion0());

    QString error;
    QString sqlSucursales = "SELECT id_sucursal from sucursales";
    // An empty sucursalInicial selects all branches, and sucursalFinal is then ignored.
    if (!sucursalInicial.isEmpty())
        sqlSucursales += " WHERE id_sucursal >= " + data::Quote(sucursalInicial) +
                         " AND id_sucursal <= " + data::Quote(sucursalFinal);
    if (!dm.AbreConsulta(false, false, sucursales, sqlSucursales, error))
        return;

    bool conTitulo = false;
    for (sucursales.First(); !sucursales.Eof(); sucursales.Next()) {
        const QString id = sucursales.FieldByName("id_sucursal").AsString();
        QString linea;
        QString prefijo = "Sucursal " + id + ":   ";
        QString inicio;
        QString union_ = " al ";
        QDate ultimaFaltante;   // none yet
        // Declared outside the loop because cierraRango captures dia and textoDia by reference and
        // is called once more after the loop ends.
        QDate dia;
        QString textoDia;

        // Ends the run of missing days at `dia`: `continua` when `dia` is
        // missing as well.
        auto cierraRango = [&](bool continua) {
            // There is nothing to do when no run is open and the day is present, or when the day
            // is already written in the line. The second test stops the closing call after the
            // loop from writing the last day twice.
            if ((inicio.isEmpty() && !continua) || linea.contains(textoDia))
                return;
            // At least one present day lies between the last missing day and this one, so a new
            // run starts. Closing the previous run emptied union_, so only the day itself is added
            // here; if the next day is missing too, the last branch sets " al " again.
            if (ultimaFaltante.addDays(1) < dia) {
                linea += prefijo + union_ + textoDia + " ";
                inicio.clear();
                union_.clear();
                prefijo.clear();
            } else if (!continua) {
                const QString ultima = TextoDia(ultimaFaltante);
                // A run of a single day is already in the line as its own start, so only the
                // separator is added; a longer run gets " al " and its last day.
                if (linea.contains(ultima))
                    linea += prefijo + ", ";
                else
                    linea += prefijo + union_ + ultima + ", ";
                inicio.clear();
                union_.clear();
                prefijo.clear();
            } else {
                // The run goes on: nothing is written yet, because its end is known only when a
                // present day or the end of the period arrives.
                inicio = textoDia;
                union_ = " al ";
            }
        };

        for (dia = desde; dia.isValid() && dia <= hasta; dia = dia.addDays(1)) {
            textoDia = TextoDia(dia);
            const bool presente = presentes.contains(ParFechaSucursal(dia.toString("yyyy/MM/dd"), id));
            if (presente) {
                cierraRango(false);
            } else if (!ultimaFaltante.isValid()) {
                // First missing day of the branch. It is written at once together with the branch
                // prefix, which is then emptied so that it appears only once per line.
                inicio = textoDia;
                linea += prefijo + textoDia;
                prefijo.clear();
            } else {
                cierraRango(true);
            }
            // Updated after cierraRango, which needs the previous missing day to tell a gap from a
            // run that continues.
            if (!presente)
                ultimaFaltante = dia;
        }
        // A branch with no missing days gets no line, and the title waits for the first real line,
        // so a complete report leaves lineas empty.
        if (linea.isEmpty())
            continue;
        // closing after the last day, with that day
        dia = hasta;
        textoDia = TextoDia(dia);
        cierraRango(false);
        linea += prefijo + union_ + inicio;
        // a run closed by the last day leaves its separator with nothing after it
        while (linea.endsWith(QLatin1Char(' ')) || linea.endsWith(QLatin1Char(',')))
            linea.chop(1);
        if (!conTitulo) {
            lineas << "Sucursales y Fechas NO Consideradas en el reporte";
            conTitulo = true;
        }
        lineas << linea;
    }
}

} // namespace

void ListaFechasFaltantes(const data::Fragment& sql, const QString& sucursalInicial,
                          const QString& sucursalFinal, QStringList& lineas, const QDate& desde,
                          const QDate& hasta, bool registraError)
{
    // Cleared before any check, so a failure leaves an empty list and not the result of an earlier
    // call.
    lineas.clear();
    if (!DMComun)
        return;
    TDMComun& dm = *DMComun;
    data::Query& datos = *dm.QryTemp1;
    struct Cierra {
        data::Query& q;
        ~Cierra() { q.Close(); }
    } cierra{datos};
    datos.SetConnection(dm.Conexion0());

    QString error;
    // A report without rows gives no lines at all instead of listing the whole period as missing.
    // The statement must return the columns fecha and sucursal, which are read by name below.
    if (sql.IsEmpty() || !dm.AbreConsulta(false, registraError, datos, sql.Sql(), error) ||
        datos.IsEmpty())
        return;
    // A set, because the report may hold many rows for the same day and branch and only their
    // presence counts.
    QSet<QString> presentes;
    for (datos.First(); !datos.Eof(); datos.Next())
        presentes.insert(ParFechaSucursal(FechaDeValor(datos.FieldByName("fecha").AsVariant()),
                                          datos.FieldByName("sucursal").AsString()));
    datos.Close();
    LineasFaltantes(presentes, sucursalInicial, sucursalFinal, lineas, desde, hasta);
}

bool ListaFechasFaltantes(const data::DataSet& filas, const QString& campoFecha,
                          const QString& campoSucursal, const QString& sucursalInicial,
                          const QString& sucursalFinal, QStringList& lineas, const QDate& desde,
                          const QDate& hasta)
{
    lineas.clear();
    const data::Field* fecha = filas.FindField(campoFecha);
    const data::Field* sucursal = filas.FindField(campoSucursal);
    // False is kept for a missing data module or column; a report without rows returns true with
    // an empty list, as there is nothing to compare.
    if (!DMComun || !fecha || !sucursal)
        return false;
    if (filas.IsEmpty())
        return true;
    QSet<QString> presentes;
    // the rows come by date: a day of a branch is written out once, not for
    // each of its rows
    QVariant anterior, anteriorSucursal;
    for (int fila = 0, n = filas.RecordCount(); fila < n; ++fila) {
        const QVariant v = filas.RowValue(fila, fecha->Index());
        const QVariant s = filas.RowValue(fila, sucursal->Index());
        // Only date-time values take this shortcut. Text and plain dates are inserted row by row,
        // with the same result, since the set drops repeats.
        const bool mismoDia = fila > 0 && v.typeId() == QMetaType::QDateTime &&
                              anterior.typeId() == QMetaType::QDateTime &&
                              v.toDateTime().date() == anterior.toDateTime().date();
        // The branch is compared too: two branches with rows on the same day are two separate
        // pairs.
        if (!mismoDia || s != anteriorSucursal)
            presentes.insert(ParFechaSucursal(FechaDeValor(v), s.toString()));
        anterior = v;
        anteriorSucursal = s;
    }
    LineasFaltantes(presentes, sucursalInicial, sucursalFinal, lineas, desde, hasta);
    return true;
}

// Both sums start at 0 and keep that value when their query fails, so test error before using
// them. error is written only on failure and is not cleared here, so the caller must pass it in
// empty.
void SumasMonedero(const QString& sucursalInicial, const QString& sucursalFinal, quint8 modo,
                   const QDateTime& desde, const QDateTime& hasta, const QString& cajero,
                   int folioCorte, QString& error, double& sumaCargos, double& sumaPromociones)
{
    sumaCargos = 0;
    sumaPromociones = 0;
    if (!gUsaMonedero || !DMComun)
        return;
    TDMComun& dm = *DMComun;
    // MySQL takes "sum (" for a function of the database, not the aggregate.
    const QString suma =
        data::dialect::Pick(TipoBase(), QStringLiteral("select sum (importe) importe"),
                            QStringLiteral("select sum(importe) importe"));
    // The branch limits go on the master table; the join matches sucursal as well as
    // id_movimiento, so a number used in two branches does not pair rows of one with rows of the
    // other.
    const QString sucursales = " and mm.sucursal>=" + data::Quote(sucursalInicial) +
                               " and mm.sucursal<=" + data::Quote(sucursalFinal);
    const QString base = data::dialect::DatePrefix(TipoBase()) +
                             suma + " from movimientos_maestro mm, movimientos_monedero md" +
                         " where mm.id_movimiento=md.id_movimiento and mm.sucursal=md.sucursal" +
                         sucursales;
    const QString basePromociones =
        data::dialect::DatePrefix(TipoBase()) +
            suma + " from movimientos_maestro mm, movimientos_monedero md " +
        " where mm.id_movimiento=md.id_movimiento and mm.sucursal=md.sucursal" + sucursales;
    const QString formato = QStringLiteral("yyyy/MM/dd hh:mm:ss");
    QString filtro;
    // Mode 2 takes the cuts whose time lies between desde and hasta, both included. Any other mode
    // takes one single cut, identified by its exact time in desde, the cashier and the folio;
    // hasta is then unused.
    if (modo == 2)
        filtro = " and fecha_hora_corte>=" + data::Quote(desde.toString(formato)) +
                 " and fecha_hora_corte<=" + data::Quote(hasta.toString(formato));
    else
        filtro = " and fecha_hora_corte=" + data::Quote(desde.toString(formato)) +
                 " and cajero_corte=" + data::Quote(cajero.trimmed()) +
                 " and folio_corte=" + data::QuoteAsText(folioCorte);
    // The parentheses are needed: without them the or would bind more loosely than the preceding
    // and conditions, and rows from other branches or cuts would be added.
    const QString cargos = " and (md.nombre_opera=" + data::Quote("ACTIVACION") +
                           " or md.nombre_opera=" + data::Quote("RECARGA") +
                           " or md.nombre_opera=" + data::Quote("DEVOLUCION") + ")";
    const QString promociones = " and (md.nombre_opera=" + data::Quote("PROMOCION") +
                                " or md.nombre_opera=" + data::Quote("CANCELACION") + ")";

    data::Query& q = *dm.qryCorte;
    q.SetConnection(dm.Conexion0());
    // the first failure is the one reported
    bool fallo = false;
    // Runs one sum on the shared query and closes it afterwards, so the second sum can reuse it.
    // The second sum is still attempted when the first one fails.
    auto sumaDe = [&](const QString& sql, double& resultado) {
        QString e;
        if (dm.AbreConsulta(false, false, q, sql, e)) {
            if (!q.IsEmpty())
                resultado = q.FieldByName("importe").AsFloat();
        } else if (!fallo) {
            error = e;
            fallo = true;
        }
        q.Close();
    };
    sumaDe(base + filtro + cargos, sumaCargos);
    sumaDe(basePromociones + filtro + promociones, sumaPromociones);
}

// --- tenders and taxes ---------------------------------------------------------------------

namespace {

// DataPagos on the tender; true when exactly one row. The caller closes it.
bool LeeFormaPago(const QString& codigo)
{
    // DataPagos stays open even when the result is false because of the row count, which is why
    // the callers close it on both outcomes.
    if (Vacio(codigo) || !DMComun)
        return false;
    data::Query& q = *DMComun->DataPagos;
    return AbrePorClave(q, "pagos", "cod_pago", codigo, Aviso::Ninguno) && q.RecordCount() == 1;
}

void CierraPagos()
{
    if (DMComun)
        DMComun->DataPagos->Close();
}

} // namespace

void DescripcionFormaPago(const QString& codigo, QString& descripcion)
{
    // The code itself is the fallback, so an unknown tender still shows something that identifies
    // it.
    descripcion = codigo;
    if (LeeFormaPago(codigo))
        descripcion = Texto(*DMComun->DataPagos, "descripcion");
    CierraPagos();
}

void TipoCambioFormaPago(const QString& codigo, double& tipoCambio)
{
    // The rate falls back to 1 for an unknown tender and also for a stored rate of 0, so amounts
    // multiplied or divided by it stay usable.
    tipoCambio = 1;
    if (LeeFormaPago(codigo)) {
        const double valor = DMComun->DataPagos->FieldByName("tipo_cambio").AsFloat();
        if (valor != 0)
            tipoCambio = valor;
    }
    CierraPagos();
}

bool EsTarjetaCredito(const QString& codigo)
{
    // The answer is worked out before closing, because the field is read from the open row.
    const bool es = LeeFormaPago(codigo) && EsSi(Texto(*DMComun->DataPagos, "es_tarjeta_credito"));
    CierraPagos();
    return es;
}

bool FijaTipoCambio(const QString& codigo, QString& error, double tipoCambio)
{
    if (!DMComun) {
        error = kSinConexion;
        return false;
    }
    QString fallo;
    if (DMComun->EjecutaSQL(false, false,
                            data::dialect::DatePrefix(TipoBase()) +
                                " update pagos set " + " tipo_cambio=" +
                                data::QuoteAsText(tipoCambio) +
                                " where cod_pago=" + data::Quote(codigo),
                            fallo))
        return true;
    error = fallo;
    return false;
}

void PorcentajesImpuestos(const QString& impuesto1, const QString& impuesto2, double& porcentaje1,
                          double& porcentaje2)
{
    // Both taxes are read from the same DataImpuestos, so each percentage must be taken straight
    // after its own search and before the next one. A tax that is not found counts as 0.
    porcentaje1 = BuscaImpuesto(impuesto1)
                      ? DMComun->DataImpuestos->FieldByName("porcentaje").AsFloat()
                      : 0;
    porcentaje2 = BuscaImpuesto(impuesto2)
                      ? DMComun->DataImpuestos->FieldByName("porcentaje").AsFloat()
                      : 0;
}

// --- movement types ----------------------------------------------------------------------------

bool LeeTipoMovimiento(bool muestraMensaje, const QString& codigo, QString& tipoOperacion,
                       QString& descripcion, QString& tipoMovim)
{
    // The three outputs are cleared first, so they are empty whenever the result is false. The
    // search uses qryTemp, the same query that LineasFaltantes walks, so this must not be called
    // from inside that loop.
    tipoOperacion.clear();
    descripcion.clear();
    tipoMovim.clear();
    QString mensaje = "Tipo de movimiento " + codigo + " no existente";
    bool encontrado = false;
    if (!Vacio(codigo) && DMComun) {
        data::Query& q = *DMComun->qryTemp;
        QString error;
        if (!AbrePorClave(q, "movimientos_tipos", "codigo_movimiento", codigo, Aviso::Ninguno,
                          &error)) {
            // A database failure is shown even when muestraMensaje is false; that flag governs
            // only the final notice, which then carries the error in place of the not-found text.
            MuestraAviso(true, true, error);
            mensaje = error;
        } else if (!q.IsEmpty()) {
            encontrado = true;
            tipoOperacion = Texto(q, "tipo_de_operacion");
            descripcion = Texto(q, "descripcion");
            tipoMovim = Texto(q, "tipo_movim");
        }
    }
    if (!encontrado && muestraMensaje)
        MuestraAviso(false, false, mensaje);
    return encontrado;
}

namespace {

// tipo_de_operacion and tipo_movim of the current movement type.
bool TipoMovimientoActual(QString& operacion, QString& movim, QString* salidaSinPago = nullptr)
{
    // On false the output texts are left as they came. The row is whichever one DataTipoMov is on
    // at the moment, so the movement type must have been located beforehand.
    if (!DMComun || !DMComun->DataTipoMov->Active() || DMComun->DataTipoMov->IsEmpty())
        return false;
    const data::DataSet& t = *DMComun->DataTipoMov;
    operacion = Texto(t, "tipo_de_operacion").trimmed();
    movim = Texto(t, "tipo_movim").trimmed();
    if (salidaSinPago)
        *salidaSinPago = Texto(t, "salida_sin_pago").trimmed();
    return true;
}

} // namespace

bool OperacionConEntrada()
{
    QString operacion, movim;
    if (!TipoMovimientoActual(operacion, movim))
        return false;
    // Both conditions must hold: one of these operations and also a movement marked E. With no
    // current movement type the answer is false.
    static const QStringList conEntrada = {"A", "B", "J", "O", "V"};
    return conEntrada.contains(operacion) && movim == QLatin1String("E");
}

bool PermiteSalirSinPagar()
{
    QString operacion, movim, salida;
    if (!TipoMovimientoActual(operacion, movim, &salida))
        return false;
    // Requires operation V or J, movement N and the flag S together; a missing movement type does
    // not allow it.
    return (operacion == QLatin1String("V") || operacion == QLatin1String("J")) &&
           movim == QLatin1String("N") && salida == QLatin1String("S");
}

// --- parameters and small rules --------------------------------------------------------------

bool PreciosIncluyenImpuesto()
{
    return EsSi(TextoGenerales("precios_con_impuesto_incluido"));
}

bool CostosIncluyenImpuesto()
{
    return EsSi(TextoGenerales("costos_con_impuesto_incluido"));
}

namespace {
const QStringList& MarcasKit()
{
    // The one list behind both TieneComponentes and CondicionKit, so the check in memory and the
    // filter in SQL accept the same marks. Add a new mark here and nowhere else.
    static const QStringList marcas{QStringLiteral("I"), QStringLiteral("P"), QStringLiteral("S")};
    return marcas;
}
} // namespace

// The mark in any case, as the database compares it in the searches.
bool TieneComponentes(const QString& tipo)
{
    return MarcasKit().contains(LlaveComoBase(tipo));
}

QString CondicionKit(const QString& columna)
{
    // columna is inserted as it stands, so it may carry a table alias, but it must be a name fixed
    // in the code.
    return columna + " in (" + data::QuoteList(MarcasKit()) + ")";
}

// codigo is both input and output: it keeps the caller's value when the register has no open row,
// when the mode is none of A, B and L, or when the search finds nothing.
void CodigoAImprimir(const QString& llave, QString& codigo)
{
    if (!DMComun || !DMComun->DataCajas->Active() || DMComun->DataCajas->IsEmpty())
        return;
    TDMComun& dm = *DMComun;
    const QString modo = Texto(*dm.DataCajas, "codigo_imprimir").trimmed();
    QString error;
    if (modo == QLatin1String("A")) {
        codigo = llave;
    } else if (modo == QLatin1String("B")) {
        QString articulo, atributo1, atributo2;
        dm.SeparaLlaveArticulo(llave, articulo, atributo1, atributo2);
        // The guard lives until the end of the branch, so calculated fields stay off both for the
        // search and for reading the row.
        SinCamposCalculados sinCalculos;
        if (dm.LocalizaExistencia(articulo, atributo1, atributo2, QString(), gSucursal, error))
            codigo = Texto(*dm.DataExistencias, "cod_barras");
    } else if (modo == QLatin1String("L")) {
        SinCamposCalculados sinCalculos;
        if (dm.LocalizaArticulo(llave, QString(), QString(), error))
            codigo = Texto(*dm.DataArticulos, "cod_alterno");
    }
}

namespace {

// Characters 3 to 12 of a receipt code with that prefix, as a number.
int NumeroDeRecibo(const QString& codigo, QLatin1String prefijo)
{
    // At least 12 characters are required. With prefix 24, "240000001234" gives "0000001234" and
    // so 1234; a thirteenth character is ignored. Zero means that this is not such a receipt, and
    // it is also the result for digits beyond the range of int, such as 9999999999.
    if (codigo.size() <= 11 || !codigo.startsWith(prefijo))
        return 0;
    bool ok = false;
    const int numero = codigo.mid(2, 10).trimmed().toInt(&ok);
    return ok ? numero : 0;
}

} // namespace

void FolioMostradorDeCodigo(const QString& codigo, int& numero)
{
    numero = NumeroDeRecibo(codigo, QLatin1String("24"));
}

void OrdenServicioDeCodigo(const QString& codigo, int& numero)
{
    numero = NumeroDeRecibo(codigo, QLatin1String("25"));
}

// --- electronic-invoice files ---------------------------------------------------------------------

namespace {

// cfd_directorio_archivos of this branch. QrySucursales may hold another
// branch's row after a check of that branch: it is read again then.
QString DirectorioBaseCFD()
{
    if (!DMComun)
        return QString();
    TDMComun& dm = *DMComun;
    data::Query& q = *dm.QrySucursales;
    // Both ids are trimmed before comparing, so padding alone does not cause another read. The
    // query is left open on this branch, which lets later calls skip the database.
    if (!q.Active() || q.IsEmpty() ||
        Texto(q, "id_sucursal").trimmed() != gSucursal.trimmed()) {
        AbreBusqueda(q, "select * from sucursales where id_sucursal=" + data::Quote(gSucursal),
                     Aviso::Ninguno);
        if (!q.Active() || q.IsEmpty())
            return QString();
    }
    QString base = Texto(q, "cfd_directorio_archivos");
    NormalizaRuta(base);
    return base;
}

// Letters, digits, '-', '_' and '&' (tax ids carry it) are kept; anything
// else, path separators and dots above all, becomes '_'.
QString ParteNombreSegura(const QString& texto)
{
    // The length after trimming does not change, since each rejected character is replaced by one
    // underscore: "A/1.x" becomes "A_1_x".
    QString r = texto.trimmed();
    for (QChar& c : r) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_') &&
            c != QLatin1Char('&'))
            c = QLatin1Char('_');
    }
    return r;
}

} // namespace

void DirectorioCFD(QString& directorio, const QDate& fecha)
{
    // Names are appended to the folder: it always ends with its separator.
    QString base = DirectorioBaseCFD();
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    // The base folder is the result until the month folder is known to exist, so a failure to
    // create either level still leaves a folder to write to. With base /cfd and a date in March
    // 2024, the usual result is /cfd/2024/03/.
    directorio = base;
    const QString ano = base + fecha.toString(QStringLiteral("yyyy")) + QLatin1Char('/');
    const QString mes = ano + fecha.toString(QStringLiteral("MM")) + QLatin1Char('/');
    QDir dir;
    if (dir.exists(mes)) {
        directorio = mes;
        return;
    }
    // mkdir creates a single level, so the year folder has to exist before the month folder is
    // attempted.
    if (!dir.exists(ano) && !dir.mkdir(ano))
        return;
    if (dir.mkdir(mes))
        directorio = mes;
}

void NombreArchivoCFD(const QString& prefijo, const QString& serie, int folio, const QDate& fecha,
                      const QDate& fechaCancela, const QString& rfc, const QString& extension,
                      const QString& serieCancela, int folioCancela, QString& archivo)
{
    QString directorio;
    // The folder always follows the date of the document, also for a cancellation, so both files
    // end up in the same month. Asking for a name can therefore create folders on disk.
    DirectorioCFD(directorio, fecha);
    const QString dia = fecha.toString(QStringLiteral("yyyyMMdd"));
    // Give the extension without its dot: the dot is added below, and one that came in the text
    // would turn into an underscore.
    const QString extensionSegura = ParteNombreSegura(extension);
    const QString documento = ParteNombreSegura(serie) + QString::number(folio);
    // With prefix F, series A, folio 12, the date 2024-03-05, the tax id RFC1 and extension xml,
    // the name is FA12_20240305_RFC1.xml.
    if (folioCancela <= 0) {
        archivo = directorio + ParteNombreSegura(prefijo) + documento + "_" + dia + "_" +
                  ParteNombreSegura(rfc) + "." + extensionSegura;
        return;
    }
    // A positive folioCancela puts the cancelling document first and the cancelled one after the
    // marker. Series N and folio 7 dated 2024-03-09, cancelling the document above, give
    // FN7_20240309_RFC1_Cancelada_A12_20240305.xml.
    archivo = directorio + ParteNombreSegura(prefijo) + ParteNombreSegura(serieCancela) +
              QString::number(folioCancela) + "_" +
              fechaCancela.toString(QStringLiteral("yyyyMMdd")) + "_" + ParteNombreSegura(rfc) +
              "_Cancelada_" + documento + "_" + dia + "." + extensionSegura;
}
