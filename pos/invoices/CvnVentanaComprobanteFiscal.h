#pragma once
// The status window of both passes of an electronic document
// ("Generación de Factura Electrónica"): the run's progress, its error in
// red, and after a failure the choice to retry, to leave the sale pending
// or to leave. The buttons stay disabled while the first attempt runs.
// The steps of the run write their progress into the window that was made
// last (black for progress, navy while waiting for an answer or a send).
#include <QColor>
#include <QDialog>
#include <functional>

class QPushButton;
class QTextEdit;

class TfrmImprimeFacturaElectronica : public QDialog {
public:
    explicit TfrmImprimeFacturaElectronica(QWidget* parent = nullptr);
    ~TfrmImprimeFacturaElectronica() override;
    void Agrega(const QString& texto, const QColor& color);
    void HabilitaBotones(bool habilita, bool ventaPendiente);

    QTextEdit* MemoFactura = nullptr;
    QPushButton *BtnReintentar = nullptr, *btnVtaPendiente = nullptr, *btnSalir = nullptr;
    bool Reintentar = false, VentaPendiente = false, Salir = false;

private:
    TfrmImprimeFacturaElectronica* anterior = nullptr;
};

// A line in the status window of the run in progress; without one it goes nowhere.
void AgregaEstatusComprobante(const QString& texto, const QColor& color = Qt::black);
const QColor kColorEsperaComprobante = QColor(0, 0, 128);   // navy
bool HayVentanaEstatusComprobante();
// How long the mail's result stays in sight before the run goes on.
extern int gPausaEstatusCorreoMs;

enum class TResultadoCorrida { Correcto, Salir, VentaPendiente };

// Runs `paso` (false with its message) in the window: first without
// waiting, then, while it fails, offering "Reintentar" (runs it again),
// "Venta Pendiente" (only when `permitePendiente`) and "Salir". The failure
// was seen in the window, so nothing is left in `mensaje` after leaving.
TResultadoCorrida CorreConVentana(const std::function<bool(QString&)>& paso, bool permitePendiente,
                                  QString& mensaje);
