#pragma once
// Main window of the back office: an MDI frame whose menu opens every other
// window of the program, at most one of each. Every entry checks the current
// user's right to its security function before anything else. No user signs
// in at start: the first guarded entry identifies him, and he stays current
// until "Desasignar usuario" (Ctrl+F) or the release timer.
//
// The forms it opens are registered in backoffice/base/CvnFormasCatalogo.h.
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <type_traits>

#include "backoffice/base/CvnFormasCatalogo.h"

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;

// Every form of the program, one line each (CvnCatalogosFormas.cpp); the
// main window calls it when it is made.
void RegistraFormasCatalogos();

// The document-format editor's kind, set by its two menu entries before the
// rights check: "Factura" or "Pedido".
extern QString gTipoDocumentoFormato;

class TfrmMenuCatalogos : public QMainWindow, public IVentanaCatalogos {
    Q_OBJECT
public:
    explicit TfrmMenuCatalogos(QWidget* parent = nullptr);
    ~TfrmMenuCatalogos() override;

    QMdiArea* mdiArea;
    QLabel* PanelUsuario;     // status bar panel 0
    QLabel* PanelVacio;       // panel 1
    QLabel* PanelAviso;       // panel 2: price-change notice, import progress
    QTimer* TimerCambiosPrecios;
    QTimer* TimerDesasignaUsuario;
    QTimer* TimerImportacion;

    // Once, at the first show: caption, menu states, timers, notice.
    void FormShow();
    // Panel 0: "Usuario: " + user + " " + his trimmed name.
    void MuestraUsuario() override;
    void mnuDesasignarUsuarioClick();
    void TimerCambiosPreciosTimer();
    void TimerDesasignaUsuarioTimer();
    void TimerImportacionTimer();
    void mnuImportacionAutomaticaClick();
    void mnuRevisarCambiosPreciosClick();
    void mnuRespaldoClick();
    void mnuAyudaClick();
    void StatusBar1Click();
    // Asks every child to close, from the last to the first; false when one
    // refused.
    bool CerrarTodo();
    void MinimizarTodo();
    void NormalizarTodo();
    // The open windows at the foot of "Ventanas" ("&1 " + caption ...), the
    // active one checked; an item activates its window, restoring it when
    // minimised. Rebuilt whenever the menu opens or another child activates.
    void ActualizaMenuVentanas();

    // The menu item of that object name ("mnuImpuestos", "mnuRespaldo" ...).
    QAction* Accion(const QString& nombre) const;
    // The open window of that component name, or nullptr.
    QWidget* Forma(const QString& nombre) const;
    // Opens the registered form of that component name, or brings the open
    // one forward. No rights check (the menu entry made it). The form, or
    // nullptr (none registered under that name, or it could not open).
    QWidget* AbreFormaCatalogo(const QString& nombre) override;
    // The component names of the forms the menu's entries open.
    const QStringList& FormasMenu() const { return formasMenu_; }

    // The release timer, held by a catalogue form while it edits a record:
    // Detiene stops it; Reanuda starts it again with its full interval when
    // the release is configured (segundos_desasigna_usuarios > 0).
    void DetieneDesasignaUsuario() override;
    void ReanudaDesasignaUsuario() override;
    QTimer* TimerDesasigna() const override { return TimerDesasignaUsuario; }

protected:
    void showEvent(class QShowEvent* event) override;
    // Every child is asked first: one that refuses (a record in edit)
    // keeps the program open.
    void closeEvent(class QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A guarded entry: right (0: none), then the action.
    QAction* Entrada(QMenu* menu, const QString& texto, const QString& nombre, int derecho,
                     std::function<void()> accion);
    // A guarded entry that opens a form of the registry.
    QAction* EntradaForma(QMenu* menu, const QString& texto, const QString& nombre,
                          int derecho, const QString& forma);
    void BuildMenu();
    void SubVentanaActivada(QMdiSubWindow* sub);
    QMdiSubWindow* Abierta(const QString& nombre) const;
    void EscribePanelAviso(const QString& texto);
    bool AlgunaFormaEnEdicion() const;
    int MinutosImportacion() const;

    QHash<QString, QPointer<QMdiSubWindow>> abiertas_;   // by component name
    QStringList formasMenu_;
    QPointer<QMenu> menuForma_;                          // the active child's menu
    QAction* accionMenuForma_ = nullptr;
    QMenu* menuVentanas_ = nullptr;
    QAction* separadorVentanas_ = nullptr;
    QList<QAction*> accionesVentanas_;   // one per open child
    int segundosDesasigna_ = 0;
    bool mostrada_ = false;
};

// The program's main window while it exists (nullptr in tests without one).
extern TfrmMenuCatalogos* frmMenuCatalogos;
