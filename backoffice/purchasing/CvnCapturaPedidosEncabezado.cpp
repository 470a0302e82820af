// The order window's header: the rule for starting an operation, the
// combo boxes, the header state and leaving its fields.
#include "backoffice/purchasing/CvnCapturaPedidos.h"
#include "backoffice/purchasing/CvnCapturaPedidosInterno.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSerialPort>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "backoffice/articles/CvnDialogosArticulo.h"
#include "backoffice/articles/CvnImprimeCodigoBarras.h"
#include "backoffice/purchasing/CvnExportaMayoristas.h"
#include "backoffice/purchasing/CvnImprimePedido.h"
#include "backoffice/purchasing/CvnCuentasPagarInicial.h"
#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/purchasing/CvnDMPedidosInterno.h"
#include "backoffice/purchasing/CvnOfertasMayoristas.h"
#include "backoffice/purchasing/CvnPideTipoUnidades.h"
#include "backoffice/purchasing/CvnSugierePedido.h"
#include "core/movements/CvnTransaccion.h"
#include "core/search/CvnCatUtilerias.h"
#include "platform/data/Format.h"
#include "platform/ui/Dialogs.h"
#include "backoffice/base/CvnFormasCatalogo.h"
#include "core/articles/CvnComponentes.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/datamodule/CvnDMOperaImportacion.h"
#include "core/datamodule/CvnDMOperaPagos.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnDialogos.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/printing/CvnGeneraImpresion.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "exchange/CvnExporta.h"
#include "pos/sale/CvnPideComun.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

using namespace pedidos;

// --- helpers -------------------------------------------------------------------------------

namespace pedidos {

// The branch number in the general settings comes first, and gSucursal is used only when that
// setting is empty.
QString EstaSucursal()
{
    const QString n = General("numero_sucursal");
    return n.isEmpty() ? gSucursal.trimmed() : n;
}

// Reads the code from the text, whether typed alone or chosen from the list. List entries start
// with the code padded with blanks, so "12     Centro" cut at 6 and trimmed gives "12". The cut
// must not exceed the width the entry was padded to, or the start of the name would be read as
// part of the code.
QString CodigoCombo(const QComboBox* c, int largo)
{
    return c->currentText().left(largo).trimmed();
}

} // namespace pedidos

// --- the header check ---------------------------------------------------------------------

QString MensajeIniciarOperacion(const TEncabezadoPedido& e)
{
    // The checks run in a fixed order and the first failure returns, so the user gets one message
    // at a time. Nothing is changed or shown here; PuedeIniciarOperacion displays the text.
    const QString esta = e.estaSucursal.trimmed();
    const QString origen = e.origen.trimmed(), destino = e.destino.trimmed();
    // An existing order that belongs to another branch passes unchecked, because the rules below
    // are all written from this branch's side.
    if (e.modo != QLatin1Char('N') && e.sucursalPedido.trimmed() != esta)
        return {};
    // Both "S" and "P" are operations with a supplier, but only "P" makes the supplier compulsory.
    // The goods come from outside, so the destination is this branch and there is no origin
    // branch.
    if (e.pideProvedor == QLatin1String("S") || e.pideProvedor == QLatin1String("P")) {
        if (destino == esta) {
            if (!origen.isEmpty())
                return U("La sucursal origen debe quedar vacía");
        } else if (e.abierto) {
            return "La sucursal destino debe ser " + esta;
        }
        if (e.pideProvedor == QLatin1String("P") && e.provedor.trimmed().isEmpty())
            return QStringLiteral("Debe elegir un proveedor");
        return {};
    }
    // From here on the order moves goods between branches, so a supplier is refused whatever the
    // movement type.
    if (!e.provedor.trimmed().isEmpty())
        return U("El proveedor debe quedar vacío");
    // Two empty branches are let through here and left to the checks below. For types "E" and "S"
    // equal branches would fail further down as well; this test gives the clearer message and is
    // the only one that covers other types.
    if (!origen.isEmpty() && origen == destino)
        return QStringLiteral("Las sucursales deben ser diferentes");
    const bool pideSucursal = e.pideProvedor == QLatin1String("E");
    // An entry comes from another branch into this one. At branch 2, origin 5 with destination 2
    // passes, while origin 2 or destination 5 is refused. An empty origin is accepted unless
    // pide_provedor is "E".
    if (e.tipoMovim == QLatin1String("E")) {
        if (origen == esta)
            return "La sucursal origen no puede ser " + esta;
        if (destino != esta)
            return "La sucursal destino debe ser " + esta;
        if (pideSucursal && origen.isEmpty())
            return QStringLiteral("Seleccione la sucursal ORIGEN que envia el pedido");
    } else if (e.tipoMovim == QLatin1String("S")) {
        if (origen != esta)
            return "La sucursal origen debe ser " + esta;
        if (destino == esta)
            return "La sucursal destino no puede ser " + esta;
        if (pideSucursal && destino.isEmpty())
            return QStringLiteral("Seleccione la sucursal DESTINO a donde se envia el pedido");
    }
    return {};
}

void TfrmCapturaPedidos::EtiquetaEstatus()
{
    if (Abierto()) {
        lblEstatus->setText(QStringLiteral("Abierto"));
        lblEstatus->setStyleSheet(QStringLiteral("color: black"));
    } else {
        lblEstatus->setText("Cerrado " + data::FormatDate(QStringLiteral("dd MMM yyyy"), p_.FechaCaptura.date()));
        lblEstatus->setStyleSheet(QStringLiteral("color: red"));
    }
}

// Shows a code with its name by finding the list entry whose first ancho characters, trimmed,
// equal it. With ancho 7, code "12" matches "12     Centro" but not "123    Norte". The first
// match wins.
void TfrmCapturaPedidos::FijaCombo(QComboBox* combo, const QString& codigo, int ancho)
{
    const QString c = codigo.trimmed();
    // An empty code clears both the selection and the text, so nothing of the earlier choice
    // remains to be read back.
    if (c.isEmpty()) {
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
        return;
    }
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).left(ancho).trimmed() == c) {
            combo->setCurrentIndex(i);
            combo->setEditText(combo->itemText(i));
            // a name longer than the box shows from its code on
            combo->lineEdit()->setCursorPosition(0);
            return;
        }
    // A code missing from the list is shown alone, without a name, and the current index stays
    // where it was. For this reason the code is read from the text through CodigoCombo and not
    // from the index.
    combo->setEditText(c);
}

// Refills a list and then shows the given value. The combo's signals are blocked meanwhile, so
// clearing and adding entries does not look like a choice by the user; they have to be released
// again on every way out.
void TfrmCapturaPedidos::LlenaCombo(QComboBox* combo, const QString& sql, const char* codigo,
                                    const char* nombre, int ancho, const QString& valor)
{
    combo->blockSignals(true);
    combo->clear();
    data::Query q(DMComun->Conexion0());
    QString error;
    if (DMComun->AbreConsulta(true, true, q, sql, error)) {
        for (q.First(); !q.Eof(); q.Next())
            combo->addItem(Txt(q, codigo).trimmed().leftJustified(ancho, QLatin1Char(' ')) +
                           Txt(q, nombre).trimmed());
    } else if (!error.isEmpty()) {
        MuestraAviso(false, true, error);
    }
    // Runs even after a failed query: the list is then empty, but the order's code still appears
    // on its own.
    FijaCombo(combo, valor, ancho);
    combo->blockSignals(false);
}

void TfrmCapturaPedidos::LlenaCombos()
{
    // A new order without an operation starts with the default from the general settings. An
    // existing order's operation is not replaced at this point.
    const QString porOmision = General("op_recibe_pedido");
    if (gModoEdicion == QLatin1Char('N') && p_.CodMovimiento.isEmpty())
        p_.CodMovimiento = porOmision;
    cmbOperacion->blockSignals(true);
    cmbOperacion->clear();
    if (DMComun->EsPerfil027()) {
        // the order's own operation only, no list
        if (!p_.CodMovimiento.isEmpty() && BuscaTipoMovimiento(p_.CodMovimiento))
            cmbOperacion->addItem(p_.CodMovimiento.leftJustified(5, QLatin1Char(' ')) +
                                  Txt(*DMComun->DataTipoMov, "descripcion").trimmed());
        else
            p_.CodMovimiento.clear();
        FijaCombo(cmbOperacion, p_.CodMovimiento, 4);
    } else {
        data::Query q(DMComun->Conexion0());
        QString error;
        if (DMComun->AbreConsulta(true, true, q,
                                  Prefijo() + "select * from movimientos_tipos where" +
                                      " tipo_de_operacion= " + data::Quote(QStringLiteral("M")) +
                                      " order by codigo_movimiento",
                                  error)) {
            for (q.First(); !q.Eof(); q.Next())
                cmbOperacion->addItem(
                    Txt(q, "codigo_movimiento").trimmed().leftJustified(5, QLatin1Char(' ')) +
                    Txt(q, "descripcion").trimmed());
        } else if (!error.isEmpty()) {
            MuestraAviso(false, true, error);
        }
        // The order's own operation is preferred, then the default from the settings, and last the
        // first entry of the list. That last step applies only when the box is still empty, since
        // a code missing from the list remains as plain text.
        QString elegido = p_.CodMovimiento;
        if (elegido.isEmpty())
            elegido = porOmision;
        FijaCombo(cmbOperacion, elegido, 4);
        if (CodigoCombo(cmbOperacion, 4).isEmpty() && cmbOperacion->count() > 0) {
            cmbOperacion->setCurrentIndex(0);
            cmbOperacion->setEditText(cmbOperacion->itemText(0));
        }
        // Whatever the combo ended up showing becomes the order's working operation, so screen and
        // data agree from the start.
        p_.CodMovimiento = CodigoCombo(cmbOperacion, 4);
    }
    cmbOperacion->blockSignals(false);
    BuscaTipoMovimiento(p_.CodMovimiento);
    // Codes are padded and matched at 7 characters here but read back with a cut of 6, which
    // leaves a blank between a six-character code and its name.
    LlenaCombo(cmbProvedor, QStringLiteral("select * from provedores_maestro order by cod_provedor"),
               "cod_provedor", "nombre", 7, p_.CodProvedor);
    const QString sucursales = QStringLiteral("select * from sucursales order by id_sucursal");
    LlenaCombo(cmbSucursalOrigen, sucursales, "id_sucursal", "nombre", 7, p_.SucursalOrigen);
    LlenaCombo(cmbSucursalDestino, sucursales, "id_sucursal", "nombre", 7, p_.SucursalDestino);
    // Placed again on the order's operation as the last step, so code that reads the types' set
    // after the lists are filled finds this row.
    BuscaTipoMovimiento(p_.CodMovimiento);
}

// --- header state ------------------------------------------------------------------------------

bool TfrmCapturaPedidos::EncabezadoModificado() const
{
    // Compares the working values with those kept in Previos. Text still being typed does not
    // count until leaving its field has put it into p_; HayTecleado exists for that case.
    const TPreviosPedido& v = p_.Previos;
    // Dates are compared by day only, so a different time on the same day is not a change.
    auto dia = [](const QDateTime& f) { return f.toString(QStringLiteral("yyyyMMdd")); };
    return LineasModificadas || v.CodMovimiento != p_.CodMovimiento ||
           v.CodProvedor != p_.CodProvedor || v.SucursalOrigen != p_.SucursalOrigen ||
           v.SucursalDestino != p_.SucursalDestino || v.NumPedido != p_.NumPedido ||
           v.ObservacionesPedido != p_.ObservacionesPedido || dia(v.FechaPedido) != dia(p_.FechaPedido);
}

void TfrmCapturaPedidos::VisibilidadFarmacia()
{
    // Shown only in a pharmacy, for an entry that has lines and nothing unsaved, since the export
    // is given the order's id and not what is on screen.
    mnuExportarFarmacias->setVisible(gEsFarmacia && TipoMovim() == QLatin1String("E") &&
                                     !p_.DataGridPedido->IsEmpty() && !EncabezadoModificado());
}

void TfrmCapturaPedidos::ActualizaBotones()
{
    const bool cambiado = EncabezadoModificado();
    // An order counts as saved when it has an id above 0 and at least one line in the grid.
    const bool guardado = p_.IdPedidoActual > 0 && !p_.DataGridPedido->IsEmpty();
    // Saving needs a change, while printing, labels and export need none, so this method never
    // leaves F10 enabled together with those three. A closed or read-only order keeps F10 off even
    // when something differs.
    mnuGuardar->setEnabled(cambiado && !SoloLectura && Abierto());
    for (QAction* a : {mnuImprimir, mnuEtiquetas, mnuExportaPedido})
        a->setEnabled(!cambiado && guardado);
    VisibilidadFarmacia();
    RefrescaTotales();
}

// The grid is left out on purpose: a closed order locks its header, yet its lines can still be
// looked through.
void TfrmCapturaPedidos::HabilitaEncabezado(bool habilitado)
{
    for (QWidget* w : std::initializer_list<QWidget*>{cmbOperacion, cmbProvedor, cmbSucursalOrigen,
                                                      cmbSucursalDestino, DTPFecha, edtNumPedido,
                                                      MemoObservaciones})
        w->setEnabled(habilitado);
}

void TfrmCapturaPedidos::EstadoEncabezado()
{
    // Sets the state of an open order first and then narrows it for a closed or received one, so
    // the order of the blocks matters. The date can be edited unless the setting is "N".
    DTPFecha->setEnabled(General("alta_movim_cualquier_dia") != QLatin1String("N"));
    // The supplier and the two branches are missing from this list because which of them may be
    // edited depends on the operation, and cmbOperacionExit decides that.
    for (QWidget* w : std::initializer_list<QWidget*>{edtNumPedido, MemoObservaciones, cmbOperacion,
                                                      GridPedidos})
        w->setEnabled(true);
    for (QAction* a : {mnuSugiere, mnuConfiguraProvedor, mnuModificaTipoUdes, mnuModificaEstatus})
        a->setEnabled(false);
    // All three pharmacy entries are hidden first; in the closed case below, VisibilidadFarmacia
    // may bring the export back.
    for (QAction* a : {mnuOfertasFarmacias, mnuExportarFarmacias, mnuImportarFarmacias})
        a->setVisible(false);
    const QChar modo = gModoEdicion;
    QWidget* foco = cmbOperacion;
    // An order opened only to be looked at is treated like a closed one, even while its own status
    // is open.
    const bool cerrado = !Abierto() || SoloLectura;
    if (cerrado) {
        HabilitaEncabezado(false);
        // Even on a closed order F3 stays available in mode 'R', provided the window is not
        // read-only and the order belongs to this branch.
        mnuAfectar->setEnabled(modo == QLatin1Char('R') && !SoloLectura &&
                               SucursalPedido == gSucursal.trimmed());
        mnuRecibeTodo->setEnabled(false);
        mnuCaptura->setEnabled(false);
        mnuGuardar->setEnabled(false);
        mnuEliminaRenglon->setEnabled(false);
        // With the header locked, having an id is enough to print or export. The tests for lines
        // and pending changes made in ActualizaBotones are not applied here.
        for (QAction* a : {mnuImprimir, mnuEtiquetas, mnuExportaPedido})
            a->setEnabled(p_.IdPedidoActual > 0);
        VisibilidadFarmacia();
        foco = GridPedidos;
    } else if (modo == QLatin1Char('R')) {
        // When receiving, the codes and the date are fixed by the order, while the number and the
        // remarks can still be edited. Work starts in the grid.
        for (QWidget* w : std::initializer_list<QWidget*>{cmbOperacion, cmbSucursalOrigen, cmbProvedor,
                                                          cmbSucursalDestino, DTPFecha})
            w->setEnabled(false);
        foco = GridPedidos;
    }
    enRejilla_ = false;
    // Focus is moved only when the window is already on screen; the grid gets it for closed or
    // received orders, the operation for the others.
    if (isVisible())
        foco->setFocus();
}

void TfrmCapturaPedidos::RefrescaTotales()
{
    const data::DataSet& t = *p_.DataPedido;
    const QString entero = QStringLiteral("#,##0");
    lblNumPedidos->setText(data::FormatFloat(entero, Num(t, "NumPedidos")));
    lblNumRecibeSurte->setText(data::FormatFloat(entero, Num(t, "NumRecibeSurte")));
    // The box titled TOTAL shows the SubTotal field of DataPedido, with two decimals; the two
    // counts above are shown without any.
    lblTotal->setText(data::FormatFloat(QStringLiteral("#,##0.00"), Num(t, "SubTotal")));
}

bool TfrmCapturaPedidos::PuedeIniciarOperacion()
{
    // The codes are taken from the text of the combos and not from p_. This lets
    // SaleSucursalOProvedor test a code just typed before storing it, so a refusal leaves the
    // order's values as they were.
    TEncabezadoPedido e;
    e.modo = gModoEdicion;
    e.sucursalPedido = SucursalPedido;
    e.estaSucursal = EstaSucursal();
    e.pideProvedor = PideProvedor();
    e.tipoMovim = TipoMovim();
    e.origen = CodigoCombo(cmbSucursalOrigen, 6);
    e.destino = CodigoCombo(cmbSucursalDestino, 6);
    e.provedor = CodigoCombo(cmbProvedor, 6);
    e.abierto = Abierto();
    const QString mensaje = MensajeIniciarOperacion(e);
    if (!mensaje.isEmpty())
        MuestraAviso(false, false, mensaje);
    return mensaje.isEmpty();
}

// --- leaving the header fields -----------------------------------------------------------------

bool TfrmCapturaPedidos::cmbOperacionExit()
{
    // Checks the typed operation and, once accepted, rearranges the supplier and branch combos to
    // suit it. BuscaTipoMovimiento moves the shared types' set to the code it looks up, and the
    // lines below read that row.
    const QString codigo = CodigoCombo(cmbOperacion, 4);
    QString mensaje;
    if (!BuscaTipoMovimiento(codigo)) {
        mensaje = U("Operación ") + codigo + " no existente";
    } else {
        const data::DataSet& t = *DMComun->DataTipoMov;
        const QString tipoOperacion = Txt(t, "tipo_de_operacion").trimmed();
        if (tipoOperacion.isEmpty())
            mensaje = U("Tipo de operación indefinida para operación ") + codigo;
        else if (Txt(t, "tipo_movim").trimmed().isEmpty())
            mensaje = U("Operación ") + codigo + " sin tipo de movimiento definido";
        else if (tipoOperacion != QLatin1String("M"))
            mensaje = U("Operación ") + codigo + " no autorizada";
    }
    if (!mensaje.isEmpty()) {
        MuestraAviso(false, false, mensaje);
        // The other combos are locked until a valid operation is given, because their rules depend
        // on it.
        cmbProvedor->setEnabled(false);
        cmbSucursalOrigen->setEnabled(false);
        cmbSucursalDestino->setEnabled(false);
        // The lookup above may have moved the types' set, so it is put back on the operation the
        // order still has.
        BuscaTipoMovimiento(p_.CodMovimiento);
        // the refused code stays as typed, selected, to be mended (a closing
        // asks about it; the order keeps its operation until one is taken)
        cmbOperacion->setFocus();
        return false;
    }
    const data::DataSet& t = *DMComun->DataTipoMov;
    // Only a new order takes its currency from the operation; an existing one keeps the currency
    // and exchange rate it was made with.
    if (gModoEdicion == QLatin1Char('N')) {
        p_.MonedaPedido = Txt(t, "tipo_moneda_factura").trimmed();
        p_.TipoCambio = 1;
        if (!p_.MonedaPedido.isEmpty())
            TipoCambioFormaPago(p_.MonedaPedido, p_.TipoCambio);
        // Zero or a negative rate becomes 1, so amounts are never converted with such a value.
        if (p_.TipoCambio <= 0)
            p_.TipoCambio = 1;
    }
    // The operation is stored before ColumnasOperacion runs, because the grid's columns are chosen
    // by mode and operation.
    p_.CodMovimiento = codigo;
    FijaCombo(cmbOperacion, codigo, 4);
    ColumnasOperacion();
    const QString pide = Txt(t, "pide_provedor").trimmed();
    const QString esta = EstaSucursal();
    // Shows a branch by looking it up in the catalogue instead of in the combo's list; one that is
    // not found appears as its bare number.
    auto sucursal = [](QComboBox* c, const QString& id) {
        c->setEditText(DMComun->LocalizaSucursal(id)
                           ? id.leftJustified(7, QLatin1Char(' ')) +
                                 Txt(*DMComun->DataSucursales, "nombre").trimmed()
                           : id);
    };
    const data::DataSet& m = *p_.DataPedidoMaestro;
    // True only when an existing order is loaded, in which case its saved branches can be used
    // again below.
    const bool conPedido = gModoEdicion != QLatin1Char('N') && m.Active() && !m.IsEmpty();
    // A movement between branches: the supplier is emptied, this branch is fixed on one side and
    // the other side is left for the user. At branch 2, an entry fixes destination 2 and any other
    // type fixes origin 2.
    if (pide != QLatin1String("S") && pide != QLatin1String("P")) {
        p_.CodProvedor.clear();
        FijaCombo(cmbProvedor, QString(), 7);
        if (TipoMovim() == QLatin1String("E")) {
            p_.SucursalDestino = esta;
            sucursal(cmbSucursalDestino, esta);
            cmbSucursalDestino->setEnabled(false);
            cmbSucursalOrigen->setEnabled(true);
            // The open side returns to the branch saved with the order. A new order has none, so
            // this side starts empty each time the operation is accepted.
            p_.SucursalOrigen = conPedido ? Txt(m, "sucursal_origen").trimmed() : QString();
            FijaCombo(cmbSucursalOrigen, p_.SucursalOrigen, 7);
        } else {
            p_.SucursalOrigen = esta;
            sucursal(cmbSucursalOrigen, esta);
            cmbSucursalOrigen->setEnabled(false);
            cmbSucursalDestino->setEnabled(true);
            p_.SucursalDestino = conPedido ? Txt(m, "sucursal_destino").trimmed() : QString();
            FijaCombo(cmbSucursalDestino, p_.SucursalDestino, 7);
        }
    } else {
        // With a supplier, origin and destination are both locked, empty and this branch, which is
        // just what MensajeIniciarOperacion demands. The supplier's code is not touched, so it
        // survives a change from one supplier operation to another.
        cmbProvedor->setEnabled(true);
        cmbSucursalOrigen->setEnabled(false);
        p_.SucursalOrigen.clear();
        FijaCombo(cmbSucursalOrigen, QString(), 7);
        cmbSucursalDestino->setEnabled(false);
        p_.SucursalDestino = esta;
        sucursal(cmbSucursalDestino, esta);
    }
    ActualizaBotones();
    return true;
}

bool TfrmCapturaPedidos::SaleSucursalOProvedor(QComboBox* combo)
{
    const QString codigo = CodigoCombo(combo, 6);
    // Points at the working value that belongs to this combo, so one method serves all three and
    // writes to the right field of p_.
    QString* valor = combo == cmbProvedor          ? &p_.CodProvedor
                     : combo == cmbSucursalOrigen ? &p_.SucursalOrigen
                                                  : &p_.SucursalDestino;
    // Used only when a compulsory code was left empty: there is nothing typed to mend, so the
    // previous value is shown again.
    auto regresa = [&] {
        FijaCombo(combo, *valor, 7);
        combo->setFocus();
    };
    // a code refused stays as typed, selected, to be mended (a closing asks
    // about it; the order keeps the one it had until one is taken)
    auto rehusa = [&] { combo->setFocus(); };
    const QString pide = PideProvedor();
    // An empty code is refused only where the operation demands one: the branches with "E" and the
    // supplier with "P". With "S" the supplier may stay empty.
    if (codigo.isEmpty()) {
        QString mensaje;
        if (pide == QLatin1String("E") && combo == cmbSucursalOrigen)
            mensaje = U("La Sucursal Origen no debe quedar vacía");
        else if (pide == QLatin1String("E") && combo == cmbSucursalDestino)
            mensaje = U("La Sucursal Destino no debe quedar vacía");
        else if (pide == QLatin1String("P") && combo == cmbProvedor)
            mensaje = U("El Proveedor no debe quedar vacío");
        if (!mensaje.isEmpty()) {
            MuestraAviso(false, false, mensaje);
            regresa();
            return false;
        }
        // An allowed empty value is stored at once, without the catalogue lookup or the whole
        // header check.
        valor->clear();
        ActualizaBotones();
        return true;
    }
    const bool existe = combo == cmbProvedor ? DMComun->LocalizaProvedor(codigo)
                                             : DMComun->LocalizaSucursal(codigo);
    if (!existe) {
        const QString cual = combo == cmbProvedor          ? QStringLiteral("Proveedor ")
                             : combo == cmbSucursalOrigen ? U("Sucursal Orígen ")
                                                          : QStringLiteral("Sucursal Destino ");
        MuestraAviso(false, false, cual + codigo + " no existente");
        rehusa();
        return false;
    }
    // The code exists, but it must also fit the rest of the header, for example an origin equal to
    // this branch in an entry. PuedeIniciarOperacion shows its own message, so none is added here.
    if (!PuedeIniciarOperacion()) {
        rehusa();
        return false;
    }
    *valor = codigo;
    // Replaces the bare code typed by the user with the full entry, code and name.
    FijaCombo(combo, codigo, 7);
    ActualizaBotones();
    return true;
}

void TfrmCapturaPedidos::BuscaEncabezado(QComboBox* combo)
{
    // The scanner's port is closed while the catalogue is open and reopened at the end, whether or
    // not something was chosen. A return added in between would leave it closed.
    CierraPuertoBusqueda(ComPortAnyPlaceIBM, esperaScaner_);
    QString codigo, descripcion;
    bool elegido = false;
    // Width the chosen code is padded to: 6 for branches, 5 for operations and 7 for suppliers.
    // Each is at least the cut used when the combo is left, 4 for operations and 6 for the others,
    // so no letter of the name is read into the code.
    int ancho = 6;
    if (combo == cmbOperacion) {
        elegido = BuscaCatalogo(0, QStringLiteral("M"), QString(), QStringLiteral("Tipos de movimiento"),
                                QStringLiteral("movimientos_tipos"), codigo, descripcion);
        ancho = 5;
    } else if (combo == cmbProvedor) {
        elegido = BuscaCatalogo(0, QString(), QString(), QStringLiteral("Proveedores"),
                                QStringLiteral("provedores_maestro"), codigo, descripcion);
        ancho = 7;
    } else {
        elegido = BuscaCatalogo(0, QString(), QString(), QStringLiteral("Sucursales"),
                                QStringLiteral("sucursales"), codigo, descripcion);
    }
    if (elegido) {
        // Only the text is set here. Moving the focus on leaves the combo, and its leaving check
        // then validates the code and stores it in the order.
        combo->setEditText(codigo.trimmed().leftJustified(ancho, QLatin1Char(' ')) +
                           descripcion.trimmed());
        focusNextChild();
    } else {
        // When nothing was chosen the focus returns to the combo and its list drops down, as
        // another way to pick a code.
        combo->setFocus();
        combo->showPopup();
    }
    if (esperaScaner_)
        AbrePuertoBusqueda(this, ComPortAnyPlaceIBM, esperaScaner_);
}
