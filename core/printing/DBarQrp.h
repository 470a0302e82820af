#pragma once
// TQRDozaBarcode: a barcode on a report band. The text comes from a field
// of the report's rows; the symbol is encoded by an inner TDozaBarcode and
// kept on the page as modules and text, so that preview, PDF and printer
// each draw it at their own resolution (the module is BarWidthMM at that
// resolution plus one pixel). A text that fails the check step prints
// nothing in its place; on screen the control shows "Error".
#include <QImage>
#include <QObject>
#include <QRect>

#include "core/printing/DBarcode.h"
#include "platform/report/Report.h"
#include "platform/sys/ParaPruebas.h"

class QPainter;
namespace data {
class DataSet;
}

class TQRDozaBarcode : public QObject {
    Q_OBJECT
public:
    explicit TQRDozaBarcode(QObject* owner = nullptr);
    ~TQRDozaBarcode() override;

    // The inner component's properties (each setter repaints the sample).
    TAlignment Alignment() const { return barcode_->Alignment(); }
    void SetAlignment(TAlignment v);
    TBarcodeStyle Style() const { return barcode_->Style(); }
    void SetStyle(TBarcodeStyle v);
    TBarcodeRotation Rotation() const { return barcode_->Rotation(); }
    CVN_PARA_PRUEBAS void SetRotation(TBarcodeRotation v);
    QString AddOn() const { return barcode_->AddOn(); }
    CVN_PARA_PRUEBAS void SetAddOn(const QString& v);
    double HeightMM() const { return barcode_->HeightMM(); }
    CVN_PARA_PRUEBAS void SetHeightMM(double v);
    QColor ColorBar() const { return barcode_->ColorBar(); }
    CVN_PARA_PRUEBAS void SetColorBar(const QColor& v);
    QColor ColorBK() const { return barcode_->ColorBK(); }
    CVN_PARA_PRUEBAS void SetColorBK(const QColor& v);
    QFont Font() const { return barcode_->Font(); }
    CVN_PARA_PRUEBAS void SetFont(const QFont& v);
    double BarWidthMM() const { return barcode_->BarWidthMM(); }
    void SetBarWidthMM(double v);
    TBarcodeOptions Options() const { return barcode_->Options(); }
    void SetOptions(TBarcodeOptions v);

    QColor Color = Qt::white;
    QString DataField;
    data::DataSet* DataSet = nullptr;
    // The last bitmap of the inner component (its size sizes the sample).
    QImage Picture;

    // The text the control shows or prints: the field's value on the
    // dataset's current row, or the sample "0123456789012".
    CVN_PARA_PRUEBAS QString Texto() const;
    // On screen: frame, then the symbol from (1, 1).
    CVN_PARA_PRUEBAS void Paint(QPainter& painter, const QRect& control);
    // The report item at (left, top, width, height) in millimetres of its
    // band, reading DataField of each row.
    report::Item Elemento(double izquierda, double arriba, double ancho, double alto) const;

private:
    void Actualiza();
    TDozaBarcode* barcode_;
};
