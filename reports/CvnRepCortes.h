#pragma once
// Cash-cut reports: the end-of-day cut over a range (TfrmRepCorteFinDia),
// sales by cut and movement type (TfrmRepVentasXCorte) and cash shortages
// and surpluses (TfrmRepFaltantes).
#include "reports/CvnFrmReporte.h"

// "Reporte de corte de fin de día": hands the range to CorteFinDia; no
// layout of its own.
class TfrmRepCorteFinDia : public TfrmRepBase {
    Q_OBJECT
public:
    explicit TfrmRepCorteFinDia(QWidget* parent = nullptr);
    void btnAceptarClick();

protected:
    bool UsaTiposMovimiento() const override { return false; }
    QString ArmaSentencia(QString&) override { return {}; }
    void DisenaReporte(report::Report&) override {}
    QString TituloReporte() const override;
};

// "Reporte de ventas por tipo de movimiento" over vsReporteVentasXCorte.
class TfrmRepVentasXCorte : public TfrmRepBase {
    Q_OBJECT
public:
    explicit TfrmRepVentasXCorte(QWidget* parent = nullptr);

protected:
    QString CodigoTipos() const override { return "VATO"; }
    QString ArmaSentencia(QString& desdeDonde) override;
    QString SentenciaFaltantes(const QString& desdeDonde) const override;
    void LlenaEncabezado(QList<QPair<QString, QString>>& lineas) override;
    void DisenaReporte(report::Report& reporte) override;
    QString TituloReporte() const override;
};

// "Reporte de Faltantes y Sobrantes": deliveries against what was due, per
// cut and tender, grouped by cashier, for one branch.
class TfrmRepFaltantes : public TfrmRepBase {
    Q_OBJECT
public:
    explicit TfrmRepFaltantes(QWidget* parent = nullptr);
    QCheckBox* cbxTodoEmpleados;
    QComboBox* cmbEmpleadoIni;
    QComboBox* cmbEmpleadoFin;

protected:
    bool UsaTiposMovimiento() const override { return false; }
    void MuestraForma() override;
    bool ValidaParametros() override;
    QString ArmaSentencia(QString& desdeDonde) override;
    void RangoFaltantes(QString& sucursalIni, QString& sucursalFin, QDate& desde,
                        QDate& hasta) const override;
    void LlenaEncabezado(QList<QPair<QString, QString>>& lineas) override;
    void DisenaReporte(report::Report& reporte) override;
    QString TituloReporte() const override;
    report::Orientation Orientacion() const override { return report::Orientation::Landscape; }
};
