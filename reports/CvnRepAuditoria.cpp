#include "reports/CvnRepAuditoria.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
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


TfrmRepAuditoria::TfrmRepAuditoria(QWidget* parent)
    : TfrmRepBase(parent)
{
    setWindowTitle(QString::fromUtf8("Reporte de Auditoría"));
    cbxTodosSucursal->hide();
    lblSucursalFin->hide();
    cmbSucursalFin->hide();
    lblSucursalIni->setText("&Sucursal:");
    LayoutParametros->insertWidget(2, RangoTodos("Empleados", "Empleados", cbxTodosEmpleados,
                                            cmbEmpleadoIni, cmbEmpleadoFin));
    LayoutParametros->insertWidget(3, RangoTodos("Funciones", "Funciones", cbxTodosFunciones,
                                            cmbFuncionIni, cmbFuncionFin));
    cmbFuncionIni->setObjectName("cmbFuncionIni");
    cmbFuncionFin->setObjectName("cmbFuncionFin");
    AgregaBusquedaF2(cmbSucursalIni, "sucursales", "Sucursales", 3);
    AgregaBusquedaF2(cmbEmpleadoIni, "fun_usuarios", "Empleados", 6);
    AgregaBusquedaF2(cmbEmpleadoFin, "fun_usuarios", "Empleados", 6);
    AgregaBusquedaF2(cmbFuncionIni, "fun_funciones", "Funciones de Seguridad", 3);
    AgregaBusquedaF2(cmbFuncionFin, "fun_funciones", "Funciones de Seguridad", 3);
}

QString TfrmRepAuditoria::TituloReporte() const
{
    return QString::fromUtf8("Reporte Auditoría de movimientos");
}

void TfrmRepAuditoria::MuestraForma()
{
    const QDate hoy = gRelojReportes().date();
    dtpFechaIni->setDate(hoy);
    dtpFechaFin->setDate(hoy);
    if (!DMReporte || !DMComun)
        return;
    DMComun->CargaGenerales();
    const bool matriz = gSucursal == DMComun->DataGenerales->FieldByName("sucursal_matriz").AsString();
    LlenaCombo(*DMReporte->qryReporte, *cmbSucursalIni, "SUC", QString(), false);
    cmbSucursalIni->setEnabled(matriz);
    lblSucursalIni->setEnabled(matriz);
    LlenaCombo(*DMReporte->qryReporte, *cmbEmpleadoIni, "USU", QString(), false);
    LlenaCombo(*DMReporte->qryReporte, *cmbEmpleadoFin, "USU", QString(), false);
    LlenaCombo(*DMReporte->qryReporte, *cmbFuncionIni, "FUN", QString(), false);
    LlenaCombo(*DMReporte->qryReporte, *cmbFuncionFin, "FUN", QString(), false);
    for (QCheckBox* todos : {cbxTodosFunciones, cbxTodosEmpleados}) {
        todos->setChecked(false);
        todos->setChecked(true);
    }
    const int i = BuscaEnCombo(cmbSucursalIni,
                               DMComun->DataGenerales->FieldByName("numero_sucursal").AsString(), 3);
    if (i >= 0)
        cmbSucursalIni->setCurrentIndex(i);
}

void TfrmRepAuditoria::CalculaPeriodo()
{
    // whole days: from the initial date up to (not including) the day after
    // the final one
    FFechaInicial = QDateTime(dtpFechaIni->date(), QTime(0, 0));
    FFechaFinal = QDateTime(dtpFechaFin->date().addDays(1), QTime(0, 0));
}

bool TfrmRepAuditoria::ValidaParametros()
{
    if (dtpFechaFin->date() < dtpFechaIni->date()) {
        ui::Message("La fecha inicial debe ser menor que la fecha final");
        return false;
    }
    return true;
}

QString TfrmRepAuditoria::MensajeSinDatos() const
{
    return QString::fromUtf8("No existen información, para los datos seleccionados");
}

QString TfrmRepAuditoria::ArmaSentencia(QString& desdeDonde)
{
    desdeDonde = " FROM auditoria a, fun_usuarios u, fun_funciones f WHERE a.clave_usuario = "
                 "u.clave_usuario AND  a.id_funcion = f.id_funcion AND  fecha_Hora_mov >= " +
                 data::Quote(FFechaInicial.date()) + " AND  fecha_hora_mov < " +
                 data::Quote(FFechaFinal.date()) + " AND  sucursal_operacion = " +
                 data::Quote(CodigoCombo(*cmbSucursalIni));
    if (!cbxTodosEmpleados->isChecked())
        desdeDonde += " AND  a.clave_usuario >= " + data::Quote(CodigoCombo(*cmbEmpleadoIni)) +
                      " AND  a.clave_usuario <= " + data::Quote(CodigoCombo(*cmbEmpleadoFin));
    if (!cbxTodosFunciones->isChecked()) {
        // numbers: a key that is not a number reads as 0
        const int ini = CodigoCombo(*cmbFuncionIni).toInt();
        const int fin = CodigoCombo(*cmbFuncionFin).toInt();
        desdeDonde += " AND   a.id_funcion >= " + QString::number(ini) +
                      " AND   a.id_funcion <= " + QString::number(fin);
    }
    return data::dialect::DatePrefix(TipoBase()) +
           " SELECT a.fecha_hora_mov, a.clave_usuario, a.id_funcion,a.caja,a.sucursal_operacion," +
           " a.operacion, a.datos, u.nombre, f.descripcion" + desdeDonde +
           " ORDER BY fecha_hora_mov DESC";
}

QString TfrmRepAuditoria::SentenciaFaltantes(const QString& desdeDonde) const
{
    const QString fecha = data::dialect::DayTextOfColumn(TipoBase(), "fecha_hora_mov");
    return data::dialect::DatePrefix(TipoBase()) + "SELECT DISTINCT " + fecha +
           " fecha, sucursal_operacion sucursal" + desdeDonde + " ORDER BY fecha,sucursal";
}

void TfrmRepAuditoria::RangoFaltantes(QString& sucursalIni, QString& sucursalFin, QDate& desde,
                                      QDate& hasta) const
{
    sucursalIni = sucursalFin = CodigoCombo(*cmbSucursalIni);
    desde = dtpFechaIni->date();
    hasta = dtpFechaFin->date();
}

void TfrmRepAuditoria::LlenaEncabezado(QList<QPair<QString, QString>>& lineas)
{
    const QString f = "dd mmm yyyy";
    const QDateTime ini(dtpFechaIni->date(), QTime(0, 0));
    const QDateTime fin(dtpFechaFin->date(), QTime(0, 0));
    lineas << qMakePair(QString("QRLblPeriodo"), "Periodo      : Del " + FormateaFechaHora(f, ini) +
                                                     " al " + FormateaFechaHora(f, fin));
    lineas << qMakePair(QString("QRLblEmpleados"), "Empleados: " + CodigoCombo(*cmbEmpleadoIni) +
                                                       " al " + CodigoCombo(*cmbEmpleadoFin));
    lineas << qMakePair(QString("QRLblFunciones"), "Funciones : " + CodigoCombo(*cmbFuncionIni) +
                                                       " al " + CodigoCombo(*cmbFuncionFin));
    lineas << qMakePair(QString("QRLblSucursal"),
                        "Sucursal   : " + QuitaEspacios(cmbSucursalIni->currentText()));
}

void TfrmRepAuditoria::DisenaReporte(report::Report& reporte)
{
    using report::Align;
    report::Band& columnas = reporte.AddBand(report::BandKind::ColumnHeader, 20, "columnas");
    columnas.Add(Etiqueta("", "Usuario", 0, 60, Align::Left, true));
    columnas.Add(Etiqueta("", "Fecha", 70, 130, Align::Left, true));
    columnas.Add(Etiqueta("", QString::fromUtf8("Función"), 210, 50, Align::Left, true));
    columnas.Add(Etiqueta("", "Caja", 500, 40, Align::Left, true));
    columnas.Add(Etiqueta("", "Estatus", 550, 50, Align::Left, true));
    columnas.Add(Etiqueta("", "Datos", 610, 350, Align::Left, true));

    reporte.SetGroup(0, "clave_usuario");
    report::Band& grupo = reporte.AddBand(report::BandKind::GroupHeader, 18, "grupoUsuario", 0);
    report::Item usuario = Campo("clave_usuario", 0, 60);
    usuario.font.bold = true;
    grupo.Add(usuario);
    report::Item nombre = Campo("nombre", 70, 300);
    nombre.font.bold = true;
    grupo.Add(nombre);

    report::Band& detalle = reporte.AddBand(report::BandKind::Detail, 16, "qrdetail");
    detalle.Add(Campo("fecha_hora_mov", 70, 130, "dd/mm/yyyy hh:nn:ss"));
    detalle.Add(Campo("id_funcion", 210, 40, QString(), Align::Right));
    detalle.Add(Campo("descripcion", 260, 230));
    detalle.Add(Campo("caja", 500, 40));
    detalle.Add(Campo("operacion", 550, 50));
    detalle.Add(Campo("datos", 610, 350));

    report::Band& resumen = reporte.AddBand(report::BandKind::Summary, 0, "resumen");
    double top = 8;
    for (const char* linea : {"Estatus", "A   ALTA", "B  BAJA", "C CONSULTA", "M  MODIFICACION"}) {
        report::Item i = Etiqueta("", linea, 0, 200);
        i.top = top;
        resumen.Add(i);
        top += 16;
    }
    resumen.height = top;
    AgregaFaltantes(resumen, top + 4);
}
