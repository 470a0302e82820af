#include "programs/celdas/OraculoSalidas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QValidator>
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
#include <QElapsedTimer>
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include "backoffice/base/ObjCatalogo.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/FieldBinding.h"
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
    bool rehusada = false;   // the last write was refused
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

// A dialog of an identification: a right asked for. The walk grants it, as
// the user at the window gives his key.
bool EsIdentificacion(const QDialog& d)
{
    return QString::fromLatin1(d.metaObject()->className()) == QLatin1String("TFrmIdentificacion");
}

// A notice or a question a command shows before (or instead of) its dialog.
bool EsAvisoOPregunta(const QDialog& d)
{
    const QString c = QString::fromLatin1(d.metaObject()->className());
    return c == QLatin1String("TFrmAviso") || c == QLatin1String("TFrmPreguntaSN");
}

// The answers of a try: every right asked is granted, and the user who
// sits at the window stays the current one (counted while the box is being
// entered); any other window is left to its default.
QString& UsuarioDelRecorrido()
{
    static QString usuario;
    return usuario;
}
void ConcedeDerechos(ui::testing::Script& script, const std::function<void()>& concedida = {})
{
    // every try starts with the same user
    gUsuario = UsuarioDelRecorrido();
    for (int i = 0; i < 12; ++i)
        script.Modal([concedida](QDialog& d) {
            if (!EsIdentificacion(d))
                return 0;
            gUsuario = UsuarioDelRecorrido();
            if (concedida)
                concedida();
            return 1;
        });
}

// The line one types into: the box's own, a combo's or a spin box's.
QLineEdit* LineaDe(QWidget* w)
{
    if (auto* l = qobject_cast<QLineEdit*>(w))
        return l;
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->lineEdit();
    if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
        return s->findChild<QLineEdit*>();
    return nullptr;
}

// A pick list: a combo whose text is only chosen, never typed.
bool EsListaCerrada(const QWidget* w)
{
    auto* c = qobject_cast<const QComboBox*>(w);
    return c && !c->isEditable();
}

// A control whose value the user gives: a box, or a pick list.
bool EsControlDeValor(const QWidget* w)
{
    return EsCaja(w) || EsListaCerrada(w);
}

// What keeps a box from taking typing; empty when nothing does.
QString Apagada(const QWidget* w)
{
    if (!w->isEnabled())
        return QStringLiteral("deshabilitada");
    if (SoloLectura(w))
        return QStringLiteral("de solo lectura");
    if (!(w->focusPolicy() & Qt::TabFocus))
        return QStringLiteral("no toma el foco por teclado");
    return {};
}

// The field a bound box writes, as the report names it.
QString CampoDe(const QWidget* w, const QWidget* forma)
{
    for (const data::FieldBinding::Bound& b : data::FieldBinding::BoundIn(forma))
        if (b.widget == w)
            return b.field;
    return {};
}

// The pages of a catalogue form a started record keeps the user out of.
bool FueraDelRegistro(const QWidget* w, const QWidget* forma, TRecorrido::Modo modo)
{
    const auto* c = dynamic_cast<const TFrmCatalogo*>(forma);
    if (!c || modo == TRecorrido::Modo::Ninguno)
        return false;
    for (const QWidget* pagina : {c->TbShtGrid, c->tabFiltroReporte})
        if (pagina && (pagina == w || pagina->isAncestorOf(w)))
            return true;
    return false;
}

// The entry a list offers besides the one it shows: its last one that has
// a text (or its first), so choosing it changes the value.
QString OtraEntrada(const QComboBox* c)
{
    for (int i = c->count() - 1; i >= 0; --i)
        if (i != c->currentIndex() && !c->itemText(i).trimmed().isEmpty())
            return c->itemText(i);
    return {};
}

// The code a box's look-up (F2) offers first, as the user takes it: its
// first word; empty when F2 opens no look-up there or it gives nothing.
QString CodigoDeConsulta(QWidget* w)
{
    QLineEdit* linea = LineaDe(w);
    if (!linea || !linea->isEnabled() || linea->isReadOnly())
        return {};
    const QString antes = linea->text();
    ui::testing::Script script;
    for (int i = 0; i < 4; ++i)
        script.Modal([](QDialog&) { return 1; });
    w->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    if (QApplication::focusWidget() != w && !w->isAncestorOf(QApplication::focusWidget()))
        return {};
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QApplication::processEvents();
    if (script.Records(ui::testing::Kind::Modal).isEmpty() || !linea)
        return {};
    const QString despues = linea->text().trimmed();
    const QString codigo = despues.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    return despues == antes.trimmed() ? QString() : codigo;
}

// A number as a box takes it: without exponent, trailing zeros dropped.
QString Numero(double x, int decimales)
{
    QString t = QString::number(x, 'f', std::clamp(decimales, 0, 6));
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    return t;
}

// The values a control is typed, besides "7" and "ZZ99": as many
// characters as its column holds, the ends of its range, the code its
// look-up offers; a list's other entry.
QStringList ValoresDe(QWidget* w, const QString& codigo)
{
    QStringList r;
    if (auto* c = qobject_cast<QComboBox*>(w); c && !c->isEditable()) {
        if (const QString otra = OtraEntrada(c); !otra.isEmpty())
            r << otra;
        return r;
    }
    r << QStringLiteral("7") << QStringLiteral("ZZ99");
    QLineEdit* linea = LineaDe(w);
    if (linea && linea->maxLength() > 1 && linea->maxLength() < 1000)
        r << QString(linea->maxLength(), QLatin1Char('9'));
    constexpr double kSinLimite = 1e9;
    const auto extremos = [&r](double bajo, double alto, int decimales) {
        for (double x : {bajo, alto})
            if (std::abs(x) < kSinLimite)
                r << Numero(x, decimales);
    };
    if (auto* s = qobject_cast<QSpinBox*>(w))
        extremos(s->minimum(), s->maximum(), 0);
    else if (auto* s = qobject_cast<QDoubleSpinBox*>(w))
        extremos(s->minimum(), s->maximum(), s->decimals());
    else if (const QValidator* v = linea ? linea->validator() : nullptr) {
        if (auto* e = qobject_cast<const QIntValidator*>(v))
            extremos(e->bottom(), e->top(), 0);
        else if (auto* d = qobject_cast<const QDoubleValidator*>(v))
            extremos(d->bottom(), d->top(), d->decimals());
    }
    if (!codigo.isEmpty())
        r << codigo;
    if (auto* c = qobject_cast<QComboBox*>(w))
        if (const QString otra = OtraEntrada(c); !otra.isEmpty())
            r << otra;
    r.removeDuplicates();
    return r;
}

// The key that gives an empty grid its first row, as the user gives one:
// the focus coming in by the keyboard (""), Insert or Down. Null when none does.
std::optional<QString> SiembraRenglon(QAbstractItemView& vista)
{
    const auto tiene = [&vista] { return vista.model() && vista.model()->rowCount() > 0; };
    if (!vista.hasFocus())
        vista.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    if (tiene())
        return QString();
    for (const auto& [tecla, nombre] : {std::pair{Qt::Key_Insert, "Insert"}, std::pair{Qt::Key_Down, "Down"}}) {
        if (!vista.hasFocus())
            vista.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&vista, tecla);
        QApplication::processEvents();
        if (tiene())
            return QString::fromLatin1(nombre);
    }
    return std::nullopt;
}

// A control's value chosen the way its kind takes one: an entry of a list
// moved to by the arrows (as the keyboard picks it with the list closed;
// typed key by key, an entry's whole text is not what a box that keeps a
// code of a few characters takes), anything else typed key by key.
void DaValor(QWidget* w, const QString& valor)
{
    if (auto* c = qobject_cast<QComboBox*>(w); c && (!c->isEditable() || c->findText(valor) >= 0)) {
        const int destino = c->findText(valor);
        for (int paso = 0; destino >= 0 && c->currentIndex() != destino && paso < c->count(); ++paso)
            Tecla(c->currentIndex() < destino ? Qt::Key_Down : Qt::Key_Up);
        return;
    }
    Escribe(valor);
}

// The entry of a list chosen from its drop-down, as by the mouse: the list
// opened, the entry made current in it and taken.
bool EligeDeLista(QComboBox& c, const QString& valor)
{
    const int i = c.findText(valor);
    if (i < 0)
        return false;
    c.showPopup();
    QApplication::processEvents();
    QAbstractItemView* v = c.view();
    if (!v || !v->isVisible())
        return false;
    v->setCurrentIndex(v->model()->index(i, c.modelColumn(), v->rootIndex()));
    QTest::keyClick(v, Qt::Key_Return);
    QApplication::processEvents();
    return c.currentIndex() == i;
}

// What a grid row shows, column by column.
QStringList TextosDeRenglon(const QAbstractItemView* vista, int fila)
{
    QStringList r;
    const QAbstractItemModel* m = vista ? vista->model() : nullptr;
    if (!m || fila < 0 || fila >= m->rowCount())
        return {QStringLiteral("(sin el renglón)")};
    // a stamp of the moment the row was made (its "now") is no part of what
    // was typed: two tries a second apart show the same row
    const QDateTime ahora = QDateTime::currentDateTime();
    for (int c = 0; c < m->columnCount(); ++c) {
        const QString texto = m->index(fila, c).data(Qt::DisplayRole).toString().trimmed();
        const QDateTime t = QDateTime::fromString(texto, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        r << (t.isValid() && qAbs(t.secsTo(ahora)) < 300 ? QStringLiteral("<momento>") : texto);
    }
    return r;
}

// A record a catalogue started is given up, so the window closes and the
// next try finds none.
void Termina(QWidget* forma)
{
    if (auto* c = dynamic_cast<TFrmCatalogo*>(forma); c && !c->Estado.isEmpty() && c->Estado != QLatin1String("SALIR")) {
        c->sMnCancelarClick();
        QApplication::processEvents();
    }
}

QString NombreModo(TRecorrido::Modo modo)
{
    switch (modo) {
    case TRecorrido::Modo::Nuevo: return QStringLiteral("Nuevo");
    case TRecorrido::Modo::Editar: return QStringLiteral("Editar");
    case TRecorrido::Modo::Ninguno: break;
    }
    return {};
}

} // namespace

QString NombreSalida(Salida s)
{
    switch (s) {
    case Salida::Enter: return QStringLiteral("Enter");
    case Salida::Tab: return QStringLiteral("Tab");
    case Salida::Clic: return QStringLiteral("clic en otro control");
    case Salida::Lista: return QStringLiteral("elegido de la lista");
    case Salida::SinSalir: return QStringLiteral("sin salir");
    }
    return {};
}

QString Resultado::Texto() const
{
    QString t = "dialogos [" + dialogos.join(" / ") + "] escrituras [" + escrituras.join(" / ") + "]";
    if (!renglon.isEmpty())
        t += " renglón [" + renglon.join(" | ") + "]";
    return t;
}

QString TRecorrido::Paso::Texto() const
{
    switch (tipo) {
    case Tipo::Teclea: return "\"" + valor + "\" en " + ruta.section(QLatin1Char('/'), -1);
    case Tipo::Marca: return "marcar " + ruta.section(QLatin1Char('/'), -1);
    case Tipo::Renglon: return "renglón dado a " + ruta.section(QLatin1Char('/'), -1) + (valor.isEmpty() ? QString() : " por " + valor);
    }
    return {};
}

struct TRecorrido::Objetivo {
    QString ruta;       // the box, or the grid
    QString nombre;     // as the report names it
    int fila = -1;      // a grid's cell
    int columna = -1;
    QString otro;       // what a click leaves it for (a widget, or "" for the grid's other cell)
    int filaOtra = -1, columnaOtra = -1;
    Modo modo = Modo::Ninguno;   // the catalogue's operation it is typed in
    QList<Paso> antes;           // what enables it, or gives its grid a row
    QStringList valores;         // what it is typed
    bool lista = false;          // a list: an entry is chosen from its drop-down too
    QString Clave() const { return ruta + "#" + QString::number(fila) + "," + QString::number(columna); }
};

TRecorrido::TRecorrido()
{
    UsuarioDelRecorrido() = gUsuario;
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
        const QString escritura = Normaliza(sql);
        // a write refused and tried again as it stands (the save that
        // follows posts what leaving the cell could not) is the same
        // outcome as tried once, as a refusal told again is
        if (g.grabando && !(g.rehusada && !g.escrituras.isEmpty() && g.escrituras.last() == escritura))
            g.escrituras << escritura;
        g.rehusada = !c.InTransaction();
        return g.rehusada ? kRehusada : QString();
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

QString TRecorrido::Prepara(QWidget& forma, Modo modo, const QList<Paso>& antes)
{
    if (modo != Modo::Ninguno) {
        auto* c = dynamic_cast<TFrmCatalogo*>(&forma);
        if (!c)
            return QStringLiteral("no es un catálogo");
        const QString orden = NombreModo(modo);
        QAction* a = c->Accion(orden);
        if (!a || !a->isEnabled() || !a->isVisible())
            return "la orden " + orden + " no está habilitada";
        Activa(forma);
        a->trigger();
        QApplication::processEvents();
        if (!c->OperacionIniciada || !c->EstaEditando())
            return "la orden " + orden + " no inició el registro";
    }
    for (const Paso& p : antes) {
        QWidget* w = Busca(forma, p.ruta);
        if (!w)
            return "no se halla de nuevo " + p.Texto();
        Muestra(w);
        switch (p.tipo) {
        case Paso::Tipo::Teclea:
            w->setFocus(Qt::TabFocusReason);
            if (QLineEdit* l = LineaDe(w))
                l->selectAll();
            QApplication::processEvents();
            DaValor(w, p.valor);
            Tecla(Qt::Key_Tab);
            break;
        case Paso::Tipo::Marca:
            // a click on its box (the widget may be wider than what takes the click)
            if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                b->setFocus(Qt::MouseFocusReason);
                b->click();
            }
            QApplication::processEvents();
            break;
        case Paso::Tipo::Renglon: {
            auto* vista = qobject_cast<QAbstractItemView*>(w);
            if (!vista)
                return "no es rejilla: " + p.Texto();
            vista->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            if (!p.valor.isEmpty())
                QTest::keyClick(vista, p.valor == QLatin1String("Insert") ? Qt::Key_Insert : Qt::Key_Down);
            QApplication::processEvents();
            if (!vista->model() || vista->model()->rowCount() == 0)
                return "no se dio de nuevo " + p.Texto();
            break;
        }
        }
    }
    return {};
}

QList<TRecorrido::Objetivo> TRecorrido::Objetivos(const QString& ventana, QWidget& forma, Modo modo,
                                                  const QList<Paso>& antes,
                                                  QList<QPair<QString, QString>>* apagadas)
{
    QList<Objetivo> r;
    // what a click may leave a box for: any control that takes the focus by
    // a click and does no command by it (no button), other boxes first
    QList<QWidget*> clicables;
    for (int rango = 0; rango < 3; ++rango)
        for (QWidget* w : forma.findChildren<QWidget*>())
            if (!DentroDeVista(w, &forma) && RangoDeClic(w) == rango && !FueraDelRegistro(w, &forma, modo))
                clicables << w;
    const auto clicEn = [&](QWidget* w) {
        for (QWidget* c : clicables)
            if (c != w && !w->isAncestorOf(c) && !c->isAncestorOf(w) && c->isVisibleTo(&forma) && c->isEnabled() &&
                !SoloLectura(c))
                return Ruta(c, &forma);
        return QString();
    };
    const QString prefijo = ventana + (modo == Modo::Ninguno ? QString() : " [" + NombreModo(modo) + "]");
    for (QWidget* w : forma.findChildren<QWidget*>()) {
        if (DentroDeVista(w, &forma) || FueraDelRegistro(w, &forma, modo))
            continue;
        const QString nombre = prefijo + " " + NombreDe(w);
        if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) {
            if (!SoloLectura(w) && w->isEnabled())
                NoAlcanzada(nombre, "memo: Enter y Tab escriben en ella");
            continue;
        }
        if (EsControlDeValor(w)) {
            Muestra(w);
            if (!w->isVisible()) {
                NoAlcanzada(nombre, "no se muestra");
                continue;
            }
            if (const QString apagada = Apagada(w); !apagada.isEmpty()) {
                if (apagadas)
                    apagadas->append({Ruta(w, &forma), apagada});
                continue;
            }
            Objetivo o;
            o.ruta = Ruta(w, &forma);
            o.nombre = nombre;
            o.modo = modo;
            o.antes = antes;
            o.otro = clicEn(w);
            o.lista = qobject_cast<QComboBox*>(w) != nullptr;
            o.valores = ValoresDe(w, EsCaja(w) ? CodigoDeConsulta(w) : QString());
            if (!o.valores.isEmpty())
                r << o;
            continue;
        }
        auto* vista = qobject_cast<QAbstractItemView*>(w);
        if (!vista || !vista->model())
            continue;
        if (vista->editTriggers() == QAbstractItemView::NoEditTriggers)
            continue;
        const QAbstractItemModel* m = vista->model();
        QList<Paso> pasos = antes;
        if (m->rowCount() == 0) {
            if (!vista->isEnabled() || !vista->isVisible()) {
                NoAlcanzada(nombre, "rejilla vacía que no se muestra habilitada");
                continue;
            }
            const std::optional<QString> tecla = SiembraRenglon(*vista);
            if (!tecla) {
                NoAlcanzada(nombre, "rejilla vacía: ni el foco que entra por el teclado, ni Insert ni Abajo le "
                                    "dan un renglón");
                continue;
            }
            pasos << Paso{Paso::Tipo::Renglon, Ruta(w, &forma), *tecla};
            m = vista->model();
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
                o.modo = modo;
                o.antes = pasos;
                o.valores = {QStringLiteral("7"), QStringLiteral("ZZ99")};
                if (m->rowCount() > 1) {
                    o.filaOtra = f == 0 ? 1 : 0;
                    o.columnaOtra = c;
                } else if (m->columnCount() > 1) {
                    o.filaOtra = f;
                    o.columnaOtra = c == 0 ? 1 : 0;
                } else if (QString otro = clicEn(w); !otro.isEmpty()) {
                    o.otro = otro;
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

bool TRecorrido::Prueba(const Abre& abre, const Cierra& cierra, const Objetivo& o, const QString& valor,
                        Salida salida, Resultado& r, QString& razon)
{
    ui::testing::Script script;
    ConcedeDerechos(script, [this] {
        if (entrando_)
            ++concedidas_;
    });
    QPointer<QWidget> forma = abre();
    if (!forma) {
        razon = QStringLiteral("no abrió");
        cierra();
        return false;
    }
    QApplication::processEvents();
    const bool ok = PruebaEn(*forma, script, o, valor, salida, r, razon);
    Termina(forma);
    cierra();
    QApplication::processEvents();
    return ok;
}

bool TRecorrido::PruebaEn(QWidget& ventana, ui::testing::Script& script, const Objetivo& o, const QString& valor,
                          Salida salida, Resultado& r, QString& razon)
{
    QPointer<QWidget> forma = &ventana;
    Activa(*forma);
    razon = Prepara(*forma, o.modo, o.antes);
    if (!razon.isEmpty())
        return false;
    // a right asked meanwhile took the activation with its window
    if (forma && QApplication::activeWindow() != forma->window())
        Activa(*forma);
    QWidget* w = Busca(*forma, o.ruta);
    bool ok = w != nullptr;
    if (!ok)
        razon = QStringLiteral("no se halla de nuevo");
    const QPointer<QAbstractItemView> vista = qobject_cast<QAbstractItemView*>(w);
    const QPointer<QWidget> caja = w;
    if (ok && !vista && !Apagada(w).isEmpty()) {
        razon = "no se habilita de nuevo (" + Apagada(w) + ")";
        ok = false;
    }
    if (ok && vista && (!vista->model() || o.fila >= vista->model()->rowCount())) {
        razon = QStringLiteral("la rejilla no tiene de nuevo ese renglón");
        ok = false;
    }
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
            if (QLineEdit* l = LineaDe(w))
                l->selectAll();
        }
        QApplication::processEvents();
        // the key's window gone, the focus it had is back where the window
        // left it: the box the user got into
        if (caja && !vista && concedidas_ > 0 && QApplication::focusWidget() != w &&
            !w->isAncestorOf(QApplication::focusWidget())) {
            Activa(*forma);
            w->setFocus(Qt::OtherFocusReason);
            if (QLineEdit* l = LineaDe(w))
                l->selectAll();
            QApplication::processEvents();
        }
        entrando_ = false;
        concedidas_ = 0;
        ok = caja && QApplication::focusWidget() &&
             (QApplication::focusWidget() == w || w->isAncestorOf(QApplication::focusWidget()));
        if (!ok)
            razon = QStringLiteral("no toma el foco");
    }
    QAction* guarda = forma ? Guarda(*forma) : nullptr;
    if (ok) {
        const int desde = int(script.Records().size());
        Grabadora& g = LaGrabadora();
        g.escrituras.clear();
        g.grabando = true;
        QString tecleado;
        if (salida == Salida::Lista) {
            auto* combo = qobject_cast<QComboBox*>(w);
            if (!combo || !EligeDeLista(*combo, valor)) {
                razon = QStringLiteral("la entrada no se eligió de la lista");
                ok = false;
            }
        } else {
            if (vista && !(vista->editTriggers() & QAbstractItemView::AnyKeyPressed))
                vista->edit(vista->currentIndex());
            DaValor(w, valor);
            if (QLineEdit* l = caja ? LineaDe(caja) : nullptr)
                tecleado = l->text();
        }
        const int tecleadoHasta = int(script.Records().size());
        switch (ok ? salida : Salida::SinSalir) {
        case Salida::Enter: Tecla(Qt::Key_Return); break;
        case Salida::Tab: Tecla(Qt::Key_Tab); break;
        case Salida::Clic: {
            QWidget* donde = nullptr;
            QPoint punto;
            if (vista && o.filaOtra >= 0) {
                donde = vista->viewport();
                // the cell brought into sight first, as the user sees it to
                // click it (one scrolled out of a narrow grid is elsewhere)
                const QModelIndex otra = vista->model()->index(o.filaOtra, o.columnaOtra);
                vista->scrollTo(otra);
                punto = vista->visualRect(otra).center();
            } else if (!o.otro.isEmpty() && forma) {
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
        case Salida::Lista:
            // an entry chosen that keeps the focus in its list has not left
            // it yet (a selector whose operation starts as it is left, by
            // Enter or Tab): it is left then by Tab, as the user moves on,
            // and compared with the other ways that left it
            if (ok && caja && QApplication::focusWidget() &&
                (QApplication::focusWidget() == caja || caja->isAncestorOf(QApplication::focusWidget())))
                Tecla(Qt::Key_Tab);
            break;
        case Salida::SinSalir: break;
        }
        // a refusal told as the box was left, the focus back in it to be
        // corrected, ends the try: the save pressed after it would judge
        // what the refusal put back in the box, which is another try
        bool rehusada = false;
        if (ok && !vista && caja && int(script.Records().size()) > tecleadoHasta &&
            QApplication::focusWidget() &&
            (QApplication::focusWidget() == caja || caja->isAncestorOf(QApplication::focusWidget()))) {
            const ui::testing::Record& ultimo = script.Records().last();
            rehusada = ultimo.kind == ui::testing::Kind::Message ||
                       (ultimo.kind == ui::testing::Kind::Modal && ultimo.className == QLatin1String("TFrmAviso"));
        }
        if (rehusada) {
            // what it refused stays in it, selected, for the user to mend
            // (a spin or date box holds only what its kind takes: what it
            // shows after a refusal is no emptying)
            if (QLineEdit* l = qobject_cast<QLineEdit*>(caja.data()); l && !tecleado.isEmpty() && salida != Salida::SinSalir &&
                                              (l->text() != tecleado || l->selectedText() != l->text()))
                vaciadas_ << o.nombre + " \"" + valor + "\" (" + NombreSalida(salida) + "): tras \"" +
                                 script.Records().last().text.simplified() + "\" queda \"" + l->text() + "\"" +
                                 (l->text() == tecleado ? QStringLiteral(" sin seleccionar") : QString());
        } else if (!ok) {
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
        if (vista)
            r.renglon = TextosDeRenglon(vista, o.fila);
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

void TRecorrido::RecorreObjetivos(
    const QList<Objetivo>& objetivos, bool conGuardar,
    const std::function<bool(const Objetivo&, const QString&, Salida, Resultado&, QString&)>& prueba)
{
    for (const Objetivo& o : objetivos) {
        for (const QString& valor : o.valores) {
            Resultado enter;
            QString razon;
            if (!prueba(o, valor, Salida::Enter, enter, razon)) {
                NoAlcanzada(o.nombre, razon);
                break;
            }
            ++probadas_;
            for (Salida s : {Salida::Tab, Salida::Clic, Salida::Lista, Salida::SinSalir}) {
                if (s == Salida::Clic && o.otro.isEmpty() && o.filaOtra < 0) {
                    NoAlcanzada(o.nombre + " (clic)", "no hay otro control donde hacer clic");
                    continue;
                }
                if (s == Salida::Lista && !o.lista)
                    continue;   // not a list
                if (s == Salida::SinSalir && !conGuardar)
                    continue;   // nothing to press without leaving
                Resultado otro;
                if (!prueba(o, valor, s, otro, razon)) {
                    // a value the list does not hold is only typed
                    if (s != Salida::Lista)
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

bool TRecorrido::RecorreDialogo(const QString& nombre, const Abre& abre, const Dispara& dispara, const Cierra& cierra,
                                const QString& grupo, const QString& familia)
{
    // the dialog is modal: it is walked from inside, while it is up, and
    // closed after each look or try
    QList<Objetivo> objetivos;
    QString clase;
    bool conGuardar = false;
    // the user the window is walked under; each try starts with him again
    if (!gUsuario.isEmpty())
        UsuarioDelRecorrido() = gUsuario;
    {
        ui::testing::Script script;
        gUsuario = UsuarioDelRecorrido();
        bool visto = false, disparado = false, ajeno = false;
        for (int i = 0; i < 6; ++i)
            script.Modal([&](QDialog& d) {
                // what the window asks as it opens is not the command's
                if (!disparado || visto || EsAvisoOPregunta(d))
                    return 0;
                if (EsIdentificacion(d)) {
                    gUsuario = UsuarioDelRecorrido();
                    return 1;
                }
                visto = true;
                clase = QString::fromLatin1(d.metaObject()->className());
                // the toolkit's own dialogs (files, printers) are not the program's
                if (clase.startsWith(QLatin1Char('Q'))) {
                    ajeno = true;
                    return 0;
                }
                QApplication::processEvents();
                QList<QPair<QString, QString>> apagadas;
                objetivos = Objetivos(nombre + " " + clase, d, Modo::Ninguno, {}, &apagadas);
                for (const auto& [ruta, por] : apagadas)
                    if (QWidget* w = Busca(d, ruta))
                        NoAlcanzada(nombre + " " + clase + " " + NombreDe(w), por + " en el diálogo");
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
        if (ajeno) {
            NoAlcanzada(nombre, "abre " + clase + ", un diálogo del sistema gráfico y no del programa");
            return false;
        }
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
    if (!familia.isEmpty()) {
        // the same dialog opened by another command of the family (a
        // preview, a look-up) is walked once
        QStringList cajas;
        for (const Objetivo& o : objetivos)
            cajas << o.nombre.mid(nombre.size());
        const QString clave = familia + "|" + clase + "|" + cajas.join(',');
        if (const QString primero = recorridosEnFamilia_.value(clave); !primero.isEmpty()) {
            NoAlcanzada(nombre, "abre " + clase + ", ya recorrido desde " + primero);
            return true;
        }
        recorridosEnFamilia_.insert(clave, nombre);
    }
    const QString ventana = nombre + " " + clase;
    if (objetivos.isEmpty())
        sinCajas_ << ventana;
    ventanas_ << ventana;
    if (!conGuardar)
        sinGuardar_ << ventana;
    RecorreObjetivos(objetivos, conGuardar,
                     [&](const Objetivo& o, const QString& valor, Salida salida, Resultado& r, QString& razon) {
                         ui::testing::Script script;
                         gUsuario = UsuarioDelRecorrido();
                         bool hecho = false, ok = false, disparado = false;
                         razon = QStringLiteral("no abrió su diálogo otra vez");
                         for (int i = 0; i < 8; ++i)
                             script.Modal([&](QDialog& d) {
                                 if (EsIdentificacion(d))
                                     gUsuario = UsuarioDelRecorrido();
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
                     });
    return true;
}

void TRecorrido::Recorre(const QString& ventana, const Abre& abre, const Cierra& cierra)
{
    // the user the window is walked under; each try starts with him again
    if (!gUsuario.isEmpty())
        UsuarioDelRecorrido() = gUsuario;
    QList<Objetivo> objetivos;
    QSet<QString> tomados;
    bool conGuardar = false, abierta = false;
    // each control found disabled: why, and the operations it was seen in
    struct Sin {
        QString nombre, por;
        QList<Modo> modos;
    };
    QList<QPair<QString, Sin>> apagadas;
    QList<Modo> modos{Modo::Ninguno, Modo::Nuevo, Modo::Editar};
    QList<Modo> iniciados;
    for (int i = 0; i < modos.size(); ++i) {
        const Modo modo = modos[i];
        ui::testing::Script script;
        ConcedeDerechos(script);
        QPointer<QWidget> forma = abre();
        if (!forma) {
            NoAlcanzada(ventana, "no abrió ninguna ventana");
            cierra();
            return;
        }
        QApplication::processEvents();
        if (!abierta) {
            abierta = true;
            ventanas_ << ventana;
            conGuardar = Guarda(*forma) != nullptr || BotonPorOmision(*forma) != nullptr;
            // a catalogue is walked browsing, on a new record and on the one shown
            if (!dynamic_cast<TFrmCatalogo*>(forma.data()))
                modos = {Modo::Ninguno};
        }
        const int dichos = int(script.Records().size());
        if (const QString no = Prepara(*forma, modo, {}); !no.isEmpty()) {
            // a command the window does not offer there is not refused
            if (no.contains(QStringLiteral("no está habilitada")))
                NoAlcanzada(ventana + " [" + NombreModo(modo) + "]", no);
            else
                rehusadas_ << ventana + " " + NombreModo(modo) + ": " + no +
                                  (script.Records().size() > dichos
                                       ? " (dijo " + script.Records().last().text.simplified() + ")"
                                       : QString());
            Termina(forma);
            cierra();
            QApplication::processEvents();
            continue;
        }
        iniciados << modo;
        // what another operation enabled is walked there once; a control
        // disabled here is enabled in the next or named
        QList<QPair<QString, QString>> aqui;
        for (const Objetivo& o : Objetivos(ventana, *forma, modo, {}, &aqui))
            if (!tomados.contains(o.Clave())) {
                tomados << o.Clave();
                objetivos << o;
            }
        for (const auto& [ruta, por] : aqui) {
            auto it = std::find_if(apagadas.begin(), apagadas.end(), [&ruta](const auto& a) { return a.first == ruta; });
            if (it == apagadas.end()) {
                QWidget* w = Busca(*forma, ruta);
                const QString campo = w ? CampoDe(w, forma) : QString();
                apagadas << qMakePair(ruta, Sin{ventana + " " + (w ? NombreDe(w) : ruta) +
                                                        (campo.isEmpty() ? QString() : " (" + campo + ")"),
                                                    por, {modo}});
            } else {
                if (!it->second.por.contains(por))
                    it->second.por += ", " + por;
                it->second.modos << modo;
            }
        }
        Termina(forma);
        cierra();
        QApplication::processEvents();
    }
    if (!conGuardar)
        sinGuardar_ << ventana;
    const auto tomado = [&tomados](const QString& ruta) {
        for (const QString& t : tomados)
            if (t.startsWith(ruta + "#"))
                return true;
        return false;
    };
    // the controls never found enabled: in each operation they were seen
    // in, the window's boxes are filled one by one in tab order (a box with
    // the code its look-up offers, else "7") and its check boxes clicked;
    // the one that enables them is done first for their tries
    QStringList pendientes;
    for (const auto& [ruta, a] : apagadas)
        if (!tomado(ruta))
            pendientes << ruta;
    struct Habilita {
        Modo modo;
        Paso paso;
        QStringList rutas;
    };
    QList<Habilita> habilitan;
    for (const Modo modo : iniciados) {
        QStringList aqui;
        for (const auto& [ruta, a] : apagadas)
            if (pendientes.contains(ruta) && a.modos.contains(modo))
                aqui << ruta;
        if (aqui.isEmpty())
            continue;
        ui::testing::Script script;
        ConcedeDerechos(script);
        QPointer<QWidget> forma = abre();
        if (forma && Prepara(*forma, modo, {}).isEmpty()) {
            QApplication::processEvents();
            QList<QWidget*> llenables;
            for (QWidget* w = forma->nextInFocusChain(); w && w != forma; w = w->nextInFocusChain())
                if (forma->isAncestorOf(w) && !DentroDeVista(w, forma) && !FueraDelRegistro(w, forma, modo) &&
                    (EsControlDeValor(w) || qobject_cast<QCheckBox*>(w)) && !llenables.contains(w))
                    llenables << w;
            QList<QPointer<QWidget>> porLlenar;
            for (QWidget* w : llenables)
                porLlenar << w;
            for (const QPointer<QWidget>& w : porLlenar) {
                if (!forma || aqui.isEmpty())
                    break;
                if (!w)
                    continue;
                Muestra(w);
                if (!w->isVisible() || !Apagada(w).isEmpty())
                    continue;
                Paso p;
                p.ruta = Ruta(w, forma);
                if (auto* b = qobject_cast<QCheckBox*>(w.data())) {
                    p.tipo = Paso::Tipo::Marca;
                    b->setFocus(Qt::MouseFocusReason);
                    b->click();
                    QApplication::processEvents();
                } else {
                    p.tipo = Paso::Tipo::Teclea;
                    if (EsListaCerrada(w))
                        p.valor = OtraEntrada(qobject_cast<QComboBox*>(w.data()));
                    else
                        p.valor = CodigoDeConsulta(w);
                    if (p.valor.isEmpty() && !EsListaCerrada(w))
                        p.valor = QStringLiteral("7");
                    if (!forma || !w)
                        break;
                    w->setFocus(Qt::TabFocusReason);
                    if (QLineEdit* l = LineaDe(w))
                        l->selectAll();
                    QApplication::processEvents();
                    DaValor(w, p.valor);
                    Tecla(Qt::Key_Tab);
                }
                QStringList ahora;
                for (const QString& ruta : aqui)
                    if (QWidget* x = forma ? Busca(*forma, ruta) : nullptr; x && Apagada(x).isEmpty())
                        ahora << ruta;
                if (!ahora.isEmpty()) {
                    habilitan << Habilita{modo, p, ahora};
                    for (const QString& ruta : ahora) {
                        aqui.removeAll(ruta);
                        pendientes.removeAll(ruta);
                    }
                }
            }
        }
        Termina(forma);
        cierra();
        QApplication::processEvents();
    }
    for (const auto& [ruta, a] : apagadas)
        if (pendientes.contains(ruta)) {
            QStringList en;
            for (const Modo m : a.modos)
                en << (m == Modo::Ninguno ? (modos.size() > 1 ? QStringLiteral("al consultar") : QStringLiteral("al abrirse"))
                                          : "en " + NombreModo(m));
            NoAlcanzada(a.nombre, a.por + " " + en.join(", ") +
                                      "; ninguna caja llenada ni casilla marcada de la ventana la habilita");
        }
    // each one again, with what enables it done first
    for (const Habilita& h : habilitan) {
        ui::testing::Script script;
        ConcedeDerechos(script);
        QPointer<QWidget> forma = abre();
        const QString no = forma ? Prepara(*forma, h.modo, {h.paso}) : QStringLiteral("no abrió");
        if (no.isEmpty()) {
            QApplication::processEvents();
            for (Objetivo& o : Objetivos(ventana + " tras " + h.paso.Texto(), *forma, h.modo, {h.paso}, nullptr))
                if (h.rutas.contains(o.ruta) && !tomados.contains(o.Clave())) {
                    tomados << o.Clave();
                    objetivos << o;
                }
        }
        Termina(forma);
        cierra();
        QApplication::processEvents();
        for (const QString& ruta : h.rutas)
            if (!no.isEmpty())
                for (const auto& [r, a] : apagadas)
                    if (r == ruta)
                        NoAlcanzada(a.nombre, "la habilita " + h.paso.Texto() + ", pero " + no);
    }
    QElapsedTimer reloj;
    reloj.start();
    const int antes = probadas_;
    RecorreObjetivos(objetivos, conGuardar,
                     [&](const Objetivo& o, const QString& valor, Salida salida, Resultado& r, QString& razon) {
                         return Prueba(abre, cierra, o, valor, salida, r, razon);
                     });
    if (qEnvironmentVariableIsSet("CELDAS_TIEMPOS"))
        std::fprintf(stderr, "TIEMPO %s: %d objetivos, %d probadas, %lld ms\n", qPrintable(ventana),
                     int(objetivos.size()), probadas_ - antes, static_cast<long long>(reloj.elapsed()));
}

QString TRecorrido::Informe() const
{
    QString t = QStringLiteral("Ventanas recorridas: %1; celdas y cajas probadas: %2\n")
                    .arg(ventanas_.size())
                    .arg(probadas_);
    t += "Sin tecla de guardar (se comparan Enter, Tab, clic y lista): " + sinGuardar_.join(", ") + "\n";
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
