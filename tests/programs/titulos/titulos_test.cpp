// What a user reads over a column names it in Spanish, never by the column
// of the database behind it: every catalogue form of the back office's
// list, every search dialog and the catalogue search over every table of
// the database. Each is walked as the user walks it (F2 in its search box
// through every column), and no search label, status text or visible grid
// title may show a column's own name ("id_movimiento", "sucursal").
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QRegularExpression>
#include <QMap>
#include <QSet>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "backoffice/base/CvnFormasCatalogo.h"
#include "backoffice/base/ObjCatalogo.h"
#include "backoffice/purchasing/CvnBuscaPedidos.h"
#include "backoffice/purchasing/CvnBuscaSeries.h"
#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/purchasing/CvnSeleccionaOferta.h"
#include "backoffice/shell/CvnCatalogos.h"
#include "core/search/CvnBuscaArticulo.h"
#include "core/search/CvnBuscaAtributo.h"
#include "core/search/CvnBuscaCambiosPrecios.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnConsulta.h"
#include "platform/ui/DialogScript.h"
#include "pos/customers/CvnBuscaApartado.h"
#include "pos/customers/CvnBuscaCotizacion.h"
#include "pos/customers/CvnBuscaMostrador.h"
#include "pos/customers/CvnBuscaOrdenes.h"
#include "pos/customers/CvnPideCliente.h"
#include "pos/cut/CvnBuscaCortes.h"
#include "pos/payments/CvnBuscaPromocionesPagos.h"
#include "pos/sale/CvnBuscaVentas.h"
#include "pos/sale/CvnBuscaVentasPendientes.h"
#include "pos/till/CvnPideVentasRecuperar.h"
#include "programs/VentanasProgramas.h"
#include "core/datamodule/CvnDMComun.h"
#include "platform/data/Query.h"
#include "support/Carpetas.h"

namespace {

// The columns of the database, by their names.
QSet<QString> Columnas()
{
    QSet<QString> r;
    data::Query q(DMComun->Conexion0());
    q.SetSQL("select distinct column_name from information_schema.columns where table_schema = database()");
    if (q.Open())
        for (q.First(); !q.Eof(); q.Next())
            r << q.Fields(0).AsString();
    return r;
}

QStringList Tablas()
{
    QStringList r;
    data::Query q(DMComun->Conexion0());
    q.SetSQL("select table_name from information_schema.tables where table_schema = database() "
             "order by table_name");
    if (q.Open())
        for (q.First(); !q.Eof(); q.Next())
            r << q.Fields(0).AsString();
    return r;
}

// Where a text shows a column's own name: words joined by "_" anywhere, or,
// where the text names one column (a grid title, the column of "Buscar
// ..."), a lower-case name that is a column's.
class Revisor {
public:
    explicit Revisor(QSet<QString> columnas) : columnas_(std::move(columnas)) {}

    void Titulo(const QString& donde, const QString& texto) { Revisa(donde, texto, texto); }
    void Texto(const QString& donde, const QString& texto)
    {
        static const QRegularExpression busca(QStringLiteral("^\\s*Buscar(\\s+por)?\\s*:?\\s*(.*?)\\s*$"));
        const QRegularExpressionMatch m = busca.match(texto);
        Revisa(donde, texto, m.hasMatch() ? m.captured(2) : QString());
    }
    QStringList fallas;

private:
    void Revisa(const QString& donde, const QString& texto, const QString& columna)
    {
        static const QRegularExpression unidas(QStringLiteral("\\b[A-Za-z][A-Za-z0-9]*_[A-Za-z0-9_]+\\b"));
        static const QRegularExpression minusculas(QStringLiteral("^[a-z][a-z0-9]*$"));
        const bool crudo = unidas.match(texto).hasMatch() ||
                           (minusculas.match(columna).hasMatch() && columnas_.contains(columna));
        const QString falla = donde + ": \"" + texto + "\"";
        if (crudo && !fallas.contains(falla))
            fallas << falla;
    }
    QSet<QString> columnas_;
};

// The texts the window shows now: labels, its status bars, the titles of
// its visible grids' visible columns.
void Lee(QWidget& ventana, const QString& nombre, Revisor& r)
{
    // a letter marked with "&" underlines only in a label that hands its
    // key to a field; without one the label shows the "&" itself
    static const QRegularExpression letra(QStringLiteral("(^|[^&])&[^&\\s]"));
    for (QLabel* l : ventana.findChildren<QLabel*>()) {
        if (l->isVisible())
            r.Texto(nombre + " " + l->objectName(), l->text());
        if (!l->buddy() && l->textFormat() != Qt::RichText && !Qt::mightBeRichText(l->text()) &&
            letra.match(l->text()).hasMatch()) {
            const QString falla = nombre + " " + l->objectName() + ": \"" + l->text() + "\" muestra su &";
            if (!r.fallas.contains(falla))
                r.fallas << falla;
        }
    }
    for (QStatusBar* b : ventana.findChildren<QStatusBar*>())
        r.Texto(nombre + " barra", b->currentMessage());
    for (QTableView* g : ventana.findChildren<QTableView*>()) {
        if (!g->isVisible() || !g->model())
            continue;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            if (!g->isColumnHidden(c) && g->horizontalHeader()->sectionSize(c) > 0)
                r.Titulo(nombre + " " + g->objectName(),
                         g->model()->headerData(c, Qt::Horizontal).toString());
    }
}

// The window as it opens, then F2 in its search box once per column of its
// widest grid (and once more, back to the first), reading it at each step.
void Recorre(QWidget& ventana, const QString& nombre, Revisor& r)
{
    QApplication::processEvents();
    Lee(ventana, nombre, r);
    QLineEdit* caja = ventana.findChild<QLineEdit*>("edtBuscar");
    if (!caja)
        caja = ventana.findChild<QLineEdit*>("edtBusca");
    if (!caja || !caja->isVisible())
        return;
    int columnas = 0;
    for (QTableView* g : ventana.findChildren<QTableView*>())
        if (g->isVisible() && g->model())
            columnas = std::max(columnas, g->model()->columnCount());
    caja->setFocus();
    for (int i = 0; i <= columnas; ++i) {
        QTest::keyClick(caja, Qt::Key_F2);
        QApplication::processEvents();
        Lee(ventana, nombre, r);
    }
}

class Titulos : public test::VentanasProgramas {};

TEST_F(Titulos, TheCatalogueFormsNameTheirColumnsInSpanish)
{
    ui::testing::Script script;
    Revisor r(Columnas());
    TfrmMenuCatalogos menu;
    if (!DMPedidos)
        CreaDMPedidos();
    menu.resize(1024, 768);
    menu.show();
    auto* area = menu.findChild<QMdiArea*>();
    ASSERT_TRUE(area);
    const QStringList formas = FormasCatalogoRegistradas();
    ASSERT_GT(formas.size(), 20);
    for (const QString& nombre : formas) {
        QWidget* forma = menu.AbreFormaCatalogo(nombre);
        if (!forma)
            continue;
        QApplication::processEvents();
        Lee(*forma, nombre, r);
        // the table page: its grid, its search box and the status it sets
        if (auto* catalogo = qobject_cast<TFrmCatalogo*>(forma))
            catalogo->PageControl->setCurrentWidget(catalogo->TbShtGrid);
        Recorre(*forma, nombre, r);
        test::CierraSubventanas(*area);
    }
    EXPECT_TRUE(r.fallas.isEmpty()) << r.fallas.join('\n').toStdString();
}

// Every class derived, at any depth, from the search dialogs' base, read
// from the sources' declarations.
QStringList ClasesDeBusqueda()
{
    const QString raiz = test::CarpetaFuentes();
    static const QRegularExpression declaracion(
        QStringLiteral("class\\s+(\\w+)\\s*(?:final\\s*)?:\\s*public\\s+(\\w+)"));
    QMultiMap<QString, QString> hijas;   // base -> class
    for (const char* carpeta : {"backoffice", "core", "exchange", "pos", "reports"}) {
        QDirIterator it(raiz + "/" + carpeta, {"*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString texto = QString::fromUtf8(f.readAll());
            for (auto m = declaracion.globalMatch(texto); m.hasNext();) {
                const QRegularExpressionMatch d = m.next();
                hijas.insert(d.captured(2), d.captured(1));
            }
        }
    }
    QStringList clases, pendientes{QStringLiteral("TFrmBusquedaBase")};
    while (!pendientes.isEmpty()) {
        const QString base = pendientes.takeFirst();
        for (const QString& h : hijas.values(base))
            if (!clases.contains(h)) {
                clases << h;
                pendientes << h;
            }
    }
    return clases;
}

TEST_F(Titulos, TheSearchDialogsNameTheirColumnsInSpanish)
{
    ui::testing::Script script;
    // the order search reads the orders' module, whatever ran before
    if (!DMPedidos)
        CreaDMPedidos();
    Revisor r(Columnas());
    // walked elsewhere or never shown by themselves, each with its reason
    const QMap<QString, QString> aparte = {
        {"TFrmBuscaCatalogo", "every table of the database, below"},
        {"TFrmBuscaDocumentosBase", "the base of the till's document searches"},
    };
    const std::vector<std::pair<const char*, std::function<QWidget*()>>> dialogos = {
        {"TFrmBuscaArticulos", [] { return new TFrmBuscaArticulos; }},
        {"TFrmBuscaAtributos", [] { return new TFrmBuscaAtributos; }},
        {"TFrmBuscaCambiosPrecios", [] { return new TFrmBuscaCambiosPrecios; }},
        {"TfrmConsulta", [] { return new TfrmConsulta; }},
        {"TFrmBuscaPedidos", [] { return new TFrmBuscaPedidos; }},
        {"TfrmSeleccionaOferta", [] { return new TfrmSeleccionaOferta; }},
        {"TFrmBuscaMostrador", [] { return new TFrmBuscaMostrador; }},
        {"TFrmBuscaCotizaciones", [] { return new TFrmBuscaCotizaciones; }},
        {"TFrmBuscaOrdenes", [] { return new TFrmBuscaOrdenes; }},
        {"TFrmBuscaApartados", [] { return new TFrmBuscaApartados; }},
        {"TFrmPideCliente", [] { return new TFrmPideCliente; }},
        {"TFrmBuscaVentas", [] { return new TFrmBuscaVentas; }},
        {"TFrmBuscaVentasPendientes", [] { return new TFrmBuscaVentasPendientes; }},
        {"TFrmRecuperaVentas", [] { return new TFrmRecuperaVentas; }},
        {"TFrmBuscaSeries", [] { return new TFrmBuscaSeries("1001"); }},
        {"TFrmBuscaCortes", [] { return new TFrmBuscaCortes(5, false); }},
        {"TfrmBuscaPromocionesPagos", [] { return new TfrmBuscaPromocionesPagos; }},
    };
    // every search dialog of the base is walked here (or has its reason above)
    const QStringList clases = ClasesDeBusqueda();
    ASSERT_GT(clases.size(), 10);
    for (const QString& c : clases) {
        const bool recorrido = std::any_of(dialogos.begin(), dialogos.end(),
                                           [&c](const auto& d) { return c == QLatin1String(d.first); });
        EXPECT_TRUE(recorrido || aparte.contains(c)) << c.toStdString() << " no se recorre";
    }
    for (const auto& [nombre, crea] : dialogos) {
        std::unique_ptr<QWidget> d(crea());
        d->show();
        Recorre(*d, nombre, r);
        d->hide();
    }
    EXPECT_TRUE(r.fallas.isEmpty()) << r.fallas.join('\n').toStdString();
}

// The catalogue search lists any table a caller names: over each table of
// the database its titles and its label are Spanish.
TEST_F(Titulos, TheCatalogueSearchNamesEveryTablesColumnsInSpanish)
{
    Revisor r(Columnas());
    const QStringList tablas = Tablas();
    ASSERT_GT(tablas.size(), 50);
    for (const QString& tabla : tablas) {
        ui::testing::Script script;
        script.Modal([&](QDialog& d) {
            Recorre(d, "BuscaCatalogo " + tabla, r);
            return 0;
        });
        QString codigo, descripcion;
        BuscaCatalogo(0, {}, {}, "Prueba", tabla, codigo, descripcion);
    }
    EXPECT_TRUE(r.fallas.isEmpty()) << r.fallas.join('\n').toStdString();
}

} // namespace
