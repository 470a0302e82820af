/*
 * Lets the user edit which articles make up a kit, with quantities and prices, and stores them as
 * one set. A kit typed or searched is loaded by CargaComponentes, which first takes a lock row so
 * that two tills do not edit it at once. Grid rows pass through ValidaRenglon, which keeps the
 * accepted values in the Previo fields to compare with or go back to. The enabled save button
 * doubles as the mark of unsaved changes. Guarda replaces the kit's stored rows, price and costs
 * in one transaction, and done releases the lock on closing.
 */
#include "pos/sale/CvnEditaComponentes.h"
#include "platform/files/Capitals.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaArticulos.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/movements/CvnMovimientosOperaciones.h"
#include "core/search/CvnBuscaArticulo.h"
#include "core/search/CvnDelegadoTeclas.h"
#include "core/util/CvnLlaveBase.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnServicios.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposVenta.h"
#include "core/util/CvnUtilsFormatos.h"
#include "core/util/CvnUtilsNumeros.h"
#include "core/util/TPString.h"
#include "platform/data/Command.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/data/TypedCell.h"
#include "platform/ui/Dialogs.h"
#include "pos/sale/CvnDMVentas.h"

namespace {

// Positions in the order of the AddColumn calls of the constructor. A column added before these
// must move them too.
constexpr int kColumnaCodigo = 0;
constexpr int kColumnaCantidad = 2;

// The article box's search offers kits only.
QString FiltroKits()
{
    // Starts with "and" because it is added to a where clause the search already has.
    return " and " + CondicionKit(QStringLiteral("tiene_componentes")) + " ";
}

// A failure always leaves a text in error, with a general one when the connection gives none.
// Callers such as Guarda rely on this, as they test error.isEmpty() instead of the result.
bool Ejecuta(const QString& sql, QString& error)
{
    data::Command& comando = *DMComun->ADOCommand;
    comando.SetConnection(DMComun->Conexion0());
    if (comando.Execute(sql))
        return true;
    error = comando.LastError();
    if (error.isEmpty())
        error = QStringLiteral("Sin conexión a la base de datos");
    return false;
}

// Quantities and prices are doubles, so a tiny difference from arithmetic must not make a row look
// changed.
bool Igual(double a, double b)
{
    return std::fabs(a - b) < 1e-9;
}

bool EsKit(const data::DataSet& articulo)
{
    return TieneComponentes(articulo.FieldByName("tiene_componentes").AsString());
}

// Shift+Tab leaves a cell's editor for the grid as Tab does, so that the
// grid checks the row before the cursor moves.
class TDelegadoComponentes : public TDelegadoTeclas {
public:
    using TDelegadoTeclas::TDelegadoTeclas;

protected:
    bool eventFilter(QObject* editor, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Backtab) {
            auto* k = static_cast<QKeyEvent*>(event);
            auto* w = static_cast<QWidget*>(editor);
            auto* vista = qobject_cast<QAbstractItemView*>(parent());
            // The typed text goes into the row first, so that the check the grid runs on the key
            // sees it.
            if (!data::CommitTypedCell(vista, w))
                return true;   // refused: the cell opens again on what was typed
            if (vista) {
                // The editor's event belongs to the editor, so a fresh copy goes to the grid.
                // There the dialog's own event filter meets it and checks the row as for any other
                // key.
                QKeyEvent copia(QEvent::KeyPress, k->key(), k->modifiers(), k->text());
                QApplication::sendEvent(vista, &copia);
            }
            return true;
        }
        return TDelegadoTeclas::eventFilter(editor, event);
    }
};

} // namespace

// Builds the in-memory table, the grid over it, the buttons and the key rules. No kit is loaded
// here: showEvent sets the starting state, and the kit comes from the search box.
TfrmEditaComponentes::TfrmEditaComponentes(QWidget* owner)
    : QDialog(owner ? owner : ui::Parent()), DataGridComponentes(std::make_unique<data::DataSet>())
{
    setObjectName(QStringLiteral("frmEditaComponentes"));
    setWindowTitle(QStringLiteral("Edición de componentes de artículos"));
    data::DataSet& c = *DataGridComponentes;
    c.SetName(QStringLiteral("DataGridComponentes"));
    c.AddField(QStringLiteral("CodArticulo"), data::FieldType::String, 20);
    c.AddField(QStringLiteral("Nombre"), data::FieldType::String, 60);
    c.AddField(QStringLiteral("Cantidad"), data::FieldType::Float);
    c.AddField(QStringLiteral("Precio"), data::FieldType::Float);
    // The three Previo fields are not shown in the grid. They hold what ValidaRenglon last
    // accepted, and an empty CodPrevio marks a row not accepted yet.
    c.AddField(QStringLiteral("CodPrevio"), data::FieldType::String, 20);
    c.AddField(QStringLiteral("CantidadPrevia"), data::FieldType::Float);
    c.AddField(QStringLiteral("PrecioPrevio"), data::FieldType::Float);
    c.CreateDataSet();
    // Current and previous values start out equal, 1 and 0. The price of 0 later makes
    // ValidaRenglon look the price up, and the previous quantity of 1 is what a typed 0 goes back
    // to.
    c.OnNewRecord = [](data::DataSet& d) {
        d.FieldByName("Cantidad").SetAsFloat(1);
        d.FieldByName("CantidadPrevia").SetAsFloat(1);
        d.FieldByName("Precio").SetAsFloat(0);
        d.FieldByName("PrecioPrevio").SetAsFloat(0);
    };
    c.BeforePost = [this](data::DataSet& d) { AntesDeGrabar(d); };

    auto* etiqueta = new QLabel(QStringLiteral("Código de artículo con componentes"), this);
    edtBuscar = new QLineEdit(this);
    edtBuscar->setObjectName(QStringLiteral("edtBuscar"));
    edtBuscar->setMaxLength(60);
    GridComponentes = new QTableView(this);
    GridComponentes->setObjectName(QStringLiteral("GridComponentes"));
    modelo_ = new data::DataSetModel(&c, this);
    modelo_->AddColumn("CodArticulo", "Código", 20);
    modelo_->AddColumn("Nombre", "Descripción", 40);
    modelo_->AddColumn("Cantidad", "Cantidad", 10, "#,##0.000");
    modelo_->AddColumn("Precio", "Precio", 10, "#,##0.00");
    auto columnas = modelo_->Columns();
    // The description and the price come from the article, so they are not typed.
    columnas[1].readOnly = true;
    columnas[3].readOnly = true;
    modelo_->SetColumns(columnas);
    // the code and the quantity are typed into their cells
    modelo_->SetReadOnly(false);
    modelo_->AttachView(GridComponentes);
    // a cell's text goes into the row before Enter or an arrow checks it;
    // a row left by a click on another one is checked as a key checks it
    auto* delegado = new TDelegadoComponentes(GridComponentes);
    delegado->RevisaAlSalir([this](const QModelIndex& celda, const QVariant&) { return ValidaRenglonDejado(celda.row()); });
    GridComponentes->setItemDelegate(delegado);
    // typing opens the cell; F2 is the dialog's search
    GridComponentes->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
    btnBuscar = new QPushButton(QStringLiteral("F2 &Buscar"), this);
    btnBuscar->setObjectName(QStringLiteral("btnBuscar"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a field would
    // then click one of them. The same goes for the other two buttons.
    btnBuscar->setAutoDefault(false);
    btnGuardar = new QPushButton(QStringLiteral("F10 &Guardar"), this);
    btnGuardar->setObjectName(QStringLiteral("btnGuardar"));
    btnGuardar->setAutoDefault(false);
    btnSalir = new QPushButton(QStringLiteral("Esc &Salir"), this);
    btnSalir->setObjectName(QStringLiteral("btnSalir"));
    btnSalir->setAutoDefault(false);
    auto* total = new QGroupBox(QStringLiteral("TOTAL"), this);
    lblTotalArticulo = new QLabel(total);
    lblTotalArticulo->setObjectName(QStringLiteral("lblTotalArticulo"));
    (new QHBoxLayout(total))->addWidget(lblTotalArticulo);

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(etiqueta);
    arriba->addWidget(edtBuscar, 1);
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(btnBuscar);
    abajo->addWidget(btnGuardar);
    abajo->addWidget(btnSalir);
    abajo->addStretch();
    abajo->addWidget(total);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(arriba);
    todo->addWidget(GridComponentes, 1);
    todo->addLayout(abajo);
    resize(760, 420);

    // Setting the text emits textChanged again. That second call finds the text already in
    // capitals and stops there.
    connect(edtBuscar, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t != files::UpperInCodePage(t))
            edtBuscar->setText(files::UpperInCodePage(t));
    });
    connect(btnBuscar, &QPushButton::clicked, this, [this] { Busca(); });
    // The button closes the dialog after a successful save, while F10 and the menu's option save
    // and leave it open.
    connect(btnGuardar, &QPushButton::clicked, this, [this] {
        if (Guarda())
            done(QDialog::Accepted);
    });
    connect(btnSalir, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(GridComponentes->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int columna) {
                // One direction serves all columns and flips on each click, whichever header is
                // clicked. It starts at ascending, so the first click sorts descending.
                direccion_ = direccion_ == QLatin1String(" ASC") ? QStringLiteral(" DESC")
                                                                 : QStringLiteral(" ASC");
                const auto cols = modelo_->Columns();
                if (columna >= 0 && columna < cols.size())
                    DataGridComponentes->SetSort(cols[columna].field + direccion_);
            });
    // the kit typed is looked up however its box is left (a click, Tab, or
    // not at all before F10), as Enter looks it up; installed before the
    // window's own filter, which takes Enter first
    new TRevisionCaja({edtBuscar}, [this] {
        // After a load the box shows the code followed by the description, so the first word is
        // the key. If it is the kit already loaded, nothing is read again and the rows being
        // edited are kept.
        const QString llave = ExtraeCampo(edtBuscar->text().trimmed(), " ", 1).trimmed();
        if (llave.isEmpty() || llave == Kit.trimmed())
            return true;
        CargaComponentes();
        // CargaComponentes sets Kit after its checks and the lock have succeeded, so an empty Kit
        // here means the code was refused.
        return !Kit.isEmpty();
    });
    edtBuscar->installEventFilter(this);
    GridComponentes->installEventFilter(this);
    SigueFocoRejilla(GridComponentes, [this] { EntraRejilla(); }, [this] { SaleRejilla(); });
    PreparaTeclas();
    CreaMenu();
}

// Places the cursor on a row ready for typing at the end. A last row without a name is reused
// instead of adding another, so entering twice does not pile up blank rows.
void TfrmEditaComponentes::EntraRejilla()
{
    gFiltroBuscaArticulos.clear();
    data::DataSet& c = *DataGridComponentes;
    if (c.IsEmpty()) {
        c.Append();
    } else {
        c.Last();
        if (!c.FieldByName("Nombre").AsString().isEmpty())
            c.Append();
    }
    // CurrentRow may be negative when there is no current row, hence the floor of 0.
    GridComponentes->setCurrentIndex(modelo_->index(std::max(0, c.CurrentRow()), kColumnaCodigo));
}

// Leaving the grid with unsaved changes asks about them. Answering no keeps the rows on screen but
// disables the button, so the changes are no longer pending and done does not ask again.
void TfrmEditaComponentes::SaleRejilla()
{
    if (!btnGuardar->isEnabled() || !isVisible())
        return;
    if (PreguntaSN(0, QStringLiteral("Desea guardar los cambios realizados antes de salir ?"), ui::Answer::Yes))
        Guarda();
    else
        btnGuardar->setEnabled(false);
}

void TfrmEditaComponentes::CreaMenu()
{
    // the keys stay with the event filter; the menu shows them and runs the same
    PMenuOpciones = new QMenu(this);
    PMenuOpciones->setObjectName(QStringLiteral("PMenuOpciones"));
    // Creates one option and stores its action in the member passed by reference. The same texts
    // and actions can so be kept together, one call for each option.
    const auto opcion = [this](QAction*& a, const char* nombre, const QString& texto,
                               const QKeySequence& tecla, auto hace) {
        a = PMenuOpciones->addAction(texto);
        a->setObjectName(QLatin1String(nombre));
        a->setShortcut(tecla);
        a->setShortcutVisibleInContextMenu(true);
        connect(a, &QAction::triggered, this, hace);
    };
    opcion(mnuBuscar, "mnuBuscar", QStringLiteral("F2 &Buscar"), QKeySequence(Qt::Key_F2),
           [this] { Busca(); });
    opcion(mnuGuardar, "mnuGuardar", QStringLiteral("Guardar"), QKeySequence(Qt::Key_F10),
           [this] { Guarda(); });
    opcion(mnuTermina, "mnuTermina", QStringLiteral("Termina"), QKeySequence(),
           [this] { done(QDialog::Rejected); });
}

void TfrmEditaComponentes::MuestraMenu(const QPoint& global)
{
    // A menu already open stays where it is instead of being opened again at another place.
    if (!PMenuOpciones->isVisible())
        PMenuOpciones->popup(global);
}

void TfrmEditaComponentes::contextMenuEvent(QContextMenuEvent* event)
{
    MuestraMenu(event->globalPos());
}

// Where the focus is decides what is searched: in the grid a component for the current row,
// elsewhere a kit for the box.
void TfrmEditaComponentes::Busca()
{
    QString codigo;
    // from the grid a component, with or without a kit on screen
    QWidget* foco = QApplication::focusWidget();
    // While a cell is being typed in, the focus is on its editor, a child of the grid, so the
    // descendants count as well.
    const bool enRejilla = foco && (foco == GridComponentes || GridComponentes->isAncestorOf(foco));
    if (!enRejilla) {
        gFiltroBuscaArticulos = FiltroKits();
        if (BuscaArticulo(false, codigo)) {
            edtBuscar->setText(codigo);
            CargaComponentes();
        }
        return;
    }
    // a component is any article: the box's kit filter may still be set when
    // the focus came into the grid from a search window
    gFiltroBuscaArticulos.clear();
    data::DataSet& d = *DataGridComponentes;
    if (d.IsEmpty())
        d.Append();
    // The code in the row goes into the search as its starting value and comes back as the one
    // chosen.
    codigo = d.FieldByName("CodArticulo").AsString();
    if (BuscaArticulo(false, codigo)) {
        d.Edit();
        d.FieldByName("CodArticulo").SetAsString(codigo);
        // checked and moved on as by Enter
        TeclaRejilla(Qt::Key_Return);
    }
}

TfrmEditaComponentes::~TfrmEditaComponentes()
{
    // a lock never outlives the dialog that took it
    LiberaEdicion();
    gFiltroBuscaArticulos.clear();
}

// Starts each showing empty, with no kit and nothing to save. The button is disabled before the
// focus moves to the box, so no question about unsaved changes can come up.
void TfrmEditaComponentes::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    DataGridComponentes->EmptyDataSet();
    gFiltroBuscaArticulos.clear();
    Total = 0;
    lblTotalArticulo->setText(FormateaNumero(gFormatoMoneda, 0));
    direccion_ = QStringLiteral(" ASC");
    calculando_ = true;
    Kit.clear();
    ivaKit_ = iepsKit_ = 0;
    btnGuardar->setEnabled(false);
    edtBuscar->setFocus(Qt::OtherFocusReason);
}

// Gives the till that holds the kit's lock row, or 0 for none. A failed query also gives 0, and
// then the insert in BloqueaEdicion decides.
int TfrmEditaComponentes::CajaEditando(const QString& kit)
{
    data::Query q(DMComun->Conexion0());
    q.SetSQL("select numero_caja from articulos_componentes_edicion where cod_articulo_base=" +
             data::Quote(kit));
    if (!q.Open() || q.IsEmpty())
        return 0;
    return q.FieldByName("numero_caja").AsInteger();
}

bool TfrmEditaComponentes::BloqueaEdicion(const QString& kit, QString& mensaje)
{
    const int caja = CajaEditando(kit);
    // A lock row of this same till is taken over, so a row left from an earlier edit does not shut
    // the till out of its own kit.
    if (caja == int(gCaja))
        return true;
    if (caja != 0) {
        mensaje = "La caja " + QString::number(caja) + " esta editando este artículo";
        return false;
    }
    QString error;
    // the key of the table keeps out a till that inserts at the same moment
    if (!Ejecuta("insert into articulos_componentes_edicion values (" + data::Quote(kit) + "," +
                     QString::number(gCaja) + ")",
                 error)) {
        mensaje = QStringLiteral("Hay una caja editando este artículo");
        return false;
    }
    return true;
}

// Deletes the lock row of this till and no other's. It goes by Kit, so callers must run it before
// clearing that name. With no kit loaded it does nothing, which lets done and the destructor both
// call it.
void TfrmEditaComponentes::LiberaEdicion()
{
    if (Kit.isEmpty() || !DMComun)
        return;
    QString error;
    Ejecuta("delete from articulos_componentes_edicion where" + QStringLiteral(" cod_articulo_base=") +
                data::Quote(Kit) + " and numero_caja=" + QString::number(gCaja),
            error);
}

// Leaves the dialog either with the kit locked, loaded and the grid entered, or with no kit and
// the refused text selected. The article must exist, be a kit and then be free, in that order, so
// a refused article takes no lock.
void TfrmEditaComponentes::CargaComponentes()
{
    data::DataSet& c = *DataGridComponentes;
    // the lock of a kit left for another one goes with it
    LiberaEdicion();
    c.EmptyDataSet();
    Kit.clear();
    ivaKit_ = iepsKit_ = 0;
    const QString llave = ExtraeCampo(edtBuscar->text().trimmed(), " ", 1).trimmed();
    if (llave.isEmpty())
        return;
    QString codigo = llave, promocion, promocionFija, mensaje;
    double existencia = 0;
    if (!ValidaArticulo(false, existencia, codigo, promocion, promocionFija, mensaje)) {
        if (mensaje.isEmpty())
            mensaje = "Artículo " + llave + " no existente";
    } else {
        data::DataSet& a = *DMComun->DataArticulos;
        if (!EsKit(a)) {
            mensaje = "Artículo " + llave + " " + a.FieldByName("descripcion_corta").AsString() +
                      "\r\n no esta programado para tener componentes";
        } else if (BloqueaEdicion(codigo, mensaje)) {
            // Set once the lock is held, because LiberaEdicion takes Kit as the name of a lock to
            // release.
            Kit = codigo;
            // Kept for ValidaRenglon, which applies the kit's taxes to components that have none.
            // They are read now because checking the rows reopens DataArticulos on other articles.
            DMVenta->ObtienePorcentajeImpuesto(a.FieldByName("cod_iva").AsString(), ivaKit_);
            DMVenta->ObtienePorcentajeImpuesto(a.FieldByName("cod_ieps").AsString(), iepsKit_);
            {
                // The signals are held so that the handler that turns typing into capitals does
                // not change the article's description.
                const QSignalBlocker b(edtBuscar);
                edtBuscar->setText(codigo + " " + a.FieldByName("descripcion_larga").AsString());
            }
            // Stops CalculaTotal while the rows come in, since each accepted row would add up the
            // whole grid again. It is switched back on before the one calculation at the end.
            calculando_ = false;
            if (BuscaComponentes(Kit)) {
                data::Query& q = *DMComun->DataComponentes;
                // read ahead: validating a row reopens the module's look-ups
                QList<std::tuple<QString, double, double>> filas;
                for (q.First(); !q.Eof(); q.Next())
                    if (!q.FieldByName("cod_componente").AsString().trimmed().isEmpty())
                        filas.append({q.FieldByName("cod_componente").AsString().trimmed(),
                                      q.FieldByName("cantidad").AsFloat(),
                                      q.FieldByName("precio").AsFloat()});
                for (const auto& [componente, cantidad, precio] : filas) {
                    c.Append();
                    c.FieldByName("CodArticulo").SetAsString(componente);
                    c.FieldByName("Cantidad").SetAsFloat(cantidad);
                    c.FieldByName("Precio").SetAsFloat(precio);
                    c.Post();
                    // The row is new and has no CodPrevio, so the check runs in full and fills in
                    // its name. A stored price other than 0 is kept. Repeated articles are not
                    // looked for in rows that come from the database.
                    ValidaRenglon(false);
                }
            }
            calculando_ = true;
            CalculaTotal();
            // Accepting the loaded rows enabled the button, but a load is not a change to save.
            btnGuardar->setEnabled(false);
            GridComponentes->setFocus(Qt::OtherFocusReason);
            // a kit chosen in the search window comes in while that window
            // still holds the focus, which the focus tracking takes for no
            // entering: the grid is entered here (twice is as once)
            EntraRejilla();
            return;
        }
    }
    MuestraAviso(false, false, mensaje);
    // what was refused stays, selected, to be mended
    edtBuscar->setFocus(Qt::OtherFocusReason);
    edtBuscar->selectAll();
}

// Runs before each post of a row and mends it instead of refusing it. An article already accepted
// cannot be emptied or swapped for another, since that takes deleting the row.
void TfrmEditaComponentes::AntesDeGrabar(data::DataSet& c)
{
    data::Field& codigo = c.FieldByName("CodArticulo");
    const QString previo = c.FieldByName("CodPrevio").AsString();
    if (c.State() == data::DataSetState::Edit && !previo.isEmpty()) {
        if (codigo.AsString().trimmed().isEmpty()) {
            codigo.SetAsString(previo);
        } else if (LlaveComoBase(codigo.AsString().trimmed()) != LlaveComoBase(previo)) {
            // Both codes are compared through LlaveComoBase rather than as typed, so a difference
            // that it levels out does not count as another article.
            codigo.SetAsString(previo);
            MuestraAviso(false, false,
                         QStringLiteral("Para cambiar este artículo, primero elimine el renglón"));
        }
    }
    for (const char* n : {"Cantidad", "Precio"}) {
        data::Field& f = c.FieldByName(QLatin1String(n));
        // A negative value loses its sign: -3 is posted as 3.
        if (f.AsFloat() < 0)
            f.SetAsFloat(-f.AsFloat());
    }
    // A quantity of 0 goes back to the last accepted one, which is 1 in a new row.
    if (c.FieldByName("Cantidad").AsFloat() == 0)
        c.FieldByName("Cantidad").SetAsFloat(c.FieldByName("CantidadPrevia").AsFloat());
}

// Each row is rounded to a multiple of 0.05 before it is added, so the total can differ from
// rounding the plain sum. Total is more than a label: ActualizaCostosKit stores it as the kit's
// sale price.
void TfrmEditaComponentes::CalculaTotal()
{
    if (!calculando_)
        return;
    data::DataSet& c = *DataGridComponentes;
    const int iCantidad = c.FieldByName("Cantidad").Index();
    const int iPrecio = c.FieldByName("Precio").Index();
    double total = 0;
    for (int fila = 0; fila < c.RecordCount(); ++fila)
        total += RedondeaMultiplo(c.RowValue(fila, iCantidad).toDouble() *
                                      c.RowValue(fila, iPrecio).toDouble(),
                                  0.05);
    Total = RedondeaDecimales(2, total);
    lblTotalArticulo->setText(FormateaNumero(gFormatoMoneda, Total));
}

// Checks the current row and either accepts it, completing name, quantity and price and copying
// them to the Previo fields, or puts the previous values back. True lets the caller move on. An
// empty table, a row without a code and an unchanged row pass without a look-up.
bool TfrmEditaComponentes::ValidaRenglon(bool duplicados)
{
    data::DataSet& c = *DataGridComponentes;
    if (c.IsEmpty())
        return true;
    // Posts what is being typed first, so AntesDeGrabar has already mended signs, zeros and a
    // changed article when the values are read below.
    if (c.State() != data::DataSetState::Browse && !c.Post())
        return false;
    QString codigo = Mayusculas(c.FieldByName("CodArticulo").AsString().trimmed());
    if (codigo.isEmpty())
        return true;
    const QString previo = c.FieldByName("CodPrevio").AsString();
    double cantidad = c.FieldByName("Cantidad").AsFloat();
    double precio = c.FieldByName("Precio").AsFloat();
    // Saves looking the article up again each time the cursor passes over a row that has not
    // changed.
    if (codigo == previo && Igual(cantidad, c.FieldByName("CantidadPrevia").AsFloat()) &&
        Igual(precio, c.FieldByName("PrecioPrevio").AsFloat()))
        return true;
    QString mensaje;
    double peso = 0;
    bool bascula = false;
    // A scale's label carries the weight inside the code. The call may replace codigo with the
    // article's own code, and the weight then becomes the quantity.
    LeeCodigoBascula(false, peso, codigo, bascula);
    if (bascula)
        cantidad = peso;
    QString promocion, promocionFija;
    double existencia = 0;
    bool valido = ValidaArticulo(true, existencia, codigo, promocion, promocionFija, mensaje);
    if (!valido && mensaje.isEmpty())
        mensaje = "Artículo " + codigo + " no existente";
    // An unchanged code is not compared, so editing the quantity of an accepted row does not
    // search for duplicates.
    if (valido && duplicados && codigo != previo) {
        const int iCodigo = c.FieldByName("CodArticulo").Index();
        const int iNombre = c.FieldByName("Nombre").Index();
        const int actual = c.CurrentRow();
        for (int fila = 0; fila < c.RecordCount(); ++fila) {
            // Rows without a name have not been accepted yet, so they do not count as duplicates.
            if (fila == actual || c.RowValue(fila, iNombre).toString().isEmpty() ||
                c.RowValue(fila, iCodigo).toString() != codigo)
                continue;
            // A new row is removed, while an accepted one gets its former code back. The cursor
            // then goes to the row that already has the article, and false keeps the key from
            // moving it on.
            if (previo.isEmpty()) {
                c.Delete();
            } else {
                c.Edit();
                c.FieldByName("CodArticulo").SetAsString(previo);
                c.Post();
            }
            c.Locate("CodArticulo", codigo);
            return false;
        }
    }
    data::DataSet& a = *DMComun->DataArticulos;
    // Kits do not nest: a component with components of its own is refused.
    if (valido && EsKit(a)) {
        valido = false;
        mensaje = QStringLiteral("No se permite registrar un artículo con componentes dentro de otro");
    }
    // A price of 0 means none has been set. It is looked up for the customer in the sale's header
    // and for this quantity, so a price that came with the row is left alone.
    if (valido && precio == 0) {
        const data::DataSet& v = *DMVenta->DataVenta;
        DMVenta->ObtienePrecioRenglon(v.FieldByName("NumeroCliente").AsInteger(),
                                      v.FieldByName("SucursalCliente").AsString(), cantidad,
                                      v.FieldByName("GrupoCliente").AsInteger(), true, precio);
        double iva = 0, ieps = 0;
        DMVenta->ObtienePorcentajeImpuesto(a.FieldByName("cod_iva").AsString(), iva);
        DMVenta->ObtienePorcentajeImpuesto(a.FieldByName("cod_ieps").AsString(), ieps);
        // Where prices include taxes and the component has none, the taxes worked out with the
        // kit's percentages are added to its price, and the result is rounded to a multiple of
        // 0.05.
        if (PreciosIncluyenImpuesto() && iva == 0 && ieps == 0) {
            const TImpuestosCascada t =
                CalculaImpuestos(precio, {.iva = ivaKit_, .ieps = iepsKit_});
            precio = RedondeaMultiplo(precio + t.iva + t.ieps, 0.05);
        }
    }
    c.Edit();
    if (valido) {
        c.FieldByName("CodArticulo").SetAsString(codigo);
        c.FieldByName("CodPrevio").SetAsString(codigo);
        c.FieldByName("Nombre").SetAsString(a.FieldByName("descripcion_larga").AsString());
        c.FieldByName("Cantidad").SetAsFloat(cantidad);
        c.FieldByName("CantidadPrevia").SetAsFloat(cantidad);
        c.FieldByName("Precio").SetAsFloat(precio);
        c.FieldByName("PrecioPrevio").SetAsFloat(precio);
    } else {
        // a new row is not a change of article: its code may go back to empty
        c.FieldByName("CodArticulo").SetAsString(previo);
        c.FieldByName("Cantidad").SetAsFloat(c.FieldByName("CantidadPrevia").AsFloat());
        c.FieldByName("Precio").SetAsFloat(c.FieldByName("PrecioPrevio").AsFloat());
    }
    // The values were settled above and must be posted as they stand. With the handler in place,
    // AntesDeGrabar would go over the row again and could change them.
    const auto antes = c.BeforePost;
    c.BeforePost = nullptr;
    c.Post();
    c.BeforePost = antes;
    if (valido) {
        CalculaTotal();
        btnGuardar->setEnabled(true);
    }
    // Shown last, when the row is already posted, so the dialog box does not open over a
    // half-finished edit.
    if (!mensaje.isEmpty())
        MuestraAviso(false, false, mensaje);
    return valido;
}

// Checks a row left with the mouse, as the keys check the one they leave. True lets the cursor go.
// A row number outside the table, such as one just deleted, has nothing to check.
bool TfrmEditaComponentes::ValidaRenglonDejado(int fila)
{
    data::DataSet& c = *DataGridComponentes;
    if (fila < 0 || fila >= c.RecordCount())
        return true;
    // a row the keys checked already (or left empty) is not gone back to:
    // the cursor stays where they put it
    if (fila != c.CurrentRow()) {
        // Reads the row that was left by its index, without moving the cursor from where it is
        // now.
        const auto valor = [&c, fila](const char* campo) { return c.RowValue(fila, c.FieldByName(campo).Index()); };
        const QString codigo = valor("CodArticulo").toString().trimmed();
        // (the stored values, as the check itself leaves them)
        if (codigo.isEmpty() ||
            (Mayusculas(codigo) == valor("CodPrevio").toString() && valor("Cantidad") == valor("CantidadPrevia") &&
             valor("Precio") == valor("PrecioPrevio")))
            return true;
    }
    if (RevisaFilaDejada(c, fila, [this] { return ValidaRenglon(true); }))
        return true;
    // the cursor stays on the row refused, or on the one it duplicates
    GridComponentes->setCurrentIndex(modelo_->index(std::max(0, c.CurrentRow()), kColumnaCodigo));
    return false;
}

bool TfrmEditaComponentes::ActualizaCostosKit(double promedio, double ultima, double reposicion,
                                              QString& error)
{
    // on the connection whose transaction Guarda holds
    movimientos::TCostosFila costos;
    // The kit's price is the total on screen, so CalculaTotal must have run after the last change.
    // The three costs are the sums Guarda makes over the components.
    costos.precioVenta = Total;
    costos.costoPromedio = promedio;
    costos.costoUltimaEntrada = ultima;
    costos.costoReposicion = reposicion;
    return movimientos::FijaCostosFila(*DMComun->Conexion0(), gSucursal, Kit, costos, error);
}

// Replaces the stored components of the kit with the rows on screen. True means everything was
// stored. A kit not loaded, no unsaved changes, a row refused or a database error gives false and
// leaves the rows in the grid.
bool TfrmEditaComponentes::Guarda()
{
    // a component typed and not checked yet (left by a click, or not left)
    // is checked first
    if (!RevisaPendientesVentana(this))
        return false;
    if (Kit.isEmpty() || !btnGuardar->isEnabled() || !ValidaRenglon(true))
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    data::Connection& conexion = *DMComun->Conexion0();
    // Inside a transaction begun elsewhere this method neither commits nor rolls back, leaving
    // that to whoever began it.
    const bool propia = !conexion.InTransaction();
    QString error;
    if (propia && !conexion.BeginTrans())
        error = conexion.LastError();
    // Deletes first and then inserts, so components removed from the grid disappear from the table
    // as well. The transaction keeps the kit from being left empty if an insert fails.
    if (error.isEmpty())
        Ejecuta("DELETE FROM articulos_componentes where cod_articulo_base=" + data::Quote(Kit),
                error);
    double promedio = 0, ultima = 0, reposicion = 0;
    data::DataSet& c = *DataGridComponentes;
    // The walk moves the cursor, so the place is kept, and the controls are off to keep the grid
    // from following each row.
    const auto marca = c.GetBookmark();
    c.DisableControls();
    for (c.First(); !c.Eof() && error.isEmpty(); c.Next()) {
        const QString llave = c.FieldByName("CodArticulo").AsString();
        // The grid usually ends in a blank row waiting for the next component.
        if (llave.isEmpty())
            continue;
        const double cantidad = c.FieldByName("Cantidad").AsFloat();
        QString codigo, atributo1, atributo2;
        DMComun->SeparaLlaveArticulo(llave, codigo, atributo1, atributo2);
        // The insert names no columns, so the values must follow the order of the table's columns.
        if (!Ejecuta("insert INTO articulos_componentes values (" + data::Quote(Kit.trimmed()) +
                         "," + data::Quote(codigo) + "," + data::Quote(atributo1) + "," +
                         data::Quote(atributo2) + "," + data::Quote(NumeroATextoSQL(cantidad)) +
                         "," + data::Quote(NumeroATextoSQL(c.FieldByName("Precio").AsFloat())) +
                         ")",
                     error))
            break;
        QString sinExistencia;
        // The kit's costs are the components' costs times their quantities: 2 at 10 and 3 at 4
        // make 32. A component without a stock row in this branch adds nothing.
        if (DMComun->LocalizaExistencia(codigo, atributo1, atributo2, QString(), gSucursal,
                                        sinExistencia)) {
            const data::DataSet& e = *DMComun->DataExistencias;
            promedio += cantidad * e.FieldByName("costo_promedio").AsFloat();
            ultima += cantidad * e.FieldByName("costo_ultima_entrada").AsFloat();
            reposicion += cantidad * e.FieldByName("costo_reposicion").AsFloat();
        }
    }
    if (marca && c.BookmarkValid(marca))
        c.GotoBookmark(marca);
    c.EnableControls();
    if (error.isEmpty())
        ActualizaCostosKit(promedio, ultima, reposicion, error);
    if (propia) {
        // A failed commit fills error, which then leads to the rollback like any earlier failure.
        if (error.isEmpty() && !conexion.CommitTrans())
            error = conexion.LastError();
        if (!error.isEmpty())
            conexion.RollbackTrans();
    }
    QApplication::restoreOverrideCursor();
    if (!error.isEmpty()) {
        MuestraAviso(false, false, error);
        return false;
    }
    // Marks the kit as having no unsaved changes, so closing does not ask. The kit stays loaded
    // and locked for more editing.
    btnGuardar->setEnabled(false);
    c.Last();
    return true;
}

// Gives the shared key rules the dialog's actions. For each key they take, the row is checked with
// ValidaRenglon through Guarda, which here saves nothing to the database, and Mueve says where the
// cursor goes.
void TfrmEditaComponentes::PreparaTeclas()
{
    // Shift+Tab is checked as Tab is
    teclas_.TeclasExtra = {Qt::Key_F3, Qt::Key_Backtab};
    teclas_.AbajoSinArticuloQuieto = true;
    teclas_.TieneArticulo = [this] { return !DataGridComponentes->FieldByName("CodArticulo").AsString().isEmpty(); };
    teclas_.Guarda = [this] { return ValidaRenglon(true); };
    // Deletes from the grid alone. The database follows at the next save, hence the enabled
    // button.
    teclas_.Borra = [this] {
        data::DataSet& c = *DataGridComponentes;
        if (c.IsEmpty()) {
            c.Append();
        } else {
            c.Delete();
            btnGuardar->setEnabled(true);
            CalculaTotal();
        }
    };
    // F11 one more, F12 one less (never below one)
    teclas_.Cantidad = [this](int tecla) {
        data::DataSet& c = *DataGridComponentes;
        if (c.IsEmpty())
            return;
        const double cantidad = c.FieldByName("Cantidad").AsFloat();
        if (tecla == Qt::Key_F12 && cantidad <= 1)
            return;
        c.Edit();
        c.FieldByName("Cantidad").SetAsFloat(cantidad + (tecla == Qt::Key_F11 ? 1 : -1));
        // The post leaves the quantity different from CantidadPrevia, so ValidaRenglon sees a
        // change, accepts it and enables the button.
        c.Post();
        ValidaRenglon(true);
        CalculaTotal();
    };
    teclas_.Mueve = [this](int tecla) {
        data::DataSet& c = *DataGridComponentes;
        // The column noted by TeclaRejilla when the key came in, because checking the row can move
        // the current cell.
        const int columna = columnaTecla_;
        auto irA = [&](int col) {
            GridComponentes->setCurrentIndex(modelo_->index(std::max(0, c.CurrentRow()), col));
        };
        const bool ultimo = c.RecNo() >= c.RecordCount();
        switch (tecla) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_F3:
            // Enter goes down the same column until the last row. There it goes from the code to
            // the quantity, and from any other column to the code of a new row.
            if (!ultimo) {
                c.Next();
                irA(columna);
            } else if (columna == kColumnaCodigo) {
                irA(kColumnaCantidad);
            } else {
                c.Append();
                irA(kColumnaCodigo);
            }
            break;
        case Qt::Key_Down:
            if (!ultimo)
                c.Next();
            break;
        case Qt::Key_Up: c.Prior(); break;
        case Qt::Key_PageUp:
        case Qt::Key_Home: c.First(); break;
        case Qt::Key_PageDown:
        case Qt::Key_End: c.Last(); break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // the grid moves the cell itself
            return false;
        default: break;
        }
        return true;
    };
}

// Entry point for keys in the grid, also used by Busca to act as Enter after a search. False means
// the key was not used up and the grid should handle it.
bool TfrmEditaComponentes::TeclaRejilla(int tecla, Qt::KeyboardModifiers modificadores)
{
    if (tecla == Qt::Key_Escape) {
        done(QDialog::Rejected);
        return true;
    }
    columnaTecla_ = GridComponentes->currentIndex().isValid() ? GridComponentes->currentIndex().column()
                                                              : kColumnaCodigo;
    return teclas_.Tecla(tecla, modificadores);
}

// The buttons, the menu, Escape and a successful save close through here, so asking about changes
// and releasing the lock are done in one place.
void TfrmEditaComponentes::done(int resultado)
{
    // a refused close keeps the kit on screen, and so its lock
    if (GridComponentes->hasFocus() && resultado != QDialog::Accepted) {
        // From the grid the first Escape goes back to the box and does not close. Moving the focus
        // also counts as leaving the grid, so SaleRejilla can ask about unsaved changes.
        edtBuscar->setFocus(Qt::OtherFocusReason);
        return;
    }
    // a save that fails keeps the dialog, the kit and what was typed
    if (resultado != QDialog::Accepted && btnGuardar->isEnabled() &&
        PreguntaSN(0, QStringLiteral("Desea guardar los cambios realizados antes de salir ?"), ui::Answer::Yes) &&
        !Guarda())
        return;
    // Released before Kit is cleared, since the lock is found by that name.
    LiberaEdicion();
    Kit.clear();
    DataGridComponentes->EmptyDataSet();
    gFiltroBuscaArticulos.clear();
    QDialog::done(resultado);
}

// Holds the dialog's keys for the box and the grid. It also sets the filter to kits when the box
// takes the focus, the counterpart of EntraRejilla, which clears it for components.
bool TfrmEditaComponentes::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == edtBuscar && evento->type() == QEvent::FocusIn)
        gFiltroBuscaArticulos = FiltroKits();
    if (evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(objeto, evento);
    auto* k = static_cast<QKeyEvent*>(evento);
    // Tested before the plain F10 below, so that Shift+F10 opens the menu and does not save.
    if ((objeto == edtBuscar || objeto == GridComponentes) &&
        (k->key() == Qt::Key_Menu || (k->key() == Qt::Key_F10 && k->modifiers() == Qt::ShiftModifier))) {
        auto* w = static_cast<QWidget*>(objeto);
        QPoint donde = w->mapToGlobal(QPoint(0, w->height()));
        if (objeto == GridComponentes) {
            // by the keyboard the menu opens at the current cell
            const QRect celda = GridComponentes->visualRect(GridComponentes->currentIndex());
            if (celda.isValid())
                donde = GridComponentes->viewport()->mapToGlobal(celda.bottomLeft());
        }
        MuestraMenu(donde);
        return true;
    }
    if (objeto == edtBuscar) {
        switch (k->key()) {
        case Qt::Key_Insert:
        case Qt::Key_Delete: return true;
        case Qt::Key_Escape: done(QDialog::Rejected); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: CargaComponentes(); return true;
        case Qt::Key_F2: btnBuscar->click(); return true;
        case Qt::Key_F10: Guarda(); return true;
        default: break;
        }
    } else if (objeto == GridComponentes) {
        // F10 is used up even when the save is refused, so Qt does not act on it as well.
        if (k->key() == Qt::Key_F10) {
            Guarda();
            return true;
        }
        if (k->key() == Qt::Key_F2) {
            btnBuscar->click();
            return true;
        }
        // a key the grid's rules leave (Tab after a checked row) goes on to the grid
        if ((k->key() == Qt::Key_Escape || teclas_.Toma(k->key())) && TeclaRejilla(k->key(), k->modifiers()))
            return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

// Both data modules are needed because the dialog uses them without testing them first. The dialog
// is a local object, so its destructor releases any lock still held when this function returns.
void EditaComponentes()
{
    if (!DMComun || !DMVenta) {
        SinBaseDatos();
        return;
    }
    TfrmEditaComponentes forma;
    ui::RunModal(forma);
}
