/*
 * Routes the wallet and gift-card operations to their bodies. PideDatosMonederoElectronico, the
 * two Aplica functions and ValidaTarjetaPago take the same path: with gUsaMonedero off they answer
 * true at once, then a filled hook in ServiciosPideDatosMonederoElectronico is called, and only
 * with an empty hook does the matching Cuerpo function run. Static initialisers register the hook
 * set and give the sale document its pointer to the card question. The last balance and stan are
 * defined here too, shared by the card operations and the capture dialog.
 */
#include "pos/payments/CvnPideDatosMonederoElectronico.h"

#include "core/util/CvnServicios.h"
#include "pos/sale/CvnDMVentasRenglon.h"
#include "core/util/CvnTiposPerfil.h"

// Bodies in CvnPideDatosMonederoElectronicoOperaciones.cpp.
bool AplicaMonederosVentaCuerpo(bool reversa);
bool AplicaMonederosPagosCuerpo(bool reversa);
// Bodies in CvnPideDatosMonederoElectronicoCaptura.cpp.
bool PideDatosMonederoElectronicoCuerpo(QChar operacion, QString& tarjeta, int& idCliente,
                                        double precio, double& importe, double& cargaInicial,
                                        bool& lecturaBanda);
bool ValidaTarjetaPagoCuerpo(const QString& tipoPago, const QString& descripcion, QString& tarjeta,
                             double importe);

// estado: proceso: a seam to the outside, replaced only by tests
TServiciosPideDatosMonederoElectronico ServiciosPideDatosMonederoElectronico;
// The constant exists for its initialiser, which makes the registration call without any function
// having to do it.
[[maybe_unused]] const bool kServiciosPideDatosMonederoElectronico =
    RegistraServicios<ServiciosPideDatosMonederoElectronico>();

// The sale document asks for the card of a wallet or gift-card line here.
[[maybe_unused]] const bool kPreguntaMonederoRenglon =
    (gPreguntasRenglonVenta.PideDatosMonederoElectronico = &PideDatosMonederoElectronico, true);

bool PideDatosMonederoElectronico(QChar operacion, QString& tarjeta, int& idCliente, double precio,
                                  double& importe, double& cargaInicial, bool& lecturaBanda)
{
    // The reference arguments go back as they came in, so a true answer here does not mean that a
    // card was captured.
    if (!gUsaMonedero)
        return true;
    if (ServiciosPideDatosMonederoElectronico.PideDatosMonederoElectronico)
        return ServiciosPideDatosMonederoElectronico.PideDatosMonederoElectronico(
            operacion, tarjeta, idCliente, precio, importe, cargaInicial, lecturaBanda);
    return PideDatosMonederoElectronicoCuerpo(operacion, tarjeta, idCliente, precio, importe,
                                              cargaInicial, lecturaBanda);
}

bool AplicaMonederosVenta(bool reversa)
{
    // Tested before the hook: a test double is not called either while the feature is off.
    if (!gUsaMonedero)
        return true;
    if (ServiciosPideDatosMonederoElectronico.AplicaMonederosVenta)
        return ServiciosPideDatosMonederoElectronico.AplicaMonederosVenta(reversa);
    return AplicaMonederosVentaCuerpo(reversa);
}

bool AplicaMonederosPagos(bool reversa)
{
    if (!gUsaMonedero)
        return true;
    if (ServiciosPideDatosMonederoElectronico.AplicaMonederosPagos)
        return ServiciosPideDatosMonederoElectronico.AplicaMonederosPagos(reversa);
    return AplicaMonederosPagosCuerpo(reversa);
}

// estado: proceso: the card service's last reply; each call sets it before use
double gUltimoSaldoMonedero = 0;
QString gUltimoStanMonedero;   // estado: proceso: the card service's last reply; each call sets it before use

bool ValidaTarjetaPago(const QString& tipoPago, const QString& descripcion, QString& tarjeta,
                       double importe)
{
    if (!gUsaMonedero)
        return true;
    // The hook gets the same tarjeta reference, so a double can hand back a card number just as
    // the body does.
    if (ServiciosPideDatosMonederoElectronico.ValidaTarjetaPago)
        return ServiciosPideDatosMonederoElectronico.ValidaTarjetaPago(tipoPago, descripcion,
                                                                       tarjeta, importe);
    return ValidaTarjetaPagoCuerpo(tipoPago, descripcion, tarjeta, importe);
}
