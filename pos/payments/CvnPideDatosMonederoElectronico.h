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
};
extern TServiciosPideDatosMonederoElectronico ServiciosPideDatosMonederoElectronico;
