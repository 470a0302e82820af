#pragma once
// The label template engine: a label format (*.cfg, a text in the label
// printer's own language) copied once per label row with its "@." fields
// replaced by the row's values.
#include <QString>
#include <QStringList>

class QIODevice;

// What one label row puts into a format.
struct TValoresEtiqueta {
    int copias = 0;
    QString llave;            // article key (code or code and attributes)
    double precio = 0;
    double precioNeto = 0;
    double descuento1 = 0;
    double descuento2 = 0;
    QString codigoBarras;
    QString codigoAlterno;
    QString descripcionCorta;
    QString descripcionLarga;
    QString atributo1;
    QString atributo2;
    QString movimiento;
    QString provedor;
};

// Replaces the first occurrence of `campo` (largo characters) in the line by
// `valor`; nothing when it is not there. "@.DLARGA" and "@.DCORTA" take a
// piece of `valor` when written "@.DLARGA,start,count;".
void ReemplazaCampo(QString& linea, const QString& campo, int largo, const QString& valor);

// The lines of the format with every field of the row replaced (each field
// at its first place in a line); moneda is the currency mask, imagenes the
// pictures folder as configured.
QStringList LineasEtiqueta(const QStringList& formato, const TValoresEtiqueta& v,
                           const QString& moneda, const QString& imagenes);

// Writes the format's lines (read once per print job) for the row, each +
// CR LF in Windows-1252, to the open output.
void GeneraEtiqueta(const TValoresEtiqueta& v, const QStringList& formato, QIODevice& salida);
// The lines of a Windows-1252 format file (CR LF, CR or LF); false with
// the error when it cannot be read.
bool LeeFormatoEtiqueta(const QString& archivoFormato, QStringList& lineas, QString& error);
