#include "backoffice/articles/CvnPideEstatusArticulo.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/ui/Dialogs.h"

TfrmEstatusArticulo::TfrmEstatusArticulo(QWidget* owner) : QDialog(owner ? owner : ui::Parent())
{
    setObjectName("frmEstatusArticulo");
    setWindowTitle(QStringLiteral("Cambio Estatus Articulo"));
    auto* l = new QVBoxLayout(this);
    rdgEstatus = new QGroupBox(QString::fromUtf8("Estatus de artículo"));
    rdgEstatus->setObjectName("rdgEstatus");
    auto* g = new QHBoxLayout(rdgEstatus);
    rbActivo = new QRadioButton(QStringLiteral("Activo"));
    rbActivo->setObjectName("rbActivo");
    rbInactivo = new QRadioButton(QStringLiteral("Inactivo"));
    rbInactivo->setObjectName("rbInactivo");
    g->addWidget(rbActivo);
    g->addWidget(rbInactivo);
    l->addWidget(rdgEstatus);
    auto* b = new QHBoxLayout;
    auto* aceptar = new QPushButton(QStringLiteral("&Aceptar"));
    aceptar->setObjectName("BtnAceptar");
    aceptar->setDefault(true);
    auto* salir = new QPushButton(QStringLiteral("Esc &Salir"));
    salir->setObjectName("BtnSalir");
    b->addWidget(aceptar);
    b->addWidget(salir);
    l->addLayout(b);
    connect(aceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(salir, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfrmEstatusArticulo::Estatus() const { return rbInactivo->isChecked() ? QStringLiteral("N") : QStringLiteral("S"); }

void TfrmEstatusArticulo::FijaEstatus(const QString& activo)
{
    (activo.trimmed() == QLatin1String("N") ? rbInactivo : rbActivo)->setChecked(true);
}
