// The report window's parameters of the stock reports: "Procesar por" with
// its range (first and last entry, or full lists), the department range,
// the stock and status filters, the count of profile 027, the radio groups
// of a table, the status panels and the stop request.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnUtilsFormas.h"
#include "core/util/CvnUtilsFormatos.h"
#include "core/util/TPString.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "core/reporting/CvnDMReporte.h"
#include "core/reporting/CvnFrmReporte.h"

namespace {

// A focus and F2 watcher of the "Procesar por" combos: entering shows the
// F2 hint, leaving clears it and keeps from <= to.
class VigilaProcesarPor : public QObject {
public:
    // The form is also the QObject parent, so it deletes this watcher and forma_ stays valid for
    // as long as the filter can run.
    VigilaProcesarPor(TfrmRepBase* forma, std::function<void(QComboBox*)> busca)
        : QObject(forma), forma_(forma), busca_(std::move(busca))
    {
    }
    // Handles the focus and F2 events of both combos. Only F2 is consumed; focus events go on to
    // the combo, which still needs them for its own drawing and editing.
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        auto* combo = qobject_cast<QComboBox*>(objeto);
        if (!combo)
            return false;
        const bool f2 = forma_->ProcesarPor() > 0 || forma_->FProcesarPor;
        if (evento->type() == QEvent::FocusIn && f2)
            MuestraAyudaConsulta(*forma_->StBarCat, true);
        else if (evento->type() == QEvent::FocusOut) {
            // The hint is cleared whatever f2 says, so it cannot stay behind in the status bar
            // once focus has left.
            MuestraAyudaConsulta(*forma_->StBarCat, false);
            QComboBox* ini = forma_->cmbClasificacionIni;
            QComboBox* fin = forma_->cmbClasificacionFin;
            // Positions are compared, not codes, so this relies on both combos holding the same
            // list in the same order. The combo just left wins: with the start at 5 and the end at
            // 2, leaving the start moves the end to 5, while leaving the end moves the start to 2.
            if (fin->currentIndex() < ini->currentIndex()) {
                if (combo == ini)
                    fin->setCurrentIndex(ini->currentIndex());
                else
                    ini->setCurrentIndex(fin->currentIndex());
            }
        } else if (evento->type() == QEvent::KeyPress &&
                   static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F2 && f2) {
            busca_(combo);
            // Returning true keeps the key from the combo, so F2 does nothing besides the search.
            return true;
        }
        return false;
    }

private:
    TfrmRepBase* forma_;
    std::function<void(QComboBox*)> busca_;
};

// Entries read as code, space, description, the form BuscaProcesarPor writes, and only the code
// goes into conditions and titles. A null combo gives an empty string.
QString Codigo(const QComboBox* combo)
{
    return combo ? ExtraeCampo(combo->currentText(), " ", 1) : QString();
}

} // namespace

// Builds the widgets of one parameter and stores them in the form's members; it loads no data.
// LlenaExistencias fills them later and dereferences these members, so it must be called with the
// same parameter after this. The widgets have no parent until a layout adopts them, so the caller
// has to place the returned one.
QWidget* TfrmRepBase::GrupoExistencias(reportes::TParametro parametro)
{
    using reportes::TParametro;
    switch (parametro) {
    case TParametro::ProcesarPor:
    // Both variants share the same widgets. They differ in how ProcesarPorClick fills the combos
    // and in how BuscaProcesarPor puts the entry found into them.
    case TParametro::ProcesarPorListas: {
        auto* g = new QGroupBox("Procesar por");
        auto* capa = new QVBoxLayout(g);
        FProcesarPor = new TGrupoRadio;
        FProcesarPor->setObjectName("rgpClasificacion");
        rgpClasificacion = FProcesarPor;
        auto* rango = new QGridLayout;
        cbxTodoClasificacion = new QCheckBox("Todos");
        cbxTodoClasificacion->setObjectName("cbxTodoClasificacion");
        cmbClasificacionIni = new QComboBox;
        cmbClasificacionIni->setObjectName("cmbClasificacionIni");
        cmbClasificacionFin = new QComboBox;
        cmbClasificacionFin->setObjectName("cmbClasificacionFin");
        auto* ini = new QLabel("Inicial:");
        ini->setObjectName("lblClasificacionIni");
        auto* fin = new QLabel("Final:");
        fin->setObjectName("lblClasificacionFin");
        rango->addWidget(cbxTodoClasificacion, 0, 0, 1, 2);
        rango->addWidget(ini, 1, 0);
        rango->addWidget(cmbClasificacionIni, 1, 1);
        rango->addWidget(fin, 2, 0);
        rango->addWidget(cmbClasificacionFin, 2, 1);
        capa->addWidget(FProcesarPor);
        capa->addLayout(rango);
        connect(FProcesarPor, &TGrupoRadio::Click, this, [this](int) { ProcesarPorClick(); });
        connect(cbxTodoClasificacion, &QCheckBox::toggled, this, [this, ini, fin](bool todos) {
            for (QWidget* w : {static_cast<QWidget*>(cmbClasificacionIni),
                               static_cast<QWidget*>(cmbClasificacionFin),
                               static_cast<QWidget*>(ini), static_cast<QWidget*>(fin)})
                w->setEnabled(!todos);
            if (todos) {
                cmbClasificacionIni->setCurrentIndex(cmbClasificacionIni->count() > 0 ? 0 : -1);
                // On an empty combo count() - 1 is -1, which Qt takes as no selection, so this end
                // needs no separate test.
                cmbClasificacionFin->setCurrentIndex(cmbClasificacionFin->count() - 1);
            } else {
                cmbClasificacionIni->setFocus();
            }
        });
        // One watcher serves both combos, since the filter compares the two ends with each other
        // and tells from the event's object which one was left.
        auto* vigila = new VigilaProcesarPor(this, [this](QComboBox* c) { BuscaProcesarPor(c); });
        vigila->setObjectName(QStringLiteral("VigilaProcesarPor"));
        cmbClasificacionIni->installEventFilter(vigila);
        cmbClasificacionFin->installEventFilter(vigila);
        return g;
    }
    case TParametro::Departamentos: {
        QGroupBox* g = RangoTodos("Departamento", "Depto", cbxTodoDepto, cmbDeptoIni, cmbDeptoFin);
        cbxTodoDepto->setObjectName("cbxTodoDepto");
        cmbDeptoIni->setObjectName("cmbDeptoIni");
        cmbDeptoFin->setObjectName("cmbDeptoFin");
        // Departments are category 1: the "1" here is the same definition number that
        // LlenaExistencias loads as "CATEG1" and that BuscaProcesarPor would pass for the first
        // category.
        AgregaBusquedaF2(cmbDeptoIni, "categorias_maestro", "Departamento", 7, QStringLiteral("1"));
        AgregaBusquedaF2(cmbDeptoFin, "categorias_maestro", "Departamento", 7, QStringLiteral("1"));
        return g;
    }
    case TParametro::FiltroExistencia: {
        auto* g = new QGroupBox("Filtro de existencia");
        auto* capa = new QVBoxLayout(g);
        cmbFiltroExistencia = new QComboBox;
        cmbFiltroExistencia->setObjectName("cmbFiltroExistencia");
        cmbFiltroExistencia->addItems({"<   0", "<= 0", ">   0", ">= 0", "<> 0", "=  0", "Todos"});
        // Index 4 is "<> 0", so by default articles with zero stock are left out.
        cmbFiltroExistencia->setCurrentIndex(4);
        capa->addWidget(cmbFiltroExistencia);
        return g;
    }
    case TParametro::FiltroEstatus: {
        auto* g = new QGroupBox(QString::fromUtf8("Considerar Artículos"));
        auto* capa = new QVBoxLayout(g);
        cmbFiltroEstatus = new QComboBox;
        cmbFiltroEstatus->setObjectName("cmbFiltroEstatus");
        // CondicionEstatus decides by position, so the order must stay as it is. Qt selects the
        // first item added to an empty combo, which makes "Activos" the default.
        cmbFiltroEstatus->addItems({"Activos", "No Activos", "Todos"});
        capa->addWidget(cmbFiltroEstatus);
        return g;
    }
    case TParametro::Conteo: {
        auto* w = new QWidget;
        auto* capa = new QHBoxLayout(w);
        lblConteo = new QLabel("Ajustar contra conteo del dia:");
        lblConteo->setObjectName("lblConteo");
        cmbConteo = new QComboBox;
        cmbConteo->setObjectName("cmbConteo");
        capa->addWidget(lblConteo);
        capa->addWidget(cmbConteo);
        return w;
    }
    default:
        // An empty widget instead of null lets the caller place the result without a test.
        return new QWidget;
    }
}

// Adapts the window to the report's table: a single date hides the end date, and each option entry
// becomes a group box of radio buttons. The chosen button is read back by name through Opcion.
void TfrmRepBase::AgregaOpciones()
{
    if (FTabla.fechaUnica) {
        dtpFechaFin->hide();
        if (auto* l = findChild<QLabel*>("lblFechaFin"))
            l->hide();
    }
    for (const reportes::TOpciones& o : FTabla.opciones) {
        auto* g = new QGroupBox(o.titulo);
        g->setObjectName(o.nombre);
        auto* capa = new QHBoxLayout(g);
        auto* grupo = new QButtonGroup(g);
        for (int i = 0; i < o.items.size(); ++i) {
            auto* r = new QRadioButton(o.items[i]);
            r->setObjectName(o.nombre + QString::number(i));
            r->setChecked(i == o.elegido);
            // The button id is the item's position, so Opcion returns an index into o.items. If
            // o.elegido matches no position, nothing is checked and Opcion gives -1.
            grupo->addButton(r, i);
            capa->addWidget(r);
        }
        // The map only refers to the group; the group box owns it as its QObject parent.
        FOpciones.insert(o.nombre, grupo);
        // Inserting at count() - 1 keeps the layout's last item last, and the groups appear in
        // table order.
        LayoutParametros->insertWidget(LayoutParametros->count() - 1, g);
    }
}

void TfrmRepBase::LlenaExistencias(reportes::TParametro parametro)
{
    using reportes::TParametro;
    data::Query& consulta = *DMReporte->qryReporte;
    switch (parametro) {
    case TParametro::ProcesarPor:
    case TParametro::ProcesarPorListas:
        // The options must exist before the click handler runs, because it reads the selected
        // index to choose the list. Calling it directly loads the range without waiting for the
        // user to click.
        LlenaOpcionesRango(*FProcesarPor);
        ProcesarPorClick();
        break;
    case TParametro::Departamentos:
        LlenaCombo(consulta, *cmbDeptoIni, "CATEG1", QString(), false);
        LlenaCombo(consulta, *cmbDeptoFin, "CATEG1", QString(), false);
        // setChecked emits toggled only on a real change. Unticking first guarantees that the
        // final tick emits it, even if the box was already ticked, so whatever is connected sees
        // the newly filled combos.
        cbxTodoDepto->setChecked(false);
        cbxTodoDepto->setChecked(true);
        break;
    case TParametro::Conteo: {
        const bool visible = DMComun->EsPerfil027();
        lblConteo->setVisible(visible);
        cmbConteo->setVisible(visible);
        cmbConteo->clear();
        // The blank first entry stands for no count chosen and stays selected after loading.
        // Without the profile, or if the query fails, it is the only entry.
        cmbConteo->addItem(" ");
        if (!visible)
            break;
        QString error;
        data::Query& q = *DMReporte->qryTemp;
        if (DMComun->AbreConsulta(true, true, q,
                                  "select * from conteos_maestro where estatus=" + data::Quote("T"),
                                  error))
            for (q.First(); !q.Eof(); q.Next())
                cmbConteo->addItem(q.FieldByName("fecha").AsDateTime().toString("dd/MM/yyyy hh:mm:ss"));
        q.Close();
        break;
    }
    default:
        break;
    }
}

// A click on "Procesar por": the range of the kind chosen, "Todos" ticked.
void TfrmRepBase::ProcesarPorClick()
{
    if (!FProcesarPor)
        return;
    // The index decides the kind everywhere in these methods: 0 is articles, 1 suppliers, and from
    // 2 on category n - 1. Index 3, for example, means category 2.
    const int n = FProcesarPor->ItemIndex();
    {
        // The signal is blocked because the toggled handler would act on the previous kind's
        // entries; the lines at the end set the range and lock the combos once the new list is in.
        const QSignalBlocker bloqueo(cbxTodoClasificacion);
        cbxTodoClasificacion->setChecked(true);
    }
    if (Usa(reportes::TParametro::ProcesarPor)) {
        LlenaCombosRango(*cbxTodoClasificacion, *FProcesarPor, *cmbClasificacionIni,
                         *cmbClasificacionFin);
    } else {
        // full lists; articles take their range from the article edits
        cmbClasificacionIni->clear();
        cmbClasificacionFin->clear();
        cbxTodoClasificacion->setEnabled(n > 0);
        if (n > 0) {
            // For example, n = 1 loads "PROVE" and n = 3 loads "CATEG2".
            const QString palabra = n == 1 ? QStringLiteral("PROVE") : "CATEG" + QString::number(n - 1);
            LlenaCombo(*DMReporte->qryReporte, *cmbClasificacionIni, palabra, QString(), false);
            LlenaCombo(*DMReporte->qryReporte, *cmbClasificacionFin, palabra, QString(), false);
        }
    }
    cmbClasificacionIni->setCurrentIndex(cmbClasificacionIni->count() > 0 ? 0 : -1);
    cmbClasificacionFin->setCurrentIndex(cmbClasificacionFin->count() - 1);
    cmbClasificacionIni->setEnabled(false);
    cmbClasificacionFin->setEnabled(false);
}

// F2: articles through the article search, suppliers and categories
// through the catalogue search from the code typed.
void TfrmRepBase::BuscaProcesarPor(QComboBox* combo)
{
    const int n = ProcesarPor();
    const bool listas = Usa(reportes::TParametro::ProcesarPorListas);
    // The code goes in as the starting point of the search and comes back as the one found, so it
    // is read again after the call.
    QString codigo = Codigo(combo), descripcion;
    if (n == 0) {
        if (listas)
            return;
        QString elegido;
        SeleccionaArticulo(combo->currentText(), elegido);
        if (!elegido.isEmpty())
            combo->setEditText(elegido);
        return;
    }
    bool hallado = false;
    if (n == 1) {
        hallado = BuscaCatalogo(0, QString(), QString(), "Proveedores", "provedores_maestro", codigo,
                                descripcion);
    } else {
        // The category number is the option index less one: n = 2 searches definition "1".
        const QString definicion = QString::number(n - 1);
        QString titulo = FProcesarPor->ItemSeleccionado();
        hallado = BuscaCatalogo(0, definicion, QString(), titulo, "categorias_maestro", codigo,
                                descripcion);
    }
    if (!hallado)
        return;
    // With full lists the entry found is selected by position, which keeps the index comparison in
    // the event filter meaningful; a code not in the list changes nothing. Otherwise the text is
    // written as code, space, description, so that Codigo can take the code out again.
    if (listas) {
        const int i = BuscaEnCombo(combo, codigo, n == 1 ? 6 : 7);
        if (i >= 0)
            combo->setCurrentIndex(i);
    } else {
        combo->setEditText(codigo + " " + descripcion);
    }
}

// Returns -1 both when the report has no "Procesar por" group and when no option is selected, so
// callers test for a negative value before using it.
int TfrmRepBase::ProcesarPor() const
{
    return FProcesarPor ? FProcesarPor->ItemIndex() : -1;
}

// Returns a fragment starting with AND, to be appended to an existing WHERE, or an empty string
// when nothing restricts the range. The alias applies to articles only; suppliers and categories
// always use "am", so the query must have a table under that alias.
QString TfrmRepBase::CondicionProcesarPor(const QString& alias) const
{
    const int n = ProcesarPor();
    if (n < 0)
        return {};
    if (n == 0) {
        // with the article edits the range is theirs
        if (edtArtIni) {
            if (cbxTodosArticulos->isChecked())
                return {};
            // The article code column is named differently in the table aliased "md" than in the
            // others.
            const QString columna = alias == QLatin1String("md") ? QStringLiteral(".codigo_articulo")
                                                                 : QStringLiteral(".cod_articulo");
            return " AND  " + alias + columna + " >= " + data::Quote(CodigoArticulo(*edtArtIni)) +
                   " AND  " + alias + columna + " <= " + data::Quote(CodigoArticulo(*edtArtFin));
        }
        if (cbxTodoClasificacion->isChecked())
            return {};
        const QString columna = alias == QLatin1String("md") ? QStringLiteral(".codigo_articulo")
                                                             : QStringLiteral(".cod_articulo");
        return " AND  " + alias + columna + " >= " + data::Quote(Codigo(cmbClasificacionIni)) +
               " AND  " + alias + columna + " <= " + data::Quote(Codigo(cmbClasificacionFin));
    }
    if (cbxTodoClasificacion->isChecked())
        return {};
    // With n = 3 and the codes 10 to 20, the condition compares am.cod_cate2 with 10 and 20, both
    // ends included.
    const QString columna = n == 1 ? QStringLiteral("am.cod_provedor")
                                   : "am.cod_cate" + QString::number(n - 1);
    return " AND  " + columna + " >= " + data::Quote(Codigo(cmbClasificacionIni)) + " AND  " +
           columna + " <= " + data::Quote(Codigo(cmbClasificacionFin));
}

// The range in words for the report, following the branches of CondicionProcesarPor; change both
// together. Suppliers 12 to 40 give "Proveedor:  12 al 40".
QString TfrmRepBase::TextoProcesarPor() const
{
    const int n = ProcesarPor();
    if (n < 0)
        return {};
    if (n == 0) {
        const bool todos = edtArtIni ? cbxTodosArticulos->isChecked() : cbxTodoClasificacion->isChecked();
        if (todos)
            return QString::fromUtf8("Artículos:  Todos");
        const QString ini = edtArtIni ? CodigoArticulo(*edtArtIni) : Codigo(cmbClasificacionIni);
        const QString fin = edtArtIni ? CodigoArticulo(*edtArtFin) : Codigo(cmbClasificacionFin);
        return QString::fromUtf8("Artículos:  ") + ini + " al " + fin;
    }
    const QString nombre = n == 1 ? QStringLiteral("Proveedor") : FProcesarPor->ItemSeleccionado();
    if (cbxTodoClasificacion->isChecked())
        return n == 1 ? QStringLiteral("Proveedor:   Todos") : nombre + ": Todos";
    return nombre + (n == 1 ? ":  " : ": ") + Codigo(cmbClasificacionIni) + " al " +
           Codigo(cmbClasificacionFin);
}

QString TfrmRepBase::CondicionEstatus() const
{
    if (!cmbFiltroEstatus)
        return {};
    switch (cmbFiltroEstatus->currentIndex()) {
    case 0:
        return " AND am.activo=" + data::Quote("S");
    case 1:
        return " AND am.activo=" + data::Quote("N");
    default:
        return {};
    }
}

// Returns only operator and zero, such as "<> 0"; the caller has to put the column or expression
// before it, and must leave the whole condition out when the result is empty.
QString TfrmRepBase::FiltroExistencia() const
{
    if (!cmbFiltroExistencia || cmbFiltroExistencia->currentText() == QLatin1String("Todos"))
        return {};
    // one of the fixed items, never typed text
    return cmbFiltroExistencia->currentText();
}

// An unknown name yields a null group from the map, so it gives -1, the same value checkedId
// returns when no button is checked.
int TfrmRepBase::Opcion(const QString& nombre) const
{
    const QButtonGroup* g = FOpciones.value(nombre);
    return g ? g->checkedId() : -1;
}

// Shows progress text in one status bar panel while a report is running on the GUI thread.
void TfrmRepBase::Avance(int panel, const QString& texto)
{
    const QList<QLabel*> paneles = StBarCat->findChildren<QLabel*>(QRegularExpression("^StBarCatPanel"));
    // The full name is compared because the pattern matches only the prefix; panel 1 must not also
    // write to a panel 10.
    for (QLabel* l : paneles)
        if (l->objectName() == "StBarCatPanel" + QString::number(panel))
            l->setText(texto);
    // Lets the window repaint and deliver pending clicks during a long loop, which is how a stop
    // request can get through. Any other slot may run here too, so callers must expect the form's
    // state to have changed on return.
    QApplication::processEvents();
}
