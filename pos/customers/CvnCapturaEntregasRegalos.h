#pragma once
// The gift deliveries of a quotation ("Edición de entregas de la
// cotización"): one record per unit of each priced article line, each with
// its recipient, delivery date, card, delivered mark and remarks; the plan
// (who gives, remarks, producing and delivering branch, state) is saved
// whole; F7, F6 and F8 print the production sheet, the order listing and the
// delivery notes.
#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace report {
class Document;
}

// Opens the plan of a quotation; true when it closed after a save.
bool EditaEntregasCotizacion(int numeroCotizacion);

// The name printed on a delivery note: empty with 2 copies or more; else,
// by the counter (0 after F8, then up by one each time the notes are
// produced, wrapping from 5 to 1): "REGALO" 2, "VIGILANCIA" 3,
// "PRODUCCION" 4, "ORIGINAL" otherwise.
QString NombreCopiaNota(int copias, int& contador);
// "Personal" for P, "Orvalia" for L (or the label itself), else empty.
QString EtiquetaTarjeta(const QString& texto);

// The pages of the last delivery report shown.
extern std::shared_ptr<report::Document> gUltimoReporteEntregas;

class TfrmCapturaEntregas : public QDialog {
    Q_OBJECT
public:
    TfrmCapturaEntregas(int numeroCotizacion, QWidget* parent = nullptr);
    ~TfrmCapturaEntregas() override;

    struct TUnidad {
        QString llave, descripcion, cantidad;   // cantidad: "i de n"
        int unidad = 0;                          // its number within the key, kept when saved
        QString destinatario, nombre, tarjeta, observaciones, entregado = QStringLiteral("NO");
        QDate fecha;
        QString destinatarioPrevio, tarjetaPrevio, observacionesPrevio, entregadoPrevio;
        QDate fechaPrevio;
    };

    int Cotizacion = 0;
    QChar Modo = QLatin1Char('S');
    bool SinGuardar = false;
    int ContadorCopias = 0;
    QList<TUnidad> Unidades;

    QLineEdit *edtQuienRegala = nullptr, *edtObservaciones = nullptr;
    // read-only: F2 there shows the customer in the customers' search
    QLineEdit* edtCliente = nullptr;
    QLabel *lblVendedor = nullptr, *lblStatus = nullptr;
    QLabel *lblNumero = nullptr, *lblFechaCotiza = nullptr;
    QComboBox *cmbEstatus = nullptr, *cmbProduce = nullptr, *cmbEntrega = nullptr;
    QTableWidget* Grid = nullptr;
    QPushButton *btnBusca = nullptr, *btnGuardar = nullptr, *btnSalir = nullptr, *btnProduccion = nullptr,
                *btnPedido = nullptr, *btnEntregas = nullptr;

    // Accepts the edited values of a unit: a recipient number must exist
    // ("Destinatario n no existente" restores the previous one).
    bool AceptaUnidad(int renglon);
    // Edits of a unit as the grid makes them (then accepted).
    bool FijaDestinatario(int renglon, const QString& numero);
    void FijaTarjeta(int renglon, const QString& texto);
    void FijaEntregado(int renglon, const QString& texto);
    void FijaFecha(int renglon, const QDate& fecha);
    void FijaObservaciones(int renglon, const QString& texto);
    // Replaces the stored plan; false (rolled back, message shown) on error.
    bool Guarda();
    bool Produccion();
    bool Pedido();
    bool NotasEntrega();
    void BuscaDestinatario();
    // Ctrl+C: keeps the current unit's values and lets several units be
    // selected; Ctrl+V writes them into the selected units (or the current one).
    // Both are offered only while the grid itself has the focus, Ctrl+V after
    // a copy made since the grid was entered.
    void Copia();
    void Pega();
    QAction *mnuCopiar = nullptr, *mnuPegar = nullptr;
    void HabilitaBotones();

protected:
    void reject() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Carga();
    void LlenaRejilla();
    void CeldaCambiada(int renglon, int columna);
    void Modifica();
    void FocoCambiado(QWidget* ahora);
    void HabilitaCopia(const QWidget* foco);
    // The grid's keys: true when the key was used (or refused) here.
    bool TeclaRejilla(QKeyEvent* k);
    QList<QWidget*> camposCabecera_;
    bool rechazada_ = false;   // the last cell typed was refused
    QString TextoCliente, TextoVendedor, FechaCotiza, EstadoPago, TelefonoSucursal;
    QString direccionCliente_[5];
    QString rfcCliente_;
    std::optional<TUnidad> copiada_;
    int numeroCliente_ = 0;
    bool llenando_ = false;
    bool pegaArmado_ = false;   // a copy since the grid was entered
};
