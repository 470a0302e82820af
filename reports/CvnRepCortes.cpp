#include "reports/CvnRepCortes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/CvnUtilsFormas.h"
#include "core/util/TPString.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "reports/CvnDMReporte.h"
#include "pos/cut/CvnBuscaCortes.h"

// --- end-of-day cut ------------------------------------------------------------

TfrmRepCorteFinDia::TfrmRepCorteFinDia(QWidget* parent)
    : TfrmRepBase(parent)
{
    setWindowTitle(TituloReporte());
}

QString TfrmRepCorteFinDia::TituloReporte() const
{
    return QString::fromUtf8("Reporte de corte de fin de día");
}

void TfrmRepCorteFinDia::btnAceptarClick()
{
    if (dtpFechaFin->date() < dtpFechaIni->date()) {
        ui::Message("La fecha inicial debe ser menor o igual que la fecha final");
        dtpFechaIni->setDate(dtpFechaFin->date());
        return;
    }
    CorteFinDia(false, CodigoCombo(*cmbSucursalIni), CodigoCombo(*cmbSucursalFin),
                        dtpFechaIni->date(), dtpFechaFin->date());
}

// --- sales by cut and movement type ------------------------------------------------

TfrmRepVentasXCorte::TfrmRepVentasXCorte(QWidget* parent)
    : TfrmRepBase(parent)
{
    setWindowTitle(TituloReporte());
}

QString TfrmRepVentasXCorte::TituloReporte() const
{
    return "Reporte de ventas por tipo de movimiento";
}

QString TfrmRepVentasXCorte::ArmaSentencia(QString& desdeDonde)
{
    desdeDonde = " FROM vsReporteVentasXCorte WHERE fecha_corte >= " + data::Quote(FFechaInicial) +
                 " AND   fecha_corte <= " + data::Quote(FFechaFinal);
    if (!cbxTodosSucursal->isChecked())
        desdeDonde += " AND sucursal >= " + data::Quote(CodigoCombo(*cmbSucursalIni)) +
                      " AND sucursal <= " + data::Quote(CodigoCombo(*cmbSucursalFin));
    desdeDonde += FiltroTiposMovimiento();
    // ordered by description, so the lines do not depend on how the server groups
    return data::dialect::DatePrefix(TipoBase()) +
           " SELECT descripcion, SUM(ABS(cantidad_efectivo)) cantidad_efectivo," +
           " SUM(importe_efectivo) importe_efectivo," +
           " SUM(ABS(cantidad_documento)) cantidad_documento," +
           " SUM(importe_documento) importe_documento" + desdeDonde + " GROUP BY descripcion" +
           " ORDER BY descripcion";
}

QString TfrmRepVentasXCorte::SentenciaFaltantes(const QString& desdeDonde) const
{
    const QString fecha = data::dialect::DayTextOfColumn(TipoBase(), "fecha_corte");
    return data::dialect::DatePrefix(TipoBase()) + "SELECT DISTINCT " + fecha + " fecha, sucursal" +
           desdeDonde + " ORDER BY fecha,sucursal";
}

void TfrmRepVentasXCorte::LlenaEncabezado(QList<QPair<QString, QString>>& lineas)
{
    TfrmRepBase::LlenaEncabezado(lineas);
    const QString f = "dd mmm yyyy";
    lineas[0].second = "Periodo : Del " + FormateaFechaHora(f, FFechaInicial) + " al " +
                       FormateaFechaHora(f, FFechaFinal);
}

void TfrmRepVentasXCorte::DisenaReporte(report::Report& reporte)
{
    using report::Align;
    const QString cantidad = "##,###,##0";
    const QString importe = "##,###,##0.00";
    report::Band& columnas = reporte.AddBand(report::BandKind::ColumnHeader, 36, "columnas");
    columnas.Add(Etiqueta("", "Efectivo", 200, 160, Align::Center, true));
    columnas.Add(Etiqueta("", "Documentos", 370, 160, Align::Center, true));
    columnas.Add(Etiqueta("", "Totales", 540, 170, Align::Center, true));
    const double abajo = 18;
    auto debajo = [&](const QString& texto, double left, double width, Align a) {
        report::Item i = Etiqueta("", texto, left, width, a, true);
        i.top = abajo;
        columnas.Add(i);
    };
    debajo("Tipo de movimiento", 0, 190, Align::Left);
    debajo("Cantidad", 200, 60, Align::Right);
    debajo("Importe", 270, 90, Align::Right);
    debajo("Cantidad", 370, 60, Align::Right);
    debajo("Importe", 440, 90, Align::Right);
    debajo("Cantidad", 540, 60, Align::Right);
    debajo("Importe", 610, 100, Align::Right);

    auto sumaCantidades = [](const report::DataSource& d) {
        return QVariant(d.Value("cantidad_efectivo").toDouble() + d.Value("cantidad_documento").toDouble());
    };
    auto sumaImportes = [](const report::DataSource& d) {
        return QVariant(d.Value("importe_efectivo").toDouble() + d.Value("importe_documento").toDouble());
    };
    report::Band& detalle = reporte.AddBand(report::BandKind::Detail, 16, "qrdetail");
    detalle.Add(Campo("descripcion", 0, 190));
    detalle.Add(Campo("cantidad_efectivo", 200, 60, cantidad, Align::Right));
    detalle.Add(Campo("importe_efectivo", 270, 90, importe, Align::Right));
    detalle.Add(Campo("cantidad_documento", 370, 60, cantidad, Align::Right));
    detalle.Add(Campo("importe_documento", 440, 90, importe, Align::Right));
    report::Item totalCantidad = Campo("", 540, 60, cantidad, Align::Right);
    totalCantidad.name = "TotalCantidad";
    totalCantidad.expression = sumaCantidades;
    detalle.Add(totalCantidad);
    report::Item totalImporte = Campo("", 610, 100, importe, Align::Right);
    totalImporte.name = "TotalImporte";
    totalImporte.expression = sumaImportes;
    detalle.Add(totalImporte);

    report::Band& resumen = reporte.AddBand(report::BandKind::Summary, 20, "resumen");
    resumen.Add(Etiqueta("", "Total", 0, 190, Align::Left, true));
    resumen.Add(Suma("SumaCantEfe", "cantidad_efectivo", 200, 60, cantidad));
    resumen.Add(Suma("SumaImpEfe", "importe_efectivo", 270, 90, importe));
    resumen.Add(Suma("SumaCantDoc", "cantidad_documento", 370, 60, cantidad));
    resumen.Add(Suma("SumaImpDoc", "importe_documento", 440, 90, importe));
    report::Item sumaCant = Suma("SumaCantTot", "", 540, 60, cantidad);
    sumaCant.expression = sumaCantidades;
    resumen.Add(sumaCant);
    report::Item sumaImp = Suma("SumaImpTot", "", 610, 100, importe);
    sumaImp.expression = sumaImportes;
    resumen.Add(sumaImp);
    AgregaFaltantes(resumen, 22);
}

// --- shortages and surpluses ----------------------------------------------------------

TfrmRepFaltantes::TfrmRepFaltantes(QWidget* parent)
    : TfrmRepBase(parent)
{
    setWindowTitle("Reporte de faltantes y sobrantes");
    cbxTodosSucursal->hide();
    lblSucursalFin->hide();
    cmbSucursalFin->hide();
    LayoutParametros->insertWidget(2, RangoTodos("Empleados", "Empleados", cbxTodoEmpleados,
                                                 cmbEmpleadoIni, cmbEmpleadoFin));
    cbxTodoEmpleados->setObjectName("cbxTodoEmpleados");
    AgregaBusquedaF2(cmbEmpleadoIni, "fun_usuarios", "Empleados", 6);
    AgregaBusquedaF2(cmbEmpleadoFin, "fun_usuarios", "Empleados", 6);
    AgregaBusquedaF2(cmbSucursalIni, "sucursales", "Sucursales", 3);
}

QString TfrmRepFaltantes::TituloReporte() const
{
    return "Reporte de Faltantes y Sobrantes";
}

void TfrmRepFaltantes::MuestraForma()
{
    if (!DMReporte || !DMComun)
        return;
    const bool matriz = gSucursal == DMComun->DataGenerales->FieldByName("sucursal_matriz").AsString();
    LlenaCombo(*DMReporte->qryReporte, *cmbSucursalIni, "SUC", QString(), false);
    const int i = BuscaEnCombo(cmbSucursalIni, gSucursal, 3);
    if (i >= 0)
        cmbSucursalIni->setCurrentIndex(i);
    cmbSucursalIni->setEnabled(matriz);
    LlenaCombosUsuarios(*DMReporte->qryReporte, *cmbEmpleadoIni, *cmbEmpleadoFin);
    cbxTodoEmpleados->setChecked(false);
    cbxTodoEmpleados->setChecked(true);
}

bool TfrmRepFaltantes::ValidaParametros()
{
    if (dtpFechaFin->date() < dtpFechaIni->date()) {
        ui::Message("La fecha inicial debe ser menor que la fecha final");
        dtpFechaIni->setDate(dtpFechaFin->date());
        return false;
    }
    return true;
}

QString TfrmRepFaltantes::ArmaSentencia(QString& desdeDonde)
{
    const QString sucursal = data::Quote(CodigoCombo(*cmbSucursalIni));
    desdeDonde = " FROM cortes_entregas ce, fun_usuarios fu, pagos pa WHERE "
                 "ce.cajero_corte=fu.clave_usuario AND ce.sigla_pago=pa.cod_pago AND cajero_corte>=" +
                 data::Quote(CodigoCombo(*cmbEmpleadoIni)) +
                 " AND cajero_corte<=" + data::Quote(CodigoCombo(*cmbEmpleadoFin)) +
                 " AND fecha_hora_corte>= " + data::Quote(FFechaInicial) +
                 " AND fecha_hora_corte<= " + data::Quote(FFechaFinal) + " AND sucursal>=" +
                 sucursal + " AND sucursal<=" + sucursal;
    return data::dialect::DatePrefix(TipoBase()) + "SELECT ce.*, fu.nombre, pa.descripcion," +
           " (imp_entregado_pesos - imp_por_entregar_pesos) as diferencia_pesos," +
           " (imp_entregado_dolares - imp_por_entregar_dolares) as diferencia_dolares" +
           desdeDonde + " ORDER BY cajero_corte,fecha_hora_corte";
}

void TfrmRepFaltantes::RangoFaltantes(QString& sucursalIni, QString& sucursalFin, QDate& desde,
                                      QDate& hasta) const
{
    sucursalIni = sucursalFin = CodigoCombo(*cmbSucursalIni);
    desde = dtpFechaIni->date();
    hasta = dtpFechaFin->date();
}

void TfrmRepFaltantes::LlenaEncabezado(QList<QPair<QString, QString>>& lineas)
{
    const QString f = "dd mmm yyyy hh:mm";
    lineas << qMakePair(QString("QRLblPeriodo"), "Del " + FormateaFechaHora(f, FFechaInicial) +
                                                     " al " + FormateaFechaHora(f, FFechaFinal));
    lineas << qMakePair(QString("QRLblCategoria"), "Cajeros del " + CodigoCombo(*cmbEmpleadoIni) +
                                                       " al " + CodigoCombo(*cmbEmpleadoFin));
    lineas << qMakePair(QString("QRLblSucursal"), "Sucursal:  " + cmbSucursalIni->currentText());
}

void TfrmRepFaltantes::DisenaReporte(report::Report& reporte)
{
    using report::Align;
    struct Columna {
        const char* campo;
        const char* titulo;
        double left;
    };
    const Columna montos[] = {
        {"imp_por_entregar_pesos", "Importe por Entregar Pesos", 380},
        {"imp_entregado_pesos", "Imp. Entregado Pesos", 480},
        {"diferencia_pesos", "Diferencia Pesos", 580},
        {"imp_por_entregar_dolares", "Por Entregar Dolares", 680},
        {"imp_entregado_dolares", "Imp. Entregado Dolares", 780},
        {"diferencia_dolares", "Diferencia Dolares", 880},
    };
    const double ancho = 90;
    report::Band& columnas = reporte.AddBand(report::BandKind::ColumnHeader, 34, "columnas");
    columnas.Add(Etiqueta("", "Fecha Corte", 0, 120, Align::Left, true));
    columnas.Add(Etiqueta("", "Folio Corte", 125, 60, Align::Left, true));
    columnas.Add(Etiqueta("", "Pago", 190, 40, Align::Left, true));
    columnas.Add(Etiqueta("", "Nombre Forma de Pago", 235, 140, Align::Left, true));
    for (const Columna& c : montos) {
        report::Item t = Etiqueta("", c.titulo, c.left, ancho, Align::Right, true);
        t.kind = report::ItemKind::Memo;
        t.height = 32;
        columnas.Add(t);
    }

    reporte.SetGroup(0, "cajero_corte");
    report::Band& grupo = reporte.AddBand(report::BandKind::GroupHeader, 18, "grupoCajero", 0);
    grupo.Add(Campo("cajero_corte", 0, 60));
    grupo.Add(Campo("nombre", 70, 300));

    report::Band& detalle = reporte.AddBand(report::BandKind::Detail, 16, "qrdetail");
    report::Item fecha = Campo("fecha_hora_corte", 0, 120, "dd mmm yyy hh:mm");
    fecha.name = "QRLblFechaCorte";
    detalle.Add(fecha);
    detalle.Add(Campo("folio_corte", 125, 60));
    detalle.Add(Campo("sigla_pago", 190, 40));
    detalle.Add(Campo("descripcion", 235, 140));
    for (const Columna& c : montos)
        detalle.Add(Campo(c.campo, c.left, ancho,
                          QString(c.campo) == "imp_por_entregar_pesos" ? "##,###,##0.00" : "#,##0.00",
                          Align::Right));

    report::Band& pie = reporte.AddBand(report::BandKind::GroupFooter, 20, "pieCajero", 0);
    report::Item total = Campo("nombre", 0, 300);
    total.name = "TotalCajero";
    total.expression = [](const report::DataSource& d) {
        return QVariant("Total " + d.Value("nombre").toString());
    };
    pie.Add(total);
    for (const Columna& c : montos) {
        const bool diferencia = QString(c.campo).startsWith("diferencia");
        pie.Add(Suma(QString("Cajero_") + c.campo, c.campo, c.left, ancho,
                     diferencia ? "#,##0.00" : "#,#0.00"));
    }

    report::Band& resumen = reporte.AddBand(report::BandKind::Summary, 22, "resumen");
    resumen.Add(Etiqueta("", "Total general", 0, 300, Align::Left, true));
    for (const Columna& c : montos)
        resumen.Add(Suma(QString("General_") + c.campo, c.campo, c.left, ancho,
                         QString(c.campo) == "diferencia_dolares" ? "##,###,##0.00" : "#,##0.00"));
    AgregaFaltantes(resumen, 24);
}
