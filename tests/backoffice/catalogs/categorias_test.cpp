// Category definitions and the categories of one definition: their checks,
// the department panel of definition 1 only, and the categories window that
// is opened again when another definition is chosen.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "backoffice/catalogs/CvnCatCategoria.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "platform/data/Query.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "support/corvanta/ArnesCatalogo.h"

namespace {

using ui::testing::Script;

void SiembraCategorias()
{
    for (int f : {216, 217, 218, 219}) {
        const QString id = QString::number(f);
        ASSERT_EQ(test::Exec("delete from fun_funciones where id_funcion = " + id), "");
        ASSERT_EQ(test::InsertaFila("fun_funciones", {{"id_funcion", f}, {"descripcion", "CATEGORIAS " + id},
                                                      {"con_clave", "S"}, {"registra_auditoria", "S"}}),
                  "");
        ASSERT_EQ(test::Exec("delete from fun_derechos where grupo_usuario = 'U' and clave = '00' and funcion = " + id), "");
        ASSERT_EQ(test::InsertaFila("fun_derechos", {{"grupo_usuario", "U"}, {"clave", "00"}, {"funcion", f},
                                                     {"permite", "S"}, {"otorga", "S"}}),
                  "");
    }
    for (const auto& [d, nombre] : {std::pair{"B", "MARCA"}, std::pair{"5", "TEMPORADA"}}) {
        ASSERT_EQ(test::Exec(QString("delete from categorias_definicion where cod_definicion = '%1'").arg(d)), "");
        ASSERT_EQ(test::InsertaFila("categorias_definicion", {{"cod_definicion", d}, {"descripcion", nombre}}), "");
    }
}

class Categorias : public test::ArnesCatalogo<TfrmCatCategoriaDefinicion, SiembraCategorias> {
protected:
    QString EntradaMenu() const override { return "mnuCategoriaDefinicion"; }
    QString NombreForma() const override { return "frmCatCategoriaDefinicion"; }
    // The categories window of a definition, through the menu's search.
    TfrmCatCategoriaActualizacion* AbreCategorias(const QString& definicion)
    {
        Script script;
        script.Modal([definicion](QDialog& d) {
            auto& b = static_cast<TFrmBuscaCatalogo&>(d);
            QAbstractItemModel* m = b.GridDatos->model();
            for (int i = 0; i < m->rowCount(); ++i)
                if (m->index(i, 0).data().toString().trimmed() == definicion)
                    b.GridDatos->setCurrentIndex(m->index(i, 1));
            b.BtnAceptar->click();
            return ui::testing::DialogResult;
        });
        menu->Accion("mnuCategoriaActualizacion")->trigger();
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        return qobject_cast<TfrmCatCategoriaActualizacion*>(menu->Forma("frmCatCategoriaActualizacion"));
    }
    // Adds a category in the window; the messages shown.
    QStringList Alta(TfrmCatCategoriaActualizacion* c, const QString& codigo, const QString& comision)
    {
        Script script;
        c->sMnNuevoClick();
        for (const auto& [caja, texto] : {std::pair{c->edtCategoria, codigo},
                                          std::pair{c->edtDescripcion, "PRUEBA " + codigo},
                                          std::pair{c->edtComision, comision}}) {
            caja->setFocus();
            caja->selectAll();
            QTest::keyClick(caja, Qt::Key_Delete);
            QTest::keyClicks(caja, texto);
        }
        c->sMnAceptarClick();
        QStringList r = test::Mensajes(script);
        if (!c->Estado.isEmpty())
            c->sMnCancelarClick();
        return r;
    }
};

TEST_F(Categorias, CodigoDeDefinicion)
{
    Script script;
    Tecla("F5");
    Escribe("edtCodigo", "7");
    Escribe("edtDescripcion", "SIETE");
    Tecla("F3");
    EXPECT_EQ(test::Mensajes(script),
              QStringList{QStringLiteral("Codigo de definicion de categoría solo permite usar numeros del 1 al 6 ó letras "
                                         "de la A a la Z")});
    EXPECT_EQ(forma->Estado, "ALTA");
    Escribe("edtCodigo", "Q");
    Tecla("F3");
    EXPECT_EQ(forma->Estado, "");
    EXPECT_EQ(test::CuentaFilas("categorias_definicion", "cod_definicion = 'Q'"), 1);
}

// "Promoción:" of an article category: F2 looks the promotions up and the
// one chosen is selected in the list.
TEST_F(Categorias, PromocionConF2)
{
    ASSERT_EQ(test::Exec("delete from promociones where cod_promocion = 'PCX'"), "");
    ASSERT_EQ(test::InsertaFila("promociones", {{"cod_promocion", "PCX"}, {"descripcion", "PROMO CX"}}), "");
    auto* cinco = AbreCategorias("5");
    ASSERT_TRUE(cinco);
    cinco->sMnNuevoClick();
    QApplication::setActiveWindow(cinco->window());
    cinco->cmbPromocion->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(cinco->Panel(2), "F2 Consulta");
    QString titulo;
    Script script;
    script.Modal([&titulo](QDialog& d) {
        titulo = d.windowTitle();
        auto& b = static_cast<TFrmBuscaCatalogo&>(d);
        QAbstractItemModel* m = b.GridDatos->model();
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->index(i, 0).data().toString().trimmed() == "PCX")
                b.GridDatos->setCurrentIndex(m->index(i, 0));
        b.BtnAceptar->click();
        return ui::testing::DialogResult;
    });
    QTest::keyClick(cinco->cmbPromocion, Qt::Key_F2);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(titulo, "Búsqueda de Promociones");
    EXPECT_TRUE(cinco->cmbPromocion->currentText().startsWith("PCX")) << cinco->cmbPromocion->currentText().toStdString();
    cinco->sMnCancelarClick();
}

// A promotion or a tax added while the window is open is offered after a
// refresh (Ctrl+A), a cancel (F4) or a save, not only when the window opens.
TEST_F(Categorias, LasListasSeLlenanDeNuevoAlActualizarCancelarYGrabar)
{
    ASSERT_EQ(test::Exec("delete from promociones where cod_promocion like 'PN%'"), "");
    auto* depto = AbreCategorias("1");
    ASSERT_TRUE(depto);
    const auto ofrece = [depto](const QString& codigo) {
        for (int i = 0; i < depto->cmbPromocion->count(); ++i)
            if (depto->cmbPromocion->itemText(i).startsWith(codigo))
                return true;
        return false;
    };
    struct Caso {
        const char* como;
        const char* promocion;
        std::function<void()> hace;
    };
    const Caso casos[] = {
        {"Ctrl+A", "PN1", [depto] { depto->Accion("Refresh")->trigger(); }},
        {"F4", "PN2",
         [depto] {
             depto->sMnNuevoClick();
             depto->sMnCancelarClick();
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.como);
        ASSERT_EQ(test::InsertaFila("promociones", {{"cod_promocion", c.promocion}, {"descripcion", "NUEVA"}}), "");
        EXPECT_FALSE(ofrece(c.promocion));
        c.hace();
        EXPECT_TRUE(ofrece(c.promocion));
    }
    ASSERT_EQ(test::InsertaFila("promociones", {{"cod_promocion", "PN3"}, {"descripcion", "NUEVA"}}), "");
    EXPECT_TRUE(Alta(depto, "PNX", "0").isEmpty());
    EXPECT_TRUE(ofrece("PN3"));
    ASSERT_EQ(test::Exec("delete from categorias_maestro where cod_definicion = '1' and cod_categoria = 'PNX'"), "");
}

TEST_F(Categorias, CodigosComisionYVentanaPorDefinicion)
{
    auto* marca = AbreCategorias("B");
    ASSERT_TRUE(marca);
    EXPECT_EQ(marca->windowTitle(), QStringLiteral("Catálogo de MARCA"));
    EXPECT_FALSE(marca->pnlDepartamento->isVisibleTo(marca));
    EXPECT_EQ(Alta(marca, "A-1", "5"),
              QStringList{"Codigo de categoría solo permite usar letras, numeros y el guion_bajo"});
    EXPECT_EQ(Alta(marca, "A_1", "100.01"),
              QStringList{QStringLiteral("El Porcentaje de comisión debe estar entre 0 y 100.")});
    EXPECT_TRUE(Alta(marca, "A_1", "100").isEmpty());
    EXPECT_EQ(test::Valor("select comision from categorias_maestro where cod_definicion = 'B' and "
                          "cod_categoria = 'A_1'").toDouble(),
              100.0);

    // another definition: the window is opened again on it
    QPointer<QWidget> anterior = marca;
    auto* cinco = AbreCategorias("5");
    ASSERT_TRUE(cinco);
    QTest::qWait(0);
    EXPECT_TRUE(anterior.isNull() || !anterior->isVisible());
    EXPECT_EQ(cinco->Definicion, "5");
    EXPECT_EQ(menu->mdiArea->subWindowList().size(), 2);   // the definitions form and this one
    EXPECT_TRUE(Alta(cinco, "A-1", "0").isEmpty());
    EXPECT_EQ(test::CuentaFilas("categorias_maestro", "cod_definicion = '5' and cod_categoria = 'A-1'"), 1);
    EXPECT_FALSE(cinco->pnlDepartamento->isVisibleTo(cinco));
    // definition 3 has no department panel either; definition 1 does
    auto* depto = AbreCategorias("1");
    ASSERT_TRUE(depto);
    EXPECT_TRUE(depto->pnlDepartamento->isVisibleTo(depto));
}

// The categories' list prints its columns in the form's order: the
// department's taxes before the commission, the accounts after it; another
// definition has neither taxes nor accounts.
TEST_F(Categorias, ElListadoLlevaLosImpuestosAntesDeLaComision)
{
    for (const auto& [definicion, titulos, sin] :
         {std::tuple{"1", "Promocion IVA IEPS %Com Cta.Vtas.Credito Cta.Ingresos Vtas Cuenta Compras", ""},
          std::tuple{"B", "Promocion %Com", "IVA"}}) {
        SCOPED_TRACE(definicion);
        ASSERT_EQ(test::Exec(QString("delete from categorias_maestro where cod_definicion = '%1' and cod_categoria = 'L_1'")
                                 .arg(definicion)),
                  "");
        ASSERT_EQ(test::InsertaFila("categorias_maestro", {{"cod_definicion", definicion}, {"cod_categoria", "L_1"},
                                                           {"descripcion", "LISTADO"}, {"comision", 5}}),
                  "");
        auto* c = AbreCategorias(definicion);
        ASSERT_TRUE(c);
        c->sMnRefreshClick();
        c->UltimoReporte.reset();
        Script script;
        script.Modal(0);   // the preview
        c->sMnImprimirClick();
        ASSERT_TRUE(c->UltimoReporte) << script.Texts().join('|').toStdString();
        const QString texto = report::TextOf(*c->UltimoReporte);
        const QString encabezado = texto.split('\n').filter("Promocion").value(0).simplified();
        EXPECT_TRUE(encabezado.endsWith(QString::fromUtf8(titulos))) << texto.toStdString();
        if (*sin)
            EXPECT_FALSE(encabezado.contains(sin)) << texto.toStdString();
    }
}

} // namespace
