// The order window's F10 and F3: every question first (confirmation,
// rights, batches, the supplier's invoice, the movement's day), then the
// order module's save in one transaction, then the shortfall order and the
// lines read back.
#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include "backoffice/purchasing/CvnCapturaLotesRecetas.h"
#include "backoffice/purchasing/CvnCapturaPedidos.h"
#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/purchasing/CvnDMPedidosInterno.h"
#include "backoffice/base/CvnFormasCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/search/CvnDelegadoTeclas.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"

using namespace pedidos;

bool TfrmCapturaPedidos::MnuGuardarClick()
{
    if (SoloLectura)
        return false;
    // every header combo and cell left unchecked (or not left) is checked
    // before anything is stored
    if (!RevisaPendientesVentana(this) || !TerminaPendientes())
        return false;
    data::DataSet& g = *p_.DataGridPedido;
    g.CheckBrowseMode();
    // what the focused field holds counts even before it is left
    p_.NumPedido = edtNumPedido->text().trimmed();
    p_.ObservacionesPedido = MemoObservaciones->text();
    p_.FechaPedido = QDateTime(DTPFecha->date(), p_.FechaPedido.time());
    p_.FolioAsignado = false;
    const bool abierto = Abierto();
    p_.DataGridLotesRecetas->EmptyDataSet();
    if (gModoEdicion == QLatin1Char('R') && abierto && p_.Afectando && gEsFarmacia &&
        DMComun->EsPerfil027())
        PreparaLotesRecetas(p_);
    p_.Hooks.CapturaLotes = [](TDMPedidos& pedidos) { return CapturaLotesRecetas(pedidos); };
    const bool ok = p_.GrabaPedido();
    if (!ok) {
        ActualizaBotones();
        return false;
    }
    SucursalPedido = gSucursal.trimmed();
    lblIdPedido->setText("Id. Pedido " + QString::number(p_.IdPedidoActual));
    lblIdPedido->setVisible(true);
    // a new order, once stored, is edited from then on
    if (gModoEdicion == QLatin1Char('N'))
        Titulo(QLatin1Char('E'));
    edtNumPedido->setText(p_.NumPedido);
    p_.Previos.NumPedido = p_.NumPedido;
    LineasModificadas = false;
    ActualizaBotones();
    g.Last();
    if (p_.Afectando) {
        EtiquetaEstatus();
        EstadoEncabezado();
    }
    return true;
}

bool TfrmCapturaPedidos::ConfirmaAfectacion(bool& faltante)
{
    data::DataSet& g = *p_.DataGridPedido;
    g.CheckBrowseMode();
    const int cod = g.FieldByName("Codigo").Index();
    const int qp = g.FieldByName("Cantidad").Index();
    const int qr = g.FieldByName("CantidadRecibeSurte").Index();
    const int tot = g.FieldByName("Total").Index();
    double recibida = 0, pedida = 0, total = 0;
    bool falta = false, sobra = false;
    for (int i = 0; i < g.RecordCount(); ++i) {
        if (g.RowValue(i, cod).toString().trimmed().isEmpty())
            continue;
        const double p = g.RowValue(i, qp).toDouble(), r = g.RowValue(i, qr).toDouble();
        pedida += p;
        recibida += r;
        total += g.RowValue(i, tot).toDouble();
        falta = falta || p > r;
        sobra = sobra || p < r;
    }
    data::DataSet& t = *p_.DataPedido;
    t.Edit();
    Fija(t, "NumPedidos", pedida);
    Fija(t, "NumRecibeSurte", recibida);
    Fija(t, "SubTotal", total);
    t.Post();
    RefrescaTotales();
    const bool entrada = TipoMovim() == QLatin1String("E");
    if (recibida <= 0) {
        MuestraAviso(false, false, entrada ? QStringLiteral("No hay cantidades recibidas capturadas")
                                           : QStringLiteral("No hay cantidades surtidas capturadas"));
        return false;
    }
    if (!Abierto())
        return PreguntaSN(0, QString::fromUtf8("Desea revertir la afectación de este pedido ya cerrado ?"), ui::Answer::No);
    const QString verbo = entrada ? QStringLiteral("Recibir") : QStringLiteral("Surtir");
    if (recibida == pedida && !falta && !sobra)
        return PreguntaSN(0, "Desea " + verbo + " este pedido actualizando el inventario ?", ui::Answer::Yes);
    QString palabras;
    if (recibida > pedida || sobra)
        palabras = QStringLiteral("excedentes");
    if (falta)
        palabras += (palabras.isEmpty() ? QString() : QStringLiteral(" y ")) +
                    QStringLiteral("faltantes ");
    const bool si = PreguntaSN(0, "Hay " + palabras + " en este pedido. Desea " + verbo +
                                      QString::fromUtf8(" así ?"), ui::Answer::Yes);
    faltante = si && falta;
    return si;
}

void TfrmCapturaPedidos::MnuAfectarClick()
{
    if (SoloLectura || gModoEdicion != QLatin1Char('R') || SucursalPedido != gSucursal.trimmed())
        return;
    if (!RevisaPendientesVentana(this) || !TerminaPendientes())
        return;
    p_.GeneraFaltante = false;
    const QString codigo = p_.CodMovimiento.trimmed();
    if (!BuscaTipoMovimiento(codigo)) {
        MuestraAviso(false, false, "Tipo Movimiento " + codigo + " no existente");
        return;
    }
    data::DataSet& g = *p_.DataGridPedido;
    if (!p_.ValidaRenglonPedido(false, true, true, 0))
        return;
    BuscaTipoMovimiento(codigo);
    // an issue re-checks the stock of every supplied article before it is
    // confirmed (right 16 lets it go beyond)
    if (Abierto() && TipoMovim() == QLatin1String("S") &&
        General("permite_vender_sin_existencia") == QLatin1String("N")) {
        QStringList vistas;
        const data::DataSet::Bookmark marca = g.GetBookmark();
        bool ok = true;
        for (g.First(); ok && !g.Eof(); g.Next()) {
            const QString llave = Txt(g, "Codigo").trimmed();
            if (llave.isEmpty() || Num(g, "CantidadRecibeSurte") <= 0 || vistas.contains(llave))
                continue;
            vistas << llave;
            QString c, a1, a2, error;
            DMComun->SeparaLlaveArticulo(llave, c, a1, a2);
            double existencia = 0;
            if (DMComun->LocalizaExistencia(c, a1, a2, QString(), gSucursal, error))
                existencia = Num(*DMComun->DataExistencias, "existencia");
            ok = p_.VerificaExistenciaPedido(llave, existencia);
        }
        if (marca)
            g.GotoBookmark(marca);
        BuscaTipoMovimiento(codigo);
        if (!ok)
            return;
    }
    bool faltante = false;
    if (!ConfirmaAfectacion(faltante))
        return;
    const bool cerrado = !Abierto();
    gDatosAuditoria = "Pedido " + QString::number(p_.IdPedidoActual) +
                      QString::fromUtf8(" afectó inventario");
    const bool permitido = TieneDerecho(gUsuario, cerrado ? 407 : 404);
    ActualizaPanelUsuario();
    if (!permitido)
        return;
    p_.Afectando = true;
    const bool ok = MnuGuardarClick();
    p_.Afectando = false;
    if (!ok)
        return;
    if (faltante && !Abierto() &&
        PreguntaSN(0, QStringLiteral("Desea generar un nuevo pedido por el faltante ?"), ui::Answer::Yes))
        p_.GeneraPedidoFaltante(p_.IdPedidoActual);
    // the order as it was stored
    p_.DataCantidades->EmptyDataSet();
    p_.DataCantidades->Append();
    Fija(*p_.DataCantidades, "Cantidad", 0.0);
    p_.DataCantidades->Post();
    CargaRenglones();
    p_.GeneraFaltante = false;
    EtiquetaEstatus();
    EstadoEncabezado();
    ActualizaBotones();
}
