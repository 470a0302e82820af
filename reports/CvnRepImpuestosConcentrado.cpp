/*
 * Builds a tax summary as one SQL statement of up to two halves joined by UNION ALL, value-added
 * tax first and excise tax second. The static table at the end describes parameters, headings and
 * columns, and names Arma as the function that writes the statement from the state of the form.
 * Arma collects the codes between the two combos, has ListasImpuestos sort them into two quoted
 * lists, and asks Parte for each half that is needed. A detail line falls in one half at most,
 * because the first wants an empty codigo_ieps and the second a non-empty one.
 */
#include "reports/CvnRepImpuestosConcentrado.h"

#include <QCheckBox>
#include <QComboBox>

#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "core/reporting/CvnDMReporte.h"
#include "core/reporting/CvnFrmReporte.h"

namespace reportes {

void ListasImpuestos(const QStringList& codigos, QString& iva, QString& ieps)
{
    QStringList ivas, iepss;
    if (DMComun && DMReporte) {
        data::Query& q = *DMReporte->qryTemp;
        for (const QString& codigo : codigos) {
            QString error;
            if (DMComun->AbreConsulta(false, true, q,
                                      "SELECT cod_impuesto, iva_o_ieps FROM impuestos WHERE "
                                      "cod_impuesto = " + data::Quote(codigo),
                                      error) &&
                !q.IsEmpty()) {
                const QString tipo = q.FieldByName("iva_o_ieps").AsString();
                QStringList& lista = tipo == "I" ? ivas : iepss;
                if ((tipo == "I" || tipo == "E") && !lista.contains(data::Quote(codigo)))
                    lista << data::Quote(codigo);
            }
            q.Close();
        }
    }
    iva = ivas.join(',');
    ieps = iepss.join(',');
}

} // namespace reportes

namespace {

// One part: value-added (lines without an excise tax) or excise (every line
// with one, whether or not it has a value-added tax too).
QString Parte(TfrmRepBase& f, bool excise, const QString& lista, QString& desdeDonde)
{
    // The same column joins to impuestos and groups the half, so a line whose code has no row in
    // impuestos drops out.
    const QString codigo = excise ? "md.codigo_ieps" : "md.codigo_iva";
    desdeDonde = f.Valores(
                     " FROM movimientos_maestro mm,  movimientos_detalle md, movimientos_tipos mt, "
                     "impuestos im WHERE mm.id_movimiento = md.id_movimiento AND mm.sucursal = "
                     "md.sucursal AND   mm.cod_movimiento = mt.codigo_movimiento AND " + codigo +
                     " = im.cod_impuesto AND   mm.fecha_hora_corte >=:desde AND   "
                     "mm.fecha_hora_corte <=:hasta") +
                 (f.Bandera("sucursales")
                      ? f.Valores(" AND  mm.sucursal >= :sucursal_ini AND  mm.sucursal <= :sucursal_fin")
                      : QString()) +
                 (f.Bandera("tipos") ? " AND  cod_movimiento IN ( " + f.TiposElegidos() + ")"
                                     : QString()) +
                 (lista.isEmpty() ? QString()
                                  : (excise ? " AND  codigo_IEPS IN ( " : " AND codigo_IVA IN ( ") +
                                        lista + ")") +
                 (excise ? " AND (codigo_ieps <> " + data::Quote("") + ")"
                         : " AND (codigo_iva <> " + data::Quote("") + " AND codigo_ieps = " +
                               data::Quote("") + ")");
    // The constant parte lets the final ORDER BY keep the halves apart. Both halves add valor_iva
    // and valor_ieps, so a line with 16 of one and 8 of the other shows 24 under its excise code.
    return QString(excise ? " SELECT 2 parte, md.codigo_ieps impuesto,im.descripcion,"
                          : " SELECT 1 parte, md.codigo_iva impuesto, im.descripcion,") +
           "round(SUM(total_neto ),2) as venta_neta,round(SUM(valor_iva+valor_ieps),2) as "
           "total_impuesto" +
           desdeDonde + " GROUP BY " + codigo + ", im.descripcion";
}

QString Arma(TfrmRepBase& f, QString& desdeDonde)
{
    const bool todos = f.cbxTodosImpuesto->isChecked();
    QString iva, ieps;
    if (!todos) {
        QStringList codigos;
        // With nothing selected an index is -1 and the loop does not run, nor does it when the
        // first index is above the last. The code is the item text up to the first space, leading
        // spaces skipped.
        for (int i = f.cmbImpuestoIni->currentIndex(); i >= 0 && i <= f.cmbImpuestoFin->currentIndex();
             ++i)
            codigos << f.cmbImpuestoIni->itemText(i).section(' ', 0, 0, QString::SectionSkipEmpty);
        reportes::ListasImpuestos(codigos, iva, ieps);
        // Without this stop neither half would be built and the statement would have no SELECT at
        // all. The empty text returned stands for no statement.
        if (iva.isEmpty() && ieps.isEmpty()) {
            ui::Message("El rango de impuestos seleccionado no contiene impuestos");
            return {};
        }
    }
    QStringList partes;
    QString desdeIva, desdeIeps;
    if (todos || !iva.isEmpty())
        partes << Parte(f, false, iva, desdeIva);
    if (todos || !ieps.isEmpty())
        partes << Parte(f, true, ieps, desdeIeps);
    desdeDonde = desdeIva.isEmpty() ? desdeIeps : desdeIva;
    // the value-added part first, each by its tax code
    return data::dialect::DatePrefix(TipoBase()) + partes.join(" UNION ALL ") +
           " ORDER BY parte, impuesto";
}

} // namespace

// The table is built on the first call and shared by later ones, so nothing that depends on the
// user's choices may be stored in it; those belong in Arma.
const reportes::TTablaReporte& TablaImpuestosConcentrado()
{
    using namespace reportes;
    using report::Align;
    const QString importe = "##,###,##0.00";
    static const TTablaReporte tabla{
        .ventana = "Reporte de impuestos concentrado",
        .titulo = "Reporte de impuestos concentrado",
        .parametros = {TParametro::Sucursales, TParametro::TiposMovimiento, TParametro::Impuestos},
        .tipos = "VAT",
        .faltantes = {"fecha_hora_corte", "mm.sucursal sucursal"},
        .encabezado = {{"QRLblPeriodo",
                        "Del {desde:dd mmm yyyy hh:mm} al {hasta:dd mmm yyyy hh:mm}"},
                       {"QRLblTipoMovto", "Tipo Movimiento: {tipos}"},
                       {"QRLblSucursal", "Sucursal : {sucursales}"},
                       {"QRLblImpuesto", "Impuesto : {impuestos}"}},
        .columnas =
            {
                {.campo = "impuesto", .titulo = QString::fromUtf8("Código"), .left = 0, .ancho = 60},
                {.campo = "descripcion", .titulo = "Impuesto por pagar", .left = 70, .ancho = 250},
                {.campo = "venta_neta", .titulo = "Movimientos Brutos", .left = 330, .ancho = 150,
                 .mascara = importe, .alinea = Align::Right, .sumaTotal = importe},
                {.campo = "total_impuesto", .titulo = "Impuesto", .left = 490, .ancho = 150,
                 .mascara = importe, .alinea = Align::Right, .sumaTotal = importe},
            },
        .altoDetalle = 17,
        .resumen = {.texto = "Total", .ancho = 200, .alto = 22, .topFaltantes = 24},
        .armaSentencia = Arma,
    };
    return tabla;
}
