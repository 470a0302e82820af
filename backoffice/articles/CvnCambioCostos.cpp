/*
 * Lists the price and cost change documents of a date range and branch, and creates, opens,
 * deletes, exports or imports them. The rows live in the data module's DataCostosMaestro;
 * CargaLista refills it from the date boxes and the branch box, and the other methods read its
 * current row. The constructor sets the base's fields, builds the widgets and fills the branch box
 * before it calls Inicia. Only the head branch may change the branch box; elsewhere it is
 * disabled. A delegate greys the documents whose costs and prices are both applied.
 */
#include "backoffice/articles/CvnCambioCostos.h"

#include <QApplication>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "backoffice/base/CvnFormasCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/movements/CvnTransaccion.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/CvnUtilsFormas.h"
#include "exchange/CvnExporta.h"
#include "exchange/CvnImporta.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

namespace {

// A document applied whole (costs and prices) is drawn in grey.
class TDelegadoAplicados : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Runs for each cell as it is painted. The row comes from the index and is read with RowValue,
    // so painting does not depend on which row of the dataset is current.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base fills the option, palette included, so it has to run before the colours are
        // changed.
        QStyledItemDelegate::initStyleOption(option, index);
        const auto* modelo = qobject_cast<const data::DataSetModel*>(index.model());
        data::DataSet* d = modelo ? modelo->GetDataSet() : nullptr;
        // A cell keeps its normal colours when its model is of another class, the dataset is
        // closed, or the view still asks for a row the dataset no longer has.
        if (!d || !d->Active() || index.row() >= d->RecordCount())
            return;
        // A column the query did not bring gives an empty text, which is not "A", so the row is
        // then drawn normally instead of failing.
        const auto estatus = [d, &index](const char* campo) {
            const data::Field* f = d->FindField(QString::fromLatin1(campo));
            return f ? d->RowValue(index.row(), f->Index()).toString().trimmed() : QString();
        };
        // Both statuses must be "A": a document with its costs applied and its prices pending
        // keeps the normal colour.
        if (estatus("estatus_costos") == QLatin1String("A") && estatus("estatus_precios") == QLatin1String("A")) {
            const QColor gris(0x80, 0x80, 0x80);
            option->palette.setColor(QPalette::Text, gris);
            // The selected row is painted with HighlightedText, so this keeps an applied document
            // grey while it is selected.
            option->palette.setColor(QPalette::HighlightedText, gris);
        }
    }
};
// Text of a column in the current row, not trimmed: callers that build keys trim it themselves.
QString Campo(const char* c) { return DMComun->DataCostosMaestro->FieldByName(QLatin1String(c)).AsString(); }
} // namespace

TfrmCambioCostos::TfrmCambioCostos(QWidget* owner) : TFrmListaDocumentos(owner)
{
    setWindowTitle(QStringLiteral("Cambio de precios y costos actualizados"));
    Lista = DMComun->DataCostosMaestro.get();
    DerechoEdicion = 254;
    CampoFecha = QStringLiteral("fecha_cambio");
    // Together with the date column these make up a document's key, the same three columns that
    // Elimina puts in its WHERE.
    CamposLlave = {QStringLiteral("sucursal"), QStringLiteral("cod_provedor")};
    // The number is the grid column counted from 0: column 2 of the grid built below is
    // "cod_provedor".
    CamposOrden = {{2, QStringLiteral("cod_provedor")}};
    CampoOrdenDefecto = QStringLiteral("fecha_cambio");
    TamanoEnArea = QSize(820, 520);
    RuedaComoFlechas = true;
    SoloTrasNuevo = true;
    QHBoxLayout* filtro = AgregaPeriodo();
    cmbSucursal = new QComboBox;
    cmbSucursal->setObjectName("cmbSucursal");
    filtro->addWidget(new QLabel(QStringLiteral("Sucursal")));
    filtro->addWidget(cmbSucursal, 1);
    AgregaFiltros({cmbSucursal});
    AgregaBotones();
    btnNuevo = AgregaBoton("btnNuevo", "F8 Nuevo", Qt::Key_F8, [this] { Nuevo(); });
    btnEditar = AgregaBoton("btnEditar", "F6 Editar", Qt::Key_F6, [this] { Edita(); });
    btnElimina = AgregaBoton("btnElimina", "F4 Elimina", Qt::Key_F4, [this] { Elimina(); });
    btnAplicar = AgregaBoton("btnAplicar", "F3 Aplicar", 0, [] {});
    btnSalir = AgregaBoton("btnSalir", "Esc Salir", 0, [this] { close(); });
    btnAplicar->setVisible(false);
    btnAplicar->setEnabled(false);
    GridCostosMaestro = AgregaRejilla("GridCostosMaestro", {{"sucursal", "Sucursal", 8},
                                                            {"fecha_cambio", "Fecha cambio", 18, "dd MMM yyyy hh:mm"},
                                                            {"cod_provedor", "Proveedor", 9},
                                                            {"NombreProvedor", "Nombre Proveedor", 30},
                                                            {"EstatusCosto", "Costos", 12},
                                                            {"EstatusPrecio", "Precios", 12}});
    DSCostosMaestro = Modelo();
    // A view does not take ownership of its delegate, so the grid is given as its parent and
    // deletes it.
    GridCostosMaestro->setItemDelegate(new TDelegadoAplicados(GridCostosMaestro));
    StatusBar1 = AgregaBarraEstado();

    // the pop-up menu of the grid
    AgregaMenu("Nuevo Movimiento", "mnuNuevo", {}, [this] { Nuevo(); });
    AgregaMenu("Editar Movimiento", "mnuEditar", {}, [this] { Edita(); });
    AgregaMenu("Eliminar Movimiento", "mnuEliminar", {}, [this] { Elimina(); });
    AgregaMenu("Exportar", "mnuExportar", QKeySequence(Qt::CTRL | Qt::Key_X), [this] { Exporta(); });
    AgregaMenu("Importar", "mnuImportar", QKeySequence(Qt::CTRL | Qt::Key_I), [this] { Importa(); });
    // applying belongs to the editor: its entry is there, hidden and off, as its button
    AgregaMenu("Aplica cambios", "mnuAplica", {}, [] {});
    if (auto* aplica = findChild<QAction*>(QStringLiteral("mnuAplica"))) {
        aplica->setVisible(false);
        aplica->setEnabled(false);
    }
    // "Salir" closes the window, as its button does
    AgregaMenu("Salir", "mnuSalir", {}, [this] { close(); });

    // This entry stays at index 0. CargaLista trims the leading blanks and recognises it by the
    // word "Todas", so changing the text here means changing it there.
    cmbSucursal->addItem(QStringLiteral("    Todas"));
    data::Query q(DMComun->Conexion0());
    QString error;
    // Each entry starts with the branch code padded to four places: branch 3 named Centro becomes
    // "3   Centro", from which CargaLista takes back "3". If the query fails, the box holds only
    // "Todas".
    if (DMComun->AbreConsulta(false, false, q, QStringLiteral("select * from sucursales order by id_sucursal"), error))
        for (q.First(); !q.Eof(); q.Next())
            cmbSucursal->addItem(q.FieldByName("id_sucursal").AsString().trimmed().leftJustified(4, QLatin1Char(' ')) +
                                 q.FieldByName("nombre").AsString().trimmed());
    DMComun->CargaGenerales();
    const QString matriz = DMComun->DataGenerales->FieldByName("sucursal_matriz").AsString().trimmed();
    // The head branch starts with every branch and may choose. Any other branch gets its own
    // entry, found by the first word of the text, and the box is disabled.
    if (gSucursal.trimmed() == matriz) {
        cmbSucursal->setCurrentIndex(0);
        cmbSucursal->setEnabled(true);
    } else {
        for (int i = 1; i < cmbSucursal->count(); ++i)
            if (cmbSucursal->itemText(i).section(QLatin1Char(' '), 0, 0) == gSucursal.trimmed())
                cmbSucursal->setCurrentIndex(i);
        cmbSucursal->setEnabled(false);
    }
    // Comes after the branch box is filled and set, because CargaLista reads its filter from that
    // box.
    Inicia(QSize(800, 500));
}

void TfrmCambioCostos::CargaLista()
{
    // The first word is the filter: "3   Centro" gives "3". "Todas" is turned into a blank, which
    // stands for every branch.
    const QString sucursal = cmbSucursal->currentText().trimmed().section(QLatin1Char(' '), 0, 0);
    DMComun->AbreCambiosCostos(QString(), sucursal == QLatin1String("Todas") ? QString() : sucursal,
                               QDateTime(dtpFechaIni->date(), QTime(0, 0)), QDateTime(dtpFechaFin->date(), QTime(0, 0)));
    UbicaRecordado(true);
}

void TfrmCambioCostos::MuestraEditor()
{
    ActualizaPanelUsuario();
    if (VentanaCatalogos())
        AbreFormaCatalogo(QStringLiteral("frmEditaCambioPrecios"));
}

// After a Yes the list is reloaded and the focus returns to the first date, whether the documents
// were deleted, the right was refused or the transaction failed.
void TfrmCambioCostos::Elimina()
{
    if (ListaVacia())
        return;
    // The key is copied out before the question, so the text shown and the statements below refer
    // to the same document.
    const QString sucursal = Campo("sucursal").trimmed(), provedor = Campo("cod_provedor").trimmed();
    const QDateTime fecha = FechaActual();
    const QString delProvedor = provedor.isEmpty() ? QString() : " del provedor " + provedor + " ?";
    if (!PreguntaSN(0, "Desea eliminar los costos y precios del " +
                           FormateaFechaHora(QStringLiteral("dd mmm yyyy hh:mm"), fecha) + "\r\n" + delProvedor, ui::Answer::No))
        return;
    gDatosAuditoria = FormateaFechaHora(QStringLiteral("dd mmm yyyy"), fecha) + delProvedor;
    if (TieneDerecho(gUsuario, 255)) {
        ActualizaPanelUsuario();
        // Qt stacks override cursors, so each set needs its own restore. Here it comes before the
        // notice, which would otherwise show under the wait cursor.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const QString prefijo = data::dialect::DatePrefix(DMComun->Conexion0()->DatabaseKind());
        const QString llave = " WHERE sucursal= " + data::Quote(sucursal) + " AND cod_provedor= " +
                              data::Quote(provedor) + " AND fecha_cambio= " + data::QuoteMinute(fecha);
        // Detail rows go first, then the master row, with the same key in both, so no line is left
        // without its document.
        QStringList sentencias{prefijo + " DELETE FROM cambios_costos_detalle" + llave,
                               prefijo + " DELETE FROM cambios_costos_maestro" + llave};
        // a document of every branch leaves no trace of where it was applied,
        // so that a new document with its key is applied again
        if (sucursal.isEmpty())
            sentencias << prefijo + " DELETE FROM cambios_costos_aplicados WHERE cod_provedor= " +
                              data::Quote(provedor) + " AND fecha_cambio= " + data::QuoteMinute(fecha);
        QString error;
        const bool ok = EjecutaEnTransaccion(sentencias, false, error);
        QApplication::restoreOverrideCursor();
        if (!ok)
            MuestraAviso(false, false, error);
    }
    CargaLista();
    dtpFechaIni->setFocus();
}

void TfrmCambioCostos::Exporta()
{
    if (!TieneDerecho(gUsuario, 642) || ListaVacia())
        return;
    // the document's own minute at both ends, every branch, its supplier;
    // Excel and a new file offered first
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool agregar = false, excel = true;
    // The export is limited by time and supplier: one moment, built from the current row, is
    // passed as both start and end.
    const QString momento = FormateaFechaHora(QStringLiteral("dd/mm/yyyy hh:nn:ss"), FechaActual());
    ExportaCambiosPrecios(momento, momento, Campo("cod_provedor").trimmed(), true, agregar, excel);
    QApplication::restoreOverrideCursor();
}

void TfrmCambioCostos::Importa()
{
    if (!TieneDerecho(gUsuario, 643))
        return;
    // An empty name means no file was chosen. The wait cursor goes up after this, so that it does
    // not cover the choice of the file.
    const QString archivo = ArchivoAImportar(QStringLiteral("CostosPrecios*.xls"));
    if (archivo.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DMComun->RecargaGenerales();
    ImportaCambiosPrecios(archivo, false);
    QApplication::restoreOverrideCursor();
}

void TfrmCambioCostos::changeEvent(QEvent* evento)
{
    QWidget::changeEvent(evento);
    // Qt sends ActivationChange both when a window gains and when it loses activation. The
    // isActiveWindow test lets only the gain through to Activada.
    if (evento->type() == QEvent::ActivationChange && isActiveWindow())
        Activada();
}
