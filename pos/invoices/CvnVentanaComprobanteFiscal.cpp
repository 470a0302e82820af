#include "pos/invoices/CvnVentanaComprobanteFiscal.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QTextEdit>
#include <QVBoxLayout>

#include "platform/ui/Dialogs.h"

namespace {
// estado: proceso: the status window while it is open
TfrmImprimeFacturaElectronica* gVentanaEstatus = nullptr;
}

TfrmImprimeFacturaElectronica::TfrmImprimeFacturaElectronica(QWidget* parent) : QDialog(parent)
{
    anterior = gVentanaEstatus;
    gVentanaEstatus = this;
    setObjectName(QStringLiteral("frmImprimeFacturaElectronica"));
    setWindowTitle(QStringLiteral("Generación de Factura Electrónica"));
    resize(620, 260);
    MemoFactura = new QTextEdit(this);
    MemoFactura->setObjectName(QStringLiteral("MemoFactura"));
    MemoFactura->setReadOnly(true);
    MemoFactura->setFont(QFont(QStringLiteral("Arial"), 10));
    BtnReintentar = new QPushButton(QStringLiteral("Reintentar"), this);
    BtnReintentar->setObjectName(QStringLiteral("BtnReintentar"));
    btnVtaPendiente = new QPushButton(QStringLiteral("Venta Pendiente"), this);
    btnVtaPendiente->setObjectName(QStringLiteral("btnVtaPendiente"));
    btnSalir = new QPushButton(QStringLiteral("Salir"), this);
    btnSalir->setObjectName(QStringLiteral("btnSalir"));
    auto* botones = new QHBoxLayout;
    botones->addWidget(BtnReintentar);
    botones->addWidget(btnVtaPendiente);
    botones->addWidget(btnSalir);
    auto* l = new QVBoxLayout(this);
    l->addWidget(MemoFactura);
    l->addLayout(botones);
    connect(BtnReintentar, &QPushButton::clicked, this, [this] {
        Reintentar = true;
        accept();
    });
    connect(btnVtaPendiente, &QPushButton::clicked, this, [this] {
        VentaPendiente = true;
        accept();
    });
    connect(btnSalir, &QPushButton::clicked, this, [this] { reject(); });
    // Esc leaves like "Salir"; closing the window any other way as well
    connect(this, &QDialog::finished, this, [this](int) { Salir = !Reintentar && !VentaPendiente; });
}

TfrmImprimeFacturaElectronica::~TfrmImprimeFacturaElectronica()
{
    if (gVentanaEstatus == this)
        gVentanaEstatus = anterior;
}

void TfrmImprimeFacturaElectronica::Agrega(const QString& texto, const QColor& color)
{
    MemoFactura->setTextColor(color);
    MemoFactura->append(texto);
    // the run holds the event loop: the line must be seen now
    if (isVisible())
        MemoFactura->repaint();
}

int gPausaEstatusCorreoMs = 1500;   // estado: proceso: a setting fixed at start (or by tests)

bool HayVentanaEstatusComprobante()
{
    return gVentanaEstatus && gVentanaEstatus->isVisible();
}

void AgregaEstatusComprobante(const QString& texto, const QColor& color)
{
    if (gVentanaEstatus)
        gVentanaEstatus->Agrega(texto, color);
}

void TfrmImprimeFacturaElectronica::HabilitaBotones(bool habilita, bool ventaPendiente)
{
    BtnReintentar->setEnabled(habilita);
    btnSalir->setEnabled(habilita);
    btnVtaPendiente->setEnabled(habilita && ventaPendiente);
    if (habilita)
        btnSalir->setFocus();
}

TResultadoCorrida CorreConVentana(const std::function<bool(QString&)>& paso, bool permitePendiente,
                                  QString& mensaje)
{
    TfrmImprimeFacturaElectronica v;
    v.HabilitaBotones(false, false);
    v.show();
    QApplication::processEvents();
    mensaje.clear();
    bool correcto = paso(mensaje);
    while (!correcto) {
        if (mensaje.isEmpty())
            mensaje = QStringLiteral("No se pudo generar el documento electrónico");
        v.Agrega(mensaje, Qt::red);
        v.hide();
        v.Reintentar = v.VentaPendiente = v.Salir = false;
        v.HabilitaBotones(true, permitePendiente);
        ui::RunModal(v);
        if (!v.Reintentar)
            break;
        v.MemoFactura->clear();
        v.HabilitaBotones(false, false);
        v.show();
        QApplication::processEvents();
        mensaje.clear();
        correcto = paso(mensaje);
    }
    v.hide();
    if (correcto)
        return TResultadoCorrida::Correcto;
    // the failure was seen in the window
    mensaje.clear();
    return v.VentaPendiente ? TResultadoCorrida::VentaPendiente : TResultadoCorrida::Salir;
}
