#include "backoffice/articles/CvnListadosConteo.h"

#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnNoDisponible.h"
#include "core/util/CvnTiposUsuario.h"

void AbreListadoConteo(int tipo, const QString&, const QDateTime&, QWidget*)
{
    static const struct {
        int derecho;
        const char* clase;
    } listados[] = {{248, "TfrmInventarioRepGeneral"},
                    {249, "TfrmInventarioRepComparativo"},
                    {250, "TfrmInventarioRepInventario"}};
    if (tipo < 1 || tipo > 3 || !TieneDerecho(gUsuario, listados[tipo - 1].derecho))
        return;
    NoDisponible(listados[tipo - 1].clase);
}
