#include "pos/invoices/CvnCodigoQRCFD.h"

#include <zint.h>

#include <memory>

QString ContenidoQRCFDI(const QString& rfcEmisor, const QString& rfcReceptor, double total, const QString& uuid)
{
    // QString::number is locale-independent: the point never becomes a comma
    QString importe = QString::number(total, 'f', 6);
    const bool negativo = importe.startsWith(QLatin1Char('-'));
    if (negativo)
        importe.remove(0, 1);
    importe = importe.rightJustified(17, QLatin1Char('0'));
    if (negativo)
        importe.prepend(QLatin1Char('-'));
    return "?re=" + rfcEmisor + "&rr=" + rfcReceptor + "&tt=" + importe + "&id=" + uuid;
}

namespace {

using Simbolo = std::unique_ptr<zint_symbol, void (*)(zint_symbol*)>;

// One encoding at `version` (0: the smallest that holds the content).
Simbolo Codifica(const QByteArray& datos, int version, int escala, QString& error)
{
    Simbolo s(ZBarcode_Create(), ZBarcode_Delete);
    if (!s) {
        error = QStringLiteral("No se pudo generar el código QR: sin memoria");
        return s;
    }
    s->symbology = BARCODE_QRCODE;
    s->input_mode = UNICODE_MODE;
    s->option_1 = 4;        // error correction level H
    s->option_2 = version;
    s->scale = float(qMax(1, escala)) / 2.0f;  // libzint draws 2 pixels per module at scale 1
    const int r = ZBarcode_Encode_and_Buffer(s.get(), reinterpret_cast<const unsigned char*>(datos.constData()),
                                             int(datos.size()), 0);
    if (r >= ZINT_ERROR || !s->bitmap || s->bitmap_width <= 0 || s->bitmap_height <= 0) {
        error = "No se pudo generar el código QR: " + QString::fromUtf8(s->errtxt);
        s.reset();
    }
    return s;
}

} // namespace

bool GeneraCodigoQR(const QString& contenido, int escala, QImage& imagen, QString& error)
{
    imagen = QImage();
    error.clear();
    const QByteArray datos = contenido.toUtf8();
    // the smallest version that holds the content, but never below version 4 (33 modules)
    Simbolo s = Codifica(datos, 0, escala, error);
    if (s && s->width < 33)
        s = Codifica(datos, 4, escala, error);
    if (!s)
        return false;
    // the bitmap is RGB, 3 bytes a pixel, rows without padding
    imagen = QImage(reinterpret_cast<const uchar*>(s->bitmap), s->bitmap_width, s->bitmap_height,
                    s->bitmap_width * 3, QImage::Format_RGB888)
                 .copy();
    return !imagen.isNull();
}
