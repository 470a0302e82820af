#pragma once
// Main window of the reports program: an MDI frame with one menu. Every
// report entry checks the current user's right to its security function
// and opens (or brings forward) its one report window inside the frame.
// No user signs in at start: the first guarded entry identifies him, and
// he stays current until "Desasignar usuario" or the release timer.
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QTimer;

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
    void mnuCortesReimpresionClick();
    void mnuCortesDesglosadosClick();
    void mnuMostradorClick();

    // The menu item of that object name ("FormaPago", "Auditoria1" ...).
    QAction* Accion(const QString& nombre) const;
    // The open report window of that component name, or nullptr.
    QWidget* Reporte(const QString& nombre) const;

    // Opens the window of that component name, or brings it forward.
    template <class T>
    T* AbreReporte(const QString& nombre)
    {
        if (auto* abierta = qobject_cast<T*>(Reporte(nombre))) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(abierta->parentWidget())) {
                mdiArea->setActiveSubWindow(sub);
                sub->show();
            }
            abierta->show();
            return abierta;
        }
        auto* forma = new T(nullptr);
        forma->setObjectName(nombre);
        QMdiSubWindow* sub = mdiArea->addSubWindow(forma);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // a window that closes itself ("Salir") takes its frame along
        connect(forma, &QObject::destroyed, sub, &QMdiSubWindow::close);
        sub->show();
        return forma;
    }

protected:
    void showEvent(class QShowEvent* event) override;
    // Repaints of the window's work area refresh the user panel.
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // A guarded report entry: right, then the window.
    QAction* Entrada(QMenu* menu, const QString& texto, const QString& nombre, int derecho,
                     std::function<void()> abre);
    // An entry whose window comes later: says so plainly.
    QAction* Pendiente(QMenu* menu, const QString& texto, const QString& nombre,
                       const QString& clase);
    bool FMostrada = false;
    bool FRefrescoPendiente = false;
};
