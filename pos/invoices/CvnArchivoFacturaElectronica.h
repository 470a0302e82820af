#pragma once
// The file a "BUZONE" branch drops into its folder after printing an
// invoice or credit note, for the provider's own software to take. The
// folder and the file name are joined with a separator whether or not the
// configured folder ends in one.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

struct TLineaArchivoCFD {
    QString Codigo;
    double Cantidad = 0;
    double Precio = 0;  // with tax
    double PtjeIva = 0;
    QString Descripcion;
};

struct TArchivoFacturaElectronica {
    int Numero = 0;
    QString MonedaLetra, SufijoMoneda;
    double Subtotal = 0, Descuento = 0, Total = 0, TotalIVA = 0, TotalIEPS = 0;
    QDateTime Fecha;
    bool NotaCredito = false; // movement type "E"
    QString EmisorRfc, EmisorNombre, DireccionFiscal, ColoniaFiscal, DelegacionFiscal, CiudadFiscal,
        CodPostalFiscal;
    QString ClienteRfc, ClienteNombre, Direccion, Colonia, Delegacion, Ciudad, CodigoPostal;
    QList<TLineaArchivoCFD> Lineas;
};

// Trimmed; an RFC loses blanks and double quotes, any other text has its
// double quotes turned into blanks.
QString LimpiaTextoArchivoCFD(const QString& texto, bool esRfc);

QString NombreArchivoFacturaElectronica(const QString& carpeta, bool notaCredito, int numero);

// The file's bytes (UTF-8, CR LF lines).
QByteArray EscribeArchivoComprobantes(const TArchivoFacturaElectronica& datos);

// Writes the file into `carpeta`; false with the reason when it cannot.
bool GuardaArchivoFacturaElectronica(const QString& carpeta, const TArchivoFacturaElectronica& datos,
                                     QString& archivo, QString& error);

// The document printer's entry: the document's values from the arguments,
// the company, the current customer, the movement type and the printed
// lines; the folder from this branch's row.
bool GeneraArchivoFacturaElectronica(int numero, const QString& monedaLetra, const QString& sufijoMoneda,
                                     double subtotal, double descuento, double total, double totalIVA,
                                     double totalIEPS, const QDateTime& fecha, const QString& formaPago,
                                     const QString& credito, QString& error);
