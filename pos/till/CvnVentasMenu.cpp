// The sale window's popup menu: one table of its entries, walked in order.
// Each entry is a command: its action holds the shortcut and the window
// enables it by name; its button, when it has one, follows it.
#include <QAction>
#include <QMenu>
#include <QPushButton>

#include "pos/till/CvnVentas.h"

namespace {

// Where an entry goes: the popup or one of its submenus. A submenu is made
// in the popup where its first entry comes.
enum TMenuVentas { kPopup, kMonedero, kCortes };

struct TSubmenuVentas {
    const char* nombre;
    const char* titulo;
};
const TSubmenuVentas kSubmenus[] = {
    {nullptr, nullptr}, {"mnuMonedero", "Monedero Electronico"}, {"MnuCortesSub", "Cortes"}};

// origen: the entry's action, or its button when that was pressed.
using TOrdenVentas = void (*)(TfrmVentas& ventana, QObject* origen);

struct TEntradaMenu {
    TMenuVentas menu;
    const char* nombre;   // the command's name, as the enabling rules know it
    const char* texto;
    QKeyCombination atajo;
    TOrdenVentas orden;   // none: a command no state enables
    QPushButton* TfrmVentas::*boton;
    bool enMenu;          // false: out of the menu, its key still acts
};

#define ORDEN(llamada) [](TfrmVentas& v, [[maybe_unused]] QObject* origen) { v.llamada; }

const TEntradaMenu kEntradas[] = {
    {kPopup, "MnuCortes", "Cortes", Qt::Key_F1, ORDEN(BtnF1Click()), &TfrmVentas::BtnF1, true},
    {kPopup, "MnuBuscar", "Buscar", Qt::Key_F2, ORDEN(MnuBuscarClick(origen)), &TfrmVentas::BtnF2,
     false},
    {kPopup, "MnuTotalVenta", "Total", Qt::Key_F3, ORDEN(MnuTotalVentaClick()), &TfrmVentas::BtnF3,
     true},
    {kPopup, "MnuCancelaRenglon", "Borrar renglón de venta", Qt::Key_F4,
     ORDEN(MnuCancelaRenglonClick()), &TfrmVentas::BtnF4, true},
    {kPopup, "MnuDescuentoRenglon", "Descuento", Qt::Key_F5, ORDEN(MnuDescuentoRenglonClick()),
     &TfrmVentas::BtnF5, false},
    {kPopup, "MnuRecoleccion", "Recolección", Qt::Key_F6, ORDEN(MnuRecoleccionClick()),
     &TfrmVentas::BtnF6, false},
    {kPopup, "MnuObtienePesoBascula", "Obtiene peso de báscula", Qt::Key_F7, ORDEN(AbreBascula()),
     &TfrmVentas::BtnF7, false},
    {kPopup, "MnuAbreCajon", "Abrir Cajon", Qt::Key_F8, ORDEN(MnuAbreCajonClick()),
     &TfrmVentas::BtnF8, false},
    {kPopup, "MnuVentaPendiente", "Recupera venta suspendida", Qt::Key_F9,
     ORDEN(MnuVentaPendienteClick()), &TfrmVentas::BtnF9, false},
    {kPopup, "MnuTerminaOperacion", "Termina Operación", Qt::Key_F10,
     ORDEN(MnuTerminaOperacionClick(origen)), &TfrmVentas::BtnF10, false},
    {kPopup, "MnuRecuperaventasmostrador", "Recupera ventas mostrador", Qt::CTRL | Qt::Key_M,
     ORDEN(MnuRecuperaventasmostradorClick()), &TfrmVentas::btnRecuperaMostrador, true},
    {kPopup, "MnuRecuperaOrdenesDeServicio", "Recupera &ordenes de servicio", Qt::CTRL | Qt::Key_O,
     ORDEN(MnuRecuperaOrdenesDeServicioClick()), &TfrmVentas::btnRecuperaOrden, true},
    {kPopup, "mnuRecuperaVentas", "Recupera ventas", Qt::CTRL | Qt::Key_V,
     ORDEN(mnuRecuperaVentasClick()), &TfrmVentas::btnRecuperaVentas, true},
    {kPopup, "MnuRecuperaCotizacion", "Recupera coti&zacion", Qt::CTRL | Qt::Key_Z,
     ORDEN(MnuRecuperaCotizacionClick()), &TfrmVentas::btnRecuperaCotizacion, true},
    {kPopup, "MnuAsignaCajero", "Asigna Cajero", Qt::CTRL | Qt::Key_A, ORDEN(MnuAsignaCajeroClick()),
     nullptr, true},
    {kPopup, "MnuCambiaDocumentoPorEfectivo", "Cambia documento por efectivo", Qt::CTRL | Qt::Key_F,
     ORDEN(MnuCambiaDocumentoPorEfectivoClick()), &TfrmVentas::btnCambioDocumentos, true},
    {kPopup, "MnuVentaPorDepartamento", "Venta por departamento", Qt::CTRL | Qt::Key_D, nullptr,
     nullptr, true},
    {kPopup, "MnuAbonosClientes", "A&bonos de clientes", Qt::CTRL | Qt::Key_B,
     ORDEN(MnuAbonosClientesClick(nullptr)), &TfrmVentas::btnAbonoClientes, true},
    {kPopup, "MnuBuscaCliente", "Busca Cliente", Qt::CTRL | Qt::Key_C, ORDEN(MnuBuscaClienteClick()),
     nullptr, true},
    {kPopup, "mnuConsultaCliente", "Consulta Cliente", Qt::CTRL | Qt::Key_L,
     ORDEN(mnuConsultaClienteClick()), nullptr, true},
    {kPopup, "MnuModificaVendedor", "Modifica Vendedor", Qt::CTRL | Qt::Key_E,
     ORDEN(MnuModificaVendedorClick()), nullptr, true},
    {kPopup, "MnuModificaPrecio", "Modifica Precio", Qt::CTRL | Qt::Key_P,
     ORDEN(MnuModificaPrecioClick()), nullptr, true},
    {kPopup, "MnuMuestraComponentes", "Muestra Componentes", Qt::CTRL | Qt::Key_K, nullptr, nullptr,
     true},
    {kPopup, "mnuEditaComponentes", "Edita Componentes", Qt::CTRL | Qt::Key_N,
     ORDEN(mnuEditaComponentesClick()), nullptr, true},
    {kPopup, "MnuMuestraSeries", "Muestra Series", Qt::CTRL | Qt::Key_S,
     ORDEN(MnuMuestraSeriesClick()), &TfrmVentas::btnSeriesArticulos, true},
    {kPopup, "mnuModificaTipodeCambio", "Modifica tipo de cambio", Qt::CTRL | Qt::Key_T,
     ORDEN(mnuModificaTipodeCambioClick()), &TfrmVentas::btnTipoDeCambio, true},
    {kPopup, "mnuAgruparArticulos", "Agrupar artículos", Qt::CTRL | Qt::Key_G,
     ORDEN(mnuAgruparArticulosClick()), nullptr, true},
    {kPopup, "mnuMesaDeRegalos", "Mesa de regalos", Qt::CTRL | Qt::Key_R,
     ORDEN(mnuMesaDeRegalosClick()), nullptr, false},
    {kPopup, "mnuModificaReceta", "Modifica Receta", Qt::CTRL | Qt::Key_Q,
     ORDEN(mnuModificaRecetaClick()), nullptr, false},
    {kPopup, "MnuCantidadxTotal", "Cantidad x Total", Qt::CTRL | Qt::Key_X,
     ORDEN(MnuCantidadxTotalClick()), nullptr, false},
    {kMonedero, "mnuMonederoConsultaSaldo", "Consulta Saldo", Qt::ALT | Qt::Key_1,
     ORDEN(mnuMonederoConsultaSaldoClick()), nullptr, true},
    {kMonedero, "mnuCertificacaMonedero", "Cerificacion", Qt::ALT | Qt::Key_3, nullptr, nullptr,
     false},
    {kPopup, "mnuAyuda", "Ayuda", Qt::ALT | Qt::Key_F1, ORDEN(mnuAyudaClick()), nullptr, true},
    {kCortes, "mnuRetiroFondoInicio", "Retiro Fondo Inicio", Qt::ALT | Qt::Key_R,
     ORDEN(mnuRetiroFondoInicioClick()), &TfrmVentas::btnRetiroFondo, true},
    {kCortes, "mnuAgregaFondoInicio", "Agrega Fondo Inicio", Qt::ALT | Qt::Key_A,
     ORDEN(mnuAgregaFondoInicioClick()), &TfrmVentas::btnAgregaFondo, true},
    {kCortes, "mnuCortesFinTurno", "Corte de fin de turno", Qt::ALT | Qt::Key_F,
     ORDEN(MnuCortesFinTurnoClick()), &TfrmVentas::btnCortesFinTurno, true},
    {kCortes, "mnuCortesDesglosado", "Corte Desglosado", Qt::ALT | Qt::Key_G,
     ORDEN(MnuCortesDesglosadoClick()), &TfrmVentas::btnCorteDesglosado, true},
    {kCortes, "mnuCortesReimprime", "Reimprime corte", Qt::ALT | Qt::Key_M,
     ORDEN(mnuCortesReimprimeClick()), &TfrmVentas::btnReimprimeCortes, true},
    {kCortes, "mnuCortesFinDia", "Corte de fin de dia", Qt::ALT | Qt::Key_N,
     ORDEN(mnuCortesFinDiaClick()), &TfrmVentas::btnCorteFinDia, true},
    {kCortes, "mnuCortesArqueoDeCaja", "Arqueo de caja", Qt::ALT | Qt::Key_Q,
     ORDEN(mnuCortesArqueoDeCajaClick()), &TfrmVentas::btnArqueoCaja, true},
    {kCortes, "MnuCortesFacturaFinDia", "Factura Fin de dia", Qt::ALT | Qt::Key_C,
     ORDEN(MnuCortesFacturaFinDiaClick(nullptr)), &TfrmVentas::btnCortesFacturaFinDia, true},
    {kCortes, "mnuFacturaFindeMes", "Factura Fin de Mes", Qt::ALT | Qt::Key_S,
     ORDEN(mnuFacturaFindeMesClick(nullptr)), &TfrmVentas::btnCortesFacturaFinMes, true},
};

#undef ORDEN

} // namespace

QAction* TfrmVentas::AgregaAccion(QMenu* menu, const QString& nombre, const QString& texto,
                                  const QKeySequence& atajo, std::function<void(QObject*)> accion,
                                  QPushButton* boton)
{
    auto* a = new QAction(texto, this);
    a->setObjectName(nombre);
    if (!atajo.isEmpty()) {
        a->setShortcut(atajo);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    connect(a, &QAction::triggered, this, [accion, a] { accion(a); });
    menu->addAction(a);
    // the window holds every entry: its shortcut acts while it is enabled,
    // whether the menu shows it or not
    addAction(a);
    acciones_.insert(nombre, a);
    if (boton) {
        botonesAccion_.insert(nombre, boton);
        connect(boton, &QPushButton::clicked, this, [accion, boton] { accion(boton); });
    }
    return a;
}

QAction* TfrmVentas::Accion(const QString& nombre) const
{
    return acciones_.value(nombre, nullptr);
}

void TfrmVentas::CreaMenu()
{
    PMenuOpcionesVenta = new QMenu(this);
    PMenuOpcionesVenta->setObjectName("PMenuOpcionesVenta");
    QMenu* menus[] = {PMenuOpcionesVenta, nullptr, nullptr};
    for (const TEntradaMenu& e : kEntradas) {
        QMenu*& menu = menus[e.menu];
        if (!menu) {
            menu = PMenuOpcionesVenta->addMenu(QString::fromUtf8(kSubmenus[e.menu].titulo));
            menu->setObjectName(kSubmenus[e.menu].nombre);
        }
        const TOrdenVentas orden = e.orden;
        auto accion = [this, orden](QObject* origen) {
            if (orden)
                orden(*this, origen);
        };
        AgregaAccion(menu, e.nombre, QString::fromUtf8(e.texto), QKeySequence(e.atajo), accion,
                     e.boton ? this->*e.boton : nullptr);
    }
    MnuCortesSub = menus[kCortes];
    // F11 and F12 are the grid's keys; their buttons send them
    connect(BtnF11, &QPushButton::clicked, this, [this] { btnF11Click(); });
    connect(BtnF12, &QPushButton::clicked, this, [this] { btnF12Click(); });
    botonesAccion_.insert("btnF11", BtnF11);
    botonesAccion_.insert("btnF12", BtnF12);
    connect(btnCortesSalir, &QPushButton::clicked, this, [this] { mnuCortesSalirClick(); });

    // hidden entries of the menu
    for (QMenu* menu : menus)
        ordenMenus_.insert(menu, menu->actions());
    for (const TEntradaMenu& e : kEntradas)
        if (!e.enMenu)
            MuestraEnMenu(e.nombre, false);
    menus[kMonedero]->menuAction()->setVisible(false);
    // A button's mnemonic that repeats an entry's shortcut would make the key
    // ambiguous: the entry keeps it.
    QSet<QKeySequence> atajos;
    for (QAction* a : std::as_const(acciones_))
        if (a)
            atajos.insert(a->shortcut());
    for (QPushButton* b : findChildren<QPushButton*>())
        if (!b->shortcut().isEmpty() && atajos.contains(b->shortcut()))
            b->setShortcut(QKeySequence());
    AplicaComandos({});
}
