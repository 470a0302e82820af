/*
 * Holds database-backed operations shared by the rest of the program: loading a printer, numbering
 * documents, converting and applying loyalty points, setting the limits of a business day and
 * checking branch data for reports. The folio functions come in pairs, one finding the main
 * connection and passing it to the other, which joins a transaction already open on it.
 * ConsultaFolio only looks at the next number, and FijaFolio must store it afterwards;
 * ObtieneFolio and ReservaFolios do both in one step. Points and day limits depend on the open
 * settings row of DMComun. The report functions reuse DMComun's queries, closing whatever was open
 * in them.
 */
#include "core/CvnDMOpera.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSet>
#include <QStringList>
#include <climits>
#include <cmath>

#include "core/CvnAvisos.h"
#include "core/CvnDMComun.h"
#include "core/CvnTipos.h"
#include "core/CvnUtils.h"
#include "platform/data/Command.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

namespace {

const QString kSinConexion = QStringLiteral("Sin conexión a la base de datos");

// Gives null while there is no DMComun, so each caller tests the result before using it.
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

// Guarantees a text for every failure. AplicaPuntosOtrasSucursales depends on this, since it takes
// an empty error as success and commits.
QString ErrorDe(const QString& texto)
{
    return texto.isEmpty() ? kSinConexion : texto;
}

} // namespace

// --- audit --------------------------------------------------------------------

void RegistraAuditoria(qint16 idFuncion, const QString& usuario, const QString& operacion,
                       QString& datos)
{
    // Without DMComun the entry is dropped and the caller is not told.
    if (DMComun)
        DMComun->RegistraAuditoria(idFuncion, usuario, operacion, datos);
}

// --- printers -----------------------------------------------------------------

bool CargaImpresora(const QString& idImpresora)
{
    // Cleared before anything can fail, so a false return from the early exits leaves an empty
    // printer and not the settings of the one loaded before.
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
    // An unknown printer gives false without a message; a failing query has already shown its
    // error above.
    if (q.RecordCount() != 1)
        return false;

    auto texto = [&q](const char* campo) { return q.FieldByName(campo).AsString(); };
    // Control sequences are stored as lists of codes, so these columns go through CodigosATexto,
    // while names and types are read as plain text.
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
    // Upper case comes first so that "com1" is recognised too. The scale's value counts as a port
    // when COM appears anywhere in it, whereas the drawer's value must begin with COM; anything
    // else is converted as a list of codes.
    if (!i.lectura_bascula.contains("COM"))
        i.lectura_bascula = CodigosATexto(i.lectura_bascula);
    i.abre_cajon = texto("abre_cajon").toUpper();
    if (i.abre_cajon.left(3) != "COM")
        i.abre_cajon = CodigosATexto(i.abre_cajon);
    i.codigo_barras = secuencia("codigo_barras");
    i.calor_impresora = static_cast<qint16>(q.FieldByName("calor_impresora").AsInteger());
    // Zero stands for "not set" and is replaced by 10, so a printer can't be configured with 0.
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
    // The two dialects put the lock in different places: SQL Server takes it as a hint right after
    // the table name, before the where, and MySQL as a clause at the very end, after the order by.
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
    // Goes by the message text, which contains the word on both MySQL and SQL Server. An error not
    // recognised here is not retried by EnTransaccion.
    return error.contains("deadlock", Qt::CaseInsensitive);
}

// Runs trabajo inside the transaction open on the connection, or in one of
// its own that it commits (and, after a deadlock, runs again). trabajo
// leaves the failing statement in sql.
template <class Trabajo>
bool EnTransaccion(data::Connection& conexion, QString& error, QString& sql, Trabajo&& trabajo)
{
    // Up to three attempts: a deadlock in the first or second rolls back and runs trabajo again,
    // and the third failure is final. trabajo must therefore set its results afresh each time and
    // have no effects outside the database.
    for (int intento = 1;; ++intento) {
        // Wiped on each attempt, so a deadlock that a later attempt got over does not leave its
        // message behind.
        error.clear();
        sql.clear();
        // In the caller's transaction there is one attempt and no commit or rollback. Undoing here
        // would also discard the caller's earlier work, so after a false the caller has to roll
        // back.
        if (conexion.InTransaction())
            return trabajo(error, sql);
        if (!conexion.BeginTrans()) {
            error = ErrorDe(conexion.LastError());
            return false;
        }
        bool ok = trabajo(error, sql);
        // A commit that fails is handled like a failing statement: its error is taken, the
        // transaction is rolled back, and a deadlock leads to another attempt.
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
    // filas is written only on success; after a failure it keeps the value the caller gave it.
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
    // The comparison is exact, including upper and lower case. A series not in the table is
    // described by its own code, so a new one can be used without adding it here.
    for (const auto& s : kSeries)
        if (serie == QLatin1String(s.codigo))
            return QString::fromUtf8(s.descripcion);
    return serie;
}

void ArmaInsertFolio(const QString& serie, quint8 caja, int folio, QString& sql)
{
    // The insert names no columns, so the values must follow the column order of the folios table,
    // and a column added to that table breaks it. The MySQL callers append their "on duplicate
    // key" clause to this text.
    sql = "insert into folios values (" + data::Quote(serie) + " ," +
          data::Quote(QString::number(caja)) + " ," + data::Quote(QString::number(folio)) + " ," +
          data::Quote(DescripcionFolio(serie)) + " ," + data::Quote("0") + ")";
}

int ObtieneFolio(const QString& serie, quint8 caja, QString& error)
{
    data::Connection* conexion = ConexionPrincipal();
    if (!conexion) {
        // 0 is the failure value, since numbers given out by a new series start at 1.
        error = kSinConexion;
        MuestraAviso(true, true, error);
        return 0;
    }
    return ObtieneFolio(*conexion, serie, caja, error);
}

// Increments the series and returns the new number: a row at 41 becomes 42 and gives 42, and a
// missing row is created with 1 and gives 1. On failure it logs the error with its statement and
// returns 0. Inside a caller's transaction the number becomes final with that transaction's
// commit.
int ObtieneFolio(data::Connection& conexion, const QString& serie, quint8 caja, QString& error)
{
    int folio = 0;
    QString sql;
    const bool ok = EnTransaccion(conexion, error, sql, [&](QString& e, QString& s) {
        // Reset here because a deadlock makes EnTransaccion run this body again.
        folio = 0;
        data::Query q(&conexion);
        QString texto;
        if (EsMySQL(conexion)) {
            // Creating or incrementing the row is one statement that leaves
            // it locked; the number is then read back from it.
            ArmaInsertFolio(serie, caja, 1, texto);
            // Depends on a unique key over series and till. Without one this would insert another
            // row each time, which the row count check below turns into an error.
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
        // SQL Server reads first and writes afterwards. The update lock taken by this read keeps
        // the value from changing in between, which is why leido + 1 can be returned without
        // reading the row again.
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
        // Without a connection actual and ultimo keep the caller's values, so error has to be
        // checked before using the range.
        primero = 1;
        error = kSinConexion;
        return;
    }
    ReservaFolios(*conexion, serie, cantidad, actual, primero, ultimo, error);
}

// Takes a block of consecutive numbers from the series of till 0. With the row at 40 and cantidad
// 5 the row becomes 45, actual and primero are 41 and ultimo is 45; with no row yet the block is 1
// to 5. It returns nothing, so error is how the caller learns of a failure.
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
            // A new row starts at cantidad, the last number of the block, so the subtraction below
            // gives 1 as its first number.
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
        // The absolute number can be written because the read above holds the lock on the row
        // until the transaction ends.
        if (existe)
            return Ejecuta(conexion,
                           "update folios set folio=" + QString::number(fin) +
                               CondicionFolio(serie, 0),
                           e, s);
        ArmaInsertFolio(serie, 0, fin, texto);
        return Ejecuta(conexion, texto, e, s);
    });
    // After a failure primero stays at 1 while actual and ultimo are untouched. The error goes
    // back to the caller and is not logged here, unlike in ObtieneFolio.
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

// Tells the next number without using it up: a row at 41 gives 42, with its folio_limite in
// limite. It returns 1 both for a series not started and for a failed read, so the result does not
// tell them apart. The caller stores the number with FijaFolio once it is used.
int ConsultaFolio(data::Connection& conexion, const QString& serie, quint8 caja, int& limite)
{
    limite = 0;
    // Inside a posting the row stays locked until FijaFolio and the commit:
    // no other till can read the same number meanwhile.
    data::Query q(&conexion);
    QString error, sql;
    // Outside a transaction a lock would end with its own statement, so the plain read is used;
    // the number is then just informative and another till may take it.
    const bool bloquea = conexion.InTransaction();
    bool ok = true;
    if (bloquea && EsMySQL(conexion)) {
        // A row not there yet is created at 0 (the same next number), so
        // that there is a row to lock: a lock on the gap would let two tills
        // in and deadlock their inserts.
        QString insert;
        ArmaInsertFolio(serie, caja, 0, insert);
        // Assigning folio to itself leaves an existing number as it is, so the statement can run
        // whether or not the row is there.
        ok = Ejecuta(conexion, insert + " on duplicate key update folio=folio", error, sql);
    }
    if (!ok || !Abre(q, SelectFolio(conexion, serie, caja, bloquea), error, sql)) {
        ui::Message(error);
        RegistraError(error, sql);
        return 1;
    }
    // On SQL Server, or outside a transaction, a missing row gets here and 1 is its right first
    // number.
    if (q.RecordCount() != 1)
        return 1;
    const int folio = q.FieldByName("folio").AsInteger();
    limite = q.FieldByName("folio_limite").AsInteger();
    // Adding 1 to INT_MAX would overflow, which is undefined for int, so the numbering starts over
    // at 1.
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

// Stores valor as the last number used, so the next one is valor + 1. It sets the number without
// comparing it with the stored one, which means it can also move a series backwards. It opens no
// transaction of its own and works in the caller's if there is one.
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
    // The count of affected rows tells whether the series has its row; zero leads on to the
    // insert.
    if (filas > 0)
        return true;
    if (Ejecuta(conexion, insert, error, sql))
        return true;
    // another till created it in between
    const QString errorInsert = error;
    // If the second update finds no row either, error still holds the insert's message, because
    // Ejecuta leaves error alone when a statement succeeds.
    if (Ejecuta(conexion, update, error, sql, &filas) && filas > 0)
        return true;
    if (error.isEmpty())
        error = errorInsert;
    return false;
}

// --- loyalty points -------------------------------------------------------------

namespace {

// The single way to the settings row for this file. It gives null while the row is not loaded,
// which the callers treat as a setting left blank.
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
    // For example 2.4 gives 2, 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    const double piso = std::floor(x);
    const double resto = x - piso;
    if (resto > 0.5)
        return piso + 1;
    if (resto < 0.5)
        return piso;
    // For an odd negative floor fmod gives -1, so testing against 0 works for both signs; a test
    // against 1 would not.
    return std::fmod(piso, 2.0) == 0 ? piso : piso + 1;
}

int Entero(double x)
{
    // Converting a double outside the int range is undefined, so infinities and NaN become 0 and
    // large values are held at the limits before the cast.
    if (!std::isfinite(x))
        return 0;
    return static_cast<int>(qBound<double>(INT_MIN, RedondeaPar(x), INT_MAX));
}

bool FactorGenerales(const char* campo, double& factor, QChar& tipo)
{
    // A factor of zero counts as not configured. The conversions below then return 0, and those
    // that divide by the factor can't meet a zero.
    return LeeFactorPuntos(TextoGenerales(campo), factor, tipo) && factor != 0;
}

} // namespace

bool ValidaTarjetaClienteFrecuente(bool muestraMensaje, const QString& tarjeta)
{
    // A blank card is refused without the message, even when muestraMensaje is set.
    if (tarjeta.trimmed().isEmpty())
        return false;
    const QString prefijo = TextoGenerales("id_tarjeta_cf_valida").trimmed();
    // The card must start with the configured prefix and have something after it: with the prefix
    // 99, "99" is refused and "991" accepted. With no prefix configured, whatever is not blank
    // passes.
    const bool valida =
        (prefijo.isEmpty() || tarjeta.startsWith(prefijo)) && tarjeta.size() > prefijo.size();
    if (!valida && muestraMensaje)
        MuestraAviso(false, false, "Tarjeta de cliente frecuente incorrecta");
    return valida;
}

// Splits a setting into number and kind: "5%" gives 5 and '%', "2x" gives 2 and 'X', and a plain
// "0.5" gives 0.5 and 'T'. Blank is accepted as 0 of kind 'T'. On false valor is 0, but tipo may
// already show the suffix that was found.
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
    // Thousands separators go first. Where the point separates thousands and the comma decimals,
    // replacing the comma before that would leave points that can't be told apart.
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

// Points earned by a purchase. The amount is rounded to whole units before the factor and the
// result again after it, halves to even both times: 250.50 at 5% becomes 250, then 12.5, and gives
// 12 points.
int PuntosPorPesos(double importe)
{
    double f = 0;
    QChar tipo;
    if (!FactorGenerales("puntos_x_pesos", f, tipo))
        return 0;
    const double a = RedondeaPar(importe);
    return Entero(tipo == '%' ? f * a / 100 : f * a);
}

// Points needed to cover an amount, also rounded to a whole amount first. A plain factor divides
// here: 50 at 0.5 takes 100 points.
int PuntosParaPagar(double importe)
{
    double f = 0;
    QChar tipo;
    if (!FactorGenerales("pesos_x_puntos", f, tipo))
        return 0;
    const double a = RedondeaPar(importe);
    return Entero(tipo == '%' ? a / (f / 100) : a / f);
}

// Adds to the customers the points recorded by other branches and marks each row as applied. Run
// in its own transaction, the points and their marks are stored together or not at all. Inside a
// caller's transaction a false return leaves the partial changes for the caller to undo.
bool AplicaPuntosOtrasSucursales(QString& error)
{
    error.clear();
    data::Connection* conexion = ConexionPrincipal();
    if (!conexion) {
        error = kSinConexion;
        return false;
    }
    // DMComun needs no test here, since a connection was obtained through it.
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
        // The look-up leaves the customer found as the current record of DataClientes, which is
        // the one edited below.
        if (dm.LocalizaClientePorTarjeta(puntos.FieldByName("tarjeta_cf").AsString(),
                                         errorCliente)) {
            data::Query& cliente = *dm.DataClientes;
            const int p = puntos.FieldByName("puntos").AsInteger();
            cliente.Edit();
            // Negative points are points spent, and subtracting them raises the used total: 100
            // used and a row of -30 give 130. Positive ones raise the accumulated total and set
            // its date. Zero changes neither total, though the customer is still saved as
            // modified.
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
                // The unsaved edit is dropped so the dataset does not stay in edit mode, and
                // leaving the loop goes straight to the rollback.
                cliente.Cancel();
                break;
            }
        } else if (error.isEmpty()) {
            // a failed look-up of any row undoes the whole run
            error = errorCliente;
        }
        puntos.Edit();
        // The mark is what keeps the select above from taking the row again, so it belongs in the
        // same transaction as the totals.
        puntos.FieldByName("estatus").SetAsString("A");
        if (!puntos.Post()) {
            error = ErrorDe(puntos.LastError());
            puntos.Cancel();
            break;
        }
    }
    // Only the transaction begun here is ended here. A failed commit is rolled back too, so the
    // connection is not left inside it.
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

// A missing, unloaded or invalid setting counts as midnight, which means the business day equals
// the calendar day.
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

// Moves a date to the start of its business day, which begins on the evening or morning before.
// With the setting at 06:00, 2024-03-10 becomes 2024-03-09 06:01, whatever time it carried. At
// midnight the value is left as it is, including its time.
void AjustaInicioDia(QDateTime& fechaHora)
{
    const QTime inicio = HoraInicioDia();
    if (EsMedianoche(inicio))
        return;
    fechaHora = QDateTime(fechaHora.date().addDays(-1), inicio).addSecs(60);
}

// The counterpart of AjustaInicioDia: with 06:00, 2024-03-10 ends at 06:00 of that same date, and
// the next day starts at 06:01, so consecutive days do not overlap. With midnight the end is
// 23:59:59. The time passed in is replaced in both cases.
void AjustaFinDia(QDateTime& fechaHora)
{
    const QTime inicio = HoraInicioDia();
    fechaHora = QDateTime(fechaHora.date(), EsMedianoche(inicio) ? QTime(23, 59, 59) : inicio);
}

// --- branch reports --------------------------------------------------------------

bool HayCortesPendientes(const QString& sucursalInicial, const QString& sucursalFinal,
                         const QDateTime& desde, const QDateTime& hasta)
{
    // False means "none pending" but also "could not look", both here and after a failed query
    // below.
    if (!DMComun)
        return false;
    TDMComun& dm = *DMComun;
    QDateTime fin = hasta;
    // Works on a copy because AjustaFinDia changes its argument, and hasta is still needed to
    // choose the message. The lower limit keeps just its date, so it starts at midnight.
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
        // The order of the select puts the earliest pending cut of the lowest branch first, and
        // that is the one the message names.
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
    // This text is both what the list prints and what cierraRango searches for in the line, so two
    // different days must not give the same text.
    return FormateaFechaHora(QStringLiteral("ddmmmyyyy"), QDateTime(dia, QTime(0, 0)));
}

// The report's date column as "yyyy/mm/dd", whether it comes as text or as a date.
QString FechaDeCampo(const data::Field& campo)
{
    // The result has to match, character for character, the "yyyy/MM/dd" text that the day loop
    // builds. A text column is taken as it comes, apart from outer blanks.
    const QVariant v = campo.AsVariant();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString("yyyy/MM/dd");
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString("yyyy/MM/dd");
    return campo.AsString().trimmed();
}

QString ParFechaSucursal(const QString& fecha, const QString& sucursal)
{
    // The separator is a control character that does not occur in dates or branch codes, so two
    // different pairs can't join into the same key. Trimming lets codes padded by a fixed-width
    // column match.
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
    // Closes both shared queries on every way out, including the early returns.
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
    // A report with no rows at all gives an empty list, not one that names every day of every
    // branch.
    if (!dm.AbreConsulta(false, false, datos, sql, error) || datos.IsEmpty())
        return;
    QSet<QString> presentes;
    for (datos.First(); !datos.Eof(); datos.Next())
        presentes.insert(ParFechaSucursal(FechaDeCampo(datos.FieldByName("fecha")),
                                          datos.FieldByName("sucursal").AsString()));

    QString sqlSucursales = "SELECT id_sucursal from sucursales";
    // An empty first branch means no filter, and sucursalFinal is then ignored.
    if (!sucursalInicial.isEmpty())
        sqlSucursales += " WHERE id_sucursal >= " + data::Quote(sucursalInicial) +
                         " AND id_sucursal <= " + data::Quote(sucursalFinal);
    if (!dm.AbreConsulta(false, false, sucursales, sqlSucursales, error))
        return;

    bool conTitulo = false;
    for (sucursales.First(); !sucursales.Eof(); sucursales.Next()) {
        const QString id = sucursales.FieldByName("id_sucursal").AsString();
        // The line is built piece by piece. prefijo and union_ hold text still to be written and
        // are emptied once used, and inicio is not empty while a run of missing days awaits its
        // end. With days 2, 3 and 4 missing and 5 present, day 2 is written at once, 3 and 4 just
        // move the run along, and day 5 closes it as "2 al 4, ".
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
            // Nothing to do when a present day finds no run open, or when the day is already in
            // the line.
            if ((inicio.isEmpty() && !continua) || linea.contains(textoDia))
                return;
            // The last missing day is not the day before, so a new run starts. Its first day is
            // written at once, and inicio stays empty until a second day in a row makes it a
            // range.
            if (ultimaFaltante.addDays(1) < dia) {
                linea += prefijo + union_ + textoDia + " ";
                inicio.clear();
                union_.clear();
                prefijo.clear();
            } else if (!continua) {
                // A present day closes the run. If its last day is already written, the run had a
                // single day and gets just the comma; otherwise " al " and that last day are
                // added.
                const QString ultima = TextoDia(ultimaFaltante);
                if (linea.contains(ultima))
                    linea += prefijo + ", ";
                else
                    linea += prefijo + union_ + ultima + ", ";
                inicio.clear();
                union_.clear();
                prefijo.clear();
            } else {
                // Another day in a row writes nothing: its end is not known until a present day,
                // or the end of the period, closes the run.
                inicio = textoDia;
                union_ = " al ";
            }
        };

        for (dia = desde; dia.isValid() && dia <= hasta; dia = dia.addDays(1)) {
            // cierraRango captures dia and textoDia by reference, so both must be up to date
            // before it is called.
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
            // Comes after cierraRango, which compares the current day with the previous missing
            // one.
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
        // The title is added with the first branch that has missing days, so lineas stays empty
        // when nothing is missing.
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
    // Both sums are set before any exit, so they are 0 when the wallet is not in use or a query
    // fails.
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
    // Mode 2 adds up the cuts dated between desde and hasta. In the other modes desde, cajero and
    // folioCorte together pick out one cut, whose date must match to the second, and hasta is not
    // used.
    if (modo == 2)
        filtro = " and fecha_hora_corte>=" + data::Quote(desde.toString(formato)) +
                 " and fecha_hora_corte<=" + data::Quote(hasta.toString(formato));
    else
        filtro = " and fecha_hora_corte=" + data::Quote(desde.toString(formato)) +
                 " and cajero_corte=" + data::Quote(cajero.trimmed()) +
                 " and folio_corte=" + data::Quote(QString::number(folioCorte));
    // The operation name decides which sum an amount goes to. The two lists share no name, so
    // nothing is counted twice, and an operation in neither list is left out of both.
    const QString cargos = " and (md.nombre_opera=" + data::Quote("ACTIVACION") +
                           " or md.nombre_opera=" + data::Quote("RECARGA") +
                           " or md.nombre_opera=" + data::Quote("DEVOLUCION") + ")";
    const QString promociones = " and (md.nombre_opera=" + data::Quote("PROMOCION") +
                                " or md.nombre_opera=" + data::Quote("CANCELACION") + ")";

    data::Query& q = *dm.qryCorte;
    q.SetConnection(dm.Conexion0());
    // the first failure is the one reported
    bool fallo = false;
    // Runs one sum on the shared query and closes it for the next. A failure leaves that sum at 0
    // and does not stop the other; error is written only then, so the caller should pass it in
    // empty.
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
