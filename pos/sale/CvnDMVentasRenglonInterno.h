#pragma once
// Small helpers shared by the line-validation units of the sale document.
// Not for other units.
#include <QString>
#include <QVariant>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnCamposCalculados.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"

namespace RenglonVenta {

inline QString Texto(const data::DataSet& c, const char* campo)
{
    return c.FieldByName(QLatin1String(campo)).AsString();
}

inline QString TextoLimpio(const data::DataSet& c, const char* campo)
{
    return c.FieldByName(QLatin1String(campo)).AsString().trimmed();
}

inline double Numero(const data::DataSet& c, const char* campo)
{
    return c.FieldByName(QLatin1String(campo)).AsFloat();
}

inline int Entero(const data::DataSet& c, const char* campo)
{
    return c.FieldByName(QLatin1String(campo)).AsInteger();
}

inline void Fija(data::DataSet& c, const char* campo, const QVariant& valor)
{
    c.FieldByName(QLatin1String(campo)).SetAsVariant(valor);
}

inline bool Abierto(const data::DataSet* c)
{
    return c && c->Active() && !c->IsEmpty();
}

// A column of the current movement type (trimmed; empty without one).
inline QString TipoMov(const char* campo)
{
    if (!DMComun || !Abierto(DMComun->DataTipoMov.get()))
        return QString();
    return TextoLimpio(*DMComun->DataTipoMov, campo);
}

inline double TipoMovNumero(const char* campo)
{
    if (!DMComun || !Abierto(DMComun->DataTipoMov.get()))
        return 0;
    return Numero(*DMComun->DataTipoMov, campo);
}

inline QString Generales(const char* campo)
{
    if (!DMComun || !Abierto(DMComun->DataGenerales.get()))
        return QString();
    return TextoLimpio(*DMComun->DataGenerales, campo);
}

inline double GeneralesNumero(const char* campo)
{
    if (!DMComun || !Abierto(DMComun->DataGenerales.get()))
        return 0;
    return Numero(*DMComun->DataGenerales, campo);
}

// First letter of a text ('\0' when empty), for the one-letter codes.
inline QChar Letra(const QString& texto)
{
    return texto.isEmpty() ? QChar() : texto.at(0);
}

inline bool EsTarjetaMonedero(const QString& tipoArticulo)
{
    return tipoArticulo == QLatin1String("A") || tipoArticulo == QLatin1String("C") ||
           tipoArticulo == QLatin1String("J") || tipoArticulo == QLatin1String("G");
}


// "(currency)" of a foreign-currency document, nothing for the local one.
inline QString MonedaTexto()
{
    return gMonedaFactura.isEmpty() ? QString() : "(" + gMonedaFactura + ")";
}

// The article current in DMComun->DataArticulos (looked up when another
// article is there).
inline bool ArticuloActual(const QString& articulo)
{
    TDMComun& dm = *DMComun;
    if (Abierto(dm.DataArticulos.get()) &&
        TextoLimpio(*dm.DataArticulos, "cod_articulo") == articulo)
        return true;
    SinCamposCalculados sinCalculos;
    QString error;
    return dm.LocalizaArticulo(articulo, QString(), QString(), error);
}

} // namespace RenglonVenta
