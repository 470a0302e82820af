#pragma once
// The view of the kit components of a document line ("Componentes de
// artículos"), shared by the till and the order entry, with its listing.
#include <QDialog>
#include <QString>
#include <memory>
#include <optional>

#include "platform/report/Report.h"

class QPushButton;
class QTableView;

namespace data {
class DataSetModel;
}

class TFrmComponentes : public QDialog {
    Q_OBJECT
public:
    explicit TFrmComponentes(QWidget* owner = nullptr);
    ~TFrmComponentes() override;

    QTableView* GridComponentes;
    QPushButton *btnSalir, *btnImprimir;   // "Esc &Salir", "F8 Imprimir"
    std::unique_ptr<data::DataSetModel> DSGridComponentes;

    // The listing of the rows shown, in a modal preview; the form stays.
    void Imprime();
    // What the last Imprime rendered.
    std::optional<report::Document> UltimoReporte;

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
};

// Shows the components of DMComun->DataGridComponentes under the kit id
// idComponente; nothing for an id of 0 or less.
void MuestraComponentesArticulo(int idComponente, const QString& codigo,
                                const QString& descripcion);
