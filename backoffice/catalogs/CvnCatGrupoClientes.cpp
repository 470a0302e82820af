/*
 * Maintains customer groups and their monthly sales limits, in units and in amount, for up to six
 * categories plus a total. The constructor binds one pair of boxes to each category column, opens
 * the data, and then shows only the categories found in categorias_definicion. Entering a total
 * box that is still zero fills it with the sum of the category limits. The descriptions read for
 * the labels are kept and reused as column titles in the report. Reading the definitions and
 * filling the report range share DMCorvanta->qryTemp, so each finishes with it before the other
 * starts.
 */
#include "backoffice/catalogs/CvnCatGrupoClientes.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/util/CvnRedondeo.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

namespace {

constexpr int kFuncionModifica = 229;

const char* const kEtiquetas[6] = {"Departamento:", "Familia:",     "Temporada:",
                                   "Categoría 4:",  "Categoría 5:", "Categoría 6:"};

} // namespace

TfrmCatGrupoClientes::TfrmCatGrupoClientes(QWidget* parent) : TFrmCatalogo(parent)
{
    setObjectName("frmCatGrupoCliente");
    setWindowTitle(QStringLiteral("Catálogo de Grupos de Clientes"));
    Describe({.tabla = QStringLiteral("clientes_grupos"),
              .llave = {QStringLiteral("num_grupo")},
              .derecho = kFuncionModifica,
              .etiqueta = QStringLiteral("Grupo"),
              .busqueda = QStringLiteral("Grupos de clientes"),
              .llaveFijaEnRejilla = true});

    dbeClave = EditMayusculas("dbeClave", "num_grupo", 9);
    dbeNombre = EditMayusculas("dbeNombre", "nombre", 30);
    AgregaRenglon(QStringLiteral("Clave:"), dbeClave);
    AgregaRenglon(QStringLiteral("Nombre:"), dbeNombre);

    auto* limites = new QWidget;
    limites->setObjectName("pnlLimites");
    auto* g = new QGridLayout(limites);
    g->addWidget(new QLabel(QStringLiteral("Unidades")), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Importes")), 0, 2);
    // Index i counts from 0 but the columns from 1: i = 0 binds limite_udes_categ1 and
    // limite_impo_categ1. The boxes go on grid row i + 1 because row 0 holds the headings, which
    // leaves row 7 for the totals.
    for (int i = 0; i < 6; ++i) {
        const QString n = QString::number(i + 1);
        lblCategoria[i] = new QLabel(QString::fromUtf8(kEtiquetas[i]));
        lblCategoria[i]->setObjectName("lblCategoria" + n);
        dbeUnidades[i] = EditTexto("dbeUnidades" + n, "limite_udes_categ" + n);
        dbeUnidades[i]->setMaxLength(6);
        dbeImportes[i] = EditTexto("dbeImportes" + n, "limite_impo_categ" + n);
        dbeImportes[i]->setMaxLength(10);
        g->addWidget(lblCategoria[i], i + 1, 0);
        g->addWidget(dbeUnidades[i], i + 1, 1);
        g->addWidget(dbeImportes[i], i + 1, 2);
    }
    dbeLimiteUnidades = EditTexto("dbeLimiteUnidades", "limite_unidades");
    dbeLimiteUnidades->setMaxLength(6);
    dbeLimiteImporte = EditTexto("dbeLimiteImporte", "limite_importe");
    dbeLimiteImporte->setMaxLength(10);
    g->addWidget(new QLabel(QStringLiteral("Máximo ventas por mes:")), 7, 0);
    g->addWidget(dbeLimiteUnidades, 7, 1);
    g->addWidget(dbeLimiteImporte, 7, 2);
    AgregaRenglon(QStringLiteral("Límites de ventas por mes:"), limites);
    // The total boxes are watched so that eventFilter can propose the sum as they gain focus.
    dbeLimiteUnidades->installEventFilter(this);
    dbeLimiteImporte->installEventFilter(this);
    ConsultaF2(dbeClave, [this] {
        QString codigo = dbeClave->text(), descripcion;
        BuscaCatalogo(0, QString(), QString(), QStringLiteral("Grupos de clientes"),
                      QStringLiteral("clientes_grupos"), codigo, descripcion);
    });
    Revisiones = {
        Requerido("num_grupo", dbeClave, QStringLiteral("Debe registrar la Clave.")),
        Requerido("nombre", dbeNombre, QStringLiteral("Debe registrar nombre del grupo del cliente.")),
        Duplicado({"num_grupo"}, dbeClave, QStringLiteral("El grupo de cliente: %1, ya se encuentra registrado."),
                  [](const QStringList& k) { return DMCorvanta->ExisteGrupoClientes(k[0]); }, {"num_grupo"}),
    };

    rango = CreaRango(QStringLiteral("Todos los grupos"), QStringLiteral("Grupo Inicial:"),
                      QStringLiteral("Grupo Final:"), QStringLiteral("Grupo"));
    PageControl->addTab(tabFiltroReporte, QStringLiteral("&Filtros del reporte"));
    // The range is read again whenever the filter page is opened, so groups saved since the form
    // was built can be chosen.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        if (PageControl->currentWidget() == tabFiltroReporte)
            LlenaRangoGrupos();
    });
    Inicia(DMCorvanta->qryClienteGpo.get());
    MuestraDefiniciones();
    LlenaRangoGrupos();
}

// Everything is hidden and cleared first, then each category that has a definition is shown with
// its description. If the query fails, all six stay hidden and their descriptions empty; the
// report then falls back to its numbered titles.
void TfrmCatGrupoClientes::MuestraDefiniciones()
{
    for (int i = 0; i < 6; ++i) {
        lblCategoria[i]->setVisible(false);
        dbeUnidades[i]->setVisible(false);
        dbeImportes[i]->setVisible(false);
        descripciones_[i].clear();
    }
    data::Query& q = *DMCorvanta->qryTemp;
    QString error;
    if (!DMComun->AbreConsulta(true, true, q,
                               "SELECT cod_definicion, descripcion FROM categorias_definicion WHERE "
                               "cod_definicion >= " + data::Quote("1") +
                                   " AND  cod_definicion <= " + data::Quote("6"),
                               error))
        return;
    for (q.First(); !q.Eof(); q.Next()) {
        bool ok = false;
        const int n = q.FieldByName("cod_definicion").AsString().trimmed().toInt(&ok);
        // The limits in the query are quoted, so on a text column "10" lies between "1" and "6"
        // and would come back. Checking the number here drops it, and drops codes that are not
        // numbers, before n - 1 is used as an index into arrays of six.
        if (!ok || n < 1 || n > 6)
            continue;
        descripciones_[n - 1] = q.FieldByName("descripcion").AsString().trimmed();
        lblCategoria[n - 1]->setText(descripciones_[n - 1]);
        lblCategoria[n - 1]->setVisible(true);
        dbeUnidades[n - 1]->setVisible(true);
        dbeImportes[n - 1]->setVisible(true);
    }
    q.Close();
}

void TfrmCatGrupoClientes::LlenaRangoGrupos()
{
    // The whole number is the key of each item, so groups of three or more
    // digits bound the range as they are.
    QList<QPair<QString, QVariant>> items;
    data::Query& q = *DMCorvanta->qryTemp;
    QString error;
    if (DMComun->AbreConsulta(true, true, q,
                              QStringLiteral("SELECT num_grupo, nombre FROM clientes_grupos ORDER BY num_grupo"),
                              error))
        for (q.First(); !q.Eof(); q.Next()) {
            // Padding to four characters lines up the names: 12 gives "12", two blanks, the
            // separating blank and the name. A longer number is not cut. The item's value is the
            // number itself, so the range does not depend on the displayed text.
            const int n = q.FieldByName("num_grupo").AsInteger();
            items.append({QString::number(n).leftJustified(4) + " " +
                              q.FieldByName("nombre").AsString().trimmed(),
                          n});
        }
    q.Close();
    // Also reached when the query fails; the range is then filled from an empty list.
    LlenaRango(rango, items);
}

// Fills a total from the six category limits, but only in a row being edited or inserted and only
// while that total is zero, so a total the user typed is kept. Setting it back to zero makes the
// sum appear again the next time the box is entered.
void TfrmCatGrupoClientes::SumaLimites(bool unidades)
{
    data::Query& d = *Datos();
    if (d.State() != data::DataSetState::Edit && d.State() != data::DataSetState::Insert)
        return;
    const char* total = unidades ? "limite_unidades" : "limite_importe";
    if (d.FieldByName(total).AsFloat() != 0)
        return;
    double suma = 0;
    // Adds all six columns, including categories whose boxes are hidden, so a limit stored for a
    // category without a definition still counts.
    for (int i = 1; i <= 6; ++i)
        suma += d.FieldByName((unidades ? "limite_udes_categ" : "limite_impo_categ") + QString::number(i))
                    .AsFloat();
    // the field's change shows in its box; a box whose typed text is no
    // number keeps it, for the save to refuse by name (showing every box
    // again would put the old value back over it without a word)
    if (unidades)
        d.FieldByName(total).SetAsInteger(qRound(suma));
    else
        d.FieldByName(total).SetAsFloat(redondeo::Redondea(suma, redondeo::kDosDecimalesEnteros));
}

bool TfrmCatGrupoClientes::eventFilter(QObject* objeto, QEvent* evento)
{
    // The filter runs before the box handles the focus, so the sum is already in the field by
    // then. The event is still passed on to the base class, which may watch other boxes and needs
    // its turn.
    if (evento->type() == QEvent::FocusIn) {
        if (objeto == dbeLimiteUnidades)
            SumaLimites(true);
        else if (objeto == dbeLimiteImporte)
            SumaLimites(false);
    }
    return TFrmCatalogo::eventFilter(objeto, evento);
}

// The key can be typed only for a new group; in a change it is locked and the focus goes to the
// name. No operation is refused here.
bool TfrmCatGrupoClientes::DespuesDeIniciar(Operacion op)
{
    if (op == Operacion::Nuevo) {
        dbeClave->setEnabled(true);
        dbeClave->setFocus();
    } else if (op == Operacion::Editar && Estado == QLatin1String("MODIFICA")) {
        dbeClave->setEnabled(false);
        dbeNombre->setFocus();
    }
    return true;
}

void TfrmCatGrupoClientes::SolicitaReporte()
{
    data::Query& q = *DMCorvanta->qryReporte;
    // Without data nothing is printed.
    if (!AbreDatosDelRango(q, rango, QStringLiteral("c")))
        return;
    report::Report r;
    r.title = QStringLiteral("Catàlogo de Grupos de Clientes");
    r.page.orientation = report::Orientation::Landscape;
    EncabezadoReporte(r, r.title,
                      {"Grupo inicial: " + rango.TextoInicial().trimmed(),
                       "Grupo final  : " + rango.TextoFinal().trimmed()});
    QList<ColumnaReporte> columnas = {{"Clave", "num_grupo", 0, 40, true}, {"Nombre", "nombre", 46, 130}};
    QStringList encabezados;
    // Seven pairs of columns: indexes 0 to 5 are the categories and 6 is the monthly total, which
    // takes its own field names. Categories without a definition are printed too, under "Atributo"
    // and their number.
    for (int i = 0; i < 7; ++i) {
        const QString n = QString::number(i + 1);
        // Pairs are 104 apart: the first starts at 180 and the total at 180 + 6 * 104 = 804.
        // Within a pair the quantity takes 36, the amount starts at 38 and takes 62, so the pair
        // ends at 100 and leaves a gap of 4.
        const double x = 180 + i * 104;
        encabezados << (i < 6 ? (descripciones_[i].isEmpty() ? "Atributo " + n : descripciones_[i])
                              : QStringLiteral("Lìmite por mes"));
        columnas << ColumnaReporte{"Cant", i < 6 ? "limite_udes_categ" + n : QStringLiteral("limite_unidades"), x, 36, true};
        columnas << ColumnaReporte{"Importe", i < 6 ? "limite_impo_categ" + n : QStringLiteral("limite_importe"), x + 38, 62,
                     true, QStringLiteral("###,##0.00")};
    }
    // each attribute's title over its quantity and amount
    report::Band& cabecera = AgregaColumnasReporte(r, columnas, 34, 18, 16);
    for (int i = 0; i < encabezados.size(); ++i) {
        report::Item t;
        t.text = encabezados[i];
        // Must use the same start and step as the column pairs above; if one changes without the
        // other, the titles no longer stand over their figures. The width of 100 covers a quantity
        // and its amount.
        t.left = 180 + i * 104;
        t.width = 100;
        t.font.bold = true;
        cabecera.Add(t);
    }
    ImprimeReporte(r, q);
}
