#pragma once
// "Selección de conteo de inventario": the physical counts of a date range,
// from which counts are created, captured, deleted, exported, imported and
// listed.
#include <QDateTime>
#include <QWidget>

class QDateEdit;
class QMenu;
class QPushButton;
class QTableView;

namespace data {
class DataSetModel;
}

class TfrmBuscaConteo : public QWidget {
    Q_OBJECT
public:
    explicit TfrmBuscaConteo(QWidget* owner = nullptr);
    ~TfrmBuscaConteo() override;

    QDateEdit *dtpFechaIni, *dtpFechaFin;
    QPushButton *btnNuevo, *btnElimina, *btnEditar, *btnReportes, *btnSalir;
    QTableView* GridConteosMaestro;
    QMenu* mnuReportes;
    data::DataSetModel* DSConteosMaestro = nullptr;

    // The counts of the range, on the remembered one.
    void CargaLista();
    void Nuevo();
    void Edita();
    void Elimina();
    void Exporta();
    void Importa();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void AbreCaptura(QChar modo);
    void Activada();
    QDateTime recordadaFecha_;
    QString direccion_ = QStringLiteral(" ASC");
};
