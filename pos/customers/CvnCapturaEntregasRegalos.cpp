/*
 * Lets the user plan, unit by unit, who receives the goods of a quotation, and prints that plan.
 * Carga() expands the quotation's lines into Unidades, one entry per piece, and LlenaRejilla()
 * shows them in the grid. Edits travel back through CeldaCambiada() and the Fija methods to
 * AceptaUnidad(), which checks and normalises a unit or puts the old value back. Guarda() rewrites
 * the stored plan in one transaction. Produccion(), Pedido() and NotasEntrega() read the stored
 * rows, so their buttons are off while SinGuardar is set.
 */
#include "pos/customers/CvnCapturaEntregasRegalos.h"
#include "platform/files/Capitals.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/datamodule/CvnDMOperaImpresora.h"
#include "core/printing/CvnPiezasListado.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/search/CvnDelegadoTeclas.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposVenta.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/CvnUtilsFormas.h"
#include "core/util/CvnUtilsValida.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/Dialect.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "platform/ui/Dialogs.h"
#include "pos/customers/CvnLlaveListado.h"
#include "pos/customers/CvnPideDatosDestinatarios.h"
#include "pos/sale/CvnPideComun.h"
#include "platform/ui/Titulos.h"

using data::Quote;

// estado: proceso: the last printout kept for its preview; each listing replaces it
std::shared_ptr<report::Document> gUltimoReporteEntregas;

namespace {

// The values are the grid's column numbers, 0 to 7. The header labels, the texts in LlenaRejilla()
// and the Enter path in TeclaRejilla() follow this order, so a new column has to be added in those
// places as well.
enum Columna { cDescripcion, cDestinatario, cNombre, cTarjeta, cFecha, cEntregado, cObservaciones, cCantidad };

// The error text stays in here; callers see just false, and then either stop or go on without the
// data.
bool Consulta(data::Query& q, const QString& sql)
{
    QString error;
    return DMComun->AbreConsulta(true, true, q, sql, error);
}

// existe tells a missing recipient from one whose name is blank. Text that is no whole number, or
// a number below 1, gives false without a query, and a failed query also counts as not existing.
QString NombreDestinatario(const QString& numero, bool& existe)
{
    existe = false;
    int n = 0;
    if (!LeeEnteroCapturado(numero.trimmed(), n) || n < 1)
        return {};
    data::Query q(DMComun->Conexion0());
    if (!Consulta(q, "SELECT * FROM cotiza_entrega_destinatarios WHERE cod_destinatario= " + Quote(n))
        || q.IsEmpty())
        return {};
    existe = true;
    return q.FieldByName("nombre").AsString().trimmed();
}

// The RFC's prefix of the general settings.
QString SiglaRfc()
{
    const data::DataSet* g = DMComun->DataGenerales.get();
    // FindField() allows for a settings table without this column; the result is then an empty
    // text, as when the settings are not open.
    const data::Field* f = g && g->Active() ? g->FindField(QStringLiteral("sigla_rfc")) : nullptr;
    return f ? f->AsString().trimmed() : QString();
}

// Reduces typed or stored text to the two labels used here: "s", "Si" and "SI" give "SI", while an
// empty text or another letter gives "NO". Guarda() stores the first letter of the label.
QString Entregado(const QString& texto)
{
    return texto.trimmed().left(1).toUpper() == QLatin1String("S") ? QStringLiteral("SI") : QStringLiteral("NO");
}

// The formatter takes a date with a time, so midnight is filled in; the mask does not print it.
QString Fecha(const QDate& d) { return FormateaFechaHora("dd mmm yyyy", QDateTime(d, QTime(0, 0))); }

// Starting point for the items of the three reports: 8-point text at a place inside its band.
// Campo() and the frames, lines and memo further down begin with it and then change the kind.
report::Item Texto(const QString& texto, double left, double width, double top = 0, bool negrita = false)
{
    report::Item i;
    i.text = texto;
    i.left = left;
    i.top = top;
    i.width = width;
    i.font.bold = negrita;
    i.font.pointSize = 8;
    return i;
}

// The item is named after its field. A caller that needs more than the raw value sets expression
// on it afterwards.
report::Item Campo(const QString& campo, double left, double width, double top = 0)
{
    report::Item i = Texto({}, left, width, top);
    i.kind = report::ItemKind::Field;
    i.field = campo;
    i.name = campo;
    return i;
}

// The print date stands at the left and the page number in the last 100 units of the content
// width. In both, text holds the label and system says which value goes with it.
void Pie(report::Report& r, const QString& extra = {})
{
    report::Band& pie = r.AddBand(report::BandKind::PageFooter, 16, "Pie");
    report::Item fecha = Texto(QStringLiteral("Fecha emisión:  "), 0, 240);
    fecha.kind = report::ItemKind::SystemData;
    fecha.system = report::SystemData::DateTime;
    pie.Add(fecha);
    if (!extra.isEmpty())
        pie.Add(Texto(extra, 250, 200, 0, true));
    report::Item hoja = Texto(QStringLiteral("Hoja:  "), r.page.ContentWidth() - 100, 100);
    hoja.kind = report::ItemKind::SystemData;
    hoja.system = report::SystemData::PageNumber;
    pie.Add(hoja);
}

// The height is set last because it depends on the number of lines. They start at 34 and are 13
// apart, so the eleven lines of Produccion() bring top to 177 and the band is 181 high.
report::Band& Titulo(report::Report& r, const QString& titulo, const QStringList& lineas)
{
    r.title = titulo;
    report::Band& b = r.AddBand(report::BandKind::Title, 0, "Titulo");
    b.Add(Texto(gNombreEmpresa, 0, r.page.ContentWidth(), 0, true));
    LogoEmpresa(b, 72, 36);
    b.Add(Texto(titulo, 0, r.page.ContentWidth(), 16, true));
    double top = 34;
    for (const QString& l : lineas) {
        b.Add(Texto(l, 0, r.page.ContentWidth(), top));
        top += 13;
    }
    b.height = top + 4;
    return b;
}


// Runs the report over the rows and previews the result. What is previewed is the kept document
// and not a local one, so it still exists after this method returns.
void Muestra(report::Report& r, data::DataSet& filas)
{
    // Dates are tested first, so they print as day, month and year whatever the mask. Numbers are
    // formatted when the item has a mask, and the rest prints as trimmed text.
    r.SetFormatter([](const QVariant& v, const QString& m) -> QString {
        if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
            return Fecha(v.toDate());
        if (!m.isEmpty() && report::IsNumeric(v))
            return FormateaNumero(m, v.toDouble());
        return v.toString().trimmed();
    });
    report::DataSetSource fuente(filas);
    gUltimoReporteEntregas = std::make_shared<report::Document>(r.Run(fuente));
    report::Preview(*gUltimoReporteEntregas, report::ResolvePrinter(ImpresoraDeEstaCaja("impresora_reportes")), ui::Parent());
}

} // namespace

// Names a copy after the counter and moves the counter on. From 0, successive calls give ORIGINAL,
// ORIGINAL, REGALO, VIGILANCIA, PRODUCCION and then ORIGINAL again, as the counter runs 0, 1, 2,
// 3, 4 and back to 1. NotasEntrega() spends the 0 on the document it previews, so the next call
// still gives ORIGINAL. With two or more copies there is no name and the counter stays where it
// is.
QString NombreCopiaNota(int copias, int& contador)
{
    if (copias >= 2)
        return {};
    const QString nombre = contador == 2 ? QStringLiteral("REGALO")
        : contador == 3                  ? QStringLiteral("VIGILANCIA")
        : contador == 4                  ? QStringLiteral("PRODUCCION")
                                         : QStringLiteral("ORIGINAL");
    contador = contador >= 5 ? 1 : contador + 1;
    if (contador == 5)
        contador = 1;
    return nombre;
}

namespace {

// "Tarjeta" and "Entregado" are chosen from their lists or typed (their
// first letter is read as ever); the other cells are typed.
class TDelegadoEntregas : public TDelegadoTeclas {
public:
    using TDelegadoTeclas::TDelegadoTeclas;

    // Columns with a list get an editable combo box, so the user may pick or type; the others keep
    // the editor of the base class.
    QWidget* createEditor(QWidget* padre, const QStyleOptionViewItem& opcion,
                          const QModelIndex& indice) const override
    {
        const QStringList lista = Lista(indice.column());
        if (lista.isEmpty())
            return TDelegadoTeclas::createEditor(padre, opcion, indice);
        auto* c = new QComboBox(padre);
        c->setEditable(true);
        c->addItems(lista);
        return c;
    }
    void setEditorData(QWidget* editor, const QModelIndex& indice) const override
    {
        if (auto* c = qobject_cast<QComboBox*>(editor)) {
            // the cell's "SI" is the list's "Si"
            const QString texto = indice.data().toString().trimmed();
            // This match ignores case. A value outside the list is shown as plain text instead, so
            // opening the editor does not lose it.
            const int i = c->findText(texto, Qt::MatchFixedString);
            if (i >= 0)
                c->setCurrentIndex(i);
            else
                c->setEditText(texto);
            // what is typed replaces it, as in every cell
            if (QLineEdit* caja = c->lineEdit())
                caja->selectAll();
            return;
        }
        TDelegadoTeclas::setEditorData(editor, indice);
    }
    // Writes the text just as the user left it. The change of the cell reaches CeldaCambiada(),
    // and AceptaUnidad() turns it into one of the known labels.
    void setModelData(QWidget* editor, QAbstractItemModel* modelo, const QModelIndex& indice) const override
    {
        if (auto* c = qobject_cast<QComboBox*>(editor)) {
            modelo->setData(indice, c->currentText());
            return;
        }
        TDelegadoTeclas::setModelData(editor, modelo, indice);
    }

private:
    // An empty result means a plain editor. The blank entry among the cards lets the user take a
    // card off again.
    static QStringList Lista(int columna)
    {
        if (columna == cTarjeta)
            return {QStringLiteral("Personal"), QStringLiteral("Orvalia"), QString()};
        if (columna == cEntregado)
            return {QStringLiteral("No"), QStringLiteral("Si")};
        return {};
    }
};

} // namespace

// Turns typed text, a label or a stored letter into the label shown; "p" gives "Personal", and
// unknown text gives an empty label. The whole-word test has to come first: that label does not
// begin with L, the letter it is stored under, so without the test a unit would lose its card the
// next time it is accepted.
QString EtiquetaTarjeta(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.compare(QLatin1String("Orvalia"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Orvalia");
    const QString letra = files::UpperInCodePage(t.left(1));
    if (letra == QLatin1String("P"))
        return QStringLiteral("Personal");
    if (letra == QLatin1String("L"))
        return QStringLiteral("Orvalia");
    return {};
}

// Builds the widgets, loads the quotation and then connects the signals that record changes, in
// that order. DMComun must exist by now, because loading uses it without a check.
TfrmCapturaEntregas::TfrmCapturaEntregas(int numeroCotizacion, QWidget* parent)
    : QDialog(parent)
    , Cotizacion(numeroCotizacion)
{
    setObjectName("frmCapturaEntregas");
    setWindowTitle(QStringLiteral("Edición de entregas de la cotización ") + QString::number(numeroCotizacion));
    edtQuienRegala = new QLineEdit;
    edtQuienRegala->setObjectName("edtQuienRegala");
    edtQuienRegala->setMaxLength(60);
    edtObservaciones = new QLineEdit;
    edtObservaciones->setObjectName("edtObservaciones");
    edtObservaciones->setMaxLength(80);
    data::DeclareColumn(edtQuienRegala, QStringLiteral("cotiza_entrega_maestro"), QStringLiteral("nombre_quien_regala"));
    data::DeclareColumn(edtObservaciones, QStringLiteral("cotiza_entrega_maestro"), QStringLiteral("observaciones"));
    edtCliente = new QLineEdit;
    edtCliente->setObjectName("edtCliente");
    edtCliente->setReadOnly(true);
    lblVendedor = new QLabel;
    lblVendedor->setObjectName("lblVendedor");
    lblStatus = new QLabel;
    lblStatus->setObjectName("lblStatus");
    lblNumero = new QLabel;
    lblNumero->setObjectName("lblNumero");
    lblFechaCotiza = new QLabel;
    lblFechaCotiza->setObjectName("lblFechaCotiza");
    cmbEstatus = new QComboBox;
    cmbEstatus->setObjectName("cmbEstatus");
    cmbEstatus->addItems({QStringLiteral("Sin producir"), QStringLiteral("Producida"), QStringLiteral("Entregada")});
    cmbProduce = new QComboBox;
    cmbProduce->setObjectName("cmbProduce");
    cmbEntrega = new QComboBox;
    cmbEntrega->setObjectName("cmbEntrega");
    Grid = new QTableWidget(0, 8);
    Grid->setObjectName("Grid");
    Grid->setHorizontalHeaderLabels({QStringLiteral("Nombre Artículo"), QStringLiteral("Destinatario"),
                                     QStringLiteral("Nombre Destinatario"), QStringLiteral("Tarjeta"),
                                     QStringLiteral("Fecha Entrega"), QStringLiteral("Entregado"),
                                     QStringLiteral("Observaciones"), QStringLiteral("Cantidad")});
    ui::AnchoParaTitulos(Grid);
    auto boton = [this](const char* nombre, const QString& texto) {
        auto* b = new QPushButton(texto);
        b->setObjectName(QLatin1String(nombre));
        // Otherwise a button of the dialog could take the Enter key, which here walks through the
        // fields.
        b->setAutoDefault(false);
        return b;
    };
    btnBusca = boton("btnBusca", QStringLiteral("F2 &Busca Destinatarios"));
    btnGuardar = boton("btnGuardar", QStringLiteral("F10 &Guardar"));
    btnSalir = boton("btnSalir", QStringLiteral("Esc &Salir"));
    btnProduccion = boton("btnProduccion", QStringLiteral("F7 &Producción"));
    btnPedido = boton("btnPedido", QStringLiteral("F6 &Pedido"));
    btnEntregas = boton("btnEntregas", QStringLiteral("F8 &Entregas"));

    auto* cabecera = new QFormLayout;
    cabecera->addRow(QStringLiteral("Numero"), lblNumero);
    cabecera->addRow(QStringLiteral("Fecha Cotiza"), lblFechaCotiza);
    cabecera->addRow(QStringLiteral("Status"), lblStatus);
    cabecera->addRow(QStringLiteral("Quien Regala"), edtQuienRegala);
    cabecera->addRow(QStringLiteral("Cliente"), edtCliente);
    cabecera->addRow(QStringLiteral("Vendedor"), lblVendedor);
    cabecera->addRow(QStringLiteral("Estatus"), cmbEstatus);
    cabecera->addRow(QStringLiteral("Observaciones"), edtObservaciones);
    cabecera->addRow(QStringLiteral("Suc. Produce"), cmbProduce);
    cabecera->addRow(QStringLiteral("Suc. Entrega"), cmbEntrega);
    auto* botones = new QHBoxLayout;
    for (QPushButton* b : {btnBusca, btnGuardar, btnSalir, btnProduccion, btnPedido, btnEntregas})
        botones->addWidget(b);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(cabecera);
    principal->addWidget(Grid);
    principal->addLayout(botones);
    resize(900, 600);

    auto atajo = [this](QKeySequence tecla, auto metodo) {
        auto* a = new QAction(this);
        a->setShortcut(tecla);
        connect(a, &QAction::triggered, this, metodo);
        addAction(a);
    };
    atajo(Qt::Key_F2, [this] { BuscaDestinatario(); });
    // The keys test the button before acting, so a report cannot be started over unsaved changes
    // and saving does not run with nothing to save.
    atajo(Qt::Key_F6, [this] { if (btnPedido->isEnabled()) Pedido(); });
    atajo(Qt::Key_F7, [this] { if (btnProduccion->isEnabled()) Produccion(); });
    atajo(Qt::Key_F8, [this] { if (btnEntregas->isEnabled()) NotasEntrega(); });
    atajo(Qt::Key_F10, [this] { if (btnGuardar->isEnabled()) Guarda(); });
    mnuCopiar = new QAction(QStringLiteral("Copiar"), this);
    mnuCopiar->setObjectName("mnuCopiar");
    mnuCopiar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    connect(mnuCopiar, &QAction::triggered, this, [this] { Copia(); });
    mnuPegar = new QAction(QStringLiteral("Pegar"), this);
    mnuPegar->setObjectName("mnuPegar");
    mnuPegar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    connect(mnuPegar, &QAction::triggered, this, [this] { Pega(); });
    addActions({mnuCopiar, mnuPegar});
    // copying and pasting units belong to the grid: from the header's fields
    // (and a cell being edited) the keys copy and paste text
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* ahora) { FocoCambiado(ahora); });
    // Both commands start put away and appear once the grid has the focus.
    HabilitaCopia(nullptr);
    connect(btnBusca, &QPushButton::clicked, this, [this] { BuscaDestinatario(); });
    connect(btnGuardar, &QPushButton::clicked, this, [this] { Guarda(); });
    connect(btnSalir, &QPushButton::clicked, this, [this] {
        // reject() leaves the window from this button or from the first field; from elsewhere it
        // just goes back to the first field. The focus therefore has to be here before it is
        // called.
        btnSalir->setFocus();
        reject();
    });
    connect(btnProduccion, &QPushButton::clicked, this, [this] { Produccion(); });
    connect(btnPedido, &QPushButton::clicked, this, [this] { Pedido(); });
    connect(btnEntregas, &QPushButton::clicked, this, [this] { NotasEntrega(); });

    // Must come before the connections below: filling the combo boxes would otherwise call
    // Modifica() and mark a plan as changed that nobody has touched.
    Carga();
    connect(edtQuienRegala, &QLineEdit::textEdited, this, [this] { Modifica(); });
    connect(edtObservaciones, &QLineEdit::textEdited, this, [this] { Modifica(); });
    for (QComboBox* c : {cmbEstatus, cmbProduce, cmbEntrega})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { Modifica(); });
    connect(Grid, &QTableWidget::cellChanged, this, &TfrmCapturaEntregas::CeldaCambiada);
    // a cell's edit ends on the keys that leave it, and the key goes on to the grid
    Grid->setItemDelegate(new TDelegadoEntregas(Grid));
    Grid->installEventFilter(this);
    // the header is walked in the order it is read, then the grid
    camposCabecera_ = {edtQuienRegala, edtCliente, cmbEstatus, edtObservaciones, cmbProduce, cmbEntrega};
    QWidget* anterior = nullptr;
    // The same list drives the tab order here and the arrow and Enter keys in eventFilter(), so
    // both walk the fields alike.
    for (QWidget* w : camposCabecera_) {
        w->installEventFilter(this);
        if (anterior)
            setTabOrder(anterior, w);
        anterior = w;
    }
    setTabOrder(anterior, Grid);
    edtQuienRegala->setFocus();
}

TfrmCapturaEntregas::~TfrmCapturaEntregas()
{
    // a cell still being edited is written as its grid goes: not into this window any more
    Grid->disconnect(this);
    // The focus may still move while the child widgets are destroyed, and FocoCambiado() would
    // then work with a window that is half gone.
    disconnect(qApp, nullptr, this, nullptr);
}

// Common end of a header edit, an accepted unit and a paste. The buttons follow SinGuardar, so the
// flag is set before they are refreshed.
void TfrmCapturaEntregas::Modifica()
{
    SinGuardar = true;
    HabilitaBotones();
}

void TfrmCapturaEntregas::HabilitaBotones()
{
    btnGuardar->setEnabled(SinGuardar);
    for (QPushButton* b : {btnProduccion, btnPedido, btnEntregas})
        b->setEnabled(!SinGuardar);
}

// Fills the window in steps that build on one another: the branches, the quotation's header, the
// stored plan's header, the customer and salesperson, and last the units with their stored rows.
// If the quotation is not found it stops after the branches and there are no units.
void TfrmCapturaEntregas::Carga()
{
    data::Query s(DMComun->Conexion0());
    if (Consulta(s, "select id_sucursal, nombre, telefono from sucursales order by id_sucursal")) {
        for (s.First(); !s.Eof(); s.Next()) {
            const QString id = s.FieldByName("id_sucursal").AsString().trimmed();
            // The code is padded to four places, so branch "01" named Centro becomes "01  Centro".
            // The item's text is where the code is kept: elige() reads it from the first three
            // characters and Guarda() from the text before the first space.
            const QString item = id.leftJustified(4, QLatin1Char(' ')) + s.FieldByName("nombre").AsString().trimmed();
            cmbProduce->addItem(item);
            cmbEntrega->addItem(item);
            if (id == gSucursal.trimmed())
                TelefonoSucursal = s.FieldByName("telefono").AsString().trimmed();
        }
    }
    // A branch that is not in the list leaves the present choice alone.
    auto elige = [](QComboBox* c, const QString& sucursal) {
        for (int i = 0; i < c->count(); ++i)
            if (c->itemText(i).left(3).trimmed() == sucursal.trimmed())
                c->setCurrentIndex(i);
    };
    elige(cmbProduce, gSucursal);
    elige(cmbEntrega, gSucursal);
    if (!DMComun->LocalizaCotizacion(QString::number(Cotizacion), QStringLiteral("ASC")))
        return;
    const data::DataSet& m = *DMComun->DataCotizaMaestro;
    const QString estatus = m.FieldByName("estatus_entregas").AsString().trimmed();
    // P and E choose the second and third entries, and other values the first. Guarda() writes
    // back the first letter of the chosen entry, so the captions have to keep the initials S, P
    // and E.
    cmbEstatus->setCurrentIndex(estatus == QLatin1String("P") ? 1 : estatus == QLatin1String("E") ? 2 : 0);
    numeroCliente_ = m.FieldByName("num_cliente").AsInteger();
    const QString sucursalCliente = m.FieldByName("suc_cliente").AsString().trimmed();
    const QString vendedor = m.FieldByName("cod_vendedor").AsString().trimmed();
    FechaCotiza = Fecha(m.FieldByName("fecha_hora_cotiza").AsDate());
    lblNumero->setText("No. " + FormateaNumero(gFormatoEntero, Cotizacion));
    lblFechaCotiza->setText(FechaCotiza);
    // A charge movement of 1 or more marks the quotation as paid.
    EstadoPago = m.FieldByName("id_movimiento_cobro").AsInteger() >= 1 ? QStringLiteral("Pagada")
                                                                        : QStringLiteral("Sin Pagar");
    lblStatus->setText(EstadoPago);
    data::Query plan(DMComun->Conexion0());
    if (Consulta(plan, "select * from cotiza_entrega_maestro where num_cotiza=" + Quote(Cotizacion))
        && !plan.IsEmpty()) {
        edtQuienRegala->setText(plan.FieldByName("nombre_quien_regala").AsString().trimmed());
        edtObservaciones->setText(plan.FieldByName("observaciones").AsString().trimmed());
        const QString produce = plan.FieldByName("sucursal_produce").AsString().trimmed();
        const QString entrega = plan.FieldByName("sucursal_entrega").AsString().trimmed();
        // The branches of the stored plan replace this branch, chosen above as the default, unless
        // they are blank.
        if (!produce.isEmpty())
            elige(cmbProduce, produce);
        if (!entrega.isEmpty())
            elige(cmbEntrega, entrega);
    }
    // The number stands alone until the customer's row is found; then the text becomes the name
    // with the number in brackets.
    TextoCliente = QString::number(numeroCliente_);
    data::Query cliente(DMComun->Conexion0());
    // When gSucursalClientes is set, it takes the place of the branch noted in the quotation for
    // finding the customer.
    if (Consulta(cliente, "select * from clientes where numero_cliente=" + Quote(numeroCliente_)
                              + " and sucursal=" + Quote(gSucursalClientes.isEmpty() ? sucursalCliente
                                                                                      : gSucursalClientes))
        && !cliente.IsEmpty()) {
        TextoCliente = cliente.FieldByName("nombre").AsString().trimmed() + " (" + TextoCliente + ")";
        // The order matters: Pedido() prints entries 0 to 2 on lines of their own and joins 3 and
        // 4 on one. A column the table lacks leaves its entry blank.
        const char* campos[] = {"direccion", "colonia", "delegacion", "codigo_postal", "ciudad"};
        for (int i = 0; i < 5; ++i)
            if (const data::Field* f = cliente.FindField(QLatin1String(campos[i])))
                direccionCliente_[i] = f->AsString().trimmed();
        if (const data::Field* f = cliente.FindField(QStringLiteral("rfc")))
            rfcCliente_ = f->AsString().trimmed();
    }
    edtCliente->setText(TextoCliente);
    edtCliente->setCursorPosition(0);
    TextoVendedor = vendedor;
    if (!vendedor.isEmpty() && DMComun->LocalizaUsuario(vendedor))
        TextoVendedor = DMComun->DataUsuarios->FieldByName("nombre").AsString().trimmed() + " (" + vendedor + ")";
    lblVendedor->setText(TextoVendedor);

    // the units: lines of the same key are numbered on from one another
    QList<std::tuple<QString, QString, QString, QString, int>> lineas;
    if (DMComun->LocalizaDetalleCotizacion(Cotizacion)) {
        data::Query& d = *DMComun->DataCotizaDetalle;
        for (d.First(); !d.Eof(); d.Next()) {
            const QString articulo = d.FieldByName("cod_articulo").AsString().trimmed();
            // Lines without an article, or with a total of zero or less, give no units to deliver.
            if (articulo.isEmpty() || d.FieldByName("total").AsFloat() <= 0)
                continue;
            // The quantity is cut to whole pieces, so 2.5 gives two units and 0.4 gives none.
            lineas << std::tuple{articulo, d.FieldByName("cod_atributo1").AsString().trimmed(),
                                 d.FieldByName("cod_atributo2").AsString().trimmed(),
                                 d.FieldByName("NombreArticulo").AsString(),
                                 int(std::trunc(d.FieldByName("cantidad").AsFloat()))};
        }
    }
    // Counts the units per article key over the whole quotation. Two lines of one key, with 2 and
    // 3 pieces, are numbered 1, 2 and then 3, 4, 5, while cantidad starts again at "1 de 3" on the
    // second line. The running number is the id_articulo a unit is stored under, so another way of
    // counting would attach stored rows to other units.
    QHash<QString, int> numerados;
    for (const auto& [articulo, atributo1, atributo2, corto, n] : lineas) {
        QString error, descripcion;
        if (DMComun->LocalizaArticulo(articulo, QString(), QString(), error))
            descripcion = DMComun->DataArticulos->FieldByName("descripcion_larga").AsString().trimmed();
        // An article that is not found, or has no long description, gives no units.
        if (descripcion.isEmpty())
            continue;
        QString llave;
        DMComun->UneLlaveArticulo(articulo, atributo1, atributo2, llave);
        for (int i = 1; i <= n; ++i) {
            TUnidad u;
            u.llave = llave;
            u.descripcion = descripcion;
            u.cantidad = QString::number(i) + " de " + QString::number(n);
            u.unidad = ++numerados[llave];
            // Today is the proposed date until a stored row brings its own.
            u.fecha = HoyReloj();
            data::Query r(DMComun->Conexion0());
            // A unit finds its row again by quotation, article, both attributes and its running
            // number.
            if (Consulta(r, "select * from cotiza_entrega_detalle where num_cotiza=" + Quote(Cotizacion)
                                + " and cod_articulo=" + Quote(articulo) + " and cod_atributo1=" + Quote(atributo1)
                                + " and cod_atributo2=" + Quote(atributo2) + " and id_articulo=" + Quote(u.unidad))
                && !r.IsEmpty()) {
                const int destinatario = r.FieldByName("cod_destinatario").AsInteger();
                if (destinatario > 0) {
                    bool existe = false;
                    u.destinatario = QString::number(destinatario);
                    u.nombre = NombreDestinatario(u.destinatario, existe);
                }
                const QString tarjeta = r.FieldByName("tipo_tarjeta").AsString().trimmed();
                u.tarjeta = tarjeta == QLatin1String("P") ? QStringLiteral("Personal")
                    : tarjeta == QLatin1String("L")       ? QStringLiteral("Orvalia")
                                                          : QString();
                u.entregado = r.FieldByName("estatus_entrega").AsString().trimmed() == QLatin1String("S")
                    ? QStringLiteral("SI")
                    : QStringLiteral("NO");
                u.observaciones = r.FieldByName("observaciones").AsString().trimmed();
                u.fecha = r.FieldByName("fecha_entrega").AsDate();
            } else {
                // A unit without a stored row makes the plan unsaved from the start, so saving is
                // on and the reports are off. Guarda() writes no row for a unit without recipient,
                // so the same holds when such a plan is opened again.
                SinGuardar = true;
            }
            // The Previo fields hold the last accepted state. AceptaUnidad() compares with them to
            // see whether something changed, and takes the former value from them when it refuses
            // one.
            u.destinatarioPrevio = u.destinatario;
            u.tarjetaPrevio = u.tarjeta;
            u.observacionesPrevio = u.observaciones;
            u.entregadoPrevio = u.entregado;
            u.fechaPrevio = u.fecha;
            Unidades << u;
        }
    }
    // Brings units of one key together. The sort is stable, so within a key they stay in the order
    // of their numbers.
    std::stable_sort(Unidades.begin(), Unidades.end(),
                     [](const TUnidad& a, const TUnidad& b) { return a.llave < b.llave; });
    LlenaRejilla();
    HabilitaBotones();
}

// Copies Unidades into the grid, which is just a view: the list is what gets checked and saved.
// llenando_ is set meanwhile because setText() and setItem() emit cellChanged, which
// CeldaCambiada() would take for typing.
void TfrmCapturaEntregas::LlenaRejilla()
{
    llenando_ = true;
    const bool primera = Grid->rowCount() == 0;
    Grid->setRowCount(Unidades.size());
    for (int i = 0; i < Unidades.size(); ++i) {
        const TUnidad& u = Unidades[i];
        const QStringList textos{u.descripcion, u.destinatario, u.nombre, u.tarjeta,
                                 u.fecha.toString(QStringLiteral("dd/MM/yyyy")), u.entregado, u.observaciones,
                                 u.cantidad};
        for (int c = 0; c < textos.size(); ++c) {
            // the cells stay: the one being left keeps its place and its editor's end
            if (QTableWidgetItem* item = Grid->item(i, c)) {
                item->setText(textos[c]);
                continue;
            }
            auto* item = new QTableWidgetItem(textos[c]);
            // These three come from the quotation or from the recipient's record, so they cannot
            // be typed over.
            if (c == cDescripcion || c == cNombre || c == cCantidad)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            Grid->setItem(i, c, item);
        }
    }
    // The first fill puts the cursor on the first cell that can be typed in; later fills leave it
    // where it is.
    if (primera && !Unidades.isEmpty())
        Grid->setCurrentCell(0, cDestinatario);
    llenando_ = false;
}

// Takes a changed cell to its unit. A refused recipient is noted in rechazada_, since the key that
// ended the edit still reaches TeclaRejilla() and must not move the cursor then.
void TfrmCapturaEntregas::CeldaCambiada(int renglon, int columna)
{
    if (llenando_ || renglon < 0 || renglon >= Unidades.size())
        return;
    const QString texto = Grid->item(renglon, columna)->text();
    switch (columna) {
    case cDestinatario: rechazada_ = !FijaDestinatario(renglon, texto); break;
    case cTarjeta: FijaTarjeta(renglon, texto); break;
    case cEntregado: FijaEntregado(renglon, texto); break;
    case cFecha: {
        // "31/02/2025" has the right form but is no date: the unit keeps its own, and the refill
        // puts that one back in the cell.
        const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (d.isValid())
            FijaFecha(renglon, d);
        else
            LlenaRejilla();
        break;
    }
    case cObservaciones: FijaObservaciones(renglon, texto); break;
    default: break;
    }
}

// Checks a unit, normalises it and makes it the new accepted state. An unchanged unit, or a row
// outside the list such as -1 when there is no current one, returns true at once and does not mark
// the plan as changed. False means that a message was shown and the refused field has its former
// value again; callers then stop what they were doing.
bool TfrmCapturaEntregas::AceptaUnidad(int renglon)
{
    if (renglon < 0 || renglon >= Unidades.size())
        return true;
    TUnidad& u = Unidades[renglon];
    if (u.destinatario == u.destinatarioPrevio && u.tarjeta == u.tarjetaPrevio
        && u.observaciones == u.observacionesPrevio && u.fecha == u.fechaPrevio && u.entregado == u.entregadoPrevio)
        return true;
    // stored whole or refused, never cut to the column
    if (const QString mensaje = RevisaAnchoTexto(
            QStringLiteral("Observaciones"), u.observaciones,
            AnchoColumna("cotiza_entrega_detalle", QStringLiteral("observaciones")));
        !mensaje.isEmpty()) {
        ui::Message(mensaje);
        u.observaciones = u.observacionesPrevio;
        LlenaRejilla();
        return false;
    }
    u.destinatario = u.destinatario.trimmed();
    // The name is looked up again from the number, so it cannot be left over from an earlier
    // recipient. With no number it stays empty.
    u.nombre.clear();
    if (!u.destinatario.isEmpty()) {
        bool existe = false;
        const QString nombre = NombreDestinatario(u.destinatario, existe);
        if (!existe) {
            ui::Message("Destinatario " + u.destinatario + " no existente");
            u.destinatario = u.destinatarioPrevio;
            bool previo = false;
            // The former number may itself be blank, and then the name comes back blank too.
            u.nombre = NombreDestinatario(u.destinatario, previo);
            LlenaRejilla();
            // The message took the focus, and the cell being left may be
            // gone by the time this window is active again: the cursor
            // stays on the unit, not on the first field of the window.
            QTimer::singleShot(0, this, [this, renglon] {
                // (a cell editor already closed still holds the place)
                QWidget* foco = focusWidget();
                if ((foco && foco->isVisible() && (foco == Grid || Grid->isAncestorOf(foco))) ||
                    renglon >= Grid->rowCount())
                    return;
                Grid->setCurrentCell(renglon, cDestinatario);
                Grid->setFocus(Qt::OtherFocusReason);
            });
            return false;
        }
        u.nombre = nombre;
        // kept as read, so the row stores it ("1,250" is 1250)
        int n = 0;
        LeeEnteroCapturado(u.destinatario, n);
        u.destinatario = QString::number(n);
    }
    // Both functions give back their own results unchanged, so a unit can pass through here many
    // times without altering its labels.
    u.tarjeta = EtiquetaTarjeta(u.tarjeta);
    u.entregado = Entregado(u.entregado);
    // Without these copies the next call would find the same change again and repeat the checks.
    u.destinatarioPrevio = u.destinatario;
    u.tarjetaPrevio = u.tarjeta;
    u.observacionesPrevio = u.observaciones;
    u.entregadoPrevio = u.entregado;
    u.fechaPrevio = u.fecha;
    LlenaRejilla();
    Modifica();
    return true;
}

// Like the other Fija methods, stores the raw value and leaves the checking to AceptaUnidad(); it
// also passes the answer on, because its callers must know whether the cursor may move. renglon
// has to be a valid row, as it is used as an index before AceptaUnidad() tests it.
bool TfrmCapturaEntregas::FijaDestinatario(int renglon, const QString& numero)
{
    Unidades[renglon].destinatario = numero.trimmed();
    return AceptaUnidad(renglon);
}

void TfrmCapturaEntregas::FijaTarjeta(int renglon, const QString& texto)
{
    Unidades[renglon].tarjeta = texto;
    AceptaUnidad(renglon);
}

void TfrmCapturaEntregas::FijaEntregado(int renglon, const QString& texto)
{
    Unidades[renglon].entregado = files::UpperInCodePage(texto);
    AceptaUnidad(renglon);
}

// Expects a valid date; CeldaCambiada() has already turned down text that is none.
void TfrmCapturaEntregas::FijaFecha(int renglon, const QDate& fecha)
{
    Unidades[renglon].fecha = fecha;
    AceptaUnidad(renglon);
}

void TfrmCapturaEntregas::FijaObservaciones(int renglon, const QString& texto)
{
    Unidades[renglon].observaciones = texto;
    AceptaUnidad(renglon);
}

// Opens the recipient window for the current unit and treats the number accepted there like one
// typed into the cell. Without a current unit nothing happens.
void TfrmCapturaEntregas::BuscaDestinatario()
{
    // from "Cliente": the quotation's customer in the customers' search,
    // to look at; nothing is taken from it
    if (focusWidget() == edtCliente) {
        QString codigo = QString::number(numeroCliente_), descripcion;
        BuscaCatalogo(0, QString(), QString(), QStringLiteral("Clientes"), QStringLiteral("clientes"), codigo,
                      descripcion);
        edtCliente->setFocus();
        return;
    }
    const int renglon = Grid->currentRow();
    if (renglon < 0 || renglon >= Unidades.size())
        return;
    // Goes in holding the unit's recipient and is read again afterwards as the choice. The unit
    // itself is not touched until the number has been checked.
    QString numero = Unidades[renglon].destinatario;
    const bool aceptado = PideAltasDestinatario(true, false, true, numero);
    // Comes before the test of the answer, so that cancelling also ends in the grid.
    Grid->setFocus();
    if (!aceptado)
        return;
    bool existe = false;
    NombreDestinatario(numero, existe);
    if (!existe) {
        ui::Message("Destinatario " + numero + " no existente");
        return;
    }
    // the unit takes it and the grid goes on as Enter does
    if (FijaDestinatario(renglon, numero) && Grid->currentRow() == renglon) {
        // A Return made here runs the same path as a typed one: from the recipient column it leads
        // to the card. The test above skips it when the number was refused or the current row is
        // no longer this one.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        TeclaRejilla(&enter);
    }
}

// Runs for focus changes in the whole application, hence the test of the window. Going from the
// grid to a header field or a button disarms the paste, and the commands are then brought into
// line with the new field.
void TfrmCapturaEntregas::FocoCambiado(QWidget* ahora)
{
    // a dialog of its own (a message, the recipient) leaves the grid as it was
    if (!ahora || ahora->window() != this)
        return;
    // a cell being edited is still the grid: a copy stays ready for pasting
    if (ahora != Grid && !Grid->isAncestorOf(ahora))
        pegaArmado_ = false;
    HabilitaCopia(ahora);
}

void TfrmCapturaEntregas::HabilitaCopia(const QWidget* foco)
{
    // away from the grid the commands are put away, not only switched off:
    // a key of a command that is off stays the window's, one put away is the
    // field's (or a cell editor's), to copy and paste text
    const bool rejilla = foco == Grid;
    mnuCopiar->setVisible(rejilla);
    mnuPegar->setVisible(rejilla);
    mnuCopiar->setEnabled(rejilla);
    // copiada_ outlives a visit to the header but pegaArmado_ does not, so after coming back to
    // the grid a unit has to be copied again before pasting.
    mnuPegar->setEnabled(rejilla && pegaArmado_);
}

// The unit is accepted first, so what is copied has passed the checks and Pega() need not repeat
// them. From then on several rows can be selected, to be filled in one go.
void TfrmCapturaEntregas::Copia()
{
    const int renglon = Grid->currentRow();
    if (renglon < 0 || renglon >= Unidades.size() || !AceptaUnidad(renglon))
        return;
    copiada_ = Unidades[renglon];
    pegaArmado_ = true;
    mnuPegar->setVisible(true);
    mnuPegar->setEnabled(true);
    Grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void TfrmCapturaEntregas::Pega()
{
    if (!copiada_)
        return;
    // Turns the selected cells into a list of rows without repeats; with nothing selected the
    // current row is the target.
    QList<int> renglones;
    for (const QModelIndex& i : Grid->selectionModel()->selectedIndexes())
        if (!renglones.contains(i.row()))
            renglones << i.row();
    if (renglones.isEmpty() && Grid->currentRow() >= 0)
        renglones << Grid->currentRow();
    for (int r : renglones) {
        if (r < 0 || r >= Unidades.size())
            continue;
        // Just the delivery data is copied. The key, description, quantity text and unit number
        // stay with the row, since they say which piece it is. The Previo fields are set along
        // with the values, so the pasted unit counts as accepted.
        TUnidad& u = Unidades[r];
        u.destinatario = u.destinatarioPrevio = copiada_->destinatario;
        u.nombre = copiada_->nombre;
        u.tarjeta = u.tarjetaPrevio = copiada_->tarjeta;
        u.entregado = u.entregadoPrevio = copiada_->entregado;
        u.fecha = u.fechaPrevio = copiada_->fecha;
        u.observaciones = u.observacionesPrevio = copiada_->observaciones;
    }
    // Ends the multiple selection that Copia() allowed. The copy itself is kept and can be pasted
    // again.
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    LlenaRejilla();
    Modifica();
}

// Replaces the whole stored plan: both tables are cleared for this quotation and filled again from
// Unidades, and the delivery status goes into cotiza_maestro. The unit under the cursor is
// accepted first, and if it is refused nothing is written. ok is carried from step to step, so
// after a failure the remaining statements are skipped.
bool TfrmCapturaEntregas::Guarda()
{
    if (!AceptaUnidad(Grid->currentRow()))
        return false;
    data::Connection& c = *DMComun->Conexion0();
    // A transaction that is already open is used as it stands: this method then neither commits
    // nor rolls back, and its false tells the owner that a step failed.
    const bool propia = !c.InTransaction();
    if (propia)
        c.BeginTrans();
    QString error;
    const QString n = Quote(Cotizacion);
    bool ok = DMComun->EjecutaSQL(false, true, "delete from cotiza_entrega_maestro where num_cotiza=" + n, error)
        && DMComun->EjecutaSQL(false, true, "delete from cotiza_entrega_detalle where num_cotiza=" + n, error);
    int guardadas = 0;
    for (const TUnidad& u : Unidades) {
        if (!ok)
            break;
        // A unit without recipient is not part of the plan and gets no row.
        if (u.destinatario.trimmed().isEmpty())
            continue;
        QString articulo, atributo1, atributo2;
        // Takes apart the key that Carga() put together, because the table keeps its three parts
        // in columns of their own.
        DMComun->SeparaLlaveArticulo(u.llave, articulo, atributo1, atributo2);
        // Turns the label back into its stored letter; a unit without a card stores an empty text.
        const QString tarjeta = u.tarjeta == QLatin1String("Personal") ? QStringLiteral("P")
            : u.tarjeta == QLatin1String("Orvalia")                   ? QStringLiteral("L")
                                                                      : QString();
        // each unit keeps its own number: a unit without recipient leaves a gap
        ok = DMComun->EjecutaSQL(
            false, true,
            data::dialect::DatePrefix(TipoBase()) + "insert into cotiza_entrega_detalle values (" + n + ","
                + Quote(articulo.trimmed()) + "," + Quote(atributo1.trimmed()) + "," + Quote(atributo2.trimmed())
                + "," + Quote(u.unidad) + "," + Quote(u.destinatario.trimmed().toInt()) + ","
                + Quote(QDateTime(u.fecha, QTime(0, 0)).toString("yyyy/MM/dd hh:mm:ss")) + "," + Quote(tarjeta)
                + "," + Quote(u.observaciones) + "," + Quote(files::UpperInCodePage(u.entregado.left(1))) + ")",
            error);
        ++guardadas;
    }
    // The header row is written when at least one unit was. With none, the deletes above stand,
    // the quotation is left without a plan, and the user is told so at the end.
    if (ok && guardadas > 0)
        ok = DMComun->EjecutaSQL(false, true,
                                 data::dialect::DatePrefix(TipoBase())
                                     + "insert into cotiza_entrega_maestro (num_cotiza, nombre_quien_regala,"
                                       " observaciones, sucursal_entrega, sucursal_produce) values ("
                                     + n + "," + Quote(edtQuienRegala->text().trimmed()) + ","
                                     + Quote(edtObservaciones->text()) + ","
                                     + Quote(cmbEntrega->currentText().section(' ', 0, 0)) + ","
                                     + Quote(cmbProduce->currentText().section(' ', 0, 0)) + ")",
                                 error);
    // Stored even when no unit was, since the status belongs to the quotation and not to the
    // plan's rows.
    const QString estatus = files::UpperInCodePage(cmbEstatus->currentText().left(1));
    ok = ok && DMComun->EjecutaSQL(false, true,
                                   "update cotiza_maestro set estatus_entregas=" + Quote(estatus)
                                       + " where num_cotiza=" + n,
                                   error);
    if (!ok) {
        if (propia)
            c.RollbackTrans();
        ui::Message(error);
        return false;
    }
    // a commit refused leaves the plan unsaved: the window keeps it
    if (propia && !c.CommitTrans()) {
        ui::Message(c.LastError());
        return false;
    }
    // From here on reject() closes the window as Accepted, because something has been saved.
    Modo = QLatin1Char('G');
    SinGuardar = false;
    HabilitaBotones();
    if (guardadas == 0)
        ui::Message(QStringLiteral("No hubo destinatarios a guardar"));
    return true;
}

// Lists the stored units by recipient and article and ends with the totals per article. False
// means that a query failed or that no stored unit has a recipient; true that the preview was
// shown.
bool TfrmCapturaEntregas::Produccion()
{
    data::Query q(DMComun->Conexion0());
    // The left joins keep a unit in the list when its article or its recipient's record is missing
    // from the other tables.
    if (!Consulta(q, "select ced.*, am.descripcion_larga, des.nombre from cotiza_entrega_detalle ced"
                     " left join articulos_maestro am on am.cod_articulo=ced.cod_articulo"
                     " left join cotiza_entrega_destinatarios des on des.cod_destinatario=ced.cod_destinatario"
                     " where num_cotiza=" + Quote(Cotizacion) + " and ced.cod_destinatario>'0'"
                     " order by ced.cod_destinatario,ced.cod_articulo"))
        return false;
    if (q.IsEmpty()) {
        ui::Message(QStringLiteral("No hay entregas a reportar"));
        return false;
    }
    report::Report r;
    Titulo(r, QStringLiteral("Producción de Entregas"),
           {"Cotización:  " + EstadoPago, "Estatus Entrega: " + cmbEstatus->currentText(),
            "Cliente:  " + TextoCliente, "Quien Regala:  " + edtQuienRegala->text(), edtObservaciones->text(),
            "Fecha Cotiza: " + FechaCotiza, "No.Cotizacion: " + QString::number(Cotizacion),
            "Suc. Captura: " + gSucursal + " " + gNombreSucursal, "Suc. Produce: " + cmbProduce->currentText(),
            "Suc. Entrega: " + cmbEntrega->currentText(), "Vendedor: " + TextoVendedor});
    report::Band& cab = r.AddBand(report::BandKind::ColumnHeader, 14, "Columnas");
    // The detail items below repeat these positions and widths, so the two have to be changed
    // together.
    const struct { const char* t; double l, w; } cols[] = {{"Código Artículo", 0, 80}, {"Descripción", 84, 160},
                                                           {"F. Entrega", 248, 60},     {"Destinatario", 312, 130},
                                                           {"Tarjeta", 446, 50},        {"Ent.", 500, 24}};
    for (const auto& c : cols)
        cab.Add(Texto(QString::fromUtf8(c.t), c.l, c.w, 0, true));
    report::Band& det = r.AddBand(report::BandKind::Detail, 12, "Detalle");
    report::Item llave = Campo("cod_articulo", 0, 80);
    llave.expression = LlaveArticuloListado;
    det.Add(llave);
    det.Add(Campo("descripcion_larga", 84, 160));
    det.Add(Campo("fecha_entrega", 248, 60));
    report::Item destinatario = Campo("nombre", 312, 130);
    // Gives the name with the number in brackets, or the number alone when the recipient has no
    // name to show.
    destinatario.expression = [](const report::DataSource& s) -> QVariant {
        const QString numero = s.Value("cod_destinatario").toString().trimmed();
        const QString nombre = s.Value("nombre").toString().trimmed();
        return nombre.isEmpty() ? numero : nombre + " (" + numero + ")";
    };
    det.Add(destinatario);
    report::Item tarjeta = Campo("tipo_tarjeta", 446, 50);
    tarjeta.expression = [](const report::DataSource& s) -> QVariant {
        return EtiquetaTarjeta(s.Value("tipo_tarjeta").toString());
    };
    det.Add(tarjeta);
    report::Item entregado = Campo("estatus_entrega", 500, 24);
    entregado.expression = [](const report::DataSource& s) -> QVariant {
        return Entregado(s.Value("estatus_entrega").toString());
    };
    det.Add(entregado);
    det.Add(Campo("observaciones", 528, 200));

    // a last page sums the units per article key
    data::Query resumen(DMComun->Conexion0());
    // Grouped by article and both attributes, so variants of one article are summed apart. Three
    // pieces of one key make a line of the form "3  description  (key)".
    if (!Consulta(resumen, "select count(*) as cantidad,ced.cod_articulo,cod_atributo1,cod_atributo2,"
                           "am.descripcion_larga from cotiza_entrega_detalle ced,articulos_maestro am"
                           " where ced.cod_articulo=am.cod_articulo and num_cotiza=" + Quote(Cotizacion) +
                           " group by ced.cod_articulo,cod_atributo1,cod_atributo2,descripcion_larga"))
        return false;
    QStringList lineas;
    for (resumen.First(); !resumen.Eof(); resumen.Next()) {
        QString cantidad;
        DMComun->FormateaCantidad(cantidad, resumen.FieldByName("cantidad").AsFloat());
        QString llave;
        DMComun->UneLlaveArticulo(resumen.FieldByName("cod_articulo").AsString().trimmed(),
                                  resumen.FieldByName("cod_atributo1").AsString().trimmed(),
                                  resumen.FieldByName("cod_atributo2").AsString().trimmed(), llave);
        lineas << cantidad.trimmed() + "  " + resumen.FieldByName("descripcion_larga").AsString().trimmed() + "  (" +
                      llave + ")";
    }
    report::Band& suma = r.AddBand(report::BandKind::Summary, 16, "Resumen");
    suma.newPageBefore = true;
    // The totals go in as a single block of text with one line per key, because this band stands
    // once at the end and does not repeat per row.
    report::Item totales = Texto(lineas.join(QLatin1Char('\n')), 0, r.page.ContentWidth());
    totales.kind = report::ItemKind::Memo;
    suma.Add(totales);
    Pie(r);
    Muestra(r, q);
    return true;
}

// Lists the stored units with the recipient's full address beside them. Unlike Produccion(), it
// joins the recipients strictly, so a unit whose recipient has no record is left out: there would
// be no address to print.
bool TfrmCapturaEntregas::Pedido()
{
    data::Query q(DMComun->Conexion0());
    if (!Consulta(q, "select ced.*, des.nombre, des.calle, des.colonia, des.delegacion, des.ciudad,"
                     " des.cod_postal, des.telefonos, des.referencias_llegada, am.descripcion_larga"
                     " from cotiza_entrega_detalle ced join cotiza_entrega_destinatarios des"
                     " on ced.cod_destinatario=des.cod_destinatario"
                     " left join articulos_maestro am on am.cod_articulo=ced.cod_articulo"
                     " where ced.cod_destinatario>'0' and num_cotiza=" + Quote(Cotizacion)
                     + " order by ced.cod_destinatario,ced.cod_articulo"))
        return false;
    if (q.IsEmpty()) {
        ui::Message(QStringLiteral("No hay entregas a reportar"));
        return false;
    }
    report::Report r;
    Titulo(r, QStringLiteral("Listado de Entregas "),
           {"Cotización:  " + EstadoPago, "Estatus: " + cmbEstatus->currentText(), TextoCliente,
            direccionCliente_[0], direccionCliente_[1], direccionCliente_[2],
            direccionCliente_[3] + " " + direccionCliente_[4], SiglaRfc() + " " + rfcCliente_,
            edtObservaciones->text(), "Quien Regala:  " + edtQuienRegala->text(), "Fecha Cotiza: " + FechaCotiza,
            "No.Cotizacion: " + QString::number(Cotizacion), "Sucursal: " + gNombreSucursal + " (" + gSucursal + ")",
            "Telefono: " + TelefonoSucursal, "Vendedor: " + TextoVendedor});
    report::Band& cab = r.AddBand(report::BandKind::ColumnHeader, 14, "Columnas");
    cab.Add(Texto(QStringLiteral("Direccion de Entrega"), 0, 260, 0, true));
    cab.Add(Texto(QStringLiteral("Destinatario y articulo a entregar"), 270, 260, 0, true));
    // The eight address lines at 12 units apart take 96 of these 100. The article, the delivery
    // line and the remarks stand to the right of the first three.
    report::Band& det = r.AddBand(report::BandKind::Detail, 100, "Detalle");
    // an article no longer in the catalogue shows its key
    report::Item articulo = Campo("descripcion_larga", 270, 260);
    articulo.expression = [](const report::DataSource& s) -> QVariant {
        const QString descripcion = s.Value("descripcion_larga").toString().trimmed();
        return descripcion.isEmpty() ? LlaveArticuloListado(s) : QVariant(descripcion);
    };
    det.Add(articulo);
    report::Item entregar = Campo("fecha_entrega", 270, 260, 12);
    // Joins three columns on one line: the date, the delivered mark as SI or NO, and the card's
    // label in place of its letter.
    entregar.expression = [](const report::DataSource& s) -> QVariant {
        return "Entregar: " + Fecha(s.Value("fecha_entrega").toDate()) + "  Entregado: "
            + Entregado(s.Value("estatus_entrega").toString()) + "  Tarjeta: "
            + EtiquetaTarjeta(s.Value("tipo_tarjeta").toString());
    };
    det.Add(entregar);
    det.Add(Campo("observaciones", 270, 260, 24));
    const char* direccion[] = {"nombre",     "calle",     "colonia",    "delegacion",
                               "ciudad",     "cod_postal", "telefonos", "referencias_llegada"};
    double top = 0;
    for (const char* c : direccion) {
        det.Add(Campo(QLatin1String(c), 0, 260, top));
        top += 12;
    }
    Pie(r);
    Muestra(r, q);
    return true;
}

// Builds one note per recipient: the address as group header, the counted articles as detail, the
// receipt boxes as group footer and the signature lines at the foot of the page. The layout is set
// up once, and the produce lambda runs it as many times as copies are wanted.
bool TfrmCapturaEntregas::NotasEntrega()
{
    data::Query q(DMComun->Conexion0());
    // Equal articles for one recipient are counted into one row. The order by recipient is
    // essential: the group changes when cod_destinatario does, so scattered rows would split a
    // recipient over several notes. max() is there because the description is not among the
    // grouped columns.
    if (!Consulta(q, "select count(*) as cantidad, ced.cod_articulo,cod_atributo1,cod_atributo2,des.*,"
                     " max(am.descripcion_larga) as descripcion_larga"
                     " from cotiza_entrega_detalle ced join cotiza_entrega_destinatarios des"
                     " on ced.cod_destinatario=des.cod_destinatario"
                     " left join articulos_maestro am on am.cod_articulo=ced.cod_articulo"
                     " where num_cotiza=" + Quote(Cotizacion) + " and ced.cod_destinatario>'0'"
                     " group by ced.cod_articulo,cod_atributo1,cod_atributo2,des.cod_destinatario,des.calle,"
                     "des.ciudad,des.cod_postal,des.colonia, des.delegacion,des.nombre,des.referencias_llegada,"
                     "des.telefonos order by des.cod_destinatario,ced.cod_articulo"))
        return false;
    if (q.IsEmpty()) {
        ui::Message(QStringLiteral("No hay entregas a reportar"));
        return false;
    }
    // The round of copy names starts again each time the notes are opened.
    ContadorCopias = 0;
    const QString comercial =
        DMComun->DataGenerales ? DMComun->DataGenerales->FieldByName("nombre_comercial").AsString().trimmed()
                               : QString();
    const QString remitente = edtQuienRegala->text().trimmed();
    const QString observaciones = edtObservaciones->text().trimmed();
    QString copia;
    report::Report r;
    r.title = QStringLiteral("Nota de Entrega");
    const double ancho = r.page.ContentWidth();
    report::Band& cabecera = r.AddBand(report::BandKind::PageHeader, 0, "Encabezado");
    LogoEmpresa(cabecera, 72, 36);
    cabecera.Add(Texto(comercial, 0, ancho, 0, true));
    cabecera.Add(Texto(QStringLiteral("Nota de Entrega"), 0, ancho, 14, true));
    cabecera.Add(Texto("No.Cotizacion: " + QString::number(Cotizacion), 0, 240, 30));
    cabecera.Add(Texto("Vendedor: " + TextoVendedor, 260, ancho - 260, 30));
    cabecera.Add(Texto("Cliente: " + QString::number(numeroCliente_), 0, 240, 43));
    cabecera.Add(Texto("Sucursal: " + gNombreSucursal + " (" + gSucursal + ")", 260, ancho - 260, 43));
    cabecera.height = 62;

    // every recipient on a page of its own
    report::Band& para = r.AddBand(report::BandKind::GroupHeader, 0, "Destinatario", 0);
    para.newPageBefore = true;
    r.SetGroup(0, QStringLiteral("cod_destinatario"));
    // The expression keeps nombre as a pointer, so it has to be a string literal or something else
    // that outlives the report's runs. rotulo is put in front of the value, as "C.P. " is before
    // the postcode.
    auto campo = [](const char* nombre, const QString& rotulo, double left, double width, double top) {
        report::Item i = Campo(QLatin1String(nombre), left, width, top);
        i.expression = [nombre, rotulo](const report::DataSource& s) -> QVariant {
            return rotulo + s.Value(QLatin1String(nombre)).toString().trimmed();
        };
        return i;
    };
    para.Add(Texto(QStringLiteral("PARA:"), 0, 60, 0, true));
    para.Add(campo("nombre", {}, 70, ancho - 70, 0));
    para.Add(Texto(QStringLiteral("Direccion"), 0, 60, 14, true));
    para.Add(campo("calle", {}, 70, ancho - 70, 14));
    para.Add(campo("referencias_llegada", {}, 70, ancho - 70, 27));
    para.Add(campo("colonia", {}, 70, 300, 40));
    para.Add(campo("delegacion", {}, 380, ancho - 380, 40));
    para.Add(Texto(QStringLiteral("Tel:"), 0, 60, 53, true));
    para.Add(campo("telefonos", {}, 70, 300, 53));
    para.Add(campo("ciudad", {}, 380, 240, 53));
    para.Add(campo("cod_postal", "C.P. ", 630, ancho - 630, 53));
    para.Add(Texto(QStringLiteral("Observaciones"), 0, 90, 66, true));
    para.Add(Texto(observaciones, 100, ancho - 100, 66));
    para.Add(Texto(QStringLiteral("DE:"), 0, 60, 79, true));
    para.Add(Texto(remitente, 70, ancho - 70, 79));
    para.height = 100;

    report::Band& det = r.AddBand(report::BandKind::Detail, 14, "Detalle");
    report::Item linea = Campo("cantidad", 0, ancho);
    // Makes the same form of line as the totals in Produccion(): two pieces read "2  description
    // (key)".
    linea.expression = [](const report::DataSource& s) -> QVariant {
        QString cantidad;
        DMComun->FormateaCantidad(cantidad, s.Value("cantidad").toDouble());
        return cantidad.trimmed() + "  " + s.Value("descripcion_larga").toString().trimmed() + "  ("
            + LlaveArticuloListado(s).toString() + ")";
    };
    det.Add(linea);

    // the receipt boxes close the recipient's block, two rows of them
    report::Band& recibo = r.AddBand(report::BandKind::GroupFooter, 0, "Recibo", 0);
    const struct {
        const char* rotulo;
        double left, width;
    } cajas[] = {{"Chofer", 0, 150}, {"Ruta", 160, 100}, {"Fecha", 270, 110}, {"Observaciones", 390, ancho - 390}};
    // The rows of boxes start at 20 and 68; after the second one top is 116, which becomes the
    // height of the band. The boxes are 40 high, so 8 units are left between the rows.
    double top = 20;
    for (int fila = 0; fila < 2; ++fila) {
        for (const auto& c : cajas) {
            recibo.Add(Texto(QString::fromUtf8(c.rotulo), c.left + 4, c.width - 8, top + 2, true));
            report::Item marco = Texto({}, c.left, c.width, top, false);
            marco.kind = report::ItemKind::Frame;
            marco.height = 40;
            recibo.Add(marco);
        }
        top += 48;
    }
    recibo.height = top;

    // who received it signs at the foot, with the copy's name
    report::Band& pie = r.AddBand(report::BandKind::PageFooter, 48, "Pie");
    const struct {
        const char* rotulo;
        double left;
    } firmas[] = {{"Fecha", 0}, {"Nombre", 180}, {"Firma", 440}};
    // The line to sign on lies at 16 and its caption starts just below it, at 20.
    for (const auto& f : firmas) {
        report::Item raya = Texto({}, f.left, 160, 16);
        raya.kind = report::ItemKind::Line;
        raya.height = 0;
        pie.Add(raya);
        pie.Add(Texto(QString::fromUtf8(f.rotulo), f.left, 160, 20, true));
    }
    // Left blank here and found again by its name while printing, since the copy's name is not
    // known until produce runs.
    report::Item nombreCopia = Texto({}, ancho - 120, 120, 20, true);
    nombreCopia.name = QStringLiteral("lblCopia");
    nombreCopia.align = report::Align::Right;
    pie.Add(nombreCopia);
    // Holds copia by reference and reads it as the page foot is printed, so the name has to be set
    // before r.Run() is called.
    pie.beforePrint = [&copia](report::PrintContext& c) {
        if (report::Item* i = c.Item(QStringLiteral("lblCopia")))
            i->text = copia;
    };

    // Trimming is enough here, unlike in Muestra(): the quantity is formatted by its own
    // expression and the notes print no date column.
    r.SetFormatter([](const QVariant& v, const QString&) -> QString { return v.toString().trimmed(); });
    // the copies of one printing follow one another, each under the same name
    auto produce = [&]() {
        // Taken once per call and not once per copy, so the counter moves on by one for a whole
        // printing.
        copia = NombreCopiaNota(gCopiasNotasEntrega, ContadorCopias);
        report::Document d;
        // A setting of 0 still gives one copy. With 3 copies of a two-page run, the document ends
        // with six pages.
        for (int n = 0; n < qMax(1, int(gCopiasNotasEntrega)); ++n) {
            report::DataSetSource fuente(q);
            report::Document una = r.Run(fuente);
            if (n == 0)
                d = std::move(una);
            else
                d.pages.insert(d.pages.end(), una.pages.begin(), una.pages.end());
        }
        // Done on every call, so the kept document is the one produced last and not the one first
        // previewed.
        gUltimoReporteEntregas = std::make_shared<report::Document>(d);
        return d;
    };
    const report::Document vista = produce();
    // The preview gets a finished document and also produce itself, so a further call can supply
    // one under the next copy name. produce refers to local variables of this method and must not
    // be called after it returns.
    report::Preview(vista, report::ResolvePrinter(ImpresoraDeEstaCaja("impresora_reportes")), ui::Parent(), produce);
    return true;
}

// Sends the grid's keys to TeclaRejilla(), handles the walk through the header fields here and
// leaves the rest to the base class. Returning true swallows the key.
bool TfrmCapturaEntregas::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(objeto, evento);
    auto* k = static_cast<QKeyEvent*>(evento);
    if (objeto == Grid)
        return TeclaRejilla(k) || QDialog::eventFilter(objeto, evento);
    const int campo = camposCabecera_.indexOf(static_cast<QWidget*>(objeto));
    // Combinations with Alt or Ctrl pass through, so Alt+Down can still open a list. Without them
    // Up and Down change field in the combo boxes too, instead of changing the choice.
    if (campo >= 0 && !(k->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
        const int tecla = k->key();
        if (tecla == Qt::Key_Up) {
            if (campo > 0)
                camposCabecera_[campo - 1]->setFocus(Qt::BacktabFocusReason);
            return true;
        }
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Down) {
            // The last header field leads on into the grid.
            if (campo + 1 < camposCabecera_.size())
                camposCabecera_[campo + 1]->setFocus(Qt::TabFocusReason);
            else
                Grid->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// Decides what a key does in the grid: true means it was dealt with or swallowed, false lets the
// table act on it. Keys that can leave the row, and the function keys, first have the current unit
// accepted.
bool TfrmCapturaEntregas::TeclaRejilla(QKeyEvent* k)
{
    const int tecla = k->key();
    // units are given by the quotation: none added or removed here
    if (tecla == Qt::Key_Insert || tecla == Qt::Key_Delete)
        return true;
    const bool funcion = tecla >= Qt::Key_F1 && tecla <= Qt::Key_F35;
    if (!EsTeclaDeRenglon(tecla) && tecla != Qt::Key_Backtab && !funcion)
        return false;
    // the unit is accepted first: a refused one keeps the key from acting
    const bool rechazada = rechazada_;
    // The mark is cleared as it is read, so one refusal holds back one key and not the next as
    // well.
    rechazada_ = false;
    const int renglon = Grid->currentRow();
    if (rechazada || !AceptaUnidad(renglon))
        return true;
    if (funcion || renglon < 0)
        return false;
    const bool ultima = renglon == Unidades.size() - 1;
    const int columna = Grid->currentColumn();
    // Going back can arrive as Backtab or as a key with Shift held; both are recognised, so the
    // stop at the last cell applies just to going forward.
    const bool atras = tecla == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier);
    if (tecla == Qt::Key_Tab && !atras && ultima && columna >= cCantidad)
        return true;   // no unit after the last
    if (tecla == Qt::Key_Down && ultima)
        return true;
    if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter)
        return false;
    // Enter walks the unit's columns, and only with a recipient
    if (columna == cDescripcion) {
        Grid->setCurrentCell(renglon, cDestinatario);
        return true;
    }
    if (Unidades[renglon].destinatario.trimmed().isEmpty())
        return true;
    // The next stop is the first of these columns beyond the current one: from Destinatario (1) it
    // is Tarjeta (3), which passes over the read-only name. After Observaciones (6) the cursor
    // goes to the first cell of the next unit, and on the last unit it stays.
    static const int camino[] = {cDestinatario, cTarjeta, cFecha, cEntregado, cObservaciones};
    for (int c : camino)
        if (c > columna) {
            Grid->setCurrentCell(renglon, c);
            return true;
        }
    if (!ultima)
        Grid->setCurrentCell(renglon + 1, cDescripcion);
    return true;
}

// Works back in steps: from the grid or another header field it returns to the first field, and
// from there or from the exit button it leaves the window. A unit that is refused stops it before
// either.
void TfrmCapturaEntregas::reject()
{
    if (!AceptaUnidad(Grid->currentRow()))
        return;
    const bool aqui = focusWidget() == edtQuienRegala || focusWidget() == btnSalir;
    if (SinGuardar && aqui) {
        // Yes saves and closes, and if saving fails the window stays open. No goes on to the exit
        // below and drops the changes.
        if (PreguntaSN(0, QStringLiteral("Desea guardar los cambios ?"), ui::Answer::Yes)) {
            if (!Guarda())
                return;
            QDialog::done(QDialog::Accepted);
            return;
        }
    }
    if (aqui) {
        // Accepted tells the caller that a save took place while the window was open, not that the
        // latest changes were kept.
        QDialog::done(Modo == QLatin1Char('G') ? QDialog::Accepted : QDialog::Rejected);
        return;
    }
    edtQuienRegala->setFocus();
}

// True when the plan was saved at least once while the window was open. DMComun is tested here
// because the window uses it from its constructor on.
bool EditaEntregasCotizacion(int numeroCotizacion)
{
    if (!DMComun)
        return false;
    TfrmCapturaEntregas forma(numeroCotizacion, ui::Parent());
    return ui::RunModal(forma) == QDialog::Accepted;
}
