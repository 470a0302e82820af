// The generic applier: a row is matched by its table's unique key and
// deleted, updated or inserted; what single tables do apart from that is
// their entry in the table of rules below.
#include <QHash>
#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposSucursal.h"
#include "exchange/CvnClavesIntercambio.h"
#include "exchange/CvnImporta.h"
#include "exchange/CvnImportaInterno.h"
#include "exchange/CvnTextosIntercambio.h"
#include "platform/data/Dialect.h"
#include "platform/data/DialectCompare.h"
#include "platform/data/DialectLotes.h"
#include "platform/data/Format.h"
#include "platform/data/Sql.h"

namespace importa {

namespace {

// --- what each table does apart from the common path ------------------------------

enum Bandera : unsigned {
    kOmitida = 1 << 0,          // its rows are never applied
    kSucursalDelArchivo = 1 << 1,   // branch columns taken as the file has them
    kSoloAltas = 1 << 2,        // a row already here is left as it is
    kSinLote = 1 << 3,          // each row is written before the next is read
    kArticulo = 1 << 4,         // article code checks, exceptions, deletion check
    kCategoriasPropias = 1 << 5,    // the row carries its article's categories
    kClientes = 1 << 6,         // customer numbering and branch ownership
    kSucursalDeEsta = 1 << 7,   // every row becomes this branch's, whoever sent it
    kUnaFila = 1 << 8,          // the table holds one row: a row updates it whatever its key
};

// A row's values after the branch rule, before its literals are made.
using TAjusta = void (*)(TCorrida& c, const TBloque& b, const QString& sucursalLlave, QStringList& v);
// Deletes the row (condicion over its key) and counts it.
using TBaja = void (*)(TCorrida& c, const TBloque& b, const TRenglon& r, const QString& condicion);
// Right before the row is written.
using TAntes = void (*)(TCorrida& c, const TBloque& b, const TRenglon& r);
// The row went in (or waits in the batch).
using TEscrito = void (*)(TCorrida& c, const TBloque& b, const TRenglon& r, const TClasificacion& clas);
// A row that is not here yet: false when it is not to be written.
using TAdmite = bool (*)(TCorrida& c, const TBloque& b, const TRenglon& r, const QString& condicion);
// A row of a table that keeps what it has (kSoloAltas) was found here:
// condicion over its key, the file's columns (upper case) and literals.
using TConservada = void (*)(TCorrida& c, const TBloque& b, const QString& condicion, const QStringList& columnas,
                             const QStringList& literales);

// A column the file never overwrites when the generales switch says "N":
// the branch keeps its own value.
struct TInterruptor {
    const char* columna;
    const char* interruptor;
};

// A table takes every rule whose name matches it: the whole name, its
// start (Prefijo) or a part of it (Parte).
struct TRegla {
    enum Como { Igual, Prefijo, Parte };
    const char* nombre;
    Como como = Igual;
    unsigned banderas = 0;
    QList<TInterruptor> interruptores = {};
    TAjusta ajusta = nullptr;
    const char* fueraDeBusqueda = nullptr;   // a key column the look-up leaves out
    TBaja baja = nullptr;
    TAntes antes = nullptr;
    TEscrito escrito = nullptr;
    TConservada conservada = nullptr;
    TAdmite admite = nullptr;

    bool Aplica(const QString& t) const
    {
        const QLatin1String n(nombre);
        return como == Igual ? t == n : como == Prefijo ? t.startsWith(n) : t.contains(n);
    }
};

// The rules of one table, folded from every rule that matches it.
struct TReglas {
    unsigned banderas = 0;
    QList<TInterruptor> interruptores;
    QList<TAjusta> ajustes;
    QString fueraDeBusqueda;
    TBaja baja = nullptr;
    QList<TAntes> antes;
    QList<TEscrito> escritos;
    TConservada conservada = nullptr;
    TAdmite admite = nullptr;
    bool Tiene(unsigned bandera) const { return (banderas & bandera) != 0; }
};

void AjustaGenerales(TCorrida&, const TBloque& b, const QString&, QStringList& v)
{
    const int i = b.Indice(QStringLiteral("IMPORTA_SEPARADOR"));
    if (i >= 0 && v[i] == QLatin1String("TAB"))
        v[i] = QStringLiteral("\t");
}

// What one end sends, the other receives.
void AjustaConcentrador(TCorrida&, const TBloque& b, const QString&, QStringList& v)
{
    const int i = b.Indice(QStringLiteral("PROCESO"));
    if (i >= 0)
        v[i] = v[i] == QLatin1String("E") ? QStringLiteral("R") : QStringLiteral("E");
}

// A cost change arrives pending and as this branch's, but for this
// branch's own rows coming back when there is a head office.
void AjustaCambiosCostos(TCorrida& c, const TBloque& b, const QString& sucursalLlave, QStringList& v)
{
    if (!c.Matriz().isEmpty() && sucursalLlave == gSucursal)
        return;
    for (int i = 0; i < b.columnas.size(); ++i) {
        const QString& m = b.columnas[i].mayus;
        if ((m == QLatin1String("ESTATUS_COSTOS") || m == QLatin1String("ESTATUS_PRECIOS")) && v[i] == QLatin1String("A"))
            v[i] = QStringLiteral("S");
        if (m == QLatin1String("SUCURSAL"))
            v[i] = gSucursal;
    }
}

// A deleted promotion is cancelled on its articles once the file is in.
void BajaPromocion(TCorrida& c, const TBloque& b, const TRenglon& r, const QString& condicion)
{
    TPromocionPendiente promocion;
    promocion.accion = QStringLiteral("Cancelar");
    promocion.codigo = r.Campo(b, QStringLiteral("COD_PROMOCION"));
    data::Cursor p(&c.con);
    if (!c.Abre(p, QStringLiteral("select cod_artic, cod_prove, cod_cate1, cod_cate2, cod_cate3, cod_cate4, cod_cate5, cod_cate6 from promociones")
                       + condicion))
        return;
    if (p.Next())
        for (int i = 0; i < 8; ++i)
            promocion.valores << p.Value(i).toString();
    if (c.Borra(b.tabla, condicion)) {
        ++gRegistrosImportados;
        if (!promocion.valores.isEmpty())
            c.Promocion(promocion);
    }
}

void EscritaPromocion(TCorrida& c, const TBloque& b, const TRenglon& r, const TClasificacion&)
{
    TPromocionPendiente promocion;
    promocion.accion = QStringLiteral("Aplicar");
    promocion.codigo = r.Campo(b, QStringLiteral("COD_PROMOCION"));
    for (const char* col : {"COD_ARTIC", "COD_PROVE", "COD_CATE1", "COD_CATE2", "COD_CATE3", "COD_CATE4",
                            "COD_CATE5", "COD_CATE6"})
        promocion.valores << r.Campo(b, QLatin1String(col));
    c.Promocion(promocion);
}

// An article brings the categories it names when they are missing here.
void EscritoArticuloMaestro(TCorrida& c, const TBloque&, const TRenglon&, const TClasificacion& clas)
{
    // every row comes through here: the definitions' names are made once
    static const QString definiciones[6] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                            QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")};
    for (int d = 0; d < 6; ++d)
        CreaCategoriasFaltantes(c, definiciones[d], clas.categorias[d], d == 0 ? clas.iva : QString(),
                                d == 0 ? clas.ieps : QString());
}

// A new cost change opens the journal that the user reviews.
void AntesCambiosCostos(TCorrida& c, const TBloque& b, const TRenglon& r)
{
    const QDateTime fecha = QDateTime::fromString(r.Campo(b, QStringLiteral("FECHA_CAMBIO")),
                                                  QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    if (fecha.isValid() && fecha != gFechaCambioCostosImportacion) {
        gFechaCambioCostosImportacion = fecha;
        c.Memo(QStringLiteral("Revise cambios de precios y costos del ")
               + data::FormatDateTime(QStringLiteral("dd MMM yyyy hh:mm"), fecha));
        QDateTime f = fecha;
        RegistraCambioPreciosMaestro(c, QStringLiteral("P"), f);
    }
}

// A points movement is added to its customer once: sent again it stays as
// it is and counts as unchanged, and with other points the memo says so.
void PuntosConservados(TCorrida& c, const TBloque& b, const QString& condicion, const QStringList& columnas,
                       const QStringList& literales)
{
    const int i = columnas.indexOf(QStringLiteral("PUNTOS"));
    if (i < 0)
        return;
    data::Cursor aqui(&c.con);
    if (!c.Abre(aqui, c.Prefijo() + QStringLiteral("select puntos, id_movimiento, tarjeta_cf, sucursal_opera, id_opera_cf from ")
                          + b.tabla + condicion)
        || !aqui.Next())
        return;
    const double trae = Numero(literales.value(i));
    ++c.sinCambio;
    if (aqui.Value(0).toDouble() == trae)
        return;
    c.Memo(QStringLiteral("Movimiento de puntos ") + aqui.Value(1).toString() + QStringLiteral(" (tarjeta ")
           + aqui.Value(2).toString().trimmed() + QStringLiteral(", sucursal ") + aqui.Value(3).toString().trimmed()
           + QStringLiteral(", operación ") + aqui.Value(4).toString() + QStringLiteral(") ya aplicado con ")
           + aqui.Value(0).toString() + QStringLiteral("; el archivo trae ") + QString::number(trae, 'g', 15));
}

QString MovimientoPuntos(const TBloque& b, const TRenglon& r)
{
    return QStringLiteral("Movimiento de puntos ") + Cita(r.Campo(b, QStringLiteral("ID_MOVIMIENTO")).trimmed())
           + QStringLiteral(" (tarjeta ") + Cita(r.Campo(b, QStringLiteral("TARJETA_CF")).trimmed())
           + QStringLiteral(", sucursal ") + Cita(r.Campo(b, QStringLiteral("SUCURSAL_OPERA")).trimmed())
           + QStringLiteral(", operación ") + Cita(r.Campo(b, QStringLiteral("ID_OPERA_CF")).trimmed()) + QLatin1Char(')');
}

// A points movement received once is added to its customer once: whether
// its row is still here or was purged, sending it again adds nothing.
bool AdmitePuntos(TCorrida& c, const TBloque& b, const TRenglon& r, const QString& condicion)
{
    data::Cursor recibido(&c.con);
    if (!c.Abre(recibido, QStringLiteral("select puntos from clientes_puntos_recibidos") + condicion))
        return false;
    if (!recibido.Next())
        return true;
    ++c.sinCambio;
    c.Memo(MovimientoPuntos(b, r) + QStringLiteral(" ya recibido con ") + recibido.Value(0).toString()
           + QStringLiteral(" puntos; no se suma de nuevo"));
    return false;
}

void EscritosPuntos(TCorrida& c, const TBloque& b, const TRenglon& r, const TClasificacion&)
{
    QStringList valores;
    for (const char* columna : {"TARJETA_CF", "SUCURSAL_OPERA", "ID_MOVIMIENTO", "ID_OPERA_CF", "PUNTOS"})
        valores << data::Quote(r.Campo(b, QLatin1String(columna)).trimmed());
    c.Inserta(QStringLiteral("clientes_puntos_recibidos"),
              {QStringLiteral("TARJETA_CF"), QStringLiteral("SUCURSAL_OPERA"), QStringLiteral("ID_MOVIMIENTO"),
               QStringLiteral("ID_OPERA_CF"), QStringLiteral("PUNTOS")},
              {valores});
}

// The points of a movement stay with its customer: a file does not take
// them back by deleting its row.
void BajaPuntos(TCorrida& c, const TBloque& b, const TRenglon& r, const QString&)
{
    ++c.sinCambio;
    c.Memo(MovimientoPuntos(b, r) + QStringLiteral(" no se elimina: sus puntos siguen sumados al cliente"));
}

const QList<TRegla>& Reglas()
{
    static const QList<TRegla> reglas{
        // granted counters stay local
        {"PROMOCIONES_OTORGADAS", TRegla::Igual, kOmitida},
        {"ARTICULOS_", TRegla::Prefijo, kArticulo},
        {.nombre = "ARTICULOS_MAESTRO", .banderas = kCategoriasPropias, .escrito = EscritoArticuloMaestro},
        {"CLIENTES", TRegla::Igual, kSucursalDelArchivo | kSinLote | kClientes,
         {{"CUENTA_CONTABLE", "importa_cuentas_clientes"}}},
        {"PLAN_COMPRAS", TRegla::Igual, kSucursalDelArchivo},
        {"CUENTAS_CONTABLES", TRegla::Igual, kSucursalDelArchivo},
        {"CUENTAS_CONTABLES_MOVIMIENTOS", TRegla::Igual, kSucursalDelArchivo},
        {"PAGOS_RESTRINGIDOS_CLIENTES", TRegla::Igual, kSucursalDelArchivo},
        {"ARTICULOS_PRECIOS_VARIABLES", TRegla::Igual, kSucursalDelArchivo},
        {"PROMOCIONES_FIN_VENTA", TRegla::Igual, kSucursalDelArchivo},
        {"CLIENTES_MONEDERO", TRegla::Igual, kSucursalDelArchivo},
        {"PROMOCIONES_EXCEPCIONES", TRegla::Igual, kSucursalDelArchivo},
        {"CONCENTRADOR_ESTATUS", TRegla::Igual, kSucursalDelArchivo},
        {"CLIENTES_COBRAR_MAESTRO", TRegla::Igual, kSucursalDelArchivo},
        {"CLIENTES_COBRAR_DETALLE", TRegla::Igual, kSucursalDelArchivo},
        {"CONTEOS_", TRegla::Parte, kSucursalDelArchivo},
        {"MOVIMIENTOS_", TRegla::Parte, kSucursalDelArchivo},
        // the points of a movement are fixed, and the local state of a
        // points row says whether they were added to the customer already
        {.nombre = "CLIENTES_PUNTOS", .banderas = kSoloAltas | kSinLote, .baja = BajaPuntos, .escrito = EscritosPuntos,
         .conservada = PuntosConservados, .admite = AdmitePuntos},
        {"PROMOCIONES", TRegla::Prefijo, kSinLote},
        {.nombre = "PROMOCIONES", .baja = BajaPromocion, .escrito = EscritaPromocion},
        // the one row the programs read: another row would never be read
        {.nombre = "GENERALES", .banderas = kSinLote | kUnaFila, .ajusta = AjustaGenerales},
        {.nombre = "CONCENTRADOR_PROCESOS", .banderas = kSinLote, .ajusta = AjustaConcentrador},
        {.nombre = "CAMBIOS_COSTOS_MAESTRO", .banderas = kSinLote, .antes = AntesCambiosCostos},
        // a cost change is a document for this branch to review, whoever made it
        {.nombre = "CAMBIOS_COSTOS_", .como = TRegla::Prefijo, .banderas = kSucursalDeEsta,
         .ajusta = AjustaCambiosCostos},
        // the receivables' status is not part of the look-up nor of the update
        {.nombre = "CLIENTES_COBRAR_", .como = TRegla::Parte, .banderas = kSinLote, .fueraDeBusqueda = "ESTATUS"},
        // a category's code is taken as the other doors store it (the old
        // system's records, an article's categories, a wholesaler's): judged
        // here, a head office's file of its own categories would be refused
        {"CATEGORIAS_", TRegla::Prefijo, kSinLote},
        {.nombre = "CATEGORIAS_MAESTRO",
         .interruptores = {{"CUENTA_POLIZA_VENTAS", "importa_cuentas_categorias"},
                           {"CUENTA_INGRESOS", "importa_cuentas_categorias"},
                           {"CUENTA_COMPRAS", "importa_cuentas_categorias"}}},
        {"IMPUESTOS", TRegla::Igual, 0, {{"CUENTA_CONTABLE", "importa_cuentas_impuestos"}}},
        {"PROVEDORES_MAESTRO", TRegla::Igual, 0, {{"CUENTA_POLIZA", "importa_cuentas_proveedores"}}},
        {"PAGOS", TRegla::Igual, 0, {{"CUENTA_POLIZA", "importa_cuentas_pagos"}}},
        {"MOVIMIENTOS_TIPOS", TRegla::Igual, 0, {{"CUENTA_POLIZA", "importa_cuentas_movimientos"}}},
        {"FUN_USUARIOS", TRegla::Igual, 0,
         {{"CLAVE_SECRETA", "importa_password_usuarios"},
          {"CUENTA_FALTANTE", "importa_cuentas_usuarios"},
          {"CUENTA_SOBRANTE", "importa_cuentas_usuarios"}}},
    };
    return reglas;
}

// The folded rules of a table (upper case), made once per table name; a
// map, so that a reference held stays good while others are added.
const TReglas& ReglasDe(const QString& t)
{
    // estado: proceso: each table's column rules, the same for every file
    static std::map<QString, TReglas> cache;
    auto it = cache.find(t);
    if (it != cache.end())
        return it->second;
    TReglas r;
    for (const TRegla& regla : Reglas()) {
        if (!regla.Aplica(t))
            continue;
        r.banderas |= regla.banderas;
        r.interruptores += regla.interruptores;
        if (regla.ajusta)
            r.ajustes << regla.ajusta;
        if (regla.fueraDeBusqueda)
            r.fueraDeBusqueda = QLatin1String(regla.fueraDeBusqueda);
        if (regla.baja)
            r.baja = regla.baja;
        if (regla.antes)
            r.antes << regla.antes;
        if (regla.escrito)
            r.escritos << regla.escrito;
        if (regla.conservada)
            r.conservada = regla.conservada;
        if (regla.admite)
            r.admite = regla.admite;
    }
    return cache.emplace(t, std::move(r)).first->second;
}

bool EsSucursal(const QString& columna)
{
    return columna == QLatin1String("SUCURSAL") || columna == QLatin1String("SUC_CLIENTE");
}

// A column the row's update writes: not one a switch keeps.
bool ColumnaImportable(const TCorrida& c, const TReglas& reglas, const QString& columna)
{
    for (const TInterruptor& i : reglas.interruptores)
        if (columna == QLatin1String(i.columna))
            return c.General(QLatin1String(i.interruptor)).trimmed().toUpper() != QLatin1String("N");
    return true;
}

// A column the applier writes: never identity, ACCION_CM, fingerprints nor
// a column that never travels (passwords, the database's own version) nor
// this database's own branch number.
bool Escrita(const TBloque& b, const TColumna& col)
{
    return !col.omitida && !intercambio::NoSeEscribe(b.mayus, col.mayus);
}

// Tables whose rows may wait for one key look-up and one multi-row insert:
// no rule of theirs needs the row written before the next one is read.
bool Agrupable(const TBloque& b, const TReglas& reglas)
{
    if (reglas.Tiene(kSinLote))
        return false;
    for (const TColumna& col : b.columnas)
        if (col.llave && col.tipo != data::ColumnKind::Text && col.tipo != data::ColumnKind::Integer
            && col.tipo != data::ColumnKind::SmallInt)
            return false;
    return true;
}

// A key column's value as the server matches it: a text under the
// collation, a number as its value.
QString LlaveNormal(data::Kind base, data::ColumnKind tipo, const QString& valor)
{
    if (tipo == data::ColumnKind::Text)
        return data::dialect::CollationKey(base, valor);
    return QString::number(valor.trimmed().toLongLong());
}

// A row waiting in its block's batch. Its values are the row's own list,
// kept as it is: a list made per row of the batch's columns would copy every
// value of every row (ValorDe, ValoresDe).
struct TPendiente {
    QString llave;                  // normalised key values
    QString condicion;              // empty for a key of one column: CondicionDe
    QStringList campos;             // the file's values after the rules, in the block's columns
    QStringList literales;          // the literals of the batch columns not plain, in their order
    QString valorLlave;             // the literal of a one-column key
    int linea = 0;                  // the file's line of the row
};

} // namespace

// A decimal's figures: no '+', no leading zeros, no trailing zeros of its
// fraction; empty when the text is not a plain decimal.
static QString DecimalNormal(QStringView t)
{
    qsizetype i = 0;
    const bool negativo = t.startsWith(QLatin1Char('-'));
    if (negativo || t.startsWith(QLatin1Char('+')))
        ++i;
    QString enteros, fraccion;
    bool punto = false;
    for (; i < t.size(); ++i) {
        const QChar ch = t.at(i);
        if (ch == QLatin1Char('.') && !punto)
            punto = true;
        else if (ch.unicode() >= '0' && ch.unicode() <= '9')
            (punto ? fraccion : enteros) += ch;
        else
            return {};
    }
    if (enteros.isEmpty() && fraccion.isEmpty())
        return {};
    qsizetype ceros = 0;
    while (ceros < enteros.size() && enteros.at(ceros) == QLatin1Char('0'))
        ++ceros;
    enteros.remove(0, ceros);
    while (fraccion.endsWith(QLatin1Char('0')))
        fraccion.chop(1);
    if (enteros.isEmpty() && fraccion.isEmpty())
        return QStringLiteral("0");
    return (negativo ? QStringLiteral("-") : QString()) + (enteros.isEmpty() ? QStringLiteral("0") : enteros)
           + (fraccion.isEmpty() ? QString() : QLatin1Char('.') + fraccion);
}

QString TextoFechaGuardada(data::Kind tipo, const TColumna& columna, const QString& expresion)
{
    return columna.fraccion ? data::dialect::DateTimeFractionTextOfColumn(tipo, expresion)
                            : data::dialect::DateTimeTextOfColumn(tipo, expresion);
}

// A stored date and time read as text, with the fraction of a second its
// column keeps: milliseconds, the digits past them zero (a time QTime
// cannot hold is not read, and its row is written).
static bool PartesGuardadas(QStringView texto, QDate& fecha, QTime& hora)
{
    if (texto.size() <= 19 || texto.at(19) != QLatin1Char('.'))
        return FechaPartes(texto, fecha, hora);
    int milesimas = 0;
    for (qsizetype i = 20; i < texto.size(); ++i) {
        const char16_t ch = texto.at(i).unicode();
        if (ch < u'0' || ch > u'9')
            return false;
        if (i < 23)
            milesimas = milesimas * 10 + (ch - u'0');
        else if (ch != u'0')
            return false;
    }
    for (qsizetype i = texto.size(); i < 23; ++i)
        milesimas *= 10;
    if (!FechaPartes(texto.left(19), fecha, hora))
        return false;
    hora = QTime(hora.hour(), hora.minute(), hora.second(), milesimas);
    return hora.isValid();
}

// Whether the file's value written over the stored one would leave it as
// it is: only where the value read back shows it exactly; any doubt writes.
bool IgualAlGuardado(const TColumna& col, const QString& valor, QStringView guardado)
{
    bool ok = false;
    switch (col.igual) {
    case TColumna::Igual::Texto:
        return valor == guardado;
    case TColumna::Igual::Entero: {
        const qlonglong v = valor.toLongLong(&ok);
        if (!ok)
            return false;
        // the same text is the same number, read once
        if (valor == guardado)
            return true;
        bool okGuardado = false;
        return guardado.toLongLong(&okGuardado) == v && okGuardado;
    }
    case TColumna::Igual::Doble: {
        double v = 0;
        if (!NumeroEstricto(valor, v))
            return false;
        // the server's text of the figure
        double g = 0;
        if (NumeroEstricto(guardado, g))
            return g == v;
        return guardado.toDouble(&ok) == v && ok;
    }
    case TColumna::Igual::Decimal: {
        const QString v = DecimalNormal(valor);
        return !v.isEmpty() && v == DecimalNormal(guardado);
    }
    case TColumna::Igual::Fecha: {
        // the same local date and time is the same instant; the stored one
        // read as its text (DateTimeTextOfColumn)
        QDate fecha, fechaGuardada;
        QTime hora, horaGuardada;
        return PartesGuardadas(guardado, fechaGuardada, horaGuardada) && FechaPartes(valor, fecha, hora)
               && fecha == fechaGuardada && hora == horaGuardada;
    }
    case TColumna::Igual::Ninguna:
        break;
    }
    return false;
}

bool IgualAlGuardado(const TColumna& col, const QString& valor, const QVariant& guardado)
{
    if (guardado.isNull())
        return false;
    // a look-up may read a stored value as its text
    if (guardado.typeId() == QMetaType::QString)
        return IgualAlGuardado(col, valor, QStringView(guardado.toString()));
    bool ok = false;
    switch (col.igual) {
    case TColumna::Igual::Texto:
        return valor == guardado.toString();
    case TColumna::Igual::Entero: {
        const qlonglong v = valor.toLongLong(&ok);
        bool okGuardado = false;
        return ok && guardado.toLongLong(&okGuardado) == v && okGuardado;
    }
    case TColumna::Igual::Doble: {
        double v = 0;
        if (!NumeroEstricto(valor, v))
            return false;
        return guardado.toDouble(&ok) == v && ok;
    }
    case TColumna::Igual::Decimal: {
        const QString v = DecimalNormal(valor);
        return !v.isEmpty() && v == DecimalNormal(guardado.toString());
    }
    case TColumna::Igual::Fecha: {
        const QDateTime g = guardado.toDateTime();
        QDate fecha;
        QTime hora;
        return g.isValid() && FechaPartes(valor, fecha, hora) && fecha == g.date() && hora == g.time();
    }
    case TColumna::Igual::Ninguna:
        break;
    }
    return false;
}

struct TLote {
    const TBloque* bloque = nullptr;
    QString tabla;
    QStringList columnas;           // what every row of it writes
    QList<int> indices;             // each one's column in the block
    QList<bool> planos;             // columns held as plain texts
    QList<int> literales;           // each one's place among a row's literales, -1 when plain
    QList<int> noPlanos;            // the block's columns of those places, in their order
    QList<TPendiente> renglones;
    QHash<QString, int> llaves;     // each row's key and place
};

namespace {

// Batch column j of a row as the insert takes it: a plain text as the file
// has it, the others as their literal.
const QString& ValorDe(const TLote& lote, const TPendiente& p, qsizetype j)
{
    return lote.planos[j] ? p.campos[lote.indices[j]] : p.literales[lote.literales[j]];
}

// The row's insert, in the batch's columns.
QStringList ValoresDe(const TLote& lote, const TPendiente& p)
{
    QStringList valores;
    valores.reserve(lote.columnas.size());
    for (qsizetype j = 0; j < lote.columnas.size(); ++j)
        valores << ValorDe(lote, p, j);
    return valores;
}

constexpr int kTamanoLote = 2000;
// a batch of as many rows or more is looked up by range (VaciaLote)
constexpr int kRango = 64;

// The select list of a batch look-up's stored values: where the database
// kind can, the text columns as one packed text (the driver's conversion of
// each column costs more here than the packing costs the server, which
// writes a figure or a date as text either way), the others a column each.
struct TGuardados {
    QString lista;
    QList<int> empacadas;   // the expressions packed, in their order
    QList<int> sueltas;     // those read a column each
};

TGuardados ListaGuardados(const TCorrida& c, const QStringList& expresiones, const QList<bool>& textos)
{
    TGuardados g;
    QStringList empacadas, sueltas;
    for (int j = 0; j < expresiones.size(); ++j) {
        if (textos.value(j) && data::dialect::PacksColumns(c.tipo)) {
            g.empacadas << j;
            empacadas << expresiones[j];
        } else {
            g.sueltas << j;
            sueltas << expresiones[j];
        }
    }
    if (!empacadas.isEmpty())
        sueltas.prepend(data::dialect::PackedColumns(c.tipo, empacadas));
    g.lista = sueltas.join(QStringLiteral(", "));
    return g;
}

// A row found here that its table keeps as it is.
void Conserva(TCorrida& c, const TBloque& b, const QString& condicion, const QStringList& columnas,
              const QStringList& literales)
{
    if (const TConservada conservada = ReglasDe(b.mayus).conservada)
        conservada(c, b, condicion, columnas, literales);
}

// Writes a row on its own: look-up, then update or insert.
void Escribe(TCorrida& c, const TBloque& b, const QString& condicion, const QStringList& asignaciones,
             const QStringList& columnas, const QStringList& valores)
{
    data::Cursor existe(&c.con);
    if (!c.Abre(existe, c.Prefijo() + QStringLiteral("Select ") + b.llaves.first() + QStringLiteral(" from ")
                            + b.tabla + condicion))
        return;
    const bool hay = existe.Next();
    existe.Close();
    if (hay && ReglasDe(b.mayus).Tiene(kSoloAltas))
        return Conserva(c, b, condicion, columnas, valores);
    if (hay ? c.Actualiza(b.tabla, asignaciones, condicion) : c.Inserta(b.tabla, columnas, {valores}))
        ++gRegistrosImportados;
}

// The update of a batched row: its columns but those a switch keeps.
QStringList Asignaciones(const TCorrida& c, const TBloque& b, const QStringList& columnas,
                         const QStringList& literales)
{
    QStringList asignaciones;
    for (int i = 0; i < columnas.size(); ++i)
        if (ColumnaImportable(c, ReglasDe(b.mayus), columnas[i]) && AsignaEnActualizacion(literales[i]))
            asignaciones << columnas[i] + QStringLiteral(" = ") + literales[i];
    return asignaciones;
}

// The file's value of each batch column of a row, as it is compared with a
// stored one (a plain text's is its value).
QStringList CrudosDe(const TLote& lote, const TPendiente& p)
{
    QStringList crudos;
    crudos.reserve(lote.columnas.size());
    for (qsizetype j = 0; j < lote.columnas.size(); ++j)
        crudos << p.campos[lote.indices[j]];
    return crudos;
}

// Each batch column the update of a row found here has to write: one a
// switch lets the update write whose stored value the file's would change;
// empty when there is none (the row is stored as the file has it), so that
// most rows of a file sent again make no list. importables: each batch
// column a switch lets the update write; igual(j, columna, valor) compares
// with the stored value of batch column j.
template <typename Igual>
QList<bool> Cambiadas(const TBloque& b, const TLote& lote, const QList<bool>& importables, const TPendiente& p,
                      Igual igual)
{
    QList<bool> cambia;
    for (int j = 0; j < lote.columnas.size(); ++j) {
        const int i = lote.indices[j];
        // as Asignaciones makes the update: a plain text is always assigned
        if (!importables[j] || (!lote.planos[j] && !AsignaEnActualizacion(p.literales[lote.literales[j]])))
            continue;
        if (igual(j, b.columnas[i], p.campos[i]))
            continue;
        if (cambia.isEmpty())
            cambia = QList<bool>(lote.columnas.size(), false);
        cambia[j] = true;
    }
    return cambia;
}

// A file's text and a stored one, code unit by code unit, told here: most
// columns of a row are compared so, and most are empty or of a few letters.
bool MismoTexto(const QString& a, QStringView b)
{
    return a.size() == b.size()
           && (a.isEmpty() || std::memcmp(a.constData(), b.data(), size_t(a.size()) * sizeof(QChar)) == 0);
}

// A text column of a batch row is kept as the file has it: quoted only when
// a statement needs it.
bool Plano(const TColumna& col)
{
    return !col.llave && (col.tipo == data::ColumnKind::Text || col.tipo == data::ColumnKind::Other);
}

void VaciaLote(TCorrida& c)
{
    if (!c.lote || c.lote->renglones.isEmpty())
        return;
    const TLote lote = std::move(*c.lote);
    c.lote.reset();
    if (!c.error.isEmpty())
        return;
    // a refusal names the line of the row written, not the one read last
    struct Linea {
        TCorrida& c;
        const int leida;
        ~Linea() { c.linea = leida; }
    } linea{c, c.linea};
    const TBloque& b = *lote.bloque;
    // one look-up of every key of the batch
    QList<int> indices;
    for (const QString& k : b.llaves)
        indices << b.Indice(k);
    // the match condition of a row over its key
    const auto condicionDe = [&](const TPendiente& p) {
        return !p.condicion.isEmpty() || indices.size() != 1
                   ? p.condicion
                   : QStringLiteral(" Where ") + Termino(b.columnas[indices.first()], p.valorLlave);
    };
    // a key of one column is looked up as one list, or as one range of its
    // index (below)
    const data::ColumnKind tipoLlave = indices.size() == 1 ? b.columnas[indices.first()].tipo : data::ColumnKind::Other;
    const bool porRango = indices.size() == 1 && lote.renglones.size() >= kRango && !c.rangoSinFruto
                          && (tipoLlave == data::ColumnKind::Text || tipoLlave == data::ColumnKind::Integer
                              || tipoLlave == data::ColumnKind::SmallInt);
    QStringList condiciones;
    if (indices.size() == 1 && !porRango) {
        QStringList valores;
        for (const TPendiente& p : lote.renglones)
            valores << p.valorLlave;
        condiciones << b.llaves.first() + QStringLiteral(" in (") + valores.join(QStringLiteral(", ")) + QLatin1Char(')');
    } else if (indices.size() > 1)
        for (const TPendiente& p : lote.renglones)
            condiciones << QStringLiteral("(") + p.condicion.mid(QStringLiteral(" Where ").size()) + QStringLiteral(")");
    // the stored values come with the keys: a row the file brings unchanged
    // is not written again (a key matching two rows is always written).
    // Read: what can show a row unchanged; a column that cannot
    // (TColumna::Igual::Ninguna) makes its row written anyway. A date comes
    // as its text: the driver's making of each one's instant would be most
    // of the look-up, and the comparison needs its parts alone
    QStringList leidas;
    QList<bool> textos, nulas;
    QList<int> deLeida;     // each batch column's place among them, or -1
    for (int j = 0; j < lote.columnas.size(); ++j) {
        const TColumna::Igual igual = b.columnas[lote.indices[j]].igual;
        deLeida << (igual == TColumna::Igual::Ninguna ? -1 : int(leidas.size()));
        if (igual == TColumna::Igual::Ninguna)
            continue;
        leidas << (igual == TColumna::Igual::Fecha ? TextoFechaGuardada(c.tipo, b.columnas[lote.indices[j]], lote.columnas[j])
                                                   : lote.columnas[j]);
        textos << (igual == TColumna::Igual::Texto);
        nulas << b.columnas[lote.indices[j]].nula;
    }
    const TGuardados lectura = ListaGuardados(c, leidas, textos);
    const QString& lista = lectura.lista;
    // a batch holds n rows: a read never brings more than 2n
    const int tope = 2 * int(lote.renglones.size());
    const auto consultaDe = [&](const QString& columnas) {
        return c.Prefijo() + QStringLiteral("Select ") + data::dialect::Top(c.tipo, tope)
               + b.llaves.join(QStringLiteral(", ")) + (columnas.isEmpty() ? QString() : QStringLiteral(", ") + columnas)
               + QStringLiteral(" from ") + b.tabla + QStringLiteral(" Where ");
    };
    const QString consulta = consultaDe(lista);
    // where the kind can, every stored value as one text of the values
    // joined, which the server makes faster than the packed texts; a row
    // whose text does not part into its columns is read again as above
    const QString unida = data::dialect::JoinedColumns(c.tipo, leidas, nulas);
    const QString consultaUnida = unida.isEmpty() ? QString() : consultaDe(unida);
    data::Cursor cursor(&c.con);
    // each stored row is compared as it is read, with the batch row of its
    // key: a packed text's columns as views of it, the others as the driver
    // gives them
    const TReglas& reglas = ReglasDe(b.mayus);
    const bool soloAltas = reglas.Tiene(kSoloAltas);
    QList<bool> importables;
    for (const QString& columna : lote.columnas)
        importables << ColumnaImportable(c, reglas, columna);
    const QHash<QString, int>& porLlave = lote.llaves;
    std::vector<int> hallados(lote.renglones.size(), 0);
    std::vector<char> iguales(lote.renglones.size(), 0);
    // the columns each row found here changes; empty when it was not read
    std::vector<QList<bool>> cambiadas(lote.renglones.size());
    // a row found here is updated with the others of its table (its key
    // held in a temporary table): its key's literals among the batch's
    QList<int> llaveEnLote;
    for (const QString& k : b.llaves)
        llaveEnLote << int(lote.columnas.indexOf(k));
    const bool difiere = !soloAltas && PuedeDiferir(b) && !llaveEnLote.contains(-1);
    QList<int> enEmpacado(leidas.size(), -1), enSuelta(leidas.size(), -1);
    for (int k = 0; k < lectura.empacadas.size(); ++k)
        enEmpacado[lectura.empacadas[k]] = k;
    for (int k = 0; k < lectura.sueltas.size(); ++k)
        enSuelta[lectura.sueltas[k]] = k;
    const int desde = int(indices.size());
    const int desdeSueltas = desde + (lectura.empacadas.isEmpty() ? 0 : 1);
    QString empacado;
    QList<QStringView> vistas;
    QList<bool> nulos;
    // the rows whose joined text did not part: read again, packed
    std::vector<char> releer(lote.renglones.size(), 0);
    // a stored key of one column is looked for as it stands first: most are
    // their own normal form, and the normal form of one is itself
    const bool unaLlave = indices.size() == 1;
    QStringList partes;
    // the batch row after the one found last: a file in its key's order is
    // read back in the same order, and its next row is tried before the hash
    int siguiente = 0;
    const auto lee = [&](const QString& donde, bool unidos) {
    if (!c.Abre(cursor, (unidos ? consultaUnida : consulta) + donde + data::dialect::Limit(c.tipo, tope)))
        return false;
    while (cursor.Next()) {
        int k = -1;
        if (unaLlave) {
            const QString guardada = cursor.Value(0).toString();
            if (siguiente < lote.renglones.size() && lote.renglones[siguiente].llave == guardada)
                k = siguiente;
            else if (const auto renglon = porLlave.constFind(guardada); renglon != porLlave.cend())
                k = *renglon;
            else
                k = porLlave.value(LlaveNormal(c.tipo, b.columnas[indices.first()].tipo, guardada), -1);
        } else {
            partes.clear();
            for (int i = 0; i < indices.size(); ++i)
                partes << LlaveNormal(c.tipo, b.columnas[indices.at(i)].tipo, cursor.Value(i).toString());
            k = porLlave.value(partes.join(QLatin1Char('\x1f')), -1);
        }
        if (k < 0)
            continue;
        siguiente = k + 1;
        if (++hallados[k] > 1 || soloAltas)
            continue;
        if (unidos) {
            empacado = cursor.Value(desde).toString();
            if (!data::dialect::SplitJoinedColumns(empacado, int(leidas.size()), vistas, nulos)) {
                releer[k] = 1;
                continue;
            }
        } else if (!lectura.empacadas.isEmpty()) {
            empacado = cursor.Value(desde).toString();
            if (!data::dialect::UnpackColumnViews(empacado, int(lectura.empacadas.size()), vistas, nulos))
                continue;   // not read: written
        }
        // a row this file updated already is compared with what it gave it
        const TFilaDiferida* diferida = difiere ? Diferida(c, b.mayus, lote.renglones[k].llave) : nullptr;
        cambiadas[k] = Cambiadas(b, lote, importables, lote.renglones[k],
                                 [&](int j, const TColumna& col, const QString& valor) {
                                     if (diferida)
                                         if (const QString* dada = diferida->Crudo(lote.columnas[j]))
                                             return IgualAlGuardado(col, valor, QVariant(*dada));
                                     const int e = deLeida.at(j);
                                     if (e < 0)
                                         return false;
                                     // a joined column: a text as it stands, the others as their
                                     // text (a whole number or a decimal the same text is the same)
                                     if (unidos) {
                                         if (nulos.at(e))
                                             return false;
                                         if (textos.at(e))
                                             return MismoTexto(valor, vistas.at(e));
                                         if ((col.igual == TColumna::Igual::Entero || col.igual == TColumna::Igual::Decimal)
                                             && MismoTexto(valor, vistas.at(e)))
                                             return true;
                                         return IgualAlGuardado(col, valor, vistas.at(e));
                                     }
                                     // a packed column is a text (IgualAlGuardado's Texto)
                                     if (const int p = enEmpacado.at(e); p >= 0)
                                         return !nulos.at(p) && MismoTexto(valor, vistas.at(p));
                                     return IgualAlGuardado(col, valor, cursor.Value(desdeSueltas + enSuelta.at(e)));
                                 });
        iguales[k] = cambiadas[k].isEmpty();
    }
    cursor.Close();
    return true;
    };
    // a key of one column is read as one range of its index, from the
    // batch's least key to its greatest: a file sorted as the export writes
    // it is mostly rows stored next to each other. Those the range did not
    // hold (new ones, a file in another order, a range of many rows the file
    // does not bring) are looked up as one list
    bool leido = false;
    const bool unidos = !consultaUnida.isEmpty();
    // a table empty when the block's first batch came holds only the keys
    // its earlier batches brought: the batch's other rows are new, and only
    // those keys are looked up
    if (c.tablaVacia < 0) {
        data::Cursor alguno(&c.con);
        if (!c.Abre(alguno, c.Prefijo() + QStringLiteral("select ") + data::dialect::Top(c.tipo, 1) + b.llaves.first()
                                + QStringLiteral(" from ") + b.tabla + data::dialect::Limit(c.tipo, 1)))
            return;
        c.tablaVacia = alguno.Next() ? 0 : 1;
    }
    QStringList traidas;
    if (c.tablaVacia == 1) {
        for (const TPendiente& p : lote.renglones)
            if (c.llavesEscritas.contains(qHash(p.llave)))
                traidas << (indices.size() == 1 ? p.valorLlave
                                                : QLatin1Char('(') + p.condicion.mid(QStringLiteral(" Where ").size())
                                                      + QLatin1Char(')'));
        for (const TPendiente& p : lote.renglones)
            c.llavesEscritas.insert(qHash(p.llave));
    }
    if (c.tablaVacia == 1)
        leido = traidas.isEmpty()
                || lee(indices.size() == 1 ? b.llaves.first() + QStringLiteral(" in (") + traidas.join(QStringLiteral(", "))
                                                 + QLatin1Char(')')
                                           : traidas.join(QStringLiteral(" or ")),
                       unidos);
    else if (porRango) {
        const auto menor = [&](const TPendiente& x, const TPendiente& y) {
            return tipoLlave == data::ColumnKind::Text ? x.llave < y.llave : x.llave.toLongLong() < y.llave.toLongLong();
        };
        const auto [primero, ultimo] = std::minmax_element(lote.renglones.cbegin(), lote.renglones.cend(), menor);
        const TColumna& col = b.columnas[indices.first()];
        leido = lee(col.mayus + QStringLiteral(" >= ") + primero->valorLlave + QStringLiteral(" and ") + col.mayus
                        + QStringLiteral(" <= ") + ultimo->valorLlave + QStringLiteral(" order by ") + col.mayus,
                    unidos);
        QStringList faltan;
        for (int k = 0; leido && k < lote.renglones.size(); ++k)
            if (hallados[k] == 0)
                faltan << lote.renglones[k].valorLlave;
        c.rangoSinFruto = faltan.size() == lote.renglones.size();
        if (leido && !faltan.isEmpty())
            leido = lee(b.llaves.first() + QStringLiteral(" in (") + faltan.join(QStringLiteral(", ")) + QLatin1Char(')'),
                        unidos);
    } else {
        leido = lee(condiciones.join(QStringLiteral(" or ")), unidos);
        // a list that found most of its rows: the next batch by range again
        if (c.rangoSinFruto && std::count_if(hallados.cbegin(), hallados.cend(), [](int h) { return h > 0; })
                                   * 2 >= int(lote.renglones.size()))
            c.rangoSinFruto = false;
    }
    // a joined text that did not part: its rows read again, packed
    QStringList otraVez;
    for (int k = 0; leido && k < lote.renglones.size(); ++k)
        if (releer[k] && hallados[k] == 1) {
            hallados[k] = 0;
            otraVez << (indices.size() == 1 ? lote.renglones[k].valorLlave
                                            : QLatin1Char('(') + lote.renglones[k].condicion.mid(QStringLiteral(" Where ").size())
                                                  + QLatin1Char(')'));
        }
    if (leido && !otraVez.isEmpty())
        leido = lee(indices.size() == 1 ? b.llaves.first() + QStringLiteral(" in (") + otraVez.join(QStringLiteral(", "))
                                              + QLatin1Char(')')
                                        : otraVez.join(QStringLiteral(" or ")),
                    false);
    if (!leido)
        return;
    QList<const TPendiente*> nuevos;
    QList<QStringList> filas;
    for (int k = 0; k < lote.renglones.size(); ++k) {
        const TPendiente& p = lote.renglones[k];
        if (hallados[k] > 0) {
            c.linea = p.linea;
            if (soloAltas)
                Conserva(c, b, condicionDe(p), lote.columnas, Literales(ValoresDe(lote, p), lote.planos));
            else if (hallados[k] == 1 && iguales[k])
                // stored as the file has it: nothing is written
                ++c.sinCambio;
            else if (hallados[k] == 1 && difiere) {
                // the columns it changes (all it assigns when it was not
                // read), written with the table's other rows
                const QStringList literales = Literales(ValoresDe(lote, p), lote.planos);
                const QStringList crudos = CrudosDe(lote, p);
                QStringList llave, columnas, asignados, dados;
                for (int j : std::as_const(llaveEnLote))
                    llave << literales[j];
                for (int j = 0; j < lote.columnas.size(); ++j) {
                    const bool escribe = cambiadas[k].isEmpty()
                                             ? ColumnaImportable(c, reglas, lote.columnas[j]) && AsignaEnActualizacion(literales[j])
                                             : cambiadas[k][j];
                    if (!escribe)
                        continue;
                    columnas << lote.columnas[j];
                    asignados << literales[j];
                    dados << crudos[j];
                }
                Difiere(c, b, p.llave, llave, columnas, asignados, dados);
                ++gRegistrosImportados;
            } else if (c.Actualiza(b.tabla, Asignaciones(c, b, lote.columnas, Literales(ValoresDe(lote, p), lote.planos)),
                                 condicionDe(p)))
                ++gRegistrosImportados;
            if (!c.error.isEmpty())
                return;
        } else {
            nuevos << &p;
            filas << ValoresDe(lote, p);
        }
    }
    // the updates of a table no till writes go now, the others at the file's end
    if (!DifiereHastaElFinal(b.mayus))
        EscribeDiferidas(c, b.mayus);
    if (filas.isEmpty() || !c.error.isEmpty())
        return;
    if (filas.size() > 1 && c.InsertaLote(b.tabla, lote.columnas, filas, lote.planos)) {
        gRegistrosImportados += filas.size();
        return;
    }
    if (!c.error.isEmpty())
        return;
    // refused as a whole (or one row): each row on its own, so the memo
    // names exactly the rows refused
    for (const TPendiente* p : nuevos) {
        c.linea = p->linea;
        const QStringList literales = Literales(ValoresDe(lote, *p), lote.planos);
        Escribe(c, b, condicionDe(*p), Asignaciones(c, b, lote.columnas, literales), lote.columnas, literales);
    }
}

} // namespace

// What the generic applier asks of a block's columns, asked once for all
// its rows. It holds the columns and key it was made for: a block whose
// columns or key change, or another block, never takes it.
struct TPlanRegistro {
    QString mayus;
    QList<TColumna> columnas;
    QStringList llaves;
    QList<bool> sucursal;           // a branch column (EsSucursal)
    QList<int> sucursalesLlave;     // the key's branch columns, in order
    QList<int> indicesLlave;        // each key column's place, -1 when the block lacks it
    QList<bool> enBusqueda;         // a key column the look-up takes
    QList<bool> escrita, plano;     // Escrita, Plano

    TPlanRegistro(const TBloque& b, const TReglas& reglas)
        : mayus(b.mayus), columnas(b.columnas), llaves(b.llaves)
    {
        // read through the block's own list: a write access to ours would
        // part it from the block's, and Para would never hold
        for (int i = 0; i < b.columnas.size(); ++i) {
            const TColumna& col = b.columnas[i];
            sucursal << EsSucursal(col.mayus);
            if (col.llave && sucursal.back())
                sucursalesLlave << i;
            escrita << Escrita(b, col);
            plano << Plano(col);
        }
        for (const QString& k : b.llaves) {
            indicesLlave << b.Indice(k);
            enBusqueda << (k != reglas.fueraDeBusqueda);
        }
    }
    // the columns' and key's own lists, not equal ones: a copy shares them
    // until either changes
    bool Para(const TBloque& b) const
    {
        return columnas.constData() == b.columnas.constData() && columnas.size() == b.columnas.size()
               && llaves.constData() == b.llaves.constData() && llaves.size() == b.llaves.size()
               && mayus == b.mayus;
    }
};

void TerminaBloque(TCorrida& c, const TBloque&)
{
    VaciaLote(c);
    // the block's journal lines in one statement
    EscribeDiario(c);
    c.previstos.reset();
    c.columnasExistencia.clear();
}

void AplicaRegistro(TCorrida& c, const TBloque& b, const TRenglon& r)
{
    const QString& t = b.mayus;
    const TReglas& reglas = ReglasDe(t);
    if (reglas.Tiene(kOmitida)) {
        c.Omite(QStringLiteral("la tabla no se importa"));
        return;
    }
    const bool articulos = reglas.Tiene(kArticulo);
    const bool clientes = reglas.Tiene(kClientes);
    const bool exenta = reglas.Tiene(kSucursalDelArchivo);
    const int n = b.columnas.size();
    if (!c.planRegistro || !c.planRegistro->Para(b))
        c.planRegistro = std::make_shared<const TPlanRegistro>(b, reglas);
    const std::shared_ptr<const TPlanRegistro> plan = c.planRegistro;

    // the row's key branch: the file's value of a branch key column
    QString sucursalLlave;
    for (int i : plan->sucursalesLlave)
        if (sucursalLlave.isEmpty())
            sucursalLlave = r.campos.value(i).trimmed();
    // another branch's row is stored only where the one rule says whose it is
    if (!exenta && !reglas.Tiene(kSucursalDeEsta) && !plan->sucursalesLlave.isEmpty()) {
        if (const QString ajena = c.SucursalAjena(sucursalLlave); !ajena.isEmpty()) {
            c.Omite(QStringLiteral("filas ") + ajena);
            return;
        }
    }

    // values after the branch rule and the table rules
    QStringList v = r.campos;
    while (v.size() < n)
        v << QString();
    // read through a const view: a write access would copy the row's list
    const QStringList& cv = v;
    TClasificacion clas;
    QString alterno, clienteSucursal;
    bool conAlterno = false;
    const bool perfil034 = clientes && DMComun && DMComun->EsPerfil034();
    for (int i = 0; i < n; ++i) {
        const QString& m = b.columnas[i].mayus;
        if (articulos && b.columnas[i].clasificacion != TDMCorvanta::kSinClasificacion)
            clas.AsignaCampo(b.columnas[i].clasificacion, cv[i]);
        if (!exenta && plan->sucursal[i])
            v[i] = c.EsMatriz() && !sucursalLlave.isEmpty() ? sucursalLlave : gSucursal;
        if (clientes) {
            if (m == QLatin1String("CODIGO_ALTERNO") && perfil034) {
                alterno = cv[i];
                conAlterno = true;
            }
            if (m == QLatin1String("SUCURSAL")) {
                if (cv[i].trimmed().isEmpty())
                    v[i] = gSucursal;
                clienteSucursal = gClientesCentralizados ? gSucursalClientes : cv[i].trimmed();
            }
        }
    }
    for (TAjusta ajusta : reglas.ajustes)
        ajusta(c, b, sucursalLlave, v);
    if (clientes && clienteSucursal.isEmpty())
        clienteSucursal = gClientesCentralizados ? gSucursalClientes : gSucursal;
    const bool porAlterno = conAlterno && !alterno.trimmed().isEmpty();

    // a code that stops the file
    if (articulos && r.operacion != QLatin1String("B") && !ValidaCodigoArticuloImportado(c, b, r, clas.articulo))
        return;

    // literals by column type (a batched row keeps its texts plain)
    const bool agrupa = Agrupable(b, reglas) && !porAlterno;
    QStringList lit(n);
    for (int i = 0; i < n; ++i) {
        if (!plan->escrita[i] && !b.columnas[i].llave)
            continue;
        if (agrupa && plan->plano[i])
            continue;
        if (porAlterno && b.columnas[i].mayus == QLatin1String("NUMERO_CLIENTE") && cv[i].isEmpty()) {
            lit[i] = QStringLiteral("DEFAULT");
            continue;
        }
        if (!LiteralDe(c, b, r, i, cv[i], lit[i]))
            return;
    }

    // match condition over the key, and the look-up's (which may leave a
    // key column out); a batched row of a one-column key makes its own only
    // when it is written (CondicionDe)
    const bool diferida = agrupa && plan->indicesLlave.size() == 1 && r.operacion != QLatin1String("B");
    QStringList terminos, terminosBusca;
    for (int k = 0; k < plan->indicesLlave.size(); ++k) {
        const int i = plan->indicesLlave[k];
        if (i < 0) {
            c.error = QStringLiteral("Error en la lectura de la tabla: ") + b.tabla;
            return;
        }
        if (diferida)
            continue;
        const QString termino = Termino(b.columnas[i], lit[i]);
        terminos << termino;
        if (plan->enBusqueda[k])
            terminosBusca << termino;
    }
    QString condicion = diferida ? QString() : QStringLiteral(" Where ") + terminos.join(QStringLiteral(" and "));
    QString condicionBusca = terminosBusca.isEmpty() ? condicion
                                                     : QStringLiteral(" Where ") + terminosBusca.join(QStringLiteral(" and "));

    // rows this installation does not take
    if (gHayExcepcionesArticulos && articulos) {
        if (reglas.Tiene(kCategoriasPropias)) {
            if (!c.ArticuloSinExcepcion(QString(), clas.Categorias())) {
                c.Omite(kExcepcionCategoria);
                return;
            }
        } else {
            QStringList categorias;
            if (CategoriasArticulo(c, clas.articulo, categorias)) {
                if (!c.ArticuloSinExcepcion(QString(), categorias)) {
                    c.Omite(kExcepcionCategoria);
                    return;
                }
            } else if (r.operacion != QLatin1String("B")) {
                c.Omite(kSinArticuloConExcepciones);
                return;
            }
        }
        if (!c.error.isEmpty())
            return;
    }
    if (porAlterno) {
        condicion = QStringLiteral(" WHERE codigo_alterno=") + data::Quote(alterno);
        condicionBusca = condicion;
    }
    if (reglas.Tiene(kUnaFila)) {
        if (r.operacion == QLatin1String("B")) {
            c.error = QStringLiteral("Línea ") + QString::number(r.linea) + QStringLiteral(": ") + b.mayus
                      + QStringLiteral(" tiene un solo registro, que no se borra");
            return;
        }
        // whatever key the file gives: the row that is here
        const QString llave = b.llaves.value(0);
        const QVariant aqui = llave.isEmpty() ? QVariant()
                                              : c.Valor(QStringLiteral("select ") + llave + QStringLiteral(" from ")
                                                        + b.tabla + QStringLiteral(" order by ") + llave);
        if (!c.error.isEmpty())
            return;
        if (aqui.isValid()) {
            condicion = QStringLiteral(" Where ") + llave + QStringLiteral(" = ") + data::Quote(aqui.toLongLong());
            condicionBusca = condicion;
        }
    }

    if (r.operacion == QLatin1String("B")) {
        VaciaLote(c);
        // a deletion, and the stock it checks, come after every update before it
        EscribeDiferidas(c);
        if (!c.error.isEmpty())
            return;
        if (articulos) {
            QString sentencia = QStringLiteral("B");
            QString sucursal = gSucursal;
            const int s = b.Indice(QStringLiteral("SUCURSAL"));
            if (s >= 0 && b.columnas[s].llave && !exenta)
                sucursal = cv[s];
            ValidaBajaArticulo(c, clas.articulo, clas.atributo1, sentencia, sucursal, clas.atributo2);
            if (sentencia.isEmpty() || !c.error.isEmpty())
                return;
        }
        if (reglas.baja)
            reglas.baja(c, b, r, condicion);
        else if (c.Borra(b.tabla, condicion))
            ++gRegistrosImportados;
        return;
    }

    if (agrupa) {
        // a batched row keeps its values and literals as they are (ValoresDe)
        // and makes its assignments only when it is found
        QString llave;
        if (plan->indicesLlave.size() == 1) {
            const int i = plan->indicesLlave.first();
            llave = LlaveNormal(c.tipo, b.columnas[i].tipo, cv[i]);
        } else {
            QStringList partes;
            for (int i : plan->indicesLlave)
                partes << LlaveNormal(c.tipo, b.columnas[i].tipo, cv[i]);
            llave = partes.join(QLatin1Char('\x1f'));
        }
        if (c.lote
            && ((c.lote->bloque != &b || c.lote->tabla != b.tabla) || c.lote->llaves.contains(llave)
                || c.lote->renglones.size() >= kTamanoLote)) {
            VaciaLote(c);
            if (!c.error.isEmpty())
                return;
        }
        if (!c.lote)
            c.lote = std::make_shared<TLote>();
        TLote& actual = *c.lote;
        if (actual.renglones.isEmpty()) {
            actual.bloque = &b;
            actual.tabla = b.tabla;
            int literales = 0;
            for (const TColumna& col : b.columnas)
                if (Escrita(b, col)) {
                    actual.columnas << col.mayus;
                    actual.indices << b.Indice(col.mayus);
                    actual.planos << Plano(col);
                    actual.literales << (actual.planos.back() ? -1 : literales++);
                    if (!actual.planos.back())
                        actual.noPlanos << actual.indices.back();
                }
        }
        QStringList literales;
        literales.reserve(actual.noPlanos.size());
        for (int i : std::as_const(actual.noPlanos))
            literales << std::as_const(lit)[i];
        actual.llaves.insert(llave, int(actual.renglones.size()));
        const QString valorLlave = plan->indicesLlave.size() == 1 ? lit[plan->indicesLlave.first()] : QString();
        actual.renglones.append({llave, condicion, v, std::move(literales), valorLlave, r.linea});
        for (TEscrito escrito : reglas.escritos)
            escrito(c, b, r, clas);
        return;
    }

    // the statement's columns: never identity, ACCION_CM nor fingerprints
    QStringList columnas, valores, asignaciones;
    const int iNumero = clientes ? b.Indice(QStringLiteral("NUMERO_CLIENTE")) : -1;
    const int iSucursal = clientes ? b.Indice(QStringLiteral("SUCURSAL")) : -1;
    columnas.reserve(n);
    valores.reserve(n);
    for (int i = 0; i < n; ++i) {
        const TColumna& col = b.columnas[i];
        if (!plan->escrita[i])
            continue;
        columnas << col.mayus;
        valores << std::as_const(lit)[i];
        if (ColumnaImportable(c, reglas, col.mayus) && AsignaEnActualizacion(lit[i])
            && !(clientes && (i == iNumero || i == iSucursal)))
            asignaciones << col.nombre + QStringLiteral(" = ") + lit[i];
    }
    VaciaLote(c);
    if (!c.error.isEmpty())
        return;

    data::Cursor existe(&c.con);
    const QString columnasBusca = clientes ? QStringLiteral("numero_cliente, sucursal") : b.llaves.first();
    if (!c.Abre(existe, c.Prefijo() + QStringLiteral("Select ") + columnasBusca + QStringLiteral(" from ") + b.tabla
                            + condicionBusca))
        return;
    const bool hay = existe.Next();
    QString numeroLocal, sucursalLocal;
    if (hay && clientes) {
        numeroLocal = existe.Value(0).toString();
        sucursalLocal = existe.Value(1).toString();
    }
    existe.Close();
    if (hay && reglas.Tiene(kSoloAltas))
        return Conserva(c, b, condicion, columnas, valores);
    if (!hay && reglas.admite && !reglas.admite(c, b, r, condicion))
        return;

    if (clientes) {
        // a branch takes only its own customers
        if ((!hay || !porAlterno) && clienteSucursal != gSucursal && !c.EsMatriz() && !gClientesCentralizados) {
            c.Omite(QStringLiteral("clientes de otra sucursal, que esta sucursal no toma"));
            return;
        }
        QString numero = iNumero >= 0 ? cv[iNumero] : QString();
        if (hay && porAlterno) {
            numero = numeroLocal;
            clienteSucursal = sucursalLocal;
        } else if ((hay && numero.isEmpty()) || (!hay && (porAlterno || numero.isEmpty()))) {
            int siguiente = 0;
            if (!SiguienteNumeroCliente(c, clienteSucursal, siguiente))
                return;
            numero = QString::number(siguiente);
        }
        if (iNumero >= 0) {
            const int k = columnas.indexOf(QStringLiteral("NUMERO_CLIENTE"));
            if (k >= 0)
                valores[k] = data::Quote(numero.toLongLong());
            asignaciones << b.columnas[iNumero].nombre + QStringLiteral(" = ") + data::Quote(numero.toLongLong());
        }
        if (iSucursal >= 0) {
            const int k = columnas.indexOf(QStringLiteral("SUCURSAL"));
            if (k >= 0)
                valores[k] = data::Quote(clienteSucursal);
            asignaciones << b.columnas[iSucursal].nombre + QStringLiteral(" = ") + data::Quote(clienteSucursal);
        }
    }

    for (TAntes antes : reglas.antes)
        antes(c, b, r);

    const bool ok = hay ? c.Actualiza(b.tabla, asignaciones, reglas.fueraDeBusqueda.isEmpty() ? condicion : condicionBusca)
                        : c.Inserta(b.tabla, columnas, {valores});
    if (!ok)
        return;
    ++gRegistrosImportados;
    for (TEscrito escrito : reglas.escritos)
        escrito(c, b, r, clas);
}

} // namespace importa
