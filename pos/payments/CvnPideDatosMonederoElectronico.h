#pragma once
// The wallet and gift-card dialog of the stored-value card service. Its body
// can be put into the replaceable hook below (a test puts its double there).
#include <QChar>
#include <QString>
#include <functional>

// One operation of the card service ("Interfase con Monedero Electrónico"):
// operacion is the line's Tipo_articulo ('A', 'C', 'J', 'G'), "?" (balance
// query), "X" (certification) or "L" (return). precio is the line's price for
// 'J' and 'G', else 0; importe enters with the line's total. True when the
// operation was carried out, false when refused or cancelled. With the wallet
// feature off (gUsaMonedero) it answers true at once and does nothing.
bool PideDatosMonederoElectronico(QChar operacion, QString& tarjeta, int& idCliente, double precio,
                                  double& importe, double& cargaInicial, bool& lecturaBanda);

// Replaceable bodies; empty: the built ones. Reset with
// ServiciosPideDatosMonederoElectronico = {}.
struct TServiciosPideDatosMonederoElectronico {
    std::function<bool(QChar, QString&, int&, double, double&, double&, bool&)>
        PideDatosMonederoElectronico;
    std::function<bool(bool)> AplicaMonederosVenta;
    std::function<bool(bool)> AplicaMonederosPagos;
    std::function<bool(const QString&, const QString&, QString&, double)> ValidaTarjetaPago;
};
extern TServiciosPideDatosMonederoElectronico ServiciosPideDatosMonederoElectronico;

// The wallet operations of the sale's own lines and of its wallet tenders,
// run at the finish of the payment dialog before the posting; with reversa
// they take back what an earlier call did. With the wallet feature off
// (gUsaMonedero) they answer true at once.
bool AplicaMonederosVenta(bool reversa);
bool AplicaMonederosPagos(bool reversa);

// The card of a tender row checked on the card service (wallet and gift-card
// tenders); true when the payment may go on. gUltimoSaldoMonedero and
// gUltimoStanMonedero keep the card's balance and stan. With the wallet
// feature off it answers true at once.
bool ValidaTarjetaPago(const QString& tipoPago, const QString& descripcion, QString& tarjeta,
                       double importe);
extern double gUltimoSaldoMonedero;
extern QString gUltimoStanMonedero;

// --- the wallet form and its card operations ---------------------------------
#include <QDateTime>
#include <QDialog>

#include "pos/payments/CvnMonederoServicio.h"

class QAction;
class QColor;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QStatusBar;
class QTextEdit;

// The wallet form: its status page shows each request to the card service
// and its outcome; a failed run offers "Reintentar" and "Salir". Each
// Solicita* runs one service operation and leaves its outcome in mensaje
// (empty = success).
class TfrmPideDatosMonederoElectronico : public QDialog {
public:
    explicit TfrmPideDatosMonederoElectronico(QWidget* owner = nullptr);

    // The contract values and the branch's credentials (the first time);
    // false with the reason in mensaje.
    bool PreparaServicio(QString& mensaje);

    void SolicitaActivacion(bool respaldo, const QString& tarjeta, QString& mensaje, double importe);
    void SolicitaRecarga(bool respaldo, const QString& tarjeta, QString& mensaje, double importe);
    void SolicitaRedencion(const QString& tarjeta, QString& mensaje, double& aprobado,
                           double importe);
    void SolicitaDevolucion(const QString& tarjeta, QString& mensaje, double importe);
    void SolicitaSaldo(const QString& tarjeta, QString& mensaje);
    void SolicitaCancelacion(const QString& tarjeta, const QString& stan, QString& mensaje,
                             double importe);
    // After a failed operation: undoes it at the service when it may have
    // been applied (code "15", 10 s or more since the request, or no
    // readable reply).
    void SolicitaReversa(const QString& codigo, const QString& tarjeta, const QString& mensaje,
                         double importe);

    void AgregaLineaEstatus(const QString& texto, int tamano, const QColor& color, bool negrita);

    // --- the capture page (the card dialog) ---
    // Builds the capture page for the operation code; false when the code
    // has no caption for the current movement type.
    bool PreparaCaptura(QChar operacion, const QString& tarjeta, int cliente, double multiplo,
                        double importe, bool lecturaBanda);
    bool ValidaTarjeta();
    bool BuscaMonedero(bool porCliente);
    bool BuscaCliente(const QString& cliente, const QString& sucursal);
    void MuestraCliente();
    // Stores the card's owner; false (told) when the row could not be written.
    bool RegistraMonedero(const QString& tarjeta);
    bool ValidaClienteMonedero();
    void LeeTarjeta();
    void Aceptar();
    void Buscar();
    void NuevoCliente();

    QWidget* TabCaptura = nullptr;
    QLineEdit* edtMonedero = nullptr;
    QLineEdit* edtCliente = nullptr;
    QLineEdit* edtImporte = nullptr;
    QLabel* lblImporte = nullptr;
    QLabel* lblCliente = nullptr;
    QTextEdit* MemoCliente = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnFinalizar = nullptr;
    QPushButton* btnBuscar = nullptr;
    QPushButton* btnNuevoCliente = nullptr;
    QAction* mnuBuscar = nullptr;
    QAction* mnuNuevoCliente = nullptr;
    QMenu* PMenuMonedero = nullptr;   // the pop-up menu with the two entries above

    QChar Operacion;
    bool Deslizada = false;      // the card came from the reader
    QString TextoLector;         // keys typed into the card field since it got the focus
    bool TarjetaUltima = true;   // the card field had the focus last
    QString ClienteEntrada;
    QString SucursalDueno, NombreDueno, EmailDueno, DireccionDueno, CiudadDueno;
    double Multiplo = 0;
    double ImporteSolicitado = 0;
    bool Cambiando = false;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void reject() override;

public:

    QStackedWidget* Paginas;
    QWidget* TabStatus;
    QTextEdit* MemoEstatus;
    QStatusBar* StatusBar1;
    QPushButton* BtnReintentar;
    QPushButton* btnSalir;

    TConfiguracionMonedero Config;
    bool ServicioPreparado = false;
    QDateTime UltimaPeticion;   // when the last request was sent
    bool Reintentar = false;
    bool Salir = false;
    QString PistaDos;           // raw track two of a card swiped in this form
    QString UltimoCodigo;       // code of the last reply ("" when none came)
    bool UltimaSinRespuesta = false;   // the last request got no readable reply

private:
    struct Resultado {
        QString codigo;
        bool llego = false;
        double aprobado = 0;
    };
    Resultado Pide(TOperacionMonedero operacion, const QString& linea, const QString& tarjeta,
                   double importe, const QString& stanDado, QString& mensaje);
    void Falla(TOperacionMonedero operacion, const QString& palabra, const QString& tarjeta,
               const QString& mensaje, double importe, bool reversa);
};

// One operation of a sale line with the retry loop offered to the cashier:
// codigo as Tipo_articulo ('A', 'C', 'J', 'G', 'P'), 'L' redemption, 'X'
// cancel of stanCancela. The message of the last attempt (empty = done).
void EjecutaOperacionMonedero(const QString& tarjeta, QChar codigo, QString& mensaje,
                              double cargaInicial, double importe, const QString& stanCancela);

// Masked card for the log: "**" and its last four characters.
QString TarjetaEnmascarada(const QString& tarjeta);
