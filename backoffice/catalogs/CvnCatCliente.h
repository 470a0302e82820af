#pragma once
// Customers catalogue of the back office: table clientes with every column,
// the credit limits and days of credit guarded by function 257 (with an
// audit row of their change written in the save's transaction), the card
// reader into the alternate code, and eight list reports. Opened under
// function 226; changes need 227, which is also the function of its audit
// rows.
#include <QDateEdit>

#include "backoffice/base/ObjCatalogo.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSerialPort;
class QTimer;

class TfrmCatCliente : public TFrmCatalogo {
    Q_OBJECT
public:
    explicit TfrmCatCliente(QWidget* parent = nullptr);
    ~TfrmCatCliente() override;

    // --- key panel -------------------------------------------------------------
    QLineEdit* dbeClave = nullptr;
    QLineEdit* dbeNombre = nullptr;
    QComboBox* cmbEstatus = nullptr;
    QLineEdit* dbeSucursal = nullptr;
    // --- "Cliente frecuente" --------------------------------------------------
    QGroupBox* grbClienteFrecuente = nullptr;
    QComboBox* cmbEstatusTarjeta = nullptr;
    // --- "Crédito" --------------------------------------------------------------
    QGroupBox* grbCredito = nullptr;
    QLineEdit* dbeLimite1 = nullptr;
    QLineEdit* dbeLimite2 = nullptr;
    QLineEdit* dbeSaldo1 = nullptr;
    QLineEdit* dbeSaldo2 = nullptr;
    QLineEdit* edtDisponible1 = nullptr;
    QLineEdit* edtDisponible2 = nullptr;
    QLineEdit* dbeDiasCredito = nullptr;
    // --- "Estadísticos" ---------------------------------------------------------
    QGroupBox* grbEstadisticos = nullptr;
    QDateEdit* dtpUltimaCompra = nullptr;
    // --- addresses and general data ----------------------------------------------
    QLineEdit* dbeRfc = nullptr;
    QPushButton* btnSugiereEntrega = nullptr;
    QLineEdit* dbeCodigoAlterno = nullptr;
    QDateEdit* dtpFechaAlta = nullptr;
    QLineEdit* dbeGrupo = nullptr;
    QLabel* lblNombreGrupo = nullptr;
    QLineEdit* dbeVendedor = nullptr;
    QLabel* lblNombreVendedor = nullptr;
    // --- report filter -------------------------------------------------------------
    QButtonGroup* rgpReporte = nullptr;
    QCheckBox* cbxTodosClientes = nullptr;
    QLineEdit* edtCteIni = nullptr;
    QLineEdit* edtCteFin = nullptr;

    QSerialPort* ComPortAnyPlaceIBM = nullptr;

    // The credit fields may be changed by the current user (function 257).
    bool PuedeCambiarCredito() const { return credito_; }
    // Panels, displayed values and the credit fields' access.
    void HabilitaPaneles();
    void MuestraValores();
    void MuestraNombres(const QString& numeroGrupo, const QString& codigoVendedor);
    // The range boxes: first and last customer of the dataset.
    void LlenaRangoClientes();
    // A code read by the card reader into the focused box.
    void RecibeScanner(const QByteArray& datos);
    // With a scanner configured: the port is opened (closed).
    void AbrePuerto();
    void CierraPuerto();

protected:
    bool RehusaOperacion(Operacion op) override;
    bool DespuesDeIniciar(Operacion op) override;
    bool Valida(QString& mensaje, QWidget*& control) override;
    void EscribeControlesNoLigados() override;
    bool AntesDelRenglon(data::Connection& conexion, QString& error) override;
    bool DespuesDelRenglon(data::Connection& conexion, QString& error) override;
    void DespuesDeConfirmar() override;
    void AlCancelar(const QString& llaveTecleada) override;
    void MuestraRegistro() override;
    bool BuscaConsulta(QString& codigo) override;
    void SolicitaReporte() override;
    void TeclaEnRejillaEnOperacion() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // A step of the save checks: an empty branch is the customers' branch and
    // must exist; a group, when given, too.
    bool RevisaSucursalYGrupo(QString& mensaje, QWidget*& control);
    QLineEdit* Caja(QWidget* padre, class QGridLayout* g, int fila, int col, const QString& etiqueta,
                    const QString& nombre, const QString& campo, int ancho, bool mayusculas);
    bool credito_ = false;
    double limite1_ = 0, limite2_ = 0;   // as the record was before Nuevo / Editar
    QString alternoAnterior_;   // the alternate code as the user came into its box
    QTimer* esperaScanner_ = nullptr;
};
