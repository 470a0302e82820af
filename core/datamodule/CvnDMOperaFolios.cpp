#include "core/datamodule/CvnDMOperaFolios.h"

#include <climits>

#include "core/dialogs/CvnAvisos.h"
#include "core/datamodule/CvnDMOperaInterno.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "platform/data/Command.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

using namespace dmopera;

// --- folios -------------------------------------------------------------------

namespace {

// MySQL creates or changes a series row in one statement (the dialect's
// upsert) that leaves the row locked; SQL Server first locks the row, or
// the gap where it goes, with a hinted select and then inserts or updates.
bool UpsertBloquea(const data::Connection& conexion)
{
    return data::dialect::UpsertLocksRow(conexion.DatabaseKind());
}

// The series row created by insert, or changed by cambio when it exists.
QString AltaOCambio(const data::Connection& conexion, const QString& insert,
                    const QString& cambio, const QString& serie, quint8 caja)
{
    return data::dialect::Upsert(conexion.DatabaseKind(), QStringLiteral("folios"), insert, cambio,
                                 "id_folio=" + data::Quote(serie) +
                                     " and id_caja=" + data::QuoteAsText(caja));
}

QString CondicionFolio(const QString& serie, quint8 caja)
{
    return " where id_folio=" + data::Quote(serie) + " and id_caja=" +
           data::QuoteAsText(caja);
}

// The series row; with bloquea it stays locked until the transaction ends
// (on SQL Server the lock also covers a row not yet there).
QString SelectFolio(const data::Connection& conexion, const QString& serie, quint8 caja,
                    bool bloquea)
{
    const QString resto = CondicionFolio(serie, caja) + " order by id_folio,id_caja";
    if (!bloquea)
        return "select * from folios" + resto;
    return data::dialect::LockedSelect(conexion.DatabaseKind(), "*", "folios", resto,
                                       data::dialect::LockHint::RangeRow);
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
          data::QuoteAsText(caja) + " ," + data::QuoteAsText(folio) + " ," +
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
        if (UpsertBloquea(conexion)) {
            // Creating or incrementing the row is one statement that leaves
            // it locked; the number is then read back from it.
            ArmaInsertFolio(serie, caja, 1, texto);
            if (!Ejecuta(conexion, AltaOCambio(conexion, texto, "folio=folio + 1", serie, caja), e,
                         s))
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

void ReservaFolios(data::Connection& conexion, const QString& serie, int cantidad, int& actual,
                   int& primero, int& ultimo, QString& error)
{
    primero = 1;
    int inicio = 1, fin = 0;
    QString sql;
    const bool ok = EnTransaccion(conexion, error, sql, [&](QString& e, QString& s) {
        data::Query q(&conexion);
        QString texto;
        if (UpsertBloquea(conexion)) {
            ArmaInsertFolio(serie, 0, cantidad, texto);
            if (!Ejecuta(conexion,
                         AltaOCambio(conexion, texto, "folio=folio + " + QString::number(cantidad),
                                     serie, 0),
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

int ConsultaFolio(const QString& serie, quint8 caja, int& limite, QString& error)
{
    data::Connection* conexion = ConexionPrincipal();
    if (!conexion) {
        limite = 0;
        error = kSinConexion;
        ui::Message(error);
        return -1;
    }
    return ConsultaFolio(*conexion, serie, caja, limite, error);
}

int ConsultaFolio(data::Connection& conexion, const QString& serie, quint8 caja, int& limite,
                  QString& error)
{
    limite = 0;
    error.clear();
    // Inside a posting the row stays locked until FijaFolio and the commit:
    // no other till can read the same number meanwhile.
    data::Query q(&conexion);
    QString sql;
    const bool bloquea = conexion.InTransaction();
    bool ok = true;
    if (bloquea && UpsertBloquea(conexion)) {
        // A row not there yet is created at 0 (the same next number), so
        // that there is a row to lock: a lock on the gap would let two tills
        // in and deadlock their inserts.
        QString insert;
        ArmaInsertFolio(serie, caja, 0, insert);
        ok = Ejecuta(conexion, AltaOCambio(conexion, insert, "folio=folio", serie, caja), error,
                     sql);
    }
    if (ok && Abre(q, SelectFolio(conexion, serie, caja, bloquea), error, sql) && q.RecordCount() > 1)
        error = VariasFilas(serie, caja);
    // A series that can't be read has no next number: 1 would hand out
    // numbers already used. Inside a posting the caller shows it once the
    // posting is undone: the till would wait on the locked series meanwhile.
    if (!error.isEmpty()) {
        if (!bloquea)
            ui::Message(error);
        RegistraError(error, sql);
        return -1;
    }
    if (q.IsEmpty())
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
    const QString valorTexto = data::QuoteAsText(valor);
    if (UpsertBloquea(conexion))
        return Ejecuta(conexion, AltaOCambio(conexion, insert, "folio=" + valorTexto, serie, caja),
                       error, sql);
    const QString update = "update folios set folio=" + valorTexto + " where id_folio =" +
                           data::Quote(serie) + " and id_caja=" +
                           data::QuoteAsText(caja);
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
