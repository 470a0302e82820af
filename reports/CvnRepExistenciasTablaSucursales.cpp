/*
 * Builds a landscape report of article stock at the end of a chosen day, as a matrix with one
 * column per branch. Prepara reads the branches, collects candidate rows in a work table, has
 * their stock calculated there and pivots the result into a second table, the matrix. Arma then
 * returns the SELECT over that matrix at the chosen level of detail, and Disena lays out the same
 * branch columns on the page. The three share the list behind Columnas(), so Prepara must have run
 * before the other two. The table at the end ties them to the report's parameters, checkboxes and
 * fixed columns.
 */
#include "reports/CvnRepExistenciasTablaSucursales.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <memory>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaDia.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/TPString.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "reports/CvnExistenciasAFecha.h"
#include "core/reporting/CvnFrmReporte.h"
#include "reports/CvnPiezasExistencias.h"

namespace {

using reportes::TParametro;
// Caps the branches read in Prepara and the title slots drawn in Disena. The page has no room for
// more: 15 slots of 34 from position 200 end at 710, and the total column starts at 712.
constexpr int kColumnas = 15;

// The branch columns of the last run ("S_" + branch id), in their order.
QStringList& Columnas()
{
    // One list for the whole process: Prepara empties and refills it, while Arma and Disena only
    // read it. The columns of the matrix, the SELECT and the page agree because they all come from
    // here.
    static QStringList columnas;   // estado: proceso: the report's layout, built once
    return columnas;
}

bool Marcada(const TfrmRepBase& f, const char* nombre)
{
    return f.Bandera(QString::fromLatin1(nombre));
}

// findChild gives null for an unknown name, and the callers use the result directly, so the names
// passed must match those under casillas in the table below.
QCheckBox* Caja(TfrmRepBase& f, const char* nombre)
{
    return f.findChild<QCheckBox*>(QString::fromLatin1(nombre));
}

// True for today and also for a later date, since it only asks that today is not after the chosen
// day. With today the 10th, the 10th and the 12th give true and the 9th gives false.
bool EsHoy(const TfrmRepBase& f)
{
    return !(HoyReloj() > f.dtpFechaIni->date());
}

// Keeps the checkboxes consistent while the user changes the options. The form is the context
// object of each connection, so the handlers are dropped when it is destroyed.
void AlMostrar(TfrmRepBase& f)
{
    QCheckBox* articulos = Caja(f, "cbxDesglosarArticulos");
    QCheckBox* atributos = Caja(f, "cbxDesglosarAtributos");
    // Arma looks at the attribute box before the article box, so a tick left behind here would
    // still bring attribute lines after the article breakdown was switched off.
    QObject::connect(articulos, &QCheckBox::toggled, &f, [atributos](bool on) {
        atributos->setEnabled(on);
        if (!on)
            atributos->setChecked(false);
    });
    // Option 0 gives every row an empty category key. Without the article breakdown Arma would
    // then collapse the whole report into a single line, so the breakdown is switched on.
    QObject::connect(f.FProcesarPor, &TGrupoRadio::Click, &f, [&f, articulos, atributos](int) {
        if (f.ProcesarPor() == 0) {
            articulos->setChecked(true);
            atributos->setChecked(false);
        }
    });
    // Adjusting by past movements is offered only for a day before today. Only the enabled state
    // changes here; the tick keeps its value.
    QObject::connect(f.dtpFechaIni, &QDateEdit::dateChanged, &f, [&f](const QDate& d) {
        Caja(f, "chbMovimientos")->setEnabled(d < HoyReloj());
    });
}

// "CREATE TABLE ..." of the matrix: one float column per branch and a key.
QString SentenciaMatriz(data::Kind k, const QString& t, const QStringList& columnas)
{
    // The key columns are NOT NULL with an empty default because they form the primary key. That
    // key has the same four columns as the GROUP BY in Prepara, so each group fits as one row. The
    // branch names go into the statement unquoted, which is why Prepara checks them as identifiers
    // first.
    const QString cero = data::Quote("0");
    const QString vacio = data::Quote("");
    const QString collate = data::dialect::WorkCollate(k);
    if (!data::dialect::NamedConstraints(k)) {
        QString s = "CREATE TABLE " + t + " (clave_categoria varchar(6)" + collate +
                    " NOT NULL DEFAULT " + vacio + ", cod_articulo varchar(20)" + collate +
                    " NOT NULL DEFAULT " + vacio + ", cod_atributo1 varchar(6)" + collate +
                    " NOT NULL DEFAULT " + vacio + ", cod_atributo2 varchar(6)" + collate +
                    " NOT NULL DEFAULT " + vacio + ", nombre varchar(60)" + collate +
                    " NOT NULL DEFAULT " + vacio + ",";
        for (const QString& c : columnas)
            s += " " + c + " float DEFAULT " + cero + ",";
        return s + " tot_existencia float DEFAULT " + cero +
               ", PRIMARY KEY (clave_categoria, cod_articulo, cod_atributo1, cod_atributo2))";
    }
    // Each default gets a constraint name that includes the table name, because such names must be
    // unique within a schema. The column name is padded to 13 characters for layout only; a longer
    // one such as clave_categoria is left whole.
    auto texto = [&](const QString& columna, int largo, const QString& restriccion) {
        return " " + columna.leftJustified(13) + " varchar(" + QString::number(largo) + ")" + collate +
               " NOT NULL CONSTRAINT [DF_" + t + "_" + restriccion + "] DEFAULT (" + vacio + "),";
    };
    QString s = "CREATE TABLE [dbo].[" + t + "] (" + texto("clave_categoria", 6, "clave_categoria") +
                texto("cod_articulo", 20, "cod_articulo") + texto("cod_atributo1", 6, "cod_atributo1") +
                texto("cod_atributo2", 6, "cod_atributo2") + texto("nombre", 60, "nombre_articulo");
    for (const QString& c : columnas)
        s += c + " float CONSTRAINT [DF_" + t + "_" + c + "] DEFAULT (" + cero + "),";
    // Every earlier column ends in a comma, so tot_existencia must stay last to close the list.
    // The primary key is added by an ALTER TABLE in the same text.
    return s + " tot_existencia float CONSTRAINT [DF_" + t + "_tot_existencia] DEFAULT (" + cero +
           "))" + " ALTER TABLE [dbo].[" + t + "] WITH NOCHECK ADD  CONSTRAINT [PK_" + t +
           "] PRIMARY KEY  CLUSTERED  ([clave_categoria],   [cod_articulo],   [cod_atributo1],   "
           "[cod_atributo2]   ) WITH FILLFACTOR = 90 ON [PRIMARY]";
}

// The article edits' range (with a supplier or category chosen).
QString RangoArticulos(const TfrmRepBase& f)
{
    if (f.cbxTodosArticulos->isChecked())
        return {};
    // Both ends are included. The text starts with AND, so it can only follow a condition that is
    // already in the WHERE.
    return " AND  ae.cod_articulo >= " + data::Quote(TfrmRepBase::CodigoArticulo(*f.edtArtIni)) +
           " AND  ae.cod_articulo <= " + data::Quote(TfrmRepBase::CodigoArticulo(*f.edtArtFin));
}

// Creates and fills both work tables, and returns false as soon as a step fails, finds no branches
// or is stopped. True with an empty matrix is possible when no row matches the filters.
bool Prepara(TfrmRepBase& f)
{
    if (!DMComun || !DMCorvanta)
        return false;
    const data::Kind k = TipoBase();
    const QString p = data::dialect::DatePrefix(k);
    const QString E = data::Quote("");
    QString error;
    // Emptied before anything can fail, so a run that stops early does not leave the previous
    // run's columns behind.
    Columnas().clear();

    // the first 15 branches of the range; each becomes a column S_<id>
    QStringList sucursales;
    {
        // Dialects cap rows either after SELECT or at the end of the statement, so the text has a
        // place for both forms. The ORDER BY decides which branches fall within the cap and the
        // order of the columns.
        data::Query q(DMComun->Conexion0());
        if (!DMComun->AbreConsulta(
                true, true, q,
                p + "select " + data::dialect::Top(k, kColumnas) + "* from sucursales " +
                    f.Valores(" where id_sucursal>=:sucursal_ini and id_sucursal<=:sucursal_fin") +
                    " and id_sucursal<>" + E + " order by id_sucursal" + data::dialect::Limit(k, kColumnas),
                error))
            return false;
        // Trimmed because the id is joined into a column name as well as compared as text.
        for (q.First(); !q.Eof(); q.Next())
            sucursales << q.FieldByName("id_sucursal").AsString().trimmed();
    }
    // Without a branch the matrix would have no stock columns and the IN list further down would
    // be empty.
    if (sucursales.isEmpty()) {
        ui::Message("No existen sucursales a reportar");
        return false;
    }
    for (const QString& s : sucursales) {
        // the id becomes a column name
        if (!data::IsIdentifier("S_" + s)) {
            ui::Message("La sucursal " + s + " no puede ser columna del reporte");
            return false;
        }
        // Added in the same order as sucursales, so index i means the same branch in both lists
        // when the pivot is built.
        Columnas() << "S_" + s;
    }

    // Arma asks for the matrix by this same prefix, so the two must change together.
    const QString matriz = f.TablaTrabajo("tmp_existencias_sucursales_");
    const QString filas = f.TablaTrabajo("tmp_existencias_filas_");
    // The chain stops at the first failure, so each table is created only after its removal has
    // succeeded.
    if (!DMCorvanta->BorraTabla(matriz) ||
        !DMComun->EjecutaSQL(true, true, SentenciaMatriz(k, matriz, Columnas()), error) ||
        !DMCorvanta->BorraTabla(filas) ||
        !DMComun->EjecutaSQL(true, true, existencias::SentenciaCreaTabla(k, filas), error))
        return false;

    // A scoped object that lasts until Prepara returns, so it ends on every return path from here
    // on.
    const reportes::TProceso proceso(f);

    const int n = f.ProcesarPor();
    const bool hoy = EsHoy(f);
    // The grouping key of each row: empty for option 0, the supplier for 1, and category columns
    // after that, so option 2 gives am.cod_cate1 and option 3 gives am.cod_cate2. It is stored as
    // cod_categoria and becomes clave_categoria in the matrix.
    const QString llave = n == 0   ? E
                          : n == 1 ? QStringLiteral("am.cod_provedor")
                                   : "am.cod_cate" + QString::number(n - 1);
    QString atributos;
    // With the breakdown, a row passes if it has either attribute, or if its article has neither
    // subcategory; AND binds tighter than OR, so the last two tests form one alternative. Without
    // it, today's report takes only rows with both attributes empty, and a past day adds no
    // condition.
    if (Marcada(f, "cbxDesglosarAtributos"))
        atributos = " AND (ae.cod_atributo1<>" + E + " OR ae.cod_atributo2<>" + E +
                    " OR am.cod_subcate1 = " + E + " AND am.cod_subcate2 = " + E + ")";
    else if (hoy)
        atributos = " AND (ae.cod_atributo1=" + E + " AND ae.cod_atributo2= " + E + ")";
    // The stored stock is the current one, so this filter can narrow the candidates only when the
    // report is for today. For a past day it has to wait until Arma applies it to the calculated
    // figures.
    const QString filtro = f.FiltroExistencia();
    f.Avance(1, "Obteniendo artículos a procesar");
    if (!DMComun->EjecutaSQL(
            true, true,
            p + " INSERT INTO " + filas +
                " (cod_articulo,cod_atributo1,cod_atributo2,nombre_articulo,sucursal,cod_categoria)"
                " SELECT distinct ae.cod_articulo,ae.cod_atributo1,ae.cod_atributo2,"
                "am.descripcion_larga,ae.sucursal," + llave +
                " FROM articulos_maestro am, articulos_existencias ae WHERE am.cod_articulo = "
                "ae.cod_articulo" + f.CondicionEstatus() + atributos +
                (hoy && !filtro.isEmpty() ? " AND ae.existencia " + filtro : QString()) +
                " AND ae.sucursal IN (" + data::QuoteList(sucursales) + ")" +
                (n == 0 ? f.CondicionProcesarPor("ae") : RangoArticulos(f) + f.CondicionProcesarPor("am")),
            error))
        return false;

    existencias::TOpciones o;
    o.tabla = filas;
    // Midnight at the end of the chosen day: for 31 December this is 1 January at 00:00, so the
    // whole of the 31st lies before it.
    o.hasta = QDateTime(f.dtpFechaIni->date().addDays(1), QTime(0, 0));
    o.actual = hoy;
    // The report shows quantities only, so neither cost nor price is requested.
    o.costo.clear();
    o.precio = false;
    o.completa = Marcada(f, "chbMovimientos");
    // each branch in panel 1, its steps in panel 2
    o.textos = [](const existencias::TAvance& a, int& panel, QString& texto) {
        using existencias::TPaso;
        // Only these four steps are passed to TextoAvance. For the others the function returns
        // false and leaves panel and texto untouched.
        const bool propio = a.paso == TPaso::Sucursal || a.paso == TPaso::SinAtributos ||
                            a.paso == TPaso::ConAtributos || a.paso == TPaso::Completa;
        return propio && existencias::TextoAvance(a, panel, texto);
    };
    // Any ending other than Completo stops here, before the matrix receives a row.
    if (reportes::CalculaExistencias(f, o).fin != existencias::TFin::Completo)
        return false;

    // one line per article (and attribute pair): its stock per branch column
    QStringList valores, columnas, total;
    for (int i = 0; i < sucursales.size(); ++i) {
        // The CASE has no ELSE, so a branch without a row sums to NULL. With rows of 5 in branch
        // 01 and 2 in branch 03, columns S_01, S_02 and S_03 receive 5, NULL and 2 for a past day.
        // That NULL meets no comparison in Arma's filter, whereas today's 0 can.
        const QString suma = "SUM(CASE WHEN sucursal = " + data::Quote(sucursales[i]) +
                             " THEN existencia END)";
        // today a branch without a stock row shows 0
        valores << (hoy ? data::dialect::IsNull(k) + "(" + suma + ",0)" : suma);
        columnas << Columnas()[i];
        // Each term is wrapped because one NULL would make the whole sum NULL; 5, NULL and 2 then
        // add up to 7.
        total << data::dialect::IsNull(k) + "(" + Columnas()[i] + ",0)";
    }
    // The name is not part of the grouping, so max picks one per key; grouping by it could give
    // two rows with the same primary key. tot_existencia is not listed and keeps its default until
    // the final UPDATE.
    const QString inserta = p + " INSERT INTO " + matriz + " (clave_categoria,cod_articulo,cod_atributo1,"
                                "cod_atributo2,nombre," + columnas.join(",") + ") SELECT cod_categoria,"
                                "cod_articulo,cod_atributo1,cod_atributo2,max(nombre_articulo)," +
                            valores.join(",") + " FROM " + filas;
    const QString agrupa = " GROUP BY cod_categoria,cod_articulo,cod_atributo1,cod_atributo2";
    // the lines in runs of about 200, whole articles each: today the status
    // tells the first line of each run, and Salir stops between runs
    data::Query articulos(DMComun->Conexion0());
    // Counts the matrix lines each article will produce. The ORDER BY is essential: the runs below
    // are cut as code ranges, so the list must follow the order in which the database compares
    // codes.
    if (!DMComun->AbreConsulta(true, true, articulos,
                               "SELECT cod_articulo, COUNT(*) lineas FROM (SELECT DISTINCT cod_categoria,"
                               "cod_articulo,cod_atributo1,cod_atributo2 FROM " + filas +
                                   ") x GROUP BY cod_articulo ORDER BY cod_articulo",
                               error))
        return false;
    QList<QPair<QString, int>> lineas;
    int cuenta = 0;
    for (articulos.First(); !articulos.Eof(); articulos.Next()) {
        lineas << qMakePair(articulos.FieldByName("cod_articulo").AsString(),
                            articulos.FieldByName("lineas").AsInteger());
        cuenta += lineas.last().second;
    }
    articulos.Close();
    int hecho = 0;
    for (qsizetype i = 0; i < lineas.size();) {
        // Checked before each run, so a stop lets the current INSERT finish and leaves the matrix
        // partly filled.
        if (!f.Procesando)
            return false;
        qsizetype j = i;
        int tramo = 0;
        // Adds whole articles while the run stays within 200 lines, but always takes at least one,
        // or i would not advance. Counts of 120, 70, 30 and 250 give runs of 190, 30 and 250. An
        // article is never split, since the INSERT selects by article code.
        while (j < lineas.size() && (tramo == 0 || tramo + lineas[j].second <= 200))
            tramo += lineas[j++].second;
        // hecho counts the lines of finished runs, so with those counts the status shows 1, 191
        // and 221 of 470.
        if (hoy)
            f.Avance(2, "Procesando articulo: " + QString::number(hecho + 1) + " de " + QString::number(cuenta));
        if (!DMComun->EjecutaSQL(true, true,
                                 inserta + " WHERE cod_articulo >= " + data::Quote(lineas[i].first) +
                                     " AND cod_articulo <= " + data::Quote(lineas[j - 1].first) + agrupa,
                                 error))
            return false;
        hecho += tramo;
        i = j;
    }
    // Must come after the last run, because it adds up the stored branch columns of every row.
    return DMComun->EjecutaSQL(true, true, "UPDATE " + matriz + " SET tot_existencia=" + total.join("+"), error);
}

// Chooses among three shapes: matrix rows as they are, sums per category and article, or sums per
// category. Each returns the branch columns and tot_existencia under the same names, so Disena can
// bind to any of them.
QString Arma(TfrmRepBase& f, QString&)
{
    const data::Kind k = TipoBase();
    const QString matriz = f.TablaTrabajo("tmp_existencias_sucursales_");
    const QString suma = data::dialect::Aggregate(k, "sum");
    const QString filtro = f.FiltroExistencia();
    QStringList cumple;
    // The conditions are joined with OR, so a line stays if at least one branch meets the filter,
    // and its other branches are shown too. A filter such as > 0 over S_01 and S_02 keeps a line
    // with 5 and 0. It tests matrix rows before they are summed.
    if (!filtro.isEmpty())
        for (const QString& c : Columnas())
            cumple << " " + c + " " + filtro;
    const QString w = cumple.isEmpty() ? QString() : " where " + cumple.join(" or ");
    const bool articulos = Marcada(f, "cbxDesglosarArticulos");
    // The matrix already holds one row per category, article and attribute pair, so no grouping is
    // needed.
    if (Marcada(f, "cbxDesglosarAtributos"))
        return "select * from " + matriz + w + " order by clave_categoria,cod_articulo,cod_atributo1,"
                                               "cod_atributo2";
    QString s = articulos ? QStringLiteral("select clave_categoria,cod_articulo,nombre")
                          : QStringLiteral("select clave_categoria");
    // The text in suma already includes its opening parenthesis; only the closing one is added
    // here.
    for (const QString& c : Columnas())
        s += "," + suma + c + ") as " + c;
    s += "," + suma + "tot_existencia) as tot_existencia from " + matriz + w + " GROUP by clave_categoria";
    if (articulos)
        s += " ,cod_articulo,nombre order by clave_categoria,cod_articulo";
    return s;
}

// A NULL stock converts to 0, so a branch without a row prints like one with no stock.
QString Cantidad(const QVariant& v)
{
    QString t;
    DMComun->FormateaCantidadReportes(t, v.toDouble());
    return t;
}

// Completes the layout made from the table below: header texts, branch columns, sums, group bands
// and the expressions of the fixed columns. Items are found by name, so a name changed in the
// table must be changed here as well.
void Disena(report::Report& r, TfrmRepBase& f)
{
    const int n = f.ProcesarPor();
    const bool articulos = Marcada(f, "cbxDesglosarArticulos");
    const bool atributos = Marcada(f, "cbxDesglosarAtributos");
    const bool agrupado = n > 0;
    const QString tipo = reportes::TipoProcesarPor(f);

    QString dia;
    QDateTime titulo(f.dtpFechaIni->date(), QTime(0, 0));
    AjustaInicioDia(titulo);
    FechaMesAbreviado(QString(), " ", titulo.date(), dia);
    r.FindItem("QRLblNombreReporte")->text =
        QString::fromUtf8("Existencias de artículos al ") + dia +
        (agrupado ? " ordenados por " + f.FProcesarPor->ItemSeleccionado() : QString());
    const QString ini = QuitaEspacios(f.cmbSucursalIni->currentText());
    const QString fin = QuitaEspacios(f.cmbSucursalFin->currentText());
    r.FindItem("QRLblSucursal")->text = "Sucursal:  " + (ini == fin ? ini : ini + " a " + fin);
    const QString articulosTexto =
        f.cbxTodosArticulos->isChecked()
            ? QStringLiteral("Todos")
            : TfrmRepBase::CodigoArticulo(*f.edtArtIni) + " al " + TfrmRepBase::CodigoArticulo(*f.edtArtFin);
    r.FindItem("QRLblFiltros")->text =
        (n > 0 ? f.TextoProcesarPor() : QString()) + QString::fromUtf8("  Artículos:  ") +
        articulosTexto + " " + "   Existencia: " + f.cmbFiltroExistencia->currentText() +
        "   Estatus: " + f.cmbFiltroEstatus->currentText();

    // a column per branch, the total after them
    report::Band* titulos = r.FindBand("columnas");
    report::Band* detalle = r.FindBand("qrdetail");
    report::Band* pie = r.FindBand("pieGrupo0");
    report::Band* resumen = r.FindBand("resumen");
    // The description ends at 198, just before the first slot. The last slot starts at 200 + 14 *
    // 34 = 676 and, being 32 wide, ends at 708, which leaves the 712 of the total column free.
    const double izquierda = 200, ancho = 34;
    const QStringList columnas = Columnas();
    for (int i = 0; i < kColumnas; ++i) {
        report::Item t;
        t.text = i < columnas.size() ? columnas[i] : QString();
        t.left = izquierda + i * ancho;
        t.width = ancho - 2;
        t.align = report::Align::Right;
        t.font.bold = true;
        t.font.pointSize = 7;
        titulos->Add(t);
        // Slots beyond the last branch get only a blank title, as the query has no column to print
        // in them.
        if (i >= columnas.size())
            continue;
        report::Item d;
        d.name = columnas[i];
        d.kind = report::ItemKind::Field;
        d.left = t.left;
        d.width = t.width;
        d.align = report::Align::Right;
        d.font.pointSize = 7;
        // The column name is captured by value because the expression runs during printing, long
        // after this loop has ended.
        d.expression = [c = columnas[i]](const report::DataSource& s) { return QVariant(Cantidad(s.Value(c))); };
        detalle->Add(d);
        // The sum starts as a copy of the detail item to share its position and font, then drops
        // the expression and adds up the field instead. The prefixes keep group and report sums
        // apart and are what mascaras uses to find them.
        report::Item sum = d;
        sum.kind = report::ItemKind::Sum;
        sum.field = columnas[i];
        sum.expression = {};
        sum.mask = "#,##0";   // until its value gives the lines' mask
        sum.name = "Grupo0_" + columnas[i];
        if (pie)
            pie->Add(sum);
        sum.name = "Suma_" + columnas[i];
        resumen->Add(sum);
    }
    // a weighed article's fractions show in its total as in its branches
    for (report::Item& i : detalle->items)
        if (i.name == QLatin1String("tot_existencia")) {
            i.expression = [](const report::DataSource& s) { return QVariant(Cantidad(s.Value("tot_existencia"))); };
            // Cantidad already returns formatted text, so no mask may be applied on top.
            i.mask.clear();
        }
    auto mascaras = [columnas](report::Band& banda, const QString& prefijo) {
        // The band's earlier handler is captured and run first, so this one extends it instead of
        // replacing it. The mask is set just before printing because it depends on the value the
        // sum has reached by then.
        banda.beforePrint = [antes = banda.beforePrint, columnas, prefijo](report::PrintContext& c) {
            if (antes)
                antes(c);
            for (const QString& columna : columnas)
                if (report::Item* i = c.Item(prefijo + columna))
                    DMComun->MascaraCantidadReportes(i->mask, c.SumValue(prefijo + columna));
        };
    };
    if (pie)
        mascaras(*pie, QStringLiteral("Grupo0_"));
    mascaras(*resumen, QStringLiteral("Suma_"));
    for (report::Item& i : titulos->items)
        if (i.text == QLatin1String("Total Existencia") && agrupado)
            i.text = QStringLiteral("Total Existencias");
    for (report::Item& i : detalle->items) {
        if (i.name == QLatin1String("cod_articulo"))
            i.expression = [articulos, atributos](const report::DataSource& d) -> QVariant {
                // Without the article breakdown the query returns neither cod_articulo nor nombre,
                // so the code is left blank and the next expression prints the article range as
                // the description.
                if (!articulos)
                    return QString();
                QString codigo = d.Value("cod_articulo").toString();
                if (atributos)
                    DMComun->UneLlaveArticulo(codigo, d.Value("cod_atributo1").toString(),
                                              d.Value("cod_atributo2").toString(), codigo);
                return codigo;
            };
        else if (i.name == QLatin1String("nombre"))
            i.expression = [articulos, &f](const report::DataSource& d) -> QVariant {
                if (articulos)
                    return d.Value("nombre");
                return "Articulos Del: " + TfrmRepBase::CodigoArticulo(*f.edtArtIni) + " al " +
                       TfrmRepBase::CodigoArticulo(*f.edtArtFin);
            };
    }
    r.SetGroupEnabled(0, agrupado);
    if (report::Band* g = r.FindBand("grupo0")) {
        g->enabled = agrupado;
        // The band's items are replaced by a single heading made of the grouping type, the code
        // and its name, read from the current row.
        g->items.clear();
        report::Item t;
        t.kind = report::ItemKind::Field;
        t.width = 500;
        t.font.bold = true;
        t.expression = [n, tipo](const report::DataSource& d) {
            const QString codigo = d.Value("clave_categoria").toString();
            return QVariant(tipo + ": " + codigo + " " + reportes::NombreClasificacion(n, codigo));
        };
        g->Add(t);
    }
    if (pie) {
        pie->enabled = agrupado;
        // Only the footer's label is changed; the branch sums added above stay in the same band.
        for (report::Item& i : pie->items)
            if (i.name == QLatin1String("TotalGrupo0"))
                i.expression = [n](const report::DataSource& d) {
                    const QString codigo = d.Value("clave_categoria").toString();
                    return QVariant("TOTAL " + codigo + " " + reportes::NombreClasificacion(n, codigo));
                };
    }
}

} // namespace

namespace reportes {

// Built on the first call and shared by all later ones, so it holds only settings and function
// pointers, with nothing from a particular run.
const TTablaReporte& TablaExistenciasTablaSucursales()
{
    // Designated initializers must follow the order in which the members are declared. The
    // checkbox names are the ones Marcada and Caja look up as text, so a renamed box compiles but
    // is no longer found.
    static const TTablaReporte tabla{
        .ventana = QString::fromUtf8("Reporte de existencias de artículos por sucursales"),
        .titulo = QString::fromUtf8("Existencias por artículo"),
        .orientacion = report::Orientation::Landscape,
        .parametros = {TParametro::Sucursales, TParametro::Articulos, TParametro::ProcesarPorListas,
                       TParametro::FiltroExistencia, TParametro::FiltroEstatus},
        .casillas = {{"cbxDesglosarArticulos", QString::fromUtf8("Desglosar Artículos"), true},
                     {"cbxDesglosarAtributos", "Desglosar atributos", true},
                     {"chbMovimientos",
                      QString::fromUtf8("Ajustar existencia de acuerdo a los movimientos históricos"),
                      true}},
        .fechaUnica = true,
        .sinDatos = "No hay articulos a reportar para los datos seleccionados",
        .encabezado = {{"QRLblSucursal", ""}, {"QRLblFiltros", ""}},
        .columnas = {{.campo = "cod_articulo", .titulo = QString::fromUtf8("Código"), .ancho = 70},
                     {.campo = "nombre", .titulo = QString::fromUtf8("Descripción"), .left = 72,
                      .ancho = 126},
                     {.campo = "tot_existencia", .titulo = "Total Existencia", .left = 712, .ancho = 50,
                      .mascara = "#,##0", .alinea = report::Align::Right, .sumaGrupo = "#,##0",
                      .sumaTotal = "#,##0", .sumaConFormatos = true}},
        .grupos = {{.campo = "clave_categoria", .pie = " ", .anchoPie = 198}},
        .resumen = {.texto = "Totales"},
        .alMostrar = AlMostrar,
        .prepara = Prepara,
        .armaSentencia = Arma,
        .disena = Disena,
    };
    return tabla;
}

} // namespace reportes
