#pragma once
// The exchange program's main window: the export and import screens as
// children of its work area, the current user in the status bar, the notice
// of unreviewed imported price changes and the timed release of the user.
#include <QMainWindow>

class QAction;
class QLabel;
class QMdiArea;
class QTimer;

class TfrmMenuExporta : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMenuExporta(QWidget* parent = nullptr);
    ~TfrmMenuExporta() override;

    QMdiArea* mdiArea;
    QLabel* Panel0;   // the user
    QLabel* Panel1;
    QLabel* Panel2;   // the price-change notice
    QTimer* TimerCambiosPrecios;
    QTimer* TimerDesasignaUsuario;
    QAction *MnuCatalogos, *MnuMovimientos, *Catlogos1, *Movimientos1, *mnuFarmacias,
        *mnuRevisarCambiosdePreciosImportados, *Configuraimportacionesautomaticas,
        *mnuImportacionesAutomaticas, *mnuDesasignarUsuario, *mnuAyuda, *mnuSalir;

    void FormShow();
    // Panel 0: "Usuario: " + user + " " + his trimmed name.
    void MuestraUsuario();
    // The open child of that name comes to the front; otherwise a new one is
    // made by `crea` and shown in the work area.
    QWidget* AbreForma(const QString& nombre, QWidget* (*crea)());
    void mnuFarmaciasClick();
    void mnuRevisarCambiosdePreciosImportadosClick();
    void StatusBar1Click();
    void mnuDesasignarUsuarioClick();
    void TimerCambiosPreciosTimer();
    void TimerDesasignaUsuarioTimer();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString AvisoCambios() const;
    // The menu's titles give the active screen the letters of its buttons.
    void CedeLetras();
    bool mostrada_ = false;
};

extern TfrmMenuExporta* frmMenuExporta;
