#include "core/search/CvnRejillaDetalle.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTimer>

#include "core/search/CvnDelegadoTeclas.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/TypedCell.h"
#include "platform/data/Query.h"
#include "platform/files/Capitals.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Titulos.h"

// The cell editor: upper case where the column asks for it, and the grid's
// keys taken while a cell is being typed in (the value typed is kept first).
class TDelegadoRejilla : public QStyledItemDelegate {
public:
    explicit TDelegadoRejilla(TRejillaDetalle* rejilla) : QStyledItemDelegate(rejilla), rejilla_(rejilla) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        if (const QStringList items = Lista(index.column()); !items.isEmpty()) {
            auto* lista = new QComboBox(parent);
            lista->setEditable(true);
            lista->setInsertPolicy(QComboBox::NoInsert);
            lista->addItems(items);
            return lista;
        }
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto* caja = qobject_cast<QLineEdit*>(editor);
        if (caja && Boton(index.column())) {
            auto* elige = caja->addAction(IconoElipsis(), QLineEdit::TrailingPosition);
            elige->setObjectName(QStringLiteral("btnElipsis"));
            elige->setToolTip(QStringLiteral("F2 Consulta"));
            QPointer<TRejillaDetalle> rejilla = rejilla_;
            // after the click: the look-up closes this editor
            QObject::connect(elige, &QAction::triggered, rejilla_, [rejilla] {
                QMetaObject::invokeMethod(
                    rejilla,
                    [rejilla] {
                        if (rejilla)
                            rejilla->Consulta();
                    },
                    Qt::QueuedConnection);
            });
        }
        if (caja && Mayusculas(index.column())) {
            QObject::connect(caja, &QLineEdit::textEdited, caja, [caja](const QString& texto) {
                const QString mayusculas = files::UpperInCodePage(texto);
                if (mayusculas != texto) {
                    const int cursor = caja->cursorPosition();
                    caja->setText(mayusculas);
                    caja->setCursorPosition(cursor);
                }
            });
        }
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* lista = qobject_cast<QComboBox*>(editor); lista && !Lista(index.column()).isEmpty()) {
            lista->setEditText(index.data(Qt::EditRole).toString().trimmed());
            // the first key typed replaces the value, as in a text cell
            if (lista->lineEdit())
                lista->lineEdit()->selectAll();
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* lista = qobject_cast<QComboBox*>(editor); lista && !Lista(index.column()).isEmpty()) {
            const QString texto = lista->currentText().trimmed();
            model->setData(index, Mayusculas(index.column()) ? files::UpperInCodePage(texto) : texto, Qt::EditRole);
            return;
        }
        if (auto* caja = qobject_cast<QLineEdit*>(editor); caja && Mayusculas(index.column())) {
            model->setData(index, files::UpperInCodePage(caja->text()), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (rejilla_->ColorCelda)
            if (const QColor c = rejilla_->ColorCelda(index.row(), index.column()); c.isValid())
                option->backgroundBrush = c;
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        auto* editor = qobject_cast<QWidget*>(objeto);
        // a command of the window (F3 ...) takes the cell's text first
        if (editor && evento->type() == QEvent::ShortcutOverride &&
            GuardaCeldaAntesDelComando(rejilla_, editor, *static_cast<QKeyEvent*>(evento)))
            return true;
        // a key that comes to an editor already closed (its cell refused
        // the text, and opens again) goes nowhere
        if (editor && evento->type() == QEvent::KeyPress && data::EditorRefused(editor))
            return true;
        if (editor && evento->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(evento);
            const int tecla = k->key();
            // where rows are never inserted, neither is text pasted or cut with them
            if (!rejilla_->InsAgrega && rejilla_->Tragada(k))
                return true;
            const bool propia = tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Down ||
                                tecla == Qt::Key_Up || tecla == Qt::Key_Insert || tecla == Qt::Key_Escape ||
                                tecla == Qt::Key_F2;
            // a text the cell refuses stops every key that would leave it
            // (the cell opens again on it)
            // Tab leaves the grid from a cell being typed in too, as it does from the grid
            if (tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab) {
                if (data::CommitTypedCell(rejilla_, editor))
                    rejilla_->focusNextPrevChild(tecla == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier));
                return true;
            }
            // keys that move through the rows check the row before they do,
            // instead of moving the text cursor
            const bool pagina = tecla == Qt::Key_PageUp || tecla == Qt::Key_PageDown || tecla == Qt::Key_Home ||
                                tecla == Qt::Key_End;
            if (pagina && rejilla_->TeclasRevisanRenglon && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                if (!data::CommitTypedCell(rejilla_, editor))
                    return true;
                QPointer<TRejillaDetalle> rejilla = rejilla_;
                if (rejilla_->Guarda() && rejilla) {
                    QKeyEvent repetida(QEvent::KeyPress, tecla, k->modifiers());
                    QApplication::sendEvent(rejilla, &repetida);
                }
                return true;
            }
            if (propia && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                if (tecla == Qt::Key_Escape) {
                    if (!rejilla_->PermiteDescartar())
                        return true;
                    // the cell's typing is dropped; a grid whose Esc always
                    // closes lets the key go on to its window
                    emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
                    rejilla_->Cancela();
                    return !rejilla_->EscCierraVentana;
                }
                if (!data::CommitTypedCell(rejilla_, editor))
                    return true;
                if (tecla == Qt::Key_Up)
                    rejilla_->setCurrentIndex(rejilla_->currentIndex().siblingAtRow(
                        qMax(0, rejilla_->currentIndex().row() - 1)));
                else
                    rejilla_->Tecla(tecla);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(objeto, evento);
    }

private:
    QStringList Lista(int columna) const
    {
        return columna >= 0 && columna < rejilla_->columnas_.size() ? rejilla_->columnas_[columna].lista : QStringList();
    }
    bool Boton(int columna) const
    {
        return columna >= 0 && columna < rejilla_->columnas_.size() && rejilla_->columnas_[columna].boton &&
               rejilla_->columnas_[columna].consulta;
    }
    // "..." drawn in the editor's own letter
    static QIcon IconoElipsis()
    {
        QPixmap dibujo(16, 16);
        dibujo.fill(Qt::transparent);
        QPainter p(&dibujo);
        p.setPen(Qt::black);
        p.drawText(dibujo.rect(), Qt::AlignCenter, QStringLiteral("..."));
        return QIcon(dibujo);
    }
    bool Mayusculas(int columna) const
    {
        return columna >= 0 && columna < rejilla_->columnas_.size() && rejilla_->columnas_[columna].mayusculas;
    }
    TRejillaDetalle* rejilla_;
};

// The rows as the grid shows them: the titles in the colours it asks.
class TModeloRejilla : public data::DataSetModel {
public:
    TModeloRejilla(data::DataSet* datos, TRejillaDetalle* rejilla) : data::DataSetModel(datos, rejilla), rejilla_(rejilla) {}
    QVariant headerData(int seccion, Qt::Orientation o, int rol) const override
    {
        if (o == Qt::Horizontal && rol == Qt::BackgroundRole && rejilla_->ColorTitulo)
            if (const QColor c = rejilla_->ColorTitulo(seccion); c.isValid())
                return c;
        return data::DataSetModel::headerData(seccion, o, rol);
    }
    void Titulos() { emit headerDataChanged(Qt::Horizontal, 0, qMax(0, columnCount() - 1)); }

private:
    TRejillaDetalle* rejilla_;
};

void TRejillaDetalle::ActualizaTitulos()
{
    if (auto* m = dynamic_cast<TModeloRejilla*>(modelo_))
        m->Titulos();
}

bool TRejillaDetalle::HayTecleado() const
{
    if (state() == QAbstractItemView::EditingState && CeldaTecleada(this))
        return true;
    if (!datos_ || !datos_->Active())
        return false;
    const data::DataSetState estado = datos_->State();
    const bool pendiente = estado == data::DataSetState::Edit || estado == data::DataSetState::Insert;
    return pendiente && datos_->Modified() && !(estado == data::DataSetState::Insert && nuevoIntacto_);
}

bool TRejillaDetalle::PermiteDescartar()
{
    return !AntesDeDescartar || !HayTecleado() || AntesDeDescartar();
}

bool TRejillaDetalle::GuardaTecleado()
{
    return CierraEditor() && Guarda();
}

TRejillaDetalle::TRejillaDetalle(QWidget* parent) : QTableView(parent)
{
    setItemDelegate(new TDelegadoRejilla(this));
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
    // Enter walks the cells; Tab goes on to the form's next field
    setTabKeyNavigation(false);
    verticalHeader()->hide();
}

TRejillaDetalle::~TRejillaDetalle()
{
    if (datos_) {
        datos_->RemoveListener(escucha_);
        datos_->OnNewRecord = nullptr;
        datos_->BeforePost = nullptr;
        datos_->AfterPost = nullptr;
        datos_->BeforeDelete = nullptr;
        datos_->AfterDelete = nullptr;
    }
}

void TRejillaDetalle::Asigna(data::Query* datos, const QList<Columna>& columnas)
{
    if (datos_)
        datos_->RemoveListener(escucha_);
    datos_ = datos;
    columnas_ = columnas;
    delete modelo_;
    modelo_ = new TModeloRejilla(datos, this);
    QList<data::DataSetModel::Column> cols;
    for (const Columna& c : columnas) {
        data::DataSetModel::Column m;
        m.field = c.campo;
        m.title = c.titulo;
        m.width = c.ancho;
        m.readOnly = c.soloLectura;
        m.format = c.mascara;
        cols << m;
    }
    modelo_->SetColumns(cols);
    modelo_->SetReadOnly(!editable_);
    setModel(modelo_);
    const QFontMetrics fm(font());
    // a column as wide as its characters, never narrower than its title
    for (int i = 0; i < columnas.size(); ++i)
        if (columnas[i].ancho > 0)
            setColumnWidth(i, columnas[i].ancho * fm.averageCharWidth() + 8);
    ui::AnchoParaTitulos(this);

    // the defaults alone do not make a row worth writing
    datos->OnNewRecord = [this](data::DataSet& d) {
        enNuevo_ = true;
        if (ValoresNuevos)
            ValoresNuevos(d);
        enNuevo_ = false;
        nuevoIntacto_ = true;
    };
    datos->BeforePost = [this](data::DataSet& d) {
        operacion_ = d.State() == data::DataSetState::Insert ? QLatin1Char('A') : QLatin1Char('M');
        if (!Valida)
            return;
        QString mensaje;
        int columna = -1;
        descartar_ = false;
        if (Valida(d, mensaje, columna))
            return;
        rechazado_ = true;
        d.Abort(mensaje);
        // posted from elsewhere than Guarda: dropped once that post is over
        if (descartar_ && !guardando_) {
            descartar_ = false;
            QTimer::singleShot(0, this, [this] { Cancela(); });
        }
        if (!mensaje.isEmpty())
            ui::Message(mensaje);
        if (columna >= 0)
            IrAColumna(columna);
    };
    datos->AfterPost = [this](data::DataSet&) {
        if (AlEscribir)
            AlEscribir(operacion_, Renglon());
    };
    datos->BeforeDelete = [this](data::DataSet&) { borrado_ = Renglon(); };
    datos->AfterDelete = [this](data::DataSet&) {
        if (AlEscribir)
            AlEscribir(QLatin1Char('B'), borrado_);
    };
    // the view follows the dataset's cursor (the model only tells rows)
    escucha_ = datos->AddListener([this](data::DataChange cambio, int) {
        // a dataset that goes first (a form's member) leaves no pointer here
        if (cambio == data::DataChange::Destroyed) {
            datos_ = nullptr;
            return;
        }
        if (cambio == data::DataChange::Row && !enNuevo_)
            nuevoIntacto_ = false;
        if (cambio != data::DataChange::Row && cambio != data::DataChange::State)
            SincronizaVista();
    });
    SincronizaVista();
}

void TRejillaDetalle::FijaColumna(int columna, const QString& titulo, bool visible, bool fijaSoloLectura)
{
    if (columna < 0 || columna >= columnas_.size() || !modelo_)
        return;
    columnas_[columna].titulo = titulo;
    QList<data::DataSetModel::Column> cols = modelo_->Columns();
    // set again on every article shown: a change of nothing resets nothing
    const bool soloLectura = columnas_[columna].soloLectura || !visible || fijaSoloLectura;
    if (columna < cols.size() && cols[columna].title == titulo && cols[columna].readOnly == soloLectura &&
        isColumnHidden(columna) == !visible) {
        SincronizaVista();
        return;
    }
    if (columna < cols.size()) {
        cols[columna].title = titulo;
        cols[columna].readOnly = soloLectura;
        modelo_->SetColumns(cols);
    }
    setColumnHidden(columna, !visible);
    SincronizaVista();
}

void TRejillaDetalle::FijaEditable(bool editable)
{
    editable_ = editable;
    if (modelo_)
        modelo_->SetReadOnly(!editable);
}

QVariantMap TRejillaDetalle::Renglon() const
{
    QVariantMap r;
    if (!datos_)
        return r;
    for (int i = 0; i < datos_->FieldCount(); ++i)
        r.insert(datos_->Fields(i).FieldName(), datos_->Fields(i).AsVariant());
    return r;
}

int TRejillaDetalle::ColumnaActual() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : -1;
}

int TRejillaDetalle::PrimeraColumna() const
{
    for (int i = 0; i < columnas_.size(); ++i)
        if (!isColumnHidden(i) && !columnas_[i].soloLectura)
            return i;
    return 0;
}

void TRejillaDetalle::IrAColumna(int columna)
{
    if (!modelo_ || !datos_ || datos_->CurrentRow() < 0)
        return;
    sincronizando_ = true;
    setCurrentIndex(modelo_->index(datos_->CurrentRow(), columna));
    sincronizando_ = false;
}

void TRejillaDetalle::SincronizaVista()
{
    if (!modelo_ || !datos_ || !selectionModel())
        return;
    const int renglon = datos_->CurrentRow();
    if (renglon < 0 || renglon >= modelo_->rowCount())
        return;
    const QModelIndex actual = currentIndex();
    if (actual.isValid() && actual.row() == renglon)
        return;
    sincronizando_ = true;
    setCurrentIndex(modelo_->index(renglon, actual.isValid() ? actual.column() : PrimeraColumna()));
    sincronizando_ = false;
}

void TRejillaDetalle::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (sincronizando_ || !datos_ || !current.isValid() || current.row() == datos_->CurrentRow())
        return;
    // leaving a row posts it, with its checks and its message
    const int destino = current.row();
    if (!Guarda() || destino >= datos_->RecordCount() || !datos_->SetRecNo(destino + 1)) {
        const int columna = currentIndex().column();
        sincronizando_ = true;
        if (datos_->CurrentRow() >= 0)
            setCurrentIndex(modelo_->index(datos_->CurrentRow(), qMax(0, columna)));
        sincronizando_ = false;
    }
}

bool TRejillaDetalle::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (!editable_ || !datos_ || !datos_->Active())
        return false;
    return QTableView::edit(index, trigger, event);
}

bool TRejillaDetalle::CierraEditor()
{
    QWidget* editor = indexWidget(currentIndex());
    if (!editor && state() == QAbstractItemView::EditingState)
        if (QWidget* w = focusWidget(); w && w != this && isAncestorOf(w))
            editor = w;
    return !editor || data::CommitTypedCell(this, editor);
}

bool TRejillaDetalle::Guarda()
{
    if (!datos_ || !datos_->Active())
        return true;
    const data::DataSetState estado = datos_->State();
    if (estado != data::DataSetState::Edit && estado != data::DataSetState::Insert)
        return true;
    if (!datos_->Modified() || (estado == data::DataSetState::Insert && nuevoIntacto_))
        return datos_->Cancel();
    rechazado_ = false;
    descartar_ = false;
    guardando_ = true;
    const bool escrito = datos_->Post();
    guardando_ = false;
    if (escrito)
        return true;
    if (rechazado_ && descartar_) {
        descartar_ = false;
        rechazado_ = false;
        datos_->Cancel();
        return true;
    }
    if (!rechazado_) {
        const QString error = datos_->LastError();
        const int codigo = datos_->GetConnection() ? datos_->GetConnection()->LastErrorCode() : 0;
        QString texto = TraduceErrorBD(error, codigo);
        // a required column left empty: named as the grid titles it, and
        // the cursor goes to it
        int columna = -1;
        if (const QString campo = ColumnaRequeridaBD(error); !texto.isEmpty() && !campo.isEmpty()) {
            QString titulo = TituloDeColumna(campo);
            for (int i = 0; i < columnas_.size(); ++i)
                if (columnas_[i].campo.compare(campo, Qt::CaseInsensitive) == 0) {   // mayúsculas: nombre de columna
                    if (!isColumnHidden(i)) {
                        columna = i;
                        titulo = modelo_->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
                    }
                    break;
                }
            texto += QStringLiteral(": ") + titulo;
        }
        ui::Message(texto.isEmpty() ? error : texto, {}, ui::Icon::Error);
        if (columna >= 0)
            IrAColumna(columna);
    }
    rechazado_ = false;
    return false;
}

bool TRejillaDetalle::Agrega()
{
    if (!editable_ || !datos_ || !datos_->Active() || !CierraEditor())
        return false;
    if (datos_->State() == data::DataSetState::Insert && (nuevoIntacto_ || !datos_->Modified()))
        return true;   // the new row is still blank
    if (!Guarda())
        return false;
    if (!datos_->Append())
        return false;
    IrAColumna(PrimeraColumna());
    return true;
}

bool TRejillaDetalle::Avanza()
{
    if (!datos_ || !datos_->Active() || !CierraEditor())
        return false;
    const int columna = qMax(0, ColumnaActual());
    const int renglon = datos_->CurrentRow();
    if (renglon >= 0 && renglon < datos_->RecordCount() - 1) {
        if (!Guarda() || !datos_->SetRecNo(renglon + 2))
            return false;
        IrAColumna(columna);
        return true;
    }
    if (!Guarda())
        return false;
    const bool agrega = PuedeAgregar ? PuedeAgregar(*datos_) : !datos_->IsEmpty();
    if (!agrega || !editable_)
        return true;
    return Agrega();
}

bool TRejillaDetalle::Siguiente()
{
    if (!CierraEditor())
        return false;
    const int actual = ColumnaActual();
    if (SecuenciaEnter) {
        const QList<int> secuencia = SecuenciaEnter();
        const qsizetype i = secuencia.indexOf(actual);
        if (i >= 0 && i + 1 < secuencia.size()) {
            IrAColumna(secuencia[i + 1]);
            return true;
        }
        const bool ultimo = datos_ && datos_->CurrentRow() >= datos_->RecordCount() - 1;
        if (i < 0 && !ultimo)
            return true;
        if (!Avanza())
            return false;
        if (!secuencia.isEmpty())
            IrAColumna(secuencia.first());
        return true;
    }
    for (int i = actual + 1; i < columnas_.size(); ++i) {
        if (!isColumnHidden(i) && !columnas_[i].soloLectura) {
            IrAColumna(i);
            return true;
        }
    }
    return Avanza();
}

bool TRejillaDetalle::Borra()
{
    if (!editable_ || !datos_ || !datos_->Active() || datos_->IsEmpty() || !CierraEditor())
        return false;
    if (datos_->State() == data::DataSetState::Insert)
        return datos_->Cancel();
    if (datos_->Delete())
        return true;
    ui::Message(datos_->LastError(), {}, ui::Icon::Error);
    return false;
}

bool TRejillaDetalle::Cancela()
{
    bool usada = false;
    if (state() == QAbstractItemView::EditingState) {
        if (QWidget* w = focusWidget(); w && w != this && isAncestorOf(w)) {
            closeEditor(w, QAbstractItemDelegate::RevertModelCache);
            usada = true;
        }
    }
    if (datos_ && datos_->Active()) {
        const data::DataSetState estado = datos_->State();
        const bool pendiente = estado == data::DataSetState::Edit || estado == data::DataSetState::Insert;
        if (pendiente && datos_->Modified() && !(estado == data::DataSetState::Insert && nuevoIntacto_))
            usada = true;
        datos_->Cancel();
    }
    return usada;
}

bool TRejillaDetalle::Consulta()
{
    const int columna = ColumnaActual();
    if (!editable_ || !datos_ || !datos_->Active() || columna < 0 || columna >= columnas_.size() ||
        !columnas_[columna].consulta || isColumnHidden(columna) || !CierraEditor())
        return false;
    data::Field& campo = datos_->FieldByName(columnas_[columna].campo);
    QString valor = campo.AsString();
    if (!columnas_[columna].consulta(valor))
        return false;
    if (datos_->IsEmpty() && !datos_->Append())
        return false;
    if (datos_->State() == data::DataSetState::Browse && !datos_->Edit())
        return false;
    campo.SetAsString(columnas_[columna].mayusculas ? files::UpperInCodePage(valor.trimmed()) : valor.trimmed());
    IrAColumna(columna);
    return true;
}

bool TRejillaDetalle::Tecla(int tecla)
{
    switch (tecla) {
    case Qt::Key_Return:
    case Qt::Key_Enter: Siguiente(); return true;
    case Qt::Key_Down: Avanza(); return true;
    case Qt::Key_Insert:
        if (InsAgrega)
            Agrega();
        return true;
    case Qt::Key_Delete: Borra(); return true;
    // an Esc with nothing to cancel closes the window the grid is in
    case Qt::Key_Escape:
        if (!PermiteDescartar())
            return true;
        return Cancela() && !EscCierraVentana;
    case Qt::Key_F2: Consulta(); return true;
    default: return false;
    }
}

bool TRejillaDetalle::Tragada(const QKeyEvent* k) const
{
    const bool conShiftCtrl = k->modifiers().testAnyFlags(Qt::ShiftModifier | Qt::ControlModifier);
    return !InsAgrega && (k->key() == Qt::Key_Insert || (k->key() == Qt::Key_Delete && conShiftCtrl));
}

void TRejillaDetalle::keyPressEvent(QKeyEvent* event)
{
    const int tecla = event->key();
    if (TeclasRevisanRenglon && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        (tecla == Qt::Key_PageUp || tecla == Qt::Key_PageDown || tecla == Qt::Key_Home || tecla == Qt::Key_End) &&
        !Guarda()) {
        event->accept();
        return;
    }
    if (Tragada(event)) {
        event->accept();
        return;
    }
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && Tecla(event->key())) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QTableView::keyPressEvent(event);
}

QString ColumnaRequeridaBD(const QString& error)
{
    static const QRegularExpression columna(QStringLiteral(R"((?:column|field)\s+'([^']+)')"),
                                            // mayúsculas: texto de error del servidor
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = columna.match(error);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

QString TraduceErrorBD(const QString& error, int codigo)
{
    switch (codigo) {
    case 1062: case 2627: case 2601: return QStringLiteral("Llave duplicada");
    case 1048: case 1364: case 515: return QStringLiteral("Faltan datos requeridos");
    case 1292: return QStringLiteral("Fecha invalida");
    default: break;
    }
    const QString e = error.trimmed();
    if (e.isEmpty())
        return QStringLiteral("Error al actualizar verifique datos");
    // without a number (a driver that gives none): the server's wording
    // mayúsculas: texto de error del servidor
    auto tiene = [&e](const char* t) { return e.contains(QLatin1String(t), Qt::CaseInsensitive); };
    // MariaDB 1062; SQL Server 2627 (key constraint) and 2601 (unique index)
    if (tiene("Duplicate entry") || tiene("Violation of PRIMARY KEY") ||
        tiene("Violation of UNIQUE KEY") || tiene("Cannot insert duplicate key"))
        return QStringLiteral("Llave duplicada");
    // MariaDB 1048 / 1364; SQL Server 515
    if (tiene("cannot be null") || tiene("doesn't have a default value") ||
        tiene("Cannot insert the value NULL"))
        return QStringLiteral("Faltan datos requeridos");
    // a typed value the server cannot convert (MariaDB 1292, SQL Server 241/242)
    if (tiene("Incorrect datetime value") || tiene("Incorrect date value") ||
        tiene("Conversion failed when converting date") || tiene("out-of-range datetime"))
        return QStringLiteral("Fecha invalida");
    return {};
}
