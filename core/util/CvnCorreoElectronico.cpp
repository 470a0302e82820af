#include "core/util/CvnCorreoElectronico.h"

#include "core/util/CvnNoDisponible.h"

TServiciosCorreo ServiciosCorreo;
[[maybe_unused]] const bool kServiciosCorreo = RegistraServicios<ServiciosCorreo>();

bool EnviaCorreo(const QString& asunto, const QString& cuerpo, const QString& anexoPDF,
                 const QString& anexoXML, const QString& servidor, const QString& puerto,
                 const QString& usuario, const QString& password, const QString& remitente,
                 const QString& destinatario, const QString& copia1, const QString& copia2,
                 const QString& copia3, const QString& copiaOculta,
                 const QString& solicitaRespuesta, bool registraBitacora, QString& resultado)
{
    if (ServiciosCorreo.EnviaCorreo) {
        TDatosCorreo datos{asunto,       cuerpo,  anexoPDF,    anexoXML,
                           servidor,     puerto,  usuario,     password,
                           remitente,    destinatario, copia1, copia2,
                           copia3,       copiaOculta,  solicitaRespuesta, registraBitacora};
        return ServiciosCorreo.EnviaCorreo(datos, resultado);
    }
    return NoDisponible("EnviaCorreo", resultado);
}
