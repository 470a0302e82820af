#pragma once
// Tenders (pagos) with their restrictions by operation type
// (pagos_restringidos) and by customer (pagos_restringidos_clientes), both
// written row by row as they are entered, and the promissory-note text kept
// as "PAGARE_<code>.txt" in the scripts folder. Opened under function 224;
// changes need 225, the function of every audit row the form writes.
#include <memory>

#include "backoffice/base/ObjCatalogo.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QSaveFile;
class QTextEdit;
class TRejillaDetalle;

// The note file of a tender inside the scripts folder; false for a code
// that would name a file elsewhere ("/", "\", "..").
bool RutaPagare(const QString& codigo, QString& ruta);
// Lines 1 to 17 of a note file (Windows-1252); empty when it is missing.
QStringList LeePagare(const QString& ruta);

class TfrmCatFormaPago : public TFrmCatalogo {
    Q_OBJECT
public:
    explicit TfrmCatFormaPago(QWidget* parent = nullptr);
    ~TfrmCatFormaPago() override;

    QLineEdit* dbeClave = nullptr;
    QLineEdit* dbeDescripcion = nullptr;
    QLineEdit* dbeComision = nullptr;
    QComboBox* cmbAfectaSaldo = nullptr;
    QComboBox* cmbTipoPago = nullptr;
    QComboBox* cmbImporteCorte = nullptr;
    QCheckBox* chkPagare = nullptr;
    QCheckBox* chkAutorizacionBancaria = nullptr;
    QCheckBox* chkEndosar = nullptr;
    QGroupBox* gbxPagare = nullptr;
    QTextEdit* memPagare = nullptr;
    TRejillaDetalle* dbgMovimientos = nullptr;
    TRejillaDetalle* dbgClientes = nullptr;
    Rango rango;

    data::Query* Restringidos() const { return qryRestringidos_.get(); }
    data::Query* Clientes() const { return qryClientes_.get(); }
    void LlenaTiposPago();
    void AbreRestricciones();
    // The "Pagare" group for the box's state, its editor loaded from the file.
    void MuestraPagare();

protected:
    bool RehusaOperacion(Operacion op) override;
    bool DespuesDeIniciar(Operacion op) override;
    bool Valida(QString& mensaje, QWidget*& control) override;
    void EscribeControlesNoLigados() override;
    bool AntesDelRenglon(data::Connection& conexion, QString& error) override;
    bool DespuesDelRenglon(data::Connection& conexion, QString& error) override;
    void DespuesDeConfirmar() override;
    void AlCancelar(const QString& llave) override;
    void MuestraRegistro() override;
    void SolicitaReporte() override;
    void TeclaEnRejillaEnOperacion() override;

private:
    QString Clave() const;
    bool Editando() const;
    void HabilitaRejillas();
    void HabilitaPorEstado();
    bool PagoDelRenglon(data::DataSet& d, const QString& pago, QString& mensaje);
    bool ValidaMovimiento(data::DataSet& d, QString& mensaje, int& columna);
    bool ValidaCliente(data::DataSet& d, QString& mensaje, int& columna);
    void Audita(const QString& operacion, QString texto);
    std::unique_ptr<data::Query> qryPagos_;
    std::unique_ptr<data::Query> qryRestringidos_;
    std::unique_ptr<data::Query> qryClientes_;
    // The note written by a save not yet committed.
    std::unique_ptr<QSaveFile> pagarePendiente_;
    QString anteriorMovimiento_, cambiosMovimiento_;
    QString anteriorCliente_, anteriorSucursal_, cambiosCliente_;
    bool mostrando_ = false;
};
