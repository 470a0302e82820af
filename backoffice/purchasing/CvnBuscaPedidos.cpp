#include "backoffice/purchasing/CvnBuscaPedidos.h"
#include "backoffice/purchasing/CvnReportePedidos.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include "backoffice/purchasing/CvnCapturaPedidos.h"
#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/purchasing/CvnDMPedidosInterno.h"
#include "backoffice/purchasing/CvnExportaMayoristas.h"
#include "backoffice/purchasing/CvnPideDatosAjustePedido.h"
#include "backoffice/purchasing/CvnVentanaRejilla.h"
#include "backoffice/base/CvnFormasCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/datamodule/CvnDMOperaImportacion.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnDialogos.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/movements/CvnTransaccion.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/CvnUtilsTextoSQL.h"
#include "exchange/CvnExporta.h"
#include "exchange/CvnImporta.h"
#include "platform/data/Connection.h"
#include "platform/data/Format.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/files/Capitals.h"
#include "platform/ui/Dialogs.h"

using namespace pedidos;

namespace {

QString U(const char* t) { return QString::fromUtf8(t); }

// The searchable columns: grid index = field.
const QStringList kCamposBusqueda{"id_pedido",         "num_pedido",      "sucursal",
                                  "fecha_hora_pedido", "cod_provedor",    "sucursal_origen",
                                  "sucursal_destino",  "cod_movimiento"};

constexpr const char* kAyudaControles = "  F2 / Shift-F2 Cambia columna búsqueda";

// A search text as a LIKE pattern with '!' as its escape: the user's % and
// _ are letters, not wildcards.
QString PatronLike(const QString& texto)
{
    QString t;
    for (const QChar c : texto) {
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_') ||
            c == QLatin1Char('['))
            t += QLatin1Char('!');
        t += c;
    }
    return "%" + t + "%";
}

// The grid's rows of closed orders in grey.
class TModeloPedidos final : public TModeloRejillaBusqueda {
public:
    using TModeloRejillaBusqueda::TModeloRejillaBusqueda;
    QVariant data(const QModelIndex& indice, int rol) const override
    {
        if (rol == Qt::ForegroundRole && indice.isValid()) {
            const data::DataSet& d = *GetDataSet();
            const int estatus = d.FieldByName("estatus").Index();
            if (indice.row() < d.RecordCount() &&
                d.RowValue(indice.row(), estatus).toString().trimmed() == QLatin1String("C"))
                return QColor(0x80, 0x80, 0x80);
        }
        return TModeloRejillaBusqueda::data(indice, rol);
    }
};

QString CodigoCombo(const QComboBox* c)
{
    // an item that begins with blanks ("Todos", "Todas") has no first word
    return c->currentText().section(QLatin1Char(' '), 0, 0).trimmed();
}

} // namespace

TFrmBuscaPedidos::TFrmBuscaPedidos(QWidget* owner)
    : TFrmBusquedaBase(owner, TAlcanceRueda::Ventana)
{
    setObjectName(QStringLiteral("FrmBuscaPedidos"));
    setWindowTitle(U("Búsqueda de pedidos"));
    AyudaRejilla = "  Esc Salir  ";
    QHBoxLayout* fila = AgregaFilaBusqueda(QStringLiteral("Buscar por Id.Pedido"), 20);
    auto etiqueta = [this, fila](const QString& texto, QWidget* w) {
        auto* l = new QLabel(texto, this);
        l->setObjectName(w->objectName().replace(0, 3, QStringLiteral("lbl")));
        fila->addWidget(l);
        fila->addWidget(w);
        return l;
    };
    cmbEstatus = new QComboBox(this);
    cmbEstatus->setObjectName(QStringLiteral("cmbEstatus"));
    cmbEstatus->setEditable(true);
    cmbEstatus->addItems({"Abiertos", "Cerrados", "Todos"});
    etiqueta(QStringLiteral("Mostrar"), cmbEstatus);
    DTPDesde = new QDateEdit(this);
    DTPDesde->setObjectName(QStringLiteral("DTPDesde"));
    DTPHasta = new QDateEdit(this);
    DTPHasta->setObjectName(QStringLiteral("DTPHasta"));
    for (QDateEdit* d : {DTPDesde, DTPHasta}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    etiqueta(QStringLiteral("Desde"), DTPDesde);
    etiqueta(QStringLiteral("Hasta"), DTPHasta);
    cmbTipoMov = new QComboBox(this);
    cmbTipoMov->setObjectName(QStringLiteral("cmbTipoMov"));
    cmbTipoMov->setEditable(true);
    etiqueta(QStringLiteral("Tipo Movim."), cmbTipoMov);
    cmbSucursal = new QComboBox(this);
    cmbSucursal->setObjectName(QStringLiteral("cmbSucursal"));
    cmbSucursal->setEditable(true);
    cmbSucursal->lineEdit()->setValidator(new TValidaMayusculas(20, cmbSucursal));
    etiqueta(QStringLiteral("Sucursal"), cmbSucursal);

    GridPedidos = AgregaRejilla("GridPedidos", true);
    modelo_ = new TModeloPedidos(DMPedidos->DataPedidoMaestro.get(), this);
    const QString moneda = gFormatoMoneda.isEmpty() ? QStringLiteral("#,##0.00") : gFormatoMoneda;
    modelo_->SetColumns({ColumnaRejilla("id_pedido", "Id. Pedido", 9),
                         ColumnaRejilla("num_pedido", "Num. Pedido", 12),
                         ColumnaRejilla("sucursal", "Suc.", 5),
                         ColumnaRejilla("fecha_hora_pedido", "Fecha Pedido", 16, "dd/MM/yyyy HH:mm"),
                         ColumnaRejilla("cod_provedor", "Proveedor", 9),
                         ColumnaRejilla("sucursal_origen", U("Orígen"), 6),
                         ColumnaRejilla("sucursal_destino", "Destino", 7),
                         ColumnaRejilla("cod_movimiento", "Tipo Mov", 8),
                         ColumnaRejilla("total_pedido", "Total", 12, moneda),
                         ColumnaRejilla("NombreEstatus", "Estatus", 8),
                         ColumnaRejilla("fecha_hora_captura", "Ultima Modificacion", 16,
                                        "dd/MM/yyyy HH:mm"),
                         ColumnaRejilla("usuario", "Usuario", 7),
                         ColumnaRejilla("id_pedido_origen", "Pedido inicial", 9),
                         ColumnaRejilla("exportado", "Exportado", 9),
                         ColumnaRejilla("id_movimiento", "Id.Movimiento", 10)});
    UsaModelo(modelo_);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto accion = [this](QAction*& a, const char* nombre, const QString& texto,
                         const QString& tecla, const QString& boton, auto metodo) {
        a = AccionVentana(*this, PopupMenu1, nombre, texto, tecla, metodo);
        if (!boton.isEmpty()) {
            QPushButton* b = AgregaBoton((QStringLiteral("btn") + QLatin1String(nombre).mid(3))
                                             .toLatin1()
                                             .constData(),
                                         boton);
            b->setFocusPolicy(Qt::NoFocus);
            connect(b, &QPushButton::clicked, a, &QAction::trigger);
        }
    };
    accion(mnuNuevo, "mnuNuevo", "Nuevo Movimiento", "F3", "F3 Nuevo", [this] { NuevoClick(); });
    accion(mnuEliminar, "mnuEliminar", "Eliminar Movimiento", "F4", "F4 Elimina",
           [this] { EliminarClick(); });
    accion(mnuEditar, "mnuEditar", "Editar Movimiento", "F6", "F6 Editar", [this] { EditarClick(); });
    accion(mnuRecibir, "mnuRecibir", "Recibir / Surtir", "F7", "F7 Recibe/Surte",
           [this] { RecibirClick(); });
    accion(mnuReportes, "mnuReportes", "Reportes", "F8", "F8 Reportes", [this] { ReportesClick(); });
    accion(mnuExportarFarmacias, "mnuExportarFarmacias", "Exportar Farmacias", "Ctrl+E", {},
           [this] { ExportarFarmaciasClick(); });
    accion(mnuImportarFarmacias, "mnuImportarFarmacias", "Importar Farmacias", "Ctrl+A", {},
           [this] { ImportarFarmaciasClick(); });
    accion(mnuExportaPedido, "mnuExportaPedido", "Exporta Pedido", "Ctrl+X", {},
           [this] { ExportaPedidoClick(); });
    accion(mnuImportaPedido, "mnuImportaPedido", "Importa Pedido", "Ctrl+I", {},
           [this] { ImportaPedidoClick(); });
    accion(mnuAjusta, "mnuAjusta", "Ajusta Pedido Cerrado", "Ctrl+F", {}, [this] { AjustaClick(); });
    accion(mnuSalir, "mnuSalir", "Salir", {}, "Esc Salir", [this] { reject(); });
    AgregaBarraEstado();
    GridPedidos->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GridPedidos, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(GridPedidos->viewport()->mapToGlobal(p)); });
    RegresaConEsc({cmbEstatus, DTPDesde, DTPHasta});
    UltimaColumna = 7;

    connect(edtBuscar, &QLineEdit::textChanged, this, [this] {
        if (GridPedidos->hasFocus())
            return;
        ArmaSufijoBusqueda();
        CargaPedidos();
    });
    for (QDateEdit* d : {DTPDesde, DTPHasta})
        connect(d, &QDateEdit::dateChanged, this, [this] { CargaPedidos(); });
    connect(cmbEstatus, &QComboBox::currentIndexChanged, this, [this] { CargaPedidos(); });
    connect(cmbSucursal, &QComboBox::currentIndexChanged, this, [this] { CargaPedidos(); });
    for (QWidget* w : std::initializer_list<QWidget*>{cmbEstatus, DTPDesde, DTPHasta, cmbTipoMov,
                                                      cmbSucursal})
        w->installEventFilter(this);
    resize(1000, 600);
}

TFrmBuscaPedidos::~TFrmBuscaPedidos() = default;

void TFrmBuscaPedidos::showEvent(QShowEvent* event)
{
    TFrmBusquedaBase::showEvent(event);
    if (mostrada_)
        return;
    mostrada_ = true;
    FormShow();
    if (auto* marco = qobject_cast<QMdiSubWindow*>(parentWidget()))
        if (QMdiArea* area = marco->mdiArea())
            connect(area, &QMdiArea::subWindowActivated, this, [this, marco](QMdiSubWindow* s) {
                if (s == marco && mostrada_)
                    Activacion();
            });
}

void TFrmBuscaPedidos::FormShow()
{
    cargando_ = true;
    PedidoReselecciona = 0;
    SucursalReselecciona.clear();
    ColumnaBusqueda = 0;
    UltimaColumna = 7;
    Direccion = QStringLiteral(" ASC");
    SufijoBusqueda = QStringLiteral(" order by id_pedido,sucursal");
    PatronBusqueda.clear();
    lblBuscar->setText(QStringLiteral("Buscar por Id.Pedido"));
    PintaTitulos(7);
    const QDate hoy = HoyReloj();
    DTPDesde->setDate(hoy.addDays(-5));
    DTPHasta->setDate(hoy);
    edtBuscar->clear();
    AgregaExporta = false;
    ExcelExporta = true;
    mnuExportarFarmacias->setVisible(gEsFarmacia);
    mnuImportarFarmacias->setVisible(gEsFarmacia);
    cmbEstatus->setCurrentIndex(0);
    const bool matriz = gEnlaceConcentrador > 0 &&
                        General("numero_sucursal") == General("sucursal_matriz");
    cmbSucursal->setVisible(matriz);
    if (QWidget* l = findChild<QLabel*>(QStringLiteral("lblSucursal")))
        l->setVisible(matriz);
    cmbSucursal->clear();
    QString error;
    if (matriz) {
        data::Query& q = *DMComun->DataSucursales;
        q.SetConnection(DMComun->Conexion0());
        if (DMComun->AbreConsulta(true, true, q, "select * from sucursales order by id_sucursal",
                                  error)) {
            QString propia;
            for (q.First(); !q.Eof(); q.Next()) {
                const QString item = Txt(q, "id_sucursal").trimmed().leftJustified(4) +
                                     Txt(q, "nombre").trimmed();
                cmbSucursal->addItem(item);
                if (Txt(q, "id_sucursal").trimmed() == gSucursal.trimmed())
                    propia = item;
            }
            cmbSucursal->addItem(QStringLiteral("    Todas"));
            cmbSucursal->setCurrentText(propia);
        } else if (!error.isEmpty()) {
            MuestraAviso(false, true, error);
        }
    }
    cmbTipoMov->clear();
    cmbTipoMov->addItem(QStringLiteral("     Todos"));
    {
        data::Query& q = *DMComun->DataTipoMov;
        q.SetConnection(DMComun->Conexion0());
        if (DMComun->AbreConsulta(true, true, q,
                                  "select * from movimientos_tipos where tipo_de_operacion=" +
                                      data::Quote(QStringLiteral("M")) +
                                      " order by codigo_movimiento",
                                  error)) {
            for (q.First(); !q.Eof(); q.Next())
                cmbTipoMov->addItem(Txt(q, "codigo_movimiento").trimmed().leftJustified(5) +
                                    Txt(q, "descripcion").trimmed());
        } else if (!error.isEmpty()) {
            MuestraAviso(false, true, error);
        }
    }
    cmbTipoMov->setCurrentIndex(0);
    mnuAjusta->setVisible(DMComun->EsPerfil059());
    cargando_ = false;
    CargaPedidos();
    edtBuscar->setFocus();
}

// --- the list ------------------------------------------------------------------------------

void TFrmBuscaPedidos::ArmaSufijoBusqueda()
{
    const QString t = edtBuscar->text().trimmed();
    const int c = std::clamp(ColumnaBusqueda, 0, 7);
    const QString campo = kCamposBusqueda[c];
    if (t.isEmpty()) {
        SufijoBusqueda = " order by " + campo;
        PatronBusqueda.clear();
        return;
    }
    const QString expresion =
        c == 3 ? ExpresionFechaSQL(int(TipoBase()), QStringLiteral("fecha_hora_pedido")) : campo;
    SufijoBusqueda = " and " + expresion + " like :buscar escape '!' order by " + campo;
    PatronBusqueda = PatronLike(t);
}

QString TFrmBuscaPedidos::SentenciaPedidos() const
{
    QString sql = Prefijo() + " select * from pedidos_maestro";
    sql += " where fecha_hora_pedido>=" +
           data::Quote(QDateTime(DTPDesde->date(), QTime(0, 0)).toString("yyyy/MM/dd hh:mm:ss"));
    sql += " and fecha_hora_pedido<" + data::Quote(DTPHasta->date().addDays(1).toString("yyyy/MM/dd"));
    const QString operacion = CodigoCombo(cmbTipoMov);
    if (!operacion.isEmpty())
        sql += " and cod_movimiento= " + data::Quote(operacion);
    if (!cmbSucursal->isHidden()) {
        const QString sucursal = CodigoCombo(cmbSucursal);
        if (!sucursal.isEmpty())
            sql += " and sucursal= " + data::Quote(sucursal);
    } else {
        sql += " and sucursal= " + data::Quote(gSucursal.trimmed());
    }
    const QString estatus = files::UpperInCodePage(cmbEstatus->currentText().trimmed().left(1));
    if (estatus == QLatin1String("A") || estatus == QLatin1String("C"))
        sql += " and estatus=" + data::Quote(estatus);
    return sql + SufijoBusqueda + Direccion;
}

void TFrmBuscaPedidos::CargaPedidos()
{
    if (cargando_ || !DMPedidos)
        return;
    data::Query& q = *DMPedidos->DataPedidoMaestro;
    q.Close();
    q.SetConnection(DMComun->Conexion0());
    q.SetSQL(SentenciaPedidos());
    q.ClearParams();
    if (SufijoBusqueda.contains(QLatin1String(":buscar")))
        q.SetParam(QStringLiteral("buscar"), PatronBusqueda);
    if (!q.Open()) {
        MuestraAviso(false, true, q.LastError());
        return;
    }
    if (PedidoReselecciona > 0) {
        const QString sucursal =
            SucursalReselecciona.isEmpty() ? gSucursal.trimmed() : SucursalReselecciona;
        if (!q.Locate("id_pedido;sucursal", QVariantList{PedidoReselecciona, sucursal})) {
            q.First();
            PedidoReselecciona = 0;
        }
    }
}

void TFrmBuscaPedidos::MarcaColumnaBusqueda()
{
    EnvuelveColumnaBusqueda();
    const QString campo = kCamposBusqueda[ColumnaBusqueda];
    data::DataSet& d = *DMPedidos->DataPedidoMaestro;
    if (d.Active())
        d.SetSort(campo + Direccion);
    lblBuscar->setText("Buscar por " + TituloColumnaBusqueda(campo));
    PintaTitulos(7);
    GridPedidos->setSelectionMode(ColumnaBusqueda == 4 ? QAbstractItemView::ExtendedSelection
                                                       : QAbstractItemView::SingleSelection);
}

void TFrmBuscaPedidos::Activacion()
{
    data::DataSet& d = *DMPedidos->DataPedidoMaestro;
    if (gModoEdicion == QLatin1Char('N') && d.Active() && !d.IsEmpty()) {
        PedidoReselecciona = Ent(d, "id_pedido");
        SucursalReselecciona = Txt(d, "sucursal").trimmed();
    }
    CargaPedidos();
    if (ColumnaBusqueda == 4) {
        InvierteDireccion();
        MarcaColumnaBusqueda();
    }
    if (PedidoReselecciona > 0)
        GridPedidos->setFocus();
    else
        edtBuscar->setFocus();
}

bool TFrmBuscaPedidos::HaySeleccion() const
{
    const data::DataSet& d = *DMPedidos->DataPedidoMaestro;
    return d.Active() && !d.IsEmpty();
}

int TFrmBuscaPedidos::IdSeleccionado() const
{
    return HaySeleccion() ? Ent(*DMPedidos->DataPedidoMaestro, "id_pedido") : 0;
}

QString TFrmBuscaPedidos::SucursalSeleccionada() const
{
    return HaySeleccion() ? Txt(*DMPedidos->DataPedidoMaestro, "sucursal").trimmed() : QString();
}

// --- opening an order ------------------------------------------------------------------------

// Its callers close an order window standing on another order first
// (CierraCapturaPedidos), before they move the order sets.
void TFrmBuscaPedidos::AbreCaptura(QChar modo)
{
    gModoEdicion = modo;
    if (modo == QLatin1Char('N')) {
        PedidoReselecciona = 0;
        SucursalReselecciona.clear();
    } else {
        const data::DataSet& d = *DMPedidos->DataPedidoMaestro;
        const int id = Ent(d, "id_pedido");
        const QString sucursal = Txt(d, "sucursal").trimmed();
        PedidoReselecciona = id;
        SucursalReselecciona = sucursal;
        const int caja = Ent(d, "caja_pedido");
        if (caja < 0 && -caja != int(gCaja)) {
            MuestraAviso(false, false, "La caja " + QString::number(-caja) +
                                           U(" está editando el pedido ") + QString::number(id));
            gDatosAuditoria = "Pedido " + data::FormatFloat(gFormatoImporte, id) + " Caja " +
                              QString::number(-caja);
            if (!PideAutorizacion(411))
                return;
            ActualizaPanelUsuario();
        } else if (sucursal == gSucursal.trimmed()) {
            DMPedidos->MarcaCajaPedido(-int(gCaja), id);
        }
        // another branch's order is looked at only: it takes no lock here
    }
    TfrmCapturaPedidos* forma = AbreCapturaPedidos();
    if (forma && !forma->property("enlazadaBuscaPedidos").toBool()) {
        forma->setProperty("enlazadaBuscaPedidos", true);
        connect(forma, &QObject::destroyed, this, [this] { Activacion(); });
    }
}

void TFrmBuscaPedidos::NuevoClick()
{
    gDatosAuditoria = U("Creación de un nuevo pedido");
    const bool permitido = TieneDerecho(gUsuario, 401);
    ActualizaPanelUsuario();
    if (!permitido)
        return;
    // the window holds one order: one standing on another is closed first
    // (and keeps it when it stays open), so the order chosen is the one
    // shown, saved and printed
    if (!CierraCapturaPedidos())
        return;
    DMPedidos->DataPedidoMaestro->Close();
    DMPedidos->DataPedidoDetalle->Close();
    DMPedidos->DataPedidoAtributos->Close();
    AbreCaptura(QLatin1Char('N'));
}

void TFrmBuscaPedidos::EditarClick()
{
    AbreSeleccionado(QLatin1Char('E'), 402, " editado");
}

void TFrmBuscaPedidos::RecibirClick()
{
    AbreSeleccionado(QLatin1Char('R'), 405, " recibido o surtido");
}

void TFrmBuscaPedidos::AbreSeleccionado(QChar modo, int derecho, const char* auditoria)
{
    if (!HaySeleccion())
        return;
    // an order window standing on another order closes first; a save it
    // makes as it closes reloads the list, so the chosen order is found again
    const int id = IdSeleccionado();
    const QString sucursal = SucursalSeleccionada();
    if (!CierraCapturaPedidos())
        return;
    if (!HaySeleccion() || IdSeleccionado() != id || SucursalSeleccionada() != sucursal) {
        PedidoReselecciona = id;
        SucursalReselecciona = sucursal;
        CargaPedidos();
        if (!HaySeleccion() || IdSeleccionado() != id || SucursalSeleccionada() != sucursal)
            return;
    }
    const data::DataSet& d = *DMPedidos->DataPedidoMaestro;
    const QString codigo = Txt(d, "cod_movimiento").trimmed();
    if (!BuscaTipoMovimiento(codigo)) {
        MuestraAviso(false, false, "Tipo de Movimiento " + codigo + " no existente");
        return;
    }
    gDatosAuditoria = "Pedido " + QString::number(IdSeleccionado()) + QLatin1String(auditoria);
    const bool permitido = TieneDerecho(gUsuario, derecho);
    ActualizaPanelUsuario();
    if (permitido)
        AbreCaptura(modo);
}

// --- deleting --------------------------------------------------------------------------------

void TFrmBuscaPedidos::EliminarClick()
{
    const int id = IdSeleccionado();
    if (id <= 0)
        return;
    const data::DataSet& d = *DMPedidos->DataPedidoMaestro;
    if (Txt(d, "estatus").trimmed() == QLatin1String("C")) {
        MuestraAviso(false, false, "Pedido " + QString::number(id) + " ya cerrado. No se puede eliminar");
        return;
    }
    const QString sucursal = SucursalSeleccionada();
    if (sucursal != gSucursal.trimmed()) {
        // the deletes address this branch's order of that id
        MuestraAviso(false, false, "El pedido " + QString::number(id) + " es de la sucursal " +
                                       sucursal + ". No se puede eliminar");
        return;
    }
    if (!PreguntaSN(0, "Desea eliminar el pedido " + QString::number(id) + " ?", ui::Answer::No))
        return;
    gDatosAuditoria = "Pedido Abierto " + QString::number(id) + " eliminado";
    const bool permitido = TieneDerecho(gUsuario, 403);
    ActualizaPanelUsuario();
    if (!permitido)
        return;
    TDMPedidos& p = *DMPedidos;
    data::Connection& con = p.Conexion();
    QString error;
    if (con.InTransaction()) {
        // someone else's transaction would take this delete with it
        MuestraAviso(false, true,
                     U("Hay otra operación en curso; el pedido ") + QString::number(id) +
                         " no se ha eliminado");
        return;
    }
    movimientos::Transaccion t(con);
    const QChar modo = gModoEdicion;
    const int actual = p.IdPedidoActual;
    if (t.Inicia(error) && p.BorraPedidoMaestro(id, error) && p.BorraPedidoDetalle(id, error)) {
        gModoEdicion = QLatin1Char('B');
        p.IdPedidoActual = id;
        p.DataAtributosPedido->EmptyDataSet();
        if (p.BorraAtributosPedido(0, error) &&
            (!DMComun->EsPerfil002() || p.BorraPlanComprasPedido(id, error))) {
            const QString matriz = General("sucursal_matriz");
            DMComun->RegistraModificacion(QStringLiteral("eped"), QString::number(id), QString(),
                                          QStringLiteral("B"), matriz);
            DMComun->RegistraModificacion(QStringLiteral("emov"), QString::number(id), QString(),
                                          QStringLiteral("B"), matriz);
        }
    }
    gModoEdicion = modo;
    p.IdPedidoActual = actual;
    if (error.isEmpty())
        t.Confirma(error);
    if (!error.isEmpty()) {
        t.Deshace();
        MuestraAviso(false, true, error);
    }
    CargaPedidos();
    GridPedidos->setFocus();
}

// --- reports, exchange and wholesaler files -------------------------------------------------

void TFrmBuscaPedidos::ReportesClick()
{
    const bool permitido = TieneDerecho(gUsuario, 406);
    ActualizaPanelUsuario();
    if (!permitido)
        return;
    TfrmReportePedidos forma(this);
    ui::RunModal(forma);
}

bool TFrmBuscaPedidos::ConfirmaReexporta()
{
    const data::DataSet& d = *DMPedidos->DataPedidoMaestro;
    return Txt(d, "exportado").trimmed() != QLatin1String("S") ||
           PreguntaSN(0, "Desea exportar de nuevo el pedido " + QString::number(IdSeleccionado()) +
                             " ?", ui::Answer::Yes);
}

void TFrmBuscaPedidos::ExportaPedidoClick()
{
    if (!HaySeleccion() || !ConfirmaReexporta())
        return;
    const bool permitido = TieneDerecho(gUsuario, 632);
    ActualizaPanelUsuario();
    if (!permitido)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DMComun->RecargaGenerales();
    gCancelaProceso = false;
    data::DataSet& d = *DMPedidos->DataPedidoMaestro;
    const QString fecha = d.FieldByName("fecha_hora_pedido").AsDateTime().toString("dd/MM/yyyy");
    const bool ok = ExportaPedidos(fecha, fecha, SucursalSeleccionada(), IdSeleccionado(), true,
                                   false, AgregaExporta, ExcelExporta);
    if (ok) {
        d.Edit();
        Fija(d, "exportado", QStringLiteral("S"));
        if (!d.Post())
            MuestraAviso(false, true, d.LastError());
    }
    QApplication::restoreOverrideCursor();
}

void TFrmBuscaPedidos::ImportaPedidoClick()
{
    const bool permitido = TieneDerecho(gUsuario, 633);
    ActualizaPanelUsuario();
    if (!permitido)
        return;
    const QString archivo = PideArchivoImportar(
        this, {"Excel (*.xls *.xlsx)", "Texto (*.txt)", "DOS (PXE*.*)"}, "Pedidos*.xls");
    if (archivo.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DMComun->RecargaGenerales();
    ImportaPedidos(archivo, false);
    QApplication::restoreOverrideCursor();
}

void TFrmBuscaPedidos::ExportarFarmaciasClick()
{
    if (!HaySeleccion())
        return;
    data::DataSet& d = *DMPedidos->DataPedidoMaestro;
    // a row is marked exported only when its file got a line
    auto marca = [&d] {
        d.Edit();
        Fija(d, "exportado", QStringLiteral("S"));
        if (!d.Post())
            MuestraAviso(false, true, d.LastError());
    };
    QList<int> filas;
    for (const QModelIndex& i : GridPedidos->selectionModel()->selectedRows())
        filas << i.row();
    std::sort(filas.begin(), filas.end());
    if (filas.size() > 1) {
        const bool permitido = TieneDerecho(gUsuario, 632);
        ActualizaPanelUsuario();
        if (!permitido)
            return;
        QList<data::DataSet::Bookmark> marcas;
        for (int f : filas) {
            d.SetRecNo(f + 1);
            marcas << d.GetBookmark();
        }
        TfrmExportaMayoristas forma(this);
        forma.setWindowTitle(U("Exportación de Pedidos a Mayoristas Farmaceúticos "));
        forma.VariosPedidos = true;
        QString anterior;
        for (data::DataSet::Bookmark m : marcas) {
            if (!d.GotoBookmark(m) || !ConfirmaReexporta())
                continue;
            forma.IdPedido = IdSeleccionado();
            forma.Provedor = Txt(d, "cod_provedor").trimmed();
            forma.Sucursal = SucursalSeleccionada();
            if (forma.GeneraArchivo(!anterior.isEmpty() && forma.Provedor == anterior) > 0)
                marca();
            anterior = forma.Provedor;
        }
        ui::RunModal(forma);
        return;
    }
    if (!ConfirmaReexporta())
        return;
    if (ExportaPedidoMayorista(IdSeleccionado(), Txt(d, "cod_provedor").trimmed(), SucursalSeleccionada()) > 0)
        marca();
}

void TFrmBuscaPedidos::ImportarFarmaciasClick()
{
    if (!BuscaImportacionFarmacias(QString(), QString(), QStringLiteral("EXPORTA PEDIDOS"))) {
        MuestraAviso(false, false, QStringLiteral("No hay provedores de farmacias definidos"));
        return;
    }
    AbreFormaCatalogo(QStringLiteral("frmImportaFarmacias"));
}

void TFrmBuscaPedidos::AjustaClick()
{
    if (!HaySeleccion())
        return;
    data::DataSet& d = *DMPedidos->DataPedidoMaestro;
    const int id = IdSeleccionado();
    const QString sucursal = SucursalSeleccionada();
    const QString tipo = Txt(d, "cod_movimiento").trimmed();
    if (Txt(d, "estatus").trimmed() != QLatin1String("C")) {
        MuestraAviso(false, false, QStringLiteral("Este proceso solo aplica para pedidos cerrados"));
        return;
    }
    if (!BuscaTipoMovimiento(tipo)) {
        MuestraAviso(false, false, "Codigo de Movimiento " + tipo + " no existente");
        return;
    }
    if (DMComun->DataTipoMov->FieldByName("tipo_movim").AsString().trimmed() != QLatin1String("E")) {
        MuestraAviso(false, false,
                     QStringLiteral("Este proceso solo aplica para pedidos de entrada al inventario"));
        return;
    }
    const int idMovimiento = Ent(d, "id_movimiento");
    const QDateTime anterior = d.FieldByName("fecha_hora_pedido").AsDateTime();
    QDateTime limite;
    DMComun->FechaHoraServidor(limite);
    QDateTime fecha = anterior;
    QString codigo;
    bool costo = false, existencias = false;
    if (!PideDatosAjustePedido(id, codigo, fecha, costo, existencias, limite))
        return;
    if (!costo && !existencias)
        return;
    const QString formato = QStringLiteral("dd mmm yyyy hh:mm");
    const QString pregunta =
        "Ajustar" + QString(existencias ? " Existencias " : "") + (existencias && costo ? "y" : "") +
        (costo ? " Costo Promedio " : "") + "del pedido " + QString::number(id) + "\r\n" + " del  " +
        FormateaFechaHora(formato, anterior) + "  al  " + FormateaFechaHora(formato, fecha) + " ? ";
    if (!PreguntaSN(0, pregunta, ui::Answer::Yes))
        return;
    gDatosAuditoria = "Pedido " + QString::number(id) + " del " +
                      FormateaFechaHora(QStringLiteral("dd mmm yyyy"), anterior) + " al " +
                      FormateaFechaHora(QStringLiteral("dd mmm yyyy"), fecha);
    const bool permitido = PideAutorizacion(418);
    ActualizaPanelUsuario();
    if (!permitido)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    DMPedidos->AjustaPedidoCerrado(
        id, sucursal, idMovimiento, anterior, fecha, codigo, existencias, costo,
        [this](const QString& articulo, int i, int n) {
            StatusBar1->showMessage("Ajustando Articulo " + articulo + "  " + QString::number(i) +
                                    " de " + QString::number(n));
            QCoreApplication::processEvents();
        },
        error);
    QApplication::restoreOverrideCursor();
    StatusBar1->showMessage(StatusBar1->currentMessage() + "  Proceso Terminado.");
    if (!error.isEmpty())
        MuestraAviso(false, true, error);
    else
        CargaPedidos();
}

// --- keys and closing -------------------------------------------------------------------------

bool TFrmBuscaPedidos::TeclaForma(QKeyEvent*)
{
    return false;
}

bool TFrmBuscaPedidos::TeclaBuscar(QKeyEvent* k)
{
    const bool atras = k->modifiers() & Qt::ShiftModifier;
    switch (k->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!edtBuscar->text().trimmed().isEmpty() && k->key() != Qt::Key_Backtab && !atras) {
            EditarClick();
            return true;
        }
        atras || k->key() == Qt::Key_Backtab ? focusPreviousChild() : focusNextChild();
        return true;
    default:
        return TFrmBusquedaBase::TeclaBuscar(k);
    }
}

bool TFrmBuscaPedidos::TeclaRejilla(QKeyEvent* k)
{
    switch (k->key()) {
    case Qt::Key_Tab:
        focusNextChild();
        return true;
    case Qt::Key_Backtab:
        focusPreviousChild();
        return true;
    case Qt::Key_Delete:
        EliminarClick();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EditarClick();
        return true;
    default:
        return TFrmBusquedaBase::TeclaRejilla(k);
    }
}

void TFrmBuscaPedidos::DobleClicRejilla()
{
    EditarClick();
}

bool TFrmBuscaPedidos::EventoControl(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w)
        return false;
    QWidget* control = nullptr;
    for (QWidget* c : std::initializer_list<QWidget*>{cmbEstatus, DTPDesde, DTPHasta, cmbTipoMov,
                                                      cmbSucursal})
        // the base class filters events before this dialog has built its controls
        if (c && (w == c || c->isAncestorOf(w)))
            control = c;
    if (!control)
        return false;
    if (event->type() == QEvent::FocusIn && StatusBar1)
        StatusBar1->showMessage(U(kAyudaControles));
    if (event->type() == QEvent::FocusOut && EsSalida(event) && w == control) {
        if (StatusBar1)
            StatusBar1->clearMessage();
        CargaPedidos();
    }
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Tab ||
            k->key() == Qt::Key_Backtab) {
            (k->modifiers() & Qt::ShiftModifier) || k->key() == Qt::Key_Backtab ? focusPreviousChild()
                                                                                  : focusNextChild();
            return true;
        }
        if (k->key() == Qt::Key_F2) {
            MueveColumnaBusqueda(k->modifiers() & Qt::ShiftModifier ? -1 : 1);
            return true;
        }
    }
    return false;
}

void TFrmBuscaPedidos::done(int resultado)
{
    TFrmBusquedaBase::done(resultado);
    if (auto* marco = qobject_cast<QMdiSubWindow*>(parentWidget()))
        marco->close();
    else if (testAttribute(Qt::WA_DeleteOnClose))
        deleteLater();
}
