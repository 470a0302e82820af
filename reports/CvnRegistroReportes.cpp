/*
 * Keeps the report menu as data: one list is filled on the first call of Registro and only read
 * after that. BuscaReporte walks the list by id, and CreaReporte turns an id into a TfrmRepBase
 * running the entry's table. Each entry opens in one of three ways: a table function, a window
 * factory (ventana) or a plain action (abre), and only the first kind can be built by id.
 * Visibility rules are stored as functions, so they follow the state at the moment they are
 * called, not at the moment the list was built.
 */
#include "reports/CvnRegistroReportes.h"

#include "exchange/CvnBuscaMovimientos.h"

#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposPerfil.h"
#include "pos/customers/CvnBuscaMostrador.h"
#include "pos/cut/CvnBuscaCortes.h"
#include "core/reporting/CvnFrmReporte.h"
#include "reports/CvnRepArticuloObservaciones.h"
#include "reports/CvnRepAuditoria.h"
#include "reports/CvnRepConcentradorEstatus.h"
#include "reports/CvnRepCortes.h"
#include "reports/CvnRepCteDet.h"
#include "reports/CvnRepCteFactura.h"
#include "reports/CvnRepCtePagos.h"
#include "reports/CvnRepCteSaldo.h"
#include "reports/CvnRepEspecialesCostoVentas.h"
#include "reports/CvnRepEspecialesBalance.h"
#include "reports/CvnRepEspecialesExistenciaYMovtos.h"
#include "reports/CvnRepEspecialesMovtosPagos.h"
#include "reports/CvnRepEspecialesOrdenVenta.h"
#include "reports/CvnRepEspecialesMovtosVsVentas.h"
#include "reports/CvnRepEspecialesRecetas.h"
#include "reports/CvnRepEstadoNegocio.h"
#include "reports/CvnRepExistenciaSucursales.h"
#include "reports/CvnRepExistenciasTablaSucursales.h"
#include "reports/CvnRepImpuestosConcentrado.h"
#include "reports/CvnRepImpuestosDesglosado.h"
#include "reports/CvnRepMovimientosArtXCat.h"
#include "reports/CvnRepOperaMonedero.h"
#include "reports/CvnRepPolizaIngreso.h"
#include "reports/CvnRepVentas.h"
#include "reports/CvnRepVentasArtXCat.h"
#include "reports/CvnRepVentasArtXEmp.h"
#include "reports/CvnRepVentasArticulo.h"
#include "reports/CvnRepVentasEmpxEmp.h"
#include "reports/CvnRepVentasHoraDiaSemana.h"
#include "reports/CvnRepVentasMensuales.h"

namespace reportes {

namespace {

// Takes a pointer to a TDMComun member function, so each visibility rule just names the profile it
// depends on. It answers false while DMComun is null, which hides the entry instead of failing.
bool Perfil(bool (TDMComun::*es)())
{
    // The null test has to stay on the left: && stops there, and the member call through a null
    // pointer is never reached.
    return DMComun && (DMComun->*es)();
}

} // namespace

// Returns a reference to one shared constant list. Nothing is added or removed once it is built,
// so pointers to its elements stay valid for the rest of the run; BuscaReporte relies on this.
const std::vector<TEntradaReporte>& Registro()
{
    // The lambda runs once, when the static is initialised. The order of the push_back calls is
    // the menu order, and entries of one submenu stand together, so a new entry goes at the place
    // where it should appear.
    static const std::vector<TEntradaReporte> registro = [] {
        std::vector<TEntradaReporte> r;
        // Designated initialisers must follow the order of the fields in TEntradaReporte, and
        // fields left out keep their defaults. Here menu is left out, so the item hangs from the
        // main menu itself. The table function is stored and not called, so filling the list
        // builds no table.
        r.push_back({.id = "auditoria", .texto = "Auditoria", .accion = "Auditoria1",
                     .derecho = 306, .forma = "frmRepAuditoria",
                     .tabla = TablaAuditoria});
        r.push_back({.id = "ventasarticulo", .menu = "Ventas", .texto = QString::fromUtf8("Artículos"),
                     .accion = "Artculos1", .derecho = 301, .forma = "frmRepVentasArticulo",
                     .tabla = TablaVentasArticulo});
        // The id differs from the other names: "costosprecios" runs TablaVentasMensuales in the
        // window frmRepVentasMensuales. Lookups need the id, not the name of the table.
        r.push_back({.id = "costosprecios", .menu = "Ventas",
                     .texto = QString::fromUtf8("Artículos con costos"),
                     .accion = "mnuArtculosConCostos", .derecho = 317,
                     .forma = "frmRepVentasMensuales",
                     .tabla = TablaVentasMensuales});
        r.push_back({.id = "ventasartxcat", .menu = "Ventas",
                     .texto = QString::fromUtf8("Articulos por  categoría"),
                     .accion = "Articulosporcategora1", .derecho = 318, .forma = "frmRepVentasArtXCat",
                     .tabla = TablaVentasArtXCat});
        r.push_back({.id = "empleados", .menu = "Ventas", .texto = "Empleados",
                     .accion = "Empleados", .derecho = 303, .forma = "frmRepVentasEmpxEmp",
                     .tabla = TablaVentasEmpxEmp});
        // Shares right 303 with "empleados", so a user who is granted one of the two reports is
        // granted the other.
        r.push_back({.id = "comisiones", .menu = "Ventas",
                     .texto = QString::fromUtf8("Comisiones empleados por categoría"),
                     .accion = "mnuEmpleadosporcategoria", .derecho = 303,
                     .forma = "frmRepVentasArtXEmp",
                     .tabla = TablaVentasArtXEmp});
        r.push_back({.id = "formaspago", .menu = "Ventas", .texto = "Formas de pago",
                     .accion = "FormaPago", .derecho = 304, .forma = "frmRepVentasXFormaPago",
                     .tabla = TablaVentasXFormaPago});
        r.push_back({.id = "recolecciones", .menu = "Ventas", .texto = "Recolecciones",
                     .accion = "Recoleccionex1", .derecho = 319,
                     .forma = "frmRepVentasRecolecciones",
                     .tabla = TablaVentasRecolecciones});
        // Without an id this entry cannot be found by BuscaReporte. Since abre is a plain function
        // pointer, its lambda must not capture anything.
        r.push_back({.menu = "Ventas", .texto = "Mostrador", .accion = "mnuMostrador",
                     .abre = [] {
                         // A local that only serves as the argument of the call; its value is
                         // dropped when the lambda ends.
                         int numero = 0;
                         BuscaVentaMostrador(numero);
                     }});
        r.push_back({.id = "horadiasemana", .menu = "Ventas", .texto = "Dia semana / Hora",
                     .accion = "mnuDiaSemanaHora", .derecho = 326,
                     .forma = "frmRepVentasHoraDiaSemana",
                     .tabla = TablaVentasHoraDiaSemana});

        // the cut search asks its own right (42, 41)
        r.push_back({.menu = "Cortes", .texto = QString::fromUtf8("Reimpresión"),
                     .accion = "mnuCortesReimpresion", .abre = [] { ObtieneCorte(false, 42, 4); }});
        r.push_back({.menu = "Cortes", .texto = "Desglosados", .accion = "mnuCortesDesglosados",
                     .abre = [] { ObtieneCorte(false, 41, 5); }});
        r.push_back({.id = "findia", .menu = "Cortes", .texto = QString::fromUtf8("Fin de día"),
                     .accion = "mnuCortesFinDeDia", .derecho = 43, .forma = "frmRepCorteFinDia",
                     .tabla = TablaCorteFinDia});
        r.push_back({.id = "tipomovimiento", .menu = "Cortes", .texto = "Tipo movimiento",
                     .accion = "mnuCortesPorTipoMovimiento", .derecho = 308,
                     .forma = "frmRepVentasXCorte",
                     .tabla = TablaVentasXCorte});
        r.push_back({.id = "faltantes", .menu = "Cortes", .texto = "Faltantes",
                     .accion = "mnuFaltantes", .derecho = 321, .forma = "frmRepFaltantes",
                     .tabla = TablaFaltantes});

        r.push_back({.id = "existenciasarticulos", .menu = "Existencias",
                     .texto = QString::fromUtf8("Artículos"), .accion = "mnuExistenciaSucursales",
                     .derecho = 307, .forma = "frmRepExistenciaSucursales",
                     .tabla = TablaExistenciaSucursales});
        // back() is the entry pushed just above, so these follow-up lines must stay directly after
        // their push_back; another push in between would change the wrong entry. The name belongs
        // to the first entry of "Existencias" and has to move if another one is placed before it.
        r.back().menuNombre = "existencia1";
        r.push_back({.id = "existenciassucursales", .menu = "Existencias", .texto = "Sucursales",
                     .accion = "mnuExistenciasTablaSucursales", .derecho = 307,
                     .forma = "frmRepExistenciasTablaSucursales",
                     .tabla = TablaExistenciasTablaSucursales});
        // The parameter is returned as it comes: with matriz true the branch table is offered,
        // with false it is hidden. "Artículos" above has the same right 307 but no such rule.
        r.back().visible = [](bool matriz) { return matriz; };

        r.push_back({.id = "impuestosconcentrado", .menu = "Impuestos", .texto = "Concentrado",
                     .accion = "ImpuestoConcentrado1", .derecho = 305,
                     .forma = "frmRepImpuestosConcentrado",
                     .tabla = TablaImpuestosConcentrado});
        r.push_back({.id = "impuestosdesglosado", .menu = "Impuestos", .texto = "Desglosado",
                     .accion = "ImpuestoDesglosado1", .derecho = 305,
                     .forma = "frmRepImpuestosDesglosado",
                     .tabla = TablaImpuestosDesglosado});

        r.push_back({.id = "costoventas", .menu = "Especiales", .texto = "Costo de ventas",
                     .accion = "Costodeventas1", .derecho = 302,
                     .forma = "frmRepEspecialesCostoVentas",
                     .tabla = TablaEspecialesCostoVentas});
        r.push_back({.id = "ordenventas", .menu = "Especiales", .texto = "Orden ventas",
                     .accion = "Ordenventas1", .derecho = 309,
                     .forma = "frmRepEspecialesOrdenVenta",
                     .tabla = TablaEspecialesOrdenVenta});
        r.push_back({.id = "existenciaymovimientos", .menu = "Especiales",
                     .texto = "Existencias y movimientos", .accion = "Existenciasymovimientos1",
                     .derecho = 310, .forma = "frmRepEspecialesExistenciaYMovtos",
                     .tabla = TablaEspecialesExistenciaYMovtos});
        r.push_back({.id = "movimientospagos", .menu = "Especiales",
                     .texto = "Movimientos y pagos", .accion = "Movimientosypagos1", .derecho = 313,
                     .forma = "frmRepEspecialesMovtosPagos",
                     .tabla = TablaEspecialesMovtosPagos, .alTope = true});
        // The lower-case b in "frmRepEspecialesbalance" counts: CreaReporte sets this text as the
        // object name, and Qt compares object names with case.
        r.push_back({.id = "balance", .menu = "Especiales",
                     .texto = QString::fromUtf8("Movimientos por tipo operación"),
                     .accion = "mnuBalanceMovimientos", .derecho = 322,
                     .forma = "frmRepEspecialesbalance",
                     .tabla = TablaEspecialesBalance});
        r.push_back({.id = "recetas", .menu = "Especiales", .texto = "Control Recetas",
                     .accion = "mnuControlRecetas", .derecho = 323,
                     .forma = "frmRepEspecialesRecetas",
                     .tabla = TablaEspecialesRecetas});
        // Both conditions must hold: a pharmacy without profile 027 does not get the entry, nor
        // does a holder of the profile elsewhere. The matriz argument is ignored, and the profile
        // is only asked when gEsFarmacia is set.
        r.back().visible = [](bool) { return gEsFarmacia && Perfil(&TDMComun::EsPerfil027); };
        r.push_back({.id = "movimientosartxcat", .menu = "Especiales",
                     .texto = QString::fromUtf8("Movimientos artículos categoría"),
                     .accion = "mnuMovimientosArticulosCategoria", .derecho = 325,
                     .forma = "frmRepMovimientosArtXCat",
                     .tabla = TablaMovimientosArtXCat});
        r.push_back({.id = "observaciones", .menu = "Especiales",
                     .texto = "Observaciones Articulos", .accion = "mnuObservacionesArticulos",
                     .derecho = 327, .forma = "frmRepArticuloObservaciones",
                     .tabla = TablaArticuloObservaciones});
        r.push_back({.id = "almacenventas", .menu = "Especiales",
                     .texto = QString::fromUtf8("Movimientos Almacén vs Ventas"),
                     .accion = "mnuMovimientosAlmacenVsVentas", .derecho = 327,
                     .forma = "frmRepEspecialesMovtosVsVentas",
                     .tabla = TablaEspecialesMovtosVsVentas, .alTope = true});
        // Keeps the item out of the menu in every case. The entry stays in the list, so
        // BuscaReporte and CreaReporte still accept "almacenventas".
        r.back().visible = [](bool) { return false; };
        r.push_back({.id = "estadonegocio", .menu = "Especiales", .texto = "Estado del Negocio",
                     .accion = "mnuEstadoDelNegocio", .derecho = 328, .forma = "frmRepEstadoNegocio",
                     .tabla = TablaEstadoNegocio});
        // Depends on profile 059 alone; head office and branches are treated alike.
        r.back().visible = [](bool) { return Perfil(&TDMComun::EsPerfil059); };

        r.push_back({.id = "ctedet", .menu = "Clientes", .texto = "Detalle", .accion = "ClienteDetalle1",
                     .derecho = 311, .forma = "frmRepCteDet",
                     .tabla = TablaCteDet});
        r.push_back({.id = "ctesaldo", .menu = "Clientes", .texto = "Saldos",
                     .accion = "SaldosAcumulados1", .derecho = 314, .forma = "frmRepCteSaldo",
                     .tabla = TablaCteSaldo});
        r.push_back({.id = "ctepagos", .menu = "Clientes", .texto = "Pagos", .accion = "Pagos1",
                     .derecho = 315, .forma = "frmRepCtePagos",
                     .tabla = TablaCtePagos});
        r.push_back({.id = "ctefactura", .menu = "Clientes", .texto = "Facturas", .accion = "Ventas2",
                     .derecho = 316, .forma = "frmRepCteFactura",
                     .tabla = TablaCteFactura});
        r.push_back({.id = "operamonedero", .menu = "Clientes", .texto = "Monedero",
                     .accion = "mnuMonedero", .derecho = 324, .forma = "frmRepOperaMonedero",
                     .tabla = TablaOperaMonedero});
        r.back().visible = [](bool) { return Perfil(&TDMComun::EsPerfil002); };

        // The return type is spelled out because the lambda would otherwise return
        // TfrmRepPolizaIngreso*, and a function of that type does not convert to the ventana
        // pointer. Each call creates a new window without a parent, which the caller has to take
        // care of.
        r.push_back({.texto = "Asientos contables", .accion = "mnuAsientoscontables",
                     .derecho = 312, .forma = "frmRepPolizaIngreso",
                     .ventana = []() -> QWidget* { return new TfrmRepPolizaIngreso; }});
        // Unlike the other abre entries, this one also carries a right, 242, and a window name.
        r.push_back({.texto = "Consulta Movimientos", .accion = "mnuConsultaMovimientos", .derecho = 242,
                     .forma = "FrmBuscaMovimientos",
                     .abre = [] { AbreConsultaMovimientos(); }});
        // No derecho is given, so it stays 0; what limits this entry is the visibility rule below.
        r.push_back({.id = "concentrador", .texto = "Concentrador Estatus",
                     .accion = "mnuConcentradorEstatus", .forma = "frmEstatusConcentrador",
                     .tabla = TablaConcentradorEstatus});
        // Zero and negative values hide the entry. The global is read on each call, so a value set
        // after the list was built still counts.
        r.back().visible = [](bool) { return gEnlaceConcentrador > 0; };
        return r;
    }();
    return registro;
}

// Compares ids exactly, case included, and returns the first match, so a duplicate id would hide
// the later entry. The pointer leads into the shared list: callers must not delete it.
const TEntradaReporte* BuscaReporte(const QString& id)
{
    // Entries without a table have an empty id. Without this test an empty id would match the
    // first of them, "Mostrador", instead of giving null.
    if (id.isEmpty())
        return nullptr;
    for (const TEntradaReporte& e : Registro())
        if (e.id == id)
            return &e;
    return nullptr;
}

// Creates the window but does not show it. Neither derecho nor visible is looked at here, so a
// caller that must respect them has to do so beforehand.
TfrmRepBase* CreaReporte(const QString& id, QWidget* parent)
{
    const TEntradaReporte* e = BuscaReporte(id);
    // The entry is tested before its table, as e may be null. The second test protects the call
    // through the function pointer below, for an entry that has an id but no table.
    if (!e || !e->tabla)
        return nullptr;
    // This call is what fetches the table, on demand; the form receives the table and not the
    // registry entry.
    auto* forma = new TfrmRepBase(e->tabla(), parent);
    // Gives the window the name from the registry, the one that identifies it as one window per
    // name.
    forma->setObjectName(e->forma);
    return forma;
}

} // namespace reportes
