#pragma once
// How much of this branch's stock of one article is already promised:
// counter sales waiting to be charged, service orders and layaways not yet
// delivered, and the net stock that remains.
#include <QDialog>
#include <QString>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QTableView;
class TModeloTitulos;

namespace data {
class Query;
}

class TfrmExistenciasTransito : public QDialog {
    Q_OBJECT
public:
    explicit TfrmExistenciasTransito(QWidget* owner = nullptr);
    ~TfrmExistenciasTransito() override;

    QLabel* lblNombreArticulo;
    QGroupBox* GroupMostrador;     // "Ventas Mostrador pedientes de cobrar"
    QGroupBox* GroupOrdenes;       // "Ordenes de servicio pedientes de entregar"
    QGroupBox* GroupApartados;     // "Apartados pedientes de entregar"
    QTableView* GridMostrador;
    QTableView* GridOrdenes;
    QTableView* GridApartados;
    QLineEdit* edtTotalMostrador;
    QLineEdit* edtTotalOrdenes;
    QLineEdit* edtTotalApartados;
    QLineEdit* edtExistenciaActual;
    QLineEdit* edtExistenciaNeta;
    // On the published connection.
    std::unique_ptr<data::Query> qryExistencia, qryMostrador, qryOrdenes, qryApartados;

    // --- the article asked about ----------------------------------------------
    QString Articulo;
    QString Atributo1;
    QString Atributo2;
    QString DefAtributo1;   // kept for the callers, not used
    QString DefAtributo2;
    QString Mascara;        // gFormatoCantidad for articles sold by scale, else gFormatoEntero

    // The figures of the last calculation.
    double ExistenciaActual = 0;
    double TotalMostrador = 0;
    double TotalOrdenes = 0;
    double TotalApartados = 0;
    double ExistenciaNeta = 0;

    // Runs the four statements and writes the figures (done when shown).
    void CalculaExistencias();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TModeloTitulos* modeloMostrador_;
    TModeloTitulos* modeloOrdenes_;
    TModeloTitulos* modeloApartados_;
    bool calculada_ = false;
};

void MuestraExistenciasTransito(const QString& codigo, const QString& atributo1,
                                const QString& atributo2, const QString& descripcion,
                                const QString& defAtributo1, const QString& defAtributo2,
                                bool usaBascula);
