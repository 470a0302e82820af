#pragma once
// TDozaBarcode: the system's own linear barcodes (Code 39, Code 128 A/B/C,
// Interleaved 2 of 5, Codabar, EAN-8, EAN-13, UPC-A, UPC-E) with their
// human-readable text and the EAN/UPC supplement, drawn into a bitmap at
// the screen's resolution or on any painter at that device's resolution.
//
// The encoding (text -> code text and symbol sequence) is the pure function
// CodificaBarras; the component adds its properties and the drawing.
#include <QColor>
#include <QFlags>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/report/Barcode.h"
#include "platform/sys/ParaPruebas.h"

class QPainter;

enum TBarcodeStyle {
    bsCode39,
    bsCode128A,
    bsCode128B,
    bsCode128C,
    bsCode25Interleaved,
    bsCodabar,
    bsEAN8,
    bsEAN13,
    bsUPCA,
    bsUPCE
};
enum TBarcodeRotation { br0, br90, br180, br270 };
enum TBarcodeOption { boShowText = 0x1, boCheckCRC = 0x2 };
Q_DECLARE_FLAGS(TBarcodeOptions, TBarcodeOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TBarcodeOptions)
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// One entry of a style's table: the name it is looked up by, its number of
// elements (0: the style's), its value in check sums (-1 guards) and its
// element widths in modules, bar first (a leading 0 starts with a space).
struct TBarcodeSymbol {
    QString Name;
    int Count = 0;
    int Value = 0;
    std::array<std::uint8_t, 16> Widths{};
};

// What one text becomes in a style.
struct TCodificacionBarras {
    bool valido = true;          // the check step passed (or was not asked)
    QString codigo;              // the code text: what is encoded and shown
    // the symbol sequence up to the first symbol the table lacks
    std::vector<const TBarcodeSymbol*> simbolos;
    bool completo = true;        // no symbol was missing
    std::vector<const TBarcodeSymbol*> agregado;   // the supplement's sequence
    QString textoAgregado;
    QString addOn;               // the AddOn property after cutting
};

// The encoding of `texto` with the supplement `addOn` (EAN-13, UPC-A).
TCodificacionBarras CodificaBarras(TBarcodeStyle estilo, const QString& texto, const QString& addOn,
                                   TBarcodeOptions opciones);
// The elements of the sequence in modules (Interleaved 2 of 5 pairs its
// digits), as the drawing takes them.
std::vector<report::BarcodeRun> ElementosBarras(TBarcodeStyle estilo,
                                                const std::vector<const TBarcodeSymbol*>& simbolos);

class TDozaBarcode : public QObject {
    Q_OBJECT
public:
    explicit TDozaBarcode(QObject* owner = nullptr);
    ~TDozaBarcode() override;

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment v);
    TBarcodeStyle Style() const { return style_; }
    void SetStyle(TBarcodeStyle v);
    TBarcodeRotation Rotation() const { return rotation_; }
    void SetRotation(TBarcodeRotation v);
    QString Text() const { return text_; }
    void SetText(const QString& v);
    QString AddOn() const { return addOn_; }
    void SetAddOn(const QString& v);
    double HeightMM() const { return heightMM_; }
    void SetHeightMM(double v);
    QColor ColorBar() const { return colorBar_; }
    void SetColorBar(const QColor& v);
    QColor ColorBK() const { return colorBK_; }
    void SetColorBK(const QColor& v);
    QFont Font() const { return font_; }
    void SetFont(const QFont& v);
    int Density() const { return density_; }
    void SetDensity(int v);
    double BarWidthMM() const { return barWidthMM_; }
    void SetBarWidthMM(double v);
    TBarcodeOptions Options() const { return options_; }
    void SetOptions(TBarcodeOptions v);

    std::function<void(QObject* sender)> OnChange;
    void Changed();

    // The code text of the last drawing.
    QString CodeText() const { return codigo_; }

    // The symbol at the screen's resolution with modules of Density pixels;
    // the text "Error" when the check step fails.
    QImage CreateBitmap();
    // Draws inside rect (device pixels of the painter's device) at that
    // device's resolution; nothing when the check step fails.
    CVN_PARA_PRUEBAS void PaintTo(QPainter& painter, const QRect& rect);

    // The encoded symbol with the drawing properties (null when the check
    // step fails): what a report page holds.
    std::shared_ptr<const report::BarcodeSymbol> Simbolo();

private:
    report::BarcodeSymbol Prepara(const TCodificacionBarras& c) const;
    TCodificacionBarras Codifica();

    TAlignment alignment_ = taCenter;
    TBarcodeStyle style_ = bsCode39;
    TBarcodeRotation rotation_ = br0;
    QString text_;
    QString addOn_;
    double heightMM_ = 20.0;
    QColor colorBar_ = Qt::black;
    QColor colorBK_ = Qt::white;
    QFont font_;
    int density_ = 1;
    double barWidthMM_ = 0.2;
    TBarcodeOptions options_ = TBarcodeOptions(boShowText) | boCheckCRC;
    QString codigo_;
};
