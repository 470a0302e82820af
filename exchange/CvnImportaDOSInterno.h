#pragma once
// Shared by the sources of the old-system import only.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>

#include "exchange/CvnImportaInterno.h"

namespace importa {

// A department (category of definition '1') as an article record reads it.
struct TDepartamentoDOS {
    bool hay = false;
    QString iva, ieps;
};

// What the article record just applied left in its rows: the article's
// taxes and department, and its stock row's price in this branch when known.
struct TArticuloEscritoDOS {
    bool hay = false;
    QString codigo, atributo1, atributo2;
    QString iva, ieps, categoria1;
    bool conPrecio = false;
    double precio = 0;
};

// One old-system file being read.
struct TArchivoDOS {
    TCorrida& c;
    QString archivo;
    QString linea;          // the record being applied
    QChar operacion;        // '1' add, '3' change, '2' delete
    int lineas = 0;         // read, header and blank lines included
    int actualizados = 0;
    // The departments read, by code as written: inside the file's
    // transaction no article record writes them (a category record empties
    // this).
    QHash<QString, TDepartamentoDOS> departamentos;
    // Kept for the next record alone: a price line right after its
    // article's line reads neither row again.
    TArticuloEscritoDOS escrito;
    bool Borra() const { return operacion == QLatin1Char('2'); }
};

void AplicaRegistroDOS(TArchivoDOS& a, QChar registro);

// --- the layouts of the old system's records ---------------------------------------------

// What a field holds: free text; a code (written from its first column,
// no blank inside); an article key (from its first column; the code, then
// its attributes); an amount with implied decimals; a whole number; a
// date yyyymmdd; a time hhmm; a flag (a letter of its own set).
enum class TClaseDOS { Texto, Codigo, Llave, Importe, Entero, Fecha, Hora, Bandera };
// What an amount may hold: a price or cost is never negative, and the
// price a record is about is never 0 (a blank one reads 0).
enum class TLimiteDOS { Ninguno, NoNegativo, MayorQueCero };

// A field of a record: where it stands, its kind, the refusal that names
// it, whether it may be blank, and (for the customer, read from its table)
// the column it fills.
struct TCampoDOS {
    int desde, largo;
    TClaseDOS clase;
    const char* nombre;               // "Precio no válido"
    int decimales = 0;
    const char* interruptor = nullptr;   // the switch of `generales` under which it is required
    bool obligatorio = false;
    TLimiteDOS limite = TLimiteDOS::Ninguno;
    const char* conjunto = nullptr;      // a flag's letters; null: any letter
    const char* columna = nullptr;
    bool mayuscula = false;   // a flag its rule reads in upper case (a lower-case letter is its capital)
    // Part of the record's key: a stripped record reaches it, and a
    // deletion is written to its end.
    bool clave = false;
    // A flag read with a default when blank ("N"), or one that may stay
    // unset: the old system may leave it out even of a record's last line.
    bool omision = false;
    int Hasta() const { return desde + largo - 1; }
};

// Whether a switch of `generales` is on ('S'); null: every switch on.
using TInterruptorDOS = std::function<bool(const char* interruptor)>;

// Whether a field may not be blank: the key, a required code, or a figure
// the reader requires (under its switch, when it has one).
bool CampoDOSRequerido(const TCampoDOS& c, const TInterruptorDOS& encendido = {});

// A record's layout: its whole width as the old system writes it, the
// least a record must hold (the end of its key, from its fields) and every
// field it reads. Stripped of its trailing blanks a record may end after
// any field once every field after it may be blank: it reaches its last
// field that may not be blank. The file's last line without its break
// (where a file is cut) reaches its last figure, date, time or flag that
// the old system always writes (`Estricto`).
struct TFormatoDOS {
    int ancho = 0, minimo = 0;
    QList<TCampoDOS> campos;
    int anchoAnterior = 0;   // the width an older version wrote it at, whole too
    // The end of the last figure, date, time or flag written whole (with
    // zeros or its letter; not one read with a default when blank).
    int Estricto() const;
};

// The layout of a record type: '9' in layout A or B (variante 'A', 'B'),
// 'I' a user (variante 'E') or a group ('G'), 'P' a line of an orders
// file. Null for a type no layout has.
const TFormatoDOS* FormatoDOS(QChar registro, QChar variante = QChar());

// The width rule of an old-system line of layout `f`: a control character
// (a tab moves the columns after it), longer than its layout or shorter
// than its key; short of its width, it must be a record stripped of its
// trailing blanks: ending in what a field holds, never in a blank, in the
// columns no field reads or inside a figure, date, time or flag; short of
// its last field that may not be blank under the switches `encendido`
// (naming it); ending inside a code written short at its last field or
// where its trailing figures are left blank, only with a blank right
// before that code (see the rule). Without `conSalto` (the file's last
// line, its break missing) it may end neither short of its strict width
// nor inside its last field. The refusal naming the line; else empty, and
// its missing columns read as blanks.
// A deletion may be written at its key's width.
QString AnchoLineaDOS(const QString& linea, int numero, const TFormatoDOS& f, bool borra = false, bool ajeno = false,
                      bool conSalto = true, const TInterruptorDOS& encendido = {});
// Whether a field holds its kind (`requerido`: it may not be blank).
bool CampoDOSDeSuClase(const QString& linea, const TCampoDOS& f, bool requerido);
void ImportaPedidosDOS(TArchivoDOS& a);
// The bytes of an old-system file made ready for its lines: a UTF-8 mark
// that only ASCII follows dropped, and the file ended at an end-of-file
// mark (0x1A) that stands at a line's start (on its own line, or right
// after the last record's line end), as old systems write one. Text after
// that mark, or a file in UTF-8: the refusal; else empty.
QString PreparaBytesDOS(QByteArray& bytes);

namespace dos {

// (column, SQL literal)
using TValores = QList<QPair<QString, QString>>;

struct TLlave {
    QString codigo, atributo1, atributo2;
};
// An article key (the trimmed 15 characters) split by the configured widths.
TLlave Llave(const QString& texto);

QString Donde(const TValores& llave);
bool Hay(TCorrida& c, const QString& tabla, const TValores& llave);
// The first row of a select (the date prefix in front); false when none.
bool Fila(TCorrida& c, const QString& sql, QVariantList& fila);
// Updates the row of the key when it exists, else inserts key + fields.
bool Graba(TCorrida& c, const QString& tabla, const TValores& llave, const TValores& campos, bool existe);

QString SiVacio(const QString& t, const char* omision);

// The department of that code, read once a file.
TDepartamentoDOS Departamento(TArchivoDOS& a, const QString& codigo);
// The refusal of an article row whose taxes do not match its department
// (read once a file); empty when they do.
QString ValidaImpuestos(TArchivoDOS& a, const QString& iva, const QString& ieps, const QString& categoria1);

} // namespace dos
} // namespace importa
