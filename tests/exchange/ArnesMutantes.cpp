/*
 * Makes damaged and harmless variants of a valid file, imports each one and decides from the
 * database contents whether the reader behaved. Genera, GeneraBinario, GeneraLibro, GeneraPausas
 * and Honestos produce the variants; Arnes::Corre imports them and keeps the count. Corre first
 * copies the tables and takes two photos, one before and one after the valid file, and Juzga
 * compares the photo of each variant with both. After an import that changed something the tables
 * are put back from the copy, so each variant starts from the same rows. That order matters: a
 * photo taken after the restore would show nothing.
 */
#include "tests/exchange/ArnesMutantes.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

#include "platform/data/Connection.h"
#include "platform/data/Cursor.h"
#include "platform/files/Encoding.h"
#include "platform/files/Zip.h"

namespace test::mutantes {

namespace {

// Stands both for a null column and, in Juzga, for a row that is not there, so the two compare as
// equal. It differs from the empty string, so a null turned into an empty text shows as a change.
const QString kNada = QStringLiteral("∅");

// Takes positions from 0 and writes them from 1: Donde(2, 0) gives "línea 3, columna 1". Corre
// reads the line number back out of this text with a pattern, so the words at its start cannot
// change on their own.
QString Donde(int linea, int columna)
{
    return QStringLiteral("línea %1, columna %2").arg(linea + 1).arg(columna + 1);
}

// An empty list gives no bytes even with saltoFinal, so a file that lost its one line is an empty
// file and not a lone line end.
QByteArray Une(const QStringList& lineas, bool saltoFinal)
{
    QString t = lineas.join(QStringLiteral("\r\n"));
    if (saltoFinal && !lineas.isEmpty())
        t += QStringLiteral("\r\n");
    return files::ToWindows1252(t);
}

// Runs of characters that are not blanks (a fixed-column field), as
// (start, length).
QList<QPair<int, int>> Corridas(const QString& l, const std::function<bool(QChar)>& dentro)
{
    // dentro decides what belongs to a run, so callers also look for blanks, digits or letters.
    // For "AB  C" and non-blanks the result is (0, 2) and (4, 1). Runs come from left to right and
    // do not overlap.
    QList<QPair<int, int>> r;
    for (int i = 0; i < l.size();) {
        if (!dentro(l[i])) {
            ++i;
            continue;
        }
        int j = i;
        while (j < l.size() && dentro(l[j]))
            ++j;
        r.append({i, j - i});
        i = j;
    }
    return r;
}

// Accepts unsigned figures such as "12", "12." and "12.5", but not "-1", ".5" or an empty text.
// The generators put a minus only into such figures, so no field ends up with two signs.
bool EsNumero(const QString& t)
{
    static const QRegularExpression numero(QStringLiteral("^\\d+(\\.\\d*)?$"));
    return numero.match(t).hasMatch();
}

// Asks whether a message gives some line number at all, with or without the accent and with up to
// twelve other characters before the digits. NombraEstaLinea is the stricter form, for one given
// line.
bool NombraLinea(const QString& mensajes)
{
    static const QRegularExpression linea(QStringLiteral("(l[ií]nea|rengl[oó]n)\\D{0,12}\\d+"),
                                          QRegularExpression::CaseInsensitiveOption);
    return linea.match(mensajes).hasMatch();
}

// The numbers the fields of a separated text hold.
QList<double> Literales(const QByteArray& bytes, QChar separador)
{
    QList<double> r;
    // UTF-8 is tried first because a wrong guess shows: an Ñ in Windows-1252 is the byte D1, which
    // followed by a plain letter is not valid UTF-8 and decodes to the replacement character. The
    // text is then decoded again as Windows-1252.
    QString texto = QString::fromUtf8(bytes);
    if (texto.contains(QChar::ReplacementCharacter))
        texto = files::FromWindows1252(bytes);
    // Splitting on runs of CR and LF copes with the three kinds of line end, mixed ones too, and
    // with blank lines.
    for (const QString& linea : texto.split(QRegularExpression(QStringLiteral("[\r\n]+")))) {
        for (QString campo : linea.split(separador)) {
            campo = campo.trimmed();
            // One pair of enclosing quotes is dropped, so "12.50" in quotes counts as 12.5. What
            // does not convert is left out, while signed figures stay.
            if (campo.startsWith('"') && campo.endsWith('"') && campo.size() >= 2)
                campo = campo.mid(1, campo.size() - 2);
            bool ok = false;
            const double v = campo.toDouble(&ok);
            if (ok)
                r << v;
        }
    }
    return r;
}

// Whether the messages name line `linea` (1-based) itself.
bool NombraEstaLinea(const QString& mensajes, int linea)
{
    // "línea 3", or a list of the blank lines skipped ("Líneas en blanco
    // omitidas: 2, 4")
    const QString n = QString::number(linea);
    const QRegularExpression x(QStringLiteral("(l[ií]nea|rengl[oó]n)\\D{0,3}") + n + QStringLiteral("(?!\\d)"),
                               QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression lista(QStringLiteral("en blanco[^\\n\\d]{0,20}(\\d+, )*") + n + QStringLiteral("(?!\\d)"),
                                   QRegularExpression::CaseInsensitiveOption);
    return x.match(mensajes).hasMatch() || lista.match(mensajes).hasMatch();
}

// Per table, the control characters its rows hold (but the tab) and its
// fields that are one lower-case letter: what no reader stores from a file
// (a form feed inside a description, a flag 's' no till reads as 'S').
QMap<QString, QPair<int, int>> Rarezas(const QMap<QString, QString>& tablas)
{
    // The pair holds the control characters first and the lower-case letters second, the order in
    // which Juzga reads it. The input is the joined text of a photo, with rows parted by line
    // feeds and columns by bars, which is why a line feed is not counted.
    QMap<QString, QPair<int, int>> r;
    for (auto it = tablas.cbegin(); it != tablas.cend(); ++it) {
        int controles = 0, minusculas = 0;
        for (const QChar ch : it.value())
            if (ch.unicode() < 32 && ch != QLatin1Char('\n') && ch != QLatin1Char('\t'))
                ++controles;
        for (const QString& fila : it.value().split(QLatin1Char('\n')))
            for (const QString& campo : fila.split(QLatin1Char('|')))
                if (campo.size() == 1 && campo[0] >= QLatin1Char('a') && campo[0] <= QLatin1Char('z'))
                    ++minusculas;
        r[it.key()] = {controles, minusculas};
    }
    return r;
}

// Unlike EsNumero it takes signs and exponents. On failure v becomes 0, so callers look at the
// result before they use it.
bool Numero(const QString& t, double& v)
{
    bool ok = false;
    v = t.toDouble(&ok);
    return ok;
}

} // namespace

// The reference form of a text: Genera and Honestos drop a variant whose bytes equal it.
QByteArray Bytes(const Texto& texto)
{
    return Une(texto.lineas, texto.saltoFinal);
}

namespace {

using Agrega = std::function<void(const QString& clase, const QString& donde, const QByteArray& bytes)>;
using ConLinea = std::function<void(const QString& clase, const QString& donde, int linea, const QString& nueva)>;

// What an editor, a transfer or a careless sender does to a text file: a
// byte-order mark in front; every line ended by a lone CR, or the three
// line ends mixed; a NUL byte inside a line; a tab inside a fixed-column
// field (over its first blank, or inside its characters); a minus over the
// first digit of an amount or quantity, whatever that digit is.
void ClasesDeOrillas(const Texto& texto, const Agrega& agrega, const ConLinea& conLinea)
{
    // agrega adds a whole file and conLinea a file with one line swapped; both belong to Genera,
    // which discards bytes it has already produced.
    const QStringList& L = texto.lineas;
    // A null separator means fixed columns; otherwise fields are split at it. The same test
    // chooses the branch throughout the generators.
    const bool fija = texto.separador.isNull();
    const QByteArray valido = Bytes(texto);
    // The mark alone is put in front: the text behind it stays in Windows-1252, so the mark
    // announces an encoding the bytes do not have.
    agrega(QStringLiteral("marca"), QStringLiteral("UTF-8"), QByteArray("\xEF\xBB\xBF") + valido);
    agrega(QStringLiteral("marca"), QStringLiteral("UTF-16"), QByteArray("\xFF\xFE") + valido);

    QString cr = L.join(QLatin1Char('\r'));
    if (texto.saltoFinal && !L.isEmpty())
        cr += QLatin1Char('\r');
    agrega(QStringLiteral("solo_cr"), QStringLiteral("todas las líneas"), files::ToWindows1252(cr));
    static const char* const saltos[] = {"\r\n", "\n", "\r"};
    // Three files, each starting the rotation at another line end. From 0 the lines end in CR LF,
    // LF, CR and again CR LF; from 1 in LF, CR, CR LF. The last line gets an end only where the
    // valid text has one.
    for (int inicio = 0; inicio < 3; ++inicio) {
        QString mezcla;
        for (int i = 0; i < L.size(); ++i)
            if (i + 1 < L.size() || texto.saltoFinal)
                mezcla += L[i] + QLatin1String(saltos[(inicio + i) % 3]);
            else
                mezcla += L[i];
        agrega(QStringLiteral("saltos_mezclados"), QStringLiteral("desde %1").arg(inicio), files::ToWindows1252(mezcla));
    }

    for (int i = 0; i < L.size(); ++i) {
        const QString& l = L[i];
        const int medio = int(l.size() / 2);
        // The NUL is inserted, not written over a character, so the second half of the line also
        // moves on by one column.
        conLinea(QStringLiteral("nulo"), Donde(i, medio), i, QString(l).insert(medio, QChar(0)));
        if (fija) {
            // A run of blanks that reaches the end of the line is passed over, since it stands
            // before no field.
            for (const auto& [desde, largo] : Corridas(l, [](QChar ch) { return ch == QLatin1Char(' '); }))
                if (desde + largo < l.size())
                    conLinea(QStringLiteral("tabulador"), Donde(i, desde), i,
                             QString(l).replace(desde, 1, QLatin1Char('\t')));
            // The middle character is replaced and the width stays: in "ABCD" the C becomes the
            // tab.
            for (const auto& [desde, largo] : Corridas(l, [](QChar ch) { return ch != QLatin1Char(' '); }))
                if (largo > 1)
                    conLinea(QStringLiteral("tabulador"), Donde(i, desde + largo / 2), i,
                             QString(l).replace(desde + largo / 2, 1, QLatin1Char('\t')));
            // Each run of digits counts by itself, so "12.50" gives both "-2.50" and "12.-0".
            // Single digits are left alone, as they would become a bare minus.
            for (const auto& [desde, largo] : Corridas(l, [](QChar ch) { return ch.isDigit(); }))
                if (largo >= 2)
                    conLinea(QStringLiteral("menos_cifra"), Donde(i, desde), i,
                             QString(l).replace(desde, 1, QLatin1Char('-')));
        } else {
            const QStringList campos = l.split(texto.separador);
            for (int k = 0; k < campos.size(); ++k) {
                // The field must be a plain figure once trimmed, so quoted figures are not touched
                // here. The minus takes the place of the first digit: 150 becomes -50, another
                // amount and not just another sign.
                const qsizetype d = campos[k].indexOf(QRegularExpression(QStringLiteral("\\d")));
                if (d < 0 || !EsNumero(campos[k].trimmed()))
                    continue;
                QStringList m = campos;
                m[k][d] = QLatin1Char('-');
                conLinea(QStringLiteral("menos_cifra"), QStringLiteral("línea %1, campo %2").arg(i + 1).arg(k + 1), i,
                         m.join(texto.separador));
            }
        }
    }
}

// What a hand or a tool does to the letters and records: a record's
// operation written as another one, a capital written in lower case, a
// form feed, vertical tab or SUB in the middle of a text, a record (not
// the first line) replaced by blanks of its width.
void ClasesDeRegistros(const Texto& texto, const ConLinea& conLinea)
{
    const QStringList& L = texto.lineas;
    const bool fija = texto.separador.isNull();
    // A negative operacion means the records carry no operation, and this part is skipped.
    if (texto.operacion >= 0) {
        const QString todas = texto.opIgual + texto.opBorra + texto.opNada;
        // a character that is no operation: another digit or letter, a blank
        const QString ninguna = fija ? QStringLiteral("05X ") : QStringLiteral("CX");
        for (int i = 0; i < L.size(); ++i) {
            // In fixed columns the operation stands at index operacion, counted from 0; in
            // separated text it is the first field, which must be a single character for the line
            // to count.
            const qsizetype c = fija ? texto.operacion : 0;
            const QString campo = fija ? L[i].mid(c, 1) : L[i].section(texto.separador, 0, 0);
            // Lines with something else in that place, such as a heading, are left as they are.
            if (campo.size() != 1 || !todas.contains(campo))
                continue;
            for (const QChar otra : todas + ninguna) {
                if (otra == campo[0])
                    continue;
                // The class says what the new operation does, because Corre judges by it. With
                // opIgual "13", a 1 turned into 3 is operacion_igual; a delete turned into 1 is
                // operacion_otra, since the record now does something different.
                const QString clase = texto.opIgual.contains(otra)   ? (texto.opIgual.contains(campo) ? "operacion_igual" : "operacion_otra")
                                      : texto.opBorra.contains(otra) ? "operacion_borra"
                                      : texto.opNada.contains(otra)  ? "operacion_nada"
                                                                      : "operacion_otra";
                QString m = L[i];
                m[c] = otra;
                conLinea(clase, Donde(i, int(c)), i, m);
            }
        }
    }
    for (int i = 0; i < L.size(); ++i) {
        const QString& l = L[i];
        // One variant for each capital from A to Z; accented ones are left to the name classes in
        // Genera.
        for (int c = 0; c < l.size(); ++c)
            if (l[c] >= QLatin1Char('A') && l[c] <= QLatin1Char('Z'))
                conLinea(QStringLiteral("minuscula"), Donde(i, c), i, QString(l).replace(c, 1, l[c].toLower()));
        // the middle of each run of three letters or more, replaced (fixed
        // columns keep their width)
        for (const auto& [desde, largo] : Corridas(l, [](QChar ch) { return ch.isLetter(); }))
            if (largo >= 3)
                for (const QChar control : {QChar(0x0C), QChar(0x0B), QChar(0x1A)})
                    conLinea(QStringLiteral("control_en_texto"), Donde(i, desde + largo / 2), i,
                             QString(l).replace(desde + largo / 2, 1, control));
        // The first line is kept because this class is about a record lost among others. The
        // blanks keep the length of the line, so a check of the width alone does not notice.
        if (i > 0 && !l.trimmed().isEmpty())
            conLinea(QStringLiteral("registro_en_blanco"), QStringLiteral("línea %1").arg(i + 1), i,
                     QString(l.size(), QLatin1Char(' ')));
    }
}

} // namespace

// The classes come in a fixed order, which matters twice: bytes that two classes would give are
// filed under the first, and Muestra picks by position. The valid bytes count as seen from the
// start, so no variant equals the valid file.
QList<Mutante> Genera(const Texto& texto)
{
    const QByteArray valido = Bytes(texto);
    const QStringList& L = texto.lineas;
    const bool fija = texto.separador.isNull();
    QList<Mutante> r;
    QSet<QByteArray> vistos{valido};
    const auto agrega = [&](const QString& clase, const QString& donde, const QByteArray& bytes) {
        // Repeats are common: deleting either A of "AA" gives the same file. Each distinct file is
        // imported once.
        if (vistos.contains(bytes))
            return;
        vistos.insert(bytes);
        r.append({clase, donde, bytes});
    };
    const auto conLinea = [&](const QString& clase, const QString& donde, int i, const QString& nueva) {
        QStringList m = L;
        m[i] = nueva;
        agrega(clase, donde, Une(m, texto.saltoFinal));
    };

    // Starts at 0, the empty file, and stops one byte before the whole. Cuts inside a CR LF pair
    // are among them.
    for (int corte = 0; corte < valido.size(); ++corte)
        agrega(QStringLiteral("corte"), QStringLiteral("byte %1").arg(corte), valido.left(corte));

    for (int i = 0; i < L.size(); ++i) {
        const QString& l = L[i];
        // Runs one past the last character so that insertions at the end of the line are tried
        // too; deleting and doubling need a character to work on.
        for (int c = 0; c <= l.size(); ++c) {
            if (c < l.size()) {
                conLinea(QStringLiteral("borra"), Donde(i, c), i, QString(l).remove(c, 1));
                conLinea(QStringLiteral("duplica"), Donde(i, c), i, QString(l).insert(c, l[c]));
            }
            conLinea(QStringLiteral("inserta_digito"), Donde(i, c), i, QString(l).insert(c, QLatin1Char('7')));
            conLinea(QStringLiteral("inserta_letra"), Donde(i, c), i, QString(l).insert(c, QLatin1Char('X')));
            conLinea(QStringLiteral("inserta_blanco"), Donde(i, c), i, QString(l).insert(c, QLatin1Char(' ')));
        }
    }

    // A column lost or put in together with what else changes a whole file
    // of fixed columns: its trailing blanks stripped (a line one column
    // short then no longer shows by its width), or its lines ended by a
    // lone CR.
    if (fija)
        for (int i = 0; i < L.size(); ++i)
            for (int c = 0; c < L[i].size(); ++c)
                for (const auto& [clase, nueva] :
                     {std::pair{QStringLiteral("borra"), QString(L[i]).remove(c, 1)},
                      std::pair{QStringLiteral("inserta"), QString(L[i]).insert(c, QLatin1Char('7'))}}) {
                    // m is the file with one column lost or gained in line i. Four files are
                    // written from it: blanks stripped with CR LF, lone CR, lone LF, and stripped
                    // behind a UTF-8 mark. The class names join both changes, as in
                    // borra_sin_blancos, so they are counted apart from the single ones.
                    QStringList m = L;
                    m[i] = nueva;
                    QStringList recortadas;
                    for (QString l : std::as_const(m)) {
                        while (l.endsWith(QLatin1Char(' ')))
                            l.chop(1);
                        recortadas << l;
                    }
                    agrega(clase + QStringLiteral("_sin_blancos"), Donde(i, c), Une(recortadas, texto.saltoFinal));
                    QString cr = m.join(QLatin1Char('\r'));
                    if (texto.saltoFinal)
                        cr += QLatin1Char('\r');
                    agrega(clase + QStringLiteral("_solo_cr"), Donde(i, c), files::ToWindows1252(cr));
                    QString lf = m.join(QLatin1Char('\n'));
                    if (texto.saltoFinal)
                        lf += QLatin1Char('\n');
                    agrega(clase + QStringLiteral("_solo_lf"), Donde(i, c), files::ToWindows1252(lf));
                    agrega(clase + QStringLiteral("_marca_sin_blancos"), Donde(i, c),
                           QByteArray("\xEF\xBB\xBF") + Une(recortadas, texto.saltoFinal));
                }

    for (int i = 0; i < L.size(); ++i) {
        // The copy stands right after its original. Removing the line of a one-line file gives an
        // empty file, which the cut at byte 0 has already added.
        QStringList doble = L, sin = L;
        doble.insert(i, L[i]);
        sin.removeAt(i);
        agrega(QStringLiteral("linea_doble"), QStringLiteral("línea %1").arg(i + 1), Une(doble, texto.saltoFinal));
        agrega(QStringLiteral("linea_quitada"), QStringLiteral("línea %1").arg(i + 1), Une(sin, texto.saltoFinal));
    }

    const auto recorta = [](QString l) {
        while (l.endsWith(QLatin1Char(' ')))
            l.chop(1);
        return l;
    };
    QStringList recortadas;
    for (const QString& l : L)
        recortadas << recorta(l);
    agrega(QStringLiteral("sin_blancos_finales"), QStringLiteral("todas las líneas"), Une(recortadas, texto.saltoFinal));
    // the stripped file cut at every byte; the whole file sent twice in
    // one; its lines ended by a lone LF
    const QByteArray sinBlancos = Une(recortadas, texto.saltoFinal);
    // Once the padding is gone these cuts give line lengths that a cut of the padded file does
    // not.
    for (int corte = 0; corte < sinBlancos.size(); ++corte)
        agrega(QStringLiteral("corte_sin_blancos"), QStringLiteral("byte %1").arg(corte), sinBlancos.left(corte));
    // If the valid text has no final line end, its last record and the first of the second copy
    // run together into one line.
    agrega(QStringLiteral("archivo_doble"), QStringLiteral("todo el archivo"), valido + valido);
    {
        QString lf = L.join(QLatin1Char('\n'));
        if (texto.saltoFinal && !L.isEmpty())
            lf += QLatin1Char('\n');
        agrega(QStringLiteral("solo_lf"), QStringLiteral("todas las líneas"), files::ToWindows1252(lf));
    }
    for (int i = 0; i < L.size(); ++i)
        conLinea(QStringLiteral("sin_blancos_finales"), QStringLiteral("línea %1").arg(i + 1), i, recorta(L[i]));

    for (int i = 0; i < L.size(); ++i) {
        const QString& l = L[i];
        if (fija) {
            // The field is overwritten with as many blanks, so the fields after it keep their
            // columns.
            for (const auto& [desde, largo] : Corridas(l, [](QChar ch) { return ch != QLatin1Char(' '); }))
                conLinea(QStringLiteral("campo_vacio"), Donde(i, desde), i,
                         QString(l).replace(desde, largo, QString(largo, QLatin1Char(' '))));
            // a minus before each amount, in the blank before it or over a
            // leading zero, else pushing the line on
            for (const auto& [desde, largo] :
                 Corridas(l, [](QChar ch) { return ch.isDigit() || ch == QLatin1Char('.'); })) {
                if (largo < 2)
                    continue;
                // Three ways to place the minus: " 150" becomes "-150" by using the blank; "A0150"
                // becomes "A-150" by using the zero; "A150" becomes "A-150" by insertion, which
                // moves the rest of the line one column on.
                QString m = l;
                if (desde > 0 && l[desde - 1] == QLatin1Char(' '))
                    m[desde - 1] = QLatin1Char('-');
                else if (l[desde] == QLatin1Char('0'))
                    m[desde] = QLatin1Char('-');
                else
                    m.insert(desde, QLatin1Char('-'));
                conLinea(QStringLiteral("menos"), Donde(i, desde), i, m);
            }
        } else {
            const QStringList campos = l.split(texto.separador);
            for (int k = 0; k < campos.size(); ++k) {
                QStringList m = campos;
                m[k].clear();
                conLinea(QStringLiteral("campo_vacio"), QStringLiteral("línea %1, campo %2").arg(i + 1).arg(k + 1), i,
                         m.join(texto.separador));
                // The quotes are taken off just for the test of the figure; the field itself keeps
                // them.
                QString limpio = campos[k].trimmed();
                if (limpio.startsWith('"') && limpio.endsWith('"') && limpio.size() >= 2)
                    limpio = limpio.mid(1, limpio.size() - 2);
                if (EsNumero(limpio)) {
                    // m[k] was emptied for the case above, so it gets its text back first. The
                    // minus goes in front of the digits, within any quotes: "12.5" in quotes
                    // becomes "-12.5" in quotes.
                    m[k] = campos[k];
                    m[k].insert(campos[k].indexOf(limpio), QLatin1Char('-'));
                    conLinea(QStringLiteral("menos"), QStringLiteral("línea %1, campo %2").arg(i + 1).arg(k + 1), i,
                             m.join(texto.separador));
                }
            }
        }
    }

    QString todo = L.join(QStringLiteral("\r\n"));
    if (texto.saltoFinal && !L.isEmpty())
        todo += QStringLiteral("\r\n");
    // With plain ASCII text these bytes equal the valid file and the variant is dropped; it
    // appears when some character lies beyond ASCII.
    agrega(QStringLiteral("utf8"), QStringLiteral("todo el archivo"), todo.toUtf8());

    // In Windows-1252 the four characters below are the bytes A0, 93, AE and BD, which UTF-8 uses
    // to continue a sequence. After an Ñ, byte D1, they make a pair such as D1 A0 that is also
    // valid UTF-8, so a reader that guesses the encoding can take two characters for one.
    static const QString capitales = QStringLiteral("ÁÉÍÓÚÑÜÀÈÌÒÙ");
    const struct {
        const char* clase;
        QChar ch;
    } raros[] = {{"nombre_nbsp", QChar(0x00A0)}, {"nombre_comilla", QChar(0x201C)},
                 {"nombre_registrado", QChar(0x00AE)}, {"nombre_medio", QChar(0x00BD)}};
    for (int i = 0; i < L.size(); ++i)
        for (int c = 0; c < L[i].size(); ++c)
            if (capitales.contains(L[i][c]))
                for (const auto& raro : raros) {
                    QString m = L[i];
                    // Fixed columns have the next character overwritten to keep the width;
                    // separated text, or the end of a line, takes an insertion.
                    if (fija && c + 1 < m.size())
                        m[c + 1] = raro.ch;
                    else
                        m.insert(c + 1, raro.ch);
                    conLinea(QString::fromUtf8(raro.clase), Donde(i, c + 1), i, m);
                }
    // These run last and share agrega and the list of seen bytes, so a file the earlier classes
    // made is not added again.
    ClasesDeOrillas(texto, agrega, conLinea);
    ClasesDeRegistros(texto, conLinea);
    return r;
}

QList<Mutante> GeneraBinario(const QByteArray& bytes)
{
    QList<Mutante> r;
    QSet<QByteArray> vistos{bytes};
    const auto agrega = [&](const QString& clase, int i, const QByteArray& b) {
        if (vistos.contains(b))
            return;
        vistos.insert(b);
        r.append({clase, QStringLiteral("byte %1").arg(i), b, true});
    };
    // Unlike the changes below, the cuts are made at every byte.
    for (int i = 0; i < bytes.size(); ++i)
        agrega(QStringLiteral("corte"), i, bytes.left(i));
    // at some 300 offsets spread over the file: a compressed part fails its
    // check wherever it is touched
    const int paso = std::max<int>(1, int(bytes.size() / 300));
    for (int i = 0; i < bytes.size(); i += paso) {
        agrega(QStringLiteral("borra"), i, QByteArray(bytes).remove(i, 1));
        agrega(QStringLiteral("duplica"), i, QByteArray(bytes).insert(i, bytes[i]));
        for (const char c : {'\0', '\xFF', 'A'})
            agrega(QStringLiteral("inserta"), i, QByteArray(bytes).insert(i, c));
    }
    return r;
}

// --- the parts of a workbook --------------------------------------------------------------

QList<Mutante> GeneraLibro(const QByteArray& xlsx)
{
    // Takes the book apart into its zip entries, alters one of them at a time and packs a complete
    // book again, so the zip itself stays sound and the damage lies in the XML. If the valid book
    // cannot be opened the test fails and the list comes back empty.
    QList<Mutante> r;
    QTemporaryDir dir;
    const QString origen = dir.filePath(QStringLiteral("valido.xlsx"));
    QString error;
    auto guarda = [](const QString& ruta, const QByteArray& bytes) {
        QFile f(ruta);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    };
    QStringList nombres;
    if (!guarda(origen, xlsx) || !files::ZipEntryNames(origen, nombres, error)) {
        ADD_FAILURE() << "el libro válido no se pudo abrir: " << error.toStdString();
        return r;
    }
    // Entries keep the order of the original archive, and agrega packs them in that order.
    QList<QPair<QString, QByteArray>> partes;
    for (const QString& n : std::as_const(nombres)) {
        QByteArray b;
        if (!files::ReadZipEntry(origen, n, b, error)) {
            ADD_FAILURE() << error.toStdString();
            return r;
        }
        partes.append({n, b});
    }
    QSet<QByteArray> vistos{xlsx};
    // the book with `parte` holding `nuevo`
    auto agrega = [&](const QString& clase, const QString& donde, const QString& parte, const QByteArray& nuevo) {
        // All parts are written out on each call because CreateZip takes files and not bytes. The
        // names parte0, parte1 and so on are reused, and the previous mutante.xlsx is removed
        // before packing.
        QList<files::ZipSource> fuentes;
        for (int i = 0; i < partes.size(); ++i) {
            const QString ruta = dir.filePath(QStringLiteral("parte%1").arg(i));
            guarda(ruta, partes[i].first == parte ? nuevo : partes[i].second);
            fuentes.append({ruta, partes[i].first});
        }
        const QString salida = dir.filePath(QStringLiteral("mutante.xlsx"));
        QFile::remove(salida);
        QFile f(salida);
        if (!files::CreateZip(salida, fuentes, error) || !f.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << error.toStdString();
            return;
        }
        const QByteArray bytes = f.readAll();
        if (vistos.contains(bytes))
            return;
        vistos.insert(bytes);
        r.append({clase, parte + QStringLiteral(", ") + donde, bytes, true});
    };
    const auto xml = [](const QString& n) { return n.endsWith(QLatin1String(".xml")) || n.endsWith(QLatin1String(".rels")); };

    // Number of shared strings. Cells point to them from 0, so the valid indexes are 0 to cadenas
    // - 1; it stays 0 when the book has no such part.
    qsizetype cadenas = 0;
    for (const auto& [nombre, bytes] : std::as_const(partes))
        if (nombre == QLatin1String("xl/sharedStrings.xml"))
            cadenas = bytes.count("<si>");

    for (const auto& [nombre, bytes] : std::as_const(partes)) {
        if (!xml(nombre))
            continue;
        // in UTF-16, its declaration saying so
        const QString texto = QString::fromUtf8(bytes).replace(QStringLiteral("encoding=\"UTF-8\""),
                                                                QStringLiteral("encoding=\"UTF-16\""));
        const QByteArray utf16 = QStringEncoder(QStringEncoder::Utf16LE).encode(texto);
        // Both variants declare UTF-16 and are encoded in it; the first carries the FF FE mark and
        // the second leaves the declaration as the one hint, itself written in two-byte units.
        agrega(QStringLiteral("utf16"), QStringLiteral("todo el archivo"), nombre, QByteArray("\xFF\xFE") + utf16);
        agrega(QStringLiteral("utf16_sin_marca"), QStringLiteral("todo el archivo"), nombre, utf16);
        // a DTD after the declaration
        const qsizetype fin = bytes.startsWith("<?xml") ? bytes.indexOf("?>") + 2 : 0;
        agrega(QStringLiteral("dtd"), QStringLiteral("línea 1"), nombre,
               QByteArray(bytes).insert(fin, "<!DOCTYPE raiz [<!ENTITY e \"x\">]>"));
        if (nombre == QLatin1String("xl/sharedStrings.xml")) {
            // an entity that stands for the first text: read, it is the valid book
            const qsizetype t = bytes.indexOf("<t>"), hasta = bytes.indexOf("</t>", t);
            if (t >= 0 && hasta > t) {
                QByteArray m = bytes;
                const QByteArray valor = m.mid(t + 3, hasta - t - 3);
                // The text further on is replaced first and the DTD inserted at fin afterwards;
                // the other way round t would no longer point at the text.
                m.replace(t + 3, valor.size(), "&e;");
                m.insert(fin, "<!DOCTYPE sst [<!ENTITY e \"" + valor + "\">]>");
                agrega(QStringLiteral("dtd"), QStringLiteral("primera cadena"), nombre, m);
            }
        }
    }

    // each sheet preceded by another's entry under its name
    for (const auto& [nombre, bytes] : std::as_const(partes)) {
        if (nombre != QLatin1String("xl/workbook.xml"))
            continue;
        static const QRegularExpression hoja(QStringLiteral("<sheet [^>]*/>"));
        static const QRegularExpression nombreHoja(QStringLiteral("name=\"[^\"]*\""));
        const QString texto = QString::fromUtf8(bytes);
        QList<QRegularExpressionMatch> hojas;
        for (auto it = hoja.globalMatch(texto); it.hasNext();)
            hojas << it.next();
        // Needs two sheets or more. Each sheet is paired with the next and the last with the
        // first, so with three sheets the third borrows the entry of the first.
        for (int i = 0; hojas.size() > 1 && i < hojas.size(); ++i) {
            const QRegularExpressionMatch& otra = hojas[(i + 1) % hojas.size()];
            QString entrada = otra.captured(0);
            // The borrowed entry keeps its other attributes and takes the name of sheet i. Placed
            // before the true entry, it makes the first match by name lead to the other sheet.
            entrada.replace(nombreHoja, nombreHoja.match(hojas[i].captured(0)).captured(0));
            agrega(QStringLiteral("hoja_duplicada"), nombreHoja.match(hojas[i].captured(0)).captured(0), nombre,
                   QString(texto).insert(hojas[i].capturedStart(0), entrada).toUtf8());
        }
    }

    // the cells of every sheet
    static const QRegularExpression celda(QStringLiteral("<c r=\"([A-Z]+[0-9]+)\"([^>/]*)><v>([^<]*)</v></c>"));
    for (const auto& [nombre, bytes] : std::as_const(partes)) {
        if (!nombre.startsWith(QLatin1String("xl/worksheets/")) || !nombre.endsWith(QLatin1String(".xml")))
            continue;
        const QString texto = QString::fromUtf8(bytes);
        // The pattern takes cells that hold a lone value and have r as their first attribute;
        // empty cells and those with a formula are passed over. It captures the reference, the
        // other attributes and the value.
        for (auto it = celda.globalMatch(texto); it.hasNext();) {
            const QRegularExpressionMatch c = it.next();
            const QString donde = QStringLiteral("celda ") + c.captured(1);
            // With t="s" the value is an index into the shared strings and not a figure, so the
            // changes below treat the two kinds apart.
            const bool compartida = c.captured(2).contains(QLatin1String("t=\"s\""));
            const qint64 valor = c.captured(3).toLongLong();
            // written twice, the second with another value
            const QString otro = compartida ? QString::number(cadenas > 1 ? (valor + 1) % cadenas : valor)
                                            : QString::number(c.captured(3).toDouble() * 10 + 1);
            // The second value comes from otro. With 5 strings, index 4 wraps round to 0 and stays
            // valid; a figure of 12.5 becomes 126. A book with a single string repeats the same
            // index.
            QString doble = c.captured(0);
            // The offsets in c count from the start of the sheet, so the start of the cell is
            // subtracted to find the value within the cell.
            doble.replace(c.capturedStart(3) - c.capturedStart(0), c.capturedLength(3), otro);
            agrega(QStringLiteral("celda_duplicada"), donde, nombre,
                   QString(texto).insert(c.capturedEnd(0), doble).toUtf8());
            // The index cadenas is one past the last string: with 5 strings the valid ones are 0
            // to 4 and the cell asks for 5.
            if (compartida)
                agrega(QStringLiteral("cadena_fuera"), donde, nombre,
                       QString(texto).replace(c.capturedStart(3), c.capturedLength(3), QString::number(cadenas)).toUtf8());
            // a formula whose value the book does not carry
            QString formula = c.captured(0);
            formula.replace(QStringLiteral("<v>") + c.captured(3) + QStringLiteral("</v>"), QStringLiteral("<f>1+1</f>"));
            agrega(QStringLiteral("formula_sin_valor"), donde, nombre,
                   QString(texto).replace(c.capturedStart(0), c.capturedLength(0), formula).toUtf8());
            // its reference naming the next row, or a row past the sheet
            static const QRegularExpression partes(QStringLiteral("([A-Z]+)([0-9]+)"));
            const QRegularExpressionMatch ref = partes.match(c.captured(1));
            // A sheet has 1048576 rows at most, so the second number is the first one outside it.
            // The column letters and the enclosing row element stay, so the cell contradicts the
            // row it is in.
            for (const QString& fila : {QString::number(ref.captured(2).toLongLong() + 1), QStringLiteral("1048577")})
                agrega(QStringLiteral("celda_otro_renglon"), donde + QStringLiteral(" como ") + ref.captured(1) + fila,
                       nombre,
                       QString(texto).replace(c.capturedStart(1), c.capturedLength(1), ref.captured(1) + fila).toUtf8());
            // a figure written as a logical value (TRUE)
            if (!compartida && !c.captured(2).contains(QLatin1String("t=\""))) {
                // Restricted to cells without a type, whose value is a figure; the value becomes
                // 1, which a logical cell reads as TRUE.
                QString logica = c.captured(0);
                logica.replace(QStringLiteral("<v>") + c.captured(3) + QStringLiteral("</v>"),
                               QStringLiteral("<v>1</v>"));
                // Six characters come before the reference and one quote after it, so the new
                // attribute goes in at 7 plus its length: index 10 for B12.
                logica.insert(7 + c.capturedLength(1), QStringLiteral(" t=\"b\""));
                agrega(QStringLiteral("celda_logica"), donde, nombre,
                       QString(texto).replace(c.capturedStart(0), c.capturedLength(0), logica).toUtf8());
            }
        }
        // between the rows: comments and an element no reader knows, which
        // the book is read past as it is without them
        static const QRegularExpression fila(QStringLiteral("</row>"));
        for (auto it = fila.globalMatch(texto); it.hasNext();) {
            const QRegularExpressionMatch f = it.next();
            const QString donde = QStringLiteral("tras el byte %1").arg(f.capturedEnd(0));
            agrega(QStringLiteral("relleno_entre_renglones"), donde + QStringLiteral(", comentario"), nombre,
                   QString(texto).insert(f.capturedEnd(0), QStringLiteral("<!-- ") + QString(2000, u'x') + QStringLiteral(" -->")).toUtf8());
            agrega(QStringLiteral("relleno_entre_renglones"), donde + QStringLiteral(", elemento"), nombre,
                   QString(texto).insert(f.capturedEnd(0), QStringLiteral("<relleno a=\"1\"><b>") + QString(2000, u'y')
                                                                 + QStringLiteral("</b></relleno>")).toUtf8());
        }
    }
    return r;
}

// Variants a well-meaning sender could produce, which should import like the original: three line
// ends, with and without trailing blanks, with and without the final line end. That makes up to
// twelve, less the one equal to the text as given. With sinSaltoFinal false the forms without a
// final line end are left out.
QList<Mutante> Honestos(const Texto& texto, bool sinSaltoFinal)
{
    QList<Mutante> r;
    QSet<QByteArray> vistos{Bytes(texto)};
    static const struct {
        const char* nombre;
        const char* salto;
    } saltos[] = {{"crlf", "\r\n"}, {"solo_lf", "\n"}, {"solo_cr", "\r"}};
    for (const bool recorta : {false, true})
        for (const auto& salto : saltos)
            for (const bool final : {true, false}) {
                if (!final && !sinSaltoFinal)
                    continue;
                QStringList lineas = texto.lineas;
                if (recorta)
                    for (QString& l : lineas)
                        while (l.endsWith(QLatin1Char(' ')))
                            l.chop(1);
                QString t = lineas.join(QLatin1String(salto.salto));
                if (final && !lineas.isEmpty())
                    t += QLatin1String(salto.salto);
                const QByteArray bytes = files::ToWindows1252(t);
                if (vistos.contains(bytes))
                    continue;
                vistos.insert(bytes);
                // The name lists what was done, joined by plus signs, as in
                // sin_blancos+solo_lf+sin_salto_final.
                QStringList clase;
                if (recorta)
                    clase << QStringLiteral("sin_blancos");
                clase << QString::fromLatin1(salto.nombre);
                if (!final)
                    clase << QStringLiteral("sin_salto_final");
                r.append({clase.join(QLatin1Char('+')), QStringLiteral("todo el archivo"), bytes});
            }
    // every record's operation written as another that does the same ('1'
    // add and '3' change are handled alike)
    if (texto.operacion >= 0 && texto.opIgual.size() >= 2) {
        const bool fija = texto.separador.isNull();
        QStringList lineas = texto.lineas;
        for (QString& l : lineas) {
            const qsizetype c = fija ? texto.operacion : 0;
            // On a line shorter than c the searched text is empty and would be found at 0, so the
            // length is checked before the character is changed.
            const qsizetype n = texto.opIgual.indexOf(l.mid(c, 1));
            if (l.size() > c && n >= 0 && (fija || l.section(texto.separador, 0, 0).size() == 1))
                l[c] = texto.opIgual[(n + 1) % texto.opIgual.size()];
        }
        const QByteArray bytes = Une(lineas, texto.saltoFinal);
        if (!vistos.contains(bytes))
            r.append({QStringLiteral("operacion_igual"), QStringLiteral("todo el archivo"), bytes});
    }
    return r;
}

// The reverse of Bytes. "A", CR LF, "B", CR LF splits into A, B and an empty piece; that piece is
// dropped and remembered as saltoFinal. A lone CR or LF is not a line end here and stays inside
// its line. The operation members keep their defaults, so the caller sets them.
Texto Arnes::TextoDe(const QByteArray& valido, QChar separador)
{
    Texto t;
    t.separador = separador;
    t.lineas = files::FromWindows1252(valido).split(QStringLiteral("\r\n"));
    t.saltoFinal = !t.lineas.isEmpty() && t.lineas.last().isEmpty();
    if (t.saltoFinal)
        t.lineas.removeLast();
    return t;
}

// The bytes are the valid file in all of these; pausa says after how many of them the sender stops
// for a while. In "AB", CR LF, "C", CR LF the first pause comes after 4 bytes, and the last line
// end gives none because nothing follows it.
QList<Mutante> GeneraPausas(const QByteArray& bytes)
{
    QList<Mutante> r;
    for (qsizetype i = bytes.indexOf('\n'); i >= 0 && i + 1 < bytes.size(); i = bytes.indexOf('\n', i + 1)) {
        // Start of the line that ends at i. A line beginning with *FIN*, in either case, closes a
        // block, and a pause there gets its own class.
        const qsizetype inicio = bytes.lastIndexOf('\n', i - 1) + 1;
        const bool fin = bytes.mid(inicio, 5).toUpper() == "*FIN*";
        Mutante m{fin ? QStringLiteral("pausa_bloque") : QStringLiteral("pausa_linea"),
                  QStringLiteral("tras el byte %1").arg(i + 1), bytes};
        m.pausa = int(i + 1);
        r << m;
    }
    return r;
}

// A quick subset with one variant of each class, the middle one: of five the third, of one that
// one. Sorting the indexes brings back the order of generation, which going through the map by
// class name had lost.
QList<Mutante> Muestra(const QList<Mutante>& todos)
{
    QMap<QString, QList<int>> porClase;
    for (int i = 0; i < todos.size(); ++i)
        porClase[todos[i].clase] << i;
    QList<int> elegidos;
    for (const QList<int>& indices : std::as_const(porClase))
        elegidos << indices[indices.size() / 2];
    std::sort(elegidos.begin(), elegidos.end());
    elegidos.erase(std::unique(elegidos.begin(), elegidos.end()), elegidos.end());
    QList<Mutante> r;
    for (int i : elegidos)
        r << todos[i];
    return r;
}

bool TodoElConjunto()
{
    return qEnvironmentVariable("CORVANTA_MUTANTES") == QLatin1String("todos");
}

// Equal, failed and judged refusals add up to the number tried, since CorreHonestos puts each file
// into one of the three.
QString Cuenta::LineaHonestos(const QString& nombre) const
{
    return QStringLiteral("HONESTOS %1: probados %2, iguales al válido %3, fallas %4, rechazos juzgados %5")
        .arg(nombre)
        .arg(honestos)
        .arg(honestosIguales)
        .arg(honestosFallas)
        .arg(honestosJuzgados);
}

// Equal, other valid data, refused and failed add up to the number tried. Those without a line are
// a part of the refused, not a group of their own.
QString Cuenta::Linea(const QString& nombre) const
{
    return QStringLiteral("MUTANTES %1: probados %2, iguales al válido %3, otro dato válido %4, rechazados %5 "
                          "(sin línea %6), fallas %7")
        .arg(nombre)
        .arg(probados)
        .arg(iguales)
        .arg(datosValidos)
        .arg(rechazados)
        .arg(sinLinea)
        .arg(fallas);
}

// The copy is a second database on the same server, named after the first with _arnes added. One
// left by a run that broke off is dropped first, and the user needs the right to create databases.
// Two harnesses on the same database would share the copy, so they cannot be used at the same
// time.
Arnes::Arnes(data::Connection& conexion, const QString& carpeta) : con_(conexion), carpeta_(carpeta)
{
    base_ = con_.Database().databaseName();
    copia_ = base_ + QStringLiteral("_arnes");
    con_.Execute("drop database if exists " + copia_);
    EXPECT_TRUE(con_.Execute("create database " + copia_)) << con_.LastError().toStdString();
}

Arnes::~Arnes()
{
    con_.Execute("drop database if exists " + copia_);
}

void Arnes::Copia(const QStringList& tablas)
{
    for (const QString& t : tablas) {
        // A harness may run several readers. A table copied for an earlier one is emptied and
        // filled anew, so the copy holds the rows as they are when the present reader starts.
        if (copiadas_.contains(t))
            EXPECT_TRUE(con_.Execute("delete from " + copia_ + "." + t)) << con_.LastError().toStdString();
        else
            EXPECT_TRUE(con_.Execute("create table " + copia_ + "." + t + " like " + base_ + "." + t))
                << con_.LastError().toStdString();
        // select * relies on both tables having the same columns in the same order, which create
        // table like ensures.
        EXPECT_TRUE(con_.Execute("insert into " + copia_ + "." + t + " select * from " + base_ + "." + t))
            << con_.LastError().toStdString();
        copiadas_ << t;
    }
    // Notes the tables with an auto-increment column anywhere in the database, in lower case,
    // which is why they are looked up with toLower.
    data::Cursor c(&con_);
    if (c.Open("select table_name from information_schema.columns where table_schema = '" + base_
               + "' and extra like '%auto_increment%'"))
        while (c.Next())
            numeradas_ << c.Value(0).toString().toLower();
}

// Keeps each table in two forms: tablas, without dates and times and the columns in sinComparar,
// serves to judge; huellas, with every column, serves to decide what must be restored. Otherwise
// two good imports at different moments would seem to differ, or a changed date would go
// unrestored. A table that cannot be read fails the test and is absent from the photo.
Arnes::Foto Arnes::Toma(const Lector& lector)
{
    Foto f;
    for (const QString& t : lector.tablas) {
        data::Cursor c(&con_);
        if (!c.Open("select * from " + t)) {
            ADD_FAILURE() << c.LastError().toStdString();
            continue;
        }
        QStringList filas, completas;
        while (c.Next()) {
            QStringList v, todo;
            for (int i = 0; i < c.Columns().size(); ++i) {
                const QString s = c.Value(i).isNull() ? kNada : c.Value(i).toString();
                todo << s;
                if (!data::IsTemporalKind(c.Columns()[i].kind)
                    && !lector.sinComparar.contains(t + QLatin1Char('.') + c.Columns()[i].name.toLower()))
                    v << s;
            }
            filas << v.join(QLatin1Char('|'));
            completas << todo.join(QLatin1Char('|'));
        }
        // A select without order by promises no order, so the rows are sorted before they are
        // joined and compared.
        filas.sort();
        completas.sort();
        f.tablas[t] = filas.join(QLatin1Char('\n'));
        f.huellas[t] = completas.join(QLatin1Char('\n')).toUtf8();
    }
    for (const Vigilada& v : lector.vigiladas) {
        data::Cursor c(&con_);
        // Key columns come first in the select and watched ones after them, hence the offset
        // v.llave.size() + i below.
        if (!c.Open("select " + (v.llave + v.columnas).join(',') + " from " + v.tabla)) {
            ADD_FAILURE() << c.LastError().toStdString();
            continue;
        }
        while (c.Next()) {
            QStringList llave{v.tabla};
            for (int i = 0; i < v.llave.size(); ++i)
                llave << c.Value(i).toString().trimmed();
            const QString fila = llave.join(QLatin1Char('|'));
            // Keys are kept apart from the values so that Juzga can tell a new row from a known
            // row with other data.
            f.llaves.insert(fila);
            for (int i = 0; i < v.columnas.size(); ++i) {
                const QVariant x = c.Value(v.llave.size() + i);
                // The name of a value is table, key fields and column joined by bars. Juzga cuts
                // off the last piece to get back to the row.
                f.vigilados[fila + QLatin1Char('|') + v.columnas[i]] = x.isNull() ? kNada : x.toString();
            }
        }
    }
    return f;
}

// Puts back the tables whose full contents differ from the initial photo, so ahora must show the
// tables as they are now. The rows come from the copy Copia made, which therefore has to match
// inicial_.
void Arnes::Restaura(const Foto& ahora)
{
    for (auto it = inicial_.huellas.cbegin(); it != inicial_.huellas.cend(); ++it) {
        if (ahora.huellas.value(it.key()) == it.value())
            continue;
        const QString t = it.key();
        EXPECT_TRUE(con_.Execute("delete from " + base_ + "." + t)) << con_.LastError().toStdString();
        EXPECT_TRUE(con_.Execute("insert into " + base_ + "." + t + " select * from " + copia_ + "." + t))
            << con_.LastError().toStdString();
        // the next row numbered takes the number the valid file's took
        if (numeradas_.contains(t.toLower()))
            con_.Execute("alter table " + base_ + "." + t + " auto_increment = 1");
    }
}

// Complements Restaura, which resets the counter just for the tables it rewrites: a refusal that
// left nothing behind gives it nothing to rewrite.
void Arnes::Renumera(const Lector& lector, const Resultado& r)
{
    // a refused file's rows were rolled back, but the numbers they took
    // are gone: the next row numbered takes the number the valid file's did
    if (r.aplicado)
        return;
    // In MySQL a value of 1 is raised to one past the highest number present, so rows still in the
    // table do not collide with the next one.
    for (const QString& t : lector.tablas)
        if (numeradas_.contains(t.toLower()))
            con_.Execute("alter table " + base_ + "." + t + " auto_increment = 1");
}

// Run before each import so that files left by the previous one cannot be read or get in the way.
// Hidden files go too, subfolders stay.
void Arnes::LimpiaCarpeta()
{
    QDir d(carpeta_);
    for (const QFileInfo& fi : d.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(fi.absoluteFilePath());
}

// Photo of the database after the valid file with one line blanked, the line counted from 0. Kept
// by line, because many variants touch the same one. Null when the line does not exist or the
// reader refuses the blanked file.
const Arnes::Foto* Arnes::SinLinea(const Lector& lector, int linea)
{
    if (auto it = sinLinea_.constFind(linea); it != sinLinea_.cend())
        return &it.value();
    QList<QByteArray> lineas = lector.valido.split('\n');
    // The piece after the last line feed is not a line: "A", CR LF, "B", CR LF splits into three
    // pieces, of which 0 and 1 are accepted.
    if (linea < 0 || linea >= lineas.size() - 1)
        return nullptr;
    // The CR is kept when the line had one, so the blank line ends like its neighbours and the
    // count of lines is unchanged.
    lineas[linea] = lineas[linea].endsWith('\r') ? QByteArray("\r") : QByteArray();
    LimpiaCarpeta();
    const Resultado r = lector.importa(lineas.join('\n'), nullptr);
    Renumera(lector, r);
    const Foto f = Toma(lector);
    if (f.huellas != inicial_.huellas)
        Restaura(f);
    if (!r.aplicado)
        return nullptr;
    // The pointer leads into the cache, which Corre clears when the next reader starts.
    return &sinLinea_.insert(linea, f).value();
}

// Returns an empty text when the outcome is acceptable and otherwise says what is wrong. A refusal
// must leave the tables as they were; an applied file must give the valid result or differ only in
// ways the rules below explain. Corre calls it again with sinLinea when the changed line may no
// longer speak of its own row.
QString Arnes::Juzga(const Lector& lector, const Mutante& m, const Resultado& r, const Foto& f, const Foto* sinLinea)
{
    if (!r.aplicado) {
        if (f.tablas == inicial_.tablas)
            return {};
        QStringList cambiadas;
        for (auto it = f.tablas.cbegin(); it != f.tablas.cend(); ++it)
            if (inicial_.tablas.value(it.key()) != it.value())
                cambiadas << it.key();
        return QStringLiteral("rechazado, pero cambió ") + cambiadas.join(QStringLiteral(", "));
    }
    {
        // stored what the file's valid form never holds: a control character,
        // a one-letter field in lower case
        const auto ahora = Rarezas(f.tablas), antes = Rarezas(inicial_.tablas), valida = Rarezas(valida_.tablas);
        QStringList raras;
        for (auto it = ahora.cbegin(); it != ahora.cend(); ++it) {
            const auto a = antes.value(it.key()), b = valida.value(it.key());
            if (it->first > std::max(a.first, b.first))
                raras << QStringLiteral("carácter de control guardado en ") + it.key();
            if (it->second > std::max(a.second, b.second))
                raras << QStringLiteral("letra minúscula guardada en ") + it.key();
        }
        if (!raras.isEmpty())
            return raras.join(QStringLiteral("; "));
    }
    if (f.tablas == valida_.tablas)
        return {};
    // A strict reader gets no allowances: whatever it applies has to equal the result of the valid
    // file.
    if (lector.estricto) {
        QStringList distintas;
        for (auto it = f.tablas.cbegin(); it != f.tablas.cend(); ++it)
            if (valida_.tablas.value(it.key()) != it.value())
                distintas << it.key();
        return QStringLiteral("aplicado distinto del archivo válido en ") + distintas.join(QStringLiteral(", "));
    }
    QList<double> literales;
    // The figures come from the variant and not from the valid file, because a changed field may
    // rightly store its new figure.
    if (lector.separados)
        literales = Literales(m.bytes, QLatin1Char('\t'));
    QSet<QString> llaves;
    // The keys of the three photos are united, so a row that vanished is examined as well as one
    // that appeared.
    for (const Foto* x : std::initializer_list<const Foto*>{&inicial_, &valida_, &f})
        for (auto it = x->vigilados.cbegin(); it != x->vigilados.cend(); ++it)
            llaves.insert(it.key());
    QStringList fallas;
    // Each rule below can excuse one value; what none excuses is a failure. For menos_cifra, 00150
    // turned into -0150 reads as -150, the valid figure below zero, and passes; 150 turned into
    // -50 does not pass by that rule.
    for (const QString& k : llaves) {
        const QString v = f.vigilados.value(k, kNada), a = inicial_.vigilados.value(k, kNada),
                      b = valida_.vigilados.value(k, kNada);
        double nv = 0, na = 0, nb = 0;
        const bool numero = Numero(v, nv);
        // Equal to the value before or to that of the valid file, as text or as a number, so "10"
        // and "10.00" are the same.
        if (v == a || v == b || (numero && Numero(a, na) && nv == na) || (numero && Numero(b, nb) && nv == nb))
            continue;
        if (lector.porRegla && lector.porRegla(m, k, v))
            continue;   // what the reader's rule writes, not the file
        if (m.clase == QLatin1String("operacion_borra") && v == kNada)
            continue;   // the record now deletes its row
        if (sinLinea && v == sinLinea->vigilados.value(k, kNada))
            continue;   // the line is about another row
        if (lector.vacioEsCero && m.clase == QLatin1String("campo_vacio") && numero && nv == 0)
            continue;
        // a minus over the first zero of a figure the valid file writes:
        // that figure below 0, valid where its reader takes one (a stock)
        if (m.clase == QLatin1String("menos_cifra") && numero && Numero(b, nb) && nb != 0 && nv == -nb)
            continue;
        // The key without its column: everything up to the last bar names the row.
        const QString fila = k.section(QLatin1Char('|'), 0, -2);
        if (!inicial_.llaves.contains(fila) && !valida_.llaves.contains(fila)
            && (lector.separados || lector.llavesNuevas.contains(m.clase)))
            continue;   // a key the file now writes otherwise: another valid row
        // Separated files get wider allowances, since a lost or added separator moves whole
        // fields: a stored number passes if some field of the variant says it, within a millionth
        // to absorb rounding.
        if (lector.separados) {
            // an emptied field of a row the file adds: its column's default
            // (but a price, which such a row must carry)
            if ((m.clase == QLatin1String("campo_vacio") || m.clase == QLatin1String("borra")) && numero && nv == 0
                && a == kNada
                && !k.endsWith(QLatin1String("|precio_venta")))
                continue;
            if (numero && std::any_of(literales.cbegin(), literales.cend(),
                                      [&](double l) { return std::abs(l - nv) < 1e-6; }))
                continue;   // what a field of the file says
            // a movement's points below 0 are points used
            if (numero && k.endsWith(QLatin1String("|puntos_utilizados"))
                && std::any_of(literales.cbegin(), literales.cend(), [&](double l) { return std::abs(l + nv) < 1e-6; }))
                continue;
        }
        fallas << QStringLiteral("%1: %2 (antes %3, con el archivo válido %4)").arg(k, v, a, b);
    }
    // The keys came out of a set in no fixed order; sorting gives the same message on each run.
    fallas.sort();
    return fallas.join(QStringLiteral("; "));
}

// Runs one reader through its variants and returns the count, printing a summary. Each variant
// goes through the same cycle: empty folder, import, counters, photo, restore, judgement. The
// judgement needs just the photo, so the tables are already back when a second opinion imports
// further files.
Cuenta Arnes::Corre(const Lector& lector)
{
    Cuenta cuenta;
    // CORVANTA_MUTANTES_LECTOR: only the readers whose name it matches
    // (a whole set split over processes)
    if (const QString solo = qEnvironmentVariable("CORVANTA_MUTANTES_LECTOR"); !solo.isEmpty()
        && !QRegularExpression(QStringLiteral("^(") + solo + QStringLiteral(")$")).match(lector.nombre).hasMatch())
        return cuenta;
    // Both caches hold photos of the previous reader's files and would be compared with the wrong
    // tables.
    sinLinea_.clear();
    honestas_.clear();
    // The copy is made before the first import; Restaura relies on it holding the same rows as
    // inicial_.
    Copia(lector.tablas);
    inicial_ = Toma(lector);
    LimpiaCarpeta();
    const Resultado rv = lector.importa(lector.valido, nullptr);
    valida_ = Toma(lector);
    EXPECT_TRUE(rv.aplicado) << lector.nombre.toStdString() << ": el archivo válido no se aplicó\n"
                             << rv.mensajes.toStdString();
    // If the valid file changed nothing, a reader that ignores its input would pass, so this is
    // checked as well.
    EXPECT_TRUE(valida_.tablas != inicial_.tablas) << lector.nombre.toStdString() << ": el archivo válido no cambió nada";
    // the valid file sent again on top of itself: as once, or refused
    // leaving it so (a reader whose lines add what they say counts them again)
    if (!lector.acumula) {
        // The tables have not been restored yet, so this import meets the rows the first one
        // stored.
        LimpiaCarpeta();
        const Resultado r = lector.importa(lector.valido, nullptr);
        const Foto f = Toma(lector);
        ++cuenta.probados;
        // Refusal and acceptance are both fine as long as the tables still show the valid file
        // once. A file counted twice, such as a stock added again, shows here as a difference.
        if (f.tablas == valida_.tablas) {
            ++(r.aplicado ? cuenta.iguales : cuenta.rechazados);
        } else {
            QStringList distintas;
            for (auto it = f.tablas.cbegin(); it != f.tablas.cend(); ++it)
                if (valida_.tablas.value(it.key()) != it.value())
                    distintas << it.key();
            cuenta.detalles << QStringLiteral("reenvio todo el archivo [%1]: distinto del archivo válido una vez en %2")
                                   .arg(r.aplicado ? "aplicado" : "rechazado", distintas.join(QStringLiteral(", ")));
            ++cuenta.fallas;
        }
        Restaura(f);
    }
    // Undoes the valid file, and is the one restore that readers with acumula get at this point.
    // valida_ names the tables that differ from the start.
    Restaura(valida_);
    // Compares every column, dates included. If this fails, the judgements after it start from
    // other rows than inicial_ describes.
    EXPECT_TRUE(Toma(lector).huellas == inicial_.huellas) << lector.nombre.toStdString() << ": la base no volvió a su copia";
    for (const Mutante& m : lector.mutantes) {
        LimpiaCarpeta();
        const Resultado r = lector.importa(m.bytes, &m);
        Renumera(lector, r);
        const Foto f = Toma(lector);
        // Most of the cost lies in rewriting tables, so it is skipped when the photo shows them
        // untouched.
        if (f.huellas != inicial_.huellas)
            Restaura(f);
        ++cuenta.probados;
        QString falla = Juzga(lector, m, r, f);
        // a line whose key became another: as if the valid file had it not
        static const QRegularExpression linea(QStringLiteral("^línea (\\d+)"));
        // The number comes from the text of donde. Variants placed by byte or covering the whole
        // file have none, and are not compared with a file lacking a line.
        const QRegularExpressionMatch lineaMutada = linea.match(m.donde);
        // The verdict of Juzga is replaced here, not refined: equality with the valid file would
        // be wrong, because the record should have had no effect.
        if (m.clase == QLatin1String("operacion_nada") && r.aplicado) {
            // a record whose operation changes nothing: the file as if that
            // line were blank, not as the valid file
            const Foto* sin = lineaMutada.hasMatch() ? SinLinea(lector, lineaMutada.captured(1).toInt() - 1) : nullptr;
            // (a file of that record alone, blanked, is a file of nothing)
            const bool nada = sin ? f.tablas == sin->tablas : f.tablas == inicial_.tablas;
            falla = nada ? QString() : QStringLiteral("una operación que no cambia nada cambió datos");
        } else if (!falla.isEmpty() && r.aplicado && lector.saltaBlancas
            && (lector.llavesNuevas.contains(m.clase) || m.clase == QLatin1String("registro_en_blanco")
                || m.clase == QLatin1String("operacion_borra") || (lector.otraLinea && lector.otraLinea(m)))) {
            const QRegularExpressionMatch x = linea.match(m.donde);
            const Foto* sin = x.hasMatch() ? SinLinea(lector, x.captured(1).toInt() - 1) : nullptr;
            // Values that match the file without this line are now excused too. This asks for a
            // reader that skips blank lines, as the comparison file has one.
            if (sin)
                falla = Juzga(lector, m, r, f, sin);
        }
        // applied exactly as an honest form of the file (a cut at the end
        // of a record whose optional fields are blank): that form
        // (a record that changes nothing applied as the file is no honest form)
        if (!falla.isEmpty() && r.aplicado && m.clase != QLatin1String("operacion_nada")) {
            for (int n = 0; n < lector.honestos.size() && !falla.isEmpty(); ++n) {
                // Honest forms are imported when first needed and kept by index, so the price is
                // paid once per form and not per variant.
                if (!honestas_.contains(n)) {
                    LimpiaCarpeta();
                    Renumera(lector, lector.importa(Bytes(lector.honestos[n]), nullptr));
                    const Foto h = Toma(lector);
                    if (h.huellas != inicial_.huellas)
                        Restaura(h);
                    honestas_.insert(n, h.tablas);
                }
                if (honestas_.value(n) == f.tablas)
                    falla.clear();
            }
        }
        // a record replaced by blanks, skipped: said, naming its line
        if (falla.isEmpty() && r.aplicado && lector.blancoConAviso && m.clase == QLatin1String("registro_en_blanco")
            && f.tablas != valida_.tablas && lineaMutada.hasMatch()
            && !NombraEstaLinea(r.mensajes, lineaMutada.captured(1).toInt()))
            falla = QStringLiteral("un registro en blanco se omitió sin aviso");
        // The reader can declare that a variant looks just like some legitimate file. It is then
        // counted as other valid data and not as a failure, even though its result differs.
        const bool indistinguible = !falla.isEmpty() && r.aplicado && lector.indistinguible && lector.indistinguible(m);
        if (falla.isEmpty() || indistinguible) {
            if (!r.aplicado) {
                ++cuenta.rechazados;
                // A refusal that names no line is still correct; it is just counted, to show how
                // helpful the messages are.
                if (!NombraLinea(r.mensajes))
                    ++cuenta.sinLinea;
            } else if (f.tablas == valida_.tablas && !indistinguible) {
                ++cuenta.iguales;
            } else {
                ++cuenta.datosValidos;
            }
        } else {
            // The last three lines of the messages, on one line and cut to 300 characters, keep
            // the report readable.
            QString mensaje = r.mensajes.trimmed().section(QLatin1Char('\n'), -3);
            mensaje.replace(QLatin1Char('\n'), QStringLiteral(" / "));
            cuenta.detalles << QStringLiteral("%1 %2 [%3]: %4 -- %5")
                                   .arg(m.clase, m.donde, r.aplicado ? "aplicado" : "rechazado", falla,
                                        mensaje.left(300));
            ++cuenta.fallas;
        }
    }
    // Remembers where the details of the damaged files end. What CorreHonestos adds after this
    // index is printed with "honesto" in front.
    const int hostiles = int(cuenta.detalles.size());
    CorreHonestos(lector, cuenta);
    LimpiaCarpeta();
    std::printf("%s\n", cuenta.Linea(lector.nombre).toUtf8().constData());
    // honestoPendiente just adds a word to the printed line; the failures remain in the count the
    // caller receives.
    std::printf("%s%s\n", cuenta.LineaHonestos(lector.nombre).toUtf8().constData(),
                lector.honestoPendiente && cuenta.honestosFallas ? " (pendientes)" : "");
    for (int i = 0; i < cuenta.detalles.size(); ++i)
        std::printf("  %s%s\n", i >= hostiles ? "honesto " : "", cuenta.detalles[i].toUtf8().constData());
    std::fflush(stdout);
    return cuenta;
}

// Harmless forms must not merely avoid damage, they must import. Each base text is applied as
// written and its photo becomes the measure for its own variants, not the photo of lector.valido,
// since a base may hold other records.
void Arnes::CorreHonestos(const Lector& lector, Cuenta& cuenta)
{
    // the tables that differ, the first with a row of each side that the
    // other has not
    const auto distintas = [](const Foto& a, const Foto& b) {
        QStringList r;
        for (auto it = a.tablas.cbegin(); it != a.tablas.cend(); ++it)
            if (b.tablas.value(it.key()) != it.value()) {
                if (r.isEmpty()) {
                    const QStringList fa = it.value().split(QLatin1Char('\n')),
                                      fb = b.tablas.value(it.key()).split(QLatin1Char('\n'));
                    QString solaA, solaB;
                    // Takes the first row on each side that the other lacks. When the tables
                    // differ just in how often a row is repeated, both stay empty.
                    for (const QString& f : fa)
                        if (solaA.isEmpty() && !fb.contains(f))
                            solaA = f;
                    for (const QString& f : fb)
                        if (solaB.isEmpty() && !fa.contains(f))
                            solaB = f;
                    r << it.key() + QStringLiteral(" (") + solaA.left(120) + QStringLiteral(" / ") + solaB.left(120)
                             + QLatin1Char(')');
                } else {
                    r << it.key();
                }
            }
        return r.join(QStringLiteral(", "));
    };
    const auto resumen = [](const Resultado& r) {
        QString m = r.mensajes.trimmed().section(QLatin1Char('\n'), -3);
        return m.replace(QLatin1Char('\n'), QStringLiteral(" / ")).left(300);
    };
    for (int n = 0; n < lector.honestos.size(); ++n) {
        const Texto& base = lector.honestos[n];
        const QString nombre = QStringLiteral("base %1").arg(n + 1);
        // the text as written: it must apply
        LimpiaCarpeta();
        const Resultado rb = lector.importa(Bytes(base), nullptr);
        Renumera(lector, rb);
        const Foto fb = Toma(lector);
        if (fb.huellas != inicial_.huellas)
            Restaura(fb);
        ++cuenta.honestos;
        // Without an applied base there is no result to compare with, so its variants are not
        // tried.
        if (!rb.aplicado) {
            ++cuenta.honestosFallas;
            cuenta.detalles << QStringLiteral("%1 como está [rechazado] -- %2").arg(nombre, resumen(rb));
            continue;
        }
        ++cuenta.honestosIguales;
        // A reader that demands a final line end is not given the forms without one.
        for (const Mutante& m : Honestos(base, !lector.finConSalto)) {
            LimpiaCarpeta();
            const Resultado r = lector.importa(m.bytes, nullptr);
            Renumera(lector, r);
            const Foto f = Toma(lector);
            if (f.huellas != inicial_.huellas)
                Restaura(f);
            ++cuenta.honestos;
            // Compares the judging form of the tables, so dates and the columns left out of it may
            // differ between the two imports.
            if (r.aplicado && f.tablas == fb.tablas) {
                ++cuenta.honestosIguales;
                continue;
            }
            // refused by the reader's written judgement, saying why
            if (!r.aplicado && f.tablas == inicial_.tablas && lector.rechazoJuzgado
                && lector.rechazoJuzgado(m, r.mensajes)) {
                // Reached when the refusal left the tables untouched and the reader's own rule
                // accepts it for this variant and message; any other refusal counts as a failure.
                ++cuenta.honestosJuzgados;
                continue;
            }
            ++cuenta.honestosFallas;
            cuenta.detalles << QStringLiteral("%1 %2 [%3]: %4 -- %5")
                                   .arg(nombre, m.clase, r.aplicado ? "aplicado" : "rechazado",
                                        r.aplicado ? QStringLiteral("distinto en ") + distintas(f, fb) : QString(),
                                        resumen(r));
        }
    }
}

} // namespace test::mutantes
