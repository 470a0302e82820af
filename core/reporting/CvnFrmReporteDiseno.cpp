/*
 * Turns a report table into a finished document and, when asked, its preview. ImprimeReporte works
 * over the rows of qryMOvimientos: it gathers the days without data, lays the heading, has
 * DisenaReporte add the columns, groups and summary, and then runs the report into Documento. The
 * column layout is built from closures: each column yields an expression read once per row, and
 * the per-row changes of mask, colour, size or visibility are chained in the band's beforePrint.
 * Later steps find earlier ones by name, so the band names "columnas", "qrdetail", "pieGrupoN" and
 * "resumen" and the prefixes of the sum items have to stay in step.
 */
#include "core/reporting/CvnFrmReporte.h"
#include "core/reporting/CvnDisenoReporte.h"

#include <algorithm>
#include <functional>
#include <vector>

#include <QDateEdit>
#include <QStackedWidget>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaSucursales.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/CvnUtilsNumeros.h"
#include "core/util/TPString.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/report/Metrics.h"
#include "platform/report/Output.h"
#include "core/reporting/CvnDMReporte.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/reporting/CvnPiezasReporte.h"

// The type of the value decides first and the mask second: a null prints nothing, dates and
// numbers take the mask, and whatever else is printed as its own text with the mask ignored.
QString FormateaValorReporte(const QVariant& valor, const QString& mascara)
{
    if (valor.isNull() || !valor.isValid())
        return {};
    const QMetaType::Type tipo = QMetaType::Type(valor.typeId());
    if (tipo == QMetaType::QDateTime || tipo == QMetaType::QDate) {
        // A plain date is given midnight, so a mask with hours prints zeros instead of failing on
        // a missing time.
        const QDateTime fh = tipo == QMetaType::QDate ? QDateTime(valor.toDate(), QTime(0, 0))
                                                      : valor.toDateTime();
        return FormateaFechaHora(mascara.isEmpty() ? QStringLiteral("dd/mm/yyyy") : mascara, fh);
    }
    const bool numero = tipo == QMetaType::Double || tipo == QMetaType::Int ||
                        tipo == QMetaType::LongLong || tipo == QMetaType::UInt ||
                        tipo == QMetaType::ULongLong || tipo == QMetaType::Float;
    // the system's own masks, read when the report runs
    if (numero && mascara == QLatin1String("[cantidad]"))
        return reportes::CantidadReporte(valor.toDouble());
    if (numero && mascara == QLatin1String("[importe]"))
        return FormateaNumero(gFormatoImporte, valor.toDouble());
    // Reached only by masks other than the two bracketed names, which must be tested before this
    // line or they would be taken as literal number masks.
    if (numero && !mascara.isEmpty())
        return FormateaNumero(mascara, valor.toDouble());
    // Fifteen significant digits hide the binary remainder of a double: 0.1 + 0.2 prints 0.3 and
    // not 0.30000000000000004.
    if (numero && (tipo == QMetaType::Double || tipo == QMetaType::Float))
        return QString::number(valor.toDouble(), 'g', 15);
    return valor.toString();
}

namespace reportes {

// Copies the template character by character and replaces each {name} with what valor returns for
// it. The text put in is not scanned again, so braces inside a value stay as they are; an opening
// brace without a closing one is copied as plain text.
QString Rellena(const QString& plantilla, const std::function<QString(const QString&)>& valor)
{
    QString r;
    for (qsizetype i = 0; i < plantilla.size(); ++i) {
        const qsizetype fin = plantilla.indexOf(QLatin1Char('}'), i);
        if (plantilla[i] == QLatin1Char('{') && fin > i) {
            r += valor(plantilla.mid(i + 1, fin - i - 1));
            // Leaves i on the closing brace; the loop's own increment then steps past it.
            i = fin;
        } else {
            r += plantilla[i];
        }
    }
    return r;
}

// Fills a template from the current row. "{campo}" prints the value's plain text, while
// "{campo:mascara}" goes through FormateaValorReporte.
QString TextoDeFila(const QString& plantilla, const report::DataSource& fila)
{
    return Rellena(plantilla, [&fila](const QString& campo) {
        // Only the first colon separates, so a mask may hold colons itself: "{hora:hh:nn}" reads
        // the field hora with the mask "hh:nn".
        const qsizetype dosPuntos = campo.indexOf(QLatin1Char(':'));
        if (dosPuntos < 0)
            return fila.Value(campo).toString();
        QVariant valor = fila.Value(campo.left(dosPuntos));
        // Some rows carry their dates as text. One such as "05/03/2024" becomes a real date here
        // so that the mask can act on it; text that is no valid date stays text, and the formatter
        // then ignores the mask.
        if (valor.typeId() == QMetaType::QString) {
            const QDate dia = QDate::fromString(valor.toString().trimmed(), QStringLiteral("dd/MM/yyyy"));
            if (dia.isValid())
                valor = dia;
        }
        return FormateaValorReporte(valor, campo.mid(dosPuntos + 1));
    });
}

namespace {

// Gives the name of a code, or an empty text when the code is empty, the catalogue is Ninguno or
// the data module for users does not exist. An empty code returns before any lookup is made.
QString NombreEnCatalogo(TCatalogo catalogo, const QString& codigo)
{
    QString nombre;
    if (codigo.isEmpty())
        return nombre;
    switch (catalogo) {
    case TCatalogo::Sucursal:
        NombreSucursal(codigo, nombre);
        break;
    case TCatalogo::Usuario:
        if (DMCorvanta)
            DMCorvanta->NombreUsuario(codigo, nombre);
        break;
    case TCatalogo::Impuesto:
        DescripcionImpuesto(codigo, nombre);
        break;
    case TCatalogo::Ninguno:
        break;
    }
    return nombre;
}

// One piece of a column's text. A rule without a field is fixed text; otherwise the row's code, or
// its catalogue name with comparaNombre, is compared with igual to choose between si and sino, and
// the {codigo} and {nombre} marks of the chosen text are filled.
QString TextoRegla(const TRegla& r, const report::DataSource& d)
{
    if (r.campo.isEmpty())
        return r.si;
    const QString codigo = d.Value(r.campo).toString();
    if (r.catalogo == TCatalogo::Ninguno)
        return QString(codigo == r.igual ? r.si : r.sino).replace(QLatin1String("{codigo}"), codigo);
    // the name is read only when the piece needs it (one query a row)
    std::optional<QString> nombre;
    // Keeps the name after the first lookup, so a rule that both compares and prints it asks the
    // catalogue once.
    auto elNombre = [&]() -> const QString& {
        if (!nombre)
            nombre = NombreEnCatalogo(r.catalogo, codigo);
        return *nombre;
    };
    QString texto = (r.comparaNombre ? elNombre() : codigo) == r.igual ? r.si : r.sino;
    // The code goes in before the name, so a name that happened to contain "{codigo}" would be
    // printed untouched.
    texto.replace(QLatin1String("{codigo}"), codigo);
    if (texto.contains(QLatin1String("{nombre}")))
        texto.replace(QLatin1String("{nombre}"), elNombre());
    return texto;
}

// The column's value before it turns to text (what its sums read).
report::Expression ValorNumerico(const TColumna& c)
{
    // The sources of a value are tried in a fixed order and the first one set wins; a column that
    // sets two of them uses only the earlier. Each closure below captures its own copy of what it
    // needs, so it does not depend on the column object when the report runs.
    if (c.valor)
        return c.valor;
    if (!c.llaveArticulo.isEmpty())
        return [campo = c.llaveArticulo](const report::DataSource& d) {
            return QVariant(LlaveArticuloFila(d, campo));
        };
    // The texts of the rules are joined in their order, with nothing put between them.
    if (!c.reglas.isEmpty())
        return [reglas = c.reglas](const report::DataSource& d) {
            QString texto;
            for (const TRegla& r : reglas)
                texto += TextoRegla(r, d);
            return QVariant(texto);
        };
    // A zero or negative value becomes an empty QVariant, which the formatter prints as a blank
    // cell rather than a 0.
    if (!c.positivo.isEmpty())
        return [campo = c.positivo](const report::DataSource& d) {
            const QVariant v = d.Value(campo);
            return v.toLongLong() > 0 ? v : QVariant();
        };
    if (!c.plantilla.isEmpty())
        return [plantilla = c.plantilla](const report::DataSource& d) {
            return QVariant(TextoDeFila(plantilla, d));
        };
    // The first entry whose field is above zero gives the text and the rest are not looked at, so
    // the order of the list is its priority. When none is above zero the cell is empty.
    if (!c.siPositivo.isEmpty())
        return [textos = c.siPositivo](const report::DataSource& d) {
            for (const TSiPositivo& s : textos)
                if (d.Value(s.campo).toLongLong() > 0)
                    return QVariant(TextoDeFila(s.texto, d));
            return QVariant(QString());
        };
    // A date moved forward by the row's own number of days, as 10 March with 30 days giving 9
    // April. Rows whose code is listed in sin have no such date and print blank.
    if (!c.masDias.fecha.isEmpty())
        return [m = c.masDias](const report::DataSource& d) {
            if (!m.codigo.isEmpty() && m.sin.contains(d.Value(m.codigo).toString()))
                return QVariant();
            return QVariant(d.Value(m.fecha).toDateTime().addDays(d.Value(m.dias).toInt()));
        };
    // The alternate field replaces the normal one when it is not blank and its condition holds.
    // The condition is asked for each row while the report runs, not when the layout is built;
    // without a condition a filled alternate is enough.
    if (!c.alterno.alterno.isEmpty())
        return [a = c.alterno](const report::DataSource& d) {
            const QString alterno = d.Value(a.alterno).toString().trimmed();
            if ((!a.si || a.si()) && !alterno.isEmpty())
                return QVariant(alterno);
            return d.Value(a.campo);
        };
    // An empty expression tells the callers to print the column's plain field. They test for it
    // before assigning, so a column without a computed value must keep returning it.
    if (c.formula.isEmpty())
        return {};
    return [formula = c.formula, desdeCero = c.formulaDesdeCero](const report::DataSource& d) {
        // the first term alone, then each added in order: the same double a
        // hand-written a + b - c gives (a lone negated zero stays -0)
        double suma = 0;
        // Starting from zero, the first term is also added or subtracted: "-x" with x = 0 gives 0
        // - 0 = 0, where taking the term alone gives -0. For {"a", "-b"} with a = 5 and b = 2 both
        // ways give 3.
        bool primero = !desdeCero;
        for (const QString& termino : formula) {
            const bool resta = termino.startsWith(QLatin1Char('-'));
            const double v = d.Value(resta ? termino.mid(1) : termino).toDouble();
            if (primero)
                suma = resta ? -v : v;
            else
                suma = resta ? suma - v : suma + v;
            primero = false;
        }
        return QVariant(suma);
    };
}

} // namespace

// What the column prints, as opposed to ValorNumerico, which its sums read. With textoCon the
// computed value is formatted here into text, and that is why the sums must not use this
// expression.
report::Expression ValorColumna(const TColumna& c)
{
    report::Expression valor = ValorNumerico(c);
    if (!valor || c.textoCon.isEmpty())
        return valor;
    return [valor, mascara = c.textoCon](const report::DataSource& d) {
        return QVariant(FormateaValorReporte(valor(d), mascara));
    };
}

namespace {

// The columns whose masks follow their value: the row's field, or the sum
// of that name in a footer (prefijo "Suma_", "Grupo0_" ...).
// formatos: sums whose masks are the configured whole or quantity format.
report::BeforePrint MascarasCantidad(const QStringList& campos, const QString& prefijo,
                                     const QStringList& formatos = {})
{
    // Runs just before the band prints, when the value or the sum is known. A row has no prefix
    // and reads the field; a footer reads the sum whose name is prefix plus field, such as
    // "Grupo0_cantidad". A field without an item in this band is skipped, since not every column
    // is summed in every footer.
    return [campos, prefijo, formatos](report::PrintContext& c) {
        for (const QString& campo : campos)
            if (report::Item* i = c.Item(prefijo + campo))
                i->mask = MascaraCantidad(prefijo.isEmpty() ? c.Value(campo).toDouble()
                                                            : c.SumValue(prefijo + campo));
        // Here the data module writes the mask into the item through the reference it is given;
        // without the module the item keeps the mask it had.
        for (const QString& campo : formatos)
            if (report::Item* i = c.Item(prefijo + campo); i && DMComun)
                DMComun->MascaraCantidad(i->mask, c.SumValue(prefijo + campo));
    };
}

} // namespace

namespace {

// The engine's size unless the table names one (the back office's listings print smaller).
report::Item Letra(const TTablaReporte& t, report::Item i)
{
    // Zero means that the table sets no size, and the item keeps the one it came with.
    if (t.puntos > 0)
        i.font.pointSize = t.puntos;
    if (t.altoTexto > 0)
        i.height = t.altoTexto;
    return i;
}

// The columns without a flag and those whose flag holds, in the table's order. The result points
// into t.columnas, so the table has to outlive it and its columns must not be changed meanwhile.
// Titles, rows and summary all choose through here and so agree on what is shown.
QList<const TColumna*> ColumnasVisibles(const TTablaReporte& t, const std::function<bool(const QString&)>& bandera)
{
    QList<const TColumna*> columnas;
    for (const TColumna& c : t.columnas)
        if (c.visibleSi.isEmpty() || bandera(c.visibleSi))
            columnas << &c;
    return columnas;
}

// A summed column: its item is named nombre + its field.
report::Item Suma(const TTablaReporte& t, const TColumna& c, const QString& nombre, const QString& mascara)
{
    // MascarasCantidad looks the item up by this same prefix and field, so both have to build the
    // name alike.
    report::Item i = Letra(t, TfrmRepBase::Suma(nombre + c.campo, c.campo, c.left, c.ancho, mascara));
    // a sum adds the number, also under a column that prints its value as text
    if (report::Expression valor = ValorNumerico(c))
        i.expression = std::move(valor);
    return i;
}

// The columns whose row and sums take their mask from their value, and those
// whose sums take the configured whole or quantity format.
struct MascarasPorValor {
    QStringList cantidades, formatos;
    bool Hay() const { return !cantidades.isEmpty() || !formatos.isEmpty(); }
};

// A column's title fits its width: it takes more lines only at its blanks
// (when the table lets it), never splitting a word, and its letter gets
// smaller until every word fits, in no more lines than the words split
// anywhere would take.
void AjustaTitulo(report::Item& i, bool enLineas)
{
    const QStringList palabras = i.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // With no words or no width there is nothing to fit, and the shrinking would have no size to
    // reach.
    if (palabras.isEmpty() || i.width <= 0)
        return;
    const auto lineas = [&i](const report::Font& letra) { return report::WrapLines(i.text, letra, i.width).size(); };
    const bool partible = enLineas && palabras.size() > 1;
    // The allowed number of lines is measured with the starting letter, before any shrinking. A
    // title of several words that wraps into two lines at full size may keep two; a single word,
    // or a title not let to wrap, must fit in one.
    const qsizetype maximo = partible ? std::max<qsizetype>(1, lineas(i.font)) : 1;
    // A letter fits only if both hold: no word is wider than the column, and the wrapped text
    // stays within the allowed lines. Checking the lines alone would accept a word cut in two.
    const auto cabe = [&](const report::Font& letra) {
        for (const QString& p : palabras)
            if (!report::Fits(p, letra, i.width))
                return false;
        return lineas(letra) <= maximo;
    };
    i.font = report::ShrinkToFit(i.font, cabe);
    if (partible)
        i.kind = report::ItemKind::Memo;
}

// A quantity column needs a field, because its items are found by that name; a computed column
// without one is left out. The formatos list is used only for footers, as the rows pass just the
// cantidades.
MascarasPorValor MascarasDe(const QList<const TColumna*>& columnas)
{
    MascarasPorValor m;
    for (const TColumna* c : columnas) {
        if (c->mascaraCantidad && !c->campo.isEmpty())
            m.cantidades << c->campo;
        if (c->sumaConFormatos)
            m.formatos << c->campo;
    }
    return m;
}

} // namespace

// Adds the bands from top to bottom: column titles, group headers, the rows and the group footers;
// the summary is left to DisenaColumnas. The titles band is returned after more bands were added,
// so the code relies on references given by AddBand staying valid.
report::Band& DisenaTitulosYFilas(report::Report& reporte, const TTablaReporte& t,
                                  const std::function<QString(const QString&)>& textos,
                                  const std::function<bool(const QString&)>& bandera)
{
    using report::Align;
    using report::BandKind;
    const auto letra = [&t](report::Item i) { return Letra(t, i); };
    const QList<const TColumna*> columnas = ColumnasVisibles(t, bandera);

    report::Band& titulos = reporte.AddBand(BandKind::ColumnHeader, t.altoColumnas, "columnas");
    // a title shrunk to fit its column stands on the line of the others
    titulos.sharedBaseline = true;
    for (const TTituloSuperior& superior : t.titulosSuperiores)
        titulos.Add(letra(TfrmRepBase::Etiqueta("", superior.texto, superior.left, superior.ancho,
                                                Align::Center, true)));
    // The upper titles take 18 units when there are some. With them and a topTitulos of 2, a
    // column with top 0 has its title at 20; without them, at 2.
    const double arriba = (t.titulosSuperiores.isEmpty() ? 0 : 18) + t.topTitulos;
    for (const TColumna* c : columnas) {
        // An untitled column gets no item unless the table asks for empty ones too.
        if (c->titulo.isEmpty() && !t.titulosVacios)
            continue;
        report::Item i = letra(TfrmRepBase::Etiqueta("", textos(c->titulo), c->left,
                                                     c->anchoTitulo > 0 ? c->anchoTitulo : c->ancho,
                                                     c->alineaTitulo.value_or(c->alinea), true));
        i.top = arriba + c->top;
        if (c->altoTitulo > 0) {
            i.kind = report::ItemKind::Memo;
            i.height = c->altoTitulo;
        }
        // Comes after the text, width and letter are set, since the fitting measures them, and
        // before the item goes into the band.
        AjustaTitulo(i, c->altoTitulo > 0 || t.titulosPartidos);
        titulos.Add(i);
    }

    // At most two groups are laid out and further ones in the table are ignored. DisenaReporte
    // applies the same limit when it adds the labelled sums.
    const int grupos = int(std::min<qsizetype>(t.grupos.size(), 2));
    for (int n = 0; n < grupos; ++n) {
        const TGrupo& g = t.grupos[n];
        // A computed key goes before the field name when the group has both.
        if (g.llave)
            reporte.SetGroup(n, g.llave);
        else
            reporte.SetGroup(n, g.campo);
        report::Band& encabezado =
            reporte.AddBand(BandKind::GroupHeader, g.alto, "grupo" + QString::number(n), n);
        if (!g.texto.isEmpty()) {
            // The item has no field; its text comes from the expression set below, which fills the
            // group's template from the current row.
            report::Item texto = letra(TfrmRepBase::Campo("", 0, g.anchoTexto));
            texto.name = "TituloGrupo" + QString::number(n);
            texto.font.bold = g.negrita;
            texto.clip = true;   // a long name stops before what its line prints beside it
            texto.expression = [plantilla = g.texto](const report::DataSource& fila) {
                return QVariant(TextoDeFila(plantilla, fila));
            };
            encabezado.Add(texto);
        }
        for (const TCampoGrupo& campo : g.encabezado) {
            report::Item i =
                letra(TfrmRepBase::Campo(campo.campo, campo.left, campo.ancho, campo.mascara, campo.alinea));
            i.font.bold = g.negrita;
            i.clip = true;
            encabezado.Add(i);
        }
    }

    report::Band& detalle = reporte.AddBand(BandKind::Detail, t.altoDetalle, "qrdetail");
    // a code or a name printed smaller than its row (by its own size or to
    // fit its column) stands on the row's line, not raised above it
    detalle.sharedBaseline = true;
    // what each row decides for itself (its items found by their place in the band)
    std::vector<report::BeforePrint> porFila;
    for (const TColumna* c : columnas) {
        report::Expression valor = ValorColumna(*c);
        // A column with neither field nor computed value has only a title, so it adds nothing to
        // the rows.
        if (c->campo.isEmpty() && !valor)
            continue;
        report::Item i = letra(TfrmRepBase::Campo(c->campo, c->left, c->ancho, c->mascara, c->alinea));
        if (valor)
            i.expression = std::move(valor);
        i.top = c->top;
        i.clip = true;   // a long text stops at its column, before the next one
        // The place the item will take once it is added below. The steps use this index and not
        // the name, since computed columns may have no field and therefore no name; nothing may be
        // inserted into the band before it.
        const std::size_t n = detalle.items.size();
        // Bold blue above zero, bold red below, plain black at zero. Both weight and colour are
        // set on every row, so the look depends on that row alone.
        if (c->colorSigno)
            porFila.push_back([n](report::PrintContext& p) {
                report::Item& i = p.band.items[n];
                const double v = i.expression ? i.expression(*p.source).toDouble()
                                              : p.Value(i.field).toDouble();
                i.font.bold = v != 0;
                i.color = v > 0 ? QColor(Qt::blue) : v < 0 ? QColor(Qt::red) : QColor(Qt::black);
            });
        // Picks the letter by the length of the text, replacing the table's own size. With
        // largoMaximo 20, a text of 20 characters takes puntosCorto and one of 21 takes
        // puntosLargo.
        if (c->largoMaximo > 0)
            porFila.push_back([n, largo = c->largoMaximo, largos = c->puntosLargo,
                               cortos = c->puntosCorto](report::PrintContext& p) {
                report::Item& i = p.band.items[n];
                const QString texto = i.expression ? i.expression(*p.source).toString()
                                                   : p.Value(i.field).toString();
                i.font.pointSize = texto.size() > largo ? largos : cortos;
            });
        detalle.Add(i);
    }
    const MascarasPorValor mascaras = MascarasDe(columnas);
    if (!mascaras.cantidades.isEmpty())
        porFila.push_back(MascarasCantidad(mascaras.cantidades, QString()));
    // The flag is read once, while the layout is built; the field is read for each row, and a null
    // counts as zero and hides the row as well.
    if (!t.ocultaCero.campo.isEmpty() && bandera(t.ocultaCero.si))
        porFila.push_back([campo = t.ocultaCero.campo](report::PrintContext& p) {
            if (p.Value(campo).toDouble() == 0)
                p.SetPrintBand(false);
        });
    // The band has a single hook, so the steps are gathered into one that runs them in the order
    // they were added.
    if (!porFila.empty())
        detalle.beforePrint = [porFila](report::PrintContext& p) {
            for (const report::BeforePrint& paso : porFila)
                paso(p);
        };

    // One visible column with a group sum is enough to give every laid-out group a footer, even a
    // group without footer text. A group with neither gets no band at all.
    const bool sumasGrupo = std::any_of(columnas.begin(), columnas.end(), [](const auto* c) {
        return c->sumaGrupo.has_value();
    });
    for (int n = 0; n < grupos; ++n) {
        const TGrupo& g = t.grupos[n];
        if (g.pie.isEmpty() && !sumasGrupo)
            continue;
        report::Band& pie =
            reporte.AddBand(BandKind::GroupFooter, g.altoPie, "pieGrupo" + QString::number(n), n);
        if (!g.pie.isEmpty()) {
            report::Item texto = letra(TfrmRepBase::Campo("", 0, g.anchoPie));
            texto.name = "TotalGrupo" + QString::number(n);
            texto.clip = true;
            texto.expression = [plantilla = g.pie](const report::DataSource& fila) {
                return QVariant(TextoDeFila(plantilla, fila));
            };
            pie.Add(texto);
        }
        // With two groups the same column is summed in both footers, and the group number in the
        // prefix keeps the items apart: "Grupo0_importe" and "Grupo1_importe".
        for (const TColumna* c : columnas)
            if (c->sumaGrupo)
                pie.Add(Suma(t, *c, "Grupo" + QString::number(n) + "_", *c->sumaGrupo));
        if (mascaras.Hay())
            pie.beforePrint = MascarasCantidad(mascaras.cantidades, "Grupo" + QString::number(n) + "_",
                                               mascaras.formatos);
    }
    return titulos;
}

// The whole column layout of a table, ending in the summary band, which it returns so that the
// caller can add to it. In faltantes it leaves the height at which the list of days without data
// may start.
report::Band& DisenaColumnas(report::Report& reporte, const TTablaReporte& t,
                             const std::function<QString(const QString&)>& textos,
                             const std::function<bool(const QString&)>& bandera, double& faltantes)
{
    // Has to run first, so that the summary is added after the rows and the group footers.
    DisenaTitulosYFilas(reporte, t, textos, bandera);

    const TResumen& r = t.resumen;
    report::Band& resumen = reporte.AddBand(report::BandKind::Summary, r.alto, "resumen");
    if (!r.texto.isEmpty())
        resumen.Add(Letra(t, TfrmRepBase::Etiqueta("", r.texto, r.left, r.ancho, report::Align::Left, true)));
    const QList<const TColumna*> columnas = ColumnasVisibles(t, bandera);
    for (const TColumna* c : columnas)
        if (c->sumaTotal)
            resumen.Add(Suma(t, *c, "Suma_", *c->sumaTotal));
    if (const MascarasPorValor mascaras = MascarasDe(columnas); mascaras.Hay())
        resumen.beforePrint = MascarasCantidad(mascaras.cantidades, QStringLiteral("Suma_"), mascaras.formatos);
    faltantes = r.topFaltantes;
    // The legend lines are 16 units apart from 8 down, and they set the band's height in place of
    // the table's. Three lines stand at 8, 24 and 40, the height becomes 56 and the missing days
    // start at 60.
    if (!r.leyenda.isEmpty()) {
        double top = 8;
        for (const QString& linea : r.leyenda) {
            report::Item i = Letra(t, TfrmRepBase::Etiqueta("", linea, 0, 200));
            i.top = top;
            resumen.Add(i);
            top += 16;
        }
        resumen.height = top;
        faltantes = top + 4;
    }
    return resumen;
}

} // namespace reportes

// Expects qryMOvimientos to be open on the report's rows, as both the missing days and the run
// read it. desdeDonde is the statement's FROM and WHERE, used to look for the missing days over
// the same conditions.
void TfrmRepBase::ImprimeReporte(const QString& desdeDonde, bool conVistaPrevia)
{
    // Emptied even when this layout asks for no missing days; otherwise the list of the previous
    // run would be printed.
    FFaltantes.clear();
    const reportes::TFaltantes& f = Diseno().faltantes;
    if (!f.columna.isEmpty() && DMComun && DMReporte) {
        // A failing statement leaves the list empty without a message, but
        // goes to the daily log with its text. It runs once: over a month of
        // sales it reads as much as the report's own, so where the report's
        // rows are every row it would read they give the days instead.
        // one branch: that branch at both ends
        const QString ini = CodigoCombo(*cmbSucursalIni);
        const QString fin = Usa(reportes::TParametro::Sucursales) ? CodigoCombo(*cmbSucursalFin) : ini;
        // With deLasFilas the rows already open are asked first, and the separate statement runs
        // only if that returns false. Without it the statement is run directly.
        if (!f.deLasFilas ||
            !ListaFechasFaltantes(*qryMOvimientos, reportes::CampoDeColumna(f.columna),
                                  reportes::CampoDeColumna(f.sucursal),
                                  ini, fin, FFaltantes, dtpFechaIni->date(), dtpFechaFin->date()))
            ListaFechasFaltantes(data::Fragment(SentenciaFaltantes(desdeDonde)), ini, fin, FFaltantes,
                                 dtpFechaIni->date(), dtpFechaFin->date(), true);
    }
    report::Report reporte;
    const reportes::TTablaReporte& t = Diseno();
    reporte.title = Textos(t.titulo);
    reporte.page.orientation = t.orientacion;
    reporte.SetFormatter(FormateaValorReporte);
    reporte.SetClock(&AhoraReloj);

    // title: company, logo, report name, heading lines, "Obtenido en:"
    const double ancho = reporte.page.ContentWidth();
    // The height is given as 0 and set once the heading lines have been placed, since their number
    // depends on the table.
    report::Band& titulo = reporte.AddBand(
        t.encabezadoCadaHoja ? report::BandKind::PageHeader : report::BandKind::Title, 0,
        "qrpageheader");
    double top = 0;
    report::Item empresa = Etiqueta("QRLblEmpresa", gNombreEmpresa, 0, ancho,
                                    report::Align::Center, true);
    empresa.font.pointSize = 12;
    empresa.height = 20;
    titulo.Add(empresa);
    // The logo stands at the left and does not move top: its 48 units cover exactly the company
    // line (22) and the report's name (26).
    if (!gImagenLogo.isNull()) {
        report::Item logo;
        logo.name = "QRImgLogoEmpresa";
        logo.kind = report::ItemKind::Image;
        logo.image = gImagenLogo;
        logo.width = 96;
        logo.height = 48;
        titulo.Add(logo);
    }
    top += 22;
    report::Item nombre = Etiqueta("QRLblNombreReporte", Textos(t.titulo), 0, ancho,
                                   report::Align::Center, true);
    nombre.top = top;
    titulo.Add(nombre);
    top += 26;
    for (const reportes::TLinea& l : t.encabezado) {
        report::Item linea = Etiqueta(l.nombre, Textos(l.texto), 0, ancho);
        linea.top = top;
        titulo.Add(linea);
        top += 17;
    }
    report::Item obtenido = Etiqueta("QRObtenidoEn", "Obtenido en: " + gSucursal + " " + gNombreSucursal,
                                     0, ancho);
    obtenido.top = top;
    obtenido.font.pointSize = 7;
    titulo.Add(obtenido);
    top += 20;
    // The sum of the steps above: with two heading lines, 22 + 26 + 34 + 20 = 102.
    titulo.height = top;

    DisenaReporte(reporte);

    report::Band& pie = reporte.AddBand(report::BandKind::PageFooter, 20, "qrpagefooter");
    report::Item fecha;
    fecha.name = "QRSysFecha";
    fecha.kind = report::ItemKind::SystemData;
    fecha.system = report::SystemData::DateTime;
    fecha.text = QString::fromUtf8("Fecha emisión:  ");
    fecha.width = 300;
    fecha.font.pointSize = 8;
    pie.Add(fecha);
    report::Item hoja;
    hoja.name = "QRSysHoja";
    hoja.kind = report::ItemKind::SystemData;
    hoja.system = report::SystemData::PageNumber;
    hoja.text = "Hoja:  ";
    // Left edge plus width equals the content width, so the right-aligned page number ends at the
    // margin.
    hoja.left = ancho - 100;
    hoja.width = 100;
    hoja.align = report::Align::Right;
    hoja.font.pointSize = 8;
    pie.Add(hoja);

    report::DataSetSource fuente(*qryMOvimientos);
    // The document is kept in the window, so it can also be printed or exported when no preview is
    // asked.
    Documento = reporte.Run(fuente);
    Documento.title = Textos(t.titulo);

    QString impresora;
    // The till's configured printer is used unless the table asks for the default one. When the
    // till's data is not open the name stays empty, and ResolvePrinter receives it so.
    if (!t.impresoraDefault && DMComun && DMComun->DataCajas && DMComun->DataCajas->Active())
        impresora = QuitaEspacios(DMComun->DataCajas->FieldByName("impresora_reportes").AsString());
    NombreImpresora = report::ResolvePrinter(impresora);
    if (conVistaPrevia)
        report::Preview(Documento, NombreImpresora, this);
    // The table's own last step runs with or without a preview, and after the preview call when
    // there is one.
    if (t.despues)
        t.despues(*this);
    PageControl->setCurrentIndex(0);
}

namespace {

// Adds pairs of a label 110 wide and, right after it, a sum 100 wide. The band may be null,
// because a group without footer text and without column sums has no footer; its labelled sums are
// then left out.
void AgregaSumasRotuladas(report::Band* banda, const QList<reportes::TSumaRotulada>& sumas)
{
    if (!banda)
        return;
    for (const reportes::TSumaRotulada& s : sumas) {
        report::Item etiqueta;
        etiqueta.kind = report::ItemKind::Label;
        etiqueta.text = s.texto;
        etiqueta.left = s.left;
        etiqueta.top = s.top;
        etiqueta.width = 110;
        banda->Add(etiqueta);
        report::Item suma;
        // The band's name goes in front, so the same field summed in two footers gives two
        // different items.
        suma.name = banda->name + "_" + s.campo;
        suma.kind = report::ItemKind::Sum;
        suma.field = s.campo;
        suma.mask = s.mascara;
        suma.align = report::Align::Right;
        suma.left = s.left + 110;
        suma.top = s.top;
        suma.width = 100;
        banda->Add(suma);
        // The band only ever grows: a sum at top 40 needs at least 58, and a band already taller
        // keeps its height.
        banda->height = std::max(banda->height, s.top + 18);
    }
}

// Adds the columns whose number is known only at run time: lista holds their titles separated by
// "|" and the rows carry the amounts in numbered fields. With "A|B" and a maximum of 5, two
// columns are printed, reading campo1 and campo2.
void AgregaColumnasLista(report::Report& reporte, const reportes::TColumnasLista& c, const QString& lista)
{
    report::Band* titulos = reporte.FindBand("columnas");
    report::Band* detalle = reporte.FindBand("qrdetail");
    report::Band* resumen = reporte.FindBand("resumen");
    if (c.maximo <= 0 || !titulos || !detalle || !resumen)
        return;
    // Splitting an empty text gives one empty name, which would count as a column; hence the
    // separate case.
    const QStringList nombres = lista.isEmpty() ? QStringList() : lista.split(QLatin1Char('|'));
    const int usadas = int(std::min<qsizetype>(nombres.size(), c.maximo));
    // Every possible title gets an item, the unused ones hidden and without width, while amounts
    // and sums are added only for the used ones. Column k stands at left + (k - 1) * paso: from
    // 300 in steps of 60, the third is at 420.
    for (int k = 1; k <= c.maximo; ++k) {
        const double left = c.left + (k - 1) * c.paso;
        const double ancho = k <= usadas ? c.ancho : 0;
        report::Item titulo;
        // The number takes two digits in the title's name (01, 02) but not in the field's name
        // below.
        titulo.name = c.nombreTitulo + QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
        titulo.kind = report::ItemKind::Label;
        titulo.text = k <= usadas ? nombres[k - 1] : QString();
        titulo.left = left;
        titulo.width = ancho;
        titulo.align = report::Align::Right;
        titulo.font.bold = true;
        titulo.visible = k <= usadas;
        titulos->Add(titulo);
        if (k > usadas)
            continue;
        const QString campo = c.campo + QString::number(k);
        report::Item monto;
        monto.name = campo;
        monto.kind = report::ItemKind::Field;
        monto.field = campo;
        monto.mask = c.mascara;
        monto.align = report::Align::Right;
        monto.left = left;
        monto.width = ancho;
        detalle->Add(monto);
        if (c.sumaTotal) {
            // A copy of the amount, so that the total has the same mask, place and width as the
            // column above it.
            report::Item suma = monto;
            suma.name = "Suma" + campo;
            suma.kind = report::ItemKind::Sum;
            resumen->Add(suma);
        }
    }
    // The hook already set is kept and run first; replacing it would lose the masks, colours and
    // sizes the layout gave to the rows. A row prints only if at least one of the used amounts is
    // not zero, and the search stops at the first.
    if (c.ocultaFilaEnCero)
        detalle->beforePrint = [antes = detalle->beforePrint, usadas, campo = c.campo](report::PrintContext& p) {
            if (antes)
                antes(p);
            bool hay = false;
            for (int k = 1; k <= usadas && !hay; ++k)
                hay = p.Value(campo + QString::number(k)).toDouble() != 0;
            if (!hay)
                p.SetPrintBand(false);
        };
}

} // namespace

// Completes the common layout in order: columns, missing days, labelled sums of the groups and the
// summary, and the run-time columns. Those last parts find their bands by name, so they must come
// after DisenaColumnas.
void TfrmRepBase::DisenaReporte(report::Report& reporte)
{
    const reportes::TTablaReporte& t = Diseno();
    double faltantes = 0;
    report::Band& resumen = reportes::DisenaColumnas(
        reporte, t, [this](const QString& texto) { return Textos(texto); },
        [this](const QString& nombre) { return Bandera(nombre); }, faltantes);
    AgregaFaltantes(resumen, faltantes);
    for (int n = 0; n < int(std::min<qsizetype>(t.grupos.size(), 2)); ++n)
        AgregaSumasRotuladas(reporte.FindBand("pieGrupo" + QString::number(n)), t.grupos[n].sumas);
    AgregaSumasRotuladas(&resumen, t.resumen.sumas);
    // The table gives only the name of the list; wrapped in braces, Textos turns it into this
    // run's titles.
    if (!t.columnasLista.lista.isEmpty())
        AgregaColumnasLista(reporte, t.columnasLista, Textos("{" + t.columnasLista.lista + "}"));

    // The table's own hook comes last, so it receives every band and item already in place and can
    // change any of them.
    if (t.disena)
        t.disena(reporte, *this);
}

report::Item TfrmRepBase::Etiqueta(const QString& nombre, const QString& texto, double left,
                                   double width, report::Align align, bool negrita)
{
    report::Item i;
    i.name = nombre;
    i.kind = report::ItemKind::Label;
    i.text = texto;
    i.left = left;
    i.width = width;
    i.align = align;
    i.font.bold = negrita;
    return i;
}

// The item is named after its field, which lets the hooks that run before printing find it by the
// field's name.
report::Item TfrmRepBase::Campo(const QString& campo, double left, double width,
                                const QString& mascara, report::Align align)
{
    report::Item i;
    i.name = campo;
    i.kind = report::ItemKind::Field;
    i.field = campo;
    i.left = left;
    i.width = width;
    i.mask = mascara;
    i.align = align;
    return i;
}

// A right-aligned field turned into a sum. The name is given apart because one field may be summed
// in several bands.
report::Item TfrmRepBase::Suma(const QString& nombre, const QString& campo, double left,
                               double width, const QString& mascara)
{
    report::Item i = Campo(campo, left, width, mascara, report::Align::Right);
    i.name = nombre;
    i.kind = report::ItemKind::Sum;
    return i;
}

// The missing days go one to a line under the rest of the summary. The item is added also when the
// list is empty, and the band is made tall enough for its 16 units: starting at 60, at least 76.
void TfrmRepBase::AgregaFaltantes(report::Band& resumen, double top)
{
    report::Item memo;
    memo.name = "QRInfoNoProcesados";
    memo.kind = report::ItemKind::Memo;
    memo.text = FFaltantes.join("\n");
    memo.top = top;
    memo.width = 700;
    memo.height = 16;
    memo.font.pointSize = 8;
    resumen.Add(memo);
    resumen.height = std::max(resumen.height, top + 16);
}
