#pragma once
// The original string of an electronic document, built from one ordered
// list of fields: the same list the XML writer takes its attribute values
// from, so the string and the document cannot disagree.
//  - a required field is "|" + its value, also when the value is empty;
//  - an optional field is left out when its value is empty;
//  - every value is normalised: control characters and "|" become blanks,
//    runs of white space collapse to one blank, the ends are trimmed. Any
//    other character (accents, "Ñ", "&", quotes, "<") is kept as written.
// The string is "|" + the fields + "||"; it is signed as UTF-8 bytes.
#include <QByteArray>
#include <QList>
#include <QString>

struct TCampoCFD {
    QString Valor;
    bool Requerido = true;
};

QString NormalizaTextoCFD(const QString& texto);

// The string as text, and as the UTF-8 bytes that are sealed.
QString ArmaCadenaOriginal(const QList<TCampoCFD>& campos);
QByteArray CadenaOriginalUtf8(const QList<TCampoCFD>& campos);

// Text for an XML attribute value: normalised, then & < > " ' escaped.
QString EscapaXMLCFD(const QString& texto);
