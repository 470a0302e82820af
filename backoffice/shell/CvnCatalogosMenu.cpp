// The main window's menu: every entry with its security function, and the
// states the switches give them at the first show.
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "backoffice/shell/CvnCatalogos.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "exchange/CvnImportacionAutomatica.h"
#include "pos/sale/CvnPreciosProgramados.h"

namespace {

// Children side by side (vertical) or one above another (horizontal).
void Mosaico(QMdiArea* area, bool vertical)
{
    QList<QMdiSubWindow*> hijas;
    // Hidden and minimised children get no share of the area: with four open and one minimised, n
    // is 3.
    for (QMdiSubWindow* sub : area->subWindowList())
        if (sub->isVisible() && !sub->isMinimized())
            hijas << sub;
    if (hijas.isEmpty())
        return;
    const QRect zona = area->viewport()->rect();
    const int n = int(hijas.size());
    for (int i = 0; i < n; ++i) {
        // A maximised child must leave that state first, or the geometry set below would not be
        // what it shows.
        hijas[i]->showNormal();
        if (vertical) {
            // Whole pixels: an area 1000 wide with 3 children gives 333 each, at 0, 333 and 666,
            // and the last pixel column stays free.
            const int ancho = zona.width() / n;
            hijas[i]->setGeometry(i * ancho, 0, ancho, zona.height());
        } else {
            const int alto = zona.height() / n;
            hijas[i]->setGeometry(0, i * alto, zona.width(), alto);
        }
    }
}

} // namespace

// Makes an entry whose action runs only after the rights check, which is made again at every
// trigger with the user current at that moment. A right of 0 skips TieneDerecho, so such an entry
// identifies nobody. The lambda holds its own copies of the right and the action, since it
// outlives this call.
QAction* TfrmMenuCatalogos::Entrada(QMenu* menu, const QString& texto, const QString& nombre,
                                    int derecho, std::function<void()> accion)
{
    QAction* a = menu->addAction(texto);
    a->setObjectName(nombre);
    connect(a, &QAction::triggered, this, [this, derecho, accion] {
        // The result is kept in a variable so that the user panel is refreshed on refusal as well,
        // and before the action opens anything.
        const bool permitido = derecho == 0 || TieneDerecho(gUsuario, derecho);
        // The check may have identified a new user.
        MuestraUsuario();
        if (permitido)
            accion();
    });
    return a;
}

// Adds to Entrada the opening of a form by name. The name is looked up when the entry is
// triggered, not here, and is also noted for FormasMenu(). AbreFormaCatalogo checks no rights, so
// the number given here is the one that guards this way in.
QAction* TfrmMenuCatalogos::EntradaForma(QMenu* menu, const QString& texto, const QString& nombre,
                                         int derecho, const QString& forma)
{
    formasMenu_ << forma;
    return Entrada(menu, texto, nombre, derecho, [this, forma] { AbreFormaCatalogo(forma); });
}

// Builds the menu bar from left to right. The object names are part of the contract: FormShow
// finds entries through Accion by these texts and silently skips a name it does not find, so a
// renamed entry would lose its switch. Entries added with addAction instead of Entrada go straight
// to a handler, which makes whatever checks it needs itself.
void TfrmMenuCatalogos::BuildMenu()
{
    menuBar()->setObjectName("MainMenu1");
    const auto u = [](const char* texto) { return QString::fromUtf8(texto); };

    QMenu* catalogos = menuBar()->addMenu(u("&Catálogos"));
    catalogos->menuAction()->setObjectName("mnuCatalogos");
    QMenu* generales = catalogos->addMenu("&Generales");
    EntradaForma(generales, "&Sucursales", "mnuSucursales", 200, "frmCatSucursal");
    EntradaForma(generales, "&Generales", "mnuGenerales", 202, "frmCatGeneral");
    EntradaForma(generales, "&Impresoras", "mnuImpresoras", 204, "frmCatImpresora");
    EntradaForma(generales, "&Cajas", "mnuCajas", 206, "frmCatCaja");
    EntradaForma(generales, "&Funciones del sistema", "mnuFunciones", 208, "frmCatFuncion");
    EntradaForma(generales, "F&olios", "mnuFolios", 210, "frmCatFolio");
    EntradaForma(catalogos, "&Impuestos", "mnuImpuestos", 212, "frmCatImpuesto");
    EntradaForma(catalogos, "&Promociones", "mnuPromociones", 214, "frmCatPromocion");
    QMenu* categorias = catalogos->addMenu("Ca&tegorias");
    EntradaForma(categorias, u("&Definición"), "mnuCategoriaDefinicion", 216,
                 "frmCatCategoriaDefinicion");
    // This entry must ask for a definition before it opens the form, so it uses Entrada, and the
    // name is noted by hand as EntradaForma would do.
    formasMenu_ << "frmCatCategoriaActualizacion";
    Entrada(categorias, u("&Actualización"), "mnuCategoriaActualizacion", 218, [this, u] {
        const QString forma = "frmCatCategoriaActualizacion";
        QString codigo, descripcion;
        if (!BuscaCatalogo(0, QString(), QString(), u("Definición de Categorías"),
                           "categorias_definicion", codigo, descripcion))
            return;
        // a window open on another definition is closed and opened on this one
        if (QWidget* abierta = Forma(forma);
            abierta && abierta->property("definicion").toString() != codigo.trimmed()) {
            // The form's parent is its MDI frame, and it is the frame that has to be closed.
            // Whether that worked is then read from Forma, which still finds the form if it
            // refused.
            if (QWidget* marco = abierta->parentWidget())
                marco->close();
            if (Forma(forma))
                return;   // it stayed open: a record is being edited there
        }
        // Set only once no window on another definition remains, and before the form is opened. A
        // cancelled search or a refused close therefore leaves both globals as they were.
        gDefinicionCategoria = codigo;
        gDescripcionDefinicionCategoria = descripcion;
        AbreFormaCatalogo(forma);
    });
    EntradaForma(categorias, "&Corridas", "mnuCorridas", 259, "frmCatCorridas");
    EntradaForma(catalogos, "P&roveedores", "mnuProveedores", 220, "frmCatProveedor");
    QMenu* articulos = catalogos->addMenu("&Articulos");
    EntradaForma(articulos, "&Articulos", "mnuArticulos", 222, "frmCatArticulo");
    EntradaForma(articulos, "&Cambio precios y costos ", "mnuCambioPreciosCostos", 0,
                 "frmCambioCostos");
    // Not made with Entrada, because the handler first looks for an imported price change and
    // gives a notice if there is none; only then does it check right 261.
    QAction* revisar = articulos->addAction("&Revisar cambios de precios importados");
    revisar->setObjectName("mnuRevisarCambiosPrecios");
    connect(revisar, &QAction::triggered, this, [this] { mnuRevisarCambiosPreciosClick(); });
    EntradaForma(articulos, "&Sustancias activas", "mnuSustanciasActivas", 264,
                 "frmCatSustanciasActivas");
    EntradaForma(catalogos, "&Formas de pago", "mnuFormasPago", 224, "frmCatFormaPago");
    QMenu* clientes = catalogos->addMenu("&Clientes");
    EntradaForma(clientes, "&Clientes", "mnuClientes", 226, "frmCatCliente");
    EntradaForma(clientes, "&Grupos de clientes", "mnuGruposClientes", 228, "frmCatGrupoCliente");
    EntradaForma(clientes, "&Monedero", "mnuMonedero", 552, "frmCatClientesMonedero");
    EntradaForma(catalogos, u("&Motivos de devolución"), "mnuMotivosDevolucion", 230,
                 "frmCatMotivoDevolucion");
    EntradaForma(catalogos, "Cuentas Co&ntables", "mnuCuentasContables", 232,
                 "frmCatCuentasContables");
    EntradaForma(catalogos, "&Doctores", "mnuDoctores", 266, "frmCatDoctores");
    catalogos->addSeparator();
    EntradaForma(catalogos, "Grupos de &Usuarios", "mnuGruposUsuarios", 238, "frmCatGrupo");
    EntradaForma(catalogos, "U&suarios", "mnuUsuarios", 236, "frmCatUsuario");

    QMenu* inventario = menuBar()->addMenu("&Inventario");
    inventario->menuAction()->setObjectName("mnuInventario");
    EntradaForma(inventario, "&Tipo de movimientos", "mnuTipoMovimientos", 240,
                 "frmCatTipoMovimientos");
    EntradaForma(inventario, "&Consulta Movimientos", "mnuConsultaMovimientos", 242,
                 "FrmBuscaMovimientos");
    EntradaForma(inventario, "&Pedidos", "mnuPedidos", 400, "FrmBuscaPedidos");
    // Right 0 means no check at this entry; FormShow decides by profile whether it is visible at
    // all.
    EntradaForma(inventario, "Plan de Co&mpras", "mnuPlanCompras", 0, "FrmPlanCompras");
    EntradaForma(inventario, u("&Inventario físico"), "mnuInventarioFisico", 0, "FrmBuscaConteo");

    QMenu* procesos = menuBar()->addMenu("&Procesos");
    procesos->menuAction()->setObjectName("mnuProcesos");
    EntradaForma(procesos, "Ordenes", "mnuOrdenes", 234, "frmProOrdenes");
    QAction* importacion = procesos->addAction(u("Importación Automática"));
    importacion->setObjectName("mnuImportacionAutomatica");
    connect(importacion, &QAction::triggered, this, [this] { mnuImportacionAutomaticaClick(); });
    EntradaForma(procesos, "Cuentas por Pagar", "mnuCuentasPorPagar", 414, "frmPagosProvedores");

    QMenu* utilerias = menuBar()->addMenu("&Utilerias");
    utilerias->menuAction()->setObjectName("mnuUtilerias");
    QAction* desasigna = utilerias->addAction("Desasignar usuario");
    desasigna->setObjectName("mnuDesasignarUsuario");
    desasigna->setShortcut(QKeySequence("Ctrl+F"));
    connect(desasigna, &QAction::triggered, this, [this] { mnuDesasignarUsuarioClick(); });
    // The kind is set before the check: an editor already open for the
    // other kind is only brought forward, with the new kind set.
    formasMenu_ << "frmConfiguraFactura";
    // Both entries share right 258 and one form name, so at most one editor is open for the two
    // kinds.
    for (const auto& [texto, nombre, tipo] :
         {std::tuple{"Configura formatos de factura", "mnuConfiguraFactura", "Factura"},
          std::tuple{"Configura formatos de pedido", "mnuConfiguraPedido", "Pedido"}}) {
        QAction* a = utilerias->addAction(texto);
        a->setObjectName(nombre);
        // A structured binding cannot be captured by a lambda before C++20, so the kind is copied
        // into a plain variable first.
        const QString kind = tipo;
        connect(a, &QAction::triggered, this, [this, kind] {
            gTipoDocumentoFormato = kind;
            const bool permitido = TieneDerecho(gUsuario, 258);
            MuestraUsuario();
            if (!permitido)
                return;
            // an editor already open takes the caption of the new kind
            QWidget* editor = AbreFormaCatalogo("frmConfiguraFactura");
            // The editor is known here only as a QWidget, so its method is looked up by name. It
            // must stay a slot or Q_INVOKABLE under this exact signature; otherwise the caption is
            // left alone without an error. The editor is null when the form could not open.
            if (editor && editor->metaObject()->indexOfMethod("FijaTitulo()") >= 0)
                QMetaObject::invokeMethod(editor, "FijaTitulo");
        });
    }
    utilerias->addSeparator();
    QAction* respaldo = utilerias->addAction("Respaldo de datos");
    respaldo->setObjectName("mnuRespaldo");
    // The handler checks that the backup directory exists before it asks for right 271, so a wrong
    // directory is reported without identifying a user.
    connect(respaldo, &QAction::triggered, this, [this] { mnuRespaldoClick(); });
    EntradaForma(utilerias, u("Depuración"), "mnuDepuracion", 270, "frmDepuracion");

    QAction* ayuda = menuBar()->addAction("&Ayuda");
    ayuda->setObjectName("mnuAyuda");
    ayuda->setShortcut(QKeySequence("Alt+F1"));
    connect(ayuda, &QAction::triggered, this, [this] { mnuAyudaClick(); });

    menuVentanas_ = menuBar()->addMenu("&Ventanas");
    menuVentanas_->menuAction()->setObjectName("mnuVentanas");
    // Entries that only arrange or close windows: they go around Entrada, with no rights check and
    // no refresh of the user panel.
    const auto ventana = [this](const QString& texto, const char* nombre, std::function<void()> f) {
        QAction* a = menuVentanas_->addAction(texto);
        a->setObjectName(nombre);
        connect(a, &QAction::triggered, this, std::move(f));
    };
    ventana("Cascada", "mnuCascada", [this] { mdiArea->cascadeSubWindows(); });
    ventana("Mosaico Horizontal", "mnuMosaicoHorizontal", [this] { Mosaico(mdiArea, false); });
    ventana("Mosaico Vertical", "mnuMosaicoVertical", [this] { Mosaico(mdiArea, true); });
    ventana("Minimizar todo", "mnuMinimizarTodo", [this] { MinimizarTodo(); });
    ventana("Normalizar todo", "mnuNormalizarTodo", [this] { NormalizarTodo(); });
    ventana("Cerrar todo", "mnuCerrarTodo", [this] { CerrarTodo(); });
    // Everything after this separator belongs to ActualizaMenuVentanas, which appends at the end
    // of the menu; a fixed entry added below this line would stand among the window items.
    separadorVentanas_ = menuVentanas_->addSeparator();
    separadorVentanas_->setVisible(false);
    // Rebuilding just before the menu appears picks up captions that changed while no child was
    // opened, closed or activated.
    connect(menuVentanas_, &QMenu::aboutToShow, this, [this] { ActualizaMenuVentanas(); });

    QAction* salir = menuBar()->addAction("&Salir");
    salir->setObjectName("mnuSalir");
    // Goes through close() so that closeEvent can ask the children first and keep the program open
    // if one refuses.
    connect(salir, &QAction::triggered, this, [this] { close(); });
}

// Throws away all window items and makes them anew from the MDI area, so numbers, captions and the
// check mark cannot drift apart. It may run from inside one of its own items, which shapes how the
// old ones are removed.
void TfrmMenuCatalogos::ActualizaMenuVentanas()
{
    // An item may be the one being triggered: it goes later, out of reach.
    for (QAction* a : std::as_const(accionesVentanas_)) {
        menuVentanas_->removeAction(a);
        // Without a parent the old item leaves the object tree at once, so a search for
        // "mnuVentana1" cannot meet it beside its replacement while it waits for deletion.
        a->setParent(nullptr);
        a->deleteLater();
    }
    accionesVentanas_.clear();
    // The list comes in creation order by default, so activating a window does not renumber the
    // items.
    const auto hijas = mdiArea->subWindowList();
    // The current child, unlike activeSubWindow, is still reported when the focus is in a window
    // outside the MDI area.
    QMdiSubWindow* activa = mdiArea->currentSubWindow();
    for (int i = 0; i < hijas.size(); ++i) {
        QMdiSubWindow* sub = hijas[i];
        QString titulo = sub->windowTitle();
        if (titulo.isEmpty() && sub->widget())
            titulo = sub->widget()->objectName();
        // Captions may hold "&": doubled so it is not taken as a shortcut.
        titulo.replace("&", "&&");
        // Only the first nine get a digit as shortcut: i = 0 gives "&1 Impuestos", while i = 9
        // gives "10 Impuestos" with no "&", since a shortcut is a single character.
        const QString texto =
            i < 9 ? QString("&%1 %2").arg(i + 1).arg(titulo) : QString("%1 %2").arg(i + 1).arg(titulo);
        QAction* a = menuVentanas_->addAction(texto);
        a->setObjectName(QString("mnuVentana%1").arg(i + 1));
        a->setCheckable(true);
        a->setChecked(sub == activa);
        // The window may be destroyed while its item still exists; the QPointer then becomes null
        // and the trigger does nothing.
        QPointer<QMdiSubWindow> destino(sub);
        connect(a, &QAction::triggered, this, [this, destino] {
            if (!destino || !mdiArea->subWindowList().contains(destino))
                return;
            if (destino->isMinimized())
                destino->showNormal();
            mdiArea->setActiveSubWindow(destino);
            // Triggering a checkable item flips its mark. Choosing the window that is already
            // active would leave it unchecked, so the items are rebuilt from the real state.
            ActualizaMenuVentanas();
        });
        accionesVentanas_ << a;
    }
    separadorVentanas_->setVisible(!hijas.isEmpty());
}

void TfrmMenuCatalogos::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Show events can come more than once in the window's life, and FormShow clears the current
    // user. The flag is set before the call so that a show event arriving during it does not start
    // it again.
    if (!mostrada_) {
        mostrada_ = true;
        FormShow();
    }
}

// Puts the window in its starting state: no user, entries set by the switches, timers running. The
// switches and the general data must be loaded before the first show, because this is where they
// are read.
void TfrmMenuCatalogos::FormShow()
{
    // the caption is written with the user panel (MuestraUsuario, below)
    gUsuario.clear();
    gNombreUsuario.clear();

    // Set once: later changes of the switches do not move the menu.
    const auto habilitado = [this](const char* nombre, bool si) {
        if (QAction* a = Accion(nombre))
            a->setEnabled(si);
    };
    const auto visible = [this](const char* nombre, bool si) {
        if (QAction* a = Accion(nombre))
            a->setVisible(si);
    };
    habilitado("mnuInventarioFisico", true);
    habilitado("mnuOrdenes", gUsaOrdenesServicio);
    habilitado("mnuCorridas", gUsaAtributos);
    visible("mnuSustanciasActivas", gEsFarmacia);
    // Needs both the pharmacy switch and the profile; the null test comes before the call, so
    // without DMComun the entry is just hidden.
    visible("mnuDoctores", gEsFarmacia && DMComun && DMComun->EsPerfil027());
    visible("mnuImportacionAutomatica", HayImportacionesAutomaticas());
    visible("mnuCuentasPorPagar", gUsaCuentasPorPagar);
    visible("mnuPlanCompras", DMComun && DMComun->EsPerfil002());
    visible("mnuMonedero", gUsaMonedero);

    // Zero means that nobody is released, and it stays so when the general data is absent or not
    // open.
    segundosDesasigna_ = 0;
    if (DMComun && DMComun->DataGenerales && DMComun->DataGenerales->Active())
        segundosDesasigna_ =
            DMComun->DataGenerales->FieldByName("segundos_desasigna_usuarios").AsInteger();
    TimerDesasignaUsuario->stop();
    // Must follow the reading of the seconds, because it starts the timer only if they are above
    // zero.
    ReanudaDesasignaUsuario();
    TimerCambiosPrecios->start(5000);

    // Written now so that the notice does not wait for the first tick, 5000 ms later.
    EscribePanelAviso(TextoAvisoCambiosPrecios());

    // Zero when DMComun is missing or the register gCaja is not found, and then the import timer
    // stays stopped. The timer counts milliseconds: 15 minutes become 900000.
    const int minutos = MinutosImportacion();
    TimerImportacion->stop();
    if (minutos > 0)
        TimerImportacion->start(minutos * 60000);
    MuestraUsuario();
}
