#pragma once
// The customer record dialog of the till ("Datos Gererales del Cliente"):
// registers a new customer or changes one, and leaves him loaded in
// DMComun->DataClientes.
#include <QDateTime>
#include <QDialog>
#include <QString>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace data {
class Connection;
}

// On OK DMComun->DataClientes holds the customer (numero_cliente, sucursal,
// nombre, rfc, descuento, bonificacion, grupo_pertenece). True on OK.
// correoOpcional: 0 an empty e-mail is refused; anything else accepts it.
// campoFoco: the box focused on opening (1 limit 1 or name, 2 status, 3 RFC,
// 4 postal code, 5 name, 6 e-mail, 7 street, else the number or name).
bool PideDatosCliente(bool llavesEditables, bool datosEditables, bool permiteBuscar,
                      int correoOpcional, const QString& numeroCliente, int campoFoco);

// A number typed by a user, by the one rule of a typed number
// (data::ParseTypedNumber: commas only between groups of three digits,
// "1,234.5"). Empty is 0. False for anything else ("1,5", "12a").
bool LeeNumeroCaptura(const QString& texto, double& valor);

// The server reported a duplicate key (MySQL 1062; SQL Server 2627, 2601).
bool EsLlaveDuplicada(const data::Connection& conexion);

// The highest customer number of the branch + 1 read with a lock on the rows
// read, so it sees what other tills committed meanwhile (1 for an empty
// branch). False and the error text on failure.
bool SiguienteNumeroClienteBloqueado(data::Connection& conexion, const QString& sucursal,
                                     int& numero, QString& error);

// How often a new customer's number is taken again after a clash.
inline constexpr int kIntentosNumeroCliente = 5;

class TFrmPideAltasCliente : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPideAltasCliente(QWidget* owner = nullptr);

    // --- "Id. Cliente" --------------------------------------------------------
    QGroupBox* grbId = nullptr;
    QLineEdit* edtNumero = nullptr;
    QLineEdit* edtSucursal = nullptr;
    QLineEdit* edtRfc = nullptr;
    QLineEdit* edtTarjetaCF = nullptr;
    QLineEdit* edtAlterno = nullptr;
    QCheckBox* chkGeneraNuevo = nullptr;
    // --- "Dirección Fiscal" ---------------------------------------------------
    QGroupBox* grbFiscal = nullptr;
    QLineEdit* edtNombre = nullptr;
    QLineEdit* edtCalle = nullptr;
    QLineEdit* edtColonia = nullptr;
    QLineEdit* edtDelegacion = nullptr;
    QLineEdit* edtCiudad = nullptr;
    QLineEdit* edtCodigoPostal = nullptr;
    QLineEdit* edtTelefono = nullptr;
    QCheckBox* chkMismaEntrega = nullptr;
    // --- "Dirección Entrega" --------------------------------------------------
    QGroupBox* grbEntrega = nullptr;
    QLineEdit* edtCalleEntrega = nullptr;
    QLineEdit* edtColoniaEntrega = nullptr;
    QLineEdit* edtDelegacionEntrega = nullptr;
    QLineEdit* edtCiudadEntrega = nullptr;
    QLineEdit* edtCodigoPostalEntrega = nullptr;
    // --- "Datos cliente" ------------------------------------------------------
    QGroupBox* grbDatos = nullptr;
    QComboBox* cmbGrupo = nullptr;
    QLineEdit* edtNombreComercial = nullptr;
    QLineEdit* edtContacto1 = nullptr;
    QLineEdit* edtContacto2 = nullptr;
    QLineEdit* edtCorreo = nullptr;
    QLineEdit* edtLimite1 = nullptr;
    QLineEdit* edtLimite2 = nullptr;
    QLineEdit* edtDiasCredito = nullptr;
    QLineEdit* edtArea = nullptr;
    QLineEdit* edtDescuento = nullptr;
    QLineEdit* edtBonificacion = nullptr;
    QLineEdit* edtSaldo1 = nullptr;
    QLineEdit* edtSaldo2 = nullptr;
    QComboBox* cmbEstatus = nullptr;
    QComboBox* cmbVendedor = nullptr;
    QLineEdit* edtPuntosAcumulados = nullptr;
    QLineEdit* edtPuntosUtilizados = nullptr;
    // --- buttons --------------------------------------------------------------
    QPushButton* btnBuscar = nullptr;
    QPushButton* btnAceptar = nullptr;
    QAction* mnuBuscar = nullptr;    // "Buscar" (F2)
    QAction* mnuGuardar = nullptr;   // "Guardar y salir" (F10)
    QPushButton* btnSalir = nullptr;

    // --- call state -----------------------------------------------------------
    bool ClaveEditable = false;
    bool DatosEditables = false;
    bool PermiteBuscar = false;
    bool CorreoOpcional = false;
    int CampoFoco = 0;
    QString SucursalCliente;
    double Descuento = 0, Bonificacion = 0;
    double Limite1 = 0, Limite2 = 0;   // as loaded: the till never changes them
    int DiasCredito = 0;

    void FormShow();
    // origen: 0 number or branch, 1 RFC, 2 card, 3 alternate code.
    void CargaCliente(int origen);
    void Buscar();
    // The save of "F10 Aceptar"; true when the customer was written and found again.
    bool Guarda();

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* Caja(QWidget* padre, const char* nombre, int limite, bool mayusculas);
    void LlenaListas();
    void VaciaDatos();
    void MuestraSucursal();
    void ColocaFoco();
    bool VerificaNumero(QLineEdit* caja, const QString& mensaje, double* guardado,
                        const QString& reposicion);
    QString ultimoAlterno_;
    QString numeroCargado_;   // "Número" as the last load left it
    bool guardando_ = false;
};
