// The order window's layout: the header fields, the grid and the totals,
// and the commands (menu entries, their keys and the buttons bar).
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
#include "core/search/CvnDelegadoTeclas.h"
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

namespace {

// The validator can only be set after setEditable(true), because a combo that is not editable has
// no line edit and lineEdit() would return null.
QComboBox* Combo(QWidget* padre, const char* nombre, int limite)
{
    auto* c = new QComboBox(padre);
    c->setObjectName(QLatin1String(nombre));
    c->setEditable(true);
    // Typed text must not become a list entry: with Qt's default policy, Enter on an unknown code
    // would add it to the list and make it look like one from the catalogue.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->lineEdit()->setValidator(new TValidaMayusculas(limite, c));
    c->setMinimumContentsLength(18);
    return c;
}

} // namespace

// --- building --------------------------------------------------------------------------------

void TfrmCapturaPedidos::Construye()
{
    // This box layout becomes the window's own layout, with the header at index 0 and the grid at
    // 1. ConstruyeComandos later casts layout() back to QVBoxLayout and inserts its buttons at
    // index 1, so this method has to run first and the outer layout has to stay a QVBoxLayout.
    auto* capa = new QVBoxLayout(this);
    auto* encabezado = new QGridLayout;
    cmbOperacion = Combo(this, "cmbOperacion", 4);
    cmbProvedor = Combo(this, "cmbProvedor", 6);
    // the code and a supplier's name whole: the window opens that wide
    cmbProvedor->setMinimumContentsLength(42);
    cmbSucursalOrigen = Combo(this, "cmbSucursalOrigen", 3);
    cmbSucursalDestino = Combo(this, "cmbSucursalDestino", 3);
    DTPFecha = FechaPide(this, "DTPFecha");
    edtNumPedido = CampoPide(this, "edtNumPedido", 20, true);
    // The remarks are a single-line box cut at 255 characters, despite the control's name.
    MemoObservaciones = new QLineEdit(this);
    MemoObservaciones->setObjectName(QStringLiteral("MemoObservaciones"));
    MemoObservaciones->setMaxLength(255);
    lblIdPedido = new QLabel(this);
    lblIdPedido->setObjectName(QStringLiteral("lblIdPedido"));
    lblEstatus = new QLabel(this);
    lblEstatus->setObjectName(QStringLiteral("lblEstatus"));
    // two rows of three labelled fields, the order's id and status at their ends
    const std::pair<QString, QWidget*> campos[2][3] = {
        {{U("Operación"), cmbOperacion}, {QStringLiteral("Proveedor"), cmbProvedor},
         {QStringLiteral("Fecha"), DTPFecha}},
        {{U("Sucursal Orígen"), cmbSucursalOrigen}, {QStringLiteral("Sucursal Destino"), cmbSucursalDestino},
         {QStringLiteral("Num. Pedido"), edtNumPedido}}};
    auto etiqueta = [this](const QString& t) { return new QLabel(t, this); };
    for (int fila = 0; fila < 2; ++fila) {
        for (int i = 0; i < 3; ++i) {
            // Each field takes two grid columns, its label at 2 * i and its box at 2 * i + 1. For
            // i = 2 that gives columns 4 and 5, which leaves column 6 free for the id or status
            // label at the row's end.
            encabezado->addWidget(etiqueta(campos[fila][i].first), fila, 2 * i);
            encabezado->addWidget(campos[fila][i].second, fila, 2 * i + 1);
        }
        encabezado->addWidget(fila == 0 ? lblIdPedido : lblEstatus, fila, 6);
    }
    encabezado->addWidget(etiqueta(QStringLiteral("Observaciones")), 2, 0);
    encabezado->addWidget(MemoObservaciones, 2, 1, 1, 6);
    // the supplier's and the branches' names take the width left over
    encabezado->setColumnStretch(1, 1);
    // Column 3 holds the supplier and the destination branch. With stretch 2 against 1 for column
    // 1 it receives two thirds of the spare width, as supplier names are the longest texts.
    encabezado->setColumnStretch(3, 2);
    capa->addLayout(encabezado);

    GridPedidos = new QTableView(this);
    GridPedidos->setObjectName(QStringLiteral("GridPedidos"));
    // The stretch of 1 gives the grid the height left over when the window grows.
    capa->addWidget(GridPedidos, 1);

    auto* totales = new QHBoxLayout;
    // The group box and label pointers are taken by reference, so each call fills two members of
    // the window. The inner label is named after its box plus "Texto", for example
    // "grbTotalTexto".
    auto grupo = [this, totales](QGroupBox*& caja, QLabel*& texto, const char* nombre,
                                 const QString& titulo) {
        caja = new QGroupBox(titulo, this);
        caja->setObjectName(QLatin1String(nombre));
        auto* l = new QHBoxLayout(caja);
        texto = new QLabel(caja);
        texto->setObjectName(QLatin1String(nombre) + QStringLiteral("Texto"));
        texto->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->addWidget(texto);
        totales->addWidget(caja);
    };
    // The stretch goes in before the boxes and pushes the three totals to the right edge.
    totales->addStretch();
    grupo(grbNumPedidos, lblNumPedidos, "grbNumPedidos", QStringLiteral("Tot. Pedidos"));
    grupo(grpNumRecibeSurte, lblNumRecibeSurte, "grpNumRecibeSurte", QStringLiteral("Tot.Recibidos"));
    grupo(grbTotal, lblTotal, "grbTotal", QStringLiteral("TOTAL"));
    capa->addLayout(totales);

    for (QWidget* w : std::initializer_list<QWidget*>{cmbOperacion, cmbProvedor, cmbSucursalOrigen,
                                                      cmbSucursalDestino, DTPFecha, edtNumPedido,
                                                      MemoObservaciones})
        w->installEventFilter(this);
    // An editable combo is two widgets, the combo and its inner line edit, and each receives its
    // own events. The filter is therefore installed on both; on the combo alone, what reaches the
    // text part directly would be missed.
    for (QComboBox* c : {cmbOperacion, cmbProvedor, cmbSucursalOrigen, cmbSucursalDestino})
        c->lineEdit()->installEventFilter(this);
    // each header combo is checked however it is left, and by a save
    // pressed before it is left
    new TRevisionCaja({cmbOperacion->lineEdit()}, [this] { return cmbOperacionExit(); });
    // The operation has its own check because it also rearranges the other three combos, while
    // these three share one. The lambda captures c by value, since the loop variable is gone by
    // the time the check runs.
    for (QComboBox* c : {cmbProvedor, cmbSucursalOrigen, cmbSucursalDestino})
        new TRevisionCaja({c->lineEdit()}, [this, c] { return SaleSucursalOProvedor(c); });
    resize(1000, 640);
}

void TfrmCapturaPedidos::ConstruyeComandos()
{
    PMenuOpcionesVenta = new QMenu(this);
    PMenuOpcionesVenta->setObjectName(QStringLiteral("PMenuOpcionesVenta"));
    // two rows of six: the eleven buttons fit a 1024-pixel screen
    auto* barra = new QGridLayout;
    barra->setSpacing(2);
    // Counts the buttons placed so far, not the commands, so an entry without a button leaves no
    // gap in the bar.
    int enBarra = 0;
    // Builds one command: AccionVentana makes the action, which is stored in the member passed by
    // reference, and a button is added only when a button text is given. The button triggers the
    // action rather than calling the method, so menu, key and button all go the same way.
    auto accion = [&](QAction*& a, const char* nombre, const QString& texto, const QString& tecla,
                      const QString& boton, auto metodo) {
        a = AccionVentana(*this, PMenuOpcionesVenta, nombre, texto, tecla, metodo);
        if (boton.isEmpty())
            return;
        auto* b = new QPushButton(boton, this);
        // The first three letters, "mnu", are dropped and "btn" put in their place: "mnuGuardar"
        // gives a button named "btnGuardar".
        b->setObjectName(QStringLiteral("btn") + QLatin1String(nombre).mid(3));
        // Without focus of its own, a clicked button leaves the focus in the field or cell being
        // worked on. F2 depends on this, because it decides what to search by looking at which
        // control has the focus.
        b->setFocusPolicy(Qt::NoFocus);
        // Six to a row: the seventh button, with enBarra at 6, goes to row 1, column 0.
        barra->addWidget(b, enBarra / 6, enBarra % 6);
        ++enBarra;
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        QAction* fuente = a;
        // The button copies its action's state whenever the action changes, so availability is set
        // on the action alone. A state set directly on a button would be overwritten at the next
        // change.
        connect(a, &QAction::changed, b, [b, fuente] {
            b->setEnabled(fuente->isEnabled());
            b->setVisible(fuente->isVisible());
        });
    };
    accion(mnuLocaliza, "mnuLocaliza", "Localiza", "F1", "F1 Localiza", [this] { LocalizaRenglon(); });
    // F2 depends on where the user is. A header combo with the focus opens its own catalogue and
    // ends the command; otherwise the article search may run for the grid.
    accion(mnuBusca, "mnuBusca", "Busca", "F2", "F2 Busca", [this] {
        for (QComboBox* c : {cmbOperacion, cmbProvedor, cmbSucursalOrigen, cmbSucursalDestino})
            if (c->hasFocus() || c->lineEdit()->hasFocus()) {
                BuscaEncabezado(c);
                return;
            }
        // An open cell editor holds the focus in place of the grid, so the current column being
        // "Codigo" also counts. A disabled operation combo means the header is locked, as in a
        // received or closed order, and the search then goes to the grid in any case.
        if (GridPedidos->hasFocus() || CampoColumna(GridPedidos->currentIndex().column()) == "Codigo" ||
            !cmbOperacion->isEnabled())
            BuscaArticuloRejilla();
    });
    accion(mnuAfectar, "mnuAfectar", "Afectar Inventario", "F3", "F3 Afectar Inventario",
           [this] { MnuAfectarClick(); });
    accion(mnuEliminaRenglon, "mnuEliminaRenglon", U("Elimina Renglón"), "F4", U("F4 Elimina Renglón"),
           [this] { EliminaRenglon(); });
    accion(mnuCaptura, "mnuCaptura", "Captura", "F5", "F5 Captura", [this] { CapturaManual(); });
    accion(mnuSugiere, "mnuSugiere", "Sugiere Pedido", "F6", "F6 Sugiere Pedido", [this] {
        data::DataSet& g = *p_.DataGridPedido;
        g.CheckBrowseMode();
        // the empty line left for the next code: the suggested lines take
        // its place, not a place after it
        const int antes = g.RecordCount();
        // Remembers whether the last line was blank before the dialog opens, since afterwards it
        // may no longer be the last one.
        bool vacia = false;
        if (antes > 0) {
            g.Last();
            vacia = g.FieldByName("Codigo").AsString().trimmed().isEmpty();
        }
        {
            // The inner block destroys the dialog before the grid's lines are rearranged below.
            TfrmSugierePedido forma(this);
            forma.FormShow();
            ui::RunModal(forma);
        }
        // With 5 lines of which the fifth is blank, and 3 suggested, the count goes from 5 to 8.
        // Record 5 is then revisited and deleted, leaving 7. The code is read again before
        // deleting, in case that line was filled meanwhile, and if nothing was added the blank
        // line stays for typing.
        if (vacia && g.RecordCount() > antes && g.SetRecNo(antes) &&
            g.FieldByName("Codigo").AsString().trimmed().isEmpty()) {
            g.Delete();
            g.Last();
            EnfocaCelda(QStringLiteral("Codigo"));
        }
        // Runs even when the dialog added nothing. ActualizaBotones comes last because it also
        // rewrites the total labels.
        p_.CalculaSubtotalPedido();
        p_.CalculaTotalPedido();
        ActualizaBotones();
    });
    accion(mnuRecibeTodo, "mnuRecibeTodo", "Recibir / Surtir", "F7", "F7 Recibe/Surte todo",
           [this] { RecibeTodo(); });
    accion(mnuImprimir, "mnuImprimir", "Imprimir", "F8", "F8 Imprimir", [this] {
        if (TieneDerecho(gUsuario, 406)) {
            // the browser moves the types' set to the order it selects
            BuscaTipoMovimiento(p_.CodMovimiento);
            ImprimePedido();
            // a template print may have stored a folio range as the order's
            // number: shown, and not taken for a change of the header
            edtNumPedido->setText(p_.NumPedido);
            // EncabezadoModificado compares these two values. Making them equal keeps F10 from
            // turning on, and printing from turning off, because of a number the user did not
            // type.
            p_.Previos.NumPedido = p_.NumPedido;
            ActualizaBotones();
        }
        ActualizaPanelUsuario();
    });
    accion(mnuEtiquetas, "mnuEtiquetas", "Etiquetas", "F9", "F9 Etiquetas", [this] {
        TfrmImprimeCodigoBarras etiquetas(this);
        // The form has this window as its owner, and the flag makes it a window of its own instead
        // of a panel drawn inside the order window. It is run only when the loading of labels
        // returns true.
        etiquetas.setWindowFlag(Qt::Window);
        if (etiquetas.CargaArticulosEtiquetas(p_.IdPedidoActual, p_.EstatusPedido.trimmed(), {}, {}))
            ui::RunModal(etiquetas);
    });
    accion(mnuGuardar, "mnuGuardar", "Guardar", "F10", "F10 Guardar", [this] {
        // Cleared before the save, so MnuGuardarClick starts with it false whatever an earlier F3
        // left in it.
        p_.Afectando = false;
        MnuGuardarClick();
    });
    accion(mnuTermina, "mnuTermina", U("Termina Operación"), "Esc", "Esc Salir",
           [this] { TerminaOperacion(); });
    // From here on the commands pass no button text, so they are reached by their key or the
    // context menu only.
    accion(mnuCalculadora, "mnuCalculadora", "Calculadora", "Ctrl+F8", {}, [] { AbreCalculadora(); });
    accion(mnuMuestraComponentes, "mnuMuestraComponentes", "Muestra componentes", "Ctrl+K", {}, [this] {
        const data::DataSet& g = *p_.DataGridPedido;
        // With no lines there is no current record to read the component and code from.
        if (g.IsEmpty())
            return;
        MuestraComponentesArticulo(Ent(g, "Id_componente"), Txt(g, "Codigo").trimmed(),
                                   Txt(g, "Descripcion").trimmed());
    });
    accion(mnuOfertasFarmacias, "mnuOfertasFarmacias", "Ofertas Farmacias", "Ctrl+O", {},
           [] {
               // An offers window already open is brought forward instead of making a second one.
               // It is recognised by its object name, so that name must stay the same as the one
               // compared here.
               for (QWidget* w : QApplication::topLevelWidgets())
                   if (w->objectName() == QLatin1String("frmOfertasMayoristas")) {
                       w->show();
                       w->raise();
                       return;
                   }
               auto* ofertas = new TfrmOfertasMayoristas();
               // No owner is passed, so the offers window does not close with the order. This
               // attribute frees it when the user closes it, and the next Ctrl+O then builds a new
               // one.
               ofertas->setAttribute(Qt::WA_DeleteOnClose);
               ofertas->FormShow();
           });
    accion(mnuExportarFarmacias, "mnuExportarFarmacias", "Exportar Farmacias", "Ctrl+E", {}, [this] {
        // The export is given the order's id, not the lines on screen. VisibilidadFarmacia
        // accordingly shows the command only while nothing is unsaved.
        ExportaPedidoMayorista(p_.IdPedidoActual, p_.CodProvedor.trimmed(), SucursalPedido);
    });
    accion(mnuImportarFarmacias, "mnuImportarFarmacias", "Importar Farmacias", "Ctrl+I", {}, [this] {
        const QString provedor = p_.CodProvedor.trimmed();
        if (!BuscaImportacionFarmacias(provedor, QStringLiteral("IMPORTA PEDIDOS"), QString()))
            MuestraAviso(false, false,
                         U("Proceso de importación indefinido para proveedor ") + provedor);
    });
    accion(mnuConfiguraProvedor, "mnuConfiguraProvedor", "Configura Provedor", "Ctrl+P", {},
           [this] { ConfiguraProvedor(); });
    accion(mnuExportaPedido, "mnuExportaPedido", "Exporta Pedido", "Ctrl+X", {}, [this] {
        // The answer is kept in a variable so the user panel is refreshed both when the right is
        // granted and when it is refused.
        const bool permitido = TieneDerecho(gUsuario, 632);
        ActualizaPanelUsuario();
        if (!permitido)
            return;
        // The wait cursor is stacked by the application and must be restored exactly once, so a
        // return added between here and restoreOverrideCursor would leave it on.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        DMComun->RecargaGenerales();
        // A cancel flag left set by an earlier process must not carry over into this export.
        gCancelaProceso = false;
        // estado: proceso: the last choice of the export prompt, offered again on purpose
        static bool agregar = false, excel = true;
        const QString fecha = p_.FechaPedido.toString(QStringLiteral("dd/MM/yyyy"));
        ExportaPedidos(fecha, fecha, SucursalPedido, p_.IdPedidoActual, true, false, agregar, excel);
        QApplication::restoreOverrideCursor();
    });
    accion(mnuModificaTipoUdes, "mnuModificaTipoUdes", "Modifica Tipo Unidades", "Ctrl+T", {},
           [this] { ModificaTipoUnidades(); });
    accion(mnuModificaEstatus, "mnuModificaEstatus", U("Modifica Estatus Artículo"), "Ctrl+S", {}, [this] {
        const data::DataSet& g = *p_.DataGridPedido;
        if (!g.IsEmpty())
            CambiaEstatusArticulo(Txt(g, "Codigo").trimmed());
    });
    accion(mnuMuestraFechas, "mnuMuestraFechas", U("Muestra Fechas Artículo"), "Ctrl+U", {}, [this] {
        const data::DataSet& g = *p_.DataGridPedido;
        // Gives an empty key both for an empty grid and for a line whose code is still blank;
        // either one ends the command.
        const QString llave = g.IsEmpty() ? QString() : Txt(g, "Codigo").trimmed();
        if (llave.isEmpty())
            return;
        // the dates come from the stock row located last: make it this line's
        QString codigo, a1, a2, error;
        DMComun->SeparaLlaveArticulo(llave, codigo, a1, a2);
        DMComun->LocalizaExistencia(codigo, a1, a2, QString(), gSucursal, error);
        MuestraFechasArticulo(llave);
    });
    // Starts hidden, and EstadoEncabezado hides it again each time the header state is set.
    mnuImportarFarmacias->setVisible(false);
    // Column 6 lies past the six button columns and takes the spare width, which keeps the buttons
    // together at the left.
    barra->setColumnStretch(6, 1);
    // Index 1 puts the bar between the header and the grid and moves the grid and totals down one
    // place.
    static_cast<QVBoxLayout*>(layout())->insertLayout(1, barra);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the point in this widget's coordinates, while popup needs screen
    // coordinates.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& punto) { PMenuOpcionesVenta->popup(mapToGlobal(punto)); });
}
