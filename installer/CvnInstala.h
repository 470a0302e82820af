#pragma once
// The installer's one window: the installation run, the connection and the
// folders of the configuration file, database creation, backup and restore.
// What it does lives in TInstalacion; the window shows it.
#include <QMainWindow>

#include "installer/CvnInstalacion.h"
#include "installer/CvnRespaldoInstalador.h"
#include "platform/sys/ParaPruebas.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QFrame;

class TfrmInstala : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmInstala(QWidget* parent = nullptr);

    TInstalacion Instalacion;
    bool ParametrosModificados = false;

    QFrame* pnlEncabezado;
    QLabel* imgLogoCorvanta;
    QTabWidget* PageControl1;
    QWidget* TabInstala;
    QWidget* TabBaseDatos;
    QWidget* TabDirectorios;
    // first tab
    QGroupBox* grbTextoInstala;
    QTextEdit* RichEdit;
    QGroupBox* rdgOpcionesInstala;
    QCheckBox* chbDotNet;            // the database driver check
    QCheckBox* chbSQLExpress;        // the client tools and server check
    QCheckBox* chbCrearBaseDatos;
    QCheckBox* chbAccesoDirecto;
    QPushButton* btnAyudaDotNet;
    QPushButton* btnAyudaSQlExpress;
    QPushButton* btnAyudaCrearBaseDatos;
    QPushButton* btnAyudaAccesoDirecto;
    QCheckBox* chbAcepto;
    QLabel* lblPoliticaPrivacidad;
    QPushButton* btnAyuda;
    QPushButton* btnEjecutar;
    QPushButton* btnTerminar;
    // database tab
    QGroupBox* grbConexion;
    QLineEdit* EdtSQLServidor;
    QLineEdit* edtSQLProvider;
    QLineEdit* EdtSQLBaseDatos;
    QLineEdit* EdtSQLUsuario;
    QLineEdit* EdtSQLPassword;
    QLineEdit* edtDirectorioBaseDatos;
    QPushButton* btnDirBase;
    QPushButton* btnGeneraConexion;
    QPushButton* btnProbarConexion;
    QPushButton* btnCreaBaseDatos;
    QPushButton* btnGuardar;
    QGroupBox* grbRespaldo;
    QLineEdit* edtArchRestaura;
    QPushButton* btnSelecciona;
    QPushButton* btnRespaldaBase;
    QPushButton* btnRestaura;
    QProgressBar* ProgressBar1;
    // folders tab
    QGroupBox* GrbDirectorios;
    QLineEdit* EdtPathDirTrabajo;
    QLineEdit* EdtPathDirRespaldo;
    QLineEdit* EdtPathDirImagenes;
    QLineEdit* edtPathDirExporta;
    QLineEdit* EdtPathDirScripts;
    QLineEdit* edtLogoEmpresa;
    QLabel* lblLogoEmpresa;
    QPushButton* Button1;
    QPushButton* BtnDirRespaldo;
    QPushButton* BtnDirImagenes;
    QPushButton* BtnDirExporta;
    QPushButton* BtnDriScripts;
    QPushButton* btnLogoEmpresa;

    void FormShow();
    void chbAceptoClick();
    void btnEjecutarClick();
    void btnGuardarClick();
    void btnProbarConexionClick();
    void btnGeneraConexionClick();
    void btnCreaBaseDatosClick();
    void btnRespaldaBaseClick();
    void btnRestauraClick();
    void EdtSQLBaseDatosExit();

    // Fields -> Instalacion.Parametros.
    void TomaParametros();
    // A panel line in its colour.
    void AgregaLinea(const QString& texto, TColorMensaje color);
    // The panel's lines as plain text.
    CVN_PARA_PRUEBAS QStringList LineasPanel() const;
    void HabilitaControles(bool habilitados);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void LlenaCampos();
    void LimpiaPanel(const QString& titulo);
    void MuestraTerminosUso();
    void MuestraInformacion();
    void MuestraRequisito(QCheckBox* opcion, const TRequisito& requisito);
    void AyudaControlador();
    void AyudaClienteServidor();
    void AyudaCrearBaseDatos();
    void AyudaAccesoDirecto();
    void MarcaOpcion(QCheckBox* opcion, bool pendiente);
    // The tabs "Base de Datos" and "Directorios", shown and reachable or not.
    void MuestraPestanas(bool visibles);
    // After the database was created: what the acceptance showed of the
    // server and the database, read again from the fields.
    void ActualizaRequisitos();
    void Modificado();
    bool GuardaParametros(bool mensajes);
    TDatosRespaldo DatosRespaldo() const;
    bool mostrado_ = false;
    // a folder box that cannot be made is taking the focus back
    bool devuelveFoco_ = false;
    TRequisito controlador_;
    TRequisito clienteServidor_;
};
