#pragma once
// "Exporta Movimientos": the movements, cash cuts, receivables, price
// changes or counts of one branch between two dates that occur in the data,
// or the payroll-deduction file of one day.
#include <QString>
#include <QWidget>

#include "exchange/CvnFormasExporta.h"
#include "platform/sys/ParaPruebas.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TGrupoRadio;
namespace exporta {
struct TTipoMovimiento;
}

class TfrmExportaMovimientos : public TFormaExporta {
    Q_OBJECT
public:
    explicit TfrmExportaMovimientos(QWidget* parent = nullptr);

    QGroupBox* GroupBox2;
    QLabel *Label2, *lblFechaFinal, *lblFiltro3, *lblSucursal;
    QComboBox *cbxInicial, *cbxFinal, *cbxFiltro, *cbxSucursal;
    QCheckBox* chbExportaPlano;

    void FormShow() override;
    void rdgSeleccionArchivosClick() override;
    void cbxSucursalClick();
    void chbExportaPlanoClick();
    void btnExportaClick() override;
    CVN_PARA_PRUEBAS static int FuncionSeguridad(const QString& tipo);

private:
    // The days the kind's date column holds for the branch (for price
    // changes every supplier), from `desde` on when given.
    void CargaFechas(const exporta::TTipoMovimiento& tipo, const QDate& desde);
};
