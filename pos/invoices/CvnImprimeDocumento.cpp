#include "pos/invoices/CvnImprimeDocumento.h"

#include "platform/ui/Dialogs.h"

TServiciosImprimeDocumento ServiciosImprimeDocumento;

namespace {

QString NoDisponible(const char* rutina)
{
    return QStringLiteral("Función no disponible todavía: ") + QLatin1String(rutina);
}

} // namespace

bool ImprimeDocumento(const QString& serie, int& numero, int& idMovimiento, bool soloPrepara,
                      bool abreCajon, bool impresionPrueba, const QDateTime& fechaHora, int& hojas,
                      QString& mensaje)
{
    if (ServiciosImprimeDocumento.ImprimeDocumento)
        return ServiciosImprimeDocumento.ImprimeDocumento(serie, numero, idMovimiento, soloPrepara,
                                                          abreCajon, impresionPrueba, fechaHora,
                                                          hojas, mensaje);
    mensaje = NoDisponible("ImprimeDocumento");
    return false;
}
