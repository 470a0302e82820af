// The article form's report-filter page and its listings: the article
// range, the base form's filter over the master and the detail filter over
// the stock rows, each value bound; "General" and the scale file are built
// here, the other listings in CvnCatArticuloListados.cpp.
#include "backoffice/articles/CvnCatArticulo.h"
#include "backoffice/articles/CvnCatArticuloReportes.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/reporting/CvnDisenoReporte.h"
#include "core/search/CvnBuscaArticulo.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/data/TypedCell.h"
#include "platform/ui/Dialogs.h"

namespace {

// These strings fill both condition combos of the detail filter and are also the list
// CondicionFiltroDetalle tests an operator against before writing it into the statement. A
// condition added here is therefore offered and accepted at once, and it must be an operator the
// database understands.
const QStringList kCondiciones{"=", "<>", ">", "<", ">=", "<="};

// The position of a name is its button id. SolicitaReporte picks the listing by that number, and
// the click handler treats 3 and 5 apart, so reordering the names means changing those tests too.
const char* const kReportes[] = {"General", "Precios", "Existencias", "Componentes", "Costos",
                                 "Archivo báscula Berkel"};

// Recovers the article code from a box that shows code, two spaces and description: "A100  Camisa"
// gives "A100". A blank box gives an empty string.
QString PrimeraPalabra(const QString& texto) { return texto.trimmed().section(QLatin1Char(' '), 0, 0); }

} // namespace

// Must run after the header is laid out, because it looks up the filter label and the band
// "Encabezado" by name. When the label exists its text is replaced by one naming both filters.
// When it doesn't, a line is added only for a detail filter without a master filter; with neither
// filter the header stays as it was.
void LineaFiltroArticulos(report::Report& r, int lineasEncabezado, bool filtroMaestro,
                          const QString& filtroAdicional, const QString& filtroDetalle)
{
    if (report::Item* linea = r.FindItem(QStringLiteral("lblFiltroAdicional")))
        linea->text = "Filtro adicional: " + filtroAdicional + " " + filtroDetalle;
    else if (!filtroDetalle.isEmpty() && !filtroMaestro) {
        // The band is used without a null test, so the report must already have one with this
        // name.
        report::Band* banda = r.FindBand(QStringLiteral("Encabezado"));
        banda->height = 145;
        report::Item l;
        l.name = QStringLiteral("lblFiltroAdicional");
        l.text = "Filtro adicional:  " + filtroDetalle;
        // The line goes under the header's own lines, 18 units apiece from 62. ReporteGeneral
        // passes 2 lines, so top is 62 + 36 = 98, inside the height of 145 set above.
        l.top = 62 + 18 * lineasEncabezado;
        l.width = r.page.ContentWidth();
        banda->Add(l);
    }
}

// Turns one row of the detail filter into SQL such as "e.existencia >= :detalle1" and binds its
// value to consulta. A column name and an operator can't be bound, so they are checked first; the
// typed value reaches the server only as a parameter. On false, mensaje says why, and neither
// texto nor the parameter has been set.
bool CondicionFiltroDetalle(const data::DataSet& renglon, const QString& alias, const QString& campo,
                            const QString& condicion, const QString& valorTexto, const QString& parametro,
                            data::Query& consulta, QString& texto, QString& mensaje)
{
    // The stock row serves as the list of allowed columns and gives the type by which the typed
    // text is read.
    const data::Field* f = renglon.FindField(campo);
    // only a column of the stock row and one of the six conditions
    if (!f || f->IsCalculated() || !data::IsIdentifier(campo) || !kCondiciones.contains(condicion)) {
        mensaje = "El campo del filtro adicional no es válido: " + campo;
        return false;
    }
    const QString v = valorTexto.trimmed();
    QVariant valor;
    // Starts true because the text branch has nothing to check; the numeric, date and boolean
    // branches set it themselves.
    bool ok = true;
    // a number as typed: '.' the point, ',' only grouping thousands
    const auto numero = [&](int decimales) {
        // Text that can't be read as a number leaves ok false and yields an invalid QVariant,
        // which is not bound because the function returns before SetParam. With 0 decimals the
        // value is bound as a 64-bit integer, otherwise as a double.
        const std::optional<double> n = data::ParseTypedNumber(v, decimales);
        ok = n.has_value();
        return n ? (decimales == 0 ? QVariant(qlonglong(*n)) : QVariant(*n)) : QVariant();
    };
    switch (f->DataType()) {
    case data::FieldType::Integer:
    case data::FieldType::LargeInt: valor = numero(0); break;
    case data::FieldType::Float:
    case data::FieldType::Currency: valor = numero(-1); break;
    case data::FieldType::Date:
    case data::FieldType::DateTime: {
        QString t = v;
        // Dashes and dots become slashes so that one separator is left to parse. "5-3-2024" turns
        // into "5/3/2024", fails the two-digit format and is read by the shorter one as 5 March
        // 2024. The day comes first in both formats.
        t.replace(QLatin1Char('-'), QLatin1Char('/')).replace(QLatin1Char('.'), QLatin1Char('/'));
        QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
        ok = d.isValid();
        // The day is bound as its first moment, so ">=" on a column that carries a time takes in
        // that whole day.
        valor = QDateTime(d, QTime(0, 0));
        break;
    }
    // No text form of a boolean is accepted, so a filter on such a column ends in the message
    // below.
    case data::FieldType::Boolean: ok = false; break;
    // Other types are compared as text, without the outer spaces. An empty value is accepted here
    // and compares with the empty string.
    default: valor = v; break;
    }
    if (!ok) {
        mensaje = "El valor del filtro adicional no corresponde al campo " + campo + ": " + v;
        return false;
    }
    // Two conditions on the same query need different parameter names, or the second value would
    // replace the first; the caller passes detalle1 and detalle2.
    consulta.SetParam(parametro, valor);
    texto = alias + "." + campo + " " + condicion + " :" + parametro;
    return true;
}

// Builds the filter tab around the base form's panel, so that panel, its layout and its filter
// controls must exist beforehand. The two stock column combos receive no items here; while they
// are empty their index is -1, which FiltroDetalleExistencias takes as no condition.
void TfrmCatArticulo::CreaPaginaReporte()
{
    // The cast is unchecked: the panel's layout has to be a QVBoxLayout, since the groups are
    // placed below with insertWidget.
    auto* filtros = static_cast<QVBoxLayout*>(pnlFiltroReporte->layout());
    gbxFiltroReporte->setTitle(QStringLiteral("Filtros adicionales de consulta Articulos Maestro"));

    auto* seleccion = new QGroupBox(QStringLiteral("Seleccion de reporte"));
    seleccion->setObjectName("gbxSeleccionReporte");
    auto* gs = new QVBoxLayout(seleccion);
    rgpReporte = new QButtonGroup(this);
    rgpReporte->setObjectName("rgpReporte");
    // The bound must match the number of names in kReportes, and i becomes the id that checkedId
    // returns later.
    for (int i = 0; i < 6; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(kReportes[i]));
        r->setObjectName(QStringLiteral("rgpReporte%1").arg(i));
        rgpReporte->addButton(r, i);
        gs->addWidget(r);
    }
    rgpReporte->button(0)->setChecked(true);

    auto* rango = new QGroupBox;
    rango->setObjectName("gbxRangoArticulos");
    auto* gr = new QGridLayout(rango);
    cbxRepTodasArticulos = new QCheckBox(QStringLiteral("Todos los artículos"));
    cbxRepTodasArticulos->setObjectName("cbxRepTodasArticulos");
    cbxRepTodasArticulos->setChecked(true);
    edtArtIni = new QLineEdit;
    edtArtIni->setObjectName("edtArtIni");
    edtArtFin = new QLineEdit;
    edtArtFin->setObjectName("edtArtFin");
    auto* lblIni = new QLabel(QStringLiteral("Artículo Inicial:"));
    auto* lblFin = new QLabel(QStringLiteral("Artículo Final:"));
    gr->addWidget(cbxRepTodasArticulos, 0, 0, 1, 2);
    gr->addWidget(lblIni, 1, 0);
    gr->addWidget(edtArtIni, 1, 1);
    gr->addWidget(lblFin, 2, 0);
    gr->addWidget(edtArtFin, 2, 1);
    // Captures by value because the labels are local pointers and the lambda outlives this method
    // inside the connection below.
    const auto habilitaRango = [=, this] {
        const bool rangoLibre = !cbxRepTodasArticulos->isChecked();
        for (QWidget* w : std::initializer_list<QWidget*>{edtArtIni, edtArtFin, lblIni, lblFin})
            w->setEnabled(rangoLibre);
    };
    // Unticking the box proposes the first and last article of the open data as a range, which the
    // user can then narrow.
    connect(cbxRepTodasArticulos, &QCheckBox::toggled, this, [=, this](bool todos) {
        habilitaRango();
        if (!todos)
            LlenaRangoArticulos();
    });
    // The box was ticked before its signal was connected, so the starting state has to be applied
    // by hand.
    habilitaRango();
    // Both range boxes share one search. The box may hold code and description, so only its first
    // word goes to BuscaArticulo, which hands the chosen code back in the same variable.
    for (QLineEdit* e : {edtArtIni, edtArtFin})
        ConsultaF2(e, [this, e] {
            QString codigo = PrimeraPalabra(e->text());
            // The scanner port is closed while the search is open. It is reopened before ok is
            // tested, so a cancelled search gets it back as well.
            CierraPuertoScanner();
            const bool ok = BuscaArticulo(false, codigo);
            AbrePuertoScanner();
            if (!ok)
                return;
            QString descripcion;
            DMCorvanta->DescripcionArticulo(codigo, descripcion);
            // Code first, then two spaces: PrimeraPalabra depends on this order when the query is
            // built.
            e->setText(codigo + "  " + descripcion);
        });

    auto* detalle = new QGroupBox(QStringLiteral("Filtros adicionales de consulta Articulos Detalle"));
    detalle->setObjectName("gbxFiltroDetale");
    auto* gd = new QGridLayout(detalle);
    const auto combo = [](const char* nombre) {
        auto* c = new QComboBox;
        c->setObjectName(nombre);
        return c;
    };
    cbxAplicaFiltroAdicionalDetalle = new QCheckBox(QStringLiteral("Aplicar filtro adicional"));
    cbxAplicaFiltroAdicionalDetalle->setObjectName("cbxAplicaFiltroAdicionalDetalle");
    cmbFiltroExistencia1 = combo("cmbFiltroExistencia1");
    cmbFiltroExistenciaCond1 = combo("cmbFiltroExistenciaCond1");
    cmbFiltroExistenciaCond1->addItems(kCondiciones);
    edtFiltroExistencia1 = new QLineEdit;
    edtFiltroExistencia1->setObjectName("edtFiltroExistencia1");
    cmbFiltroExistenciaOper = combo("cmbFiltroExistenciaOper");
    // The blank first item leaves the second condition off until AND or OR is chosen.
    cmbFiltroExistenciaOper->addItems({"", "AND", "OR"});
    cmbFiltroExistencia2 = combo("cmbFiltroExistencia2");
    cmbFiltroExistenciaCond2 = combo("cmbFiltroExistenciaCond2");
    cmbFiltroExistenciaCond2->addItems(kCondiciones);
    edtFiltroExistencia2 = new QLineEdit;
    edtFiltroExistencia2->setObjectName("edtFiltroExistencia2");
    lblFechaDetalle1 = new QLabel(QStringLiteral("dd/mm/yyyy"));
    lblFechaDetalle1->setObjectName("lblFechaDetalle1");
    lblFechaDetalle2 = new QLabel(QStringLiteral("dd/mm/yyyy"));
    lblFechaDetalle2->setObjectName("lblFechaDetalle2");
    lblFechaDetalle1->hide();
    lblFechaDetalle2->hide();
    gd->addWidget(cbxAplicaFiltroAdicionalDetalle, 0, 0, 1, 4);
    gd->addWidget(cmbFiltroExistencia1, 1, 1);
    gd->addWidget(cmbFiltroExistenciaCond1, 1, 2);
    gd->addWidget(edtFiltroExistencia1, 1, 3);
    gd->addWidget(lblFechaDetalle1, 1, 4);
    gd->addWidget(cmbFiltroExistenciaOper, 2, 0);
    gd->addWidget(cmbFiltroExistencia2, 2, 1);
    gd->addWidget(cmbFiltroExistenciaCond2, 2, 2);
    gd->addWidget(edtFiltroExistencia2, 2, 3);
    gd->addWidget(lblFechaDetalle2, 2, 4);
    // Sets the whole detail group from two inputs: the tick, which counts only while its box is
    // enabled, and the operator. The second condition needs both. Value boxes that go out of use
    // are emptied, so an old value doesn't come back when the filter is switched on again.
    const auto habilitaDetalle = [this] {
        const bool activo = cbxAplicaFiltroAdicionalDetalle->isChecked() && cbxAplicaFiltroAdicionalDetalle->isEnabled();
        for (QWidget* w : std::initializer_list<QWidget*>{cmbFiltroExistencia1, cmbFiltroExistenciaCond1,
                                                          edtFiltroExistencia1, cmbFiltroExistenciaOper})
            w->setEnabled(activo);
        const QString op = cmbFiltroExistenciaOper->currentText();
        const bool segunda = activo && (op == QLatin1String("AND") || op == QLatin1String("OR"));
        for (QWidget* w : std::initializer_list<QWidget*>{cmbFiltroExistencia2, cmbFiltroExistenciaCond2,
                                                          edtFiltroExistencia2})
            w->setEnabled(segunda);
        if (!activo)
            edtFiltroExistencia1->clear();
        if (!segunda)
            edtFiltroExistencia2->clear();
    };
    connect(cbxAplicaFiltroAdicionalDetalle, &QCheckBox::toggled, this, habilitaDetalle);
    connect(cmbFiltroExistenciaOper, &QComboBox::currentIndexChanged, this, habilitaDetalle);
    // Shows the date format hint only when the chosen stock column is a date. A name that
    // qryExistencia doesn't have hides it.
    const auto muestraFecha = [this](QComboBox* campo, QLabel* etiqueta) {
        const data::Field* f = qryExistencia->FindField(campo->currentText());
        etiqueta->setVisible(f && (f->DataType() == data::FieldType::DateTime ||
                                   f->DataType() == data::FieldType::Date));
    };
    connect(cmbFiltroExistencia1, &QComboBox::currentIndexChanged, this,
            [=, this] { muestraFecha(cmbFiltroExistencia1, lblFechaDetalle1); });
    connect(cmbFiltroExistencia2, &QComboBox::currentIndexChanged, this,
            [=, this] { muestraFecha(cmbFiltroExistencia2, lblFechaDetalle2); });
    habilitaDetalle();

    // idClicked answers the user's clicks and not setChecked, so the initial choice of button 0
    // does not run this code.
    connect(rgpReporte, &QButtonGroup::idClicked, this, [=, this](int id) {
        // the kit listing takes no detail filter
        cbxAplicaFiltroAdicionalDetalle->setEnabled(id != 3);
        if (id == 3)
            cbxAplicaFiltroAdicionalDetalle->setChecked(false);
        // Enabling the box emits no toggled signal, and neither does unticking one that was
        // already clear, so the dependent controls are refreshed explicitly.
        habilitaDetalle();
        // Choosing the scale file fills the master filter with usa_bascula and "S" as a visible
        // proposal that the user may still change. It is not taken back when another report is
        // chosen afterwards.
        if (id == 5) {
            cbxAplicaFiltroAdicional->setChecked(true);
            cmbFiltroCampo1->setCurrentIndex(cmbFiltroCampo1->findText(QStringLiteral("usa_bascula")));
            cmbFiltroCondicion1->setCurrentIndex(0);
            edtFiltroValor1->setText(QStringLiteral("S"));
        }
    });

    filtros->insertWidget(0, seleccion);
    filtros->insertWidget(1, rango);
    // The two insertions above push what used to head the panel down to index 2, so index 3 puts
    // the stock filter directly under it.
    filtros->insertWidget(3, detalle);
    // the article's filters stand taller than its frame gives at 1024x768
    // under the menus: the page scrolls them rather than cut them
    tabFiltroReporte->layout()->removeWidget(pnlFiltroReporte);
    auto* desplaza = new QScrollArea;
    desplaza->setObjectName("ScrollFiltroReporte");
    desplaza->setWidgetResizable(true);
    desplaza->setFrameShape(QFrame::NoFrame);
    // Without this the scroll area itself could take the keyboard focus between the fields.
    desplaza->setFocusPolicy(Qt::NoFocus);
    desplaza->setWidget(pnlFiltroReporte);
    tabFiltroReporte->layout()->addWidget(desplaza);
    PageControl->addTab(tabFiltroReporte, QStringLiteral("&Filtros del reporte"));
}

// Takes the range from the first and last rows of the form's data as it stands now. With no open
// data, no rows or either column absent, the boxes keep what they had.
void TfrmCatArticulo::LlenaRangoArticulos()
{
    data::Query* d = Datos();
    if (!d || !d->Active() || d->IsEmpty())
        return;
    const data::Field* codigo = d->FindField(QStringLiteral("cod_articulo"));
    const data::Field* descripcion = d->FindField(QStringLiteral("descripcion_corta"));
    if (!codigo || !descripcion)
        return;
    const auto texto = [&](int fila) {
        return d->RowValue(fila, codigo->Index()).toString() + "  " +
               d->RowValue(fila, descripcion->Index()).toString();
    };
    edtArtIni->setText(texto(0));
    // Rows count from 0, so with 250 records the last one is row 249.
    edtArtFin->setText(texto(d->RecordCount() - 1));
}

// Entry point of the six outputs. With the whole catalogue chosen, the range boxes are refreshed
// first: ReporteGeneral leaves them out of its query then, but still prints them in its header.
void TfrmCatArticulo::SolicitaReporte()
{
    if (cbxRepTodasArticulos->isChecked())
        LlenaRangoArticulos();
    // checkedId gives -1 when no button is checked; qMax turns that into 0, the general report.
    const int elegido = qMax(0, rgpReporte->checkedId());
    if (elegido == 0)
        ReporteGeneral();
    else if (elegido == 1)
        ReportePrecios();
    else if (elegido == 2)
        ReporteExistencias();
    else if (elegido == 3)
        ReporteComponentes();
    else if (elegido == 4)
        ReporteCostos();
    else if (elegido == 5)
        GeneraArchivoBascula();
}

// Gives the detail filter as the user typed it, for the printed header and not for SQL: for
// example "existencia > 0 AND maximo < 10". Its test of the operator must stay the same as the one
// in FiltroDetalleExistencias, or the header would describe another filter than the one applied.
QString TfrmCatArticulo::DescribeFiltroDetalle() const
{
    if (!cbxAplicaFiltroAdicionalDetalle->isChecked())
        return {};
    QString texto = cmbFiltroExistencia1->currentText() + " " + cmbFiltroExistenciaCond1->currentText() + " " +
                    edtFiltroExistencia1->text().trimmed();
    const QString op = cmbFiltroExistenciaOper->currentText();
    if (op == QLatin1String("AND") || op == QLatin1String("OR"))
        texto += " " + op + " " + cmbFiltroExistencia2->currentText() + " " +
                 cmbFiltroExistenciaCond2->currentText() + " " + edtFiltroExistencia2->text().trimmed();
    return texto;
}

// Builds the detail filter as a piece ready to append. sql is the statement so far, read only to
// choose the connector, so the caller must pass it complete up to this point and then add
// condicion itself. Without the tick the result is true with an empty piece. On false the message
// has already been shown and the caller just leaves.
bool TfrmCatArticulo::FiltroDetalleExistencias(const QString& alias, bool sinAtributos, const QString& sql,
                                               data::Query& consulta, QString& condicion)
{
    condicion.clear();
    if (!cbxAplicaFiltroAdicionalDetalle->isChecked())
        return true;
    // Limits the stock to rows without attributes, in addition to whatever the user asked for. The
    // connector is spent here, which is why the user's part below is then joined with a plain AND.
    if (sinAtributos) {
        QString conector;
        ConectorWhere(sql, conector);
        condicion = conector + alias + ".cod_atributo1 = " + data::Quote(QString()) + " AND " + alias +
                    ".cod_atributo2 = " + data::Quote(QString());
    }
    QString partes;
    QString mensaje;
    // With no column chosen the condition is skipped and is not an error.
    if (cmbFiltroExistencia1->currentIndex() >= 0) {
        QString texto;
        if (!CondicionFiltroDetalle(*qryExistencia, alias, cmbFiltroExistencia1->currentText(),
                                    cmbFiltroExistenciaCond1->currentText(), edtFiltroExistencia1->text(),
                                    QStringLiteral("detalle1"), consulta, texto, mensaje)) {
            MuestraMensaje(mensaje);
            return false;
        }
        partes = texto;
    }
    const QString op = cmbFiltroExistenciaOper->currentText();
    // The operator test matches the one that enables the second row of controls, so a blank
    // operator ignores whatever column is selected there.
    if ((op == QLatin1String("AND") || op == QLatin1String("OR")) && cmbFiltroExistencia2->currentIndex() >= 0) {
        QString texto;
        if (!CondicionFiltroDetalle(*qryExistencia, alias, cmbFiltroExistencia2->currentText(),
                                    cmbFiltroExistenciaCond2->currentText(), edtFiltroExistencia2->text(),
                                    QStringLiteral("detalle2"), consulta, texto, mensaje)) {
            MuestraMensaje(mensaje);
            return false;
        }
        // If the first condition was skipped, the second stands alone, without an operator in
        // front of it.
        partes += (partes.isEmpty() ? QString() : " " + op + " ") + texto;
    }
    // The parentheses keep an OR inside the filter. Without them "join AND a OR b" would read as
    // "(join AND a) OR b", and rows meeting b would come in regardless of the join and the article
    // range.
    if (!partes.isEmpty()) {
        if (condicion.isEmpty()) {
            QString conector;
            ConectorWhere(sql, conector);
            condicion = conector + "( " + partes + ")";
        } else {
            condicion += " AND ( " + partes + ")";
        }
    }
    return true;
}

// Builds its statement in steps on the shared report query, then lays out and prints. The order of
// the steps matters, as the connectors depend on the text so far. The stock table is joined only
// with the detail filter ticked; the listing then has a line per matching stock row instead of one
// per article.
void TfrmCatArticulo::ReporteGeneral()
{
    data::Query& q = *DMCorvanta->qryReporte;
    q.Close();
    // qryReporte also serves the scale file, so parameters left from an earlier run are dropped
    // before new ones are bound.
    q.ClearParams();
    const bool detalle = cbxAplicaFiltroAdicionalDetalle->isChecked();
    QString sql = QStringLiteral("SELECT m.*");
    if (detalle)
        sql += QStringLiteral(", e.sucursal, e.existencia, e.cod_atributo1, e.cod_atributo2");
    sql += QStringLiteral(" FROM  articulos_maestro m");
    if (detalle)
        sql += QStringLiteral(", articulos_existencias e WHERE m.cod_articulo = e.cod_articulo");
    if (!cbxRepTodasArticulos->isChecked()) {
        // The statement has a WHERE here only if the stock table was joined, so the connector has
        // to be worked out from the text.
        QString conector;
        ConectorWhere(sql, conector);
        sql += conector + " m.cod_articulo >= :inicial AND   m.cod_articulo <= :final";
        // Both limits are inclusive, and only the code is bound: "A100  Camisa" goes as "A100".
        q.SetParam(QStringLiteral("inicial"), PrimeraPalabra(edtArtIni->text()));
        q.SetParam(QStringLiteral("final"), PrimeraPalabra(edtArtFin->text()));
    }
    QString filtro;
    if (!ArmaFiltroAdicional(QStringLiteral("m"), sql, q, filtro))
        return;
    sql += filtro;
    QString filtroDetalle;
    // Called after the master filter has been appended, because it reads sql to decide how its own
    // piece begins.
    if (!FiltroDetalleExistencias(QStringLiteral("e"), true, sql, q, filtroDetalle))
        return;
    sql += filtroDetalle;
    sql += detalle ? QStringLiteral(" ORDER BY m.cod_articulo, e.sucursal") : QStringLiteral(" ORDER BY m.cod_articulo");
    q.SetSQL(sql);
    if (!q.Open()) {
        MuestraErrorListado(q);
        return;
    }
    if (q.IsEmpty()) {
        MuestraMensaje(QStringLiteral("No existen datos para generar el reporte."));
        q.Close();
        return;
    }

    report::Report r;
    r.title = QStringLiteral("Catálogo de artículos");
    r.page.orientation = report::Orientation::Landscape;
    if (RelojReporte)
        r.SetClock(RelojReporte);
    // The header prints the boxes as they are, description included, while the query took only the
    // codes.
    QStringList lineas{"Código inicial  : " + edtArtIni->text().trimmed(),
                       "Código final    : " + edtArtFin->text().trimmed()};
    EncabezadoReporte(r, r.title, lineas);
    // the base header shows the master filter; this line takes both
    LineaFiltroArticulos(r, int(lineas.size()), cbxAplicaFiltroAdicional->isChecked(), DescribeFiltroAdicional(),
                         DescribeFiltroDetalle());

    // numbers align right, their titles too
    const auto columna = [](const QString& titulo, const QString& campo, double left, double ancho, bool numero,
                            const QString& mascara = {}) {
        return reportes::TColumna{.campo = campo, .titulo = titulo, .left = left, .ancho = ancho, .mascara = mascara,
                                  .alinea = numero ? report::Align::Right : report::Align::Left};
    };
    // The attribute columns are in the result only when the stock table was joined, so their
    // presence decides how the code is shown.
    const bool conAtributos = q.FindField(QStringLiteral("cod_atributo1")) != nullptr;
    reportes::TColumna codigo = columna(QStringLiteral("Código"), {}, 0, 90, false);
    // The code column is computed and not read from a field: with attributes UneLlaveArticulo
    // joins the three parts into one key, otherwise the plain article code is printed. The flag is
    // captured by value, so the lambda doesn't depend on this method's local variable.
    codigo.valor = [conAtributos](const report::DataSource& s) -> QVariant {
        QString llave;
        const QString articulo = s.Value(QStringLiteral("cod_articulo")).toString();
        if (conAtributos)
            DMComun->UneLlaveArticulo(articulo, s.Value(QStringLiteral("cod_atributo1")).toString(),
                                      s.Value(QStringLiteral("cod_atributo2")).toString(), llave);
        else
            llave = articulo;
        return llave;
    };
    reportes::TTablaReporte t;
    t.columnas = {codigo,
                  columna(QStringLiteral("Descripción"), "descripcion_corta", 92, 170, false),
                  columna("O", "pide_observaciones", 264, 12, false),
                  columna("A", "aparta_paga_todo", 278, 12, false),
                  columna("B", "usa_bascula", 292, 12, false),
                  columna("C", "tiene_componentes", 306, 12, false),
                  columna("D", "donde_se_vende", 320, 12, false),
                  columna("I", "inventariable", 334, 12, false),
                  columna("M", "impide_venta_bajo_costo", 348, 12, false),
                  columna("S", "pide_numero_serie", 362, 12, false),
                  columna("Dias", "dias_entrega", 376, 30, true),
                  columna(QStringLiteral("Cobro mínimo"), "cobro_minimo", 408, 70, true, QStringLiteral("###,##0.00")),
                  // without the detail filter there is no stock column, its title stays
                  columna("Udes", q.FindField(QStringLiteral("existencia")) ? QStringLiteral("existencia") : QString(),
                          480, 50, true),
                  columna("Prove", "cod_provedor", 534, 44, false)};
    // The six category columns take their titles from definitions 1 to 6, and a blank one falls
    // back to its number, such as "Categ3". They start at 580 in steps of 46, so the last begins
    // at 810 and ends at 854.
    for (int i = 0; i < 6; ++i) {
        QString titulo;
        DMCorvanta->DescripcionDefinicion(QString::number(i + 1), titulo);
        titulo = titulo.trimmed();
        if (titulo.isEmpty())
            titulo = QStringLiteral("Categ%1").arg(i + 1);
        t.columnas << columna(titulo, QStringLiteral("cod_cate%1").arg(i + 1), 580 + 46 * i, 44, false);
    }
    t.altoColumnas = 20;
    t.altoDetalle = 16;
    // the catalogue listings keep each title on its line
    t.titulosPartidos = false;
    t.resumen.alto = 40;
    double faltantes = 0;
    // The band is held by reference so that the legend added below lands in the report; a copy
    // would receive it in vain. The layout values of t have to be set before this call.
    report::Band& pie = reportes::DisenaColumnas(
        r, t, [](const QString& texto) { return texto; }, [](const QString&) { return true; }, faltantes);
    const char* const leyenda[] = {"O  Observaciones", "A  Aparta paga todo", "B  Báscula", "C  Componentes",
                                   "D  Donde vende", "I  Inventariable", "M  Impide", "S  Pide serie"};
    // Explains the one-letter column titles in two rows of four. Entry 5, for instance, goes to
    // left 150 and top 16.
    for (int i = 0; i < 8; ++i) {
        report::Item l;
        l.text = QString::fromUtf8(leyenda[i]);
        l.left = (i % 4) * 150;
        l.top = (i / 4) * 16;
        l.width = 145;
        pie.Add(l);
    }
    PieFechaHoja(r);
    ImprimeReporte(r, q);
    // Closed only after printing, which is handed the open query.
    q.Close();
}

// The label-scale file: one line per stock row of this branch whose article
// has an alternate code of five characters, written whole or not at all.
void TfrmCatArticulo::GeneraArchivoBascula()
{
    // Uses the same shared query as the general report, hence the close and the clearing of
    // parameters before anything is bound.
    data::Query& q = *DMCorvanta->qryReporte;
    q.Close();
    q.ClearParams();
    QString sql = QStringLiteral("SELECT m.cod_articulo, m.cod_cate1, m.cod_alterno, m.descripcion_corta, "
                                 "m.usa_bascula, ae.precio_venta FROM  articulos_maestro m, articulos_existencias ae"
                                 " WHERE m.cod_articulo=ae.cod_articulo ");
    if (!CondicionesListado(q, sql, QStringLiteral("ae"), true))
        return;
    const data::Kind tipo = static_cast<data::Kind>(TipoBase());
    // Joined with a plain "and" because the base statement already has its WHERE. The length
    // function is written in two ways, and Pick takes the one for the connection's kind of
    // database.
    sql += " and ae.sucursal=" + data::Quote(gSucursal) + " and (" +
           data::dialect::Pick(tipo, QStringLiteral("{ fn LENGTH(m.cod_alterno) }"),
                               QStringLiteral("CHAR_LENGTH(m.cod_alterno)")) +
           " = 5) ORDER BY m.cod_articulo, ae.cod_atributo1, ae.cod_atributo2";
    q.SetSQL(sql);
    // The wait cursor covers only the opening and is restored before the result is tested, so no
    // message appears under it.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool abierta = q.Open();
    QGuiApplication::restoreOverrideCursor();
    if (!abierta) {
        MuestraErrorListado(q);
        return;
    }
    if (q.IsEmpty()) {
        q.Close();
        MuestraMensaje(QStringLiteral("No hay articulos con codigo alterno definido de 5 digitos."));
        return;
    }
    QList<QString> lineas;
    // Lines are gathered in memory first; the file is touched only after the last row has been
    // read and the query closed.
    for (q.First(); !q.Eof(); q.Next()) {
        RenglonBascula r;
        r.categoria = q.FieldByName("cod_cate1").AsString();
        r.codigoAlterno = q.FieldByName("cod_alterno").AsString();
        r.descripcion = q.FieldByName("descripcion_corta").AsString();
        r.usaBascula = q.FieldByName("usa_bascula").AsString();
        r.precio = q.FieldByName("precio_venta").AsFloat();
        lineas << ArchivoBascula(r);
    }
    q.Close();
    // cleanPath removes the double slash left when the export directory already ends in one:
    // "C:/exporta/" gives "C:/exporta/scaleplu.dat".
    const QString archivo = QDir::cleanPath(gDirectorioExporta + QStringLiteral("/scaleplu.dat"));
    QString error;
    // A failed write shows its error and leaves, so the message below appears only for a file that
    // was written.
    if (!EscribeArchivoBascula(archivo, lineas, error)) {
        ui::Message(error, {}, ui::Icon::Error);
        return;
    }
    // The absolute path tells the user where the file is even if the export directory is set as a
    // relative one.
    MuestraMensaje("Se generó archivo " + QFileInfo(archivo).absoluteFilePath());
}
