#include "exchange/CvnBuscaMovimientos.h"

#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "core/datamodule/CvnCamposCalculados.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaImpresora.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/printing/CvnPiezasListado.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnEspera.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsFechas.h"
#include "exchange/CvnExporta.h"
#include "exchange/CvnTiposExporta.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/files/Capitals.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"

namespace {

// A grid's titles in the search colours: every title sky blue, the search
// column's yellow (none in the lines and cash-cut grids).
class TModeloTitulos final : public data::DataSetModel {
public:
    using data::DataSetModel::DataSetModel;
    int columnaBusqueda = -1;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol) const override
    {
        if (orientacion == Qt::Horizontal && rol == Qt::BackgroundRole && seccion >= 0)
            return QBrush(seccion == columnaBusqueda ? kColorColumnaBusqueda : kColorTituloBusqueda);
        return data::DataSetModel::headerData(seccion, orientacion, rol);
    }
    void Marca(int columna)
    {
        columnaBusqueda = columna;
        if (columnCount() > 0)
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }
};

} // namespace

namespace {

// The movement grid's columns, in their order; the search column is an index here.
struct TColumna {
    const char* campo;
    const char* titulo;
    const char* mascara;
};
const TColumna kColumnas[] = {
    {"id_movimiento", "Id. Movimiento", ""},
    {"sucursal", "Sucursal", ""},
    {"fecha_hora_movim", "Fecha Movim.", "dd MMM yyyy hh:mm:ss"},
    {"cod_movimiento", "Tipo Mov.", ""},
    {"num_documento", "Num.Docto.", ""},
    {"num_factura", "Num.Factura", ""},
    {"num_pedido", "Num.Pedido", ""},
    {"cod_provedor", "Proveedor", ""},
    {"sucursal_origen", "Origen", ""},
    {"sucursal_destino", "Destino", ""},
    {"total_movimiento", "Total Movimiento", "#,##0.00"},
    {"total_iva", "Total IVA", "#,##0.00"},
    {"total_ieps", "Total IEPS", "#,##0.00"},
    {"tipo_cambio", "Tipo Cambio", "#,##0.000"},
    {"moneda", "Moneda", ""},
    {"descuento_fin_venta", "Descuento", "#,##0.00"},
    {"bonifica_fin_venta", "Bonificación", "#,##0.00"},
    {"num_cliente", "Num.Cliente", ""},
    {"sucursal_cliente", "Suc. Cliente", ""},
    {"NombreCliente", "Nombre Cliente", ""},
    {"cajero_corte", "Usuario", ""},
    {"NombreUsuario", "Nombre Usuario", ""},
    {"cod_vendedor", "Vendedor", ""},
    {"serie_factura", "Serie Factura", ""},
    {"fecha_hora_factura", "Fecha Factura", "dd MMM yyyy hh:mm:ss"},
    {"num_factura_fin", "Num.Factura Fin", ""},
    {"concepto_factura", "Concepto Factura", ""},
    {"observaciones_factura", "Observaciones Factura", ""},
    {"caja_movim", "Caja", ""},
    {"tipo_opera", "Opera", ""},
    {"folio_corte", "Folio Corte", ""},
    {"fecha_hora_corte", "Fecha Corte", "dd MMM yyyy hh:mm:ss"},
};
constexpr int kUltima = int(std::size(kColumnas)) - 1;

bool EsFecha(const QString& campo) { return campo.startsWith(QLatin1String("fecha")); }

QString Palabra(const QString& texto) { return texto.trimmed().section(QLatin1Char(' '), 0, 0); }

QString Rango(const TFiltroMovimientos& f, const QString& alias)
{
    return " where " + alias + "fecha_hora_movim>=" + data::Quote(QDateTime(f.desde, QTime(0, 0))) + " and " + alias +
           "fecha_hora_movim<" + data::Quote(f.hasta.addDays(1)) +
           (f.tipo.isEmpty() ? QString() : " and " + alias + "cod_movimiento= " + data::Quote(f.tipo)) +
           (f.sucursal.isEmpty() ? QString() : " and " + alias + "sucursal= " + data::Quote(f.sucursal));
}

} // namespace

QString CondicionBuscaMovimientos(data::Kind tipo, const TFiltroMovimientos& f, const QString& alias)
{
    const QString texto = f.buscar.trimmed();
    if (texto.isEmpty() || !data::IsIdentifier(f.columna))
        return {};
    const QString columna = alias + f.columna;
    const QString expresion = f.columnaFecha ? data::dialect::DateOfColumn(tipo, columna) : columna;
    return " and " + expresion + " like " + data::Quote("%" + texto + "%");
}

QString SentenciaMovimientos(data::Kind tipo, const TFiltroMovimientos& f, const QString& orden)
{
    return data::dialect::DatePrefix(tipo) + " select * from movimientos_maestro mm" + Rango(f, QString()) +
           CondicionBuscaMovimientos(tipo, f) + (orden.isEmpty() ? QStringLiteral(" order by mm.id_movimiento,mm.sucursal") : orden);
}

QString SentenciaReporteMovimientos(data::Kind tipo, const TFiltroMovimientos& f)
{
    return data::dialect::DatePrefix(tipo) +
           " select * from movimientos_maestro mm, movimientos_detalle md, articulos_maestro am"
           " where mm.id_movimiento=md.id_movimiento and mm.sucursal=md.sucursal and md.codigo_articulo=am.cod_articulo" +
           Rango(f, QStringLiteral("mm.")).replace(QLatin1String(" where "), QLatin1String(" and ")) +
           CondicionBuscaMovimientos(tipo, f, QStringLiteral("mm.")) + " order by mm.id_movimiento,mm.sucursal";
}

QString SentenciaLineasMovimiento(int idMovimiento, const QString& sucursal)
{
    // the cancelling lines of the movement's own branch, not another branch's
    // movement that happens to carry the same number
    return "select * from movimientos_detalle WHERE (id_movimiento= " + data::QuoteAsText(idMovimiento) +
           " or id_movim_cancela= " + data::QuoteAsText(idMovimiento) + ") and sucursal= " + data::Quote(sucursal) +
           " order by id_movimiento";
}

TFrmBuscaMovimientos::TFrmBuscaMovimientos(QWidget* owner) : QWidget(owner)
{
    setObjectName("FrmBuscaMovimientos");
    setWindowTitle(QStringLiteral("Consulta de Movimientos"));
    // the status bar runs along the window's whole foot, outside the margins
    // of the controls: its help never reads as one of their labels
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    auto* l = new QVBoxLayout;
    l->setContentsMargins(9, 9, 9, 6);
    l->setSpacing(6);
    raiz->addLayout(l, 1);
    auto* arriba = new QGridLayout;
    lblBuscar = new QLabel(QStringLiteral("Buscar"));
    edtBuscar = new QLineEdit;
    edtBuscar->setObjectName("edtBuscar");
    edtBuscar->setMaxLength(20);
    edtBuscar->setValidator(new TValidaMayusculas(20, edtBuscar));
    DTPDesde = new QDateEdit;
    DTPDesde->setObjectName("DTPDesde");
    DTPHasta = new QDateEdit;
    DTPHasta->setObjectName("DTPHasta");
    for (QDateEdit* d : {DTPDesde, DTPHasta}) {
        d->setDisplayFormat("dd/MM/yyyy");
        d->setCalendarPopup(true);
    }
    cmbOperacion = new QComboBox;
    cmbOperacion->setObjectName("cmbOperacion");
    cmbSucursal = new QComboBox;
    cmbSucursal->setObjectName("cmbSucursal");
    btnSalir = new QPushButton(QStringLiteral("Esc &Salir"));
    btnSalir->setObjectName("btnSalir");
    btnImprimir = new QPushButton(QStringLiteral("F8 &Imprimir"));
    btnImprimir->setObjectName("btnImprimir");
    // as wide as its longest text: the search box keeps its place whatever column it names
    int anchoBuscar = 0;
    for (const TColumna& col : kColumnas)
        anchoBuscar = std::max(anchoBuscar, lblBuscar->fontMetrics().horizontalAdvance(
                                                "Buscar " + QString::fromUtf8(col.titulo)));
    lblBuscar->setMinimumWidth(anchoBuscar);
    arriba->addWidget(lblBuscar, 0, 0);
    arriba->addWidget(edtBuscar, 1, 0);
    arriba->addWidget(new QLabel(QStringLiteral("Desde")), 0, 1);
    arriba->addWidget(DTPDesde, 1, 1);
    arriba->addWidget(new QLabel(QStringLiteral("Hasta")), 0, 2);
    arriba->addWidget(DTPHasta, 1, 2);
    arriba->addWidget(new QLabel(QStringLiteral("Tipo Movimiento")), 0, 3);
    arriba->addWidget(cmbOperacion, 1, 3);
    arriba->addWidget(new QLabel(QStringLiteral("Sucursal")), 0, 4);
    arriba->addWidget(cmbSucursal, 1, 4);
    arriba->addWidget(btnSalir, 1, 5);
    arriba->addWidget(btnImprimir, 1, 6);
    arriba->setColumnStretch(3, 1);
    arriba->setColumnStretch(4, 1);
    l->addLayout(arriba);
    GridMaestro = new QTableView;
    GridMaestro->setObjectName("GridMaestro");
    GridArticulos = new QTableView;
    GridArticulos->setObjectName("GridArticulos");
    GridPagos = new QTableView;
    GridPagos->setObjectName("GridPagos");
    for (QTableView* g : {GridMaestro, GridArticulos, GridPagos}) {
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->installEventFilter(this);
        g->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
    l->addWidget(GridMaestro, 3);
    l->addWidget(GridArticulos, 2);
    l->addWidget(GridPagos, 1);
    auto* barra = new QStatusBar;
    barra->setObjectName("StatusBar1");
    barra->setSizeGripEnabled(false);
    Panel0 = new QLabel;
    Panel0->setObjectName("Panel0");
    Panel0->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    barra->addWidget(Panel0, 1);
    raiz->addWidget(barra);

    const auto accion = [this](const char* texto, const char* nombre, QKeySequence tecla, auto f) {
        auto* a = new QAction(QString::fromUtf8(texto), this);
        a->setObjectName(nombre);
        a->setShortcut(tecla);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, f);
        addAction(a);
        GridMaestro->addAction(a);
        return a;
    };
    mnuImprimir = accion("Imprimir", "mnuImprimir", QKeySequence(Qt::Key_F8), [this] { Imprime(); });
    mnuExporta1 = accion("Exporta Movimientos 1 Pestaña", "mnuExporta1", QKeySequence(Qt::CTRL | Qt::Key_T),
                         [this] { Exporta(false); });
    mnuExporta2 = accion("Exporta Movimientos 2 Pestañas", "mnuExporta2", QKeySequence(Qt::CTRL | Qt::Key_X),
                         [this] { Exporta(true); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { Imprime(); });
    connect(btnSalir, &QPushButton::clicked, this, [this] { close(); });

    data::Connection* c = DMComun->Conexion0();
    qryMovmaestro = std::make_unique<data::Query>(c);
    qryMovDetalle = std::make_unique<data::Query>(c);
    qryCortes = std::make_unique<data::Query>(c);
    AgregaCalculado(*qryMovmaestro, "NombreCliente", data::FieldType::String, 60);
    AgregaCalculado(*qryMovmaestro, "NombreUsuario", data::FieldType::String, 30);
    qryMovmaestro->OnCalcFields = [](data::DataSet& d) {
        QString nombre;
        if (DMCorvanta && d.FieldByName("num_cliente").AsInteger() > 0)
            DMCorvanta->NombreCliente(d.FieldByName("num_cliente").AsString(), d.FieldByName("sucursal_cliente").AsString(),
                                      nombre);
        d.FieldByName("NombreCliente").SetAsString(nombre);
        nombre.clear();
        if (DMCorvanta)
            DMCorvanta->BuscaNombreUsuario(d.FieldByName("cajero_corte").AsString(), nombre);
        d.FieldByName("NombreUsuario").SetAsString(nombre);
    };
    AgregaCalculado(*qryMovDetalle, "CodigoArticulo", data::FieldType::String, 40);
    AgregaCalculado(*qryMovDetalle, "NombreArticulo", data::FieldType::String, 60);
    qryMovDetalle->OnCalcFields = [](data::DataSet& d) {
        QString llave, nombre;
        DMComun->UneLlaveArticulo(d.FieldByName("codigo_articulo").AsString(), d.FieldByName("cod_atributo1").AsString(),
                                  d.FieldByName("cod_atributo2").AsString(), llave);
        d.FieldByName("CodigoArticulo").SetAsString(llave);
        if (!DMCorvanta || !DMCorvanta->DescripcionArticulo(d.FieldByName("codigo_articulo").AsString(), nombre))
            nombre.clear();
        d.FieldByName("NombreArticulo").SetAsString(nombre);
    };
    qryMovmaestro->AfterScroll = [this](data::DataSet&) { MuestraMovimiento(); };

    dsMaestro = new TModeloTitulos(qryMovmaestro.get(), this);
    QList<data::DataSetModel::Column> columnas;
    for (const TColumna& col : kColumnas)
        columnas.append({col.campo, QString::fromUtf8(col.titulo), 0, col.mascara});
    // every title shows whole ("num_documento", not "um_document")
    const auto anchos = [](QList<data::DataSetModel::Column>& lista) {
        for (data::DataSetModel::Column& c : lista)
            if (c.width == 0)
                c.width = int(qMax(c.title.size(), c.format.size()));
    };
    anchos(columnas);
    dsMaestro->SetColumns(columnas);
    dsMaestro->AttachView(GridMaestro);
    DMComun->CargaGenerales();
    const QString cantidad =
        DMComun->DataGenerales->FieldByName("hay_articulos_usan_bascula").AsString().trimmed() == QLatin1String("S")
            ? gFormatoCantidad
            : gFormatoEntero;
    dsDetalle = new TModeloTitulos(qryMovDetalle.get(), this);
    QList<data::DataSetModel::Column> lineas = {
        {"id_movimiento", "Id. Movimiento"}, {"id_movim_cancela", "Id. Cancela"},
        {"CodigoArticulo", "Código Artículo"}, {"NombreArticulo", "Descripción"},
        {"cantidad", "Cantidad", 0, cantidad}, {"precio", "Precio", 0, "#,##0.00"},
        {"total_neto", "Total Neto", 0, "#,##0.00"}, {"ptje_descuento", "%Desc.1", 0, "#,##0.00"},
        {"bonificacion", "Bonificación", 0, "#,##0.00"}, {"ptje_descuento2", "%Desc.2", 0, "#,##0.00"},
        {"valor_descuentos", "Descuentos", 0, "#,##0.00"}, {"valor_iva", "IVA", 0, "#,##0.00"},
        {"valor_ieps", "IEPS", 0, "#,##0.00"}, {"existencia_articulo", "Existencia Artículo", 0, "#,##0.000"},
        {"existencia_atributo", "Existencia Atributo", 0, "#,##0.000"}};
    if (DMComun->DataGenerales->FieldByName("muestra_costos_inventario").AsString().trimmed() == QLatin1String("S"))
        lineas += QList<data::DataSetModel::Column>{{"costo_promedio", "Costo Promedio", 0, "#,##0.00"},
                                                   {"costo_ultima_entrada", "Ultimo Costo", 0, "#,##0.00"}};
    lineas += QList<data::DataSetModel::Column>{
        {"cod_vendedor1", "Vendedor 1"}, {"cod_vendedor2", "Vendedor 2"},
        {"cantidad_sin_cargo", "Sin Cargo", 0, "#,##0.00"}, {"cuantos_gratis", "Gratis", 0, "#,##0.00"},
        {"puntos", "Puntos", 0, "#,##0"}, {"motivo_cancela", "Motivo Cancela"}, {"observaciones", "Observaciones"}};
    anchos(lineas);
    dsDetalle->SetColumns(lineas);
    dsDetalle->AttachView(GridArticulos);
    dsCortes = new TModeloTitulos(qryCortes.get(), this);
    QList<data::DataSetModel::Column> pagos = {
        {"id_movimiento", "Id. Movimiento"}, {"folio_movimiento", "Folio Venta"},
        {"num_apartado", "Num.Apartado"}, {"importe_pago_pesos", "Importe Pago", 0, "#,##0.00"},
        {"sigla_pago", "Pago"}, {"fecha_hora_movim", "Fecha Movim.", 0, "dd MMM yyyy hh:mm:ss"},
        {"cajero_corte", "Cajero"}, {"folio_corte", "Folio Corte"},
        {"fecha_hora_corte", "Fecha Corte", 0, "dd MMM yyyy hh:mm:ss"}};
    anchos(pagos);
    dsCortes->SetColumns(pagos);
    dsCortes->AttachView(GridPagos);
    connect(GridMaestro->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        direccion_ = direccion_ == QLatin1String(" ASC") ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
        columna_ = c;
        CambiaColumna(0);
    });

    // the type and branch lists
    const data::Kind tipo = c->DatabaseKind();
    QString error;
    data::Query q(c);
    cmbOperacion->addItem(QStringLiteral("     Todos"));
    if (DMComun->AbreConsulta(true, true, q,
                              data::dialect::DatePrefix(tipo) + " select * from movimientos_tipos where (tipo_de_operacion IN (" +
                                  data::QuoteList({"V", "M", "A", "T"}) + ")) order by codigo_movimiento",
                              error))
        for (q.First(); !q.Eof(); q.Next())
            cmbOperacion->addItem(q.FieldByName("codigo_movimiento").AsString().trimmed().leftJustified(5, QLatin1Char(' ')) +
                                  q.FieldByName("descripcion").AsString().trimmed());
    if (DMComun->AbreConsulta(true, true, q, data::dialect::DatePrefix(tipo) + " select * from sucursales order by id_sucursal",
                              error))
        for (q.First(); !q.Eof(); q.Next())
            cmbSucursal->addItem(q.FieldByName("id_sucursal").AsString().trimmed().leftJustified(4, QLatin1Char(' ')) +
                                 q.FieldByName("nombre").AsString().trimmed());
    cmbSucursal->addItem(QStringLiteral("    Todas"));
    for (int i = 0; i < cmbSucursal->count(); ++i)
        if (Palabra(cmbSucursal->itemText(i)) == gSucursal.trimmed())
            cmbSucursal->setCurrentIndex(i);
    for (QWidget* w : {static_cast<QWidget*>(edtBuscar), static_cast<QWidget*>(DTPDesde), static_cast<QWidget*>(DTPHasta),
                       static_cast<QWidget*>(cmbOperacion), static_cast<QWidget*>(cmbSucursal)})
        w->installEventFilter(this);
    connect(edtBuscar, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = edtBuscar->cursorPosition();
        edtBuscar->setText(files::UpperInCodePage(t));
        edtBuscar->setCursorPosition(pos);
        if (GridMaestro->hasFocus())
            return;
        const TFiltroMovimientos f = Filtro();
        const QString expresion =
            f.columnaFecha ? data::dialect::DateOfColumn(DMComun->Conexion0()->DatabaseKind(), f.columna) : f.columna;
        orden_ = " order by " + expresion;
        CargaMovimientos();
    });
    DTPDesde->setDate(HoyReloj());
    DTPHasta->setDate(HoyReloj());
    CargaMovimientos();
    MarcaColumna();
    edtBuscar->clear();
    edtBuscar->setFocus();
    resize(980, 620);
}

TFrmBuscaMovimientos::~TFrmBuscaMovimientos()
{
    for (QTableView* g : {GridMaestro, GridArticulos, GridPagos}) {
        g->removeEventFilter(this);
        g->setModel(nullptr);
    }
    for (QWidget* w : {static_cast<QWidget*>(edtBuscar), static_cast<QWidget*>(DTPDesde), static_cast<QWidget*>(DTPHasta),
                       static_cast<QWidget*>(cmbOperacion), static_cast<QWidget*>(cmbSucursal)})
        w->removeEventFilter(this);
    qryMovmaestro->AfterScroll = {};
}

TFiltroMovimientos TFrmBuscaMovimientos::Filtro() const
{
    TFiltroMovimientos f;
    f.desde = DTPDesde->date();
    f.hasta = DTPHasta->date();
    f.tipo = Palabra(cmbOperacion->currentText());
    if (f.tipo == QLatin1String("Todos"))
        f.tipo.clear();
    f.sucursal = Palabra(cmbSucursal->currentText());
    if (f.sucursal == QLatin1String("Todas"))
        f.sucursal.clear();
    QString campo = QString::fromLatin1(kColumnas[columna_].campo);
    // the calculated names search by the column they come from
    if (campo == QLatin1String("NombreCliente") || campo == QLatin1String("NombreUsuario"))
        campo = QString::fromLatin1(kColumnas[columna_ - 1].campo);
    f.columna = campo;
    f.columnaFecha = EsFecha(campo);
    f.buscar = edtBuscar->text();
    return f;
}

void TFrmBuscaMovimientos::CargaMovimientos()
{
    TCursorEspera espera;
    QString error;
    DMComun->AbreConsulta(true, true, *qryMovmaestro,
                          SentenciaMovimientos(DMComun->Conexion0()->DatabaseKind(), Filtro(), orden_ + direccion_), error);
    const bool hay = qryMovmaestro->Active() && !qryMovmaestro->IsEmpty();
    for (QAction* a : {mnuImprimir, mnuExporta1, mnuExporta2})
        a->setEnabled(hay);
    btnImprimir->setEnabled(hay);
    MuestraMovimiento();
    MarcaColumna();
}

void TFrmBuscaMovimientos::MarcaColumna()
{
    // the column as its title reads, not the field behind it
    lblBuscar->setText("Buscar " + QString::fromUtf8(kColumnas[columna_].titulo));
    static_cast<TModeloTitulos*>(dsMaestro)->Marca(columna_);
    if (GridMaestro->model() && GridMaestro->currentIndex().isValid())
        GridMaestro->setCurrentIndex(GridMaestro->model()->index(GridMaestro->currentIndex().row(), columna_));
}

void TFrmBuscaMovimientos::CambiaColumna(int paso)
{
    columna_ += paso;
    if (columna_ > kUltima)
        columna_ = 0;
    if (columna_ < 0)
        columna_ = kUltima;
    const QString campo = Filtro().columna;
    if (qryMovmaestro->Active() && !qryMovmaestro->SetSort(campo + direccion_))
        MuestraAviso(false, false, qryMovmaestro->LastError());
    MarcaColumna();
}

void TFrmBuscaMovimientos::MuestraMovimiento()
{
    if (!qryMovmaestro->Active() || qryMovmaestro->IsEmpty()) {
        qryMovDetalle->Close();
        qryCortes->Close();
        return;
    }
    TCursorEspera espera;
    data::DataSet& m = *qryMovmaestro;
    const int id = m.FieldByName("id_movimiento").AsInteger();
    const QString sucursal = m.FieldByName("sucursal").AsString().trimmed();
    QString error;
    DMComun->AbreConsulta(false, false, *qryMovDetalle, SentenciaLineasMovimiento(id, sucursal), error);
    DMComun->AbreConsulta(false, false, *qryCortes,
                          data::dialect::DatePrefix(DMComun->Conexion0()->DatabaseKind()) +
                              " select * from cortes_detalle WHERE id_movimiento= " + data::QuoteAsText(id) +
                              " and sucursal= " + data::Quote(sucursal) + " and fecha_hora_corte=" +
                              data::Quote(m.FieldByName("fecha_hora_corte").AsDateTime()) + " and folio_corte= " +
                              data::Quote(m.FieldByName("folio_corte").AsString()) + " and cajero_corte= " +
                              data::Quote(m.FieldByName("cajero_corte").AsString()) + " order by id_movimiento",
                          error);
}

void TFrmBuscaMovimientos::Imprime()
{
    data::Query q(DMComun->Conexion0());
    QString error;
    {
        TCursorEspera espera;
        if (!DMComun->AbreConsulta(true, true, q, SentenciaReporteMovimientos(DMComun->Conexion0()->DatabaseKind(), Filtro()),
                                   error))
            return;
    }
    if (q.IsEmpty()) {
        MuestraAviso(false, false, QStringLiteral("No hay movimientos a reportar"));
        return;
    }
    report::Report r;
    r.title = QStringLiteral("Listado de movimientos");
    r.page.orientation = report::Orientation::Landscape;
    const bool costos =
        DMComun->DataGenerales->FieldByName("muestra_costos_inventario").AsString().trimmed() == QLatin1String("S");
    const auto etiqueta = [](report::Band& b, double x, double y, double w, const QString& t, bool negrita = false) {
        report::Item i;
        i.text = t;
        i.left = x;
        i.top = y;
        i.width = w;
        i.font.pointSize = 8;
        i.font.bold = negrita;
        b.Add(i);
    };
    const auto campo = [](report::Band& b, double x, double w, const QString& f, const QString& mascara = {},
                          report::ItemKind k = report::ItemKind::Field) -> report::Item& {
        report::Item i;
        i.kind = k;
        i.field = f;
        i.left = x;
        i.width = w;
        i.mask = mascara;
        i.font.pointSize = 8;
        if (!mascara.isEmpty())
            i.align = report::Align::Right;
        return b.Add(i);
    };
    // a quantity with a fraction shows it; a whole one shows none
    const auto mascaraCantidad = [](double cantidad) {
        return qAbs(cantidad - double(qRound64(cantidad))) > 1e-9 ? gFormatoCantidad : gFormatoEntero;
    };
    report::Band& titulo = r.AddBand(report::BandKind::Title, 80);
    LogoEmpresa(titulo, 150, 70);
    if (!titulo.items.empty() && titulo.items.back().kind == report::ItemKind::Image)
        titulo.items.back().left = 800;
    etiqueta(titulo, 0, 0, 600, gNombreEmpresa, true);
    etiqueta(titulo, 0, 18, 400, QStringLiteral("Listado de movimientos"), true);
    etiqueta(titulo, 0, 36, 600,
             "Del: " + FormateaFechaHora(QStringLiteral("dd mmm yyyy"), QDateTime(DTPDesde->date(), QTime())) +
                 " Al: " + FormateaFechaHora(QStringLiteral("dd mmm yyyy"), QDateTime(DTPHasta->date(), QTime())));
    etiqueta(titulo, 0, 54, 400, "Tipo Movimiento: " + cmbOperacion->currentText());
    etiqueta(titulo, 400, 54, 400, "Sucursal: " + cmbSucursal->currentText());
    report::Band& columnas = r.AddBand(report::BandKind::ColumnHeader, 18);
    const QStringList titulos = {"Código Artículo", "Descripción", "Cantidad", "Precio Unitario", "Total Neto",
                                 "Ultimo Costo"};
    const double xs[] = {0, 130, 420, 500, 580, 680};
    for (int i = 0; i < titulos.size(); ++i)
        etiqueta(columnas, xs[i], 0, 90, titulos[i], true);
    // a movement is its number in its branch: the same number in two
    // branches is two movements, each with its own heading and sums
    r.SetGroup(0, [](const report::DataSource& s) -> QVariant {
        return s.Value("id_movimiento").toString().trimmed() + "|" + s.Value("sucursal").toString().trimmed();
    });
    report::Band& grupo = r.AddBand(report::BandKind::GroupHeader, 18, "grupo", 0);
    report::Item g;
    g.font.pointSize = 8;
    g.font.bold = true;
    g.width = 950;
    g.kind = report::ItemKind::Field;
    g.expression = [](const report::DataSource& s) -> QVariant {
        const auto v = [&s](const char* c) { return s.Value(QString::fromLatin1(c)).toString().trimmed(); };
        QString usuario;
        if (DMCorvanta)
            DMCorvanta->BuscaNombreUsuario(v("cajero_corte"), usuario);
        return "Id. Movimiento " + v("id_movimiento") + "  TipoMov. " + v("cod_movimiento") + "  Fecha Movim. " +
               s.Value("fecha_hora_movim").toDateTime().toString("dd/MM/yyyy hh:mm:ss") + "  Num.Docto. " +
               v("num_documento") + "  Num.Pedido " + v("num_pedido") + "  Suc. " + v("sucursal") + "  Orig. " +
               v("sucursal_origen") + "  Dest. " + v("sucursal_destino") + "  Prove. " + v("cod_provedor") +
               "  Num.Factura " + v("num_factura") + "  Num.Cliente " + v("num_cliente") + "  Usuario: " +
               v("cajero_corte") + " " + usuario;
    };
    grupo.Add(g);
    report::Band& detalle = r.AddBand(report::BandKind::Detail, 14);
    report::Item codigo;
    codigo.kind = report::ItemKind::Field;
    codigo.width = 125;
    codigo.font.pointSize = 8;
    codigo.expression = [](const report::DataSource& s) -> QVariant {
        QString llave;
        DMComun->UneLlaveArticulo(s.Value("codigo_articulo").toString(), s.Value("cod_atributo1").toString(),
                                  s.Value("cod_atributo2").toString(), llave);
        if (DMComun->EsPerfil034() && DMCorvanta) {
            QString barras;
            if (DMCorvanta->CodigoBarrasArticulo(s.Value("codigo_articulo").toString(), barras) && !barras.trimmed().isEmpty())
                llave = barras.trimmed();
        }
        return llave;
    };
    detalle.Add(codigo);
    detalle.beforePrint = [mascaraCantidad](report::PrintContext& p) {
        if (p.band.items.front().expression && p.source &&
            p.band.items.front().expression(*p.source).toString().size() > 19)
            p.band.items.front().font.pointSize = 6;
        if (report::Item* cantidad = p.Item(QStringLiteral("cantidad")); cantidad && p.source)
            cantidad->mask = mascaraCantidad(p.Value(QStringLiteral("cantidad")).toDouble());
    };
    campo(detalle, 130, 285, "descripcion_larga");
    campo(detalle, 420, 70, "cantidad", gFormatoCantidad).name = QStringLiteral("cantidad");
    campo(detalle, 500, 70, "precio", "#,##0.00");
    campo(detalle, 580, 90, "total_neto", "##,###,##0.00");
    if (costos)
        campo(detalle, 680, 70, "costo_ultima_entrada", gFormatoImporte);
    // the quantity sums take the mask of their own value: a whole last line
    // never hides the fraction of a sum
    const auto mascaraSuma = [mascaraCantidad](const QString& nombre) {
        return [mascaraCantidad, nombre](report::PrintContext& p) {
            if (report::Item* suma = p.Item(nombre))
                suma->mask = mascaraCantidad(p.SumValue(nombre));
        };
    };
    report::Band& pie = r.AddBand(report::BandKind::GroupFooter, 16, "pie", 0);
    campo(pie, 420, 70, "cantidad", gFormatoEntero, report::ItemKind::Sum).name = QStringLiteral("sumaCantidad");
    campo(pie, 580, 90, "total_neto", "#,##0.00", report::ItemKind::Sum);
    pie.beforePrint = mascaraSuma(QStringLiteral("sumaCantidad"));
    report::Band& resumen = r.AddBand(report::BandKind::Summary, 18);
    etiqueta(resumen, 300, 0, 110, QStringLiteral("TOTAL GENERAL"), true);
    campo(resumen, 420, 70, "cantidad", gFormatoEntero, report::ItemKind::Sum).name = QStringLiteral("totalCantidad");
    campo(resumen, 580, 90, "total_neto", "#,##0.00", report::ItemKind::Sum);
    resumen.beforePrint = mascaraSuma(QStringLiteral("totalCantidad"));
    report::Band& hoja = r.AddBand(report::BandKind::PageFooter, 16);
    report::Item fecha;
    fecha.kind = report::ItemKind::SystemData;
    fecha.system = report::SystemData::DateTime;
    fecha.text = QString::fromUtf8("Fecha emisión:  ");
    fecha.width = 300;
    fecha.font.pointSize = 8;
    hoja.Add(fecha);
    report::Item pagina = fecha;
    pagina.system = report::SystemData::PageNumber;
    pagina.text = QStringLiteral("Hoja:  ");
    pagina.left = 800;
    pagina.width = 150;
    hoja.Add(pagina);
    r.SetClock([] { return AhoraReloj(); });
    report::DataSetSource fuente(q);
    UltimoListado = std::make_shared<report::Document>(r.Run(fuente));
    report::Preview(*UltimoListado, report::ResolvePrinter(ImpresoraDeEstaCaja("impresora_reportes")), this);
}

void TFrmBuscaMovimientos::Exporta(bool dosPestanas)
{
    if (!qryMovmaestro->Active() || qryMovmaestro->IsEmpty() || !TieneDerecho(gUsuario, 630))
        return;
    TCursorEspera espera;
    DMComun->RecargaGenerales();
    gCancelaProceso = false;
    gRegistrosExportados = 0;
    const QString tipo = files::UpperInCodePage(cmbOperacion->currentText().trimmed());
    const QString sucursal = cmbSucursal->currentText().left(3).trimmed();
    const QString sucursalExporta = sucursal.compare(QLatin1String("Tod"), Qt::CaseInsensitive) == 0 ? QString() : sucursal;
    bool ok = false;
    QString archivo;
    if (dosPestanas) {
        ok = ExportaMovimientos(DTPDesde->date().toString("dd/MM/yyyy"), DTPHasta->date().toString("dd/MM/yyyy"), tipo,
                                sucursalExporta, false, true);
        archivo = QLatin1String(exporta::TipoMovimiento("Movimientos").archivo)
                  + (sucursalExporta.isEmpty() ? gSucursal.trimmed() : sucursalExporta);
    } else {
        const QString desde = DTPDesde->date().toString("yyyyMMdd"), hasta = DTPHasta->date().toString("yyyyMMdd");
        ok = ExportaMovimientosInventario(desde, hasta, tipo, sucursalExporta, 0, true);
        archivo = "Movimientos_del_" + desde + "_al_" + hasta;
    }
    // the keys run the exports from the fields too (Ctrl+X typed to cut):
    // the file written is said where it is seen
    archivo = gDirectorioExporta + archivo + ".xlsx";
    Panel0->setText(ok ? "  Movimientos exportados a " + archivo : "  No se exportaron los movimientos a " + archivo);
}

bool TFrmBuscaMovimientos::eventFilter(QObject* objeto, QEvent* evento)
{
    const bool campos = objeto == edtBuscar || objeto == DTPDesde || objeto == DTPHasta || objeto == cmbOperacion ||
                        objeto == cmbSucursal;
    // the focus coming back from another window (a right's question, a
    // list's popup) keeps what the bar says, such as the file just exported
    const bool vuelve = evento->type() == QEvent::FocusIn && !Panel0->text().isEmpty()
                        && (static_cast<QFocusEvent*>(evento)->reason() == Qt::ActiveWindowFocusReason
                            || static_cast<QFocusEvent*>(evento)->reason() == Qt::PopupFocusReason);
    if (evento->type() == QEvent::FocusIn && !vuelve) {
        if (campos)
            Panel0->setText(QString::fromUtf8("  F2 / Shift-F2 Cambia columna búsqueda"));
        else if (objeto == GridMaestro)
            Panel0->setText(QStringLiteral("Esc Salir  "));
        else
            Panel0->clear();
    }
    if (evento->type() == QEvent::FocusOut && (objeto == DTPHasta || objeto == cmbOperacion || objeto == cmbSucursal))
        CargaMovimientos();
    if (evento->type() == QEvent::Wheel && objeto == GridMaestro) {
        const auto* w = static_cast<QWheelEvent*>(evento);
        QKeyEvent k(QEvent::KeyPress, w->angleDelta().y() < 0 ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(GridMaestro, &k);
        return true;
    }
    if (evento->type() != QEvent::KeyPress)
        return QWidget::eventFilter(objeto, evento);
    auto* k = static_cast<QKeyEvent*>(evento);
    if (objeto == edtBuscar) {
        if (k->key() == Qt::Key_Down) {
            GridMaestro->setFocus();
            return true;
        }
        if (k->key() == Qt::Key_F2) {
            CambiaColumna(k->modifiers() & Qt::ShiftModifier ? -1 : 1);
            return true;
        }
    }
    if (k->key() == Qt::Key_Escape) {
        // every field steps back towards "Buscar", where Esc closes
        if (objeto == edtBuscar)
            close();
        else if (objeto == GridArticulos)
            GridMaestro->setFocus();
        else if (objeto == GridPagos)
            GridArticulos->setFocus();
        else
            edtBuscar->setFocus();
        return true;
    }
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        if (campos) {
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void TFrmBuscaMovimientos::keyPressEvent(QKeyEvent* evento)
{
    if (evento->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(evento);
}

void TFrmBuscaMovimientos::closeEvent(QCloseEvent* evento)
{
    // a close (its box, Alt+F4) is taken from "Buscar" or the exit button;
    // from anywhere else it steps back towards "Buscar", as Esc does
    QWidget* foco = focusWidget();
    if (foco && foco != edtBuscar && foco != btnSalir && isAncestorOf(foco)) {
        evento->ignore();
        if (foco == GridArticulos || foco == GridPagos)
            GridMaestro->setFocus();
        else
            edtBuscar->setFocus();
        return;
    }
    gActivaDesplazaMovMaestro = false;
    gCalculaCamposMovMaestro = false;
    qryMovDetalle->Close();
    qryCortes->Close();
    QWidget::closeEvent(evento);
}

void AbreConsultaMovimientos()
{
    // estado: proceso: the one window of its kind while it is open
    static QPointer<TFrmBuscaMovimientos> abierta;
    if (!TieneDerecho(gUsuario, 242))
        return;
    if (!abierta) {
        abierta = new TFrmBuscaMovimientos(QApplication::activeWindow());
        abierta->setWindowFlag(Qt::Window);
        abierta->setAttribute(Qt::WA_DeleteOnClose);
    }
    abierta->show();
    abierta->raise();
    abierta->activateWindow();
}
