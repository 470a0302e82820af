#include "pos/cut/CvnCorte.h"

#include "platform/ui/Dialogs.h"

TServiciosCorte ServiciosCorte;

namespace {

QString NoDisponible(const char* rutina)
{
    return QStringLiteral("Función no disponible todavía: ") + QLatin1String(rutina);
}

} // namespace

bool AsignaCajero(QString& mensaje)
{
    if (ServiciosCorte.AsignaCajero)
        return ServiciosCorte.AsignaCajero(mensaje);
    mensaje = NoDisponible("AsignaCajero");
    return false;
}

void DesasignaCajero()
{
    if (ServiciosCorte.DesasignaCajero) {
        ServiciosCorte.DesasignaCajero();
        return;
    }
    ui::Message(NoDisponible("DesasignaCajero"));
}

bool VerificaCajeroAsignado()
{
    if (ServiciosCorte.VerificaCajeroAsignado)
        return ServiciosCorte.VerificaCajeroAsignado();
    ui::Message(NoDisponible("VerificaCajeroAsignado"));
    return false;
}

bool AbreCorteResumen(const QString& cajero, QChar estatus, int folioCorte, QString& mensaje,
                      const QDateTime& fechaHoraCorte)
{
    if (ServiciosCorte.AbreCorteResumen)
        return ServiciosCorte.AbreCorteResumen(cajero, estatus, folioCorte, mensaje,
                                               fechaHoraCorte);
    mensaje = NoDisponible("AbreCorteResumen");
    return false;
}

bool RegistraOperacion(const QString& codigo, const QString& usuario, int& folio, double importe,
                       double cambio, int& idMovimiento)
{
    if (ServiciosCorte.RegistraOperacion)
        return ServiciosCorte.RegistraOperacion(codigo, usuario, folio, importe, cambio,
                                                idMovimiento);
    ui::Message(NoDisponible("RegistraOperacion"));
    return false;
}
