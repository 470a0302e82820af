#include "pos/sale/CvnPideMotivoDevolucion.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/CvnDMComun.h"
#include "core/CvnDMOpera.h"
#include "core/CvnTipos.h"
#include "core/CvnUtils.h"
#include "core/TPString.h"
#include "platform/data/Query.h"
#include "platform/ui/Dialogs.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnPideComun.h"

TFrmPideMotivoDevolucion* FrmPideMotivoDevolucion = nullptr;

TFrmPideMotivoDevolucion::TFrmPideMotivoDevolucion(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmPideMotivoDevolucion"));
    setWindowTitle(QStringLiteral("Motivo de la devolución"));
    auto* layout = new QVBoxLayout(this);
    auto* fila = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Motivo ?"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cmbMotivo = new QComboBox(this);
    cmbMotivo->setObjectName(QStringLiteral("cmbMotivo"));
    cmbMotivo->setMinimumWidth(280);
    LimitaTecleoCombo(cmbMotivo, 6);
    fila->addWidget(Label1);
    fila->addWidget(cmbMotivo, 1);
    layout->addLayout(fila);

    auto* botones = new QHBoxLayout;
    BtnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    BtnAceptar->setObjectName(QStringLiteral("BtnAceptar"));
    BtnAceptar->setDefault(true);
    BtnCancelar = new QPushButton(QStringLiteral("&Salir"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    BtnCancelar->setAutoDefault(false);
    botones->addWidget(BtnAceptar);
    botones->addWidget(BtnCancelar);
    layout->addLayout(botones);
    connect(BtnAceptar, &QPushButton::clicked, this, [this] { done(1); });
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { done(2); });
    FijaBordeDialogo(*this);
}

void TFrmPideMotivoDevolucion::LlenaMotivosDevolucion()
{
    cmbMotivo->clear();
    data::Query motivos(DMComun->Conexion0());
    QString error;
    if (DMComun->AbreConsulta(true, true, motivos,
                              PrefijoFormatoFecha(gTipoBaseDatos) +
                                  " select * from motivos_devolucion order by cod_motivo",
                              error)) {
        data::Field& codigo = motivos.FieldByName(QStringLiteral("cod_motivo"));
        data::Field& descripcion = motivos.FieldByName(QStringLiteral("descripcion"));
        for (motivos.First(); !motivos.Eof(); motivos.Next())
            cmbMotivo->addItem(RellenaDerecha(codigo.AsString().trimmed(), 4) +
                               descripcion.AsString().trimmed());
    }
    cmbMotivo->setCurrentIndex(-1);
    cmbMotivo->setEditText(QString());
}

void TFrmPideMotivoDevolucion::done(int resultado)
{
    if (resultado == 1) {
        const QString texto = cmbMotivo->currentText();
        if (!BuscaMotivoDevolucion(texto.left(4).trimmed())) {
            cmbMotivo->setCurrentIndex(-1);
            cmbMotivo->setEditText(QString());
            RechazaCaptura(cmbMotivo, "Motivo " + texto.trimmed() + " no existente");
            return;
        }
    }
    QDialog::done(resultado);
}

bool PideMotivoDevolucion(QString& mensaje)
{
    if (DMComun->DataGenerales->FieldByName(QStringLiteral("pedir_motivo_devolucion"))
            .AsString()
            .trimmed() != QLatin1String("S"))
        return true;

    TFrmPideMotivoDevolucion forma(ui::Parent());
    FrmPideMotivoDevolucion = &forma;
    struct Libera {
        ~Libera() { FrmPideMotivoDevolucion = nullptr; }
    } libera;
    forma.LlenaMotivosDevolucion();
    forma.cmbMotivo->setFocus();
    const bool aceptado = ui::RunModal(forma) == 1;

    const QString texto = forma.cmbMotivo->currentText();
    const QString codigo = texto.left(2).trimmed();
    data::DataSet& venta = *DMVenta->DataVenta;
    venta.Edit();
    venta.FieldByName(QStringLiteral("MotivoDevolucion"))
        .SetAsString(codigo + " " + texto.mid(4, 30).trimmed());
    venta.Post();
    if (aceptado && !codigo.isEmpty())
        return true;
    mensaje = QStringLiteral("Se requiere motivo devolución");
    return false;
}
