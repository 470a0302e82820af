// Every window of the back office and of the reports program, opened from
// its menu as a user opens it, and the point of sale's windows. The keys are
// read as Qt holds them: every key of every action (not only its first),
// every standalone QShortcut, and the main window's menus, each live from a
// field or not by its context as Qt reads it. Each Ctrl+<letter> command Qt
// delivers while a field has the focus (line edit, date or spin box,
// editable combo, on each page of the window) runs from it when it leaves
// the data alone and the field keeps its text; a command that changes data
// never runs from a field on a key the field edits with. Whether a command on
// such a key changes data is seen by running it (its dialogs answered through
// the dialog seam): what it sent the database to write, what it did to
// the window's data sets, and what it did to a text typed first into each
// box no field is bound to (a search, a filter), not a list of names; a command switched
// off does nothing there (the key neither cuts nor pastes); a key that a
// window and its main window both claim runs the window's; and each date box
// is left by one Tab. No key anywhere is left ambiguous. Every grid a window
// opens ready to take typing is named, with the test that types into it, in
// rejillas_tecleadas.txt.
#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QShortcut>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "backoffice/base/CvnFormasCatalogo.h"
#include "backoffice/base/ObjCatalogo.h"
#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/shell/CvnCatalogos.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/reporting/CvnDMReporte.h"
#include "core/reporting/CvnFrmReporte.h"
#include "core/search/CvnDelegadoTeclas.h"
#include "core/util/CvnTiposPerfil.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/FaultInjection.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/DialogObserver.h"
#include "platform/ui/DialogScript.h"
#include "programs/VentanasCaja.h"
#include "programs/VentanasProgramas.h"
#include "reports/CvnRegistroReportes.h"
#include "reports/CvnReportes.h"
#include "support/Carpetas.h"
#include "support/PreguntasConSi.h"
#include "support/corvanta/BaseCorvanta.h"

namespace {

bool Visible(const QWidget* w)
{
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

// Every field the window shows (line edit, date or spin box, editable
// combo); an editor inside a box is the box's.
QList<QWidget*> Campos(QWidget& forma)
{
    QList<QWidget*> campos;
    for (QWidget* w : forma.findChildren<QWidget*>()) {
        if (!Visible(w))
            continue;   // hidden or switched off: no user presses a key in it
        if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable())
            campos << w;
        else if (qobject_cast<QAbstractSpinBox*>(w))
            campos << w;
        else if (qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w->parentWidget()) &&
                 !qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
            campos << w;
    }
    return campos;
}

// The line a field types into (none for a date box, whose selected part
// is where it types).
QLineEdit* Linea(QWidget* w)
{
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->lineEdit();
    if (qobject_cast<QDateTimeEdit*>(w))
        return nullptr;
    return qobject_cast<QLineEdit*>(w);
}

QString Texto(QWidget* w)
{
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
        return s->text();
    return static_cast<QLineEdit*>(w)->text();
}

// One key of one command as Qt holds it: any of an action's shortcuts, any
// of a standalone QShortcut's keys.
struct Comando {
    QPointer<QAction> accion;
    QPointer<QShortcut> atajo;
    QKeySequence tecla;

    QObject* Objeto() const { return accion ? static_cast<QObject*>(accion.data()) : atajo.data(); }
    QString Nombre() const
    {
        const QString nombre = Objeto()->objectName().isEmpty()
                                   ? QString::fromLatin1(Objeto()->metaObject()->className())
                                   : Objeto()->objectName();
        return nombre + " " + tecla.toString();
    }
    Qt::ShortcutContext Contexto() const { return accion ? accion->shortcutContext() : atajo->context(); }
    bool Encendido() const { return accion ? accion->isEnabled() : atajo->isEnabled(); }
    bool Mostrado() const { return atajo || accion->isVisible(); }
    // offered as its window offers it where it applies (shown), on or off
    void Ofrece(bool encendido) const
    {
        if (accion) {
            accion->setVisible(true);
            accion->setEnabled(encendido);
        } else {
            atajo->setEnabled(encendido);
        }
    }
    // its work left out: the windows hold no data here
    void SinTarea() const
    {
        if (accion) {
            QObject::disconnect(accion, &QAction::triggered, nullptr, nullptr);
            QObject::disconnect(accion, &QAction::toggled, nullptr, nullptr);
        } else {
            QObject::disconnect(atajo, &QShortcut::activated, nullptr, nullptr);
            QObject::disconnect(atajo, &QShortcut::activatedAmbiguously, nullptr, nullptr);
        }
    }
    std::unique_ptr<QSignalSpy> Corre() const
    {
        return accion ? std::make_unique<QSignalSpy>(accion.data(), &QAction::triggered)
                      : std::make_unique<QSignalSpy>(atajo.data(), &QShortcut::activated);
    }
    void Pulsa() const
    {
        QTest::keyClick(QApplication::focusWidget(), tecla[0].key(), tecla[0].keyboardModifiers());
    }
};

bool CtrlLetra(const QKeySequence& tecla)
{
    if (tecla.count() != 1)
        return false;
    const QKeyCombination c = tecla[0];
    return c.keyboardModifiers() == Qt::ControlModifier && c.key() >= Qt::Key_A && c.key() <= Qt::Key_Z;
}

// Every Ctrl+<letter> of the window as Qt holds them: each key of each of
// its actions (its own and its widgets'), each key of each standalone
// shortcut under it; with `principal`, its main window's menus and
// shortcuts too.
QList<Comando> ComandosCtrl(QWidget& forma, QWidget* principal = nullptr)
{
    QList<QAction*> acciones = forma.actions();
    QList<QShortcut*> atajos = forma.findChildren<QShortcut*>();
    for (QAction* a : forma.findChildren<QAction*>())
        if (!acciones.contains(a))
            acciones << a;
    if (principal) {
        std::function<void(const QList<QAction*>&)> recorre = [&](const QList<QAction*>& lista) {
            for (QAction* a : lista) {
                if (QMenu* m = a->menu<QMenu*>())
                    recorre(m->actions());
                if (!acciones.contains(a))
                    acciones << a;
            }
        };
        recorre(principal->actions());
        if (auto* ventana = qobject_cast<QMainWindow*>(principal))
            recorre(ventana->menuBar()->actions());
        for (QShortcut* s : principal->findChildren<QShortcut*>())
            if (!atajos.contains(s))
                atajos << s;
    }
    QList<Comando> r;
    for (QAction* a : acciones)
        for (const QKeySequence& t : a->shortcuts())
            if (CtrlLetra(t))
                r << Comando{a, nullptr, t};
    for (QShortcut* s : atajos)
        for (const QKeySequence& t : s->keys())
            if (CtrlLetra(t))
                r << Comando{nullptr, s, t};
    return r;
}

// Qt's own reading of a shortcut's context: whether a key on `w` with
// `contexto` is live while `foco` has the focus.
bool WidgetEnContexto(const QWidget* w, Qt::ShortcutContext contexto, const QWidget* foco)
{
    if (!w->isVisible() || !w->isEnabled())
        return false;
    switch (contexto) {
    case Qt::ApplicationShortcut:
        return true;
    case Qt::WidgetShortcut:
        return w == foco;
    case Qt::WidgetWithChildrenShortcut: {
        const QWidget* p = foco;
        while (p && p != w &&
               (p->windowType() == Qt::Widget || p->windowType() == Qt::Popup || p->windowType() == Qt::SubWindow))
            p = p->parentWidget();
        return p == w;
    }
    case Qt::WindowShortcut:
        break;
    }
    if (w->window() != foco->window())
        return false;
    // in a work area, the keys of the active document's window only
    const QWidget* sub = w;
    while (sub && sub->windowType() != Qt::SubWindow && !sub->isWindow())
        sub = sub->parentWidget();
    return !sub || sub->windowType() != Qt::SubWindow || sub == foco || sub->isAncestorOf(foco);
}

// An action is live through any widget it is on; one in a menu, through
// the menu's own entry.
bool AccionEnContexto(const QAction* a, Qt::ShortcutContext contexto, const QWidget* foco)
{
    for (const QObject* o : a->associatedObjects()) {
        if (auto* menu = qobject_cast<const QMenu*>(o)) {
            if (AccionEnContexto(menu->menuAction(), contexto, foco))
                return true;
        } else if (auto* w = qobject_cast<const QWidget*>(o); w && WidgetEnContexto(w, contexto, foco)) {
            return true;
        }
    }
    return false;
}

// The command's key is live while `foco` has the focus, by its context
// alone (shown and on or not).
bool Entregado(const Comando& c, const QWidget* foco)
{
    if (c.accion)
        return AccionEnContexto(c.accion, c.Contexto(), foco);
    const auto* dueno = qobject_cast<const QWidget*>(c.atajo->parent());
    return dueno && WidgetEnContexto(dueno, c.Contexto(), foco);
}

// The keys a field edits with under every key scheme, as Qt names them
// (Ctrl+A, C, V, X, Z): a user pressing one in a field means the field.
// The Linux schemes add others (Ctrl+E to the end, Ctrl+U to erase the
// line) that a user of these programs knows as the windows' commands: the
// keys' rule gives them to the window, whose command then runs from a field
// whatever it does, and the field keeps its text.
bool TeclaDeEdicion(const QKeySequence& tecla)
{
    static const QKeySequence::StandardKey edicion[] = {QKeySequence::Cut,  QKeySequence::Copy,
                                                        QKeySequence::Paste, QKeySequence::Undo,
                                                        QKeySequence::Redo, QKeySequence::SelectAll};
    for (const QKeySequence::StandardKey k : edicion)
        if (QKeySequence::keyBindings(k).contains(tecla))
            return true;
    return false;
}

// The data sets a window shows: those its boxes are bound to and those its
// grids show, each by its name (its place among them when it has none).
QList<QPair<QString, const data::DataSet*>> DatosDeVentana(QWidget& forma)
{
    QList<const data::DataSet*> conjuntos;
    const auto agrega = [&](const data::DataSet* d) {
        if (d && !conjuntos.contains(d))
            conjuntos << d;
    };
    for (const data::FieldBinding::Bound& b : data::FieldBinding::BoundIn(&forma))
        agrega(b.dataSet);
    for (QAbstractItemView* v : forma.findChildren<QAbstractItemView*>())
        for (const QAbstractItemModel* m = v->model(); m;) {
            if (auto* d = qobject_cast<const data::DataSetModel*>(m))
                agrega(d->GetDataSet());
            auto* proxy = qobject_cast<const QAbstractProxyModel*>(m);
            m = proxy ? proxy->sourceModel() : nullptr;
        }
    for (const data::DataSetModel* m : forma.findChildren<data::DataSetModel*>())
        agrega(m->GetDataSet());
    QList<QPair<QString, const data::DataSet*>> r;
    for (const data::DataSet* d : conjuntos)
        r << qMakePair(d->Name().isEmpty() ? "#" + QString::number(r.size()) : d->Name(), d);
    return r;
}

// What a data set holds: open or not, its state, whether its edit buffer
// was changed, and every value of every row.
QString Contenido(const data::DataSet& d)
{
    QString r = QStringLiteral("activo %1 estado %2 modificado %3 renglones %4\n")
                    .arg(d.Active())
                    .arg(int(d.State()))
                    .arg(d.Modified())
                    .arg(d.RecordCount());
    if (!d.Active())
        return r;
    for (int fila = 0; fila < d.RecordCount(); ++fila) {
        QStringList valores;
        for (int c = 0; c < d.FieldCount(); ++c)
            valores << d.RowValue(fila, c).toString();
        r += valores.join('|') + '\n';
    }
    return r;
}

// The boxes of the window a user types into that no field is bound to (a
// search, a filter, a remark the window stores itself), each by its name:
// line edits (an editable combo's too) and text boxes that take typing;
// with `aLaVista`, only those shown and enabled.
QList<QPair<QString, QWidget*>> CajasSinCampo(QWidget& forma, bool aLaVista = false)
{
    QSet<const QWidget*> ligadas;
    for (const data::FieldBinding::Bound& b : data::FieldBinding::BoundIn(&forma))
        ligadas << b.widget;
    QList<QPair<QString, QWidget*>> r;
    for (QWidget* w : forma.findChildren<QWidget*>()) {
        if (aLaVista && (!w->isVisible() || !w->isEnabled()))
            continue;
        QWidget* caja = w;
        if (auto* c = qobject_cast<QComboBox*>(w->parentWidget()); c && c->lineEdit() == w)
            caja = c;
        else if (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<QComboBox*>(w))
            continue;
        if (ligadas.contains(caja) || ligadas.contains(w))
            continue;
        const auto* linea = qobject_cast<QLineEdit*>(w);
        const auto* texto = qobject_cast<QPlainTextEdit*>(w);
        const auto* rico = qobject_cast<QTextEdit*>(w);
        if ((linea && !linea->isReadOnly()) || (texto && !texto->isReadOnly()) || (rico && !rico->isReadOnly()))
            r << qMakePair(caja->objectName().isEmpty() ? QString::fromLatin1(caja->metaObject()->className())
                                                        : caja->objectName(),
                           w);
    }
    return r;
}

QString TextoDeCaja(QWidget* w)
{
    if (auto* l = qobject_cast<QLineEdit*>(w))
        return l->text();
    if (auto* t = qobject_cast<QPlainTextEdit*>(w))
        return t->toPlainText();
    if (auto* t = qobject_cast<QTextEdit*>(w))
        return t->toPlainText();
    return {};
}

// Each empty box no field is bound to given a text, as a user types one
// before he presses a key: a word and a number, or the number alone where
// the box takes only that. The boxes typed into, to be emptied after.
QList<QPointer<QWidget>> TecleaEnCajasSinCampo(QWidget& forma)
{
    QList<QPointer<QWidget>> tecleadas;
    for (const auto& [nombre, w] : CajasSinCampo(forma, true)) {
        if (!TextoDeCaja(w).isEmpty())
            continue;
        if (auto* l = qobject_cast<QLineEdit*>(w)) {
            for (const char* t : {"TECLEADO 7", "7"}) {
                l->insert(QString::fromLatin1(t));
                if (!l->text().isEmpty())
                    break;
            }
        } else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
            t->insertPlainText(QStringLiteral("TECLEADO 7"));
        } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
            t->insertPlainText(QStringLiteral("TECLEADO 7"));
        }
        if (!TextoDeCaja(w).isEmpty())
            tecleadas << w;
    }
    return tecleadas;
}

void VaciaCajas(const QList<QPointer<QWidget>>& cajas)
{
    for (QWidget* w : cajas) {
        if (!w)
            continue;
        if (auto* l = qobject_cast<QLineEdit*>(w))
            l->clear();
        else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
            t->clear();
        else if (auto* t = qobject_cast<QTextEdit*>(w))
            t->clear();
    }
}

// The window's data sets, what its grids over models of their own show,
// what is typed in its boxes no field is bound to, and whether it has a
// record being added, changed or deleted (a command that starts that
// changes its data on the save key).
QHash<QString, QString> Contenidos(QWidget& forma)
{
    QHash<QString, QString> r;
    for (const auto& [nombre, w] : CajasSinCampo(forma)) {
        QString clave = "lo tecleado en " + nombre;
        for (int n = 2; r.contains(clave); ++n)
            clave = "lo tecleado en " + nombre + " (" + QString::number(n) + ")";
        r.insert(clave, TextoDeCaja(w));
    }
    for (const auto& [nombre, d] : DatosDeVentana(forma))
        r.insert(nombre, Contenido(*d));
    // a grid over a model of its own (a format's cells): what it shows
    int propio = 0;
    for (QAbstractItemView* v : forma.findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* m = v->model();
        bool deConjunto = false;
        for (const QAbstractItemModel* x = m; x && !deConjunto;) {
            deConjunto = qobject_cast<const data::DataSetModel*>(x);
            auto* proxy = qobject_cast<const QAbstractProxyModel*>(x);
            x = proxy ? proxy->sourceModel() : nullptr;
        }
        if (!m || deConjunto)
            continue;
        QString texto;
        for (int fila = 0; fila < m->rowCount(); ++fila) {
            QStringList valores;
            for (int c = 0; c < m->columnCount(); ++c)
                valores << m->data(m->index(fila, c)).toString();
            texto += valores.join('|') + '\n';
        }
        r.insert("la rejilla " + (v->objectName().isEmpty() ? "#" + QString::number(propio) : v->objectName()),
                 texto);
        ++propio;
    }
    if (auto* f = dynamic_cast<const IFormaMenuCatalogos*>(&forma))
        r.insert(QStringLiteral("el registro en edición"), f->EnEdicion() ? "sí" : "no");
    return r;
}

// A statement that writes to the database.
bool EsEscritura(const QString& sql)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(?:set\\s+dateformat\\s+\\w+\\s+)?"
                       "(insert|update|delete|replace|merge|truncate|load\\s+data|alter|drop|create|exec|execute|call)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

// What running a command did to the data, seen from outside it: every write
// the data layer was sent (each refused: nothing is kept, so the next
// command starts from the same data) and each data set of its window whose
// contents or state it changed. Empty: it left the data alone. `noCorrio`
// says why it could not be run to its end.
struct Efecto {
    QStringList escrituras;
    QStringList conjuntos;
    QString noCorrio;
    bool CambiaDatos() const { return !escrituras.isEmpty() || !conjuntos.isEmpty() || !noCorrio.isEmpty(); }
    QString Texto() const
    {
        if (!noCorrio.isEmpty())
            return "no corrió: " + noCorrio;
        if (!CambiaDatos())
            return QStringLiteral("deja los datos");
        QStringList r;
        if (!escrituras.isEmpty())
            r << "escribe [" + escrituras.join(" / ") + "]";
        if (!conjuntos.isEmpty())
            r << "cambia " + conjuntos.join(", ");
        return r.join("; ");
    }
};

// A question window of the programs ("Sí" / "No"): its "Sí" is 6.
bool VentanaDePregunta(QDialog* dialogo)
{
    if (!dialogo)
        return false;
    for (QPushButton* b : dialogo->findChildren<QPushButton*>())
        if (test::NormalizaPregunta(b->text().remove(QLatin1Char('&'))) == QLatin1String("si"))
            return true;
    return false;
}

// Runs the command's own work once, as its key would, on the window as it
// stands: every question it asks answered Yes (the user goes on), a
// question window's "Sí" too, every prompt and window it opens cancelled. A modal window or menu opened
// outside the dialog seam is closed, and the command named as not run.
// `funcionQueFalta` gets the security function it asked for that does not
// exist (0: none).
Efecto CorreUnaVez(QWidget& forma, const Comando& c, int& funcionQueFalta)
{
    Efecto r;
    QStringList escrituras;
    // the audit row of a right used is the rights' own record, written for a
    // report as for a delete: it goes, and is not the command's
    static const QRegularExpression auditoria(QStringLiteral("^\\s*insert\\s+into\\s+auditoria\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    data::SetStatementFault([&](data::Connection&, const QString& sql) -> QString {
        if (!EsEscritura(sql) || auditoria.match(sql).hasMatch())
            return {};
        escrituras << sql.simplified().left(160);
        return QStringLiteral("prueba: nada se escribe");
    });
    data::SetCommitFault([](data::Connection&) { return QStringLiteral("prueba: nada se escribe"); });
    const auto reportero = ui::testing::SetFailureReporter([](const QString&) {});
    ui::testing::Script respuestas;
    const auto observadorPrevio = ui::testing::SetObserver({});
    ui::testing::SetObserver([&](const ui::testing::Record& rec, QDialog* dialogo) {
        if (observadorPrevio)
            observadorPrevio(rec, dialogo);
        switch (rec.kind) {
        case ui::testing::Kind::Ask: respuestas.Yes(); break;
        case ui::testing::Kind::Input: respuestas.CancelInput(); break;
        case ui::testing::Kind::Modal: respuestas.Modal(VentanaDePregunta(dialogo) ? 6 : 0); break;
        case ui::testing::Kind::Message: break;
        }
    });
    // what no seam answers would wait for a user: a loop of its own (a
    // window's exec(), a menu's) runs under the command
    QTimer vigia;
    vigia.setInterval(50);
    const int nivel = QThread::currentThread()->loopLevel();
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (QThread::currentThread()->loopLevel() <= nivel)
            return;
        if (QWidget* w = QApplication::activePopupWidget()) {
            r.noCorrio = "abrió el menú " + w->objectName() + " fuera de la costura de diálogos";
            w->close();
        }
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            r.noCorrio = "abrió la ventana " + QString::fromLatin1(d->metaObject()->className()) +
                         " fuera de la costura de diálogos";
            d->reject();
        }
    });
    vigia.start();
    const QList<QPointer<QWidget>> tecleadas = TecleaEnCajasSinCampo(forma);
    const QHash<QString, QString> antes = Contenidos(forma);
    const bool encendido = c.Encendido(), mostrado = c.Mostrado();
    c.Ofrece(true);
    if (c.accion)
        c.accion->trigger();
    else
        emit c.atajo->activated();
    QApplication::processEvents();
    vigia.stop();
    if (c.Objeto()) {
        c.Ofrece(encendido);
        if (c.accion && !mostrado)
            c.accion->setVisible(false);
    }
    QHash<QString, QString> despues = Contenidos(forma);
    // a box the command took away lost what was typed in it too
    for (auto i = antes.begin(); i != antes.end(); ++i)
        if (i.key().startsWith(QLatin1String("lo tecleado en ")) && !despues.contains(i.key()))
            despues.insert(i.key(), QString());
    VaciaCajas(tecleadas);
    static const QRegularExpression sinFuncion(QStringLiteral("^No existe función de seguridad (\\d+)"));
    funcionQueFalta = 0;
    for (const ui::testing::Record& rec : respuestas.Records())
        if (const auto m = sinFuncion.match(rec.text); m.hasMatch()) {
            funcionQueFalta = m.captured(1).toInt();
            r.noCorrio = rec.text;
        }
    ui::testing::SetObserver(observadorPrevio);
    respuestas.Clear();
    ui::testing::SetFailureReporter(reportero);
    data::SetStatementFault({});
    data::SetCommitFault({});
    r.escrituras = escrituras;
    QStringList nombres = antes.keys() + despues.keys();
    nombres.removeDuplicates();
    nombres.sort();
    for (const QString& n : nombres)
        if (antes.value(n) != despues.value(n))
            r.conjuntos << n;
    return r;
}

// A security function the database lacks, made and held by the user.
bool CreaFuncion(int falta)
{
    return test::InsertaFila("fun_funciones", {{"id_funcion", falta},
                                               {"descripcion", "FUNCION " + QString::number(falta)},
                                               {"con_clave", "N"},
                                               {"registra_auditoria", "N"}}) == "" &&
           test::InsertaFila("fun_derechos", {{"grupo_usuario", "U"}, {"clave", "00"}, {"funcion", falta},
                                              {"permite", "S"}, {"otorga", "S"}}) == "";
}

// The command run as CorreUnaVez runs it, in a folder of its own (what it
// exports goes there, and goes). A security function it asks for that the
// database lacks is made, held by the user, and it runs again.
Efecto Observa(QWidget& forma, const Comando& c)
{
    QTemporaryDir carpeta;
    const QString previa = QDir::currentPath();
    QDir::setCurrent(carpeta.path());
    Efecto r;
    QList<int> creadas;
    for (;;) {
        int falta = 0;
        r = CorreUnaVez(forma, c, falta);
        if (!falta || creadas.contains(falta) || !c.Objeto())
            break;
        creadas << falta;
        if (!CreaFuncion(falta))
            break;
    }
    QDir::setCurrent(previa);
    return r;
}

// Runs a window's own step (its edit or new key) as a user would go on:
// every question answered Yes, every prompt and window cancelled.
void Conduce(const std::function<void()>& paso)
{
    const auto reportero = ui::testing::SetFailureReporter([](const QString&) {});
    ui::testing::Script respuestas;
    const auto observadorPrevio = ui::testing::SetObserver({});
    ui::testing::SetObserver([&](const ui::testing::Record& rec, QDialog* dialogo) {
        if (observadorPrevio)
            observadorPrevio(rec, dialogo);
        switch (rec.kind) {
        case ui::testing::Kind::Ask: respuestas.Yes(); break;
        case ui::testing::Kind::Input: respuestas.CancelInput(); break;
        case ui::testing::Kind::Modal: respuestas.Modal(VentanaDePregunta(dialogo) ? 6 : 0); break;
        case ui::testing::Kind::Message: break;
        }
    });
    paso();
    QApplication::processEvents();
    ui::testing::SetObserver(observadorPrevio);
    // a security function it asked for that the database lacks is made
    static const QRegularExpression sinFuncion(QStringLiteral("^No existe función de seguridad (\\d+)"));
    int falta = 0;
    for (const ui::testing::Record& rec : respuestas.Records())
        if (const auto m = sinFuncion.match(rec.text); m.hasMatch())
            falta = m.captured(1).toInt();
    respuestas.Clear();
    ui::testing::SetFailureReporter(reportero);
    if (falta && CreaFuncion(falta))
        Conduce(paso);
}

// The queries the window shows: under its grids and bound to its boxes.
QList<data::Query*> ConsultasDeVentana(QWidget& forma)
{
    QList<data::Query*> r;
    for (const auto& par : DatosDeVentana(forma))
        if (auto* q = dynamic_cast<data::Query*>(const_cast<data::DataSet*>(par.second)); q && !r.contains(q))
            r << q;
    return r;
}

// The tables given a row for the sweep (they were empty), emptied after it.
QStringList gSembradas;

// A query that opened empty given a row from its own statement: one row in
// the table it reads first, with the values its conditions ask for, today's
// date in every date, and 1 in each key and each column that needs a value;
// opened again. Empty when it shows a row; else why not.
QString DaRenglon(data::Query& q)
{
    static const QRegularExpression de(QStringLiteral("\\bfrom\\s+(\\w+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QString sql = q.SQL();
    const QString tabla = de.match(sql).captured(1).toLower();
    if (tabla.isEmpty())
        return "sin tabla que leer en: " + sql.simplified().left(120);
    if (test::Valor("select count(*) from " + tabla).toInt() != 0)
        return tabla + " tiene renglones que su consulta no muestra";
    static const QRegularExpression igual(QStringLiteral("\\b(\\w+)\\s*=\\s*'([^']*)'"));
    QHash<QString, QString> pedidos;
    for (auto m = igual.globalMatch(sql); m.hasNext();) {
        const auto c = m.next();
        pedidos.insert(c.captured(1).toLower(), c.captured(2));
    }
    data::Query columnas(DMComun->Conexion0());
    columnas.SetSQL("select column_name, data_type, is_nullable, column_default, extra, "
                    "column_key from information_schema.columns where table_schema = database() "
                    "and table_name = " + data::Quote(tabla));
    if (!columnas.Open() || columnas.IsEmpty())
        return "no se leen las columnas de " + tabla;
    QStringList nombres, valores;
    for (columnas.First(); !columnas.Eof(); columnas.Next()) {
        const QString nombre = columnas.Fields(0).AsString().toLower();
        const QString tipo = columnas.Fields(1).AsString().toLower();
        // a column without a value of its own, or a key (an id 0 names no document)
        const bool requerida = !columnas.Fields(4).AsString().contains(QLatin1String("auto_increment")) &&
                               ((columnas.Fields(2).AsString() == QLatin1String("NO") && columnas.Fields(3).IsNull()) ||
                                columnas.Fields(5).AsString() == QLatin1String("PRI"));
        QString valor;
        if (pedidos.contains(nombre))
            valor = data::Quote(pedidos.value(nombre));
        else if (tipo == QLatin1String("date") || tipo == QLatin1String("datetime") ||
                 tipo == QLatin1String("timestamp"))
            valor = QStringLiteral("now()");
        else if (!requerida)
            continue;
        else if (tipo.contains(QLatin1String("char")) || tipo.contains(QLatin1String("text")))
            valor = QStringLiteral("'1'");
        else
            valor = QStringLiteral("1");
        nombres << nombre;
        valores << valor;
    }
    if (const QString error = test::Exec("insert into " + tabla + " (" + nombres.join(", ") + ") values (" +
                                         valores.join(", ") + ")");
        !error.isEmpty())
        return "no se inserta un renglón en " + tabla + ": " + error;
    gSembradas << tabla;
    q.Close();
    if (!q.Open())
        return "no abre de nuevo: " + q.LastError();
    return q.IsEmpty() ? "con un renglón en " + tabla + " sigue vacía" : QString();
}

// The window over data: each query it shows that opened empty given a row.
// Whether it shows a row; why not in `razon`.
bool SobreRenglones(QWidget& forma, QString& razon)
{
    bool alguna = false;
    for (data::Query* q : ConsultasDeVentana(forma)) {
        if (!q->Active())
            continue;
        if (q->IsEmpty())
            if (const QString r = DaRenglon(*q); !r.isEmpty()) {
                razon += (razon.isEmpty() ? "" : "; ") + r;
                continue;
            }
        alguna = true;
    }
    if (!alguna && razon.isEmpty())
        razon = QStringLiteral("no muestra consulta abierta");
    return alguna;
}

void VaciaSembradas()
{
    for (const QString& t : gSembradas)
        EXPECT_EQ(test::Exec("delete from " + t), "");
    gSembradas.clear();
}

// The commands of a main window's menus and its own, with a key.
QList<QAction*> ComandosPrincipal(QMainWindow& principal)
{
    QList<QAction*> r;
    std::function<void(const QList<QAction*>&)> recorre = [&](const QList<QAction*>& acciones) {
        for (QAction* a : acciones) {
            if (QMenu* m = a->menu<QMenu*>())
                recorre(m->actions());
            else if (!a->shortcuts().isEmpty() && !r.contains(a))
                r << a;
        }
    };
    recorre(principal.menuBar()->actions());
    recorre(principal.actions());
    return r;
}

// What each command on a key a field edits with was seen to do, for the log;
// the windows judged over a row, and those that could not be, with why.
QStringList gObservados, gConDatos, gSinDatos;

// The harness's user holds every right, so that a command's work runs past
// its check of the user.
void TodosLosDerechos()
{
    ASSERT_EQ(test::Exec("delete from fun_derechos where grupo_usuario = 'U' and clave = '00'"), "");
    ASSERT_EQ(test::Exec("insert into fun_derechos (grupo_usuario, clave, funcion, permite, otorga) "
                         "select 'U', '00', id_funcion, 'S', 'S' from fun_funciones"),
              "");
}

// Qt's word for a key that two commands claim, which then runs neither.
QStringList gAmbiguas;
QtMessageHandler gManejadorPrevio = nullptr;

void Mensajes(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto)
{
    if (texto.contains(QLatin1String("Ambiguous shortcut")))
        gAmbiguas << texto;
    if (gManejadorPrevio)
        gManejadorPrevio(tipo, contexto, texto);
}

// `revisa` on the page the window opens with, then on each other page of
// its tabs.
void CadaPagina(QWidget& forma, const std::function<void()>& revisa)
{
    revisa();
    for (QTabWidget* t : forma.findChildren<QTabWidget*>()) {
        if (!t->isVisible())
            continue;
        const int inicial = t->currentIndex();
        for (int i = 0; i < t->count(); ++i) {
            if (i == inicial || !t->isTabEnabled(i))
                continue;
            t->setCurrentIndex(i);
            QApplication::processEvents();
            revisa();
        }
    }
}

// A grid that takes typing: its edit triggers let a key or a click open a
// cell, and its model lets some cell be edited (a dataset's model that is not
// read-only, even while it holds no rows).
bool Tecleable(const QAbstractItemView& vista)
{
    if (vista.editTriggers() == QAbstractItemView::NoEditTriggers || !vista.model())
        return false;
    const QAbstractItemModel* m = vista.model();
    for (const QAbstractItemModel* fuente = m; fuente;) {
        if (auto* d = dynamic_cast<const data::DataSetModel*>(fuente); d && !d->ReadOnly())
            return true;
        auto* proxy = qobject_cast<const QAbstractProxyModel*>(fuente);
        fuente = proxy ? proxy->sourceModel() : nullptr;
    }
    for (int r = 0; r < std::min(m->rowCount(), 50); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->flags(m->index(r, c)) & Qt::ItemIsEditable)
                return true;
    return false;
}

// The grids of the window that take typing, each by its object name (its
// first column's title when it has none); the views a grid holds inside it
// (its frozen columns) are the grid's.
QStringList RejillasTecleables(QWidget& forma)
{
    QStringList r;
    for (QAbstractItemView* v : forma.findChildren<QAbstractItemView*>()) {
        bool dentro = false;
        for (QWidget* p = v->parentWidget(); p && p != &forma; p = p->parentWidget())
            dentro = dentro || qobject_cast<QAbstractItemView*>(p);
        if (!dentro && Tecleable(*v))
            r << (v->objectName().isEmpty() ? "\"" + v->model()->headerData(0, Qt::Horizontal).toString() + "\""
                                            : v->objectName());
    }
    return r;
}

// The tests of the tree, "Suite.Name".
QStringList PruebasDelArbol()
{
    static const QRegularExpression re(R"(\bTEST(?:_F|_P)?\(\s*(\w+)\s*,\s*(\w+)\s*\))");
    QStringList pruebas;
    QDirIterator it(test::CarpetaFuentes() + "/tests", {"*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString texto = QString::fromUtf8(f.readAll());
        for (auto m = re.globalMatch(texto); m.hasNext();) {
            const auto c = m.next();
            pruebas << c.captured(1) + "." + c.captured(2);
        }
    }
    return pruebas;
}

bool Activa(QWidget& ventana)
{
    ventana.activateWindow();
    return QTest::qWaitForWindowActive(&ventana);
}

using test::CierraSubventanas;

class Teclas : public test::VentanasProgramas {
protected:
    void SetUp() override
    {
        gAmbiguas.clear();
        gObservados.clear();
        gConDatos.clear();
        gSinDatos.clear();
        gManejadorPrevio = qInstallMessageHandler(Mensajes);
        VentanasProgramas::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!DMPedidos)
            CreaDMPedidos();
    }
    void TearDown() override
    {
        VaciaSembradas();
        VentanasProgramas::TearDown();
        gEsFarmacia = false;
        gCodigoPerfilCliente.clear();
        qInstallMessageHandler(gManejadorPrevio);
        EXPECT_TRUE(gAmbiguas.isEmpty()) << gAmbiguas.join('\n').toStdString();
        if (!gObservados.isEmpty())
            std::cout << "Comandos en teclas de edición, corridos:\n  " << gObservados.join("\n  ").toStdString()
                      << std::endl;
        if (!gSinDatos.isEmpty())
            std::cout << "Estados de datos que no se alcanzaron:\n  " << gSinDatos.join("\n  ").toStdString()
                      << std::endl;
    }

    using Revisa = std::function<void(const QString&, QWidget&, QMainWindow&)>;

    // Each window of the back office's list of forms and of the reports
    // menu, shown in its program's window at 1024x768, given to `revisa`.
    static void CadaVentana(const std::function<void(const QString&, QWidget&)>& revisa)
    {
        CadaVentana([&](const QString& nombre, QWidget& forma, QMainWindow&) { revisa(nombre, forma); });
    }
    static void CadaVentana(const Revisa& revisa)
    {
        {
            TfrmMenuCatalogos menu;
            menu.resize(1024, 768);
            menu.show();
            for (const QString& nombre : FormasCatalogoRegistradas()) {
                SCOPED_TRACE(nombre.toStdString());
                QWidget* forma = menu.AbreFormaCatalogo(nombre);
                ASSERT_TRUE(forma);
                QApplication::processEvents();
                // a dialog of this window or the one before may have taken
                // the activation
                ASSERT_TRUE(Activa(menu));
                revisa(nombre, *forma, menu);
                CierraSubventanas(*menu.findChild<QMdiArea*>());
            }
        }
        TDMReporte reporte;
        TfrmMenuReportes menu;
        menu.resize(1024, 768);
        menu.show();
        for (const reportes::TEntradaReporte& e : reportes::Registro()) {
            if (!e.tabla && !e.ventana)
                continue;   // an entry that opens no window: no field to press a key in
            // a report by its id, a window of its own by its form's name
            const QString nombre = e.id.isEmpty() ? e.forma : e.id;
            SCOPED_TRACE(nombre.toStdString());
            QWidget* forma = e.tabla ? menu.AbreReporte(e) : menu.AbreVentana(e);
            ASSERT_TRUE(forma);
            QApplication::processEvents();
            ASSERT_TRUE(Activa(menu));
            revisa(nombre, *forma, menu);
            CierraSubventanas(*menu.findChild<QMdiArea*>());
        }
    }

    // The point of sale's windows that have Ctrl commands, each shown by
    // itself, given to `revisa` (the sale window's keys are driven by its
    // own tests).
    static void CadaVentanaVenta(const std::function<void(const QString&, QWidget&)>& revisa)
    {
        const std::vector<test::FabricaVentana> ventanas = test::VentanasCaja();
        for (const auto& [nombre, crea] : ventanas) {
            SCOPED_TRACE(nombre);
            std::unique_ptr<QWidget> ventana(crea());
            ASSERT_TRUE(ventana);
            if (ComandosCtrl(*ventana).isEmpty())
                continue;   // no Ctrl command: nothing a field could lose to one
            ventana->show();
            ASSERT_TRUE(Activa(*ventana));
            revisa(QLatin1String(nombre), *ventana);
        }
    }

    static bool Enfoca(QWidget* w)
    {
        w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        return QApplication::focusWidget() == w;
    }

    // The command switched off, from a field reached by Tab (its text
    // selected as Tab selects it) and from one with nothing selected: its
    // key is the window's, so nothing happens and the field keeps its text
    // (Ctrl+X cuts nothing, Ctrl+V pastes nothing; Ctrl+A, which changes
    // nothing, only selects).
    static void RevisaApagado(QWidget& campo, const Comando& c)
    {
        SCOPED_TRACE("apagado");
        const auto corre = c.Corre();
        QApplication::clipboard()->setText(QStringLiteral("PEGADO"));
        // an empty box (a new order's remarks) is given a text to lose; a
        // combo's text names a record, and stays
        auto* vacia = qobject_cast<QLineEdit*>(&campo);
        if (vacia && (!vacia->text().isEmpty() || vacia->isReadOnly()))
            vacia = nullptr;
        if (vacia)
            vacia->setText(QStringLiteral("TEXTO"));
        campo.clearFocus();
        ASSERT_TRUE(Enfoca(&campo));
        // shown and off once the focus is there (a window may put a command
        // away as the focus leaves its grid)
        c.Ofrece(false);
        const QString antes = Texto(&campo);
        for (const bool conSeleccion : {true, false}) {
            if (QLineEdit* linea = Linea(&campo); linea && !conSeleccion)
                linea->deselect();
            c.Pulsa();
            EXPECT_EQ(corre->count(), 0);
            EXPECT_EQ(Texto(&campo), antes) << (conSeleccion ? "con el texto que Tab seleccionó" : "sin selección");
        }
        if (vacia)
            vacia->clear();
        c.Ofrece(true);
    }

    // The boxes' checks run as a box is left; the sweep's moves of the
    // focus between boxes are no user's leaving, and what they check is
    // typed by the cells' and boxes' own tests: they are taken off here.
    static void SinRevisionesDeCajas(QWidget& forma)
    {
        const QList<QWidget*> widgets = forma.findChildren<QWidget*>();
        for (TRevisionCaja* r : forma.findChildren<TRevisionCaja*>())
            for (QWidget* w : widgets)
                w->removeEventFilter(r);
    }

    // Every Ctrl+<letter> command of the window (every key of it, an
    // action's or a standalone shortcut's, and with `principal` its main
    // window's) that Qt delivers, by its context, while a field has the
    // focus, from every field on each of its pages: one that leaves the data
    // alone runs and the field keeps its text; one that changes data on a
    // key the field edits with, even when it was offered before the field
    // took the focus, does not run; switched off, none does anything. What
    // a command on such a key does is seen first by running it once on the
    // window as it opens (Observa); one that could not be run to its end is
    // taken as changing data, and named with the reason. A
    // main window's command on a key the window also claims is the other
    // sweep's (the window's runs). Names the window when it has a field.
    // With `comoAbre` the commands are left as the window set them and only
    // those it has off are tried.
    static void RevisaComandos(const QString& nombre, QWidget& forma, QStringList& conComandos,
                               bool comoAbre = false, QWidget* principal = nullptr)
    {
        QList<Comando> comandos = ComandosCtrl(forma, principal);
        if (principal) {
            const QList<Comando> propios = ComandosCtrl(forma);
            comandos.removeIf([&](const Comando& c) {
                bool propio = false, compartido = false;
                for (const Comando& p : propios) {
                    propio = propio || p.Objeto() == c.Objeto();
                    compartido = compartido || p.tecla == c.tecla;
                }
                return !propio && compartido;
            });
        }
        if (comandos.isEmpty())
            return;
        // whether a command on a key a field edits with changes data is
        // seen by running it (once for each state of the window's data,
        // however many keys it has): as the window opens, over a row of
        // each query it shows (given one where it opens empty), and with
        // its record being changed or added by its own key
        QList<const QObject*> cambian;
        if (!comoAbre && std::any_of(comandos.begin(), comandos.end(),
                                     [](const Comando& c) { return TeclaDeEdicion(c.tecla); })) {
            QPointer<QWidget> viva(&forma);
            auto* area = principal ? principal->findChild<QMdiArea*>() : nullptr;
            auto* catalogo = qobject_cast<TFrmCatalogo*>(&forma);
            // rows are given once the window has been judged as it opens
            std::optional<bool> conRenglon;
            const auto sobreRenglon = [&] {
                if (!conRenglon) {
                    QString sinRenglon;
                    conRenglon = SobreRenglones(forma, sinRenglon);
                    if (*conRenglon)
                        gConDatos << nombre;
                    else
                        gSinDatos << nombre + ": sin renglón (" + sinRenglon + ")";
                }
                return *conRenglon;
            };
            const auto edita = [&] {
                if (!catalogo)
                    return false;
                if (!catalogo->EstaEditando())
                    Conduce([&] { catalogo->sMnEditarClick(); });
                if (!catalogo->EstaEditando())
                    Conduce([&] { catalogo->sMnNuevoClick(); });
                return catalogo->EstaEditando();
            };
            const std::vector<std::pair<QString, std::function<bool()>>> estados = {
                {QStringLiteral("como abre"), [] { return true; }},
                {QStringLiteral("sobre un renglón"), sobreRenglon},
                {QStringLiteral("editando"), edita},
            };
            const QString estadoInicial = catalogo ? catalogo->Estado : QString();
            for (const auto& [estado, prepara] : estados) {
              QList<const QObject*> observados;
              for (const Comando& c : comandos) {
                // only a command on a field's edit keys is judged by what it
                // changes: each is run once, and one seen changing data is not
                // run again
                if (!TeclaDeEdicion(c.tecla) || !c.Objeto() || observados.contains(c.Objeto()) ||
                    cambian.contains(c.Objeto()))
                    continue;
                observados << c.Objeto();
                if (!prepara()) {
                    if (estado == QLatin1String("editando") && !catalogo)
                        gSinDatos << nombre + ": sin registro en edición (no es un catálogo)";
                    else if (estado == QLatin1String("editando"))
                        gSinDatos << nombre + ": su tecla de editar o de nuevo no deja un registro en edición";
                    break;
                }
                // over data the window offers its commands itself: one it
                // has off there does nothing (the sweep of the switched-off)
                if (estado != QLatin1String("como abre") && (!c.Encendido() || !c.Mostrado()))
                    continue;
                const QList<QMdiSubWindow*> abiertas = area ? area->subWindowList() : QList<QMdiSubWindow*>();
                QMdiSubWindow* propia = area ? area->activeSubWindow() : nullptr;
                const QString que = nombre + " " + c.Nombre() + " (" + estado + ")";
                const Efecto efecto = Observa(forma, c);
                gObservados << que + ": " + efecto.Texto();
                if (efecto.CambiaDatos())
                    cambian << c.Objeto();
                // the windows it opened go; its own comes back
                if (area) {
                    for (QMdiSubWindow* s : area->subWindowList())
                        if (!abiertas.contains(s))
                            s->close();
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    if (propia && area->subWindowList().contains(propia))
                        area->setActiveSubWindow(propia);
                    QApplication::processEvents();
                }
                ASSERT_TRUE(viva) << que.toStdString() << " cerró su ventana";
                // a window it showed may have taken the activation
                ASSERT_TRUE(Activa(*forma.window())) << que.toStdString();
                if (catalogo && catalogo->EstaEditando())
                    Conduce([&] { catalogo->sMnCancelarClick(); });
              }
            }
            // the catalog back as it opened, its window active
            if (catalogo && estadoInicial.isEmpty() && catalogo->EstaEditando())
                Conduce([&] { catalogo->sMnCancelarClick(); });
            ASSERT_TRUE(Activa(*forma.window())) << nombre.toStdString();
        }
        const auto CambiaDatos = [&](const Comando& c) {
            return TeclaDeEdicion(c.tecla) && cambian.contains(c.Objeto());
        };
        for (const Comando& c : comandos)
            c.SinTarea();
        SinRevisionesDeCajas(forma);
        CadaPagina(forma, [&] {
            for (QWidget* campo : Campos(forma)) {
                SCOPED_TRACE((campo->metaObject()->className() + QStringLiteral(" ") + campo->objectName())
                                 .toStdString());
                if (!Enfoca(campo))   // not a field a user reaches
                    continue;
                for (const Comando& c : comandos) {
                    if (!c.Objeto() || !Entregado(c, campo))
                        continue;
                    SCOPED_TRACE(c.Nombre().toStdString());
                    if (!conComandos.contains(nombre))
                        conComandos << nombre;
                    if (comoAbre) {
                        if (c.Mostrado() && !c.Encendido()) {
                            RevisaApagado(*campo, c);
                            c.Ofrece(false);
                        }
                        continue;
                    }
                    c.Ofrece(true);
                    const bool cambia = CambiaDatos(c);
                    if (cambia) {
                        // the focus comes to the field as from elsewhere
                        campo->clearFocus();
                        ASSERT_TRUE(Enfoca(campo));
                    }
                    const auto corre = c.Corre();
                    const QString antes = Texto(campo);
                    QLineEdit* linea = Linea(campo);
                    const bool copia = c.tecla == QKeySequence(QKeySequence::Copy);
                    const bool corta = c.tecla == QKeySequence(QKeySequence::Cut);
                    if (!cambia && linea && !antes.isEmpty() && (copia || (corta && !linea->isReadOnly()))) {
                        // the text the focus selects coming by Tab is not
                        // the user's: the command runs
                        campo->clearFocus();
                        ASSERT_TRUE(Enfoca(campo));
                        EXPECT_EQ(linea->selectedText(), linea->text());
                        c.Pulsa();
                        EXPECT_EQ(corre->count(), 1) << "the text Tab selected is cut or copied";
                        EXPECT_EQ(Texto(campo), antes);
                        corre->clear();
                        // a text the user selects there is the field's to
                        // copy or cut
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ShiftModifier);
                        c.Pulsa();
                        EXPECT_EQ(corre->count(), 0) << "a selected text is the field's";
                        EXPECT_EQ(Texto(campo), corta ? QString() : antes);
                        linea->setText(antes);
                    }
                    // nothing selected
                    if (linea)
                        linea->deselect();
                    c.Pulsa();
                    if (cambia) {
                        EXPECT_EQ(corre->count(), 0) << "changes data from a field";
                    } else {
                        EXPECT_EQ(corre->count(), 1) << "Qt delivers it from the field, and it did not run";
                        EXPECT_EQ(Texto(campo), antes);
                    }
                    RevisaApagado(*campo, c);
                }
            }
        });
    }
};

// The command is taken as run from a field when its action fires (its work
// left out once it has been run to see what it does); a field that kept the
// key would have cut, selected or erased instead. Each command is offered (shown and enabled)
// as its window offers it when it applies; a pharmacy's exchange commands
// are among them.
TEST_F(Teclas, EveryCtrlCommandOfAWindowRunsFromItsFields)
{
    gEsFarmacia = true;
    TodosLosDerechos();
    ui::testing::Script script;
    QStringList conComandos;
    CadaVentana([&](const QString& nombre, QWidget& forma, QMainWindow& principal) {
        // the order's commands follow its document: they are driven with
        // one in the order window's own tests; here, a new order's that are
        // off until it is saved (its export on Ctrl+X among them)
        const bool pedido = nombre == "frmCapturaPedidos";
        RevisaComandos(nombre, forma, conComandos, pedido, &principal);
        if (pedido) {
            // its header visited, the new order asks before it is closed
            ui::testing::Script cierre;
            cierre.Modal(0);   // No
            CierraSubventanas(*principal.findChild<QMdiArea*>());
            EXPECT_EQ(cierre.Texts(), QStringList{"Desea guardar los cambios realizados antes de salir ?"});
        }
    });
    // the browsers that open empty are judged over a row too
    for (const char* nombre : {"FrmBuscaPedidos", "FrmBuscaConteo", "frmCambioCostos"})
        EXPECT_TRUE(gConDatos.contains(nombre)) << nombre << ": " << gSinDatos.join("\n").toStdString();
    // the windows whose commands were lost from a field, among them
    for (const char* nombre : {"frmCatImpuesto", "frmCatArticulo", "FrmBuscaPedidos", "FrmBuscaConteo",
                               "frmCapturaPedidos", "frmCambioCostos", "frmEditaCambioPrecios",
                               "FrmBuscaMovimientos", "frmRepPolizaIngreso"})
        EXPECT_TRUE(conComandos.contains(nombre)) << nombre << " en " << conComandos.join(", ").toStdString();
}

// The point of sale's windows: the gift deliveries' copy and paste of units
// are the grid's, so that from its fields the keys copy and paste text.
TEST_F(Teclas, ThePointOfSalesCommandsThatChangeDataAreNotAFieldsKeys)
{
    TodosLosDerechos();
    ui::testing::Script script;
    QStringList conComandos;
    CadaVentanaVenta([&](const QString& nombre, QWidget& forma) { RevisaComandos(nombre, forma, conComandos); });
    EXPECT_TRUE(conComandos.contains("TfrmCapturaEntregas")) << conComandos.join(", ").toStdString();
}

// A key that a window and its program's main window both claim, pressed in
// the window, runs the window's command and not the main window's: the
// closed-order adjustment of profile 059 and "Desasignar usuario" on Ctrl+F
// among them. Every command is offered as its window offers it when it
// applies.
TEST_F(Teclas, AKeyOfAWindowAndOfItsMainWindowRunsTheWindows)
{
    gEsFarmacia = true;
    gCodigoPerfilCliente = "059";
    ui::testing::Script script;
    QStringList compartidas;
    CadaVentana([&](const QString& nombre, QWidget& forma, QMainWindow& principal) {
        const QList<QAction*> generales = ComandosPrincipal(principal);
        QList<QAction*> propias = forma.actions();
        for (QAction* a : forma.findChildren<QAction*>())
            if (!propias.contains(a))
                propias << a;
        // the first of its widgets that takes the focus
        QWidget* dentro = nullptr;
        for (QWidget* w : forma.findChildren<QWidget*>())
            if (!dentro && Visible(w) && Enfoca(w))
                dentro = w;
        // every key of each, not only its first
        for (QAction* a : propias) {
            if (a->shortcutContext() == Qt::WidgetShortcut)
                continue;
            for (const QKeySequence& tecla : a->shortcuts())
                for (QAction* general : generales) {
                    // a window's own menu shown in the main window's bar is the window's
                    if (!general->shortcuts().contains(tecla) || propias.contains(general))
                        continue;
                    SCOPED_TRACE((a->objectName() + " " + tecla.toString()).toStdString());
                    compartidas << nombre + " " + tecla.toString();
                    ASSERT_TRUE(dentro && Enfoca(dentro));
                    for (QAction* c : {a, general}) {
                        QObject::disconnect(c, &QAction::triggered, nullptr, nullptr);
                        c->setVisible(true);
                        c->setEnabled(true);
                    }
                    QSignalSpy ventana(a, &QAction::triggered), principalCorre(general, &QAction::triggered);
                    QTest::keyClick(QApplication::focusWidget(), tecla[0].key(), tecla[0].keyboardModifiers());
                    EXPECT_EQ(ventana.count(), 1);
                    EXPECT_EQ(principalCorre.count(), 0);
                }
        }
    });
    EXPECT_TRUE(compartidas.contains("FrmBuscaPedidos Ctrl+F")) << compartidas.join(", ").toStdString();
}

// Every date box of every window, on each of its pages, is left by one Tab
// from its first part and by one Shift+Tab from its last: every report's
// parameters, the browsers, the movement inquiry, the accounting entry.
TEST_F(Teclas, OneTabLeavesEveryDateBox)
{
    ui::testing::Script script;
    QStringList conFecha;
    CadaVentana([&](const QString& nombre, QWidget& forma) {
        CadaPagina(forma, [&] {
            for (QDateTimeEdit* fecha : forma.findChildren<QDateTimeEdit*>()) {
                if (!Visible(fecha) || fecha->sectionCount() < 2)
                    continue;
                SCOPED_TRACE(fecha->objectName().toStdString());
                if (!conFecha.contains(nombre))
                    conFecha << nombre;
                for (const bool atras : {false, true}) {
                    ASSERT_TRUE(Enfoca(fecha));
                    fecha->setCurrentSectionIndex(atras ? fecha->sectionCount() - 1 : 0);
                    QTest::keyClick(QApplication::focusWidget(), atras ? Qt::Key_Backtab : Qt::Key_Tab,
                                    atras ? Qt::ShiftModifier : Qt::NoModifier);
                    QApplication::processEvents();
                    EXPECT_NE(QApplication::focusWidget(), fecha) << (atras ? "Shift+Tab" : "Tab");
                }
            }
        });
    });
    // a report's parameters and other windows
    for (const char* nombre : {"frmRepPolizaIngreso", "FrmBuscaMovimientos", "FrmBuscaPedidos"})
        EXPECT_TRUE(conFecha.contains(nombre)) << nombre << " en " << conFecha.join(", ").toStdString();
    EXPECT_TRUE(std::any_of(conFecha.begin(), conFecha.end(), [](const QString& n) {
        const reportes::TEntradaReporte* e = reportes::BuscaReporte(n);
        return e && e->tabla;
    })) << conFecha.join(", ").toStdString();
}

// Every grid a window opens ready to take typing is named in
// rejillas_tecleadas.txt ("window grid Suite.Test" a line) with the test that
// types into it by keys, and every test the list names exists: a new window
// or a new grid fails here until a test types into it. The list also names
// grids of dialogs this sweep does not open (taken on trust) and grids that
// take typing only once their window adds or changes a record.
TEST_F(Teclas, EveryGridThatTakesTypingHasATypingTest)
{
    QFile archivo(test::CarpetaFuentes() + "/tests/programs/teclas/rejillas_tecleadas.txt");
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly)) << archivo.fileName().toStdString();
    const QStringList pruebas = PruebasDelArbol();
    ASSERT_FALSE(pruebas.isEmpty());
    QStringList nombradas;
    for (const QString& linea : QString::fromUtf8(archivo.readAll()).split('\n')) {
        const QStringList partes = linea.simplified().split(' ', Qt::SkipEmptyParts);
        if (partes.isEmpty() || partes[0].startsWith('#'))
            continue;
        ASSERT_EQ(partes.size(), 3) << "renglón sin ventana, rejilla y prueba: " << linea.toStdString();
        nombradas << partes[0] + " " + partes[1];
        EXPECT_TRUE(pruebas.contains(partes[2])) << "no existe la prueba " << partes[2].toStdString();
    }

    gEsFarmacia = true;
    ui::testing::Script script;
    QStringList vistas;
    const auto revisa = [&](const QString&, QWidget& forma) {
        const QString ventana = QString::fromLatin1(forma.metaObject()->className());
        for (const QString& r : RejillasTecleables(forma))
            if (!vistas.contains(ventana + " " + r))
                vistas << ventana + " " + r;
    };
    CadaVentana(revisa);
    for (const auto& [nombre, crea] : test::VentanasCaja()) {
        SCOPED_TRACE(nombre);
        std::unique_ptr<QWidget> ventana(crea());
        ASSERT_TRUE(ventana);
        ventana->show();
        QApplication::processEvents();
        revisa(QLatin1String(nombre), *ventana);
    }
    for (const QString& r : vistas)
        EXPECT_TRUE(nombradas.contains(r)) << "rejilla que se teclea sin prueba que teclee en ella: "
                                           << r.toStdString();
    // the sweep sees the grids: the payments' at the till among them
    EXPECT_TRUE(vistas.contains("TFrmPagos GridPagos")) << vistas.join(", ").toStdString();
}

} // namespace
