#include "core/reporting/CvnFrmReporte.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/search/CvnRejillaTiposMovimiento.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsFormas.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "core/reporting/CvnDMReporte.h"

QGroupBox* TfrmRepBase::RangoEdits(const QString& titulo, const QString& textoTodos, QCheckBox*& todos,
                                   QLineEdit*& ini, QLineEdit*& fin, QLabel** lblIni, QLabel** lblFin)
{
    auto* g = new QGroupBox(titulo);
    auto* capa = new QGridLayout(g);
    todos = new QCheckBox(textoTodos);
    todos->setChecked(true);
    ini = new QLineEdit;
    fin = new QLineEdit;
    auto* etiquetaIni = new QLabel("Inicial:");
    auto* etiquetaFin = new QLabel("Final:");
    capa->addWidget(todos, 0, 0, 1, 2);
    capa->addWidget(etiquetaIni, 1, 0);
    capa->addWidget(ini, 1, 1);
    capa->addWidget(etiquetaFin, 2, 0);
    capa->addWidget(fin, 2, 1);
    if (lblIni)
        *lblIni = etiquetaIni;
    if (lblFin)
        *lblFin = etiquetaFin;
    // The pointers are captured by value, because the lambda outlives the reference arguments it
    // takes them from.
    auto habilita = [caja = todos, ini, fin, etiquetaIni, etiquetaFin](bool enfoca) {
        const bool on = !caja->isChecked();
        for (QWidget* w : {static_cast<QWidget*>(ini), static_cast<QWidget*>(fin),
                           static_cast<QWidget*>(etiquetaIni), static_cast<QWidget*>(etiquetaFin)})
            w->setEnabled(on);
        // Focus moves only when the user opens the range; the first call passes false so that
        // building the form does not take the focus.
        if (on && enfoca)
            ini->setFocus();
    };
    // The box was ticked before the connect, so no signal has disabled the edits yet; this call
    // does it.
    habilita(false);
    QObject::connect(todos, &QCheckBox::toggled, g, [habilita] { habilita(true); });
    return g;
}

QGroupBox* TfrmRepBase::GrupoArticulos()
{
    auto* g = RangoEdits(QString::fromUtf8("Artículos"), "Todos", cbxTodosArticulos, edtArtIni, edtArtFin);
    g->setObjectName("grbArticulos");
    cbxTodosArticulos->setObjectName("cbxTodosArticulos");
    edtArtIni->setObjectName("edtArtIni");
    edtArtFin->setObjectName("edtArtFin");
    // F2 in an article edit: the article search from its text
    for (QLineEdit* e : {edtArtIni, edtArtFin})
        e->installEventFilter(this);
    return g;
}

// The hour window stays off until its box is ticked, and off means the whole day, 00:00 to
// 23:59:58.
QGroupBox* TfrmRepBase::GrupoHoras()
{
    auto* g = new QGroupBox("Horas de venta");
    auto* capa = new QGridLayout(g);
    chbPorHora = new QCheckBox("Ventas por hora");
    chbPorHora->setObjectName("chbPorHora");
    DTPHoraIni = new QTimeEdit(QTime(0, 0));
    DTPHoraIni->setObjectName("DTPHoraIni");
    DTPHoraFin = new QTimeEdit(QTime(23, 59, 58));
    DTPHoraFin->setObjectName("DTPHoraFin");
    capa->addWidget(chbPorHora, 0, 0, 1, 2);
    capa->addWidget(new QLabel("Hora Inicial"), 1, 0);
    capa->addWidget(DTPHoraIni, 1, 1);
    capa->addWidget(new QLabel("Hora Final"), 2, 0);
    capa->addWidget(DTPHoraFin, 2, 1);
    auto habilita = [this] {
        const bool on = chbPorHora->isChecked();
        DTPHoraIni->setEnabled(on);
        DTPHoraFin->setEnabled(on);
        // Unticking puts the whole day back, so a window typed earlier does not linger in the
        // disabled edits.
        if (!on) {
            DTPHoraIni->setTime(QTime(0, 0));
            DTPHoraFin->setTime(QTime(23, 59, 58));
        }
    };
    // Only hours and minutes show, so the 58 seconds of the default end do not appear on screen.
    for (QTimeEdit* e : {DTPHoraIni, DTPHoraFin})
        e->setDisplayFormat("HH:mm");
    habilita();
    connect(chbPorHora, &QCheckBox::toggled, this, habilita);
    return g;
}

// The radio ids are the classification levels: 0 is the supplier, 1 to 6 are category levels that
// stay hidden and without text until LlenaClasificaciones finds their definition. Clasificacion
// returns the checked id.
QGroupBox* TfrmRepBase::GrupoClasificacion()
{
    auto* g = new QGroupBox(QString::fromUtf8("Clasificación"));
    auto* capa = new QGridLayout(g);
    rgpClasificacion = new QGroupBox;
    rgpClasificacion->setObjectName("rgpClasificacion");
    auto* radios = new QGridLayout(rgpClasificacion);
    FClasificaciones = new QButtonGroup(this);
    for (int i = 0; i <= 6; ++i) {
        auto* r = new QRadioButton(i == 0 ? QStringLiteral("Proveedor") : QString());
        r->setObjectName("rgpClasificacion" + QString::number(i));
        r->setVisible(i == 0);
        FClasificaciones->addButton(r, i);
        // Four radios to a row: id 3 goes to row 0, column 3, and id 5 to row 1, column 1.
        radios->addWidget(r, i / 4, i % 4);
    }
    QGroupBox* rango = RangoTodos(QString(), "Clasificaciones", cbxTodoClasificacion,
                                  cmbClasificacionIni, cmbClasificacionFin);
    // RangoTodos derives other names from "Clasificaciones", such as cmbClasificacioneIni, so the
    // final ones are set over them here.
    cbxTodoClasificacion->setObjectName("cbxTodoClasificacion");
    cmbClasificacionIni->setObjectName("cmbClasificacionIni");
    cmbClasificacionFin->setObjectName("cmbClasificacionFin");
    // Being editable, the combos also accept a code outside the two that rgpClasificacionClick
    // loads.
    for (QComboBox* c : {cmbClasificacionIni, cmbClasificacionFin})
        c->setEditable(true);
    capa->addWidget(rgpClasificacion, 0, 0);
    capa->addWidget(rango, 1, 0);
    // idClicked also reports a click on the radio already chosen; idToggled also reports a choice
    // made by code, such as setChecked.
    connect(FClasificaciones, &QButtonGroup::idClicked, this, [this] { rgpClasificacionClick(); });
    // A change toggles two radios, the one left and the one taken; only the one switched on
    // reloads the combos.
    connect(FClasificaciones, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            rgpClasificacionClick();
    });
    return g;
}

// Ids 0, 1 and 2 follow the order of both arrays and are what AgruparPor returns, so names, texts
// and ids have to change together.
QGroupBox* TfrmRepBase::GrupoAgruparPor()
{
    rgpAgruparPor = new QGroupBox("Agrupar Por");
    rgpAgruparPor->setObjectName("rgpAgruparPor");
    auto* capa = new QHBoxLayout(rgpAgruparPor);
    FAgrupaciones = new QButtonGroup(this);
    const char* nombres[] = {"rbtNoAgrupar", "rbtDia", "rbtMes"};
    const char* textos[] = {"No agrupar", "Dia", "Mes"};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(textos[i]);
        r->setObjectName(nombres[i]);
        r->setChecked(i == 0);
        FAgrupaciones->addButton(r, i);
        capa->addWidget(r);
    }
    return rgpAgruparPor;
}

// The checked level, or -1 when the report has no classification group or no radio is checked.
int TfrmRepBase::Clasificacion() const
{
    return FClasificaciones ? FClasificaciones->checkedId() : -1;
}

// As in Clasificacion, -1 stands for a missing group or no choice.
int TfrmRepBase::AgruparPor() const
{
    return FAgrupaciones ? FAgrupaciones->checkedId() : -1;
}

// The supplier and the category levels that have a definition; the first
// item chosen.
void TfrmRepBase::LlenaClasificaciones()
{
    if (!FClasificaciones || !DMCorvanta || !DMComun)
        return;
    data::Query& q = *DMCorvanta->qryTemp;
    QString error;
    // All levels are hidden first, so a level whose definition is gone does not stay visible after
    // a reload.
    for (int i = 1; i <= 6; ++i)
        FClasificaciones->button(i)->setVisible(false);
    if (DMComun->AbreConsulta(false, true, q,
                              "SELECT cod_definicion, descripcion FROM categorias_definicion WHERE "
                              "cod_definicion >= " + data::Quote("1") + " AND  cod_definicion <= " +
                                  data::Quote("6") + " ORDER BY cod_definicion ",
                              error)) {
        for (q.First(); !q.Eof(); q.Next()) {
            const int n = q.FieldByName("cod_definicion").AsString().toInt();
            // The bounds are quoted as text, and in a text comparison a code such as 10 falls
            // between 1 and 6. Such a code, or one that is not a number and reads as 0, has no
            // level button and is skipped.
            if (n < 1 || n > 6)
                continue;
            QAbstractButton* b = FClasificaciones->button(n);
            b->setText(q.FieldByName("descripcion").AsString().trimmed());
            b->setVisible(true);
        }
    }
    q.Close();
    // Checking button 0 signals only if it was not checked before, so the direct call below makes
    // sure that the combos are reloaded.
    FClasificaciones->button(0)->setChecked(true);
    rgpClasificacionClick();
}

// The lowest and the highest code of the classification, as code and name.
void TfrmRepBase::rgpClasificacionClick()
{
    if (!cmbClasificacionIni || !DMComun || !DMReporte)
        return;
    // Without a checked radio the level is -1 and the combos keep what they had.
    const int n = Clasificacion();
    if (n < 0 || n > 6)
        return;
    const data::Kind k = TipoBase();
    // Sorts by code, ascending for the lowest and descending for the highest, and reads the first
    // row. Top and Limit both go into the text, one at each place where a dialect may want its row
    // limit.
    auto extremo = [&](bool ultimo) -> QString {
        const QString orden = ultimo ? QStringLiteral(" desc") : QString();
        const QString sql =
            n == 0 ? "select " + data::dialect::Top(k, 1) +
                         "cod_provedor, nombre from provedores_maestro order by cod_provedor" +
                         orden + data::dialect::Limit(k, 1)
                   : "select " + data::dialect::Top(k, 1) +
                         "cod_categoria, descripcion from categorias_maestro where cod_definicion=" +
                         data::Quote(QString::number(n)) + " order by cod_categoria" + orden +
                         data::dialect::Limit(k, 1);
        // The shared temporary query is closed after each look-up, so the second call does not
        // find the rows of the first.
        data::Query& q = *DMReporte->qryTemp;
        QString error, texto;
        // a failing look-up is shown and logged; the combo stays empty
        if (DMComun->AbreConsulta(true, true, q, sql, error) && !q.IsEmpty())
            texto = q.Fields(0).AsString().trimmed() + " " + q.Fields(1).AsString().trimmed();
        q.Close();
        return texto;
    };
    cmbClasificacionIni->clear();
    cmbClasificacionFin->clear();
    // Each combo gets exactly one item; when the look-up gives no row its text is blank, but the
    // count is still 1.
    cmbClasificacionIni->addItem(extremo(false));
    cmbClasificacionFin->addItem(extremo(true));
    cmbClasificacionIni->setCurrentIndex(0);
    cmbClasificacionFin->setCurrentIndex(cmbClasificacionFin->count() - 1);
}

// Loads the parameters in the order of the report's table, then adjusts the check boxes of the
// table. The query of the report itself is lent to the combo loaders, so this must not run while
// its rows are being read.
void TfrmRepBase::LlenaParametros()
{
    if (!DMReporte || !DMComun)
        return;
    using reportes::TParametro;
    data::Query& consulta = *DMReporte->qryReporte;
    const bool matriz = EsMatriz();
    // A box that is already ticked sends no signal when ticked again. Unticking it first forces
    // the toggled handler to run over the freshly filled combos; in a RangoTodos group with 12
    // items that selects indexes 0 and 11.
    auto todos = [](QCheckBox* c) {
        c->setChecked(false);
        c->setChecked(true);
    };
    for (const TParametro p : FTabla.parametros) {
        switch (p) {
        case TParametro::Sucursal: {
            LlenaCombo(consulta, *cmbSucursalIni, "SUC", QString(), false);
            // The table decides whose branch is preselected: the global gSucursal or the one in
            // the general data.
            const QString propia =
                FTabla.sucursalDeLaCaja
                    ? gSucursal
                    : DMComun->DataGenerales->FieldByName("numero_sucursal").AsString();
            const int i = BuscaEnCombo(cmbSucursalIni, propia, 3);
            // A branch that is not in the list leaves the combo where the loading put it.
            if (i >= 0)
                cmbSucursalIni->setCurrentIndex(i);
            // Outside the head office the combo is locked on the branch just selected.
            cmbSucursalIni->setEnabled(matriz);
            break;
        }
        case TParametro::Empleados:
            LlenaCombo(consulta, *cmbEmpleadoIni, "USU", QString(), false);
            LlenaCombo(consulta, *cmbEmpleadoFin, "USU", QString(), false);
            todos(cbxTodosEmpleados);
            break;
        case TParametro::Cajeros:
            // These are the same two combos that Empleados fills, so in a table with both
            // parameters the later one loads over the earlier.
            LlenaCombosUsuarios(consulta, *cmbEmpleadoIni, *cmbEmpleadoFin);
            todos(cbxTodosEmpleados);
            break;
        case TParametro::Funciones:
            LlenaCombo(consulta, *cmbFuncionIni, "FUN", QString(), false);
            LlenaCombo(consulta, *cmbFuncionFin, "FUN", QString(), false);
            todos(cbxTodosFunciones);
            break;
        case TParametro::FormaPago:
            LlenaCombo(consulta, *cmbFormaPago, "PAG", QString(), true);
            // Bandera reads index 0 as no payment filter, so the report starts unfiltered.
            cmbFormaPago->setCurrentIndex(0);
            break;
        case TParametro::Articulos:
            PrimerUltimoArticulo(*edtArtIni, *edtArtFin);
            break;
        case TParametro::Impuestos:
            LlenaCombo(consulta, *cmbImpuestoIni, "IMP", QString(), false);
            LlenaCombo(consulta, *cmbImpuestoFin, "IMP", QString(), false);
            todos(cbxTodosImpuesto);
            break;
        case TParametro::Clasificacion:
            LlenaClasificaciones();
            todos(cbxTodoClasificacion);
            break;
        case TParametro::ProcesarPor:
        case TParametro::ProcesarPorListas:
        case TParametro::Departamentos:
        case TParametro::FiltroExistencia:
        case TParametro::FiltroEstatus:
        case TParametro::Conteo:
            LlenaExistencias(p);
            break;
        // Nothing to load here for these. The switch has no default, so a compiler can warn when a
        // new parameter is not handled.
        case TParametro::Horas:
        case TParametro::AgruparPor:
        case TParametro::Sucursales:
        case TParametro::TiposMovimiento:
            break;
        }
    }
    for (const reportes::TCasilla& c : FTabla.casillas) {
        // The name in the table has to be the object name of a check box already built under this
        // form.
        auto* caja = findChild<QCheckBox*>(c.nombre);
        if (c.soloMatriz) {
            caja->setEnabled(matriz);
            caja->setChecked(matriz);
        }
        // The visibility function is optional and is asked once per load, not followed afterwards.
        if (c.visible)
            caja->setVisible(c.visible());
    }
}

// Opens or locks the branch range after its box. The combos are enabled only if the box is
// unticked and itself enabled; a ticked box selects the first and the last branch.
void TfrmRepBase::HabilitaSucursales()
{
    const bool habilita = !cbxTodosSucursal->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(cmbSucursalIni), static_cast<QWidget*>(cmbSucursalFin),
                       static_cast<QWidget*>(lblSucursalIni), static_cast<QWidget*>(lblSucursalFin)})
        w->setEnabled(habilita && cbxTodosSucursal->isEnabled());
    if (!habilita) {
        if (cmbSucursalIni->count() > 0)
            cmbSucursalIni->setCurrentIndex(0);
        // With an empty list this selects index -1, which is simply no selection.
        cmbSucursalFin->setCurrentIndex(cmbSucursalFin->count() - 1);
    } else if (!FTodosPorTecla) {
        // unticked by its key the box keeps the focus: the next Tab is "Inicial"
        cmbSucursalIni->setFocus();
    }
    // The flag counts for one toggle only, whichever branch was taken above.
    FTodosPorTecla = false;
}

void TfrmRepBase::cbxTodosSucursalClick()
{
    HabilitaSucursales();
}

// Leaving the start combo pushes the end up to it. With start at index 4 and end at index 2, the
// end becomes 4; indexes are compared, so the order of the list is what counts.
void TfrmRepBase::cmbSucursalIniExit()
{
    if (cmbSucursalFin->currentIndex() < cmbSucursalIni->currentIndex())
        cmbSucursalFin->setCurrentIndex(cmbSucursalIni->currentIndex());
}

// The mirror case: leaving the end combo at index 2 with the start at 4 pulls the start down to 2.
void TfrmRepBase::cmbSucursalFinExit()
{
    if (cmbSucursalFin->currentIndex() < cmbSucursalIni->currentIndex())
        cmbSucursalIni->setCurrentIndex(cmbSucursalFin->currentIndex());
}

// A "Todos" range: ticked, both combos disabled on their first and last item.
QGroupBox* TfrmRepBase::RangoTodos(const QString& titulo, const QString& nombre, QCheckBox*& todos,
                 QComboBox*& ini, QComboBox*& fin)
{
    auto* g = new QGroupBox(titulo);
    auto* capa = new QGridLayout(g);
    todos = new QCheckBox("Todos");
    // Object names come from the plural: "Empleados" gives cbxTodosEmpleados and, with the last
    // letter cut, cmbEmpleadoIni and cmbEmpleadoFin.
    todos->setObjectName("cbxTodos" + nombre);
    todos->setChecked(true);
    ini = new QComboBox;
    ini->setObjectName("cmb" + QString(nombre).chopped(1) + "Ini");
    fin = new QComboBox;
    fin->setObjectName("cmb" + QString(nombre).chopped(1) + "Fin");
    capa->addWidget(todos, 0, 0, 1, 2);
    capa->addWidget(new QLabel("Inicial:"), 1, 0);
    capa->addWidget(ini, 1, 1);
    capa->addWidget(new QLabel("Final:"), 2, 0);
    capa->addWidget(fin, 2, 1);
    auto habilita = [todos, ini, fin] {
        const bool on = !todos->isChecked();
        ini->setEnabled(on);
        fin->setEnabled(on);
        if (!on) {
            ini->setCurrentIndex(ini->count() > 0 ? 0 : -1);
            fin->setCurrentIndex(fin->count() - 1);
        }
    };
    QObject::connect(todos, &QCheckBox::toggled, g, habilita);
    // A start moved past the end drags the end along: start 3 with end 1 gives end 3. Changes made
    // by code count too.
    QObject::connect(ini, &QComboBox::currentIndexChanged, g, [ini, fin] {
        if (fin->currentIndex() < ini->currentIndex())
            fin->setCurrentIndex(ini->currentIndex());
    });
    return g;
}

// Registers what F2 looks up for the combo. A second call for the same combo replaces its entry.
void TfrmRepBase::AgregaBusquedaF2(QComboBox* combo, const QString& tabla, const QString& titulo,
                                   int longitud, const QString& definicion)
{
    FBusquedas.insert(combo, TBusquedaF2{tabla, titulo, longitud, definicion});
    combo->installEventFilter(this);
}

void TfrmRepBase::BuscaEnCatalogo(QComboBox* combo)
{
    const auto b = FBusquedas.value(combo);
    QString codigo = CodigoCombo(*combo);
    QString descripcion;
    // Kept so that a code found in the catalogue but absent from the combo can leave the selection
    // as it was.
    const int antes = combo->currentIndex();
    QString titulo = b.titulo;
    // Locating the definition also positions DataDefCategorias on it, which is why its description
    // can be read next as the title.
    if (!b.definicion.isEmpty() && DMComun->LocalizaDefinicionCategoria(b.definicion))
        titulo = DMComun->DataDefCategorias->FieldByName("descripcion").AsString().trimmed();
    if (!BuscaCatalogo(0, b.definicion, QString(), titulo, b.tabla, codigo, descripcion))
        return;
    const int i = BuscaEnCombo(combo, codigo, b.longitud);
    combo->setCurrentIndex(i >= 0 ? i : antes);
}
