#include "reports/CvnRepVentas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsFormas.h"
#include "core/util/TPString.h"
#include "platform/data/Query.h"
#include "reports/CvnDMReporte.h"

#include "platform/data/Sql.h"

TfrmRepVentasXFormaPago::TfrmRepVentasXFormaPago(QWidget* parent)
    : TfrmRepBase(parent)
{
    setWindowTitle(TituloReporte());
}

QString TfrmRepVentasXFormaPago::TituloReporte() const
{
    return "Reporte de ventas por forma de pago";
}

QString TfrmRepVentasXFormaPago::ArmaSentencia(QString& desdeDonde)
{
    desdeDonde = " FROM cortes_detalle cd, pagos p WHERE cd.sigla_pago = p.cod_pago AND   "
                 "cd.fecha_hora_corte >=" +
                 data::Quote(FFechaInicial) + " AND   cd.fecha_hora_corte <=" + data::Quote(FFechaFinal);
    if (!cbxTodosSucursal->isChecked())
        desdeDonde += " AND  cd.sucursal >= " + data::Quote(CodigoCombo(*cmbSucursalIni)) +
                      " AND  cd.sucursal <= " + data::Quote(CodigoCombo(*cmbSucursalFin));
    desdeDonde += FiltroTiposMovimiento();
    return data::dialect::DatePrefix(TipoBase()) +
           " SELECT  p.descripcion, cd.sucursal, SUM(cd.importe_pago_pesos) importe, COUNT(*) cantidad" +
           desdeDonde + " GROUP BY descripcion, cd.sucursal" + " ORDER BY descripcion,sucursal";
}

void TfrmRepVentasXFormaPago::DisenaReporte(report::Report& reporte)
{
    using report::Align;
    report::Band& columnas = reporte.AddBand(report::BandKind::ColumnHeader, 20, "columnas");
    columnas.Add(Etiqueta("", "Forma de pago", 0, 240, Align::Left, true));
    columnas.Add(Etiqueta("", "Sucursal", 260, 80, Align::Left, true));
    columnas.Add(Etiqueta("", "# Operaciones", 360, 140, Align::Right, true));
    columnas.Add(Etiqueta("", "Total ventas", 520, 180, Align::Right, true));

    report::Band& detalle = reporte.AddBand(report::BandKind::Detail, 17, "qrdetail");
    detalle.Add(Campo("descripcion", 0, 240));
    detalle.Add(Campo("sucursal", 260, 80));
    detalle.Add(Campo("cantidad", 360, 140, "##,###,##0", Align::Right));
    detalle.Add(Campo("importe", 520, 180, "##,###,##0.00", Align::Right));

    report::Band& resumen = reporte.AddBand(report::BandKind::Summary, 24, "resumen");
    resumen.Add(Etiqueta("", "Total", 0, 240, Align::Left, true));
    resumen.Add(Suma("SumaCantidad", "cantidad", 360, 140, "##,###,##0"));
    resumen.Add(Suma("SumaImporte", "importe", 520, 180, "##,###,##0.00"));
    AgregaFaltantes(resumen, 24);
}

// --- cash pickups -------------------------------------------------------------------

TfrmRepVentasRecolecciones::TfrmRepVentasRecolecciones(QWidget* parent)
    : TfrmRepBase(parent)
{
    setWindowTitle("Reporte de recolecciones");
    cbxTodosSucursal->hide();
    lblSucursalFin->hide();
    cmbSucursalFin->hide();
    lblSucursalIni->setText("&Sucursal:");
    auto* grupo = new QGroupBox("Forma Pago");
    auto* capa = new QVBoxLayout(grupo);
    cmbFormaPago = new QComboBox;
    cmbFormaPago->setObjectName("cmbFormaPago");
    capa->addWidget(cmbFormaPago);
    LayoutParametros->insertWidget(2, grupo);
    AgregaBusquedaF2(cmbSucursalIni, "sucursales", "Sucursales", 3);
    AgregaBusquedaF2(cmbFormaPago, "pagos", "Formas de pago", 3);
}

QString TfrmRepVentasRecolecciones::TituloReporte() const
{
    return "Reporte de recolecciones";
}

void TfrmRepVentasRecolecciones::MuestraForma()
{
    if (!DMReporte || !DMComun)
        return;
    const bool matriz = gSucursal == DMComun->DataGenerales->FieldByName("sucursal_matriz").AsString();
    LlenaCombo(*DMReporte->qryReporte, *cmbSucursalIni, "SUC", QString(), false);
    const int i = BuscaEnCombo(cmbSucursalIni,
                               DMComun->DataGenerales->FieldByName("numero_sucursal").AsString(), 3);
    if (i >= 0)
        cmbSucursalIni->setCurrentIndex(i);
    cmbSucursalIni->setEnabled(matriz);
    LlenaCombo(*DMReporte->qryReporte, *cmbFormaPago, "PAG", QString(), true);
    cmbFormaPago->setCurrentIndex(0);
}

void TfrmRepVentasRecolecciones::CalculaPeriodo()
{
    // whole days, up to (not including) the day after the final date
    FFechaInicial = QDateTime(dtpFechaIni->date(), QTime(0, 0));
    FFechaFinal = QDateTime(dtpFechaFin->date().addDays(1), QTime(0, 0));
}

QString TfrmRepVentasRecolecciones::ArmaSentencia(QString& desdeDonde)
{
    desdeDonde = " FROM cortes_detalle d, cortes_resumen r, fun_usuarios u WHERE d.folio_corte = "
                 "r.folio_corte AND d.cajero_corte = r.cajero_corte AND d.cajero_corte = "
                 "u.clave_usuario AND d.sucursal = r.sucursal AND cod_movimiento = " +
                 data::Quote("REC") + " AND fecha_hora_movim >= " + data::Quote(FFechaInicial.date()) +
                 " AND fecha_hora_movim < " + data::Quote(FFechaFinal.date()) +
                 " AND d.sucursal = " + data::Quote(CodigoCombo(*cmbSucursalIni));
    const QString pago = CodigoCombo(*cmbFormaPago);
    if (!pago.isEmpty() && cmbFormaPago->currentIndex() > 0)
        desdeDonde += " AND sigla_pago=" + data::Quote(pago);
    const QString dia = data::dialect::Pick(TipoBase(), "convert(varchar(10), fecha_hora_movim,103)",
                                            "DATE_FORMAT(fecha_hora_movim,'%d/%m/%Y')");
    return data::dialect::DatePrefix(TipoBase()) + " SELECT " + dia + " fecha, fecha_hora_movim," +
           "caja_corte, d.cajero_corte,sigla_pago, importe_pago_pesos, nombre" + desdeDonde +
           " ORDER BY fecha_hora_movim";
}

QString TfrmRepVentasRecolecciones::SentenciaFaltantes(const QString& desdeDonde) const
{
    const QString fecha = data::dialect::DayTextOfColumn(TipoBase(), "fecha_hora_movim");
    return data::dialect::DatePrefix(TipoBase()) + "SELECT DISTINCT " + fecha +
           " fecha, r.sucursal sucursal" + desdeDonde + " ORDER BY fecha,sucursal";
}

void TfrmRepVentasRecolecciones::RangoFaltantes(QString& sucursalIni, QString& sucursalFin,
                                                QDate& desde, QDate& hasta) const
{
    sucursalIni = sucursalFin = CodigoCombo(*cmbSucursalIni);
    desde = dtpFechaIni->date();
    hasta = dtpFechaFin->date();
}

void TfrmRepVentasRecolecciones::LlenaEncabezado(QList<QPair<QString, QString>>& lineas)
{
    QString ini, fin;
    FechaMesAbreviado(QString(), " ", dtpFechaIni->date(), ini);
    FechaMesAbreviado(QString(), " ", dtpFechaFin->date(), fin);
    lineas << qMakePair(QString("QRLblPeriodo"), "Del " + ini + " al " + fin);
    lineas << qMakePair(QString("QRLblSucursal"),
                        "Sucursal : " + QuitaEspacios(cmbSucursalIni->currentText()));
    lineas << qMakePair(QString("QRLblFormaPago"),
                        "Pago: " + (cmbFormaPago->currentIndex() > 0
                                        ? QuitaEspacios(cmbFormaPago->currentText())
                                        : QString()));
}

void TfrmRepVentasRecolecciones::DisenaReporte(report::Report& reporte)
{
    using report::Align;
    report::Band& columnas = reporte.AddBand(report::BandKind::ColumnHeader, 20, "columnas");
    columnas.Add(Etiqueta("", "Fecha", 0, 80, Align::Left, true));
    columnas.Add(Etiqueta("", "Caja", 90, 40, Align::Left, true));
    columnas.Add(Etiqueta("", "Cajero", 140, 60, Align::Left, true));
    columnas.Add(Etiqueta("", "Nombre", 210, 250, Align::Left, true));
    columnas.Add(Etiqueta("", "Pago", 470, 50, Align::Left, true));
    columnas.Add(Etiqueta("", "Importe", 530, 170, Align::Right, true));

    reporte.SetGroup(0, "fecha");
    report::Band& grupo = reporte.AddBand(report::BandKind::GroupHeader, 18, "grupoFecha", 0);
    report::Item dia = Campo("fecha", 0, 100);
    dia.font.bold = true;
    grupo.Add(dia);

    report::Band& detalle = reporte.AddBand(report::BandKind::Detail, 16, "qrdetail");
    detalle.Add(Campo("fecha_hora_movim", 0, 80, "hh:mm"));
    detalle.Add(Campo("caja_corte", 90, 40));
    detalle.Add(Campo("cajero_corte", 140, 60));
    detalle.Add(Campo("nombre", 210, 250));
    detalle.Add(Campo("sigla_pago", 470, 50));
    detalle.Add(Campo("importe_pago_pesos", 530, 170, "###,###,##.00", Align::Right));

    report::Band& resumen = reporte.AddBand(report::BandKind::Summary, 22, "resumen");
    resumen.Add(Etiqueta("", "Total", 0, 200, Align::Left, true));
    resumen.Add(Suma("SumaImporte", "importe_pago_pesos", 530, 170, "###,###,##0.00"));
    AgregaFaltantes(resumen, 24);
}
