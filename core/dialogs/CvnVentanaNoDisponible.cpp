#include "core/dialogs/CvnVentanaNoDisponible.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/util/CvnNoDisponible.h"

TVentanaNoDisponible::TVentanaNoDisponible(const char* nombre, QWidget* owner) : QDialog(owner)
{
    auto* capa = new QVBoxLayout(this);
    lblNoDisponible = new QLabel(TextoNoDisponible(nombre), this);
    lblNoDisponible->setObjectName("lblNoDisponible");
    capa->addWidget(lblNoDisponible);
    BtnSalir = new QPushButton("Esc &Salir", this);
    BtnSalir->setObjectName("BtnSalir");
    BtnSalir->setDefault(true);
    capa->addWidget(BtnSalir, 0, Qt::AlignCenter);
    connect(BtnSalir, &QPushButton::clicked, this, &TVentanaNoDisponible::reject);
}

void TVentanaNoDisponible::reject()
{
    done(kResultadoModalCancelado);
}
