// The available serial numbers of an article: the list, the search by part
// of the number, and the keys of the search box and the grid.
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include "Ventana.h"
#include "backoffice/purchasing/CvnBuscaSeries.h"

namespace {

class Series : public test::Ventana {
protected:
    void SetUp() override
    {
        test::Ventana::SetUp();
        if (!dm)
            return;
        ASSERT_EQ(test::Exec("delete from articulos_series"), "");
        for (const auto& [articulo, serie, disponible] :
             {std::tuple{"1001", "AB-100", "S"}, std::tuple{"1001", "AB-200", "S"},
              std::tuple{"1001", "XY-300", "S"}, std::tuple{"1001", "AB-400", "N"},
              std::tuple{"1002", "AB-500", "S"}})
            ASSERT_EQ(test::InsertaFila("articulos_series", {{"cod_articulo", articulo},
                                                             {"numero_serie", serie},
                                                             {"disponible", disponible}}),
                      "");
    }
    std::unique_ptr<TFrmBuscaSeries> Abre()
    {
        auto f = std::make_unique<TFrmBuscaSeries>("1001");
        f->FormShow();
        f->show();
        QApplication::setActiveWindow(f.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(f.get()));
        f->edtBuscar->setFocus();
        return f;
    }
    QStringList Lista() const
    {
        QStringList series;
        data::DataSet& d = *dm->DataSeries;
        for (d.First(); !d.Eof(); d.Next())
            series << d.FieldByName("numero_serie").AsString().trimmed();
        return series;
    }
};

TEST_F(Series, ListaYBusquedaPorParteDelNumero)
{
    auto f = Abre();
    // only this article's available numbers
    EXPECT_EQ(Lista(), (QStringList{"AB-100", "AB-200", "XY-300"}));
    EXPECT_EQ(f->lblBuscar->text(), "Buscar por Numero Serie");
    // typing filters (upper case) on any part of the number
    test::Ventana::Escribe("b-2");
    EXPECT_EQ(f->edtBuscar->text(), "B-2");
    EXPECT_EQ(Lista(), QStringList{"AB-200"});
    f->edtBuscar->clear();
    test::Ventana::Escribe("'");
    EXPECT_TRUE(dm->DataSeries->Active());
    EXPECT_TRUE(Lista().isEmpty());
    f->edtBuscar->clear();
    test::Ventana::Escribe("AB");
    EXPECT_EQ(Lista(), (QStringList{"AB-100", "AB-200"}));
    // F2 stays on the only column; a click on its title turns the order
    test::Ventana::Tecla(Qt::Key_F2);
    EXPECT_EQ(f->lblBuscar->text(), QString::fromUtf8("Buscar por Números de Serie"));
    EXPECT_EQ(Lista(), (QStringList{"AB-100", "AB-200"}));
    emit f->GridSeries->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(Lista(), (QStringList{"AB-200", "AB-100"}));
    emit f->GridSeries->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(Lista(), (QStringList{"AB-100", "AB-200"}));
}

TEST_F(Series, TeclasDeLaCajaYLaRejilla)
{
    auto f = Abre();
    // Down into the grid, Esc back to the box; Tab too
    test::Ventana::Tecla(Qt::Key_Down);
    EXPECT_TRUE(f->GridSeries->hasFocus());
    test::Ventana::Tecla(Qt::Key_Escape);
    EXPECT_TRUE(f->edtBuscar->hasFocus());
    EXPECT_TRUE(f->isVisible());
    test::Ventana::Tecla(Qt::Key_Tab);
    EXPECT_TRUE(f->GridSeries->hasFocus());
    // Enter in the grid chooses the current number
    test::Ventana::Tecla(Qt::Key_Down);
    test::Ventana::Tecla(Qt::Key_Return);
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(f->edtBuscar->text(), "AB-200");
    EXPECT_EQ(dm->DataSeries->FieldByName("numero_serie").AsString(), "AB-200");
}

TEST_F(Series, EnterEnLaCajaEligeOAvisa)
{
    {
        // nothing found: the notice, and the dialog stays on the box
        auto f = Abre();
        test::Ventana::Escribe("ZZ");
        ui::testing::Script script;
        script.Modal(1);
        test::Ventana::Tecla(Qt::Key_Return);
        EXPECT_EQ(script.Texts(), QStringList{"Serie ZZ no existente"});
        EXPECT_TRUE(f->isVisible());
    }
    {
        // the first number found is chosen
        auto f = Abre();
        test::Ventana::Escribe("XY");
        test::Ventana::Tecla(Qt::Key_Enter);
        EXPECT_EQ(f->result(), QDialog::Accepted);
        EXPECT_EQ(f->edtBuscar->text(), "XY-300");
    }
    {
        // Esc in the box leaves
        auto f = Abre();
        test::Ventana::Tecla(Qt::Key_Escape);
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(f->result(), QDialog::Rejected);
    }
}

} // namespace
