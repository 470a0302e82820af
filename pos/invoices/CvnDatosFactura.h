#pragma once
// The invoice data dialog ("Datos de la Factura"): document number (changed
// only with a right, never back onto an issued number), concept,
// observations, IEPS breakdown, concentration of equal lines and, for
// electronic documents, the e-mail the document goes to.
#include <QDialog>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Stores concept, remarks, DesglosarIEPS and ConcentrarFactura into the sale
// header; for an operation of kind 'F' that is not a reprint it posts with
// RegistraOperacion (header's cashier, operation's code) and answers true only
// when posted; for other kinds true after storing the data.
bool PideDatosFactura(bool escPermitido);

class TfrmDatosFactura : public QDialog {
public:
    explicit TfrmDatosFactura(bool escPermitido, QWidget* parent = nullptr);

    QLabel* lblAvisoCFDIPrueba;
    QLabel* lblFolio;
    QLineEdit* edtFolio;
    QLabel* lblFoliosQuedan;
    QLineEdit* edtConcepto;
    QPlainTextEdit* MemObservaciones;
    QCheckBox* chbDesglosarIEPS;
    QLabel* lblLeyIeps;
    QCheckBox* chbConcentrarFactura;
    QLabel* lblCorreo;
    QLineEdit* edtCorreo;
    QLabel* DbSubTotal;
    QPushButton* BtnImprimir;         // "F3 &Imprimir"
    QPushButton* BtnCancelar;         // "Esc &Regresar"
    QPushButton* btnConsultaCliente;  // "F2 &Cliente"
    QAction* mnuConsultaCliente;
    QAction* mnuImprimir;

    QString Serie;
    int Folio = 0;
    int FolioFinal = 0;               // last number of the series' range; 0 without a limit
    bool PuedeCerrar = true;

    void FormShow();
    // The typed number: positive, not issued yet in the series, changed only
    // with right 24 (then the series moves to it). Shows its message.
    bool ValidaFolio();
    // Customer and issuer fiscal data of an electronic document.
    bool ValidaCliente();
    // The e-mail typed for the document, stored as the customer's when it
    // is another and the cashier may change customers (right 27, asked once
    // with ValidaCliente's). False, said and the box focused, when the
    // customer's row refused it: nothing goes on as if it were stored.
    bool GuardaCorreoCliente();
    void BtnImprimirClick();
    void BtnCancelarClick();
    void btnConsultaClienteClick();

    void done(int resultado) override;
    void reject() override;

protected:
    // Enter, Tab and Down move to the next field, Up to the previous one;
    // Enter in a field never reaches a button.
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    bool escPermitido_;
    bool folioEditable_ = true;
    bool validandoFolio_ = false;   // its notice is up
    bool derechoCliente_ = false;      // the right to change the customer, when asked
    bool preguntadoCliente_ = false;
    QString lineaPrograma_;          // the line the program adds to the observations
    QString observacionesValidas_;   // the memo's last text that fit
    bool fijandoObservaciones_ = false;
    void FijaObservaciones(const QString& texto);
    // A change that makes the memo longer than it fits, or that touches the
    // program's line, is undone.
    void RevisaObservaciones();
};
