#include "pos/till/CvnTerminaVenta.h"

#include "core/dialogs/CvnResultadoModal.h"
#include "pos/cut/CvnCorte.h"
#include "pos/payments/CvnAbonosClientes.h"
#include "pos/payments/CvnPagos.h"
#include "pos/sale/CvnDMVentas.h"

// The customer payments of pos/payments are charged and posted here.
[[maybe_unused]] const bool kCobraAbonosCliente = (gCobraAbonosCliente = &CobraOperacion, true);

int CobraOperacion(QWidget* owner)
{
    TFrmPagos pagos(owner);
    TFrmPagos* const anterior = FrmPagos;
    FrmPagos = &pagos;
    int resultado = kResultadoModalCancelado;
    for (;;) {
        resultado = pagos.ShowModal();
        if (resultado != kResultadoModalOk || pagos.ModoCierre() != QLatin1Char('T'))
            break;
        // the dialog stays held while its tenders are posted
        pagos.setEnabled(false);
        const bool registrado = TerminaOperacion(pagos.PagosTomados());
        pagos.setEnabled(true);
        // left pending from the status window of a failed invoice
        if (registrado || pagos.ModoCierre() == QLatin1Char('P'))
            break;
        pagos.RegistroFallido();
    }
    FrmPagos = anterior;
    return resultado;
}

bool TerminaOperacion(const TPagosTomados& pagos)
{
    int folio = 0, idMovimiento = 0;
    if (!RegistraOperacion(pagos.codigo, pagos.cajero, folio, pagos.importe, pagos.cambio,
                           idMovimiento))
        return false;
    DMVenta->LimpiaOperacion();
    return true;
}
