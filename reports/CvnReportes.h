#pragma once
// Main window of the reports program: an MDI frame with one menu, built
// from the report registry (CvnRegistroReportes). Every report entry
// checks the current user's right to its security function and opens (or
// brings forward) its one report window inside the frame.
// No user signs in at start: the first guarded entry identifies him, and
// he stays current until "Desasignar usuario" or the release timer.
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

class QAction;
class QLabel;
class QMenu;
class QTimer;
class TfrmRepBase;
namespace reportes {
struct TEntradaReporte;
}

class TfrmMenuReportes : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMenuReportes(QWidget* parent = nullptr);

    QMdiArea* mdiArea;
    QLabel* PanelUsuario;     // status bar panel 0
    QLabel* PanelVacio;       // panel 1
    QTimer* TimerDesasignaUsuario;

    void FormShow();
    void MuestraUsuario();
    void mnuDesasignarUsuarioClick();
    void TimerDesasignaUsuarioTimer();
    void mnuAyudaClick();

    // The menu item of that object name ("FormaPago", "Auditoria1" ...).
    QAction* Accion(const QString& nombre) const;
    // The open report window of that component name, or nullptr.
    QWidget* Reporte(const QString& nombre) const;

    // Opens the window of a registered report, or brings it forward.
    TfrmRepBase* AbreReporte(const reportes::TEntradaReporte& entrada);
    // Opens (or brings forward) an entry's own window.
    QWidget* AbreVentana(const reportes::TEntradaReporte& entrada);

protected:
    void showEvent(class QShowEvent* event) override;
    // Repaints of the window's work area refresh the user panel.
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void MuestraParametrosCompletos(QMdiSubWindow* sub);
    bool FMostrada = false;
    bool FRefrescoPendiente = false;
};
