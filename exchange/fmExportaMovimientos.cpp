/*
 * Exports movements and documents for a span of days, picked from the days that really hold data,
 * with a branch and for some kinds a further filter. The chosen text leads to a kind, whose clave
 * decides the widgets shown and the routine called. The branch list has to be filled before the
 * days, because the days query reads the current branch; picking another branch loads the days
 * again. The branch combo doubles as the supplier list for price changes, so its meaning depends
 * on the kind.
 */
#include "exchange/fmExportaMovimientos.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "exchange/CvnExporta.h"
#include "exchange/CvnFormasExporta.h"
#include "exchange/CvnExportaVentasNomina.h"
#include "exchange/CvnTiposExporta.h"
#include "exchange/fmMenuExporta.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Mdi.h"

using namespace exporta;

namespace {

// Compares the characters, since equal literals need not share an address. A null kind matches no
// name.
bool Es(const TTipoMovimiento* tipo, const char* clave) { return tipo && qstrcmp(tipo->clave, clave) == 0; }

QComboBox* Lista(QWidget* padre, const char* nombre)
{
    auto* c = new QComboBox(padre);
    c->setObjectName(QLatin1String(nombre));
    return c;
}

// Rows of a statement into a list as "first second" texts.
void LlenaLista(QComboBox* lista, const QString& sql, const QString& campo1, const QString& campo2)
{
    // The list is not cleared, so a caller can put its row for everything first. Without a
    // connection, or when the query fails, the list keeps what it had.
    if (!DMComun)
        return;
    data::Query q(DMComun->ADOConnectionCorvanta.get());
    QString error;
    if (!DMComun->AbreConsulta(true, true, q, sql, error))
        return;
    // The key has to stay in front, because the export takes the first word of the chosen text as
    // the key.
    for (q.First(); !q.Eof(); q.Next())
        lista->addItem(q.FieldByName(campo1).AsString().trimmed() + QLatin1Char(' ')
                       + q.FieldByName(campo2).AsString().trimmed());
}

// Missing or closed settings data counts as not being the main branch, so the screen then offers
// just this branch.
bool EsCasaMatriz()
{
    return DMComun && DMComun->DataGenerales && DMComun->DataGenerales->Active()
           && DMComun->DataGenerales->FieldByName(QStringLiteral("sucursal_matriz")).AsString().trimmed()
                  == gSucursal.trimmed();
}

} // namespace

// An unknown text gives 0, the same value btnExportaClick uses when it finds no kind.
int TfrmExportaMovimientos::FuncionSeguridad(const QString& tipo)
{
    const TTipoMovimiento* t = TipoMovimientoItem(tipo);
    return t ? t->funcion : 0;
}

TfrmExportaMovimientos::TfrmExportaMovimientos(QWidget* parent)
    : TFormaExporta(parent, "frmExportaMovimientos", QStringLiteral("Exporta Movimientos"),
                    QStringLiteral(" Selección de Catálogo"))
{
    QVBoxLayout* layout = &Cuerpo();
    GroupBox2 = new QGroupBox(QStringLiteral("Filtros"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* filtros = new QGridLayout(GroupBox2);
    Label2 = new QLabel(QStringLiteral("Fecha Inicial:"), GroupBox2);
    lblFechaFinal = new QLabel(QStringLiteral("Fecha Final:"), GroupBox2);
    lblFiltro3 = new QLabel(QStringLiteral("Filtro:"), GroupBox2);
    lblSucursal = new QLabel(QStringLiteral("Sucursal:"), GroupBox2);
    cbxInicial = Lista(GroupBox2, "cbxInicial");
    cbxFinal = Lista(GroupBox2, "cbxFinal");
    cbxFiltro = Lista(GroupBox2, "cbxFiltro");
    cbxSucursal = Lista(GroupBox2, "cbxSucursal");
    filtros->addWidget(lblSucursal, 0, 0);
    filtros->addWidget(cbxSucursal, 0, 1);
    filtros->addWidget(Label2, 1, 0);
    filtros->addWidget(cbxInicial, 1, 1);
    filtros->addWidget(lblFechaFinal, 2, 0);
    filtros->addWidget(cbxFinal, 2, 1);
    filtros->addWidget(lblFiltro3, 3, 0);
    filtros->addWidget(cbxFiltro, 3, 1);
    // Hidden from the start, since only the kinds that have a second filter show it in
    // rdgSeleccionArchivosClick.
    lblFiltro3->hide();
    cbxFiltro->hide();
    chbExportaPlano = new QCheckBox(QStringLiteral("Generar archivo en una sola pestaña"), GroupBox2);
    chbExportaPlano->setObjectName(QStringLiteral("chbExportaPlano"));
    chbExportaPlano->hide();
    filtros->addWidget(chbExportaPlano, 4, 0, 1, 2);
    layout->addWidget(GroupBox2);
    TerminaForma();

    // activated comes only from the user's choice, not from clear, addItem or setCurrentIndex, so
    // filling the list by program does not query the days at each step.
    connect(cbxSucursal, QOverload<int>::of(&QComboBox::activated), this, [this](int) { cbxSucursalClick(); });
    connect(chbExportaPlano, &QCheckBox::clicked, this, [this] { chbExportaPlanoClick(); });
}

void TfrmExportaMovimientos::FormShow()
{
    btnExporta->setEnabled(false);
    QStringList tipos;
    // A null item marks a kind that is kept off this screen; it is tested before the text is
    // converted.
    for (const TTipoMovimiento& t : TiposMovimiento())
        if (t.item && (!t.visible || t.visible()))
            tipos << QString::fromUtf8(t.item);
    rdgSeleccionArchivos->FijaItems(tipos);
    OrdenaTabVisual(*this);
    rdgSeleccionArchivos->setFocus();
}

// Loads the days that hold data into both combos, with the oldest chosen as the start and the
// newest as the end. An invalid desde means no lower limit.
void TfrmExportaMovimientos::CargaFechas(const TTipoMovimiento& tipo, const QDate& desde)
{
    const QString tabla = QLatin1String(tipo.tablaFechas);
    const QString columna = QLatin1String(tipo.columnaFechas);
    const bool porSucursal = tipo.fechasPorSucursal;
    // Cleared before anything can fail, so a failed query leaves empty lists and not the days of
    // another kind.
    cbxInicial->clear();
    cbxFinal->clear();
    if (!DMComun)
        return;
    const data::Kind kind = TipoBase();
    // The column is reduced to its day, in the form the database engine needs, so that distinct
    // gives one entry for rows at 08:00 and 17:30 of the same day.
    const QString dia = data::dialect::DayTextOfColumn(kind, columna);
    const QString sucursal = PrimeraPalabraExporta(cbxSucursal->currentText());
    // The condition 1=1 is true for each row and lets the optional conditions below start with
    // and, whichever of them apply.
    QString sql = data::dialect::DatePrefix(kind) + QStringLiteral("select distinct ") + dia
                  + QStringLiteral(" as fechaAux from ") + tabla + QStringLiteral(" where 1=1");
    // The row for all the branches lifts the condition, and case is ignored because the list
    // spells it Todas.
    if (porSucursal && sucursal.compare(QLatin1String("TODAS"), Qt::CaseInsensitive) != 0)
        sql += QStringLiteral(" and sucursal = ") + data::Quote(sucursal);
    if (desde.isValid())
        sql += QStringLiteral(" and ") + columna + QStringLiteral(" >= ") + data::dialect::DateLiteral(desde);
    // The day text begins with the year, then month and day, so sorting it as text also sorts it
    // by date; the choice of first and last row below relies on that.
    sql += QStringLiteral(" order by ") + dia;
    data::Query q(DMComun->ADOConnectionCorvanta.get());
    QString error;
    if (!DMComun->AbreConsulta(true, true, q, sql, error))
        return;
    for (q.First(); !q.Eof(); q.Next()) {
        // Turns 2024/03/05 into 05/03/2024 for the screen. The format must match what
        // DayTextOfColumn yields: another one would give an invalid date and a blank entry.
        const QDate d = QDate::fromString(q.FieldByName(QStringLiteral("fechaAux")).AsString().left(10),
                                          QStringLiteral("yyyy/MM/dd"));
        const QString texto = d.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ');
        cbxInicial->addItem(texto);
        cbxFinal->addItem(texto);
    }
    cbxInicial->setCurrentIndex(cbxInicial->count() > 0 ? 0 : -1);
    // With five days this selects index 4; with none it gives -1, no selection, the same as the
    // line above.
    cbxFinal->setCurrentIndex(cbxFinal->count() - 1);
}

// Fills the branches, returns the options to their common state, loads the days and then applies
// what is special to the kind. The order matters for the days, which depend on the selected
// branch.
void TfrmExportaMovimientos::rdgSeleccionArchivosClick()
{
    const TTipoMovimiento* tipo = TipoMovimientoItem(Seleccion());
    cbxSucursal->clear();
    if (Es(tipo, "Precios")) {
        cbxSucursal->addItem(QStringLiteral("       Todos"));
        LlenaLista(cbxSucursal, QStringLiteral("Select * from provedores_maestro order by cod_provedor"),
                   QStringLiteral("cod_provedor"), QStringLiteral("nombre"));
        cbxSucursal->setCurrentIndex(0);
    } else {
        // The main branch may export any branch or all of them; another one gets only its own row
        // and no entry for all.
        if (EsCasaMatriz()) {
            cbxSucursal->addItem(QStringLiteral("Todas "));
            LlenaLista(cbxSucursal, QStringLiteral("select * from sucursales order by id_sucursal"),
                       QStringLiteral("id_sucursal"), QStringLiteral("nombre"));
        } else {
            LlenaLista(cbxSucursal, QStringLiteral("select * from sucursales where id_sucursal = ") + data::Quote(gSucursal)
                                        + QStringLiteral(" order by id_sucursal"),
                       QStringLiteral("id_sucursal"), QStringLiteral("nombre"));
        }
        // At the main branch this moves the selection from Todas to its own row, so exporting
        // everything takes a deliberate choice.
        for (int i = 0; i < cbxSucursal->count(); ++i)
            if (PrimeraPalabraExporta(cbxSucursal->itemText(i)) == gSucursal.trimmed())
                cbxSucursal->setCurrentIndex(i);
    }
    rdgFormatoExporta->FijaItems({QStringLiteral("Texto"), QStringLiteral("Excel")});
    // its items are new: Tab reaches them in their place again
    OrdenaTabVisual(*this);
    // Set again at each choice because the payroll changes and locks these; index 1 is Excel in
    // the first group and replacing the file in the second.
    rdgFormatoExporta->setEnabled(true);
    rdgFormatoExporta->FijaItemIndex(1);
    rdgAppend->FijaItemIndex(1);
    rdgAppend->setEnabled(true);
    cbxFinal->setEnabled(true);
    chbExportaPlano->hide();
    // setChecked does not emit clicked, so chbExportaPlanoClick does not run here; that is why the
    // append group is enabled separately above.
    chbExportaPlano->setChecked(false);
    // Choosing a kind lists only recent days: on 31 March the first day offered is 1 March at the
    // earliest. Picking a branch afterwards lifts this limit.
    const QDate limite = HoyReloj().addDays(-30);
    lblSucursal->setText(QStringLiteral("Sucursal: "));
    lblFiltro3->hide();
    cbxFiltro->hide();
    if (!tipo) {
        MuestraAviso(false, false, QStringLiteral("Proceso no implementado"));
        return;
    }
    CargaFechas(*tipo, limite);
    if (Es(tipo, "Movimientos")) {
        lblFiltro3->setText(QStringLiteral("Tipo Movimiento: "));
        // Movements and cash cuts share this combo, so the rows of the other kind must go before
        // these come in.
        cbxFiltro->clear();
        cbxFiltro->addItem(QStringLiteral("Todos "));
        LlenaLista(cbxFiltro, QStringLiteral("select * from movimientos_tipos order by codigo_movimiento"),
                   QStringLiteral("codigo_movimiento"), QStringLiteral("descripcion"));
        cbxFiltro->setCurrentIndex(0);
        lblFiltro3->show();
        cbxFiltro->show();
        chbExportaPlano->show();
    } else if (Es(tipo, "Cortes")) {
        lblFiltro3->setText(QStringLiteral("Cajero: "));
        cbxFiltro->clear();
        cbxFiltro->addItem(QStringLiteral("Todos "));
        LlenaLista(cbxFiltro, QStringLiteral("select * from fun_usuarios order by clave_usuario"),
                   QStringLiteral("clave_usuario"), QStringLiteral("nombre"));
        cbxFiltro->setCurrentIndex(0);
        lblFiltro3->show();
        cbxFiltro->show();
    } else if (Es(tipo, "Precios")) {
        lblSucursal->setText(QStringLiteral("Provedor: "));
    } else if (Es(tipo, "Nomina")) {
        // An empty setting locks the format at text. EXCEL, in any case, starts it at Excel and
        // any other value at text, and in both the user may still change it.
        const QString formato = gFormatoExportaBrelto.trimmed();
        rdgFormatoExporta->setEnabled(!formato.isEmpty());
        rdgFormatoExporta->FijaItemIndex(formato.compare(QLatin1String("EXCEL"), Qt::CaseInsensitive) == 0 ? 1 : 0);
        // The payroll is added to its file, index 0, and covers one day, so the append choice and
        // the final day are locked.
        rdgAppend->FijaItemIndex(0);
        rdgAppend->setEnabled(false);
        cbxFinal->setEnabled(false);
    }
    // Price changes need at least one listed day; the other kinds can be exported without that
    // test.
    btnExporta->setEnabled(!Es(tipo, "Precios") || cbxInicial->count() > 0);
    // the rows shown for the choice at their size, not squeezed
    ui::AjustaSubventana(this);
}

void TfrmExportaMovimientos::cbxSucursalClick()
{
    const TTipoMovimiento* tipo = TipoMovimientoItem(Seleccion());
    // the counts and the payroll keep the days they listed
    if (!tipo || Es(tipo, "Conteos") || Es(tipo, "Nomina"))
        return;
    // The empty date is invalid, so the days of the new branch are listed without the 30 day
    // limit.
    CargaFechas(*tipo, {});
    if (Es(tipo, "Cobrar")) {
        btnExporta->setEnabled(true);
    } else if (Es(tipo, "Precios")) {
        lblSucursal->setText(QStringLiteral("Provedor: "));
        lblFiltro3->setText(QStringLiteral("Tipo Movimiento: "));
        lblFiltro3->hide();
        cbxFiltro->hide();
        // The days have just been loaded for another supplier, so whether there is anything to
        // export is decided again.
        btnExporta->setEnabled(cbxInicial->count() > 0);
    }
}

// The single sheet goes through ExportaMovimientosInventario, which takes no append flag, so the
// choice is set to replace and locked. Unticking frees it but leaves it at replace.
void TfrmExportaMovimientos::chbExportaPlanoClick()
{
    if (chbExportaPlano->isChecked())
        rdgAppend->FijaItemIndex(1);
    rdgAppend->setEnabled(!chbExportaPlano->isChecked());
}

void TfrmExportaMovimientos::btnExportaClick()
{
    gRegistrosExportados = 0;
    const TTipoMovimiento* tipo = TipoMovimientoItem(Seleccion());
    const bool permitido = TieneDerecho(gUsuario, tipo ? tipo->funcion : 0);
    // Runs before the refusal returns, so the menu is refreshed in both cases.
    if (frmMenuExporta)
        frmMenuExporta->MuestraUsuario();
    if (!permitido)
        return;
    // Set before the local copies below are taken from them; the price changes read the globals
    // directly.
    gAgregarExportacion = rdgAppend->ItemIndex() == 0;
    gExcelExportacion = rdgFormatoExporta->ItemIndex() == 1;
    if (DMComun)
        DMComun->RecargaGenerales();
    // Override cursors stack in Qt, so no return may be added between here and the restore at the
    // end.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString desde = PrimeraPalabraExporta(cbxInicial->currentText());
    const QString hasta = PrimeraPalabraExporta(cbxFinal->currentText());
    // Holds a supplier code instead of a branch when the kind is the price changes.
    const QString sucursal = PrimeraPalabraExporta(cbxSucursal->currentText());
    const QString filtro = PrimeraPalabraExporta(cbxFiltro->currentText());
    const bool agregar = gAgregarExportacion, excel = gExcelExportacion;
    if (Es(tipo, "Movimientos")) {
        if (chbExportaPlano->isChecked()) {
            // This routine gets its days as yyyyMMdd, unlike the others, which take the screen's
            // text: 05/03/2024 becomes 20240305.
            auto ymd = [](const QString& t) { return FechaExporta(t).toString(QStringLiteral("yyyyMMdd")); };
            ExportaMovimientosInventario(ymd(desde), ymd(hasta), filtro, sucursal, 0, excel);
        } else {
            ExportaMovimientos(desde, hasta, filtro, sucursal, agregar, excel);
        }
    } else if (Es(tipo, "Cortes")) {
        // Here filtro is the cashier's key; for the movements it is the movement type.
        ExportaCortes(desde, hasta, filtro, sucursal, agregar, excel);
    } else if (Es(tipo, "Cobrar")) {
        ExportaClienteCobrar(desde, hasta, sucursal, agregar, excel);
    } else if (Es(tipo, "Precios")) {
        // the whole last day: the period ends before the next day begins
        ExportaCambiosPrecios(desde, hasta, sucursal, false, gAgregarExportacion, gExcelExportacion);
    } else if (Es(tipo, "Conteos")) {
        ExportaConteos(desde, hasta, sucursal, 0, agregar, excel);
    } else if (Es(tipo, "Nomina")) {
        // Only the first day is passed, which is why the final day is locked for this kind.
        ExportaVentasNomina(desde, sucursal, 0, agregar, excel);
    } else {
        // Also reached by a kind that is in the table but has no branch above, so a new one needs
        // its call added here.
        MuestraAviso(false, false, QStringLiteral("Proceso no implementado"));
    }
    QApplication::restoreOverrideCursor();
}
