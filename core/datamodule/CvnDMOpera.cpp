#include "core/datamodule/CvnDMOpera.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QSet>
#include <QStringList>
#include <climits>
#include <memory>
#include <cmath>

#include "core/dialogs/CvnAvisos.h"
#include "core/search/CvnBuscaAtributo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/startup/CvnTipos.h"
#include "core/util/CvnUtils.h"
#include "platform/data/Command.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

namespace {

const QString kSinConexion = QStringLiteral("Sin conexión a la base de datos");

data::Connection* ConexionPrincipal()
{
    return DMComun ? DMComun->Conexion0() : nullptr;
}

QString Prefijo()
{
    return PrefijoFormatoFecha(gTipoBaseDatos);
}

// A failing statement as AbreConsulta logs it.
void RegistraError(const QString& error, const QString& sql)
{
    MuestraAviso(true, true, error + " " + TextoSQLParaBitacora(sql));
}

QString ErrorDe(const QString& texto)
{
    return texto.isEmpty() ? kSinConexion : texto;
}

} // namespace

// --- audit --------------------------------------------------------------------

void RegistraAuditoria(qint16 idFuncion, const QString& usuario, const QString& operacion,
                       QString& datos)
{
    if (DMComun)
        DMComun->RegistraAuditoria(idFuncion, usuario, operacion, datos);
}

// --- printers -----------------------------------------------------------------

bool CargaImpresora(const QString& idImpresora)
{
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
    i.lectura_bascula = texto("lectura_bascula").toUpper();
    if (!i.lectura_bascula.contains("COM"))
        i.lectura_bascula = CodigosATexto(i.lectura_bascula);
    i.abre_cajon = texto("abre_cajon").toUpper();
    if (i.abre_cajon.left(3) != "COM")
        i.abre_cajon = CodigosATexto(i.abre_cajon);
    i.codigo_barras = secuencia("codigo_barras");
    i.calor_impresora = static_cast<qint16>(q.FieldByName("calor_impresora").AsInteger());
    if (i.calor_impresora == 0)
        i.calor_impresora = 10;
    i.columnas = static_cast<qint16>(q.FieldByName("columnas").AsInteger());
    i.vista_previa = texto("vista_previa").trimmed() == "S";
    return true;
}

// --- folios -------------------------------------------------------------------

namespace {

bool EsMySQL(const data::Connection& conexion)
{
    return conexion.DatabaseKind() == data::Kind::MySql;
}

QString CondicionFolio(const QString& serie, quint8 caja)
{
    return " where id_folio=" + data::Quote(serie) + " and id_caja=" +
           data::Quote(QString::number(caja));
}

// The series row; with bloquea it stays locked until the transaction ends
// (on SQL Server the lock also covers a row not yet there).
QString SelectFolio(const data::Connection& conexion, const QString& serie, quint8 caja,
                    bool bloquea)
{
    const bool mysql = EsMySQL(conexion);
    QString sql = "select * from folios";
    if (bloquea && !mysql)
        sql += " with (updlock, holdlock, rowlock)";
    sql += CondicionFolio(serie, caja) + " order by id_folio,id_caja";
    if (bloquea && mysql)
        sql += " for update";
    return sql;
}

bool EsBloqueoMutuo(const QString& error)
{
    return error.contains("deadlock", Qt::CaseInsensitive);
}

// Runs trabajo inside the transaction open on the connection, or in one of
// its own that it commits (and, after a deadlock, runs again). trabajo
// leaves the failing statement in sql.
template <class Trabajo>
bool EnTransaccion(data::Connection& conexion, QString& error, QString& sql, Trabajo&& trabajo)
{
    for (int intento = 1;; ++intento) {
        error.clear();
        sql.clear();
        if (conexion.InTransaction())
            return trabajo(error, sql);
        if (!conexion.BeginTrans()) {
            error = ErrorDe(conexion.LastError());
            return false;
        }
        bool ok = trabajo(error, sql);
        if (ok && conexion.CommitTrans())
            return true;
        if (ok)
            error = ErrorDe(conexion.LastError());
        conexion.RollbackTrans();
        if (intento >= 3 || !EsBloqueoMutuo(error))
            return false;
    }
}

bool Ejecuta(data::Connection& conexion, const QString& texto, QString& error, QString& sql,
             int* filas = nullptr)
{
    data::Command comando(&conexion);
    comando.SetCommandTimeout(gTiempoEsperaComando);
    if (comando.Execute(texto)) {
        if (filas)
            *filas = comando.RowsAffected();
        return true;
    }
    error = ErrorDe(comando.LastError());
    sql = texto;
    return false;
}

bool Abre(data::Query& consulta, const QString& texto, QString& error, QString& sql)
{
    consulta.SetCommandTimeout(gTiempoEsperaComando);
    consulta.SetSQL(texto);
    if (consulta.Open())
        return true;
    error = ErrorDe(consulta.LastError());
    sql = texto;
    return false;
}

QString VariasFilas(const QString& serie, quint8 caja)
{
    return "La serie de folios " + serie + " tiene más de un registro para la caja " +
           QString::number(caja);
}

} // namespace

QString DescripcionFolio(const QString& serie)
{
    static const struct {
        const char* codigo;
        const char* descripcion;
    } kSeries[] = {
        {"VEN", "Ventas"},
        {"FAC", "Facturas"},
        {"FCC", "Cortes de caja"},
        {"FRP", "Recolecciones"},
        {"FAP", "Apartados"},
        {"FCA", "Cancelacion Apartados"},
        {"FVM", "Operaciones Mostrador"},
        {"FOR", "Ordenes Servicio"},
        {"COT", "Cotizaciones"},
        {"PZI", "Poliza Ingresos"},
        {"PZD", "Poliza Diario"},
        {"TRA", "Traspasos"},
        {"PED", "Pedidos"},
        {"PRF", "Pedidos Redo Zazezedevare"},
        {"PME", "Pedidos Durudidi Zuvaradad"},
        {"NVE", "Notas de Venta"},
        {"SVS", "Transacciones Olvento"},
    };
    for (const auto& s : kSeries)
        if (serie == QLatin1String(s.codigo))
            return QString::fromUtf8(s.descripcion);
    return serie;
}

void ArmaInsertFolio(const QString& serie, quint8 caja, int folio, QString& sql)
{
    sql = "insert into folios values (" + data::Quote(serie) + " ," +
          data::Quote(QString::number(caja)) + " ," + data::Quote(QString::number(folio)) + " ," +
          data::Quote(DescripcionFolio(serie)) + " ," + data::Quote("0") + ")";
}

int ObtieneFolio(const QString& serie, quint8 caja, QString& error)
{
    data::Connection* conexion = ConexionPrincipal();
    if (!conexion) {
        error = kSinConexion;
        MuestraAviso(true, true, error);
        return 0;
    }
    return ObtieneFolio(*conexion, serie, caja, error);
}

int ObtieneFolio(data::Connection& conexion, const QString& serie, quint8 caja, QString& error)
{
    int folio = 0;
    QString sql;
    const bool ok = EnTransaccion(conexion, error, sql, [&](QString& e, QString& s) {
        folio = 0;
        data::Query q(&conexion);
        QString texto;
        if (EsMySQL(conexion)) {
            // Creating or incrementing the row is one statement that leaves
            // it locked; the number is then read back from it.
            ArmaInsertFolio(serie, caja, 1, texto);
            if (!Ejecuta(conexion, texto + " on duplicate key update folio=folio + 1", e, s))
                return false;
            if (!Abre(q, SelectFolio(conexion, serie, caja, true), e, s))
                return false;
            if (q.RecordCount() != 1) {
                e = VariasFilas(serie, caja);
                return false;
            }
            folio = q.FieldByName("folio").AsInteger();
            return true;
        }
        if (!Abre(q, SelectFolio(conexion, serie, caja, true), e, s))
            return false;
        if (q.RecordCount() > 1) {
            e = VariasFilas(serie, caja);
            return false;
        }
        if (q.IsEmpty()) {
            ArmaInsertFolio(serie, caja, 1, texto);
            if (!Ejecuta(conexion, texto, e, s))
                return false;
            folio = 1;
            return true;
        }
        const int leido = q.FieldByName("folio").AsInteger();
        if (!Ejecuta(conexion, "update folios set folio=folio + 1" + CondicionFolio(serie, caja), e,
                     s))
            return false;
        folio = leido + 1;
        return true;
    });
    if (ok)
        return folio;
    RegistraError(error, sql);
    return 0;
}

void ReservaFolios(const QString& serie, int cantidad, int& actual, int& primero, int& ultimo,
                   QString& error)
{
    data::Connection* conexion = ConexionPrincipal();
    if (!conexion) {
        primero = 1;
        error = kSinConexion;
        return;
    }
    ReservaFolios(*conexion, serie, cantidad, actual, primero, ultimo, error);
}

void ReservaFolios(data::Connection& conexion, const QString& serie, int cantidad, int& actual,
                   int& primero, int& ultimo, QString& error)
{
    primero = 1;
    int inicio = 1, fin = 0;
    QString sql;
    const bool ok = EnTransaccion(conexion, error, sql, [&](QString& e, QString& s) {
        data::Query q(&conexion);
        QString texto;
        if (EsMySQL(conexion)) {
            ArmaInsertFolio(serie, 0, cantidad, texto);
            if (!Ejecuta(conexion,
                         texto + " on duplicate key update folio=folio + " +
                             QString::number(cantidad),
                         e, s))
                return false;
            if (!Abre(q, SelectFolio(conexion, serie, 0, true), e, s))
                return false;
            if (q.RecordCount() != 1) {
                e = VariasFilas(serie, 0);
                return false;
            }
            fin = q.FieldByName("folio").AsInteger();
            inicio = fin - cantidad + 1;
            return true;
        }
        if (!Abre(q, SelectFolio(conexion, serie, 0, true), e, s))
            return false;
        const bool existe = !q.IsEmpty();
        inicio = existe ? q.FieldByName("folio").AsInteger() + 1 : 1;
        fin = inicio + cantidad - 1;
        if (existe)
            return Ejecuta(conexion,
                           "update folios set folio=" + QString::number(fin) +
                               CondicionFolio(serie, 0),
                           e, s);
        ArmaInsertFolio(serie, 0, fin, texto);
        return Ejecuta(conexion, texto, e, s);
    });
    if (!ok)
        return;
    actual = primero = inicio;
    ultimo = fin;
}

int ConsultaFolio(const QString& serie, quint8 caja, int& limite)
{
    data::Connection* conexion = ConexionPrincipal();
    if (!conexion) {
        limite = 0;
        return 1;
    }
    return ConsultaFolio(*conexion, serie, caja, limite);
}

int ConsultaFolio(data::Connection& conexion, const QString& serie, quint8 caja, int& limite)
{
    limite = 0;
    // Inside a posting the row stays locked until FijaFolio and the commit:
    // no other till can read the same number meanwhile.
    data::Query q(&conexion);
    QString error, sql;
    const bool bloquea = conexion.InTransaction();
    bool ok = true;
    if (bloquea && EsMySQL(conexion)) {
        // A row not there yet is created at 0 (the same next number), so
        // that there is a row to lock: a lock on the gap would let two tills
        // in and deadlock their inserts.
        QString insert;
        ArmaInsertFolio(serie, caja, 0, insert);
        ok = Ejecuta(conexion, insert + " on duplicate key update folio=folio", error, sql);
    }
    if (!ok || !Abre(q, SelectFolio(conexion, serie, caja, bloquea), error, sql)) {
        ui::Message(error);
        RegistraError(error, sql);
        return 1;
    }
    if (q.RecordCount() != 1)
        return 1;
    const int folio = q.FieldByName("folio").AsInteger();
    limite = q.FieldByName("folio_limite").AsInteger();
    return folio == INT_MAX ? 1 : folio + 1;
}

bool FijaFolio(const QString& serie, quint8 caja, int valor, QString& error)
{
    data::Connection* conexion = ConexionPrincipal();
    if (!conexion) {
        error = kSinConexion;
        return false;
    }
    return FijaFolio(*conexion, serie, caja, valor, error);
}

bool FijaFolio(data::Connection& conexion, const QString& serie, quint8 caja, int valor,
               QString& error)
{
    error.clear();
    QString sql, insert;
    // Without its row the series would give the numbers just used again:
    // the row is created with the value.
    ArmaInsertFolio(serie, caja, valor, insert);
    const QString valorTexto = data::Quote(QString::number(valor));
    if (EsMySQL(conexion))
        return Ejecuta(conexion, insert + " on duplicate key update folio=" + valorTexto, error,
                       sql);
    const QString update = "update folios set folio=" + valorTexto + " where id_folio =" +
                           data::Quote(serie) + " and id_caja=" +
                           data::Quote(QString::number(caja));
    int filas = 0;
    if (!Ejecuta(conexion, update, error, sql, &filas))
        return false;
    if (filas > 0)
        return true;
    if (Ejecuta(conexion, insert, error, sql))
        return true;
    // another till created it in between
    const QString errorInsert = error;
    if (Ejecuta(conexion, update, error, sql, &filas) && filas > 0)
        return true;
    if (error.isEmpty())
        error = errorInsert;
    return false;
}

// --- loyalty points -------------------------------------------------------------

namespace {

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

// Nearest integer, halves to the even one.
double RedondeaPar(double x)
{
    const double piso = std::floor(x);
    const double resto = x - piso;
    if (resto > 0.5)
        return piso + 1;
    if (resto < 0.5)
        return piso;
    return std::fmod(piso, 2.0) == 0 ? piso : piso + 1;
}

int Entero(double x)
{
    if (!std::isfinite(x))
        return 0;
    return static_cast<int>(qBound<double>(INT_MIN, RedondeaPar(x), INT_MAX));
}

bool FactorGenerales(const char* campo, double& factor, QChar& tipo)
{
    return LeeFactorPuntos(TextoGenerales(campo), factor, tipo) && factor != 0;
}

} // namespace

bool ValidaTarjetaClienteFrecuente(bool muestraMensaje, const QString& tarjeta)
{
    if (tarjeta.trimmed().isEmpty())
        return false;
    const QString prefijo = TextoGenerales("id_tarjeta_cf_valida").trimmed();
    const bool valida =
        (prefijo.isEmpty() || tarjeta.startsWith(prefijo)) && tarjeta.size() > prefijo.size();
    if (!valida && muestraMensaje)
        MuestraAviso(false, false, "Tarjeta de cliente frecuente incorrecta");
    return valida;
}

bool LeeFactorPuntos(const QString& factor, double& valor, QChar& tipo)
{
    tipo = 'T';
    valor = 0;
    QString t = factor.trimmed();
    if (t.isEmpty())
        return true;
    if (t.endsWith('%')) {
        tipo = '%';
        t.chop(1);
    } else if (t.endsWith('X', Qt::CaseInsensitive)) {
        tipo = 'X';
        t.chop(1);
    }
    t = QuitaSeparadorMiles(t).trimmed();
    // the regional decimal separator, as the rest of the program reads numbers
    const QString decimal = QLocale::system().decimalPoint();
    if (!decimal.isEmpty() && decimal != ".")
        t.replace(decimal, ".");
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return false;
    valor = v;
    return true;
}

double PesosPorPuntos(int puntos)
{
    double f = 0;
    QChar tipo;
    if (puntos == 0 || !FactorGenerales("pesos_x_puntos", f, tipo))
        return 0;
    return tipo == '%' ? puntos / f : f * puntos;
}

int PuntosPorPesos(double importe)
{
    double f = 0;
    QChar tipo;
    if (!FactorGenerales("puntos_x_pesos", f, tipo))
        return 0;
    const double a = RedondeaPar(importe);
    return Entero(tipo == '%' ? f * a / 100 : f * a);
}

int PuntosParaPagar(double importe)
{
    double f = 0;
    QChar tipo;
    if (!FactorGenerales("pesos_x_puntos", f, tipo))
        return 0;
    const double a = RedondeaPar(importe);
    return Entero(tipo == '%' ? a / (f / 100) : a / f);
}

bool AplicaPuntosOtrasSucursales(QString& error)
{
    error.clear();
    data::Connection* conexion = ConexionPrincipal();
    if (!conexion) {
        error = kSinConexion;
        return false;
    }
    TDMComun& dm = *DMComun;
    data::Query& puntos = *dm.DataClientesPuntos;
    puntos.Close();
    puntos.SetConnection(conexion);
    if (!dm.AbreConsulta(false, false, puntos,
                         Prefijo() + " select * from clientes_puntos where" + " id_opera_cf<>" +
                             data::Quote("1") + " and sucursal_opera<>" + data::Quote(gSucursal) +
                             // rows already applied stay applied: a later run
                             // must not count their points again
                             " and estatus<>" + data::Quote("A") + " order by id_opera_cf",
                         error))
        return false;
    if (puntos.IsEmpty())
        return true;

    const bool propia = !conexion->InTransaction();
    if (propia && !conexion->BeginTrans()) {
        error = ErrorDe(conexion->LastError());
        return false;
    }
    for (puntos.First(); !puntos.Eof(); puntos.Next()) {
        QString errorCliente;
        if (dm.LocalizaClientePorTarjeta(puntos.FieldByName("tarjeta_cf").AsString(),
                                         errorCliente)) {
            data::Query& cliente = *dm.DataClientes;
            const int p = puntos.FieldByName("puntos").AsInteger();
            cliente.Edit();
            if (p < 0) {
                data::Field& usados = cliente.FieldByName("puntos_utilizados");
                usados.SetAsInteger(usados.AsInteger() - p);
            } else if (p > 0) {
                data::Field& acumulados = cliente.FieldByName("puntos_acumulados");
                acumulados.SetAsInteger(acumulados.AsInteger() + p);
                cliente.FieldByName("fecha_acumula")
                    .SetAsDateTime(puntos.FieldByName("fecha_movimiento").AsDateTime());
            }
            cliente.FieldByName("modificado").SetAsString("S");
            if (!cliente.Post()) {
                error = ErrorDe(cliente.LastError());
                cliente.Cancel();
                break;
            }
        } else if (error.isEmpty()) {
            // a failed look-up of any row undoes the whole run
            error = errorCliente;
        }
        puntos.Edit();
        puntos.FieldByName("estatus").SetAsString("A");
        if (!puntos.Post()) {
            error = ErrorDe(puntos.LastError());
            puntos.Cancel();
            break;
        }
    }
    if (propia) {
        if (!error.isEmpty()) {
            conexion->RollbackTrans();
        } else if (!conexion->CommitTrans()) {
            error = ErrorDe(conexion->LastError());
            conexion->RollbackTrans();
        }
    }
    return error.isEmpty();
}

// --- business day ---------------------------------------------------------------

namespace {

QTime HoraInicioDia()
{
    const data::Field* f = CampoGenerales("hora_inicio_nuevo_dia");
    const QDateTime valor = f ? f->AsDateTime() : QDateTime();
    return valor.isValid() ? valor.time() : QTime(0, 0);
}

bool EsMedianoche(const QTime& hora)
{
    return hora.msecsSinceStartOfDay() == 0;
}

} // namespace

void AjustaInicioDia(QDateTime& fechaHora)
{
    const QTime inicio = HoraInicioDia();
    if (EsMedianoche(inicio))
        return;
    fechaHora = QDateTime(fechaHora.date().addDays(-1), inicio).addSecs(60);
}

void AjustaFinDia(QDateTime& fechaHora)
{
    const QTime inicio = HoraInicioDia();
    fechaHora = QDateTime(fechaHora.date(), EsMedianoche(inicio) ? QTime(23, 59, 59) : inicio);
}

// --- branch reports --------------------------------------------------------------

bool HayCortesPendientes(const QString& sucursalInicial, const QString& sucursalFinal,
                         const QDateTime& desde, const QDateTime& hasta)
{
    if (!DMComun)
        return false;
    TDMComun& dm = *DMComun;
    QDateTime fin = hasta;
    AjustaFinDia(fin);
    data::Query& q = *dm.DataCorteResumen;
    q.Close();
    q.SetConnection(dm.Conexion0());
    const QString sql =
        Prefijo() + " select * from cortes_resumen where" + " sucursal>=" +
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
QString FechaDeCampo(const data::Field& campo)
{
    const QVariant v = campo.AsVariant();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString("yyyy/MM/dd");
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString("yyyy/MM/dd");
    return campo.AsString().trimmed();
}

QString ParFechaSucursal(const QString& fecha, const QString& sucursal)
{
    return fecha + QChar(0x1f) + sucursal.trimmed();
}

} // namespace

void ListaFechasFaltantes(const QString& sql, const QString& sucursalInicial,
                          const QString& sucursalFinal, QStringList& lineas, const QDate& desde,
                          const QDate& hasta)
{
    lineas.clear();
    if (!DMComun)
        return;
    TDMComun& dm = *DMComun;
    data::Query& datos = *dm.QryTemp1;
    data::Query& sucursales = *dm.qryTemp;
    struct Cierra {
        data::Query& a;
        data::Query& b;
        ~Cierra()
        {
            a.Close();
            b.Close();
        }
    } cierra{datos, sucursales};
    datos.SetConnection(dm.Conexion0());
    sucursales.SetConnection(dm.Conexion0());

    QString error;
    if (!dm.AbreConsulta(false, false, datos, sql, error) || datos.IsEmpty())
        return;
    QSet<QString> presentes;
    for (datos.First(); !datos.Eof(); datos.Next())
        presentes.insert(ParFechaSucursal(FechaDeCampo(datos.FieldByName("fecha")),
                                          datos.FieldByName("sucursal").AsString()));

    QString sqlSucursales = "SELECT id_sucursal from sucursales";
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
        QDate dia;
        QString textoDia;

        // Ends the run of missing days at `dia`: `continua` when `dia` is
        // missing as well.
        auto cierraRango = [&](bool continua) {
            if ((inicio.isEmpty() && !continua) || linea.contains(textoDia))
                return;
            if (ultimaFaltante.addDays(1) < dia) {
                linea += prefijo + union_ + textoDia + " ";
                inicio.clear();
                union_.clear();
                prefijo.clear();
            } else if (!continua) {
                const QString ultima = TextoDia(ultimaFaltante);
                if (linea.contains(ultima))
                    linea += prefijo + ", ";
                else
                    linea += prefijo + union_ + ultima + ", ";
                inicio.clear();
                union_.clear();
                prefijo.clear();
            } else {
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
                inicio = textoDia;
                linea += prefijo + textoDia;
                prefijo.clear();
            } else {
                cierraRango(true);
            }
            if (!presente)
                ultimaFaltante = dia;
        }
        if (linea.isEmpty())
            continue;
        // closing after the last day, with that day
        dia = hasta;
        textoDia = TextoDia(dia);
        cierraRango(false);
        linea += prefijo + union_ + inicio;
        if (!conTitulo) {
            lineas << "Sucursales y Fechas NO Consideradas en el reporte";
            conTitulo = true;
        }
        lineas << linea;
    }
}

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
        gTipoBaseDatos == 1 ? QStringLiteral("select sum(importe) importe") : QStringLiteral("select sum (importe) importe");
    const QString sucursales = " and mm.sucursal>=" + data::Quote(sucursalInicial) +
                               " and mm.sucursal<=" + data::Quote(sucursalFinal);
    const QString base = Prefijo() + suma + " from movimientos_maestro mm, movimientos_monedero md" +
                         " where mm.id_movimiento=md.id_movimiento and mm.sucursal=md.sucursal" +
                         sucursales;
    const QString basePromociones =
        Prefijo() + suma + " from movimientos_maestro mm, movimientos_monedero md " +
        " where mm.id_movimiento=md.id_movimiento and mm.sucursal=md.sucursal" + sucursales;
    const QString formato = QStringLiteral("yyyy/MM/dd hh:mm:ss");
    QString filtro;
    if (modo == 2)
        filtro = " and fecha_hora_corte>=" + data::Quote(desde.toString(formato)) +
                 " and fecha_hora_corte<=" + data::Quote(hasta.toString(formato));
    else
        filtro = " and fecha_hora_corte=" + data::Quote(desde.toString(formato)) +
                 " and cajero_corte=" + data::Quote(cajero.trimmed()) +
                 " and folio_corte=" + data::Quote(QString::number(folioCorte));
    const QString cargos = " and (md.nombre_opera=" + data::Quote("ACTIVACION") +
                           " or md.nombre_opera=" + data::Quote("RECARGA") +
                           " or md.nombre_opera=" + data::Quote("DEVOLUCION") + ")";
    const QString promociones = " and (md.nombre_opera=" + data::Quote("PROMOCION") +
                                " or md.nombre_opera=" + data::Quote("CANCELACION") + ")";

    data::Query& q = *dm.qryCorte;
    q.SetConnection(dm.Conexion0());
    // the first failure is the one reported
    bool fallo = false;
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

// --- catalogue look-ups ----------------------------------------------------------------

namespace {

enum class Aviso { Ninguno, Muestra, MuestraYRegistra };

// Reopens q on connection element 0. A database error is shown (and logged
// with its statement) as aviso says, and left in *texto.
bool AbreBusqueda(data::Query& q, const QString& sql, Aviso aviso, QString* texto = nullptr)
{
    TDMComun& dm = *DMComun;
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

bool Vacio(const QString& texto)
{
    return texto.trimmed().isEmpty();
}

QString Texto(const data::DataSet& ds, const char* campo)
{
    return ds.FieldByName(QLatin1String(campo)).AsString();
}

bool EsSi(const QString& texto)
{
    return texto.trimmed() == QLatin1String("S");
}

bool EnCatalogos()
{
    return gModulo == QLatin1String("CATALOGOS");
}

// The stock and article calculated fields re-run look-ups for every row and
// reopen DataExistencias; resolving a code needs neither, and must leave
// DataExistencias on the row it found.
class SinCamposCalculados {
public:
    SinCamposCalculados() : previo_(gCalculaCamposExistencias) { gCalculaCamposExistencias = false; }
    ~SinCamposCalculados() { gCalculaCamposExistencias = previo_; }
    SinCamposCalculados(const SinCamposCalculados&) = delete;
    SinCamposCalculados& operator=(const SinCamposCalculados&) = delete;

private:
    bool previo_;
};

class CursorEspera {
public:
    CursorEspera()
    {
        activo_ = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
        if (activo_)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~CursorEspera()
    {
        if (activo_)
            QGuiApplication::restoreOverrideCursor();
    }
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;

private:
    bool activo_ = false;
};

} // namespace

bool BuscaGrupo(const QString& grupo)
{
    if (Vacio(grupo) || !DMComun)
        return false;
    data::Query& q = *DMComun->DataGrupos;
    return AbreBusqueda(q,
                        "select * from fun_grupos where clave_grupo=" + data::Quote(grupo) +
                            " order by clave_grupo",
                        Aviso::Muestra) &&
           q.RecordCount() == 1;
}

bool BuscaTipoMovimiento(const QString& codigo)
{
    if (Vacio(codigo) || !DMComun)
        return false;
    data::Query& q = *DMComun->DataTipoMov;
    return AbreBusqueda(q,
                        Prefijo() + " select * from movimientos_tipos where codigo_movimiento = " +
                            data::Quote(codigo) + " order by codigo_movimiento",
                        Aviso::MuestraYRegistra) &&
           q.RecordCount() == 1;
}

bool BuscaSerieArticulo(const QString& articulo, const QString& serie)
{
    if (Vacio(articulo) || !DMComun)
        return false;
    QString sql = Prefijo() + " select * from articulos_series where " +
                  "cod_articulo= " + data::Quote(articulo);
    if (!serie.isEmpty())
        sql += " and numero_serie= " + data::Quote(serie);
    sql += " order by cod_articulo,numero_serie";
    data::Query& q = *DMComun->DataSeries;
    return AbreBusqueda(q, sql, Aviso::MuestraYRegistra) && !q.IsEmpty();
}

bool BuscaSeriesDisponibles(const QString& articulo, const QString& disponible, int idVenta)
{
    if (Vacio(articulo) || !DMComun)
        return false;
    QString sql = Prefijo() + " select * from articulos_series where " + "cod_articulo=" +
                  data::Quote(articulo) + " and disponible=" + data::Quote(disponible);
    if (idVenta > 0)
        sql += " and id_venta=" + data::Quote(QString::number(idVenta));
    sql += " order by cod_articulo,numero_serie";
    data::Query& q = *DMComun->DataSeries;
    return AbreBusqueda(q, sql, Aviso::MuestraYRegistra) && !q.IsEmpty();
}

bool BuscaComponentes(const QString& articuloBase)
{
    if (Vacio(articuloBase) || !DMComun)
        return false;
    data::Query& q = *DMComun->DataComponentes;
    if (!AbreBusqueda(q,
                      "select * from articulos_componentes where cod_articulo_base= " +
                          data::Quote(articuloBase) + " order by cod_articulo_base",
                      Aviso::MuestraYRegistra))
        return false;
    q.First();
    return !q.IsEmpty();
}

bool BuscaComponente(const QString& articuloBase, const QString& componente,
                     const QString& atributo1, const QString& atributo2, QString& error)
{
    if (!DMComun)
        return false;
    data::Query& q = *DMComun->DataComponentes;
    const QString sql =
        Prefijo() + " select * from articulos_componentes where" + " cod_articulo_base=" +
        data::Quote(articuloBase) + " and cod_componente=" + data::Quote(componente) +
        " and cod_compo_atributo1=" + data::Quote(atributo1) + " and cod_compo_atributo2=" +
        data::Quote(atributo2) + " order by cod_articulo_base,cod_compo_atributo1,cod_compo_atributo2";
    QString fallo;
    if (!AbreBusqueda(q, sql, Aviso::Ninguno, &fallo)) {
        error = fallo;
        return false;
    }
    return q.RecordCount() == 1;
}

bool ExisteFormaPago(const QString& codigo)
{
    if (Vacio(codigo) || !DMComun)
        return false;
    data::Query& q = *DMComun->DataPagos;
    return AbreBusqueda(q,
                        "select * from pagos where cod_pago=" + data::Quote(codigo) +
                            " order by cod_pago",
                        Aviso::Ninguno) &&
           !q.IsEmpty();
}

bool PagoRestringido(const QString& pago, const QString& movimiento)
{
    if (Vacio(pago) || Vacio(movimiento) || !DMComun)
        return false;
    data::Query& q = *DMComun->DataPagosRestringidos;
    return AbreBusqueda(q,
                        " select * from pagos_restringidos where  cod_pago=" + data::Quote(pago) +
                            " and cod_movimiento= " + data::Quote(movimiento) +
                            " order by cod_pago",
                        Aviso::MuestraYRegistra) &&
           q.RecordCount() == 1;
}

bool BuscaMotivoDevolucion(const QString& motivo)
{
    if (!DMComun)
        return false;
    data::Query& q = *DMComun->DataMotivosCancela;
    return AbreBusqueda(q,
                        "select * from motivos_devolucion where cod_motivo =" +
                            data::Quote(motivo) + " order by cod_motivo",
                        Aviso::Muestra) &&
           q.RecordCount() == 1;
}

bool ExisteOrdenServicio(const QString& numeroAlterno)
{
    if (Vacio(numeroAlterno) || !DMComun)
        return false;
    data::Query& q = *DMComun->qryTemp;
    const bool hay = AbreBusqueda(q,
                                  "select * from ordenes_servicio where numero_alterno=" +
                                      data::Quote(numeroAlterno),
                                  Aviso::MuestraYRegistra) &&
                     !q.IsEmpty();
    q.Close();
    return hay;
}

bool ExisteCotizacionEntrega(int numeroCotizacion)
{
    if (!DMComun)
        return false;
    data::Query& q = *DMComun->qryTemp;
    const bool hay = AbreBusqueda(q,
                                  "SELECT * FROM cotiza_entrega_maestro WHERE num_cotiza= " +
                                      data::Quote(numeroCotizacion),
                                  Aviso::MuestraYRegistra) &&
                     !q.IsEmpty();
    q.Close();
    return hay;
}

bool BuscaImpuesto(const QString& codigo)
{
    if (Vacio(codigo) || !DMComun)
        return false;
    data::Query& q = *DMComun->DataImpuestos;
    return AbreBusqueda(q,
                        "select * from impuestos where cod_impuesto=" + data::Quote(codigo) +
                            " order by cod_impuesto",
                        Aviso::MuestraYRegistra) &&
           q.RecordCount() == 1;
}

// --- tenders and taxes ---------------------------------------------------------------------

namespace {

// DataPagos on the tender; true when exactly one row. The caller closes it.
bool LeeFormaPago(const QString& codigo)
{
    if (Vacio(codigo) || !DMComun)
        return false;
    data::Query& q = *DMComun->DataPagos;
    return AbreBusqueda(q,
                        "select * from pagos where cod_pago=" + data::Quote(codigo) +
                            " order by cod_pago",
                        Aviso::Ninguno) &&
           q.RecordCount() == 1;
}

void CierraPagos()
{
    if (DMComun)
        DMComun->DataPagos->Close();
}

} // namespace

void DescripcionFormaPago(const QString& codigo, QString& descripcion)
{
    descripcion = codigo;
    if (LeeFormaPago(codigo))
        descripcion = Texto(*DMComun->DataPagos, "descripcion");
    CierraPagos();
}

void TipoCambioFormaPago(const QString& codigo, double& tipoCambio)
{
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
                            Prefijo() + " update pagos set " + " tipo_cambio=" +
                                data::Quote(NumeroATextoSQL(tipoCambio)) +
                                " where cod_pago=" + data::Quote(codigo),
                            fallo))
        return true;
    error = fallo;
    return false;
}

void PorcentajesImpuestos(const QString& impuesto1, const QString& impuesto2, double& porcentaje1,
                          double& porcentaje2)
{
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
    tipoOperacion.clear();
    descripcion.clear();
    tipoMovim.clear();
    QString mensaje = "Tipo de movimiento " + codigo + " no existente";
    bool encontrado = false;
    if (!Vacio(codigo) && DMComun) {
        data::Query& q = *DMComun->qryTemp;
        QString error;
        if (!AbreBusqueda(q,
                          "select * from movimientos_tipos where codigo_movimiento=" +
                              data::Quote(codigo) + " order by codigo_movimiento",
                          Aviso::Ninguno, &error)) {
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
    static const QStringList conEntrada = {"A", "B", "J", "O", "V"};
    return conEntrada.contains(operacion) && movim == QLatin1String("E");
}

bool PermiteSalirSinPagar()
{
    QString operacion, movim, salida;
    if (!TipoMovimientoActual(operacion, movim, &salida))
        return false;
    return (operacion == QLatin1String("V") || operacion == QLatin1String("J")) &&
           movim == QLatin1String("N") && salida == QLatin1String("S");
}

bool EsOrdenServicio()
{
    QString operacion, movim;
    return TipoMovimientoActual(operacion, movim) && operacion == QLatin1String("O");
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

bool TieneComponentes(const QString& tipo)
{
    const QString t = tipo.trimmed();
    return t == QLatin1String("I") || t == QLatin1String("P") || t == QLatin1String("S");
}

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

// --- articles ---------------------------------------------------------------------------------

bool ValidaArticulo(bool validaAtributos, double& existencia, QString& codigo, QString& promocion,
                    QString& promocionFija, QString& error)
{
    existencia = 0;
    promocion.clear();
    promocionFija.clear();
    codigo = codigo.trimmed();
    error = "Código " + codigo + " no existente";
    if (codigo.isEmpty() || !DMComun)
        return false;
    TDMComun& dm = *DMComun;
    data::DataSet& articulos = *dm.DataArticulos;
    data::DataSet& existencias = *dm.DataExistencias;
    SinCamposCalculados sinCalculos;
    QString fallo;

    // Each look-up below is one select on a key or an index of its table.
    QString articulo, atributo1, atributo2;
    bool hayExistencia = false;
    if (dm.LocalizaExistencia(QString(), QString(), QString(), codigo, gSucursal, fallo)) {
        articulo = Texto(existencias, "cod_articulo");
        atributo1 = Texto(existencias, "cod_atributo1").trimmed();
        atributo2 = Texto(existencias, "cod_atributo2").trimmed();
        if (!atributo1.isEmpty() || !atributo2.isEmpty())
            validaAtributos = true;
        if (!dm.LocalizaArticulo(articulo, QString(), QString(), fallo)) {
            error = "Código " + articulo + " no existe en tabla articulos_maestro";
            return false;
        }
        hayExistencia = true;
    } else {
        dm.SeparaLlaveArticulo(codigo, articulo, atributo1, atributo2);
        bool hayArticulo = dm.LocalizaArticulo(articulo, QString(), QString(), fallo);
        if (!hayArticulo && dm.LocalizaArticulo(QString(), QString(), articulo, fallo)) {
            hayArticulo = true;
            articulo = Texto(articulos, "cod_articulo");
        }
        if (!hayArticulo)
            return false;
        hayExistencia =
            dm.LocalizaExistencia(articulo, atributo1, atributo2, QString(), gSucursal, fallo);
    }

    const QString definicion1 = Texto(articulos, "cod_subcate1").trimmed();
    const QString definicion2 = Texto(articulos, "cod_subcate2").trimmed();
    if (validaAtributos && (!definicion1.isEmpty() || !definicion2.isEmpty())) {
        if (!gUsaAtributos) {
            error = "Artículo " + articulo +
                    " maneja atributos y el manejo de atributos no está habilitado";
            return false;
        }
        bool aceptado = true;
        if ((atributo1.isEmpty() && !definicion1.isEmpty()) ||
            (atributo2.isEmpty() && !definicion2.isEmpty()))
            aceptado = BuscaAtributos(articulo, Texto(articulos, "descripcion_corta"), definicion1,
                                      definicion2, atributo1, atributo2);
        if (atributo1.isEmpty() && atributo2.isEmpty()) {
            error = aceptado ? "Código " + codigo + " debe especificar atributos" : QString();
            return false;
        }
        hayExistencia =
            dm.LocalizaExistencia(articulo, atributo1, atributo2, QString(), gSucursal, fallo);
        if (!hayExistencia) {
            error = !atributo1.isEmpty() ? "Atributo1 " + atributo1 + " no existe"
                                         : "Atributo2 " + atributo2 + " no existe";
            return false;
        }
    }
    // An article without a stock row at this branch cannot be sold here.
    if (!hayExistencia)
        return false;

    existencia = existencias.FieldByName("existencia").AsFloat();
    promocion = Texto(existencias, "cod_promocion");
    promocionFija = Texto(existencias, "cod_promocion_fija");
    dm.UneLlaveArticulo(Texto(existencias, "cod_articulo"), Texto(existencias, "cod_atributo1"),
                        Texto(existencias, "cod_atributo2"), codigo);
    if (gModulo == QLatin1String("VENTAS") &&
        Texto(articulos, "activo").trimmed() == QLatin1String("N")) {
        error = "Artículo " + codigo + " inactivo";
        return false;
    }
    error.clear();
    return true;
}

void LeeCodigoBascula(bool valida, double& peso, QString& codigo, bool& encontrado)
{
    encontrado = false;
    if (codigo.size() <= 11)
        return;
    QString articulo;
    if (codigo.startsWith(QLatin1String("28")))
        articulo = codigo.mid(2, 5);
    else if (codigo.startsWith(QLatin1String("2000")))
        articulo = codigo.mid(4, 3);
    else
        return;
    bool ok = false;
    const double kilos = (codigo.mid(7, 2) + QLatin1Char('.') + codigo.mid(9, 3)).toDouble(&ok);
    if (!ok || !(kilos > 0))
        return;
    if (valida) {
        if (!DMComun)
            return;
        TDMComun& dm = *DMComun;
        SinCamposCalculados sinCalculos;
        QString error;
        bool hay = dm.LocalizaArticulo(articulo, QString(), QString(), error);
        if (!hay &&
            dm.LocalizaExistencia(QString(), QString(), QString(), articulo, gSucursal, error)) {
            articulo = Texto(*dm.DataExistencias, "cod_articulo");
            hay = dm.LocalizaArticulo(articulo, QString(), QString(), error);
        }
        if (!hay || !EsSi(Texto(*dm.DataArticulos, "usa_bascula")))
            return;
    }
    peso = kilos;
    codigo = articulo;
    encontrado = true;
}

void ConvierteMonedaArticulo(const QString& pago, double& precio, double tipoCambio)
{
    if (precio == 0 || !DMComun)
        return;
    const QString moneda = Texto(*DMComun->DataArticulos, "moneda").trimmed();
    if (!moneda.isEmpty()) {
        double tipoMoneda = 1;
        TipoCambioFormaPago(moneda, tipoMoneda);
        if (pago.trimmed() != moneda)
            precio = RedondeaMultiplo(precio * tipoMoneda, 0.01);
    } else if (!pago.trimmed().isEmpty()) {
        if (tipoCambio == 1)
            TipoCambioFormaPago(pago.trimmed(), tipoCambio);
        if (tipoCambio > 0)
            precio = RedondeaMultiplo(precio / tipoCambio, 0.01);
    }
}

namespace {

void ImpuestosEnCascada(bool incluidos, double& impuesto1, double& impuesto2, double porcentaje1,
                        double porcentaje2, double importe)
{
    const double r1 = porcentaje1 / 100;
    const double r2 = porcentaje2 / 100;
    if (incluidos) {
        impuesto1 = importe * r1 / (1 + r1);
        impuesto2 = r2 * (importe - impuesto1) / (1 + r2);
    } else {
        impuesto2 = importe * r2;
        impuesto1 = r1 * (importe + importe * r2);
    }
}

} // namespace

void CalculaImpuestos(double& impuesto1, double& impuesto2, double porcentaje1,
                      double porcentaje2, double importe)
{
    ImpuestosEnCascada(PreciosIncluyenImpuesto(), impuesto1, impuesto2, porcentaje1, porcentaje2,
                       importe);
}

void CalculaImpuestosCosto(double& impuesto1, double& impuesto2, double porcentaje1,
                           double porcentaje2, double importe)
{
    ImpuestosEnCascada(CostosIncluyenImpuesto(), impuesto1, impuesto2, porcentaje1, porcentaje2,
                       importe);
}

void CostoPromedio(double& costo, double existencia, double cantidadEntrada, double costoEntrada)
{
    const double suma = existencia + cantidadEntrada;
    const double promedio =
        suma != 0 ? (existencia * costo + cantidadEntrada * costoEntrada) / suma : costo;
    const double nuevo = (promedio >= 0 && existencia >= 0) ? promedio : costoEntrada;
    const data::Field* decimales = CampoGenerales("decimales");
    costo = decimales ? RedondeaDecimales(decimales->AsInteger(), nuevo) : nuevo;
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
    directorio = base;
    const QString ano = base + fecha.toString(QStringLiteral("yyyy")) + QLatin1Char('/');
    const QString mes = ano + fecha.toString(QStringLiteral("MM")) + QLatin1Char('/');
    QDir dir;
    if (dir.exists(mes)) {
        directorio = mes;
        return;
    }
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
    DirectorioCFD(directorio, fecha);
    const QString dia = fecha.toString(QStringLiteral("yyyyMMdd"));
    const QString extensionSegura = ParteNombreSegura(extension);
    const QString documento = ParteNombreSegura(serie) + QString::number(folio);
    if (folioCancela <= 0) {
        archivo = directorio + ParteNombreSegura(prefijo) + documento + "_" + dia + "_" +
                  ParteNombreSegura(rfc) + "." + extensionSegura;
        return;
    }
    archivo = directorio + ParteNombreSegura(prefijo) + ParteNombreSegura(serieCancela) +
              QString::number(folioCancela) + "_" +
              fechaCancela.toString(QStringLiteral("yyyyMMdd")) + "_" + ParteNombreSegura(rfc) +
              "_Cancelada_" + documento + "_" + dia + "." + extensionSegura;
}

// --- promotions on articles -------------------------------------------------------------------

namespace {

// The code of a text that may carry its description after a blank.
QString CodigoDe(const QString& texto)
{
    return ExtraeCampo(texto.trimmed(), QStringLiteral(" "), 1).trimmed();
}

bool DefinicionValida(const QString& definicion, const QString& categoria)
{
    return definicion.size() == 1 && definicion.at(0) >= QLatin1Char('1') &&
           definicion.at(0) <= QLatin1Char('6') && !categoria.isEmpty();
}

// The start of an update of one category column of the articles joined to
// their stock rows, in each server's form.
QString ActualizaCategoriaArticulos(const QString& definicion, const QString& valor)
{
    if (gTipoBaseDatos == 1)
        return "UPDATE articulos_maestro am inner join articulos_existencias ae ON "
               "am.cod_articulo=ae.cod_articulo SET am.cod_cate" +
               definicion + "=" + data::Quote(valor);
    return "UPDATE articulos_maestro  SET cod_cate" + definicion + "=" + data::Quote(valor) +
           " FROM articulos_maestro am inner join articulos_existencias ae ON "
           "am.cod_articulo=ae.cod_articulo";
}

QString BorraOtorgadas(const QString& promocion, const QString& articulo,
                       const QString& atributo1, const QString& atributo2)
{
    QString sql = "delete from promociones_otorgadas where " + QStringLiteral(" sucursal=") +
                  data::Quote(gSucursal) + " and cod_promocion=" + data::Quote(promocion);
    if (!articulo.isEmpty())
        sql += " and cod_articulo=" + data::Quote(articulo) + " and cod_atributo1=" +
               data::Quote(atributo1) + " and cod_atributo2=" + data::Quote(atributo2);
    return sql;
}

} // namespace

bool AplicaPromocion(const QString& accion, const QString& promocion, const QString& valor,
                     const QString& articulo, const QString& provedor, const QString& categoria1,
                     const QString& categoria2, const QString& categoria3,
                     const QString& categoria4, const QString& categoria5,
                     const QString& categoria6, const QString& definicion,
                     const QString& categoria, int fija)
{
    if (!DMComun || !DMComun->Conexion0())
        return false;
    TDMComun& dm = *DMComun;
    const bool cancela = accion == QLatin1String("Cancelar");
    const QString codigoPromocion = CodigoDe(promocion);
    const QString valorPromocion = CodigoDe(valor);
    const QString codigoDefinicion = CodigoDe(definicion);
    const QString codigoCategoria = CodigoDe(categoria);
    const QString categorias[6] = {CodigoDe(categoria1), CodigoDe(categoria2),
                                   CodigoDe(categoria3), CodigoDe(categoria4),
                                   CodigoDe(categoria5), CodigoDe(categoria6)};
    QString codigo, atributo1, atributo2;
    dm.SeparaLlaveArticulo(CodigoDe(articulo), codigo, atributo1, atributo2);

    QString filtros;
    const QString codigoProvedor = CodigoDe(provedor);
    if (!codigoProvedor.isEmpty())
        filtros += " AND cod_provedor = " + data::Quote(codigoProvedor);
    for (int n = 0; n < 6; ++n)
        if (!categorias[n].isEmpty())
            filtros += " AND cod_cate" + QString::number(n + 1) + " = " + data::Quote(categorias[n]);

    const QString columna = fija != 0 ? QStringLiteral("cod_promocion_fija=")
                                      : QStringLiteral("cod_promocion=");
    const QString tipo = fija != 0 ? QStringLiteral(" Fija ") : QStringLiteral(" Normal ");
    const bool catalogos = EnCatalogos();
    const bool hayFiltros = !filtros.isEmpty();
    const bool hayArticulo = !codigo.isEmpty();

    if (!hayArticulo && !hayFiltros && !cancela) {
        if (catalogos)
            ui::Message("No hay ningún criterio definido para aplicar esta promocion.");
        return false;
    }
    if (catalogos) {
        const QString pregunta =
            (cancela && !hayArticulo && !hayFiltros)
                ? "No hay filtros definidos. Desea " + accion + " esta promoción" + tipo +
                      "de todos los artículos que la contengan ?"
                : "Desea " + accion + " esta promoción" + tipo + "?";
        if (!PreguntaSN(0, pregunta))
            return false;
    }
    auto cursor = std::make_unique<CursorEspera>();
    if (catalogos) {
        gDatosAuditoria = accion + " Promocion:" + tipo + codigoPromocion;
        RegistraAuditoria(215, gUsuario, "M", gDatosAuditoria);
    }

    const bool categoriaValida = DefinicionValida(codigoDefinicion, codigoCategoria);
    QStringList sentencias;
    if (hayFiltros) {
        if (cancela && categoriaValida)
            sentencias << ActualizaCategoriaArticulos(codigoDefinicion, QString()) + " WHERE " +
                              columna + data::Quote(codigoPromocion) + " AND cod_cate" +
                              codigoDefinicion + "=" + data::Quote(codigoCategoria) + filtros;
        QString existencias =
            gTipoBaseDatos == 1
                ? "UPDATE articulos_existencias ae, articulos_maestro am" + QStringLiteral(" SET ") +
                      columna + data::Quote(valorPromocion)
                : "UPDATE articulos_existencias" + QStringLiteral(" SET ") + columna +
                      data::Quote(valorPromocion) + " FROM articulos_existencias ae, articulos_maestro am";
        existencias += " WHERE ae.cod_articulo=am.cod_articulo";
        if (cancela)
            existencias += " AND " + columna + data::Quote(codigoPromocion);
        sentencias << existencias + filtros;
        if (!cancela && categoriaValida)
            sentencias << ActualizaCategoriaArticulos(codigoDefinicion, codigoCategoria) +
                              " WHERE " + columna + data::Quote(codigoPromocion) + filtros;
    }
    if (hayArticulo) {
        QString existencias = "UPDATE articulos_existencias " + QStringLiteral(" SET ") + columna +
                              data::Quote(valorPromocion) + " WHERE cod_articulo=" +
                              data::Quote(codigo);
        if (!atributo1.isEmpty() || !atributo2.isEmpty())
            existencias += " AND cod_atributo1=" + data::Quote(atributo1) +
                           " AND cod_atributo2=" + data::Quote(atributo2);
        if (cancela)
            existencias += " AND " + columna + data::Quote(codigoPromocion);
        sentencias << existencias;
        if (categoriaValida)
            sentencias << ActualizaCategoriaArticulos(codigoDefinicion,
                                                      cancela ? QString() : codigoCategoria) +
                              " WHERE " + columna + data::Quote(valorPromocion) +
                              " AND am.cod_articulo=" + data::Quote(codigo);
    }
    for (int n = 0; n < 6; ++n) {
        if (categorias[n].isEmpty())
            continue;
        QString sql = "UPDATE categorias_maestro  SET cod_promocion= " + data::Quote(valorPromocion) +
                      " WHERE cod_definicion=" + data::Quote(QString::number(n + 1)) +
                      " AND cod_categoria=" + data::Quote(categorias[n]);
        if (cancela)
            sql += " AND cod_promocion=" + data::Quote(codigoPromocion);
        sentencias << sql;
    }
    if (cancela && !hayArticulo && !hayFiltros) {
        if (categoriaValida)
            sentencias << ActualizaCategoriaArticulos(codigoDefinicion, QString()) + " WHERE " +
                              columna + data::Quote(codigoPromocion);
        sentencias << "UPDATE articulos_existencias " + QStringLiteral(" SET ") + columna +
                          data::Quote(valorPromocion) + " WHERE " + columna +
                          data::Quote(codigoPromocion);
        sentencias << "UPDATE categorias_maestro  SET cod_promocion= " + data::Quote(valorPromocion) +
                          " WHERE cod_promocion=" + data::Quote(codigoPromocion);
    }
    if (valorPromocion.isEmpty())
        sentencias << BorraOtorgadas(codigoPromocion, codigo, atributo1, atributo2);

    // All or nothing: a half-applied promotion leaves stock rows and
    // categories disagreeing.
    data::Connection& conexion = *dm.Conexion0();
    const bool propia = !conexion.InTransaction();
    QString error;
    bool ok = !propia || conexion.BeginTrans();
    if (!ok)
        error = ErrorDe(conexion.LastError());
    for (const QString& sql : sentencias) {
        if (!ok)
            break;
        ok = dm.EjecutaSQL(false, true, sql, error);
    }
    if (propia && ok && !conexion.CommitTrans()) {
        ok = false;
        error = ErrorDe(conexion.LastError());
        MuestraAviso(true, true, error);
    }
    if (propia && !ok && conexion.InTransaction())
        conexion.RollbackTrans();
    cursor.reset();
    if (catalogos) {
        if (!ok)
            ui::Message((cancela ? "No se pudo cancelar la promoción: "
                                 : "No se pudo aplicar la promoción: ") +
                        error);
        else if (propia)
            ui::Message(valorPromocion.isEmpty() ? "La promoción ha sido cancelada."
                                                 : "La promoción ha sido aplicada.");
    }
    return ok;
}

void PromocionOtorgada(bool actualiza, const QString& promocion, const QString& articulo,
                       const QString& atributo1, const QString& atributo2, qint16& disponibles,
                       qint16& otorgadas)
{
    if (promocion.isEmpty() || !DMComun)
        return;
    otorgadas = 0;
    TDMComun& dm = *DMComun;
    data::Query& q = *dm.qryTemp;
    const QString llave = " sucursal=" + data::Quote(gSucursal) +
                          " and cod_promocion=" + data::Quote(promocion) +
                          " and cod_articulo=" + data::Quote(articulo) +
                          " and cod_atributo1 =" + data::Quote(atributo1) +
                          " and cod_atributo2 =" + data::Quote(atributo2);
    if (!AbreBusqueda(q,
                      "select * from promociones_otorgadas where " + llave +
                          " order by sucursal,cod_promocion",
                      Aviso::MuestraYRegistra))
        return;
    QString error;
    if (q.IsEmpty()) {
        if (disponibles > 0) {
            QDateTime hoy;
            dm.FechaHoraServidor(hoy);
            dm.EjecutaSQL(false, true,
                          Prefijo() + " insert INTO promociones_otorgadas values (" +
                              data::Quote(gSucursal) + "," + data::Quote(promocion) + "," +
                              data::Quote(articulo) + "," + data::Quote(atributo1) + "," +
                              data::Quote(atributo2) + "," +
                              data::Quote(QString::number(disponibles)) + "," +
                              data::Quote(QString::number(otorgadas)) + "," +
                              data::Quote(hoy.toString(QStringLiteral("yyyy/MM/dd"))) + ")",
                          error);
        }
        return;
    }
    if (actualiza && disponibles > 0) {
        dm.EjecutaSQL(false, true,
                      "update promociones_otorgadas SET" + QStringLiteral(" promociones_disponibles=") +
                          QString::number(disponibles) + "," + " promociones_otorgadas=" +
                          QString::number(q.FieldByName("promociones_otorgadas").AsInteger()) +
                          " where" + llave,
                      error);
        return;
    }
    disponibles = static_cast<qint16>(q.FieldByName("promociones_disponibles").AsInteger());
    otorgadas = static_cast<qint16>(q.FieldByName("promociones_otorgadas").AsInteger());
}

bool BorraPromocionOtorgada(const QString& promocion, const QString& articulo,
                            const QString& atributo1, const QString& atributo2)
{
    if (!DMComun)
        return false;
    QString error;
    return DMComun->EjecutaSQL(false, true, BorraOtorgadas(promocion, articulo, atributo1, atributo2),
                               error);
}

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
    QString sql = Prefijo() + "select * from importacion_ofertas where" + " fecha_oferta= " +
                  data::Quote(fechaOferta.toString(QStringLiteral("yyyy/MM/dd")));
    if (!articulo.isEmpty())
        sql += " and cod_articulo= " + data::Quote(articulo);
    if (!provedor.isEmpty())
        sql += " and cod_provedor= " + data::Quote(provedor);
    if (!tipoOferta.isEmpty())
        sql += " and tipo_oferta= " + data::Quote(tipoOferta);
    data::Query& q = *DMComun->DataImportacionOfertas;
    return AbreBusqueda(q, sql, Aviso::Ninguno) && !q.IsEmpty();
}

void DescuentoProveedor(const QString& provedor, const QString& articulo, double& descuento,
                        double& factor)
{
    descuento = 0;
    if (BuscaDescuentoImportacion(provedor, QString(), QString()))
        descuento = DMComun->DataImportacionDescuentos->FieldByName("porcentaje_descuento").AsFloat();
    QString error;
    if (DMComun) {
        SinCamposCalculados sinCalculos;
        if (DMComun->LocalizaArticulo(articulo, QString(), QString(), error)) {
            QString codigos[6];
            for (int n = 0; n < 6; ++n)
                codigos[n] = Texto(*DMComun->DataArticulos,
                                   QByteArray("cod_cate" + QByteArray::number(n + 1)).constData());
            for (int n = 0; n < 6; ++n) {
                if (codigos[n].isEmpty())
                    continue;
                if (BuscaDescuentoImportacion(provedor, QString::number(n + 1), codigos[n])) {
                    descuento = DMComun->DataImportacionDescuentos->FieldByName("porcentaje_descuento")
                                    .AsFloat();
                    break;
                }
            }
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
        sql += " or (id_categoria=" + data::Quote(QString::number(n)) + " and cod_categoria=" +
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
