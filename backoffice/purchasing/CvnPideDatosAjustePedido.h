#pragma once
// What a closed entry order's adjustment asks: the article (empty: every
// line of the order), the new day of the receipt and what is rebuilt.
#include <QDateTime>
#include <QDialog>
#include <QString>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmPideDatosAjustePedido : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPideDatosAjustePedido(QWidget* owner = nullptr);

    QLineEdit* edtCodigo;          // "Código Artículo"
    QLabel* lblArticulo;
    QDateEdit* DTPFecha;           // "Nueva Fecha Pedido"
    QCheckBox* chkExistencias;     // "Ajustar Existencias"
    QCheckBox* chkCostoPromedio;   // "Ajustar Costo Promedio"
    QPushButton* BtnBusca;         // "&Busca"
    QPushButton* BtnAceptar;       // "&Aceptar", modal result 1
    QPushButton* BtnSalir;         // "&Salir", modal result 2

    int IdPedido = 0;
    QDateTime FechaAnterior;       // the order's date
    QDateTime Limite;              // the server's date-time
    QDateTime Fecha;               // the answer

    void BuscaArticulo();
    void SaleCodigo();
    void done(int resultado) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};

// The dialog for the order; codigo and fecha in and out, the two boxes out
// whatever the button. True for "&Aceptar".
bool PideDatosAjustePedido(int idPedido, QString& codigo, QDateTime& fecha, bool& ajustaCosto,
                           bool& ajustaExistencias, const QDateTime& limite);
