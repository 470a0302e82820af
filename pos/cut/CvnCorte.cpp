#include "pos/cut/CvnCorte.h"

#include "core/util/CvnNoDisponible.h"
#include "core/util/CvnTiposInicializa.h"
#include "pos/cut/CvnCorteInterno.h"

TServiciosCorte ServiciosCorte;
int gFolioCorte = 0;
QDateTime gFechaHoraCorte;
[[maybe_unused]] const bool kCorteActual = RegistraInicializaGlobales([] {
    gFolioCorte = 0;
    gFechaHoraCorte = QDateTime();
});
[[maybe_unused]] const bool kServiciosCorte = RegistraServicios<ServiciosCorte>();

bool AsignaCajero(QString& mensaje)
{
    if (ServiciosCorte.AsignaCajero)
        return ServiciosCorte.AsignaCajero(mensaje);
    return corte::AsignaCajeroPropio(mensaje);
}

void DesasignaCajero()
{
    if (ServiciosCorte.DesasignaCajero) {
        ServiciosCorte.DesasignaCajero();
        return;
    }
    corte::DesasignaCajeroPropio();
}

bool VerificaCajeroAsignado()
{
    if (ServiciosCorte.VerificaCajeroAsignado)
        return ServiciosCorte.VerificaCajeroAsignado();
    return corte::VerificaCajeroAsignadoPropio();
}

bool AbreCorteResumen(const QString& cajero, QChar estatus, int folioCorte, QString& mensaje,
                      const QDateTime& fechaHoraCorte)
{
    if (ServiciosCorte.AbreCorteResumen)
        return ServiciosCorte.AbreCorteResumen(cajero, estatus, folioCorte, mensaje,
                                               fechaHoraCorte);
    return corte::AbreCorteResumenPropio(cajero, estatus, folioCorte, mensaje, fechaHoraCorte);
}

bool RegistraOperacion(const QString& codigo, const QString& usuario, int& folio, double importe,
                       double cambio, int& idMovimiento)
{
    if (ServiciosCorte.RegistraOperacion)
        return ServiciosCorte.RegistraOperacion(codigo, usuario, folio, importe, cambio,
                                                idMovimiento);
    return corte::RegistraOperacionPropia(codigo, usuario, folio, importe, cambio, idMovimiento);
}
