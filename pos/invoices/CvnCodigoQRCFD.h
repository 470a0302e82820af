#pragma once
// The QR code printed on a stamped CFDI: its content (issuer, receiver,
// total and UUID as the tax authority reads them) and its image, drawn in
// memory by libzint as a QR code with error correction level H and at
// least version 4 (a larger version when the content needs it). No tool,
// batch file or image file is involved.
#include <QImage>
#include <QString>

// "?re=" + issuer RFC + "&rr=" + receiver RFC + "&tt=" + total with ten
// integer digits and six decimals (always ".") + "&id=" + UUID.
QString ContenidoQRCFDI(const QString& rfcEmisor, const QString& rfcReceptor, double total, const QString& uuid);

// The QR image of `contenido`, `escala` pixels per module; false with
// "No se pudo generar el código QR: " + the library's reason.
bool GeneraCodigoQR(const QString& contenido, int escala, QImage& imagen, QString& error);
