#include "exchange/CvnImporta.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaPromociones.h"
#include "core/datamodule/CvnDMOperaPuntos.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/fmEstatusExportacion.h"
#include "core/movements/CvnMovimientosRecibidos.h"
#include "core/movements/CvnTransaccion.h"
#include "core/util/CvnServicios.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/TPString.h"
#include "exchange/CvnExporta.h"
#include "exchange/CvnImportaDOS.h"
#include "exchange/CvnImportaInterno.h"
#include "exchange/CvnTextosIntercambio.h"
#include "platform/data/Dialect.h"
#include "platform/data/DialectCompare.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

// estado: proceso: one import run's counts; each run sets them as it starts
bool gHayExcepcionesArticulos = false;
int gRegistrosImportados = 0;   // estado: proceso: one import run's counts; each run sets them as it starts
// estado: proceso: one import run's counts; each run sets them as it starts
QDateTime gFechaCambioPreciosImportacion;
// estado: proceso: one import run's counts; each run sets them as it starts
QDateTime gFechaCambioCostosImportacion;

namespace {

// F2 of the status window opens the journal of the last run.
[[maybe_unused]] const bool kAvisoF2 = [] {
    gHayCambioPreciosImportacion = [] { return gFechaCambioPreciosImportacion.isValid(); };
    return true;
}();

} // namespace

// --- the allow-list ------------------------------------------------------------------

QStringList TablasPermitidas(const QString& tablaEntrada)
{
    static const QStringList articulos{
        QStringLiteral("ARTICULOS_MAESTRO"), QStringLiteral("ARTICULOS_EXISTENCIAS"),
        QStringLiteral("ARTICULOS_COMPONENTES"), QStringLiteral("ARTICULOS_PRECIOS_VARIABLES"),
        QStringLiteral("ARTICULOS_SERIES"), QStringLiteral("ARTICULOS_GENERICOS")};
    static const QHash<QString, QStringList> tablas{
        {QStringLiteral("ARTICULOS_MAESTRO"), articulos},
        {QStringLiteral("PROMOCIONES"),
         {QStringLiteral("PROMOCIONES"), QStringLiteral("PROMOCIONES_OTORGADAS"),
          QStringLiteral("PROMOCIONES_FIN_VENTA"), QStringLiteral("PROMOCIONES_EXCEPCIONES")}},
        {QStringLiteral("PAGOS"),
         {QStringLiteral("PAGOS"), QStringLiteral("PAGOS_RESTRINGIDOS"),
          QStringLiteral("PAGOS_RESTRINGIDOS_CLIENTES")}},
        {QStringLiteral("PROVEDORES_MAESTRO"),
         {QStringLiteral("PROVEDORES_MAESTRO"), QStringLiteral("IMPORTACION_FARMACIAS"),
          QStringLiteral("IMPORTACION_DESCUENTOS"), QStringLiteral("IMPORTACION_RANGOS_PROMOCIONES"),
          QStringLiteral("IMPORTACION_EXCEPCIONES_RANGOS_PROMOCIONES")}},
        {QStringLiteral("CATEGORIAS_CORRIDAS_MAESTRO"),
         {QStringLiteral("CATEGORIAS_CORRIDAS_MAESTRO"), QStringLiteral("CATEGORIAS_CORRIDAS_DETALLE")}},
        {QStringLiteral("MOVIMIENTOS_MAESTRO"),
         {QStringLiteral("MOVIMIENTOS_MAESTRO"), QStringLiteral("MOVIMIENTOS_DETALLE"),
          QStringLiteral("MOVIMIENTOS_MONEDERO")}},
        {QStringLiteral("CONTEOS_MAESTRO"), {QStringLiteral("CONTEOS_MAESTRO"), QStringLiteral("CONTEOS_DETALLE")}},
        // an order file may carry its articles
        {QStringLiteral("PEDIDOS_MAESTRO"),
         QStringList{QStringLiteral("PEDIDOS_MAESTRO"), QStringLiteral("PEDIDOS_DETALLE"),
                     QStringLiteral("PEDIDOS_ATRIBUTOS")}
             + articulos},
        {QStringLiteral("CAMBIOS_COSTOS_MAESTRO"),
         {QStringLiteral("CAMBIOS_COSTOS_MAESTRO"), QStringLiteral("CAMBIOS_COSTOS_DETALLE")}},
        {QStringLiteral("CORTES_RESUMEN"),
         {QStringLiteral("CORTES_RESUMEN"), QStringLiteral("CORTES_DETALLE"), QStringLiteral("CORTES_ENTREGAS")}},
        {QStringLiteral("CLIENTES_COBRAR_DETALLE"),
         {QStringLiteral("CLIENTES_COBRAR_DETALLE"), QStringLiteral("CLIENTES_COBRAR_MAESTRO")}},
        {QStringLiteral("CLIENTES_PUNTOS"), {QStringLiteral("CLIENTES_PUNTOS"), QStringLiteral("CLIENTE_FRECUENTE")}},
    };
    static const QStringList solas{
        QStringLiteral("GENERALES"), QStringLiteral("CATEGORIAS_DEFINICION"),
        QStringLiteral("CATEGORIAS_MAESTRO"), QStringLiteral("CLIENTES"),
        QStringLiteral("CLIENTES_GRUPOS"), QStringLiteral("FUN_USUARIOS"),
        QStringLiteral("FUN_GRUPOS"), QStringLiteral("FUN_DERECHOS"),
        QStringLiteral("FUN_FUNCIONES"), QStringLiteral("PROVEDORES_COSTOS"),
        QStringLiteral("MOVIMIENTOS_TIPOS"), QStringLiteral("SUCURSALES"),
        QStringLiteral("IMPUESTOS"), QStringLiteral("IMPRESORAS"),
        QStringLiteral("MOTIVOS_DEVOLUCION"), QStringLiteral("CUENTAS_CONTABLES"),
        QStringLiteral("CONCENTRADOR_PROCESOS"), QStringLiteral("SUSTANCIAS_ACTIVAS"),
        QStringLiteral("DOCTORES"), QStringLiteral("IMPORTACION_EXCEPCIONES"),
        QStringLiteral("IMPORTACION_AUTOMATICA"), QStringLiteral("CLIENTES_MONEDERO"),
        QStringLiteral("PLAN_COMPRAS")};
    const QString t = tablaEntrada.trimmed().toUpper();   // mayúsculas: nombre de tabla
    const auto it = tablas.constFind(t);
    if (it != tablas.cend())
        return *it;
    return solas.contains(t) ? QStringList{t} : QStringList();
}

// --- the run --------------------------------------------------------------------------

namespace importa {

namespace {

// The largest amount or quantity a float column takes from a file.
constexpr double kMaximoFlotante = 1e15;

} // namespace

int TBloque::Indice(const QString& m) const
{
    for (int i = 0; i < columnas.size(); ++i)
        if (columnas[i].mayus == m)
            return i;
    return -1;
}

QString TRenglon::Campo(const TBloque& b, const QString& mayus) const
{
    const int i = b.Indice(mayus);
    return i >= 0 && i < campos.size() ? campos[i] : QString();
}

TCorrida::TCorrida(data::Connection& conexion, bool silencioso_, TSalidaExporta* salida_)
    : con(conexion), tipo(conexion.DatabaseKind()), silencioso(silencioso_), salida(salida_)
{
}

void TCorrida::IniciaBloque(const QString& tablaMayus)
{
    if (!tablaMayus.startsWith(QLatin1String("ARTICULOS_")))
        EscribeDiferidas(*this);
    guardadosAntes = gRegistrosImportados;
    sinCambio = 0;
    rangoSinFruto = false;
    tablaVacia = -1;
    llavesEscritas.clear();
    omitidos.clear();
    previstos.reset();
    columnasExistencia.clear();
}

int TCorrida::Guardados() const { return gRegistrosImportados - guardadosAntes; }

void TCorrida::MemoBloque(int renglones, const QString& tabla)
{
    const QString procesados = QString::number(renglones) + QStringLiteral(" registros procesados de ") + tabla;
    MemoConteo(procesados + QStringLiteral(", ") + QString::number(Guardados()) + QStringLiteral(" guardados")
                   + (sinCambio > 0 ? QStringLiteral(", ") + QString::number(sinCambio) + QStringLiteral(" sin cambio")
                                    : QString()),
               procesados + QStringLiteral(", ninguno guardado"));
    for (auto it = omitidos.cbegin(); it != omitidos.cend(); ++it)
        Memo(QString::number(it.value()) + QStringLiteral(" omitidos de ") + tabla + QStringLiteral(": ") + it.key());
}

void TCorrida::Memo(const QString& texto)
{
    if (silencioso)
        return;
    if (memoRetenido.isEmpty())
        salida->Linea(texto);
    else
        memoRetenido.append({texto, {}, false});
}

void TCorrida::MemoConteo(const QString& texto, const QString& siRechazado)
{
    if (!silencioso)
        memoRetenido.append({texto, siRechazado, true});
}

void TCorrida::PublicaMemo(bool aplicado)
{
    for (const TLineaMemo& l : std::as_const(memoRetenido))
        if (!l.conteo || aplicado)
            salida->Linea(l.texto);
        else if (!l.siRechazado.isEmpty())
            salida->Linea(l.siRechazado);
    memoRetenido.clear();
}

namespace {

qint64 AhoraEstatus()
{
    static QElapsedTimer reloj;   // estado: proceso: times the progress notices of any run
    if (!reloj.isValid())
        reloj.start();
    return reloj.elapsed();
}

} // namespace

bool TCorrida::EstatusDebido() const
{
    // a status line per row would cost more than the row itself
    return !silencioso && AhoraEstatus() - ultimoEstatus_ >= 100;
}

void TCorrida::Estatus(const QString& texto)
{
    if (!EstatusDebido())
        return;
    ultimoEstatus_ = AhoraEstatus();
    salida->Registro(texto);
    salida->Procesa();
}

bool TCorrida::Detenida() { return gCancelaProceso || (!silencioso && salida->PideDetener()); }

bool TCorrida::Ejecuta(const QString& sql)
{
    if (con.Execute(sql))
        return true;
    Rechazo(con.LastError(), sql);
    return false;
}

void TCorrida::Rechazo(const QString& mensaje, const QString& sql)
{
    // the server's words name the database and mean nothing at a shop's
    // counter: the log keeps them, the memo names the line
    EscribeBitacora(mensaje + QLatin1Char(' ') + sql);
    const QString texto = (linea > 0 ? QStringLiteral("Línea ") + QString::number(linea) + QStringLiteral(": ")
                                     : QString())
                          + intercambio::RechazoDeLaBase(mensaje);
    rechazados << texto;
    Memo(texto);
}

QString TCorrida::Prefijo() const { return data::dialect::DatePrefix(tipo); }

namespace {

// A write of a movement or stock table goes through the movement writer; a
// refusal is listed like any other.
bool Recibida(TCorrida& c, bool ok, const QString& e, const QString& sql)
{
    if (ok)
        return true;
    c.Rechazo(e, sql);
    return false;
}

} // namespace

bool TCorrida::Inserta(const QString& tabla, const QStringList& columnas,
                       const QList<QStringList>& filas)
{
    if (filas.isEmpty())
        return true;
    const QString sql = movimientos::SqlInsertaRecibidas(Prefijo(), tabla, columnas, filas);
    if (!movimientos::EsTablaRecibida(tabla))
        return Ejecuta(sql);
    QString e;
    return Recibida(*this, movimientos::InsertaRecibidas(con, Prefijo(), tabla, columnas, filas, e), e, sql);
}

bool TCorrida::InsertaCallado(const QString& tabla, const QStringList& columnas,
                              const QList<QStringList>& filas)
{
    QString e;
    if (movimientos::EsTablaRecibida(tabla))
        return movimientos::InsertaRecibidas(con, Prefijo(), tabla, columnas, filas, e);
    return con.Execute(movimientos::SqlInsertaRecibidas(Prefijo(), tabla, columnas, filas));
}

QStringList Literales(const QStringList& valores, const QList<bool>& planos)
{
    QStringList l = valores;
    for (qsizetype i = 0; i < l.size() && i < planos.size(); ++i)
        if (planos[i])
            l[i] = data::Quote(l[i]);
    return l;
}

bool TCorrida::InsertaLote(const QString& tabla, const QStringList& columnas, const QList<QStringList>& filas,
                           const QList<bool>& planos)
{
    // many new rows: a load file, which the server reads several times
    // faster than the same rows as statement text
    constexpr int kFilasCarga = 64;
    const bool carga = cargaLocal_ && filas.size() >= kFilasCarga && !movimientos::EsTablaRecibida(tabla);
    if (carga) {
        switch (con.LoadRows(tabla, columnas, filas, planos)) {
        case data::Connection::LoadResult::Loaded:
            return true;
        case data::Connection::LoadResult::Failed:
            FallaConsulta(con.LastError(), tabla);
            return false;
        case data::Connection::LoadResult::Refused:
            break;
        }
    }
    QList<QStringList> literales;
    literales.reserve(filas.size());
    for (const QStringList& f : filas)
        literales << Literales(f, planos);
    if (!InsertaCallado(tabla, columnas, literales))
        return false;
    // what the load did not take went in as statement text: the load is of
    // no use here (not allowed, or stricter than the statement)
    if (carga)
        cargaLocal_ = false;
    return true;
}

bool TCorrida::Actualiza(const QString& tabla, const QStringList& asignaciones, const QString& condicion)
{
    if (asignaciones.isEmpty())
        return true;
    const data::Fragment donde(condicion);
    const QString sql = movimientos::SqlActualizaRecibida(Prefijo(), tabla, asignaciones, donde);
    if (!movimientos::EsTablaRecibida(tabla))
        return Ejecuta(sql);
    QString e;
    return Recibida(*this, movimientos::ActualizaRecibida(con, Prefijo(), tabla, asignaciones, donde, e), e, sql);
}

bool TCorrida::Borra(const QString& tabla, const QString& condicion)
{
    const data::Fragment donde(condicion);
    const QString sql = movimientos::SqlBorraRecibida(Prefijo(), tabla, donde);
    if (!movimientos::EsTablaRecibida(tabla))
        return Ejecuta(sql);
    QString e;
    return Recibida(*this, movimientos::BorraRecibida(con, Prefijo(), tabla, donde, e), e, sql);
}

bool TCorrida::Abre(data::Cursor& cursor, const QString& sql)
{
    if (cursor.Open(sql))
        return true;
    FallaConsulta(cursor.LastError(), sql);
    return false;
}

void TCorrida::FallaConsulta(const QString& mensaje, const QString& sql)
{
    EscribeBitacora(mensaje + QLatin1Char(' ') + sql);
    if (error.isEmpty())
        error = (linea > 0 ? QStringLiteral("Línea ") + QString::number(linea) + QStringLiteral(": ") : QString())
                + intercambio::RechazoDeLaBase(mensaje) + QStringLiteral("; no se aplicó el archivo");
}

QVariant TCorrida::Valor(const QString& sql)
{
    data::Cursor c(&con);
    if (!Abre(c, sql))
        return {};
    if (!c.Next()) {
        if (!c.LastError().isEmpty())
            FallaConsulta(c.LastError(), sql);
        return {};
    }
    return c.Value(0);
}

QString TCorrida::General(const QString& columna) const { return generales.value(columna); }
QString TCorrida::Matriz() const { return General(QStringLiteral("sucursal_matriz")).trimmed(); }
bool TCorrida::EsMatriz() const { return !gSucursal.isEmpty() && Matriz() == gSucursal; }

QString TCorrida::SucursalAjena(const QString& sucursal) const
{
    if (sucursal.isEmpty() || sucursal == gSucursal || EsMatriz())
        return {};
    const QString matriz = Matriz();
    if (matriz.isEmpty())
        return QStringLiteral("de la sucursal ") + sucursal + QStringLiteral(" y no hay Matriz configurada en generales");
    if (sucursal == matriz)
        return {};
    return QStringLiteral("de la sucursal ") + sucursal + QStringLiteral(", que no es esta ni su Matriz ") + matriz;
}

bool TCorrida::Contiene(QSet<QString>& conocidos, const QString& llave, const QString& sql)
{
    if (conocidos.contains(llave))
        return true;
    if (ausentes_.contains(llave))
        return false;
    data::Cursor c(&con);
    if (!Abre(c, sql))
        return true;   // the file stops: nothing is created
    const bool hay = c.Next();
    (hay ? conocidos : ausentes_).insert(llave);
    return hay;
}

QString TCorrida::Llave(const QString& codigo) const { return data::dialect::CollationKey(tipo, codigo); }

bool TCorrida::ExisteDefinicion(const QString& d)
{
    return Contiene(definiciones_, Llave(d),
                    QStringLiteral("select cod_definicion from categorias_definicion where cod_definicion=")
                        + data::Quote(d));
}

bool TCorrida::ExisteCategoria(const QString& d, const QString& cat)
{
    return Contiene(categorias_, Llave(d) + QLatin1Char('|') + Llave(cat),
                    QStringLiteral("select cod_categoria from categorias_maestro where cod_definicion=")
                        + data::Quote(d) + QStringLiteral(" and cod_categoria=") + data::Quote(cat));
}

bool TCorrida::ExisteImpuesto(const QString& i)
{
    // the key AnotaImpuesto writes: a tax made in this run is known to it
    return Contiene(impuestos_, Llave(i),
                    QStringLiteral("select cod_impuesto from impuestos where cod_impuesto=") + data::Quote(i));
}

bool TCorrida::ArticuloSinExcepcion(const QString& sucursal, const QStringList& categorias)
{
    if (!excepcionesLeidas_) {
        excepcionesLeidas_ = true;
        data::Cursor c(&con);
        if (Abre(c, QStringLiteral("select sucursal, id_categoria, cod_categoria from importacion_excepciones where cod_provedor=")
                        + data::Quote(QString())))
            while (c.Next())
                excepciones_ << QStringList{c.Value(0).toString().trimmed(), c.Value(1).toString().trimmed(),
                                            Llave(c.Value(2).toString())};
    }
    const QString suc = sucursal.compare(QLatin1String("TODAS"), Qt::CaseInsensitive) == 0 ? QString() : sucursal.trimmed();
    for (const QStringList& e : std::as_const(excepciones_)) {
        if (!e[0].isEmpty() && e[0] != suc)
            continue;
        const int n = e[1].toInt();
        if (n >= 1 && n <= 6 && n <= categorias.size() && Llave(categorias[n - 1].trimmed()) == e[2])
            return false;
    }
    return true;
}

namespace {

// A stored value of these types reads back as exactly what it holds: a file's
// value equal to it would leave it as it is. A single-precision float is
// read back rounded, money and times in forms of their own: they are written.
TColumna::Igual IgualdadDe(const QString& tipoDato, int precision)
{
    static const QSet<QString> textos{QStringLiteral("char"), QStringLiteral("varchar"), QStringLiteral("nchar"),
                                      QStringLiteral("nvarchar"), QStringLiteral("text"), QStringLiteral("tinytext"),
                                      QStringLiteral("mediumtext"), QStringLiteral("longtext")};
    static const QSet<QString> enteros{QStringLiteral("tinyint"), QStringLiteral("smallint"),
                                       QStringLiteral("mediumint"), QStringLiteral("int"), QStringLiteral("integer"),
                                       QStringLiteral("bigint")};
    if (textos.contains(tipoDato))
        return TColumna::Igual::Texto;
    if (enteros.contains(tipoDato))
        return TColumna::Igual::Entero;
    // MySQL's double; SQL Server's float is a double at its 53 bits
    if (tipoDato == QLatin1String("double") || (tipoDato == QLatin1String("float") && precision == 53))
        return TColumna::Igual::Doble;
    if (tipoDato == QLatin1String("decimal") || tipoDato == QLatin1String("numeric"))
        return TColumna::Igual::Decimal;
    // by its parts, with the fraction of a second where the column keeps
    // one (SQL Server's datetime, MySQL's datetime(n)): TColumna::fraccion
    if (tipoDato == QLatin1String("datetime") || tipoDato == QLatin1String("date"))
        return TColumna::Igual::Fecha;
    return TColumna::Igual::Ninguna;
}

} // namespace

bool TCorrida::Describe(const QString& tablaArchivo, TBloque& bloque)
{
    const QString mayus = tablaArchivo.trimmed().toUpper();   // mayúsculas: nombre de tabla
    const auto it = tablas_.constFind(mayus);
    if (it != tablas_.cend()) {
        bloque = *it;
        return true;
    }
    bloque = TBloque();
    bloque.mayus = mayus;
    const QString falla = QStringLiteral("Error en la lectura de la tabla: ") + Cita(tablaArchivo);
    if (!data::IsIdentifier(mayus)) {
        error = falla;
        return false;
    }
    // the table's own name (names are case sensitive on this server), its
    // identity columns and its unique indexes, all bound
    data::Query q(&con);
    if (data::dialect::TableNamesCaseSensitive(tipo)) {
        q.SetSQL(QStringLiteral("select table_name from information_schema.tables where table_schema = database() and upper(table_name) = :t"));
        q.SetParam(QStringLiteral("t"), mayus);
        if (!q.Open() || q.IsEmpty()) {
            if (q.LastError().isEmpty())
                error = falla;
            else
                FallaConsulta(q.LastError(), q.SQL());
            return false;
        }
        bloque.tabla = q.Fields(0).AsString();
    } else {
        bloque.tabla = tablaArchivo.trimmed();
    }
    data::Cursor probe(&con);
    if (!probe.Open(QStringLiteral("select ") + data::dialect::Top(tipo, 1) + QStringLiteral("* from ")
                    + bloque.tabla + data::dialect::Limit(tipo, 1))) {
        FallaConsulta(probe.LastError(), bloque.tabla);
        return false;
    }
    for (const data::Column& col : probe.Columns()) {
        TColumna c;
        c.nombre = col.name.trimmed();
        c.mayus = c.nombre.toUpper();   // mayúsculas: nombre de columna
        c.tipo = col.kind;
        c.clasificacion = TClasificacion::Campo(mayus, c.mayus);
        bloque.columnas << c;
    }
    probe.Close();

    // identity columns and unique indexes (primary first) from the catalogue
    // of each kind, the table's name bound
    const QString sqlIdentidad = data::dialect::Pick(
        tipo, QStringLiteral("select c.name from sys.columns c where c.object_id = object_id(:t) and c.is_identity = 1"),
        QStringLiteral("select column_name from information_schema.columns where table_schema = database() and table_name = :t and extra like '%auto_increment%'"));
    const QString sqlIndices = data::dialect::Pick(
        tipo, QStringLiteral("select i.name, c.name from sys.indexes i join sys.index_columns ic on ic.object_id = i.object_id and ic.index_id = i.index_id join sys.columns c on c.object_id = ic.object_id and c.column_id = ic.column_id where i.object_id = object_id(:t) and i.is_unique = 1 order by i.is_primary_key desc, i.name, ic.key_ordinal"),
        QStringLiteral("select index_name, column_name from information_schema.statistics where table_schema = database() and table_name = :t and non_unique = 0 order by case when index_name = 'PRIMARY' then 0 else 1 end, index_name, seq_in_index"));
    auto abre = [&](const QString& sql) {
        q.SetSQL(sql);
        q.SetParam(QStringLiteral("t"), bloque.tabla);
        if (q.Open())
            return true;
        FallaConsulta(q.LastError(), bloque.tabla);
        return false;
    };
    if (!abre(sqlIdentidad))
        return false;
    for (q.First(); !q.Eof(); q.Next())
        bloque.identidad << q.Fields(0).AsString().trimmed().toUpper();   // mayúsculas: nombre de columna
    if (!abre(sqlIndices))
        return false;
    QList<QPair<QString, QStringList>> indices;
    for (q.First(); !q.Eof(); q.Next()) {
        const QString indice = q.Fields(0).AsString();
        if (indices.isEmpty() || indices.last().first != indice)
            indices.append({indice, {}});
        indices.last().second << q.Fields(1).AsString().trimmed().toUpper();   // mayúsculas: nombre de columna
    }
    const bool generales = mayus == QLatin1String("GENERALES");
    for (const auto& [nombre, columnas] : std::as_const(indices)) {
        QStringList llave;
        for (const QString& c : columnas)
            if (generales || !bloque.identidad.contains(c))
                llave << c;
        if (!llave.isEmpty()) {
            bloque.llaves = llave.mid(0, 12);
            break;
        }
    }
    if (bloque.llaves.isEmpty()) {
        error = falla;
        return false;
    }
    // what each number column holds, so that a value beyond it is refused
    // here rather than cut or refused by the server row by row
    const QString sqlTipos = data::dialect::Pick(
        tipo, QStringLiteral("select column_name, data_type, numeric_precision, numeric_scale, data_type, character_maximum_length, datetime_precision, is_nullable from information_schema.columns where table_name = :t and table_schema = schema_name()"),
        QStringLiteral("select column_name, data_type, numeric_precision, numeric_scale, column_type, character_maximum_length, datetime_precision, is_nullable from information_schema.columns where table_schema = database() and table_name = :t"));
    if (!abre(sqlTipos))
        return false;
    QHash<QString, std::pair<double, double>> limites;
    QHash<QString, int> largos;   // what a text column holds
    QHash<QString, TColumna::Igual> igualdades;
    QSet<QString> conFraccion;   // date and time columns that keep a fraction of a second
    QSet<QString> sinNulos;      // columns that hold no null
    for (q.First(); !q.Eof(); q.Next()) {
        const QString t = q.Fields(1).AsString().trimmed().toLower();   // mayúsculas: tipo de dato
        if (q.Fields(7).AsString().trimmed().toUpper() == QLatin1String("NO"))
            sinNulos.insert(q.Fields(0).AsString().trimmed().toUpper());   // mayúsculas: nombre de columna
        if (q.Fields(6).AsString().toInt() > 0)
            conFraccion.insert(q.Fields(0).AsString().trimmed().toUpper());   // mayúsculas: nombre de columna
        igualdades.insert(q.Fields(0).AsString().trimmed().toUpper(), IgualdadDe(t, q.Fields(2).AsString().toInt()));   // mayúsculas: nombre de columna
        const qint64 largo = q.Fields(5).AsString().toLongLong();   // -1: max on SQL Server
        if (largo > 0 && largo < 0x7fffffff)
            largos.insert(q.Fields(0).AsString().trimmed().toUpper(), int(largo));   // mayúsculas: nombre de columna
        const bool sinSigno = q.Fields(4).AsString().contains(QLatin1String("unsigned"), Qt::CaseInsensitive);
        auto entero = [&](double bits) {
            const double n = std::pow(2.0, bits);
            return sinSigno ? std::pair(0.0, n - 1) : std::pair(-n / 2, n / 2 - 1);
        };
        std::pair<double, double> l;
        if (t == QLatin1String("tinyint"))
            l = data::dialect::TinyIntUnsigned(tipo) ? std::pair(0.0, 255.0) : entero(8);
        else if (t == QLatin1String("smallint"))
            l = entero(16);
        else if (t == QLatin1String("mediumint"))
            l = entero(24);
        else if (t == QLatin1String("int") || t == QLatin1String("integer"))
            l = entero(32);
        else if (t == QLatin1String("bigint"))
            l = entero(64);
        else if (t == QLatin1String("decimal") || t == QLatin1String("numeric") || t == QLatin1String("money")
                 || t == QLatin1String("smallmoney")) {
            const double enteros = q.Fields(2).AsString().toDouble() - q.Fields(3).AsString().toDouble();
            const double m = std::pow(10.0, enteros) - std::pow(10.0, -q.Fields(3).AsString().toDouble());
            l = {-m, m};
        } else if (t == QLatin1String("float") || t == QLatin1String("double") || t == QLatin1String("real"))
            // amounts and quantities: the program shows and computes them
            // with 15 significant digits
            l = {-kMaximoFlotante, kMaximoFlotante};
        else
            continue;
        limites.insert(q.Fields(0).AsString().trimmed().toUpper(), l);   // mayúsculas: nombre de columna
    }
    for (TColumna& c : bloque.columnas) {
        const auto l = limites.constFind(c.mayus);
        if (l != limites.cend() && EsNumero(c.tipo) && c.tipo != data::ColumnKind::Boolean) {
            c.acotada = true;
            c.minimo = l->first;
            c.maximo = l->second;
        }
        if (c.tipo == data::ColumnKind::Text || c.tipo == data::ColumnKind::Other)
            c.largo = largos.value(c.mayus);
        c.igual = igualdades.value(c.mayus, TColumna::Igual::Ninguna);
        c.fraccion = conFraccion.contains(c.mayus);
        c.nula = !sinNulos.contains(c.mayus);
        // what the driver reads must be what the catalogue says it is
        const bool deSuClase = c.igual == TColumna::Igual::Texto ? c.tipo == data::ColumnKind::Text
                               : c.igual == TColumna::Igual::Entero
                                   ? c.tipo == data::ColumnKind::Integer || c.tipo == data::ColumnKind::SmallInt
                               : c.igual == TColumna::Igual::Doble ? c.tipo == data::ColumnKind::Float
                               : c.igual == TColumna::Igual::Fecha
                                   ? c.tipo == data::ColumnKind::DateTime || c.tipo == data::ColumnKind::Date
                                   : c.tipo == data::ColumnKind::Decimal;
        if (!deSuClase)
            c.igual = TColumna::Igual::Ninguna;
        c.identidad = bloque.identidad.contains(c.mayus);
        c.llave = bloque.llaves.contains(c.mayus);
        c.omitida = c.identidad || c.mayus == QLatin1String("ACCION_CM") || c.mayus.contains(QLatin1String("HUELLA"));
    }
    tablas_.insert(mayus, bloque);
    return true;
}

// --- values -----------------------------------------------------------------------------

bool EsNumero(data::ColumnKind tipo)
{
    return data::IsNumberKind(tipo) || tipo == data::ColumnKind::Boolean;
}

// [+-] digits [. digits], with a digit before or after the point: no
// spaces, no thousands separators, no comma, and no exponent ("1e3" is no
// figure a shop writes: read, it would store a thousand).
bool NumeroEstricto(QStringView texto, double& valor)
{
    const qsizetype n = texto.size();
    qsizetype i = 0;
    auto digitos = [&] {
        const qsizetype desde = i;
        while (i < n && texto.at(i).unicode() >= '0' && texto.at(i).unicode() <= '9')
            ++i;
        return i - desde;
    };
    if (i < n && (texto.at(i) == QLatin1Char('+') || texto.at(i) == QLatin1Char('-')))
        ++i;
    const qsizetype signo = i;
    qsizetype cifras = digitos();
    const bool punto = i < n && texto.at(i) == QLatin1Char('.');
    if (punto) {
        ++i;
        cifras += digitos();
    }
    if (cifras == 0 || i != n)
        return false;
    // a whole number of up to 15 digits, most of a file's, is its value
    // exactly (a double holds it whole)
    constexpr qsizetype kCifrasExactas = 15;
    if (!punto && cifras <= kCifrasExactas) {
        qint64 entero = 0;
        for (qsizetype k = signo; k < n; ++k)
            entero = entero * 10 + (texto.at(k).unicode() - '0');
        valor = texto.at(0) == QLatin1Char('-') ? -double(entero) : double(entero);
        return true;
    }
    // plain ASCII by now: read without Qt's locale machinery, which a row
    // of many figures pays for each; a long or out-of-range one goes to Qt
    char cifrasTexto[64];
    const qsizetype desde = texto.startsWith(QLatin1Char('+')) ? 1 : 0;
    if (n - desde <= qsizetype(sizeof cifrasTexto)) {
        for (qsizetype k = desde; k < n; ++k)
            cifrasTexto[k - desde] = char(texto.at(k).unicode());
        const auto [fin, error] = std::from_chars(cifrasTexto, cifrasTexto + (n - desde), valor);
        if (error == std::errc() && fin == cifrasTexto + (n - desde))
            return true;
    }
    bool ok = false;
    valor = texto.toDouble(&ok);
    return ok;
}

namespace {

// The digits at [desde, desde + n) as a number; -1 when one is no digit.
int Digitos(QStringView t, qsizetype desde, int n)
{
    int v = 0;
    for (qsizetype i = desde; i < desde + n; ++i) {
        const char16_t ch = t.at(i).unicode();
        if (ch < u'0' || ch > u'9')
            return -1;
        v = v * 10 + (ch - u'0');
    }
    return v;
}

// The forms the exchange writes, every part at its full width, read by
// hand: Qt's parser of a format takes most of a row's time. False when the
// text is not one of them (then the parser judges it).
bool PartesExactas(QStringView t, QDate& fecha, QTime& hora)
{
    const qsizetype n = t.size();
    if ((n != 10 && n != 16 && n != 19) || (t.at(4) != u'/' && t.at(4) != u'-') || t.at(7) != t.at(4))
        return false;
    const bool guion = t.at(4) == u'-';
    // a dash date has no hours and minutes alone
    if (n > 10 && ((t.at(10) != u' ' && !(guion && t.at(10) == u'T')) || t.at(13) != u':' || (n == 16 && guion)
                   || (n == 19 && t.at(16) != u':')))
        return false;
    const int anio = Digitos(t, 0, 4), mes = Digitos(t, 5, 2), dia = Digitos(t, 8, 2);
    const int h = n > 10 ? Digitos(t, 11, 2) : 0, m = n > 10 ? Digitos(t, 14, 2) : 0,
              seg = n == 19 ? Digitos(t, 17, 2) : 0;
    if (anio < 0 || mes < 0 || dia < 0 || h < 0 || m < 0 || seg < 0)
        return false;
    fecha = QDate(anio, mes, dia);
    hora = QTime(h, m, seg);
    return fecha.isValid() && hora.isValid();
}

} // namespace

QDateTime FechaTexto(const QString& t)
{
    QDate fecha;
    QTime hora;
    if (PartesExactas(t, fecha, hora))
        return QDateTime(fecha, hora);
    for (const char* f : {"yyyy/MM/dd HH:mm:ss", "yyyy/MM/dd H:mm:ss", "yyyy/MM/dd HH:mm", "yyyy/MM/dd",
                          "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd", "yyyy-MM-ddTHH:mm:ss"}) {
        const QDateTime d = QDateTime::fromString(t, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    const QTime h = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
    if (h.isValid())
        return QDateTime(QDate(1899, 12, 30), h);
    return {};
}

bool FechaPartes(QStringView texto, QDate& fecha, QTime& hora)
{
    if (PartesExactas(texto, fecha, hora))
        return true;
    const QDateTime d = FechaTexto(texto.toString());
    fecha = d.date();
    hora = d.time();
    return d.isValid();
}

bool FechaExactaValida(QHash<qint64, bool>& dias, const QString& texto)
{
    QDate fecha;
    QTime hora;
    if (!PartesExactas(texto, fecha, hora))
        return false;
    // a day whose local midnights are a whole day apart holds no gap, so
    // every time of it is a valid local date and time
    auto dia = dias.constFind(fecha.toJulianDay());
    if (dia == dias.cend()) {
        const QDateTime desde(fecha, QTime(0, 0)), hasta(fecha.addDays(1), QTime(0, 0));
        dia = dias.insert(fecha.toJulianDay(),
                          desde.isValid() && hasta.isValid() && desde.secsTo(hasta) == 86400);
    }
    return *dia;
}

double Numero(const QString& texto)
{
    double v = 0;
    return NumeroEstricto(texto.trimmed(), v) ? v : 0;
}

bool Literal(const TColumna& columna, const QString& campo, QString& literal)
{
    switch (columna.tipo) {
    case data::ColumnKind::Text:
    case data::ColumnKind::Other:
        literal = data::Quote(campo);
        return true;
    case data::ColumnKind::Binary:
        literal = campo.isEmpty() ? QStringLiteral("DEFAULT") : data::Quote(campo);
        return true;
    case data::ColumnKind::Date:
    case data::ColumnKind::Time:
    case data::ColumnKind::DateTime: {
        if (campo.isEmpty()) {
            literal = QStringLiteral("DEFAULT");
            return true;
        }
        const QDateTime d = FechaTexto(campo);
        if (!d.isValid())
            return false;
        literal = columna.tipo == data::ColumnKind::Time ? data::Quote(d.time().toString(QStringLiteral("HH:mm:ss")))
                                                         : data::Quote(d);
        return true;
    }
    case data::ColumnKind::Boolean:
        if (campo.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
            literal = QStringLiteral("1");
            return true;
        }
        if (campo.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
            literal = QStringLiteral("0");
            return true;
        }
        [[fallthrough]];
    default: {
        if (campo.isEmpty()) {
            literal = QStringLiteral("DEFAULT");
            return true;
        }
        double v = 0;
        if (!NumeroEstricto(campo, v))
            return false;
        // a whole-number column would store a fraction rounded
        if ((columna.tipo == data::ColumnKind::Integer || columna.tipo == data::ColumnKind::SmallInt) && v != std::trunc(v))
            return false;
        if (columna.acotada && !(v >= columna.minimo && v <= columna.maximo))
            return false;
        // as the file has it: the server reads the decimal text exactly
        literal = campo.startsWith(QLatin1Char('+')) ? campo.mid(1) : campo;
        return true;
    }
    }
}

namespace {

// The key column that names what a row is about: the table's first one
// that is not a branch (which the branch rule fills). Empty, it would make
// a row of key ''. Only the import exceptions keep rows of no supplier.
bool LlavePrincipal(const TBloque& b, const TColumna& col)
{
    if (b.mayus == QLatin1String("IMPORTACION_EXCEPCIONES"))
        return false;
    for (const QString& k : b.llaves)
        if (k != QLatin1String("SUCURSAL") && !k.startsWith(QLatin1String("SUCURSAL_"))
            && k != QLatin1String("SUC_CLIENTE"))
            return k == col.mayus;
    return false;
}

} // namespace

bool LiteralDe(TCorrida& c, const TBloque& b, const TRenglon& r, int i, const QString& campo,
               QString& literal)
{
    const TColumna& col = b.columnas[i];
    if (col.llave && campo.trimmed().isEmpty()
        && ((EsNumero(col.tipo) && col.tipo != data::ColumnKind::Boolean) || data::IsTemporalKind(col.tipo)
            || LlavePrincipal(b, col))) {
        c.error = QStringLiteral("Valor vacío en columna llave ") + col.nombre + QStringLiteral(" de tabla ")
                  + b.tabla + QStringLiteral(", línea ") + QString::number(r.linea);
        return false;
    }
    if (Literal(col, campo, literal))
        return true;
    c.error = QStringLiteral("Valor no válido \"") + Cita(campo) + QStringLiteral("\" en tabla ") + b.tabla
              + QStringLiteral(", línea ") + QString::number(r.linea) + QStringLiteral(", columna ")
              + col.nombre;
    return false;
}

QString Termino(const TColumna& columna, const QString& literal)
{
    if (columna.tipo == data::ColumnKind::Float)
        return QStringLiteral("round(") + columna.mayus + QStringLiteral(", 3) = round(") + literal
               + QStringLiteral(", 3)");
    return columna.mayus + QStringLiteral(" = ") + literal;
}

} // namespace importa

// --- one file -------------------------------------------------------------------------

namespace {

using namespace importa;

QString Bak(const QString& archivo)
{
    const QFileInfo fi(archivo);
    return fi.dir().filePath(fi.completeBaseName() + QStringLiteral(".BAK"));
}

// The file's promotions on their articles, in the file's transaction (the
// run's connection is element 0, whose open transaction AplicaPromocion
// joins): one that cannot be applied refuses the file, naming its line.
void AplicaPromociones(TCorrida& c)
{
    for (const TPromocionPendiente& p : std::as_const(c.promociones)) {
        const QStringList& v = p.valores;
        if (v.size() < 8)
            continue;
        // a promotion that names no article, supplier nor category goes on
        // none: nothing to apply
        if (p.accion == QLatin1String("Aplicar")
            && std::all_of(v.cbegin(), v.cend(), [](const QString& t) { return t.trimmed().isEmpty(); }))
            continue;
        c.linea = p.linea;
        if (!AplicaPromocion(p.accion, p.codigo, p.accion == QLatin1String("Aplicar") ? p.codigo : QString(),
                             v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], QString(), QString(), 0)) {
            c.error = (p.linea > 0 ? QStringLiteral("Línea ") + QString::number(p.linea) + QStringLiteral(": ") : QString())
                      + (p.accion == QLatin1String("Cancelar") ? QStringLiteral("no se pudo cancelar la promoción ")
                                                               : QStringLiteral("no se pudo aplicar la promoción "))
                      + Cita(p.codigo) + QStringLiteral("; no se aplicó el archivo");
            return;
        }
    }
}

} // namespace

bool ImportaTabla(const QString& archivo, const QString& tabla, bool silencioso, QChar tipoAnterior)
{
    gRegistrosImportados = 0;
    gFechaCambioCostosImportacion = QDateTime();
    gFechaCambioPreciosImportacion = QDateTime();
    gCancelaProceso = false;
    TSalidaExporta* salida = SalidaExporta();
    if (!silencioso)
        salida->Inicia();
    auto memo = [&](const QString& t) {
        if (!silencioso)
            salida->Linea(t);
    };
    memo(QStringLiteral("Importando archivo ") + archivo);
    // element 0: what the run calls of the data module (the promotions on
    // their articles) joins the file's transaction there
    data::Connection* con = !DMComun ? nullptr
                            : DMComun->Conexion0() ? DMComun->Conexion0()
                                                   : DMComun->ADOConnectionCorvanta.get();
    QString error;
    bool aplicado = false;
    std::unique_ptr<TCorrida> corrida;
    const QString ext = QFileInfo(archivo).suffix().toUpper();   // mayúsculas: extensión de archivo
    if (!con || !con->IsOpen())
        error = TextoSinBaseDatos();
    else if (ext == QLatin1String("BAK"))
        // an imported file is never imported again (nor its backup replaced)
        error = QStringLiteral("El archivo ya fue importado");
    else if (!QFileInfo::exists(archivo))
        error = QStringLiteral("No existe archivo ") + archivo;
    else if (QFileInfo(archivo).size() == 0)
        // still being made, or made of nothing: never taken as imported
        error = QStringLiteral("Archivo vacío:");
    else {
        const bool dos = ext != QLatin1String("TXT") && ext != QLatin1String("XLS") && ext != QLatin1String("XLSX");
        corrida = std::make_unique<TCorrida>(*con, silencioso, salida);
        TCorrida& c = *corrida;
        c.tablaEntrada = tabla;
        c.permitidas = TablasPermitidas(tabla);
        gHayExcepcionesArticulos = false;
        movimientos::Transaccion transaccion(*con);
        if (!transaccion.Inicia(error)) {
        } else {
            data::Cursor g(con);
            if (c.Abre(g, QStringLiteral("select * from generales")) && g.Next())
                for (int i = 0; i < g.Columns().size(); ++i)
                    // mayúsculas: nombre de columna
                    c.generales.insert(g.Columns()[i].name.toLower(), g.Value(i).toString());
            g.Close();
            if (c.error.isEmpty() && tabla.toUpper().startsWith(QLatin1String("ARTICULOS_"))) {
                data::Cursor e(con);
                gHayExcepcionesArticulos =
                    c.Abre(e, QStringLiteral("select cod_categoria from importacion_excepciones where cod_provedor=")
                                  + data::Quote(QString()))
                    && e.Next();
            }
            bool conserva = false;   // not a file of this entry point: it keeps its name
            if (!c.error.isEmpty()) {
            } else if (dos)
                conserva = !ImportaArchivoDOS(c, archivo, tipoAnterior);
            else if (ext == QLatin1String("TXT"))
                ImportaArchivoTexto(c, archivo);
            else
                ImportaArchivoExcel(c, archivo, tabla);
            if (c.error.isEmpty() && !c.Detenida() && !conserva) {
                // the updates of the rows a till's sale writes, last: locked
                // from here to the commit only
                EscribeDiario(c);
                EscribeDiferidas(c);
            }
            if (c.error.isEmpty() && c.rechazados.isEmpty() && !c.Detenida() && !conserva)
                AplicaPromociones(c);
            error = c.error;
            if (error.isEmpty() && !c.rechazados.isEmpty())
                error = QString::number(c.rechazados.size())
                        + QStringLiteral(" registro(s) rechazados por la base de datos; no se aplicó el archivo");
            if (error.isEmpty() && !c.Detenida() && !conserva) {
                QString servidor;
                if (transaccion.Confirma(servidor))
                    aplicado = true;
                else {
                    // refused as a row would be: the server's words, which
                    // name the database, go to the log
                    EscribeBitacora(servidor + QLatin1Char(' ') + archivo);
                    error = QStringLiteral("la base de datos no confirmó el archivo; no se aplicó");
                }
            }
            if (!aplicado) {
                transaccion.Deshace();
                gRegistrosImportados = 0;
                gFechaCambioPreciosImportacion = QDateTime();
                gFechaCambioCostosImportacion = QDateTime();
            }
        }
    }
    if (corrida)
        corrida->PublicaMemo(aplicado);
    const bool detenida = gCancelaProceso || (!silencioso && salida->PideDetener());
    if (!error.isEmpty()) {
        if (silencioso)
            EscribeBitacora(error + QLatin1Char(' ') + archivo);
        else
            salida->Linea(error + QLatin1Char(' ') + archivo);
    } else if (aplicado) {
        const QString bak = Bak(archivo);
        const QByteArray a = QFile::encodeName(archivo), b = QFile::encodeName(bak);
        if (std::rename(a.constData(), b.constData()) != 0)
            memo(QStringLiteral("No se puede renombrar archivo ") + archivo);
    }
    if (!silencioso) {
        salida->Linea(detenida ? QStringLiteral("Proceso de importación abortado")
                               : QStringLiteral("Proceso de importación terminado"));
        if (gFechaCambioPreciosImportacion.isValid())
            salida->Linea(QStringLiteral("Pulse F2 para consultar el cambio de precios del: ")
                          + FormateaFechaHora(QStringLiteral("dd mmm yyyy hh:mm"), gFechaCambioPreciosImportacion));
        if (frmEstatusExportacion && salida == SalidaExporta())
            frmEstatusExportacion->GuardaEstatus(false);
        salida->Termina();
    }
    gCancelaProceso = true;
    return error.isEmpty();
}

// --- entry points ---------------------------------------------------------------------------

#define CVN_ENTRADA(rutina, tabla, tipo)                                                   \
    bool rutina(const QString& archivo, bool silencioso)                                   \
    {                                                                                      \
        return ImportaTabla(archivo, QStringLiteral(tabla), silencioso, QLatin1Char(tipo)); \
    }

CVN_ENTRADA(ImportaGenerales, "Generales", '0')
CVN_ENTRADA(ImportaCategoriasDefinicion, "Categorias_definicion", '6')
CVN_ENTRADA(ImportaCategoriasMaestro, "Categorias_maestro", '7')
CVN_ENTRADA(ImportaArticulos, "Articulos_maestro", '2')
CVN_ENTRADA(ImportaClientes, "Clientes", '9')
CVN_ENTRADA(ImportaClientesGrupos, "Clientes_Grupos", 'F')
CVN_ENTRADA(ImportaUsuarios, "fun_Usuarios", 'I')
CVN_ENTRADA(ImportaGrupos, "fun_Grupos", 'I')
CVN_ENTRADA(ImportaDerechos, "fun_Derechos", '0')
CVN_ENTRADA(ImportaFunciones, "fun_Funciones", '0')
CVN_ENTRADA(ImportaPromociones, "Promociones", 'A')
CVN_ENTRADA(ImportaPagos, "Pagos", 'B')
CVN_ENTRADA(ImportaProveedores, "Provedores_maestro", '8')
CVN_ENTRADA(ImportaCostosProveedores, "Provedores_costos", 'G')
CVN_ENTRADA(ImportaTiposMovimiento, "movimientos_tipos", '0')
CVN_ENTRADA(ImportaSucursales, "sucursales", '0')
CVN_ENTRADA(ImportaImpuestos, "impuestos", '0')
CVN_ENTRADA(ImportaImpresoras, "impresoras", '0')
CVN_ENTRADA(ImportaMotivosDevolucion, "motivos_devolucion", '0')
CVN_ENTRADA(ImportaCuentasContables, "cuentas_contables", '0')
CVN_ENTRADA(ImportaProcesosConcentrador, "concentrador_procesos", '0')
CVN_ENTRADA(ImportaCorridas, "categorias_corridas_maestro", '0')
CVN_ENTRADA(ImportaSustanciasActivas, "sustancias_activas", '0')
CVN_ENTRADA(ImportaDoctores, "doctores", '0')
CVN_ENTRADA(ImportaExcepciones, "importacion_excepciones", '0')
CVN_ENTRADA(ImportaImportacionAutomatica, "importacion_automatica", '0')
CVN_ENTRADA(ImportaClientesMonedero, "clientes_monedero", '0')
CVN_ENTRADA(ImportaMovimientos, "movimientos_maestro", 'C')
CVN_ENTRADA(ImportaConteos, "conteos_maestro", '0')
CVN_ENTRADA(ImportaPedidos, "pedidos_maestro", 'P')
CVN_ENTRADA(ImportaCambiosPrecios, "cambios_costos_maestro", '0')
CVN_ENTRADA(ImportaCortes, "cortes_resumen", '0')
CVN_ENTRADA(ImportaCuentasPorCobrar, "clientes_cobrar_detalle", '0')
CVN_ENTRADA(ImportaPlanCompras, "plan_compras", '0')

#undef CVN_ENTRADA

bool ImportaPuntos(const QString& archivo, bool silencioso)
{
    if (!ImportaTabla(archivo, QStringLiteral("clientes_puntos"), silencioso, QLatin1Char('0')))
        return false;
    const auto avisa = [&](const QString& texto) {
        if (!silencioso)
            SalidaExporta()->Linea(texto);
        else
            EscribeBitacora(texto);
    };
    QString error;
    QStringList sinCliente;
    if (AplicaPuntosOtrasSucursales(error, &sinCliente)) {
        // a card whose customer has not come yet keeps its points for a
        // later import
        for (const QString& tarjeta : std::as_const(sinCliente))
            avisa(QStringLiteral("Tarjeta ") + Cita(tarjeta) + QStringLiteral(" sin cliente; sus puntos quedan pendientes"));
        return true;
    }
    avisa(error + QLatin1Char(' ') + archivo);
    return false;
}
