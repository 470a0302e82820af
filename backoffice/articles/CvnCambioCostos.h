#pragma once
// "Cambio de precios y costos actualizados": the browser of the price and
// cost change documents of a date range and branch (or every branch), from
// which documents are created, opened, deleted, exported and imported.
#include <QDateTime>
#include <QWidget>

class QComboBox;
class QDateEdit;
class QPushButton;
class QStatusBar;
class QTableView;

namespace data {
class DataSetModel;
}

class TfrmCambioCostos : public QWidget {
    Q_OBJECT
public:
    explicit TfrmCambioCostos(QWidget* owner = nullptr);
    ~TfrmCambioCostos() override;

    QDateEdit *dtpFechaIni, *dtpFechaFin;
    QComboBox* cmbSucursal;
    QPushButton *btnNuevo, *btnEditar, *btnElimina, *btnAplicar, *btnSalir;
    QTableView* GridCostosMaestro;
    QStatusBar* StatusBar1;
    data::DataSetModel* DSCostosMaestro = nullptr;

    // The documents of the range and branch, positioned on the remembered one.
    void CargaLista();
    void Nuevo();
    void Edita();
    void Elimina();
    void Exporta();
    void Importa();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void changeEvent(QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void AbreEditor(QChar modo);
    // Back from a new document: the list again, on the document the editor left current.
    void Activada();
    QDateTime recordadaFecha_;
    QString recordadaSucursal_, recordadoProvedor_;
    int campoOrden_ = 0;
    QString direccion_ = QStringLiteral(" ASC");
};
