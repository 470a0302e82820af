#pragma once
// "Reporte de Auditoría": the audit rows of one branch over a range of days,
// optionally for a range of users and of security functions, newest first,
// grouped by user each time the user changes.
#include "reports/CvnFrmReporte.h"

class TfrmRepAuditoria : public TfrmRepBase {
    Q_OBJECT
public:
    explicit TfrmRepAuditoria(QWidget* parent = nullptr);

    QCheckBox* cbxTodosEmpleados;
    QComboBox* cmbEmpleadoIni;
    QComboBox* cmbEmpleadoFin;
    QCheckBox* cbxTodosFunciones;
    QComboBox* cmbFuncionIni;
    QComboBox* cmbFuncionFin;

protected:
    bool UsaTiposMovimiento() const override { return false; }
    void MuestraForma() override;
    void CalculaPeriodo() override;
    bool ValidaParametros() override;
    QString ArmaSentencia(QString& desdeDonde) override;
    QString MensajeSinDatos() const override;
    QString SentenciaFaltantes(const QString& desdeDonde) const override;
    void RangoFaltantes(QString& sucursalIni, QString& sucursalFin, QDate& desde,
                        QDate& hasta) const override;
    void LlenaEncabezado(QList<QPair<QString, QString>>& lineas) override;
    void DisenaReporte(report::Report& reporte) override;
    QString TituloReporte() const override;
    report::Orientation Orientacion() const override { return report::Orientation::Landscape; }
};
