// The order window: building, show, closing, and the keys of the header
// and the wheel.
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
#include <QPointer>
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
#include "core/search/CvnDelegadoTeclas.h"
#include "core/search/CvnCatUtilerias.h"
#include "platform/data/Format.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FieldKeys.h"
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

// --- building --------------------------------------------------------------------------------

TfrmCapturaPedidos::TfrmCapturaPedidos(QWidget* owner) : QWidget(owner), p_(*DMPedidos)
{
    setObjectName(QStringLiteral("frmCapturaPedidos"));
    setWindowTitle(QStringLiteral("Captura de pedidos"));
    Construye();
    ConstruyeComandos();
    // The filter sits on the application, so eventFilter sees a key before the field it is meant
    // for does. In exchange it gets the events of every other window too and has to sort those out
    // itself.
    qApp->installEventFilter(this);
}

TfrmCapturaPedidos::~TfrmCapturaPedidos()
{
    qApp->removeEventFilter(this);
    // closeEvent closes the port as well; this covers a window destroyed without having been
    // closed.
    CierraPuertoBusqueda(ComPortAnyPlaceIBM, esperaScaner_);
}

// --- show ------------------------------------------------------------------------------------

void TfrmCapturaPedidos::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Qt sends a show event each time a hidden window comes back. FormShow empties the order's
    // datasets, so running it a second time would drop the lines already captured.
    if (mostrada_)
        return;
    mostrada_ = true;
    FormShow();
}

bool TfrmCapturaPedidos::Abierto() const
{
    // Whatever is not "C" counts as open, a blank status included.
    return p_.EstatusPedido.trimmed() != QLatin1String("C");
}

QString TfrmCapturaPedidos::TipoMovim() const
{
    // Read from the row DataTipoMov stands on at the moment of the call, so the answer changes
    // when that dataset moves. "E" brings goods into this branch and "S" takes them out of it, as
    // FormShow fills the branches.
    return Txt(*DMComun->DataTipoMov, "tipo_movim").trimmed();
}

QString TfrmCapturaPedidos::PideProvedor() const
{
    // "S" and "P" are both handled as a movement with a supplier. With another value the order
    // runs between branches: FormShow clears the supplier and eventFilter passes over its combo.
    return Txt(*DMComun->DataTipoMov, "pide_provedor").trimmed();
}

void TfrmCapturaPedidos::ReiniciaConjuntos()
{
    // The data module outlives the window, so what an earlier order left in it has to go before
    // FormShow loads the next one. It must run before the header is read, since it sets
    // IdPedidoActual back to 0.
    ordenRejilla_ = QStringLiteral(" ASC");
    p_.InicializaTotalesPedido();
    p_.LimpiaImpuestosPedido();
    for (data::DataSet* d : {p_.DataGridPedido.get(), p_.DataGridSeries.get(),
                             p_.DataGridLotesRecetas.get(), p_.DataCantidades.get(),
                             p_.DataAtributosPedido.get()}) {
        // A row still being edited is settled before its dataset is emptied under it.
        d->CheckBrowseMode();
        d->EmptyDataSet();
    }
    // This dataset belongs to DMComun and may not be open here, unlike those of the loop above,
    // which are taken as open.
    if (DMComun->DataGridComponentes->Active())
        DMComun->DataGridComponentes->EmptyDataSet();
    p_.DataGridPedido->SetSort(QString());
    p_.ContadorRenglones = 0;
    p_.ContadorComponentes = 0;
    p_.IdPedidoActual = 0;
    // a cost change granted in another order is not granted in this one
    p_.CostoAutorizado = false;
    p_.AutorizoCosto.clear();
    p_.TipoCambio = 1;
    p_.MonedaPedido.clear();
    // The capture list is left with one row at zero quantities, not empty.
    p_.DataCantidades->Append();
    Fija(*p_.DataCantidades, "Cantidad", 0.0);
    Fija(*p_.DataCantidades, "CantidadPedido", 0.0);
    p_.DataCantidades->Post();
}

void TfrmCapturaPedidos::Titulo(QChar modo)
{
    const QString parteSucursal = " de la Sucursal " + SucursalPedido + " " + NombreSucursalPedido;
    // Any mode other than 'N' and 'E' falls to the last branch, where the movement type picks the
    // words: with 'R' and type "E" the title starts "Recepción de pedido", with 'R' and type "S"
    // it starts "Surtido de pedido".
    if (modo == QLatin1Char('N'))
        setWindowTitle("Captura de un nuevo pedido" + parteSucursal);
    else if (modo == QLatin1Char('E'))
        setWindowTitle(U("Edición de pedido") + parteSucursal);
    else
        setWindowTitle((TipoMovim() == QLatin1String("E") ? U("Recepción de pedido")
                                                           : QStringLiteral("Surtido de pedido")) +
                       parteSucursal);
    // Inside the MDI area the title the user sees is the frame's, so it is set there too.
    if (QWidget* marco = parentWidget(); qobject_cast<QMdiSubWindow*>(marco))
        marco->setWindowTitle(windowTitle());
}

void TfrmCapturaPedidos::FormShow()
{
    const QChar modo = gModoEdicion;
    const data::DataSet& m = *p_.DataPedidoMaestro;
    // An order exists only when the mode is not 'N' and the master dataset holds a row. In mode
    // 'E' with an empty master the window takes the current branch, status "A" and id 0.
    const bool conPedido = modo != QLatin1Char('N') && m.Active() && !m.IsEmpty();
    SucursalPedido = conPedido ? Txt(m, "sucursal").trimmed() : gSucursal.trimmed();
    QString nombre;
    if (modo == QLatin1Char('N')) {
        nombre = gNombreSucursal;
    } else {
        NombreSucursal(SucursalPedido, nombre);
    }
    NombreSucursalPedido = nombre.trimmed();
    Titulo(modo);

    const QString caja = QString::number(gCaja);
    // The till number ends each table name, so tills working at the same time keep apart: till 3
    // uses tmp_pedidos_atributos_3. closeEvent drops the tables by these same names.
    p_.TablaAtributos = "tmp_pedidos_atributos_" + caja;
    p_.TablaAtributosPedidas = "tmp_pedidos_atributos_pedidas_" + caja;
    p_.TablaAtributosRecibeSurte = "tmp_pedidos_atributos_recibesurte_" + caja;
    p_.AtributosModificados = false;
    p_.VerificaSeries = gUsaSeries;
    DMComun->CargaGenerales();
    p_.CargaImpuestosPedido();
    ReiniciaConjuntos();

    HabilitaEncabezado(true);
    mnuOfertasFarmacias->setEnabled(gEsFarmacia);
    QDateTime ahora;
    DMComun->FechaHoraServidor(ahora);
    // These are the values of a new order. An existing one overwrites them below, so a field it
    // does not overwrite keeps what is set here.
    p_.UsuarioPedido = gUsuario;
    p_.EstatusPedido = QStringLiteral("A");
    p_.CodMovimiento.clear();
    p_.CodProvedor.clear();
    p_.SucursalOrigen.clear();
    p_.SucursalDestino.clear();
    p_.FechaPedido = ahora;
    p_.FechaCaptura = ahora;
    p_.NumPedido.clear();
    p_.ObservacionesPedido.clear();
    lblIdPedido->setVisible(false);
    if (conPedido) {
        p_.IdPedidoActual = Ent(m, "id_pedido");
        p_.CodMovimiento = Txt(m, "cod_movimiento").trimmed();
        p_.CodProvedor = Txt(m, "cod_provedor").trimmed();
        p_.SucursalOrigen = Txt(m, "sucursal_origen").trimmed();
        p_.SucursalDestino = Txt(m, "sucursal_destino").trimmed();
        p_.EstatusPedido = Txt(m, "estatus").trimmed();
        p_.FechaPedido = m.FieldByName("fecha_hora_pedido").AsDateTime();
        p_.FechaCaptura = m.FieldByName("fecha_hora_captura").AsDateTime();
        p_.NumPedido = Txt(m, "num_pedido").trimmed();
        p_.ObservacionesPedido = Txt(m, "observaciones_pedido");
        // EstatusPedido has to be loaded by now, as Abierto() reads it. An open order passes to
        // the current user; only a closed one shows the user stored with it.
        if (!Abierto())
            p_.UsuarioPedido = Txt(m, "usuario").trimmed();
        lblIdPedido->setText("Id. Pedido " + QString::number(p_.IdPedidoActual));
        lblIdPedido->setVisible(true);
    }
    // An order of another branch can be looked at but not changed. A new order is never read-only,
    // because conPedido is false for it.
    SoloLectura = conPedido && SucursalPedido != gSucursal.trimmed();
    EtiquetaEstatus();
    DTPFecha->setDate(p_.FechaPedido.date());
    edtNumPedido->setText(p_.NumPedido);
    MemoObservaciones->setText(p_.ObservacionesPedido);
    LlenaCombos();

    for (QAction* a : {mnuBusca, mnuLocaliza, mnuModificaTipoUdes, mnuModificaEstatus})
        a->setEnabled(true);
    for (QAction* a : {mnuEliminaRenglon, mnuAfectar, mnuRecibeTodo, mnuCaptura})
        a->setEnabled(false);
    if (conPedido)
        CargaRenglones();
    ColumnasOperacion();
    // A new order gets this branch on the side its movement calls for. If this branch is "01", a
    // supplier movement or type "E" puts "01" as destination, and type "S" puts it as origin; the
    // opposite branch stays blank for the user to choose.
    if (modo == QLatin1Char('N')) {
        const QString esta = EstaSucursal();
        const QString pide = PideProvedor();
        if (pide == QLatin1String("S") || pide == QLatin1String("P")) {
            p_.SucursalOrigen.clear();
            p_.SucursalDestino = esta;
        } else {
            p_.CodProvedor.clear();
            if (TipoMovim() == QLatin1String("E")) {
                p_.SucursalDestino = esta;
                p_.SucursalOrigen.clear();
            } else if (TipoMovim() == QLatin1String("S")) {
                p_.SucursalOrigen = esta;
                p_.SucursalDestino.clear();
            }
        }
        // The combos must show the codes just settled: CombosTecleados compares both, and a
        // difference left here would make closing ask about changes nobody typed.
        FijaCombo(cmbProvedor, p_.CodProvedor, 7);
        FijaCombo(cmbSucursalOrigen, p_.SucursalOrigen, 7);
        FijaCombo(cmbSucursalDestino, p_.SucursalDestino, 7);
        if (!p_.CodMovimiento.isEmpty()) {
            // The currency comes from the movement type, and the exchange rate is looked up only
            // when the type names one.
            p_.MonedaPedido = Txt(*DMComun->DataTipoMov, "tipo_moneda_factura").trimmed();
            if (!p_.MonedaPedido.isEmpty())
                TipoCambioFormaPago(p_.MonedaPedido, p_.TipoCambio);
        }
    }
    // Taken after the defaults of a new order are in, so they belong to the starting state of the
    // header.
    p_.Previos = {p_.CodMovimiento,  p_.CodProvedor, p_.SucursalOrigen, p_.SucursalDestino,
                  p_.NumPedido,      p_.ObservacionesPedido, p_.FechaPedido};
    LineasModificadas = false;
    p_.RenglonModificado = false;
    CargaCuentaPorPagar(p_, p_.IdPedidoActual, p_.CodProvedor);
    // The hook stays in the data module, which outlives this window. It captures nothing of the
    // window, and closeEvent empties it.
    p_.Hooks.PideCuentaPorPagar = [](TDMPedidos& pedidos, int id) {
        QString error;
        return PideCuentaPorPagar(pedidos, id, error);
    };
    ActualizaBotones();
    EstadoEncabezado();
    if (ScanerConfigurado()) {
        // Up to 80 bytes are read at a time, each becoming one character through Latin-1. Trimming
        // drops a line end that comes after the code.
        esperaScaner_ = CreaEsperaScaner(this, 250, ComPortAnyPlaceIBM, [this](QSerialPort& puerto) {
            CodigoEscaneado(QString::fromLatin1(puerto.read(80)).trimmed());
        });
        AbrePuertoBusqueda(this, ComPortAnyPlaceIBM, esperaScaner_);
    }
}

// --- Esc and closing ---------------------------------------------------------------------------

void TfrmCapturaPedidos::TerminaOperacion()
{
    // The focus may be on the combo or on the edit inside it, so both are asked.
    const bool enOperacion = cmbOperacion->hasFocus() || cmbOperacion->lineEdit()->hasFocus();
    // With an order that can be edited, the first call only settles the current line and goes back
    // to the header state. The window closes when the focus is already on the operation combo, or
    // at once in mode 'R', for a closed order or for a read-only one.
    if (!enOperacion && gModoEdicion != QLatin1Char('R') && Abierto() && !SoloLectura) {
        p_.DataGridPedido->CheckBrowseMode();
        EstadoEncabezado();
        return;
    }
    // The frame is closed, not just its content; QMdiSubWindow asks the inner widget to close, so
    // closeEvent still runs and can refuse.
    if (QWidget* marco = parentWidget(); qobject_cast<QMdiSubWindow*>(marco))
        marco->close();
    else
        close();
}

bool TfrmCapturaPedidos::HayTecleado()
{
    // Where nothing can be saved nothing counts as typed, so closing does not ask.
    if (SoloLectura || !Abierto())
        return false;
    // A field that still has the focus has not handed over its value, because that happens on
    // leaving it. It is taken here so that the comparison below sees it.
    for (QWidget* w : {static_cast<QWidget*>(DTPFecha), static_cast<QWidget*>(edtNumPedido),
                       static_cast<QWidget*>(MemoObservaciones)})
        TomaCampo(w);
    ActualizaBotones();
    // a line whose code was refused holds typing too: closing asks about it
    return EncabezadoModificado() || CombosTecleados() || TienePendientes() || CeldaTecleada(GridPedidos) ||
           p_.RenglonRechazado() > 0;
}

void TfrmCapturaPedidos::closeEvent(QCloseEvent* event)
{
    // however the window is closed (Esc, its frame's button, Ctrl+F4, the
    // program's exit), what was typed and not left yet counts
    if (!cerrando_ && ((mnuGuardar->isEnabled() && EncabezadoModificado()) || HayTecleado())) {
        if (PreguntaSN(0, QStringLiteral("Desea guardar los cambios realizados antes de salir ?"), ui::Answer::Yes)) {
            p_.Afectando = false;
            // the checks still pending run first, as the save key runs
            // them (a typed code refused says why); a refusal or a save
            // that failed keeps the window and what was typed
            if (!RevisaPendientesVentana(this) || !MnuGuardarClick()) {
                // Ignoring the event keeps the window open. CierraCapturaPedidos finds the form
                // still visible and returns false.
                event->ignore();
                return;
            }
        } else {
            QString error;
            p_.BorraAtributosPedido(0, error);
        }
    }
    // From here on eventFilter no longer takes values from fields that lose the focus, and a
    // second close event does not ask again.
    cerrando_ = true;
    // The scanner goes first, so that no code reaches CodigoEscaneado while the datasets are being
    // emptied.
    CierraPuertoBusqueda(ComPortAnyPlaceIBM, esperaScaner_);
    for (data::DataSet* d : {p_.DataGridPedido.get(), p_.DataTaxPedido.get(),
                             p_.DataAtributosPedido.get()}) {
        d->CheckBrowseMode();
        d->EmptyDataSet();
    }
    p_.InicializaTotalesPedido();
    if (DMComun->DataGridComponentes->Active())
        DMComun->DataGridComponentes->EmptyDataSet();
    // The connection module may be gone already when the whole program is ending.
    if (DMCorvanta)
        for (const QString& t :
             {p_.TablaAtributos, p_.TablaAtributosPedidas, p_.TablaAtributosRecibeSurte})
            if (!t.isEmpty())
                DMCorvanta->BorraTabla(t);
    // every order this till held is given back (a failure is logged)
    if (p_.IdPedidoActual > 0)
        p_.MarcaCajaPedido(int(gCaja), p_.IdPedidoActual);
    // The data module lives on after the window, so it must not keep the window's hooks.
    p_.Hooks = {};
    event->accept();
    QWidget::closeEvent(event);
}

bool TfrmCapturaPedidos::CombosTecleados() const
{
    // Compares the code each combo holds with the one last accepted in p_. A code typed but not
    // checked yet makes them differ; a blank combo over a blank code does not.
    return CodigoCombo(cmbOperacion, 4) != p_.CodMovimiento.trimmed() ||
           CodigoCombo(cmbProvedor, 6) != p_.CodProvedor.trimmed() ||
           CodigoCombo(cmbSucursalOrigen, 6) != p_.SucursalOrigen.trimmed() ||
           CodigoCombo(cmbSucursalDestino, 6) != p_.SucursalDestino.trimmed();
}

// --- keys of the header and the wheel ------------------------------------------------------------

bool TfrmCapturaPedidos::eventFilter(QObject* watched, QEvent* event)
{
    // The wheel is dealt with before the window check below, so the helper decides by itself which
    // widgets concern it.
    if (RuedaComoFlechasEnVentana(*this, watched, event))
        return true;
    // Objects that are not widgets pass through here too, and the cast is valid only after
    // isWidgetType. A window is not its own ancestor, so events sent to the form itself are also
    // let through.
    if (!watched->isWidgetType() || !isAncestorOf(static_cast<QWidget*>(watched)))
        return QWidget::eventFilter(watched, event);
    QWidget* w = static_cast<QWidget*>(watched);
    QComboBox* combo = nullptr;
    // An editable combo hands keys and focus to its inner edit, so either one stands for the
    // combo.
    for (QComboBox* c : {cmbOperacion, cmbProvedor, cmbSucursalOrigen, cmbSucursalDestino})
        if (w == c || w == c->lineEdit())
            combo = c;
    const bool cabecera = combo || w == DTPFecha || DTPFecha->isAncestorOf(w) ||
                          w == edtNumPedido || w == MemoObservaciones;
    if (w == GridPedidos || GridPedidos->isAncestorOf(w)) {
        // the grid is entered by its own focus or, when a refused cell opened
        // again while the window was not active, by that cell's editor: a
        // line left unentered would be checked on whatever row the grid's
        // later focus moved to, not on the one typed
        if (event->type() == QEvent::FocusIn && !enRejilla_)
            GridPedidosEnter();
        // a cell left by a click is checked before a key or command acts on
        // the grid (its check otherwise waits for the event loop)
        if (w == GridPedidos && TienePendientes() &&
            (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
            !TerminaPendientes()) {
            // Qt asks with ShortcutOverride before it fires a shortcut. Accepting it claims the
            // key for the widget, so the command does not run over a cell whose check was refused.
            if (event->type() == QEvent::ShortcutOverride) {
                event->accept();
                ui::HoldCommand(*static_cast<QKeyEvent*>(event));
            }
            return true;
        }
        // Only keys sent to the grid itself are handled here; those typed in a cell's editor go on
        // to the editor.
        if (event->type() == QEvent::KeyPress && w == GridPedidos) {
            auto* k = static_cast<QKeyEvent*>(event);
            if (GridPedidosKeyDown(k->key(), k->modifiers()))
                return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (!cabecera)
        return QWidget::eventFilter(watched, event);
    // the window's commands win over a field's own keys (Ctrl+U would
    // otherwise erase the field's text instead of showing the dates)
    // a plain field's value is taken first, so that a change typed in it
    // enables F10 without leaving the field
    const auto tomaCampo = [this, w] {
        // The combos are left out, since their values go through a check of their own before they
        // are accepted.
        if (w != DTPFecha && !DTPFecha->isAncestorOf(w) && w != edtNumPedido && w != MemoObservaciones)
            return;
        TomaCampo(w);
        ActualizaBotones();
    };
    // a filter on the application sees the key before the fields' rule does
    if (event->type() == QEvent::ShortcutOverride && !ui::FieldTakesKey(watched, *static_cast<QKeyEvent*>(event))) {
        const QKeySequence tecla(static_cast<QKeyEvent*>(event)->keyCombination());
        for (QAction* a : actions())
            if (a->shortcut() == tecla) {
                // Must come before isEnabled() is asked: the value just typed may be what enables
                // the action.
                tomaCampo();
                // a save takes what a header combo holds as leaving it does
                // (its check may change the header, and so enable the save);
                // a save not enabled has only a combo typed over to take
                if ((a == mnuGuardar || a == mnuAfectar) && (a->isEnabled() || CombosTecleados()) &&
                    !RevisaPendientesVentana(this)) {
                    // The check refused the header: the key is claimed and held, so the save does
                    // not start.
                    event->accept();
                    ui::HoldCommand(*static_cast<QKeyEvent*>(event));
                    return true;
                }
                // A disabled command does not take the key, which keeps its usual meaning in the
                // field.
                if (!a->isEnabled())
                    continue;
                // Ignored but filtered: the field never gets to claim the key, and Qt goes on to
                // fire the shortcut.
                event->ignore();
                return true;
            }
    }
    // Reached only when a header field takes the focus. Moving from the grid to another control,
    // such as a button, returned earlier and does not count here as leaving the grid.
    if (event->type() == QEvent::FocusIn && enRejilla_)
        GridPedidosExit();
    if (event->type() == QEvent::FocusIn && combo == cmbProvedor &&
        PideProvedor() != QLatin1String("S") && PideProvedor() != QLatin1String("P")) {
        // on only from where it was entered: keys typed meanwhile (a Tab, a
        // scanner) may have taken the focus on already
        QTimer::singleShot(0, this, [this] {
            if (cmbProvedor->hasFocus() || cmbProvedor->lineEdit()->hasFocus())
                focusNextChild();
        });
    }
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool atras = k->modifiers() & Qt::ShiftModifier;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Tab ||
            k->key() == Qt::Key_Backtab) {
            // Enter moves like Tab, and Shift+Enter goes back. Shift+Tab usually arrives as
            // Key_Backtab, hence the separate test.
            atras || k->key() == Qt::Key_Backtab ? focusPreviousChild() : focusNextChild();
            // The key ends here; passed on, Tab would move the focus a second time.
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut && !cerrando_) {
        const auto razon = static_cast<QFocusEvent*>(event)->reason();
        // Opening a popup or switching to another window is not leaving the field, so its value is
        // not taken yet.
        if (razon == Qt::PopupFocusReason || razon == Qt::ActiveWindowFocusReason)
            return QWidget::eventFilter(watched, event);
        // (the combos' checks are their TRevisionCaja's)
        if (w == DTPFecha || w == edtNumPedido || w == MemoObservaciones)
            tomaCampo();
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmCapturaPedidos::TomaCampo(QWidget* w)
{
    // Only the day is replaced: an order made at 10:35 and moved to another day keeps 10:35.
    if (w == DTPFecha || DTPFecha->isAncestorOf(w))
        p_.FechaPedido = QDateTime(DTPFecha->date(), p_.FechaPedido.time());
    else if (w == edtNumPedido)
        p_.NumPedido = edtNumPedido->text().trimmed();
    else if (w == MemoObservaciones)
        p_.ObservacionesPedido = MemoObservaciones->text();
}

// --- unit of the current article ------------------------------------------------------------------

void TfrmCapturaPedidos::ModificaTipoUnidades()
{
    data::DataSet& g = *p_.DataGridPedido;
    // The line's key joins the article code with two attributes, which SeparaLlaveArticulo takes
    // apart below. The update uses the code alone, so the unit changes for the article as a whole.
    const QString llave = Txt(g, "Codigo").trimmed();
    if (g.IsEmpty() || llave.isEmpty())
        return;
    // changing the article master is right 223, as the status dialog asks
    const bool permitido = TieneDerecho(gUsuario, 223);
    // Runs before the refusal is acted on, so the panel is refreshed whether or not the right was
    // granted.
    ActualizaPanelUsuario();
    if (!permitido)
        return;
    const bool entrada = TipoMovim() == QLatin1String("E");
    QString tipo = Txt(g, "TipoUnidades").trimmed();
    if (!PideTipoUnidades(entrada ? QStringLiteral("Unidades de Entrada")
                                  : QStringLiteral("Unidades de Salida"),
                          tipo))
        return;
    QString codigo, a1, a2;
    DMComun->SeparaLlaveArticulo(llave, codigo, a1, a2);
    data::Connection& con = p_.Conexion();
    movimientos::Transaccion t(con);
    QString error;
    // The && keeps the order: if the transaction does not start, the update is not tried and error
    // holds the reason.
    const bool ok =
        t.Inicia(error) &&
        Ejecuta(con,
                "update articulos_maestro set" + QString(entrada ? " udes_entrada=" : " udes_salida=") +
                    data::Quote(tipo) + ", modificado=" + "'S'" + " where cod_articulo = " +
                    data::Quote(codigo),
                error);
    if (ok)
        DMComun->RegistraArticuloModificado(codigo, QStringLiteral("A"));
    // A failed commit is treated like a failed update: both are rolled back and shown, and the
    // grid is left as it was.
    if (!ok || !t.Confirma(error)) {
        t.Deshace();
        MuestraAviso(false, true, error);
        return;
    }
    // Touched only after the commit, so the line does not show a unit the article master refused.
    // Just the current line changes; others of the same article keep their unit on screen.
    g.Edit();
    Fija(g, "TipoUnidades", tipo);
    g.Post();
}

// --- opening ---------------------------------------------------------------------------------------

bool CierraCapturaPedidos()
{
    for (const QPointer<QWidget> w : QApplication::allWidgets()) {
        auto* f = qobject_cast<TfrmCapturaPedidos*>(w.data());
        if (!f || !f->isVisible())
            continue;
        // As in TerminaOperacion, the frame is closed when there is one, so that it does not stay
        // behind empty.
        if (auto* marco = qobject_cast<QMdiSubWindow*>(f->parentWidget()))
            marco->close();
        else
            f->close();
        // Closing may have destroyed the form, and f would then point to nothing valid. The
        // QPointer turns null in that case and is tested first. A form still visible refused to
        // close, and the rest are not tried.
        if (w && f->isVisible())
            return false;
    }
    return true;
}

TfrmCapturaPedidos* AbreCapturaPedidos()
{
    // The constructor binds p_ to *DMPedidos, so without the module no window can be built.
    // Callers must expect a null result.
    if (!DMPedidos || !DMComun)
        return nullptr;
    if (VentanaCatalogos()) {
        if (FormaCatalogoRegistrada(QStringLiteral("frmCapturaPedidos")))
            return qobject_cast<TfrmCapturaPedidos*>(
                AbreFormaCatalogo(QStringLiteral("frmCapturaPedidos")));
    }
    // Without a registered catalog form, a window already on screen is brought forward instead of
    // opening a second one: both would work on the same DMPedidos, and the show of one would empty
    // the lines of the other.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<TfrmCapturaPedidos*>(w); f && f->isVisible()) {
            f->raise();
            f->activateWindow();
            return f;
        }
    auto* forma = new TfrmCapturaPedidos(nullptr);
    // The form deletes itself on closing, so the pointer returned below is good only while the
    // window stays open.
    forma->setAttribute(Qt::WA_DeleteOnClose);
    // The first show runs FormShow, so gModoEdicion and the master row have to be set before this
    // function is called.
    forma->show();
    return forma;
}
