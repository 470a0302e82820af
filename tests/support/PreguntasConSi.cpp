#include "support/PreguntasConSi.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QWidget>
#include <iostream>
#include <optional>
#include <gtest/gtest.h>

#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/FieldBinding.h"

namespace test {

namespace {

const QString kGuarda = QStringLiteral("Sí graba lo capturado; No lo deja");
const QString kSigue = QStringLiteral("Sí sigue con lo que el usuario pidió; No lo deja sin tocar nada");
const QString kMuestra = QStringLiteral("Sí solo muestra o abre otra ventana; no cambia datos");
const QString kAutoriza = QStringLiteral("Sí pide además la autorización de su derecho");

} // namespace

const QMap<QString, QString>& PreguntasConSi()
{
    // by their whole text as read, with why Yes keeps the work
    static const QMap<QString, QString> lista = {
        // the answers that save what was typed
        {"desea guardar los cambios antes de salir ?", kGuarda},
        {"desea guardar los cambios realizados antes de salir ?", kGuarda},
        {"desea guardar los cambios antes de cambiar de formato ?", kGuarda},
        {"desea guardar los cambios ?", kGuarda},
        {"desea guardar antes los cambios ?", kGuarda},
        {"se modificaron parametros. desea guardar los cambios?", kGuarda},
        // Yes stops the purge: nothing more is deleted
        {"desea cancelar la depuracion ?", "Sí detiene la depuración"},
        {"cancelar la depuracion ?", "Sí detiene la depuración"},
        // Yes takes the article's promotion, just chosen (or removed) by the
        // user, to its attribute rows and variable prices; No leaves them
        {"{quitar|asignar} promocion … a todos los atributos de este articulo ?",
         "Sí lleva a los atributos el cambio recién hecho"},
        {"{quitar|asignar} promocion … a todos los precios variables de este articulo ?",
         "Sí lleva a los precios el cambio recién hecho"},
        {"{no hay filtros definidos. desea … esta promocion…de todos los articulos que la contengan ?|desea … "
         "esta promocion…?}",
         "Sí aplica la promoción que el usuario pidió; al cancelarla, la pregunta está en No"},
        {"el precio de … esta asignado a la promocion … desea asignar esta promocion a este articulo ?",
         "Sí asigna la promoción del rango del precio recién capturado"},
        {"proveedor … no surte articulo … desea agregarlo a la lista de precios ?",
         "Sí agrega el artículo pedido a la lista; No lo omite"},
        {"desea cambiar el precio con el importe de los componentes ?", "Sí toma el precio de los componentes"},
        {"desea cambiar el precio de venta por … ?", "Sí toma el precio recién calculado"},
        {"este articulo es componente de otros. desea actualizar este precio en los componentes ?",
         "Sí lleva el precio recién capturado a los paquetes"},
        {"desea aplicar estos costos {y precios |}a los articulos ?", "Sí aplica el cambio de costos capturado"},
        {"desea aplicar el conteo solo de los articulos contados ?",
         "Sí aplica solo lo contado (nada no contado cambia) y pide el derecho 246"},
        {"desea mostrar los costos ?", kMuestra},
        {"el provedor … tiene registrado un costo mas bajo. desea ver los provedores ?", kMuestra},
        {"desea asociar la devolucion con algun movimiento de venta previo ?", kMuestra},
        {"desea elegir una forma de pago alterna ?", kMuestra},
        {"forma de pago alterna … no permitida. desea elegir otra ?", kMuestra},
        {"… desea modificar datos del cliente ?", kMuestra},
        // an order saved, received or exported as the user just asked
        {"desea exportar de nuevo el pedido … ?", "Sí escribe otra vez el archivo del pedido; no cambia datos"},
        {"ajustar{ existencias |}{y|}{ costo promedio |}del pedido … del … al … ?", kAutoriza},
        {"desea {recibir|surtir} este pedido actualizando el inventario ?",
         "Sí recibe o surte lo capturado, la tarea de la tecla que el usuario oprimió"},
        {"hay … en este pedido. desea {recibir|surtir} asi ?",
         "Sí recibe o surte lo capturado, la tarea de la tecla que el usuario oprimió"},
        {"desea generar un nuevo pedido por el faltante ?", "Sí crea un pedido más; nada se pierde"},
        {"serie … ya existente para articulo … desea asignarla de nuevo ?", "Sí asigna la serie tecleada"},
        {"numero de orden alterno … ya utilizado. desea asignarlo de nuevo ?", "Sí asigna el número tecleado"},
        {"desea iniciar el respaldo de la base de datos …", "Sí respalda; nada se borra"},
        // the till and its cuts
        {"terminar … ?", "Sí conserva la venta de mostrador terminada, para cobrarla"},
        {"venta de mostrador ya {cobrada|cancelada}. recuperarla de nuevo ?", kAutoriza},
        {"facturar de nuevo la cotizacion … ?", "Sí factura otra vez; la factura anterior queda"},
        {"facturar de nuevo el movimiento … ?", "Sí factura otra vez; la factura anterior queda"},
        {"aun hay ventas de mostrador por cobrar el … desea continuar ?",
         "las ventas pendientes quedan para cobrarse; Sí sigue al corte"},
        {"se dejaron ventas pendientes por cobrar en este corte. desea continuar ?",
         "las ventas pendientes quedan para cobrarse; Sí sigue al corte"},
        {"desea seguir vendiendo con el corte del …", "Sí sigue vendiendo; nada se cierra"},
        {"venta en proceso. desea continuar", kAutoriza},
        {"corte en proceso. desea continuar", kAutoriza},
        {"estan los datos correctos ?", "Sí graba el corte con los datos que el usuario revisó"},
        {"desea retirar el fondo de inicio de … ?", "Sí registra el retiro que el usuario pidió"},
        {"desea obtener la poliza con cortes pendientes de obtener ?", "Sí genera la póliza; nada se borra"},
        // both answers leave; Yes makes the account's total the partials' sum
        {"hay diferencia de … entre el total cuenta y subcuenta. desea ajustar el total de la cuenta al salir ?",
         "las dos respuestas salen; Sí ajusta"},
    };
    return lista;
}

QString NormalizaPregunta(const QString& s)
{
    QString r;
    for (const QChar c : s.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            r += c.toLower();
    return r;
}

namespace {

// A listed text as a pattern: "…" any words, {a|b} either side.
QString Patron(const QString& listada)
{
    QString r;
    for (int i = 0; i < listada.size(); ++i) {
        const QChar c = listada[i];
        // a part chosen at run time may be empty, and the shown text's
        // blanks are taken as one
        if (c == ' ' && i + 1 < listada.size() && listada[i + 1] == QChar(0x2026)) {
            r += QStringLiteral("(?: .*)?");
            ++i;
        } else if (c == QChar(0x2026))
            r += QStringLiteral(".*");
        else if (c == '{')
            r += QStringLiteral("(?:");
        else if (c == '}')
            r += QLatin1Char(')');
        else if (c == '|')
            r += QLatin1Char('|');
        else
            r += QRegularExpression::escape(QString(c));
    }
    return r;
}

} // namespace

bool PreguntaConSiRevisada(const QString& texto)
{
    static const QList<QRegularExpression> patrones = [] {
        QList<QRegularExpression> r;
        for (auto k = PreguntasConSi().keyBegin(); k != PreguntasConSi().keyEnd(); ++k)
            r << QRegularExpression(QRegularExpression::anchoredPattern(Patron(*k)),
                                    QRegularExpression::DotMatchesEverythingOption);
        return r;
    }();
    const QString t = NormalizaPregunta(texto).simplified();
    for (const QRegularExpression& p : patrones)
        if (p.match(t).hasMatch())
            return true;
    return false;
}

std::optional<ui::Answer> RespuestaQuePierde(const QString& texto)
{
    // the question itself: the last sentence that asks
    QString pregunta;
    for (const QString& frase : NormalizaPregunta(texto).split(QRegularExpression(QStringLiteral("[.\n]"))))
        if (frase.contains(QLatin1Char('?')) || pregunta.isEmpty())
            pregunta = frase.simplified();
    static const QRegularExpression conservar(
        QStringLiteral("(?:^|[^a-z])(?:(sin|no) )?(?:guardar|grabar|conservar|salvar)(?:l[oa]s?)?(?![a-z])"));
    // and the words of a loss: to drop, lose, discard, abandon what was typed
    static const QRegularExpression perder(
        QStringLiteral("(?:^|[^a-z])(?:(sin|no) )?(?:descart|perd|desech|abandon)[a-z]*"));
    bool conserva = false, deja = false;
    for (auto m = conservar.globalMatch(pregunta); m.hasNext();)
        (m.next().captured(1).isEmpty() ? conserva : deja) = true;
    for (auto m = perder.globalMatch(pregunta); m.hasNext();)
        (m.next().captured(1).isEmpty() ? deja : conserva) = true;
    if (conserva)
        return ui::Answer::No;
    if (deja)
        return ui::Answer::Yes;
    return std::nullopt;
}

namespace {

// A capture pending in the windows: each record being added or changed
// whose fields were typed, with its window, and the writes the process's
// sessions had sent.
struct Registro {
    QPointer<QWidget> ventana;
    const data::DataSet* conjunto = nullptr;
    QStringList valores;   // its typed record, field by field
};
// A text typed into a box its window stores by a statement of its own, or
// into a grid cell whose editor is open, and not written anywhere yet.
struct Tecleado {
    QPointer<QWidget> ventana;
    QPointer<QWidget> caja;            // the box, or the cell's editor
    QPointer<QAbstractItemView> vista; // the grid of an editor
    int columna = -1;
    QString texto;
};
struct Captura {
    QList<Registro> registros;
    QList<Tecleado> tecleados;
    qint64 escrituras = 0;
    bool Vacia() const { return registros.isEmpty() && tecleados.isEmpty(); }
};

// One question shown: which test asked it (its n-th), Enter's answer, the
// one given and whether it lost the capture pending when it was asked.
struct Vista {
    QString prueba;
    int numero = 0;
    QString texto;
    ui::Answer enter = ui::Answer::Yes;
    std::optional<ui::Answer> dada;
    bool enJuego = false;
    std::optional<bool> pierde;
    QString porQueNo;   // why the trial could not tell
    bool porForma = false;   // a window of buttons only: its words are not read
    Captura antes;
    bool esperando = false;
};

struct Vigia {
    QList<Vista> vistas;
    QString prueba;
    int numero = 0;
    int nivel = 0;
    int voltea = 0;    // the question (its number in its test) answered the other way
    bool repeticion = false;   // a process run again for one question
    QStringList porPalabras;   // judged by their words, with why
};

Vigia& V()
{
    // estado: proceso: the test main's record of the questions of its run
    static Vigia v;
    return v;
}

QString PruebaActual()
{
    const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
    return t ? QString::fromLatin1(t->test_suite_name()) + "." + QString::fromLatin1(t->name()) : QString();
}

// The writes the sessions of the process sent, as the server counts them
// (the test support's own connection left out).
qint64 Escrituras()
{
    qint64 total = 0;
    for (const QString& nombre : QSqlDatabase::connectionNames()) {
        if (nombre == QLatin1String("cvn_test_admin"))
            continue;
        QSqlDatabase db = QSqlDatabase::database(nombre, false);
        if (!db.isOpen() || (db.driverName() != QLatin1String("QMARIADB") &&
                             db.driverName() != QLatin1String("QMYSQL")))
            continue;
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SHOW SESSION STATUS WHERE Variable_name IN ('Com_insert', 'Com_update', "
                                   "'Com_delete', 'Com_replace', 'Com_insert_select', 'Com_replace_select', "
                                   "'Com_update_multi', 'Com_delete_multi', 'Com_load')")))
            continue;
        while (q.next())
            total += q.value(1).toLongLong();
    }
    return total;
}

// The data sets a window shows: bound to its boxes, under its grids.
QList<const data::DataSet*> Conjuntos(const QWidget& ventana)
{
    QList<const data::DataSet*> r;
    const auto agrega = [&](const data::DataSet* d) {
        if (d && !r.contains(d))
            r << d;
    };
    for (const data::FieldBinding::Bound& b : data::FieldBinding::BoundIn(&ventana))
        agrega(b.dataSet);
    for (QAbstractItemView* v : ventana.findChildren<QAbstractItemView*>())
        for (const QAbstractItemModel* m = v->model(); m;) {
            if (auto* d = qobject_cast<const data::DataSetModel*>(m))
                agrega(d->GetDataSet());
            auto* proxy = qobject_cast<const QAbstractProxyModel*>(m);
            m = proxy ? proxy->sourceModel() : nullptr;
        }
    return r;
}

bool Capturando(const data::DataSet& d)
{
    return (d.State() == data::DataSetState::Edit || d.State() == data::DataSetState::Insert) && d.Modified();
}

// Letters and digits, upper case: a typed text found again once formatted.
QString Esencia(const QString& s)
{
    QString r;
    for (const QChar c : s)
        if (c.isLetterOrNumber())
            r += c.toUpper();
    return r;
}

// The texts typed and not taken in a window: boxes its own statements
// store (declared, or not bound in a window that saves), and cells being
// typed in.
QList<Tecleado> Tecleados(QWidget& ventana)
{
    QList<Tecleado> r;
    const std::vector<data::FieldBinding::Bound> enlazadas = data::FieldBinding::BoundIn(&ventana);
    // a window with a command that saves (by its key) keeps what its boxes hold
    static const QRegularExpression guardar(QStringLiteral("\\b(guardar|grabar)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    bool guarda = false;
    for (const QAction* a : ventana.findChildren<QAction*>())
        guarda = guarda || (!a->shortcut().isEmpty() && guardar.match(QString(a->text()).remove('&')).hasMatch());
    for (QLineEdit* l : ventana.findChildren<QLineEdit*>()) {
        if (!l->isVisible() || !l->isEnabled() || l->isReadOnly() || !l->isModified() ||
            Esencia(l->text()).isEmpty())
            continue;
        QWidget* caja = l;
        for (QWidget* p = l->parentWidget(); p && (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p));
             p = p->parentWidget())
            caja = p;
        QAbstractItemView* vista = nullptr;
        for (QWidget* p = caja->parentWidget(); p && p != &ventana && !vista; p = p->parentWidget())
            vista = qobject_cast<QAbstractItemView*>(p);
        if (vista) {
            // a cell's editor holding other than its cell
            const QModelIndex celda = vista->currentIndex();
            if (celda.isValid() && Esencia(celda.data(Qt::EditRole).toString()) != Esencia(l->text()))
                r << Tecleado{&ventana, l, vista, celda.column(), l->text()};
            continue;
        }
        // a bound box writes its field as it is typed: its record is the capture
        bool enlazada = false;
        for (const data::FieldBinding::Bound& b : enlazadas)
            enlazada = enlazada || b.widget == caja;
        if (!data::DeclaredColumn(caja).isEmpty() || (!enlazada && guarda))
            r << Tecleado{&ventana, l, nullptr, -1, l->text()};
    }
    return r;
}

Captura Toma(const QWidget* pregunta)
{
    Captura c;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w == pregunta)
            continue;
        for (const data::DataSet* d : Conjuntos(*w))
            if (Capturando(*d)) {
                QStringList valores;
                for (int i = 0; i < d->FieldCount(); ++i)
                    valores << (d->Fields(i).Kind() == data::FieldKind::Data ? d->Fields(i).AsVariant().toString()
                                                                              : QString());
                c.registros << Registro{w, d, valores};
            }
        c.tecleados << Tecleados(*w);
    }
    if (!c.Vacia())
        c.escrituras = Escrituras();
    return c;
}

// A typed text still where it was typed: its box, its cell's editor, or a
// cell of its column.
bool SigueAhi(const Tecleado& t)
{
    if (!t.ventana || !t.ventana->isVisible())
        return false;
    const QString buscado = Esencia(t.texto);
    if (t.caja && t.caja->isVisible() && Esencia(qobject_cast<QLineEdit*>(t.caja.data())->text()).contains(buscado))
        return true;
    if (!t.vista || !t.vista->isVisible() || !t.vista->model())
        return false;
    const QAbstractItemModel* m = t.vista->model();
    for (int fila = 0; fila < m->rowCount(); ++fila)
        for (const int rol : {int(Qt::DisplayRole), int(Qt::EditRole)})
            if (Esencia(m->index(fila, t.columna).data(rol).toString()).contains(buscado))
                return true;
    return false;
}

// The typed record is among the rows of its data set (posted to a
// capture the window saves later).
bool EntreSusRenglones(const data::DataSet& d, const QStringList& valores)
{
    if (!d.Active() || d.FieldCount() != valores.size())
        return false;
    for (int fila = 0; fila < d.RecordCount(); ++fila) {
        bool igual = true;
        for (int i = 0; i < d.FieldCount() && igual; ++i)
            igual = d.Fields(i).Kind() != data::FieldKind::Data || d.RowValue(fila, i).toString() == valores[i];
        if (igual)
            return true;
    }
    return false;
}

// Kept: written, or every record still in its window, being typed or
// among its data set's rows.
bool Conserva(const Captura& c)
{
    if (Escrituras() > c.escrituras)
        return true;
    for (const Registro& r : c.registros) {
        if (!r.ventana || !r.ventana->isVisible())
            return false;
        bool sigue = false;
        for (const data::DataSet* d : Conjuntos(*r.ventana))
            sigue = sigue || (d == r.conjunto && (Capturando(*d) || EntreSusRenglones(*d, r.valores)));
        if (!sigue)
            return false;
    }
    for (const Tecleado& t : c.tecleados)
        if (!SigueAhi(t))
            return false;
    return true;
}

// The questions whose event has run are judged.
void Resuelve()
{
    for (Vista& v : V().vistas)
        if (v.esperando) {
            v.esperando = false;
            v.pierde = !Conserva(v.antes);
            v.antes = {};
        }
}

// Questions asked outside any event with none after them in their test.
void SinDespues()
{
    for (Vista& v : V().vistas)
        if (v.esperando) {
            v.esperando = false;
            v.antes = {};
            v.porQueNo = QStringLiteral("preguntada fuera de un evento, sin otro después en su prueba");
        }
}

ui::Answer Otra(ui::Answer a)
{
    return a == ui::Answer::Yes ? ui::Answer::No : ui::Answer::Yes;
}

const char* Nombre(ui::Answer a)
{
    return a == ui::Answer::Yes ? "Sí" : a == ui::Answer::No ? "No" : "Cancelar";
}

// Each question judged once, by the first showing that tells: the answer
// given and, where needed, the other one (`repite` plays the test again
// with it). A question nobody can try is judged by its words.
QStringList Juzga(QList<Vista>& vistas, const std::function<std::optional<Vista>(const Vista&)>& repite,
                  QStringList& sinAlcance, QStringList* probadas = nullptr)
{
    QStringList fallas;
    QSet<QString> juzgadas;
    QMap<QString, Vista> pendientes;   // a capture at stake, not yet judged
    for (const Vista& v : vistas) {
        const QString clave = NormalizaPregunta(v.texto).simplified();
        if (juzgadas.contains(clave) || !v.dada || *v.dada == ui::Answer::Cancel)
            continue;
        if (!v.enJuego || !v.pierde) {
            if (v.enJuego && !pendientes.contains(clave))
                pendientes.insert(clave, v);
            continue;
        }
        const bool conEnter = *v.dada == v.enter;
        // Enter's keeps it, or the other answer loses it
        if (conEnter != *v.pierde) {
            juzgadas << clave;
            if (probadas)
                *probadas << QStringLiteral("%1 (%2): %3 %4").arg(v.texto, v.prueba, Nombre(*v.dada),
                                                                 *v.pierde ? "la deja" : "la conserva");
            continue;
        }
        const std::optional<Vista> otra = repite(v);
        if (!otra || !otra->pierde || !otra->enJuego) {
            Vista sin = v;
            sin.porQueNo = !otra ? QStringLiteral("al repetir su prueba con la otra respuesta no se llegó a ella")
                           : !otra->porQueNo.isEmpty() ? otra->porQueNo
                                                       : QStringLiteral("con la otra respuesta, sin captura pendiente");
            pendientes.insert(clave, sin);   // judged by its words below
            continue;
        }
        juzgadas << clave;
        if (probadas)
            *probadas << QStringLiteral("%1 (%2): %3 %4, %5 %6")
                             .arg(v.texto, v.prueba, Nombre(*v.dada), *v.pierde ? "la deja" : "la conserva",
                                  Nombre(Otra(*v.dada)), *otra->pierde ? "la deja" : "la conserva");
        const bool enterPierde = conEnter ? !*otra->pierde : *otra->pierde;
        if (enterPierde)
            fallas << QStringLiteral("Pregunta que Enter contesta %1, la respuesta que deja lo capturado (%2 lo "
                                     "deja, %3 lo conserva; %4, su pregunta %5): %6")
                          .arg(Nombre(v.enter), Nombre(v.enter), Nombre(Otra(v.enter)), v.prueba)
                          .arg(v.numero)
                          .arg(v.texto);
    }
    for (auto it = pendientes.cbegin(); it != pendientes.cend(); ++it) {
        if (juzgadas.contains(it.key()))
            continue;
        const Vista& v = it.value();
        sinAlcance << QStringLiteral("%1 (%2): %3").arg(v.texto, v.prueba, v.porQueNo);
        if (v.porForma)
            continue;
        for (const QString& parte : v.texto.split(QLatin1Char('\n')) << v.texto)
            if (const std::optional<ui::Answer> pierde = RespuestaQuePierde(parte)) {
                if (*pierde == v.enter)
                    fallas << QStringLiteral("Pregunta que Enter contesta %1, la respuesta que deja lo capturado por "
                                             "sus palabras (%2): %3")
                                  .arg(Nombre(v.enter), v.porQueNo, v.texto);
                break;
            }
    }
    return fallas;
}

bool Prueba(const ui::testing::Record& r, ui::Answer dada)
{
    Vigia& g = V();
    for (qsizetype i = g.vistas.size() - 1; i >= 0; --i) {
        Vista& v = g.vistas[i];
        if (v.dada || v.texto != r.text || v.prueba != g.prueba)
            continue;
        const bool voltea = g.voltea == v.numero;
        v.dada = voltea ? Otra(dada) : dada;
        return voltea;
    }
    return false;
}

} // namespace

void VigilaPreguntas()
{
    ui::testing::SetObserver(RevisaPreguntaMostrada);
    ui::testing::SetTrial(Prueba);
    V().voltea = qEnvironmentVariableIntValue("CORVANTA_PREGUNTA_VOLTEADA");
    V().repeticion = V().voltea > 0;
}

void EntraEvento(int tipo)
{
    // a question asked outside any event is judged as the next thing a
    // user or the test does begins (not while something is being deleted)
    static const QSet<int> siguientes = {
        QEvent::KeyPress,   QEvent::KeyRelease, QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
        QEvent::MouseButtonDblClick, QEvent::ShortcutOverride, QEvent::Shortcut, QEvent::Close,
        QEvent::Show,       QEvent::Timer,      QEvent::MetaCall,         QEvent::FocusIn,
        QEvent::WindowActivate};
    if (V().nivel++ == 0 && siguientes.contains(tipo))
        Resuelve();
}

void SaleEvento()
{
    if (--V().nivel == 0)
        Resuelve();
}

int JuzgaPreguntas()
{
    Vigia& g = V();
    SinDespues();
    if (g.repeticion) {
        // the process run again: what its one question turned did
        QFile informe(qEnvironmentVariable("CORVANTA_PREGUNTA_INFORME"));
        if (!informe.open(QIODevice::WriteOnly))
            return 1;
        for (const Vista& v : g.vistas)
            if (v.numero == g.voltea) {
                informe.write((v.texto.toUtf8().toBase64() + '\n' + QByteArray::number(v.enJuego) + '\n' +
                               QByteArray::number(v.pierde ? int(*v.pierde) : -1) + '\n' +
                               v.porQueNo.toUtf8().toBase64() + '\n'));
                break;
            }
        return 0;
    }
    int repeticiones = 0;
    const auto repite = [&repeticiones](const Vista& v) -> std::optional<Vista> {
        // each a process of its own: a bound on what a program's tests cost
        if (++repeticiones > 20) {
            Vista sin = v;
            sin.pierde.reset();
            sin.porQueNo = QStringLiteral("más de 20 repeticiones en este programa");
            return sin;
        }
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(QStringLiteral("informe"));
        QProcess p;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("CORVANTA_PREGUNTA_VOLTEADA"), QString::number(v.numero));
        entorno.insert(QStringLiteral("CORVANTA_PREGUNTA_INFORME"), ruta);
        p.setProcessEnvironment(entorno);
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=" + v.prueba, QStringLiteral("--gtest_brief=1")});
        if (!p.waitForFinished(600000)) {
            p.kill();
            p.waitForFinished();
            return std::nullopt;
        }
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QList<QByteArray> l = f.readAll().split('\n');
        if (l.size() < 4 || QString::fromUtf8(QByteArray::fromBase64(l[0])) != v.texto)
            return std::nullopt;
        Vista otra = v;
        otra.enJuego = l[1] == "1";
        otra.pierde = l[2] == "-1" ? std::nullopt : std::optional<bool>(l[2] == "1");
        otra.porQueNo = QString::fromUtf8(QByteArray::fromBase64(l[3]));
        return otra;
    };
    QStringList sinAlcance, probadas;
    const QStringList fallas = Juzga(g.vistas, repite, sinAlcance, &probadas);
    if (!probadas.isEmpty())
        std::cout << "Preguntas con captura pendiente, por lo que cada respuesta hizo con ella:\n  "
                  << probadas.join(QStringLiteral("\n  ")).toStdString() << std::endl;
    if (!g.porPalabras.isEmpty())
        std::cout << "Preguntas juzgadas por sus palabras:\n  "
                  << g.porPalabras.join(QStringLiteral("\n  ")).toStdString() << std::endl;
    if (!sinAlcance.isEmpty())
        std::cout << "Preguntas con captura pendiente que no se probaron con las dos respuestas (se juzgan por "
                     "sus palabras):\n  "
                  << sinAlcance.join(QStringLiteral("\n  ")).toStdString() << std::endl;
    for (const QString& f : fallas)
        std::cout << "[  FAILED  ] " << f.toStdString() << std::endl;
    return int(fallas.size());
}

QStringList PruebaLasDosRespuestas(const std::function<void()>& escena)
{
    Vigia& g = V();
    const qsizetype desde = g.vistas.size();
    g.prueba = PruebaActual();
    g.numero = 0;
    escena();
    SinDespues();
    QList<Vista> propias = g.vistas.mid(desde);
    g.vistas.resize(desde);
    const auto repite = [&](const Vista& v) -> std::optional<Vista> {
        g.numero = 0;
        g.voltea = v.numero;
        escena();
        SinDespues();
        g.voltea = 0;
        std::optional<Vista> r;
        for (qsizetype i = desde; i < g.vistas.size(); ++i)
            if (g.vistas[i].numero == v.numero && g.vistas[i].texto == v.texto)
                r = g.vistas[i];
        g.vistas.resize(desde);
        return r;
    };
    QStringList sinAlcance;
    QStringList fallas = Juzga(propias, repite, sinAlcance);
    for (const QString& s : sinAlcance)
        fallas << "sin probar: " + s;
    return fallas;
}

void RevisaPreguntaMostrada(const ui::testing::Record& r, QDialog* dialogo)
{
    std::optional<ui::Answer> enter;
    // a window that only asks, whatever its buttons say: Enter's button
    // stands for "Sí", and only what its answers do judges it
    bool porForma = false;
    if (r.kind == ui::testing::Kind::Ask)
        enter = r.defaultAnswer;
    else if (dialogo) {
        const QString boton = NormalizaPregunta(ui::testing::EnterButtonText(*dialogo));
        if (boton == QLatin1String("si"))
            enter = ui::Answer::Yes;
        else if (boton == QLatin1String("no"))
            enter = ui::Answer::No;
        else if (!boton.isEmpty() && ui::testing::QuestionByShape(*dialogo)) {
            enter = ui::Answer::Yes;
            porForma = true;
        }
    }
    if (!enter)
        return;
    // the trial of both answers, where a capture is pending
    Vigia& g = V();
    if (const QString prueba = PruebaActual(); prueba != g.prueba) {
        SinDespues();
        g.prueba = prueba;
        g.numero = 0;
    }
    Vista v;
    v.prueba = g.prueba;
    v.numero = ++g.numero;
    v.texto = r.text;
    v.enter = *enter;
    v.porForma = porForma;
    v.antes = Toma(dialogo);
    v.enJuego = !v.antes.Vacia();
    v.esperando = v.enJuego;
    if (!v.enJuego)
        v.porQueNo = QStringLiteral("sin captura pendiente al preguntarse");
    g.vistas << v;
    if (porForma)
        return;
    // by its own words: the answer that leaves the capture behind is never
    // Enter's, whatever the list says; a question that asks to keep it
    // keeps it at Yes without being listed. Where the trial sees a capture
    // at stake, it judges instead.
    QStringList partes{r.text};
    if (r.kind == ui::testing::Kind::Modal)
        partes << r.text.split(QLatin1Char('\n'));
    for (const QString& parte : partes) {
        const std::optional<ui::Answer> pierde = RespuestaQuePierde(parte);
        if (!pierde)
            continue;
        if (!v.enJuego) {
            if (const QString nombre = r.text.simplified() + " (" + g.prueba + "): " + v.porQueNo;
                !g.porPalabras.contains(nombre))
                g.porPalabras << nombre;
            if (*pierde == *enter)
                ADD_FAILURE() << "Pregunta que Enter contesta " << (*enter == ui::Answer::Yes ? "Sí" : "No")
                              << ", la respuesta que deja lo capturado: " << r.text.toStdString();
        }
        return;
    }
    if (*enter != ui::Answer::Yes)
        return;
    // the whole text (a question over two lines), or one line of a window
    if (PreguntaConSiRevisada(r.text))
        return;
    for (const QString& linea : r.text.split(QLatin1Char('\n')))
        if (PreguntaConSiRevisada(linea))
            return;
    ADD_FAILURE() << "Pregunta que Enter contesta Sí sin su razón en support/PreguntasConSi.cpp: "
                  << r.text.toStdString();
}

} // namespace test
