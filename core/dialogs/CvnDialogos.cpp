/*
 * Builds the accept and leave buttons of a dialog, and window commands with an optional key and
 * menu entry. The dialog or window owns the buttons and actions made here.
 */
#include "core/dialogs/CvnDialogos.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMenu>
#include <QPushButton>

QHBoxLayout* CreaBotonesAceptar(QDialog* dialogo, QPushButton*& aceptar, QPushButton*& cancelar,
                                const QString& textoCancelar, bool conectaAceptar)
{
    // The row has no parent yet: the caller must add it to a layout, which then owns it.
    auto* botones = new QHBoxLayout;
    aceptar = new QPushButton(QStringLiteral("&Aceptar"), dialogo);
    aceptar->setObjectName(QStringLiteral("BtnAceptar"));
    aceptar->setDefault(true);
    cancelar = new QPushButton(textoCancelar, dialogo);
    cancelar->setObjectName(QStringLiteral("BtnCancelar"));
    // Without this, moving the focus to cancelar would make it the default button in place of
    // aceptar.
    cancelar->setAutoDefault(false);
    botones->addWidget(aceptar);
    botones->addWidget(cancelar);
    if (conectaAceptar)
        QObject::connect(aceptar, &QPushButton::clicked, dialogo, [dialogo] { dialogo->done(1); });
    QObject::connect(cancelar, &QPushButton::clicked, dialogo, [dialogo] { dialogo->done(2); });
    return botones;
}

QAction* AccionVentana(QWidget& ventana, QMenu* menu, const char* nombre, const QString& texto,
                       const QString& tecla, std::function<void()> metodo)
{
    auto* a = new QAction(texto, &ventana);
    a->setObjectName(QLatin1String(nombre));
    if (!tecla.isEmpty())
        a->setShortcut(QKeySequence(tecla));
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The key's context is this widget and its children, so the action must belong to the window
    // even when there is a menu.
    ventana.addAction(a);
    if (menu)
        menu->addAction(a);
    // With ventana as the context object, the connection ends when the window is destroyed.
    QObject::connect(a, &QAction::triggered, &ventana, std::move(metodo));
    return a;
}
