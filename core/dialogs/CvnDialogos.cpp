#include "core/dialogs/CvnDialogos.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

QHBoxLayout* CreaBotonesAceptar(QDialog* dialogo, QPushButton*& aceptar, QPushButton*& cancelar,
                                const QString& textoCancelar, bool conectaAceptar)
{
    auto* botones = new QHBoxLayout;
    aceptar = new QPushButton(QStringLiteral("&Aceptar"), dialogo);
    aceptar->setObjectName(QStringLiteral("BtnAceptar"));
    aceptar->setDefault(true);
    cancelar = new QPushButton(textoCancelar, dialogo);
    cancelar->setObjectName(QStringLiteral("BtnCancelar"));
    cancelar->setAutoDefault(false);
    botones->addWidget(aceptar);
    botones->addWidget(cancelar);
    if (conectaAceptar)
        QObject::connect(aceptar, &QPushButton::clicked, dialogo, [dialogo] { dialogo->done(1); });
    QObject::connect(cancelar, &QPushButton::clicked, dialogo, [dialogo] { dialogo->done(2); });
    return botones;
}
