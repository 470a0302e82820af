// The catalogue base form's list report: the additional filter (field from
// the dataset's columns, one of six operators, the value converted to the
// field's type and bound), the header band and the preview.
#include "backoffice/base/ObjCatalogo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <cmath>

#include "core/printing/CvnPiezasListado.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/reporting/CvnDisenoReporte.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/report/Output.h"
#include "platform/ui/Dialogs.h"
#include "platform/data/TypedCell.h"

namespace {
// The operator goes into the SQL as text, since only values can be bound, so CondicionFiltro takes
// nothing that is not in this list. An operator added to the combo boxes has to be added here too,
// or the filter is refused.
const QStringList kCondiciones{"=", "<>", ">", "<", ">=", "<="};
}

// Brings the filter controls in line with the check box and the connector. It works from the top
// down: clearing the connector in the first loop makes the second condition switch off further on,
// so unticking the box empties both conditions in one call.
void TFrmCatalogo::HabilitaFiltrosReporte()
{
    const bool activo = cbxAplicaFiltroAdicional->isChecked();
    for (QComboBox* c : {cmbFiltroCampo1, cmbFiltroCondicion1, cmbFiltroOperador2}) {
        c->setEnabled(activo);
        if (!activo)
            c->setCurrentIndex(-1);
    }
    // Switching the filter on preselects the first column and the first operator, so the first
    // condition is never left half chosen. With no columns in the list the index stays at -1, and
    // ArmaFiltroAdicional then leaves that condition out.
    if (activo && cmbFiltroCampo1->currentIndex() < 0)
        cmbFiltroCampo1->setCurrentIndex(cmbFiltroCampo1->count() > 0 ? 0 : -1);
    if (activo && cmbFiltroCondicion1->currentIndex() < 0)
        cmbFiltroCondicion1->setCurrentIndex(0);
    edtFiltroValor1->setEnabled(activo);
    if (!activo)
        edtFiltroValor1->clear();
    // the second condition only with a connector
    const QString op = cmbFiltroOperador2->currentText();
    // Read after the first loop, which may just have cleared the connector. The second field is
    // not preselected as the first one is: until the user picks it, ArmaFiltroAdicional skips the
    // second condition.
    const bool segunda = activo && (op == QLatin1String("AND") || op == QLatin1String("OR"));
    cmbFiltroCampo2->setEnabled(segunda);
    cmbFiltroCondicion2->setEnabled(segunda);
    edtFiltroValor2->setEnabled(segunda);
    if (!segunda) {
        cmbFiltroCampo2->setCurrentIndex(-1);
        edtFiltroValor2->clear();
    } else if (cmbFiltroCondicion2->currentIndex() < 0) {
        cmbFiltroCondicion2->setCurrentIndex(0);
    }
    for (QLabel* l : gbxFiltroReporte->findChildren<QLabel*>())
        if (!l->objectName().startsWith(QLatin1String("lblFiltroFormatoFecha")))
            l->setEnabled(activo);
}

// Turns row n of the filter (1, or else the second) into a condition such as " c.saldo > :filtro1"
// for alias c, and binds its value in consulta. On false the user has already been told why, so
// callers just stop; texto is set only on success.
bool TFrmCatalogo::CondicionFiltro(int n, const QString& alias, data::Query& consulta, QString& texto)
{
    QComboBox* campoBox = n == 1 ? cmbFiltroCampo1 : cmbFiltroCampo2;
    QComboBox* condicionBox = n == 1 ? cmbFiltroCondicion1 : cmbFiltroCondicion2;
    const QString valorTexto = (n == 1 ? edtFiltroValor1 : edtFiltroValor2)->text().trimmed();
    const QString campo = campoBox->currentText();
    const QString condicion = condicionBox->currentText();
    // FindField gives the column's type, which decides how the typed text is converted below. The
    // name is also checked as an identifier because it is joined into the SQL.
    const data::Field* f = datos_ ? datos_->FindField(campo) : nullptr;
    // only a column of the catalogue and one of the six operators
    if (!f || f->IsCalculated() || !data::IsIdentifier(campo) || !kCondiciones.contains(condicion)) {
        ui::Message("El campo del filtro adicional no es válido: " + campo);
        return false;
    }
    QVariant valor;
    bool ok = true;
    // The text becomes a value of the column's own type, so the server compares numbers and dates
    // as such and not as text. After a failed conversion valor holds a mere filler, which the
    // check on ok keeps from being bound.
    switch (f->DataType()) {
    case data::FieldType::Integer:
    // This n is the parsed number and hides the parameter n; the braces end it before the
    // parameter's name is built from the row number.
    case data::FieldType::LargeInt: {
        // typed: a comma only groups thousands
        const std::optional<double> n = data::ParseTypedNumber(valorTexto, 0);
        ok = n.has_value();
        valor = qlonglong(n.value_or(0));
        break;
    }
    case data::FieldType::Float:
    case data::FieldType::Currency: {
        const std::optional<double> n = data::ParseTypedNumber(valorTexto, -1);
        ok = n.has_value();
        valor = n.value_or(0);
        break;
    }
    case data::FieldType::Date:
    case data::FieldType::DateTime: {
        // Day comes before month, with or without leading zeros: 5/3/2024 is 5 March. The value
        // bound is that day's midnight, so >= takes in the whole day.
        QDate d = QDate::fromString(valorTexto, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            d = QDate::fromString(valorTexto, QStringLiteral("d/M/yyyy"));
        ok = d.isValid();
        valor = QDateTime(d, QTime(0, 0));
        break;
    }
    // A Boolean column cannot be filtered on: whatever was typed, the user gets the message about
    // the value.
    case data::FieldType::Boolean:
        ok = false;
        break;
    default:
        valor = valorTexto;
        break;
    }
    if (!ok) {
        ui::Message("El valor del filtro adicional no corresponde al campo " + campo + ": " +
                    valorTexto);
        return false;
    }
    // Each row has its own parameter name, filtro1 or filtro2, so both conditions can compare the
    // same column with different values in one query.
    const QString parametro = QStringLiteral("filtro%1").arg(n);
    consulta.SetParam(parametro, valor);
    texto = " " + alias + "." + campo + " " + condicion + " :" + parametro;
    return true;
}

// Builds the filter to be appended to sql, and leaves condicion empty when there is none. True
// therefore means the report may go on, with or without a filter; false means a condition was
// refused and the user told.
bool TFrmCatalogo::ArmaFiltroAdicional(const QString& alias, const QString& sql,
                                       data::Query& consulta, QString& condicion)
{
    condicion.clear();
    if (!cbxAplicaFiltroAdicional->isChecked())
        return true;
    QString conector;
    // The connector is worked out from the SQL as it stands, so the range condition must already
    // be in sql when this is called.
    ConectorWhere(sql, conector);
    // The parentheses keep an OR inside the filter. Without them, range AND a OR b would also
    // return rows outside the range that meet b.
    QString texto = conector + "(";
    if (cmbFiltroCampo1->currentIndex() >= 0) {
        QString parte;
        if (!CondicionFiltro(1, alias, consulta, parte))
            return false;
        texto += parte;
    }
    const QString op = cmbFiltroOperador2->currentText();
    if ((op == QLatin1String("AND") || op == QLatin1String("OR")) &&
        cmbFiltroCampo2->currentIndex() >= 0) {
        QString parte;
        if (!CondicionFiltro(2, alias, consulta, parte))
            return false;
        texto += " " + op + parte;
    }
    condicion = texto + ")";
    // No field chosen leaves just the connector and "()", which would not be valid SQL, so the
    // filter is dropped.
    if (condicion.endsWith(QLatin1String("()")))
        condicion.clear();
    return true;
}

// Reads the controls and not the query, so the heading matches the rows only if nothing changes in
// the filter between opening the data and building the header.
QString TFrmCatalogo::DescribeFiltroAdicional() const
{
    if (!cbxAplicaFiltroAdicional->isChecked())
        return {};
    QString texto = cmbFiltroCampo1->currentText() + " " + cmbFiltroCondicion1->currentText() +
                    " " + edtFiltroValor1->text().trimmed();
    if (!cmbFiltroOperador2->currentText().isEmpty())
        texto += " " + cmbFiltroOperador2->currentText() + " " + cmbFiltroCampo2->currentText() +
                 " " + cmbFiltroCondicion2->currentText() + " " + edtFiltroValor2->text().trimmed();
    return texto;
}

void TFrmCatalogo::EncabezadoReporte(report::Report& reporte, const QString& titulo,
                                     const QStringList& lineas)
{
    const bool filtro = cbxAplicaFiltroAdicional->isChecked();
    const double ancho = reporte.page.ContentWidth();
    // The filter line takes 18 more units, the same step as the other lines. The height does not
    // grow with lineas: from 62, three lines sit at 62, 80 and 98, and the filter line at 116.
    report::Band& banda = reporte.AddBand(report::BandKind::PageHeader, filtro ? 145 : 127,
                                          QStringLiteral("Encabezado"));
    report::Item empresa;
    empresa.name = QStringLiteral("lblEmpresa");
    empresa.text = gNombreEmpresa;
    empresa.left = 110;
    empresa.width = ancho - 220;
    empresa.align = report::Align::Center;
    empresa.font.bold = true;
    empresa.font.pointSize = 12;
    banda.Add(empresa);
    LogoEmpresa(banda, 100, 60);
    report::Item t;
    t.name = QStringLiteral("lblTitulo");
    t.text = titulo;
    t.top = 22;
    t.left = 110;
    t.width = ancho - 220;
    t.align = report::Align::Center;
    t.font.bold = true;
    banda.Add(t);
    report::Item fecha;
    fecha.kind = report::ItemKind::SystemData;
    fecha.system = report::SystemData::DateTime;
    fecha.text = QStringLiteral("Fecha: ");
    fecha.left = ancho - 200;
    fecha.width = 200;
    fecha.align = report::Align::Right;
    banda.Add(fecha);
    double y = 62;
    for (const QString& linea : lineas) {
        report::Item l;
        l.text = linea;
        l.top = y;
        l.width = ancho;
        banda.Add(l);
        y += 18;
    }
    if (filtro) {
        report::Item l;
        l.name = QStringLiteral("lblFiltroAdicional");
        l.text = "Filtro adicional: " + DescribeFiltroAdicional();
        l.top = y;
        l.width = ancho;
        banda.Add(l);
    }
}

// Keeps the address of rango, which must therefore outlive the use of the filter page. The list is
// not read here but whenever that page comes to the front, so it shows records added in the
// meantime.
void TFrmCatalogo::RangoReporte(Rango& rango, const QString& todos, const QString& inicial,
                                const QString& final, const QString& prefijo, const QString& select)
{
    rango = CreaRango(todos, inicial, final, prefijo);
    rangoReporte_ = &rango;
    selectRango_ = select;
    PageControl->addTab(tabFiltroReporte, QStringLiteral("&Filtros del reporte"));
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        if (PageControl->currentWidget() == tabFiltroReporte)
            LlenaRangoReporte();
    });
}

void TFrmCatalogo::LlenaRangoReporte()
{
    if (rangoReporte_)
        LlenaRango(*rangoReporte_, *DMCorvanta->qryTemp, selectRango_);
}

// The query must return at least two columns: the first is the value of each entry and, with the
// second, its label, as in "12  Centro". If it cannot be opened the range is filled with an empty
// list.
void TFrmCatalogo::LlenaRango(Rango& rango, data::Query& consulta, const QString& sql)
{
    QList<QPair<QString, QVariant>> items;
    consulta.SetSQL(sql);
    if (consulta.Open())
        for (consulta.First(); !consulta.Eof(); consulta.Next())
            items << qMakePair(consulta.Fields(0).AsString() + "  " + consulta.Fields(1).AsString(),
                               QVariant(consulta.Fields(0).AsString()));
    consulta.Close();
    LlenaRango(rango, items);
}

// The whole path of a plain list: open the rows, build header and columns, run, preview. The data
// is opened first, so an error, a refused filter or an empty result ends it before any layout is
// made.
void TFrmCatalogo::ReporteDelRango(const Rango& rango, const QString& alias, const QString& titulo,
                                   const QStringList& lineas, const QList<ColumnaReporte>& columnas)
{
    data::Query& q = *DMCorvanta->qryReporte;
    if (!AbreDatosDelRango(q, rango, alias))
        return;
    report::Report r;
    r.title = titulo;
    EncabezadoReporte(r, r.title, lineas);
    AgregaColumnasReporte(r, columnas);
    ImprimeReporte(r, q);
    q.Close();
}

// The range runs over the first key field only, which also orders the rows. The alias is written
// after the table only when it differs from the table's name, and the filter uses it to qualify
// its columns.
bool TFrmCatalogo::AbreDatosDelRango(data::Query& consulta, const Rango& rango, const QString& alias)
{
    const QString llave = CamposLlave.value(0);
    return AbreDatosReporte(consulta, "SELECT * FROM  " + Tabla + (alias == Tabla ? QString() : " " + alias),
                            " WHERE " + llave + " >= :inicial AND   " + llave + " <= :final", rango, alias,
                            " ORDER BY " + llave);
}

bool TFrmCatalogo::AbreDatosReporte(data::Query& consulta, const QString& select,
                                    const QString& condicionRango, const Rango& rango,
                                    const QString& alias, const QString& orden)
{
    // The query is shared between reports, so values left from an earlier run, such as a second
    // filter condition no longer in use, are removed before new ones are bound.
    consulta.Close();
    consulta.ClearParams();
    QString sql = select;
    if (!rango.Todos()) {
        sql += condicionRango;
        consulta.SetParam(QStringLiteral("inicial"), rango.Inicial());
        consulta.SetParam(QStringLiteral("final"), rango.Final());
    }
    QString filtro;
    // CondicionFiltro has already shown its message, so nothing more is said here.
    if (!ArmaFiltroAdicional(alias, sql, consulta, filtro))
        return false;
    // The order matters: range, filter, then ORDER BY. The parameters were set before this text,
    // so the query has to keep them when its SQL changes.
    consulta.SetSQL(sql + filtro + orden);
    if (!consulta.Open()) {
        ui::Message(consulta.LastError(), {}, ui::Icon::Error);
        return false;
    }
    if (consulta.IsEmpty()) {
        MuestraMensaje(QStringLiteral("No existen datos para generar el reporte."));
        return false;
    }
    return true;
}

void TFrmCatalogo::ImprimeReporte(report::Report& reporte, data::Query& filas)
{
    report::DataSetSource fuente(filas);
    // The run turns the rows into a document held by the form, and the preview works from that
    // document.
    UltimoReporte = std::make_shared<report::Document>(reporte.Run(fuente));
    const QString impresora = ImpresoraCatalogos.isEmpty() ? ImpresoraCatalogosCaja() : ImpresoraCatalogos;
    report::Preview(*UltimoReporte, impresora, this);
}

// The printer set for this till, or an empty text when there is no connection, the query fails or
// the till has no row.
QString ImpresoraCatalogosCaja()
{
    if (!DMComun || !DMComun->Conexion0())
        return {};
    data::Query caja(DMComun->Conexion0());
    caja.SetSQL(QStringLiteral("select impresora_catalogos from cajas where numero = :caja"));
    caja.SetParam(QStringLiteral("caja"), int(gCaja));
    return caja.Open() && !caja.IsEmpty() ? caja.Fields(0).AsString().trimmed() : QString();
}

void TFrmCatalogo::sMnImprimirClick()
{
    if (!Estado.isEmpty())
        return;
    // Dropped before the request, so a report that is refused or finds no rows does not leave the
    // previous one as the last.
    UltimoReporte.reset();
    SolicitaReporte();
}

report::Band& AgregaColumnasReporte(report::Report& r, const QList<ColumnaReporte>& columnas,
                                    double altoTitulos, double altoDetalle, double topTitulos)
{
    reportes::TTablaReporte t;
    for (const ColumnaReporte& c : columnas)
        t.columnas << reportes::TColumna{.campo = c.campo, .titulo = c.titulo, .left = c.left, .ancho = c.width,
                                         .mascara = c.mascara,
                                         .alinea = c.numero ? report::Align::Right : report::Align::Left,
                                         .valor = c.expresion, .top = c.top};
    t.altoColumnas = altoTitulos;
    t.altoDetalle = altoDetalle;
    t.titulosPartidos = false;
    t.titulosVacios = true;
    t.topTitulos = topTitulos;
    // Titles pass through unchanged and every column is accepted: the two functions given here
    // neither translate nor filter.
    return reportes::DisenaTitulosYFilas(
        r, t, [](const QString& texto) { return texto; }, [](const QString&) { return true; });
}

void AgregaLeyendaReporte(report::Report& r, const QStringList& leyenda)
{
    // four entries a line
    const int lineas = int(leyenda.size() + 3) / 4;
    report::Band& pie = r.AddBand(report::BandKind::PageFooter, 12.0 * lineas + 4, "Leyenda");
    for (int i = 0; i < leyenda.size(); ++i) {
        report::Item l;
        l.text = leyenda[i];
        l.left = (i % 4) * 180.0;
        l.top = (i / 4) * 12.0;
        l.width = 178;
        l.height = 12;
        l.font.pointSize = 7;
        pie.Add(l);
    }
}
