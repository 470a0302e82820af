// The article form and its copy dialog as the keyboard works them: a row
// typed cell by cell into each satellite grid (variable prices, serial
// numbers, substances, the attribute rows, the head office's branch prices)
// and what reaches the tables; Tab out of a grid onto the record's next
// field; Enter walking the copy dialog's fields.
#include <functional>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QHeaderView>
#include <QAction>
#include <QApplication>
#include <QTableView>
#include <QStatusBar>
#include <QCheckBox>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "backoffice/articles/CvnActualizaArticulosMatriz.h"
#include "backoffice/articles/CvnCatArticulo.h"
#include "backoffice/articles/CvnConsultaSatelite.h"
#include "backoffice/articles/CvnPideNuevoCodigo.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnRejillaDetalle.h"
#include "core/util/CvnTiposVenta.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/Query.h"
#include "platform/ui/Mdi.h"
#include "support/corvanta/ArnesCatalogo.h"

namespace {

using ui::testing::Script;

void Fila(const char* tabla, const test::Valores& valores) { ASSERT_EQ(test::InsertaFila(tabla, valores), ""); }

void SiembraTecleo()
{
    for (const int f : {222, 223, 263})
        ASSERT_EQ(test::SiembraFuncion(f, "ARTICULOS " + QString::number(f), true), "");
    if (test::Valor("select count(*) from generales").toInt() == 0)
        Fila("generales", {{"autoinc", 1}});
    ASSERT_EQ(test::Exec("update generales set numero_sucursal = '001', sucursal_matriz = '000', "
                         "separador_articulos = '/'"),
              "");
    for (const char* s : {"000", "001", "002"})
        if (test::CuentaFilas("sucursales", QString("id_sucursal = '%1'").arg(s)) == 0)
            Fila("sucursales", {{"id_sucursal", s}, {"nombre", QString("SUCURSAL ") + s}, {"servidor", "srv"},
                                {"base_datos", "bd"}});
    for (const char* sql : {"delete from categorias_definicion where cod_definicion in ('7', '8')",
                            "delete from categorias_maestro where cod_definicion in ('7', '8')",
                            "delete from promociones where cod_promocion = 'PV1'",
                            "delete from clientes where numero_cliente = 5 and sucursal = '001'",
                            "delete from clientes_grupos where num_grupo = 2",
                            "delete from sustancias_activas where codigo_sustancia = 'SA1'"})
        ASSERT_EQ(test::Exec(sql), "") << sql;
    Fila("categorias_definicion", {{"cod_definicion", "7"}, {"descripcion", "COLOR"}});
    Fila("categorias_definicion", {{"cod_definicion", "8"}, {"descripcion", "TALLA"}});
    for (const auto& [def, cat] : {std::pair{"7", "ROJ"}, {"7", "AZU"}, {"8", "M"}})
        Fila("categorias_maestro", {{"cod_definicion", def}, {"cod_categoria", cat}, {"descripcion", cat}});
    Fila("promociones", {{"cod_promocion", "PV1"}, {"descripcion", "PROMO"}});
    Fila("clientes", {{"numero_cliente", 5}, {"sucursal", "001"}, {"nombre", "CLIENTE CINCO"}});
    Fila("clientes_grupos", {{"num_grupo", 2}, {"nombre", "GRUPO DOS"}});
    Fila("sustancias_activas", {{"codigo_sustancia", "SA1"}, {"nombre_sustancia", "PARACETAMOL"}});
    const auto articulo = [](const char* codigo, const test::Valores& extra) {
        test::Valores v{{"cod_articulo", codigo}, {"descripcion_corta", QString("D ") + codigo},
                        {"descripcion_larga", QString("LARGA ") + codigo}, {"cod_cate1", "01"}, {"cod_iva", "A"},
                        {"activo", "S"}};
        v.append(extra);
        Fila("articulos_maestro", v);
        Fila("articulos_existencias", {{"cod_articulo", codigo}, {"sucursal", "001"}, {"precio_venta", 10},
                                       {"costo_promedio", 4}});
    };
    articulo("TV1", {{"cod_subcate1", "7"}, {"cod_subcate2", "8"}});
    Fila("articulos_existencias", {{"cod_articulo", "TV1"}, {"sucursal", "001"}, {"cod_atributo1", "ROJ"},
                                   {"cod_atributo2", "M"}, {"precio_venta", 10}});
    articulo("TS1", {{"pide_numero_serie", "S"}});
    articulo("TS2", {{"pide_numero_serie", "S"}});
    articulo("TG1", {});
    articulo("TA1", {{"cod_subcate1", "7"}, {"cod_subcate2", "8"}});
    articulo("TP1", {});
    Fila("articulos_existencias", {{"cod_articulo", "TP1"}, {"sucursal", "002"}, {"precio_venta", 11}});
    articulo("TK1", {{"tiene_componentes", "S"}});
    articulo("TK2", {});
    // the department axis and two suppliers, for the classification lists
    if (test::CuentaFilas("categorias_definicion", "cod_definicion = '1'") == 0)
        Fila("categorias_definicion", {{"cod_definicion", "1"}, {"descripcion", "DEPARTAMENTO"}});
    ASSERT_EQ(test::Exec("delete from categorias_maestro where cod_definicion = '1' and cod_categoria = 'D9'"), "");
    ASSERT_EQ(test::Exec("delete from provedores_maestro where cod_provedor in ('PT1', 'PT2')"), "");
    Fila("categorias_maestro", {{"cod_definicion", "1"}, {"cod_categoria", "D9"}, {"descripcion", "DEPTO NUEVE"}});
    for (const char* prov : {"PT1", "PT2"})
        Fila("provedores_maestro", {{"cod_provedor", prov}, {"nombre", QString("PROVEEDOR ") + prov}});
}

class TecleoArticulo : public test::ArnesCatalogo<TfrmCatArticulo, SiembraTecleo> {
protected:
    void SetUp() override
    {
        gEnlaceConcentrador = 1;
        gUsaSeries = true;
        gEsFarmacia = true;
        gUsaAtributos = true;
        ArnesCatalogo::SetUp();
    }
    void TearDown() override
    {
        if (forma && !forma->Estado.isEmpty()) {
            Script script;
            forma->sMnCancelarClick();
        }
        ArnesCatalogo::TearDown();
        gEnlaceConcentrador = 0;
        gUsaSeries = false;
        gEsFarmacia = false;
        gUsaAtributos = false;
        test::Exec("update generales set sucursal_matriz = '000'");
        test::SiembraFuncion(263, "ARTICULOS 263", true);
    }
    QString EntradaMenu() const override { return "mnuArticulos"; }
    QString NombreForma() const override { return "frmCatArticulo"; }

    void Ubica(const QString& codigo)
    {
        forma->sMnRefreshClick();
        ASSERT_TRUE(forma->Datos()->Locate("cod_articulo", codigo)) << codigo.toStdString();
    }
    // The keys go where the focus is; a message box closing leaves the
    // main window active again, as the window manager does.
    QWidget* Foco()
    {
        if (!menu->isActiveWindow()) {
            menu->activateWindow();
            (void)QTest::qWaitForWindowActive(menu.get());
        }
        QWidget* w = QApplication::focusWidget();
        EXPECT_TRUE(w) << "sin foco";
        return w ? w : forma.data();
    }
    void Pulsa(Qt::Key tecla, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        QTest::keyClick(Foco(), tecla, mod);
        QApplication::processEvents();
    }
    void Teclea(const QString& texto)
    {
        for (const QChar c : texto)
            QTest::keyClick(Foco(), c.toLatin1());
    }
    // The grid of a page, edited and with the focus, as the user reaches it.
    TRejillaDetalle* EntraARejilla(const char* pagina, const char* nombre)
    {
        Control<QTabWidget>("pagDetalle")->setCurrentWidget(Control(pagina));
        auto* rejilla = Control<TRejillaDetalle>(nombre);
        if (!rejilla)
            return nullptr;
        EXPECT_TRUE(rejilla->Editable()) << nombre;
        rejilla->setFocus();
        QApplication::processEvents();
        return rejilla;
    }
};

// One cell: the column the cursor must be on, the text typed there and the
// key that leaves it.
struct Celda {
    int columna;
    const char* texto;
    Qt::Key sale = Qt::Key_Return;   // Key_unknown: left by a click on the next cell
};

// A click on a cell of the grid's current row, as the mouse reaches a
// column that Enter does not walk to.
void ClicEnColumna(TRejillaDetalle* rejilla, int columna)
{
    const QModelIndex i = rejilla->model()->index(rejilla->currentIndex().row(), columna);
    rejilla->scrollTo(i);
    QTest::mouseClick(rejilla->viewport(), Qt::LeftButton, {}, rejilla->visualRect(i).center());
    QApplication::processEvents();
}

struct CasoRejilla {
    const char* nombre;
    const char* articulo;
    const char* pagina;
    const char* rejilla;
    std::vector<Celda> celdas;
    const char* consulta;   // what the table holds afterwards, as one text
    const char* guardado;
};

// Every column the user types into, cell after cell by the keys that leave
// them; the last one posts the row. Nothing is shown, the cursor stays where
// the grid's Enter puts it, and the table holds each value typed.
TEST_F(TecleoArticulo, CadaColumnaDeLasRejillasSeTeclea)
{
    const CasoRejilla casos[] = {
        {"renglones de atributos (con el derecho 263)",
         "TA1",
         "tabExistencia",
         "dbgAtributo1",
         {{0, "azu"},
          {1, "m"},
          {2, "tb1azu"},
          {5, "6"},
          {6, "30", Qt::Key_unknown},
          {8, "12.5", Qt::Key_unknown},
          {9, "pv1", Qt::Key_unknown},
          {10, "pv1", Qt::Key_unknown},
          {16, "20", Qt::Key_unknown},
          {17, "5", Qt::Key_Down}},
         "select concat_ws('|', cod_atributo1, cod_atributo2, cod_barras, piezas_por_empaque, precio_venta, "
         "costo_promedio, cod_promocion, cod_promocion_fija, maximo, reorden) from articulos_existencias where "
         "cod_articulo = 'TA1' and cod_atributo1 <> ''",
         "AZU|M|TB1AZU|6|30|12.5|PV1|PV1|20|5"},
        {"precios variables",
         "TV1",
         "tabPrecio",
         "dbgPrecioVariable",
         {{0, "roj"}, {1, "m"}, {2, "001"}, {3, "5"}, {4, "2"}, {5, "1"}, {6, "10"}, {7, "9.5"}, {8, "8.75"},
          {9, "15/06/2030 10:30"}, {10, "pv1"}},
         "select concat_ws('|', cod_atributo1, cod_atributo2, sucursal, num_cliente, num_grupo_clientes, "
         "cantidad_minima, cantidad_maxima, precio_venta, proximo_precio, "
         "date_format(fecha_hora_nuevo_precio, '%d/%m/%Y %H:%i'), cod_promocion) from articulos_precios_variables "
         "where cod_articulo = 'TV1'",
         "ROJ|M|001|5|2|1|10|9.5|8.75|15/06/2030 10:30|PV1"},
        {"series",
         "TS1",
         "TabSerie",
         "dbgSeries",
         {{0, "s-1"}, {3, "n"}, {6, "p7"}, {7, "Veracruz"}, {8, "20/05/2029", Qt::Key_unknown}, {9, "caja 3", Qt::Key_Down}},
         "select concat_ws('|', numero_serie, disponible, num_pedimento, aduana, "
         "date_format(fecha_entrada, '%d/%m/%Y'), info_adicional) from articulos_series where cod_articulo = 'TS1'",
         "S-1|N|P7|Veracruz|20/05/2029|caja 3"},
        {"sustancias",
         "TG1",
         "TabGenericos",
         "dbgGenericos",
         {{0, "sa1"}, {2, "2.5"}, {3, "mg"}},
         "select concat_ws('|', codigo_sustancia, cantidad, unidades) from articulos_genericos where cod_articulo = "
         "'TG1'",
         "SA1|2.5|mg"},
    };
    for (const CasoRejilla& c : casos) {
        SCOPED_TRACE(c.nombre);
        Ubica(c.articulo);
        Tecla("F7");
        ASSERT_EQ(forma->Estado, "MODIFICA");
        Script script;
        TRejillaDetalle* rejilla = EntraARejilla(c.pagina, c.rejilla);
        ASSERT_TRUE(rejilla);
        Qt::Key anterior = Qt::Key_Return;
        for (const Celda& celda : c.celdas) {
            SCOPED_TRACE(celda.texto);
            if (anterior == Qt::Key_unknown)
                ClicEnColumna(rejilla, celda.columna);
            EXPECT_EQ(rejilla->ColumnaActual(), celda.columna);
            Teclea(QString::fromLatin1(celda.texto));
            if (celda.sale != Qt::Key_unknown)
                Pulsa(celda.sale);
            anterior = celda.sale;
        }
        EXPECT_TRUE(test::Mensajes(script).isEmpty()) << script.Texts().join('|').toStdString();
        EXPECT_EQ(test::Valor(c.consulta).toString(), QString::fromLatin1(c.guardado));
        Tecla("F3");
        EXPECT_EQ(forma->Estado, "");
    }
}

// Without right 263 the average cost of a stock row is as closed as the
// header's: typing there changes nothing.
TEST_F(TecleoArticulo, CostoPromedioDeUnRenglonSoloConElDerecho263)
{
    ASSERT_EQ(test::Exec("delete from fun_derechos where funcion = 263 and clave = '00'"), "");
    // the right is read when the form opens for its user
    forma->close();
    menu.reset();
    ASSERT_NO_FATAL_FAILURE(test::AbreMenuCatalogos(menu, {1000, 700}));
    gUsuario = "00";
    forma = AbreForma();
    ASSERT_TRUE(forma);
    Ubica("TA1");
    Tecla("F7");
    TRejillaDetalle* rejilla = EntraARejilla("tabExistencia", "dbgAtributo1");
    ASSERT_TRUE(rejilla);
    EXPECT_TRUE(Control<QLineEdit>("dbeCostoPromedio")->isReadOnly());
    const QModelIndex costo = rejilla->model()->index(rejilla->Datos()->CurrentRow(), 8);
    EXPECT_FALSE(rejilla->model()->flags(costo) & Qt::ItemIsEditable);
    EXPECT_TRUE(rejilla->model()->flags(costo.siblingAtColumn(6)) & Qt::ItemIsEditable);
}

// Closing the form on an article that asks for serial numbers: the end of
// its query unticks the box after the grids are gone.
TEST_F(TecleoArticulo, CerrarLaFormaEnUnArticuloConSeries)
{
    Ubica("TS1");
    ASSERT_TRUE(forma->DBPideNumeroSerie->isChecked());
    forma->close();
    menu.reset();
    EXPECT_FALSE(forma);
}

// At the head office: the price, promotion, maximum and reorder point of
// each branch's row typed in place; this branch's row is the header's and
// is saved with the article.
TEST_F(TecleoArticulo, PreciosDeSucursalesTecleados)
{
    ASSERT_EQ(test::Exec("update generales set sucursal_matriz = '001'"), "");
    dm->CargaGenerales();
    Ubica("TP1");
    Tecla("F7");
    Script script;
    TRejillaDetalle* rejilla = EntraARejilla("tabPreciosSucursales", "dbgPreciosSucursales");
    ASSERT_TRUE(rejilla);
    ASSERT_EQ(forma->qryPreciosSucursales->RecordCount(), 2);
    const Celda celdas[] = {{4, "15"}, {5, "pv1"}, {6, "40"}, {7, "8", Qt::Key_Down},
                            {7, "9", Qt::Key_Up},   {7, "3", Qt::Key_Down}};
    for (const Celda& celda : celdas) {
        SCOPED_TRACE(celda.texto);
        EXPECT_EQ(rejilla->ColumnaActual(), celda.columna);
        Teclea(QString::fromLatin1(celda.texto));
        Pulsa(celda.sale);
    }
    // Down on the last row adds none
    EXPECT_EQ(forma->qryPreciosSucursales->RecordCount(), 2);
    EXPECT_TRUE(test::Mensajes(script).isEmpty()) << script.Texts().join('|').toStdString();
    Tecla("F3");
    EXPECT_EQ(forma->Estado, "");
    EXPECT_EQ(test::Valor("select group_concat(concat_ws('/', sucursal, precio_venta, cod_promocion, maximo, reorden) "
                          "order by sucursal separator ' ') from articulos_existencias where cod_articulo = 'TP1'")
                  .toString(),
              "001/15/PV1/40/3 002/11//0/9");
}

// Enter walks each grid's own sequence of columns and from its last one
// goes to the first one of the next row (a new row after the last); Ins
// adds no row: rows come only from moving past the last one.
TEST_F(TecleoArticulo, EnterRecorreLaSecuenciaDeCadaRejillaEInsNoAgrega)
{
    struct Caso {
        const char* nombre;
        const char* articulo;
        const char* pagina;
        const char* rejilla;
        const char* clave;        // typed into the first column of a new row
        bool matriz;              // this branch is the head office: the branch prices page shows
        std::vector<int> columnas;
    };
    const Caso casos[] = {
        {"series", "TS2", "TabSerie", "dbgSeries", "s-2", false, {3, 6, 7, 8, 0}},
        {"atributos", "TV1", "tabExistencia", "dbgAtributo1", "", false, {1, 2, 5, 6, 0}},
        {"atributos en la matriz", "TV1", "tabExistencia", "dbgAtributo1", "", true, {1, 2, 3, 5, 6, 0}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_EQ(test::Exec(QString("update generales set sucursal_matriz = '%1'").arg(c.matriz ? "001" : "000")), "");
        dm->CargaGenerales();
        Ubica(c.articulo);
        Tecla("F7");
        Script script;
        TRejillaDetalle* rejilla = EntraARejilla(c.pagina, c.rejilla);
        ASSERT_TRUE(rejilla);
        const int renglones = rejilla->Datos()->RecordCount();
        Pulsa(Qt::Key_Insert);
        Pulsa(Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(rejilla->Datos()->RecordCount(), renglones) << "Ins";
        EXPECT_EQ(rejilla->ColumnaActual(), 0);
        Teclea(QString::fromLatin1(c.clave));
        std::vector<int> recorrido;
        for (size_t i = 0; i < c.columnas.size(); ++i) {
            Pulsa(Qt::Key_Return);
            recorrido.push_back(rejilla->ColumnaActual());
        }
        EXPECT_EQ(recorrido, c.columnas);
        // past the sequence: the row was left for a new one after it
        EXPECT_EQ(rejilla->Datos()->CurrentRow(), rejilla->Datos()->RecordCount() - 1);
        EXPECT_EQ(rejilla->Datos()->State(), data::DataSetState::Insert);
        EXPECT_TRUE(test::Mensajes(script).isEmpty()) << script.Texts().join('|').toStdString();
        Tecla("F4");
    }
}

// The attribute grid shows the five last dates, read only, and the status
// bar counts the article's attribute rows.
TEST_F(TecleoArticulo, RejillaDeAtributosConSusFechasYSuCuenta)
{
    Ubica("TV1");
    EXPECT_EQ(forma->Panel(2), "1 atributos");
    auto* rejilla = Control<TRejillaDetalle>("dbgAtributo1");
    ASSERT_TRUE(rejilla);
    QAbstractItemModel* m = rejilla->model();
    ASSERT_EQ(m->columnCount(), 18);
    QStringList titulos;
    for (int i = 11; i <= 17; ++i)
        titulos << m->headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, QStringList({"Ultima entrada", "Ultima salida", "Ultima Venta", "Ultima Compra",
                                    "Ultimo Cambio Precio", "Máximo", "Reorden"}));
    Tecla("F7");
    ASSERT_TRUE(EntraARejilla("tabExistencia", "dbgAtributo1"));
    const int fila = rejilla->Datos()->CurrentRow();
    for (int i = 11; i <= 15; ++i)
        EXPECT_FALSE(m->flags(m->index(fila, i)) & Qt::ItemIsEditable) << i;
    EXPECT_TRUE(m->flags(m->index(fila, 16)) & Qt::ItemIsEditable);
    Tecla("F4");
    Ubica("TG1");
    EXPECT_EQ(forma->Panel(2), "");
}

// F2 on the supplier and on a category: the row chosen in the search
// selects its item; a search closed without a choice drops the list down
// with the focus on it, the item as it was.
TEST_F(TecleoArticulo, F2EnLasListasDeClasificacion)
{
    Ubica("TG1");
    Tecla("F7");
    Control<QTabWidget>("pagDetalle")->setCurrentWidget(Control("tabClasificacion"));
    struct Caso {
        const char* lista;
        const char* elegido;   // nullptr: the search is cancelled
        const char* queda;     // the item's first word afterwards
    };
    const Caso casos[] = {
        {"cmbProveedor", "PT2", "PT2"},
        {"cmbProveedor", nullptr, "PT2"},
        {"cmbCatego1", "D9", "D9"},
        {"cmbCatego1", nullptr, "D9"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.lista) + " " + (c.elegido ? c.elegido : "cancelada"));
        auto* lista = Control<QComboBox>(c.lista);
        ASSERT_TRUE(lista && lista->isVisible() && lista->isEnabled());
        lista->setFocus();
        QApplication::processEvents();
        Script script;
        if (c.elegido)
            script.Modal([elegido = QString::fromLatin1(c.elegido)](QDialog& d) {
                auto& b = static_cast<TFrmBuscaCatalogo&>(d);
                QAbstractItemModel* m = b.GridDatos->model();
                for (int i = 0; i < m->rowCount(); ++i)
                    for (int j = 0; j < m->columnCount(); ++j)
                        if (m->index(i, j).data().toString().trimmed() == elegido)
                            b.GridDatos->setCurrentIndex(m->index(i, j));
                b.BtnAceptar->click();
                return ui::testing::DialogResult;
            });
        else
            script.Modal(0);
        Pulsa(Qt::Key_F2);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_EQ(lista->currentText().section(' ', 0, 0), c.queda);
        EXPECT_EQ(lista->view()->isVisible(), !c.elegido);
        EXPECT_EQ(forma->focusWidget(), lista);
        if (lista->view()->isVisible()) {
            QTest::keyClick(lista->view(), Qt::Key_Escape);
            EXPECT_FALSE(lista->view()->isVisible());
            EXPECT_EQ(lista->currentText().section(' ', 0, 0), c.queda);
        }
    }
    Tecla("F4");
}

// The "Existencia" page with attributes, on the back office maximised on a
// 1024x768 screen: every label, box and list whole and apart from the
// others, the attribute lists at their full height, the grid with rows in
// sight, and nothing of it past the window's edge.
TEST_F(TecleoArticulo, PaginaDeExistenciaCabeEn1024x768)
{
    // the main window maximised under its title bar, the form fitted into its area
    menu->resize(1024, 738);
    QApplication::processEvents();
    auto* sub = qobject_cast<QMdiSubWindow*>(forma->parentWidget());
    ASSERT_TRUE(sub);
    sub->resize(sub->sizeHint().expandedTo(QSize(974, 640)));
    ui::MuestraSubventana(menu->mdiArea, sub);
    Ubica("TV1");
    auto* paginas = Control<QTabWidget>("pagDetalle");
    paginas->setCurrentWidget(Control("tabExistencia"));
    QApplication::processEvents();
    QWidget* pagina = paginas->currentWidget();
    const QRect area = menu->mdiArea->viewport()->rect();
    EXPECT_TRUE(area.contains(QRect(sub->mapTo(menu->mdiArea->viewport(), QPoint()), sub->size())))
        << "la ventana sale del área";
    EXPECT_TRUE(forma->rect().contains(QRect(pagina->mapTo(forma, QPoint()), pagina->size())))
        << "la página sale de la forma";
    // the widgets the user reads or types into, whole: a grid or a tab
    // widget counts as one
    QList<QWidget*> piezas;
    std::function<void(QWidget*)> junta = [&](QWidget* w) {
        for (QWidget* h : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!h->isVisible())
                continue;
            if (qobject_cast<QAbstractItemView*>(h) || qobject_cast<QLabel*>(h) || qobject_cast<QLineEdit*>(h) ||
                qobject_cast<QComboBox*>(h) || qobject_cast<QAbstractSpinBox*>(h) || qobject_cast<QCheckBox*>(h))
                piezas << h;
            else
                junta(h);
        }
    };
    junta(pagina);
    ASSERT_GT(piezas.size(), 20);
    const auto enPagina = [pagina](QWidget* w) { return QRect(w->mapTo(pagina, QPoint()), w->size()); };
    const auto nombre = [](QWidget* w) {
        auto* l = qobject_cast<QLabel*>(w);
        return (l ? "«" + l->text() + "»" : w->objectName()).toStdString();
    };
    for (QWidget* w : piezas) {
        EXPECT_TRUE(pagina->rect().contains(enPagina(w))) << nombre(w) << " sale de la página";
        if (qobject_cast<QComboBox*>(w) || qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w) ||
            qobject_cast<QAbstractSpinBox*>(w)) {
            EXPECT_GE(w->height(), w->sizeHint().height()) << nombre(w) << " demasiado bajo";
        }
        if (qobject_cast<QLabel*>(w) || qobject_cast<QCheckBox*>(w)) {
            EXPECT_GE(w->width(), w->sizeHint().width()) << nombre(w) << " cortado";
        }
        for (QWidget* otro : piezas) {
            if (otro != w && w < otro) {
                EXPECT_FALSE(enPagina(w).intersects(enPagina(otro))) << nombre(w) << " encima de " << nombre(otro);
            }
        }
    }
    auto* rejilla = Control<TRejillaDetalle>("dbgAtributo1");
    ASSERT_TRUE(rejilla && rejilla->isVisible());
    EXPECT_GE(rejilla->viewport()->height(), 3 * rejilla->verticalHeader()->defaultSectionSize())
        << "sin renglones a la vista";
}

// A barcode of the article's own closes the attribute box until it is
// emptied; the second axis is never reached while the first is empty.
TEST_F(TecleoArticulo, CajaDeAtributosSoloSinCodigoDeBarras)
{
    Ubica("TG1");
    Tecla("F7");
    Control<QTabWidget>("pagDetalle")->setCurrentWidget(Control("tabExistencia"));
    auto* caja = Control<QWidget>("gbxAtributos");
    auto* paginas = Control<QWidget>("pagAtributo");
    auto* eje1 = Control<QComboBox>("cmbAtributo1");
    ASSERT_TRUE(caja && paginas && eje1);
    eje1->setFocus();
    QApplication::processEvents();
    Pulsa(Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), Control("cmbAtributo2"));
    auto* barras = Control<QLineEdit>("edtCodigoBarras");
    barras->setFocus();
    Teclea("77001");
    Pulsa(Qt::Key_Tab);
    EXPECT_FALSE(caja->isEnabled());
    EXPECT_FALSE(paginas->isVisible());
    barras->setFocus();
    barras->selectAll();
    Pulsa(Qt::Key_Delete);
    Pulsa(Qt::Key_Tab);
    EXPECT_TRUE(caja->isEnabled());
    EXPECT_TRUE(paginas->isVisible());
}

// "Estatus" of a supplier and "Disponible" of a serial number are typed or
// picked from their lists.
TEST_F(TecleoArticulo, EstatusYDisponibleSonListas)
{
    struct Caso {
        const char* articulo;
        const char* pagina;
        const char* rejilla;
        int columna;
        QStringList opciones;
    };
    const Caso casos[] = {
        {"TS1", "TabSerie", "dbgSeries", 3, {"S", "N"}},
        {"TG1", "tabProveedores", "dbgProveedores", 3, {"Agotado", "Baja", "Descontinuado", "Normal"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.rejilla);
        Ubica(c.articulo);
        Tecla("F7");
        Script script;
        TRejillaDetalle* rejilla = EntraARejilla(c.pagina, c.rejilla);
        ASSERT_TRUE(rejilla);
        ClicEnColumna(rejilla, c.columna);
        Teclea("N");
        QComboBox* lista = nullptr;
        for (QWidget* w = QApplication::focusWidget(); w && !lista && w != rejilla; w = w->parentWidget())
            lista = qobject_cast<QComboBox*>(w);
        ASSERT_TRUE(lista) << "sin lista";
        QStringList opciones;
        for (int i = 0; i < lista->count(); ++i)
            opciones << lista->itemText(i);
        EXPECT_EQ(opciones, c.opciones);
        Pulsa(Qt::Key_Escape);
        Tecla("F4");
    }
}

// F2 on the customer of a variable price starts at the configured search
// column.
TEST_F(TecleoArticulo, BusquedaDeClienteEnSuColumnaInicial)
{
    gIndiceBusquedaInicialClientes = 2;
    Ubica("TV1");
    Tecla("F7");
    {
        Script script;
        int columna = -1;
        script.Modal([&columna](QDialog& d) {
            columna = static_cast<TFrmBuscaCatalogo&>(d).ColumnaBusqueda;
            return 0;
        });
        TRejillaDetalle* rejilla = EntraARejilla("tabPrecio", "dbgPrecioVariable");
        ASSERT_TRUE(rejilla);
        ClicEnColumna(rejilla, 3);
        Pulsa(Qt::Key_F2);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_EQ(columna, 2);
    }
    gIndiceBusquedaInicialClientes = 0;
}

// At the head office the origin chosen for a copy of prices shows its
// first cell in aqua, until the copy forgets it.
TEST_F(TecleoArticulo, OrigenDeLaCopiaDePreciosEnAqua)
{
    ASSERT_EQ(test::Exec("update generales set sucursal_matriz = '001'"), "");
    dm->CargaGenerales();
    Ubica("TP1");
    Tecla("F7");
    TRejillaDetalle* rejilla = EntraARejilla("tabPreciosSucursales", "dbgPreciosSucursales");
    ASSERT_TRUE(rejilla);
    ASSERT_EQ(rejilla->Datos()->RecordCount(), 2);
    rejilla->Datos()->First();
    forma->findChild<QAction*>("mnuPreciosSucursalesSeleccionaOrigen")->trigger();
    ASSERT_TRUE(rejilla->ColorCelda);
    EXPECT_EQ(rejilla->ColorCelda(0, 0), QColor(Qt::cyan));
    EXPECT_FALSE(rejilla->ColorCelda(0, 1).isValid());
    EXPECT_FALSE(rejilla->ColorCelda(1, 0).isValid());
    Script script;
    forma->findChild<QAction*>("mnuPreciosSucTranfiere")->trigger();
    EXPECT_FALSE(rejilla->ColorCelda(0, 0).isValid());
}

// The copy between branches: F2 in a range list searches the classification
// chosen and the list shows the choice; "F2 Consulta" while it has the focus.
TEST_F(TecleoArticulo, RangosDeLaCopiaEntreSucursalesConF2)
{
    ASSERT_EQ(test::Exec("delete from provedores_maestro where cod_provedor in ('PZ1', 'PZ2')"), "");
    Fila("provedores_maestro", {{"cod_provedor", "PZ1"}, {"nombre", "PROVEEDOR UNO"}});
    Fila("provedores_maestro", {{"cod_provedor", "PZ2"}, {"nombre", "PROVEEDOR DOS"}});
    Script avisos;
    TfrmActualizaArticulosMatriz dialogo;
    dialogo.show();
    QApplication::setActiveWindow(&dialogo);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialogo));
    dialogo.rgpClasificacion->button(1)->click();
    dialogo.chkTodos->setChecked(false);
    QApplication::processEvents();
    QWidget* foco = QApplication::focusWidget();
    ASSERT_TRUE(foco == dialogo.cmbClasificacionIni || dialogo.cmbClasificacionIni->isAncestorOf(foco));
    EXPECT_EQ(dialogo.StBarCat->currentMessage(), "F2 Consulta");
    QString titulo;
    Script script;
    script.Modal([&titulo](QDialog& d) {
        titulo = d.windowTitle();
        auto& b = static_cast<TFrmBuscaCatalogo&>(d);
        QAbstractItemModel* m = b.GridDatos->model();
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->index(i, 0).data().toString().trimmed() == "PZ2")
                b.GridDatos->setCurrentIndex(m->index(i, 0));
        b.BtnAceptar->click();
        return ui::testing::DialogResult;
    });
    QTest::keyClick(foco, Qt::Key_F2);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(titulo, "Búsqueda de Proveedores");
    EXPECT_EQ(dialogo.cmbClasificacionIni->currentText(), "PZ2 PROVEEDOR DOS");
    dialogo.chkTodos->setFocus();
    EXPECT_TRUE(dialogo.StBarCat->currentMessage().isEmpty());
}

// A required box left empty (the server refuses the record's row) is named
// when F3 is refused, and has the keys again.
TEST_F(TecleoArticulo, UnDatoRequeridoVacioSeNombraYTieneElFoco)
{
    Ubica("TG1");
    Tecla("F7");
    Control<QTabWidget>("pagDetalle")->setCurrentWidget(Control("tabPrecio"));
    auto* unidades = Control<QLineEdit>("dbeUnidades");
    ASSERT_TRUE(unidades);
    unidades->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    Pulsa(Qt::Key_End);
    Pulsa(Qt::Key_Home, Qt::ShiftModifier);
    Pulsa(Qt::Key_Backspace);
    ASSERT_EQ(unidades->text(), "");
    Script script;
    Tecla("F3");
    EXPECT_EQ(script.Texts(), QStringList{"Faltan datos requeridos: Unidades"}) << script.Report().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), unidades);
    EXPECT_EQ(forma->Estado, "MODIFICA");
}

// After F3 the variable prices' grid shows what the table holds, however the
// keys went: a required box refused then filled and saved, or a row typed
// with both limits 0 (dropped without a word, the article saved all the same).
TEST_F(TecleoArticulo, TrasF3LaRejillaDePreciosVariablesMuestraLoGuardado)
{
    struct Caso {
        const char* nombre;
        std::function<void()> teclas;
        QStringList mensajes;
    };
    const Caso casos[] = {
        {"Unidades vacía, luego llena",
         [this] {
             Control<QTabWidget>("pagDetalle")->setCurrentWidget(Control("tabPrecio"));
             auto* unidades = Control<QLineEdit>("dbeUnidades");
             unidades->setFocus(Qt::TabFocusReason);
             QApplication::processEvents();
             Pulsa(Qt::Key_End);
             Pulsa(Qt::Key_Home, Qt::ShiftModifier);
             Pulsa(Qt::Key_Backspace);
             Tecla("F3");
             Teclea("1");
             Pulsa(Qt::Key_Tab);
             Teclea("0");
         },
         {"Faltan datos requeridos: Unidades"}},
        // a typed price is not dropped without a word: F3 names the row and
        // stops on it; without it the article saves
        {"ambos límites en 0",
         [this] {
             TRejillaDetalle* rejilla = EntraARejilla("tabPrecio", "dbgPrecioVariable");
             ClicEnColumna(rejilla, 7);   // "Precio Venta"
             Teclea("9");
         },
         {"El precio variable 9.00 (sucursal 001, cliente 0, grupo 0) tiene 0 en sus dos límites y no se "
          "guardó: registre el límite inferior o el superior"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Ubica("TG1");
        Tecla("F7");
        Script script;
        c.teclas();
        Tecla("F3");
        EXPECT_EQ(script.Texts(), c.mensajes) << script.Report().toStdString();
        auto* rejilla = Control<TRejillaDetalle>("dbgPrecioVariable");
        if (forma->Estado == "MODIFICA" && rejilla->Datos()->State() == data::DataSetState::Insert) {
            rejilla->Datos()->Cancel();
            Tecla("F3");
        }
        EXPECT_EQ(forma->Estado, "");
        QApplication::processEvents();
        EXPECT_EQ(rejilla->model()->rowCount(),
                  test::CuentaFilas("articulos_precios_variables", "cod_articulo = 'TG1'"));
        EXPECT_EQ(rejilla->Datos()->State(), data::DataSetState::Browse);
    }
}

// Tab and Shift+Tab out of a grid land on a field of the record that takes
// what is typed next, from the grid and from a cell being typed in.
TEST_F(TecleoArticulo, TabDeLaRejillaDeComponentesVaAlSiguienteCampo)
{
    Ubica("TK1");
    Tecla("F7");
    TRejillaDetalle* rejilla = EntraARejilla("tabComponentes", "dbgComponente");
    ASSERT_TRUE(rejilla);
    const auto campo = [this, rejilla]() -> QString {
        QWidget* foco = QApplication::focusWidget();
        if (!foco)
            return "sin foco";
        if (foco == rejilla || rejilla->isAncestorOf(foco))
            return "la rejilla";
        if (qobject_cast<QTabBar*>(foco) || qobject_cast<QScrollArea*>(foco) || !foco->isVisible() ||
            !forma->isAncestorOf(foco))
            return "sin campo: " + QString::fromLatin1(foco->metaObject()->className()) + " " + foco->objectName();
        return foco->objectName();
    };
    struct Caso {
        const char* nombre;
        bool escribiendo;   // from a cell being typed in
        Qt::KeyboardModifiers teclas;
        const char* destino;
    };
    const Caso casos[] = {
        {"Tab", false, Qt::NoModifier, "edtCodigoAlterno"},
        {"Shift+Tab", false, Qt::ShiftModifier, "cmbTieneComponentes"},
        {"Tab tecleando", true, Qt::NoModifier, "edtCodigoAlterno"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        rejilla->setFocus();
        QApplication::processEvents();
        if (c.escribiendo) {
            rejilla->IrAColumna(0);
            Teclea("TK2");
            ASSERT_NE(QApplication::focusWidget(), rejilla);
        }
        Pulsa(Qt::Key_Tab, c.teclas);
        EXPECT_EQ(campo(), c.destino);
    }
    // what is typed there is in the field; the typed component stayed in its row
    Teclea("X");
    EXPECT_TRUE(Control<QLineEdit>("edtCodigoAlterno")->text().endsWith("X"));
    EXPECT_EQ(rejilla->Datos()->FieldByName("cod_componente").AsString(), "TK2");
}

// The arrows of the page tabs walk the pages shown: without serial numbers
// and away from the head office, "Series" and "Precios Sucursales" are
// hidden and never reached.
TEST_F(TecleoArticulo, LasFlechasDeLasPaginasSaltanLasOcultas)
{
    gUsaSeries = false;
    Ubica("TG1");
    auto* paginas = Control<QTabWidget>("pagDetalle");
    ASSERT_TRUE(paginas);
    paginas->setCurrentWidget(Control("tabPrecio"));
    paginas->tabBar()->setFocus();
    QStringList recorrido;
    for (const Qt::Key tecla : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left}) {
        Pulsa(tecla);
        recorrido << paginas->currentWidget()->objectName();
    }
    EXPECT_EQ(recorrido, QStringList({"TabGenericos", "TabGenericos", "tabPrecio"}));
}

// The copy dialog: Enter walks code, short and long description and the
// button; from the code it never accepts nor stops on "&Busca", which only
// Tab visits; a code already registered is refused as Enter leaves it.
TEST_F(TecleoArticulo, EnterRecorreLaCopiaDeArticulo)
{
    TFrmNuevoCodigo dialogo;
    dialogo.edtDescripcionCorta->setText("CORTA");
    dialogo.edtDescripcionLarga->setText("LARGA");
    dialogo.show();
    QApplication::setActiveWindow(&dialogo);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialogo));
    struct Caso {
        QWidget* desde;
        Qt::Key tecla;
        Qt::KeyboardModifiers mod;
        QWidget* destino;
    };
    const Caso casos[] = {
        {dialogo.edtCodigo, Qt::Key_Return, Qt::NoModifier, dialogo.edtDescripcionCorta},
        {dialogo.edtCodigo, Qt::Key_Enter, Qt::KeypadModifier, dialogo.edtDescripcionCorta},
        {dialogo.edtDescripcionCorta, Qt::Key_Return, Qt::NoModifier, dialogo.edtDescripcionLarga},
        {dialogo.edtDescripcionLarga, Qt::Key_Return, Qt::NoModifier, dialogo.BtnAceptar},
        {dialogo.edtCodigo, Qt::Key_Tab, Qt::NoModifier, dialogo.btnBuscar},
        {dialogo.btnBuscar, Qt::Key_Return, Qt::NoModifier, dialogo.edtDescripcionCorta},
        {dialogo.edtDescripcionCorta, Qt::Key_Tab, Qt::ShiftModifier, dialogo.btnBuscar},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.desde->objectName().toStdString() + " " + QKeySequence(c.tecla | c.mod).toString().toStdString());
        c.desde->setFocus();
        QTest::keyClick(c.desde, c.tecla, c.mod);
        ASSERT_TRUE(dialogo.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), c.destino)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
    }
    {
        // the code of an existing article, as Enter leaves the field
        Script script;
        dialogo.edtCodigo->setFocus();
        QTest::keyClicks(dialogo.edtCodigo, "tk1");
        QTest::keyClick(dialogo.edtCodigo, Qt::Key_Return);
        QApplication::setActiveWindow(&dialogo);
        EXPECT_EQ(test::Mensajes(script), QStringList{"Código TK1 ya registrado"});
        EXPECT_TRUE(dialogo.edtCodigo->text().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), dialogo.edtCodigo);
        EXPECT_TRUE(dialogo.isVisible());
    }
    // a new code walks on and Enter on the button accepts
    QTest::keyClicks(dialogo.edtCodigo, "tk9");
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dialogo.result(), QDialog::Accepted);
    EXPECT_EQ(dialogo.edtCodigo->text(), "TK9");
}

} // namespace
