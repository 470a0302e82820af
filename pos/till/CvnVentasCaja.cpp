// Cash, cut and end-of-day commands of the sale window.
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/datamodule/CvnDMOperaPagos.h"
#include "core/devices/CvnPuertoSerie.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnPideFecha.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsFechas.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "pos/cut/CvnBuscaCortes.h"
#include "pos/cut/CvnCambioDocumentos.h"
#include "pos/cut/CvnCorte.h"
#include "pos/cut/CvnFacturaGlobal.h"
#include "pos/cut/CvnRecoleccion.h"
#include "pos/invoices/CvnDatosFactura.h"
#include "pos/payments/CvnAbonosClientes.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnPideMonto.h"
#include "pos/till/CvnVentas.h"
#include "pos/till/CvnVentasInterno.h"

using namespace VentanaVentas;

// ----------------------------------------------------------------------------
// cuts panel

void TfrmVentas::BtnF1Click()
{
    if (!DMComun->LocalizaCaja(gCaja, QString())) {
        MuestraAviso(false, false, QStringLiteral("Caja %1 no esta configurada").arg(int(gCaja)));
        EnfocaSelectorOGrid();
        return;
    }
    PanelAyudaEdicionVenta->hide();
    PanelCortes->show();
    DMComun->CargaGenerales();
    const bool fondo = Generales("pedir_fondo_inicio") == QLatin1String("S");
    HabilitaComando("mnuRetiroFondoInicio", fondo);
    HabilitaComando("mnuAgregaFondoInicio", fondo);
    // the focus first: a disabled selector would hand it to the grid
    if (fondo)
        btnRetiroFondo->setFocus(Qt::OtherFocusReason);
    else
        btnCortesFinTurno->setFocus(Qt::OtherFocusReason);
    cmbOperacion->setEnabled(false);
    GridVentas->setEnabled(false);
    DBNombreCajero->setEnabled(false);
}

void TfrmVentas::mnuCortesSalirClick()
{
    PanelCortes->hide();
    PanelAyudaEdicionVenta->show();
    cmbOperacion->setEnabled(true);
    GridVentas->setEnabled(true);
    DBNombreCajero->setEnabled(true);
    cmbOperacion->setFocus(Qt::OtherFocusReason);
}

// ----------------------------------------------------------------------------
// cash pickup

void TfrmVentas::MnuRecoleccionClick()
{
    data::Query& pagos = *DMComun->DataPagos;
    pagos.Close();
    pagos.SetConnection(DMComun->Conexion0());
    pagos.SetSQL(QStringLiteral("select * from pagos order by orden_despliegue"));
    if (!pagos.Open() || pagos.IsEmpty()) {
        MuestraAviso(false, false, QStringLiteral("No hay formas de pago definidas"));
        pagos.Close();
        EnfocaSelectorOGrid();
        return;
    }
    CierraScanner();
    if (VerificaCajeroAsignado()) {
        gImprimirTicketFactura = QStringLiteral("T");
        gOperacionReimpresion = false;
        gDatosAuditoria = QStringLiteral("Entrada a Recoleccion");
        if (PideAutorizacion(34)) {
            TFrmRecoleccion recoleccion(this);
            recoleccion.ShowModal();
        }
        CargaFormasPago(data::Fragment());
    }
    AbreScanner();
    pagos.Close();
    ActualizaEncabezado();
    cmbOperacion->setFocus(Qt::OtherFocusReason);
}

// ----------------------------------------------------------------------------
// documents exchanged for cash

void TfrmVentas::MnuCambiaDocumentoPorEfectivoClick()
{
    data::Query& pagos = *DMComun->DataPagos;
    pagos.Close();
    pagos.SetConnection(DMComun->Conexion0());
    pagos.SetSQL(QStringLiteral("select * from pagos where  cambia_documentos='S'"
                                " order by orden_despliegue"));
    if (!pagos.Open() || pagos.IsEmpty()) {
        MuestraAviso(false, false,
                     QStringLiteral("No hay formas de pago definidas para cambiar documentos por "
                                    "efectivo"));
        pagos.Close();
        EnfocaSelectorOGrid();
        return;
    }
    CierraScanner();
    if (VerificaCajeroAsignado()) {
        gOperacionReimpresion = false;
        gImprimirTicketFactura = QStringLiteral("T");
        {
            TFrmCambioDocumentos cambio(this);
            cambio.ShowModal();
        }
        // the dialog built its own tender rows: the sale's come back
        CargaFormasPago(data::Fragment());
    }
    AbreScanner();
    pagos.Close();
    ActualizaEncabezado();
    EnfocaSelectorOGrid();
}

// ----------------------------------------------------------------------------
// opening fund

// The cashier (assigned when there is none) and his open cut's row; the fund.
static bool FondoDelCajero(double& fondo)
{
    if (CampoVenta("Cajero").isEmpty()) {
        QString mensaje;
        AsignaCajero(mensaje);
        if (!mensaje.isEmpty())
            MuestraAviso(false, false, mensaje);
    }
    if (CampoVenta("Cajero").isEmpty())
        return false;
    QString mensaje;
    if (!AbreCorteResumen(CampoVenta("Cajero"), QLatin1Char(' '), gFolioCorte, mensaje,
                          gFechaHoraCorte)) {
        if (!mensaje.isEmpty())
            MuestraAviso(false, false, mensaje);
        return false;
    }
    fondo = DMComun->DataCorteResumen->FieldByName("fondo_inicio").AsFloat();
    return true;
}

static QString AuditoriaFondo(double importe)
{
    return FormateaNumero(gFormatoMoneda, importe) + QStringLiteral(" Cajero=") +
           CampoVenta("Cajero") + QStringLiteral(" Corte=") + QString::number(gFolioCorte) +
           QStringLiteral(" ") + FormateaFechaHora(QStringLiteral("dd mmm yyyy"), gFechaHoraCorte);
}

void TfrmVentas::mnuRetiroFondoInicioClick()
{
    CierraScanner();
    double fondo = 0;
    if (FondoDelCajero(fondo)) {
        ActualizaEncabezado();
        if (fondo < 0)
            MuestraAviso(false, false, QStringLiteral("Fondo de inicio ya retirado previamente"));
        else if (fondo == 0)
            MuestraAviso(false, false, QStringLiteral("No hay fondo de inicio a retirar"));
        else if (ui::Ask(QStringLiteral("Desea retirar el fondo de inicio de ") +
                         FormateaNumero(gFormatoMoneda, fondo) + QStringLiteral(" ?"), QString(), ui::Answer::Yes)) {
            CargaFormasPago(data::Fragment());
            RegistraFondo(QStringLiteral("FOIR"), -fondo, 47, QStringLiteral("retirado"));
        }
    }
    AbreScanner();
    ActualizaEncabezado();
}

void TfrmVentas::mnuAgregaFondoInicioClick()
{
    CierraScanner();
    double fondo = 0;
    if (FondoDelCajero(fondo)) {
        ActualizaEncabezado();
        if (fondo < 0)
            MuestraAviso(false, false,
                         FormateaNumero(gFormatoMoneda, -fondo) +
                             QStringLiteral(" de Fondo de inicio ya retirado previamente"));
        else {
            double importe = 0;
            const double maximo =
                DMComun->DataGenerales->FieldByName("importe_maximo_fondo_inicio").AsFloat();
            if (PideMonto(QStringLiteral("Agregar Fondo Inicio"), QString(), importe, maximo, 0) &&
                importe > 0 && CargaFormasPago(data::Fragment()))
                RegistraFondo(QStringLiteral("FOIA"), importe, 52, QStringLiteral("agregado"));
        }
    }
    AbreScanner();
    ActualizaEncabezado();
}

// ----------------------------------------------------------------------------
// cashier cuts and the end of day

void TfrmVentas::RegistraFondo(const QString& codigo, double importe, int funcion,
                               const QString& verbo)
{
    gImprimirTicketFactura = QStringLiteral("T");
    gOperacionReimpresion = false;
    gDatosAuditoria = AuditoriaFondo(importe);
    if (!PideAutorizacion(funcion))
        return;
    if (gUsuario != CampoVenta("Cajero") && gUsuario != QLatin1String("00")) {
        MuestraAviso(false, false, "El fondo debe ser " + verbo + " por " + CampoVenta("NombreCajero"));
        return;
    }
    int folio = 0, id = 0;
    RegistraOperacion(codigo, gUsuario, folio, importe, 0, id);
}

void TfrmVentas::ObtieneCorteDelCajero(const QString& que, int funcion, int modo)
{
    CierraScanner();
    if (!CampoVenta("Cajero").isEmpty() &&
        ui::Ask(QStringLiteral("Finalizar asignación de ") + CampoVenta("NombreCajero") +
                QStringLiteral(" para obtener el ") + que + QStringLiteral(" ?"), QString(), ui::Answer::No))
        DesasignaCajero();
    if (CampoVenta("Cajero").isEmpty())
        ObtieneCorte(true, funcion, modo);
    AbreScanner();
    ActualizaEncabezado();
}

void TfrmVentas::MnuCortesFinTurnoClick()
{
    ObtieneCorteDelCajero(QStringLiteral("corte"), 39, 0);
}

void TfrmVentas::mnuCortesArqueoDeCajaClick()
{
    ObtieneCorteDelCajero(QStringLiteral("Arqueo"), 40, 1);
}

void TfrmVentas::MnuCortesDesglosadoClick()
{
    CierraScanner();
    ObtieneCorte(true, 41, 5);
    AbreScanner();
}

void TfrmVentas::mnuCortesReimprimeClick()
{
    CierraScanner();
    ObtieneCorte(true, 42, 4);
    AbreScanner();
}

void TfrmVentas::mnuCortesFinDiaClick()
{
    QDate desde, hasta;
    CierraScanner();
    if (PideFechas(QStringLiteral("Obtener corte final del día"), desde, hasta))
        CorteFinDia(true, gSucursal, gSucursal, desde, hasta);
    AbreScanner();
}

// ----------------------------------------------------------------------------
// global invoices

// The day's (mes false) or the month's global invoice and its credit notes.
bool TfrmVentas::FacturaGlobal(QObject* sender, bool mes)
{
    const QString factura = mes ? QStringLiteral("FAFM") : QStringLiteral("FAFD");
    const QString nota = mes ? QStringLiteral("NCFM") : QStringLiteral("NCFD");
    if (!BuscaTipoMovimiento(factura)) {
        MuestraAviso(false, false, QStringLiteral("Operación ") + factura +
                                       QStringLiteral(" no existente"));
        return false;
    }
    if (sender != GridVentas) {
        cmbOperacion->setEditText(TextoOperacion(
            factura, DMComun->DataTipoMov->FieldByName("descripcion").AsString()));
        if (!IniciaOperacion(sender))
            return false;
    }
    QDateTime ahora;
    DMComun->FechaHoraServidor(ahora);
    const QDateTime local = AhoraReloj();
    QDate fecha = mes ? FechaPropuestaFacturaMes(ahora.date()) : ahora.date();
    QDate desde, hasta;
    CierraScanner();
    bool ok = PideFecha(mes ? QStringLiteral("Obtener factura final del mes")
                            : QStringLiteral("Obtener factura final del día"),
                        fecha);
    if (ok) {
        if (mes) {
            desde = QDate(fecha.year(), fecha.month(), 1);
            hasta = QDate(fecha.year(), fecha.month(), fecha.daysInMonth());
            gFechaHoraFacturaGlobalRecuperada = FechaHoraFacturaMes(fecha, local);
        } else {
            desde = hasta = fecha;
            gFechaHoraFacturaGlobalRecuperada = FechaHoraFacturaDia(fecha, local);
        }
        gVentaPorDepartamento = true;
        MuestraTituloCodigo();
        bool notaTickets = false, notaMonedero = false;
        const QDateTime inicio(desde, QTime(0, 0)), fin(hasta, QTime(23, 59, 59));
        ok = GeneraFacturaGlobal(factura, nota, notaTickets, notaMonedero, inicio, fin) &&
             PideDatosFactura(true);
        auto notaCredito = [&](bool monedero) {
            const QDateTime fechaHora = gFechaHoraFacturaGlobalRecuperada;
            const int cliente = Venta().FieldByName("NumeroCliente").AsInteger();
            const QString sucursal = CampoVenta("SucursalCliente");
            NuevaOperacion();
            gFechaHoraFacturaGlobalRecuperada = fechaHora;
            gGenerandoNotaCreditoGlobal = true;
            if (DMComun->LocalizaCliente(cliente, sucursal)) {
                data::DataSet& c = *DMComun->DataClientes;
                DMVenta->AsignaClienteVenta(cliente, c.FieldByName("grupo_pertenece").AsInteger(),
                                            sucursal, c.FieldByName("nombre").AsString().trimmed(),
                                            c.FieldByName("rfc").AsString().trimmed(),
                                            c.FieldByName("bonificacion").AsFloat());
            }
            if (BuscaTipoMovimiento(nota)) {
                const bool hecha = monedero ? GeneraNotaCreditoMonedero(nota, inicio, fin)
                                            : GeneraNotaCreditoGlobal(nota, inicio, fin);
                if (hecha)
                    PideDatosFactura(false);
            }
            gGenerandoNotaCreditoGlobal = false;
        };
        if (ok && notaTickets)
            notaCredito(false);
        if (ok && notaMonedero)
            notaCredito(true);
    }
    AbreScanner();
    const bool panel = PanelCortes->isVisible();
    NuevaOperacion();
    if (panel) {
        cmbOperacion->setEnabled(false);
        GridVentas->setEnabled(false);
        DBNombreCajero->setEnabled(false);
        (mes ? btnCortesFacturaFinMes : btnCortesFacturaFinDia)->setFocus(Qt::OtherFocusReason);
    } else
        cmbOperacion->setFocus(Qt::OtherFocusReason);
    return ok;
}

void TfrmVentas::MnuCortesFacturaFinDiaClick(QObject* sender)
{
    FacturaGlobal(sender, false);
}

void TfrmVentas::mnuFacturaFindeMesClick(QObject* sender)
{
    FacturaGlobal(sender, true);
}

// ----------------------------------------------------------------------------
// customer payments, drawer, exchange rate

void TfrmVentas::MnuAbonosClientesClick(QObject* sender)
{
    const QString codigo = CampoTipoMov("tipo_movim") == QLatin1String("E")
                               ? QStringLiteral("ABDE")
                               : QStringLiteral("ABON");
    if (!BuscaTipoMovimiento(codigo)) {
        MuestraAviso(false, false,
                     QStringLiteral("Operación ") + codigo + QStringLiteral(" no existente"));
        return;
    }
    if (sender != GridVentas) {
        cmbOperacion->setEditText(TextoOperacion(
            codigo, DMComun->DataTipoMov->FieldByName("descripcion").AsString()));
        if (!IniciaOperacion(sender))
            return;
    }
    data::DataSet& c = *DMComun->DataClientes;
    if (!c.Active() || c.IsEmpty() || c.FieldByName("numero_cliente").AsInteger() < 1) {
        MuestraAviso(false, false, QStringLiteral("Se requiere de un cliente para efectuar abonos"));
        return;
    }
    PanelAyudaEdicionVenta->hide();
    DMVenta->AsignaClienteVenta(c.FieldByName("numero_cliente").AsInteger(),
                                c.FieldByName("grupo_pertenece").AsInteger(),
                                c.FieldByName("sucursal").AsString().trimmed(),
                                c.FieldByName("nombre").AsString().trimmed(),
                                c.FieldByName("rfc").AsString().trimmed(), 0);
    CierraScanner();
    PideAbonosCliente();
    AbreScanner();
    NuevaOperacion();
    PanelAyudaEdicionVenta->show();
}

void TfrmVentas::MnuAbreCajonClick()
{
    CierraScanner();
    if (TieneDerecho(CampoVenta("Cajero"), 4) && frmPuertoSerie &&
        DMComun->LocalizaCaja(gCaja, QString()))
        frmPuertoSerie->AbreCajon(
            DMComun->DataCajas->FieldByName("impresora_ticket").AsString().trimmed(),
            DMComun->DataCajas->FieldByName("id_impresora_ticket").AsString().trimmed());
    AbreScanner();
    EnfocaSelectorOGrid();
}

void TfrmVentas::mnuModificaTipodeCambioClick()
{
    const QString moneda = !gMonedaFactura.isEmpty() ? gMonedaFactura : gSiglaMonedaExtranjera;
    if (moneda.isEmpty())
        return;
    data::DataSet& fp = *DMVenta->DataFormasPago;
    if (!fp.Locate("Sigla", moneda))
        return;
    if (fp.FieldByName("TipoCambio").AsFloat() <= 1) {
        MuestraAviso(false, false,
                     QStringLiteral("La moneda de esta operación no requiere establecer tipo de cambio"));
        return;
    }
    double tipo = gTipoCambio == 1 ? fp.FieldByName("TipoCambio").AsFloat() : gTipoCambio;
    QString descripcion;
    DescripcionFormaPago(moneda, descripcion);
    CierraScanner();
    const bool ok = PideMonto(QStringLiteral("Tipo de cambio ") + descripcion,
                              QStringLiteral("Tipo Cambio ") + moneda, tipo, 1000, 1);
    if (ok) {
        gDatosAuditoria = FormateaNumero(gFormatoImporte, tipo);
        QString error;
        if (TieneDerecho(CampoVenta("Cajero"), 28) && FijaTipoCambio(moneda, error, tipo)) {
            fp.Locate("Sigla", moneda);
            fp.Edit();
            fp.FieldByName("TipoCambio").SetAsFloat(tipo);
            fp.FieldByName("Descripcion").SetAsString(
                descripcion + QStringLiteral(" (") +
                FormateaNumero(QStringLiteral("$ #,##0.000"), tipo).trimmed() + QStringLiteral(")"));
            fp.Post();
            if (!gMonedaFactura.isEmpty())
                gTipoCambio = tipo;
        } else if (!error.isEmpty())
            MuestraAviso(false, false, error);
    }
    AbreScanner();
}
