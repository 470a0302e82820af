#include "pos/invoices/CvnImprimeDocumento.h"

#include "core/util/CvnNoDisponible.h"

TServiciosImprimeDocumento ServiciosImprimeDocumento;
[[maybe_unused]] const bool kServiciosImprimeDocumento =
    RegistraServicios<ServiciosImprimeDocumento>();

bool ImprimeDocumento(const QString& serie, int& numero, int& idMovimiento, bool soloPrepara,
                      bool abreCajon, bool impresionPrueba, const QDateTime& fechaHora, int& hojas,
                      QString& mensaje)
{
    if (ServiciosImprimeDocumento.ImprimeDocumento)
        return ServiciosImprimeDocumento.ImprimeDocumento(serie, numero, idMovimiento, soloPrepara,
                                                          abreCajon, impresionPrueba, fechaHora,
                                                          hojas, mensaje);
    return NoDisponible("ImprimeDocumento", mensaje);
}
