#include "pos/sale/CvnPideTotalxCantidad.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "core/datamodule/CvnDMOperaArticulos.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/search/CvnBuscaArticulo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnDialogos.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposFormatos.h"
#include "platform/data/Query.h"
#include "platform/ui/Dialogs.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnPideComun.h"

// estado: proceso: the window while it is open; whoever makes it sets it
TFrmPideTotalxCantidad* FrmPideTotalxCantidad = nullptr;

namespace {

double General(const char* campo)
{
    return DMComun->DataGenerales->FieldByName(QString::fromLatin1(campo)).AsFloat();
}

QString CampoVenta(const char* campo)
{
    return DMVenta->DataVenta->FieldByName(QString::fromLatin1(campo)).AsString();
}

} // namespace

TFrmPideTotalxCantidad::TFrmPideTotalxCantidad(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmPideTotalxCantidad"));
    setWindowTitle(QStringLiteral("Calcula la cantidad a vender en base al Importe Total deseado"));
    auto* rejilla = new QGridLayout(this);
    auto etiqueta = [this](const QString& texto, const char* nombre) {
        auto* l = new QLabel(texto, this);
        l->setObjectName(QString::fromLatin1(nombre));
        return l;
    };
    Label1 = etiqueta(QStringLiteral("Código Artículo"), "Label1");
    edtCodArticulo = new QLineEdit(this);
    edtCodArticulo->setObjectName(QStringLiteral("edtCodArticulo"));
    edtCodArticulo->setMaxLength(20);
    btnBuscaArticulo = new QPushButton(QStringLiteral("F2 &Busca"), this);
    btnBuscaArticulo->setObjectName(QStringLiteral("btnBuscaArticulo"));
    btnBuscaArticulo->setAutoDefault(false);
    mnuBuscaArticulo = new QAction(QStringLiteral("Busca Articulo"), edtCodArticulo);
    mnuBuscaArticulo->setObjectName(QStringLiteral("mnuBuscaArticulo"));
    mnuBuscaArticulo->setShortcut(QKeySequence(Qt::Key_F2));
    mnuBuscaArticulo->setShortcutContext(Qt::WidgetShortcut);
    edtCodArticulo->addAction(mnuBuscaArticulo);
    edtCodArticulo->setContextMenuPolicy(Qt::ActionsContextMenu);
    Label2 = etiqueta(QStringLiteral("Importe Total Deseado"), "Label2");
    EdtTotal = new QLineEdit(this);
    EdtTotal->setObjectName(QStringLiteral("EdtTotal"));
    EdtTotal->setMaxLength(12);
    EdtTotal->setAlignment(Qt::AlignRight);
    lblDescripcion = etiqueta(QString(), "lblDescripcion");
    lblPrecio = etiqueta(QString(), "lblPrecio");
    lblCantidad = etiqueta(QString(), "lblCantidad");
    lblDescripcion->setMinimumWidth(380);

    rejilla->addWidget(Label1, 0, 0);
    rejilla->addWidget(edtCodArticulo, 0, 1);
    rejilla->addWidget(btnBuscaArticulo, 0, 2);
    rejilla->addWidget(lblDescripcion, 1, 0, 1, 3);
    rejilla->addWidget(lblPrecio, 2, 0, 1, 3);
    rejilla->addWidget(Label2, 3, 0);
    rejilla->addWidget(EdtTotal, 3, 1);
    rejilla->addWidget(lblCantidad, 4, 0, 1, 3);
    rejilla->addLayout(CreaBotonesAceptar(this, BtnAceptar, BtnCancelar), 5, 0, 1, 3);
    setTabOrder(edtCodArticulo, btnBuscaArticulo);
    setTabOrder(btnBuscaArticulo, EdtTotal);
    setTabOrder(EdtTotal, BtnAceptar);
    setTabOrder(BtnAceptar, BtnCancelar);

    for (QLineEdit* e : {edtCodArticulo, EdtTotal})
        e->installEventFilter(this);
    connect(btnBuscaArticulo, &QPushButton::clicked, this, &TFrmPideTotalxCantidad::BuscaArticuloClick);
    connect(mnuBuscaArticulo, &QAction::triggered, this, &TFrmPideTotalxCantidad::BuscaArticuloClick);
    connect(qApp, &QApplication::focusChanged, this, &TFrmPideTotalxCantidad::CambioFoco);
    FijaBordeDialogo(*this);
}

TFrmPideTotalxCantidad::~TFrmPideTotalxCantidad()
{
    disconnect(qApp, nullptr, this, nullptr);
}

void TFrmPideTotalxCantidad::MuestraCalculo()
{
    lblDescripcion->setText(Descripcion);
    if (Precio > 0)
        lblPrecio->setText("Precio: " + FormateaNumero(gFormatoMoneda, Precio));
    if (Precio > 0 && Total > 0) {
        Cantidad = Total / Precio;
        QString texto;
        DMComun->FormateaCantidad(texto, Cantidad);
        lblCantidad->setText("Cantidad:  " + texto);
    }
    EdtTotal->setText(FormateaNumero(gFormatoImporte, Total));
}

bool TFrmPideTotalxCantidad::ValidaArticulo()
{
    QString clave = edtCodArticulo->text().trimmed();
    double existencia = 0;
    QString promocion, promocionFija, error;
    if (!::ValidaArticulo(true, existencia, clave, promocion, promocionFija, error)) {
        if (!error.isEmpty())
            MuestraAviso(false, false, error);
        edtCodArticulo->setText(ArticuloInicial);
        Cantidad = CantidadInicial;
        edtCodArticulo->setFocus();
        return false;
    }
    const bool cambio = clave != Articulo;
    edtCodArticulo->setText(clave);
    const data::DataSet& articulos = *DMComun->DataArticulos;
    Descripcion = articulos.FieldByName(QStringLiteral("descripcion_larga")).AsString();
    UsaBascula = articulos.FieldByName(QStringLiteral("usa_bascula")).AsString().trimmed() ==
                 QLatin1String("S");
    double precio = 0;
    DMVenta->ObtienePrecioRenglon(CampoVenta("NumeroCliente").toInt(), CampoVenta("SucursalCliente"),
                                  Cantidad > 0 ? Cantidad : 1, CampoVenta("GrupoCliente").toInt(),
                                  false, precio);
    Precio = precio;
    if (Total == 0 || cambio)
        Total = Precio;
    Articulo = clave;
    MuestraCalculo();
    return true;
}

bool TFrmPideTotalxCantidad::ValidaTotal()
{
    const double minimo = General("cantidad_minima");
    const double maximo = General("cantidad_maxima");
    double valor = 0;
    const QString error = RevisaNumeroCapturado(
        *EdtTotal, minimo, maximo,
        "El importe total debe ser un valor entre " + FormateaNumero(gFormatoMoneda, minimo) + " y " +
            FormateaNumero(gFormatoMoneda, maximo),
        valor);
    if (!error.isEmpty()) {
        // the total stays the given one; the field keeps what was typed
        Total = TotalInicial;
        RechazaCaptura(EdtTotal, error);
        return false;
    }
    Total = valor;
    MuestraCalculo();
    return true;
}

void TFrmPideTotalxCantidad::BuscaArticuloClick()
{
    if (!edtCodArticulo->isEnabled())
        return;
    QString codigo = edtCodArticulo->text().trimmed();
    validando_ = true;   // the search window takes the focus: no check on the way out
    const bool elegido = BuscaArticulo(false, codigo);
    validando_ = false;
    if (elegido) {
        edtCodArticulo->setText(codigo);
        validando_ = true;
        const bool ok = ValidaArticulo();
        validando_ = false;
        if (ok)
            EdtTotal->setFocus();
        return;
    }
    edtCodArticulo->setFocus();
}

void TFrmPideTotalxCantidad::CambioFoco(QWidget* anterior, QWidget* actual)
{
    // Leaving a field for another control of this window checks it; Cancel
    // and windows opened on top (notices, searches) do not.
    if (validando_ || !isVisible() || !actual || actual->window() != this || actual == BtnCancelar)
        return;
    validando_ = true;
    if (anterior == edtCodArticulo && edtCodArticulo->isEnabled() &&
        !edtCodArticulo->text().trimmed().isEmpty())
        ValidaArticulo();
    else if (anterior == EdtTotal)
        ValidaTotal();
    validando_ = false;
}

bool TFrmPideTotalxCantidad::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == edtCodArticulo || watched == EdtTotal) && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        if (tecla == Qt::Key_Down) {
            focusNextChild();
            return true;
        }
        if (tecla == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmPideTotalxCantidad::done(int resultado)
{
    if (resultado != 1) {
        Total = TotalInicial;
        QDialog::done(resultado);
        return;
    }
    validando_ = true;
    struct Fin {
        bool& v;
        ~Fin() { v = false; }
    } fin{validando_};
    if (edtCodArticulo->text().trimmed().isEmpty()) {
        edtCodArticulo->setText(ArticuloInicial);
        Cantidad = CantidadInicial;
        edtCodArticulo->setEnabled(true);
        RechazaCaptura(edtCodArticulo, QStringLiteral("Código de artículo indefinido"));
        return;
    }
    if (EdtTotal->text().trimmed().isEmpty()) {
        RechazaCaptura(EdtTotal, QStringLiteral("Importe Total indefinido"));
        return;
    }
    // Enter is the OK button: away from it, it only moves on.
    if (focusWidget() != BtnAceptar) {
        validando_ = false;
        focusNextChild();
        return;
    }
    if (!ValidaArticulo() || !ValidaTotal())
        return;
    if (!UsaBascula && Cantidad != std::trunc(Cantidad)) {
        RechazaCaptura(EdtTotal, "Articulo " + Articulo +
                                     " no esta programado para aceptar cantidades fraccionarias");
        return;
    }
    QDialog::done(resultado);
}

bool PideTotalxCantidad(const QString& descripcion, QString& articulo, double& cantidad,
                        double total, double precio)
{
    TFrmPideTotalxCantidad forma(ui::Parent());
    FrmPideTotalxCantidad = &forma;
    struct Libera {
        ~Libera() { FrmPideTotalxCantidad = nullptr; }
    } libera;
    forma.ArticuloInicial = articulo;
    forma.CantidadInicial = cantidad;
    forma.TotalInicial = total;
    forma.PrecioInicial = precio;
    forma.Articulo = articulo.trimmed();
    forma.Cantidad = cantidad;
    forma.Total = total;
    forma.Precio = precio;
    forma.Descripcion = descripcion;

    const data::DataSet& tipoMov = *DMComun->DataTipoMov;
    const bool habilitado =
        (tipoMov.Active() &&
         tipoMov.FieldByName(QStringLiteral("permite_modificar_articulo_registrado"))
                 .AsString()
                 .trimmed() == QLatin1String("S")) ||
        articulo.trimmed().isEmpty();
    forma.edtCodArticulo->setText(articulo);
    forma.edtCodArticulo->setEnabled(habilitado);
    forma.btnBuscaArticulo->setEnabled(habilitado);
    forma.mnuBuscaArticulo->setEnabled(habilitado);
    forma.MuestraCalculo();
    if (!articulo.trimmed().isEmpty()) {
        QString codigo, atributo1, atributo2, error;
        DMComun->SeparaLlaveArticulo(articulo.trimmed(), codigo, atributo1, atributo2);
        if (DMComun->LocalizaArticulo(codigo, QString(), QString(), error)) {
            forma.Descripcion =
                DMComun->DataArticulos->FieldByName(QStringLiteral("descripcion_larga")).AsString();
            forma.UsaBascula =
                DMComun->DataArticulos->FieldByName(QStringLiteral("usa_bascula")).AsString().trimmed() ==
                QLatin1String("S");
            forma.lblDescripcion->setText(forma.Descripcion);
        }
    }
    if (habilitado)
        forma.edtCodArticulo->setFocus();
    else
        forma.EdtTotal->setFocus();

    const bool aceptado = ui::RunModal(forma) == 1;
    articulo = forma.edtCodArticulo->text();
    cantidad = forma.Cantidad;
    return aceptado;
}
