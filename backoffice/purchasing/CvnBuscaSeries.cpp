/*
 * Lets the user pick one available serial number of an article from a list that narrows as the
 * search box is typed in. BuscaSerieDisponible builds the dialog, loads the list with FormShow and
 * runs it; typing reruns the query through Busca. The list is the shared query
 * DMComun->DataSeries, and the chosen number is not kept in the dialog: NumeroActual reads it from
 * the row that query stands on, once when accepting and again after the dialog closes. The query
 * must not be reopened or moved between the two.
 */
#include "backoffice/purchasing/CvnBuscaSeries.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "backoffice/purchasing/CvnCapturaSeries.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnUtilsTextoSQL.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

namespace {

// ColumnaBusqueda indexes this list for the order clause and the label, so it must stay within it:
// 0 is the one valid value.
const QStringList kCampos{QStringLiteral("numero_serie")};

// A closed or empty query gives an empty string, which accept and BuscaSerieDisponible both take
// as nothing chosen.
QString NumeroActual()
{
    const data::Query& q = *DMComun->DataSeries;
    return q.Active() && !q.IsEmpty() ? q.FieldByName("numero_serie").AsString().trimmed() : QString();
}

} // namespace

TFrmBuscaSeries::TFrmBuscaSeries(const QString& articulo, QWidget* owner)
    : TFrmBusquedaBase(owner), articulo_(articulo)
{
    setObjectName(QStringLiteral("FrmBuscaSeries"));
    AgregaFilaBusqueda(QStringLiteral("Buscar por Numero Serie"), 20);
    // textEdited fires for typing only, so the setText in accept and the clear in FormShow do not
    // rerun the search.
    connect(edtBuscar, &QLineEdit::textEdited, this, [this] {
        if (!GridSeries->hasFocus())
            Busca();
    });
    GridSeries = AgregaRejilla("GridSeries", true);
    UsaModelo(new TModeloRejillaBusqueda(DMComun->DataSeries.get(), this));
    Modelo()->SetColumns({{QStringLiteral("numero_serie"), QString::fromUtf8("Números de Serie"), 24}});
    btnAceptar = AgregaBoton("btnAceptar", QStringLiteral("Aceptar"), true);
    btnSalir = AgregaBoton("btnSalir", QStringLiteral("Esc Salir"), true);
    // Enter on a focused button presses it, as in any dialog
    btnAceptar->setAutoDefault(true);
    btnAceptar->setDefault(true);
    btnSalir->setAutoDefault(true);
    connect(btnAceptar, &QPushButton::clicked, this, [this] { accept(); });
    connect(btnSalir, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    resize(360, 420);
}

TFrmBuscaSeries::~TFrmBuscaSeries() = default;

void TFrmBuscaSeries::FormShow()
{
    ColumnaBusqueda = 0;
    // The leading space matters: Busca joins this straight to the field name, giving "numero_serie
    // ASC".
    Direccion = QStringLiteral(" ASC");
    lblBuscar->setText(QStringLiteral("Buscar por Numero Serie"));
    data::Query& q = *DMComun->DataSeries;
    q.SetConnection(DMComun->Conexion0());
    QString error;
    DMComun->AbreConsulta(false, false, q,
                          PrefijoFormatoFecha(int(TipoBase())) + " select * from articulos_series" +
                              " where cod_articulo= " + data::Quote(articulo_) + " and disponible = " +
                              data::Quote(QStringLiteral("S")) + " order by cod_articulo,numero_serie",
                          error);
    Modelo()->SetColumns(Modelo()->Columns());
    edtBuscar->clear();
    edtBuscar->setFocus();
}

// The text matches anywhere in the number: " 45 " is trimmed and searched as %45%, and an empty
// box becomes %%, which lets through any number that is not null.
void TFrmBuscaSeries::Busca()
{
    data::Query& q = *DMComun->DataSeries;
    QString error;
    if (!DMComun->AbreConsulta(false, false, q,
                               " select * from articulos_series where cod_articulo=" + data::Quote(articulo_) +
                                   " and disponible= " + data::Quote(QStringLiteral("S")) + " and " +
                                   "numero_serie like " + data::Quote("%" + edtBuscar->text().trimmed() + "%") +
                                   " order by " + kCampos[ColumnaBusqueda] + Direccion,
                               error))
        MuestraAviso(false, false, error);
    Modelo()->SetColumns(Modelo()->Columns());
}

void TFrmBuscaSeries::MarcaColumnaBusqueda()
{
    // a single column: F2 stays on it
    EnvuelveColumnaBusqueda();
    lblBuscar->setText("Buscar por " + TituloColumnaBusqueda(kCampos[ColumnaBusqueda]));
    Busca();
}

// Closes only when there is a row to choose. The typed text is kept aside first because the box is
// overwritten with the chosen number, and the warning needs what was typed.
void TFrmBuscaSeries::accept()
{
    const QString tecleado = edtBuscar->text().trimmed();
    const QString numero = NumeroActual();
    edtBuscar->setText(numero);
    if (numero.isEmpty()) {
        MuestraAviso(false, false, "Serie " + tecleado + " no existente");
        edtBuscar->setFocus();
        return;
    }
    QDialog::accept();
}

bool TFrmBuscaSeries::TeclaBuscar(QKeyEvent* k)
{
    if (k->key() != Qt::Key_Tab && k->key() != Qt::Key_Down)
        return TFrmBusquedaBase::TeclaBuscar(k);
    GridSeries->setFocus();
    if (!GridSeries->currentIndex().isValid() && Modelo()->rowCount() > 0)
        GridSeries->setCurrentIndex(Modelo()->index(0, 0));
    return true;
}

bool TFrmBuscaSeries::BuscaConEnter()
{
    accept();
    return true;
}

// serie is written only after the dialog is accepted, so cancelling leaves the caller's value as
// it was.
bool BuscaSerieDisponible(const QString& articulo, const QString& descripcion, QString& serie)
{
    if (!DMComun)
        return false;
    TFrmBuscaSeries forma(articulo, ui::Parent());
    forma.setWindowTitle(QString::fromUtf8("Artículo ") + articulo + " " + descripcion);
    forma.FormShow();
    if (ui::RunModal(forma) != QDialog::Accepted)
        return false;
    serie = NumeroActual();
    return !serie.isEmpty();
}
