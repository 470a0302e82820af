/*
 * Builds and checks the pieces the sale prompts are put together from. One group makes widgets
 * already named, limited and owned by their dialog; another turns typed text into numbers and
 * writes the caller's variable only on success. Refusals end in a notice with the focus back on
 * the field, so a prompt can stay open and be corrected. No state is kept here between calls, and
 * the catalogue filler reads the database through DMComun.
 */
#include "pos/sale/CvnPideComun.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QValidator>
#include <climits>

#include "core/dialogs/CvnAvisos.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnDialogos.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnUtilsNumeros.h"
#include "core/util/TPString.h"
#include "platform/data/Dialect.h"
#include "platform/data/Format.h"
#include "platform/data/Query.h"
#include "platform/data/TypedCell.h"
#include "platform/ui/TextLimits.h"

namespace {

// Judges the whole text after each edit, so a row of the list may be longer than maximo while free
// typing may not. With a limit of 6, "12" passes, "1234567" is refused, and "12  ROTO" passes only
// while it is a row of the combo.
class LimiteTecleo final : public QValidator {
public:
    LimiteTecleo(QComboBox* combo, int maximo) : QValidator(combo), combo_(combo), maximo_(maximo) {}
    State validate(QString& texto, int&) const override
    {
        if (texto.size() <= maximo_ || combo_->findText(texto, Qt::MatchExactly) >= 0)
            return Acceptable;
        return Invalid;
    }

private:
    QComboBox* combo_;
    int maximo_;
};

} // namespace

// Call it before the dialog is shown, because changing the window flags hides a visible window,
// and after its layout is set, because without one the size is not fixed.
void FijaBordeDialogo(QDialog& dialogo)
{
    dialogo.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint);
    if (dialogo.layout())
        dialogo.layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TerminaDialogoPide(QDialog& dialogo, QBoxLayout* layout, QPushButton*& aceptar,
                        QPushButton*& cancelar)
{
    layout->addLayout(CreaBotonesAceptar(&dialogo, aceptar, cancelar));
    FijaBordeDialogo(dialogo);
}

// The row has no parent yet: the caller must add it to the dialog's layout, while the label and
// combo already belong to the dialog.
QHBoxLayout* FilaCombo(QDialog* dialogo, const QString& prompt, QLabel*& etiqueta,
                       const char* nombre, int ancho, QComboBox*& combo)
{
    auto* fila = new QHBoxLayout;
    etiqueta = new QLabel(prompt, dialogo);
    etiqueta->setObjectName(QStringLiteral("Label1"));
    combo = new QComboBox(dialogo);
    combo->setObjectName(QString::fromLatin1(nombre));
    combo->setMinimumWidth(ancho);
    LimitaTecleoCombo(combo, 6);
    fila->addWidget(etiqueta);
    fila->addWidget(combo, 1);
    return fila;
}

void LlenaComboCatalogo(QComboBox* combo, const QString& sql, const QString& campoClave,
                        const QString& campoDescripcion, int anchoClave)
{
    combo->clear();
    data::Query consulta(DMComun->Conexion0());
    QString error;
    if (!DMComun->AbreConsulta(true, true, consulta, data::dialect::DatePrefix(TipoBase()) + sql,
                               error))
        return;
    // The two references are taken once and follow the query's current row. A key "12" with
    // anchoClave 4 gives "12  " and then the description, so a reader can cut the text at position
    // 4.
    data::Field& clave = consulta.FieldByName(campoClave);
    data::Field& descripcion = consulta.FieldByName(campoDescripcion);
    for (consulta.First(); !consulta.Eof(); consulta.Next())
        combo->addItem(RellenaDerecha(clave.AsString().trimmed(), anchoClave) +
                       descripcion.AsString().trimmed());
}

void VaciaCombo(QComboBox* combo)
{
    // Typing does not move the current index, so the chosen row and the text are cleared
    // separately.
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
}

bool LeeNumeroCapturado(const QString& texto, double& valor)
{
    const std::optional<double> v = data::ParseTypedNumber(texto, -1);
    if (!v)
        return false;
    valor = *v;
    return true;
}

QString RevisaNumeroCapturado(const QLineEdit& caja, double minimo, double maximo,
                              const QString& fueraDeRango, double& valor)
{
    double leido = 0;
    if (!LeeNumeroCapturado(caja.text().trimmed(), leido))
        return ui::InvalidNumberIn(&caja);
    if (leido < minimo || leido > maximo)
        return fueraDeRango;
    valor = leido;
    return {};
}

void RechazaCaptura(QWidget* campo, const QString& mensaje)
{
    MuestraAviso(false, false, mensaje);
    if (!campo)
        return;
    campo->setFocus();
    // A combo is no QLineEdit, so it gets the focus without its text selected.
    if (auto* caja = qobject_cast<QLineEdit*>(campo))
        caja->selectAll();
}

void LimitaTecleoCombo(QComboBox* combo, int maximo)
{
    // The combo must be made editable first: lineEdit() is null until then.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->lineEdit()->setValidator(new LimiteTecleo(combo, maximo));
}

QLineEdit* CampoPide(QWidget* padre, const char* nombre, int largo, bool mayusculas)
{
    auto* e = new QLineEdit(padre);
    e->setObjectName(QString::fromLatin1(nombre));
    if (mayusculas)
        e->setValidator(new TValidaMayusculas(largo, e, true, TUsoCaja::Dato));
    else
        e->setMaxLength(largo);
    return e;
}

QDateEdit* FechaPide(QWidget* padre, const char* nombre)
{
    auto* d = new QDateEdit(padre);
    d->setObjectName(QString::fromLatin1(nombre));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

bool LeeEnteroCapturado(const QString& texto, int& valor)
{
    const std::optional<double> v = data::ParseTypedNumber(texto, 0);
    // The range is tested before the cast, since converting a double outside int's range is
    // undefined: "3,000,000,000" is above 2147483647 and is refused.
    if (!v || *v < INT_MIN || *v > INT_MAX)
        return false;
    valor = int(*v);
    return true;
}

std::optional<double> LeeImporteCapturado(const QString& texto)
{
    // as every amount typed: the point is the decimal point, a comma only
    // groups thousands
    return data::ParseTypedNumber(texto.trimmed(), 2);
}

QString TextoImporteCapturado(double valor)
{
    return data::FormatFloat(gFormatoImporte, valor);
}

bool RevisaImporteFactura(QLineEdit* campo)
{
    if (LeeImporteCapturado(campo->text()))
        return true;
    MuestraAviso(false, false, QStringLiteral("Importe factura incorrecto"));
    // what was typed stays, to be corrected
    campo->setFocus();
    campo->selectAll();
    return false;
}
