/*
 * Puts a barcode on a report band by driving one inner TDozaBarcode. A property setter passes a
 * changed value on and renders a new Picture, whose size Paint then uses for the on-screen symbol.
 * Printing goes another way: Elemento copies the properties into a separate encoder that the
 * report item calls with each text.
 */
#include "core/printing/DBarQrp.h"

#include <QPainter>

#include "platform/data/DataSet.h"

namespace {
const QString kMuestra = QStringLiteral("0123456789012");
}

TQRDozaBarcode::TQRDozaBarcode(QObject* owner) : QObject(owner), barcode_(new TDozaBarcode(this))
{
    // Set on the inner component directly, so Actualiza does not run and the constructor leaves
    // Picture a null image.
    barcode_->SetText(kMuestra);
    barcode_->SetDensity(1);
}

TQRDozaBarcode::~TQRDozaBarcode() = default;

void TQRDozaBarcode::Actualiza() { Picture = barcode_->CreateBitmap(); }

// An equal value returns early, which spares rendering the bitmap again.
#define CVN_PROPIEDAD(Nombre, Tipo)                                                                                   \
    void TQRDozaBarcode::Set##Nombre(Tipo v)                                                                          \
    {                                                                                                                 \
        if (barcode_->Nombre() == v)                                                                                  \
            return;                                                                                                   \
        barcode_->Set##Nombre(v);                                                                                     \
        Actualiza();                                                                                                  \
    }
CVN_PROPIEDAD(Alignment, TAlignment)
CVN_PROPIEDAD(Style, TBarcodeStyle)
CVN_PROPIEDAD(Rotation, TBarcodeRotation)
CVN_PROPIEDAD(AddOn, const QString&)
CVN_PROPIEDAD(HeightMM, double)
CVN_PROPIEDAD(ColorBar, const QColor&)
CVN_PROPIEDAD(ColorBK, const QColor&)
CVN_PROPIEDAD(BarWidthMM, double)
CVN_PROPIEDAD(Options, TBarcodeOptions)
#undef CVN_PROPIEDAD

void TQRDozaBarcode::SetFont(const QFont& v)
{
    barcode_->SetFont(v);
    Actualiza();
}

QString TQRDozaBarcode::Texto() const
{
    // FieldByName is reached only once FindField has found the field; a missing or closed dataset,
    // an empty name or an unknown field gives the sample.
    if (DataSet && DataSet->Active() && !DataField.isEmpty() && DataSet->FindField(DataField))
        return DataSet->FieldByName(DataField).AsString();
    return kMuestra;
}

void TQRDozaBarcode::Paint(QPainter& painter, const QRect& control)
{
    painter.save();
    painter.setBrush(barcode_->ColorBK());
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    // A one pixel pen draws on the right and bottom edge of the rectangle, so one pixel less keeps
    // the frame inside the control.
    painter.drawRect(control.adjusted(0, 0, -1, -1));
    painter.restore();
    // The row's text stays in the inner component, but Picture is not rendered again: the symbol
    // is fitted to the size of the last bitmap.
    barcode_->SetText(Texto());
    barcode_->PaintTo(painter, QRect(control.left() + 1, control.top() + 1, Picture.width(), Picture.height()));
}

report::Item TQRDozaBarcode::Elemento(double izquierda, double arriba, double ancho, double alto) const
{
    report::Item i;
    i.kind = report::ItemKind::Barcode;
    i.left = report::Millimetres(izquierda);
    i.top = report::Millimetres(arriba);
    i.width = report::Millimetres(ancho);
    i.height = report::Millimetres(alto);
    i.field = DataField;
    i.text = kMuestra;
    // each row's text encoded with a copy of these properties
    auto copia = std::make_shared<TDozaBarcode>();
    // The properties are taken as they are now; later changes to this control do not reach an item
    // already built.
    copia->SetAlignment(barcode_->Alignment());
    copia->SetStyle(barcode_->Style());
    copia->SetRotation(barcode_->Rotation());
    copia->SetAddOn(barcode_->AddOn());
    copia->SetHeightMM(barcode_->HeightMM());
    copia->SetColorBar(barcode_->ColorBar());
    copia->SetColorBK(barcode_->ColorBK());
    copia->SetFont(barcode_->Font());
    copia->SetBarWidthMM(barcode_->BarWidthMM());
    copia->SetOptions(barcode_->Options());
    copia->SetDensity(1);
    // The lambda shares ownership of the copy, so the item can outlive this control. Successive
    // texts reuse the same copy, and a text that fails the check step yields a null symbol.
    i.encode = [copia](const QString& texto) {
        copia->SetText(texto);
        return copia->Simbolo();
    };
    return i;
}
