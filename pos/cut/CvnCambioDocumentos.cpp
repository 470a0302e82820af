/*
 * Runs the dialog that swaps handed-in documents for cash from the till. The grid edits
 * DMVenta->DataFormasPago directly, so the amounts and numbers typed there are the same rows the
 * checks walk. The overridden hooks prepare the tenders when the dialog is shown, tidy a row after
 * its validation and pick the next cell after Enter. Finishing follows a fixed order: the
 * cashier's right, the current row, the checks over the whole exchange, then the posting as "CDO".
 * The cash check looks the cut up by gFolioCorte and gFechaHoraCorte, so the cashier's cut must
 * already be open.
 */
#include "pos/cut/CvnCambioDocumentos.h"

#include <QTableView>

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "pos/cut/CvnCorte.h"
#include "pos/sale/CvnDMVentas.h"

namespace {

QString Texto(const data::DataSet& d, const char* campo)
{
    return d.FieldByName(QLatin1String(campo)).AsString().trimmed();
}

} // namespace

TFrmCambioDocumentos::TFrmCambioDocumentos(QWidget* owner)
    : TFrmMovimientoCaja(owner, QStringLiteral("TotalCambioDocumentos"))
{
    setObjectName("FrmCambioDocumentos");
    setWindowTitle(QStringLiteral("Cambio Documentos por Efectivo"));
    Grid->setObjectName(QStringLiteral("GridCambio"));
    // The model exists only when the tender data does, so ValidaCambio tests it before use. Column
    // order matters: NumTarjeta is the fourth column, index 3, which is what kColNumero holds.
    if (DMVenta && DMVenta->DataFormasPago) {
        Modelo = new data::DataSetModel(DMVenta->DataFormasPago.get(), this);
        Modelo->SetColumns({{QStringLiteral("Sigla"), QStringLiteral("Sigla"), 5, {}, true},
                            {QStringLiteral("Descripcion"), QStringLiteral("Documento a Cambiar"),
                             34, {}, true},
                            {QStringLiteral("CantPagada"), QStringLiteral("Importe"), 14,
                             QStringLiteral("#,##0.00")},
                            {QStringLiteral("NumTarjeta"), QStringLiteral("Número Documento"), 24}});
        Modelo->SetReadOnly(false);
        Modelo->AttachView(Grid);
    }
}

int TFrmCambioDocumentos::ShowModal()
{
    return MuestraModal();
}

void TFrmCambioDocumentos::AlMostrar()
{
    PreparaFormasPago(true);
}

void TFrmCambioDocumentos::DespuesDeValidar(data::DataSet& fp)
{
    // A number stays only on a row whose tender takes one and whose amount is not zero. Elsewhere
    // it is cleared, so that ValidaCambio does not refuse the row for a leftover number.
    if (Texto(fp, "ConNumero") == QLatin1String("S") &&
        fp.FieldByName("CantPagada").AsFloat() != 0)
        return;
    if (Texto(fp, "NumTarjeta").isEmpty())
        return;
    fp.Edit();
    fp.FieldByName("NumTarjeta").SetAsString(QString());
    fp.Post();
}

int TFrmCambioDocumentos::ColumnaTrasEnter(data::DataSet& fp)
{
    // A required number that is still missing comes first; otherwise entry goes on with the
    // amount.
    if (Texto(fp, "ConNumero") == QLatin1String("S") && Texto(fp, "NumTarjeta").isEmpty())
        return kColNumero;
    return kColImporte;
}

bool TFrmCambioDocumentos::ValidaCambio()
{
    const double total = DMVenta->DataVenta->FieldByName("TotalCambioDocumentos").AsFloat();
    // Rounding to cents first makes a total of 0.004 count as 0.00, which is refused.
    if (RedondeaDecimales(2, total) <= 0) {
        MuestraAviso(false, false, QStringLiteral("El total a cambiar debe ser mayor que cero"));
        return false;
    }
    // every row handed in, not only the one under the cursor
    data::DataSet& fp = FP();
    // The walk moves the cursor of the shared dataset. Success puts it back on this row; a bad
    // number leaves it on the offending row.
    const int actual = fp.CurrentRow();
    for (fp.First(); !fp.Eof(); fp.Next()) {
        if (fp.FieldByName("CantPagada").AsFloat() == 0)
            continue;
        const QString sigla = Texto(fp, "Sigla");
        const QString numero = fp.FieldByName("NumTarjeta").AsString();
        QString error;
        // A tender without number must have the field empty, and one with number needs the minimum
        // length: with NumCharsTarjeta at 4, "123" is refused and "1234" passes.
        if (Texto(fp, "ConNumero") != QLatin1String("S") && !numero.isEmpty())
            error = QStringLiteral("Numero Documento ") + sigla +
                    QStringLiteral(" no debe contener información");
        else if (Texto(fp, "ConNumero") == QLatin1String("S") &&
                 numero.length() < fp.FieldByName("NumCharsTarjeta").AsInteger())
            error = QStringLiteral("Número Documento ") + sigla +
                    QStringLiteral(" debe contener al menos ") +
                    QString::number(fp.FieldByName("NumCharsTarjeta").AsInteger()) +
                    QStringLiteral(" digitos");
        if (!error.isEmpty()) {
            if (Modelo)
                Grid->setCurrentIndex(Modelo->index(fp.CurrentRow(), kColNumero));
            MuestraAviso(false, false, error);
            return false;
        }
    }
    // CurrentRow counts from 0 and SetRecNo from 1, so row 2 is restored as record 3.
    if (actual >= 0)
        fp.SetRecNo(actual + 1);
    QString mensaje;
    // The blank status selects the cut by date-time, cashier and folio, so the cash compared below
    // is that of the current cut.
    if (!AbreCorteResumen(Texto(*DMVenta->DataVenta, "Cajero"), QLatin1Char(' '), gFolioCorte,
                          mensaje, gFechaHoraCorte)) {
        if (!mensaje.isEmpty())
            MuestraAviso(false, false, mensaje);
        return false;
    }
    const double efectivo =
        DMComun->DataCorteResumen->FieldByName("imp_efectivo_en_caja").AsFloat();
    // Both sides are rounded so that a binary remainder does not refuse an exact match:
    // 499.9999999 in the till covers 500.00.
    if (RedondeaDecimales(2, efectivo) < RedondeaDecimales(2, total)) {
        MuestraAviso(false, false, QStringLiteral("No hay suficiente efectivo en caja"));
        return false;
    }
    return true;
}

void TFrmCambioDocumentos::MnuTerminaClick()
{
    gDatosAuditoria =
        QStringLiteral("Cambio Efectivo por ") +
        FormateaNumero(gFormatoMoneda,
                       DMVenta->DataVenta->FieldByName("TotalCambioDocumentos").AsFloat());
    if (!TieneDerecho(Texto(*DMVenta->DataVenta, "Cajero"), 15))
        return;
    if (!ValidaRenglon())
        return;
    if (ValidaCambio()) {
        int folio = 0, idMovimiento = 0;
        // PuedeCerrar takes the outcome of the posting; the folio and movement id given back are
        // not used here.
        PuedeCerrar = RegistraOperacion(
            QStringLiteral("CDO"), gUsuario, folio,
            DMVenta->DataVenta->FieldByName("TotalCambioDocumentos").AsFloat(), 0, idMovimiento);
    }
    // Also reached when ValidaCambio fails, with PuedeCerrar left as it was; a missing right or a
    // bad row returns earlier.
    TrataDeCerrar();
}
