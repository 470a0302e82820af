#include "backoffice/catalogs/CvnCatCuentasContables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <cmath>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/data/TypedCell.h"

namespace {
constexpr int kFuncionModifica = 233;

bool EnEdicionDatos(data::Query& d)
{
    return d.State() == data::DataSetState::Edit || d.State() == data::DataSetState::Insert;
}
} // namespace

TfrmCatCuentasContables::TfrmCatCuentasContables(QWidget* parent)
    : TFrmCatalogo(parent)
{
    setObjectName("frmCatCuentasContables");
    setWindowTitle(QStringLiteral("Catálogo de cuentas contables"));
    Describe({.tabla = QStringLiteral("cuentas_contables"),
              .llave = {QStringLiteral("cuenta_poliza"), QStringLiteral("sucursal")},
              .derecho = kFuncionModifica,
              .etiqueta = QStringLiteral("Cuenta"),
              .llaveFijaEnRejilla = true});

    edtCuenta = EditMayusculas("edtCuenta", "cuenta_poliza", 20);
    edtSucursal = EditMayusculas("edtSucursal", "sucursal", 3);
    edtConcepto = EditMayusculas("edtConcepto", "descripcion", 60);
    cmbTipoMovimiento = ListaPrefijo("cmbTipoMovimiento", {QStringLiteral("C   CARGO"), QStringLiteral("A   ABONO"),
                                                           QStringLiteral("E   ESTADISTICOS")});
    auto* tipos = new QGroupBox(QStringLiteral("Tipo de cuenta"), PnlCat);
    tipos->setObjectName("gbxTipoCuenta");
    auto* g = new QGridLayout(tipos);
    chkIngresos = new QCheckBox(QStringLiteral("Ingresos"));
    chkIngresos->setObjectName("chkIngresos");
    chkCompras = new QCheckBox(QStringLiteral("Compras"));
    chkCompras->setObjectName("chkCompras");
    chkIntercambio = new QCheckBox(QStringLiteral("Intercambio"));
    chkIntercambio->setObjectName("chkIntercambio");
    g->addWidget(chkIngresos, 0, 0);
    g->addWidget(chkCompras, 0, 1);
    g->addWidget(chkIntercambio, 0, 2);
    edtCuentaTransfiere1 = EditMayusculas("edtCuentaTransfiere1", "cuenta_transfiere1", 20);
    edtPorcentaje1 = EditTexto("edtPorcentaje1", "ptje_transfiere1");
    edtCuentaTransfiere2 = EditMayusculas("edtCuentaTransfiere2", "cuenta_transfiere2", 20);
    edtPorcentaje2 = EditTexto("edtPorcentaje2", "ptje_transfiere2");
    cmbTipoTransferencia = ListaPrefijo("cmbTipoTransferencia",
                                        {QString(), QStringLiteral("IMPUESTOS"), QStringLiteral("DIRECTA")});
    AgregaRenglon(QStringLiteral("Cuenta:"), edtCuenta);
    AgregaRenglon(QStringLiteral("Sucursal:"), edtSucursal);
    AgregaRenglon(QStringLiteral("Concepto:"), edtConcepto);
    AgregaRenglon(QStringLiteral("Tipo de movimiento:"), cmbTipoMovimiento, tipos);
    AgregaRenglon(QStringLiteral("Cuenta"), edtCuentaTransfiere1);
    AgregaRenglon(QStringLiteral("Porcentaje"), edtPorcentaje1);
    AgregaRenglon(QStringLiteral("Cuenta"), edtCuentaTransfiere2);
    AgregaRenglon(QStringLiteral("Porcentaje"), edtPorcentaje2);
    AgregaRenglon(QStringLiteral("Tipo Transferencia"), cmbTipoTransferencia);

    ConsultaF2(edtCuenta, [this] {
        QString codigo = edtCuenta->text(), descripcion;
        BuscaCatalogo(0, QString(), QString(), QStringLiteral("Cuentas Contables"),
                      QStringLiteral("cuentas_contables"), codigo, descripcion);
        MuestraLista(cmbTipoTransferencia, "tipo_transferencia");
    });
    ConsultaF2(edtCuentaTransfiere1, [this] { ConsultaCuenta(edtCuentaTransfiere1, "cuenta_transfiere1"); });
    ConsultaF2(edtCuentaTransfiere2, [this] { ConsultaCuenta(edtCuentaTransfiere2, "cuenta_transfiere2"); });
    ConsultaF2(edtSucursal, [this] { ConsultaSucursal(); });
    RevisaAlSalir(edtPorcentaje1, [this] { return RevisaPorcentaje(edtPorcentaje1, true); });
    RevisaAlSalir(edtPorcentaje2, [this] { return RevisaPorcentaje(edtPorcentaje2, true); });
    connect(edtCuenta, &QLineEdit::textChanged, this, [this] {
        if (Estado.isEmpty())
            MuestraRegistro();
    });
    Revisiones = {
        Requerido("cuenta_poliza", edtCuenta, QStringLiteral("Debe registrar la Cuenta.")),
        Regla([this](QString& m, QWidget*& c) { return RevisaSucursal(m, c); }),
        Requerido("descripcion", edtConcepto, QStringLiteral("Debe registrar el concepto de la cuenta.")),
        Regla([this](QString& m, QWidget*& c) { return RevisaPorcentajesYTipos(m, c); }),
        Duplicado({"cuenta_poliza", "sucursal"}, edtCuenta,
                  QStringLiteral("Cuenta: %1, ya registrada para la sucursal: %2"),
                  [](const QStringList& k) {
                      QString descripcion, tipo;
                      return DMCorvanta->ExisteCuentaContable(k[0], k[1], QString(), descripcion, tipo);
                  },
                  {"cuenta_poliza", {"sucursal", [] { return gSucursal; }}}),
    };

    RangoReporte(rango, QStringLiteral("Todas las cuentas"), QStringLiteral("Cuenta Inicial:"),
                 QStringLiteral("Cuenta Final:"), QStringLiteral("Cuenta"),
                 QStringLiteral("select cuenta_poliza, descripcion from cuentas_contables order by cuenta_poliza"));
    connect(rango.todos, &QCheckBox::toggled, this, [this](bool todos) {
        if (!todos)
            rango.inicial->setFocus();
    });
    Inicia(DMCorvanta->qryCuentaContable.get());
    LlenaRangoCuentas();
}

void TfrmCatCuentasContables::LlenaRangoCuentas()
{
    LlenaRangoReporte();
}

bool TfrmCatCuentasContables::DespuesDeIniciar(Operacion op)
{
    data::Query& d = *Datos();
    if (op == Operacion::Nuevo) {
        cmbTipoMovimiento->setCurrentIndex(0);
        cmbTipoTransferencia->setCurrentIndex(0);
        d.FieldByName("ptje_transfiere1").SetAsFloat(0);
        d.FieldByName("ptje_transfiere2").SetAsFloat(0);
        d.FieldByName("sucursal").SetAsString(gSucursal);
        // the new record's empty kind, shown as every empty one is: income
        chkIngresos->setChecked(true);
        chkCompras->setChecked(false);
        chkIntercambio->setChecked(false);
        Ligas()->Refresh();
        edtCuenta->setFocus();
    } else if (op == Operacion::Editar && Estado == QLatin1String("MODIFICA")) {
        edtCuenta->setEnabled(false);
        edtSucursal->setEnabled(false);
        edtConcepto->setFocus();
    }
    return true;
}

bool TfrmCatCuentasContables::RevisaPorcentaje(QLineEdit* caja, bool avisa)
{
    data::Query& d = *Datos();
    if (!EnEdicionDatos(d))
        return true;
    const std::optional<double> leido = data::ParseTypedNumber(caja->text(), -1);
    const bool ok = leido.has_value();
    const double valor = leido.value_or(0);
    if ((ok || caja->text().trimmed().isEmpty()) && PorcentajeValido(double(qint64(valor))))
        return true;
    // what was typed stays, to be mended
    if (avisa)
        MuestraMensaje(QStringLiteral("El porcentaje registrado es incorrecto."));
    caja->setFocus();
    return false;
}

bool TfrmCatCuentasContables::RevisaSucursal(QString& mensaje, QWidget*& control)
{
    data::Query& d = *Datos();
    QString sucursal = d.FieldByName("sucursal").AsString().trimmed();
    if (sucursal.isEmpty()) {
        sucursal = gSucursal;
        d.FieldByName("sucursal").SetAsString(sucursal);
        Ligas()->Refresh();
    }
    if (!DMCorvanta->ExisteSucursal(sucursal)) {
        mensaje = "Sucursal: " + sucursal + " no existente.";
        d.FieldByName("sucursal").SetAsString(gSucursal);
        Ligas()->Refresh();
        control = edtSucursal;
        return false;
    }
    return true;
}

bool TfrmCatCuentasContables::RevisaPorcentajesYTipos(QString& mensaje, QWidget*& control)
{
    data::Query& d = *Datos();
    for (QLineEdit* caja : {edtPorcentaje1, edtPorcentaje2}) {
        if (!RevisaPorcentaje(caja, false)) {
            mensaje = QStringLiteral("El porcentaje registrado es incorrecto.");
            control = caja;
            return false;
        }
    }
    if (cmbTipoMovimiento->currentText().trimmed().isEmpty()) {
        mensaje = QStringLiteral("Debe registrar el tipo de movimiento.");
        control = cmbTipoMovimiento;
        return false;
    }
    const bool transfiere = !d.FieldByName("cuenta_transfiere1").AsString().trimmed().isEmpty() ||
                            !d.FieldByName("cuenta_transfiere2").AsString().trimmed().isEmpty();
    if (transfiere && cmbTipoTransferencia->currentText().trimmed().isEmpty()) {
        mensaje = QStringLiteral("Debe registrar el tipo de transferencia.");
        control = cmbTipoTransferencia;
        return false;
    }
    return true;
}

void TfrmCatCuentasContables::EscribeControlesNoLigados()
{
    EscribeLista(cmbTipoMovimiento, "tipo_cuenta", 1);
    EscribeLista(cmbTipoTransferencia, "tipo_transferencia", 1);
    QString letras;
    if (chkIngresos->isChecked())
        letras += 'I';
    if (chkCompras->isChecked())
        letras += 'O';
    if (chkIntercambio->isChecked())
        letras += 'N';
    // the letters of the boxes as they stand: an empty value, shown as
    // income, is saved as the "I" the income look-ups ask for
    data::Field& f = Datos()->FieldByName("tipo_poliza");
    if (f.AsString() != letras)
        f.SetAsString(letras);
}

void TfrmCatCuentasContables::MuestraRegistro()
{
    if (!Datos() || !Datos()->Active())
        return;
    MuestraLista(cmbTipoMovimiento, "tipo_cuenta");
    MuestraLista(cmbTipoTransferencia, "tipo_transferencia");
    QString tipo = Datos()->FieldByName("tipo_poliza").AsString().trimmed();
    if (tipo.isEmpty())
        tipo = QStringLiteral("I");   // an empty value reads as income
    chkIngresos->setChecked(tipo.contains('I'));
    chkCompras->setChecked(tipo.contains('O'));
    chkIntercambio->setChecked(tipo.contains('N'));
}

bool TfrmCatCuentasContables::BuscaConsulta(QString& codigo)
{
    QString descripcion;
    if (!BuscaCatalogo(0, QString(), QString(), QStringLiteral("Cuentas Contables"),
                       QStringLiteral("cuentas_contables"), codigo, descripcion))
        return false;
    data::Query& d = *Datos();
    d.FieldByName("descripcion").SetAsString(descripcion.trimmed());
    data::Query q(DMComun->Conexion0());
    q.SetSQL(QStringLiteral("SELECT * FROM cuentas_contables WHERE cuenta_poliza= :cuenta"));
    q.SetParam(QStringLiteral("cuenta"), codigo.trimmed());
    if (!q.Open()) {
        ui::Message(q.LastError(), {}, ui::Icon::Error);
        return true;
    }
    if (!q.IsEmpty()) {
        d.FieldByName("tipo_cuenta").SetAsString(q.FieldByName("tipo_cuenta").AsString());
        d.FieldByName("tipo_poliza").SetAsString(q.FieldByName("tipo_poliza").AsString());
    }
    return true;
}

void TfrmCatCuentasContables::ConsultaCuenta(QLineEdit* caja, const QString& campo)
{
    EscogeDeCatalogo(caja, campo, QStringLiteral("Cuentas Contables"), QStringLiteral("cuentas_contables"),
                     QString(), false);
}

void TfrmCatCuentasContables::ConsultaSucursal()
{
    QString codigo = edtSucursal->text(), descripcion;
    if (!BuscaCatalogo(0, QString(), QString(), QStringLiteral("Sucursales"), QStringLiteral("sucursales"),
                       codigo, descripcion))
        return;
    if (EnEdicionDatos(*Datos())) {
        Datos()->FieldByName("sucursal").SetAsString(codigo.trimmed());
        Ligas()->Refresh();
    }
}

void TfrmCatCuentasContables::SolicitaReporte()
{
    data::Query& q = *DMCorvanta->qryReporte;
    if (!AbreDatosDelRango(q, rango, QStringLiteral("c")))
        return;
    report::Report r;
    r.title = QStringLiteral("Catálogo de Cuentas Contables");
    r.page.orientation = report::Orientation::Landscape;
    EncabezadoReporte(r, r.title,
                      {"Cuenta inicial: " + rango.TextoInicial(), "Cuenta final  : " + rango.TextoFinal()});
    // the kind of movement in words, from the line's tipo_cuenta
    const report::Expression movimiento = [](const report::DataSource& fila) -> QVariant {
        const QString tipo = fila.Value(QStringLiteral("tipo_cuenta")).toString().trimmed();
        if (tipo == QLatin1String("C"))
            return QStringLiteral("CARGO");
        if (tipo == QLatin1String("A"))
            return QStringLiteral("ABONO");
        return tipo;
    };
    AgregaColumnasReporte(r, {
        {"Cuenta", "cuenta_poliza", 0, 120},
        {"Sucursal", "sucursal", 125, 60},
        {"Descripción", "descripcion", 190, 230},
        {"Movimiento", "", 425, 80, false, {}, movimiento},
        {"Tipo", "tipo_cuenta", 510, 40},
        {"Cuenta Transfiere 1", "cuenta_transfiere1", 555, 130},
        {"%Transf 1", "ptje_transfiere1", 690, 60, true, "##0.00"},
        {"Cuenta Transfiere 2", "cuenta_transfiere2", 755, 130},
        {"%Transf. 2", "ptje_transfiere2", 890, 60, true, "##0.00"},
    });
    ImprimeReporte(r, q);
}
