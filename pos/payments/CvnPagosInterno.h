#pragma once
// Shared helpers of the payment dialog's and the bank-terminal exchange's files
// (not for other units).
#include <QString>
#include <QVariant>

#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "pos/sale/CvnDMVentas.h"

namespace pagos {

inline data::DataSet& FP() { return *DMVenta->DataFormasPago; }
inline data::DataSet& V() { return *DMVenta->DataVenta; }

inline QString T(const data::DataSet& d, const char* campo)
{
    const data::Field* f = d.FindField(QLatin1String(campo));
    return f ? f->AsString().trimmed() : QString();
}
inline double N(const data::DataSet& d, const char* campo)
{
    const data::Field* f = d.FindField(QLatin1String(campo));
    return f ? f->AsFloat() : 0.0;
}
inline void Fija(data::DataSet& d, const char* campo, const QVariant& valor)
{
    if (data::Field* f = d.FindField(QLatin1String(campo)))
        f->SetAsVariant(valor);
}
inline double R2(double valor) { return RedondeaMultiplo(valor, 0.01); }

// The current movement type's column.
inline QString TipoMov(const char* campo)
{
    if (!DMComun || !DMComun->DataTipoMov || !DMComun->DataTipoMov->Active())
        return {};
    return T(*DMComun->DataTipoMov, campo);
}
inline QString TipoOperacion() { return TipoMov("tipo_de_operacion"); }
inline bool EsDevolucion() { return TipoMov("tipo_movim") == QLatin1String("E"); }
inline bool EsVenta() { return TipoMov("tipo_movim") == QLatin1String("S"); }

inline bool EsCotizacionOGlobal()
{
    return TipoOperacion() == QLatin1String("C") || gFacturaGlobalRecuperada ||
           gNotaCreditoGlobalRecuperada;
}

// The current tender row is a credit card read by the bank terminal.
inline bool EsTarjetaTerminal()
{
    return T(FP(), "EsTarjetaCredito") == QLatin1String("S") &&
           T(FP(), "LeeTarjeta") == QLatin1String("S");
}
inline bool EsTenderMonedero(const QString& tipoPago)
{
    return tipoPago == QLatin1String("D") || tipoPago == QLatin1String("J") ||
           tipoPago == QLatin1String("R");
}

// A tender amount into the document's currency and back.
inline double ADocumento(double importe, double tipoCambio)
{
    if (!gMonedaFactura.isEmpty()) {
        if (tipoCambio <= 1 && gTipoCambio != 0)
            importe = importe / gTipoCambio;
    } else if (tipoCambio > 1) {
        importe = importe * tipoCambio;
    }
    return R2(importe);
}
inline double DeDocumento(double importe, double tipoCambio)
{
    if (!gMonedaFactura.isEmpty()) {
        if (tipoCambio <= 1)
            importe = importe * gTipoCambio;
    } else if (tipoCambio > 1) {
        importe = importe / tipoCambio;
    }
    return R2(importe);
}

// Clears the card and bank data of the current row (being edited).
inline void LimpiaDatosTarjeta(data::DataSet& fp)
{
    for (const char* c : {"NumTarjeta", "FechaVence", "NumAutorizacion", "TrackDos", "CvvTrack",
                          "IdSeguimientoBanco", "FormaLecturaTarjeta", "Voucher", "IdStanMonedero"})
        Fija(fp, c, QString());
    Fija(fp, "SaldoMonedero", 0.0);
}

// Pause of the bank-terminal waits, in milliseconds (tests shorten it).
extern int gPausaTerminalMs;
// Turns (about a second each) that a reply the terminal has begun but not
// finished is waited for while its flag stays.
extern int gTurnosRespuestaIncompleta;

// Waits ms milliseconds running the event loop.
void Espera(int ms);

} // namespace pagos
