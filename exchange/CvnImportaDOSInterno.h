#pragma once
// Shared by the sources of the old-system import only.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include "exchange/CvnImportaInterno.h"

namespace importa {

// One old-system file being read.
struct TArchivoDOS {
    TCorrida& c;
    QString archivo;
    QString linea;          // the record being applied
    QChar operacion;        // '1' add, '3' change, '2' delete
    int lineas = 0;         // read, header and blank lines included
    int actualizados = 0;
    bool Borra() const { return operacion == QLatin1Char('2'); }
};

void AplicaRegistroDOS(TArchivoDOS& a, QChar registro);
// The width rule of an old-system line whose layout reads columns up to
// `maximo` and needs at least `minimo`: a control character (a tab moves
// the columns after it), longer than its layout, or short
// of it and ending in a blank (cut, not stripped), or ending inside one of
// its amounts (start, length): the refusal naming the line; else empty, and
// its missing columns read as blanks.
QString AnchoLineaDOS(const QString& linea, int numero, int minimo, int maximo, const QList<QPair<int, int>>& importes);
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

} // namespace dos
} // namespace importa
