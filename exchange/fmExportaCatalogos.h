#pragma once
// "Exporta Datos": one catalogue, a key range and the options, exported
// through the catalogue exports after the user's right to that catalogue is
// checked.
#include <QString>
#include <QWidget>

#include "exchange/CvnFormasExporta.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TGrupoRadio;

class TfrmExportaCatalogos : public TFormaExporta {
    Q_OBJECT
public:
    explicit TfrmExportaCatalogos(QWidget* parent = nullptr);

    QGroupBox* grbFiltros;
    TGrupoRadio* rgpClasificacion;
    QCheckBox* cbxTodoClasificacion;
    QCheckBox* chkModificados;
    QCheckBox* chbExportaPlano;
    QPushButton* btnExcepciones;
    QLabel *lblInicial, *lblFinal;
    QLineEdit* edtClasificacionIni;
    QLineEdit* edtClasificacionFin;
    TGrupoRadio* rdgOperacion;
    QGroupBox* grbSucursales;
    QLabel *lblOrigen, *lblDestino;
    QComboBox* cmbSucursalOrigen;
    QComboBox* cmbSucursalDestino;

    void FormShow() override;
    void rdgSeleccionArchivosClick() override;
    void rgpClasificacionClick();
    void cbxTodoClasificacionClick();
    void btnExportaClick() override;
    // F2 in a range edit.
    void BuscaEnEdit(QLineEdit* edit);

    // The catalogue list with the security function of each item.
    static int FuncionSeguridad(const QString& item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LlenaRango();
    void LlenaSucursales(bool casaMatriz);
};
