#pragma once
// The payment dialog ("Pago"): the sale window shows it with the sale built
// in DMVenta; the cashier spreads the total over the tenders, the dialog
// applies the tender rules, talks to the bank terminal, and posts (or
// suspends) the sale. Bodies by topic: CvnPagos.cpp (window, keys, finish),
// CvnPagosReglas.cpp (tender rules), CvnPagosTerminal.cpp (bank-terminal
// exchange), CvnPagosComision.cpp (commission, rest transfer, store gift
// cards), CvnPagosPendiente.cpp (suspended sale).
#include <QChar>
#include <QDialog>
#include <QString>
#include <functional>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSerialPort;
class QStatusBar;
class QTableView;
class QMenu;

namespace data {
class DataSetModel;
}

// Columns of the tender grid.
enum ColumnaPagos { kColFormaPago = 0, kColImporte, kColNumero, kColVence, kColAutorizacion };

class TFrmPagos : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPagos(QWidget* owner = nullptr);
    ~TFrmPagos() override;

    // Shows the dialog modally. kResultadoModalOk (1): the operation was
    // paid and posted, cancelled with F4, or suspended ("Venta Pendiente");
    // Cancel (2): back to the sale in the grid.
    int ShowModal();

    // One bank-terminal exchange for the current tender row of
    // DMVenta->DataFormasPago. tipo: 'V' sale, 'D' return, 'C' cancel,
    // 'R' reprint of the voucher. True when mensaje is empty afterwards.
    // The sale window uses it with 'R' on a dialog that is never shown.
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
    bool ValidaFinPago();
    bool ValidaPagoRestringido();
    bool ValidaCambioMaximo();
    bool TieneAutorizacionBancaria(const QString& accion);
    void OfreceModificarCliente(const QString& mensaje, int modo, bool& ok, double& limite);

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
    QLineEdit *DBDescuento, *DBBonifica;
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
    void DeshabilitaControles();
    void RestauraControles();
    void FijaEstatus(const QString& texto);
    QString Estatus() const;

private:
    void CreaControles();
    void AplicaColumnasEditables();
    void EnfocaGrid();
    bool EsDocumentoSinPagos() const;   // quotation or retrieved global document
    void AbrePuertoScaner();
    void CierraPuertoScaner();
    void PuertoScanerDatos();
    void SalDescuento();
    void PreparaPuntos();
    bool RevierteAutorizaciones();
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
};

// The dialog while the sale window holds it; nullptr otherwise.
extern TFrmPagos* FrmPagos;

// Replaceable bodies (tests): when set they stand for the dialog's own.
struct TServiciosPagos {
    std::function<int(TFrmPagos&)> ShowModal;
    std::function<bool(TFrmPagos&, QChar, bool&, QString&, double)> TransaccionTerminal;
};
extern TServiciosPagos ServiciosPagos;

// --- pieces of the bank-terminal exchange (pure, tested alone) --------------------------
// Takes the field out of the reply text (name, "=", value, "|" removed).
void ExtraeValorRespuesta(const QString& campo, QString& texto, QString& valor);
// The request line (without CR LF) of one exchange.
QString LineaSolicitudTerminal(QChar tipo, double importe, const QString& seguimiento,
                               const QString& autorizacion, const QString& meses);
// The voucher text of the terminal's printed document for a printer of `ancho` columns.
QString ArmaVoucherBancario(const QString& documento, int ancho);
QString TarjetaDeDocumento(const QString& documento);
// The deferral choice; true when one was chosen (meses then holds it).
bool PidePagosDiferidos(const QString& descripcion, QString& meses);
// The tracking number prompt; false (id unchanged) on cancel.
bool PideNumeroSeguimiento(const QString& titulo, QString& seguimiento);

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
