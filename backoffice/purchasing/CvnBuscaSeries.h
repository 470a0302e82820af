#pragma once
// The available serial numbers of one article (DMComun->DataSeries), found
// by part of the number; BuscaSerieDisponible (CvnCapturaSeries.h) shows it.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace data {
class DataSetModel;
}

class TFrmBuscaSeries : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBuscaSeries(const QString& articulo, QWidget* owner = nullptr);
    ~TFrmBuscaSeries() override;

    QLabel* lblBuscar = nullptr;
    QLineEdit* edtBuscar = nullptr;
    QTableView* GridSeries = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnSalir = nullptr;

    void FormShow();
    // The list again with the search box's text.
    void Busca();
    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Ordena(int columna, bool cambiaDireccion);
    QString articulo_;
    int columna_ = 0;
    QString direccion_ = QStringLiteral(" ASC");
    data::DataSetModel* modelo_ = nullptr;
};
