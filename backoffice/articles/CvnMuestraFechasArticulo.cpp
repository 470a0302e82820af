#include "backoffice/articles/CvnMuestraFechasArticulo.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "backoffice/articles/CvnDialogosArticulo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnServicios.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnUtilsFechas.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/ui/Dialogs.h"

TfrmFechasArticulo::TfrmFechasArticulo(QWidget* owner) : QDialog(owner ? owner : ui::Parent())
{
    setObjectName("frmFechasArticulo");
    setWindowTitle(QString::fromUtf8("Información Articulo"));
    auto* l = new QVBoxLayout(this);
    grbInformacion = new QGroupBox;
    grbInformacion->setObjectName("grbInformacion");
    auto* g = new QGridLayout(grbInformacion);
    int fila = 0;
    const auto par = [&](const char* titulo, const char* nombre) {
        auto* valor = new QLabel;
        valor->setObjectName(QLatin1String(nombre));
        g->addWidget(new QLabel(QString::fromUtf8(titulo)), fila, 0);
        g->addWidget(valor, fila++, 1);
        return valor;
    };
    lblUltimaEntrada = par("Ultima Entrada", "lblUltimaEntrada");
    lblUltimaSalida = par("Ultima Salida", "lblUltimaSalida");
    lblUltimaCompra = par("Ultima Compra", "lblUltimaCompra");
    lblUltimaVenta = par("Ultima Venta", "lblUltimaVenta");
    lblUltimoCambioPrecio = par("Ultimo Cambio Precio", "lblUltimoCambioPrecio");
    lblPrecioActual = par("Precio Actual", "lblPrecioActual");
    l->addWidget(grbInformacion);
    btnSalir = new QPushButton(QStringLiteral("Esc &Salir"));
    btnSalir->setObjectName("btnSalir");
    l->addWidget(btnSalir, 0, Qt::AlignRight);
    connect(btnSalir, &QPushButton::clicked, this, &QDialog::reject);
    btnSalir->setFocus();
}

void TfrmFechasArticulo::keyPressEvent(QKeyEvent* evento)
{
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter || evento->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void MuestraFechasArticulo(const QString& llaveArticulo)
{
    if (!DMComun) {
        SinBaseDatos();
        return;
    }
    QString codigo, a1, a2, error;
    DMComun->SeparaLlaveArticulo(llaveArticulo, codigo, a1, a2);
    if (!DMComun->LocalizaArticulo(codigo, QString(), QString(), error)) {
        MuestraAviso(false, false, QString::fromUtf8("Codigo de artículo ") + codigo + " no existente");
        return;
    }
    TfrmFechasArticulo forma;
    forma.setWindowTitle(QString::fromUtf8("Artículo ") +
                         DMComun->DataArticulos->FieldByName("descripcion_larga").AsString().trimmed());
    // the row the calling line located, as it stands
    const data::DataSet& e = *DMComun->DataExistencias;
    if (e.Active() && !e.IsEmpty()) {
        const auto fecha = [&e](const char* campo) {
            return FormateaFechaHora(QStringLiteral("dd mmm yyy"), e.FieldByName(QLatin1String(campo)).AsDateTime());
        };
        forma.lblUltimaEntrada->setText(fecha("fecha_ultima_entrada"));
        forma.lblUltimaSalida->setText(fecha("fecha_ultima_salida"));
        forma.lblUltimaCompra->setText(fecha("fecha_ultima_compra"));
        forma.lblUltimaVenta->setText(fecha("fecha_ultima_venta"));
        forma.lblUltimoCambioPrecio->setText(fecha("fecha_ultimo_cambio_precio"));
        forma.lblPrecioActual->setText(
            FormateaNumero(gFormatoMoneda, e.FieldByName(QStringLiteral("precio_venta")).AsFloat()));
    }
    forma.btnSalir->setFocus();
    ui::RunModal(forma);
}
