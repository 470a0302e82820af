#include "platform/ui/Mdi.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QShortcut>
#include <QTabWidget>

namespace ui {

namespace {

// A child that closes leaves its frame in sight, empty, with nothing in it to
// take a key. A child deleted on close takes its frame along once it is gone,
// not before: the frame's close closes the child again, and its going makes
// another child the active one while the closing one is still being left.
// A child only hidden is its owner's to show again: its frame hides with it
// (and shows with it), and neither is deleted. A refused close changes nothing.
class CierraMarco : public QObject {
public:
    static constexpr char kNombre[] = "cierraMarco";

    CierraMarco(QMdiSubWindow* marco, QWidget* hijo) : QObject(marco), marco_(marco), hijo_(hijo)
    {
        setObjectName(QLatin1String(kNombre));
        hijo->installEventFilter(this);
        connect(hijo, &QObject::destroyed, this, &CierraMarco::Cierra, Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* event) override
    {
        if (objeto == hijo_ && event->type() == QEvent::Close && !hijo_->testAttribute(Qt::WA_DeleteOnClose))
            QMetaObject::invokeMethod(this, &CierraMarco::Oculta, Qt::QueuedConnection);
        return false;
    }

private:
    void Cierra()
    {
        if (!marco_->widget())
            marco_->close();
    }
    void Oculta()
    {
        if (hijo_ && hijo_->isHidden() && marco_->widget() == hijo_)
            marco_->hide();
    }

    QMdiSubWindow* marco_;   // the parent: it outlives this
    QPointer<QWidget> hijo_;
};

void Ajusta(QMdiArea* area, QMdiSubWindow* sub, QSize propio = QSize());

// Ctrl+F4 closes the active child, as in every work area of the desktop;
// the child's own close rules still hold (a refused close keeps it).
void CierraConCtrlF4(QMdiArea* area)
{
    static constexpr char kNombre[] = "cierraConCtrlF4";
    if (area->findChild<QShortcut*>(QLatin1String(kNombre), Qt::FindDirectChildrenOnly))
        return;
    auto* atajo = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4), area);
    atajo->setObjectName(QLatin1String(kNombre));
    atajo->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(atajo, &QShortcut::activated, area, &QMdiArea::closeActiveSubWindow);
}

// Stops one key event where it is installed, noting that it got there.
class TopeTecla : public QObject {
public:
    explicit TopeTecla(const QEvent* evento) : evento_(evento) {}
    bool llego = false;

protected:
    bool eventFilter(QObject*, QEvent* evento) override
    {
        if (evento != evento_)
            return false;
        llego = true;
        return true;
    }

private:
    const QEvent* evento_;
};

// The box the focus lands in when a page turns takes what is typed next
// over its text, as when Tab brings it: its text selected (a date box, its
// first part).
class SeleccionaAlLlegar {
public:
    SeleccionaAlLlegar() : antes_(QApplication::focusWidget()) {}
    ~SeleccionaAlLlegar()
    {
        QWidget* foco = QApplication::focusWidget();
        if (!foco || foco == antes_)
            return;
        if (auto* fecha = qobject_cast<QDateTimeEdit*>(foco)) {
            fecha->setCurrentSectionIndex(0);
            fecha->setSelectedSection(fecha->currentSection());
        } else if (auto* caja = qobject_cast<QAbstractSpinBox*>(foco)) {
            caja->selectAll();
        } else if (auto* lista = qobject_cast<QComboBox*>(foco); lista && lista->isEditable()) {
            lista->lineEdit()->selectAll();
        } else if (auto* linea = qobject_cast<QLineEdit*>(foco)) {
            linea->selectAll();
        }
    }

private:
    QPointer<QWidget> antes_;
};

// Ctrl+Tab inside a child that holds pages turns them (Ctrl+Shift+Tab back)
// as Ctrl+PgDn (Ctrl+PgUp) does where the window has its own rule for it (a
// catalogue being edited passes over its table): a record being edited is
// never left behind another window. Elsewhere it goes to the next child,
// as the area's own key would.
void PaginasConCtrlTab(QMdiArea* area)
{
    static constexpr char kNombre[] = "paginasConCtrlTab";
    if (area->findChild<QShortcut*>(QLatin1String(kNombre), Qt::FindDirectChildrenOnly))
        return;
    const auto atajo = [area](QKeySequence tecla, bool atras) {
        auto* a = new QShortcut(tecla, area);
        a->setObjectName(QLatin1String(kNombre));
        a->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(a, &QShortcut::activated, area, [area, atras] {
            QMdiSubWindow* sub = area->activeSubWindow();
            QTabWidget* paginas = nullptr;
            for (QWidget* w = QApplication::focusWidget(); sub && w && w != sub && !paginas; w = w->parentWidget())
                paginas = qobject_cast<QTabWidget*>(w);
            if (!paginas) {
                atras ? area->activatePreviousSubWindow() : area->activateNextSubWindow();
                return;
            }
            SeleccionaAlLlegar selecciona;
            // the window's own rule for Ctrl+PgDn on these pages, when it has
            // one; the key goes no further out (to pages around these)
            QKeyEvent pulsa(QEvent::KeyPress, atras ? Qt::Key_PageUp : Qt::Key_PageDown, Qt::ControlModifier);
            TopeTecla tope(&pulsa);
            if (QWidget* fuera = paginas->parentWidget())
                fuera->installEventFilter(&tope);
            QApplication::sendEvent(paginas, &pulsa);
            if (!tope.llego && pulsa.isAccepted())
                return;
            const int n = paginas->count();
            for (int i = 1; i < n; ++i) {
                const int j = (paginas->currentIndex() + (atras ? n - i : i)) % n;
                if (paginas->isTabEnabled(j) && paginas->isTabVisible(j)) {
                    paginas->setCurrentIndex(j);
                    return;
                }
            }
        });
    };
    atajo(QKeySequence(Qt::CTRL | Qt::Key_Tab), false);
    // Shift+Tab arrives as Backtab: the map looks for it as Shift+Tab too
    atajo(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), true);
}

} // namespace

void MuestraSubventana(QMdiArea* area, QMdiSubWindow* sub)
{
    CierraConCtrlF4(area);
    PaginasConCtrlTab(area);
    if (sub->widget() && !sub->findChild<QObject*>(QLatin1String(CierraMarco::kNombre), Qt::FindDirectChildrenOnly))
        new CierraMarco(sub, sub->widget());
    // the size the child gave itself, before the frame lays it out
    const QSize propio = sub->widget() && sub->widget()->testAttribute(Qt::WA_Resized) ? sub->widget()->size() : QSize();
    sub->show();
    Ajusta(area, sub, propio);
}

void AjustaSubventana(QWidget* hijo)
{
    for (QWidget* w = hijo; w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
            if (QMdiArea* area = sub->mdiArea())
                Ajusta(area, sub);
            return;
        }
}

namespace {

void Ajusta(QMdiArea* area, QMdiSubWindow* sub, QSize propio)
{
    // a child opened while the others are maximized stays maximized
    if (sub->isMaximized() || sub->isMinimized())
        return;
    // an area not on screen yet has no size to fit in
    const QSize zona = area->viewport()->size();
    if (!area->isVisible() || zona.isEmpty())
        return;
    if (sub->widget() && sub->widget()->layout())
        sub->widget()->layout()->activate();
    QSize quiere = sub->sizeHint().expandedTo(sub->size());
    if (propio.isValid() && sub->widget())
        quiere = quiere.expandedTo(propio + sub->size() - sub->widget()->size());
    const QSize tam = quiere.boundedTo(zona);
    if (tam != sub->size())
        sub->resize(tam);
    const int x = qBound(0, sub->x(), zona.width() - sub->width());
    const int y = qBound(0, sub->y(), zona.height() - sub->height());
    if (x != sub->x() || y != sub->y())
        sub->move(x, y);
}

} // namespace

} // namespace ui
