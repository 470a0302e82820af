// The order window: building, show, the header and its rules, the commands
// and closing.
#include "backoffice/purchasing/CvnCapturaPedidos.h"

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

namespace {

QString U(const char* texto) { return QString::fromUtf8(texto); }

// This branch as the header rules compare it.
QString EstaSucursal()
{
    const QString n = General("numero_sucursal");
    return n.isEmpty() ? gSucursal.trimmed() : n;
}

QComboBox* Combo(QWidget* padre, const char* nombre, int limite)
{
    auto* c = new QComboBox(padre);
    c->setObjectName(QLatin1String(nombre));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->lineEdit()->setValidator(new TValidaMayusculas(limite, c));
    c->setMinimumContentsLength(18);
    return c;
}

QString CodigoCombo(const QComboBox* c, int largo)
{
    return c->currentText().left(largo).trimmed();
}

} // namespace

// --- the header check ---------------------------------------------------------------------

QString MensajeIniciarOperacion(const TEncabezadoPedido& e)
{
    const QString esta = e.estaSucursal.trimmed();
    const QString origen = e.origen.trimmed(), destino = e.destino.trimmed();
    if (e.modo != QLatin1Char('N') && e.sucursalPedido.trimmed() != esta)
        return {};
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
    if (!e.provedor.trimmed().isEmpty())
        return U("El proveedor debe quedar vacío");
    if (!origen.isEmpty() && origen == destino)
        return QStringLiteral("Las sucursales deben ser diferentes");
    const bool pideSucursal = e.pideProvedor == QLatin1String("E");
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

// --- building --------------------------------------------------------------------------------

TfrmCapturaPedidos::TfrmCapturaPedidos(QWidget* owner) : QWidget(owner), p_(*DMPedidos)
{
    setObjectName(QStringLiteral("frmCapturaPedidos"));
    setWindowTitle(QStringLiteral("Captura de pedidos"));
    Construye();
    ConstruyeComandos();
    qApp->installEventFilter(this);
}

TfrmCapturaPedidos::~TfrmCapturaPedidos()
{
    qApp->removeEventFilter(this);
    CierraPuertoBusqueda(ComPortAnyPlaceIBM, esperaScaner_);
}

void TfrmCapturaPedidos::Construye()
{
    auto* capa = new QVBoxLayout(this);
    auto* encabezado = new QGridLayout;
    cmbOperacion = Combo(this, "cmbOperacion", 4);
    cmbProvedor = Combo(this, "cmbProvedor", 6);
    cmbSucursalOrigen = Combo(this, "cmbSucursalOrigen", 3);
    cmbSucursalDestino = Combo(this, "cmbSucursalDestino", 3);
    DTPFecha = FechaPide(this, "DTPFecha");
    edtNumPedido = CampoPide(this, "edtNumPedido", 20, true);
    MemoObservaciones = new QLineEdit(this);
    MemoObservaciones->setObjectName(QStringLiteral("MemoObservaciones"));
    MemoObservaciones->setMaxLength(255);
    lblIdPedido = new QLabel(this);
    lblIdPedido->setObjectName(QStringLiteral("lblIdPedido"));
    lblEstatus = new QLabel(this);
    lblEstatus->setObjectName(QStringLiteral("lblEstatus"));
    auto etiqueta = [this](const QString& t) { return new QLabel(t, this); };
    encabezado->addWidget(etiqueta(U("Operación")), 0, 0);
    encabezado->addWidget(cmbOperacion, 0, 1);
    encabezado->addWidget(etiqueta(QStringLiteral("Proveedor")), 0, 2);
    encabezado->addWidget(cmbProvedor, 0, 3);
    encabezado->addWidget(etiqueta(QStringLiteral("Fecha")), 0, 4);
    encabezado->addWidget(DTPFecha, 0, 5);
    encabezado->addWidget(lblIdPedido, 0, 6);
    encabezado->addWidget(etiqueta(U("Sucursal Orígen")), 1, 0);
    encabezado->addWidget(cmbSucursalOrigen, 1, 1);
    encabezado->addWidget(etiqueta(QStringLiteral("Sucursal Destino")), 1, 2);
    encabezado->addWidget(cmbSucursalDestino, 1, 3);
    encabezado->addWidget(etiqueta(QStringLiteral("Num. Pedido")), 1, 4);
    encabezado->addWidget(edtNumPedido, 1, 5);
    encabezado->addWidget(lblEstatus, 1, 6);
    encabezado->addWidget(etiqueta(QStringLiteral("Observaciones")), 2, 0);
    encabezado->addWidget(MemoObservaciones, 2, 1, 1, 6);
    capa->addLayout(encabezado);

    GridPedidos = new QTableView(this);
    GridPedidos->setObjectName(QStringLiteral("GridPedidos"));
    capa->addWidget(GridPedidos, 1);

    auto* totales = new QHBoxLayout;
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
    totales->addStretch();
    grupo(grbNumPedidos, lblNumPedidos, "grbNumPedidos", QStringLiteral("Tot. Pedidos"));
    grupo(grpNumRecibeSurte, lblNumRecibeSurte, "grpNumRecibeSurte", QStringLiteral("Tot.Recibidos"));
    grupo(grbTotal, lblTotal, "grbTotal", QStringLiteral("TOTAL"));
    capa->addLayout(totales);

    for (QWidget* w : std::initializer_list<QWidget*>{cmbOperacion, cmbProvedor, cmbSucursalOrigen,
                                                      cmbSucursalDestino, DTPFecha, edtNumPedido,
                                                      MemoObservaciones})
        w->installEventFilter(this);
    for (QComboBox* c : {cmbOperacion, cmbProvedor, cmbSucursalOrigen, cmbSucursalDestino})
        c->lineEdit()->installEventFilter(this);
    resize(1000, 640);
}

void TfrmCapturaPedidos::ConstruyeComandos()
{
    PMenuOpcionesVenta = new QMenu(this);
    PMenuOpcionesVenta->setObjectName(QStringLiteral("PMenuOpcionesVenta"));
    // two rows of six: the eleven buttons fit a 1024-pixel screen
    auto* barra = new QGridLayout;
    barra->setSpacing(2);
    int enBarra = 0;
    auto accion = [&](QAction*& a, const char* nombre, const QString& texto, const QString& tecla,
                      const QString& boton, auto metodo) {
        a = AccionVentana(*this, PMenuOpcionesVenta, nombre, texto, tecla, metodo);
        if (boton.isEmpty())
            return;
        auto* b = new QPushButton(boton, this);
        b->setObjectName(QStringLiteral("btn") + QLatin1String(nombre).mid(3));
        b->setFocusPolicy(Qt::NoFocus);
        barra->addWidget(b, enBarra / 6, enBarra % 6);
        ++enBarra;
        botones_.insert(a, b);
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        QAction* fuente = a;
        connect(a, &QAction::changed, b, [b, fuente] {
            b->setEnabled(fuente->isEnabled());
            b->setVisible(fuente->isVisible());
        });
    };
    accion(mnuLocaliza, "mnuLocaliza", "Localiza", "F1", "F1 Localiza", [this] { LocalizaRenglon(); });
    accion(mnuBusca, "mnuBusca", "Busca", "F2", "F2 Busca", [this] {
        for (QComboBox* c : {cmbOperacion, cmbProvedor, cmbSucursalOrigen, cmbSucursalDestino})
            if (c->hasFocus() || c->lineEdit()->hasFocus()) {
                BuscaEncabezado(c);
                return;
            }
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
        {
            TfrmSugierePedido forma(this);
            forma.FormShow();
            ui::RunModal(forma);
        }
        p_.CalculaSubtotalPedido();
        p_.CalculaTotalPedido();
        ActualizaBotones();
    });
    accion(mnuRecibeTodo, "mnuRecibeTodo", "Recibir / Surtir", "F7", "F7 Recibe/Surte todo",
           [this] { RecibeTodo(); });
    accion(mnuImprimir, "mnuImprimir", "Imprimir", "F8", "F8 Imprimir", [this] {
        if (TieneDerecho(gUsuario, 406)) {
            ImprimePedido();
            // a template print may have stored a folio range as the order's
            // number: shown, and not taken for a change of the header
            edtNumPedido->setText(p_.NumPedido);
            p_.Previos.NumPedido = p_.NumPedido;
            ActualizaBotones();
        }
        ActualizaPanelUsuario();
    });
    accion(mnuEtiquetas, "mnuEtiquetas", "Etiquetas", "F9", "F9 Etiquetas", [this] {
        TfrmImprimeCodigoBarras etiquetas(this);
        etiquetas.setWindowFlag(Qt::Window);
        if (etiquetas.CargaArticulosEtiquetas(p_.IdPedidoActual, p_.EstatusPedido.trimmed(), {}, {}))
            ui::RunModal(etiquetas);
    });
    accion(mnuGuardar, "mnuGuardar", "Guardar", "F10", "F10 Guardar", [this] {
        p_.Afectando = false;
        MnuGuardarClick();
    });
    accion(mnuTermina, "mnuTermina", U("Termina Operación"), "Esc", "Esc Salir",
           [this] { TerminaOperacion(); });
    accion(mnuCalculadora, "mnuCalculadora", "Calculadora", "Ctrl+F8", {}, [] { AbreCalculadora(); });
    accion(mnuMuestraComponentes, "mnuMuestraComponentes", "Muestra componentes", "Ctrl+K", {}, [this] {
        const data::DataSet& g = *p_.DataGridPedido;
        if (g.IsEmpty())
            return;
        MuestraComponentesArticulo(Ent(g, "Id_componente"), Txt(g, "Codigo").trimmed(),
                                   Txt(g, "Descripcion").trimmed());
    });
    accion(mnuOfertasFarmacias, "mnuOfertasFarmacias", "Ofertas Farmacias", "Ctrl+O", {},
           [] {
               for (QWidget* w : QApplication::topLevelWidgets())
                   if (w->objectName() == QLatin1String("frmOfertasMayoristas")) {
                       w->show();
                       w->raise();
                       return;
                   }
               auto* ofertas = new TfrmOfertasMayoristas();
               ofertas->setAttribute(Qt::WA_DeleteOnClose);
               ofertas->FormShow();
           });
    accion(mnuExportarFarmacias, "mnuExportarFarmacias", "Exportar Farmacias", "Ctrl+E", {}, [this] {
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
        const bool permitido = TieneDerecho(gUsuario, 632);
        ActualizaPanelUsuario();
        if (!permitido)
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        DMComun->RecargaGenerales();
        gCancelaProceso = false;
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
        const QString llave = g.IsEmpty() ? QString() : Txt(g, "Codigo").trimmed();
        if (llave.isEmpty())
            return;
        // the dates come from the stock row located last: make it this line's
        QString codigo, a1, a2, error;
        DMComun->SeparaLlaveArticulo(llave, codigo, a1, a2);
        DMComun->LocalizaExistencia(codigo, a1, a2, QString(), gSucursal, error);
        MuestraFechasArticulo(llave);
    });
    mnuImportarFarmacias->setVisible(false);
    barra->setColumnStretch(6, 1);
    static_cast<QVBoxLayout*>(layout())->insertLayout(1, barra);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& punto) { PMenuOpcionesVenta->popup(mapToGlobal(punto)); });
}

QPushButton* TfrmCapturaPedidos::Boton(QAction* accion) const
{
    return botones_.value(accion);
}

// --- show ------------------------------------------------------------------------------------

void TfrmCapturaPedidos::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (mostrada_)
        return;
    mostrada_ = true;
    FormShow();
}

bool TfrmCapturaPedidos::Abierto() const
{
    return p_.EstatusPedido.trimmed() != QLatin1String("C");
}

QString TfrmCapturaPedidos::TipoMovim() const
{
    return Txt(*DMComun->DataTipoMov, "tipo_movim").trimmed();
}

QString TfrmCapturaPedidos::PideProvedor() const
{
    return Txt(*DMComun->DataTipoMov, "pide_provedor").trimmed();
}

void TfrmCapturaPedidos::ReiniciaConjuntos()
{
    ordenRejilla_ = QStringLiteral(" ASC");
    p_.InicializaTotalesPedido();
    p_.LimpiaImpuestosPedido();
    for (data::DataSet* d : {p_.DataGridPedido.get(), p_.DataGridSeries.get(),
                             p_.DataGridLotesRecetas.get(), p_.DataCantidades.get(),
                             p_.DataAtributosPedido.get()}) {
        d->CheckBrowseMode();
        d->EmptyDataSet();
    }
    if (DMComun->DataGridComponentes->Active())
        DMComun->DataGridComponentes->EmptyDataSet();
    p_.DataGridPedido->SetSort(QString());
    p_.ContadorRenglones = 0;
    p_.ContadorComponentes = 0;
    p_.IdPedidoActual = 0;
    p_.TipoCambio = 1;
    p_.MonedaPedido.clear();
    p_.DataCantidades->Append();
    Fija(*p_.DataCantidades, "Cantidad", 0.0);
    Fija(*p_.DataCantidades, "CantidadPedido", 0.0);
    p_.DataCantidades->Post();
}

void TfrmCapturaPedidos::FormShow()
{
    const QChar modo = gModoEdicion;
    const data::DataSet& m = *p_.DataPedidoMaestro;
    const bool conPedido = modo != QLatin1Char('N') && m.Active() && !m.IsEmpty();
    SucursalPedido = conPedido ? Txt(m, "sucursal").trimmed() : gSucursal.trimmed();
    QString nombre;
    if (modo == QLatin1Char('N')) {
        nombre = gNombreSucursal;
    } else {
        NombreSucursal(SucursalPedido, nombre);
    }
    const QString parteSucursal = " de la Sucursal " + SucursalPedido + " " + nombre.trimmed();
    if (modo == QLatin1Char('N'))
        setWindowTitle("Captura de un nuevo pedido" + parteSucursal);
    else if (modo == QLatin1Char('E'))
        setWindowTitle(U("Edición de pedido") + parteSucursal);
    else
        setWindowTitle((TipoMovim() == QLatin1String("E") ? U("Recepción de pedido")
                                                           : QStringLiteral("Surtido de pedido")) +
                       parteSucursal);
    if (QWidget* marco = parentWidget(); qobject_cast<QMdiSubWindow*>(marco))
        marco->setWindowTitle(windowTitle());

    const QString caja = QString::number(gCaja);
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
        if (!Abierto())
            p_.UsuarioPedido = Txt(m, "usuario").trimmed();
        lblIdPedido->setText("Id. Pedido " + QString::number(p_.IdPedidoActual));
        lblIdPedido->setVisible(true);
    }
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
        FijaCombo(cmbProvedor, p_.CodProvedor, 7);
        FijaCombo(cmbSucursalOrigen, p_.SucursalOrigen, 7);
        FijaCombo(cmbSucursalDestino, p_.SucursalDestino, 7);
        if (!p_.CodMovimiento.isEmpty()) {
            p_.MonedaPedido = Txt(*DMComun->DataTipoMov, "tipo_moneda_factura").trimmed();
            if (!p_.MonedaPedido.isEmpty())
                TipoCambioFormaPago(p_.MonedaPedido, p_.TipoCambio);
        }
    }
    if (!conPedido || Abierto()) {
        // the header fields the operation asks for
        const QString pide = PideProvedor();
        const bool provedor = pide == QLatin1String("S") || pide == QLatin1String("P");
        cmbProvedor->setEnabled(provedor);
        cmbSucursalOrigen->setEnabled(!provedor && TipoMovim() == QLatin1String("E"));
        cmbSucursalDestino->setEnabled(!provedor && TipoMovim() == QLatin1String("S"));
    }
    p_.Previos = {p_.CodMovimiento,  p_.CodProvedor, p_.SucursalOrigen, p_.SucursalDestino,
                  p_.NumPedido,      p_.ObservacionesPedido, p_.FechaPedido};
    LineasModificadas = false;
    p_.RenglonModificado = false;
    CargaCuentaPorPagar(p_, p_.IdPedidoActual, p_.CodProvedor);
    p_.Hooks.PideCuentaPorPagar = [](TDMPedidos& pedidos, int id) {
        QString error;
        return PideCuentaPorPagar(pedidos, id, error);
    };
    ActualizaBotones();
    EstadoEncabezado();
    if (ScanerConfigurado()) {
        esperaScaner_ = CreaEsperaScaner(this, 250, ComPortAnyPlaceIBM, [this](QSerialPort& puerto) {
            CodigoEscaneado(QString::fromLatin1(puerto.read(80)).trimmed());
        });
        AbrePuertoBusqueda(this, ComPortAnyPlaceIBM, esperaScaner_);
    }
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

void TfrmCapturaPedidos::FijaCombo(QComboBox* combo, const QString& codigo, int ancho)
{
    const QString c = codigo.trimmed();
    if (c.isEmpty()) {
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
        return;
    }
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).left(ancho).trimmed() == c) {
            combo->setCurrentIndex(i);
            combo->setEditText(combo->itemText(i));
            return;
        }
    combo->setEditText(c);
}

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
    FijaCombo(combo, valor, ancho);
    combo->blockSignals(false);
}

void TfrmCapturaPedidos::LlenaCombos()
{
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
        QString elegido = p_.CodMovimiento;
        if (elegido.isEmpty())
            elegido = porOmision;
        FijaCombo(cmbOperacion, elegido, 4);
        if (CodigoCombo(cmbOperacion, 4).isEmpty() && cmbOperacion->count() > 0) {
            cmbOperacion->setCurrentIndex(0);
            cmbOperacion->setEditText(cmbOperacion->itemText(0));
        }
        p_.CodMovimiento = CodigoCombo(cmbOperacion, 4);
    }
    cmbOperacion->blockSignals(false);
    BuscaTipoMovimiento(p_.CodMovimiento);
    LlenaCombo(cmbProvedor, QStringLiteral("select * from provedores_maestro order by cod_provedor"),
               "cod_provedor", "nombre", 7, p_.CodProvedor);
    const QString sucursales = QStringLiteral("select * from sucursales order by id_sucursal");
    LlenaCombo(cmbSucursalOrigen, sucursales, "id_sucursal", "nombre", 7, p_.SucursalOrigen);
    LlenaCombo(cmbSucursalDestino, sucursales, "id_sucursal", "nombre", 7, p_.SucursalDestino);
    BuscaTipoMovimiento(p_.CodMovimiento);
}

// --- header state ------------------------------------------------------------------------------

bool TfrmCapturaPedidos::EncabezadoModificado() const
{
    const TPreviosPedido& v = p_.Previos;
    auto dia = [](const QDateTime& f) { return f.toString(QStringLiteral("yyyyMMdd")); };
    return LineasModificadas || v.CodMovimiento != p_.CodMovimiento ||
           v.CodProvedor != p_.CodProvedor || v.SucursalOrigen != p_.SucursalOrigen ||
           v.SucursalDestino != p_.SucursalDestino || v.NumPedido != p_.NumPedido ||
           v.ObservacionesPedido != p_.ObservacionesPedido || dia(v.FechaPedido) != dia(p_.FechaPedido);
}

void TfrmCapturaPedidos::VisibilidadFarmacia()
{
    mnuExportarFarmacias->setVisible(gEsFarmacia && TipoMovim() == QLatin1String("E") &&
                                     !p_.DataGridPedido->IsEmpty() && !EncabezadoModificado());
}

void TfrmCapturaPedidos::ActualizaBotones()
{
    const bool cambiado = EncabezadoModificado();
    const bool guardado = p_.IdPedidoActual > 0 && !p_.DataGridPedido->IsEmpty();
    mnuGuardar->setEnabled(cambiado && !SoloLectura && Abierto());
    for (QAction* a : {mnuImprimir, mnuEtiquetas, mnuExportaPedido})
        a->setEnabled(!cambiado && guardado);
    VisibilidadFarmacia();
    RefrescaTotales();
}

void TfrmCapturaPedidos::HabilitaEncabezado(bool habilitado)
{
    for (QWidget* w : std::initializer_list<QWidget*>{cmbOperacion, cmbProvedor, cmbSucursalOrigen,
                                                      cmbSucursalDestino, DTPFecha, edtNumPedido,
                                                      MemoObservaciones})
        w->setEnabled(habilitado);
}

void TfrmCapturaPedidos::EstadoEncabezado()
{
    DTPFecha->setEnabled(General("alta_movim_cualquier_dia") != QLatin1String("N"));
    for (QWidget* w : std::initializer_list<QWidget*>{edtNumPedido, MemoObservaciones, cmbOperacion,
                                                      GridPedidos})
        w->setEnabled(true);
    for (QAction* a : {mnuSugiere, mnuConfiguraProvedor, mnuModificaTipoUdes, mnuModificaEstatus})
        a->setEnabled(false);
    for (QAction* a : {mnuOfertasFarmacias, mnuExportarFarmacias, mnuImportarFarmacias})
        a->setVisible(false);
    const QChar modo = gModoEdicion;
    QWidget* foco = cmbOperacion;
    const bool cerrado = !Abierto() || SoloLectura;
    if (cerrado) {
        HabilitaEncabezado(false);
        mnuAfectar->setEnabled(modo == QLatin1Char('R') && !SoloLectura &&
                               SucursalPedido == gSucursal.trimmed());
        mnuRecibeTodo->setEnabled(false);
        mnuCaptura->setEnabled(false);
        mnuGuardar->setEnabled(false);
        mnuEliminaRenglon->setEnabled(false);
        for (QAction* a : {mnuImprimir, mnuEtiquetas, mnuExportaPedido})
            a->setEnabled(p_.IdPedidoActual > 0);
        VisibilidadFarmacia();
        foco = GridPedidos;
    } else if (modo == QLatin1Char('R')) {
        for (QWidget* w : std::initializer_list<QWidget*>{cmbOperacion, cmbSucursalOrigen, cmbProvedor,
                                                          cmbSucursalDestino, DTPFecha})
            w->setEnabled(false);
        foco = GridPedidos;
    }
    enRejilla_ = false;
    if (isVisible())
        foco->setFocus();
}

void TfrmCapturaPedidos::RefrescaTotales()
{
    const data::DataSet& t = *p_.DataPedido;
    const QString entero = QStringLiteral("#,##0");
    lblNumPedidos->setText(data::FormatFloat(entero, Num(t, "NumPedidos")));
    lblNumRecibeSurte->setText(data::FormatFloat(entero, Num(t, "NumRecibeSurte")));
    lblTotal->setText(data::FormatFloat(QStringLiteral("#,##0.00"), Num(t, "SubTotal")));
}

bool TfrmCapturaPedidos::PuedeIniciarOperacion()
{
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

void TfrmCapturaPedidos::cmbOperacionExit()
{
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
        cmbProvedor->setEnabled(false);
        cmbSucursalOrigen->setEnabled(false);
        cmbSucursalDestino->setEnabled(false);
        BuscaTipoMovimiento(p_.CodMovimiento);
        FijaCombo(cmbOperacion, p_.CodMovimiento, 4);
        cmbOperacion->setFocus();
        return;
    }
    const data::DataSet& t = *DMComun->DataTipoMov;
    if (gModoEdicion == QLatin1Char('N')) {
        p_.MonedaPedido = Txt(t, "tipo_moneda_factura").trimmed();
        p_.TipoCambio = 1;
        if (!p_.MonedaPedido.isEmpty())
            TipoCambioFormaPago(p_.MonedaPedido, p_.TipoCambio);
        if (p_.TipoCambio <= 0)
            p_.TipoCambio = 1;
    }
    p_.CodMovimiento = codigo;
    FijaCombo(cmbOperacion, codigo, 4);
    ColumnasOperacion();
    const QString pide = Txt(t, "pide_provedor").trimmed();
    const QString esta = EstaSucursal();
    auto sucursal = [](QComboBox* c, const QString& id) {
        c->setEditText(DMComun->LocalizaSucursal(id)
                           ? id.leftJustified(7, QLatin1Char(' ')) +
                                 Txt(*DMComun->DataSucursales, "nombre").trimmed()
                           : id);
    };
    const data::DataSet& m = *p_.DataPedidoMaestro;
    const bool conPedido = gModoEdicion != QLatin1Char('N') && m.Active() && !m.IsEmpty();
    if (pide != QLatin1String("S") && pide != QLatin1String("P")) {
        p_.CodProvedor.clear();
        FijaCombo(cmbProvedor, QString(), 7);
        if (TipoMovim() == QLatin1String("E")) {
            p_.SucursalDestino = esta;
            sucursal(cmbSucursalDestino, esta);
            cmbSucursalDestino->setEnabled(false);
            cmbSucursalOrigen->setEnabled(true);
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
        cmbProvedor->setEnabled(true);
        cmbSucursalOrigen->setEnabled(false);
        p_.SucursalOrigen.clear();
        FijaCombo(cmbSucursalOrigen, QString(), 7);
        cmbSucursalDestino->setEnabled(false);
        p_.SucursalDestino = esta;
        sucursal(cmbSucursalDestino, esta);
    }
    ActualizaBotones();
}

void TfrmCapturaPedidos::SaleSucursalOProvedor(QComboBox* combo)
{
    const QString codigo = CodigoCombo(combo, 6);
    QString* valor = combo == cmbProvedor          ? &p_.CodProvedor
                     : combo == cmbSucursalOrigen ? &p_.SucursalOrigen
                                                  : &p_.SucursalDestino;
    auto regresa = [&] {
        FijaCombo(combo, *valor, 7);
        combo->setFocus();
    };
    const QString pide = PideProvedor();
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
            return;
        }
        valor->clear();
        ActualizaBotones();
        return;
    }
    const bool existe = combo == cmbProvedor ? DMComun->LocalizaProvedor(codigo)
                                             : DMComun->LocalizaSucursal(codigo);
    if (!existe) {
        const QString cual = combo == cmbProvedor          ? QStringLiteral("Proveedor ")
                             : combo == cmbSucursalOrigen ? U("Sucursal Orígen ")
                                                          : QStringLiteral("Sucursal Destino ");
        MuestraAviso(false, false, cual + codigo + " no existente");
        regresa();
        return;
    }
    if (!PuedeIniciarOperacion()) {
        regresa();
        return;
    }
    *valor = codigo;
    FijaCombo(combo, codigo, 7);
    ActualizaBotones();
}

void TfrmCapturaPedidos::BuscaEncabezado(QComboBox* combo)
{
    CierraPuertoBusqueda(ComPortAnyPlaceIBM, esperaScaner_);
    QString codigo, descripcion;
    bool elegido = false;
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
        combo->setEditText(codigo.trimmed().leftJustified(ancho, QLatin1Char(' ')) +
                           descripcion.trimmed());
        focusNextChild();
    } else {
        combo->setFocus();
        combo->showPopup();
    }
    if (esperaScaner_)
        AbrePuertoBusqueda(this, ComPortAnyPlaceIBM, esperaScaner_);
}

// --- Esc and closing ---------------------------------------------------------------------------

void TfrmCapturaPedidos::TerminaOperacion()
{
    const bool enOperacion = cmbOperacion->hasFocus() || cmbOperacion->lineEdit()->hasFocus();
    if (!enOperacion && gModoEdicion != QLatin1Char('R') && Abierto() && !SoloLectura) {
        p_.DataGridPedido->CheckBrowseMode();
        EstadoEncabezado();
        return;
    }
    if (QWidget* marco = parentWidget(); qobject_cast<QMdiSubWindow*>(marco))
        marco->close();
    else
        close();
}

void TfrmCapturaPedidos::closeEvent(QCloseEvent* event)
{
    if (!cerrando_ && mnuGuardar->isEnabled() && EncabezadoModificado()) {
        if (PreguntaSN(0, QStringLiteral("Desea guardar los cambios realizados antes de salir ?"))) {
            p_.Afectando = false;
            // a save that failed keeps the window and what was typed
            if (!MnuGuardarClick()) {
                event->ignore();
                return;
            }
        } else {
            QString error;
            p_.BorraAtributosPedido(0, error);
        }
    }
    cerrando_ = true;
    CierraPuertoBusqueda(ComPortAnyPlaceIBM, esperaScaner_);
    for (data::DataSet* d : {p_.DataGridPedido.get(), p_.DataTaxPedido.get(),
                             p_.DataAtributosPedido.get()}) {
        d->CheckBrowseMode();
        d->EmptyDataSet();
    }
    p_.InicializaTotalesPedido();
    if (DMComun->DataGridComponentes->Active())
        DMComun->DataGridComponentes->EmptyDataSet();
    if (DMCorvanta)
        for (const QString& t :
             {p_.TablaAtributos, p_.TablaAtributosPedidas, p_.TablaAtributosRecibeSurte})
            if (!t.isEmpty())
                DMCorvanta->BorraTabla(t);
    // every order this till held is given back (a failure is logged)
    if (p_.IdPedidoActual > 0)
        p_.MarcaCajaPedido(int(gCaja), p_.IdPedidoActual);
    p_.Hooks = {};
    event->accept();
    QWidget::closeEvent(event);
}

// --- keys of the header and the wheel ------------------------------------------------------------

bool TfrmCapturaPedidos::eventFilter(QObject* watched, QEvent* event)
{
    if (RuedaComoFlechasEnVentana(*this, watched, event))
        return true;
    if (!watched->isWidgetType() || !isAncestorOf(static_cast<QWidget*>(watched)))
        return QWidget::eventFilter(watched, event);
    QWidget* w = static_cast<QWidget*>(watched);
    QComboBox* combo = nullptr;
    for (QComboBox* c : {cmbOperacion, cmbProvedor, cmbSucursalOrigen, cmbSucursalDestino})
        if (w == c || w == c->lineEdit())
            combo = c;
    const bool cabecera = combo || w == DTPFecha || DTPFecha->isAncestorOf(w) ||
                          w == edtNumPedido || w == MemoObservaciones;
    if (w == GridPedidos || GridPedidos->isAncestorOf(w)) {
        if (event->type() == QEvent::FocusIn && w == GridPedidos && !enRejilla_)
            GridPedidosEnter();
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
        if (w == DTPFecha || DTPFecha->isAncestorOf(w))
            p_.FechaPedido = QDateTime(DTPFecha->date(), p_.FechaPedido.time());
        else if (w == edtNumPedido)
            p_.NumPedido = edtNumPedido->text().trimmed();
        else if (w == MemoObservaciones)
            p_.ObservacionesPedido = MemoObservaciones->text();
        else
            return;
        ActualizaBotones();
    };
    if (event->type() == QEvent::ShortcutOverride) {
        const QKeySequence tecla(static_cast<QKeyEvent*>(event)->keyCombination());
        for (QAction* a : actions())
            if (a->shortcut() == tecla) {
                tomaCampo();
                if (!a->isEnabled())
                    continue;
                event->ignore();
                return true;
            }
    }
    if (event->type() == QEvent::FocusIn && enRejilla_)
        GridPedidosExit();
    if (event->type() == QEvent::FocusIn && combo == cmbProvedor &&
        PideProvedor() != QLatin1String("S") && PideProvedor() != QLatin1String("P")) {
        QTimer::singleShot(0, this, [this] { focusNextChild(); });
    }
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool atras = k->modifiers() & Qt::ShiftModifier;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Tab ||
            k->key() == Qt::Key_Backtab) {
            atras || k->key() == Qt::Key_Backtab ? focusPreviousChild() : focusNextChild();
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut && !cerrando_) {
        const auto razon = static_cast<QFocusEvent*>(event)->reason();
        if (razon == Qt::PopupFocusReason || razon == Qt::ActiveWindowFocusReason)
            return QWidget::eventFilter(watched, event);
        if (combo && (w == combo || (w == combo->lineEdit() && !combo->hasFocus()))) {
            if (combo == cmbOperacion)
                cmbOperacionExit();
            else
                SaleSucursalOProvedor(combo);
        } else if (w == DTPFecha || w == edtNumPedido || w == MemoObservaciones) {
            tomaCampo();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- unit of the current article ------------------------------------------------------------------

void TfrmCapturaPedidos::ModificaTipoUnidades()
{
    data::DataSet& g = *p_.DataGridPedido;
    const QString llave = Txt(g, "Codigo").trimmed();
    if (g.IsEmpty() || llave.isEmpty())
        return;
    // changing the article master is right 223, as the status dialog asks
    const bool permitido = TieneDerecho(gUsuario, 223);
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
    const bool ok =
        t.Inicia(error) &&
        Ejecuta(con,
                "update articulos_maestro set" + QString(entrada ? " udes_entrada=" : " udes_salida=") +
                    data::Quote(tipo) + ", modificado=" + "'S'" + " where cod_articulo = " +
                    data::Quote(codigo),
                error);
    if (ok)
        DMComun->RegistraArticuloModificado(codigo, QStringLiteral("A"));
    if (!ok || !t.Confirma(error)) {
        t.Deshace();
        MuestraAviso(false, true, error);
        return;
    }
    g.Edit();
    Fija(g, "TipoUnidades", tipo);
    g.Post();
}

// --- opening ---------------------------------------------------------------------------------------

TfrmCapturaPedidos* AbreCapturaPedidos()
{
    if (!DMPedidos || !DMComun)
        return nullptr;
    if (VentanaCatalogos()) {
        if (FormaCatalogoRegistrada(QStringLiteral("frmCapturaPedidos")))
            return qobject_cast<TfrmCapturaPedidos*>(
                AbreFormaCatalogo(QStringLiteral("frmCapturaPedidos")));
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<TfrmCapturaPedidos*>(w); f && f->isVisible()) {
            f->raise();
            f->activateWindow();
            return f;
        }
    auto* forma = new TfrmCapturaPedidos(nullptr);
    forma->setAttribute(Qt::WA_DeleteOnClose);
    forma->show();
    return forma;
}
