// Routines that every applier shares: categories and taxes created for the
// articles that name them, the journal of received price changes, the stock
// guard of deletions, article codes and the numbering of customers and
// orders (all in the file's transaction).
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnUtilsNumeros.h"
#include "core/util/CvnUtilsValida.h"
#include "core/util/TPString.h"
#include "exchange/CvnImporta.h"
#include "exchange/CvnImportaInterno.h"
#include "platform/data/Dialect.h"
#include "platform/data/Sql.h"

namespace importa {

// Resolves the table and column to a field number on every call. When many rows share the same
// columns, Campo can be called once per column and its result passed to AsignaCampo for each row,
// which gives the same outcome without repeating the lookup.
void TClasificacion::Asigna(const QString& tablaMayus, const QString& columnaMayus, const QString& valor)
{
    AsignaCampo(Campo(tablaMayus, columnaMayus), valor);
}

int TClasificacion::Campo(const QString& tablaMayus, const QString& columnaMayus)
{
    return TDMCorvanta::CampoClasificacion(tablaMayus, columnaMayus);
}

void TClasificacion::AsignaCampo(int campo, const QString& valor)
{
    // The destinations go to AsignaClasificacion by position, so their order has to agree with the
    // field numbers that Campo returns. Adding or moving a member here means changing that
    // numbering too. The pointers aim into this object and serve only for the call.
    QString* destinos[13] = {&articulo,     &categorias[0], &categorias[1], &categorias[2], &categorias[3],
                             &categorias[4], &categorias[5], &definicion1,   &definicion2,   &atributo1,
                             &atributo2,     &iva,           &ieps};
    TDMCorvanta::AsignaClasificacion(campo, valor, destinos);
}

QStringList TClasificacion::Categorias() const
{
    return {categorias[0], categorias[1], categorias[2], categorias[3], categorias[4], categorias[5]};
}

// Returns false when the query is refused or the article has no row, and then leaves the outputs
// as they were. On success the list is refilled from the stored row and then passed through the
// changes still waiting to be written. Either subcategory pointer may be null when the caller
// doesn't need it.
bool CategoriasArticulo(TCorrida& c, const QString& articulo, QStringList& categorias,
                        QString* subcate1, QString* subcate2)
{
    data::Cursor a(&c.con);
    if (!c.Abre(a, QStringLiteral("select cod_cate1, cod_cate2, cod_cate3, cod_cate4, cod_cate5, cod_cate6, "
                                  "cod_subcate1, cod_subcate2 from articulos_maestro where cod_articulo=")
                       + data::Quote(articulo))
        || !a.Next())
        return false;
    categorias.clear();
    // Blank categories are kept as empty entries, so index i still stands for cod_cate(i+1) when
    // some are missing.
    for (int i = 0; i < 6; ++i)
        categorias << a.Value(i).toString().trimmed();
    if (subcate1)
        *subcate1 = a.Value(6).toString().trimmed();
    if (subcate2)
        *subcate2 = a.Value(7).toString().trimmed();
    // as this file's update of the article, still to be written, leaves them
    CategoriasDiferidas(c, articulo, categorias, subcate1, subcate2);
    return true;
}

// Works from the outside in: the definition first, then the category under it, then the taxes the
// category names. An existing category is left as it is, even when the row brings other taxes.
void CreaCategoriasFaltantes(TCorrida& c, const QString& definicion_, const QString& categoria_,
                             const QString& impuesto1_, const QString& impuesto2_)
{
    if (categoria_.isEmpty() || definicion_.isEmpty())
        return;
    // most rows name categories already handled in this run
    // made in one piece: most rows of a catalogue come through here six times
    QString vista;
    // The 3 is for the three separators between the four parts.
    vista.reserve(definicion_.size() + categoria_.size() + impuesto1_.size() + impuesto2_.size() + 3);
    // The separator keeps different rows apart: without it, definition "1" with category "23" and
    // definition "12" with category "3" would give the same key. The taxes are part of the key, so
    // a known category that arrives with a new tax code still gets as far as the tax check.
    vista.append(definicion_).append(QLatin1Char('\x1f')).append(categoria_).append(QLatin1Char('\x1f'))
        .append(impuesto1_).append(QLatin1Char('\x1f')).append(impuesto2_);
    if (c.categoriasVistas.contains(vista))
        return;
    // Marked before any insert, so a combination is tried once per run whatever the result. The
    // key holds the untrimmed texts; variants that differ only in spaces pass here and are caught
    // by the existence checks on the trimmed values.
    c.categoriasVistas.insert(vista);
    const QString definicion = definicion_.trimmed(), categoria = categoria_.trimmed(),
                  impuesto1 = impuesto1_.trimmed(), impuesto2 = impuesto2_.trimmed();
    // Catches values made only of spaces, which the first check lets through.
    if (definicion.isEmpty() || categoria.isEmpty())
        return;
    // a category that cannot be made is listed: the file is not applied
    auto ejecuta = [&c](const QString& sql) { c.Ejecuta(sql); };
    if (!c.ExisteDefinicion(definicion)) {
        ejecuta(QStringLiteral("Insert INTO categorias_definicion Values (") + data::Quote(definicion) + QLatin1Char(',')
                + data::Quote(definicion) + QLatin1Char(')'));
        // Noted at once so that later rows with another category of this definition don't insert
        // it again.
        c.AnotaDefinicion(definicion);
    }
    if (!c.ExisteCategoria(definicion, categoria)) {
        // The insert names no columns, so these twelve values must follow the column order of
        // categorias_maestro exactly. The category code also fills the column after its own.
        QStringList valores{definicion, categoria, categoria, QString(), impuesto1, impuesto2, QStringLiteral("S"),
                            QString(), QString(), QString(), QStringLiteral("0"), QStringLiteral("S")};
        for (QString& v : valores)
            v = data::Quote(v);
        ejecuta(QStringLiteral("Insert INTO categorias_maestro Values (") + valores.join(QLatin1Char(',')) + QLatin1Char(')'));
        c.AnotaCategoria(definicion, categoria);
    }
    // Taxes are created only for categories of definition "1"; for the others the work ends with
    // the category.
    if (definicion != QLatin1String("1"))
        return;
    // The first tax is created with class "I" and the second with class "E". An empty code means
    // the category names no such tax.
    for (const auto& [codigo, clase] : {std::pair{impuesto1, QStringLiteral("I")}, std::pair{impuesto2, QStringLiteral("E")}}) {
        if (codigo.isEmpty() || c.ExisteImpuesto(codigo))
            continue;
        ejecuta(QStringLiteral("Insert INTO impuestos Values (") + data::Quote(codigo) + QLatin1Char(',') + data::Quote(codigo)
                + QLatin1Char(',') + data::Quote("0") + QLatin1Char(',') + data::Quote(clase) + QLatin1Char(',')
                + data::Quote("0") + QLatin1Char(',') + data::Quote(QString()) + QLatin1Char(')'));
        c.AnotaImpuesto(codigo);
    }
}

// Opens the journal header for one minute and change type, or reopens the one already there. The
// date is also the result: it comes back invalid when the header could not be read or written, and
// the caller must check it before adding lines.
void RegistraCambioPreciosMaestro(TCorrida& c, const QString& tipoCambio, QDateTime& fecha)
{
    const QString llave = QStringLiteral(" where fecha_cambio=") + data::QuoteMinute(fecha)
                          + QStringLiteral(" and tipo_cambio=") + data::Quote(tipoCambio);
    data::Cursor existe(&c.con);
    if (!c.Abre(existe, c.Prefijo() + QStringLiteral("select tipo_cambio from importacion_cambios_precios_maestro") + llave)) {
        fecha = QDateTime();
        return;
    }
    const bool hay = existe.Next();
    // The cursor is released before the update or insert runs on the same connection.
    existe.Close();
    // a journal reviewed before becomes unreviewed again
    // the journal goes with the rows: a refusal is the file's
    const bool ok = hay ? c.Ejecuta(c.Prefijo() + QStringLiteral("update importacion_cambios_precios_maestro set  revisado =")
                                        + data::Quote("N") + llave)
                        : c.Ejecuta(c.Prefijo() + QStringLiteral("insert into importacion_cambios_precios_maestro values (")
                                        + data::QuoteMinute(fecha) + QLatin1Char(',') + data::Quote(tipoCambio)
                                        + QLatin1Char(',') + data::Quote("N") + QLatin1Char(')'));
    if (!ok)
        fecha = QDateTime();
}

// The first change opens the header and keeps its minute in gFechaCambioPreciosImportacion; later
// calls reuse that minute, so their lines hang from the same header.
void RegistraCambioPreciosDetalle(TCorrida& c, const QString& articulo, const QString& atributo1,
                                  const QString& atributo2, double nuevo, double anterior)
{
    if (!gFechaCambioPreciosImportacion.isValid()) {
        QDateTime fecha = c.Valor(data::dialect::ServerDateTimeSelect(c.tipo)).toDateTime();
        if (!fecha.isValid())
            return;
        // Seconds are dropped so that header and lines share one key: 10:42:37 becomes 10:42:00.
        fecha.setTime(QTime(fecha.time().hour(), fecha.time().minute()));
        RegistraCambioPreciosMaestro(c, QStringLiteral("D"), fecha);
        // Stored even when the header failed: the invalid date makes the next call try again
        // instead of adding lines without a header.
        gFechaCambioPreciosImportacion = fecha;
        if (!fecha.isValid())
            return;
    }
    // the line of an article already in this minute's journal takes the new
    // prices; the lines of a block go in one statement
    DifiereLineaDiario(c, data::QuoteMinute(gFechaCambioPreciosImportacion), articulo, atributo1, atributo2, nuevo,
                       anterior);
}

// Vetoes a deletion by emptying the caller's statement, so the caller must check for an empty
// sentencia before running it. An empty branch makes the check cover the stock of all branches.
void ValidaBajaArticulo(TCorrida& c, const QString& articulo, const QString& atributo1,
                        QString& sentencia, const QString& sucursal, const QString& atributo2)
{
    data::Cursor e(&c.con);
    if (!c.Abre(e, QStringLiteral("SELECT existencia,sucursal FROM articulos_existencias  WHERE cod_articulo= ")
                       + data::Quote(articulo) + QStringLiteral(" AND cod_atributo1= ") + data::Quote(atributo1)
                       + QStringLiteral(" AND cod_atributo2= ") + data::Quote(atributo2)
                       + (sucursal.isEmpty() ? QString() : QStringLiteral(" AND sucursal= ") + data::Quote(sucursal))))
        return;
    while (e.Next()) {
        // Stock is compared at three decimals: a remainder of 0.0004 counts as none, while 0.001
        // or a negative -2 blocks the deletion. The loop goes on after a hit so that each branch
        // with stock gets its own message.
        if (RedondeaDecimales(3, e.Value(0).toDouble()) == 0)
            continue;
        sentencia.clear();
        QString llave = articulo.trimmed();
        if (DMComun)
            DMComun->UneLlaveArticulo(articulo, atributo1, atributo2, llave);
        c.Memo(QStringLiteral("No se permite eliminar artículo ") + llave + QStringLiteral(" Suc. ")
               + e.Value(1).toString() + QStringLiteral(". Tiene existencia"));
    }
}

bool ValidaCodigoArticuloImportado(TCorrida& c, const TBloque& b, const TRenglon& r, const QString& codigo)
{
    // A blank separator setting turns this check off; otherwise contains("") would be true for
    // every code.
    const QString separador = c.General(QStringLiteral("separador_articulos")).trimmed();
    if (!separador.isEmpty() && codigo.contains(separador)) {
        c.error = QStringLiteral("Codigo de artículo ") + codigo + QStringLiteral(" no permite usar el caracter ") + separador;
        return false;
    }
    // the code names the article's picture file: none may lead out of its folder
    QString mensaje;
    if (ValidaCodigoArticulo(codigo, mensaje))
        return true;
    c.error = mensaje + QStringLiteral(": \"") + Cita(codigo) + QStringLiteral("\" (") + b.mayus
              + QStringLiteral(", línea ") + QString::number(r.linea) + QLatin1Char(')');
    return false;
}

namespace {

// The highest number of a branch + 1, read under lock in the file's
// transaction, so that a till numbering at the same time waits for it.
bool Siguiente(TCorrida& c, const QString& columna, const QString& tabla, const QString& sucursal, int& numero)
{
    data::Cursor q(&c.con);
    if (!c.Abre(q, data::dialect::LockedSelect(c.tipo, columna, tabla,
                                               QStringLiteral(" where sucursal = ") + data::Quote(sucursal)
                                                   + QStringLiteral(" order by ") + columna + QStringLiteral(" desc"),
                                               data::dialect::LockHint::Range, 1)))
        return false;
    // A branch without rows starts at 1; one whose highest number is 41 gets 42. Gaps lower down
    // are not filled.
    numero = q.Next() ? q.Value(0).toInt() + 1 : 1;
    return true;
}

} // namespace

// Only reads the next number and reserves nothing by itself: the customer must be inserted before
// asking again for the same branch, or the same number comes back.
bool SiguienteNumeroCliente(TCorrida& c, const QString& sucursal, int& numero)
{
    return Siguiente(c, QStringLiteral("numero_cliente"), QStringLiteral("clientes"), sucursal, numero);
}

// Orders take their number from DMComun on the file's connection, not from the highest-number
// query used for customers. On failure c.error holds its message, or a general one when it gave
// none or DMComun is absent.
bool SiguienteNumeroPedido(TCorrida& c, const QString& sucursal, int& numero)
{
    QString e;
    if (DMComun && DMComun->SiguienteIdPedido(c.con, sucursal, numero, e))
        return true;
    c.error = e.isEmpty() ? QStringLiteral("No se puede recuperar id pedido") : e;
    return false;
}

// Decides whether one stock column is taken from the row. Columns with a switch are settled first,
// then prices and promotions, then the two change dates; any other column is always taken. Names
// are compared exactly, so they must arrive in capitals.
bool ImportaColumnaExistencia(TCorrida& c, const QString& columna, bool omision, bool switches,
                              const QString& sucursalRenglon, const QString& sucursalLlamada)
{
    static const QHash<QString, QString> interruptores{
        {QStringLiteral("COSTO_ULTIMA_ENTRADA"), QStringLiteral("importa_costo_entrada")},
        {QStringLiteral("COSTO_PROMEDIO"), QStringLiteral("importa_costo_medio")},
        {QStringLiteral("COSTO_PROMEDIO_INICIAL"), QStringLiteral("importa_costo_promedio_inicial")},
        {QStringLiteral("EXISTENCIA"), QStringLiteral("importa_existencia")},
        {QStringLiteral("FECHA_ULTIMA_ENTRADA"), QStringLiteral("importa_fecha_entrada")},
        {QStringLiteral("FECHA_ULTIMA_COMPRA"), QStringLiteral("importa_fecha_entrada")},
        {QStringLiteral("FECHA_INV_INICIAL"), QStringLiteral("importa_fecha_inicial")},
        {QStringLiteral("FECHA_ULTIMA_SALIDA"), QStringLiteral("importa_fecha_salida")},
        {QStringLiteral("FECHA_ULTIMA_VENTA"), QStringLiteral("importa_fecha_salida")},
        {QStringLiteral("INVENTARIO_INICIAL"), QStringLiteral("importa_inv_inicial")},
        {QStringLiteral("LOC_FISICA1"), QStringLiteral("importa_localizaciones")},
        {QStringLiteral("LOC_FISICA2"), QStringLiteral("importa_localizaciones")},
        {QStringLiteral("MINIMO"), QStringLiteral("importa_max_min_reorden")},
        {QStringLiteral("MAXIMO"), QStringLiteral("importa_max_min_reorden")},
        {QStringLiteral("REORDEN"), QStringLiteral("importa_max_min_reorden")},
    };
    const QString matriz = c.Matriz();
    const auto it = interruptores.constFind(columna);
    if (it != interruptores.cend()) {
        // The switches don't apply when the caller turns them off, or when the head branch handles
        // a row of another branch; the default then decides alone.
        if (!switches || (c.EsMatriz() && !sucursalRenglon.isEmpty() && sucursalRenglon != matriz))
            return omision;
        // A switch can only turn a column off: " n " gives false, while any other value, blank
        // included, leaves the default in force.
        return c.General(*it).trimmed().toUpper() == QLatin1String("N") ? false : omision;
    }
    if (columna == QLatin1String("PRECIO_VENTA") || columna == QLatin1String("COD_PROMOCION")
        || columna == QLatin1String("COD_PROMOCION_FIJA")) {
        if (DMComun && DMComun->EsPerfil002())
            return sucursalLlamada != matriz;
        // A price is taken from the branch's own row or from the head branch's row. For a call on
        // branch 5, rows of 5 and of the head branch count, and a row of branch 3 doesn't.
        return sucursalLlamada == sucursalRenglon || sucursalRenglon == matriz;
    }
    // Stricter than prices: a head branch row doesn't bring these dates to another branch.
    if (columna == QLatin1String("FECHA_HORA_ACTUALIZACION") || columna == QLatin1String("FECHA_ULTIMO_CAMBIO_PRECIO"))
        return sucursalLlamada == sucursalRenglon;
    return true;
}

} // namespace importa
