// The windows the back-office menu opens, one line per form, by the
// component name its menu entry names:
//   RegistraFormaCatalogo<TfrmCatImpuesto>("frmCatImpuesto");
// Every form a menu entry names is listed here (the menu test checks it).
#include "backoffice/shell/CvnCatalogos.h"

#include "backoffice/articles/CvnBuscaConteo.h"
#include "backoffice/articles/CvnCambioCostos.h"
#include "backoffice/articles/CvnEditaConteo.h"
#include "backoffice/articles/CvnCatArticulo.h"
#include "backoffice/articles/CvnEditaCambioPrecios.h"
#include "backoffice/catalogs/CvnCatCuentasContables.h"
#include "backoffice/catalogs/CvnCatCaja.h"
#include "backoffice/catalogs/CvnCatCategoria.h"
#include "backoffice/catalogs/CvnCatImpresora.h"
#include "backoffice/catalogs/CvnCatFolio.h"
#include "backoffice/catalogs/CvnCatCorridas.h"
#include "backoffice/catalogs/CvnCatFuncion.h"
#include "backoffice/catalogs/CvnCatGrupo.h"
#include "backoffice/catalogs/CvnCatUsuario.h"
#include "backoffice/catalogs/CvnCatImpuesto.h"
#include "backoffice/catalogs/CvnCatDoctores.h"
#include "backoffice/catalogs/CvnCatSustanciasActivas.h"
#include "backoffice/catalogs/CvnCatGeneral.h"
#include "backoffice/catalogs/CvnCatSucursal.h"
#include "backoffice/catalogs/CvnCatTipoMovimientos.h"
#include "backoffice/catalogs/CvnCatFormaPago.h"
#include "backoffice/shell/CvnConfiguraFactura.h"
#include "backoffice/shell/CvnDepuracion.h"
#include "backoffice/catalogs/CvnCatCliente.h"
#include "backoffice/catalogs/CvnCatClientesMonedero.h"
#include "backoffice/catalogs/CvnCatPromocion.h"
#include "backoffice/catalogs/CvnCatGrupoClientes.h"
#include "backoffice/catalogs/CvnProOrdenes.h"
#include "backoffice/catalogs/CvnCatProveedor.h"
#include "backoffice/purchasing/CvnBuscaPedidos.h"
#include "backoffice/purchasing/CvnCapturaPedidos.h"
#include "backoffice/purchasing/CvnPagosProvedores.h"
#include "backoffice/purchasing/CvnPlanCompras.h"
#include "exchange/CvnBuscaMovimientos.h"
#include "exchange/CvnImportaFarmacias.h"

// Ties form classes to the names by which the main window opens them. A menu entry hands such a
// name to AbreFormaCatalogo, which looks up the form registered under it, so the menu code needs
// none of the form headers included here. A name without a line here makes AbreFormaCatalogo
// return nullptr instead of a window. The main window calls this while it is being made, so the
// names are known before a user can trigger an entry. A new form needs its header, its line here
// and, if the menu opens it, an entry in BuildMenu with the same name.
void RegistraFormasCatalogos()
{
    RegistraFormaCatalogo<TfrmCatImpuesto>("frmCatImpuesto");
    RegistraFormaCatalogo<TfrmCatDoctores>("frmCatDoctores");
    RegistraFormaCatalogo<TfrmCatSustanciasActivas>("frmCatSustanciasActivas");
    RegistraFormaCatalogo<TfrmCatArticulo>("frmCatArticulo");
    RegistraFormaCatalogo<TfrmCambioCostos>("frmCambioCostos");
    // BuildMenu has no entry for this name, nor for frmCapturaPedidos, frmImportaFarmacias and
    // frmEditaConteo below. Their lines let AbreFormaCatalogo open them by name all the same, but
    // FormasMenu() does not list them.
    RegistraFormaCatalogo<TfrmEditaCambioPrecios>("frmEditaCambioPrecios");
    RegistraFormaCatalogo<TfrmCatCuentasContables>("frmCatCuentasContables");
    RegistraFormaCatalogo<TfrmCatCaja>("frmCatCaja");
    RegistraFormaCatalogo<TfrmCatCategoriaDefinicion>("frmCatCategoriaDefinicion");
    // The menu entry for this form sets gDefinicionCategoria and gDescripcionDefinicionCategoria
    // before it asks for the name.
    RegistraFormaCatalogo<TfrmCatCategoriaActualizacion>("frmCatCategoriaActualizacion");
    RegistraFormaCatalogo<TfrmCatImpresora>("frmCatImpresora");
    RegistraFormaCatalogo<TfrmCatFolio>("frmCatFolio");
    RegistraFormaCatalogo<TfrmCatMotivoDevolucion>("frmCatMotivoDevolucion");
    RegistraFormaCatalogo<TfrmCatCorridas>("frmCatCorridas");
    RegistraFormaCatalogo<TfrmCatFuncion>("frmCatFuncion");
    RegistraFormaCatalogo<TfrmCatGrupo>("frmCatGrupo");
    RegistraFormaCatalogo<TfrmCatUsuario>("frmCatUsuario");
    RegistraFormaCatalogo<TfrmCatGeneral>("frmCatGeneral");
    RegistraFormaCatalogo<TfrmCatSucursal>("frmCatSucursal");
    RegistraFormaCatalogo<TfrmCatTipoMovimientos>("frmCatTipoMovimientos");
    RegistraFormaCatalogo<TfrmCatFormaPago>("frmCatFormaPago");
    RegistraFormaCatalogo<TfrmConfiguraFactura>("frmConfiguraFactura");
    RegistraFormaCatalogo<TfrmDepuracion>("frmDepuracion");
    // The name is singular although the class is plural; mnuGruposClientes asks for
    // "frmCatGrupoCliente", so the two texts must change together.
    RegistraFormaCatalogo<TfrmCatGrupoClientes>("frmCatGrupoCliente");
    RegistraFormaCatalogo<TfrmCatCliente>("frmCatCliente");
    RegistraFormaCatalogo<TfrmCatClientesMonedero>("frmCatClientesMonedero");
    RegistraFormaCatalogo<TfrmCatPromocion>("frmCatPromocion");
    RegistraFormaCatalogo<TfrmProOrdenes>("frmProOrdenes");
    RegistraFormaCatalogo<TfrmCatProveedor>("frmCatProveedor");
    // Capital F here, as in the menu entry. Open windows are kept in a QHash keyed by QString,
    // where "frmBuscaPedidos" would be a different key.
    RegistraFormaCatalogo<TFrmBuscaPedidos>("FrmBuscaPedidos");
    RegistraFormaCatalogo<TfrmCapturaPedidos>("frmCapturaPedidos");
    RegistraFormaCatalogo<TfrmImportaFarmacias>("frmImportaFarmacias");
    RegistraFormaCatalogo<TFrmPagosProvedores>("frmPagosProvedores");
    // The name does not follow the class prefix: Tfrm in the class, Frm in the text. The text is
    // what has to match the menu, as with FrmBuscaConteo below.
    RegistraFormaCatalogo<TfrmPlanCompras>("FrmPlanCompras");
    RegistraFormaCatalogo<TfrmBuscaConteo>("FrmBuscaConteo");
    RegistraFormaCatalogo<TfrmEditaConteo>("frmEditaConteo");
    RegistraFormaCatalogo<TFrmBuscaMovimientos>("FrmBuscaMovimientos");
}
