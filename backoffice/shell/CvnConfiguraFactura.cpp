#include "backoffice/shell/CvnConfiguraFactura.h"

#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QComboBox>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/purchasing/CvnImprimePedidoProgramable.h"
#include "backoffice/shell/CvnSeleccionaCampo.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/DataSet.h"
#include "platform/data/Dialect.h"
#include "platform/data/Format.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/files/Capitals.h"
#include "platform/ui/Dialogs.h"
#include "pos/invoices/CvnFormatoFactura.h"
#include "pos/invoices/CvnImprimeDocumento.h"
#include "pos/sale/CvnDMVentas.h"
#include "platform/ui/Titulos.h"

// --- the grid's model ------------------------------------------------------------------

TModeloFormato::TModeloFormato(QObject* parent)
    : QAbstractTableModel(parent)
{
}

QString TModeloFormato::Texto(int fila, int columna) const
{
    const TRenglonFormato& r = Formato.Renglon(fila);
    return columna == 0 ? r.banda : r.celdas.value(columna);
}

QVariant TModeloFormato::data(const QModelIndex& indice, int rol) const
{
    if (!indice.isValid())
        return {};
    const int fila = indice.row() + 1;
    const int columna = indice.column();
    if (rol == Qt::DisplayRole || rol == Qt::EditRole) {
        if (columna == 0)
            return fila;
        return Texto(fila, columna - 1);
    }
    if (rol == Qt::BackgroundRole) {
        // beyond the printer's width: kept, shaded
        if (columna >= 2 && columna - 1 > Columnas)
            return QBrush(QColor(0xA0, 0xA0, 0xA0), Qt::BDiagPattern);
        const QString banda = Formato.Renglon(fila).banda;
        if (banda == QLatin1String("D"))
            return QColor(0xC0, 0xC0, 0xC0);
        if (banda == QLatin1String("T"))
            return QColor(0xC0, 0xDC, 0xC0);
        if (banda == QLatin1String("O"))
            return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
        if (banda == QLatin1String("I"))
            return QColor(0xA4, 0xA0, 0xA0);
        if (banda == QLatin1String("F"))
            return QColor(0x80, 0x00, 0x00);
    }
    return {};
}

QVariant TModeloFormato::headerData(int seccion, Qt::Orientation orientacion, int rol) const
{
    if (orientacion != Qt::Horizontal || rol != Qt::DisplayRole)
        return QAbstractTableModel::headerData(seccion, orientacion, rol);
    if (seccion == 0)
        return QStringLiteral("Fila");
    if (seccion == 1)
        return QStringLiteral("Banda");
    return "Columna " + QString::number(seccion - 1);
}

Qt::ItemFlags TModeloFormato::flags(const QModelIndex& indice) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(indice);
    if (indice.column() > 0)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TModeloFormato::setData(const QModelIndex& indice, const QVariant& valor, int rol)
{
    if (!indice.isValid() || rol != Qt::EditRole || indice.column() == 0)
        return false;
    TRenglonFormato& r = Formato.Renglon(indice.row() + 1);
    if (indice.column() == 1) {
        // a pick-list item stores its letter
        const QString banda = files::UpperInCodePage(valor.toString().trimmed().left(1));
        if (!BandaFormatoValida(banda)) {
            MuestraAviso(false, false, "No puede seleccionar el tipo de banda: " + banda);
            return false;
        }
        r.banda = banda;
        emit dataChanged(index(indice.row(), 0), index(indice.row(), columnCount() - 1));
    } else {
        const QString texto = valor.toString().left(kLargoCeldaFormato);
        if (texto.isEmpty())
            r.celdas.remove(indice.column() - 1);
        else
            r.celdas[indice.column() - 1] = texto;
        emit dataChanged(indice, indice);
    }
    r.enArchivo = true;
    Modificado = true;
    return true;
}

void TModeloFormato::Reinicia(const TFormatoDocumento& formato)
{
    beginResetModel();
    Formato = formato;
    endResetModel();
}

void TModeloFormato::InsertaFila(int fila)
{
    const QString banda = Formato.Renglon(fila).banda;
    for (int r = kRenglonesFormato; r > fila; --r)
        Formato.Renglon(r) = Formato.Renglon(r - 1);
    Formato.Renglon(fila) = TRenglonFormato{banda, {}, true};
    Modificado = true;
    emit dataChanged(index(0, 0), index(kRenglonesFormato - 1, columnCount() - 1));
}

void TModeloFormato::BorraFila(int fila)
{
    for (int r = fila; r < kRenglonesFormato; ++r)
        Formato.Renglon(r) = Formato.Renglon(r + 1);
    Formato.Renglon(kRenglonesFormato) = TRenglonFormato{};
    Modificado = true;
    emit dataChanged(index(0, 0), index(kRenglonesFormato - 1, columnCount() - 1));
}

// --- the editor --------------------------------------------------------------------------

namespace {

const char* const kBandas[] = {"E  Encabezado",         "D  Detalle  Articulos", "I   Impuestos Desglosados",
                               "O  Observaciones Finales", "T  Totales",         "F   Fin de Documento",
                               "C  Configuración"};

const char* const kListaBandas[] = {"E Encabezado",        "D Detalle Articulos", "I Impuestos Desglosados",
                                    "O Observaciones Finales", "T Totales",       "F Fin de Documento",
                                    "C Configuración"};

// The band column's pick list: a choice stores its letter.
class DelegadoBanda final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* padre, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* c = new QComboBox(padre);
        c->setObjectName("cmbBanda");
        c->addItem(QString());
        for (const char* b : kListaBandas)
            c->addItem(QString::fromUtf8(b));
        return c;
    }
    void setEditorData(QWidget* editor, const QModelIndex& indice) const override
    {
        auto* c = static_cast<QComboBox*>(editor);
        const QString banda = indice.data(Qt::EditRole).toString();
        for (int i = 1; i < c->count(); ++i)
            if (!banda.isEmpty() && c->itemText(i).startsWith(banda))
                c->setCurrentIndex(i);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* modelo, const QModelIndex& indice) const override
    {
        modelo->setData(indice, static_cast<QComboBox*>(editor)->currentText().left(1));
    }
};

// While the editor exists a wheel turn is a Down or Up key, in the whole program.
class RuedaDelEditor final : public QObject {
public:
    explicit RuedaDelEditor(QWidget* editor) : QObject(editor), editor_(editor)
    {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* evento) override
    {
        return evento->type() == QEvent::Wheel && RuedaComoFlechas(*editor_, evento, true);
    }

private:
    QWidget* editor_;
};

} // namespace

TfrmConfiguraFactura::TfrmConfiguraFactura(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("frmConfiguraFactura");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* raiz = new QVBoxLayout(this);
    auto* fila = new QHBoxLayout;
    fila->addWidget(new QLabel(QStringLiteral("Concepto seleccionado:")));
    lblCampo = new QLabel;
    lblCampo->setObjectName("lblCampo");
    fila->addWidget(lblCampo, 1);
    raiz->addLayout(fila);
    DatFactura = new TModeloFormato(this);
    dbgFactura = new QTableView;
    dbgFactura->setObjectName("dbgFactura");
    dbgFactura->setModel(DatFactura);
    dbgFactura->verticalHeader()->hide();
    dbgFactura->verticalHeader()->setDefaultSectionSize(20);
    dbgFactura->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgFactura->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
    dbgFactura->horizontalHeader()->resizeSection(0, 30);
    dbgFactura->horizontalHeader()->resizeSection(1, 40);
    for (int c = 2; c < DatFactura->columnCount(); ++c)
        dbgFactura->horizontalHeader()->resizeSection(c, 65);
    ui::AnchoParaTitulos(dbgFactura);
    dbgFactura->installEventFilter(this);
    dbgFactura->setItemDelegateForColumn(1, new DelegadoBanda(dbgFactura));
    new RuedaDelEditor(this);
    dbgFactura->setContextMenuPolicy(Qt::DefaultContextMenu);
    raiz->addWidget(dbgFactura, 1);
    pnlArchivo = new QLabel;
    pnlArchivo->setObjectName("pnlArchivo");
    raiz->addWidget(pnlArchivo);
    auto* botones = new QHBoxLayout;
    auto boton = [botones](const char* nombre, const QString& texto) {
        auto* b = new QPushButton(texto);
        b->setObjectName(nombre);
        botones->addWidget(b);
        return b;
    };
    btnCargar = boton("btnCargar", QStringLiteral("&Cargar formato"));
    btnGuardar = boton("btnGuardar", QStringLiteral("&Guardar formato"));
    btnVistaPrevia = boton("btnVistaPrevia", QStringLiteral("&Vista previa"));
    btnSalir = boton("btnSalir", QStringLiteral("&Salir"));
    raiz->addLayout(botones);
    connect(btnCargar, &QPushButton::clicked, this, [this] { BtnCargarClick(); });
    connect(btnGuardar, &QPushButton::clicked, this, [this] { BtnGuardarClick(); });
    connect(btnVistaPrevia, &QPushButton::clicked, this, [this] { BtnVistaPreviaClick(); });
    connect(btnSalir, &QPushButton::clicked, this, [this] { BtnSalirClick(); });
    connect(dbgFactura->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { ActualizaEtiqueta(); });
    connect(DatFactura, &QAbstractItemModel::dataChanged, this, [this] { ActualizaEtiqueta(); });

    // the band menu and the cell menu of the grid
    menuBanda_ = new QMenu(this);
    menuBanda_->setObjectName("menuBanda");
    menuCelda_ = new QMenu(this);
    menuCelda_->setObjectName("menuCelda");
    for (const char* b : kBandas) {
        const QString texto = QString::fromUtf8(b);
        QAction* a = menuBanda_->addAction(texto);
        connect(a, &QAction::triggered, this, [this, texto] { FijaBanda(texto.left(1)); });
    }
    menuBanda_->addSeparator();
    auto accion = [this](const QString& texto, const QKeySequence& tecla, std::function<void()> f) {
        auto* a = new QAction(texto, this);
        a->setShortcut(tecla);
        connect(a, &QAction::triggered, this, f);
        return a;
    };
    QAction* busca = accion(QStringLiteral("Busca"), QKeySequence(Qt::Key_F3), [this] { EligeConcepto(); });
    QAction* copiar = accion(QStringLiteral("Copiar"), QKeySequence(Qt::CTRL | Qt::Key_C), [this] { Copiar(); });
    QAction* cortar = accion(QStringLiteral("Cortar"), QKeySequence(Qt::CTRL | Qt::Key_X), [this] { Cortar(); });
    QAction* pegar = accion(QStringLiteral("Pegar"), QKeySequence(Qt::CTRL | Qt::Key_V), [this] { Pegar(); });
    QAction* inserta = accion(QStringLiteral("Insertar fila"), QKeySequence(Qt::Key_Insert), [this] { InsertaFila(); });
    QAction* borra = accion(QStringLiteral("Borrar fila"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
                            [this] { BorraFila(); });
    inserta->setObjectName("mnuInsertarFila");
    borra->setObjectName("mnuBorrarFila");
    menuBanda_->addActions({copiar, cortar, pegar, inserta, borra});
    menuCelda_->addActions({busca, copiar, cortar, pegar, inserta, borra});

    ArmaRejillaFormato();
}

void TfrmConfiguraFactura::FijaTitulo()
{
    setWindowTitle("Edición de formatos de impresión de " +
                   (gTipoDocumentoFormato == QLatin1String("Factura") ? QStringLiteral("facturas")
                                                                      : QStringLiteral("pedidos")));
}

void TfrmConfiguraFactura::ArmaRejillaFormato()
{
    FijaTitulo();
    ArchivoActual.clear();
    pnlArchivo->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int columnas = DMComun ? ColumnasImpresoraFacturas() : 0;
    DatFactura->Columnas = columnas > 0 ? qMin(columnas, kColumnasFormato) : kColumnasFormato;
    DatFactura->Reinicia(TFormatoDocumento{});
    DatFactura->Modificado = false;
    QApplication::restoreOverrideCursor();
    dbgFactura->setCurrentIndex(DatFactura->index(0, 1));
    lblCampo->clear();
}

void TfrmConfiguraFactura::ActualizaEtiqueta()
{
    const QModelIndex i = dbgFactura->currentIndex();
    lblCampo->setText(i.isValid() && i.column() > 0 ? DatFactura->Texto(i.row() + 1, i.column() - 1)
                                                    : QString());
}

bool TfrmConfiguraFactura::GuardaFormato(const QString& archivo)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool ok = GuardaArchivoFormato(archivo, DatFactura->Formato, error);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        ui::Message(error, {}, ui::Icon::Error);
        return false;
    }
    ArchivoActual = archivo;
    DatFactura->Modificado = false;
    pnlArchivo->setText("Configurando formato: " + archivo);
    dbgFactura->setCurrentIndex(DatFactura->index(0, 1));
    return true;
}

bool TfrmConfiguraFactura::CargaFormato(const QString& archivo)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TFormatoDocumento formato;
    QString error;
    const bool ok = CargaArchivoFormato(archivo, formato, error);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        ui::Message(error, {}, ui::Icon::Error);
        return false;
    }
    DatFactura->Reinicia(formato);
    DatFactura->Modificado = false;
    dbgFactura->setCurrentIndex(DatFactura->index(0, 1));
    ActualizaEtiqueta();
    return true;
}

void TfrmConfiguraFactura::InsertaFila()
{
    const QModelIndex i = dbgFactura->currentIndex();
    const int fila = i.isValid() ? i.row() + 1 : 1;
    DatFactura->InsertaFila(fila);
    dbgFactura->setCurrentIndex(DatFactura->index(fila - 1, 1));
}

void TfrmConfiguraFactura::BorraFila()
{
    const QModelIndex i = dbgFactura->currentIndex();
    const int fila = i.isValid() ? i.row() + 1 : 1;
    DatFactura->BorraFila(fila);
    dbgFactura->setCurrentIndex(DatFactura->index(fila - 1, qMax(1, i.column())));
}

void TfrmConfiguraFactura::EligeConcepto()
{
    const QModelIndex i = dbgFactura->currentIndex();
    if (!i.isValid() || i.column() < 2)
        return;
    QString concepto;
    if (SeleccionaCampo(concepto))
        DatFactura->setData(i, "@." + concepto);
    ActualizaEtiqueta();
}

void TfrmConfiguraFactura::FijaBanda(const QString& letra)
{
    const QModelIndex i = dbgFactura->currentIndex();
    if (i.isValid())
        DatFactura->setData(DatFactura->index(i.row(), 1), letra);
}

void TfrmConfiguraFactura::Copiar()
{
    const QModelIndex i = dbgFactura->currentIndex();
    if (i.isValid())
        Portapapeles = i.column() == 0 ? QString::number(i.row() + 1) : DatFactura->Texto(i.row() + 1, i.column() - 1);
}

void TfrmConfiguraFactura::Cortar()
{
    Copiar();
    Limpiar();
}

void TfrmConfiguraFactura::Pegar()
{
    const QModelIndex i = dbgFactura->currentIndex();
    if (i.isValid() && i.column() > 0)
        DatFactura->setData(i, Portapapeles);
}

void TfrmConfiguraFactura::Limpiar()
{
    const QModelIndex i = dbgFactura->currentIndex();
    if (i.isValid() && i.column() > 0)
        DatFactura->setData(i, QString());
}

QSize TfrmConfiguraFactura::sizeHint() const
{
    // rows and columns enough to lay a format out, inside a 1024x768 screen
    return {900, 560};
}

void TfrmConfiguraFactura::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    if (centrada_)
        return;
    centrada_ = true;
    // over the middle of the work area, at the size asked (no larger than it)
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    if (!area || sub->isMaximized() || sub->isMinimized())
        return;
    const QSize zona = area->viewport()->size();
    if (zona.isEmpty())
        return;
    const QSize tam = sub->sizeHint().boundedTo(zona);
    sub->resize(tam);
    sub->move((zona.width() - tam.width()) / 2, (zona.height() - tam.height()) / 2);
}

void TfrmConfiguraFactura::keyPressEvent(QKeyEvent* evento)
{
    // Esc from the grid or a button is "&Salir"
    if (evento->key() == Qt::Key_Escape && evento->modifiers() == Qt::NoModifier) {
        BtnSalirClick();
        return;
    }
    QWidget::keyPressEvent(evento);
}

bool TfrmConfiguraFactura::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == dbgFactura && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        const QModelIndex i = dbgFactura->currentIndex();
        const Qt::KeyboardModifiers m = k->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
        if (k->key() == Qt::Key_F3 && m == Qt::NoModifier) {
            EligeConcepto();
            return true;
        }
        if (k->key() == Qt::Key_Insert && m == Qt::NoModifier) {
            InsertaFila();
            return true;
        }
        if (k->key() == Qt::Key_Delete) {
            if (m == Qt::ControlModifier)
                BorraFila();
            else
                Limpiar();
            return true;
        }
        if (m == Qt::ControlModifier && (k->key() == Qt::Key_C || k->key() == Qt::Key_X || k->key() == Qt::Key_V)) {
            if (k->key() == Qt::Key_C)
                Copiar();
            else if (k->key() == Qt::Key_X)
                Cortar();
            else
                Pegar();
            return true;
        }
        // a key typed in the band column is the band, upper-cased
        if (i.isValid() && i.column() == 1 && !k->text().isEmpty() && k->text().at(0).isLetter() &&
            (m & ~Qt::ShiftModifier) == Qt::NoModifier) {
            DatFactura->setData(i, files::UpperInCodePage(k->text()));
            return true;
        }
    }
    if (objeto == dbgFactura && (evento->type() == QEvent::KeyRelease))
        ActualizaEtiqueta();
    if (objeto == dbgFactura && evento->type() == QEvent::ContextMenu) {
        auto* c = static_cast<QContextMenuEvent*>(evento);
        const QModelIndex i = dbgFactura->currentIndex();
        (i.isValid() && i.column() == 1 ? menuBanda_ : menuCelda_)->popup(c->globalPos());
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

QString TfrmConfiguraFactura::ArchivoDeDialogo(bool guardar)
{
    if (PideArchivo)
        return PideArchivo(guardar);
    QFileDialog d(this, guardar ? QStringLiteral("Seleccione el formato a guardar")
                                : QStringLiteral("Seleccione el formato a cargar"));
    d.setObjectName(guardar ? "dlgGuardarFormato" : "dlgCargarFormato");
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setNameFilter(QStringLiteral("*.fdi"));
    d.setDefaultSuffix(QStringLiteral("fdi"));
    d.setAcceptMode(guardar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d.setFileMode(guardar ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (guardar && !ArchivoActual.isEmpty())
        d.selectFile(ArchivoActual);
    else
        d.setDirectory(gDirectorioScripts);
    if (ui::RunModal(d) != QDialog::Accepted || d.selectedFiles().isEmpty())
        return {};
    return d.selectedFiles().first();
}

void TfrmConfiguraFactura::BtnCargarClick()
{
    QString archivo = ArchivoDeDialogo(false);
    if (archivo.isEmpty())
        return;
    if (QFileInfo(archivo).suffix().isEmpty() && !QFileInfo::exists(archivo))
        archivo += QStringLiteral(".fdi");
    if (!QFileInfo::exists(archivo)) {
        MuestraAviso(false, false, "No se encuentra el formato \r\n" + archivo);
        return;
    }
    if (DatFactura->Modificado &&
        ui::Ask(QStringLiteral("Desea guardar los cambios antes de cambiar de formato ?"), QString(), ui::Answer::Yes)) {
        BtnGuardarClick();
        // a save cancelled or failed keeps the edits: the other file is not loaded
        if (DatFactura->Modificado)
            return;
    }
    if (!CargaFormato(archivo))
        return;
    ArchivoActual = archivo;
    pnlArchivo->setText("Configurando formato: " + archivo);
}

void TfrmConfiguraFactura::BtnGuardarClick()
{
    QString archivo = ArchivoDeDialogo(true);
    if (archivo.isEmpty())
        return;
    if (QFileInfo(archivo).suffix().isEmpty())
        archivo += QStringLiteral(".fdi");
    GuardaFormato(archivo);
}

void TfrmConfiguraFactura::BtnVistaPreviaClick()
{
    if (gTipoDocumentoFormato == QLatin1String("Factura"))
        VistaPreviaFactura();
    else
        VistaPreviaPedido();
}

void TfrmConfiguraFactura::BtnSalirClick()
{
    if (DatFactura->Modificado && ui::Ask(QStringLiteral("Desea guardar los cambios antes de salir ?"), QString(), ui::Answer::Yes)) {
        BtnGuardarClick();
        // a save cancelled or failed keeps the editor with what was typed
        if (DatFactura->Modificado)
            return;
    }
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

namespace {

// True when the statement gives a row; false (and nothing shown) otherwise.
bool HayFilas(const QString& sql)
{
    data::Query& q = *DMCorvanta->qryTemp;
    QString error;
    const bool hay = DMComun->AbreConsulta(true, true, q, sql, error) && !q.IsEmpty();
    q.Close();
    return hay;
}

// Two articles with a tax code, for the sample invoice.
QString ArticulosDePrueba(data::Kind tipo)
{
    const QString vacio = data::Quote(QString());
    return data::dialect::Pick(tipo, "select top 2 * from articulos_maestro where cod_iva<>" + vacio,
                               "select * from articulos_maestro where cod_iva<>" + vacio + " limit 0,2");
}

} // namespace

void TfrmConfiguraFactura::VistaPreviaFactura()
{
    const data::Kind tipo = TipoBase();
    const QString vacio = data::Quote(QString());
    if (!HayFilas("select * from movimientos_tipos where ticket_o_factura=" + data::Quote("F"))) {
        MuestraAviso(false, false, QStringLiteral("Programe un tipo de movimiento para imprimir facturas"));
        return;
    }
    if (!HayFilas(ArticulosDePrueba(tipo))) {
        MuestraAviso(false, false, QString::fromUtf8("Defina un artículo para la prueba"));
        return;
    }
    if (!HayFilas(data::dialect::Pick(
            tipo, "select top 1 * from clientes where rfc<>" + vacio + " order by rfc desc",
            "select * from clientes where rfc<>" + vacio + " order by rfc desc limit 0,1"))) {
        MuestraAviso(false, false, QStringLiteral("Programe un cliente con RFC para la prueba"));
        return;
    }
    // the sample sale: a module of its own unless the program has one
    std::unique_ptr<TDMVenta> propio;
    if (!DMVenta)
        propio = std::make_unique<TDMVenta>();
    const QString formatoAnterior = gFormatoImpresion;
    struct Restaura {
        QString formato;
        ~Restaura()
        {
            if (DMVenta) {
                DMVenta->DataGridVenta->EmptyDataSet();
                DMVenta->DataFormasPago->EmptyDataSet();
                DMVenta->LimpiaVenta();
            }
            gFormatoImpresion = formato;
            gModoConfiguraFormato = false;
        }
    } restaura{formatoAnterior};
    gModoConfiguraFormato = true;
    // the printer reads the format as last loaded or saved
    gFormatoImpresion = ArchivoActual;
    gTipoCambio = 1;
    gMonedaFactura.clear();
    TDMVenta& venta = *DMVenta;
    venta.LimpiaVenta();
    data::DataSet& v = *venta.DataVenta;
    v.Edit();
    v.FieldByName("DescuentoFinVenta").SetAsFloat(10);
    v.FieldByName("BonificaFinVenta").SetAsFloat(5);
    v.FieldByName("ObservacionesFactura").SetAsString(QStringLiteral("Observaciones finales de la factura"));
    v.FieldByName("Cajero").SetAsString(QStringLiteral("01"));
    v.FieldByName("NombreCajero").SetAsString(QStringLiteral("Nombre Cajero"));
    v.FieldByName("CodigoVendedor").SetAsString(QStringLiteral("02"));
    v.FieldByName("NombreVendedor").SetAsString(QStringLiteral("Nombre Vendedor"));
    v.Post();
    venta.DataGridVenta->EmptyDataSet();
    venta.DataFormasPago->EmptyDataSet();
    CargaImpuestos();
    DMComun->LocalizaSucursal(gSucursal);

    data::Query& articulos = *DMCorvanta->qryTemp;
    QString error;
    if (!DMComun->AbreConsulta(true, true, articulos,
                               ArticulosDePrueba(tipo),
                               error))
        return;
    struct Muestra {
        QString codigo, iva, ieps;
    };
    QList<Muestra> muestras;
    for (articulos.First(); !articulos.Eof(); articulos.Next())
        muestras << Muestra{articulos.FieldByName("cod_articulo").AsString(),
                            articulos.FieldByName("cod_iva").AsString(),
                            articulos.FieldByName("cod_ieps").AsString()};
    articulos.Close();
    auto porcentaje = [&articulos, &error](const QString& codigo) {
        double valor = 0;
        if (!codigo.trimmed().isEmpty() &&
            DMComun->AbreConsulta(true, true, articulos,
                                  "select porcentaje from impuestos where cod_impuesto=" + data::Quote(codigo),
                                  error) &&
            !articulos.IsEmpty())
            valor = articulos.Fields(0).AsFloat();
        articulos.Close();
        return valor;
    };
    const QString descripcion = "Articulo con Descuento1 " + data::FormatFloat(QStringLiteral("#,##0.00%"), 10).trimmed() +
                                " y Descuento2 " + data::FormatFloat(QStringLiteral("#,##0.00%"), 10).trimmed() +
                                " y Bonificacion de " + data::FormatFloat(gFormatoImporte, 1).trimmed();
    data::DataSet& renglones = *venta.DataGridVenta;
    for (int k = 1; k <= muestras.size(); ++k) {
        const Muestra& m = muestras[k - 1];
        renglones.Append();
        renglones.FieldByName("Cantidad").SetAsFloat(k);
        renglones.FieldByName("Codigo").SetAsString(m.codigo);
        renglones.FieldByName("Precio").SetAsFloat(1000);
        for (const char* campo : {"Descuento1", "Descuento2", "DescuentoPrevio1", "DescuentoPrevio2"})
            renglones.FieldByName(campo).SetAsFloat(10);
        renglones.FieldByName("Bonificacion").SetAsFloat(1);
        renglones.FieldByName("BonificacionPrevia").SetAsFloat(1);
        renglones.FieldByName("Descripcion").SetAsString(descripcion);
        renglones.FieldByName("PtjeIva").SetAsFloat(porcentaje(m.iva));
        renglones.FieldByName("PtjeIeps").SetAsFloat(porcentaje(m.ieps));
        renglones.FieldByName("cod_iva").SetAsString(m.iva);
        renglones.FieldByName("cod_ieps").SetAsString(m.ieps);
        renglones.FieldByName("Tiene_componentes").SetAsString(QStringLiteral("N"));
        renglones.FieldByName("que_promocion").SetAsString(QStringLiteral("PROMOC"));
        renglones.FieldByName("cuantos_x_uno").SetAsInteger(1);
        renglones.FieldByName("num_artic_gratis").SetAsInteger(2);
        renglones.FieldByName("cod_artic_gratis").SetAsString(QString());
        renglones.FieldByName("Id_componente").SetAsInteger(0);
        renglones.FieldByName("Total").SetAsFloat(venta.CalculaTotalRenglon());
        renglones.Post();
    }
    venta.CalculaTotalVenta();
    // each "O" row of the format prints the next piece of the observations
    CalculaLongitudObservaciones();

    int numero = 12345, id = 56789, hojas = 0;
    QString mensaje;
    ImprimeDocumento(QString(), numero, id, false, false, true, AhoraReloj(), hojas, mensaje);
    if (!mensaje.isEmpty())
        MuestraAviso(false, false, mensaje);
}

void TfrmConfiguraFactura::VistaPreviaPedido()
{
    const data::Kind tipo = TipoBase();
    const QString vacio = data::Quote(QString());
    QString tipoPedido;
    {
        data::Query& q = *DMCorvanta->qryTemp;
        QString error;
        if (DMComun->AbreConsulta(true, true, q,
                                  "select * from movimientos_tipos where tipo_de_operacion=" + data::Quote("M") +
                                      " and " + "formato_impresion<>" + vacio,
                                  error) &&
            !q.IsEmpty())
            tipoPedido = q.FieldByName("codigo_movimiento").AsString().trimmed();
        q.Close();
    }
    if (tipoPedido.isEmpty()) {
        MuestraAviso(false, false, QStringLiteral("Programe un tipo de movimiento para imprimir pedidos"));
        return;
    }
    struct Muestra {
        QString codigo, iva, ieps;
    };
    QList<Muestra> muestras;
    {
        data::Query& q = *DMCorvanta->qryTemp;
        QString error;
        if (DMComun->AbreConsulta(true, true, q,
                                  ArticulosDePrueba(tipo),
                                  error))
            for (q.First(); !q.Eof(); q.Next())
                muestras << Muestra{q.FieldByName("cod_articulo").AsString(), q.FieldByName("cod_iva").AsString(),
                                    q.FieldByName("cod_ieps").AsString()};
        q.Close();
    }
    if (muestras.isEmpty()) {
        MuestraAviso(false, false, QString::fromUtf8("Defina un artículo para la prueba"));
        return;
    }
    // The sample order lives in a module of its own: an order open in the
    // order form keeps its lines.
    TDMPedidos* anterior = DMPedidos;
    const QString formatoAnterior = gArchivoImpresionPedido;
    auto muestra = std::make_unique<TDMPedidos>();
    struct Restaura {
        TDMPedidos* pedidos;
        QString formato;
        ~Restaura()
        {
            DMPedidos = pedidos;
            gArchivoImpresionPedido = formato;
            gModoConfiguraFormato = false;
        }
    } restaura{anterior, formatoAnterior};
    DMPedidos = muestra.get();
    gModoConfiguraFormato = true;
    gTipoCambio = 1;
    gMonedaFactura.clear();
    gArchivoImpresionPedido = ArchivoActual;
    BuscaTipoMovimiento(tipoPedido);
    TDMPedidos& p = *muestra;
    p.IdPedidoActual = 12345;
    p.NumPedido = QStringLiteral("246");
    p.CodMovimiento = QStringLiteral("ENTR");
    p.EstatusPedido = QStringLiteral("C");
    p.SucursalOrigen = QStringLiteral("001");
    p.SucursalDestino = QStringLiteral("002");
    p.ObservacionesPedido = QStringLiteral("Observaciones");
    p.UsuarioPedido = QStringLiteral("00");
    p.MonedaPedido.clear();
    p.TipoCambio = 1;
    p.FechaPedido = p.FechaCaptura = AhoraReloj();
    p.DataGridPedido->EmptyDataSet();
    p.DataGridSeries->EmptyDataSet();
    p.CargaImpuestosPedido();
    data::DataSet& g = *p.DataGridPedido;
    for (int k = 1; k <= muestras.size(); ++k) {
        const Muestra& m = muestras[k - 1];
        double ptjeIva = 0, ptjeIeps = 0;
        p.PorcentajeImpuesto(m.iva, ptjeIva);
        p.PorcentajeImpuesto(m.ieps, ptjeIeps);
        p.NuevoRenglonPedido();
        g.FieldByName("Cantidad").SetAsFloat(k);
        g.FieldByName("CantidadRecibeSurte").SetAsFloat(k);
        g.FieldByName("Codigo").SetAsString(m.codigo);
        g.FieldByName("Precio").SetAsFloat(k * 1000);
        g.FieldByName("Descripcion").SetAsString("Articulo " + QString::number(k));
        g.FieldByName("PtjeIva").SetAsFloat(ptjeIva);
        g.FieldByName("PtjeIeps").SetAsFloat(ptjeIeps);
        g.FieldByName("cod_iva").SetAsString(m.iva);
        g.FieldByName("cod_ieps").SetAsString(m.ieps);
        g.FieldByName("Tiene_componentes").SetAsString(QStringLiteral("N"));
        g.FieldByName("Total").SetAsFloat(p.CalculaTotalRenglonPedido());
        g.Post();
        p.CalculaSubtotalPedido();
    }
    p.CalculaTotalPedido();
    int paginas = 0;
    QString mensaje;
    ImprimePedidoProgramable(false, false, paginas, mensaje);
    if (!mensaje.isEmpty())
        MuestraAviso(false, false, mensaje);
}
