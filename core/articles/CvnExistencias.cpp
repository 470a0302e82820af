/*
 * Shows how much of one article the branches other than gSucursal hold, read over the second
 * connection of DMComun. MuestraExistencias opens that connection, fills the dialog's public
 * fields, runs it modally and closes the connection once the dialog is gone. The first show goes
 * through FormShow, which derives the mode from those fields, so they must be set beforehand.
 * PorAtributo and BotonVisible are the shared state: SentenciaExistencias builds the column list
 * from them and ColumnaExistencia must count the same columns. TModeloTitulos, the grid model, is
 * also used by the other article dialogs.
 */
#include "core/articles/CvnExistencias.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <limits>

#include "core/dialogs/CvnAvisos.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaMatriz.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsConexion.h"
#include "core/util/CvnUtilsFechas.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

namespace {

// The head office is reached over a VPN: these bound the till's wait.
constexpr int kTiempoEsperaOtraSucursal = 15;

const QString kAgrupar = QStringLiteral("F6 Agrupar Atributos");
const QString kDesglosar = QStringLiteral("F6 Desglosar Atributos");

QString Campo(const data::DataSet& ds, const char* nombre)
{
    return ds.FieldByName(QString::fromLatin1(nombre)).AsString().trimmed();
}

} // namespace

// --- grid titles ---------------------------------------------------------------

TModeloTitulos::TModeloTitulos(data::DataSet* dataSet, QObject* parent)
    : TModeloRejillaBusqueda(dataSet, parent)
{
    ultimaColumna = std::numeric_limits<int>::max();   // every title coloured
}

// Only the displayed text of a column listed in FormatosFecha is made here, from the raw value in
// the data set; other roles and columns go to the search grid's model. A null date gives an empty
// text.
QVariant TModeloTitulos::data(const QModelIndex& indice, int rol) const
{
    if (rol == Qt::DisplayRole && indice.isValid()) {
        const auto formato = FormatosFecha.constFind(indice.column());
        if (formato != FormatosFecha.constEnd()) {
            // Grid columns and data set fields can be numbered differently, so the column is
            // mapped first. A negative index means no field and is treated like a null value.
            const int campo = FieldIndex(indice.column());
            const QVariant v = campo < 0 ? QVariant() : GetDataSet()->RowValue(indice.row(), campo);
            return v.isNull() ? QString() : FormateaFechaHora(*formato, v.toDateTime());
        }
    }
    return TModeloRejillaBusqueda::data(indice, rol);
}

// Titles are matched by position, so a short list is enough: with two entries, sections 0 and 1
// are replaced and section 2 onwards keeps the title of the base model.
QVariant TModeloTitulos::headerData(int seccion, Qt::Orientation orientacion, int rol) const
{
    if (orientacion == Qt::Horizontal && rol == Qt::DisplayRole && seccion >= 0 &&
        seccion < Titulos.size() && !Titulos[seccion].isEmpty())
        return Titulos[seccion];
    return TModeloRejillaBusqueda::headerData(seccion, orientacion, rol);
}

// --- the dialog ------------------------------------------------------------------

TfrmExistencias::TfrmExistencias(QWidget* owner)
    : QDialog(owner), qryExistencias(std::make_unique<data::Query>())
{
    setObjectName(QStringLiteral("frmExistencias"));
    setWindowTitle(QStringLiteral("Existencias"));
    qryExistencias->SetName(QStringLiteral("qryExistencias"));
    // Without DMComun the dialog can still be built, but ConsultaExistencias needs it to run the
    // statement.
    if (DMComun)
        qryExistencias->SetConnection(DMComun->ADOConectOtraSucursal.get());

    auto* layout = new QVBoxLayout(this);
    GridExistencias = new QTableView(this);
    GridExistencias->setObjectName(QStringLiteral("GridExistencias"));
    GridExistencias->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridExistencias->setSelectionMode(QAbstractItemView::SingleSelection);
    GridExistencias->horizontalHeader()->setSectionsClickable(true);
    DSExistencias = new TModeloTitulos(qryExistencias.get(), this);
    DSExistencias->SetReadOnly(true);
    DSExistencias->AttachView(GridExistencias);
    connect(GridExistencias->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfrmExistencias::TituloClick);
    layout->addWidget(GridExistencias, 1);

    PanelOpciones = new QFrame(this);
    PanelOpciones->setObjectName(QStringLiteral("PanelOpciones"));
    auto* panel = new QHBoxLayout(PanelOpciones);
    panel->setContentsMargins(0, 0, 0, 0);
    btnDesglosarAtributos = new QPushButton(kAgrupar, PanelOpciones);
    btnDesglosarAtributos->setObjectName(QStringLiteral("btnDesglosarAtributos"));
    // Enter would press an auto-default button of a dialog. With that off and no focus policy, the
    // keyboard stays with the grid and the button answers to the mouse or to F6.
    btnDesglosarAtributos->setAutoDefault(false);
    btnDesglosarAtributos->setFocusPolicy(Qt::NoFocus);
    panel->addWidget(btnDesglosarAtributos);
    panel->addStretch();
    layout->addWidget(PanelOpciones);
    connect(btnDesglosarAtributos, &QPushButton::clicked, this,
            &TfrmExistencias::btnDesglosarAtributosClick);
    resize(620, 360);
}

// Defined here, where data::Query is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
TfrmExistencias::~TfrmExistencias() = default;

bool TfrmExistencias::TieneDefinicion() const
{
    return !DefAtributo1.isEmpty() || !DefAtributo2.isEmpty();
}

void TfrmExistencias::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can receive more than one show event. FormShow sets the flag itself, so calling it
    // before showing also keeps the query from running twice.
    if (!mostrada_)
        FormShow();
}

void TfrmExistencias::FormShow()
{
    mostrada_ = true;
    Direccion = QStringLiteral(" DESC");
    btnDesglosarAtributos->setText(kAgrupar);
    // An article with variants starts row by row. With DefAtributo1 set and Atributo1 empty, both
    // PorAtributo and BotonVisible are true and F6 is offered; with no definition both are false
    // and the panel is hidden.
    PorAtributo = TieneDefinicion();
    // Only an article with variants asked without one can be summed per branch.
    BotonVisible = TieneDefinicion() && Atributo1.isEmpty();
    PanelOpciones->setVisible(BotonVisible);
    ConsultaExistencias();
}

// With only DefAtributo1 set and no Atributo1, the first statement selects cod_atributo1,
// sucursal, nombre, existencia and the update time, one row per variant and branch. After F6 it
// selects sucursal, nombre and the sum, one row per branch.
QString TfrmExistencias::SentenciaExistencias() const
{
    // While the button is hidden there is no summed mode, so an article without variants is also
    // read row by row although PorAtributo is false.
    const bool renglonPorRenglon = PorAtributo || !BotonVisible;
    QString sql;
    if (renglonPorRenglon) {
        sql = QStringLiteral("select ");
        if (!DefAtributo1.isEmpty())
            sql += QStringLiteral("cod_atributo1,");
        if (!DefAtributo2.isEmpty())
            sql += QStringLiteral("cod_atributo2,");
        sql += QStringLiteral("sucursal,su.nombre,existencia,fecha_hora_actualizacion");
    } else {
        // MySQL takes no blank between a function's name and its parenthesis.
        sql = data::dialect::Pick(TipoBase(), QStringLiteral("select sucursal,su.nombre,sum (existencia) existencia"),
                                  QStringLiteral("select sucursal,su.nombre,sum(existencia) existencia"));
    }
    sql += QStringLiteral(" from articulos_existencias as ae,sucursales as su where") +
           QStringLiteral(" ae.sucursal=su.id_sucursal") + " and ae.sucursal<>" +
           data::Quote(gSucursal) + " and cod_articulo=" + data::Quote(Articulo);
    // A given Atributo1 brings Atributo2 into the condition as well, even when that one is empty.
    // Without Atributo1 only the rows that carry a first attribute are listed.
    if (TieneDefinicion() && PorAtributo) {
        if (!Atributo1.isEmpty())
            sql += " and cod_atributo1=" + data::Quote(Atributo1) + " and cod_atributo2=" +
                   data::Quote(Atributo2);
        else
            sql += " and cod_atributo1<>" + data::Quote(QString());
        sql += QStringLiteral(" order by cod_articulo,cod_atributo1,cod_atributo2,sucursal");
    } else {
        // The selected columns that are not summed must be in the group by, or SQL Server rejects
        // the statement.
        if (!renglonPorRenglon)
            sql += QStringLiteral(" group by sucursal,nombre");
        sql += QStringLiteral(" order by sucursal");
    }
    return sql;
}

// Counted from 0: sucursal, nombre, existencia puts the stock at 2, and a shown attribute moves it
// one to the right, so two attributes give 4. Any change to the select list of
// SentenciaExistencias has to be repeated here.
int TfrmExistencias::ColumnaExistencia() const
{
    int columna = 2;
    if (PorAtributo || !BotonVisible) {
        if (!DefAtributo1.isEmpty())
            ++columna;
        if (!DefAtributo2.isEmpty())
            ++columna;
    }
    return columna;
}

void TfrmExistencias::ConsultaExistencias()
{
    QString error;
    if (!DMComun->AbreConsulta(false, true, *qryExistencias, SentenciaExistencias(), error)) {
        ui::Message(error);
        return;
    }

    QStringList titulos;
    if (PorAtributo && TieneDefinicion()) {
        // The definitions are overwritten by their descriptions, so the lookup may run only once:
        // a second pass would search by description instead of by code. A definition that is not
        // found stays as it is and serves as the title.
        if (!descripcionesPuestas_) {
            descripcionesPuestas_ = true;
            if (!DefAtributo1.isEmpty() && DMComun->LocalizaDefinicionCategoria(DefAtributo1))
                DefAtributo1 = Campo(*DMComun->DataDefCategorias, "descripcion");
            if (!DefAtributo2.isEmpty() && DMComun->LocalizaDefinicionCategoria(DefAtributo2))
                DefAtributo2 = Campo(*DMComun->DataDefCategorias, "descripcion");
        }
        if (!DefAtributo1.isEmpty())
            titulos << DefAtributo1;
        if (!DefAtributo2.isEmpty())
            titulos << DefAtributo2;
    }
    // The attributes come first in the select list, so their titles fall on the first sections. In
    // summed mode the list is empty and the model's own titles return.
    DSExistencias->Titulos = titulos;
    DSExistencias->ColumnaMarcada = ColumnaExistencia();
    DSExistencias->Repinta();
    // The current cell goes to the stock column of the query's current row; with no current row
    // the selection is left alone.
    const int fila = qryExistencias->CurrentRow();
    if (fila >= 0 && DSExistencias->ColumnaMarcada < DSExistencias->columnCount())
        GridExistencias->setCurrentIndex(DSExistencias->index(fila, DSExistencias->ColumnaMarcada));
}

void TfrmExistencias::btnDesglosarAtributosClick()
{
    // F6 reaches this method through keyPressEvent even while the panel is hidden, so the check
    // cannot be left to the button.
    if (!BotonVisible)
        return;
    PorAtributo = !PorAtributo;
    // The caption names what the next press will do, not the mode being shown.
    btnDesglosarAtributos->setText(PorAtributo ? kAgrupar : kDesglosar);
    ConsultaExistencias();
}

void TfrmExistencias::TituloClick(int columna)
{
    // The direction flips on each click, whichever column is clicked. FormShow leaves it at DESC,
    // so the first click sorts ascending and the next one descending, even on another column.
    Direccion = Direccion == QLatin1String(" DESC") ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    if (columna < 0 || columna >= qryExistencias->FieldCount())
        return;
    const data::Field& f = qryExistencias->Fields(columna);
    // A calculated field is not sorted, only marked. A failed sort shows its message and the
    // column is marked all the same.
    if (!f.IsCalculated() && !qryExistencias->SetSort(f.FieldName() + Direccion))
        ui::Message(qryExistencias->LastError());
    DSExistencias->ColumnaMarcada = columna;
    DSExistencias->Repinta();
}

void TfrmExistencias::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F6) {
        btnDesglosarAtributosClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

// --- entry -----------------------------------------------------------------------

void MuestraExistencias(const QString& codigo, const QString& atributo1, const QString& atributo2,
                        const QString& descripcion, const QString& defAtributo1,
                        const QString& defAtributo2)
{
    TDMComun& dm = *DMComun;
    const TConexionMatriz matriz = AbreBaseMatriz(dm, kTiempoEsperaOtraSucursal);
    if (matriz.sinParametros) {
        MuestraAviso(false, true, matriz.mensaje);
        return;
    }
    // This notice does not end the call; only missing parameters or a failed connection do.
    if (!matriz.avisoVPN.isEmpty())
        MuestraAviso(false, true, matriz.avisoVPN);
    data::Connection& otra = *dm.ADOConectOtraSucursal;
    // Any text left here means the connection failed: the detail goes to EscribeBitacora, while
    // the user sees the server and database that were tried.
    if (!matriz.mensaje.isEmpty()) {
        EscribeBitacora(matriz.mensaje);
        ui::Message("No se pudo conectar el servidor de la matriz \r\n" + matriz.servidor + " " +
                    matriz.baseDatos);
        return;
    }

    {
        // The inner block destroys the dialog, and with it the query on this connection, before
        // the connection is closed below.
        TfrmExistencias forma(ui::Parent());
        forma.setWindowTitle("Existencias de artículo  " + codigo + "  " + descripcion);
        forma.Articulo = codigo;
        forma.Atributo1 = atributo1;
        forma.Atributo2 = atributo2;
        forma.DefAtributo1 = defAtributo1;
        forma.DefAtributo2 = defAtributo2;
        ui::RunModal(forma);
    }
    otra.Close();
}
