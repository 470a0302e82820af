/*
 * Maintains the rows of impuestos and guards them against deletion while they are in use. The
 * boxes carry their column names, but the tax type combo and the account description do not:
 * MuestraRegistro fills both from the current row, and EscribeControlesNoLigados stores the type's
 * letter in iva_o_ieps. RehusaOperacion asks the data module whether the tax is still used before
 * a deletion may go on. The form works on the data module's own qryImpuesto, so the row position
 * is shared with whoever else uses that query.
 */
#include "backoffice/catalogs/CvnCatImpuesto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

#include "platform/data/FieldBinding.h"

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/Query.h"
#include "platform/ui/Dialogs.h"

namespace {
// Passed to the base form in Describe as the right needed for changes.
constexpr int kFuncionModifica = 213;
}

TfrmCatImpuesto::TfrmCatImpuesto(QWidget* parent)
    : TFrmCatalogo(parent)
{
    setObjectName("frmCatImpuesto");
    setWindowTitle(QStringLiteral("Catálogo de Impuestos"));
    Describe({.tabla = QStringLiteral("impuestos"),
              .llave = {QStringLiteral("cod_impuesto")},
              .derecho = kFuncionModifica,
              .etiqueta = QStringLiteral("Impuesto"),
              .busqueda = QStringLiteral("Impuestos"),
              .llaveFijaEnRejilla = true});

    edtClave = EditMayusculas("edtClave", "cod_impuesto", 1);
    edtDescripcion = EditMayusculas("edtDescripcion", "descripcion", 15);
    edtPorcentaje = EditTexto("edtPorcentaje", "porcentaje");
    cmbTipo = ListaPrefijo("cmbTipo", {QStringLiteral("I  IVA"), QStringLiteral("E IEPS")});
    edtCuentaContable = EditMayusculas("edtCuentaContable", "cuenta_contable", 20);
    lblDescripcionCuenta = new QLabel;
    lblDescripcionCuenta->setObjectName("lblDescripcionCuenta");
    AgregaRenglon(QStringLiteral("Clave:"), edtClave);
    AgregaRenglon(QStringLiteral("Descripción:"), edtDescripcion);
    AgregaRenglon(QStringLiteral("Porcentaje:"), edtPorcentaje);
    AgregaRenglon(QStringLiteral("Tipo de impuesto:"), cmbTipo);
    AgregaRenglon(QStringLiteral("Cuenta contable:"), edtCuentaContable, lblDescripcionCuenta);
    ConsultaF2(edtClave, [this] { ConsultaImpuestos(); });
    ConsultaF2(edtCuentaContable, [this] { ConsultaCuentas(); });
    // Connected without a test of Estado, because MuestraRegistro decides for itself: the type
    // combo is left alone during an addition or a change, while the account description is
    // refreshed in those states too.
    connect(edtClave, &QLineEdit::textChanged, this, [this] { MuestraRegistro(); });
    Revisiones = {
        Requerido("cod_impuesto", edtClave, QStringLiteral("Debe seleccionar la Clave.")),
        Requerido("descripcion", edtDescripcion, QStringLiteral("Debe registrar la Descripción.")),
        Duplicado({"cod_impuesto"}, edtClave, QStringLiteral("La clave del impuesto: %1, ya se encuentra registrada."),
                  [](const QStringList& k) { return DMCorvanta->ExisteImpuesto(k[0]); },
                  {"cod_impuesto", "descripcion"}),
    };

    RangoReporte(rango, QStringLiteral("Todos los impuestos"), QStringLiteral("Impuesto Inicial:"),
                 QStringLiteral("Impuesto Final:"), QStringLiteral("Impuesto"),
                 QStringLiteral("select cod_impuesto, descripcion from impuestos order by cod_impuesto"));
    // The controls, the range and Revisiones are ready by now. The range lists are filled after
    // it, from the query given to RangoReporte above.
    Inicia(DMCorvanta->qryImpuesto.get());
    LlenaRangoImpuestos();
}

void TfrmCatImpuesto::LlenaRangoImpuestos()
{
    LlenaRangoReporte();
}

bool TfrmCatImpuesto::RehusaOperacion(Operacion op)
{
    TFrmCatalogo::RehusaOperacion(op);
    // The usage check below concerns deletions; additions and changes leave here.
    if (op != Operacion::Borrar)
        return false;
    const QString codigo = Datos()->FieldByName("cod_impuesto").AsString().trimmed();
    // a tax still named by an article or a category stays
    QString descripcion;
    // Reduces the combo text to its letter: "I  IVA" gives I, and "E IEPS" or an empty combo gives
    // E.
    const QString tipo = cmbTipo->currentText().startsWith(QLatin1Char('I')) ? QStringLiteral("I")
                                                                             : QStringLiteral("E");
    // When the tax is in use, descripcion comes back filled and the message below shows it as what
    // still uses the tax.
    if (DMCorvanta->ImpuestoSinUso(codigo, tipo, descripcion))
        return false;
    MuestraMensaje("No se puede borrar este impuesto." + descripcion + " aun lo esta usando");
    return true;
}

bool TfrmCatImpuesto::DespuesDeIniciar(Operacion op)
{
    if (op == Operacion::Nuevo) {
        cmbTipo->setCurrentIndex(0);
        edtClave->setEnabled(true);
        edtClave->setFocus();
    } else if (op == Operacion::Editar && Estado == QLatin1String("MODIFICA")) {
        EditaSinLlave(edtClave, edtDescripcion);
    }
    return true;
}

void TfrmCatImpuesto::EscribeControlesNoLigados() { EscribeLista(cmbTipo, "iva_o_ieps", 1); }

void TfrmCatImpuesto::MuestraRegistro()
{
    if (!Datos() || !Datos()->Active())
        return;
    // During an addition or a change the combo holds the user's choice, which the stored value
    // must not replace.
    if (Estado.isEmpty() || Estado == QLatin1String("BAJA"))
        MuestraLista(cmbTipo, "iva_o_ieps");
    // Starts empty and is written to the label even without an account, so the description of the
    // previously shown tax does not stay on screen.
    QString descripcion;
    const QString cuenta = Datos()->FieldByName("cuenta_contable").AsString().trimmed();
    if (!cuenta.isEmpty())
        DMCorvanta->DescripcionCuentaContable(cuenta, gSucursal, descripcion);
    lblDescripcionCuenta->setText(descripcion);
}

void TfrmCatImpuesto::ConsultaImpuestos()
{
    // Both are locals and the box is not written afterwards: this look-up leaves the key as it
    // was.
    QString codigo = edtClave->text(), descripcion;
    BuscaCatalogo(0, QString(), QString(), QStringLiteral("Impuestos"), QStringLiteral("impuestos"),
                  codigo, descripcion);
}

void TfrmCatImpuesto::ConsultaCuentas()
{
    QString descripcion;
    // The label changes only when an account was chosen; giving up the search keeps the
    // description that was there.
    if (EscogeDeCatalogo(edtCuentaContable, QStringLiteral("cuenta_contable"), QStringLiteral("Cuentas Contables"),
                         QStringLiteral("cuentas_contables"), QString(), false, &descripcion))
        lblDescripcionCuenta->setText(descripcion);
}

void TfrmCatImpuesto::SolicitaReporte()
{
    // Each entry gives title, column, left edge and width. With "Tipo" at 360 and 50 wide, the
    // column ends at 410 and the next starts at 420, so a wider column means moving those to its
    // right.
    ReporteDelRango(rango, QStringLiteral("i"), QStringLiteral("Catálogo de Impuestos"),
                    {"Impuesto inicial: " + rango.TextoInicial(),
                     "Impuesto final  : " + rango.TextoFinal()},
                    {
                        {"Código", "cod_impuesto", 0, 60},                      {"Descripción", "descripcion", 70, 170},
                        {"Porcentaje", "porcentaje", 250, 90, true, "##0.00"},  {"Tipo", "iva_o_ieps", 360, 50},
                        {"Id. Fiscal", "id_fiscal", 420, 80, true},             {"Cuenta", "cuenta_contable", 520, 200},
                    });
}
