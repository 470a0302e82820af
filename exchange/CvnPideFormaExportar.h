#pragma once
// The options asked before an order or price-change export: add to the file
// or replace it, text or Excel, and for one order whether its articles go
// too.
#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QPushButton;
class TGrupoRadio;

class TfrmPideFormaExportar : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPideFormaExportar(QWidget* owner = nullptr);

    TGrupoRadio* rdgAppend;
    TGrupoRadio* rdgFormatoExporta;
    QGroupBox* grbExportaArticulos;
    QCheckBox* chbExportaArticulos;
    QPushButton* BtnSi;
    QPushButton* BitBtn1;
};

// True when the user pressed Aceptar; the choices come back either way.
bool PideFormaExportar(const QString& destino, int numeroPedido, bool& agregar, bool& excel,
                       bool& exportaArticulos);
