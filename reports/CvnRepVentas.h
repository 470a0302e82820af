#pragma once
// Sales reports of the cash-cut detail: by tender (TfrmRepVentasXFormaPago).
#include "reports/CvnFrmReporte.h"

// "Reporte de ventas por forma de pago": amounts and number of payments per
// tender and branch over the period, for the chosen branches and types.
class TfrmRepVentasXFormaPago : public TfrmRepBase {
    Q_OBJECT
public:
    explicit TfrmRepVentasXFormaPago(QWidget* parent = nullptr);

protected:
    QString CodigoTipos() const override { return "VATB"; }
    QString ArmaSentencia(QString& desdeDonde) override;
    void DisenaReporte(report::Report& reporte) override;
    QString TituloReporte() const override;
};

// "Reporte de recolecciones": the cash pickups of one branch over a range
// of days, optionally of one tender, grouped by day.
class TfrmRepVentasRecolecciones : public TfrmRepBase {
    Q_OBJECT
public:
    explicit TfrmRepVentasRecolecciones(QWidget* parent = nullptr);
    QComboBox* cmbFormaPago;

protected:
    bool UsaTiposMovimiento() const override { return false; }
    void MuestraForma() override;
    void CalculaPeriodo() override;
    QString ArmaSentencia(QString& desdeDonde) override;
    QString SentenciaFaltantes(const QString& desdeDonde) const override;
    void RangoFaltantes(QString& sucursalIni, QString& sucursalFin, QDate& desde,
                        QDate& hasta) const override;
    void LlenaEncabezado(QList<QPair<QString, QString>>& lineas) override;
    void DisenaReporte(report::Report& reporte) override;
    QString TituloReporte() const override;
};
