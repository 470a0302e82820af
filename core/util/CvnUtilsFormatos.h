#pragma once
// The document-format parser and the fields of combo texts.
#include <QChar>
#include <QString>

class QColor;

QColor ColorPorLetra(const QString& letra, const QColor& porDefecto);
QString ExtraeCampo(const QString& texto, const QString& separador, int n);
void ExtraeToken(QString& pieza, QString& resto, QChar separador);
// One line "row,column,section,field,length&format" (the line is consumed).
void SeparaLineaFormato(QString& linea, QString& campo, int& numero, int& longitud,
                        QString& seccion, int& columna, int& renglon, QString& formato);
