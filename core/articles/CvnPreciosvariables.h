#pragma once
// The variable prices of one article (by quantity range, customer or customer
// group, branch) with the next scheduled price.
#include <QDialog>
#include <QString>

class QPushButton;
class QTableView;
class TModeloTitulos;

class TFrmPreciosVariables : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPreciosVariables(QWidget* owner = nullptr);
    ~TFrmPreciosVariables() override;

    QTableView* GridPreciosVariables;   // on DMComun->DataPreciosVariables
    QPushButton* btnSalir;              // "Esc &Salir"
    TModeloTitulos* DSPreciosVariables;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Splits the article key, looks its variable prices up for this branch, the
// customer (group or number, below 0 when not given) and the quantity
// (below 0: any) and shows them; nothing appears when there are none.
void MuestraPreciosVariables(const QString& llaveArticulo, const QString& descripcion,
                             int grupoClientes, int numeroCliente,
                             const QString& sucursalCliente, double cantidad);
