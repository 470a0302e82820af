/*
 * Builds the balance of stock movements by operation type: opening stock, one quantity column per
 * movement type (or just entries and exits when there are too many types), then total quantities
 * and costs. The statement builders in the balance namespace are pure text functions fed by a
 * TConsulta, which Consulta reads from the form. Prepara must run first: it finds the types of the
 * period, keeps their column names in a property of the form, and creates and fills the work
 * table. Arma and Disena then read the form and that property again, so the query and the drawn
 * columns match the table.
 */
#include "reports/CvnRepEspecialesBalance.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <memory>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnUtilsFechas.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "core/reporting/CvnFrmReporte.h"
#include "reports/CvnPiezasExistencias.h"

namespace balance {

namespace {

using data::Kind;
namespace dialect = data::dialect;

// The grouping key of an article: none, its supplier or its category.
QString ColumnaClave(int agrupacion)
{
    // Grouping 1 is the supplier and 2 upwards map to numbered category columns, one less than the
    // value: 2 gives am.cod_cate1, 3 gives am.cod_cate2. Zero gives an empty string, which callers
    // test to leave the key out. The am alias means the statement must join articulos_maestro.
    if (agrupacion == 1)
        return QStringLiteral("am.cod_provedor");
    if (agrupacion >= 2)
        return "am.cod_cate" + QString::number(agrupacion - 1);
    return {};
}

// The branch, article and type conditions every statement shares.
QString Filtros(const TConsulta& c)
{
    // Each piece starts with AND, so the result must follow an existing condition, and it needs
    // the aliases mm and md. With no restriction it is empty.
    QString s;
    if (c.porSucursal)
        s += " AND mm.sucursal >= " + data::Quote(c.sucursalIni) + " AND mm.sucursal <= " + data::Quote(c.sucursalFin);
    if (c.porArticulo)
        s += " AND  md.codigo_articulo >= " + data::Quote(c.articuloIni) + " AND  md.codigo_articulo <= " +
             data::Quote(c.articuloFin);
    // the grid's types are both the filter and the columns, "Todos" too
    if (!c.tipos.isEmpty())
        s += " AND mm.cod_movimiento IN ( " + c.tipos + ")";
    return s;
}

// A half-open range, so movements at any hour of the last day count: 1 to 31 January becomes >= 1
// January and < 1 February. The text starts without an AND, so the caller has to end its own text
// with one.
QString Periodo(const TConsulta& c)
{
    return " fecha_hora_movim>=" + data::Quote(c.desde) + " and fecha_hora_movim<" +
           data::Quote(c.hasta.addDays(1));
}

// Returns the call with its parenthesis still open: callers append the column and the closing
// parenthesis themselves.
QString Suma(Kind k)
{
    return dialect::Aggregate(k, "sum");
}

// A line's class: 1 an entry, -1 an exit, 0 the 'N' types, which move no
// stock and so count as neither.
QString Clase()
{
    return "CASE WHEN mt.tipo_movim = " + data::Quote("E") + " THEN 1 WHEN mt.tipo_movim = " + data::Quote("N") +
           " THEN 0 ELSE -1 END clase";
}

// Tests the alias that Clase gives, so this and EsEntrada work only in a query around the SELECT
// that defines clase, as in the grouping step of SentenciaLlena.
QString EsSalida()
{
    return QStringLiteral("clase = -1");
}

QString EsEntrada()
{
    return QStringLiteral("clase = 1");
}

// The measures of the report rows, in their column order.
QStringList Medidas(const QList<TTipo>& columnas)
{
    // Three type columns give 1 + 3 + 6 = 10 measures; with no type columns, entradas and salidas
    // take their place and there are 9. The create and the row statements both take their columns
    // from here, but SentenciaLlena spells out the same names itself, so a new measure has to be
    // added in both places.
    QStringList m{QStringLiteral("inv_inicial")};
    if (columnas.isEmpty())
        m << QStringLiteral("entradas") << QStringLiteral("salidas");
    for (const TTipo& t : columnas)
        m << t.Columna();
    m << QStringLiteral("tot_entrada") << QStringLiteral("costo_entrada") << QStringLiteral("tot_salida")
      << QStringLiteral("costo_salida") << QStringLiteral("tot_neto") << QStringLiteral("costo_neto");
    return m;
}

} // namespace

// Lists the types that have at least one detail line in the period under the shared filters. The
// order, type letter first and code second, becomes the left-to-right order of the type columns.
// The grouping key and the stock rows are not looked at here, so finding types does not yet mean
// the report has rows.
QString SentenciaTipos(Kind k, const TConsulta& c)
{
    return dialect::DatePrefix(k) +
           "select distinct mm.cod_movimiento, mt.tipo_movim"
           " from movimientos_maestro mm, movimientos_detalle md, movimientos_tipos mt"
           " where mm.id_movimiento=md.id_movimiento and mm.sucursal = md.sucursal"
           " and mm.cod_movimiento=mt.codigo_movimiento and" + Periodo(c) + Filtros(c) +
           " order by tipo_movim, cod_movimiento";
}

// Gives only the part from FROM onwards, over the movement tables and not the work table; Arma
// hands it back beside the row statement. The joins to articles and stock rows repeat the
// conditions of SentenciaLlena, so both should be changed together.
QString DesdeDonde(Kind, const TConsulta& c)
{
    QString s =
        " from movimientos_maestro mm, movimientos_detalle md,movimientos_tipos mt,articulos_maestro am,"
        " articulos_existencias ae where mm.id_movimiento=md.id_movimiento and mm.sucursal = "
        "md.sucursal and am.cod_articulo=md.codigo_articulo and mm.cod_movimiento=mt.codigo_movimiento"
        " and md.codigo_articulo=ae.cod_articulo and md.cod_atributo1=ae.cod_atributo1 and "
        "md.cod_atributo2=ae.cod_atributo2 and md.sucursal=ae.sucursal and" + Periodo(c) +
        " AND ae.sucursal >= " + data::Quote(c.sucursalIni) + " AND ae.sucursal <= " + data::Quote(c.sucursalFin);
    const QString clave = ColumnaClave(c.agrupacion);
    // The key range needs both a grouping and a chosen range; with grouping 0 there is no column
    // to compare.
    if (!clave.isEmpty() && c.porClave)
        s += " AND " + clave + " >= " + data::Quote(c.claveIni) + " AND " + clave + " <= " + data::Quote(c.claveFin);
    return s + Filtros(c);
}

// Each column is NOT NULL with a default, so the sums and text joins that follow never meet a
// null. Six text columns come first, then the measures of Medidas. The table name is built into
// the constraint names, because SQL Server wants those unique within a schema and several work
// tables can exist side by side.
QString SentenciaCreaTabla(Kind k, const QString& t, const QList<TTipo>& columnas)
{
    QStringList numeros;
    for (const QString& m : Medidas(columnas))
        numeros << m;
    const QString cero = data::Quote("0");
    const QString vacio = data::Quote("");
    const QString collate = dialect::WorkCollate(k);
    struct Texto {
        const char* nombre;
        int largo;
        const char* restriccion;
    };
    // the branch is part of the key: each branch keeps its own last stock
    static const Texto textos[] = {{"clave_categoria", 6, "clave_categoria"},
                                   {"cod_articulo", 20, "cod_articulo"},
                                   {"cod_atributo1", 6, "cod_atributo1"},
                                   {"cod_atributo2", 6, "cod_atributo2"},
                                   {"sucursal", 3, "sucursal"},
                                   {"nombre", 60, "nombre_articulo"}};
    // Without named constraints the defaults and the primary key go inline in one plain CREATE
    // TABLE; otherwise the key is added by an ALTER TABLE in the same text.
    if (!dialect::NamedConstraints(k)) {
        QString s = "CREATE TABLE " + t + " (";
        for (const Texto& x : textos)
            s += QString::fromLatin1(x.nombre) + " varchar(" + QString::number(x.largo) + ")" + collate +
                 " NOT NULL DEFAULT " + vacio + ", ";
        for (const QString& n : numeros)
            s += n + " float NOT NULL DEFAULT " + cero + ", ";
        return s + "PRIMARY KEY (clave_categoria, cod_articulo, cod_atributo1, cod_atributo2, sucursal))";
    }
    QString s = "CREATE TABLE [dbo].[" + t + "] (";
    for (const Texto& x : textos)
        s += " " + QString::fromLatin1(x.nombre).leftJustified(15) + " varchar(" +
             QString::number(x.largo) + ")" + collate + " NOT NULL CONSTRAINT [DF_" + t + "_" +
             QString::fromLatin1(x.restriccion) + "] DEFAULT (" + vacio + "),";
    for (const QString& n : numeros)
        s += " " + n + " float NOT NULL CONSTRAINT [DF_" + t + "_" + n + "] DEFAULT (" + cero + "),";
    // Drops the comma after the last column, which would otherwise stand before the closing
    // parenthesis.
    s.chop(1);
    return s + ") ALTER TABLE [dbo].[" + t + "] WITH NOCHECK ADD  CONSTRAINT [PK_" + t +
           "] PRIMARY KEY  CLUSTERED  ([clave_categoria],   [cod_articulo],   [cod_atributo1],   "
           "[cod_atributo2],   [sucursal]   ) WITH FILLFACTOR = 90 ON [PRIMARY]";
}

// Works from the inside out: lineas picks the movement lines of the period with class, cost and
// running stock; grupos sums them per article, attribute pair and branch; the outer SELECT joins
// the article and stock rows for key and name, and derives the opening stock. Summing before
// joining keeps the joins down to one group at a time.
QString SentenciaLlena(Kind k, const TConsulta& c)
{
    const QString E = data::Quote("");
    // A sum whose values are all null is null in SQL, and the target columns are NOT NULL, hence
    // the COALESCE around it.
    auto suma = [&](const QString& condicion, const QString& valor) {
        return "COALESCE(SUM(CASE WHEN " + condicion + " THEN " + valor + " ELSE 0 END),0)";
    };
    // These six names must stay first and in the order of the outer SELECT. The measures after
    // them pair with sumas by position, so each name appended to columnas needs its expression
    // appended to sumas at the same place.
    QStringList columnas{QStringLiteral("clave_categoria"), QStringLiteral("cod_articulo"),
                         QStringLiteral("cod_atributo1"), QStringLiteral("cod_atributo2"),
                         QStringLiteral("sucursal"), QStringLiteral("nombre")};
    QStringList sumas;
    if (c.columnas.isEmpty()) {
        columnas << QStringLiteral("entradas") << QStringLiteral("salidas");
        sumas << suma(EsEntrada(), "cantidad") << suma(EsSalida(), "cantidad");
    }
    // A type column sums its own code whatever its class, so an 'N' type shows its quantity here
    // and still stays out of the entry, exit and net totals.
    for (const TTipo& t : c.columnas) {
        columnas << t.Columna();
        sumas << suma("cod_movimiento = " + data::Quote(t.codigo), "cantidad");
    }
    columnas << QStringLiteral("tot_entrada") << QStringLiteral("costo_entrada")
             << QStringLiteral("tot_salida") << QStringLiteral("costo_salida")
             << QStringLiteral("tot_neto") << QStringLiteral("costo_neto");
    // tot_neto is not a sum but the running stock of the group's last line. The opening stock is
    // worked back from it with exit quantities taken as negative: last stock 26, entries 10 and
    // exits -4 give 26 + 4 - 10 = 20, and 20 + 10 - 4 is 26 again. costo_neto adds the signed
    // costs of entries and exits.
    sumas << suma(EsEntrada(), "cantidad") << suma(EsEntrada(), "costo") << suma(EsSalida(), "cantidad")
          << suma(EsSalida(), "costo")
          << dialect::Pick(k, "COALESCE(MAX(CASE WHEN n = 1 THEN existencia END),0)",
                           "COALESCE(CAST(SUBSTRING(MAX(ultimo),33) AS DOUBLE),0)")
          << suma("clase <> 0", "costo");
    QStringList medidas, alias;
    // The offset 6 skips the text columns: sumas[0] belongs to columnas[6]. The same name serves
    // as alias inside the grouping and as l.<name> outside. inv_inicial is missing from both lists
    // because it needs finished totals, so it is added at the end of the INSERT.
    for (int i = 0; i < sumas.size(); ++i) {
        medidas << "l." + columnas[i + 6];
        alias << sumas[i] + " " + columnas[i + 6];
    }
    const QString clave = ColumnaClave(c.agrupacion);
    // The cost is rounded per line before it is summed, so totals add up rounded amounts: two
    // lines of 1.004 give 2.00, not 2.01.
    const QString costo = dialect::Pick(k, "round ( (md.cantidad) * md.", "round((md.cantidad) * md.") +
                          (c.ultimoCosto ? "costo_ultima_entrada" : "costo_promedio") + ",2)";
    // The last line of an article, attribute pair and branch is the last
    // by time, then movement and line, so that equal instants do not tie:
    // numbered by a window on SQL Server; on MariaDB the greatest of its
    // time, movement and line packed as text before the stock, which needs
    // no sort of the lines.
    const QString existencia = " CASE WHEN md.cod_atributo1 = " + E + " AND md.cod_atributo2 = " + E +
                               " THEN md.existencia_articulo ELSE md.existencia_atributo END";
    const QString ultimo = dialect::Pick(
        k,
        existencia + " existencia, ROW_NUMBER() OVER (PARTITION BY md.codigo_articulo, "
                     "md.cod_atributo1, md.cod_atributo2, md.sucursal ORDER BY mm.fecha_hora_movim "
                     "DESC, md.id_movimiento DESC, md.id_articulo DESC) n",
        " CONCAT(" + dialect::DayKeyOfColumn(k, "mm.fecha_hora_movim") + ", " +
            dialect::TimeTextOfColumn(k, "mm.fecha_hora_movim") + ", " +
            dialect::ZeroPadded(k, "md.id_movimiento", 10) + ", " +
            dialect::ZeroPadded(k, "md.id_articulo", 6) + "," + existencia + ") ultimo");
    const QString lineas =
        "SELECT md.codigo_articulo, md.cod_atributo1, md.cod_atributo2, md.sucursal, " + Clase() + ","
        " mm.cod_movimiento, md.cantidad, " + costo + " costo," + ultimo +
        " from movimientos_maestro mm, movimientos_detalle md, movimientos_tipos mt"
        " where mm.id_movimiento=md.id_movimiento and mm.sucursal = md.sucursal"
        " and mm.cod_movimiento=mt.codigo_movimiento and" + Periodo(c) + Filtros(c);
    // summed per article, attributes and branch first; only those with a
    // stock row take part (the key of the stock row is the group's)
    const QString grupos = "SELECT codigo_articulo, cod_atributo1, cod_atributo2, sucursal, " +
                           alias.join(", ") + " FROM (" + lineas +
                           ") x GROUP BY codigo_articulo, cod_atributo1, cod_atributo2, sucursal";
    // The branch range is applied even when all branches are ticked, so the two branch codes must
    // then span the branches wanted. The key conditions wait until this level because the article
    // table is not joined further in.
    QString donde = " WHERE am.cod_articulo = l.codigo_articulo AND ae.cod_articulo = l.codigo_articulo"
                    " AND ae.cod_atributo1 = l.cod_atributo1 AND ae.cod_atributo2 = l.cod_atributo2"
                    " AND ae.sucursal = l.sucursal AND ae.sucursal >= " + data::Quote(c.sucursalIni) +
                    " AND ae.sucursal <= " + data::Quote(c.sucursalFin);
    if (!clave.isEmpty()) {
        // An article without supplier or category has a null key, which the NOT NULL column
        // clave_categoria would refuse, failing the whole INSERT. So a grouped report leaves such
        // articles out, even when no key range was chosen.
        donde += " AND " + clave + " IS NOT NULL";
        if (c.porClave)
            donde += " AND " + clave + " >= " + data::Quote(c.claveIni) + " AND " + clave + " <= " + data::Quote(c.claveFin);
    }
    // the opening stock: the last running stock less the period's entries and exits
    return dialect::DatePrefix(k) + "INSERT INTO " + c.tabla + " (" + columnas.join(",") +
           ",inv_inicial) SELECT " + (clave.isEmpty() ? E : clave) +
           ", l.codigo_articulo, l.cod_atributo1, l.cod_atributo2, l.sucursal,"
           " SUBSTRING(am.descripcion_larga,1,60), " + medidas.join(", ") +
           ", l.tot_neto-l.tot_salida-l.tot_entrada FROM (" + grupos +
           ") l, articulos_maestro am, articulos_existencias ae" + donde;
}

// Adds up the work table over the branches, which are part of its key but not of the report.
// Attributes win over articles: with atributos set, the articulos flag is not looked at. Without
// either there is one row per grouping key, and then no code or name column is selected at all,
// which Disena allows for.
QString SentenciaFilas(Kind k, const QString& tabla, const QList<TTipo>& columnas, bool articulos,
                       bool atributos)
{
    const QString suma = Suma(k);
    QStringList sumas;
    for (const QString& m : Medidas(columnas))
        sumas << suma + m + ") as " + m;
    // The name is not part of the grouping, so it goes through max to be allowed in the select
    // list.
    if (atributos)
        return "select clave_categoria,cod_articulo,cod_atributo1,cod_atributo2,max(nombre) as nombre," +
               sumas.join(",") + " from " + tabla +
               " GROUP by clave_categoria,cod_articulo,cod_atributo1,cod_atributo2"
               " order by clave_categoria,cod_articulo,cod_atributo1,cod_atributo2";
    return (articulos ? QStringLiteral("select clave_categoria,cod_articulo,nombre,")
                      : QStringLiteral("select clave_categoria,")) +
           sumas.join(",") + " from " + tabla + " GROUP by clave_categoria" +
           (articulos ? QStringLiteral(" ,cod_articulo,nombre order by clave_categoria,cod_articulo")
                      : QStringLiteral(" order by clave_categoria"));
}

// Takes the stock rows with both attributes empty, the ones whose article-level stock
// SentenciaLlena also uses, and leaves rows of single attribute pairs out of the sum. It reads the
// current stock table, so the period plays no part in it.
QString SentenciaExistenciaHoy(Kind k, const TConsulta& c)
{
    const QString E = data::Quote("");
    QString s = "select " + Suma(k) + "existencia) as existencia_total from articulos_existencias "
                " where existencia<>0 and cod_articulo<>" + E + " and cod_atributo1=" + E +
                " and cod_atributo2=" + E;
    if (c.porArticulo)
        s += " and cod_articulo >= " + data::Quote(c.articuloIni) + " and cod_articulo <= " + data::Quote(c.articuloFin);
    return s + " AND sucursal >= " + data::Quote(c.sucursalIni) + " AND sucursal <= " + data::Quote(c.sucursalFin);
}

} // namespace balance

namespace {

using reportes::TParametro;
const char* const kSinDatos = "No existe información para los datos seleccionados.";
// Name of the form property that carries the type columns from Prepara to the later Consulta
// calls. An empty list means the layout with just entries and exits.
const char* const kColumnas = "balanceColumnas";

bool Marcada(const TfrmRepBase& f, const char* nombre)
{
    return f.Bandera(QString::fromLatin1(nombre));
}

// Rebuilds the whole query from the form each time it is called, so Prepara, Arma and Disena agree
// as long as the controls and the property stay unchanged between them.
balance::TConsulta Consulta(TfrmRepBase& f)
{
    balance::TConsulta c;
    c.tabla = f.TablaTrabajo("tmp_reporte_balance_");
    c.desde = f.dtpFechaIni->date();
    c.hasta = f.dtpFechaFin->date();
    c.porSucursal = !f.cbxTodosSucursal->isChecked();
    c.sucursalIni = TfrmRepBase::CodigoCombo(*f.cmbSucursalIni);
    c.sucursalFin = TfrmRepBase::CodigoCombo(*f.cmbSucursalFin);
    c.porArticulo = !f.cbxTodosArticulos->isChecked();
    c.articuloIni = TfrmRepBase::CodigoArticulo(*f.edtArtIni);
    c.articuloFin = TfrmRepBase::CodigoArticulo(*f.edtArtFin);
    c.tipos = f.TiposElegidos();
    c.agrupacion = f.ProcesarPor();
    // With no grouping the key range is ignored, whatever the classification combos hold.
    c.porClave = c.agrupacion > 0 && !f.cbxTodoClasificacion->isChecked();
    c.claveIni = TfrmRepBase::CodigoCombo(*f.cmbClasificacionIni);
    c.claveFin = TfrmRepBase::CodigoCombo(*f.cmbClasificacionFin);
    // Option 0 is the average cost and 1 the cost of the last entry, in the order the options are
    // listed in the table at the end.
    c.ultimoCosto = f.Opcion("rdgCosto") == 1;
    for (const QString& s : f.property(kColumnas).toStringList()) {
        // Splits at the first underscore, so a code may hold more of them: E_A_1 gives type E and
        // code A_1. This relies on the names that Prepara stored.
        const qsizetype guion = s.indexOf('_');
        c.columnas << balance::TTipo{s.mid(guion + 1), s.left(guion)};
    }
    return c;
}

// Keeps attributes from being ticked without articles. SentenciaFilas would otherwise return one
// row per attribute pair while Disena blanks the code, giving several rows nobody could tell
// apart.
void AlMostrar(TfrmRepBase& f)
{
    QCheckBox* articulos = f.Control<QCheckBox>("cbxDesglosarArticulos");
    QCheckBox* atributos = f.Control<QCheckBox>("cbxDesglosarAtributos");
    QObject::connect(articulos, &QCheckBox::toggled, &f, [atributos](bool on) {
        atributos->setEnabled(on);
        if (!on)
            atributos->setChecked(false);
    });
    // every click gives the edits the first and the last article again
    QObject::connect(f.cbxTodosArticulos, &QCheckBox::toggled, &f,
                     [&f] { PrimerUltimoArticulo(*f.edtArtIni, *f.edtArtFin); });
}

// Returns false at the first step that fails or finds nothing, so the later callbacks can count on
// a filled work table when it returns true.
bool Prepara(TfrmRepBase& f)
{
    if (!DMComun || !DMCorvanta)
        return false;
    const data::Kind k = TipoBase();
    // Cleared before Consulta reads it; otherwise the type columns of the previous run would come
    // back in c and decide the layout of this one.
    f.setProperty(kColumnas, QStringList());
    balance::TConsulta c = Consulta(f);
    QString error;

    // the types of the period choose the layout
    QList<balance::TTipo> tipos;
    {
        data::Query q(DMComun->Conexion0());
        if (!DMComun->AbreConsulta(true, true, q, balance::SentenciaTipos(k, c), error))
            return false;
        for (q.First(); !q.Eof(); q.Next())
            tipos << balance::TTipo{q.FieldByName("cod_movimiento").AsString().trimmed(),
                                    q.FieldByName("tipo_movim").AsString().trimmed()};
    }
    if (tipos.isEmpty()) {
        ui::Message(QString::fromUtf8(kSinDatos));
        return false;
    }
    // Up to kMaxColumnas types get a column each. With one more, the property and c.columnas stay
    // empty, and the table, the rows and the drawing all fall back to entradas and salidas.
    if (tipos.size() <= balance::kMaxColumnas) {
        QStringList nombres;
        for (const balance::TTipo& t : tipos) {
            // the type's code becomes a column name
            if (!data::IsIdentifier(t.Columna())) {
                ui::Message("El tipo de movimiento " + t.codigo + " no puede ser columna del reporte");
                return false;
            }
            nombres << t.Columna();
        }
        // The query in hand and the property must get the same types: c builds the table now, and
        // the property rebuilds the same list for Arma and Disena.
        c.columnas = tipos;
        f.setProperty(kColumnas, nombres);
    }

    // Lives until the function returns, so it spans the work table steps and the count, including
    // the early returns.
    const reportes::TProceso proceso(f);
    f.Avance(2, "Procesando movimientos");
    // The order matters: the old table goes first so that the CREATE does not meet it, and the
    // fill needs the new columns. The short circuit stops at the first failure.
    if (!DMCorvanta->BorraTabla(c.tabla) ||
        !DMComun->EjecutaSQL(true, true, balance::SentenciaCreaTabla(k, c.tabla, c.columnas), error) ||
        !DMComun->EjecutaSQL(true, true, balance::SentenciaLlena(k, c), error))
        return false;
    {
        data::Query q(DMComun->Conexion0());
        if (!DMComun->AbreConsulta(true, true, q, "select count(*) from " + c.tabla, error))
            return false;
        // Types were found above, but the fill also asks for an article row, a stock row and a
        // matching grouping key, so the table can still be empty.
        if (q.Fields(0).AsInteger() == 0) {
            ui::Message(QString::fromUtf8(kSinDatos));
            return false;
        }
    }
    return true;
}

// Needs the work table and the property that Prepara left; it only composes text and runs nothing.
QString Arma(TfrmRepBase& f, QString& desdeDonde)
{
    const data::Kind k = TipoBase();
    const balance::TConsulta c = Consulta(f);
    desdeDonde = balance::DesdeDonde(k, c);
    return balance::SentenciaFilas(k, c.tabla, c.columnas, Marcada(f, "cbxDesglosarArticulos"),
                                   Marcada(f, "cbxDesglosarAtributos"));
}

QString Cantidad(double valor)
{
    QString t;
    DMComun->FormateaCantidadReportes(t, valor);
    return t;
}

QString Importe(double valor)
{
    return FormateaNumero(gFormatoImporte, valor);
}

QString Fecha(const QDate& dia)
{
    return FormateaFechaHora("dd mmm yyyy", QDateTime(dia, QTime(0, 0)));
}

// The x of a measure column (the type columns between the opening stock
// and the entries).
constexpr double kTipos = 274;
// Column i starts at 274 + 48i and is 46 wide: the third one runs from 370 to 416. Seven columns
// end at 608, just before the entries at 612; an eighth would start at 610 and print over them, so
// kMaxColumnas is tied to these figures.
constexpr double kAnchoTipo = 48;

// Completes the report built from the table with what depends on the run: type columns, texts for
// the chosen detail, the group band and the totals of today. Consulta must still see the property
// set by Prepara, since campos has to name columns that the row statement returns.
void Disena(report::Report& r, TfrmRepBase& f)
{
    const data::Kind k = TipoBase();
    const balance::TConsulta c = Consulta(f);
    const int n = c.agrupacion;
    const bool agrupado = n > 0;
    const bool articulos = Marcada(f, "cbxDesglosarArticulos");
    const bool atributos = Marcada(f, "cbxDesglosarAtributos");
    const QString tipo = reportes::TipoProcesarPor(f);

    if (agrupado)
        r.FindItem("QRLblNombreReporte")->text =
            QString::fromUtf8("Movimientos de artículos por tipo de operación ordenados por ") + tipo;
    QString texto = QStringLiteral("Todos");
    if (c.porArticulo)
        texto = c.articuloIni == c.articuloFin ? c.articuloIni : c.articuloIni + " al " + c.articuloFin;
    r.FindItem("QRLblArticulos")->text = QString::fromUtf8("Artículos: ") + texto +
                                         (c.ultimoCosto ? "  (Costo Ultima Entrada)"
                                                        : "  (Costo Promedio)");

    // the quantity columns: one per type, or entries and exits
    QStringList campos, titulos;
    if (c.columnas.isEmpty()) {
        campos << QStringLiteral("entradas") << QStringLiteral("salidas");
        titulos << QStringLiteral("Entradas") << QStringLiteral("Salidas");
    }
    for (const balance::TTipo& t : c.columnas)
        campos << t.Columna();
    if (!c.columnas.isEmpty())
        titulos = campos;
    report::Band* columnas = r.FindBand("columnas");
    report::Band* detalle = r.FindBand("qrdetail");
    report::Band* pie = r.FindBand("pieGrupo0");
    report::Band* resumen = r.FindBand("resumen");
    // the type columns and the long codes and names print smaller than the
    // row: they stand on its line (the detail band's rows already do)
    for (report::Band* b : {pie, resumen})
        if (b)
            b->sharedBaseline = true;
    // Headings are added for all the slots, blank beyond the last title, while data and sums are
    // added only where there is a field. With two fields, slots 0 and 1 get all four items and the
    // rest just an empty heading.
    for (int i = 0; i < balance::kMaxColumnas; ++i) {
        report::Item t = TfrmRepBase::Etiqueta("", i < titulos.size() ? titulos[i] : QString(),
                                              kTipos + i * kAnchoTipo, kAnchoTipo - 2,
                                              report::Align::Right, true);
        t.font.pointSize = 7;
        columnas->Add(t);
        if (i >= campos.size())
            continue;
        report::Item d = TfrmRepBase::Campo(campos[i], t.left, t.width, {}, report::Align::Right);
        d.font.pointSize = 7;
        // The field name is copied into the lambda, which runs at print time, long after this loop
        // and its index are gone.
        d.expression = [campo = campos[i]](const report::DataSource& s) {
            return QVariant(Cantidad(s.Value(campo).toDouble()));
        };
        detalle->Add(d);
        report::Item suma = TfrmRepBase::Suma("Grupo0_" + campos[i], campos[i], t.left, t.width, "#,##0");
        suma.font.pointSize = 7;
        if (pie)
            pie->Add(suma);
        // The same item goes into both bands; renaming the copy keeps the names of the group sum
        // and the report sum apart.
        suma.name = "Suma_" + campos[i];
        resumen->Add(suma);
    }

    // These expressions may read only columns the row statement selected. Without articles there
    // is no code or name, and without attributes no attribute columns, so each flag is checked
    // before the value is read.
    for (report::Item& i : detalle->items) {
        if (i.name == QLatin1String("inv_inicial"))
            i.expression = [](const report::DataSource& d) {
                return QVariant(Cantidad(d.Value("inv_inicial").toDouble()));
            };
        else if (i.name == QLatin1String("cod_articulo"))
            i.expression = [articulos, atributos](const report::DataSource& d) -> QVariant {
                if (!articulos)
                    return QString();
                QString codigo = d.Value("cod_articulo").toString();
                if (atributos)
                    DMComun->UneLlaveArticulo(codigo, d.Value("cod_atributo1").toString(),
                                              d.Value("cod_atributo2").toString(), codigo);
                QString barras;
                if (DMComun->EsPerfil034() && DMCorvanta &&
                    DMCorvanta->CodigoBarrasArticulo(d.Value("cod_articulo").toString(), barras))
                    codigo += " , " + barras;
                return codigo;
            };
        else if (i.name == QLatin1String("nombre"))
            i.expression = [articulos, c](const report::DataSource& d) -> QVariant {
                if (articulos)
                    return d.Value("nombre");
                return "Articulos Del: " + c.articuloIni + " al " + c.articuloFin;
            };
    }
    // long codes and names in a smaller font
    detalle->beforePrint = [](report::PrintContext& ctx) {
        // Runs the item's own expression to measure the text as it will print, attributes and bar
        // code included. The size is set both ways, so a short text after a long one returns to 7:
        // a code of 19 characters prints at 7, one of 20 at 6.
        for (const auto& [nombre, largo] : {std::pair{"cod_articulo", 20}, std::pair{"nombre", 40}})
            if (report::Item* i = ctx.Item(QString::fromLatin1(nombre)); i && i->expression && ctx.source)
                i->font.pointSize = i->expression(*ctx.source).toString().size() >= largo ? 6 : 7;
    };

    // Ungrouped rows all carry an empty key, so the group and both its bands are switched off
    // rather than printing a heading without a name.
    r.SetGroupEnabled(0, agrupado);
    if (report::Band* g = r.FindBand("grupo0")) {
        g->enabled = agrupado;
        // Replaces whatever the band held with one line made of grouping, key and, when one is
        // found, the key's name.
        g->items.clear();
        report::Item t = TfrmRepBase::Campo("", 0, 500);
        t.font.bold = true;
        t.expression = [n, tipo](const report::DataSource& d) {
            const QString clave = d.Value("clave_categoria").toString();
            const QString nombre = reportes::NombreClasificacion(n, clave);
            return QVariant(tipo + ": " + clave + (nombre.isEmpty() ? QString() : " " + nombre));
        };
        g->Add(t);
    }
    if (pie) {
        pie->enabled = agrupado;
        for (report::Item& i : pie->items)
            if (i.name == QLatin1String("TotalGrupo0"))
                i.expression = [n](const report::DataSource& d) {
                    const QString clave = d.Value("clave_categoria").toString();
                    const QString nombre = reportes::NombreClasificacion(n, clave);
                    return QVariant("TOTAL " + clave + (nombre.isEmpty() ? QString() : " " + nombre));
                };
    }

    // the summary: the period's totals, then today's stock
    resumen->Add(TfrmRepBase::Etiqueta("QRLblTotalesDel",
                                       "Totales del " + Fecha(c.desde) + " al " + Fecha(c.hasta), 0,
                                       220, report::Align::Left, true));
    report::Item al = TfrmRepBase::Etiqueta("QRLblTotalesAl", "Totales al " + Fecha(HoyReloj()), 0,
                                            220, report::Align::Left, true);
    al.top = 18;
    resumen->Add(al);
    // Stays false when the query fails; the second line of the summary then keeps its caption but
    // prints no figures, instead of showing a stock of zero.
    bool hayHoy = false;
    double hoy = 0;
    {
        data::Query q(DMComun->Conexion0());
        QString error;
        if (DMComun->AbreConsulta(true, true, q, balance::SentenciaExistenciaHoy(k, c), error) &&
            !q.IsEmpty()) {
            hayHoy = true;
            hoy = q.FieldByName("existencia_total").AsFloat();
        }
    }
    // Positions and widths repeat those of the same columns in TablaEspecialesBalance, so that the
    // figures stand under them; moving a column there means moving it here.
    const struct {
        const char* nombre;
        double left, ancho;
    } hoyColumnas[] = {{"inv_inicial", 222, 50},   {"tot_entrada", 612, 44}, {"costo_entrada", 662, 62},
                       {"tot_salida", 730, 44},    {"costo_salida", 780, 62}, {"tot_neto", 848, 44},
                       {"costo_neto", 898, 62}};
    for (const auto& h : hoyColumnas) {
        report::Item i = TfrmRepBase::Etiqueta("Hoy_" + QString::fromLatin1(h.nombre), QString(), h.left,
                                               h.ancho, report::Align::Right);
        i.top = 18;
        resumen->Add(i);
    }
    // Waits until the summary prints, because the period sums are complete only then. They are
    // looked up by item name, so renaming a Suma_ item breaks the link.
    resumen->beforePrint = [hayHoy, hoy](report::PrintContext& ctx) {
        if (!hayHoy)
            return;
        auto pon = [&](const char* nombre, const QString& texto) {
            if (report::Item* i = ctx.Item("Hoy_" + QString::fromLatin1(nombre)))
                i->text = texto;
        };
        const double entradas = ctx.SumValue("Suma_tot_entrada");
        const double salidas = ctx.SumValue("Suma_tot_salida");
        // Worked back from today's stock with exits as negative quantities: stock 120, entries 50
        // and exits -30 give 120 + 30 - 50 = 100.
        pon("inv_inicial", Cantidad(hoy - salidas - entradas));
        pon("tot_entrada", Cantidad(entradas));
        pon("costo_entrada", Importe(ctx.SumValue("Suma_costo_entrada")));
        pon("tot_salida", Cantidad(salidas));
        pon("costo_salida", Importe(ctx.SumValue("Suma_costo_salida")));
        pon("tot_neto", Cantidad(hoy));
        pon("costo_neto", Importe(ctx.SumValue("Suma_costo_neto")));
    };
}

// Describes a right-aligned number column; the one sum mask serves both the group footer and the
// report total, while mascara formats the rows.
reportes::TColumna Cantidades(const char* campo, const char* titulo, double left, double ancho,
                              const char* mascara, const char* suma)
{
    return {.campo = campo, .titulo = QString::fromUtf8(titulo), .left = left, .ancho = ancho,
            .mascara = mascara, .alinea = report::Align::Right, .sumaGrupo = QString(suma),
            .sumaTotal = QString(suma), .altoTitulo = 28};
}

} // namespace

namespace reportes {

// The definition is built once, on the first call, and the same object is returned afterwards, so
// nothing belonging to a single run may be kept in it; that goes in the form's property.
// Designated initialisers have to follow the order in which TTablaReporte declares its members.
// The type columns are absent here because they are known only after Prepara, and Disena draws
// them in the gap between 274 and 612.
const TTablaReporte& TablaEspecialesBalance()
{
    static const TTablaReporte tabla{
        .ventana = QString::fromUtf8("Reporte Movimientos de artìculos por tipo de operación"),
        .titulo = QString::fromUtf8("Movimientos de artículos por tipo de operación"),
        .orientacion = report::Orientation::Landscape,
        .parametros = {TParametro::Sucursales, TParametro::TiposMovimiento, TParametro::Articulos,
                       TParametro::ProcesarPorListas},
        .tipos = "VM",
        .casillas = {{"cbxDesglosarArticulos", QString::fromUtf8("Desglosar artículos"), true},
                     {"cbxDesglosarAtributos", "Desglosar atributos", true}},
        .opciones = {{"rdgCosto", "Listar por costo", {"Promedio", "Ultimo"}, 0}},
        .sinDatos = QString::fromUtf8("No existe información para los datos seleccionados."),
        .faltantes = {"fecha_hora_movim", "mm.sucursal sucursal"},
        .encabezado = {{"QRLblPeriodo", "Del {desde:dd mmm yyyy hh:mm} al {hasta:dd mmm yyyy hh:mm}"},
                       {"QRLblSucursal", "Sucursal:  {sucursales}"},
                       {"QRLblTipoMovto", "Tipo Movimientos: {tipos}"},
                       {"QRLblArticulos", ""}},
        .columnas = {{.campo = "cod_articulo", .titulo = QString::fromUtf8("Código"), .ancho = 80},
                     {.campo = "nombre", .titulo = "Nombre", .left = 82, .ancho = 138},
                     Cantidades("inv_inicial", "Inventario Inicial", 222, 50, "", "#,##0"),
                     // a cost of thousands beside a quantity keeps a blank from it
                     Cantidades("tot_entrada", "Total Entradas", 612, 44, "#,##0", "#,##0"),
                     Cantidades("costo_entrada", "Total Costo Entradas", 662, 62, "#,##0.00",
                                "##,###,##0.00"),
                     Cantidades("tot_salida", "Total Salidas", 730, 44, "#,##0", "#,##0"),
                     Cantidades("costo_salida", "Total Costo Salidas", 780, 62, "#,##0.00",
                                "##,###,##0.00"),
                     Cantidades("tot_neto", "Total Neto", 848, 44, "#,##0", "#,##0"),
                     Cantidades("costo_neto", "Total Costo Neto", 898, 62, "#,##0.00", "##,###,##0.00")},
        .altoColumnas = 32,
        .grupos = {{.campo = "clave_categoria", .pie = " ", .anchoPie = 220}},
        .resumen = {.alto = 40, .topFaltantes = 40},
        .alMostrar = AlMostrar,
        .prepara = Prepara,
        .armaSentencia = Arma,
        .disena = Disena,
        .tiposConservaTodos = true,
        .sinDatosTrasError = false,
    };
    return tabla;
}

} // namespace reportes
