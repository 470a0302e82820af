#include "pos/customers/CvnRecuperaDocumentos.h"

#include "core/util/CvnNoDisponible.h"

TServiciosRecuperaDocumentos ServiciosRecuperaDocumentos;
[[maybe_unused]] const bool kServiciosRecuperaDocumentos =
    RegistraServicios<ServiciosRecuperaDocumentos>();

namespace {
TServiciosRecuperaDocumentos& S = ServiciosRecuperaDocumentos;
}

void RecuperaVentaMostrador(int numero, QObject* grid)
{
    if (S.RecuperaVentaMostrador)
        return S.RecuperaVentaMostrador(numero, grid);
    NoDisponible("RecuperaVentaMostrador");
}

bool ConfirmaRecuperarMostrador(QChar estatus)
{
    if (S.ConfirmaRecuperarMostrador)
        return S.ConfirmaRecuperarMostrador(estatus);
    return NoDisponible("ConfirmaRecuperarMostrador");
}

bool TerminaVentaMostrador()
{
    if (S.TerminaVentaMostrador)
        return S.TerminaVentaMostrador();
    return NoDisponible("TerminaVentaMostrador");
}

void RecuperaOrdenServicio(int numero, QObject* grid)
{
    if (S.RecuperaOrdenServicio)
        return S.RecuperaOrdenServicio(numero, grid);
    NoDisponible("RecuperaOrdenServicio");
}

bool ValidaOrdenRecuperable(QChar estatus, bool muestraMensaje, double anticipo)
{
    if (S.ValidaOrdenRecuperable)
        return S.ValidaOrdenRecuperable(estatus, muestraMensaje, anticipo);
    return NoDisponible("ValidaOrdenRecuperable");
}

bool TerminaOrdenServicio(bool& continuaPago)
{
    if (S.TerminaOrdenServicio)
        return S.TerminaOrdenServicio(continuaPago);
    continuaPago = false;
    return NoDisponible("TerminaOrdenServicio");
}

bool ValidaTerminaApartado()
{
    if (S.ValidaTerminaApartado)
        return S.ValidaTerminaApartado();
    return NoDisponible("ValidaTerminaApartado");
}
