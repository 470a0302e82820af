#pragma once
// Shared by the sources of the import engine only: the run of one file, a
// block's table as the database describes it, and one data row.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

#include "platform/data/Connection.h"
#include "platform/data/Cursor.h"

class TSalidaExporta;

namespace importa {

struct TColumna {
    QString nombre;         // as the database names it
    QString mayus;
    data::ColumnKind tipo = data::ColumnKind::Other;
    bool identidad = false;
    bool llave = false;
    // never written: identity, ACCION_CM, fingerprints
    bool omitida = false;
    // a number's bounds as the column holds them (acotada: known)
    bool acotada = false;
    double minimo = 0;
    double maximo = 0;
    // the characters a text column holds; 0: not known
    int largo = 0;
    // how a stored value read back shows that writing the file's value would
    // leave it as it is; Ninguna: it cannot show it, the row is written
    enum class Igual { Ninguna, Texto, Entero, Doble, Decimal, Fecha } igual = Igual::Ninguna;
    // a date and time column that keeps a fraction of a second: read back
    // with it (TextoFechaGuardada)
    bool fraccion = false;
    // may hold a null (not known: true)
    bool nula = true;
    // the field of an article's classification it fills (TClasificacion::Campo
    // of its table, asked once when the table is described); -1: none
    int clasificacion = -1;
};

// A block: its table and how a row of it is matched.
struct TBloque {
    QString tabla;          // as it goes into statements
    QString mayus;
    QList<TColumna> columnas;   // the row's columns, in the file's order
    QStringList llaves;     // key columns, upper case (at most twelve)
    QStringList identidad;  // identity columns, upper case
    bool excel = false;
    int renglones = 0;
    int Indice(const QString& mayus) const;
};

struct TRenglon {
    QString operacion;
    QStringList campos;     // aligned with the block's columns
    int linea = 0;
    // the first key text column whose field began with a blank, which the
    // reader took off (-1: none): the server keeps " 1001" apart from "1001"
    int blancoInicial = -1;
    QString Campo(const TBloque& b, const QString& mayus) const;
};

// A promotion to apply or cancel on its articles once its file is read,
// inside the file's transaction.
struct TPromocionPendiente {
    QString accion;
    QString codigo;
    QStringList valores;    // cod_artic, cod_prove, cod_cate1..6
    int linea = 0;          // the file's line that brought it
};

struct TLote;
struct TPrevistos;
struct TPlanRegistro;
struct TDiferidas;

// One file's run: its connection and transaction, its output, what it
// learned of the database and what stopped it.
class TCorrida {
public:
    TCorrida(data::Connection& conexion, bool silencioso, TSalidaExporta* salida);

    data::Connection& con;
    data::Kind tipo;
    bool silencioso;
    TSalidaExporta* salida;
    QString tablaEntrada;
    QStringList permitidas;
    QString error;              // stops the file
    QStringList rechazados;     // the lines whose statement the database refused
    int lineas = 0;
    int linea = 0;              // the file's line being applied (0: none)
    QHash<QString, QString> generales;   // lower-case column -> value
    QList<TPromocionPendiente> promociones;
    // A promotion of the line being applied, applied before the commit.
    void Promocion(TPromocionPendiente p)
    {
        p.linea = linea;
        promociones << std::move(p);
    }
    std::shared_ptr<TLote> lote;    // rows waiting for one multi-row insert
    std::shared_ptr<TPrevistos> previstos;  // a stock block's rows read ahead
    std::shared_ptr<const TPlanRegistro> planRegistro;  // what the generic applier asks of the block's columns
    std::shared_ptr<TDiferidas> diferidas;  // updates and journal lines waiting for one statement
    // what this branch takes of each column of the current stock block, by
    // the row's branch (ImportaColumnaExistencia, asked once a block)
    QHash<QString, QList<bool>> columnasExistencia;
    QSet<QString> categoriasVistas; // (definition, category, taxes) handled
    QHash<qint64, bool> diasSinSalto;  // local days (julian) without a change of the clock
    QSet<QString> pedidosRenovados; // "number|branch" of re-sent orders whose lines still stand
    // --- a block's account: what it stored, the rows found here as the
    // file brings them (or that stay as they are here), which are not
    // stored, and each row it skipped by why
    int guardadosAntes = 0;
    int sinCambio = 0;
    // the block's last look-up by range held none of its rows: the next
    // batches are looked up as lists (a file of new rows)
    bool rangoSinFruto = false;
    // the block's table held no row when its first batch was written: a row
    // is here then only when an earlier batch of the block brought its key
    // (-1: not asked yet, 0: it held rows), and the rows of a batch whose
    // keys none brought are new without a look-up
    int tablaVacia = -1;
    // those keys' hashes (normalised keys): a key whose hash another's shares
    // is only looked up, and no text of a key outlives its batch
    QSet<size_t> llavesEscritas;
    QMap<QString, int> omitidos;
    struct TLineaMemo {
        QString texto, siRechazado;
        bool conteo = false;
    };
    QList<TLineaMemo> memoRetenido;
    // A block of another table than the articles' starts: what their rows
    // left to write is written first, before it reads or writes anything.
    void IniciaBloque(const QString& tablaMayus);
    void Omite(const QString& porque) { ++omitidos[porque]; }
    int Guardados() const;
    // "N registros procesados de T, G guardados[, M sin cambio]" and a line
    // per reason skipped
    void MemoBloque(int renglones, const QString& tabla);

    // --- output
    void Memo(const QString& texto);
    // A line that counts rows stored: the lines from the first of them on
    // wait for the file's fate, and a file not applied shows `siRechazado`
    // in its place (nothing when empty) instead of a count its transaction
    // undid.
    void MemoConteo(const QString& texto, const QString& siRechazado = {});
    // The lines held back, once the file is applied or not.
    void PublicaMemo(bool aplicado);
    void Estatus(const QString& texto);
    // A status line would be shown now: its text need not be made otherwise.
    bool EstatusDebido() const;
    bool Detenida();

    // --- statements: values are SQL literals made by data::Quote
    // A write; a refusal is listed by its line, in words of the shop, and
    // false (the server's own text goes to the log). Rows of the movement
    // and stock tables go through core/movements.
    bool Ejecuta(const QString& sql);
    void Rechazo(const QString& mensaje, const QString& sql);
    // A statement the file cannot go on without failed: a stopping error
    // naming the line (the server's text to the log).
    void FallaConsulta(const QString& mensaje, const QString& sql);
    bool Inserta(const QString& tabla, const QStringList& columnas,
                 const QList<QStringList>& filas);
    bool Actualiza(const QString& tabla, const QStringList& asignaciones, const QString& condicion);
    bool Borra(const QString& tabla, const QString& condicion);
    // An insert of several rows that is not listed when refused.
    bool InsertaCallado(const QString& tabla, const QStringList& columnas,
                        const QList<QStringList>& filas);
    // The new rows of a batch, not listed when refused (nothing written
    // then): values are literals but in the columns `planos` marks, which
    // hold the plain texts. A load that could not be undone stops the file.
    bool InsertaLote(const QString& tabla, const QStringList& columnas,
                     const QList<QStringList>& filas, const QList<bool>& planos);
    QString Prefijo() const;
    // A look-up: its failure stops the file.
    bool Abre(data::Cursor& cursor, const QString& sql);
    // The first column of the first row, invalid when none; a failure stops.
    QVariant Valor(const QString& sql);

    // --- settings
    QString General(const QString& columna) const;
    bool EsMatriz() const;              // this branch is the head office
    QString Matriz() const;
    // Why a row of the branch `sucursal` (the file's value, trimmed) is not
    // this database's to store, empty when it is: every reader's one rule
    // for the rows of another branch. The head office takes each branch's
    // rows as that branch's; a branch takes its head office's (and rows of
    // no branch) as its own, and no third branch's; with no head office
    // configured nothing tells whose another branch's row would be here.
    QString SucursalAjena(const QString& sucursal) const;

    // --- per-run caches
    bool ExisteDefinicion(const QString& definicion);
    bool ExisteCategoria(const QString& definicion, const QString& categoria);
    bool ExisteImpuesto(const QString& impuesto);
    void AnotaDefinicion(const QString& d) { definiciones_.insert(Llave(d)); }
    void AnotaCategoria(const QString& d, const QString& c) { categorias_.insert(Llave(d) + '|' + Llave(c)); }
    void AnotaImpuesto(const QString& i) { impuestos_.insert(Llave(i)); }
    // A code as the server compares it: what a cache knows is what a look-up would find.
    QString Llave(const QString& codigo) const;
    // The general category exceptions (no supplier), read once.
    bool ArticuloSinExcepcion(const QString& sucursal, const QStringList& categorias);
    // The description of a table (columns, kinds, identity, key), read once.
    bool Describe(const QString& tabla, TBloque& bloque);

private:
    qint64 ultimoEstatus_ = -1000;
    bool cargaLocal_ = true;    // new rows by load file while it serves
    bool Contiene(QSet<QString>& conocidos, const QString& llave, const QString& sql);
    QSet<QString> definiciones_, categorias_, impuestos_, ausentes_;
    bool excepcionesLeidas_ = false;
    QList<QStringList> excepciones_;   // sucursal, id_categoria, cod_categoria
    QHash<QString, TBloque> tablas_;
};

// A batch row's values as literals: the plain texts `planos` marks quoted.
QStringList Literales(const QStringList& valores, const QList<bool>& planos);

// A name or value of the file as a message quotes it: at most 60
// characters, a longer one cut with "…".
QString Cita(const QString& texto);

// SiguienteCampo by position: the field at `desde`, which moves past it.
void CampoDesde(const QString& renglon, qsizetype& desde, QString& campo);
// The field of a row's text that starts at `desde` (quoted or not) begins
// with a blank or a control character.
bool EmpiezaConBlanco(const QString& renglon, qsizetype desde);

// Why a row of an article table is skipped under the import exceptions.
inline const QString kExcepcionCategoria =
    QStringLiteral("una categoría del artículo está programada para no importarse");
inline const QString kSinArticuloConExcepciones =
    QStringLiteral("artículo inexistente mientras hay categorías programadas para no importarse");

// --- readers (CvnImportaLectores.cpp) -------------------------------------------
// Each reads one file into its rows and hands them to their appliers; a
// stopping error goes to corrida.error.
void ImportaArchivoTexto(TCorrida& c, const QString& archivo);
// tabla: the first sheet (the entry point's table).
// The rows a workbook of the automatic import may hand.
constexpr qint64 kRenglonesImportacionAutomatica = 200000;
void ImportaArchivoExcel(TCorrida& c, const QString& archivo, const QString& tabla);

// --- the door (CvnImportaPuerta.cpp) -------------------------------------------
// What every reader checks, whatever produced the header or the row; each
// sets a stopping error naming what it refuses.
// A header: its table's key columns are all there (a combined sheet of
// articles needs only COD_ARTICULO).
bool PuertaEncabezado(TCorrida& c, const TBloque& b, const QString& hoja, bool combinado);
// A row, before its applier: no field wider than its column, no negative
// price or cost where its table says so.
bool PuertaRenglon(TCorrida& c, const TBloque& b, const TRenglon& r);
// A stock row about to be created, whatever sheet or block brings it: when
// this branch takes its price from the file (ImportaColumnaExistencia with
// the applier's branches), the row's PRECIO_VENTA field is written.
bool PuertaExistenciaNueva(TCorrida& c, const TBloque& b, const TRenglon& r, const QString& articulo,
                           const QString& sucursalRenglon, const QString& sucursalLlamada);
// The longest line a row of the block can take in the text form: a longer
// one holds a field wider than its column and is not read whole.
qint64 LargoMaximoRenglon(const TBloque& b);
// An update writes a column only when the file brings a value for it: an
// empty number or date (literal DEFAULT) leaves the stored value.
bool AsignaEnActualizacion(const QString& literal);

// --- values -------------------------------------------------------------------
// The SQL literal of a field for its column: texts quoted, numbers strict
// with '.', dates as the file writes them. An empty number or date is the
// column's DEFAULT; an unreadable one false.
bool Literal(const TColumna& columna, const QString& campo, QString& literal);
// "<literal>" of a field or a stopping error naming table, line and column.
bool LiteralDe(TCorrida& corrida, const TBloque& b, const TRenglon& r, int indice,
               const QString& campo, QString& literal);
bool EsNumero(data::ColumnKind tipo);
double Numero(const QString& texto);    // 0 when not a number
// [+-] digits [. digits] and nothing else: the only number a file writes.
bool NumeroEstricto(QStringView texto, double& valor);
// A date of the file in the forms it writes; invalid when none.
QDateTime FechaTexto(const QString& texto);
// The same as its local date and time, without making the instant.
bool FechaPartes(QStringView texto, QDate& fecha, QTime& hora);
// True when the text is one of the forms the exchange writes and FechaTexto
// reads it valid, told without making the instant: its local day has no
// change of the clock (asked once a day, kept in `dias`). False: ask
// FechaTexto.
bool FechaExactaValida(QHash<qint64, bool>& dias, const QString& texto);
// The expression that reads a stored date and time as text, as its column
// holds it (with its fraction of a second where it keeps one).
QString TextoFechaGuardada(data::Kind tipo, const TColumna& columna, const QString& expresion);
// Whether writing the file's value `valor` over the stored one would leave it
// as it is: only where the value read back shows it exactly (TColumna::igual).
bool IgualAlGuardado(const TColumna& columna, const QString& valor, const QVariant& guardado);
// The same with the stored value read as its text (not null).
bool IgualAlGuardado(const TColumna& columna, const QString& valor, QStringView guardado);

// --- shared routines (CvnImportaReglas.cpp) ------------------------------------
void CreaCategoriasFaltantes(TCorrida& c, const QString& definicion, const QString& categoria,
                             const QString& impuesto1, const QString& impuesto2);
void RegistraCambioPreciosMaestro(TCorrida& c, const QString& tipoCambio, QDateTime& fecha);
void RegistraCambioPreciosDetalle(TCorrida& c, const QString& articulo, const QString& atributo1,
                                  const QString& atributo2, double nuevo, double anterior);
// Empties the deletion and tells why when the article still has stock.
void ValidaBajaArticulo(TCorrida& c, const QString& articulo, const QString& atributo1,
                        QString& sentencia, const QString& sucursal, const QString& atributo2);
// The code of an article a row brings: no separator of attributes, nothing
// that leads out of the pictures folder; else a stopping error naming the row.
bool ValidaCodigoArticuloImportado(TCorrida& c, const TBloque& b, const TRenglon& r, const QString& codigo);
bool SiguienteNumeroCliente(TCorrida& c, const QString& sucursal, int& numero);
bool SiguienteNumeroPedido(TCorrida& c, const QString& sucursal, int& numero);

// The article classification of a row (code, categories 1-6, attribute
// definitions, attributes, taxes).
struct TClasificacion {
    QString articulo, categorias[6], definicion1, definicion2, atributo1, atributo2, iva, ieps;
    void Asigna(const QString& tablaMayus, const QString& columnaMayus, const QString& valor);
    // Asigna in two steps, for a block's rows: the column's field once
    // (TDMCorvanta::kSinClasificacion for none), then each row's value.
    static int Campo(const QString& tablaMayus, const QString& columnaMayus);
    void AsignaCampo(int campo, const QString& valor);
    QStringList Categorias() const;
};

// The local article's six categories; false when it does not exist.
bool CategoriasArticulo(TCorrida& c, const QString& articulo, QStringList& categorias,
                        QString* subcate1 = nullptr, QString* subcate2 = nullptr);

// --- updates written many at a time (CvnImportaDiferidas.cpp) ----------------------
// The update of a row already here, kept by its key to be written with the
// others of its table: the key's literals (in the block's key order), the
// columns it assigns (upper case), their literals and the file's values as
// they are compared with stored ones (IgualAlGuardado).
struct TFilaDiferida {
    QStringList llave;
    QStringList columnas;
    QStringList literales;
    QStringList crudos;
    int linea = 0;          // the file's line of the row (the last one, for a key met twice)
    // the file's value kept for a column; nullptr when it assigns none
    const QString* Crudo(const QString& columna) const;
};
// A table whose key a temporary table can hold and join on (texts and whole numbers).
bool PuedeDiferir(const TBloque& b);
// Keeps a row's update; llave: its key as the server matches it (the same
// normal form the look-ups use). A key kept already takes the row's columns
// over its own.
void Difiere(TCorrida& c, const TBloque& b, const QString& llave, const QStringList& literalesLlave,
             const QStringList& columnas, const QStringList& literales, const QStringList& crudos);
// What is kept for a key of a table; nullptr when nothing.
const TFilaDiferida* Diferida(const TCorrida& c, const QString& tablaMayus, const QString& llave);
// The tables whose kept updates wait for the file's end: the rows a till's
// sale writes (the articles and their stock), locked then only for the
// statements that write them. Others are written at the end of each batch.
bool DifiereHastaElFinal(const QString& tablaMayus);
// Writes what is kept of one table (of every table when empty). A refusal
// is listed by the row's line, as a row's own statement is.
void EscribeDiferidas(TCorrida& c, const QString& tablaMayus = QString());
// An article's categories as its kept update leaves them.
void CategoriasDiferidas(const TCorrida& c, const QString& articulo, QStringList& categorias,
                         QString* subcate1 = nullptr, QString* subcate2 = nullptr);
// A line of the price journal kept for one statement (RegistraCambioPreciosDetalle).
void DifiereLineaDiario(TCorrida& c, const QString& fecha, const QString& articulo, const QString& atributo1,
                        const QString& atributo2, double nuevo, double anterior);
// Writes the journal's kept lines.
void EscribeDiario(TCorrida& c);

// --- appliers --------------------------------------------------------------------
// Each applies one row of its block; a stopping error goes to corrida.error.
class TAplicaRegistro;
void AplicaRegistro(TCorrida& c, const TBloque& b, const TRenglon& r);
// Rows kept for one multi-row insert are written now.
void TerminaBloque(TCorrida& c, const TBloque& b);
void AplicaExistencias(TCorrida& c, const TBloque& b, const TRenglon& r);
void AplicaRegistroSimple(TCorrida& c, const TBloque& b, const TRenglon& r);
void AplicaPedido(TCorrida& c, const TBloque& b, const TRenglon& r);
void AplicaArticuloCombinado(TCorrida& c, const TBloque& b, const TRenglon& r);

// importa_* switch of generales for a stock column.
bool ImportaColumnaExistencia(TCorrida& c, const QString& columna, bool omision, bool switches,
                              const QString& sucursalRenglon, const QString& sucursalLlamada);

// "round(c, 3) = round(v, 3)" for floats, "c = v" otherwise.
QString Termino(const TColumna& columna, const QString& literal);

} // namespace importa
