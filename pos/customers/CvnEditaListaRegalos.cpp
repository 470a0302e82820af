#include "pos/customers/CvnEditaListaRegalos.h"
#include "platform/files/Capitals.h"

#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

#include "core/datamodule/CvnDMOperaImpresora.h"
#include "core/printing/CvnPiezasListado.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaArticulos.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/search/CvnBuscaArticulo.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnDelegadoTeclas.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnServicios.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/CvnUtilsFormas.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/data/TypedCell.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Titulos.h"
#include "pos/customers/CvnLlaveListado.h"
#include "pos/customers/CvnPideDatosDestinatariosListaRegalos.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnPideMonto.h"

using data::Quote;

// estado: proceso: the last printout kept for its preview; each listing replaces it
std::shared_ptr<report::Document> gUltimoReporteMesaRegalos;

namespace {

enum Columna { cArticulo, cAtrib1, cAtrib2, cDescripcion, cPrecio, cExistencia, cSolicitada, cComprar };


// Quantities show three decimals only where some article is sold by weight.
QString MascaraCantidad()
{
    return DMComun->DataGenerales->FieldByName("hay_articulos_usan_bascula").AsString().trimmed() == QLatin1String("S")
        ? gFormatoCantidad
        : gFormatoEntero;
}

QString Cantidad(double v) { return FormateaNumero(MascaraCantidad(), v); }

// A quantity as it is typed: the mask's decimals without its grouping.
QString CantidadTecleada(double v)
{
    const int decimales = std::max(0, data::MaskDecimals(MascaraCantidad()));
    QString t = QString::number(v, 'f', decimales);
    if (decimales > 0) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    return t;
}

// The quantity cells open on their number as it is typed; the keys that
// leave a cell are TDelegadoTeclas'.
class TDelegadoLista : public TDelegadoTeclas {
public:
    TDelegadoLista(QAbstractItemView* vista, std::function<std::optional<double>(int, int)> cantidad)
        : TDelegadoTeclas(vista), cantidad_(std::move(cantidad))
    {
    }
    void setEditorData(QWidget* editor, const QModelIndex& i) const override
    {
        TDelegadoTeclas::setEditorData(editor, i);
        if (auto* caja = qobject_cast<QLineEdit*>(editor))
            if (const std::optional<double> c = cantidad_(i.row(), i.column()))
                caja->setText(CantidadTecleada(*c));
    }

private:
    std::function<std::optional<double>(int, int)> cantidad_;
};

bool Consulta(data::Query& q, const QString& sql)
{
    QString error;
    return DMComun->AbreConsulta(true, true, q, sql, error);
}

void Aviso(const QString& texto) { ui::Message(texto); }

// The net price and stock of this branch's row (DataExistencias current,
// read while CalculaExistencias held): the stock as the till's setting
// shows it, its figure and its text.
void PrecioExistencia(double& precio, double& existencia, QString& mostrada)
{
    const data::DataSet& e = *DMComun->DataExistencias;
    if (!e.Active() || e.IsEmpty())
        return;
    const data::Field* neto = e.FindField(QStringLiteral("Precio_neto_a_mostrar"));
    precio = neto && neto->AsFloat() != 0 ? neto->AsFloat() : e.FieldByName("precio_venta").AsFloat();
    const data::Field* cifra = e.FindField(QStringLiteral("Existencia_mostrada"));
    existencia = cifra ? cifra->AsFloat() : e.FieldByName("existencia").AsFloat();
    const data::Field* texto = e.FindField(QStringLiteral("Existencia_a_mostrar"));
    mostrada = texto ? texto->AsString().trimmed() : QString();
}

// The stock's shown text is calculated while the look-ups run.
struct CalculaExistencias {
    bool antes = gCalculaCamposExistencias;
    CalculaExistencias() { gCalculaCamposExistencias = true; }
    ~CalculaExistencias() { gCalculaCamposExistencias = antes; }
};

// Whether the article current in DataArticulos is kept by attribute 1 and 2.
void UsaAtributos(bool& usa1, bool& usa2)
{
    const data::DataSet& a = *DMComun->DataArticulos;
    usa1 = !a.FieldByName("cod_subcate1").AsString().trimmed().isEmpty();
    usa2 = !a.FieldByName("cod_subcate2").AsString().trimmed().isEmpty();
}

} // namespace

// --- report of events ------------------------------------------------------------------------

QString SentenciaReporteMesaRegalos(const QDate& desde, const QDate& hasta, const QString& evento)
{
    // the given quantity is summed here: the report writes nothing
    QString sql = data::dialect::DatePrefix(TipoBase())
        + "select mrm.id_evento, mrm.fecha_evento, mrs.cod_articulo, mrs.cod_atributo1,"
          " mrs.cod_atributo2, mrs.cantidad, am.descripcion_larga,"
          " (select coalesce(sum(ra.cantidad), 0) from mesa_regalos_adquiridos ra"
          " where ra.id_evento=mrs.id_evento and ra.cod_articulo=mrs.cod_articulo"
          " and ra.cod_atributo1=mrs.cod_atributo1 and ra.cod_atributo2=mrs.cod_atributo2)"
          " as cantidad_regalada"
          " from mesa_regalos_maestro mrm, mesa_regalos_solicitados mrs"
          " left join articulos_maestro am on am.cod_articulo=mrs.cod_articulo"
          " where fecha_evento >= " + data::QuoteDay(desde) + " and fecha_evento < " + data::QuoteDay(hasta.addDays(1))
        + " and mrm.id_evento=mrs.id_evento";
    if (!evento.trimmed().isEmpty())
        sql += " and mrm.id_evento=" + Quote(evento.trimmed());
    return sql + " order by mrm.id_evento, mrs.cod_articulo, mrs.cod_atributo1, mrs.cod_atributo2";
}

namespace {

report::Item Texto(const QString& texto, double left, double width, bool negrita = false,
                   report::Align align = report::Align::Left)
{
    report::Item i;
    i.text = texto;
    i.left = left;
    i.width = width;
    i.align = align;
    i.font.bold = negrita;
    i.font.pointSize = 8;
    return i;
}

report::Item Campo(const QString& campo, double left, double width,
                   report::Align align = report::Align::Left)
{
    report::Item i = Texto({}, left, width, false, align);
    i.kind = report::ItemKind::Field;
    i.field = campo;
    i.name = campo;
    return i;
}

QVariant Formato(const QVariant& valor, const QString& mascara)
{
    Q_UNUSED(mascara);
    return valor;
}

// The title band: the company, the title, this branch and the lines given.
void Encabezado(report::Report& r, const QString& titulo, QStringList lineas)
{
    lineas.prepend("Sucursal : " + gSucursal + " " + gNombreSucursal);
    r.title = titulo;
    const double ancho = r.page.ContentWidth();
    report::Band& b = r.AddBand(report::BandKind::PageHeader, 0, "Encabezado");
    b.Add(Texto(gNombreEmpresa, 0, ancho, true, report::Align::Center));
    LogoEmpresa(b, 72, 36);
    report::Item t = Texto(titulo, 0, ancho, true, report::Align::Center);
    t.top = 16;
    b.Add(t);
    double top = 34;
    for (const QString& l : lineas) {
        report::Item i = Texto(l, 0, ancho);
        i.top = top;
        b.Add(i);
        top += 14;
    }
    b.height = top + 4;
    report::Band& pie = r.AddBand(report::BandKind::PageFooter, 16, "Pie");
    report::Item fecha = Texto(QStringLiteral("Fecha emisión:  "), 0, 300);
    fecha.kind = report::ItemKind::SystemData;
    fecha.system = report::SystemData::DateTime;
    pie.Add(fecha);
    report::Item hoja = Texto(QStringLiteral("Hoja:  "), ancho - 100, 100, false, report::Align::Right);
    hoja.kind = report::ItemKind::SystemData;
    hoja.system = report::SystemData::PageNumber;
    pie.Add(hoja);
}


// The event's honoree and date asked, and the honoree's name; false when
// left or when the honoree does not exist (said).
bool PideFestejadoExistente(QString& festejado, QDate& fecha, QString& nombre)
{
    if (!PideAltasFestejado(true, true, true, festejado, fecha))
        return false;
    data::Query f(DMComun->Conexion0());
    if (!Consulta(f, "SELECT * FROM mesa_regalos_festejados WHERE cod_festejado= " + Quote(festejado))
        || f.IsEmpty()) {
        Aviso("Festejado " + festejado + " no existente");
        return false;
    }
    nombre = f.FieldByName("nombre").AsString().trimmed();
    return true;
}

void MuestraReporte(report::Report& r, report::DataSource& fuente)
{
    r.SetFormatter([](const QVariant& v, const QString& m) -> QString {
        if (m == QLatin1String("CANTIDAD"))
            return Cantidad(v.toDouble());
        if (!m.isEmpty() && report::IsNumeric(v))
            return FormateaNumero(m, v.toDouble());
        return Formato(v, m).toString().trimmed();
    });
    gUltimoReporteMesaRegalos = std::make_shared<report::Document>(r.Run(fuente));
    const report::Document& d = *gUltimoReporteMesaRegalos;
    report::Preview(d, report::ResolvePrinter(ImpresoraDeEstaCaja("impresora_reportes")), ui::Parent());
}

} // namespace

bool ReporteMesaRegalos(const QDate& desde, const QDate& hasta, const QString& evento)
{
    data::Query q(DMComun->Conexion0());
    if (!Consulta(q, SentenciaReporteMesaRegalos(desde, hasta, evento)))
        return false;
    if (q.IsEmpty()) {
        Aviso(QStringLiteral("No hay eventos a reportar para los datos seleccionados"));
        return false;
    }
    report::Report r;
    Encabezado(r, QStringLiteral("Reporte de Mesa Regalos"),
               {"Del: " + desde.toString("dd/MM/yyyy") + " Al: " + hasta.toString("dd/MM/yyyy")});
    report::Band& cab = r.AddBand(report::BandKind::ColumnHeader, 14, "Columnas");
    const struct { const char* t; double l, w; bool d; } cols[] = {
        {"Evento", 0, 80, false}, {"Código", 84, 80, false}, {"Descripción", 168, 220, false},
        {"Cantidad Solicitada", 392, 90, true}, {"Cantidad Regalada", 486, 90, true}};
    for (const auto& c : cols)
        cab.Add(Texto(QString::fromUtf8(c.t), c.l, c.w, true,
                      c.d ? report::Align::Right : report::Align::Left));
    report::Band& det = r.AddBand(report::BandKind::Detail, 12, "Detalle");
    det.Add(Campo("id_evento", 0, 80));
    report::Item llave = Campo("cod_articulo", 84, 80);
    llave.expression = LlaveArticuloListado;
    det.Add(llave);
    det.Add(Campo("descripcion_larga", 168, 220));
    report::Item pedida = Campo("cantidad", 392, 90, report::Align::Right);
    pedida.mask = QStringLiteral("CANTIDAD");
    det.Add(pedida);
    report::Item dada = Campo("cantidad_regalada", 486, 90, report::Align::Right);
    dada.mask = QStringLiteral("CANTIDAD");
    det.Add(dada);
    report::DataSetSource fuente(q);
    MuestraReporte(r, fuente);
    return true;
}

// --- the editor ---------------------------------------------------------------------------------

TfrmEditaListaRegalos::TfrmEditaListaRegalos(bool aplica, QWidget* parent)
    : QDialog(parent)
    , ModoAplica(aplica)
{
    setObjectName("frmEditaListaRegalos");
    setWindowTitle(QStringLiteral("Edición de Lista de Regalos"));
    edtEvento = new QLineEdit;
    edtEvento->setObjectName("edtEvento");
    edtEvento->setMaxLength(13);
    edtFestejado = new QLineEdit;
    edtFestejado->setObjectName("edtFestejado");
    edtFestejado->setMaxLength(60);
    dtpFecha = new QDateEdit;
    dtpFecha->setObjectName("dtpFecha");
    dtpFecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    Grid = new QTableWidget(0, 8);
    Grid->setObjectName("Grid");
    Grid->setHorizontalHeaderLabels({QStringLiteral("Artículo"), QStringLiteral("Atrib1"),
                                     QStringLiteral("Atrib2"), QStringLiteral("Descripción"),
                                     QStringLiteral("Precio"), QStringLiteral("Existencia"),
                                     QStringLiteral("Cant. Solicitada"), QStringLiteral("Cant. Comprar")});
    Grid->setColumnHidden(cComprar, !aplica);
    // each title whole, also in bold on the current column
    ui::AnchoParaTitulos(Grid);

    auto* barra = new QToolBar;
    auto accion = [&](const char* nombre, const QString& texto, const QString& menu, QKeySequence tecla,
                      auto metodo) {
        auto* a = new QAction(texto, this);
        a->setObjectName(QLatin1String(nombre));
        a->setShortcut(tecla);
        a->setToolTip(menu);
        connect(a, &QAction::triggered, this, metodo);
        barra->addAction(a);
        addAction(a);
        return a;
    };
    mnuLocaliza = accion("mnuLocaliza", "F1 Localiza", "Localiza", Qt::Key_F1, [this] { Localiza(); });
    mnuBusca = accion("mnuBusca", "F2 Busca", "Busca", Qt::Key_F2, [this] {
        if (edtIdEvento->hasFocus()) {
            QString codigo = edtIdEvento->text(), descripcion;
            const QString condicion = " and fecha_evento >= " + data::QuoteDay(dtpInicial->date()) + " and fecha_evento < "
                + data::QuoteDay(dtpFinal->date().addDays(1));
            if (BuscaCatalogo(2, QString(), condicion,
                              "Eventos con lista de regalos del "
                                  + FormateaFechaHora("dd mmm yyyy", QDateTime(dtpInicial->date(), QTime(0, 0)))
                                  + " al "
                                  + FormateaFechaHora("dd mmm yyyy", QDateTime(dtpFinal->date(), QTime(0, 0))),
                              QStringLiteral("mesa_regalos_maestro"), codigo, descripcion))
                edtIdEvento->setText(codigo.trimmed());
            return;
        }
        if (edtEvento->hasFocus()) {
            QString codigo = edtEvento->text(), descripcion;
            if (BuscaCatalogo(0, QString(), QString(), QStringLiteral("Eventos con lista de regalos"),
                              QStringLiteral("mesa_regalos_maestro"), codigo, descripcion))
                edtEvento->setText(codigo.trimmed());
            return;
        }
        if (edtFestejado->hasFocus()) {
            const QScopedValueRollback buscando(buscandoCabecera_, true);
            BuscaFestejado(true);
            return;
        }
        if (dtpFecha->hasFocus()) {
            const QScopedValueRollback buscando(buscandoCabecera_, true);
            BuscaEventosDelDia(dtpFecha->date(), true);
            return;
        }
        BuscaArticulos();
    });
    mnuAplicar = accion("mnuAplicar", "F3 Aplicar", "Aplicar", Qt::Key_F3, [this] { Aplica(); });
    mnuElimina = accion("mnuElimina", "F4 Elimina", "Elimina", Qt::Key_F4, [this] { EliminaEvento(); });
    mnuImprime = accion("mnuImprime", "F5 Imprime", "Imprime", Qt::Key_F5, [this] {
        if (!Evento.isEmpty()) {
            ImprimeEvento();
            return;
        }
        // the events of a range: today by default
        dtpInicial->setDate(HoyReloj());
        dtpFinal->setDate(HoyReloj());
        edtIdEvento->clear();
        Paginas->setCurrentWidget(pagReporte);
        dtpInicial->setFocus();
    });
    mnuEdita = accion("mnuEdita", "F6  Edita", "Edita", Qt::Key_F6, [this] { EditaEvento(); });
    mnuAplicaParcial = accion("mnuAplicaParcial", "F7 Aplica Parcial", "Aplicar Parcial", Qt::Key_F7,
                              [] {});
    // nothing behind it: not offered
    mnuAplicaParcial->setVisible(false);
    mnuNuevo = accion("mnuNuevo", "F8 Nuevo ", "Nuevo Evento", Qt::Key_F8, [this] { NuevoEvento(); });
    mnuTermina = accion("mnuTermina", "Esc Salir", "Termina", QKeySequence(), [this] { reject(); });
    setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* datos = new QGroupBox(QStringLiteral("Datos del evento"));
    auto* forma = new QFormLayout(datos);
    forma->addRow(QStringLiteral("Evento"), edtEvento);
    forma->addRow(QStringLiteral("Festejado"), edtFestejado);
    forma->addRow(QStringLiteral("Fecha"), dtpFecha);
    auto* editor = new QWidget;
    auto* capas = new QVBoxLayout(editor);
    capas->setContentsMargins(0, 0, 0, 0);
    capas->addWidget(barra);
    capas->addWidget(datos);
    capas->addWidget(Grid);
    // the report selection, shown instead of the editor
    pagReporte = new QWidget;
    pagReporte->setObjectName("pagReporte");
    dtpInicial = new QDateEdit;
    dtpInicial->setObjectName("dtpInicial");
    dtpInicial->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpFinal = new QDateEdit;
    dtpFinal->setObjectName("dtpFinal");
    dtpFinal->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtIdEvento = new QLineEdit;
    edtIdEvento->setObjectName("edtIdEvento");
    edtIdEvento->setMaxLength(13);
    btnAceptarReporte = new QPushButton(QStringLiteral("&Aceptar"));
    btnAceptarReporte->setObjectName("btnAceptarReporte");
    btnAceptarReporte->setDefault(true);
    btnSalirReporte = new QPushButton(QStringLiteral("&Salir"));
    btnSalirReporte->setObjectName("btnSalirReporte");
    auto* formaReporte = new QFormLayout(pagReporte);
    formaReporte->addRow(QStringLiteral("Fecha &Inicial:"), dtpInicial);
    formaReporte->addRow(QStringLiteral("Fecha &Final:"), dtpFinal);
    formaReporte->addRow(QStringLiteral("Id. Evento"), edtIdEvento);
    auto* botonesReporte = new QHBoxLayout;
    botonesReporte->addWidget(btnAceptarReporte);
    botonesReporte->addWidget(btnSalirReporte);
    formaReporte->addRow(botonesReporte);
    connect(btnAceptarReporte, &QPushButton::clicked, this, [this] {
        ReporteMesaRegalos(dtpInicial->date(), dtpFinal->date(), ExpandeCodigoRegistro(edtIdEvento->text()));
    });
    connect(btnSalirReporte, &QPushButton::clicked, this, [this] { Paginas->setCurrentIndex(0); });
    Paginas = new QStackedWidget;
    Paginas->addWidget(editor);
    Paginas->addWidget(pagReporte);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(Paginas);
    resize(860, 560);

    connect(edtEvento, &QLineEdit::editingFinished, this, [this] {
        if (buscandoCabecera_)
            return;
        const QString codigo = ExpandeCodigoRegistro(edtEvento->text());
        if (codigo.isEmpty() || codigo == Evento)
            return;
        if (CargaEvento(codigo))
            Grid->setFocus();
        else {
            edtEvento->clear();
            edtEvento->setFocus();
        }
    });
    connect(edtFestejado, &QLineEdit::editingFinished, this, [this] {
        if (buscandoCabecera_ || edtFestejado->text().trimmed().isEmpty() || !Evento.isEmpty())
            return;
        BuscaFestejado(false);
    });
    connect(dtpFecha, &QDateEdit::editingFinished, this, [this] {
        if (buscandoCabecera_ || !Evento.isEmpty() || dtpFecha->date() == FechaEvento)
            return;
        BuscaEventosDelDia(dtpFecha->date());
    });
    connect(Grid, &QTableWidget::cellChanged, this, &TfrmEditaListaRegalos::CeldaCambiada);
    // a cell's edit ends on the keys that leave it, and the key goes on to the grid
    Grid->setItemDelegate(new TDelegadoLista(Grid, [this](int renglon, int columna) -> std::optional<double> {
        if (renglon < 0 || renglon >= Renglones.size())
            return std::nullopt;
        if (columna == cSolicitada)
            return Renglones[renglon].cantidad;
        if (columna == cComprar)
            return Renglones[renglon].comprar;
        return std::nullopt;
    }));
    Grid->installEventFilter(this);
    Grid->viewport()->installEventFilter(this);
    camposCabecera_ = {edtEvento, edtFestejado, dtpFecha};
    for (QWidget* w : camposCabecera_)
        w->installEventFilter(this);
    HabilitaComandos();
}

TfrmEditaListaRegalos::~TfrmEditaListaRegalos()
{
    // a cell still being edited is written as its grid goes: not into this window any more
    Grid->disconnect(this);
}

bool TfrmEditaListaRegalos::BuscaEventosDelDia(const QDate& dia, bool conF2)
{
    const QString condicion = " and fecha_evento >= " + data::QuoteDay(dia) + " and fecha_evento < " + data::QuoteDay(dia.addDays(1));
    const QString titulo = conF2
        ? QString::fromUtf8("Eventos con lista de regalos del día ") + dia.toString(QStringLiteral("dd/MM/yyyy"))
        : "Eventos con lista de regalos del dia " + FormateaFechaHora("dd mmm yyyy", QDateTime(dia, QTime(0, 0)));
    QString codigo, descripcion;
    if (!BuscaCatalogo(2, QString(), condicion, titulo, QStringLiteral("mesa_regalos_maestro"), codigo,
                       descripcion))
        return false;
    if (!CargaEvento(codigo.trimmed(), false)) {
        Aviso(conF2 ? "Festejado " + descripcion + " no existente" : "El dia " + descripcion + " no tiene eventos");
        return false;
    }
    Grid->setFocus();
    return true;
}

bool TfrmEditaListaRegalos::BuscaFestejado(bool conF2)
{
    const QString nombre = files::UpperInCodePage(edtFestejado->text().trimmed());
    QString codigo, descripcion;
    if (!BuscaCatalogo(0, QString(), nombre, QStringLiteral("Festejados con lista de regalos"),
                       QStringLiteral("mesa_regalos_maestro"), codigo, descripcion)) {
        // leaving the name with nothing chosen forgets it; F2 leaves it as typed
        if (!conF2)
            edtFestejado->clear();
        return false;
    }
    if (!CargaEvento(codigo.trimmed(), false)) {
        if (conF2)
            Aviso("Festejado " + descripcion + " no existente");
        else
            edtFestejado->clear();
        return false;
    }
    Grid->setFocus();
    return true;
}

void TfrmEditaListaRegalos::BuscaArticulos()
{
    const int renglon = Grid->currentRow();
    // the new row takes several articles while its article is still open
    const bool fijo = renglon < 0 || renglon < Renglones.size() || pendiente_.has_value();
    const bool multiple = !fijo && renglon == Grid->rowCount() - 1;
    QTableWidgetItem* celda = renglon >= 0 ? Grid->item(renglon, cArticulo) : nullptr;
    QString codigo = celda ? celda->text().trimmed() : QString();
    const bool ok = BuscaArticulo(multiple, codigo);
    QStringList elegidos;
    data::DataSet* seleccion = DMComun->DataBuscaArticulos.get();
    if (multiple && seleccion && seleccion->Active()) {
        for (seleccion->First(); !seleccion->Eof(); seleccion->Next())
            elegidos << seleccion->FieldByName("CodArticulo").AsString().trimmed();
        seleccion->EmptyDataSet();
    }
    codigo = codigo.trimmed();
    if (!ok || codigo.isEmpty())
        return;
    if (renglon < 0)
        return;   // no event: for looking only
    if (fijo) {
        // a listed article stays: the choice is only checked
        double existencia = 0;
        QString llave = codigo, promocion, promocionFija, error;
        if (!ValidaArticulo(true, existencia, llave, promocion, promocionFija, error))
            Aviso(error);
        return;
    }
    if (elegidos.size() < 2)
        elegidos = {codigo};
    bool agregado = false;
    for (const QString& c : std::as_const(elegidos))
        if (!c.isEmpty() && AgregaArticulo(c, 1))
            agregado = true;
    if (agregado || elegidos.size() > 1)
        EnterRejilla(Grid->currentRow(), cArticulo);
}

void TfrmEditaListaRegalos::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // no event: its date is today's, so that leaving "Fecha" unchanged searches nothing
    FechaEvento = HoyReloj();
    dtpFecha->setDate(FechaEvento);
    edtEvento->setFocus();
}

void TfrmEditaListaRegalos::HabilitaComandos()
{
    const bool abierto = !Evento.isEmpty();
    mnuNuevo->setEnabled(!abierto);
    for (QAction* a : {mnuLocaliza, mnuEdita, mnuElimina})
        a->setEnabled(abierto);
    mnuAplicar->setEnabled(abierto && ModoAplica);
    mnuBusca->setEnabled(Editable);
    mnuAplicaParcial->setEnabled(Editable);
    mnuImprime->setEnabled(true);
    for (QWidget* w : {static_cast<QWidget*>(edtEvento), static_cast<QWidget*>(edtFestejado),
                       static_cast<QWidget*>(dtpFecha)})
        w->setEnabled(!abierto);
}

bool TfrmEditaListaRegalos::CargaEvento(const QString& codigo, bool avisa)
{
    Renglones.clear();
    Evento.clear();
    Festejado.clear();
    Editable = true;
    edtFestejado->clear();
    if (!codigo.isEmpty()) {
        data::Query m(DMComun->Conexion0());
        if (!Consulta(m, "SELECT * FROM mesa_regalos_maestro WHERE id_evento= " + Quote(codigo)) || m.IsEmpty()) {
            if (avisa)
                Aviso("Id. Evento " + codigo + " no existente");
            LlenaRejilla();
            HabilitaComandos();
            return false;
        }
        Evento = codigo;
        Festejado = m.FieldByName("cod_festejado").AsString().trimmed();
        FechaEvento = m.FieldByName("fecha_evento").AsDate();
        Editable = m.FieldByName("estatus").AsString().trimmed() == QLatin1String("A");
        data::Query f(DMComun->Conexion0());
        if (Consulta(f, "SELECT * FROM mesa_regalos_festejados WHERE cod_festejado= " + Quote(Festejado))
            && !f.IsEmpty())
            edtFestejado->setText(f.FieldByName("nombre").AsString().trimmed());
        edtEvento->setText(Evento);
        dtpFecha->setDate(FechaEvento);
        data::Query s(DMComun->Conexion0());
        if (Consulta(s, data::dialect::DatePrefix(TipoBase())
                            + " SELECT * FROM mesa_regalos_solicitados where id_evento= " + Quote(codigo)
                            + " ORDER BY cod_articulo,cod_atributo1,cod_atributo2")) {
            for (s.First(); !s.Eof(); s.Next()) {
                TRenglon r;
                r.articulo = s.FieldByName("cod_articulo").AsString().trimmed();
                r.atributo1 = s.FieldByName("cod_atributo1").AsString().trimmed();
                r.atributo2 = s.FieldByName("cod_atributo2").AsString().trimmed();
                r.cantidad = s.FieldByName("cantidad").AsFloat();
                QString llave, error;
                DMComun->UneLlaveArticulo(r.articulo, r.atributo1, r.atributo2, llave);
                if (DMComun->LocalizaArticulo(r.articulo, QString(), QString(), error)) {
                    r.descripcion =
                        DMComun->DataArticulos->FieldByName("descripcion_larga").AsString().trimmed();
                    UsaAtributos(r.usa1, r.usa2);
                }
                const CalculaExistencias calcula;
                if (DMComun->LocalizaExistencia(r.articulo, r.atributo1, r.atributo2, QString(), gSucursal,
                                                error))
                    PrecioExistencia(r.precio, r.existencia, r.existenciaMostrada);
                Renglones << r;
            }
        }
    } else {
        FechaEvento = HoyReloj();
        dtpFecha->setDate(FechaEvento);
        edtEvento->clear();
    }
    pendiente_.reset();
    LlenaRejilla();
    HabilitaComandos();
    // the grid waits on its new row, in the first column
    if (!codigo.isEmpty() && Grid->rowCount() > 0)
        Grid->setCurrentCell(Grid->rowCount() - 1, cArticulo);
    return !codigo.isEmpty();
}

void TfrmEditaListaRegalos::LlenaRejilla()
{
    llenando_ = true;
    Grid->setRowCount(Renglones.size() + (Editable && !Evento.isEmpty() ? 1 : 0));
    for (int i = 0; i < Grid->rowCount(); ++i) {
        const bool nuevo = i >= Renglones.size();
        const TRenglon r = !nuevo ? Renglones[i] : pendiente_.value_or(TRenglon());
        const QStringList textos{r.articulo, r.atributo1, r.atributo2, r.descripcion,
                                 nuevo ? QString() : FormateaNumero(gFormatoImporte, r.precio),
                                 nuevo ? QString() : r.existenciaMostrada,
                                 nuevo ? QString() : Cantidad(r.cantidad),
                                 nuevo ? QString() : Cantidad(r.comprar)};
        for (int c = 0; c < textos.size(); ++c) {
            // the cells stay, so that the one being left keeps its editor's end
            QTableWidgetItem* item = Grid->item(i, c);
            if (!item) {
                item = new QTableWidgetItem;
                Grid->setItem(i, c, item);
            }
            item->setText(textos[c]);
            // the article on a row without one; an attribute the article uses while it
            // is missing, with sizes on; the quantities of a listed article
            const bool atributo = (c == cAtrib1 && r.usa1 && r.atributo1.isEmpty())
                || (c == cAtrib2 && r.usa2 && r.atributo2.isEmpty());
            const bool editable = Editable
                && ((c == cArticulo && nuevo && r.articulo.isEmpty()) || (nuevo && gUsaAtributos && atributo)
                    || (!nuevo && (c == cSolicitada || c == cComprar)));
            item->setFlags(editable ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
            // short of a requested quantity: the stock in red
            if (c == cExistencia)
                item->setForeground(!nuevo && r.cantidad != 0 && r.existencia < r.cantidad ? QBrush(Qt::red)
                                                                                           : QBrush());
        }
    }
    llenando_ = false;
}

int TfrmEditaListaRegalos::Busca(const QString& articulo, const QString& atributo1,
                                 const QString& atributo2) const
{
    for (int i = 0; i < Renglones.size(); ++i)
        if (Renglones[i].articulo == articulo && Renglones[i].atributo1 == atributo1
            && Renglones[i].atributo2 == atributo2)
            return i;
    return -1;
}

void TfrmEditaListaRegalos::CeldaCambiada(int renglon, int columna)
{
    if (llenando_)
        return;
    const QString texto = Grid->item(renglon, columna)->text().trimmed();
    if (columna == cArticulo && renglon >= Renglones.size()) {
        if (texto.isEmpty()) {
            LlenaRejilla();
            return;
        }
        // with sizes on, an article kept by attributes waits for them to be typed
        TRenglon r;
        QString error;
        DMComun->SeparaLlaveArticulo(texto, r.articulo, r.atributo1, r.atributo2);
        if (gUsaAtributos && Editable && DMComun->LocalizaArticulo(r.articulo, QString(), QString(), error)) {
            UsaAtributos(r.usa1, r.usa2);
            if ((r.usa1 && r.atributo1.isEmpty()) || (r.usa2 && r.atributo2.isEmpty())) {
                r.articulo = DMComun->DataArticulos->FieldByName("cod_articulo").AsString().trimmed();
                r.descripcion = DMComun->DataArticulos->FieldByName("descripcion_larga").AsString().trimmed();
                pendiente_ = r;
                LlenaRejilla();
                return;
            }
        }
        rechazada_ = !AgregaArticulo(texto, 1);
        return;
    }
    if ((columna == cAtrib1 || columna == cAtrib2) && renglon >= Renglones.size() && pendiente_) {
        (columna == cAtrib1 ? pendiente_->atributo1 : pendiente_->atributo2) = files::UpperInCodePage(texto);
        LlenaRejilla();
        return;
    }
    if ((columna != cSolicitada && columna != cComprar) || renglon >= Renglones.size()) {
        LlenaRejilla();
        return;
    }
    const double antes = columna == cSolicitada ? Renglones[renglon].cantidad : Renglones[renglon].comprar;
    // opened and left as it was (or emptied): the quantity stays as it is
    if (texto.isEmpty() || texto == CantidadTecleada(antes)) {
        LlenaRejilla();
        return;
    }
    // read as every typed number is: a comma only groups thousands, the
    // decimals are the mask's and a whole-number mask refuses a point;
    // whether this article takes a fraction is the list's own rule
    const std::optional<double> valor = data::ParseTypedNumber(texto, data::MaskDecimals(MascaraCantidad()));
    if (!valor) {
        rechazada_ = true;
        LlenaRejilla();
        data::RefuseTypedCell(Grid, Grid->model()->index(renglon, columna), texto,
                              data::InvalidNumberText(Grid->model()->headerData(columna, Qt::Horizontal).toString()));
        return;
    }
    if (columna == cSolicitada)
        rechazada_ = !FijaCantidad(renglon, *valor);
    else
        FijaComprar(renglon, *valor);
}

bool TfrmEditaListaRegalos::ActualizaCantidad(const TRenglon& r)
{
    QString error;
    return DMComun->EjecutaSQL(true, true,
                               "update mesa_regalos_solicitados set cantidad=" + Quote(r.cantidad)
                                   + " where id_evento=" + Quote(Evento) + " and cod_articulo="
                                   + Quote(r.articulo) + " and cod_atributo1=" + Quote(r.atributo1)
                                   + " and cod_atributo2=" + Quote(r.atributo2),
                               error);
}

bool TfrmEditaListaRegalos::AgregaArticulo(const QString& llaveTecleada, double cantidad)
{
    if (Evento.isEmpty() || !Editable)
        return false;
    pendiente_.reset();
    cantidad = std::fabs(cantidad);
    double existencia = 0;
    QString llave = llaveTecleada.trimmed(), promocion, promocionFija, error;
    const CalculaExistencias calcula;
    if (!ValidaArticulo(true, existencia, llave, promocion, promocionFija, error)) {
        Aviso(error);
        LlenaRejilla();
        return false;
    }
    const data::DataSet& a = *DMComun->DataArticulos;
    if (cantidad != std::trunc(cantidad) && a.FieldByName("usa_bascula").AsString().trimmed() != "S") {
        Aviso("Articulo " + llave + " no esta programado para aceptar cantidades fraccionarias");
        LlenaRejilla();
        return false;
    }
    TRenglon r;
    DMComun->SeparaLlaveArticulo(llave, r.articulo, r.atributo1, r.atributo2);
    r.descripcion = a.FieldByName("descripcion_larga").AsString().trimmed();
    UsaAtributos(r.usa1, r.usa2);
    r.existencia = existencia;
    PrecioExistencia(r.precio, r.existencia, r.existenciaMostrada);
    r.cantidad = cantidad;
    const int ya = Busca(r.articulo, r.atributo1, r.atributo2);
    if (ya >= 0) {
        // already listed: the amount goes to its row
        double monto = 1;
        Grid->setCurrentCell(ya, cSolicitada);
        if (PideMonto(r.descripcion, QStringLiteral("Agregar Cantidad ?"), monto, 999999, 0)) {
            TRenglon actualizado = Renglones[ya];
            actualizado.cantidad += std::fabs(monto);
            if (ActualizaCantidad(actualizado))
                Renglones[ya] = actualizado;
        }
        LlenaRejilla();
        return false;
    }
    if (!DMComun->EjecutaSQL(true, true,
                             "insert into mesa_regalos_solicitados (id_evento, cod_articulo, cod_atributo1,"
                             " cod_atributo2, cantidad, cantidad_comprar) values ("
                                 + Quote(Evento) + "," + Quote(r.articulo) + "," + Quote(r.atributo1) + ","
                                 + Quote(r.atributo2) + "," + Quote(r.cantidad) + ",0)",
                             error)) {
        LlenaRejilla();
        return false;
    }
    Renglones << r;
    LlenaRejilla();
    Grid->setCurrentCell(Renglones.size() - 1, cArticulo);
    return true;
}

bool TfrmEditaListaRegalos::FijaCantidad(int renglon, double cantidad)
{
    if (renglon < 0 || renglon >= Renglones.size() || !Editable)
        return false;
    TRenglon r = Renglones[renglon];
    r.cantidad = std::fabs(cantidad);
    QString llave;
    DMComun->UneLlaveArticulo(r.articulo, r.atributo1, r.atributo2, llave);
    QString error;
    if (r.cantidad != std::trunc(r.cantidad) && DMComun->LocalizaArticulo(r.articulo, {}, {}, error)
        && DMComun->DataArticulos->FieldByName("usa_bascula").AsString().trimmed() != "S") {
        Aviso("Articulo " + llave + " no esta programado para aceptar cantidades fraccionarias");
        LlenaRejilla();
        return false;
    }
    const bool ok = ActualizaCantidad(r);
    if (ok)
        Renglones[renglon] = r;
    LlenaRejilla();
    return ok;
}

void TfrmEditaListaRegalos::FijaComprar(int renglon, double cantidad)
{
    if (renglon >= 0 && renglon < Renglones.size())
        Renglones[renglon].comprar = cantidad;
    LlenaRejilla();
}

bool TfrmEditaListaRegalos::EliminaRenglon(int renglon)
{
    if (!Editable || renglon < 0 || renglon >= Renglones.size())
        return false;
    const TRenglon r = Renglones[renglon];
    if (!PreguntaSN(0, "Desea eliminar el articulo " + r.descripcion + "?", ui::Answer::No))
        return false;
    QString error;
    if (!DMComun->EjecutaSQL(true, true,
                             "delete from mesa_regalos_solicitados where id_evento=" + Quote(Evento)
                                 + " and cod_articulo=" + Quote(r.articulo) + " and cod_atributo1="
                                 + Quote(r.atributo1) + " and cod_atributo2=" + Quote(r.atributo2),
                             error))
        return false;
    Renglones.removeAt(renglon);
    LlenaRejilla();
    return true;
}

bool TfrmEditaListaRegalos::Aplica()
{
    if (Evento.isEmpty() || !ModoAplica || !DMVenta)
        return false;
    data::DataSet& g = *DMVenta->DataGridVenta;
    bool alguna = false;
    for (const TRenglon& r : Renglones) {
        if (r.comprar <= 0)
            continue;
        QString llave;
        DMComun->UneLlaveArticulo(r.articulo, r.atributo1, r.atributo2, llave);
        if (g.IsEmpty() || !g.Last() || !g.FieldByName("Codigo").AsString().trimmed().isEmpty())
            g.Append();
        else
            g.Edit();
        g.FieldByName("IdEventoMesaRegalo").SetAsString(Evento);
        g.FieldByName("Cantidad").SetAsFloat(r.comprar);
        g.FieldByName("CantidadPrevia").SetAsFloat(0);
        g.FieldByName("EsDepartamento").SetAsBoolean(false);
        g.FieldByName("Codigo").SetAsString(llave);
        g.FieldByName("CodigoPrevio").SetAsString(llave);
        g.FieldByName("Precio").SetAsFloat(r.precio);
        g.FieldByName("PrecioPrevio").SetAsFloat(r.precio);
        int folio = 0, orden = 0;
        if (DMVenta->ValidaRenglonVenta(nullptr, false, false, false, folio, orden))
            alguna = true;
    }
    if (!alguna) {
        Aviso(QStringLiteral("No hay cantidades a comprar capturadas por aplicar"));
        return false;
    }
    for (TRenglon& r : Renglones)
        r.comprar = 0;
    data::DataSet& v = *DMVenta->DataVenta;
    v.Edit();
    v.FieldByName("HuboArticulosMesaRegalos").SetAsBoolean(true);
    v.Post();
    accept();
    return true;
}

bool TfrmEditaListaRegalos::NuevoEvento()
{
    QString festejado, nombre;
    QDate fecha = dtpFecha->date();
    if (!PideFestejadoExistente(festejado, fecha, nombre))
        return false;
    // this branch's highest number + 1; a till that took it first makes us take the next
    data::Connection& c = *DMComun->Conexion0();
    const data::Kind k = TipoBase();
    data::Query mayor(&c);
    QString codigo;
    if (Consulta(mayor, "select " + data::dialect::Top(k, 1) + " * from mesa_regalos_maestro where id_evento like "
                            + Quote(gSucursal.trimmed().rightJustified(3, QLatin1Char('0')) + "%")
                            + " order by id_evento desc" + data::dialect::Limit(k, 1))) {
        qint64 numero =
            SiguienteNumeroRegistro(mayor.IsEmpty() ? QString() : mayor.FieldByName("id_evento").AsString());
        for (int intento = 0; intento < 101 && codigo.isEmpty(); ++intento, ++numero) {
            const QString candidato = CodigoRegistro(gSucursal, numero);
            const bool propia = !c.InTransaction();
            if (propia)
                c.BeginTrans();
            QString error;
            bool ok = DMComun->EjecutaSQL(false, true,
                                          data::dialect::DatePrefix(k)
                                              + "insert INTO mesa_regalos_maestro values (" + Quote(candidato)
                                              + "," + data::QuoteDay(fecha) + "," + Quote(festejado) + ",'','A')",
                                          error);
            // the key holds the date too: the code alone must be unique
            data::Query cuenta(&c);
            ok = ok && Consulta(cuenta, "select count(*) as n from mesa_regalos_maestro where id_evento="
                                            + Quote(candidato))
                && cuenta.FieldByName("n").AsInteger() == 1;
            if (ok) {
                if (propia)
                    c.CommitTrans();
                codigo = candidato;
            } else {
                if (propia)
                    c.RollbackTrans();
                if (!error.isEmpty() && !error.contains(QLatin1String("Duplicate"), Qt::CaseInsensitive)) {
                    Aviso(error);
                    return false;
                }
            }
        }
    }
    if (codigo.isEmpty()) {
        Aviso(QStringLiteral("No se pudo asignar nuevo número de evento"));
        return false;
    }
    CargaEvento(codigo);
    Grid->setFocus();
    return true;
}

bool TfrmEditaListaRegalos::EditaEvento()
{
    if (Evento.isEmpty())
        return false;
    QString festejado = Festejado, nombre;
    QDate fecha = FechaEvento;
    if (!PideFestejadoExistente(festejado, fecha, nombre))
        return false;
    QString error;
    if (!DMComun->EjecutaSQL(true, true,
                             data::dialect::DatePrefix(TipoBase()) + "update mesa_regalos_maestro set "
                                 + " fecha_evento=" + data::QuoteDay(fecha) + ",cod_festejado=" + Quote(festejado)
                                 + " where id_evento=" + Quote(Evento),
                             error))
        return false;
    Festejado = festejado;
    FechaEvento = fecha;
    edtFestejado->setText(nombre);
    dtpFecha->setDate(fecha);
    return true;
}

bool TfrmEditaListaRegalos::EliminaEvento()
{
    if (Evento.isEmpty())
        return false;
    if (!PreguntaSN(0, "Desea eliminar el evento " + Evento + " ?", ui::Answer::No))
        return false;
    // the event goes with its purchase history: the cancel right is asked
    if (!TieneDerecho(DMVenta ? DMVenta->DataVenta->FieldByName("Cajero").AsString().trimmed() : gUsuario, 7))
        return false;
    data::Connection& c = *DMComun->Conexion0();
    const bool propia = !c.InTransaction();
    if (propia)
        c.BeginTrans();
    QString error;
    bool ok = true;
    for (const char* t : {"mesa_regalos_maestro", "mesa_regalos_solicitados", "mesa_regalos_adquiridos"})
        ok = ok && DMComun->EjecutaSQL(false, true, QString("DELETE from ") + t + " WHERE id_evento= " + Quote(Evento),
                                       error);
    if (!ok) {
        if (propia)
            c.RollbackTrans();
        Aviso(error);
        return false;
    }
    if (propia)
        c.CommitTrans();
    CargaEvento(QString());
    edtEvento->setFocus();
    return true;
}

bool TfrmEditaListaRegalos::ImprimeEvento()
{
    if (Renglones.isEmpty()) {
        Aviso(QStringLiteral("No hay articulos registrados para este evento"));
        return false;
    }
    report::Report r;
    Encabezado(r, QStringLiteral("Mesa de Regalos"),
               {"Id. Evento: " + Evento + "  Fecha: " + FormateaFechaHora("dd mmm yyyy", QDateTime(FechaEvento, QTime(0, 0)))
                    + "       Festejado: " + edtFestejado->text()});
    report::Band& cab = r.AddBand(report::BandKind::ColumnHeader, 14, "Columnas");
    cab.Add(Texto(QStringLiteral("Código"), 0, 90, true));
    cab.Add(Texto(QStringLiteral("Descripción"), 94, 250, true));
    cab.Add(Texto(QStringLiteral("Precio Venta"), 350, 90, true, report::Align::Right));
    cab.Add(Texto(QStringLiteral("Cantidad Solicitada"), 446, 100, true, report::Align::Right));
    report::Band& det = r.AddBand(report::BandKind::Detail, 12, "Detalle");
    det.Add(Campo("Codigo", 0, 90));
    det.Add(Campo("Descripcion", 94, 250));
    report::Item precio = Campo("Precio", 350, 90, report::Align::Right);
    precio.mask = gFormatoImporte;
    det.Add(precio);
    report::Item cantidad = Campo("Cantidad", 446, 100, report::Align::Right);
    cantidad.mask = QStringLiteral("CANTIDAD");
    det.Add(cantidad);
    report::Band& resumen = r.AddBand(report::BandKind::Summary, 14, "Resumen");
    report::Item total = Campo("Cantidad", 446, 100, report::Align::Right);
    total.kind = report::ItemKind::Sum;
    total.name = "Total";
    total.mask = QStringLiteral("CANTIDAD");
    resumen.Add(total);
    data::DataSet filas;
    filas.AddField("Codigo", data::FieldType::String, 30);
    filas.AddField("Descripcion", data::FieldType::String, 80);
    filas.AddField("Precio", data::FieldType::Float);
    filas.AddField("Cantidad", data::FieldType::Float);
    filas.CreateDataSet();
    for (const TRenglon& x : Renglones) {
        QString llave;
        DMComun->UneLlaveArticulo(x.articulo, x.atributo1, x.atributo2, llave);
        filas.Append();
        filas.FieldByName("Codigo").SetAsString(llave);
        filas.FieldByName("Descripcion").SetAsString(x.descripcion);
        filas.FieldByName("Precio").SetAsFloat(x.precio);
        filas.FieldByName("Cantidad").SetAsFloat(x.cantidad);
        filas.Post();
    }
    report::DataSetSource fuente(filas);
    MuestraReporte(r, fuente);
    return true;
}

void TfrmEditaListaRegalos::Localiza()
{
    if (Evento.isEmpty())
        return;
    QString texto;
    if (!ui::Input(QStringLiteral("Localizar artículo"), QStringLiteral("Código o nombre"), texto))
        return;
    texto = texto.trimmed();
    if (texto.isEmpty())
        return;
    QString articulo, atributo1, atributo2;
    DMComun->SeparaLlaveArticulo(texto, articulo, atributo1, atributo2);
    for (int i = 0; i < Renglones.size(); ++i)
        if (Renglones[i].articulo == articulo
            && (atributo1.isEmpty() || Renglones[i].atributo1 == atributo1)
            && (atributo2.isEmpty() || Renglones[i].atributo2 == atributo2)) {
            Grid->setCurrentCell(i, cArticulo);
            return;
        }
    data::Query q(DMComun->Conexion0());
    if (Consulta(q, " SELECT * FROM mesa_regalos_solicitados cd, articulos_maestro am"
                    " WHERE cd.cod_articulo=am.cod_articulo AND id_evento= " + Quote(Evento)
                        + " AND descripcion_larga like " + Quote("%" + texto + "%"))
        && !q.IsEmpty()) {
        const int i = Busca(q.FieldByName("cod_articulo").AsString().trimmed(),
                            q.FieldByName("cod_atributo1").AsString().trimmed(),
                            q.FieldByName("cod_atributo2").AsString().trimmed());
        if (i >= 0) {
            Grid->setCurrentCell(i, cArticulo);
            return;
        }
    }
    Aviso(texto + " no existente en este evento");
}

bool TfrmEditaListaRegalos::eventFilter(QObject* objeto, QEvent* evento)
{
    // the wheel moves the list row by row, as Down and Up do (each row
    // checked as the keys check it)
    if (objeto == Grid->viewport() && evento->type() == QEvent::Wheel) {
        QWidget* foco = QApplication::focusWidget();
        if (foco && (foco == Grid || Grid->isAncestorOf(foco)))
            return RuedaComoFlechas(*this, evento);
        return QDialog::eventFilter(objeto, evento);
    }
    if (evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(objeto, evento);
    auto* k = static_cast<QKeyEvent*>(evento);
    if (objeto == Grid)
        return TeclaRejilla(k) || QDialog::eventFilter(objeto, evento);
    // the header: Tab and Enter go on, with Shift back; from "Fecha" back to "Evento"
    const int campo = camposCabecera_.indexOf(static_cast<QWidget*>(objeto));
    const int tecla = k->key();
    if (campo >= 0
        && (tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab || tecla == Qt::Key_Return || tecla == Qt::Key_Enter)
        && !(k->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
        const bool atras = tecla == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier);
        const int n = camposCabecera_.size();
        camposCabecera_[(campo + (atras ? n - 1 : 1)) % n]->setFocus(atras ? Qt::BacktabFocusReason
                                                                           : Qt::TabFocusReason);
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

bool TfrmEditaListaRegalos::TeclaRejilla(QKeyEvent* k)
{
    const int tecla = k->key();
    if (tecla == Qt::Key_Insert)
        return true;
    if (tecla == Qt::Key_Delete) {
        if (!(k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
            EliminaRenglon(Grid->currentRow());
        return true;
    }
    if (!EsTeclaDeRenglon(tecla) && tecla != Qt::Key_Backtab)
        return false;
    // a row refused as its cell was left keeps the key from acting
    if (std::exchange(rechazada_, false))
        return true;
    const int renglon = Grid->currentRow();
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        EnterRejilla(renglon, Grid->currentColumn());
        return true;
    }
    if (!Editable || renglon < Renglones.size())
        return false;
    // the new row is written before the key acts; an empty one keeps every key but Up
    if (pendiente_)
        return !RegistraPendiente();
    return tecla != Qt::Key_Up;
}

void TfrmEditaListaRegalos::EnterRejilla(int renglon, int columna)
{
    if (renglon < 0)
        return;
    if (!Editable) {
        if (renglon + 1 < Grid->rowCount())
            Grid->setCurrentCell(renglon + 1, columna);
        return;
    }
    if (renglon >= Renglones.size()) {
        if (!pendiente_)
            return;
        // the attributes still missing, in turn; then the row is written
        if (columna < cAtrib1 && pendiente_->usa1 && pendiente_->atributo1.isEmpty())
            Grid->setCurrentCell(renglon, cAtrib1);
        else if (columna < cAtrib2 && pendiente_->usa2 && pendiente_->atributo2.isEmpty())
            Grid->setCurrentCell(renglon, cAtrib2);
        else if (RegistraPendiente())
            EnterRejilla(Grid->currentRow(), columna);
        return;
    }
    const TRenglon& r = Renglones[renglon];
    QList<int> camino{cArticulo};
    if (r.usa1)
        camino << cAtrib1;
    if (r.usa2)
        camino << cAtrib2;
    camino << cSolicitada;
    if (ModoAplica)
        camino << cComprar;
    for (int c : camino)
        if (c > columna) {
            Grid->setCurrentCell(renglon, c);
            return;
        }
    if (renglon + 1 < Grid->rowCount())
        Grid->setCurrentCell(renglon + 1, cArticulo);
}

bool TfrmEditaListaRegalos::RegistraPendiente()
{
    if (!pendiente_)
        return true;
    const TRenglon r = *pendiente_;
    // code, attribute 1 and attribute 2 in their places, an empty first one included
    const QString separador =
        DMComun->DataGenerales->FieldByName("separador_articulos").AsString().trimmed();
    QString llave;
    DMComun->UneLlaveArticulo(r.articulo, r.atributo1, r.atributo2, llave);
    if (!separador.isEmpty() && r.atributo1.isEmpty() && !r.atributo2.isEmpty())
        llave = r.articulo + separador + separador + r.atributo2;
    return AgregaArticulo(llave, 1);
}

void TfrmEditaListaRegalos::reject()
{
    if (Paginas->currentWidget() == pagReporte) {
        Paginas->setCurrentIndex(0);
        return;
    }
    // Esc with an event open closes the event; with none, the window
    if (!Evento.isEmpty()) {
        CargaEvento(QString());
        edtEvento->setFocus();
        return;
    }
    QDialog::reject();
}

void EditaListaRegalos(bool modo)
{
    if (!gUsaMesaRegalos)
        return;
    if (!DMComun) {
        SinBaseDatos();
        return;
    }
    TfrmEditaListaRegalos forma(modo, ui::Parent());
    ui::RunModal(forma);
}
