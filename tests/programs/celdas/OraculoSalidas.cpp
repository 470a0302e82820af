#include "programs/celdas/OraculoSalidas.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include "backoffice/base/ObjCatalogo.h"
#include "platform/data/Connection.h"
#include "platform/data/FaultInjection.h"
#include "platform/ui/DialogScript.h"

namespace oraculo {

namespace {

const QString kRehusada = QStringLiteral("oraculo: nada se escribe");

// Writes are recorded while a try runs; at any time a write outside a
// transaction is refused and a commit rolls back, so the data stay as they
// were.
struct Grabadora {
    bool grabando = false;
    QStringList escrituras;
};
Grabadora& LaGrabadora()
{
    static Grabadora g;
    return g;
}

bool EsEscritura(const QString& sql)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(?:set\\s+dateformat\\s+\\w+\\s+)?(insert|update|delete|replace)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

QString Normaliza(QString sql)
{
    static const QRegularExpression fecha(
        QStringLiteral("'\\d{4}[/-]\\d{2}[/-]\\d{2}(?:[ T]\\d{2}:\\d{2}(?::\\d{2})?(?:\\.\\d+)?)?'"));
    sql.replace(fecha, QStringLiteral("<fecha>"));
    return sql.simplified();
}

QString NombreDe(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// A widget's place under its window: each step its class, name and index
// among the children of that class and name, so that the same widget is
// found again in the window made anew.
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
    for (QWidget* x = w; x; x = x->parentWidget()) {
        if (auto* pila = qobject_cast<QStackedWidget*>(x->parentWidget())) {
            if (auto* pestanas = qobject_cast<QTabWidget*>(pila->parentWidget())) {
                const int i = pestanas->indexOf(x);
                if (i >= 0 && pestanas->isTabEnabled(i))
                    pestanas->setCurrentIndex(i);
            }
        }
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

// A box one types into: a line (a combo's or a spin box's is the box's own),
// an editable combo, a spin or date box.
bool EsCaja(const QWidget* w)
{
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->isEditable();
    if (qobject_cast<const QAbstractSpinBox*>(w))
        return true;
    if (qobject_cast<const QLineEdit*>(w))
        return !qobject_cast<const QComboBox*>(w->parentWidget()) &&
               !qobject_cast<const QAbstractSpinBox*>(w->parentWidget());
    return false;
}

// The order a click tries the controls in: 0 another box one types into, 1 a
// memo, 2 a grid or list; -1 what a click does not leave a box for (a
// button acts, a closed list opens, a control that takes no focus).
int RangoDeClic(const QWidget* w)
{
    if (qobject_cast<const QAbstractButton*>(w))
        return -1;
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->isEditable() && (w->focusPolicy() & Qt::ClickFocus) ? 0 : -1;
    if (EsCaja(w))
        return (w->focusPolicy() & Qt::ClickFocus) ? 0 : -1;
    if (qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w))
        return (w->focusPolicy() & Qt::ClickFocus) ? 1 : -1;
    if (qobject_cast<const QAbstractItemView*>(w))
        return (w->focusPolicy() & Qt::ClickFocus) ? 2 : -1;
    return -1;
}

bool SoloLectura(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLineEdit*>(w))
        return l->isReadOnly();
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(w))
        return s->isReadOnly();
    return false;
}

// The command that stores what the window holds: the first with a key
// whose caption says it saves, accepts or totals (a payment's total posts
// the sale).
QAction* Guarda(QWidget& forma)
{
    static const QRegularExpression re(QStringLiteral("\\b(guardar|aceptar|grabar|totaliza)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    QList<QAction*> acciones = forma.actions();
    for (QAction* a : forma.findChildren<QAction*>())
        if (!acciones.contains(a))
            acciones << a;
    QAction* apagada = nullptr;
    for (QAction* a : acciones) {
        if (a->shortcut().isEmpty() || !re.match(QString(a->text()).remove('&')).hasMatch())
            continue;
        if (a->isEnabled())
            return a;
        if (!apagada)
            apagada = a;
    }
    return apagada;
}

// A dialog's default button (Enter in a box presses it), or else its button
// whose caption says it accepts or chooses: what a dialog without a save
// key takes what it holds by.
QPushButton* BotonPorOmision(QWidget& forma)
{
    if (!qobject_cast<QDialog*>(&forma))
        return nullptr;
    for (QPushButton* b : forma.findChildren<QPushButton*>())
        if (b->isDefault() && b->isEnabled() && b->isVisibleTo(&forma))
            return b;
    static const QRegularExpression re(QStringLiteral("\\b(guardar|aceptar|grabar|selecciona)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    for (QPushButton* b : forma.findChildren<QPushButton*>())
        if (b->isEnabled() && b->isVisibleTo(&forma) && re.match(QString(b->text()).remove('&')).hasMatch())
            return b;
    return nullptr;
}

// What the window offers a new record by: a catalogue form starts one.
void Prepara(QWidget& forma)
{
    if (auto* c = dynamic_cast<TFrmCatalogo*>(&forma)) {
        QAction* nuevo = c->Accion(QStringLiteral("Nuevo"));
        if (nuevo && nuevo->isEnabled() && nuevo->isVisible())
            c->sMnNuevoClick();
        QApplication::processEvents();
    }
}

void Tecla(int tecla, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QWidget* w = QApplication::focusWidget();
    if (w)
        QTest::keyClick(w, Qt::Key(tecla), m);
    QApplication::processEvents();
}

void Escribe(const QString& texto)
{
    for (const QChar c : texto)
        if (QWidget* w = QApplication::focusWidget())
            QTest::keyClicks(w, QString(c));
    QApplication::processEvents();
}

bool Activa(QWidget& forma)
{
    QWidget* ventana = forma.window();
    ventana->activateWindow();
    QApplication::setActiveWindow(ventana);
    return QTest::qWaitForWindowActive(ventana, 500);
}

} // namespace

QString NombreSalida(Salida s)
{
    switch (s) {
    case Salida::Enter: return QStringLiteral("Enter");
    case Salida::Tab: return QStringLiteral("Tab");
    case Salida::Clic: return QStringLiteral("clic en otro control");
    case Salida::SinSalir: return QStringLiteral("sin salir");
    }
    return {};
}

QString Resultado::Texto() const
{
    return "dialogos [" + dialogos.join(" / ") + "] escrituras [" + escrituras.join(" / ") + "]";
}

struct TRecorrido::Objetivo {
    QString ruta;       // the box, or the grid
    QString nombre;     // as the report names it
    int fila = -1;      // a grid's cell
    int columna = -1;
    QString otro;       // what a click leaves it for (a widget, or "" for the grid's other cell)
    int filaOtra = -1, columnaOtra = -1;
};

TRecorrido::TRecorrido()
{
    reportePrevio_ = ui::testing::SetFailureReporter([](const QString&) {});
    RehusaEscrituras();
}

void TRecorrido::Siembra(const std::function<void()>& siembra)
{
    data::SetStatementFault({});
    data::SetCommitFault({});
    siembra();
    RehusaEscrituras();
}

void TRecorrido::RehusaEscrituras()
{
    data::SetStatementFault([](data::Connection& c, const QString& sql) -> QString {
        if (!EsEscritura(sql))
            return {};
        Grabadora& g = LaGrabadora();
        if (g.grabando)
            g.escrituras << Normaliza(sql);
        return c.InTransaction() ? QString() : kRehusada;
    });
    data::SetCommitFault([](data::Connection&) { return kRehusada; });
}

TRecorrido::~TRecorrido()
{
    data::SetStatementFault({});
    data::SetCommitFault({});
    ui::testing::SetFailureReporter(reportePrevio_);
}

void TRecorrido::NoAlcanzada(const QString& que, const QString& razon)
{
    noAlcanzadas_ << que + ": " + razon;
}

QList<TRecorrido::Objetivo> TRecorrido::Objetivos(const QString& ventana, QWidget& forma)
{
    QList<Objetivo> r;
    // what a click may leave a box for: any control that takes the focus by
    // a click and does no command by it (no button), other boxes first
    QList<QWidget*> clicables;
    for (int rango = 0; rango < 3; ++rango)
        for (QWidget* w : forma.findChildren<QWidget*>())
            if (!DentroDeVista(w, &forma) && RangoDeClic(w) == rango)
                clicables << w;
    for (QWidget* w : forma.findChildren<QWidget*>()) {
        if (DentroDeVista(w, &forma))
            continue;
        const QString nombre = ventana + " " + NombreDe(w);
        if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) {
            if (!SoloLectura(w) && w->isEnabled())
                NoAlcanzada(nombre, "memo: Enter y Tab escriben en ella");
            continue;
        }
        if (EsCaja(w)) {
            Muestra(w);
            if (!w->isVisible()) {
                NoAlcanzada(nombre, "no se muestra");
                continue;
            }
            if (!w->isEnabled() || SoloLectura(w) || !(w->focusPolicy() & Qt::TabFocus))
                continue;   // not a box that takes typing
            Objetivo o;
            o.ruta = Ruta(w, &forma);
            o.nombre = nombre;
            for (QWidget* c : clicables)
                if (c != w && !w->isAncestorOf(c) && !c->isAncestorOf(w) && c->isVisibleTo(&forma) &&
                    c->isEnabled() && !SoloLectura(c)) {
                    o.otro = Ruta(c, &forma);
                    break;
                }
            r << o;
            continue;
        }
        auto* vista = qobject_cast<QAbstractItemView*>(w);
        if (!vista || !vista->model())
            continue;
        if (vista->editTriggers() == QAbstractItemView::NoEditTriggers)
            continue;
        const QAbstractItemModel* m = vista->model();
        if (m->rowCount() == 0) {
            NoAlcanzada(nombre, "rejilla sin renglones donde teclear al abrirse");
            continue;
        }
        // every row's cell: each row stands for its own record (a tender,
        // a line), with its own checks; the first row of every column, then
        // the rows after it, up to a number of cells for the grid
        constexpr int kCeldasPorRejilla = 24;
        // (a grid whose editable columns follow its current row says which
        // as each row is made current)
        QList<QList<int>> filas(m->columnCount());   // each column's editable rows
        const QModelIndex actual = vista->currentIndex();
        for (int f = 0; f < m->rowCount(); ++f) {
            if (f < 50 && m->columnCount() > 0 && vista->selectionModel()) {
                vista->setCurrentIndex(m->index(f, actual.isValid() ? actual.column() : 0));
                QApplication::processEvents();
            }
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->flags(m->index(f, c)) & Qt::ItemIsEditable)
                    filas[c] << f;
        }
        if (actual.isValid() && vista->model() == m) {
            vista->setCurrentIndex(actual);
            QApplication::processEvents();
        }
        int celdas = 0, sinProbar = 0;
        for (int paso = 0;; ++paso) {
            bool quedan = false;
            for (int c = 0; c < m->columnCount(); ++c) {
                if (paso >= filas[c].size())
                    continue;
                quedan = true;
                if (paso > 0 && celdas >= kCeldasPorRejilla) {
                    ++sinProbar;
                    continue;
                }
                const int f = filas[c][paso];
                Objetivo o;
                o.ruta = Ruta(w, &forma);
                o.nombre = nombre + " [" + m->headerData(c, Qt::Horizontal).toString() + "]" +
                           (f > 0 ? " renglón " + QString::number(f + 1) : QString());
                o.fila = f;
                o.columna = c;
                if (m->rowCount() > 1) {
                    o.filaOtra = f == 0 ? 1 : 0;
                    o.columnaOtra = c;
                } else if (m->columnCount() > 1) {
                    o.filaOtra = f;
                    o.columnaOtra = c == 0 ? 1 : 0;
                }
                r << o;
                ++celdas;
            }
            if (!quedan)
                break;
        }
        if (sinProbar > 0)
            NoAlcanzada(nombre, QStringLiteral("%1 celdas de renglones después del primero sin probar: se prueban "
                                               "hasta %2 por rejilla, el primer renglón de cada columna siempre")
                                    .arg(sinProbar)
                                    .arg(kCeldasPorRejilla));
    }
    return r;
}

bool TRecorrido::Prueba(const QString& ventana, const Abre& abre, const Cierra& cierra, const Objetivo& o,
                        const QString& valor, Salida salida, Resultado& r, QString& razon)
{
    Q_UNUSED(ventana);
    ui::testing::Script script;
    QPointer<QWidget> forma = abre();
    if (!forma) {
        razon = QStringLiteral("no abrió");
        cierra();
        return false;
    }
    QApplication::processEvents();
    Prepara(*forma);
    const bool ok = PruebaEn(*forma, script, o, valor, salida, r, razon);
    cierra();
    QApplication::processEvents();
    return ok;
}

bool TRecorrido::PruebaEn(QWidget& ventana, ui::testing::Script& script, const Objetivo& o, const QString& valor,
                          Salida salida, Resultado& r, QString& razon)
{
    QPointer<QWidget> forma = &ventana;
    Activa(*forma);
    QWidget* w = Busca(*forma, o.ruta);
    bool ok = w != nullptr;
    if (!ok)
        razon = QStringLiteral("no se halla de nuevo");
    auto* vista = qobject_cast<QAbstractItemView*>(w);
    const QPointer<QWidget> caja = w;
    if (ok) {
        Muestra(w);
        // a right asked to come into the box is granted: the user who got
        // in is the one who types
        entrando_ = true;
        if (vista) {
            vista->setFocus(Qt::OtherFocusReason);
            vista->setCurrentIndex(vista->model()->index(o.fila, o.columna));
        } else {
            w->setFocus(Qt::TabFocusReason);
            if (auto* l = qobject_cast<QLineEdit*>(w))
                l->selectAll();
            else if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit())
                c->lineEdit()->selectAll();
            else if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
                s->selectAll();
        }
        QApplication::processEvents();
        // the key's window gone, the focus it had is back where the window
        // left it: the box the user got into
        if (!vista && concedidas_ > 0 && QApplication::focusWidget() != w && !w->isAncestorOf(QApplication::focusWidget())) {
            Activa(*forma);
            w->setFocus(Qt::OtherFocusReason);
            if (auto* l = qobject_cast<QLineEdit*>(w))
                l->selectAll();
            QApplication::processEvents();
        }
        entrando_ = false;
        concedidas_ = 0;
        ok = QApplication::focusWidget() && (QApplication::focusWidget() == w || w->isAncestorOf(QApplication::focusWidget()));
        if (!ok)
            razon = QStringLiteral("no toma el foco");
    }
    QAction* guarda = forma ? Guarda(*forma) : nullptr;
    if (ok) {
        const int desde = int(script.Records().size());
        Grabadora& g = LaGrabadora();
        g.escrituras.clear();
        g.grabando = true;
        if (vista && !(vista->editTriggers() & QAbstractItemView::AnyKeyPressed))
            vista->edit(vista->currentIndex());
        Escribe(valor);
        const int tecleado = int(script.Records().size());
        switch (salida) {
        case Salida::Enter: Tecla(Qt::Key_Return); break;
        case Salida::Tab: Tecla(Qt::Key_Tab); break;
        case Salida::Clic: {
            QWidget* donde = nullptr;
            QPoint punto;
            if (vista && o.filaOtra >= 0) {
                donde = vista->viewport();
                punto = vista->visualRect(vista->model()->index(o.filaOtra, o.columnaOtra)).center();
            } else if (!vista && !o.otro.isEmpty()) {
                donde = Busca(*forma, o.otro);
                // a box's text part (not a combo's arrow), a grid's cells
                if (auto* c = qobject_cast<QComboBox*>(donde); c && c->lineEdit())
                    donde = c->lineEdit();
                else if (auto* v = qobject_cast<QAbstractItemView*>(donde))
                    donde = v->viewport();
                else if (auto* sp = qobject_cast<QAbstractSpinBox*>(donde))
                    donde = sp->findChild<QLineEdit*>();
                else if (auto* m = qobject_cast<QAbstractScrollArea*>(donde))
                    donde = m->viewport();
                if (donde)
                    punto = donde->rect().center();
            }
            if (donde)
                QTest::mouseClick(donde, Qt::LeftButton, {}, punto);
            QApplication::processEvents();
            break;
        }
        case Salida::SinSalir: break;
        }
        // a refusal told as the box was left, the focus back in it to be
        // corrected, ends the try: the save pressed after it would judge
        // what the refusal put back in the box, which is another try
        bool rehusada = false;
        if (!vista && caja && int(script.Records().size()) > tecleado && QApplication::focusWidget() &&
            (QApplication::focusWidget() == caja || caja->isAncestorOf(QApplication::focusWidget()))) {
            const ui::testing::Record& ultimo = script.Records().last();
            rehusada = ultimo.kind == ui::testing::Kind::Message ||
                       (ultimo.kind == ui::testing::Kind::Modal && ultimo.className == QLatin1String("TFrmAviso"));
        }
        if (rehusada) {
        } else if (forma && guarda && QApplication::focusWidget()) {
            const QKeyCombination k = guarda->shortcut()[0];
            Tecla(k.key(), k.keyboardModifiers());
        } else if (QPushButton* b = forma && !guarda && forma->isVisible() &&
                                            (salida != Salida::Enter || int(script.Records().size()) == desde)
                                        ? BotonPorOmision(*forma)
                                        : nullptr;
                   b && b->isVisible() && QApplication::focusWidget()) {
            // Enter in a dialog's box is its default button already, unless
            // it only went on to the next box (nothing said, the dialog
            // still up): then it is accepted as by the other ways
            QTest::mouseClick(b, Qt::LeftButton);
            QApplication::processEvents();
        }
        QTest::qWait(10);
        g.grabando = false;
        r.escrituras = g.escrituras;
        for (const ui::testing::Record& d : script.Records().mid(desde)) {
            const QString clase = d.kind == ui::testing::Kind::Modal ? d.className
                                  : d.kind == ui::testing::Kind::Ask ? QStringLiteral("pregunta")
                                  : d.kind == ui::testing::Kind::Input ? QStringLiteral("captura")
                                                                       : QStringLiteral("aviso");
            // a refusal (or a right) told again by the save that follows
            // is the same outcome as told once
            const QString dicho = clase + ": " + d.text.simplified();
            if (r.dialogos.isEmpty() || r.dialogos.last() != dicho)
                r.dialogos << dicho;
        }
    }
    return ok;
}

namespace {
// A notice or a question a command shows before (or instead of) its dialog.
bool EsAvisoOPregunta(const QDialog& d)
{
    const QString c = QString::fromLatin1(d.metaObject()->className());
    return c == QLatin1String("TFrmAviso") || c == QLatin1String("TFrmPreguntaSN");
}
// A key asked for a right the command needs before its dialog: granted, so
// that the dialog behind it is walked.
bool EsIdentificacion(const QDialog& d)
{
    return QString::fromLatin1(d.metaObject()->className()) == QLatin1String("TFrmIdentificacion");
}
} // namespace

bool TRecorrido::RecorreDialogo(const QString& nombre, const Abre& abre, const Dispara& dispara, const Cierra& cierra,
                                const QString& grupo)
{
    // the dialog is modal: it is walked from inside, while it is up, and
    // closed after each look or try
    QList<Objetivo> objetivos;
    QString clase;
    bool conGuardar = false;
    {
        ui::testing::Script script;
        bool visto = false, disparado = false;
        for (int i = 0; i < 6; ++i)
            script.Modal([&](QDialog& d) {
                // what the window asks as it opens is not the command's
                if (!disparado || visto || EsAvisoOPregunta(d))
                    return 0;
                if (EsIdentificacion(d))
                    return 1;
                visto = true;
                clase = QString::fromLatin1(d.metaObject()->className());
                QApplication::processEvents();
                objetivos = Objetivos(nombre + " " + clase, d);
                conGuardar = Guarda(d) != nullptr || BotonPorOmision(d) != nullptr;
                return 0;
            });
        QPointer<QWidget> forma = abre();
        if (!forma) {
            NoAlcanzada(nombre, "no abrió ninguna ventana");
            cierra();
            return false;
        }
        QApplication::processEvents();
        const int antes = int(script.Records().size());
        disparado = true;
        const QString sinEfecto = dispara();
        QApplication::processEvents();
        cierra();
        QApplication::processEvents();
        if (!visto && !grupo.isEmpty())
            return false;
        if (!visto) {
            // why it did nothing, what it said instead, or what the window
            // said as it opened
            const QList<ui::testing::Record> dichos = script.Records();
            NoAlcanzada(nombre, !sinEfecto.isEmpty() ? sinEfecto
                                : dichos.size() > antes
                                    ? "no abre un diálogo: dice " + dichos[antes].text.simplified()
                                : antes > 0 ? "no abre un diálogo: la ventana dijo al abrirse " +
                                                  dichos.first().text.simplified()
                                            : QStringLiteral("no abre un diálogo ni dice nada"));
            return false;
        }
    }
    if (!grupo.isEmpty()) {
        QStringList cajas;
        for (const Objetivo& o : objetivos)
            cajas << o.nombre.mid(nombre.size());
        const QString clave = grupo + "|" + clase + "|" + cajas.join(',');
        if (recorridosEnGrupo_.contains(clave))
            return true;
        recorridosEnGrupo_ << clave;
    }
    const QString ventana = nombre + " " + clase;
    if (objetivos.isEmpty())
        sinCajas_ << ventana;
    ventanas_ << ventana;
    if (!conGuardar)
        sinGuardar_ << ventana;
    const auto prueba = [&](const Objetivo& o, const QString& valor, Salida salida, Resultado& r, QString& razon) {
        ui::testing::Script script;
        bool hecho = false, ok = false, disparado = false;
        razon = QStringLiteral("no abrió su diálogo otra vez");
        for (int i = 0; i < 8; ++i)
            script.Modal([&](QDialog& d) {
                if (entrando_ && EsIdentificacion(d)) {
                    ++concedidas_;
                    return 1;
                }
                if (!disparado || hecho || EsAvisoOPregunta(d))
                    return 0;
                if (EsIdentificacion(d))
                    return 1;
                hecho = true;
                ok = PruebaEn(d, script, o, valor, salida, r, razon);
                return 0;
            });
        if (QPointer<QWidget> forma = abre()) {
            QApplication::processEvents();
            disparado = true;
            dispara();
            QApplication::processEvents();
        }
        cierra();
        QApplication::processEvents();
        return ok;
    };
    for (const Objetivo& o : objetivos) {
        for (const QString& valor : {QStringLiteral("7"), QStringLiteral("ZZ99")}) {
            Resultado enter;
            QString razon;
            if (!prueba(o, valor, Salida::Enter, enter, razon)) {
                NoAlcanzada(o.nombre, razon);
                break;
            }
            ++probadas_;
            for (Salida s : {Salida::Tab, Salida::Clic, Salida::SinSalir}) {
                if (s == Salida::Clic && o.otro.isEmpty() && o.filaOtra < 0) {
                    NoAlcanzada(o.nombre + " (clic)", "no hay otro control donde hacer clic");
                    continue;
                }
                if (s == Salida::SinSalir && !conGuardar)
                    continue;
                Resultado otro;
                if (!prueba(o, valor, s, otro, razon)) {
                    NoAlcanzada(o.nombre + " (" + NombreSalida(s) + ")", razon);
                    continue;
                }
                if (!(otro == enter))
                    diferencias_ << o.nombre + " \"" + valor + "\": " + NombreSalida(s) + " -> " + otro.Texto() +
                                        "; Enter -> " + enter.Texto();
            }
        }
    }
    return true;
}

void TRecorrido::Recorre(const QString& ventana, const Abre& abre, const Cierra& cierra)
{
    QList<Objetivo> objetivos;
    bool conGuardar = false;
    {
        ui::testing::Script script;
        QPointer<QWidget> forma = abre();
        if (!forma) {
            NoAlcanzada(ventana, "no abrió ninguna ventana");
            cierra();
            return;
        }
        QApplication::processEvents();
        Prepara(*forma);
        ventanas_ << ventana;
        objetivos = Objetivos(ventana, *forma);
        conGuardar = Guarda(*forma) != nullptr || BotonPorOmision(*forma) != nullptr;
        cierra();
        QApplication::processEvents();
    }
    if (!conGuardar)
        sinGuardar_ << ventana;
    for (const Objetivo& o : objetivos) {
        for (const QString& valor : {QStringLiteral("7"), QStringLiteral("ZZ99")}) {
            Resultado enter;
            QString razon;
            if (!Prueba(ventana, abre, cierra, o, valor, Salida::Enter, enter, razon)) {
                NoAlcanzada(o.nombre, razon);
                break;
            }
            ++probadas_;
            for (Salida s : {Salida::Tab, Salida::Clic, Salida::SinSalir}) {
                if (s == Salida::Clic && o.otro.isEmpty() && o.filaOtra < 0) {
                    NoAlcanzada(o.nombre + " (clic)", "no hay otro control donde hacer clic");
                    continue;
                }
                if (s == Salida::SinSalir && !conGuardar)
                    continue;   // nothing to press without leaving
                Resultado otro;
                if (!Prueba(ventana, abre, cierra, o, valor, s, otro, razon)) {
                    NoAlcanzada(o.nombre + " (" + NombreSalida(s) + ")", razon);
                    continue;
                }
                if (!(otro == enter))
                    diferencias_ << o.nombre + " \"" + valor + "\": " + NombreSalida(s) + " -> " + otro.Texto() +
                                        "; Enter -> " + enter.Texto();
            }
        }
    }
}

QString TRecorrido::Informe() const
{
    QString t = QStringLiteral("Ventanas recorridas: %1; celdas y cajas probadas: %2\n")
                    .arg(ventanas_.size())
                    .arg(probadas_);
    t += "Sin tecla de guardar (se comparan Enter, Tab y clic): " + sinGuardar_.join(", ") + "\n";
    t += "Sin celda ni caja donde teclear: " + sinCajas_.join(", ") + "\n";
    t += QStringLiteral("No alcanzadas (%1):\n  ").arg(noAlcanzadas_.size()) + noAlcanzadas_.join("\n  ");
    return t;
}

QList<QAction*> EntradasDeMenu(QMenuBar& barra)
{
    QList<QAction*> r;
    std::function<void(const QList<QAction*>&)> recorre = [&](const QList<QAction*>& acciones) {
        for (QAction* a : acciones) {
            if (QMenu* m = a->menu<QMenu*>())
                recorre(m->actions());
            else if (!a->isSeparator() && !r.contains(a))
                r << a;
        }
    };
    recorre(barra.actions());
    return r;
}

QWidget* AbreDesdeMenu(QWidget& principal, QMdiArea& area, QAction& entrada)
{
    const QList<QMdiSubWindow*> antes = area.subWindowList();
    if (!entrada.isEnabled() || !entrada.isVisible())
        return nullptr;
    entrada.trigger();
    QApplication::processEvents();
    if (!principal.isVisible())
        principal.show();
    for (QMdiSubWindow* s : area.subWindowList())
        if (!antes.contains(s))
            return s->widget();
    return nullptr;
}

} // namespace oraculo
