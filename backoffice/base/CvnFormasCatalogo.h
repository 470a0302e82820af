#pragma once
// The back office's forms and the main window meet here, so that a form
// reaches the menu, the user panel and the release timer without including
// the main window.
//
// A catalogue form is wired to its menu entry by its component name, once at
// start, in RegistraFormasCatalogos() (backoffice/shell, one line per form):
//
//   RegistraFormaCatalogo<TfrmCatImpuesto>("frmCatImpuesto");
//
// The menu puts the form into an MDI child; a second click on the entry shows
// that same window again.
#include <QString>
#include <QStringList>
#include <functional>
#include "platform/sys/ParaPruebas.h"

class QTimer;
class QWidget;
class QMenu;

// What the main window asks of the form in one of its MDI children. The
// catalogue base form implements it; other windows need not.
class IFormaMenuCatalogos {
public:
    virtual ~IFormaMenuCatalogos() = default;
    // A record is being added, changed, deleted or searched ("ALTA",
    // "BAJA", "MODIFICA", "BUSCANDO"): the release timer leaves the current
    // user alone while any open form says so.
    virtual bool EnEdicion() const = 0;
    // The form's own menu ("Re&gistro"), shown in the main menu bar while
    // the form is the active child; nullptr for none.
    virtual QMenu* MenuForma() const { return nullptr; }
};

// What a form asks of the main window. The main window implements it and
// stands here while it exists (VentanaCatalogos()).
class IVentanaCatalogos {
public:
    virtual ~IVentanaCatalogos() = default;
    // Opens the registered form of that component name, or brings the open
    // one forward; nullptr when none is registered or it could not open.
    virtual QWidget* AbreFormaCatalogo(const QString& nombre) = 0;
    virtual void MuestraUsuario() = 0;
    virtual void DetieneDesasignaUsuario() = 0;
    virtual void ReanudaDesasignaUsuario() = 0;
    virtual QTimer* TimerDesasigna() const = 0;
};
// The main window while it exists, or nullptr (tests without one).
IVentanaCatalogos* VentanaCatalogos();
void FijaVentanaCatalogos(IVentanaCatalogos* ventana);

// Makes the form of a menu entry; owner is the main window (the form may keep
// it; the menu reparents the form into its MDI child).
using CreaFormaCatalogo = std::function<QWidget*(QWidget* owner)>;

// Wires the menu entry that opens the window of that component name
// ("frmCatImpuesto", "frmCatCuentasContables" ...) to its form. A later call
// for the same name replaces the earlier one.
void RegistraFormaCatalogo(const QString& nombre, CreaFormaCatalogo crea);
// RegistraFormaCatalogo<T>(nombre): the form made with new T(owner) and
// wired to the main window by EnlazaFormaCatalogo (below).
template <class T>
void RegistraFormaCatalogo(const QString& nombre);
// The registered maker of that name, or an empty function.
CreaFormaCatalogo FormaCatalogoRegistrada(const QString& nombre);
// The names of the registered forms, sorted.
CVN_PARA_PRUEBAS QStringList FormasCatalogoRegistradas();

// Opens a registered form through the main window; nullptr without one.
QWidget* AbreFormaCatalogo(const QString& nombre);

// The category definition whose categories "Actualización" edits, set by the
// menu before it opens the form.
extern QString gDefinicionCategoria;
extern QString gDescripcionDefinicionCategoria;

// Refreshes the main window's user panel, after a rights check that may have
// identified a new user (the catalogue base form after Nuevo, Borrar,
// Editar). Nothing without a main window.
void ActualizaPanelUsuario();
// The main window's release timer (nothing without a main window).
void DetieneTimerDesasignaUsuario();
void ReanudaTimerDesasignaUsuario();

// The main window's release timer, or nullptr without a main window.
QTimer* TimerDesasignaUsuarioPrincipal();

// Wires a new form to the main window by what it offers: a member
// `QTimer* TimerLiberacion` gets the release timer it holds while editing, a
// member `std::function<void()> ActualizaPanelUsuario` the panel refresh.
template <class T>
void EnlazaFormaCatalogo(T* f)
{
    if constexpr (requires { f->TimerLiberacion = static_cast<QTimer*>(nullptr); })
        f->TimerLiberacion = TimerDesasignaUsuarioPrincipal();
    if constexpr (requires { f->ActualizaPanelUsuario = std::function<void()>(); })
        f->ActualizaPanelUsuario = [] { ::ActualizaPanelUsuario(); };
}

template <class T>
void RegistraFormaCatalogo(const QString& nombre)
{
    RegistraFormaCatalogo(nombre, [](QWidget* owner) -> QWidget* {
        T* forma = new T(owner);
        EnlazaFormaCatalogo(forma);
        return forma;
    });
}
