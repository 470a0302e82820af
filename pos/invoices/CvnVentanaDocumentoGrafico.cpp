#include "pos/invoices/CvnVentanaDocumentoGrafico.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmDocumentoGrafico::TfrmDocumentoGrafico(const QString& nombre, const QString& titulo, int ancho,
                                           QWidget* parent)
    : QDialog(parent)
{
    setObjectName(nombre);
    setWindowTitle(titulo);
    setFixedSize(ancho, 244);
    memEstatus = new QPlainTextEdit(this);
    memEstatus->setObjectName(QStringLiteral("memEstatus"));
    memEstatus->setReadOnly(true);
    BtnReintentar = new QPushButton(QStringLiteral("Reintentar"), this);
    BtnReintentar->setObjectName(QStringLiteral("BtnReintentar"));
    btnSalir = new QPushButton(QStringLiteral("Salir"), this);
    btnSalir->setObjectName(QStringLiteral("btnSalir"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(memEstatus);
    l->addWidget(BtnReintentar);
    l->addWidget(btnSalir);
    connect(BtnReintentar, &QPushButton::clicked, this, [this] {
        Reintentar = true;
        accept();
    });
    connect(btnSalir, &QPushButton::clicked, this, [this] { reject(); });
    connect(this, &QDialog::finished, this, [this](int) { CerroPorSalir = !Reintentar; });
}
