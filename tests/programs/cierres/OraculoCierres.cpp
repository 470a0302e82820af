#include "programs/cierres/OraculoCierres.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <optional>

#include "backoffice/base/ObjCatalogo.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/FaultInjection.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Query.h"
#include "platform/ui/DialogObserver.h"
#include "platform/ui/DialogScript.h"

namespace cierres {

namespace {

const QString kRehusada = QStringLiteral("oraculo: nada se escribe");

// Writes are recorded while a try runs; a write outside a transaction is
// refused and a commit rolls back, so the data stay as they were and every
// save fails.
struct Grabadora {
    bool grabando = false;
    QStringList escrituras;
    int commits = 0;
};
Grabadora& LaGrabadora()
{
    static Grabadora g;   // estado: proceso: the walk's record of what it was sent
    return g;
}

bool EsEscritura(const QString& sql)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(?:set\\s+dateformat\\s+\\w+\\s+)?(insert|update|delete|replace)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

// Letters and digits only, upper case: how a typed value is looked for in
// what a box shows once formatted or in a statement.
QString Esencia(const QString& s)
{
    QString r;
    for (const QChar c : s)
        if (c.isLetterOrNumber())
            r += c.toUpper();
    return r;
}

// How the try answers the questions of the way: the first one as planned,
// the later ones as Enter does. Seen by the dialog seam's observer (Enter's
// answer, the text) and chosen by its trial hook.
struct Respuestas {
    bool activas = false;
    bool eligePrimero = false;   // a look-up opened to fill a box: its first row chosen
    bool primeraSi = true;
    int vistas = 0;
    QStringList preguntas;
    std::optional<bool> enterPrimera;
    bool enterUltima = true;
    QStringList avisos;
    QStringList dialogos;
};
Respuestas& LasRespuestas()
{
    static Respuestas r;   // estado: proceso: the answers of the try under way
    return r;
}

QString NormalizaBoton(const QString& s)
{
    QString r;
    for (const QChar c : s.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            r += c.toLower();
    return r.trimmed();
}

// A question: an ui::Ask, or a window whose Enter is its "Sí" or its "No".
std::optional<bool> EnterDeLaPregunta(const ui::testing::Record& r, QDialog* d)
{
    if (r.kind == ui::testing::Kind::Ask)
        return r.defaultAnswer == ui::Answer::Yes;
    if (r.kind == ui::testing::Kind::Modal && d) {
        const QString boton = NormalizaBoton(ui::testing::EnterButtonText(*d));
        if (boton == QLatin1String("si"))
            return true;
        if (boton == QLatin1String("no"))
            return false;
    }
    return std::nullopt;
}

QString NombreDe(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// A widget's place under its window, found again in the window made anew.
QString Ruta(const QWidget* w, const QWidget* forma)
{
    QStringList pasos;
    for (const QWidget* x = w; x && x != forma; x = x->parentWidget()) {
        const QObject* padre = x->parent();
        int indice = 0;
        if (padre)
            for (const QObject* h : padre->children()) {
                if (h == x)
                    break;
                if (h->metaObject() == x->metaObject() && h->objectName() == x->objectName())
                    ++indice;
            }
        pasos.prepend(QString::fromLatin1(x->metaObject()->className()) + ":" + x->objectName() + "#" +
                      QString::number(indice));
    }
    return pasos.join('/');
}

QWidget* Busca(QWidget& forma, const QString& ruta)
{
    for (QWidget* w : forma.findChildren<QWidget*>())
        if (Ruta(w, &forma) == ruta)
            return w;
    return nullptr;
}

// The pages that hold the widget shown.
void Muestra(QWidget* w)
{
    for (QWidget* x = w; x; x = x->parentWidget())
        if (auto* pila = qobject_cast<QStackedWidget*>(x->parentWidget()))
            if (auto* pestanas = qobject_cast<QTabWidget*>(pila->parentWidget())) {
                const int i = pestanas->indexOf(x);
                if (i >= 0 && pestanas->isTabEnabled(i))
                    pestanas->setCurrentIndex(i);
            }
    QApplication::processEvents();
}

bool DentroDeVista(const QWidget* w, const QWidget* forma)
{
    for (const QWidget* p = w->parentWidget(); p && p != forma; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p))
            return true;
    return false;
}

bool ColumnaOculta(const QAbstractItemView& vista, int columna)
{
    auto* tabla = qobject_cast<const QTableView*>(&vista);
    return tabla && tabla->isColumnHidden(columna);
}

// A box (a combo's or a spin box's line is the box's own), a memo too,
// whether it takes typing now or not: nothing here leaves it by Enter or
// Tab.
bool EsCaja(const QWidget* w)
{
    if (qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w))
        return true;
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->isEditable();
    if (qobject_cast<const QAbstractSpinBox*>(w))
        return true;
    if (qobject_cast<const QLineEdit*>(w))
        return !qobject_cast<const QComboBox*>(w->parentWidget()) &&
               !qobject_cast<const QAbstractSpinBox*>(w->parentWidget());
    return false;
}

bool SoloLectura(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLineEdit*>(w))
        return l->isReadOnly();
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(w))
        return s->isReadOnly();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(w))
        return m->isReadOnly();
    if (auto* t = qobject_cast<const QTextEdit*>(w))
        return t->isReadOnly();
    return false;
}

// What keeps a box from taking typing where it is shown; empty when
// nothing does. A box the keyboard does not reach but a click does takes
// typing (it is clicked).
QString Apagada(const QWidget* w)
{
    if (!w->isVisible())
        return QStringLiteral("oculta");
    if (!w->isEnabled())
        return QStringLiteral("deshabilitada");
    if (SoloLectura(w))
        return QStringLiteral("de solo lectura");
    if (w->focusPolicy() == Qt::NoFocus)
        return QStringLiteral("no toma el foco ni por teclado ni por clic");
    return {};
}

// A box given the focus as its user gives it: by Tab, or by a click
// where Tab does not reach it.
void Enfoca(QWidget* w)
{
    if (w->focusPolicy() & Qt::TabFocus) {
        w->setFocus(Qt::TabFocusReason);
    } else {
        auto* c = qobject_cast<QComboBox*>(w);
        QWidget* donde = c && c->lineEdit() ? c->lineEdit() : w;
        QTest::mouseClick(donde, Qt::LeftButton, {}, QPoint(4, donde->height() / 2));
        w->setFocus(Qt::MouseFocusReason);
    }
}

// What a box shows.
QString TextoDe(const QWidget* w)
{
    if (auto* m = qobject_cast<const QPlainTextEdit*>(w))
        return m->toPlainText();
    if (auto* t = qobject_cast<const QTextEdit*>(w))
        return t->toPlainText();
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(w))
        return s->text();
    if (auto* l = qobject_cast<const QLineEdit*>(w))
        return l->text();
    return {};
}

QList<QAction*> Acciones(QWidget& forma)
{
    QList<QAction*> acciones = forma.actions();
    for (QAction* a : forma.findChildren<QAction*>())
        if (!acciones.contains(a))
            acciones << a;
    return acciones;
}

// A command of the window by what its caption says (with a key), or else
// its button that says it; nothing when it has neither.
struct Orden {
    QAction* accion = nullptr;
    QPushButton* boton = nullptr;
    bool Hay() const { return accion || boton; }
};
Orden BuscaOrden(QWidget& forma, const QRegularExpression& re)
{
    Orden o;
    // a command with a key is pressed by its key, enabled or not: a window
    // may enable it as the key comes (what a box holds taken first)
    for (QAction* a : Acciones(forma))
        if (!a->shortcut().isEmpty() && re.match(QString(a->text()).remove('&')).hasMatch()) {
            o.accion = a;
            return o;
        }
    for (QPushButton* b : forma.findChildren<QPushButton*>())
        if (b->isEnabled() && b->isVisibleTo(&forma) && re.match(QString(b->text()).remove('&')).hasMatch()) {
            o.boton = b;
            return o;
        }
    return o;
}

Orden OrdenSalir(QWidget& forma)
{
    static const QRegularExpression re(QStringLiteral("\\b(salir|cerrar|termina|terminar)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return BuscaOrden(forma, re);
}

Orden OrdenGuardar(QWidget& forma)
{
    static const QRegularExpression re(QStringLiteral("\\b(guarda\\w*|graba\\w*|aceptar|totaliza\\w*)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    Orden o = BuscaOrden(forma, re);
    if (!o.Hay() && qobject_cast<QDialog*>(&forma))
        for (QPushButton* b : forma.findChildren<QPushButton*>())
            if (b->isDefault() && b->isEnabled() && b->isVisibleTo(&forma))
                o.boton = b;
    return o;
}

void Procesa()
{
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, 0);
    QApplication::processEvents();
}

void Tecla(int tecla, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    if (QWidget* w = QApplication::focusWidget())
        QTest::keyClick(w, Qt::Key(tecla), m);
    Procesa();
}

void Escribe(const QString& texto)
{
    for (const QChar c : texto)
        if (QWidget* w = QApplication::focusWidget())
            QTest::keyClicks(w, QString(c));
    Procesa();
}

void Activa(QWidget& forma)
{
    QWidget* ventana = forma.window();
    ventana->activateWindow();
    QApplication::setActiveWindow(ventana);
    const bool activa = QTest::qWaitForWindowActive(ventana, 500);
    Q_UNUSED(activa);   // offscreen, the window counts as active once asked
    if (auto* sub = qobject_cast<QMdiSubWindow*>(forma.parentWidget()); sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
}

void Usa(const Orden& o)
{
    if (o.accion) {
        const QKeyCombination k = o.accion->shortcut()[0];
        if (QApplication::focusWidget())
            Tecla(k.key(), k.keyboardModifiers());
        else
            o.accion->trigger();
    } else if (o.boton) {
        QTest::mouseClick(o.boton, Qt::LeftButton);
    }
    Procesa();
}

// The data sets a window writes: bound to its boxes, under its grids.
QList<data::DataSet*> Conjuntos(const QWidget& ventana)
{
    QList<data::DataSet*> r;
    const auto agrega = [&](const data::DataSet* d) {
        if (d && !r.contains(d))
            r << const_cast<data::DataSet*>(d);
    };
    for (const data::FieldBinding::Bound& b : data::FieldBinding::BoundIn(&ventana))
        agrega(b.dataSet);
    for (QAbstractItemView* v : ventana.findChildren<QAbstractItemView*>())
        if (auto* m = qobject_cast<data::DataSetModel*>(v->model()))
            agrega(m->GetDataSet());
    return r;
}

// A data set whose rows go to a table.
bool EnTabla(const data::DataSet* d)
{
    auto* q = dynamic_cast<const data::Query*>(d);
    return q && !q->MemoryOnly() && !q->UpdateTable().isEmpty();
}

const data::DataSet* ConjuntoDeCaja(const QWidget& forma, const QWidget* caja)
{
    for (const data::FieldBinding::Bound& b : data::FieldBinding::BoundIn(&forma))
        if (b.widget == caja || (b.widget && b.widget->isAncestorOf(caja)) || (caja && caja->isAncestorOf(b.widget)))
            return b.dataSet;
    return nullptr;
}

// A window left behind by a try goes without its own close: what it holds
// being added or changed is dropped first, so the data module's data sets
// are as the next window expects them.
void Descarta(QWidget* forma)
{
    if (!forma)
        return;
    for (data::DataSet* d : Conjuntos(*forma))
        if (d->Active() && (d->State() == data::DataSetState::Edit || d->State() == data::DataSetState::Insert))
            d->Cancel();
    if (auto* c = dynamic_cast<TFrmCatalogo*>(forma))
        c->Estado = QStringLiteral("SALIR");
}

// The first row of an empty grid, entered as the user enters it: by the
// keyboard (the focus coming from the widget before it) or by a click.
void EntraRejilla(QAbstractItemView* vista, bool porClic)
{
    if (porClic) {
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    } else {
        QWidget* antes = vista->previousInFocusChain();
        if (antes && antes != vista)
            antes->setFocus(Qt::TabFocusReason);
        Procesa();
        vista->setFocus(Qt::TabFocusReason);
    }
    Procesa();
}

} // namespace

namespace {

// The work area a window is in (none for a window of its own).
QMdiArea* AreaDe(QWidget* forma)
{
    for (QWidget* p = forma; p; p = p->parentWidget())
        if (auto* area = qobject_cast<QMdiArea*>(p))
            return area;
    return nullptr;
}

// The keys put in a grid of the window, on its first row, as a user puts
// them there before a command of the grid's.
void EnRejilla(QWidget& forma, const QString& ruta)
{
    auto* vista = qobject_cast<QAbstractItemView*>(Busca(forma, ruta));
    if (!vista || !vista->model() || vista->model()->rowCount() == 0)
        return;
    Muestra(vista);
    Activa(forma);
    vista->setFocus(Qt::TabFocusReason);
    Procesa();
    if (!vista->currentIndex().isValid())
        vista->setCurrentIndex(vista->model()->index(0, 0));
    Procesa();
}

// A window made anew or a dialog shown is known by its class and its title
// without figures (an order's number), so each is walked once.
QString Clave(const QWidget& w)
{
    static const QRegularExpression cifras(QStringLiteral("[0-9]+"));
    return QString::fromLatin1(w.metaObject()->className()) + " " + QString(w.windowTitle()).remove(cifras);
}

} // namespace

QString NombreVia(Via v)
{
    switch (v) {
    case Via::Esc: return QStringLiteral("Esc");
    case Via::TeclaSalir: return QStringLiteral("su orden de salir");
    case Via::Guarda: return QStringLiteral("su orden de guardar");
    case Via::CtrlF4: return QStringLiteral("Ctrl+F4");
    case Via::CierraMarco: return QStringLiteral("el botón de cerrar del marco");
    case Via::CierraVentana: return QStringLiteral("el cierre de la ventana");
    case Via::AltF4: return QStringLiteral("Alt+F4");
    case Via::SalePrograma: return QStringLiteral("la salida del programa");
    case Via::Desasigna: return QStringLiteral("desasignar el usuario");
    }
    return {};
}

// A box filled (its text typed, then Tab) or a check box clicked before a
// try: what enabled the box tried.
struct Paso {
    QString ruta;
    QString valor;        // empty: a check box clicked
    QString nombre;
};

struct TRecorridoCierres::Objetivo {
    QString ruta;        // the box, or the grid
    QList<Paso> antes;   // done first, in order (the box was off without them)
    QString apagada;     // why it takes no typing as the window opens (empty: it does)
    QString grupo;       // bound boxes of one data set and kind
    QString nombre;      // as the report names it
    int fila = -1;       // a grid's cell
    int columna = -1;
    bool nuevo = false;  // the grid's new row, made as the user makes it
    bool porTeclado = false;   // ... entering the empty grid by the keyboard (else: Down on its last row)
    bool enTabla = false;   // it shows a data set written to a table (known as the window opened)
};

struct TRecorridoCierres::Intento {
    QString valor;             // what the box showed once typed
    bool abierta = false;      // the window still up after the way
    bool retiene = false;      // ... and the box or cell holding what was typed
    QStringList preguntas;     // asked by the way
    std::optional<bool> enterSi;   // the first question: Enter is its "Sí"
    QStringList avisos;        // notices the way showed
    bool guardado = false;     // a save was tried: a commit, or the value written
    bool escrito = false;      // the value among what a statement writes (not only in its condition)
    bool aplica = true;        // the way exists for this window
    QString razon;             // why the try could not be made, or why the way does not apply
};

TRecorridoCierres::TRecorridoCierres()
{
    reportePrevio_ = ui::testing::SetFailureReporter([](const QString&) {});
    RehusaEscrituras();
}

TRecorridoCierres::~TRecorridoCierres()
{
    data::SetStatementFault({});
    data::SetCommitFault({});
    ui::testing::SetFailureReporter(reportePrevio_);
}

void TRecorridoCierres::Siembra(const std::function<void()>& siembra)
{
    data::SetStatementFault({});
    data::SetCommitFault({});
    siembra();
    RehusaEscrituras();
}

void TRecorridoCierres::RehusaEscrituras()
{
    data::SetStatementFault([](data::Connection& c, const QString& sql) -> QString {
        // the audit row a command writes as it begins (a right used) is no
        // save: the rights check writes it when the right is granted,
        // before any record opens and whatever is typed after; refused, no
        // record would ever open for typing, and counted, the right's use
        // would pass for a save of the typed value (its detail names what
        // the right was used on).
        static const QRegularExpression auditoria(QStringLiteral("^\\s*insert\\s+into\\s+auditoria\\b"),
                                                  QRegularExpression::CaseInsensitiveOption);
        if (!EsEscritura(sql) || auditoria.match(sql).hasMatch())
            return {};
        Grabadora& g = LaGrabadora();
        if (g.grabando)
            g.escrituras << sql.simplified();
        return c.InTransaction() ? QString() : kRehusada;
    });
    data::SetCommitFault([](data::Connection&) {
        if (LaGrabadora().grabando)
            ++LaGrabadora().commits;
        return kRehusada;
    });
}

void TRecorridoCierres::NoAlcanzada(const QString& que, const QString& razon)
{
    noAlcanzadas_ << que + ": " + razon;
}

bool TRecorridoCierres::Recorrida(const QString& clase) const
{
    return std::any_of(recorridas_.cbegin(), recorridas_.cend(),
                       [&clase](const QString& r) { return r.section(QLatin1Char(' '), 0, 0) == clase; });
}

namespace {

// The script of one try: every window the way opens is answered as its
// user would (a right asked: granted; a notice: accepted; a question: by
// the plan, through the trial; any other: closed), and the seam's
// observer and trial follow the plan. (The test main's watch of the
// questions rests meanwhile: the walk answers each question both ways
// itself.)
class Guion {
public:
    explicit Guion(bool primeraSi)
    {
        Respuestas& r = LasRespuestas();
        r = {};
        r.primeraSi = primeraSi;
        observador_ = ui::testing::SetObserver([this](const ui::testing::Record& rec, QDialog* d) {
            Respuestas& rr = LasRespuestas();
            if (rr.activas) {
                if (const std::optional<bool> enter = EnterDeLaPregunta(rec, d)) {
                    if (rr.preguntas.isEmpty())
                        rr.enterPrimera = enter;
                    rr.enterUltima = *enter;
                    rr.preguntas << rec.text.simplified();
                } else if (rec.kind == ui::testing::Kind::Message ||
                           (rec.kind == ui::testing::Kind::Modal && rec.className == QLatin1String("TFrmAviso"))) {
                    rr.avisos << rec.text.simplified();
                } else if (rec.kind == ui::testing::Kind::Modal) {
                    rr.dialogos << rec.className;
                }
            }
        });
        prueba_ = ui::testing::SetTrial([](const ui::testing::Record&, ui::Answer dada) {
            Respuestas& rr = LasRespuestas();
            if (!rr.activas)
                return false;
            const bool quiere = rr.preguntas.size() <= 1 ? rr.primeraSi : rr.enterUltima;
            return quiere != (dada == ui::Answer::Yes);
        });
        for (int i = 0; i < 16; ++i)
            script_.Modal([](QDialog& d) { return Responde(d); });
    }
    ~Guion()
    {
        LasRespuestas().activas = false;
        ui::testing::SetTrial(prueba_);
        ui::testing::SetObserver(observador_);
    }
    ui::testing::Script& Script() { return script_; }
    // A modal handler's answer to a window the way opened.
    static int Responde(QDialog& d)
    {
        const QString clase = QString::fromLatin1(d.metaObject()->className());
        if (clase == QLatin1String("TFrmIdentificacion")) {
            gUsuario = QStringLiteral("00");
            return 1;
        }
        if (clase == QLatin1String("TFrmAviso") || clase == QLatin1String("TFrmAvisoSinPausa"))
            return 1;
        if (LasRespuestas().eligePrimero)
            for (QAbstractItemView* v : d.findChildren<QAbstractItemView*>())
                if (v->isVisible() && v->model() && v->model()->rowCount() > 0) {
                    v->setFocus();
                    v->setCurrentIndex(v->model()->index(0, 0));
                    QTest::keyClick(v, Qt::Key_Return);
                    Procesa();
                    if (d.isVisible())
                        d.accept();
                    return ui::testing::DialogResult;
                }
        // a question window: "Sí", which the trial turns as planned
        if (NormalizaBoton(ui::testing::EnterButtonText(d)) == QLatin1String("si") ||
            NormalizaBoton(ui::testing::EnterButtonText(d)) == QLatin1String("no"))
            return 6;
        return 0;
    }

private:
    ui::testing::Script script_;
    ui::testing::Observer observador_;
    ui::testing::Trial prueba_;
};

} // namespace

namespace {

// A dialog whose grids open empty is filled as its user fills it: each
// empty box, in the order of its keys, given the first row of its own
// look-up (F2) until a grid holds rows (a kit chosen shows its components).
void Llena(QWidget& forma)
{
    const auto conRenglones = [&forma] {
        bool rejillas = false, renglones = false;
        for (QAbstractItemView* v : forma.findChildren<QAbstractItemView*>())
            if (v->model() && v->editTriggers() != QAbstractItemView::NoEditTriggers) {
                rejillas = true;
                renglones = renglones || v->model()->rowCount() > 0;
            }
        return !rejillas || renglones;
    };
    if (conRenglones())
        return;
    QList<QWidget*> cajas;
    for (QWidget* w = forma.nextInFocusChain(); w && w != &forma && !cajas.contains(w); w = w->nextInFocusChain())
        if (forma.isAncestorOf(w) && EsCaja(w) && Apagada(w).isEmpty() && TextoDe(w).trimmed().isEmpty())
            cajas << w;
    QPointer<QWidget> f(&forma);
    for (QWidget* w : cajas) {
        if (!f || conRenglones())
            return;
        w->setFocus(Qt::TabFocusReason);
        Procesa();
        LasRespuestas().eligePrimero = true;
        Tecla(Qt::Key_F2);
        LasRespuestas().eligePrimero = false;
        Procesa();
    }
}

// A box filled as its user fills it: the first row its look-up (F2)
// offers, else "7"; then left by Tab. What it shows after is the step's
// value (empty: it took nothing).
QString LlenaCaja(QWidget& forma, QWidget* w)
{
    QPointer<QWidget> caja(w);
    QPointer<QWidget> f(&forma);
    Enfoca(w);
    if (auto* l = qobject_cast<QLineEdit*>(w))
        l->selectAll();
    Procesa();
    if (!caja || !f || (QApplication::focusWidget() != caja && !caja->isAncestorOf(QApplication::focusWidget())))
        return {};
    const QString antes = TextoDe(caja);
    LasRespuestas().eligePrimero = true;
    Tecla(Qt::Key_F2);
    LasRespuestas().eligePrimero = false;
    if (!caja || !f)
        return {};
    if (TextoDe(caja) == antes && !qobject_cast<QDateTimeEdit*>(caja.data())) {
        Enfoca(caja);
        if (auto* l = qobject_cast<QLineEdit*>(caja.data()))
            l->selectAll();
        Escribe(QStringLiteral("7"));
    }
    if (!caja || !f)
        return {};
    const QString valor = TextoDe(caja);
    Tecla(Qt::Key_Tab);
    return Esencia(valor).isEmpty() ? QString() : valor;
}

// The steps done again before a try: each box typed its value and left
// by Tab, each check box clicked; false when one is not found or not on.
bool Repite(QWidget& forma, const QList<Paso>& pasos)
{
    QPointer<QWidget> f(&forma);
    for (const Paso& p : pasos) {
        if (!f)
            return false;
        QWidget* w = Busca(*f, p.ruta);
        if (!w)
            return false;
        Muestra(w);
        if (!Apagada(w).isEmpty())
            return false;
        if (p.valor.isEmpty()) {
            if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                b->setFocus(Qt::MouseFocusReason);
                b->click();
                Procesa();
            }
            continue;
        }
        Enfoca(w);
        if (auto* l = qobject_cast<QLineEdit*>(w))
            l->selectAll();
        else if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit())
            c->lineEdit()->selectAll();
        else if (auto* sp = qobject_cast<QAbstractSpinBox*>(w))
            sp->selectAll();
        Procesa();
        if (!qobject_cast<QDateTimeEdit*>(w))
            Escribe(p.valor);
        Tecla(Qt::Key_Tab);
    }
    return f != nullptr;
}

} // namespace

QList<TRecorridoCierres::Objetivo> TRecorridoCierres::Objetivos(const QString& ventana, QWidget& forma,
                                                                QList<Objetivo>* apagadas)
{
    QList<Objetivo> r;
    QStringList grupos;   // bound boxes of one data set and kind: the first stands for the rest
    QMap<QString, int> comoEl;
    for (QWidget* w : forma.findChildren<QWidget*>()) {
        if (DentroDeVista(w, &forma))
            continue;   // a grid's own editor: the grid's cells are tried
        const QString nombre = ventana + " " + NombreDe(w);
        if (EsCaja(w)) {
            Muestra(w);
            Objetivo o;
            o.ruta = Ruta(w, &forma);
            o.nombre = nombre;
            const data::DataSet* conjunto = ConjuntoDeCaja(forma, w);
            o.enTabla = EnTabla(conjunto);
            if (conjunto)
                o.grupo = QString::number(quintptr(conjunto)) + w->metaObject()->className();
            // off as the window opens: named, and tried again once what
            // enables it is done
            o.apagada = Apagada(w);
            if (!o.apagada.isEmpty()) {
                if (apagadas)
                    *apagadas << o;
                else
                    NoAlcanzada(nombre, o.apagada);
                continue;
            }
            if (!o.grupo.isEmpty()) {
                if (grupos.contains(o.grupo)) {
                    ++comoEl[o.grupo];
                    continue;
                }
                grupos << o.grupo;
            }
            r << o;
            continue;
        }
        if (auto* lista = qobject_cast<QComboBox*>(w); lista && !lista->isEditable()) {
            NoAlcanzada(nombre, QStringLiteral("lista para elegir: no toma tecleo"));
            continue;
        }
        auto* vista = qobject_cast<QAbstractItemView*>(w);
        if (!vista || !vista->model())
            continue;   // no box, list nor grid
        if (vista->editTriggers() == QAbstractItemView::NoEditTriggers) {
            NoAlcanzada(nombre, QStringLiteral("rejilla de consulta: no toma tecleo"));
            continue;
        }
        Muestra(vista);
        if (!vista->isVisible() || !vista->isEnabled()) {
            NoAlcanzada(nombre, vista->isVisible() ? QStringLiteral("rejilla deshabilitada")
                                                   : QStringLiteral("rejilla oculta"));
            continue;
        }
        const QAbstractItemModel* m = vista->model();
        const data::DataSet* conjunto = nullptr;
        if (auto* dm = qobject_cast<const data::DataSetModel*>(m))
            conjunto = dm->GetDataSet();
        if (m->rowCount() > 0) {
            // the cells of a row: its first and last editable columns
            QList<int> columnas;
            for (int c = 0; c < m->columnCount(); ++c)
                if ((m->flags(m->index(0, c)) & Qt::ItemIsEditable) && !ColumnaOculta(*vista, c))
                    columnas << c;
            if (columnas.size() > 2)
                NoAlcanzada(nombre, QStringLiteral("%1 columnas entre la primera y la última que se teclean: se "
                                                   "deja una celda por cada orilla del renglón")
                                        .arg(columnas.size() - 2));
            if (columnas.size() > 1)
                columnas = {columnas.first(), columnas.last()};
            for (const int c : columnas) {
                Objetivo o;
                o.ruta = Ruta(w, &forma);
                o.nombre = nombre + " [" + m->headerData(c, Qt::Horizontal).toString() + "]";
                o.fila = 0;
                o.columna = c;
                o.enTabla = EnTabla(conjunto);
                r << o;
            }
        }
        // the new row, as the user makes it: the empty grid entered by the
        // keyboard, or Down on the last row
        Objetivo o;
        o.ruta = Ruta(w, &forma);
        o.nuevo = true;
        o.porTeclado = m->rowCount() == 0;
        o.nombre = nombre + " renglón nuevo";
        o.enTabla = EnTabla(conjunto);
        r << o;
    }
    for (auto it = comoEl.cbegin(); it != comoEl.cend(); ++it)
        if (it.value() > 0)
            NoAlcanzada(ventana, QStringLiteral("%1 cajas más ligadas al mismo conjunto y de la misma clase: se "
                                                "prueba la primera, que se guarda y se cierra como ellas")
                                     .arg(it.value()));
    return r;
}

void TRecorridoCierres::Reintenta(const QList<Objetivo>& apagadas, QList<Objetivo>& objetivos,
                                  const EnVentana& enVentana, QList<Paso>& llenado)
{
    QStringList pendientes;
    for (const Objetivo& a : apagadas)
        pendientes << a.ruta;
    QMap<QString, QList<Paso>> habilitadas;
    llenado.clear();
    bool hecho = false;
    enVentana([&](QWidget& forma) {
        hecho = true;
        QPointer<QWidget> f(&forma);
        Activa(forma);
        QList<QPointer<QWidget>> porLlenar;
        QList<QWidget*> vistos;
        for (QWidget* w = forma.nextInFocusChain(); w && w != &forma && !vistos.contains(w); w = w->nextInFocusChain()) {
            vistos << w;
            if (forma.isAncestorOf(w) && !DentroDeVista(w, &forma) && (EsCaja(w) || qobject_cast<QCheckBox*>(w)))
                porLlenar << w;
        }
        // the boxes the keys do not reach come last, in the order they were made
        for (QWidget* w : forma.findChildren<QWidget*>())
            if (!vistos.contains(w) && !DentroDeVista(w, &forma) && EsCaja(w))
                porLlenar << w;
        for (const QPointer<QWidget>& w : porLlenar) {
            if (!f)
                break;
            if (!w)
                continue;
            Muestra(w);
            if (!Apagada(w).isEmpty())
                continue;
            Paso p{Ruta(w, f), {}, NombreDe(w)};
            if (auto* b = qobject_cast<QCheckBox*>(w.data())) {
                b->setFocus(Qt::MouseFocusReason);
                b->click();
                Procesa();
            } else {
                p.valor = LlenaCaja(*f, w);
                if (p.valor.isEmpty())
                    continue;
            }
            llenado << p;
            for (const QString& ruta : QStringList(pendientes))
                if (QWidget* x = f ? Busca(*f, ruta) : nullptr) {
                    Muestra(x);
                    if (Apagada(x).isEmpty()) {
                        habilitadas[ruta] = llenado;
                        pendientes.removeAll(ruta);
                    }
                }
        }
    });
    QStringList grupos;
    for (const Objetivo& o : objetivos)
        if (!o.grupo.isEmpty())
            grupos << o.grupo;
    for (const Objetivo& a : apagadas) {
        if (!hecho) {
            NoAlcanzada(a.nombre, a.apagada + " al abrirse, y la ventana no abrió otra vez para habilitarla");
            continue;
        }
        if (!habilitadas.contains(a.ruta)) {
            NoAlcanzada(a.nombre, a.apagada + " al abrirse; ninguna caja llenada ni casilla marcada de la "
                                              "ventana la habilita");
            continue;
        }
        const QList<Paso>& pasos = habilitadas[a.ruta];
        const QString tras = pasos.last().nombre + (pasos.last().valor.isEmpty()
                                                          ? QStringLiteral(" marcada")
                                                          : " con \"" + pasos.last().valor + "\"");
        if (!a.grupo.isEmpty() && grupos.contains(a.grupo)) {
            NoAlcanzada(a.nombre, a.apagada + " al abrirse y habilitada tras " + tras +
                                      ": ligada al mismo conjunto y de la misma clase que otra caja ya probada, "
                                      "que se guarda y se cierra como ella");
            continue;
        }
        if (!a.grupo.isEmpty())
            grupos << a.grupo;
        Objetivo o = a;
        o.antes = pasos;
        o.nombre = a.nombre + " (" + a.apagada + " al abrirse; tras " + tras + ")";
        objetivos << o;
    }
}

bool TRecorridoCierres::Prueba(QWidget& ventana, const Programa* programa, const Objetivo& o, Via via, Intento& r)
{
    QPointer<QWidget> forma(&ventana);
    Activa(*forma);
    if (!o.antes.isEmpty() && !Repite(*forma, o.antes)) {
        r.razon = QStringLiteral("lo que la habilitó no se pudo hacer otra vez");
        return false;
    }
    if (!forma)
        return false;
    QWidget* w = Busca(*forma, o.ruta);
    if (!w) {
        r.razon = QStringLiteral("no se encontró otra vez en la ventana");
        return false;
    }
    Muestra(w);
    if (!qobject_cast<QAbstractItemView*>(w))
        if (const QString no = Apagada(w); !no.isEmpty()) {
            r.razon = no + QStringLiteral(" al probarla");
            return false;
        }
    auto* vista = qobject_cast<QAbstractItemView*>(w);
    QPointer<QWidget> caja;
    int fila = o.fila, columna = o.columna;
    if (vista) {
        if (o.nuevo) {
            const int antes = vista->model()->rowCount();
            if (o.porTeclado) {
                EntraRejilla(vista, false);
            } else {
                vista->setFocus(Qt::OtherFocusReason);
                vista->setCurrentIndex(vista->model()->index(antes - 1, std::max(0, vista->currentIndex().column())));
                Procesa();
                Tecla(Qt::Key_Down);
            }
            if (vista->model()->rowCount() <= antes && !(o.porTeclado && vista->model()->rowCount() > 0)) {
                r.razon = QStringLiteral("la rejilla no abrió un renglón nuevo");
                return false;
            }
            fila = vista->model()->rowCount() - 1;
            if (o.porTeclado && vista->currentIndex().isValid())
                fila = vista->currentIndex().row();
            columna = -1;
            for (int c = 0; c < vista->model()->columnCount() && columna < 0; ++c)
                if ((vista->model()->flags(vista->model()->index(fila, c)) & Qt::ItemIsEditable) &&
                    !ColumnaOculta(*vista, c))
                    columna = c;
            if (columna < 0) {
                r.razon = QStringLiteral("el renglón nuevo no tiene celda que se teclee");
                return false;
            }
        }
        vista->setFocus(Qt::OtherFocusReason);
        vista->setCurrentIndex(vista->model()->index(fila, columna));
        Procesa();
        if (!(vista->editTriggers() & QAbstractItemView::AnyKeyPressed))
            vista->edit(vista->currentIndex());
    } else {
        Enfoca(w);
        if (auto* l = qobject_cast<QLineEdit*>(w))
            l->selectAll();
        else if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit())
            c->lineEdit()->selectAll();
        else if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
            s->selectAll();
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
            m->selectAll();
        else if (auto* t = qobject_cast<QTextEdit*>(w))
            t->selectAll();
        Procesa();
        if (QApplication::focusWidget() != w && !w->isAncestorOf(QApplication::focusWidget())) {
            r.razon = QStringLiteral("no toma el foco");
            return false;
        }
        caja = w;
    }
    if (!forma)
        return false;
    const QString antes = vista ? vista->currentIndex().data(Qt::DisplayRole).toString() : TextoDe(caja);
    // a date is typed over by its arrow key: its sections take no letters
    const bool fecha = qobject_cast<QDateTimeEdit*>(caja.data()) != nullptr;
    if (fecha)
        Tecla(Qt::Key_Up);
    else
        Escribe(QStringLiteral("7531"));
    if (!forma)
        return false;
    QWidget* foco = QApplication::focusWidget();
    if (vista) {
        const bool enCelda = foco && vista->viewport()->isAncestorOf(foco);
        r.valor = enCelda ? TextoDe(qobject_cast<QComboBox*>(foco) ? foco
                                    : qobject_cast<QComboBox*>(foco->parentWidget()) ? foco->parentWidget()
                                                                                      : foco)
                          : QString();
    } else {
        r.valor = TextoDe(caja);
    }
    if (Esencia(r.valor).isEmpty() || Esencia(r.valor) == Esencia(antes) ||
        (!fecha && !Esencia(r.valor).contains(QLatin1Char('7')))) {
        r.razon = "no toma lo tecleado (muestra \"" + r.valor + "\")";
        return false;
    }
    const QString buscado = Esencia(r.valor);
    // a date is written as the database writes it
    QStringList buscados{buscado};
    if (auto* f = qobject_cast<QDateTimeEdit*>(caja.data()))
        buscados << f->dateTime().toString(QStringLiteral("yyyyMMdd"));
    QPointer<QMdiSubWindow> marco = qobject_cast<QMdiSubWindow*>(forma->parentWidget());
    QPointer<QWidget> principal = programa && programa->principal ? programa->principal() : nullptr;
    Grabadora& g = LaGrabadora();
    g.escrituras.clear();
    g.commits = 0;
    g.grabando = true;
    LasRespuestas().activas = true;
    // a way pressed again while the window stays and the last press moved
    // something (the keys, a window shown), as a user presses it until the
    // window goes: three times at most
    const auto haz = [&]() {
    switch (via) {
    case Via::Esc: Tecla(Qt::Key_Escape); break;
    case Via::TeclaSalir: {
        const Orden o = OrdenSalir(*forma);
        if (!o.Hay() || (o.accion && o.accion->shortcut() == QKeySequence(Qt::Key_Escape))) {
            r.aplica = false;
            r.razon = o.Hay() ? QStringLiteral("su orden de salir es Esc") : QStringLiteral("no tiene orden de salir");
            break;
        }
        Usa(o);
        break;
    }
    case Via::Guarda: {
        const Orden o = OrdenGuardar(*forma);
        if (!o.Hay()) {
            r.aplica = false;
            r.razon = QStringLiteral("no tiene orden de guardar");
            break;
        }
        Usa(o);
        break;
    }
    case Via::CtrlF4:
        if (!marco) {
            r.aplica = false;
            r.razon = QStringLiteral("no está en un área de trabajo");
            break;
        }
        Tecla(Qt::Key_F4, Qt::ControlModifier);
        break;
    case Via::CierraMarco:
        if (!marco) {
            r.aplica = false;
            r.razon = QStringLiteral("no tiene marco de área de trabajo");
            break;
        }
        marco->close();
        break;
    case Via::CierraVentana: forma->close(); break;
    case Via::AltF4:
        if (forma->window() == forma.data()) {
            r.aplica = false;
            r.razon = QStringLiteral("ventana propia: Alt+F4 es el cierre de la ventana");
            break;
        }
        forma->window()->close();
        break;
    case Via::SalePrograma: {
        if (!principal || !principal->isAncestorOf(forma)) {
            r.aplica = false;
            r.razon = QStringLiteral("no está dentro de la ventana principal de un programa");
            break;
        }
        QAction* salir = nullptr;
        if (auto* m = qobject_cast<QMainWindow*>(principal.data()))
            for (QAction* a : m->menuBar()->actions())
                if (QString(a->text()).remove('&').compare(QLatin1String("Salir"), Qt::CaseInsensitive) == 0)
                    salir = a;
        if (salir)
            salir->trigger();
        else
            principal->close();
        break;
    }
    case Via::Desasigna:
        if (!programa || !programa->desasigna || !principal || !principal->isAncestorOf(forma)) {
            r.aplica = false;
            r.razon = QStringLiteral("su programa no desasigna usuarios");
            break;
        }
        programa->desasigna();
        break;
    }
    };
    // Esc once: a second one would be pressed over what the first undid
    const bool repite = via != Via::Guarda && via != Via::Desasigna && via != Via::Esc;
    for (int vez = 0; vez < 3; ++vez) {
        const QWidget* focoAntes = QApplication::focusWidget();
        const Respuestas& antes = LasRespuestas();
        const qsizetype dichos = antes.preguntas.size() + antes.avisos.size() + antes.dialogos.size();
        haz();
        Procesa();
        if (!r.aplica || !repite || !forma || !forma->isVisible() || (marco && !marco->isVisible()))
            break;
        const Respuestas& despues = LasRespuestas();
        if (QApplication::focusWidget() == focoAntes &&
            despues.preguntas.size() + despues.avisos.size() + despues.dialogos.size() == dichos)
            break;
    }
    QTest::qWait(10);
    LasRespuestas().activas = false;
    g.grabando = false;
    gUsuario = QStringLiteral("00");
    const Respuestas& resp = LasRespuestas();
    r.preguntas = resp.preguntas;
    r.enterSi = resp.enterPrimera;
    r.avisos = resp.avisos;
    // a value only in a statement's condition (a report's range filling
    // its work table) is not what the statement writes
    static const QRegularExpression donde(QStringLiteral("\\bwhere\\b"), QRegularExpression::CaseInsensitiveOption);
    for (const QString& e : g.escrituras)
        for (const QString& b : buscados)
            r.escrito = r.escrito || (b.size() > 1 && Esencia(e.section(donde, 0, 0)).contains(b));
    r.guardado = g.commits > 0 || r.escrito;
    if (!r.aplica)
        return true;
    r.abierta = forma && forma->isVisible() && (!marco || marco->isVisible()) &&
                (!principal || !principal->isAncestorOf(forma) || principal->isVisible());
    if (!r.abierta)
        return true;
    // what was typed, still there: the box, the cell's editor or its column
    if (caja) {
        r.retiene = Esencia(TextoDe(caja)).contains(buscado);
        if (!r.retiene)
            if (auto* fecha = qobject_cast<QDateTimeEdit*>(caja.data()))
                r.retiene = Esencia(fecha->text()) == buscado;
    } else if (vista) {
        QWidget* f = QApplication::focusWidget();
        if (f && vista->viewport()->isAncestorOf(f))
            r.retiene = Esencia(TextoDe(qobject_cast<QComboBox*>(f->parentWidget()) ? f->parentWidget() : f))
                            .contains(buscado);
        const QAbstractItemModel* m = vista->model();
        for (int f2 = 0; f2 < m->rowCount() && !r.retiene; ++f2)
            for (const int rol : {int(Qt::DisplayRole), int(Qt::EditRole)})
                r.retiene = r.retiene || Esencia(m->index(f2, columna).data(rol).toString()).contains(buscado);
    }
    return true;
}

void TRecorridoCierres::RecorreObjetivos(
    const QString& ventana, const QList<Objetivo>& objetivos, const QList<Via>& vias,
    const std::function<bool(const Objetivo&, Via, bool si, Intento&)>& intenta,
    const std::function<std::optional<bool>(const Objetivo&, QString&)>& esDato)
{
    for (const Objetivo& o : objetivos) {
        // what the window keeps nowhere is no data, and no way out loses it
        QString porQue;
        const std::optional<bool> dato = esDato(o, porQue);
        if (dato && !*dato) {
            noSonDatos_ << o.nombre + ": " + porQue;
            continue;
        }
        const auto esDatoUnaVez = [&]() { return dato; };
        bool alguna = false;
        for (const Via via : vias) {
            Intento si;
            if (!intenta(o, via, true, si)) {
                NoAlcanzada(o.nombre + " (" + NombreVia(via) + ")", si.razon);
                if (!alguna)
                    break;   // the box itself cannot be typed into
                continue;
            }
            alguna = true;
            if (!si.aplica) {
                if (!omitidas_.contains(ventana + ": " + NombreVia(via) + ": " + si.razon))
                    omitidas_ << ventana + ": " + NombreVia(via) + ": " + si.razon;
                continue;
            }
            ++probadas_;
            const QString donde = o.nombre + " \"" + si.valor + "\": " + NombreVia(via);
            // kept: the window open and what was typed still in its box or
            // cell. A value refused stays there as typed, with its message,
            // to be mended: a notice that names it and empties the box has
            // lost it as surely as a silent close (the next close goes)
            const auto sigue = [](const Intento& r) { return r.abierta && r.retiene; };
            const bool conserva = sigue(si);
            if (qEnvironmentVariableIsSet("CIERRES_TRAZA"))
                qWarning("cierres:   %s: abierta %d, conserva %d, preguntas [%s], avisos [%s]", qUtf8Printable(donde),
                         int(si.abierta), int(si.retiene), qUtf8Printable(si.preguntas.join(" / ")),
                         qUtf8Printable(si.avisos.join(" / ")));
            if (si.guardado && !conserva) {
                fallas_ << donde + " -> la grabación falló (la base no toma escrituras) y " +
                               (si.abierta ? "lo tecleado ya no está" : "la ventana se cerró sin lo tecleado");
                continue;
            }
            if (si.preguntas.isEmpty()) {
                if (conserva)
                    continue;
                if (si.abierta && via == Via::Esc && si.avisos.isEmpty())
                    continue;   // Esc's own undo of the box
                // Esc in a cell being typed is its editor's undo, whatever
                // follows it: the line grids give Esc the cancel of the
                // line's pending change (the change document's editor:
                // "Esc cancels the pending change of the line and closes
                // the window"), the user's own discard by key
                if (via == Via::Esc && (o.columna >= 0 || o.nuevo) && !si.guardado)
                    continue;
                const std::optional<bool> d = esDatoUnaVez();
                if (!d) {
                    NoAlcanzada(donde, "se pierde sin pregunta, y no se supo si la ventana lo guarda: " + porQue);
                    continue;
                }
                if (!*d) {
                    const QString linea = o.nombre + ": " + porQue;
                    if (!noSonDatos_.contains(linea))
                        noSonDatos_ << linea;
                    continue;
                }
                fallas_ << donde + " -> " +
                               (!si.abierta ? QStringLiteral("la ventana se cerró sin preguntar y lo tecleado se perdió")
                                : si.avisos.isEmpty()
                                    ? QStringLiteral("la ventana queda y lo tecleado se perdió sin decir nada")
                                    : "la ventana queda y lo tecleado ya no está en su caja (dijo: " +
                                          si.avisos.join(" / ") + ")");
                continue;
            }
            // a question: its other answer too
            Intento no;
            if (!intenta(o, via, false, no)) {
                NoAlcanzada(donde + " (respuesta No)", no.razon);
                continue;
            }
            const bool conservaNo = sigue(no);
            if (no.guardado && !conservaNo) {
                fallas_ << donde + " -> con No a \"" + si.preguntas.first() +
                               "\" la grabación falló y lo tecleado se perdió";
                continue;
            }
            if (!conserva && !conservaNo) {
                const std::optional<bool> d = esDatoUnaVez();
                if (d && !*d)
                    continue;
                fallas_ << donde + " -> las dos respuestas a \"" + si.preguntas.first() +
                               "\" pierden lo tecleado" + (si.avisos.isEmpty() ? QString() : " (dijo: " + si.avisos.join(" / ") + ")");
                continue;
            }
            if (si.enterSi && conserva != conservaNo && *si.enterSi != conserva)
                fallas_ << donde + " -> Enter contesta " + (*si.enterSi ? "Sí" : "No") + " a \"" +
                               si.preguntas.first() + "\", la respuesta que pierde lo tecleado";
        }
    }
}

namespace {

// CIERRES_SOLO: a pattern of the windows walked, to try one fault by hand
// (every window walked without it).
bool FueraDelPatron(const QString& ventana)
{
    static const QRegularExpression solo(qEnvironmentVariable("CIERRES_SOLO"));
    return qEnvironmentVariableIsSet("CIERRES_SOLO") && !solo.match(ventana).hasMatch();
}

} // namespace

void TRecorridoCierres::Recorre(const QString& ventana, const Programa& programa, const Abre& abre,
                                const Cierra& cierra)
{
    if (FueraDelPatron(ventana))
        return;
    if (qEnvironmentVariableIsSet("CIERRES_TRAZA"))
        qWarning("cierres: %s", qUtf8Printable(ventana));
    QList<Objetivo> objetivos, apagadas;
    {
        Guion guion(true);
        QPointer<QWidget> forma = abre();
        if (!forma) {
            NoAlcanzada(ventana, "no abrió ninguna ventana");
            cierra();
            return;
        }
        Procesa();
        ventanas_ << ventana;
        recorridas_ << Clave(*forma);
        objetivos = Objetivos(ventana, *forma, &apagadas);
        // a catalogue whose record never opened for typing is named
        if (dynamic_cast<TFrmCatalogo*>(forma.data()) &&
            std::none_of(objetivos.cbegin(), objetivos.cend(), [&forma](const Objetivo& o) {
                QWidget* w = Busca(*forma, o.ruta);
                return w && ConjuntoDeCaja(*forma, w);
            }))
            NoAlcanzada(ventana, QStringLiteral("ninguna caja de su registro se abrió para teclear"));
        Descarta(forma);
        cierra();
        Procesa();
    }
    // an empty grid gets its first row by a click as by the keyboard
    for (const Objetivo& o : objetivos) {
        if (!o.nuevo || !o.porTeclado)
            continue;
        int filas[2] = {0, 0};
        for (const bool clic : {false, true}) {
            Guion guion(true);
            QPointer<QWidget> forma = abre();
            if (!forma)
                break;
            Procesa();
            Activa(*forma);
            if (auto* vista = qobject_cast<QAbstractItemView*>(Busca(*forma, o.ruta))) {
                Muestra(vista);
                EntraRejilla(vista, clic);
                filas[clic] = vista->model()->rowCount();
            }
            Descarta(forma);
            cierra();
            Procesa();
        }
        if (filas[0] > 0 && filas[1] == 0)
            fallas_ << o.nombre + ": la rejilla vacía abre su primer renglón al entrar por el teclado y no con un "
                                  "clic";
    }
    const EnVentana enVentana = [&](const std::function<void(QWidget&)>& haz) {
        Guion guion(true);
        QPointer<QWidget> forma = abre();
        if (forma) {
            Procesa();
            haz(*forma);
        }
        Descarta(forma);
        cierra();
        Procesa();
    };
    // every box filled: for the boxes off as the window opens, and for a
    // save that refuses a box alone
    QList<Paso> llenado;
    bool llenadoHecho = false;
    if (!apagadas.isEmpty()) {
        Reintenta(apagadas, objetivos, enVentana, llenado);
        llenadoHecho = true;
    }
    const QList<Via> vias{Via::Esc,        Via::TeclaSalir,   Via::Guarda, Via::CtrlF4,       Via::CierraMarco,
                          Via::CierraVentana, Via::AltF4, Via::SalePrograma, Via::Desasigna};
    const auto intenta = [&](const Objetivo& o, Via via, bool si, Intento& r) {
        Guion guion(si);
        QPointer<QWidget> forma = abre();
        bool ok = false;
        if (!forma) {
            r.razon = QStringLiteral("no abrió");
        } else {
            Procesa();
            ok = Prueba(*forma, &programa, o, via, r);
        }
        Descarta(forma);
        cierra();
        Procesa();
        return ok;
    };
    // the window's own save, with the value typed and not left
    const auto juzga = [&](const Objetivo& o, QString& porQue) -> std::optional<bool> {
        Intento r;
        Guion guion(true);
        QPointer<QWidget> forma = abre();
        std::optional<bool> d;
        if (forma) {
            Procesa();
            if (!OrdenGuardar(*forma).Hay()) {
                porQue = QStringLiteral("la ventana no tiene orden de guardar");
                d = false;
            } else if (!Prueba(*forma, &programa, o, Via::Guarda, r)) {
                porQue = r.razon;
            } else if (r.escrito) {
                porQue = QStringLiteral("su orden de guardar lo escribe");
                d = true;
            } else if (r.avisos.isEmpty() && LaGrabadora().escrituras.isEmpty()) {
                porQue = QStringLiteral("su orden de guardar no escribe nada con él");
                d = false;
            } else {
                porQue = LaGrabadora().escrituras.isEmpty()
                             ? "su orden de guardar se rehusó: " + r.avisos.join(" / ")
                             : QStringLiteral("su orden de guardar escribe otra cosa");
                if (!LaGrabadora().escrituras.isEmpty())
                    d = false;
            }
        }
        Descarta(forma);
        cierra();
        Procesa();
        return d;
    };
    const auto esDato = [&](const Objetivo& o, QString& porQue) -> std::optional<bool> {
        if (o.enTabla) {
            porQue = QStringLiteral("su conjunto se escribe en una tabla");
            return true;
        }
        std::optional<bool> d = juzga(o, porQue);
        if (d || !porQue.startsWith(QStringLiteral("su orden de guardar se rehusó")))
            return d;
        // refused with that box alone: again with every other box filled
        if (!llenadoHecho) {
            QList<Objetivo> ninguno;
            Reintenta({}, ninguno, enVentana, llenado);
            llenadoHecho = true;
        }
        Objetivo lleno = o;
        lleno.antes.clear();
        for (const Paso& p : llenado)
            if (p.ruta != o.ruta)
                lleno.antes << p;
        if (lleno.antes.isEmpty())
            return d;
        const QString solo = porQue;
        d = juzga(lleno, porQue);
        porQue = solo + "; con las demás cajas llenas: " + porQue;
        return d;
    };
    RecorreObjetivos(ventana, objetivos, vias, intenta, esDato);
}

void TRecorridoCierres::RecorreDialogo(const QString& nombre, const Abre& abre, const Dispara& dispara,
                                       const Cierra& cierra)
{
    if (FueraDelPatron(nombre))
        return;
    if (qEnvironmentVariableIsSet("CIERRES_TRAZA"))
        qWarning("cierres: %s", qUtf8Printable(nombre));
    QList<Objetivo> objetivos, apagadas;
    QString clase;
    {
        Guion guion(true);
        bool visto = false, disparado = false;
        guion.Script().Clear();
        for (int i = 0; i < 8; ++i)
            guion.Script().Modal([&](QDialog& d) {
                const int respuesta = Guion::Responde(d);
                if (!disparado || visto || respuesta != 0)
                    return respuesta;
                visto = true;
                clase = QString::fromLatin1(d.metaObject()->className());
                Procesa();
                Llena(d);
                objetivos = Objetivos(nombre + " " + clase, d, &apagadas);
                return 0;
            });
        QPointer<QWidget> forma = abre();
        if (!forma) {
            NoAlcanzada(nombre, "no abrió ninguna ventana");
            cierra();
            return;
        }
        Procesa();
        disparado = true;
        const QString sinEfecto = dispara();
        Procesa();
        cierra();
        Procesa();
        if (!visto) {
            NoAlcanzada(nombre, sinEfecto.isEmpty() ? QStringLiteral("no abre un diálogo") : sinEfecto);
            return;
        }
    }
    const QString ventana = nombre + " " + clase;
    ventanas_ << ventana;
    recorridas_ << clase;
    const auto enDialogo = [&](bool si, const std::function<void(QDialog&)>& haz) {
        Guion guion(si);
        bool hecho = false, disparado = false;
        guion.Script().Clear();
        for (int i = 0; i < 16; ++i)
            guion.Script().Modal([&](QDialog& d) {
                const int respuesta = Guion::Responde(d);
                if (!disparado || hecho || respuesta != 0)
                    return respuesta;
                hecho = true;
                Procesa();
                Llena(d);
                haz(d);
                // what the way left up goes without its own close
                if (d.isVisible()) {
                    Descarta(&d);
                    d.hide();
                }
                return ui::testing::DialogResult;
            });
        if (QPointer<QWidget> forma = abre()) {
            Procesa();
            disparado = true;
            dispara();
            Procesa();
        }
        cierra();
        Procesa();
        return hecho;
    };
    const QList<Via> vias{Via::Esc, Via::TeclaSalir, Via::Guarda, Via::CtrlF4, Via::CierraMarco,
                          Via::CierraVentana, Via::AltF4, Via::SalePrograma, Via::Desasigna};
    for (const Via v : {Via::CtrlF4, Via::CierraMarco})
        omitidas_ << ventana + ": " + NombreVia(v) + ": un diálogo no está en un área de trabajo";
    omitidas_ << ventana + ": " + NombreVia(Via::AltF4) + ": ventana propia, Alt+F4 es el cierre de la ventana";
    for (const Via v : {Via::SalePrograma, Via::Desasigna})
        omitidas_ << ventana + ": " + NombreVia(v) +
                         ": un diálogo modal retiene las teclas y los clics; el menú del programa no se alcanza";
    const QList<Via> propias{Via::Esc, Via::TeclaSalir, Via::Guarda, Via::CierraVentana};
    Q_UNUSED(vias);
    const auto intenta = [&](const Objetivo& o, Via via, bool si, Intento& r) {
        bool ok = false;
        r.razon = QStringLiteral("no abrió su diálogo otra vez");
        enDialogo(si, [&](QDialog& d) { ok = Prueba(d, nullptr, o, via, r); });
        return ok;
    };
    const EnVentana enVentana = [&](const std::function<void(QWidget&)>& haz) {
        enDialogo(true, [&](QDialog& d) { haz(d); });
    };
    QList<Paso> llenado;
    bool llenadoHecho = false;
    if (!apagadas.isEmpty()) {
        Reintenta(apagadas, objetivos, enVentana, llenado);
        llenadoHecho = true;
    }
    const auto juzga = [&](const Objetivo& o, QString& porQue) -> std::optional<bool> {
        std::optional<bool> d;
        enDialogo(true, [&](QDialog& dialogo) {
            Intento r;
            if (!OrdenGuardar(dialogo).Hay()) {
                porQue = QStringLiteral("el diálogo no tiene orden de guardar");
                d = false;
            } else if (!Prueba(dialogo, nullptr, o, Via::Guarda, r)) {
                porQue = r.razon;
            } else if (r.escrito) {
                porQue = QStringLiteral("su orden de guardar lo escribe");
                d = true;
            } else if (LaGrabadora().escrituras.isEmpty() && r.avisos.isEmpty()) {
                porQue = QStringLiteral("su orden de guardar no escribe nada con él");
                d = false;
            } else if (!LaGrabadora().escrituras.isEmpty()) {
                porQue = QStringLiteral("su orden de guardar escribe otra cosa");
                d = false;
            } else {
                porQue = "su orden de guardar se rehusó: " + r.avisos.join(" / ");
            }
        });
        return d;
    };
    const auto esDato = [&](const Objetivo& o, QString& porQue) -> std::optional<bool> {
        if (o.enTabla) {
            porQue = QStringLiteral("su conjunto se escribe en una tabla");
            return true;
        }
        std::optional<bool> d = juzga(o, porQue);
        if (d || !porQue.startsWith(QStringLiteral("su orden de guardar se rehusó")))
            return d;
        // refused with that box alone: again with every other box filled
        if (!llenadoHecho) {
            QList<Objetivo> ninguno;
            Reintenta({}, ninguno, enVentana, llenado);
            llenadoHecho = true;
        }
        Objetivo lleno = o;
        lleno.antes.clear();
        for (const Paso& p : llenado)
            if (p.ruta != o.ruta)
                lleno.antes << p;
        if (lleno.antes.isEmpty())
            return d;
        const QString solo = porQue;
        d = juzga(lleno, porQue);
        porQue = solo + "; con las demás cajas llenas: " + porQue;
        return d;
    };
    RecorreObjetivos(ventana, objetivos, propias, intenta, esDato);
}

void TRecorridoCierres::RecorreComandos(const QString& ventana, const Programa& programa, const Abre& abre,
                                        const Cierra& cierra, int hondo)
{
    if (FueraDelPatron(ventana))
        return;
    // the commands with a key: as the window opens, and those its grids
    // enable while they hold the keys
    struct Comando {
        QString orden;
        QString rejilla;   // the grid that holds the keys ("" none)
    };
    QList<Comando> comandos;
    {
        Guion guion(true);
        QPointer<QWidget> forma = abre();
        if (!forma) {
            cierra();
            return;
        }
        Procesa();
        QStringList vistos;
        const auto toma = [&](const QString& rejilla) {
            for (QAction* a : Acciones(*forma))
                if (!a->shortcut().isEmpty() && a->isEnabled() && !a->objectName().isEmpty() &&
                    !vistos.contains(a->objectName())) {
                    vistos << a->objectName();
                    comandos << Comando{a->objectName(), rejilla};
                }
        };
        toma({});
        QStringList rejillas;
        for (QAbstractItemView* v : forma->findChildren<QAbstractItemView*>())
            if (v->model() && v->model()->rowCount() > 0 && v->focusPolicy() != Qt::NoFocus)
                rejillas << Ruta(v, forma);
        for (const QString& r : rejillas) {
            if (!forma)
                break;
            EnRejilla(*forma, r);
            if (forma)
                toma(r);
        }
        Descarta(forma);
        cierra();
        Procesa();
    }
    for (const Comando& c : comandos) {
        const QString nombre = ventana + " " + c.orden;
        // the command, with the keys where it takes them
        const auto dispara = [c](QWidget& forma) -> QString {
            if (!c.rejilla.isEmpty())
                EnRejilla(forma, c.rejilla);
            for (QAction* a : Acciones(forma))
                if (a->objectName() == c.orden) {
                    if (!a->isEnabled())
                        return QStringLiteral("la orden no está habilitada");
                    a->trigger();
                    return {};
                }
            return QStringLiteral("la ventana no tiene la orden");
        };
        // what it opens: a window of the work area, or a modal dialog
        QString clave;
        bool dialogo = false, mdi = false;
        {
            Guion guion(true);
            guion.Script().Clear();
            bool disparado = false;
            for (int i = 0; i < 8; ++i)
                guion.Script().Modal([&](QDialog& d) {
                    const int respuesta = Guion::Responde(d);
                    if (disparado && !dialogo && !mdi && respuesta == 0) {
                        dialogo = true;
                        clave = Clave(d);
                    }
                    return respuesta;
                });
            QPointer<QWidget> forma = abre();
            if (!forma)
                continue;
            Procesa();
            QMdiArea* area = AreaDe(forma);
            const QList<QMdiSubWindow*> antes = area ? area->subWindowList() : QList<QMdiSubWindow*>();
            disparado = true;
            dispara(*forma);
            Procesa();
            if (area && !dialogo)
                for (QMdiSubWindow* s : area->subWindowList())
                    if (!antes.contains(s) && s->widget()) {
                        mdi = true;
                        clave = Clave(*s->widget());
                    }
            if (forma)
                Descarta(forma);
            cierra();
            Procesa();
        }
        if ((!dialogo && !mdi) || recorridas_.contains(clave))
            continue;
        recorridas_ << clave;
        if (dialogo) {
            QPointer<QWidget> sobre;
            RecorreDialogo(
                nombre,
                [abre, &sobre]() -> QWidget* {
                    sobre = abre();
                    return sobre.data();
                },
                [dispara, &sobre]() -> QString {
                    return sobre ? dispara(*sobre) : QStringLiteral("la ventana no abrió");
                },
                cierra);
            continue;
        }
        const Abre abreOtra = [abre, dispara]() -> QWidget* {
            QWidget* forma = abre();
            if (!forma)
                return nullptr;
            Procesa();
            QMdiArea* area = AreaDe(forma);
            const QList<QMdiSubWindow*> antes = area ? area->subWindowList() : QList<QMdiSubWindow*>();
            dispara(*forma);
            Procesa();
            if (area)
                for (QMdiSubWindow* s : area->subWindowList())
                    if (!antes.contains(s) && s->widget())
                        return s->widget();
            return nullptr;
        };
        const QString otra = nombre + " " + clave.section(QLatin1Char(' '), 0, 0);
        Recorre(otra, programa, abreOtra, cierra);
        if (hondo > 1)
            RecorreComandos(otra, programa, abreOtra, cierra, hondo - 1);
    }
}

void CierraSinPreguntar(QWidget* ventana)
{
    if (!ventana)
        return;
    QPointer<QWidget> w(ventana);
    {
        ui::testing::Script script;
        for (int i = 0; i < 8; ++i)
            script.Modal([](QDialog& d) {
                const QString clase = QString::fromLatin1(d.metaObject()->className());
                if (clase == QLatin1String("TFrmIdentificacion"))
                    return 1;
                const QString boton = NormalizaBoton(ui::testing::EnterButtonText(d));
                return boton == QLatin1String("si") || boton == QLatin1String("no") ? 7 : 0;
            });
        Descarta(w);
        if (w) {
            QWidget* cierra = qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w.data();
            cierra->close();
            Procesa();
        }
        script.Clear();
    }
    if (w) {
        Descarta(w);
        QWidget* borra = qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w.data();
        delete borra;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Procesa();
}

void CierraSinPreguntar(QMdiArea& area)
{
    // a window closed may take others with it (a browser's editor)
    QList<QPointer<QMdiSubWindow>> marcos;
    for (QMdiSubWindow* s : area.subWindowList())
        marcos << s;
    for (const QPointer<QMdiSubWindow>& s : marcos)
        if (s)
            CierraSinPreguntar(s->widget() ? s->widget() : s.data());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Procesa();
}

QString TRecorridoCierres::Informe() const
{
    QString t = QStringLiteral("Ventanas recorridas: %1; salidas probadas: %2\n").arg(ventanas_.size()).arg(probadas_);
    t += QStringLiteral("No son datos (%1):\n  ").arg(noSonDatos_.size()) + noSonDatos_.join("\n  ") + "\n";
    t += QStringLiteral("Salidas que el programa no tiene (%1):\n  ").arg(omitidas_.size()) +
         omitidas_.join("\n  ") + "\n";
    t += QStringLiteral("No alcanzadas (%1):\n  ").arg(noAlcanzadas_.size()) + noAlcanzadas_.join("\n  ");
    return t;
}

} // namespace cierres
