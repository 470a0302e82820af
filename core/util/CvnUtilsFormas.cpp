/*
 * Finds and shows the program's windows, builds a few shared widgets and keeps the keyboard inside
 * the program when a window closes. Windows are told apart by object name, so BuscaForma finds
 * only those that were given one. The keyboard part is an application-wide event filter that
 * notices a window hiding and, once the event loop runs again, activates the modal dialog or the
 * main window if no other window of the program is active.
 */
#include "core/util/CvnUtilsFormas.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "core/util/TPString.h"
#include "platform/ui/Dialogs.h"

// ---------------------------------------------------------------------------
// Forms and widgets

QObject* BuscaForma(const QString& nombre)
{
    if (nombre.isEmpty())
        return nullptr;
    const auto ventanas = QApplication::topLevelWidgets();
    for (QWidget* w : ventanas)
        if (w->objectName() == nombre)
            return w;
    return nullptr;
}

void MuestraForma(QObject* forma)
{
    // A null forma, or an object that is not a widget, fails the cast and is ignored.
    if (auto* w = qobject_cast<QWidget*>(forma)) {
        w->show();
        w->raise();
        w->activateWindow();
    }
}

int BuscaEnCombo(QComboBox* combo, const QString& clave, int longitud)
{
    if (!combo)
        return -1;
    const QString buscada = QuitaEspacios(clave);
    auto coincide = [&](const QString& texto) {
        return QuitaEspacios(texto.left(longitud)) == buscada;
    };
    // The current item is tried first, so a match there moves no selection, even if an earlier
    // item has the same key. With longitud 3, "01 Caja" is cut to "01 " and matches the key "01".
    if (combo->currentIndex() >= 0 && coincide(combo->currentText()))
        return combo->currentIndex();
    for (int i = 0; i < combo->count(); ++i) {
        // Selecting while scanning means that a failed search leaves the last item selected.
        combo->setCurrentIndex(i);
        if (coincide(combo->itemText(i)))
            return i;
    }
    return -1;
}

void CargaImagen(QLabel* imagen, const QString& archivo)
{
    if (!imagen)
        return;
    // Hidden first, so that a missing or unreadable picture does not leave the previous one on
    // view.
    imagen->hide();
    QString nombre = archivo;
    if (!QFileInfo::exists(nombre))
        nombre = ForzaExtension(archivo, QStringLiteral("JPG"));
    // A file missing under both names is passed over silently; only one that exists but cannot be
    // read brings up a message.
    if (!QFileInfo::exists(nombre))
        return;
    QImageReader lector(nombre);
    const QImage img = lector.read();
    if (img.isNull()) {
        ui::Message(QStringLiteral("No se pudo cargar la imagen ") + nombre + QStringLiteral(": ")
                    + lector.errorString());
        return;
    }
    imagen->setPixmap(QPixmap::fromImage(img));
    imagen->show();
}

bool EsTeclaDeAvance(int tecla)
{
    switch (tecla) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_Tab:
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
        return true;
    default:
        return false;
    }
}

bool EsTeclaDeRenglon(int tecla)
{
    return EsTeclaDeAvance(tecla) || tecla == Qt::Key_Home || tecla == Qt::Key_End;
}

QPushButton* BotonComando(QBoxLayout* barra, const char* nombre, const QString& texto, QObject* contexto,
                          std::function<void()> accion)
{
    auto* b = new QPushButton(texto);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setFocusPolicy(Qt::NoFocus);
    barra->addWidget(b);
    // With contexto as receiver, Qt drops the connection when it is destroyed, so accion cannot
    // run on a dead window.
    QObject::connect(b, &QPushButton::clicked, contexto, std::move(accion));
    return b;
}

QHBoxLayout* EncabezadoCorvanta(QWidget* padre, QFrame*& panel, QLabel*& logo)
{
    panel = new QFrame(padre);
    panel->setObjectName(QStringLiteral("pnlEncabezado"));
    auto* encabezado = new QHBoxLayout(panel);
    logo = new QLabel(QStringLiteral("Corvanta"), panel);
    logo->setObjectName(QStringLiteral("imgLogoCorvanta"));
    // font() gives the label's current font, so the change is made on a copy and set back: 9
    // points become 18.
    QFont grande = logo->font();
    grande.setPointSize(grande.pointSize() * 2);
    grande.setBold(true);
    logo->setFont(grande);
    encabezado->addWidget(logo);
    return encabezado;
}

namespace {

class TDevuelveTeclado : public QObject {
public:
    explicit TDevuelveTeclado(QWidget* principal) : QObject(principal), principal_(principal) {}

    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        // Popups, tool tips and splash screens are left out because they come and go while the
        // user works; reacting to them would pull the focus away.
        if (evento->type() == QEvent::Hide && objeto->isWidgetType()) {
            auto* w = static_cast<QWidget*>(objeto);
            const Qt::WindowType tipo = w->windowType();
            if (w->isWindow() && w != principal_ && tipo != Qt::Popup && tipo != Qt::ToolTip &&
                tipo != Qt::SplashScreen)
                // after the close has run its course (a modal loop ends, a parent is shown again)
                QTimer::singleShot(0, this, [this, cerrada = QPointer<QWidget>(w)] { Devuelve(cerrada); });
        }
        // The event is only watched, so it goes on to its window.
        return false;
    }

private:
    void Devuelve(const QPointer<QWidget>& cerrada)
    {
        // A hidden or minimized main window is left alone, and then no dialog is activated either.
        if (!principal_ || !principal_->isVisible() || principal_->isMinimized())
            return;
        QWidget* activa = QApplication::activeWindow();
        // The closed window may still be reported as active, so it does not count as one that
        // holds the keyboard.
        if (activa && activa != cerrada && activa->isVisible())
            return;
        QWidget* destino = QApplication::activeModalWidget();
        if (!destino || destino == cerrada || !destino->isVisible())
            destino = principal_;
        destino->raise();
        destino->activateWindow();
    }

    QPointer<QWidget> principal_;
};

} // namespace

void DevuelveTecladoAlCerrar(QWidget* principal)
{
    // The filter is a child of principal and is destroyed with it, which also removes it from the
    // application. Before the QApplication exists the call does nothing.
    if (principal && qApp)
        qApp->installEventFilter(new TDevuelveTeclado(principal));
}
