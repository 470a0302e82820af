#pragma once
// The status window of the generation pass of an electronic document
// ("Generación de Factura Electrónica"): the run's progress, its error in
// red, and after a failure the choice to retry, to leave the sale pending
// or to leave. The buttons stay disabled while the first attempt runs.
#include <QDialog>
#include <functional>

class QPushButton;
class QTextEdit;

class TfrmImprimeFacturaElectronica : public QDialog {
public:
    explicit TfrmImprimeFacturaElectronica(QWidget* parent = nullptr);
    void Agrega(const QString& texto, const QColor& color);
    void HabilitaBotones(bool habilita, bool ventaPendiente);

    QTextEdit* MemoFactura = nullptr;
    QPushButton *BtnReintentar = nullptr, *btnVtaPendiente = nullptr, *btnSalir = nullptr;
    bool Reintentar = false, VentaPendiente = false, Salir = false;
};

enum class TResultadoCorrida { Correcto, Salir, VentaPendiente };

// Runs `paso` (false with its message) in the window: first without
// waiting, then, while it fails, offering "Reintentar" (runs it again),
// "Venta Pendiente" (only when `permitePendiente`) and "Salir". The failure
// was seen in the window, so nothing is left in `mensaje` after leaving.
TResultadoCorrida CorreConVentana(const std::function<bool(QString&)>& paso, bool permitePendiente,
                                  QString& mensaje);
