/*
 * Runs a window that lists documents in a grid, narrowed by a period and other filters, and opens
 * an editor on them. Building has an order: AgregaBotones and its buttons, then AgregaRejilla,
 * which places that row above the grid, then AgregaMenu, and finally Inicia, which loads the list
 * and starts the event filters. Nuevo and Edita put the mode and audit text in globals before
 * MuestraEditor. When the window becomes active again inside the work area, Activada reads that
 * mode to decide whether to reload the list and which key to remember.
 */
#include "core/search/CvnListaDocumentos.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "core/datamodule/CvnDMComun.h"
#include "core/movements/CvnTransaccion.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/CvnUtilsFormas.h"
#include "platform/data/DataSet.h"
#include "platform/ui/Dialogs.h"

QDateEdit* AgregaFechaPeriodo(QWidget* padre, QHBoxLayout* fila, const char* nombre,
                              const QString& etiqueta)
{
    auto* e = new QDateEdit(padre);
    e->setObjectName(QLatin1String(nombre));
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    fila->addWidget(new QLabel(etiqueta, padre));
    fila->addWidget(e);
    return e;
}

// With hoy on the 15th and dias 7, the period runs from the 8th to the 15th, both included; dias 0
// gives the single day hoy.
void FijaPeriodo(QDateEdit* desde, QDateEdit* hasta, const QDate& hoy, int dias)
{
    desde->setDate(hoy.addDays(-dias));
    hasta->setDate(hoy);
}

TFrmListaDocumentos::TFrmListaDocumentos(QWidget* owner) : QWidget(owner), diseno_(new QVBoxLayout(this)) {}

TFrmListaDocumentos::~TFrmListaDocumentos()
{
    // The children outlive this body, and a focus loss while they are destroyed would otherwise
    // call CargaLista on a window already half gone. The filter widgets must still exist at this
    // point.
    for (QWidget* w : filtros_)
        w->removeEventFilter(this);
    if (rejilla_) {
        rejilla_->removeEventFilter(this);
        // The view lets go of the model first, as both are destroyed later along with the window's
        // other children.
        rejilla_->setModel(nullptr);
    }
}

// --- building -------------------------------------------------------------------------

QHBoxLayout* TFrmListaDocumentos::AgregaPeriodo()
{
    auto* fila = new QHBoxLayout;
    // Created without a parent: adding the row to diseno_ below hands the date boxes and labels to
    // this window.
    dtpFechaIni = AgregaFechaPeriodo(nullptr, fila, "dtpFechaIni", QStringLiteral("Desde"));
    dtpFechaFin = AgregaFechaPeriodo(nullptr, fila, "dtpFechaFin", QStringLiteral("Hasta"));
    // As filters, the date boxes reload the list when they lose the focus, and Enter in them moves
    // to the next control.
    filtros_ << dtpFechaIni << dtpFechaFin;
    diseno_->addLayout(fila);
    return fila;
}

QHBoxLayout* TFrmListaDocumentos::AgregaBotones()
{
    botones_ = new QHBoxLayout;
    return botones_;
}

QPushButton* TFrmListaDocumentos::AgregaBoton(const char* nombre, const char* texto, int tecla,
                                              std::function<void()> accion)
{
    // Zero means no key. The map takes its copy first because accion is moved into the button
    // afterwards.
    if (tecla)
        teclas_.insert(tecla, accion);
    return BotonComando(botones_, nombre, QString::fromUtf8(texto), this, std::move(accion));
}

QTableView* TFrmListaDocumentos::AgregaRejilla(const char* nombre,
                                               const QList<data::DataSetModel::Column>& columnas)
{
    // The row joins the layout only here, so that it falls between the filters and the grid; the
    // stretch keeps its buttons to the left.
    if (botones_) {
        botones_->addStretch(1);
        diseno_->addLayout(botones_);
    }
    rejilla_ = new QTableView;
    rejilla_->setObjectName(QLatin1String(nombre));
    rejilla_->setSelectionBehavior(QAbstractItemView::SelectRows);
    rejilla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab and Shift+Tab go on to the window's other controls, not along the row
    rejilla_->setTabKeyNavigation(false);
    diseno_->addWidget(rejilla_, 1);
    rejilla_->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The model is built on the Lista held at this moment, so a derived window must set Lista
    // before calling AgregaRejilla.
    modelo_ = new data::DataSetModel(Lista, this);
    modelo_->SetColumns(columnas);
    modelo_->AttachView(rejilla_);
    connect(rejilla_, &QAbstractItemView::doubleClicked, this, [this] { Edita(); });
    connect(rejilla_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int columna) {
        // The direction flips on each click, whichever title was clicked. A column without an
        // entry in CamposOrden sorts by CampoOrdenDefecto.
        direccion_ = direccion_ == QLatin1String(" DESC") ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
        Lista->SetSort(CamposOrden.value(columna, CampoOrdenDefecto) + direccion_);
    });
    return rejilla_;
}

QStatusBar* TFrmListaDocumentos::AgregaBarraEstado()
{
    auto* barra = new QStatusBar;
    diseno_->addWidget(barra);
    return barra;
}

void TFrmListaDocumentos::AgregaMenu(const char* texto, const char* nombre, const QKeySequence& tecla,
                                     std::function<void()> accion)
{
    auto* a = new QAction(QString::fromUtf8(texto), this);
    a->setObjectName(QLatin1String(nombre));
    if (!tecla.isEmpty()) {
        a->setShortcut(tecla);
        // Limits the shortcut to the focus being inside this window, so several open lists can use
        // the same key without ambiguity.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    connect(a, &QAction::triggered, this, std::move(accion));
    // The grid shows its own actions as its context menu, and the window's copy makes the shortcut
    // work from the filters too. The grid must therefore already exist.
    rejilla_->addAction(a);
    addAction(a);
}

void TFrmListaDocumentos::AgregaFiltros(std::initializer_list<QWidget*> filtros)
{
    for (QWidget* w : filtros)
        filtros_ << w;
}

void TFrmListaDocumentos::Inicia(const QSize& tamano)
{
    // A blank mode keeps the next activation from being taken for the return from a new document.
    gModoEdicion = QLatin1Char(' ');
    FijaPeriodo(dtpFechaIni, dtpFechaFin, HoyReloj());
    CargaLista();
    // Installed after the first load, so focus changes during the setup do not load the list
    // again.
    for (QWidget* w : filtros_)
        w->installEventFilter(this);
    rejilla_->installEventFilter(this);
    resize(tamano);
    dtpFechaIni->setFocus();
}

// --- the documents ----------------------------------------------------------------------

bool TFrmListaDocumentos::ListaVacia() const
{
    return !Lista->Active() || Lista->IsEmpty();
}

QDateTime TFrmListaDocumentos::FechaActual() const
{
    return Lista->FieldByName(CampoFecha).AsDateTime();
}

QStringList TFrmListaDocumentos::LlaveActual() const
{
    // An invalid date yields an empty key, meaning no usable row. Otherwise the trimmed key fields
    // are followed by the date down to the minute: "A ", "12" and 14:05:30 on 5 March 2024 give A,
    // 12, 202403051405.
    const QDateTime fecha = FechaActual();
    if (!fecha.isValid())
        return {};
    QStringList llave;
    for (const QString& campo : CamposLlave)
        llave << Lista->FieldByName(campo).AsString().trimmed();
    return llave << fecha.toString(QStringLiteral("yyyyMMddhhmm"));
}

void TFrmListaDocumentos::UbicaRecordado(bool alFinal)
{
    data::DataSet& d = *Lista;
    if (!d.Active())
        return;
    bool ubicado = false;
    // The last clause skips Next() once a row matches, so the cursor stays there: for a match on
    // row 3, Next() runs twice. Without a match the cursor goes to the end that alFinal selects.
    if (HayRecordado())
        for (d.First(); !d.Eof() && !ubicado; ubicado || d.Next())
            ubicado = LlaveActual() == recordada_;
    if (!ubicado) {
        alFinal ? d.Last() : d.First();
        Olvida();
    }
}

void TFrmListaDocumentos::Recuerda()
{
    recordada_ = LlaveActual();
}

QString TFrmListaDocumentos::FechaAuditoria(const QDateTime& fecha)
{
    return "Edicion " + FormateaFechaHora(QStringLiteral("dd mmm yyyy hh:mm"), fecha);
}

void TFrmListaDocumentos::Nuevo()
{
    gDatosAuditoria = QStringLiteral("Altas ");
    if (TieneDerecho(gUsuario, DerechoEdicion))
        AbreEdicion(QLatin1Char('N'));
}

void TFrmListaDocumentos::Edita()
{
    // Enter or a double click on an empty list starts a new document. This also guards the date
    // read below, which needs a current row.
    if (ListaVacia()) {
        Nuevo();
        return;
    }
    gDatosAuditoria = FechaAuditoria(FechaActual());
    if (TieneDerecho(gUsuario, DerechoEdicion))
        AbreEdicion(QLatin1Char('E'));
}

void TFrmListaDocumentos::AbreEdicion(QChar modo)
{
    // Mode and key are settled before the editor opens, because Activada depends on them when the
    // user comes back. An edit keeps the current row's key, while a new document has no row to
    // return to yet.
    gModoEdicion = modo;
    if (modo == QLatin1Char('N'))
        Olvida();
    else
        Recuerda();
    MuestraEditor();
}

QString TFrmListaDocumentos::ArchivoAImportar(const QString& patron)
{
    QFileDialog dialogo(this, QStringLiteral("Archivo a importar"));
    dialogo.setObjectName("OpenDialog1");
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.setDirectory(gDirectorioExporta);
    dialogo.setNameFilters({QStringLiteral("Excel (*.xls *.xlsx)"), QStringLiteral("Texto (*.txt)")});
    dialogo.selectFile(patron);
    // Cancelling gives an empty string, which callers must treat as no file chosen.
    if (ui::RunModal(dialogo) != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return {};
    return dialogo.selectedFiles().first();
}

bool TFrmListaDocumentos::EjecutaEnTransaccion(const QStringList& sentencias, bool bitacora, QString& error)
{
    movimientos::Transaccion t(*DMComun->Conexion0());
    bool ok = t.Inicia(error);
    // After a failure the && skips the remaining statements and the commit, so error keeps the
    // first message. If the second of three fails, the third is not run and Deshace() undoes the
    // first. A failed commit is rolled back as well.
    for (const QString& sql : sentencias)
        ok = ok && DMComun->EjecutaSQL(false, bitacora, sql, error);
    ok = ok && t.Confirma(error);
    if (!ok)
        t.Deshace();
    return ok;
}

// --- coming back ----------------------------------------------------------------------

void TFrmListaDocumentos::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    // inside the work area the activation is the sub-window's, which the
    // top-level window's activation does not report
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (sub && !sub->property("listaDocumentosActivacion").toBool()) {
        // Showing the window again finds this mark, so the signal is not connected twice and a
        // size set by the user is kept.
        sub->setProperty("listaDocumentosActivacion", true);
        // every column in sight, inside the work area
        if (QWidget* area = sub->parentWidget())
            sub->resize(TamanoEnArea.boundedTo(area->size()));
        connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates antes, Qt::WindowStates ahora) {
            // Only the step from inactive to active counts; maximizing a window that is already
            // active does not reload the list.
            if ((ahora & Qt::WindowActive) && !(antes & Qt::WindowActive))
                Activada();
        });
    }
}

void TFrmListaDocumentos::Activada()
{
    if (SoloTrasNuevo && gModoEdicion != QLatin1Char('N'))
        return;
    // A new document left no key behind, so the row Lista stands on is remembered before the
    // reload replaces the rows.
    if (gModoEdicion == QLatin1Char('N') && !ListaVacia())
        Recuerda();
    CargaLista();
    (HayRecordado() ? static_cast<QWidget*>(rejilla_) : dtpFechaIni)->setFocus();
}

// --- keys -----------------------------------------------------------------------------

bool TFrmListaDocumentos::eventFilter(QObject* objeto, QEvent* evento)
{
    // The event is not consumed here, so the control still completes its own focus handling.
    if (evento->type() == QEvent::FocusOut && filtros_.contains(objeto))
        CargaLista();
    if (RuedaComoFlechas && evento->type() == QEvent::Wheel) {
        // the wheel acts as Down or Up
        const auto* w = static_cast<QWheelEvent*>(evento);
        // Each wheel event moves one row whatever its size: a delta of -120 gives one Down. Since
        // the event is consumed, a date box under the pointer keeps its value.
        QKeyEvent k(QEvent::KeyPress, w->angleDelta().y() < 0 ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(rejilla_, &k);
        return true;
    }
    if (evento->type() != QEvent::KeyPress)
        return QWidget::eventFilter(objeto, evento);
    auto* k = static_cast<QKeyEvent*>(evento);
    // Shift+Del and Ctrl+Del are cut and the like, Ctrl+Enter no edit
    const bool sola = (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (objeto == rejilla_ && sola) {
        switch (k->key()) {
        case Qt::Key_Escape:
            dtpFechaIni->setFocus(Qt::OtherFocusReason);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Edita();
            return true;
        case Qt::Key_Delete:
            Elimina();
            return true;
        default:
            break;
        }
    } else if (objeto == rejilla_) {
        // Keeps modified keys on the grid out of the filter rules below; otherwise Ctrl+Enter
        // would move the focus and Shift+Esc would close the window.
        return QWidget::eventFilter(objeto, evento);
    } else if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        // Leaving the filter this way raises FocusOut, which reloads the list through the check at
        // the top.
        focusNextChild();
        return true;
    } else if (k->key() == Qt::Key_Escape) {
        // From the grid it takes two Escs to close: the first goes to the start date, the second
        // arrives here.
        close();
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

void TFrmListaDocumentos::keyPressEvent(QKeyEvent* evento)
{
    // a button's F-key alone: Ctrl+F4 closes windows elsewhere, never deletes here
    const bool sola = (evento->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const auto accion = sola ? teclas_.constFind(evento->key()) : teclas_.constEnd();
    // Keys come here once the focused control has left them unused. A match returns without
    // calling the base, so the key goes no further up.
    if (accion != teclas_.constEnd()) {
        (*accion)();
        return;
    }
    QWidget::keyPressEvent(evento);
}
