#pragma once
// Store gift cards sold by the last posting: the posting numbers each unit of
// every store gift-card line inside its transaction and leaves the numbers
// here, so the notes printed after the commit read them. Cleared at the start
// of every posting; left empty when the posting fails.
#include <QList>
#include <QString>

struct TTarjetaRegaloVendida {
    int Renglon = 0;    // row of DataGridVenta (1-based) that sold the card
    QString Articulo;   // Codigo_articulo of that line
    QString Sucursal;   // issuing branch (gSucursal)
    int IdTarjeta = 0;  // number given by GeneraTarjetaRegalo
    double Importe = 0; // value of the card (the line's price)
};

// 13 digits: the branch left-padded with '0' to 3, the card left-padded to 10.
QString NumeroTarjetaRegalo(const QString& sucursal, int idTarjeta);

extern QList<TTarjetaRegaloVendida> gTarjetasRegaloVenta;
