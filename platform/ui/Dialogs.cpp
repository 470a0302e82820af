#include "platform/ui/Dialogs.h"
#include "platform/ui/Titulos.h"

#include <QTextStream>
#include "platform/ui/DialogObserver.h"
#include "platform/ui/DialogScript.h"
#include "platform/data/Transactions.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace ui::testing {

struct Queued {
    Kind kind = Kind::Ask;
    Answer answer = Answer::No;
    QString input;
    bool inputOk = false;
    int code = QDialog::Rejected;
    ModalHandler handler;
};

struct Script::Impl {
    QList<Queued> queue;
    QList<Record> records;
    QStringList failures;
    QString madeAt;   // "file:line" of the test that made the script
    std::function<void(const Record&)> whileShown;
};

namespace {

std::vector<Script::Impl*>& Scripts()
{
    // estado: proceso: a seam set at start (or by tests), the same for every operation
    static std::vector<Script::Impl*> scripts;
    return scripts;
}

std::function<void(const QString&)>& Reporter()
{
    // estado: proceso: a seam set at start (or by tests), the same for every operation
    static std::function<void(const QString&)> reporter;
    return reporter;
}

Observer& Observed()
{
    // estado: proceso: a seam set at start (or by tests), the same for every operation
    static Observer observer;
    return observer;
}

Trial& Tried()
{
    // estado: proceso: a seam set at start (or by tests), the same for every operation
    static Trial trial;
    return trial;
}

Script::Impl* Active()
{
    return Scripts().empty() ? nullptr : Scripts().back();
}

const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::Message: return "Message";
    case Kind::Ask: return "Ask";
    case Kind::Input: return "Input";
    case Kind::Modal: return "Modal";
    }
    return "?";
}

} // namespace

void Tell(const QString& text)
{
    if (Reporter())
        Reporter()(text);
    else
        qCritical("ui::testing: %s", qUtf8Printable(text));
}

void Fail(const QString& text)
{
    if (Script::Impl* s = Active())
        s->failures << text;
    Tell(text);
}

// Adds the record to the active script; returns its index there (-1 without one).
int Add(const Record& record, QDialog* dialog = nullptr)
{
    if (Observed())
        Observed()(record, dialog);
    // a person answering it would hold what the transaction locked (a
    // till's stock rows, its folios) for as long as he takes
    const QStringList abiertas = data::OpenTransactions();
    if (!abiertas.isEmpty())
        Fail(QStringLiteral("%1 shown while a transaction is open on %2: %3")
                 .arg(KindName(record.kind), abiertas.join(QStringLiteral(", ")),
                      record.text.isEmpty() ? record.className + QLatin1Char(' ') + record.caption : record.text));
    Script::Impl* s = Active();
    if (!s) {
        // A program running without a screen (offscreen) still tells what
        // it would have shown.
        QTextStream(stderr) << record.caption << (record.caption.isEmpty() ? "" : ": ")
                            << record.text << Qt::endl;
        return -1;
    }
    s->records << record;
    const int index = int(s->records.size()) - 1;
    // a message box is shown while the record stands; a modal window is its
    // own handler's
    bool caja = true;
    switch (record.kind) {
    case Kind::Modal: caja = false; break;
    case Kind::Message:
    case Kind::Ask:
    case Kind::Input: break;
    }
    if (s->whileShown && caja)
        s->whileShown(record);
    return index;
}

void MarkUnanswered(int index)
{
    Script::Impl* s = Active();
    if (s && index >= 0 && index < s->records.size())
        s->records[index].answered = false;
}

// The next answer when it fits `kind`; otherwise a reported failure and nothing.
std::optional<Queued> Take(Kind kind, const QString& what)
{
    Script::Impl* s = Active();
    if (!s) {
        Fail(QStringLiteral("unanswered %1 (no script): %2").arg(KindName(kind), what));
        return std::nullopt;
    }
    if (s->queue.isEmpty()) {
        Fail(QStringLiteral("unanswered %1: %2").arg(KindName(kind), what));
        return std::nullopt;
    }
    if (s->queue.front().kind != kind) {
        Fail(QStringLiteral("%1 shown while the next answer is for %2: %3")
                 .arg(KindName(kind), KindName(s->queue.front().kind), what));
        return std::nullopt;
    }
    return s->queue.takeFirst();
}

bool Scripted()
{
    return Active() != nullptr || QGuiApplication::platformName() == QLatin1String("offscreen");
}

std::function<void(const QString&)> SetFailureReporter(std::function<void(const QString&)> reporter)
{
    return std::exchange(Reporter(), std::move(reporter));
}

Observer SetObserver(Observer observer)
{
    return std::exchange(Observed(), std::move(observer));
}

Trial SetTrial(Trial trial)
{
    return std::exchange(Tried(), std::move(trial));
}

// The answer given, or the other one when the trial asks for it.
static Answer Tries(const Record& record, Answer given)
{
    if (given == Answer::Cancel || !Tried() || !Tried()(record, given))
        return given;
    return given == Answer::Yes ? Answer::No : Answer::Yes;
}

namespace {

QPushButton* EnterButton(QDialog& dialog)
{
    if (auto* enfocado = qobject_cast<QPushButton*>(dialog.focusWidget());
        enfocado && enfocado->isVisible() && (enfocado->autoDefault() || enfocado->isDefault()))
        return enfocado;
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->isDefault() && b->isVisible())
            return b;
    return nullptr;
}

} // namespace

QString EnterButtonText(QDialog& dialog)
{
    // a push button with the focus takes Enter before the dialog's default
    QPushButton* enter = EnterButton(dialog);
    return enter ? enter->text().remove(QLatin1Char('&')) : QString();
}

namespace {

QString Describe(const Queued& q)
{
    switch (q.kind) {
    case Kind::Ask:
        if (q.handler)
            return QStringLiteral("Box(handler)");
        return q.answer == Answer::Yes ? QStringLiteral("Yes")
             : q.answer == Answer::No  ? QStringLiteral("No")
                                       : QStringLiteral("Cancel");
    case Kind::Input:
        return q.inputOk ? QStringLiteral("Input(\"%1\")").arg(q.input) : QStringLiteral("CancelInput");
    case Kind::Modal:
        return q.handler ? QStringLiteral("Modal(handler)") : QStringLiteral("Modal(%1)").arg(q.code);
    case Kind::Message:
        break;
    }
    return QStringLiteral("?");
}

// Answers queued for dialogs that never came are a failure of the test.
void TellUnused(const Script::Impl& d)
{
    if (d.queue.isEmpty())
        return;
    QStringList answers;
    for (const Queued& q : d.queue)
        answers << Describe(q);
    Tell(QStringLiteral("%1 scripted answer(s) never used (script made at %2): %3")
             .arg(d.queue.size())
             .arg(d.madeAt, answers.join(QStringLiteral(", "))));
}

} // namespace

Script::Script(std::source_location where) : d(new Impl)
{
    d->madeAt = QStringLiteral("%1:%2").arg(QString::fromUtf8(where.file_name())).arg(where.line());
    Scripts().push_back(d);
}

Script::~Script()
{
    auto& all = Scripts();
    std::erase(all, d);
    TellUnused(*d);
    delete d;
}

static Script& Push(Script& s, Script::Impl* d, Queued q)
{
    d->queue << std::move(q);
    return s;
}

Script& Script::Yes() { return Push(*this, d, {Kind::Ask, Answer::Yes, {}, false, 0, {}}); }
Script& Script::No() { return Push(*this, d, {Kind::Ask, Answer::No, {}, false, 0, {}}); }
Script& Script::Cancel() { return Push(*this, d, {Kind::Ask, Answer::Cancel, {}, false, 0, {}}); }
Script& Script::Box(ModalHandler handler)
{
    return Push(*this, d, {Kind::Ask, Answer::Cancel, {}, false, 0, std::move(handler)});
}
Script& Script::Input(const QString& value) { return Push(*this, d, {Kind::Input, Answer::Yes, value, true, 0, {}}); }
Script& Script::CancelInput() { return Push(*this, d, {Kind::Input, Answer::Cancel, {}, false, 0, {}}); }
Script& Script::Modal(int code) { return Push(*this, d, {Kind::Modal, Answer::Yes, {}, false, code, {}}); }
Script& Script::Modal(ModalHandler handler)
{
    return Push(*this, d, {Kind::Modal, Answer::Yes, {}, false, 0, std::move(handler)});
}

Script& Script::WhileShown(std::function<void(const Record&)> action)
{
    d->whileShown = std::move(action);
    return *this;
}

const QList<Record>& Script::Records() const { return d->records; }

QList<Record> Script::Records(Kind kind) const
{
    QList<Record> out;
    for (const Record& r : d->records)
        if (r.kind == kind)
            out << r;
    return out;
}

QStringList Script::Texts() const
{
    QStringList out;
    for (const Record& r : d->records)
        out << r.text;
    return out;
}

QStringList Script::Failures() const { return d->failures; }
int Script::Pending() const { return int(d->queue.size()); }

QStringList Script::PendingAnswers() const
{
    QStringList out;
    for (const Queued& q : d->queue)
        out << Describe(q);
    return out;
}
bool Script::Done() const { return d->queue.isEmpty() && d->failures.isEmpty(); }

QString Script::Report() const
{
    QStringList lines;
    for (const Record& r : d->records)
        lines << QStringLiteral("%1%2 [%3] %4")
                     .arg(r.answered ? "" : "UNANSWERED ", KindName(r.kind), r.caption, r.text);
    for (const QString& f : d->failures)
        lines << QStringLiteral("failure: ") + f;
    if (!d->queue.isEmpty())
        lines << QStringLiteral("%1 answer(s) pending: %2")
                     .arg(d->queue.size())
                     .arg(PendingAnswers().join(QStringLiteral(", ")));
    return lines.join('\n');
}

void Script::Clear()
{
    TellUnused(*d);
    d->queue.clear();
    d->records.clear();
    d->failures.clear();
}

} // namespace ui::testing

namespace ui {

using testing::Kind;
using testing::Record;

namespace {

// A window manager hands the program's window back some time after the
// dialog has gone. When by then the window holds no field with the keys (the
// dialog's work disabled the one that had them while the window waited), the
// application gives them to the first field of the work area's first child:
// the opener's child is activated again instead. Once, on the first
// activation of the window after it had lost it, within a moment; not after
// a key, a click or another window's activation, and not when the keys were
// moved again after that activation placed them.
class VuelveAlMarco : public QObject {
public:
    VuelveAlMarco(QWidget* ventana, QMdiSubWindow* marco, QWidget* foco)
        : QObject(ventana), ventana_(ventana), marco_(marco), foco_(foco),
          activa_(QApplication::activeWindow() == ventana)
    {
        Pendiente() = this;
        qApp->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* ahora) {
            // where the keys were last inside the opener's child
            if (!hecho_ && ahora && marco_ && marco_->isAncestorOf(ahora))
                foco_ = ahora;
            // where the activation placed them
            if (esperando_ && !colocados_) {
                colocados_ = true;
                colocado_ = ahora;
            }
        });
        QTimer::singleShot(2000, this, &VuelveAlMarco::Termina);
    }

    // The watch still waiting for the given window (null: any), taken over by
    // a dialog opened before the window came back.
    static VuelveAlMarco* Toma(QWidget* ventana)
    {
        VuelveAlMarco* p = Pendiente();
        if (!p || p->hecho_ || (ventana && ventana != p->ventana_))
            return nullptr;
        p->Termina();
        return p;
    }
    QWidget* Ventana() const { return ventana_; }
    QMdiSubWindow* Marco() const { return marco_; }
    QWidget* Foco() const { return foco_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (hecho_)
            return false;
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
            Termina();
            break;
        case QEvent::WindowDeactivate:
            if (o == ventana_)
                activa_ = false;
            break;
        case QEvent::WindowActivate:
            if (o != ventana_) {
                if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow())
                    Termina();   // another window came first: its own dialog's watch
            } else if (!activa_) {
                hecho_ = true;
                // a field the window still holds gets the keys again: the
                // program's or the user's choice stands
                if (ventana_->focusWidget()) {
                    Termina();
                    break;
                }
                esperando_ = true;
                // after the application has placed the keys
                QTimer::singleShot(0, this, [this] {
                    Activa();
                    Termina();
                });
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    static QPointer<VuelveAlMarco>& Pendiente()
    {
        static QPointer<VuelveAlMarco> pendiente;   // estado: proceso: a focus return queued for one event
        return pendiente;
    }
    void Termina()
    {
        hecho_ = true;
        esperando_ = false;
        qApp->removeEventFilter(this);
        if (Pendiente() == this)
            Pendiente() = nullptr;
        deleteLater();
    }
    void Activa()
    {
        if (!marco_ || !marco_->isVisible() || !marco_->mdiArea() || QApplication::activeModalWidget() ||
            QApplication::activeWindow() != ventana_)
            return;
        QWidget* ahora = QApplication::focusWidget();
        if (ahora != colocado_ || (ahora && marco_->isAncestorOf(ahora)))
            return;
        // the field that had the keys, or when it no longer takes them the
        // next one of the child that does
        const auto puede = [this](QWidget* w) {
            return w && w != marco_ && marco_->isAncestorOf(w) && w->isVisible() && w->isEnabled();
        };
        QWidget* destino = puede(foco_) ? foco_.data() : nullptr;
        QWidget* inicio = foco_ && marco_->isAncestorOf(foco_) ? foco_.data() : marco_->widget();
        for (QWidget* w = inicio && !destino ? inicio->nextInFocusChain() : nullptr; w && w != inicio;
             w = w->nextInFocusChain())
            if (puede(w) && (w->focusPolicy() & Qt::TabFocus)) {
                destino = w;
                break;
            }
        marco_->mdiArea()->setActiveSubWindow(marco_);
        if (destino)
            destino->setFocus(Qt::ActiveWindowFocusReason);
    }

    QPointer<QWidget> ventana_;
    QPointer<QMdiSubWindow> marco_;
    QPointer<QWidget> foco_;
    QPointer<QWidget> colocado_;
    bool activa_ = false;
    bool hecho_ = false;
    bool esperando_ = false;
    bool colocados_ = false;
};

// A dialog gives the keys back to the window that opened it: the window
// manager, or the work area, may otherwise activate another window once the
// dialog is gone (another child of the area, with the keys on its first
// field). Only a wrong window or child is corrected; the field that had the
// focus gets it again when it can still take it.
class RegresaFoco {
public:
    RegresaFoco()
        : foco_(QApplication::focusWidget()),
          ventana_(QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                     : QApplication::activeWindow())
    {
        for (QWidget* w = foco_; w; w = w->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
                marco_ = sub;
                break;
            }
        // opened before the window manager gave the window back after the
        // last dialog: that dialog's opener is this one's too
        if (!marco_ && (!ventana_ || !QApplication::activeModalWidget()))
            if (VuelveAlMarco* previo = VuelveAlMarco::Toma(ventana_)) {
                ventana_ = previo->Ventana();
                marco_ = previo->Marco();
                foco_ = previo->Foco();
            }
    }
    ~RegresaFoco()
    {
        Corrige(foco_, ventana_, marco_);
        if (ventana_ && ventana_->isVisible() && marco_ && marco_->isVisible() && marco_->mdiArea() &&
            marco_->window() == ventana_ && !QApplication::activeModalWidget())
            new VuelveAlMarco(ventana_, marco_, foco_);
    }
    RegresaFoco(const RegresaFoco&) = delete;
    RegresaFoco& operator=(const RegresaFoco&) = delete;

private:
    static void Corrige(const QPointer<QWidget>& foco, const QPointer<QWidget>& ventana,
                        const QPointer<QMdiSubWindow>& marco)
    {
        if (!ventana || !ventana->isVisible() || QApplication::activeModalWidget())
            return;
        QWidget* activa = QApplication::activeWindow();
        QMdiArea* area = marco && marco->isVisible() ? marco->mdiArea() : nullptr;
        const bool otraVentana = activa && activa != ventana;
        // the area's current child stands while its window is not active
        const bool otroMarco = area && area->currentSubWindow() && area->currentSubWindow() != marco;
        if (!otraVentana && !otroMarco)
            return;
        if (otroMarco)
            area->setActiveSubWindow(marco);
        if (activa != ventana) {
            ventana->activateWindow();
            QApplication::setActiveWindow(ventana);
        }
        if (foco && foco->window() == ventana && foco->isVisible() && foco->isEnabled())
            foco->setFocus(Qt::ActiveWindowFocusReason);
    }

    QPointer<QWidget> foco_;
    QPointer<QWidget> ventana_;
    QPointer<QMdiSubWindow> marco_;
};

QString DefaultCaption(const QString& caption)
{
    if (!caption.isEmpty())
        return caption;
    QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QCoreApplication::applicationName() : name;
}

QMessageBox::Icon ToQt(Icon icon)
{
    switch (icon) {
    case Icon::None: return QMessageBox::NoIcon;
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QString PlainText(const QString& text)
{
    if (Qt::mightBeRichText(text))
        return QTextDocumentFragment::fromHtml(text).toPlainText();
    return text;
}

// What a user sees written in the window: its visible labels and text boxes.
QString ShownTexts(QDialog& dialog)
{
    QStringList texts;
    const auto widgets = dialog.findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (!w->isVisibleTo(&dialog))
            continue;
        QString t;
        if (auto* label = qobject_cast<QLabel*>(w))
            t = PlainText(label->text());
        else if (auto* edit = qobject_cast<QTextEdit*>(w))
            t = edit->toPlainText();
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
            t = plain->toPlainText();
        if (!t.isEmpty())
            texts << t;
    }
    return texts.join('\n');
}

// Closes the dialog the way its own button would: accept(), reject() or done().
void CloseWith(QDialog& dialog, int code)
{
    if (code == QDialog::Accepted)
        dialog.accept();
    else if (code == QDialog::Rejected)
        dialog.reject();
    else
        dialog.done(code);
}

// The question's box as the programs show it; `shows` runs it (exec for a
// user, a test's keys under a script). Esc is its "Cancelar", or its "No"
// when it has none.
Answer AskBox(const QString& question, const QString& caption, Icon icon, Answer defaultButton,
              bool withCancel, const std::function<void(QMessageBox&)>& shows)
{
    QMessageBox box(ToQt(icon), DefaultCaption(caption), question, QMessageBox::NoButton, Parent());
    QPushButton* yes = box.addButton(QStringLiteral("&Sí"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    QPushButton* cancel = withCancel ? box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole)
                                     : nullptr;
    box.setDefaultButton(defaultButton == Answer::Yes ? yes : defaultButton == Answer::No ? no
                                                                  : (cancel ? cancel : no));
    box.setEscapeButton(cancel ? cancel : no);
    shows(box);
    QAbstractButton* clicked = box.clickedButton();
    if (clicked == yes)
        return Answer::Yes;
    if (cancel && (clicked == cancel || clicked == nullptr))
        return Answer::Cancel;
    return Answer::No;
}

Answer AskScripted(const QString& question, const QString& caption, Icon icon, Answer fallback,
                   bool allowCancel, Answer defaultButton);

Answer AskTried(const QString& question, const QString& caption, Icon icon, Answer fallback,
                bool allowCancel, Answer defaultButton)
{
    const Answer given = AskScripted(question, caption, icon, fallback, allowCancel, defaultButton);
    return testing::Tries({Kind::Ask, caption, question, icon, {}, {}, true, defaultButton}, given);
}

Answer AskScripted(const QString& question, const QString& caption, Icon icon, Answer fallback,
                   bool allowCancel, Answer defaultButton)
{
    int index = testing::Add({Kind::Ask, caption, question, icon, {}, {}, true, defaultButton});
    auto q = testing::Take(Kind::Ask, question);
    if (!q) {
        testing::MarkUnanswered(index);
        return fallback;
    }
    if (q->handler) {
        // the real box, shown and active, answered by the test's keys
        RegresaFoco regresa;
        return AskBox(question, caption, icon, defaultButton, allowCancel, [&](QMessageBox& box) {
            box.setAttribute(Qt::WA_ShowModal, true);
            box.show();
            box.activateWindow();
            QApplication::setActiveWindow(&box);
            QCoreApplication::processEvents();
            q->handler(box);
            QCoreApplication::processEvents();
            if (box.isVisible()) {
                testing::Fail(QStringLiteral("question left open by its handler: ") + question);
                box.hide();
            }
        });
    }
    if (q->answer == Answer::Cancel && !allowCancel)
        return Answer::No;
    return q->answer;
}

Answer AskReal(const QString& question, const QString& caption, Icon icon, Answer defaultButton,
               bool withCancel)
{
    RegresaFoco regresa;
    return AskBox(question, caption, icon, defaultButton, withCancel, [](QMessageBox& box) { box.exec(); });
}

} // namespace

QWidget* Parent()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

void Centra(QWidget& ventana)
{
    ventana.adjustSize();
    const QWidget* sobre = ventana.parentWidget() ? ventana.parentWidget()->window() : nullptr;
    QScreen* pantalla = sobre && sobre->screen() ? sobre->screen() : QGuiApplication::primaryScreen();
    const QRect area = pantalla ? pantalla->availableGeometry() : QRect();
    const QPoint centro = sobre && sobre->isVisible() ? sobre->frameGeometry().center() : area.center();
    QRect caja(QPoint(), ventana.frameGeometry().size());
    caja.moveCenter(centro);
    if (area.isValid()) {
        caja.moveRight(qMin(caja.right(), area.right()));
        caja.moveBottom(qMin(caja.bottom(), area.bottom()));
        caja.moveLeft(qMax(caja.left(), area.left()));
        caja.moveTop(qMax(caja.top(), area.top()));
    }
    ventana.move(caja.topLeft());
}

void Message(const QString& text, const QString& caption, Icon icon)
{
    if (testing::Scripted()) {
        testing::Add({Kind::Message, caption, text, icon, {}, {}, true, Answer::Yes});
        return;
    }
    RegresaFoco regresa;
    QMessageBox box(ToQt(icon), DefaultCaption(caption), text, QMessageBox::Ok, Parent());
    box.button(QMessageBox::Ok)->setText(QStringLiteral("Aceptar"));
    box.exec();
}

bool Ask(const QString& question, const QString& caption, Answer defaultButton, Icon icon)
{
    if (testing::Scripted())
        return AskTried(question, caption, icon, Answer::No, false, defaultButton) == Answer::Yes;
    return AskReal(question, caption, icon, defaultButton, false) == Answer::Yes;
}

Answer AskYesNoCancel(const QString& question, const QString& caption, Answer defaultButton, Icon icon)
{
    if (testing::Scripted())
        return AskTried(question, caption, icon, Answer::Cancel, true, defaultButton);
    return AskReal(question, caption, icon, defaultButton, true);
}

bool Input(const QString& caption, const QString& prompt, QString& value, bool password)
{
    if (testing::Scripted()) {
        int index = testing::Add({Kind::Input, caption, prompt, Icon::None, {}, {}, true, Answer::Yes});
        auto q = testing::Take(Kind::Input, prompt);
        if (!q) {
            testing::MarkUnanswered(index);
            return false;
        }
        if (!q->inputOk)
            return false;
        value = q->input;
        return true;
    }
    RegresaFoco regresa;
    QInputDialog dialog(Parent());
    dialog.setWindowTitle(DefaultCaption(caption));
    dialog.setLabelText(prompt);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    dialog.setTextValue(value);
    dialog.setOkButtonText(QStringLiteral("Aceptar"));
    dialog.setCancelButtonText(QStringLiteral("Cancelar"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.textValue();
    return true;
}

int RunModal(QDialog& dialog)
{
    // a title given for this showing (an article's name, an order's number)
    AnchoParaTitulo(&dialog);
    RegresaFoco regresa;
    if (!testing::Scripted())
        return dialog.exec();

    // As exec() would: modal, shown, active; but no loop of our own, so
    // nothing waits for a user that is not there.
    const bool wasShowModal = dialog.testAttribute(Qt::WA_ShowModal);
    dialog.setAttribute(Qt::WA_ShowModal, true);
    dialog.setResult(0);
    dialog.show();
    dialog.activateWindow();
    QApplication::setActiveWindow(&dialog);
    QCoreApplication::processEvents();

    Record record{Kind::Modal, dialog.windowTitle(), ShownTexts(dialog), Icon::None,
                  dialog.objectName(), QString::fromLatin1(dialog.metaObject()->className()), true,
                  Answer::Yes};
    const QString what = record.className + QLatin1Char(' ') + record.caption;
    // a window that only asks: which of its buttons answered it
    const bool question = testing::QuestionByShape(dialog);
    const QPointer<QPushButton> enter = question ? testing::EnterButton(dialog) : nullptr;
    QPointer<QPushButton> pressed;
    QList<QMetaObject::Connection> clicks;
    if (question)
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            clicks << QObject::connect(b, &QPushButton::clicked, &dialog, [&pressed, b] { pressed = b; });
    int index = testing::Add(record, &dialog);

    int result = QDialog::Rejected;
    auto q = testing::Take(Kind::Modal, what);
    if (!q) {
        testing::MarkUnanswered(index);
        if (dialog.isVisible())
            dialog.reject();
    } else if (q->handler) {
        int code = q->handler(dialog);
        if (code == testing::DialogResult) {
            if (dialog.isVisible()) {
                testing::Fail(QStringLiteral("modal window left open by its handler: ") + what);
                dialog.reject();
                result = QDialog::Rejected;
            } else {
                result = dialog.result();
            }
        } else {
            if (dialog.isVisible())
                CloseWith(dialog, code);
            result = code;
        }
    } else {
        CloseWith(dialog, q->code);
        result = q->code;
    }
    if (dialog.isVisible()) {
        testing::Fail(QStringLiteral("modal window refused to close: ") + what);
        dialog.hide();
    }
    // a question window's "Sí" (6) and "No" (7)
    if (result == 6 || result == 7) {
        result = testing::Tries(record, result == 6 ? Answer::Yes : Answer::No) == Answer::Yes ? 6 : 7;
    } else if (question && enter && pressed) {
        // answered by a button: Enter's stands for "Yes"; the other answer
        // is another button, pressed on the window shown again
        for (const QMetaObject::Connection& c : std::as_const(clicks))
            QObject::disconnect(c);
        clicks.clear();
        const Answer given = pressed == enter ? Answer::Yes : Answer::No;
        if (testing::Tries(record, given) != given) {
            QPushButton* other = given == Answer::Yes ? nullptr : enter.data();
            for (QPushButton* b : dialog.findChildren<QPushButton*>())
                if (!other && b != pressed && b->isVisibleTo(&dialog) && b->isEnabled())
                    other = b;
            if (other) {
                dialog.setResult(0);
                dialog.show();
                QCoreApplication::processEvents();
                other->click();
                QCoreApplication::processEvents();
                if (dialog.isVisible())
                    dialog.reject();
                result = dialog.result();
            }
        }
    }
    for (const QMetaObject::Connection& c : std::as_const(clicks))
        QObject::disconnect(c);
    dialog.setAttribute(Qt::WA_ShowModal, wasShowModal);
    return result;
}

} // namespace ui

namespace ui::testing {

bool QuestionByShape(QDialog& dialog)
{
    int buttons = 0;
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&dialog) || !w->isEnabled())
            continue;
        if (qobject_cast<QPushButton*>(w))
            ++buttons;
        else if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                 qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w) ||
                 (qobject_cast<QTextEdit*>(w) && !qobject_cast<QTextEdit*>(w)->isReadOnly()) ||
                 (qobject_cast<QPlainTextEdit*>(w) && !qobject_cast<QPlainTextEdit*>(w)->isReadOnly()))
            return false;
    }
    return buttons >= 2 && !ui::ShownTexts(dialog).trimmed().isEmpty();
}

} // namespace ui::testing
