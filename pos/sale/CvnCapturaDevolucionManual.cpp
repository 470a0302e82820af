#include "pos/sale/CvnCapturaDevolucionManual.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QGroupBox>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>
#include <map>
#include <utility>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaArticulos.h"
#include "core/datamodule/CvnDMOperaTiposMov.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/printing/CvnGeneraImpresion.h"
#include "core/search/CvnBuscaArticulo.h"
#include "core/search/CvnDelegadoTeclas.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "pos/sale/CvnDMVentas.h"

namespace {

data::DataSet& Captura()
{
    return *DMVenta->DataDevolucionManual;
}

double Campo(const char* nombre)
{
    return Captura().FieldByName(QLatin1String(nombre)).AsFloat();
}

QString Texto(const char* nombre)
{
    return Captura().FieldByName(QLatin1String(nombre)).AsString();
}

bool Igual(double a, double b)
{
    return std::fabs(a - b) < 1e-6;
}

// ((price x quantity) less Descuento1 %, less the rebate) less Descuento2 %, to the cent.
double TotalRenglonDevolucion()
{
    return RedondeaMultiplo((Campo("PrecioVenta") * Campo("Cantidad") *
                                 (1 - Campo("Descuento1") / 100) -
                             Campo("Bonifica")) *
                                (1 - Campo("Descuento2") / 100),
                            0.01);
}

// The key of a capture row for its sold line.
QString LlaveRenglon(const QString& codigo, double precio, double d1, double d2, double bonifica)
{
    return codigo + '|' + QString::number(std::fabs(precio), 'f', 6) + '|' +
           QString::number(d1, 'f', 6) + '|' + QString::number(d2, 'f', 6) + '|' +
           QString::number(bonifica, 'f', 6);
}

// A key pressed or a mouse button pressed in the window (a key reaches its
// widget as a shortcut override first, before any cell takes its text).
class TPulsaciones final : public QObject {
public:
    TPulsaciones(QWidget* ventana, std::function<void()> alPulsar)
        : QObject(ventana), ventana_(ventana), alPulsar_(std::move(alPulsar))
    {
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if ((evento->type() == QEvent::ShortcutOverride || evento->type() == QEvent::MouseButtonPress) &&
            objeto->isWidgetType() && static_cast<QWidget*>(objeto)->window() == ventana_)
            alPulsar_();
        return false;
    }

private:
    QWidget* ventana_;
    std::function<void()> alPulsar_;
};

constexpr int kColumnaCodigo = 0;
constexpr int kColumnaCantidad = 1;

// The code of a row whose article was taken is not typed over: a wrong
// article is deleted with its row. A code refused waits to be mended.
class TModeloCaptura final : public data::DataSetModel {
public:
    using data::DataSetModel::DataSetModel;

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = data::DataSetModel::flags(index);
        const data::DataSet* c = GetDataSet();
        if (index.isValid() && index.column() == kColumnaCodigo && c && index.row() < c->RecordCount() &&
            !c->RowValue(index.row(), c->FieldByName("CodigoPrevio").Index()).toString().trimmed().isEmpty())
            f &= ~Qt::ItemIsEditable;
        return f;
    }
};

} // namespace

TfrmCapturaDevolucionManual::TfrmCapturaDevolucionManual(int idMovimiento, QWidget* owner)
    : QDialog(owner ? owner : ui::Parent()), idMovimiento_(idMovimiento)
{
    setObjectName(QStringLiteral("frmCapturaDevolucionManual"));
    setWindowTitle(QStringLiteral("Captura Devolución de Articulos"));
    data::DataSet& c = Captura();
    if (!c.Active())
        c.CreateDataSet();
    // the rows' rule puts a refused quantity back to the most that may be
    // returned: counted, so that the command that posted it stops there
    antesDeGuardar_ = c.BeforePost;
    c.BeforePost = [this](data::DataSet& d) {
        const double antes = d.FieldByName("Cantidad").AsFloat();
        if (antesDeGuardar_)
            antesDeGuardar_(d);
        if (!Igual(antes, d.FieldByName("Cantidad").AsFloat())) {
            ++corregidas_;
            corregidaSinVer_ = true;
        }
    };
    // a key or a click after the quantity was put back: the cashier has seen
    // it (a message's answer is the message's, not this window's)
    qApp->installEventFilter(new TPulsaciones(this, [this] { corregidaSinVer_ = false; }));
    GridEntrega = new QTableView(this);
    GridEntrega->setObjectName(QStringLiteral("GridEntrega"));
    modelo_ = new TModeloCaptura(&c, this);
    modelo_->AddColumn("Codigo", "Código", 20);
    modelo_->AddColumn("Cantidad", "Cantidad", 10, "#,##0.00");
    modelo_->SetColumns([this] {
        QList<data::DataSetModel::Column> cols = modelo_->Columns();
        for (auto [campo, titulo, mascara] :
             std::initializer_list<std::tuple<const char*, const char*, QString>>{
                 {"Nombre", "Descripción", {}},
                 {"PrecioVenta", "Precio Venta", gFormatoMoneda},
                 {"Total", "Total", gFormatoMoneda},
                 {"Descuento1", "%Desc1", {}},
                 {"Bonifica", "Bonifica", gFormatoMoneda},
                 {"Descuento2", "%Desc2", {}}}) {
            data::DataSetModel::Column col;
            col.field = QLatin1String(campo);
            col.title = QString::fromUtf8(titulo);
            col.width = 12;
            col.format = mascara;
            col.readOnly = true;
            cols << col;
        }
        return cols;
    }());
    // the code and the quantity are typed into their cells
    modelo_->SetReadOnly(false);
    modelo_->AttachView(GridEntrega);
    // a cell's text goes into the row before Enter, an arrow, F2 or F10 acts on it
    auto* delegado = new TDelegadoTeclas(GridEntrega);
    // a row left by a click on another one is checked as a key checks it
    delegado->RevisaAlSalir([this](const QModelIndex& celda, const QVariant&) { return ValidaRenglonDejado(celda.row()); });
    GridEntrega->setItemDelegate(delegado);
    // typing opens the cell; F2 is the dialog's search
    GridEntrega->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
    lblTotImporte = new QLabel(this);
    lblTotImporte->setObjectName(QStringLiteral("lblTotImporte"));
    lblTotCantidad = new QLabel(this);
    lblTotCantidad->setObjectName(QStringLiteral("lblTotCantidad"));
    btnBuscar = new QPushButton(QStringLiteral("F2 Buscar"), this);
    btnBuscar->setObjectName(QStringLiteral("btnBuscar"));
    btnBuscar->setAutoDefault(false);
    btnDevolver = new QPushButton(QStringLiteral("F10 Devolver"), this);
    btnDevolver->setObjectName(QStringLiteral("btnDevolver"));
    btnDevolver->setDefault(true);
    btnSalir = new QPushButton(QStringLiteral("Esc Salir"), this);
    btnSalir->setObjectName(QStringLiteral("btnSalir"));
    btnSalir->setAutoDefault(false);

    auto* importe = new QGroupBox(QStringLiteral("Importe Total"), this);
    (new QHBoxLayout(importe))->addWidget(lblTotImporte);
    auto* cantidad = new QGroupBox(QStringLiteral("Cantidad"), this);
    (new QHBoxLayout(cantidad))->addWidget(lblTotCantidad);
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(btnBuscar);
    abajo->addWidget(btnDevolver);
    abajo->addWidget(btnSalir);
    abajo->addStretch();
    abajo->addWidget(cantidad);
    abajo->addWidget(importe);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(GridEntrega, 1);
    todo->addLayout(abajo);
    resize(820, 420);

    auto accion = [this](const QString& texto, QKeySequence tecla, auto&& hace) {
        auto* a = new QAction(texto, this);
        if (!tecla.isEmpty()) {
            a->setShortcut(tecla);
            // from a cell being typed in the key goes through the grid, which
            // keeps the typed value first
            a->setShortcutContext(Qt::WidgetShortcut);
        }
        connect(a, &QAction::triggered, this, hace);
        GridEntrega->addAction(a);
        return a;
    };
    accion(QStringLiteral("Busca artículo"), QKeySequence(Qt::Key_F2),
           [this] { BuscaArticuloRenglon(); });
    mnuGuardar = accion(QStringLiteral("Guardar"), QKeySequence(Qt::Key_F10), [this] { Devolver(); });
    accion(QStringLiteral("&Salir"), QKeySequence(), [this] { Salir(); });
    accion(QStringLiteral("Calculadora"), QKeySequence(), [] { AbreCalculadora(); });
    GridEntrega->setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(btnBuscar, &QPushButton::clicked, this, [this] { BuscaArticuloRenglon(); });
    connect(btnDevolver, &QPushButton::clicked, this, [this] { Devolver(); });
    connect(btnSalir, &QPushButton::clicked, this, [this] { Salir(); });
    GridEntrega->installEventFilter(this);

    teclas_.TeclasExtra = {Qt::Key_F3};
    teclas_.AbajoSinArticuloQuieto = true;
    teclas_.TieneArticulo = [] { return !Texto("Codigo").isEmpty(); };
    teclas_.Guarda = [this] { return ValidaRenglon(); };
    teclas_.Borra = [this] {
        data::DataSet& c = Captura();
        if (!c.IsEmpty())
            c.Delete();
        if (c.IsEmpty()) {
            c.Append();
            c.Post();
        }
        CalculaTotales();
    };
    teclas_.Mueve = [this](int tecla) {
        data::DataSet& c = Captura();
        const int columna = columnaTecla_;
        auto irA = [&](int columnaNueva) {
            GridEntrega->setCurrentIndex(modelo_->index(std::max(0, c.CurrentRow()), columnaNueva));
        };
        const bool ultimo = c.RecNo() >= c.RecordCount();
        // On the last line, with its article and the quantity just typed,
        // the keys that go on open the next line as Enter does: the cursor
        // waits in its code, unless the key goes to the top of the list.
        const bool siguiente = tecla == Qt::Key_Down || tecla == Qt::Key_PageDown ||
                               tecla == Qt::Key_End || tecla == Qt::Key_PageUp ||
                               tecla == Qt::Key_Home;
        if (siguiente && ultimo && columna == kColumnaCantidad && !Texto("CodigoPrevio").isEmpty()) {
            c.Append();
            c.Post();
            if (tecla == Qt::Key_PageUp || tecla == Qt::Key_Home) {
                c.First();
                irA(columna);
            } else {
                irA(kColumnaCodigo);
            }
            return true;
        }
        switch (tecla) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (Texto("CodigoPrevio").isEmpty()) {
                irA(kColumnaCodigo);
            } else if (columna == kColumnaCodigo) {
                irA(kColumnaCantidad);
            } else if (!ultimo) {
                c.Next();
                irA(kColumnaCodigo);
            } else {
                c.Append();
                c.Post();
                irA(kColumnaCodigo);
            }
            break;
        case Qt::Key_Down:
            if (!ultimo)
                c.Next();
            irA(columna);
            break;
        case Qt::Key_Up:
            c.Prior();
            irA(columna);
            break;
        case Qt::Key_PageUp:
        case Qt::Key_Home: c.First(); irA(columna); break;
        case Qt::Key_PageDown:
        case Qt::Key_End: c.Last(); irA(columna); break;
        default: break;
        }
        return true;
    };
}

TfrmCapturaDevolucionManual::~TfrmCapturaDevolucionManual()
{
    if (DMVenta)
        Captura().BeforePost = antesDeGuardar_;
}

void TfrmCapturaDevolucionManual::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    data::DataSet& c = Captura();
    c.EmptyDataSet();
    c.Append();
    c.Post();
    CalculaTotales();
    salida_ = QLatin1Char('S');
    GridEntrega->setFocus(Qt::OtherFocusReason);
    GridEntrega->setCurrentIndex(modelo_->index(0, kColumnaCodigo));
}

void TfrmCapturaDevolucionManual::CalculaTotales()
{
    data::DataSet& c = Captura();
    const int iCodigo = c.FieldByName("Codigo").Index();
    const int iCantidad = c.FieldByName("Cantidad").Index();
    const int iTotal = c.FieldByName("Total").Index();
    double cantidad = 0, total = 0;
    for (int fila = 0; fila < c.RecordCount(); ++fila) {
        if (c.RowValue(fila, iCodigo).toString().isEmpty())
            continue;
        cantidad += c.RowValue(fila, iCantidad).toDouble();
        total += c.RowValue(fila, iTotal).toDouble();
    }
    lblTotImporte->setText(FormateaNumero(gFormatoMoneda, total));
    lblTotCantidad->setText(FormateaNumero(MascaraCantidad(cantidad), cantidad));
    btnDevolver->setEnabled(!Igual(cantidad, 0));
    mnuGuardar->setEnabled(btnDevolver->isEnabled());
}

bool TfrmCapturaDevolucionManual::CargaArticuloDevolucion(const QString& llave, QString& mensaje)
{
    QString codigo, atributo1, atributo2;
    DMComun->SeparaLlaveArticulo(llave, codigo, atributo1, atributo2);
    const QString id = data::QuoteAsText(idMovimiento_);
    data::Query q(DMComun->Conexion0());
    QString error;
    // the sold lines first, then their returns
    if (!DMComun->AbreConsulta(
            true, true, q,
            data::dialect::DatePrefix(TipoBase()) + " select * from movimientos_detalle where" +
                " (id_movimiento=" + id + " or id_movim_cancela=" + id + ") and sucursal=" +
                data::Quote(gSucursal) + " and codigo_articulo=" + data::Quote(codigo) +
                " and cod_atributo1=" + data::Quote(atributo1) + " and cod_atributo2=" +
                data::Quote(atributo2) +
                " order by codigo_articulo,cod_atributo1,cod_atributo2,id_movim_cancela",
            error)) {
        mensaje = error;
        return false;
    }
    if (q.IsEmpty()) {
        mensaje = "Artículo " + llave + " no existente en operación " + QString::number(idMovimiento_);
        return false;
    }
    // What is left of each price, discounts and rebate: the sold quantity
    // (negative) plus its returns (positive).
    struct Grupo {
        double precio = 0, d1 = 0, d2 = 0, bonifica = 0, ptjeMonedero = 0, importeMonedero = 0,
               gratis = 0, suma = 0;
        QString observaciones, vendedor1, vendedor2;
        int idArticulo = 0;
    };
    std::vector<Grupo> grupos;
    double suma = 0;
    const double tipoCambio = gTipoCambio != 0 ? gTipoCambio : 1.0;
    for (q.First(); !q.Eof(); q.Next()) {
        auto f = [&](const char* n) { return q.FieldByName(QLatin1String(n)).AsFloat(); };
        const double precio = std::fabs(f("precio")) / tipoCambio;
        const double cantidad = f("cantidad");
        suma += cantidad;
        Grupo* g = nullptr;
        for (Grupo& otro : grupos)
            if (Igual(otro.precio, precio) && Igual(otro.d1, f("ptje_descuento")) &&
                Igual(otro.d2, f("ptje_descuento2")) && Igual(otro.bonifica, f("bonificacion")))
                g = &otro;
        if (!g) {
            grupos.push_back({});
            g = &grupos.back();
            g->precio = precio;
            g->d1 = f("ptje_descuento");
            g->d2 = f("ptje_descuento2");
            g->bonifica = f("bonificacion");
            g->ptjeMonedero = f("ptje_descuento_monedero");
            g->importeMonedero = f("importe_descuento_monedero");
            g->gratis = f("cuantos_gratis");
            g->observaciones = q.FieldByName("observaciones").AsString();
            g->vendedor1 = q.FieldByName("cod_vendedor1").AsString();
            g->vendedor2 = q.FieldByName("cod_vendedor2").AsString();
        }
        if (cantidad < 0 && g->idArticulo == 0)
            g->idArticulo = q.FieldByName("id_articulo").AsInteger();
        g->suma += cantidad;
    }
    if (-suma <= 0) {
        mensaje = "Artículo " + llave + " sin cantidad a devolver en operación " +
                  QString::number(idMovimiento_);
        return false;
    }
    const QString nombre = DMComun->DataArticulos->FieldByName("descripcion_larga").AsString();
    data::DataSet& c = Captura();
    bool primero = true;
    for (const Grupo& g : grupos) {
        // a price already returned whole offers nothing: with no maximum a
        // row would take any quantity
        if (-g.suma <= 0)
            continue;
        if (primero)
            c.Edit();
        else
            c.Append();
        primero = false;
        auto pon = [&](const char* n, const QVariant& v) {
            c.FieldByName(QLatin1String(n)).SetAsVariant(v);
        };
        pon("Codigo", llave);
        pon("CodigoPrevio", llave);
        pon("Nombre", nombre);
        pon("PrecioVenta", g.precio);
        pon("Descuento1", g.d1);
        pon("Descuento2", g.d2);
        pon("Bonifica", g.bonifica);
        pon("PtjeMonedero", g.ptjeMonedero);
        pon("ImporteMonedero", g.importeMonedero);
        pon("Observaciones", g.observaciones);
        pon("Vendedor1", g.vendedor1);
        pon("Vendedor2", g.vendedor2);
        pon("CuantosGratis", g.gratis);
        pon("Cantidad", -g.suma);
        pon("CantidadMaxima", -g.suma);
        pon("CantidadPrevia", -g.suma);
        pon("Total", TotalRenglonDevolucion());
        c.Post();
        renglonVendido_.insert(LlaveRenglon(llave, g.precio, g.d1, g.d2, g.bonifica), g.idArticulo);
    }
    return true;
}

bool TfrmCapturaDevolucionManual::ValidaRenglon(bool suelta)
{
    data::DataSet& c = Captura();
    if (c.IsEmpty())
        return true;
    const int corregidasAntes = corregidas_;
    if (c.State() != data::DataSetState::Browse)
        c.Post();
    const QString codigo = Texto("Codigo").trimmed();
    const QString previo = Texto("CodigoPrevio").trimmed();
    if ((Igual(Campo("Cantidad"), Campo("CantidadPrevia")) && codigo == previo) ||
        (codigo.isEmpty() && previo.isEmpty()))
        return true;
    const bool cambioCantidad = !Igual(Campo("Cantidad"), Campo("CantidadPrevia"));
    const int filaRevisada = c.CurrentRow();
    // the code refused and not typed over since: it stays refused, told once
    if (!suelta && previo.isEmpty() && codigo == codigoRechazado_ && filaRevisada == filaRechazada_) {
        GridEntrega->setCurrentIndex(modelo_->index(filaRevisada, kColumnaCodigo));
        valido_ = false;
        return false;
    }
    codigoRechazado_.clear();
    filaRechazada_ = -1;
    const double precio = Campo("PrecioVenta"), d1 = Campo("Descuento1"), d2 = Campo("Descuento2"),
                 bonifica = Campo("Bonifica");
    QString llave = codigo, promocion, promocionFija, mensaje;
    double existencia = 0;
    bool valido = ValidaArticulo(true, existencia, llave, promocion, promocionFija, mensaje);
    if (!valido && mensaje.isEmpty())
        mensaje = "Artículo " + codigo + " no existente";
    bool llenado = false;
    const int iCodigo = c.FieldByName("Codigo").Index();
    const int iPrevio = c.FieldByName("CodigoPrevio").Index();
    auto primeraFila = [&]() {
        for (int fila = 0; fila < c.RecordCount(); ++fila)
            if (c.RowValue(fila, iCodigo).toString() == llave &&
                !c.RowValue(fila, iPrevio).toString().isEmpty())
                return fila;
        return -1;
    };
    const int existente = valido ? primeraFila() : -1;
    if (valido && existente >= 0) {
        for (int fila = 0; fila < c.RecordCount(); ++fila) {
            c.SetRecNo(fila + 1);
            if (Texto("Codigo") == llave && !Texto("CodigoPrevio").isEmpty() &&
                Igual(Campo("PrecioVenta"), precio) && Igual(Campo("Descuento1"), d1) &&
                Igual(Campo("Descuento2"), d2) && Igual(Campo("Bonifica"), bonifica)) {
                c.Edit();
                c.FieldByName("CantidadPrevia").SetAsFloat(Campo("Cantidad"));
                c.FieldByName("Total").SetAsFloat(TotalRenglonDevolucion());
                c.Post();
                break;
            }
        }
        c.Last();
        if (Texto("Codigo").isEmpty() || Texto("CodigoPrevio").isEmpty())
            c.Delete();
    } else if (valido) {
        valido = CargaArticuloDevolucion(llave, mensaje);
        llenado = valido;
    }
    if (!valido && suelta) {
        for (int fila = c.RecordCount() - 1; fila >= 0; --fila) {
            const QString enFila = c.RowValue(fila, iCodigo).toString();
            if (enFila == llave || enFila == codigo) {
                c.SetRecNo(fila + 1);
                c.Delete();
            }
        }
        if (c.IsEmpty()) {
            c.Append();
            c.Post();
        }
        c.Last();
    } else if (!valido) {
        // the code waits in its cell, on its row, as the sale's grid keeps a
        // line it refused
        c.SetRecNo(filaRevisada + 1);
        GridEntrega->setCurrentIndex(modelo_->index(filaRevisada, kColumnaCodigo));
        codigoRechazado_ = codigo;
        filaRechazada_ = filaRevisada;
    } else {
        const int fila = primeraFila();
        if (fila >= 0)
            c.SetRecNo(fila + 1);
    }
    // a quantity typed again, and taken as typed, is the cashier's own
    if (valido && cambioCantidad && corregidas_ == corregidasAntes)
        corregidaSinVer_ = false;
    if (cambioCantidad || llenado || !valido)
        CalculaTotales();
    valido_ = valido;
    if (!mensaje.isEmpty())
        MuestraAviso(false, false, mensaje);
    return valido;
}

bool TfrmCapturaDevolucionManual::ValidaRenglonDejado(int fila)
{
    data::DataSet& c = Captura();
    if (fila < 0 || fila >= c.RecordCount())
        return true;
    if (fila == c.CurrentRow())
        return ValidaRenglon();
    if (c.State() != data::DataSetState::Browse && !c.Post())
        return false;
    const auto destino = c.GetBookmark();
    const int columna = GridEntrega->currentIndex().isValid() ? GridEntrega->currentIndex().column()
                                                              : kColumnaCodigo;
    const int filas = c.RecordCount();
    c.SetRecNo(fila + 1);
    const bool valido = ValidaRenglon();
    // rows unchanged: the cursor goes where the click put it; else it
    // stays on the row the check left current, a refused code in its cell
    if (valido && c.RecordCount() == filas && c.BookmarkValid(destino))
        c.GotoBookmark(destino);
    GridEntrega->setCurrentIndex(
        modelo_->index(std::max(0, c.CurrentRow()), valido ? columna : kColumnaCodigo));
    return valido;
}

int TfrmCapturaDevolucionManual::RegistraDevolucion()
{
    int lineas = 0;
    gCalculaCamposMovMaestro = false;
    // the header of the captured movement itself
    data::Query m(DMComun->Conexion0());
    QString error;
    DMComun->AbreConsulta(true, true, m,
                          data::dialect::DatePrefix(TipoBase()) +
                              " select * from movimientos_maestro where sucursal= " +
                              data::Quote(gSucursal) +
                              " and id_movimiento= " + data::QuoteAsText(idMovimiento_),
                          error);
    if (m.IsEmpty())
        return 0;
    data::DataSet& c = Captura();
    data::DataSet& g = *DMVenta->DataGridVenta;
    const QString separador =
        DMComun->DataGenerales->FieldByName("separador_articulos").AsString().trimmed();
    (void)separador;
    for (c.First(); !c.Eof(); c.Next()) {
        const double cantidad = Campo("Cantidad"), precio = Campo("PrecioVenta");
        if (Igual(cantidad, 0) || Igual(precio, 0) || Texto("Codigo").isEmpty())
            continue;
        const QString llave = Texto("Codigo");
        ++lineas;
        g.Last();
        if (!g.IsEmpty() && g.FieldByName("Codigo").AsString().isEmpty())
            g.Edit();
        else
            g.Append();
        auto pon = [&](const char* n, const QVariant& v) {
            g.FieldByName(QLatin1String(n)).SetAsVariant(v);
        };
        const double d1 = Campo("Descuento1"), d2 = Campo("Descuento2"), b = Campo("Bonifica");
        pon("Cantidad", std::fabs(cantidad));
        pon("CantidadRecuperada", std::fabs(cantidad));
        pon("CantidadPrevia", 0.0);
        pon("EsDepartamento", false);
        pon("Codigo", llave);
        pon("CodigoPrevio", llave);
        pon("Precio", precio);
        pon("PrecioPrevio", precio);
        pon("Descuento1", d1);
        pon("DescuentoPrevio1", d1);
        pon("Descuento2", d2);
        pon("DescuentoPrevio2", d2);
        pon("Bonificacion", b);
        pon("BonificacionPrevia", b);
        pon("Tipo_recuperado", m.FieldByName("tipo_opera").AsString().left(1));
        pon("Opera_recuperada", m.FieldByName("cod_movimiento").AsString());
        pon("Folio_recuperado", idMovimiento_);
        pon("Id_movim_recuperado", idMovimiento_);
        pon("Id_artic_recuperado",
            renglonVendido_.value(LlaveRenglon(llave, precio, d1, d2, b), 0));
        pon("Observaciones", Texto("Observaciones"));
        pon("Num_vendedor1", Texto("Vendedor1"));
        pon("Num_vendedor2", Texto("Vendedor2"));
        pon("cuantos_x_uno", int(std::trunc(Campo("CuantosGratis"))));
        const double ptje = Campo("PtjeMonedero");
        pon("PtjeDescuentoMonedero", ptje);
        double importeMonedero = Campo("ImporteMonedero");
        if (ptje != 0) {
            const double neto = RedondeaMultiplo(
                (precio * std::fabs(cantidad) * (1 - d1 / 100) - b) * (1 - d2 / 100), 0.01);
            importeMonedero = RedondeaMultiplo(ptje / 100 * neto, 0.01);
        }
        pon("ImporteDescuentoMonedero", importeMonedero);
        gClienteRecuperado = m.FieldByName("num_cliente").AsInteger();
        gFechaHoraCorteRecuperado = m.FieldByName("fecha_hora_corte").AsDateTime();
        gCajeroCorteRecuperado = m.FieldByName("cajero_corte").AsString();
        gFolioCorteRecuperado = m.FieldByName("folio_corte").AsInteger();
        gCodigoMovimientoRecuperado = m.FieldByName("cod_movimiento").AsString().trimmed();
        gIdMovimientoRecuperado = idMovimiento_;
        int folio = 0, orden = 0;
        if (DMVenta->ValidaRenglonVenta(nullptr, false, false, false, folio, orden)) {
            DMVenta->CopiaRecetaDevolucion(idMovimiento_, gSucursal, llave);
            const int documento = m.FieldByName("num_documento").AsInteger();
            gFolioVentaRecuperado =
                documento >= 1 ? documento : m.FieldByName("num_factura").AsInteger();
            gFechaHoraMovimientoRecuperado = m.FieldByName("fecha_hora_movim").AsDateTime();
            gSerieFacturaRecuperada = m.FieldByName("serie_factura").AsString();
            gFolioFacturaRecuperada = m.FieldByName("num_factura").AsInteger();
            gFechaHoraFacturaRecuperada = m.FieldByName("fecha_hora_factura").AsDateTime();
            DMVenta->AgregaFacturaRecuperada(gSerieFacturaRecuperada, gFolioFacturaRecuperada,
                                             m.FieldByName("num_factura_fin").AsInteger());
        }
        data::DataSet& v = *DMVenta->DataVenta;
        v.Edit();
        for (auto [campo, columna] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"DescuentoFinVenta", "descuento_fin_venta"},
                 {"DescuentoFinVentaPrevio", "descuento_fin_venta"},
                 {"BonificaFinVenta", "bonifica_fin_venta"},
                 {"BonificaFinVentaPrevio", "bonifica_fin_venta"}})
            v.FieldByName(QLatin1String(campo))
                .SetAsFloat(m.FieldByName(QLatin1String(columna)).AsFloat());
        v.FieldByName("ConceptoFactura").SetAsString(m.FieldByName("concepto_factura").AsString());
        v.FieldByName("ObservacionesFactura")
            .SetAsString(m.FieldByName("observaciones_factura").AsString());
        v.Post();
        gCalculaCamposMovMaestro = true;
        if (DMComun->DataTipoMov->FieldByName("tipo_movim").AsString().trimmed() == "E") {
            QString descripcion, tipoMovim;
            LeeTipoMovimiento(false, gCodigoMovimientoRecuperado, gTipoOperacionRecuperada,
                              descripcion, tipoMovim);
        }
    }
    return lineas;
}

void TfrmCapturaDevolucionManual::BuscaArticuloRenglon()
{
    data::DataSet& c = Captura();
    QString codigo = Texto("Codigo");
    if (!BuscaArticulo(false, codigo))
        return;
    if (c.IsEmpty())
        c.Append();
    else
        c.Edit();
    c.FieldByName("Codigo").SetAsString(codigo);
    c.FieldByName("CodigoPrevio").SetAsString(QString());
    c.Post();
    TeclaRejilla(Qt::Key_Return);
}

void TfrmCapturaDevolucionManual::TeclaRejilla(int tecla, Qt::KeyboardModifiers modificadores)
{
    columnaTecla_ = GridEntrega->currentIndex().isValid() ? GridEntrega->currentIndex().column()
                                                          : kColumnaCodigo;
    teclas_.Tecla(tecla, modificadores);
}

void TfrmCapturaDevolucionManual::Devolver()
{
    // nothing captured, nothing to return
    if (!btnDevolver->isEnabled())
        return;
    salida_ = QLatin1Char('A');
    // the row just checked may have left nothing to return; a quantity put
    // back by this very key or click is for the cashier to see first
    if (!ValidaRenglon() || !btnDevolver->isEnabled() || std::exchange(corregidaSinVer_, false))
        return;
    Devueltos = RegistraDevolucion();
    QDialog::done(QDialog::Accepted);
}

void TfrmCapturaDevolucionManual::Salir()
{
    salida_ = QLatin1Char('S');
    if (!ValidaRenglon(true))
        return;
    data::DataSet& c = Captura();
    c.First();
    if (!c.IsEmpty() && !Texto("Codigo").isEmpty() && !Igual(Campo("Cantidad"), 0) &&
        !PreguntaSN(0, QStringLiteral("Desea salir sin devolver los artículos capturados"), ui::Answer::No))
        return;
    QDialog::done(QDialog::Rejected);
}

void TfrmCapturaDevolucionManual::done(int)
{
    // closed only through F10 and Esc, which check the row first
}

bool TfrmCapturaDevolucionManual::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == GridEntrega && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        switch (k->key()) {
        case Qt::Key_Escape: Salir(); return true;
        case Qt::Key_F10: Devolver(); return true;
        case Qt::Key_F2: BuscaArticuloRenglon(); return true;
        default: break;
        }
        if (teclas_.Toma(k->key())) {
            TeclaRejilla(k->key(), k->modifiers());
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

bool CapturaDevolucionManual(int idMovimiento)
{
    bool aceptado = false;
    {
        TfrmCapturaDevolucionManual forma(idMovimiento);
        forma.setWindowTitle("Captura articulos a devolver de id movimiento " +
                             QString::number(idMovimiento));
        // accepted with no line to return is no return
        aceptado = ui::RunModal(forma) == QDialog::Accepted && forma.Devueltos > 0;
    }
    data::DataSet& c = Captura();
    c.Close();
    c.CreateDataSet();
    return aceptado;
}
