/*
 * Edits one document of new costs and prices, keyed by branch, minute and supplier, as a grid over
 * cambios_costos_detalle. The constructor takes the key from the edit mode and CargaDocumento
 * loads the lines and settles what may be changed. A typed line is saved by GuardaRenglon, whose
 * Post passes through the BeforePost check and then through TQryGridCostos, which writes the
 * header along with the first line. encabezadoEscrito_ and soloLectura_ hold the document's state,
 * while modoPromocion_, preguntaProvedor_ and the message flags carry the terms of a single save
 * into the event handlers and back.
 */
#include "backoffice/articles/CvnEditaCambioPrecios.h"
#include "backoffice/articles/CvnEditaCambioPreciosInterno.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "backoffice/articles/CvnDialogosArticulo.h"
#include "backoffice/articles/CvnImprimeCodigoBarras.h"
#include "core/search/CvnDelegadoTeclas.h"
#include "backoffice/purchasing/CvnLocalizaPedido.h"
#include "backoffice/base/CvnFormasCatalogo.h"
#include "core/articles/CvnAplicaCambioCostos.h"
#include "core/datamodule/CvnCamposCalculados.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaArticulos.h"
#include "core/datamodule/CvnDMOperaImportacion.h"
#include "core/datamodule/CvnDMOperaPagos.h"
#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/movements/CvnTransaccion.h"
#include "core/search/CvnBuscaArticulo.h"
#include "core/search/CvnBuscaAtributo.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsFormas.h"
#include "core/util/CvnUtilsFormatos.h"
#include "exchange/CvnExporta.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/TypedCell.h"
#include "platform/data/Dialect.h"
#include "platform/data/Sql.h"
#include "platform/files/Capitals.h"
#include "platform/ui/Dialogs.h"

using namespace cambio;

// The grid's rows: a line written while the document has no header writes
// the header with it, in one transaction, so no line stands without it.
class TQryGridCostos : public data::Query {
public:
    TQryGridCostos(TfrmEditaCambioPrecios* forma, data::Connection* c) : data::Query(c), forma_(forma) {}

protected:
    // Both overrides hand the base class's own write to Escribe, so the row is written in the same
    // way whether or not the header has to go with it.
    bool ApplyInsert(std::vector<QVariant>& v) override
    {
        return Escribe([&] { return data::Query::ApplyInsert(v); });
    }
    bool ApplyUpdate(const std::vector<QVariant>& o, std::vector<QVariant>& v) override
    {
        return Escribe([&] { return data::Query::ApplyUpdate(o, v); });
    }

public:
    // Runs a write, with the header in front of it when the header is not stored yet. The flag is
    // set after the commit, so a failed write leaves the next one to try the header again. The
    // reason of a failure ends up in the query's LastError, where Post and EscribeRenglones look
    // for it.
    template <class F>
    bool Escribe(F escribe)
    {
        if (forma_->encabezadoEscrito_)
            return escribe();
        QString error;
        movimientos::Transaccion t(*GetConnection());
        bool ok = t.Inicia(error) && forma_->EscribeEncabezado(error);
        // The text is taken before the rollback and put back after it, so the caller reads why the
        // write failed.
        if (ok && !escribe()) {
            ok = false;
            error = LastError();
        }
        ok = ok && t.Confirma(error);
        if (!ok) {
            t.Deshace();
            SetLastError(error);
            return false;
        }
        forma_->encabezadoEscrito_ = true;
        // From here on stored rows carry this date, supplier and branch; changing the fields would
        // part the window from its document.
        for (QWidget* w : {static_cast<QWidget*>(forma_->dtpFechaCambio), static_cast<QWidget*>(forma_->DTPHoraCambio),
                           static_cast<QWidget*>(forma_->cmbProvedor), static_cast<QWidget*>(forma_->cmbSucursal)})
            w->setEnabled(false);
        return true;
    }

private:
    TfrmEditaCambioPrecios* forma_;
};

// Enter, the arrows and Tab inside a cell's editor: the value goes into the
// line and the key to the grid's own handling. Colours of the cells.
class TDelegadoCambios : public TDelegadoTeclas {
public:
    TDelegadoCambios(TfrmEditaCambioPrecios* forma, QAbstractItemView* vista) : TDelegadoTeclas(vista), forma_(forma) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Promotion codes turn into capitals while typed. setText sends the cursor to the end, so
        // its place is read before and restored after; textEdited is not emitted by setText, so
        // the handler does not call itself.
        if (auto* caja = qobject_cast<QLineEdit*>(editor); caja && index.column() == TfrmEditaCambioPrecios::cPromocion)
            QObject::connect(caja, &QLineEdit::textEdited, caja, [caja](const QString& t) {
                const int c = caja->cursorPosition();
                caja->setText(files::UpperInCodePage(t));
                caja->setCursorPosition(c);
            });
        return editor;
    }

    // Colours the article cell by the supplier's status letter, and turns a new cost or price red
    // when it differs from the previous one.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const data::DataSet& d = *forma_->QryGridCostos;
        const int fila = index.row();
        if (fila < 0 || fila >= d.RecordCount())
            return;
        // Painting covers rows other than the current one, so values are read by row number;
        // moving the data set's cursor here would disturb the line being edited.
        const auto valor = [&](const char* campo) {
            return d.RowValue(fila, const_cast<data::DataSet&>(d).FieldByName(QLatin1String(campo)).Index());
        };
        if (index.column() == TfrmEditaCambioPrecios::cArticulo) {
            const QColor c = ColorPorLetra(valor("EstatusProvedor").toString(), QColor());
            if (c.isValid())
                option->backgroundBrush = c;
        }
        // Compared with the decimals of the general settings, so the colour follows the
        // installation's precision and not the raw doubles.
        const auto distinto = [&](const char* anterior, const char* nuevo) {
            return ValorCambiado(valor(anterior).toDouble(), valor(nuevo).toDouble(),
                                 DMComun->DataGenerales->FieldByName("decimales").AsInteger());
        };
        if ((index.column() == TfrmEditaCambioPrecios::cNuevoCosto && distinto("costo_anterior", "nuevo_costo_actualizacion")) ||
            (index.column() == TfrmEditaCambioPrecios::cNuevoPrecio && distinto("precio_anterior", "nuevo_precio_venta")))
            option->palette.setColor(QPalette::Text, Qt::red);
    }

protected:
    // Takes Esc and Shift+Tab ahead of the base class and leaves the other keys to it. Returning
    // true ends the key here, so the editor does not handle it a second time.
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        auto* editor = qobject_cast<QWidget*>(objeto);
        if (editor && evento->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(evento)->key();
            // Esc drops the cell's text and goes on (it closes the window);
            // Shift+Tab leaves like Tab
            if (tecla == Qt::Key_Escape || tecla == Qt::Key_Backtab) {
                if (tecla == Qt::Key_Escape)
                    emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
                else if (!data::CommitTypedCell(forma_->GridCostos, editor))
                    return true;   // refused: the cell opens again on what was typed
                // The grid gets its own copy of the key, since the original was addressed to the
                // editor. sendEvent returns after the key was handled, so the copy may live on the
                // stack.
                QKeyEvent copia(QEvent::KeyPress, tecla, static_cast<QKeyEvent*>(evento)->modifiers());
                QApplication::sendEvent(forma_->GridCostos, &copia);
                return true;
            }
        }
        return TDelegadoTeclas::eventFilter(objeto, evento);
    }

private:
    TfrmEditaCambioPrecios* forma_;
};

TfrmEditaCambioPrecios::TfrmEditaCambioPrecios(QWidget* owner) : QWidget(owner)
{
    setObjectName("frmEditaCambioPrecios");
    // A mode other than 'E' counts as a new document.
    modo_ = gModoEdicion == QLatin1Char('E') ? QLatin1Char('E') : QLatin1Char('N');
    setWindowTitle(modo_ == QLatin1Char('N') ? QStringLiteral("Captura de nuevos precios y costos actualizados")
                                             : QStringLiteral("Edición de precios y costos actualizados"));
    auto* l = new QVBoxLayout(this);
    auto* encabezado = new QHBoxLayout;
    dtpFechaCambio = new QDateEdit;
    dtpFechaCambio->setObjectName("dtpFechaCambio");
    dtpFechaCambio->setDisplayFormat("dd/MM/yyyy");
    dtpFechaCambio->setCalendarPopup(true);
    DTPHoraCambio = new QTimeEdit;
    DTPHoraCambio->setObjectName("DTPHoraCambio");
    DTPHoraCambio->setDisplayFormat("HH:mm");
    cmbProvedor = new QComboBox;
    cmbProvedor->setObjectName("cmbProvedor");
    cmbProvedor->setEditable(true);
    // The combos accept typed text, and NoInsert keeps Enter from adding that text to the list.
    cmbProvedor->setInsertPolicy(QComboBox::NoInsert);
    cmbSucursal = new QComboBox;
    cmbSucursal->setObjectName("cmbSucursal");
    cmbSucursal->setEditable(true);
    cmbSucursal->setInsertPolicy(QComboBox::NoInsert);
    for (QComboBox* c : {cmbProvedor, cmbSucursal})
        connect(c->lineEdit(), &QLineEdit::textEdited, c, [c](const QString& t) {
            const int p = c->lineEdit()->cursorPosition();
            c->lineEdit()->setText(files::UpperInCodePage(t));
            c->lineEdit()->setCursorPosition(p);
        });
    encabezado->addWidget(new QLabel(QStringLiteral("Fecha cambio")));
    encabezado->addWidget(dtpFechaCambio);
    encabezado->addWidget(DTPHoraCambio);
    encabezado->addWidget(new QLabel(QStringLiteral("Proveedor")));
    encabezado->addWidget(cmbProvedor, 2);
    encabezado->addWidget(new QLabel(QStringLiteral("Sucursal")));
    encabezado->addWidget(cmbSucursal, 1);
    l->addLayout(encabezado);

    auto* barra = new QHBoxLayout;
    const auto boton = [&](QPushButton*& b, const char* nombre, const char* texto, auto accion) {
        b = BotonComando(barra, nombre, QString::fromUtf8(texto), this, accion);
    };
    boton(btnLocaliza, "btnLocaliza", "F1 Localiza", [this] { Localiza(); });
    boton(btnBusca, "btnBusca", "F2 Busca", [this] { Busca(); });
    boton(btnAplicar, "btnAplicar", "F3 Aplicar", [this] { Aplica(); });
    boton(btnCalcula, "btnCalcula", "F5 Calcula", [this] { Recalcula(); });
    boton(btnSugiere, "btnSugiere", "F6  Sugiere", [this] { Sugiere(); });
    boton(btnListado, "btnListado", "F8  Listado", [this] { ImprimeListado(); });
    boton(btnEtiquetas, "btnEtiquetas", "F9 Etiquetas", [this] { Etiquetas(); });
    boton(btnSalir, "btnSalir", "Esc Salir", [this] { close(); });
    barra->addStretch(1);
    l->addLayout(barra);

    GridCostos = new QTableView;
    GridCostos->setObjectName("GridCostos");
    GridCostos->setSelectionMode(QAbstractItemView::SingleSelection);
    GridCostos->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                                QAbstractItemView::EditKeyPressed);
    auto* delegado = new TDelegadoCambios(this, GridCostos);
    // a cell left however (a click too) saves its line as the keys do; a
    // line refused for its article stays as typed and its cell opens again
    // (one the user declined is gone, and holds nothing)
    delegado->RevisaAlSalir([this](const QModelIndex& celda, const QVariant&) {
        return RevisaRenglonDejado(celda.row()) || !Editando(*QryGridCostos);
    });
    GridCostos->setItemDelegate(delegado);
    l->addWidget(GridCostos, 1);
    StatusBar1 = new QStatusBar;
    StatusBar1->setObjectName("StatusBar1");
    panel0 = new QLabel;
    panel0->setObjectName("panel0");
    panel1 = new QLabel;
    panel1->setObjectName("panel1");
    StatusBar1->addWidget(panel0, 1);
    StatusBar1->addWidget(panel1, 3);
    l->addWidget(StatusBar1);

    // The grid's context menu is simply its list of actions, which is why each action is added to
    // the grid below.
    GridCostos->setContextMenuPolicy(Qt::ActionsContextMenu);
    const auto accion = [this](QAction*& a, const char* nombre, const char* texto, QKeySequence tecla, auto f) {
        a = new QAction(QString::fromUtf8(texto), this);
        a->setObjectName(nombre);
        if (!tecla.isEmpty()) {
            a->setShortcut(tecla);
            // The keys work while the focus is in this window or its children, so other windows of
            // the program can use the same function keys. Adding the action to the window as well
            // makes them work from the header fields, outside the grid.
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        connect(a, &QAction::triggered, this, f);
        GridCostos->addAction(a);
        addAction(a);
    };
    accion(mnuLocaliza, "mnuLocaliza", "Localiza", Qt::Key_F1, [this] { Localiza(); });
    accion(mnuBusca, "mnuBusca", "Busca", Qt::Key_F2, [this] { Busca(); });
    accion(mnuAplicar, "mnuAplicar", "Aplicar", Qt::Key_F3, [this] { Aplica(); });
    accion(mnuCalcular, "mnuCalcular", "Calcular", Qt::Key_F5, [this] { Recalcula(); });
    accion(mnuSugiere, "mnuSugiere", "Sugiere", Qt::Key_F6, [this] { Sugiere(); });
    accion(mnuImprime, "mnuImprime", "Imprime", Qt::Key_F8, [this] { ImprimeListado(); });
    accion(mnuEtiquetas, "mnuEtiquetas", "Etiquetas", Qt::Key_F9, [this] { Etiquetas(); });
    accion(mnuConfiguraProvedor, "mnuConfiguraProvedor", "Configura Provedor", QKeySequence(Qt::CTRL | Qt::Key_P),
           [this] { ConfiguraProvedor(); });
    accion(mnuModificaEstatus, "mnuModificaEstatus", "Modifica Estatus Artículo", QKeySequence(Qt::CTRL | Qt::Key_S),
           [this] { ModificaEstatus(); });
    accion(mnuExportaExcel, "mnuExportaExcel", "Exporta Excel", QKeySequence(Qt::CTRL | Qt::Key_X),
           [this] { ExportaExcel(); });
    accion(mnuTermina, "mnuTermina", "Termina", {}, [this] { close(); });

    // the lines, with their calculated fields
    QryGridCostos = std::make_unique<TQryGridCostos>(this, DMComun->Conexion0());
    data::Query& q = *QryGridCostos;
    q.SetName("QryGridCostos");
    // These fields are not stored in the table; QryGridCostosCalcFields fills them from the
    // article, its stock row and the supplier's cost.
    AgregaCalculado(q, "Descripcion", data::FieldType::String, 60);
    AgregaCalculado(q, "CostoPromedio", data::FieldType::Float);
    AgregaCalculado(q, "UltimoCosto", data::FieldType::Float);
    AgregaCalculado(q, "EstatusProvedor", data::FieldType::String, 1);
    AgregaCalculado(q, "ConAtributo1", data::FieldType::String, 6);
    AgregaCalculado(q, "ConAtributo2", data::FieldType::String, 6);
    AgregaCalculado(q, "PtjeIva", data::FieldType::Float);
    AgregaCalculado(q, "PtjeIeps", data::FieldType::Float);
    q.OnCalcFields = [this](data::DataSet& d) { QryGridCostosCalcFields(d); };
    q.BeforePost = [this](data::DataSet& d) { QryGridCostosBeforePost(d); };
    q.OnNewRecord = [this](data::DataSet& d) { QryGridCostosNewRecord(d); };
    // Asks for no rows; CargaDocumento replaces it with the document's own statement once the key
    // is known.
    q.SetSQL(QStringLiteral("select * from cambios_costos_detalle where sucursal='' and 1=0"));

    // opening: the document's key by mode
    DMComun->CargaGenerales();
    // A new document takes the server's clock, cut to the minute: 14:35:52 becomes 14:35:00. The
    // date is part of the key and is compared by the minute, so seconds must not remain.
    if (modo_ == QLatin1Char('N')) {
        QDateTime ahora;
        DMComun->FechaHoraServidor(ahora);
        fecha_ = QDateTime(ahora.date(), QTime(ahora.time().hour(), ahora.time().minute()));
        provedor_.clear();
        sucursal_ = gSucursal.trimmed();
    } else {
        // In edit mode the caller must have left DataCostosMaestro on the document to open. The
        // key is copied now, because CargaDocumento opens that same set again.
        data::DataSet& m = *DMComun->DataCostosMaestro;
        provedor_ = Texto(m, "cod_provedor").trimmed();
        sucursal_ = Texto(m, "sucursal").trimmed();
        const QDateTime f = m.FieldByName("fecha_cambio").AsDateTime();
        fecha_ = QDateTime(f.date(), QTime(f.time().hour(), f.time().minute()));
    }
    dtpFechaCambio->setDate(fecha_.date());
    DTPHoraCambio->setTime(fecha_.time());
    // the lists
    QString error;
    cmbProvedor->addItem(QString());
    data::Query lista(DMComun->Conexion0());
    // An entry is the code padded to seven places and then the name, so "P01" becomes "P01    "
    // plus the name. The code is read back as the first word of the entry.
    if (DMComun->AbreConsulta(true, true, lista, Prefijo() + " select * from provedores_maestro  order by cod_provedor",
                              error))
        for (lista.First(); !lista.Eof(); lista.Next())
            cmbProvedor->addItem(Texto(lista, "cod_provedor").trimmed().leftJustified(7) +
                                 Texto(lista, "nombre").trimmed());
    // The first entry stands for the empty branch, which means a change for every branch; elige
    // picks it by position because it has no code to compare.
    cmbSucursal->addItem(QStringLiteral("    Todas"));
    if (DMComun->AbreConsulta(true, false, lista, QStringLiteral("select * from sucursales order by id_sucursal"), error))
        for (lista.First(); !lista.Eof(); lista.Next())
            cmbSucursal->addItem(Texto(lista, "id_sucursal").trimmed().leftJustified(4) +
                                 Texto(lista, "nombre").trimmed());
    const auto elige = [](QComboBox* c, const QString& codigo, int vacio) {
        for (int i = 0; i < c->count(); ++i)
            if ((codigo.isEmpty() && i == vacio) || (!codigo.isEmpty() && PrimeraPalabra(c->itemText(i)) == codigo)) {
                c->setCurrentIndex(i);
                return;
            }
        // A code missing from the list is still shown, as plain text, so the window does not hide
        // the key it works on.
        c->setEditText(codigo);
    };
    elige(cmbProvedor, provedor_, 0);
    elige(cmbSucursal, sucursal_, 0);

    DSGridCostos = new data::DataSetModel(QryGridCostos.get(), this);
    const QString m = gFormatoImporte.isEmpty() ? QStringLiteral("#,##0.00") : gFormatoImporte;
    // The order of this list has to agree with the column constants (cArticulo, cNuevoCosto and so
    // on), since the delegate, IrA and ActualizaEditables address cells by those numbers.
    DSGridCostos->SetColumns({{"cod_articulo", "Artículo", 14, {}, false, {}},
                              {"cod_atributo1", "Atr1", 5, {}, false, {}},
                              {"cod_atributo2", "Atr2", 5, {}, false, {}},
                              {"Descripcion", "Descripción", 30, {}, true, {}},
                              {"nuevo_costo_actualizacion", "Nuevo Costo", 10, m, false, {}},
                              {"nuevo_precio_venta", "Nuevo Precio", 10, m, false, {}},
                              {"ptje_utilidad", "%Utilidad", 8, m, false, {}},
                              {"cod_promocion", "Promoción", 7, {}, false, {}},
                              {"costo_anterior", "Costo anterior", 10, m, true, {}},
                              {"precio_anterior", "Precio anterior", 10, m, true, {}},
                              {"CostoPromedio", "Costo Medio", 10, m, true, {}},
                              {"UltimoCosto", "Ultimo Costo", 10, m, true, {}},
                              {"PtjeIva", "%Iva", 6, m, true, {}},
                              {"PtjeIeps", "%Ieps", 6, m, true, {}},
                              {"num_grupo_clientes", "Grupo Cli.", 6, {}, false, {}},
                              {"num_cliente", "Cliente", 8, {}, false, {}},
                              {"suc_cliente", "Suc.Cli.", 5, {}, false, {}},
                              {"cantidad_minima", "Cant.Min.", 8, m, false, {}},
                              {"cantidad_maxima", "Cant.Max.", 8, m, false, {}}});
    // The view is attached before its selection model is used below: giving a view its model also
    // gives it a new selection model, and a connection to the old one would be lost.
    DSGridCostos->AttachView(GridCostos);
    // a click moves the cell as a key does: what it may edit follows
    connect(GridCostos->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { ActualizaEditables(); });
    // the titles of the two new values in yellow
    for (int c : {int(cNuevoCosto), int(cNuevoPrecio)})
        DSGridCostos->setHeaderData(c, Qt::Horizontal, QColor(Qt::yellow), Qt::BackgroundRole);
    // The direction flips at each click, whichever title is clicked. Calculated fields are no
    // columns of the table, so a click on one of their titles sorts nothing.
    connect(GridCostos->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int columna) {
        direccion_ = direccion_ == QLatin1String(" DESC") ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
        const QString campo = DSGridCostos->Columns().value(columna).field;
        if (!QryGridCostos->FieldByName(campo).IsCalculated())
            QryGridCostos->SetSort(campo + direccion_);
    });
    for (QWidget* w : {static_cast<QWidget*>(dtpFechaCambio), static_cast<QWidget*>(DTPHoraCambio),
                       static_cast<QWidget*>(cmbProvedor), static_cast<QWidget*>(cmbSucursal),
                       static_cast<QWidget*>(GridCostos)})
        w->installEventFilter(this);
    // Mouse events of a table view arrive at its viewport and not at the view itself, so both are
    // watched.
    GridCostos->viewport()->installEventFilter(this);
    PreparaTeclas();
    setTabOrder(dtpFechaCambio, DTPHoraCambio);
    setTabOrder(DTPHoraCambio, cmbProvedor);
    setTabOrder(cmbProvedor, cmbSucursal);
    setTabOrder(cmbSucursal, GridCostos);
    resize(1000, 560);
    // Comes last because it reads the combos, fills the model and places the cursor, which need
    // the lists, columns and view above.
    CargaDocumento(true);
}

// The query is a member and goes before the child widgets, which the QWidget base deletes
// afterwards. The view is therefore taken off its model, and the filters are removed, while
// everything still exists.
TfrmEditaCambioPrecios::~TfrmEditaCambioPrecios()
{
    for (QWidget* w : {static_cast<QWidget*>(dtpFechaCambio), static_cast<QWidget*>(DTPHoraCambio),
                       static_cast<QWidget*>(cmbProvedor), static_cast<QWidget*>(cmbSucursal),
                       static_cast<QWidget*>(GridCostos)})
        w->removeEventFilter(this);
    GridCostos->viewport()->removeEventFilter(this);
    GridCostos->setModel(nullptr);
    // The handlers captured this window, so they are cleared before the query closes; otherwise
    // closing could call into a half-destroyed object.
    QryGridCostos->OnCalcFields = nullptr;
    QryGridCostos->BeforePost = nullptr;
    QryGridCostos->OnNewRecord = nullptr;
}

// --- the document -------------------------------------------------------------

void TfrmEditaCambioPrecios::CargaDocumento(bool conFoco)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Takes over the values left in calculosCorrida_ and empties it, so they serve a single load.
    // With nothing there, the cache starts empty and PrecargaCalculos fills it below.
    cache_ = std::exchange(calculosCorrida_, {});
    DMComun->AbreCambiosCostos(PrimeraPalabra(cmbProvedor->currentText()), sucursal_, fecha_, QDateTime());
    data::DataSet& m = *DMComun->DataCostosMaestro;
    // the minute exactly, the branch as given (empty: every branch)
    bool hay = false;
    // The step tests hay before calling Next, so the loop stops with the cursor still on the
    // matching header. The status fields read below depend on that position.
    if (m.Active())
        for (m.First(); !m.Eof() && !hay; hay || m.Next())
            hay = Texto(m, "sucursal").trimmed() == sucursal_ && Texto(m, "cod_provedor").trimmed() == provedor_;
    // No header under this key: the document is new, and its minute is taken from the two fields
    // as they stand.
    if (!hay) {
        fecha_ = QDateTime(dtpFechaCambio->date(), QTime(DTPHoraCambio->time().hour(), DTPHoraCambio->time().minute()));
        soloLectura_ = false;
        encabezadoEscrito_ = false;
    } else {
        // One of the two statuses being "A" is enough to close the whole document to changes;
        // EscribeEncabezado starts both as "P".
        soloLectura_ = Texto(m, "estatus_costos").trimmed() == QLatin1String("A") ||
                       Texto(m, "estatus_precios").trimmed() == QLatin1String("A");
        encabezadoEscrito_ = true;
    }
    data::Query& q = *QryGridCostos;
    q.SetSQL(Prefijo() + "SELECT * FROM cambios_costos_detalle" + " WHERE sucursal= " + data::Quote(sucursal_) +
             " and fecha_cambio= " + data::QuoteMinute(fecha_) + " and cod_provedor= " + data::Quote(provedor_) +
             " ORDER BY autoinc");
    // Has to come before Open, since opening calculates the fields of the lines and would
    // otherwise query the database line by line.
    if (cache_.isEmpty())
        PrecargaCalculos();
    if (!q.Open())
        MuestraAviso(false, true, q.LastError());
    // The columns that identify a row when it is updated or deleted. Group, customer, customer
    // branch and minimum quantity belong to the key, so one article may have several lines in a
    // document.
    q.SetUpdateTable(QStringLiteral("cambios_costos_detalle"),
                     {"sucursal", "fecha_cambio", "cod_provedor", "cod_articulo", "cod_atributo1", "cod_atributo2",
                      "num_grupo_clientes", "num_cliente", "suc_cliente", "cantidad_minima"});
    q.SetReadOnly(soloLectura_);
    DSGridCostos->SetReadOnly(soloLectura_);
    // Noted before NuevoRenglon appends its blank line, after which the set would no longer count
    // as empty.
    const bool sinLineas = q.IsEmpty();
    const QString matriz = DMComun->DataGenerales->FieldByName("sucursal_matriz").AsString().trimmed();
    if (soloLectura_) {
        for (QWidget* w : {static_cast<QWidget*>(dtpFechaCambio), static_cast<QWidget*>(DTPHoraCambio),
                           static_cast<QWidget*>(cmbProvedor), static_cast<QWidget*>(cmbSucursal)})
            w->setEnabled(false);
    } else {
        // The branch can be chosen at the head office alone, and just as long as the document has
        // neither header nor lines. Elsewhere it stays at the one the window opened with.
        cmbSucursal->setEnabled(sinLineas && !encabezadoEscrito_ && gSucursal.trimmed() == matriz);
        for (QWidget* w : {static_cast<QWidget*>(dtpFechaCambio), static_cast<QWidget*>(DTPHoraCambio),
                           static_cast<QWidget*>(cmbProvedor)})
            w->setEnabled(sinLineas && !encabezadoEscrito_);
    }
    HabilitaOpciones();
    if (!soloLectura_) {
        // A document without lines opens on a blank one ready for typing, so the grid has a row
        // for the cursor.
        if (sinLineas)
            NuevoRenglon();
        else {
            q.First();
        }
    } else {
        q.First();
    }
    QApplication::restoreOverrideCursor();
    if (conFoco)
        (dtpFechaCambio->isEnabled() ? static_cast<QWidget*>(dtpFechaCambio) : GridCostos)->setFocus();
    MuestraCuenta();
}

// Counterpart of DeshabilitaOpciones. Looking, printing and exporting come back for any document;
// applying, calculating and suggesting come back if it may still be changed.
void TfrmEditaCambioPrecios::HabilitaOpciones()
{
    for (QAction* a : {mnuLocaliza, mnuBusca, mnuImprime, mnuEtiquetas, mnuExportaExcel, mnuConfiguraProvedor,
                       mnuModificaEstatus, mnuTermina})
        a->setEnabled(true);
    for (QAction* a : {mnuAplicar, mnuCalcular, mnuSugiere})
        a->setEnabled(!soloLectura_);
    for (QPushButton* b : {btnLocaliza, btnBusca, btnListado, btnEtiquetas, btnSalir})
        b->setEnabled(true);
    for (QPushButton* b : {btnAplicar, btnCalcula, btnSugiere})
        b->setEnabled(!soloLectura_);
    GridCostos->setEnabled(true);
}

void TfrmEditaCambioPrecios::DeshabilitaOpciones()
{
    // The window's action list holds what the constructor registered, so the shortcuts go dead
    // together with the menu entries.
    for (QAction* a : actions())
        a->setEnabled(false);
    for (QPushButton* b : {btnLocaliza, btnBusca, btnAplicar, btnCalcula, btnSugiere, btnListado, btnEtiquetas, btnSalir})
        b->setEnabled(false);
    GridCostos->setEnabled(false);
}

void TfrmEditaCambioPrecios::MuestraCuenta()
{
    // With the calculated fields switched off, the count on the panel is left as it was.
    if (!camposCalculados_)
        return;
    const int renglones = QryGridCostos->RecordCount();
    panel0->setText(QString::number(renglones) + (renglones == 1 ? " registro" : " registros"));
}

// True means that the header stands in the table, whoever wrote it. Called from within Escribe's
// transaction, so it does not commit by itself.
bool TfrmEditaCambioPrecios::EscribeEncabezado(QString& error)
{
    const QString llave = " WHERE sucursal=" + data::Quote(sucursal_.trimmed()) + " AND fecha_cambio=" +
                          data::QuoteMinute(fecha_) + " AND cod_provedor=" + data::Quote(provedor_);
    // A failed look-up also gives false; the insert is then tried, and its own error reaches the
    // caller.
    const auto existe = [&] {
        data::Query q(DMComun->Conexion0());
        QString e;
        return DMComun->AbreConsulta(false, false, q, Prefijo() + "SELECT * FROM cambios_costos_maestro" + llave, e) &&
               !q.IsEmpty();
    };
    // another workstation may have written it: it counts as written
    if (existe())
        return true;
    // The insert names no columns, so the values must follow the table's order: branch, minute,
    // supplier and the two statuses, both "P".
    if (DMComun->EjecutaSQL(false, false,
                            Prefijo() + "insert INTO cambios_costos_maestro Values (" + data::Quote(sucursal_.trimmed()) +
                                "," + data::QuoteMinute(fecha_) + "," + data::Quote(provedor_) + "," +
                                data::Quote("P") + "," + data::Quote("P") + ")",
                            error))
        return true;
    // Another workstation can insert the same key between the first look and this insert. The
    // refusal then means that the header exists, so the error is dropped and the line can be
    // written.
    if (existe()) {
        error.clear();
        return true;
    }
    return false;
}

// Runs at each Append, both for a typed line and for one added by AgregaRenglon. The document's
// key goes in first; the rest gets blanks and zeros instead of nulls, as several of these columns
// are part of the row's key.
void TfrmEditaCambioPrecios::QryGridCostosNewRecord(data::DataSet& d)
{
    d.FieldByName("sucursal").SetAsString(sucursal_.trimmed());
    d.FieldByName("fecha_cambio").SetAsDateTime(fecha_);
    d.FieldByName("cod_provedor").SetAsString(provedor_);
    for (const char* c : {"cod_articulo", "cod_atributo1", "cod_atributo2", "suc_cliente", "cod_promocion"})
        d.FieldByName(QLatin1String(c)).SetAsString(QString());
    for (const char* c : {"num_grupo_clientes", "num_cliente"})
        d.FieldByName(QLatin1String(c)).SetAsInteger(0);
    for (const char* c : {"cantidad_minima", "cantidad_maxima", "nuevo_costo_actualizacion", "nuevo_precio_venta",
                          "costo_anterior", "precio_anterior", "ptje_utilidad"})
        d.FieldByName(QLatin1String(c)).SetAsFloat(0);
}

// The values inside each text handed to EscribeRenglones must follow this order, since the
// statement is built from this list.
QStringList TfrmEditaCambioPrecios::ColumnasRenglon()
{
    return {"sucursal", "fecha_cambio", "cod_provedor", "cod_articulo", "cod_atributo1", "cod_atributo2",
            "num_grupo_clientes", "num_cliente", "suc_cliente", "cantidad_minima", "cantidad_maxima",
            "nuevo_costo_actualizacion", "nuevo_precio_venta", "costo_anterior", "precio_anterior", "cod_promocion",
            "ptje_utilidad"};
}

// Inserts many lines at once, in one transaction, past the grid's own checks: BeforePost does not
// run for them. Each text holds the values of one row without the outer parentheses, which the
// join adds.
bool TfrmEditaCambioPrecios::EscribeRenglones(const QStringList& filas, QString& error)
{
    if (filas.isEmpty())
        return true;
    auto& q = static_cast<TQryGridCostos&>(*QryGridCostos);
    // Escribe sets the flag when its inner transaction commits. If a later block fails, the outer
    // rollback takes the header away again, so the earlier value is needed.
    const bool encabezado = encabezadoEscrito_;
    movimientos::Transaccion t(*q.GetConnection());
    bool ok = t.Inicia(error);
    // at most 1000 rows a statement, which every server takes
    for (qsizetype i = 0; ok && i < filas.size(); i += 1000) {
        const QString sql = Prefijo() + "INSERT INTO cambios_costos_detalle (" + ColumnasRenglon().join(", ") +
                            ") VALUES (" + filas.mid(i, 1000).join("),(") + ")";
        // Going through Escribe lets the first block bring the header with it. When the header is
        // missing, Escribe opens its own transaction inside this one, so Transaccion has to allow
        // nesting.
        ok = q.Escribe([&] {
            QString e;
            if (DMComun->EjecutaSQL(false, false, sql, e))
                return true;
            // Escribe reads the reason of a failure from the query, so the text of EjecutaSQL is
            // left there.
            q.SetLastError(e);
            return false;
        });
        if (!ok)
            error = q.LastError();
    }
    ok = ok && t.Confirma(error);
    if (!ok) {
        t.Deshace();
        // the header went back with the lines
        encabezadoEscrito_ = encabezado;
    }
    return ok;
}

// Fills the cache with one query for the whole document. Leaving early is no error: the cache
// stays empty and QryGridCostosCalcFields asks for each article when it meets it.
void TfrmEditaCambioPrecios::PrecargaCalculos()
{
    if (!camposCalculados_)
        return;
    // what the calculated fields read line by line, for every line at once:
    // the article, its stock row of the document's branch and the
    // supplier's cost row
    const QString sucursalCostos = sucursal_.isEmpty() ? gSucursal : sucursal_;
    data::Query q(DMComun->Conexion0());
    QString error;
    // The outer joins keep lines without a stock row or a supplier cost. A line whose article is
    // not in the master drops out of this result and is looked up by itself later.
    if (!DMComun->AbreConsulta(
            false, false, q,
            Prefijo() +
                "SELECT cd.cod_articulo, cd.cod_atributo1, cd.cod_atributo2, am.descripcion_larga, am.cod_subcate1, "
                "am.cod_subcate2, am.cod_iva, am.cod_ieps, ae.costo_promedio, ae.costo_ultima_entrada, pc.estatus "
                "FROM cambios_costos_detalle cd INNER JOIN articulos_maestro am ON am.cod_articulo = cd.cod_articulo "
                "LEFT JOIN articulos_existencias ae ON ae.cod_articulo = cd.cod_articulo AND "
                "ae.cod_atributo1 = cd.cod_atributo1 AND ae.cod_atributo2 = cd.cod_atributo2 AND ae.sucursal = " +
                data::Quote(sucursalCostos) +
                " LEFT JOIN provedores_costos pc ON pc.cod_articulo_base = cd.cod_articulo AND pc.cod_provedor = " +
                data::Quote(provedor_) + " WHERE cd.sucursal= " + data::Quote(sucursal_) +
                " and cd.fecha_cambio= " + data::QuoteMinute(fecha_) + " and cd.cod_provedor= " +
                data::Quote(provedor_),
            error))
        return;
    QHash<QString, TDatosCalculo> datos;
    // Many articles share the same pair of tax codes, so the percentages are worked out once per
    // pair and kept under "iva|ieps".
    QHash<QString, std::pair<double, double>> impuestos;
    const data::Field &fa = q.FieldByName("cod_articulo"), &f1 = q.FieldByName("cod_atributo1"),
                      &f2 = q.FieldByName("cod_atributo2"), &fd = q.FieldByName("descripcion_larga"),
                      &fs1 = q.FieldByName("cod_subcate1"), &fs2 = q.FieldByName("cod_subcate2"),
                      &fi = q.FieldByName("cod_iva"), &fe = q.FieldByName("cod_ieps"),
                      &fp = q.FieldByName("costo_promedio"), &fu = q.FieldByName("costo_ultima_entrada"),
                      &fx = q.FieldByName("estatus");
    for (q.First(); !q.Eof(); q.Next()) {
        const QString articulo = fa.AsString(), a1 = f1.AsString(), a2 = f2.AsString();
        // a code with blanks around it is read by its trimmed form, line by
        // line, as before
        if (articulo != articulo.trimmed() || a1 != a1.trimmed() || a2 != a2.trimmed())
            return;
        if (articulo.isEmpty())
            continue;
        const QString llave = ClaveCalculo(articulo, a1, a2);
        // The same article can appear for several customer groups or quantities; its first row has
        // already given the values.
        if (datos.contains(llave))
            continue;
        TDatosCalculo c;
        c.descripcion = fd.AsString();
        c.con1 = fs1.AsString().trimmed();
        c.con2 = fs2.AsString().trimmed();
        // "N" stands for no supplier in the document, or no cost row of that supplier for the
        // article.
        c.estatus = !provedor_.isEmpty() && !fx.IsNull() ? fx.AsString() : QStringLiteral("N");
        const QString iva = fi.AsString().trimmed(), ieps = fe.AsString().trimmed();
        auto it = impuestos.find(iva + "|" + ieps);
        if (it == impuestos.end()) {
            std::pair<double, double> p;
            PorcentajesImpuestos(iva, ieps, p.first, p.second);
            it = impuestos.insert(iva + "|" + ieps, p);
        }
        c.iva = it->first;
        c.ieps = it->second;
        c.promedio = fp.AsFloat();
        c.ultimo = fu.AsFloat();
        datos.insert(llave, c);
    }
    // Handed over in one piece at the end, so an early return above leaves no half-filled cache.
    cache_ = std::move(datos);
}

// Gives a line its description, costs, taxes and supplier status, from the cache or, failing that,
// from the database, and keeps what it read for the next line of the same article and attributes.
void TfrmEditaCambioPrecios::QryGridCostosCalcFields(data::DataSet& d)
{
    if (!camposCalculados_)
        return;
    // every line of every load passes here: the fields looked up once
    TCamposCalculo& k = camposCalculo_;
    // The pointers are stored once the whole set was found; with one missing, the search is made
    // again at the next call. They are used from then on without asking, so the query must keep
    // its field objects.
    if (!k.articulo) {
        const TCamposCalculo n{d.FindField(QStringLiteral("cod_articulo")),
                               d.FindField(QStringLiteral("cod_atributo1")),
                               d.FindField(QStringLiteral("cod_atributo2")),
                               d.FindField(QStringLiteral("Descripcion")),
                               d.FindField(QStringLiteral("ConAtributo1")),
                               d.FindField(QStringLiteral("ConAtributo2")),
                               d.FindField(QStringLiteral("EstatusProvedor")),
                               d.FindField(QStringLiteral("CostoPromedio")),
                               d.FindField(QStringLiteral("UltimoCosto")),
                               d.FindField(QStringLiteral("PtjeIva")),
                               d.FindField(QStringLiteral("PtjeIeps"))};
        for (data::Field* f : {n.articulo, n.atributo1, n.atributo2, n.descripcion, n.con1, n.con2, n.estatus,
                               n.promedio, n.ultimo, n.iva, n.ieps})
            if (!f)
                return;
        k = n;
    }
    const QString articulo = k.articulo->AsString().trimmed();
    // A blank line has nothing to look up.
    if (articulo.isEmpty())
        return;
    // Supplier and branch are not in the key, although the status and the costs depend on them.
    // That holds because CargaDocumento replaces the cache whenever it loads a document.
    const QString clave =
        ClaveCalculo(articulo, k.atributo1->AsString().trimmed(), k.atributo2->AsString().trimmed());
    auto it = cache_.find(clave);
    // An article that does not exist is stored too, with the initial values, so it is not asked
    // for again at each recalculation.
    if (it == cache_.end()) {
        TDatosCalculo c;
        data::Query a(DMComun->Conexion0());
        QString error;
        if (DMComun->AbreConsulta(false, false, a,
                                  "SELECT * FROM  articulos_maestro WHERE cod_articulo = " + data::Quote(articulo),
                                  error) &&
            !a.IsEmpty()) {
            c.descripcion = Texto(a, "descripcion_larga");
            c.con1 = Texto(a, "cod_subcate1").trimmed();
            c.con2 = Texto(a, "cod_subcate2").trimmed();
            DMComun->EstatusCostoProvedor(provedor_, articulo, c.estatus);
            PorcentajesImpuestos(Texto(a, "cod_iva").trimmed(), Texto(a, "cod_ieps").trimmed(), c.iva, c.ieps);
            // the stock row of the document's branch
            QString descripcion;
            double reposicion = 0, precio = 0;
            DMComun->DatosCostoArticulo(articulo, Texto(d, "cod_atributo1"), Texto(d, "cod_atributo2"), sucursal_,
                                        descripcion, c.promedio, c.ultimo, reposicion, precio);
        }
        it = cache_.insert(clave, c);
    }
    k.descripcion->SetAsString(it->descripcion);
    k.con1->SetAsString(it->con1);
    k.con2->SetAsString(it->con2);
    k.estatus->SetAsString(it->estatus);
    k.promedio->SetAsFloat(it->promedio);
    k.ultimo->SetAsFloat(it->ultimo);
    k.iva->SetAsFloat(it->iva);
    k.ieps->SetAsFloat(it->ieps);
}

// A copy of the current line with its texts trimmed. It stays valid when the data set moves on,
// which is what GuardaRenglon needs to find its line again.
TRenglonCambio TfrmEditaCambioPrecios::RenglonActual() const
{
    const data::DataSet& d = *QryGridCostos;
    TRenglonCambio r;
    r.articulo = Texto(d, "cod_articulo").trimmed();
    r.atributo1 = Texto(d, "cod_atributo1").trimmed();
    r.atributo2 = Texto(d, "cod_atributo2").trimmed();
    r.grupoClientes = int(Numero(d, "num_grupo_clientes"));
    r.cliente = int(Numero(d, "num_cliente"));
    r.sucursalCliente = Texto(d, "suc_cliente").trimmed();
    r.cantidadMinima = Numero(d, "cantidad_minima");
    r.cantidadMaxima = Numero(d, "cantidad_maxima");
    r.nuevoCosto = Numero(d, "nuevo_costo_actualizacion");
    r.nuevoPrecio = Numero(d, "nuevo_precio_venta");
    r.costoAnterior = Numero(d, "costo_anterior");
    r.precioAnterior = Numero(d, "precio_anterior");
    r.promocion = Texto(d, "cod_promocion").trimmed();
    r.utilidad = Numero(d, "ptje_utilidad");
    return r;
}

// Gathers what RevisaRenglonCambio has to know of the window and the installation, so that the
// check itself need not touch either.
TAjustesRenglon TfrmEditaCambioPrecios::AjustesRenglon() const
{
    TAjustesRenglon ajustes;
    ajustes.preciosConImpuesto = PreciosIncluyenImpuesto();
    ajustes.costosConImpuesto = CostosIncluyenImpuesto();
    ajustes.usaFarmacia = gEsFarmacia;
    ajustes.modoPromocion = modoPromocion_;
    ajustes.preguntaProvedor = preguntaProvedor_;
    ajustes.provedor = provedor_;
    ajustes.columna = ColumnaActual();
    // The margin counts as typed if the cursor is in its column. While AgregaRenglon posts a
    // companion line the cursor says nothing about that line, so agregando_ switches this off.
    ajustes.enUtilidad = ajustes.columna == cUtilidad && !agregando_;
    ajustes.camposCalculados = camposCalculados_;
    return ajustes;
}

// The questions and look-ups the check may need, as functions it calls on demand. PromocionRango
// holds a reference to categorias, so the caller's list must outlive the returned object, as the
// local one in BeforePost does.
TConsultasRenglon TfrmEditaCambioPrecios::ConsultasRenglon(const QStringList& categorias) const
{
    TConsultasRenglon consultas;
    consultas.Pregunta = [](const QString& p) { return PreguntaSN(0, p, ui::Answer::Yes); };
    const QString provedor = PrimeraPalabra(cmbProvedor->currentText());
    consultas.PromocionRango = [provedor, &categorias](double precio) {
        // value() gives an empty text for a missing position, so a short list of categories does
        // no harm. A look-up that fails is not reported; its promotion text goes back as it
        // stands.
        QString promocion, error;
        RangoPromocionImportacion(provedor, categorias.value(0), categorias.value(1), categorias.value(2),
                                  categorias.value(3), categorias.value(4), categorias.value(5), precio, promocion,
                                  error);
        return promocion;
    };
    consultas.ExistePromocion = [](const QString& p) { return DMComun->LocalizaPromocion(p); };
    consultas.FormatoMoneda = [](double v) { return FormateaNumero(gFormatoMoneda, v); };
    return consultas;
}

// Checks a line just before it is stored: collects the article's data, lets RevisaRenglonCambio
// decide, and writes its result back into the same row. A refusal aborts the Post, so the row does
// not reach the database.
void TfrmEditaCambioPrecios::QryGridCostosBeforePost(data::DataSet& d)
{
    if (soloLectura_)
        return;
    const TRenglonCambio linea = RenglonActual();
    TArticuloCambio a;
    if (!linea.articulo.isEmpty()) {
        QString llave;
        DMComun->UneLlaveArticulo(linea.articulo, linea.atributo1, linea.atributo2, llave);
        double existencia = 0;
        QString promocion, fija, error;
        // On success the article and its stock row are current in DataArticulos and
        // DataExistencias, and the values below are read from there. Another look-up in between
        // could move them.
        a.valido = ValidaArticulo(false, existencia, llave, promocion, fija, error);
        a.mensaje = error;
        if (a.valido) {
            const data::DataSet& art = *DMComun->DataArticulos;
            const data::DataSet& ex = *DMComun->DataExistencias;
            a.llave = llave;
            // The codes come from the stock row and not from what was typed, so the line is stored
            // under the article as the tables know it.
            a.articulo = Texto(ex, "cod_articulo").trimmed();
            a.atributo1 = Texto(ex, "cod_atributo1").trimmed();
            a.atributo2 = Texto(ex, "cod_atributo2").trimmed();
            a.provedorPrincipal = Texto(art, "cod_provedor").trimmed();
            a.precioVenta = Numero(ex, "precio_venta");
            a.costoReposicion = Numero(ex, "costo_reposicion");
            a.promocion = Texto(ex, "cod_promocion").trimmed();
            PorcentajesImpuestos(Texto(art, "cod_iva").trimmed(), Texto(art, "cod_ieps").trimmed(), a.ptjeIva, a.ptjeIeps);
            // Whether the supplier delivers the article is looked up just when it matters: the
            // question is on, the document has a supplier, and it is not the article's main one.
            if (preguntaProvedor_ && !provedor_.isEmpty() && a.provedorPrincipal != provedor_) {
                QString e;
                a.surteProvedor = DMComun->LocalizaCostoProvedor(provedor_, a.articulo, QStringLiteral("N"), e);
            }
        }
    }
    // Stays empty for an article that is not valid, and the promotion look-up then works with
    // blank categories.
    QStringList categorias;
    if (a.valido)
        for (int i = 1; i <= 6; ++i)
            categorias << Texto(*DMComun->DataArticulos, QString("cod_cate%1").arg(i).toLatin1().constData()).trimmed();
    const TAjustesRenglon ajustes = AjustesRenglon();
    const TConsultasRenglon consultas = ConsultasRenglon(categorias);
    const TResultadoRenglon r = RevisaRenglonCambio(linea, a, ajustes, consultas);
    // An accepted line can carry messages as well, so they are shown before the verdict is looked
    // at.
    for (const QString& m : r.mensajes)
        MuestraAviso(false, false, m);
    const TRenglonCambio& l = r.renglon;
    // The codes go back even when the line is refused, so the cell shows what the check made of
    // them; amounts are written on acceptance alone.
    d.FieldByName("cod_articulo").SetAsString(l.articulo);
    d.FieldByName("cod_atributo1").SetAsString(l.atributo1);
    d.FieldByName("cod_atributo2").SetAsString(l.atributo2);
    if (!r.aceptado) {
        // Two notes for GuardaRenglon: the user has been told already, and whether the article was
        // the reason, in which case the line stays open instead of being removed.
        mensajeMostrado_ = true;
        articuloRehusado_ = r.articuloRehusado;
        d.Abort(r.mensajes.value(0));
        return;
    }
    d.FieldByName("nuevo_costo_actualizacion").SetAsFloat(l.nuevoCosto);
    d.FieldByName("nuevo_precio_venta").SetAsFloat(l.nuevoPrecio);
    d.FieldByName("costo_anterior").SetAsFloat(l.costoAnterior);
    d.FieldByName("precio_anterior").SetAsFloat(l.precioAnterior);
    d.FieldByName("ptje_utilidad").SetAsFloat(l.utilidad);
    d.FieldByName("cod_promocion").SetAsString(l.promocion);
}

// Looks for a line by its key without moving the cursor, so it can be asked while another line is
// current. LocalizaRenglon makes the same search and stays on what it finds.
bool TfrmEditaCambioPrecios::TieneRenglon(const QString& llave) const
{
    const data::DataSet& d = *QryGridCostos;
    auto& dd = const_cast<data::DataSet&>(d);
    const int fa = dd.FieldByName("cod_articulo").Index(), f1 = dd.FieldByName("cod_atributo1").Index(),
              f2 = dd.FieldByName("cod_atributo2").Index(), fg = dd.FieldByName("num_grupo_clientes").Index(),
              fc = dd.FieldByName("num_cliente").Index(), fs = dd.FieldByName("suc_cliente").Index(),
              fm = dd.FieldByName("cantidad_minima").Index();
    for (int i = 0; i < d.RecordCount(); ++i)
        if (LlaveRenglonCambio(d.RowValue(i, fa).toString(), d.RowValue(i, f1).toString(), d.RowValue(i, f2).toString(),
                               d.RowValue(i, fg).toInt(), d.RowValue(i, fc).toInt(), d.RowValue(i, fs).toString(),
                               d.RowValue(i, fm).toDouble()) == llave)
            return true;
    return false;
}

// Leaves the cursor on the line when found. When nothing matches, the cursor has moved to the last
// line, so a caller that cares has to place it again.
bool TfrmEditaCambioPrecios::LocalizaRenglon(const QString& llave)
{
    data::DataSet& d = *QryGridCostos;
    for (int i = 0; i < d.RecordCount(); ++i) {
        // Record numbers start at 1 and i at 0, hence the added one.
        d.SetRecNo(i + 1);
        const TRenglonCambio r = RenglonActual();
        if (LlaveRenglonCambio(r.articulo, r.atributo1, r.atributo2, r.grupoClientes, r.cliente, r.sucursalCliente,
                               r.cantidadMinima) == llave)
            return true;
    }
    return false;
}

// A line already present under the same key is left alone, so prices typed there survive. If the
// new one is refused, Cancel takes it out again and the grid is not left with an open insert.
void TfrmEditaCambioPrecios::AgregaRenglonRelacionado(const TRenglonCambio& r)
{
    if (TieneRenglon(LlaveRenglonCambio(r.articulo, r.atributo1, r.atributo2, r.grupoClientes, r.cliente,
                                        r.sucursalCliente, r.cantidadMinima)))
        return;
    if (!AgregaRenglon(r))
        QryGridCostos->Cancel();
}

// Appends and posts one line from its values. On failure the set is still in insert state, and the
// caller has to cancel it.
bool TfrmEditaCambioPrecios::AgregaRenglon(const TRenglonCambio& r)
{
    data::DataSet& d = *QryGridCostos;
    d.Append();
    d.FieldByName("cod_articulo").SetAsString(r.articulo);
    d.FieldByName("cod_atributo1").SetAsString(r.atributo1);
    d.FieldByName("cod_atributo2").SetAsString(r.atributo2);
    d.FieldByName("num_grupo_clientes").SetAsInteger(r.grupoClientes);
    d.FieldByName("num_cliente").SetAsInteger(r.cliente);
    d.FieldByName("suc_cliente").SetAsString(r.sucursalCliente);
    d.FieldByName("cantidad_minima").SetAsFloat(r.cantidadMinima);
    d.FieldByName("cantidad_maxima").SetAsFloat(r.cantidadMaxima);
    d.FieldByName("cod_promocion").SetAsString(r.promocion);
    d.FieldByName("nuevo_precio_venta").SetAsFloat(r.nuevoPrecio);
    d.FieldByName("precio_anterior").SetAsFloat(r.precioAnterior);
    d.FieldByName("nuevo_costo_actualizacion").SetAsFloat(r.nuevoCosto);
    d.FieldByName("costo_anterior").SetAsFloat(r.costoAnterior);
    // These are the quiet settings: the line is added by the program, so the supplier question is
    // switched off. They stay set afterwards, and GuardaRenglon sets its own before each save.
    modoPromocion_ = QStringLiteral("D");
    preguntaProvedor_ = false;
    mensajeMostrado_ = false;
    // Raised around the Post alone, so that BeforePost, called from inside it, knows the cursor's
    // column does not belong to this line.
    agregando_ = true;
    const bool ok = d.Post();
    agregando_ = false;
    return ok;
}

// Turns a variable price row into a line. Its current price becomes the previous price; the new
// price and both costs stay at their initial values for the caller to fill.
TRenglonCambio RenglonPrecioVariable(const data::DataSet& pv)
{
    TRenglonCambio c;
    c.articulo = Texto(pv, "cod_articulo").trimmed();
    c.atributo1 = Texto(pv, "cod_atributo1").trimmed();
    c.atributo2 = Texto(pv, "cod_atributo2").trimmed();
    c.grupoClientes = int(Numero(pv, "num_grupo_clientes"));
    c.cliente = int(Numero(pv, "num_cliente"));
    c.sucursalCliente = Texto(pv, "suc_cliente").trimmed();
    c.cantidadMinima = Numero(pv, "cantidad_minima");
    c.cantidadMaxima = Numero(pv, "cantidad_maxima");
    c.promocion = Texto(pv, "cod_promocion").trimmed();
    c.precioAnterior = Numero(pv, "precio_venta");
    return c;
}

// Saves the line being edited and then brings in the related lines of its article. False tells the
// caller to stay, because the line was refused or removed; with borraSiFalla false a failed save
// still answers true and the line is left as it is. The other two arguments reach BeforePost
// through the members set here.
bool TfrmEditaCambioPrecios::GuardaRenglon(const QString& modoPromocion, bool borraSiFalla, bool preguntaProvedor)
{
    if (soloLectura_)
        return true;
    data::DataSet& d = *QryGridCostos;
    modoPromocion_ = modoPromocion;
    preguntaProvedor_ = preguntaProvedor;
    bool ok = true;
    // With nothing being edited there is no Post, but the related lines are still looked for
    // below.
    if (Editando(d)) {
        mensajeMostrado_ = false;
        articuloRehusado_ = false;
        ok = d.Post();
        // BeforePost shows its own refusals; this notice is for failures it did not see, such as
        // the database rejecting the row.
        if (!ok && !mensajeMostrado_)
            MuestraAviso(false, false, d.LastError());
    }
    if (!ok) {
        // Copied now, because BorraRenglon may remove the row and the key is needed afterwards.
        const TRenglonCambio r = RenglonActual();
        if (!borraSiFalla)
            return true;
        // a line refused for its article stays as typed, being edited, to
        // be mended or dropped by Esc; one the user declined goes
        if (articuloRehusado_ && Editando(d)) {
            // told for this leaving only: the cell's own check of the same
            // leaving says nothing more, a later one tells it again
            articuloDicho_ = RenglonActual().articulo;
            // A zero timer fires when control returns to the event loop, so the text lasts through
            // the rest of the current key or click and no longer.
            QTimer::singleShot(0, this, [this] { articuloDicho_.clear(); });
            return false;
        }
        // The cursor then goes to another line with the same key, if the document has one, so a
        // repeated article leads to the line that already holds it.
        BorraRenglon();
        if (!r.articulo.isEmpty())
            LocalizaRenglon(LlaveRenglonCambio(r.articulo, r.atributo1, r.atributo2, r.grupoClientes, r.cliente,
                                               r.sucursalCliente, r.cantidadMinima));
        return false;
    }
    // The settings of this save end here, so a later Post that does not set them is made under the
    // defaults.
    modoPromocion_ = QStringLiteral("D");
    preguntaProvedor_ = false;
    const TRenglonCambio guardado = RenglonActual();
    if (!guardado.articulo.isEmpty() && !d.IsEmpty()) {
        // A document for every branch has no branch of its own, so the related prices are taken
        // from the one the program runs in.
        const QString sucursal = sucursal_.isEmpty() ? gSucursal.trimmed() : sucursal_;
        // The companions are gathered first and added afterwards. Adding a line posts it, and the
        // check then uses the shared data sets again, which could disturb a loop still reading
        // from them.
        std::vector<TRenglonCambio> companeros;
        bool conAtributos = false;
        if (DMComun->BuscaPreciosVariables(guardado.articulo, guardado.atributo1, guardado.atributo2, sucursal, -1, -1,
                                           QString(), -1) &&
            !DMComun->DataPreciosVariables->IsEmpty()) {
            data::DataSet& pv = *DMComun->DataPreciosVariables;
            for (pv.First(); !pv.Eof(); pv.Next()) {
                TRenglonCambio c = RenglonPrecioVariable(pv);
                // New equals previous, so a companion starts without a change: a price of 25 gives
                // 25 in both columns until someone types another. The costs follow the previous
                // cost of the saved line.
                c.nuevoPrecio = c.precioAnterior;
                c.nuevoCosto = c.costoAnterior = guardado.costoAnterior;
                companeros.push_back(c);
            }
        } else {
            // Without variable prices, the stock rows that have an attribute serve instead, one
            // line for each combination in the branch.
            data::Query ex(DMComun->Conexion0());
            QString error;
            if (DMComun->AbreConsulta(false, false, ex,
                                      " select * from articulos_existencias where cod_articulo= " +
                                          data::Quote(guardado.articulo) + " and sucursal=" + data::Quote(sucursal) +
                                          " and (cod_atributo1<> ''" + " or cod_atributo2<> ''" + ")" +
                                          " order by cod_articulo,cod_atributo1,cod_atributo2",
                                      error))
                for (ex.First(); !ex.Eof(); ex.Next()) {
                    TRenglonCambio c;
                    c.articulo = Texto(ex, "cod_articulo").trimmed();
                    c.atributo1 = Texto(ex, "cod_atributo1").trimmed();
                    c.atributo2 = Texto(ex, "cod_atributo2").trimmed();
                    c.nuevoPrecio = c.precioAnterior = Numero(ex, "precio_venta");
                    c.nuevoCosto = c.costoAnterior = guardado.costoAnterior;
                    companeros.push_back(c);
                    conAtributos = true;
                }
        }
        // Companions are posted by AgregaRenglon and not by this method, so they do not bring
        // companions of their own. A second save of the same line finds them present and adds
        // none.
        for (const TRenglonCambio& c : companeros)
            AgregaRenglonRelacionado(c);
        if (!companeros.empty()) {
            // Adding lines moved the cursor to the last of them, so it returns to the line the
            // user was on.
            LocalizaRenglon(LlaveRenglonCambio(guardado.articulo, guardado.atributo1, guardado.atributo2,
                                               guardado.grupoClientes, guardado.cliente, guardado.sucursalCliente,
                                               guardado.cantidadMinima));
            if (conAtributos)
                IrA(cAtr2);
        }
    }
    MuestraCuenta();
    return true;
}

// Removes the current line, stored or not. The grid of a document that may be changed is not left
// without a row: when the last one goes, a blank one takes its place.
void TfrmEditaCambioPrecios::BorraRenglon()
{
    if (soloLectura_)
        return;
    data::DataSet& d = *QryGridCostos;
    // A line still being inserted is not in the table, so cancelling it is enough; a delete here
    // would hit the row the cursor falls back to.
    if (d.State() == data::DataSetState::Insert) {
        d.Cancel();
    } else {
        // Changes to a stored line are dropped first, so the delete starts from the row as it was
        // loaded.
        if (d.State() == data::DataSetState::Edit)
            d.Cancel();
        if (!d.IsEmpty() && !d.Delete())
            MuestraAviso(false, true, d.LastError());
    }
    if (d.IsEmpty())
        NuevoRenglon();
    MuestraCuenta();
}

void TfrmEditaCambioPrecios::NuevoRenglon()
{
    if (soloLectura_)
        return;
    // Append runs QryGridCostosNewRecord, which gives the blank line its document key before the
    // cursor goes to the article cell.
    QryGridCostos->Append();
    IrA(cArticulo);
}

int TfrmEditaCambioPrecios::ColumnaActual() const
{
    // The first column stands in while no cell is current, as right after loading.
    return GridCostos->currentIndex().isValid() ? GridCostos->currentIndex().column() : 0;
}

void TfrmEditaCambioPrecios::IrA(int columna)
{
    // Without a current row the number can be negative; the cursor then goes to the first row.
    const int fila = qMax(0, QryGridCostos->CurrentRow());
    GridCostos->setCurrentIndex(DSGridCostos->index(fila, columna));
}

// Reads the calculated fields, which hold the article's cod_subcate1 and cod_subcate2: a blank one
// means that the attribute is not used. An n other than 1 counts as the second.
bool TfrmEditaCambioPrecios::ArticuloUsaAtributo(int n) const
{
    return !Texto(*QryGridCostos, n == 1 ? "ConAtributo1" : "ConAtributo2").isEmpty();
}

// The edit triggers belong to the grid as a whole and not to a column, so they are set again for
// each cell the cursor reaches.
void TfrmEditaCambioPrecios::ActualizaEditables()
{
    // "Artículo" once the line has one; the attributes only when the article
    // uses them and the line has none yet
    const bool hayArticulo = !Texto(*QryGridCostos, "cod_articulo").trimmed().isEmpty();
    const int c = ColumnaActual();
    // The remaining columns depend on the document alone; the tests below can narrow this for
    // article and attributes, but they do not open a closed document.
    bool editable = !soloLectura_;
    if (c == cArticulo)
        editable = editable && !hayArticulo;
    else if (c == cAtr1 || c == cAtr2)
        editable = editable && gUsaAtributos && ArticuloUsaAtributo(c == cAtr1 ? 1 : 2) &&
                   Texto(*QryGridCostos, c == cAtr1 ? "cod_atributo1" : "cod_atributo2").trimmed().isEmpty();
    GridCostos->setEditTriggers(editable ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                                               QAbstractItemView::EditKeyPressed
                                         : QAbstractItemView::NoEditTriggers);
}

