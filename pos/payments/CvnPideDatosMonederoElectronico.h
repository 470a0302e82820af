#pragma once
// The wallet and gift-card dialog of the stored-value card service.
// Until this unit is built each routine reports plainly that it is not
// available yet ("Función no disponible todavía: <routine>"): shown, or in its
// message argument with a false result. Its body can be put into the
// replaceable hook below (a test puts its double there).
#include <QChar>
#include <QString>
#include <functional>

// One operation of the card service ("Interfase con Monedero Electrónico"):
// operacion is the line's Tipo_articulo ('A', 'C', 'J', 'G'), "?" (balance
// query), "X" (certification) or "L" (return). precio is the line's price for
// 'J' and 'G', else 0; importe enters with the line's total. True when the
// operation was carried out, false when refused or cancelled. With the wallet
// feature off (gUsaMonedero) it answers true at once and does nothing.
bool PideDatosMonederoElectronico(QChar operacion, QString& tarjeta, int& idCliente, double precio,
                                  double& importe, double& cargaInicial, bool& lecturaBanda);

// Replaceable bodies; empty: not available yet. Reset with ServiciosPideDatosMonederoElectronico =
// {}.
struct TServiciosPideDatosMonederoElectronico {
    std::function<bool(QChar, QString&, int&, double, double&, double&, bool&)>
        PideDatosMonederoElectronico;
    std::function<bool(bool)> AplicaMonederosVenta;
    std::function<bool(bool)> AplicaMonederosPagos;
    std::function<bool(const QString&, const QString&, QString&, double)> ValidaTarjetaPago;
};
extern TServiciosPideDatosMonederoElectronico ServiciosPideDatosMonederoElectronico;

// The wallet operations of the sale's own lines and of its wallet tenders,
// run at the finish of the payment dialog before the posting; with reversa
// they take back what an earlier call did. With the wallet feature off
// (gUsaMonedero) they answer true at once.
bool AplicaMonederosVenta(bool reversa);
bool AplicaMonederosPagos(bool reversa);

// The card of a tender row checked on the card service (wallet and gift-card
// tenders); true when the payment may go on. gUltimoSaldoMonedero and
// gUltimoStanMonedero keep the card's balance and stan. With the wallet
// feature off it answers true at once.
bool ValidaTarjetaPago(const QString& tipoPago, const QString& descripcion, QString& tarjeta,
                       double importe);
extern double gUltimoSaldoMonedero;
extern QString gUltimoStanMonedero;
