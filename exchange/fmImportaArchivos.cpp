/*
 * Runs the two import screens, catalogues and movements, from one shared form: the derived
 * constructors at the end fill the table of items and the base class does the rest. Choosing an
 * item searches the export folder for its pattern and proposes a file; the user may type or pick
 * another, and the import button passes the name to the item's entry function after a rights
 * check. The name lives in the edit and in NombreArchivo, which follows the edit. The table must
 * be complete before the first show, when the radio group is built from it. A movement import can
 * be asked to stop through gCancelaProceso, while a catalogue import keeps the window open until
 * it returns.
 */
#include "exchange/fmImportaArchivos.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnTiposConfiguracion.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposUsuario.h"
#include "exchange/CvnExcepciones.h"
#include "exchange/CvnFormasExporta.h"
#include "exchange/CvnImporta.h"
#include "exchange/fmMenuExporta.h"
#include "platform/ui/Dialogs.h"

// Builds the widgets both screens share. Depending on catalogos either btnExcepciones or edtInfo
// is created; the other stays null, so the methods below test the pointer before using it. The
// radio group stays without items here, because items_ is filled by the derived constructor, which
// runs after this one.
TfrmImportaArchivos::TfrmImportaArchivos(bool catalogos, QWidget* parent) : QWidget(parent), catalogos_(catalogos)
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto* v = new QVBoxLayout(this);
    rdgSeleccionArchivos = new TGrupoRadio(this);
    rdgSeleccionArchivos->setObjectName("rdgSeleccionArchivos");
    rdgSeleccionArchivos->setTitle(catalogos ? " Selección del Catálogo" : QString());
    rdgSeleccionArchivos->FijaColumnas(catalogos ? 3 : 1);
    v->addWidget(rdgSeleccionArchivos);
    GroupBox1 = new QGroupBox("Nombre del Archivo a importar", this);
    GroupBox1->setObjectName("GroupBox1");
    auto* g = new QVBoxLayout(GroupBox1);
    auto* h = new QHBoxLayout;
    edtNombreArchivo = new QLineEdit(GroupBox1);
    edtNombreArchivo->setObjectName("edtNombreArchivo");
    // Disabled until an item is chosen: without one there is neither a pattern to search for nor a
    // function to receive the file.
    edtNombreArchivo->setEnabled(false);
    edtNombreArchivo->installEventFilter(this);
    // the proposed file comes with its whole folder: room for a full path
    edtNombreArchivo->setMinimumWidth(edtNombreArchivo->fontMetrics().averageCharWidth() * 80);
    btnArchivo = new QPushButton("...", GroupBox1);
    btnArchivo->setObjectName("btnArchivo");
    btnArchivo->setEnabled(false);
    h->addWidget(edtNombreArchivo, 1);
    h->addWidget(btnArchivo);
    g->addLayout(h);
    if (!catalogos) {
        edtInfo = new QLineEdit(GroupBox1);
        edtInfo->setObjectName("edtInfo");
        edtInfo->setReadOnly(true);
        g->addWidget(edtInfo);
    }
    v->addWidget(GroupBox1);
    auto* botones = new QHBoxLayout;
    // Alt+I is this button's while the screen is the active one (the
    // program's menu gives the letter up meanwhile)
    btnImportar = new QPushButton("&Importar", this);
    btnImportar->setObjectName(catalogos ? "btnImportar" : "btnImporta");
    btnImportar->setDefault(true);
    btnImportar->setAutoDefault(true);
    botones->addStretch();
    if (catalogos) {
        btnExcepciones = new QPushButton("Excepciones", this);
        btnExcepciones->setObjectName("btnExcepciones");
        botones->addWidget(btnExcepciones);
        connect(btnExcepciones, &QPushButton::clicked, this, [] { MuestraExcepciones(); });
    }
    botones->addWidget(btnImportar);
    btnSalir = new QPushButton("Esc Salir", this);
    btnSalir->setObjectName("btnSalir");
    btnSalir->setShortcut(Qt::Key_Escape);
    botones->addWidget(btnSalir);
    v->addLayout(botones);
    connect(rdgSeleccionArchivos, &TGrupoRadio::Click, this, [this] { rdgSeleccionArchivosClick(); });
    connect(btnArchivo, &QPushButton::clicked, this, &TfrmImportaArchivos::btnArchivoClick);
    // Keeps NombreArchivo equal to the edit however the text changes: typed, proposed by Busca,
    // picked in the dialog or cleared.
    connect(edtNombreArchivo, &QLineEdit::textChanged, this, [this](const QString& t) { NombreArchivo = t; });
    connect(btnImportar, &QPushButton::clicked, this, &TfrmImportaArchivos::btnImportarClick);
    connect(btnSalir, &QPushButton::clicked, this, &TfrmImportaArchivos::btnSalirClick);
}

void TfrmImportaArchivos::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window gets a show event again whenever it is restored or shown after being hidden;
    // building the list again then would drop the user's choice.
    if (!mostrada_) {
        mostrada_ = true;
        FormShow();
    }
}

// Called from the first show event, when the derived constructor has already filled items_. A
// title's position in the radio group is the index Item() later uses in items_, so the table must
// not be reordered after this.
void TfrmImportaArchivos::FormShow()
{
    QStringList titulos;
    for (const TItemImporta& i : std::as_const(items_))
        titulos << i.titulo;
    rdgSeleccionArchivos->FijaItems(titulos);
    btnImportar->setEnabled(false);
    if (btnExcepciones)
        btnExcepciones->setEnabled(false);
    OrdenaTabVisual(*this);
    rdgSeleccionArchivos->setFocus();
}

// Returns the chosen item, or null when nothing is chosen (index -1) or the index lies outside the
// table. The pointer leads into items_ itself and holds only while that list is left unchanged.
const TItemImporta* TfrmImportaArchivos::Item() const
{
    const int i = rdgSeleccionArchivos->ItemIndex();
    return i >= 0 && i < items_.size() ? &items_[i] : nullptr;
}

bool TfrmImportaArchivos::Busca(const QString& patron)
{
    const QDir carpeta(gDirectorioExporta);
    // Without QDir::CaseSensitive the name filter ignores case, so "Pagos.xls" also finds
    // PAGOS.XLS on a file system that tells the two apart.
    const QStringList hallados = carpeta.entryList({patron}, QDir::AllEntries | QDir::Hidden | QDir::System
                                                                 | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& h : hallados) {
        // an imported file is not proposed again
        if (QFileInfo(h).suffix().compare("BAK", Qt::CaseInsensitive) == 0)
            continue;
        edtNombreArchivo->setText(carpeta.filePath(h));
        NombreArchivo = edtNombreArchivo->text();
        btnImportar->setEnabled(true);
        return true;
    }
    return false;
}

// Starts over for the newly chosen item: what the previous choice left is cleared, the folder is
// searched and the dialog's filter is built. The import button comes back on only if Busca finds a
// file; otherwise the user has to type or pick one first.
void TfrmImportaArchivos::rdgSeleccionArchivosClick()
{
    NombreArchivo.clear();
    edtNombreArchivo->clear();
    edtNombreArchivo->setEnabled(true);
    btnArchivo->setEnabled(true);
    if (btnExcepciones)
        btnExcepciones->setEnabled(false);
    if (edtInfo)
        edtInfo->clear();
    const TItemImporta* item = Item();
    btnImportar->setEnabled(false);
    if (!item) {
        MuestraAviso(false, false, "Proceso no implementado");
        edtNombreArchivo->setEnabled(false);
        btnArchivo->setEnabled(false);
        return;
    }
    // The item is recognised by its caption, so this text and the title in the catalogue table
    // must change together.
    if (btnExcepciones && item->titulo == "Artículos")
        btnExcepciones->setEnabled(true);
    // the text form, then a workbook of either kind (names compared
    // without case), then the old system's file
    const QString base = item->patron;
    QString encontrado;
    // The order is the preference: a text file wins over a workbook of the same name, even when
    // the workbook is newer.
    QStringList patrones{base + gExtensionArchivos, base + ".xlsx", base + ".xls"};
    for (QString p : patrones) {
        // a pattern's case does not matter: the folder's names are matched
        // one by one below
        if (Busca(p)) {
            encontrado = p;
            break;
        }
    }
    if (encontrado.isEmpty() && catalogos_ && Busca("EXPORTA.DOS"))
        encontrado = "EXPORTA.DOS";
    // With nothing found, the default name stands here just long enough to choose the filter order
    // below, and is cleared again at the end. A proposed Clientes.xlsx puts Excel first in the
    // dialog.
    NombreArchivo = encontrado.isEmpty() ? base + gExtensionArchivos : edtNombreArchivo->text();
    Filtro = NombreArchivo.contains(".xls", Qt::CaseInsensitive) ? "Excel|*.xlsx *.xls|Texto|*.txt"
                                                                 : "Texto|*.txt|Excel|*.xlsx *.xls";
    if (catalogos_ && gLongitudCodArticuloDOS > 0)
        Filtro += "|DOS|*.dos|FIL|*.fil";
    if (encontrado.isEmpty())
        NombreArchivo.clear();
}

// Filtro holds pairs of caption and patterns separated by bars, which are turned into Qt's form:
// "Texto|*.txt|Excel|*.xlsx *.xls" gives "Texto (*.txt)" and "Excel (*.xlsx *.xls)". The dialog
// starts with the first one, so the order in Filtro decides what the user sees at once.
void TfrmImportaArchivos::btnArchivoClick()
{
    QStringList filtros;
    const QStringList partes = Filtro.split('|');
    for (int i = 0; i + 1 < partes.size(); i += 2)
        filtros << partes[i] + " (" + partes[i + 1] + ")";
    QFileDialog dialogo(this, QString(), gDirectorioExporta);
    dialogo.setObjectName("OpenDialog1");
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.setNameFilters(filtros);
    if (ui::RunModal(dialogo) == QDialog::Accepted && !dialogo.selectedFiles().isEmpty())
        edtNombreArchivo->setText(dialogo.selectedFiles().first());
    // Cancelling the dialog leaves the earlier name in place, so the button follows the text and
    // not the dialog's result.
    btnImportar->setEnabled(!edtNombreArchivo->text().isEmpty());
}

// Runs when the edit loses the focus. The import button is enabled only when the path exists; a
// blank text leaves it disabled without a message, and a missing file is reported and erased,
// which empties NombreArchivo too.
void TfrmImportaArchivos::edtNombreArchivoExit()
{
    btnImportar->setEnabled(false);
    const QString texto = edtNombreArchivo->text();
    if (texto.trimmed().isEmpty())
        return;
    if (!QFileInfo::exists(texto)) {
        MuestraAviso(false, false, "No existe archivo " + texto);
        edtNombreArchivo->clear();
        return;
    }
    btnImportar->setEnabled(true);
}

bool TfrmImportaArchivos::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtNombreArchivo && event->type() == QEvent::FocusOut)
        edtNombreArchivoExit();
    // The event goes on to the edit, which still needs its own FocusOut handling.
    return QWidget::eventFilter(watched, event);
}

// Checks the right number of the chosen item, 0 when there is none. The check can change the
// current user, so the main window's user panel is refreshed whether the right is granted or not.
bool TfrmImportaArchivos::ValidaDerecho()
{
    const TItemImporta* item = Item();
    const bool ok = TieneDerecho(gUsuario, item ? item->funcion : 0);
    if (frmMenuExporta)
        frmMenuExporta->MuestraUsuario();
    return ok;
}

void TfrmImportaArchivos::btnImportarClick()
{
    const TItemImporta* item = Item();
    if (!item) {
        MuestraAviso(false, false, "Proceso no implementado");
        return;
    }
    if (!ValidaDerecho())
        return;
    if (DMComun)
        DMComun->RecargaGenerales();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Cleared before each import, or a stop asked of an earlier one would still be set when this
    // one begins.
    gCancelaProceso = false;
    btnImportar->setEnabled(false);
    if (btnExcepciones)
        btnExcepciones->setEnabled(false);
    // The caption "Cancelar" is more than text: btnSalirClick and closeEvent compare it to know
    // that a running import can be stopped. A catalogue import offers no such way, so its button
    // is disabled.
    if (catalogos_)
        btnSalir->setEnabled(false);
    else
        TextoSalir("Cancelar");
    // Lets the window show the new button states before the import takes over this thread.
    QApplication::processEvents();
    importando_ = true;
    // The result is not looked at here: the screen goes back to its initial state whether the
    // import succeeded or not.
    item->entrada(NombreArchivo, false);
    importando_ = false;
    // Override cursors are stacked, so each setOverrideCursor needs one restore; a return added
    // between the two would leave the wait cursor on.
    QApplication::restoreOverrideCursor();
    btnSalir->setEnabled(true);
    TextoSalir("Esc Salir");
    edtNombreArchivo->clear();
    btnImportar->setEnabled(false);
    edtNombreArchivo->setEnabled(false);
    btnArchivo->setEnabled(false);
    rdgSeleccionArchivos->FijaItemIndex(-1);
    if (edtInfo)
        edtInfo->clear();
    // the user starts again by choosing an item (the buttons that had the
    // focus were disabled meanwhile)
    rdgSeleccionArchivos->setFocus();
}

// A button's caption brings its own shortcut along: the exit button's
// stays Esc, whichever its caption ("Cancelar" while an import runs).
void TfrmImportaArchivos::TextoSalir(const QString& texto)
{
    btnSalir->setText(texto);
    btnSalir->setShortcut(Qt::Key_Escape);
}

void TfrmImportaArchivos::btnSalirClick()
{
    // while a movement import runs the button asks it to stop
    if (btnSalir->text() == "Cancelar") {
        // Only raises the flag: the window stays open until the entry function returns and the
        // normal caption is put back. The click can arrive only while the import lets events
        // through.
        gCancelaProceso = true;
        return;
    }
    close();
}

// Covers closings that do not come from the exit button, such as the window frame or the main
// window closing its screens. An ignored event makes close() return false, which
// TfrmMenuExporta::closeEvent relies on to keep the program open.
void TfrmImportaArchivos::closeEvent(QCloseEvent* event)
{
    if (btnSalir->text() == "Cancelar") {
        gCancelaProceso = true;
        event->ignore();
        return;
    }
    // a catalogue import is never cut short: the screen waits for its end
    if (importando_) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// Each row gives caption, file pattern without extension, right and entry function. A pattern
// without an asterisk fits one name only: "Generales" finds Generales.xlsx but not
// Generales2.xlsx.
TfrmImportaCatalogos::TfrmImportaCatalogos(QWidget* parent) : TfrmImportaArchivos(true, parent)
{
    setObjectName("frmImportaCatalogos");
    setWindowTitle("Importa Catalogos");
    items_ = {{"Generales", "Generales", 653, ImportaGenerales},
              {"Definición de Categorías", "DefCategorias", 601, ImportaCategoriasDefinicion},
              {"Categorías", "Categorias", 603, ImportaCategoriasMaestro},
              {"Artículos", "Articulos*", 605, ImportaArticulos},
              {"Clientes", "Clientes*", 607, ImportaClientes},
              {"Clientes Grupos", "ClientesGrupos", 609, ImportaClientesGrupos},
              {"Usuarios", "funUsuarios", 611, ImportaUsuarios},
              {"Usuarios Grupos", "funGrupos", 613, ImportaGrupos},
              {"Usuarios Derechos", "funDerechos", 615, ImportaDerechos},
              {"Usuarios Funciones", "funFunciones", 617, ImportaFunciones},
              {"Promociones", "promociones", 619, ImportaPromociones},
              {"Forma de Pago", "pagos", 621, ImportaPagos},
              {"Proveedores", "proveedores", 623, ImportaProveedores},
              {"Proveedores Costos", "proveedoresCosto", 627, ImportaCostosProveedores},
              {"Tipos Movimiento", "MovimientosTipo", 629, ImportaTiposMovimiento},
              {"Sucursales", "Sucursales", 641, ImportaSucursales},
              {"Impuestos", "Impuestos", 645, ImportaImpuestos},
              {"Impresoras", "Impresoras", 647, ImportaImpresoras},
              {"Motivos Devolución", "MotivosDevolucion", 649, ImportaMotivosDevolucion},
              {"Cuentas Contables", "CuentasContables", 651, ImportaCuentasContables},
              {"Corridas", "Corridas", 655, ImportaCorridas},
              {"Excepciones Importación", "ExcepcionesImportacion", 657, ImportaExcepciones},
              {"Importaciones automáticas", "ImportacionAutomatica", 666, ImportaImportacionAutomatica}};
    // The optional rows go after the fixed ones, so the fixed ones keep their index in every
    // configuration. The settings are read once, here; a change shows when the screen is opened
    // again.
    if (gEnlaceConcentrador > 0)
        items_.append({"Concentrador Procesos", "ConcentradorProcesos", 670, ImportaProcesosConcentrador});
    if (gEsFarmacia)
        items_.append({"Sustancias activas", "SustanciasActivas", 662, ImportaSustanciasActivas});
    if (gEsFarmacia && DMComun && DMComun->EsPerfil027())
        items_.append({"Doctores", "Doctores", 668, ImportaDoctores});
    if (gUsaMonedero)
        items_.append({"Monederos clientes", "ClientesMonedero", 672, ImportaClientesMonedero});
}

TfrmImportaMovimientos::TfrmImportaMovimientos(QWidget* parent) : TfrmImportaArchivos(false, parent)
{
    setObjectName("frmImportaMovimientos");
    setWindowTitle("Importa Movimientos");
    items_ = {{"Movimientos de Inventario", "MovMaestro-*", 631, ImportaMovimientos},
              {"Pedidos", "Pedidos-*", 633, ImportaPedidos},
              {"Cortes de Cajeros", "Cortes-*", 635, ImportaCortes},
              {"Clientes Cargos y Abonos", "ClienteCobrar-*", 637, ImportaCuentasPorCobrar},
              {"Clientes Operaciones Frecuentes", "ClientesFrecuentes-*", 639, ImportaPuntos},
              {"Cambio costos y precios", "CostosPrecios-*", 643, ImportaCambiosPrecios},
              {"Conteos Inventario", "Conteos-*", 659, ImportaConteos}};
}
