#include "reports/CvnRepConcentradorEstatus.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMComunConcentrador.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/TPString.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "core/reporting/CvnDMReporte.h"
#include "core/reporting/CvnFrmReporte.h"

namespace {

using report::Align;

// One combo with its "Todos" box: the combo enabled exactly while unticked.
QGroupBox* ComboTodos(const QString& titulo, const char* todos, const QString& textoTodos,
                      const char* combo)
{
    auto* g = new QGroupBox(titulo);
    auto* capa = new QGridLayout(g);
    auto* caja = new QCheckBox(textoTodos);
    caja->setObjectName(todos);
    caja->setChecked(true);
    auto* c = new QComboBox;
    c->setObjectName(combo);
    // Set by hand because the box was ticked before the handler below was connected, so that first
    // change does not reach it.
    c->setEnabled(false);
    capa->addWidget(c, 0, 0);
    capa->addWidget(caja, 0, 1);
    QObject::connect(caja, &QCheckBox::toggled, g, [caja, c] {
        // Enabling comes before the focus: Qt ignores setFocus on a disabled widget.
        c->setEnabled(!caja->isChecked());
        if (!caja->isChecked())
            c->setFocus();
    });
    return g;
}

// A pair of branch combos with its "Todos" box.
QGroupBox* Sucursales(const QString& titulo, const char* todos, const char* ini, const char* fin)
{
    // RangoTodos creates the three widgets and hands them back through these pointers; the names
    // given next are what Rango and TextoPar look for.
    QCheckBox* caja = nullptr;
    QComboBox* cIni = nullptr;
    QComboBox* cFin = nullptr;
    QGroupBox* g = TfrmRepBase::RangoTodos(titulo, "Sucursales", caja, cIni, cFin);
    caja->setObjectName(todos);
    cIni->setObjectName(ini);
    cFin->setObjectName(fin);
    cIni->setEnabled(false);
    cFin->setEnabled(false);
    // This handler moves just the focus, to the first combo, when the user asks for a range.
    QObject::connect(caja, &QCheckBox::toggled, g, [caja, cIni] {
        if (!caja->isChecked())
            cIni->setFocus();
    });
    return g;
}

void Controles(TfrmRepBase&, QBoxLayout& pagina)
{
    QGroupBox* proceso = ComboTodos("Proceso", "cbxTodosProcesos", "Todos", "cmbRProceso");
    // The letter in front is the code compared with the proceso column, so the items cannot be
    // reworded without keeping it first.
    proceso->findChild<QComboBox*>("cmbRProceso")->addItems({"E  ENVIO", "R  RECEPCION"});
    pagina.addWidget(proceso);
    pagina.addWidget(ComboTodos("Tablas", "cbxTodasTablas", "Todas", "cmbRTablaConsolida"));
    pagina.addWidget(Sucursales("Sucursal origen", "cbxTodosSucursalOrigen", "cmbRSucOrigenIni",
                                 "cmbRSucOrigenFin"));
    pagina.addWidget(Sucursales("Sucursal destino", "cbxTodosSucursalDestino",
                                 "cmbRSucDestinoIni", "cmbRSucDestinoFin"));
    QGroupBox* procesa = Sucursales("Sucursal Procesa", "cbxTodosSucursalProcesa",
                                    "cmbSucProcesaIni", "cmbSucProcesaFin");
    // The group box itself needs a name here because AlMostrar enables or disables it as a whole.
    procesa->setObjectName("grbSucursalProcesa");
    pagina.addWidget(procesa);
    auto* estatus = new TGrupoRadio;
    estatus->setTitle("Estatus");
    estatus->setObjectName("grbEstatus");
    // The order is fixed by ArmaSentencia, which reads index 0 as "N" and 1 as "P"; index 2, the
    // starting choice, adds no condition.
    estatus->FijaItems({"No procesados", "Procesados", "Todos"});
    estatus->FijaItemIndex(2);
    pagina.addWidget(estatus);
}

void AlMostrar(TfrmRepBase& f)
{
    // The clock reading is the starting value, kept when there is no DMComun to ask for the
    // server's date and time.
    QDateTime servidor = AhoraReloj();
    if (DMComun)
        DMComun->FechaHoraServidor(servidor);
    f.dtpFechaIni->setDate(servidor.date());
    f.dtpFechaFin->setDate(servidor.date());
    LlenaProcesosConcentrador(*f.Control<QComboBox>("cmbRTablaConsolida"));
    if (DMReporte) {
        // The report's own query object is borrowed to load the lists, so this must be done before
        // the report opens its rows in it.
        data::Query& q = *DMReporte->qryReporte;
        LlenaCombosSucursales(q, *f.Control<QComboBox>("cmbRSucOrigenIni"),
                              *f.Control<QComboBox>("cmbRSucOrigenFin"));
        LlenaCombosSucursales(q, *f.Control<QComboBox>("cmbRSucDestinoIni"),
                              *f.Control<QComboBox>("cmbRSucDestinoFin"));
    }
    auto* procesa = f.Control<QGroupBox>("grbSucursalProcesa");
    auto* ini = f.Control<QComboBox>("cmbSucProcesaIni");
    auto* fin = f.Control<QComboBox>("cmbSucProcesaFin");
    const bool matriz = TfrmRepBase::EsMatriz();
    // The else branch also serves a head office without DMReporte, whose combos then hold just its
    // own branch.
    if (matriz && DMReporte) {
        LlenaCombosSucursales(*DMReporte->qryReporte, *ini, *fin);
    } else {
        // a branch sees every processing branch its database holds
        for (QComboBox* c : {ini, fin}) {
            // Clearing first keeps the branch from being listed twice when the page is shown
            // again.
            c->clear();
            c->addItem(gSucursal + " " + gNombreSucursal);
        }
    }
    // Disabling the group box also locks the check box and combos inside it, so at a branch the
    // user cannot change this range.
    procesa->setEnabled(matriz);
    f.dtpFechaIni->setFocus();
}

QString Palabra(const QComboBox& combo)
{
    return TfrmRepBase::CodigoCombo(combo);
}

QString Rango(const TfrmRepBase& f, const char* todos, const char* ini, const char* fin,
              const QString& columna)
{
    // An empty string adds nothing when joined to the WHERE, so callers can chain the three ranges
    // without testing them.
    if (f.Control<QCheckBox>(todos)->isChecked())
        return {};
    // Both ends are included. With codes 01 and 03 and sucursal_origen as the column, the result
    // keeps origin branches from 01 to 03; the same code in both combos keeps one branch.
    return " AND " + columna + " >= " + data::Quote(Palabra(*f.Control<QComboBox>(ini))) + " AND " +
           columna + " <= " + data::Quote(Palabra(*f.Control<QComboBox>(fin)));
}

QString ArmaSentencia(TfrmRepBase& f, QString& desdeDonde)
{
    // desdeDonde receives the FROM and WHERE without the SELECT list or the order, for the caller
    // to use apart from the full statement. The date test opens the WHERE, which is why each later
    // condition can start with AND. The day range takes in its start and leaves out its end.
    desdeDonde = " FROM concentrador_estatus" +
                 f.Valores(" WHERE fecha_hora >= :dia_desde AND fecha_hora < :dia_hasta");
    // The table name is the whole text of the item, unlike the process and the branches, where
    // just the code is taken.
    if (!f.Control<QCheckBox>("cbxTodasTablas")->isChecked())
        desdeDonde +=
            " AND tabla = " + data::Quote(f.Control<QComboBox>("cmbRTablaConsolida")->currentText());
    if (!f.Control<QCheckBox>("cbxTodosProcesos")->isChecked())
        desdeDonde += " AND proceso = " + data::Quote(Palabra(*f.Control<QComboBox>("cmbRProceso")));
    desdeDonde += Rango(f, "cbxTodosSucursalProcesa", "cmbSucProcesaIni", "cmbSucProcesaFin",
                        "sucursal_opera") +
                  Rango(f, "cbxTodosSucursalOrigen", "cmbRSucOrigenIni", "cmbRSucOrigenFin",
                        "sucursal_origen") +
                  Rango(f, "cbxTodosSucursalDestino", "cmbRSucDestinoIni", "cmbRSucDestinoFin",
                        "sucursal_destino");
    const int estatus = f.Control<TGrupoRadio>("grbEstatus")->ItemIndex();
    if (estatus == 0)
        desdeDonde += " AND estatus= " + data::Quote("N");
    else if (estatus == 1)
        desdeDonde += " AND estatus= " + data::Quote("P");
    // The date prefix depends on the database in use and has to stand before the SELECT that
    // compares dates.
    return data::dialect::DatePrefix(TipoBase()) + " SELECT *" + desdeDonde +
           " order by sucursal_opera,fecha_hora,tabla";
}

// "Todas", the whole item when both combos show the same one, else the
// two codes.
QString TextoPar(const TfrmRepBase& f, const char* todos, const char* ini, const char* fin)
{
    if (f.Control<QCheckBox>(todos)->isChecked())
        return "Todas";
    const QComboBox& a = *f.Control<QComboBox>(ini);
    const QComboBox& b = *f.Control<QComboBox>(fin);
    // Text is compared as well as index, since equal positions mean the same branch just when both
    // lists hold the same items. Equal choices print the full item with its name; different ones
    // print as "01 a 03".
    if (a.currentIndex() == b.currentIndex() && a.currentText() == b.currentText())
        return a.currentText();
    return Palabra(a) + " a " + Palabra(b);
}

bool CampoEncabezado(TfrmRepBase& f, const QString& campo, QString& texto)
{
    // The names tested here are the ones in braces in .encabezado. A name not handled returns
    // false and leaves texto untouched, which tells the caller that it is not one of these.
    if (campo == QLatin1String("procesos"))
        texto = f.Control<QCheckBox>("cbxTodosProcesos")->isChecked()
                    ? QString("Procesos: Todos")
                    : "Proceso: " + f.Control<QComboBox>("cmbRProceso")->currentText();
    else if (campo == QLatin1String("tablas"))
        texto = f.Control<QCheckBox>("cbxTodasTablas")->isChecked()
                    ? QString("Tablas: Todas")
                    : "Tabla: " + f.Control<QComboBox>("cmbRTablaConsolida")->currentText();
    else if (campo == QLatin1String("estatus"))
        texto = f.Control<TGrupoRadio>("grbEstatus")->ItemSeleccionado();
    else if (campo == QLatin1String("sucursales_concentrador"))
        texto = "Sucursal Procesa: " +
                TextoPar(f, "cbxTodosSucursalProcesa", "cmbSucProcesaIni", "cmbSucProcesaFin") +
                "    Sucursal Origen: " +
                TextoPar(f, "cbxTodosSucursalOrigen", "cmbRSucOrigenIni", "cmbRSucOrigenFin") +
                "    Sucursal Destino: " +
                TextoPar(f, "cbxTodosSucursalDestino", "cmbRSucDestinoIni", "cmbRSucDestinoFin");
    else
        return false;
    return true;
}

} // namespace

const reportes::TTablaReporte& TablaConcentradorEstatus()
{
    using namespace reportes;
    // There is no .sentencia here because armaSentencia writes the SQL on each run from the
    // current controls. The "Proceso / Estatus" column has no field: its two rules are worded to
    // be read together, the second starting with a slash, as in "Envio/Procesado" for proceso E
    // and estatus P.
    static const TTablaReporte tabla{
        .ventana = "Reporte Estatus concentrador",
        .titulo = "Reporte de procesos del concentrador",
        .orientacion = report::Orientation::Landscape,
        .periodo = TPeriodo::DiasCompletos,
        .encabezado = {{"QRLblPeriodo", "Del: {fecha_ini:dd mmm yyyy} Al: {fecha_fin:dd mmm yyyy}"},
                       {"QRLblTabla", "{tablas}"},
                       {"QrLblTituloSucursales", "{sucursales_concentrador}"},
                       {"QRLblProceso", "{procesos}"},
                       {"QRLblEstatus", "Estatus: {estatus}"}},
        .columnas =
            {
                {.campo = "fecha_hora", .titulo = "Fecha", .left = 0, .ancho = 120,
                 .mascara = "dd/mm/yyyy hh:nn:ss"},
                {.campo = "tabla", .titulo = "Tabla", .left = 125, .ancho = 170},
                {.titulo = "Proceso / Estatus", .left = 300, .ancho = 130,
                 .reglas = {{"proceso", "E", "Envio", "Recibo"},
                            {"estatus", "P", "/Procesado", "/No Procesado"}}},
                {.campo = "sucursal_origen", .titulo = "Origen", .left = 435, .ancho = 50},
                {.campo = "sucursal_destino", .titulo = "Destino", .left = 490, .ancho = 50},
                {.campo = "observaciones", .titulo = "Observaciones", .left = 545, .ancho = 350},
                {.campo = "sucursal_opera", .titulo = "Procesa", .left = 900, .ancho = 60},
            },
        .resumen = {.alto = 0, .topFaltantes = 0},
        .alMostrar = AlMostrar,
        .armaSentencia = ArmaSentencia,
        .controles = Controles,
        .campoEncabezado = CampoEncabezado,
        .impresoraDefault = true,
        .encabezadoCadaHoja = true,
        .sinDatosTrasError = false,
    };
    return tabla;
}
