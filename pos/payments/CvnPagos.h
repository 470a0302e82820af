#pragma once
// The payment dialog ("Pago"): shown with the operation built in DMVenta;
// the cashier spreads the total over the tenders, the dialog applies the
// tender rules, talks to the bank terminal and the card service, and gives
// back the tenders it took (or suspends the sale). The posting is the
// caller's (CobraOperacion, pos/till/CvnTerminaVenta.h). Bodies by topic:
// CvnPagos.cpp (window, keys, finish), CvnPagosReglas.cpp (tender rules),
// CvnPagosComision.cpp (commission, rest transfer, store gift cards),
// CvnPagosPendiente.cpp (suspended sale).
#include <QChar>
#include <QDialog>
#include <QList>
#include <QString>
#include <optional>

#include "pos/payments/CvnTerminalBancaria.h"
#include "platform/sys/ParaPruebas.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSerialPort;
class QStatusBar;
class QTableView;
class QMenu;
class QModelIndex;

namespace data {
class DataSetModel;
}

// One tender row the dialog took.
struct TPagoTomado {
    QString sigla, descripcion;
    double importe = 0;
    QString numero, autorizacion, seguimiento;   // document, bank approval, tracking id
};

// What the dialog gives back when the cashier ends the operation (F3):
// what the posting is called with, and the tenders taken.
struct TPagosTomados {
    QString codigo;        // the movement type's code
    QString cajero;
    double importe = 0;    // the amount the posting takes for layaways and orders
    double cambio = 0;
    QList<TPagoTomado> pagos;
};

// Columns of the tender grid.
enum ColumnaPagos { kColFormaPago = 0, kColImporte, kColNumero, kColVence, kColAutorizacion };

class TFrmPagos : public QDialog, public TVistaTerminal {
    Q_OBJECT
public:
    explicit TFrmPagos(QWidget* owner = nullptr);
    ~TFrmPagos() override;

    // Shows the dialog modally. kResultadoModalOk (1): the tenders were
    // taken to be posted (ModoCierre 'T', PagosTomados), the operation was
    // cancelled with F4 ('C'), or suspended ("Venta Pendiente", 'P');
    // Cancel (2): back to the sale in the grid.
    int ShowModal();
    const TPagosTomados& PagosTomados() const { return pagosTomados; }
    // The posting of the tenders taken failed: the dialog is shown again as
    // it was, and on showing gives back what the card service charged and
    // offers to cancel what the bank terminal approved.
    void RegistroFallido() { registroFallido = true; }

    // One bank-terminal exchange for the current tender row, shown in the
    // dialog's status bar.
    bool TransaccionTerminal(QChar tipo, bool& aprobado, QString& mensaje, double importe);

    // --- opening and the keys (also for tests) ----------------------------------
    void FormShow();
    bool AceptaPago();
    // The card text of a keyboard or serial reader into the current row.
    bool LeeTarjeta(const QString& texto);
    void FinalizaPago();
    void MnuContinuarVentaClick();
    void MnuTerminaOperacionClick();
    void MnuCancelaOperacionClick();
    void MnuDescuentoClick();
    void MnuTransfiereRestoPorPagarClick();
    void MnuRepitePagoClick();
    void MnuVentaPendienteClick();
    void MnuConsultaSaldoClick();

    // --- tender rules --------------------------------------------------------------
    bool ValidaPago(bool interactivo, bool editado, double previo);
    // The points the other tender rows redeem, the current row's previous
    // amount (in the document's currency) left out.
    int PuntosOtrosPagos(double previo) const;
    bool ValidaFinPago();
    bool ValidaPagoRestringido();
    bool ValidaCambioMaximo();
    bool TieneAutorizacionBancaria(const QString& accion);
    void OfreceModificarCliente(const QString& mensaje, int modo, bool& ok, double& limite);
    // After a wallet redemption capped at the card's balance: the cashier
    // may add an ordinary tender for the rest, chosen from the catalogue.
    void OfreceFormaPagoAlterna(const QString& sigla);

    // --- commission and gift cards --------------------------------------------------------
    void AgregaComisionBancaria();
    bool VerificaTarjetaRegalo();

    QChar ModoCierre() const { return modoCierre; }
    bool PuedeCerrar() const { return puedeCerrar; }

    // Widgets (object names as here).
    QTableView* GridPagos = nullptr;
    data::DataSetModel* ModeloPagos = nullptr;
    QGroupBox *grbSubTotal, *grbDescuentos, *grbIva, *grbIeps, *grbAnticipo, *grbImporteRecibido,
        *grbRestaPorPagar, *grbCambio, *grbTotal;
    QLabel *DBSubtotal, *DBIva, *DBIeps, *DBAnticipo, *DBTotalRecibido, *DBRestaPorPagar,
        *DBCambio, *DbTotal;
    QLineEdit *DBDescuento = nullptr, *DBBonifica = nullptr;
    QPushButton *BtnRegresaVenta, *BtnTotal, *BtnCancelaVenta, *BtnDescuento, *BtnRestaPorPagar,
        *BtnRepitePago, *BtnVentaPendiente;
    QAction *MnuContinuarVenta, *MnuTerminaOperacion, *MnuCancelaOperacion, *MnuDescuento,
        *MnuCopiaResta, *MnuRepitePago, *MnuVentaPendiente, *MnuConsultaSaldo, *MnuAyuda,
        *MnuCalendario, *MnuCalculadora;
    QMenu* PopMenuPagos = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QSerialPort* ComPortAnyPlaceIBM = nullptr;

    // Set by Pause or a click on the status bar; stops the terminal waits.
    bool abortar = false;

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

public:
    void done(int resultado) override;
    void RefrescaTotales();
    // The view of the bank-terminal exchange.
    void DeshabilitaControles() override;
    void RestauraControles() override;
    void FijaEstatus(const QString& texto) override;
    void MuestraEstatus(const QString& texto) override;
    void ResaltaEstatus(bool resalta) override;
    bool& Abortar() override { return abortar; }
    CVN_PARA_PRUEBAS QString Estatus() const;

private:
    void CreaControles();
    void AplicaColumnasEditables();
    void EnfocaGrid();
    bool EsDocumentoSinPagos() const;   // quotation or retrieved global document
    void AbrePuertoScaner();
    void CierraPuertoScaner();
    void PuertoScanerDatos();
    // The end-of-sale discount and rebate boxes into the sale; false when
    // one holds no number (refused, the box keeps the text).
    bool SalDescuento();
    std::optional<double> LeeCajaDescuento(const QLineEdit* caja) const;
    void MuestraCajaDescuento(QLineEdit* caja);
    bool rehusandoDescuento_ = false;   // the refusal's notice is up
    bool descuentoRehusado_ = false;    // a box holds a text refused, to be corrected
    bool entreDescuentos_ = false;      // the focus is going from one discount box to the other
    // The cell a tender's editor was opened on and what its row held then:
    // the edit is judged by it however the cell is left, wherever the
    // current cell has gone since.
    struct TEdicionPago {
        qint64 fila = 0;   // the row's bookmark
        int columna = 0;
        QString numero;
        double previo = 0;   // the amount, in the document's currency
    };
    std::optional<TEdicionPago> edicion_;   // of the editor open
    std::optional<TEdicionPago> cerrada_;   // of the one left, not judged yet
    void NotaEdicion(const QModelIndex& celda);
    bool AceptaRenglon(const std::optional<TEdicionPago>& edicion);
    bool AceptaPagoEnTurno();
    void PreparaPuntos();
    bool RevierteAutorizaciones();
    void DevuelveCobros();
    void TomaPagos(const QString& codigo, const QString& cajero, double importe);
    bool EscribeVentaPendiente(QString& mensaje);

    bool puedeCerrar = false;
    QChar modoCierre = QLatin1Char('C');
    bool mostrado = false;
    bool estadosGuardados = false;
    QList<bool> estados;
    double factorPuntos = 0;
    QChar unidadPuntos = QLatin1Char(' ');
    int puntosDisponibles = 0;
    int puntosRedimidos = 0;
    QString pagoBancario;
    QString estatusTexto;
    double descuentoPrevio = 0, bonificaPrevio = 0;
    TPagosTomados pagosTomados;
    bool monederoVenta = false, monederoPagos = false;   // charged at the last F3
    bool registroFallido = false;
};

// The dialog while the sale window holds it; nullptr otherwise.
extern TFrmPagos* FrmPagos;

// Card number, expiry (MMYY), CVV field and track of a reader's track text;
// false when it holds no start sentinel or no separator.
struct TLecturaTarjeta {
    QString numero, vence, cvv, track;
};
bool InterpretaTarjeta(const QString& texto, TLecturaTarjeta& lectura);

// Today's use of a restricted tender by a customer: rows and amount of the
// server's business day in cortes_detalle.
bool ConsumoDiarioPago(const QString& sigla, int numeroCliente, const QString& sucursalCliente,
                       int& cantidad, double& importe, QString& error);
// Sum of CantPagada of the tender rows with that code (cursor put back).
double SumaPagosForma(const QString& sigla);
