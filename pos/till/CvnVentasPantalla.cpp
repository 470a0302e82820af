// The sale window's layout: header, grid, sale panel with its buttons, cuts
// panel, status bar, timers and serial ports, and the article picture.
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSerialPort>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "core/dialogs/CvnColorEncabezado.h"
#include "core/dialogs/CvnColorButton.h"
#include "core/util/CvnTiposFormatos.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/files/Capitals.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/till/CvnVentas.h"
#include "pos/till/CvnVentasInterno.h"

namespace VentanaVentas {

TDelegadoGrid::TDelegadoGrid(QObject* filtro, QObject* parent)
    : QStyledItemDelegate(parent)
    , filtro_(filtro)
{
}

QWidget* TDelegadoGrid::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (editor) {
        editor->installEventFilter(filtro_);
        abiertos_.insert(editor);
    }
    return editor;
}

void TDelegadoGrid::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    abiertos_.remove(editor);
    QStyledItemDelegate::destroyEditor(editor, index);
}

void TDelegadoGrid::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const auto* modelo = qobject_cast<const data::DataSetModel*>(index.model());
    if (!modelo || !DMVenta)
        return;
    const data::DataSet& g = *DMVenta->DataGridVenta;
    auto valor = [&](const char* campo) {
        const data::Field* f = g.FindField(QLatin1String(campo));
        return f ? g.RowValue(index.row(), f->Index()) : QVariant();
    };
    TColoresRenglon r;
    r.idComponente = valor("Id_componente").toInt();
    r.quePromocion = valor("que_promocion").toString();
    r.cuantosXUno = valor("cuantos_x_uno").toInt();
    r.numArticGratis = valor("num_artic_gratis").toInt();
    r.tipoRecuperado = valor("Tipo_recuperado").toString();
    r.folioRecuperado = valor("Folio_recuperado").toInt();
    const QColor color = ColorCeldaVenta(modelo->Columns().value(index.column()).field, r);
    if (color.isValid())
        option->backgroundBrush = color;
}

bool TDelegadoGrid::eventFilter(QObject* editor, QEvent* event)
{
    // Enter is the window's (it writes the cell and moves on): the view's own
    // handling would write the cell once more later, to an editor already
    // gone. Tab too: it checks the line as Enter does (a price or a discount
    // typed asks its right) before the view goes on to the next cell.
    if (event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Tab)
            return false;
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}

void TDelegadoGrid::Confirma(QWidget* editor)
{
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

TEtiquetaNombre::TEtiquetaNombre(QWidget* parent)
    : QLabel(parent)
{
}

QSize TEtiquetaNombre::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

void TEtiquetaNombre::paintEvent(QPaintEvent* event)
{
    const QRect caja = contentsRect();
    const QString completo = text();
    if (fontMetrics().horizontalAdvance(completo) <= caja.width()) {
        setToolTip(QString());
        QLabel::paintEvent(event);
        return;
    }
    setToolTip(completo);
    QPainter p(this);
    style()->drawItemText(&p, caja, alignment().toInt(), palette(), isEnabled(),
                          fontMetrics().elidedText(completo, Qt::ElideRight, caja.width()), foregroundRole());
}

} // namespace VentanaVentas

using namespace VentanaVentas;

namespace {

// The sale panel is taller than the buttons need so that the article picture
// gets a box of its own at the 4:3 shape of most product photos: 224x168
// shows a photo at a size the cashier can tell apart on a 1024x768 screen.
// Fixed, so it has its size before the window is maximised and after.
constexpr int kAltoPanelVenta = 176;
constexpr QSize kCajaImagen(224, 168);
// Five buttons a row leave each one room for its caption in bold beside
// the picture and the figures on a 1024 px screen.
constexpr int kBotonesPorFila = 5;

} // namespace

void TfrmVentas::CreaComponentes()
{
    auto* central = new QWidget(this);
    auto* vertical = new QVBoxLayout(central);
    vertical->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(central);

    // header
    PanelEncabezado = new QWidget(central);
    PanelEncabezado->setObjectName("PanelEncabezado");
    PanelEncabezado->setFixedHeight(62);
    auto* enc = new QHBoxLayout(PanelEncabezado);
    enc->setContentsMargins(2, 2, 2, 2);
    imgLogoEmpresa = new QLabel(PanelEncabezado);
    imgLogoEmpresa->setObjectName("imgLogoEmpresa");
    imgLogoEmpresa->setFixedWidth(170);
    imgLogoEmpresa->installEventFilter(this);
    enc->addWidget(imgLogoEmpresa);
    auto grupo = [&](const char* nombre, const QString& titulo) {
        auto* g = new QGroupBox(titulo, PanelEncabezado);
        g->setObjectName(nombre);
        // the header is 62 px high: the title and the selector must both fit
        (new QHBoxLayout(g))->setContentsMargins(4, 0, 4, 0);
        enc->addWidget(g, 1);
        return g;
    };
    auto etiqueta = [this](const char* nombre, QWidget* padre, bool recortada = false) {
        auto* l = recortada ? new TEtiquetaNombre(padre) : new QLabel(padre);
        l->setObjectName(nombre);
        l->installEventFilter(this);
        padre->layout()->addWidget(l);
        return l;
    };
    grbLeAtiende = grupo("grbLeAtiende", QStringLiteral("Le Atiende"));
    DBNombreCajero = etiqueta("DBNombreCajero", grbLeAtiende, true);
    DBNombreVendedor = etiqueta("DBNombreVendedor", grbLeAtiende, true);
    grbCliente = grupo("grbCliente", QStringLiteral("Cliente"));
    DBNombreCliente = etiqueta("DBNombreCliente", grbCliente, true);
    grbOperacion = grupo("grbOperacion", QStringLiteral("Operación"));
    LblReloj = etiqueta("LblReloj", grbOperacion);
    cmbOperacion = new QComboBox(grbOperacion);
    cmbOperacion->setObjectName("cmbOperacion");
    cmbOperacion->setEditable(true);
    cmbOperacion->setInsertPolicy(QComboBox::NoInsert);
    cmbOperacion->setMinimumWidth(260);
    cmbOperacion->installEventFilter(this);
    // upper case; at most 4 typed characters (a chosen item is longer)
    connect(cmbOperacion->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
        QString s = files::UpperInCodePage(t);
        if (cmbOperacion->findText(s) < 0 && s.size() > 4)
            s = s.left(4);
        if (s != t) {
            const QSignalBlocker b(cmbOperacion->lineEdit());
            cmbOperacion->lineEdit()->setText(s);
        }
    });
    grbOperacion->layout()->addWidget(cmbOperacion);
    vertical->addWidget(PanelEncabezado);

    // grid
    GridVentas = new QTableView(central);
    GridVentas->setObjectName("GridVentas");
    GridVentas->setSelectionMode(QAbstractItemView::ExtendedSelection);
    GridVentas->setSelectionBehavior(QAbstractItemView::SelectItems);
    // F2 is the search, not the cell editor's key
    GridVentas->setEditTriggers(QAbstractItemView::AnyKeyPressed |
                                QAbstractItemView::DoubleClicked);
    GridVentas->setItemDelegate(new TDelegadoGrid(this, GridVentas));
    GridVentas->installEventFilter(this);
    GridVentas->viewport()->installEventFilter(this);
    QFont fuente(QStringLiteral("Arial"));
    fuente.setPixelSize(16);
    fuente.setBold(true);
    GridVentas->setFont(fuente);
    ColoreaEncabezado(GridVentas->horizontalHeader(), QColor(0xA6, 0xCA, 0xF0));
    GridVentas->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GridVentas, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PMenuOpcionesVenta->popup(GridVentas->mapToGlobal(p)); });
    ModeloGridVentas = nullptr;
    if (DMVenta) {
        ModeloGridVentas = new data::DataSetModel(DMVenta->DataGridVenta.get(), this);
        auto columna = [](const char* campo, const QString& titulo, int ancho,
                          const QString& formato = {}, bool soloLectura = false) {
            data::DataSetModel::Column c;
            c.field = QLatin1String(campo);
            c.title = titulo;
            c.width = ancho;
            c.format = formato;
            c.readOnly = soloLectura;
            return c;
        };
        ModeloGridVentas->SetColumns({
            columna("Cantidad", "Cantidad", 8),
            columna("Codigo", QStringLiteral("Código Artículo"), 16),
            columna("DescripcionLarga", QStringLiteral("Descripción"), 36, {}, true),
            columna("Precio", "Precio ", 10, gFormatoImporte),
            columna("Total", "Total ", 10, gFormatoImporte, true),
            columna("Descuento1", "%Des1", 6),
            columna("Bonificacion", "Bonifica", 8, gFormatoImporte),
            columna("Descuento2", "%Des2", 6),
            columna("Observaciones", "Observaciones", 20),
            columna("Num_vendedor1", "Vendedor", 8),
            // the taxes come from the article: the totals read them from the line
            columna("PtjeIva", "%IVA", 6, {}, true),
            columna("PtjeIeps", "%IEPS", 6, {}, true),
            columna("que_promocion", QStringLiteral("Promoción"), 10, {}, true),
            columna("cuantos_x_uno", QStringLiteral("Grátis"), 6, {}, true),
            columna("num_artic_gratis", "Obsequio", 6, {}, true),
            columna("cod_artic_gratis", QStringLiteral("Artículo Obsequio"), 14, {}, true),
            columna("Nombre_artic_gratis", "Nombre Articulo  Obsequio", 24, {}, true),
            columna("Id_movim_recuperado", "Id. Recuperado", 8, {}, true),
        });
        ModeloGridVentas->AttachView(GridVentas);
        // the header's boxes follow the header record
        escuchaVenta_ = Venta().AddListener([this](data::DataChange, int) { ActualizaEncabezado(); });
    }
    vertical->addWidget(GridVentas, 1);

    // sale panel
    PanelAyudaEdicionVenta = new QWidget(central);
    PanelAyudaEdicionVenta->setObjectName("PanelAyudaEdicionVenta");
    PanelAyudaEdicionVenta->setFixedHeight(kAltoPanelVenta);
    auto* ayuda = new QHBoxLayout(PanelAyudaEdicionVenta);
    ayuda->setContentsMargins(4, 4, 4, 4);
    ImagenArticulo = new QLabel(PanelAyudaEdicionVenta);
    ImagenArticulo->setObjectName("ImagenArticulo");
    ImagenArticulo->setAlignment(Qt::AlignCenter);
    ImagenArticulo->setFixedSize(kCajaImagen);
    // hidden, the box keeps its room: the buttons stay where the cashier
    // last saw them as he moves between lines with and without a picture
    QSizePolicy politica = ImagenArticulo->sizePolicy();
    politica.setRetainSizeWhenHidden(true);
    ImagenArticulo->setSizePolicy(politica);
    ImagenArticulo->hide();
    ayuda->addWidget(ImagenArticulo);
    // the two figures one above the other, in the panel's height
    auto* cifras = new QVBoxLayout;
    cifras->setSpacing(2);
    grbNumArticulos = new QGroupBox(QStringLiteral("No. Articulos"), PanelAyudaEdicionVenta);
    grbNumArticulos->setObjectName("grbNumArticulos");
    new QHBoxLayout(grbNumArticulos);
    DBNumArticulos = etiqueta("DBNumArticulos", grbNumArticulos);
    cifras->addWidget(grbNumArticulos);
    grbTotal = new QGroupBox(QStringLiteral("Total"), PanelAyudaEdicionVenta);
    grbTotal->setObjectName("grbTotal");
    new QHBoxLayout(grbTotal);
    DbSubTotal = etiqueta("DbSubTotal", grbTotal);
    cifras->addWidget(grbTotal);
    ayuda->addLayout(cifras);
    // room for large figures, so the boxes keep their width as a sale grows
    DBNumArticulos->setMinimumWidth(DBNumArticulos->fontMetrics().horizontalAdvance(QStringLiteral("99,999.999")));
    DbSubTotal->setMinimumWidth(DbSubTotal->fontMetrics().horizontalAdvance(QStringLiteral("9,999,999.99")));
    for (QLabel* l : {DBNumArticulos, DbSubTotal})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Panel3 = new QWidget(PanelAyudaEdicionVenta);
    Panel3->setObjectName("Panel3");
    auto* botones = new QGridLayout(Panel3);
    botones->setSpacing(2);
    botones->setContentsMargins(0, 0, 0, 0);
    auto boton = [&](const char* nombre, const QString& texto, int fila, int columna) {
        auto* b = new TColorButton(Panel3);
        b->setObjectName(nombre);
        b->setText(texto);
        b->setFocusPolicy(Qt::NoFocus);
        botones->addWidget(b, fila, columna);
        return static_cast<QPushButton*>(b);
    };
    // in reading order, kBotonesPorFila a row
    int posicion = 0;
    auto siguiente = [&](const char* nombre, const QString& texto) {
        const int n = posicion++;
        return boton(nombre, texto, n / kBotonesPorFila, n % kBotonesPorFila);
    };
    BtnF1 = siguiente("BtnF1", "F1 Cortes");
    BtnF2 = siguiente("BtnF2", "F2 Busca");
    BtnF3 = siguiente("BtnF3", "F3 Total");
    BtnF4 = siguiente("BtnF4", "F4 Borrar");
    BtnF5 = siguiente("BtnF5", "F5 Descuento");
    BtnF6 = siguiente("BtnF6", QStringLiteral("F6 Recolección"));
    BtnF7 = siguiente("BtnF7", "F7 Pesar");
    BtnF8 = siguiente("BtnF8", QStringLiteral("F8 Abre cajón"));
    BtnF9 = siguiente("BtnF9", "F9 Recupera");
    BtnF10 = siguiente("BtnF10", "F10 Salir");
    BtnF11 = siguiente("BtnF11", QStringLiteral("F11 Más"));
    BtnF12 = siguiente("BtnF12", "F12 Menos");
    // the exit button takes the focus: closing the window from it is allowed
    BtnF10->setFocusPolicy(Qt::StrongFocus);
    btnRecuperaMostrador = siguiente("btnRecuperaMostrador", "Rec. &Mostrador");
    btnRecuperaOrden = siguiente("btnRecuperaOrden", "Rec. &Ordenes");
    btnRecuperaVentas = siguiente("btnRecuperaVentas", "Rec. &Ventas");
    btnRecuperaCotizacion = siguiente("btnRecuperaCotizacion", QStringLiteral("Rec. Coti&zación"));
    btnCambioDocumentos = siguiente("btnCambioDocumentos", "Doc. x E&fectivo");
    btnAbonoClientes = siguiente("btnAbonoClientes", "A&bono cliente");
    btnSeriesArticulos = siguiente("btnSeriesArticulos", "&Series Articulo");
    btnTipoDeCambio = siguiente("btnTipoDeCambio", "&Tipo Cambio");
    ayuda->addWidget(Panel3, 1);
    vertical->addWidget(PanelAyudaEdicionVenta);

    // cuts panel
    PanelCortes = new QGroupBox(QStringLiteral("Cortes"), central);
    PanelCortes->setObjectName("PanelCortes");
    auto* cortes = new QGridLayout(PanelCortes);
    int n = 0;
    auto botonCorte = [&](const char* nombre, const QString& texto) {
        auto* b = new QPushButton(texto, PanelCortes);
        b->setObjectName(nombre);
        cortes->addWidget(b, n / 5, n % 5);
        ++n;
        return b;
    };
    btnRetiroFondo = botonCorte("btnRetiroFondo", "&Retiro fondo");
    btnAgregaFondo = botonCorte("btnAgregaFondo", "&Agrega fondo");
    btnCortesFinTurno = botonCorte("btnCortesFinTurno", "Corte &Fin turno");
    btnCorteDesglosado = botonCorte("btnCorteDesglosado", "Corte des&Glosado");
    btnReimprimeCortes = botonCorte("btnReimprimeCortes", "rei&Mprime cortes");
    btnCorteFinDia = botonCorte("btnCorteFinDia", QStringLiteral("Corte fi&n día"));
    btnArqueoCaja = botonCorte("btnArqueoCaja", "Ar&queo de caja");
    btnCortesFacturaFinDia = botonCorte("btnCortesFacturaFinDia", QStringLiteral("Fa&ctura fin día"));
    btnCortesFacturaFinMes = botonCorte("btnCortesFacturaFinMes", "Factura fin me&s");
    btnCortesSalir = botonCorte("btnCortesSalir", "Esc Salir");
    btnCortesSalir->setShortcut(QKeySequence(Qt::Key_Escape));
    PanelCortes->hide();
    vertical->addWidget(PanelCortes);

    // status bar
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    for (int i = 0; i < 3; ++i) {
        paneles_[i] = new QLabel(StatusBar1);
        paneles_[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
        if (i == 2)
            paneles_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // widths in the proportion 300 : 300 : 500, whatever the screen
        paneles_[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        StatusBar1->addWidget(paneles_[i], i == 2 ? 5 : 3);
    }
    StatusBar1->installEventFilter(this);
    setStatusBar(StatusBar1);

    // timers
    auto temporizador = [this](const char* nombre, int intervalo, void (TfrmVentas::*h)()) {
        auto* t = new QTimer(this);
        t->setObjectName(nombre);
        t->setInterval(intervalo);
        connect(t, &QTimer::timeout, this, h);
        return t;
    };
    TimerReloj = temporizador("TimerReloj", 1000, &TfrmVentas::TimerRelojTimer);
    TimerCambiosPrecios =
        temporizador("TimerCambiosPrecios", 60000, &TfrmVentas::TimerCambiosPreciosTimer);
    TimerPreciosProgramados =
        temporizador("TimerPreciosProgramados", 60000, &TfrmVentas::TimerPreciosProgramadosTimer);
    TimerImportacion = temporizador("TimerImportacion", 5000, &TfrmVentas::TimerImportacionTimer);

    // serial ports
    ComPortAnyPlaceIBM = new QSerialPort(this);
    ComPortAnyPlaceIBM->setObjectName("ComPortAnyPlaceIBM");
    connect(ComPortAnyPlaceIBM, &QSerialPort::readyRead, this,
            &TfrmVentas::ComPortAnyPlaceIBMReceiveData);
    ComPortBascula = new QSerialPort(this);
    ComPortBascula->setObjectName("ComPortBascula");
}

void TfrmVentas::MuestraImagenArticulo(const QPixmap& foto)
{
    if (foto.isNull()) {
        ImagenArticulo->hide();
        ImagenArticulo->clear();
        return;
    }
    ImagenArticulo->setPixmap(
        foto.scaled(ImagenArticulo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    ImagenArticulo->show();
}
