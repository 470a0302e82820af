/*
 * Sends the end-of-sale promotions call to the function registered in the services table when
 * there is one, and otherwise to AplicaPromocionesPagoCuerpo, with the same formaPago reference
 * either way.
 */
#include "pos/payments/CvnBuscaPromocionesPagos.h"

#include "core/util/CvnNoDisponible.h"

// Body in CvnBuscaPromocionesPagosAplica.cpp.
void AplicaPromocionesPagoCuerpo(QString& formaPago);

TServiciosBuscaPromocionesPagos ServiciosBuscaPromocionesPagos;
[[maybe_unused]] const bool kServiciosBuscaPromocionesPagos =
    RegistraServicios<ServiciosBuscaPromocionesPagos>();

void AplicaPromocionesPago(QString& formaPago)
{
    if (ServiciosBuscaPromocionesPagos.AplicaPromocionesPago)
        return ServiciosBuscaPromocionesPagos.AplicaPromocionesPago(formaPago);
    AplicaPromocionesPagoCuerpo(formaPago);
}
