/*
 * Shows the inventory counts of a date range and starts the work on them: creating, editing,
 * deleting, reporting, exporting and importing. The rows live in the data module's shared dataset;
 * CargaLista refills it from the two date boxes, and the base list shows it in the grid. Elimina,
 * Exporta and the reports read the dataset's current row, so each tests for an empty list first.
 * The constructor sets the base's fields before it builds the buttons, grid and menu, and calls
 * Inicia last.
 */
#include "backoffice/articles/CvnBuscaConteo.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "backoffice/articles/CvnEditaConteo.h"
#include "backoffice/articles/CvnListadosConteo.h"
#include "backoffice/base/CvnFormasCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/movements/CvnTransaccion.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnEspera.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/CvnUtilsFormas.h"
#include "exchange/CvnExporta.h"
#include "exchange/CvnImporta.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/data/Dialect.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

namespace {
// The data module owns this dataset and the form only borrows it, so DMComun must exist before the
// form and outlive its use of the rows.
data::DataSet& Conteos() { return *DMComun->DataConteosMaestros; }
} // namespace

TfrmBuscaConteo::TfrmBuscaConteo(QWidget* owner) : TFrmListaDocumentos(owner)
{
    setObjectName("FrmBuscaConteo");
    setWindowTitle(QString::fromUtf8("Selección de conteo de inventario"));
    Lista = DMComun->DataConteosMaestros.get();
    DerechoEdicion = 244;
    CampoFecha = QStringLiteral("fecha");
    // The number is the grid column counted from 0: column 1 of the grid built below is "fecha".
    CamposOrden = {{1, QStringLiteral("fecha")}};
    CampoOrdenDefecto = QStringLiteral("sucursal");
    TamanoEnArea = QSize(660, 480);
    AgregaPeriodo()->addStretch(1);
    AgregaBotones();
    mnuReportes = new QMenu(this);
    mnuReportes->setObjectName("mnuReportes");
    // Adds one report to the menu. The type number is captured by value, so each entry keeps its
    // own after the constructor has ended.
    const auto listado = [this](const char* texto, const char* nombre, int tipo) {
        QAction* a = mnuReportes->addAction(QString::fromUtf8(texto));
        a->setObjectName(nombre);
        connect(a, &QAction::triggered, this, [this, tipo] {
            // Types 1 and 2 need a selected count and do nothing on an empty list. Type 3 runs
            // even then, with a blank branch and a null date.
            if (!ListaVacia() || tipo == 3)
                AbreListadoConteo(tipo, ListaVacia() ? QString() : Conteos().FieldByName("sucursal").AsString(),
                                  ListaVacia() ? QDateTime() : FechaActual(), this);
        });
    };
    listado("Reporte general de conteos", "mnuReporteGeneral", 1);
    listado("Reporte comparativo de conteos", "mnuReporteComparativo", 2);
    listado("Listado para toma de inventario", "mnuListadoToma", 3);
    // Shared by the F7 button and the grid's menu entry, so that both open the same menu.
    const auto reportes = [this] { mnuReportes->popup(QPoint(500, 270)); };
    btnNuevo = AgregaBoton("btnNuevo", "F3 Nuevo", Qt::Key_F3, [this] { Nuevo(); });
    btnElimina = AgregaBoton("btnElimina", "F4 Eliminar", Qt::Key_F4, [this] { Elimina(); });
    btnEditar = AgregaBoton("btnEditar", "F6 Editar", Qt::Key_F6, [this] { Edita(); });
    btnReportes = AgregaBoton("btnReportes", "F7 Reportes", Qt::Key_F7, reportes);
    btnSalir = AgregaBoton("btnSalir", "Esc Salir", 0, [this] { close(); });
    GridConteosMaestro = AgregaRejilla("GridConteosMaestro", {{"sucursal", "Sucursal", 8},
                                                              {"fecha", "Fecha", 18, "dd MMM yyyy HH:mm"},
                                                              {"conteo", "Conteo", 7},
                                                              {"NombreEstatus", "Estatus", 16}});
    DSConteosMaestro = Modelo();
    AgregaMenu("Nuevo Conteo", "mnuNuevo", {}, [this] { Nuevo(); });
    AgregaMenu("Eliminar Conteo", "mnuEliminar", {}, [this] { Elimina(); });
    AgregaMenu("Editar Conteo", "mnuEditar", {}, [this] { Edita(); });
    AgregaMenu("Reportes", "mnuReportesGrid", {}, reportes);
    AgregaMenu("Exporta Conteo", "mnuExporta", QKeySequence(Qt::CTRL | Qt::Key_X), [this] { Exporta(); });
    AgregaMenu("Importa Conteo", "mnuImporta", QKeySequence(Qt::CTRL | Qt::Key_I), [this] { Importa(); });
    Inicia(QSize(640, 460));
}

void TfrmBuscaConteo::CargaLista()
{
    // the whole days of the range, the last minute of "Hasta" included
    DMComun->AbreConteos(QString(), QString(), QDateTime(dtpFechaIni->date(), QTime(0, 0)),
                         QDateTime(dtpFechaFin->date(), QTime(23, 59)));
    UbicaRecordado(false);
}

// The editor opens either through the catalog window, by its form name, or as a window of its own.
// The count to edit is not passed in either case.
void TfrmBuscaConteo::MuestraEditor()
{
    ActualizaPanelUsuario();
    if (VentanaCatalogos()) {
        AbreFormaCatalogo(QStringLiteral("frmEditaConteo"));
        return;
    }
    // The window has no parent and no pointer to it is kept, so WA_DeleteOnClose is what frees it
    // when the user closes it.
    auto* w = new TfrmEditaConteo;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
}

// Answering No leaves at once. After a Yes the list is reloaded and the focus goes back to the
// first date, also when the right is refused or the deletion fails.
void TfrmBuscaConteo::Elimina()
{
    if (ListaVacia())
        return;
    // The key is copied before the question is asked, so the text shown, the audit text and the
    // DELETE statements all name the same count.
    const QString sucursal = Conteos().FieldByName("sucursal").AsString().trimmed();
    const QString conteo = Conteos().FieldByName("conteo").AsString().trimmed();
    const QDateTime fecha = FechaActual();
    const QString fechaLarga = FormateaFechaHora(QStringLiteral("dd mmm yyyy hh:mm"), fecha);
    if (!PreguntaSN(0, "Desea eliminar el conteo " + conteo + " del " + fechaLarga + " ?", ui::Answer::No))
        return;
    // Set before the right is asked for, so the audit text already names this count while
    // TieneDerecho runs.
    gDatosAuditoria = fechaLarga + " Conteo=" + conteo;
    if (TieneDerecho(gUsuario, 245)) {
        ActualizaPanelUsuario();
        TCursorEspera espera;
        const QString prefijo = data::dialect::DatePrefix(DMComun->Conexion0()->DatabaseKind());
        // One WHERE serves both statements, so the detail and master rows removed belong to the
        // same branch, minute and count number.
        const QString llave = " WHERE sucursal = " + data::Quote(sucursal) + " AND fecha = " +
                              data::QuoteMinute(fecha) + " AND conteo = " + data::Quote(conteo);
        QString error;
        // Detail rows go before their master row, and both statements share one transaction: a
        // failure in the second must not leave a count without its lines.
        if (!EjecutaEnTransaccion({prefijo + " DELETE FROM conteos_detalle" + llave,
                                   prefijo + " DELETE FROM conteos_maestro" + llave},
                                  true, error))
            MuestraAviso(false, false, error);
    }
    CargaLista();
    dtpFechaIni->setFocus();
}

void TfrmBuscaConteo::Exporta()
{
    // An empty list ends the test first, so the right is not asked for when there is nothing to
    // export.
    if (ListaVacia() || !TieneDerecho(gUsuario, 658))
        return;
    const QString sucursal = Conteos().FieldByName("sucursal").AsString().trimmed();
    bool ok = false;
    {
        TCursorEspera espera;
        DMComun->RecargaGenerales();
        // Both globals are reset before the run, so that a cancel request or a tally from an
        // earlier export does not carry over.
        gCancelaProceso = false;
        gRegistrosExportados = 0;
        // the stock-taking's day at both ends: the exporter takes the whole day
        const QString dia = FechaActual().toString(QStringLiteral("dd/MM/yyyy"));
        // For a count of 5 March 2024 at 14:30 both ends are "05/03/2024". The braces around this
        // block end the wait cursor before a notice is shown.
        ok = ExportaConteos(dia, dia, sucursal, 0, false, false);
    }
    // the file is written whole or not at all: say which, and where
    const QString archivo = QDir::toNativeSeparators(ArchivoExportaConteos(sucursal, false));
    if (ok)
        MuestraAviso(false, false, "Conteo exportado a " + archivo);
    else
        MuestraAviso(false, true,
                     "No se pudo exportar el conteo a " + archivo +
                         (gErrorExportacion.isEmpty() ? QString() : "\n" + gErrorExportacion));
}

void TfrmBuscaConteo::Importa()
{
    if (!TieneDerecho(gUsuario, 659))
        return;
    // An empty name means no file was chosen. The wait cursor is created only after this point, so
    // it does not cover the choice of the file.
    const QString archivo = ArchivoAImportar(QStringLiteral("Conteos-*.xls"));
    if (archivo.isEmpty())
        return;
    TCursorEspera espera;
    DMComun->RecargaGenerales();
    ImportaConteos(archivo, false);
}
