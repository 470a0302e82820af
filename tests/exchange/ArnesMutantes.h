#pragma once
// Mutations of a valid file from outside, for every reader of one: each
// mutant is imported into the reader's seeded database and must leave it as
// the valid file does, or be refused whole (with a message that names its
// line) leaving it as it was. Between mutants the tables of the reader are
// put back from a copy taken after seeding, so every mutant meets the same
// database.
//
// What a mutant may also do, because it is valid data by the reader's own
// rules (the harness's judgement, per reader):
// - a text value one character longer or shorter, or with another character
//   (a description, a name): text columns are not compared;
// - a line skipped by a rule of its reader (an unknown barcode, an article
//   that does not exist, a key that no longer matches): a guarded value may
//   keep its value of before;
// - in a file of separated fields, a field is whatever its text says: a
//   guarded value may be any number that a field of the mutant holds, and a
//   row of a key the valid file does not write may appear (a code with one
//   more digit is another valid code), and an emptied field (or one whose
//   only character was deleted) of a row the file adds takes its column's
//   default, 0 (but a sale price: such a row must carry it);
//   a points movement below 0 counts as points used;
// - a line dropped or a file cut at a line's end in a layout without counts
//   (wholesalers, old-system orders): a shorter valid file;
// - a value that a rule of the reader writes by itself, not a field of the
//   file (`porRegla`, per reader): the combined article sheet's row that
//   names an attribute creates the article's plain stock row with its key
//   columns only, so a character put into the empty attribute cell, or a
//   row shifted into it, leaves that row at 0 while the file's figures go
//   to the attribute's own row.
// - in a reader whose empty field reads 0 (the old system's records), an
//   emptied field: 0;
// - a minus over the first digit of a figure written with zeros in front
//   is that figure below 0: valid where the reader takes one (a stock);
//   over a digit that counts it must be refused;
// - in a reader that skips a blank line, a line whose key a class of
//   `llavesNuevas` turned into another key (a minus in a code) is about
//   another row: the valid file's rows may stand as the valid file with
//   that line blanked leaves them.
// Anything else that moves a price, cost, stock, points or quantity, or a
// refused file that left a trace, is a fault.
#include <QByteArray>
#include <QChar>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace data {
class Connection;
}

namespace test::mutantes {

struct Mutante {
    QString clase;      // "corte", "borra", "inserta_digito" ...
    QString donde;      // "línea 2, columna 14"
    QByteArray bytes;   // the file (or, for a workbook's cells, its rows as separated text)
    bool binario = false;   // bytes of the file as stored, not of its text
    int pausa = -1;         // a copy that stops after this many bytes for a while
};

// The text of a file as lines (Windows-1252 decoded, without breaks).
struct Texto {
    QStringList lineas;
    QChar separador;             // null: fields at fixed columns
    bool saltoFinal = true;      // the last line ends with its break
    // The column (0-based) of a record's operation, or in a separated text
    // its first field (any value >= 0); -1: none. What each character there
    // does: `opIgual` the same (one written for another is the same file),
    // `opBorra` deletes the record's row, `opNada` changes nothing (the
    // file as if the line were blank); any other is no operation.
    int operacion = -1;
    QString opIgual = {}, opBorra = {}, opNada = {};
};

// Every mutant of the text: a cut at every byte; one character deleted,
// inserted (a digit, a letter, a blank) or doubled at every column of every
// line; a line doubled or dropped; trailing blanks stripped (every line, and
// each line alone); a field emptied; a minus sign before each amount; the
// whole text in UTF-8; a no-break blank, a curly quote, "®" or "½" after an
// accented capital; a byte-order mark; CR-only and mixed line ends; a NUL
// byte; a tab inside a fixed-column field; a minus over an amount's first
// digit; in fixed columns, a character deleted or a digit put in together
// with every line stripped of its trailing blanks, together with CR-only or
// LF-only line ends, and together with a UTF-8 mark and stripped lines; the
// stripped file cut at every byte; the whole file twice in one; LF-only
// line ends; each record's operation written as each other one (and as one
// that is none); each capital letter written in lower case; a form feed, a
// vertical tab or an end-of-file character (SUB) in the middle of each text;
// each line but the first replaced by blanks of its width. Fixed columns keep their width where a class allows (emptied
// fields, the minus, the characters after a capital, the tab replace what
// stood there). Mutants equal to the valid file or to another are dropped.
QList<Mutante> Genera(const Texto& texto);
// Byte mutants of a file stored as is (a workbook): a cut at every byte,
// and a byte deleted, doubled or inserted (00, FF, "A") at some 300
// offsets spread over it.
QList<Mutante> GeneraBinario(const QByteArray& bytes);
// Mutants of a workbook's parts (.xlsx), each a stored book: every XML part
// re-encoded in UTF-16 with its mark and without, or given a DTD (the shared
// strings also one whose entity stands for a text); each sheet preceded by
// another sheet's entry under its name; in every sheet part, each cell
// written twice (the second with another value), each shared-text index
// pointing past the last text, each value replaced by a formula without
// its cached value, each reference naming the next row or a row past the
// sheet, each figure written as a logical TRUE; after each row, a comment
// or an element no reader knows.
QList<Mutante> GeneraLibro(const QByteArray& xlsx);
// The text as the file holds it: Windows-1252, CR LF.
QByteArray Bytes(const Texto& texto);

// The honest forms of a valid text, each what an editor or a transfer
// makes of the file without changing what it says: its lines stripped of
// their trailing blanks or not, ended by CR LF, a lone LF or a lone CR,
// with or without the last line's break (the text itself left out).
// `sinSaltoFinal` false leaves out the forms without the last break.
QList<Mutante> Honestos(const Texto& texto, bool sinSaltoFinal = true);

// A copy paused after every line and after every block's end ("*FIN*").
QList<Mutante> GeneraPausas(const QByteArray& bytes);

// A fixed sample: the middle mutant of every class.
QList<Mutante> Muestra(const QList<Mutante>& todos);
// True when the whole set runs (CORVANTA_MUTANTES=todos), else the sample;
// CORVANTA_MUTANTES_LECTOR (a pattern of names) runs only those readers.
bool TodoElConjunto();

// The values that must not move but by the valid file: per row of `tabla`
// (by its `llave` columns), each of `columnas`.
struct Vigilada {
    QString tabla;
    QStringList llave;
    QStringList columnas;
};

// A reader's outcome for one file: applied (the file was taken) or not, and
// what it said.
struct Resultado {
    bool aplicado = false;
    QString mensajes;
};

struct Lector {
    QString nombre;
    QList<Mutante> mutantes;
    QByteArray valido;
    // Writes the file of the bytes given (the valid file: mutante null) and
    // imports it.
    std::function<Resultado(const QByteArray& bytes, const Mutante* mutante)> importa;
    QStringList tablas;            // compared whole (but for date-time columns) and restored
    QList<Vigilada> vigiladas;
    bool separados = false;        // fields separated: a field's number, a new key are valid data
    bool estricto = false;         // only the valid file's outcome or a refusal
    QSet<QString> llavesNuevas;    // classes whose rows of a new key are valid data
    // A guarded value ("tabla|llave|columna", value) that the reader's own
    // rule writes for this mutant, not a field of it: valid data.
    std::function<bool(const Mutante&, const QString& clave, const QString& valor)> porRegla;
    bool vacioEsCero = false;      // an emptied field reads 0
    // Its lines add what they say (orders without an id, counted pieces):
    // the valid file sent twice is counted twice, as its format says. Any
    // other reader must leave the valid file sent again as it left it once.
    bool acumula = false;
    bool saltaBlancas = false;     // a blank line is read and skipped
    // A record replaced by blanks is refused, or skipped with a message that
    // names its line: never dropped without a word.
    bool blancoConAviso = false;
    // A mutant whose line the reader reads as a line it skips (a record of
    // another kind): it must leave what the valid file with that line
    // blanked leaves (a reader that skips blank lines).
    std::function<bool(const Mutante&)> otraLinea;
    // A mutant that no rule can tell from valid data of the reader's own
    // format, each named and explained where the reader sets it: counted
    // as other valid data.
    std::function<bool(const Mutante&)> indistinguible;
    // The honest oracle: each text must apply, and each of its honest
    // forms (Honestos) must apply as it does; a refusal is a fault. The
    // valid file when empty (a text file; a workbook has none).
    QList<Texto> honestos;
    // The file ends in a mark that a cut shortens into another valid mark
    // (a block's "*FIN*" where a count may follow): only its break says it
    // is whole, so the writer's form without it is no honest form.
    bool finConSalto = false;
    // An honest form that the reader refuses by a judgement written down
    // where it is set (a stripped record that cannot be told from one that
    // lost a column), its message telling the sender what to do: counted
    // apart, not a fault.
    std::function<bool(const Mutante&, const QString& mensajes)> rechazoJuzgado;
    // Honest faults of this reader that are known and mended elsewhere:
    // counted and listed, not failed on.
    bool honestoPendiente = false;
    // Columns ("tabla.columna") a reader writes anew each time (a password
    // hashed with its own salt): left out of every comparison.
    QStringList sinComparar;
};

struct Cuenta {
    int probados = 0, iguales = 0, datosValidos = 0, rechazados = 0, sinLinea = 0, fallas = 0;
    QStringList detalles;          // one line per fault
    // the honest oracle
    int honestos = 0, honestosIguales = 0, honestosFallas = 0, honestosJuzgados = 0;
    QString Linea(const QString& nombre) const;
    QString LineaHonestos(const QString& nombre) const;
};

// The reader's whole run: the valid file first (it must apply and change
// something), then that file sent again on top of it, then every mutant. Tables are copied into a database of
// their own for the restore; one harness serves the readers of a test.
class Arnes {
public:
    Arnes(data::Connection& conexion, const QString& carpeta);
    ~Arnes();
    Cuenta Corre(const Lector& lector);
    // The valid file of a reader as a text, for its honest forms.
    static Texto TextoDe(const QByteArray& valido, QChar separador);

private:
    struct Foto {
        QMap<QString, QString> tablas;        // without date-time columns
        QMap<QString, QByteArray> huellas;    // every column: what to restore
        QMap<QString, QString> vigilados;     // "tabla|llave|columna" -> value
        QSet<QString> llaves;                 // "tabla|llave"
    };
    Foto Toma(const Lector& lector);
    void Copia(const QStringList& tablas);
    void Restaura(const Foto& ahora);
    void Renumera(const Lector& lector, const Resultado& r);
    void LimpiaCarpeta();
    void CorreHonestos(const Lector& lector, Cuenta& cuenta);
    QString Juzga(const Lector& lector, const Mutante& m, const Resultado& r, const Foto& f,
                  const Foto* sinLinea = nullptr);
    // What the valid file with its line `linea` (0-based) blanked leaves.
    const Foto* SinLinea(const Lector& lector, int linea);

    data::Connection& con_;
    QString carpeta_;
    QString base_, copia_;
    QStringList copiadas_;
    QSet<QString> numeradas_;   // tables with an auto-increment column
    Foto inicial_, valida_;
    QMap<int, Foto> sinLinea_;   // of the reader being run
    QMap<int, QMap<QString, QString>> honestas_;   // what each honest text leaves
};

} // namespace test::mutantes
