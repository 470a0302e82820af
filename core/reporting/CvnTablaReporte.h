#pragma once
// A report of the reports program described by a table: what its parameter
// page asks, its statement, its heading, its columns, groups and totals.
// TfrmRepBase (CvnFrmReporte) runs any such table on the report engine;
// code a report really needs goes into the hooks at the end, named there.
//
// The statement is text with named values: ":desde" is replaced by the
// quoted value of that name (never inside a quoted literal of the text).
// Values of the parameter page:
//   :desde :hasta            the period's bounds (date-time)
//   :dia_desde :dia_hasta    their dates ('yyyy/mm/dd')
//   :sucursal_ini :sucursal_fin   branch codes of the range (one branch: both)
//   :empleado_ini :empleado_fin   user keys of the users range
//   :funcion_ini :funcion_fin     function numbers (unquoted numbers)
//   :forma_pago              the tender chosen
//   :tipos                   the quoted codes of the movement types chosen
//   :articulo_ini :articulo_fin   article codes of the articles range
//   :depto_ini :depto_fin    department codes of the departments range
//   :impuesto_neto           the taxes a line's net leaves out: " (valor_iva +
//                            valor_ieps) " when prices include tax, else " 0 "
//   :impuesto_total          what a line's total adds: the other of the two
// A condition without flag always goes in (after the FROM, where the
// missing-days list reads it too); one with a flag only when it holds:
// "sucursales", "empleados", "funciones", "articulos", "impuestos" and
// "clasificacion", "departamentos" when that range's "Todos" is unticked, "forma_pago" when a
// tender is chosen, "tipos" when types are chosen; any other flag is the tick
// box of that name.
//
// Heading lines are text with fields in braces:
//   {desde:FMT} {hasta:FMT}        the period's bounds in a date format
//   {fecha_ini:FMT} {fecha_fin:FMT} the pickers' dates ("abreviada": the
//                                   day, short month name and year)
//   {sucursal} {sucursal_combo}    the branch item trimmed / as shown
//   {sucursales}                   "ini" or "ini a fin" (trimmed items)
//   {tipos}                        the movement types chosen, or "Todos"
//   {empleado_ini} {empleado_fin} {funcion_ini} {funcion_fin}  combo keys
//   {pago}                         the tender item, empty for every tender
//   {impuestos}                    "Todos", "ini al fin" (codes) or the one tax's item
//   {articulos}                    "Todos", the initial article's text when
//                                  both are one, else "ini al fin" (codes)
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/report/Report.h"

class QBoxLayout;
class TfrmRepBase;

namespace reportes {

// What the parameter page asks besides the period (in the page's order).
enum class TParametro {
    Sucursales,       // the frame's branch range with its "Todos"
    Sucursal,         // one branch: cmbSucursalIni alone, enabled at the head office
    TiposMovimiento,  // the movement-type grid over the filter code `tipos`
    Empleados,        // range "Empleados" (cbxTodosEmpleados, users of LlenaCombo "USU")
    Cajeros,          // range "Empleados" (cbxTodoEmpleados, LlenaCombosUsuarios)
    Funciones,        // range "Funciones" (security functions, compared as numbers)
    FormaPago,        // one tender; the blank first item is every tender
    Articulos,        // range "Artículos" (cbxTodosArticulos, edtArtIni, edtArtFin)
    Impuestos,        // range "Impuestos" (cbxTodosImpuesto, taxes of LlenaCombo "IMP")
    Horas,            // "Horas de venta": chbPorHora, DTPHoraIni, DTPHoraFin
    Clasificacion,    // supplier or category level 1-6 (rgpClasificacion) and its range
    AgruparPor,       // rgpAgruparPor: "No agrupar", "Dia", "Mes"
    // The stock reports' parameters:
    // "Procesar por" (rgpClasificacion): 0 "Artículo", 1 "Proveedor", n >= 2
    // the category definition n-1, with its range (cbxTodoClasificacion,
    // cmbClasificacionIni, cmbClasificacionFin). ProcesarPor loads the
    // first and the last entry of the kind, ProcesarPorListas every entry.
    ProcesarPor,
    ProcesarPorListas,
    Departamentos,     // cbxTodoDepto, cmbDeptoIni, cmbDeptoFin (definition 1)
    FiltroExistencia,  // cmbFiltroExistencia: "<   0" ... "Todos" ("<> 0" first chosen)
    FiltroEstatus,     // cmbFiltroEstatus: "Activos", "No Activos", "Todos"
    Conteo,            // profile 027: lblConteo / cmbConteo, the finished counts
};

// A radio group of the parameter page (after the tick boxes): its buttons
// are named nombre + their index.
struct TOpciones {
    QString nombre{};
    QString titulo{};
    QStringList items{};
    int elegido = 0;
};

// A tick box of the parameter page, after the groups; its name is a flag.
struct TCasilla {
    QString nombre{};
    QString texto{};
    bool marcada = false;
    bool soloMatriz = false;        // enabled, and ticked, only at the head office
    bool (*visible)() = nullptr;    // at show; null: always
};

enum class TPeriodo {
    DiaNegocio,     // the business-day bounds of the two dates
    DiasCompletos,  // the first date's 00:00 up to (not including) the day after the last
};

// A piece of SQL, the same for both kinds of database or one per kind.
struct TPorBase {
    QString sqlServer{};
    QString mySql{};
    TPorBase() = default;
    TPorBase(const char* comun) : sqlServer(QString::fromUtf8(comun)), mySql(sqlServer) {}
    TPorBase(const QString& comun) : sqlServer(comun), mySql(comun) {}
    TPorBase(const QString& deSqlServer, const QString& deMySql)
        : sqlServer(deSqlServer), mySql(deMySql) {}
};

struct TCondicion {
    QString si{};       // the flag that puts it in
    QString sql{};
};

struct TSentencia {
    TPorBase select{};                 // after the date prefix
    QString desde{};                   // FROM ... WHERE (with the conditions: what
    QList<TCondicion> condiciones{};   // the missing-days list reads)
    QString cola{};                    // GROUP BY / ORDER BY (with :names too)
};

// The days of the period without rows: "SELECT DISTINCT <day of columna>
// fecha, <sucursal>" over the statement's FROM and conditions, or over a
// FROM and conditions of its own (a layout whose statement reads a work
// table or keeps the dated rows in a sub-query).
struct TFaltantes {
    QString columna{};                 // "" = no list
    QString sucursal = QStringLiteral("sucursal");
    QString desde{};                   // "" = the statement's
    QList<TCondicion> condiciones{};
    // The statement's own rows are every row the list would read (its FROM
    // and conditions, neither grouped nor cut) and hold both columns under
    // their names without the table's prefix: the days are taken from them,
    // not read a second time.
    bool deLasFilas = false;
};
// The field a list's column is read from in the statement's rows, its
// name without the table and the list's own name: "a.sucursal_operacion
// sucursal" -> "sucursal_operacion".
QString CampoDeColumna(const QString& columna);

// A small catalogue of this system whose names a column may show.
enum class TCatalogo { Ninguno, Sucursal, Usuario, Impuesto };

// A piece of a column's text that reads a code: `si` when the row's field
// holds `igual`, else `sino`, "{codigo}" in it being the field; a piece
// without a field is always `si`.
struct TRegla {
    QString campo{};
    QString igual{};
    QString si{};
    QString sino{};
    // A piece that names the code: "{nombre}" in its text is the code's
    // name in this catalogue (blank code: no name); comparaNombre: `igual`
    // is compared with the name, not the code.
    TCatalogo catalogo = TCatalogo::Ninguno;
    bool comparaNombre = false;
};

// A text of a column when its field is above zero: row fields in braces.
struct TSiPositivo {
    QString campo{};
    QString texto{};
};

// A date field moved on by the days of another field; blank for a row
// whose field `codigo` holds one of `sin`.
struct TMasDias {
    QString fecha{};
    QString dias{};
    QString codigo{};
    QStringList sin{};
};

// A captioned sum added under a footer or the summary: the caption at
// left, the sum (named band + "_" + campo) right after it.
struct TSumaRotulada {
    QString campo{};
    QString texto{};
    double top = 0;
    double left = 0;
    QString mascara{};
};

// A column that shows another field's trimmed text when that is not blank
// and `si` holds (null: always), else the field `campo`.
struct TAlterno {
    QString campo{};
    QString alterno{};
    bool (*si)() = nullptr;
};

// Columns repeated for a list known only at run time: the heading field
// `lista` gives their titles separated by '|'. Place k (from 1) shows the
// field campo + k at left + (k - 1) * paso; the places past the list keep
// a hidden title.
struct TColumnasLista {
    QString lista{};
    int maximo = 0;
    double left = 0;
    double paso = 0;
    double ancho = 0;
    QString campo{};                   // "FP": FP1, FP2 ...
    QString nombreTitulo{};            // "QRLblTFP": QRLblTFP01, QRLblTFP02 ...
    QString mascara{};
    bool sumaTotal = false;            // summed in the summary as "Suma" + field
    bool ocultaFilaEnCero = false;     // a row with all of them zero does not print
};

struct TLinea {
    QString nombre{};                  // label name (QRLblPeriodo ...)
    QString texto{};
};

struct TColumna {
    QString campo{};                   // field of the row; "" = a title alone
    QString titulo{};                  // column title; "" = none
    double left = 0;
    double ancho = 100;
    QString mascara{};
    report::Align alinea = report::Align::Left;
    std::optional<QString> sumaGrupo{};   // mask of its sum in the footer of group 0
    std::optional<QString> sumaTotal{};   // mask of its sum in the summary
    report::Expression valor{};        // a computed column (instead of campo)
    double altoTitulo = 0;           // > 0: the title wraps within that height
    QString visibleSi{};               // a parameter flag: shown only when it holds
    double anchoTitulo = 0;          // > 0: the title's own width (else the column's)
    std::optional<report::Align> alineaTitulo{};   // the title's own alignment
    // A value made from the row instead of `campo`, without code:
    // the sum of these fields in their order, a leading '-' subtracting one
    // ({"-cantidad"} is the field negated).
    QStringList formula{};
    QString llaveArticulo{};           // this article code field joined with its attributes
    QList<TRegla> reglas{};            // a text of these pieces in order
    QString positivo{};                // this field, blank unless above zero (document numbers)
    double top = 0;                  // a second line of a two-line row: its title and value this far down
    // Text with row fields in braces, as a group's caption ("{campo:FMT}"):
    // the value stays text, as the sheet exports it.
    QString plantilla{};
    // Quantities: the row's mask and its sums' follow their own value
    // (whole, or three decimals with a fraction); a column with a field.
    bool mascaraCantidad = false;
    // Each row: above zero blue, below zero red, zero black; bold unless zero.
    bool colorSigno = false;
    // > 0: a row's text longer than this prints at puntosLargo, else at puntosCorto.
    int largoMaximo = 0;
    double puntosLargo = 0;
    double puntosCorto = 0;
    // The row's value goes out as its text under this mask (the sheet gets
    // text, as for a code); its sums still add the number.
    QString textoCon{};
    // Its sums' mask follows their value: the configured whole or quantity format.
    bool sumaConFormatos = false;
    // The formula adds from zero: a zero result prints 0, never -0.
    bool formulaDesdeCero = false;
    // The first of these whose field is above zero gives the text; none: blank.
    QList<TSiPositivo> siPositivo{};
    TMasDias masDias{};                 // a due date: `fecha` plus `dias` days
    TAlterno alterno{};
};

// A title over several columns (a first row of the column header).
struct TTituloSuperior {
    QString texto{};
    double left = 0;
    double ancho = 100;
};

struct TCampoGrupo {
    QString campo{};
    double left = 0;
    double ancho = 100;
    QString mascara{};
    report::Align alinea = report::Align::Left;
};

struct TGrupo {
    QString campo{};                   // the key
    QList<TCampoGrupo> encabezado{};   // fields of its header
    bool negrita = true;
    double alto = 18;
    // Footer: printed when it has a caption or a column sums into it. The
    // caption is text with row fields in braces ("Total {nombre}").
    QString pie{};
    double anchoPie = 300;
    double altoPie = 20;
    // Header caption with row fields in braces ("CLIENTE: {num_cliente}"),
    // at the left, before the header's fields.
    QString texto{};
    double anchoTexto = 500;
    // A key computed from the row (several fields), instead of campo.
    report::Expression llave{};
    QList<TSumaRotulada> sumas{};      // more sums in its footer, under the columns' own
};

struct TResumen {
    QString texto{};                   // bold caption at the left ("" = none)
    double left = 0;                   // where the caption starts
    double ancho = 200;
    double alto = 24;
    double topFaltantes = 24;        // where the missing-days list goes
    // Lines under the rows from 8 down, 16 apart; the missing-days list
    // then comes 4 below them.
    QStringList leyenda{};
    QList<TSumaRotulada> sumas{};      // after the missing-days list
};

struct TTablaReporte {
    QString ventana{};                 // window caption
    QString titulo{};                  // report name (heading and document)
    report::Orientation orientacion = report::Orientation::Portrait;

    // --- parameter page
    QList<TParametro> parametros{};
    QString tipos{};                   // filter code of the movement types
    TPeriodo periodo = TPeriodo::DiaNegocio;
    QString rotuloSucursal{};          // one branch: its label ("" keeps "Inicial:")
    bool sucursalDeLaCaja = false;   // one branch: preselect gSucursal (else generales.numero_sucursal)
    bool corrigeFechaInicial = true; // reversed dates: the initial picker takes the final date
    QList<TCasilla> casillas{};
    QList<TOpciones> opciones{};
    bool fechaUnica = false;         // one date, dtpFechaIni (today at show)
    bool rangoSucursalFijo = false;  // no "Todos": the branch range always applies

    // --- run
    TSentencia sentencia{};
    QString sinDatos = QString::fromUtf8("No existe información para los datos seleccionados");
    TFaltantes faltantes{};
    QList<TLinea> encabezado{};

    // --- layout
    QList<TTituloSuperior> titulosSuperiores{};   // titles then go 18 lower
    QList<TColumna> columnas{};
    double altoColumnas = 20;
    double altoDetalle = 16;
    double puntos = 0;               // > 0: the size of the layout's texts (else the engine's)
    double altoTexto = 0;            // > 0: the height of their boxes (else the engine's)
    bool titulosPartidos = true;     // a title of several words may wrap at its blanks
    QList<TGrupo> grupos{};            // up to two, outer first
    TResumen resumen{};

    // --- hooks: code a report needs
    // After the page's defaults at show, before its parameters are filled.
    std::function<void(TfrmRepBase&)> alMostrar{};
    // Aceptar does this instead of running a statement.
    std::function<void(TfrmRepBase&)> aceptar{};
    // Before the statement: a first pass, such as filling this till's work
    // table (named through the window's TablaTrabajo, which the window
    // drops after every run). False: nothing runs.
    std::function<bool(TfrmRepBase&)> prepara{};
    // The statement built by code instead of `sentencia`; desdeDonde gets
    // the FROM and WHERE part the missing-days list reads. "": nothing runs
    // (the hook has said why).
    std::function<QString(TfrmRepBase&, QString& desdeDonde)> armaSentencia{};
    // After the layout is built from the table: band handlers and the like.
    std::function<void(report::Report&, TfrmRepBase&)> disena{};

    // --- hooks of a report with controls of its own or several layouts
    // At construction: its own controls, added to the parameter page after
    // the frame's (each with an object name).
    std::function<void(TfrmRepBase&, QBoxLayout&)> controles{};
    // The :names and condition flags of those controls; false for a name
    // that is not the report's.
    std::function<bool(const TfrmRepBase&, const QString& nombre, QString& sql)> valor{};
    std::function<bool(const TfrmRepBase&, const QString& nombre, bool& si)> bandera{};
    // A heading {field} of the report's own (asked before the frame's, with
    // its format: "campo:FMT"); false for a field that is not the report's.
    // The layout's table is asked first, then this one.
    std::function<bool(TfrmRepBase&, const QString& campo, QString& texto)> campoEncabezado{};
    // After the preview of a run with rows, its dataset still open.
    std::function<void(TfrmRepBase&)> despues{};

    // --- switches of reports whose page or run is their own
    // A report with several layouts: the table of the layout this run
    // uses (its statement, heading, layout and hooks); the parameter page
    // stays this table's.
    std::function<const TTablaReporte&(TfrmRepBase&)> diseno{};
    bool tiposSoloTeclado = false;   // the type grid keeps its key rule only
    bool tiposConservaTodos = false; // a click with Shift alone or Ctrl alone keeps the types' "Todos"
    bool impresoraDefault = false;   // the default printer, not the till's
    bool encabezadoCadaHoja = false; // the heading on every page
    bool sinDatosTrasError = true;   // a failing statement is followed by `sinDatos`

    // --- layout, appended
    bool titulosVacios = false;      // an empty title keeps its place (the exports keep its cell)
    double topTitulos = 0;           // the titles this far down (room for titles put over them by hand)
    // While the flag `si` holds, a row whose field `campo` is zero does not print.
    struct TOcultaCero {
        QString si{};
        QString campo{};
    } ocultaCero{};
    TColumnasLista columnasLista{};   // after the columns and the missing-days list
};

// The frame's heading: the period to the minute, the types (with the
// type grid) and the branch range.
QList<TLinea> EncabezadoMarco(bool conTipos);

} // namespace reportes
