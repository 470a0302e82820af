#include "backoffice/base/CvnFormasCatalogo.h"

#include <QHash>

#include "core/util/CvnTiposInicializa.h"

// estado: proceso: the category being edited; the menu sets it before opening the form
QString gDefinicionCategoria;
// estado: proceso: the category being edited; the menu sets it before opening the form
QString gDescripcionDefinicionCategoria;

namespace {

IVentanaCatalogos* gVentana = nullptr;   // estado: proceso: the back office's main window

QHash<QString, CreaFormaCatalogo>& Registro()
{
    // estado: proceso: the catalogue forms, registered as they load
    static QHash<QString, CreaFormaCatalogo> registro;
    return registro;
}

void InicializaGlobalesFormas()
{
    gDefinicionCategoria.clear();
    gDescripcionDefinicionCategoria.clear();
}
[[maybe_unused]] const bool kGlobalesFormas = RegistraInicializaGlobales(InicializaGlobalesFormas);

} // namespace

IVentanaCatalogos* VentanaCatalogos()
{
    return gVentana;
}

void FijaVentanaCatalogos(IVentanaCatalogos* ventana)
{
    gVentana = ventana;
}

void RegistraFormaCatalogo(const QString& nombre, CreaFormaCatalogo crea)
{
    Registro().insert(nombre, std::move(crea));
}

CreaFormaCatalogo FormaCatalogoRegistrada(const QString& nombre)
{
    return Registro().value(nombre);
}

QStringList FormasCatalogoRegistradas()
{
    QStringList nombres = Registro().keys();
    nombres.sort();
    return nombres;
}

QWidget* AbreFormaCatalogo(const QString& nombre)
{
    return gVentana ? gVentana->AbreFormaCatalogo(nombre) : nullptr;
}

QTimer* TimerDesasignaUsuarioPrincipal()
{
    return gVentana ? gVentana->TimerDesasigna() : nullptr;
}

void ActualizaPanelUsuario()
{
    if (gVentana)
        gVentana->MuestraUsuario();
}

void DetieneTimerDesasignaUsuario()
{
    if (gVentana)
        gVentana->DetieneDesasignaUsuario();
}

void ReanudaTimerDesasignaUsuario()
{
    if (gVentana)
        gVentana->ReanudaDesasignaUsuario();
}
