#include <QDate>
#include <QKeyEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "Captura.h"
#include "core/datamodule/CvnDMComun.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/DialogScript.h"
#include "pos/sale/CvnPideSeries.h"

using prueba::Avisos;
using prueba::Pulsa;
using ui::testing::DialogResult;
using ui::testing::Script;

namespace {

const QString kAyuda = QStringLiteral("  Tecla Supr  para pasar un número de serie de una ventana a otra");

TFrmPideSeries& Series(QDialog& d) { return static_cast<TFrmPideSeries&>(d); }

QStringList Numeros(data::DataSet& s)
{
    QStringList r;
    for (s.First(); !s.Eof(); s.Next())
        r << s.FieldByName("NumeroSerie").AsString();
    return r;
}

// The two serial-number sets of a sale as the document holds them: article
// TAL with three free numbers, another article with one, and one number
// already assigned to another line.
class PideSeriesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dm = std::make_unique<TDMComun>();
        DMComun = dm.get();
        auto define = [](data::DataSet& s, bool conId) {
            if (conId)
                s.AddField("IdSerie", data::FieldType::Integer);
            s.AddField("Articulo", data::FieldType::String, 20);
            s.AddField("NumeroSerie", data::FieldType::String, 20);
            s.AddField("NumPedimento", data::FieldType::String, 20);
            s.AddField("Aduana", data::FieldType::String, 60);
            s.AddField("FechaEntrada", data::FieldType::Date);
            s.AddField("InfoAdicional", data::FieldType::String, 30);
            ASSERT_TRUE(s.CreateDataSet());
        };
        define(Asignadas(), true);
        define(Disponibles(), false);
        for (auto [articulo, numero] : {std::pair{"TAL", "S3"}, {"TAL", "S1"}, {"OTRO", "X1"}, {"TAL", "S2"}}) {
            Disponibles().Append();
            Disponibles().FieldByName("Articulo").SetAsString(articulo);
            Disponibles().FieldByName("NumeroSerie").SetAsString(numero);
            Disponibles().FieldByName("NumPedimento").SetAsString(QString("P-") + numero);
            Disponibles().FieldByName("Aduana").SetAsString("NUEVO LAREDO");
            Disponibles().FieldByName("FechaEntrada").SetAsDate(QDate(2024, 3, 1));
            Disponibles().FieldByName("InfoAdicional").SetAsString("LOTE 7");
            ASSERT_TRUE(Disponibles().Post());
        }
        Asignadas().Append();
        Asignadas().FieldByName("IdSerie").SetAsInteger(9);
        Asignadas().FieldByName("Articulo").SetAsString("TAL");
        Asignadas().FieldByName("NumeroSerie").SetAsString("Z9");
        ASSERT_TRUE(Asignadas().Post());
    }

    void TearDown() override
    {
        DMComun = nullptr;
        dm.reset();
    }

    data::DataSet& Asignadas() { return *dm->DataGridSeriesAsignadas; }
    data::DataSet& Disponibles() { return *dm->DataGridSeriesDisponibles; }

    std::unique_ptr<TDMComun> dm;
};

// Quantity 2.7 needs 2 numbers: OK with fewer is refused, Cancel after moving
// is refused until the line is as it began, then two numbers are accepted.
TEST_F(PideSeriesTest, AssignsExactlyTheWholeQuantity)
{
    Script script;
    script.Modal([](QDialog& d) {
        auto& f = Series(d);
        EXPECT_EQ(f.windowTitle(), "Asignación de Números de Serie del Artículo TALADRO");
        EXPECT_EQ(d.focusWidget(), f.GridSeriesDisponibles);
        EXPECT_EQ(f.btnMover->text(), "<");
        EXPECT_EQ(f.DSSeriesDisponibles->rowCount(), 3);    // only this article, by number
        EXPECT_EQ(f.DSSeriesDisponibles->DisplayText(0, 0), "S1");
        EXPECT_EQ(f.DSSeriesAsignadas->rowCount(), 0);      // only this line
        f.GridSeriesAsignadas->setFocus();
        EXPECT_EQ(f.btnMover->text(), ">");
        EXPECT_EQ(f.StatusBar1->currentMessage(), kAyuda);
        QTest::keyClick(f.GridSeriesAsignadas, Qt::Key_Right);
        EXPECT_EQ(d.focusWidget(), f.GridSeriesDisponibles);
        EXPECT_EQ(f.btnMover->text(), "<");

        QTest::keyClick(f.GridSeriesDisponibles, Qt::Key_Delete);
        Pulsa(d, "BtnAceptar");                              // 1 of 2
        prueba::SigueAbiertoEn(d, f.GridSeriesDisponibles);
        Pulsa(d, "BtnCancelar");                             // the line began with none
        prueba::SigueAbiertoEn(d, f.GridSeriesAsignadas);
        Pulsa(d, "btnMover");                                // ">" gives it back
        EXPECT_EQ(f.DSSeriesAsignadas->rowCount(), 0);
        EXPECT_EQ(f.DSSeriesDisponibles->rowCount(), 3);

        // S1 came back at the end of the list; taking it leaves S3 current
        f.GridSeriesDisponibles->setFocus();
        QTest::keyClick(f.GridSeriesDisponibles, Qt::Key_Delete);
        QTest::keyClick(f.GridSeriesDisponibles, Qt::Key_Delete);
        EXPECT_EQ(f.DSSeriesAsignadas->rowCount(), 2);
        QTest::keyClick(f.GridSeriesDisponibles, Qt::Key_Return);
        return DialogResult;
    });
    script.Modal(1).Modal(1);
    EXPECT_TRUE(PideSeries(5, "TAL", "TALADRO", 2.7));
    EXPECT_EQ(Avisos(script), (QStringList{"Deben registrarse 2 números de serie",
                                           "Para cancelar, debe dejar 0 números de serie tal y como inicio"}));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();

    // no filter is left; the moved numbers carry the line and their customs data
    EXPECT_FALSE(Asignadas().Filtered());
    EXPECT_FALSE(Disponibles().Filtered());
    EXPECT_EQ(Numeros(Asignadas()), (QStringList{"S1", "S3", "Z9"}));
    EXPECT_EQ(Numeros(Disponibles()), (QStringList{"S2", "X1"}));
    ASSERT_TRUE(Asignadas().Locate("NumeroSerie", "S3"));
    EXPECT_EQ(Asignadas().FieldByName("IdSerie").AsInteger(), 5);
    EXPECT_EQ(Asignadas().FieldByName("Articulo").AsString(), "TAL");
    EXPECT_EQ(Asignadas().FieldByName("NumPedimento").AsString(), "P-S3");
    EXPECT_EQ(Asignadas().FieldByName("FechaEntrada").AsDate(), QDate(2024, 3, 1));
    EXPECT_EQ(Asignadas().FieldByName("InfoAdicional").AsString(), "LOTE 7");
}

TEST_F(PideSeriesTest, CancelWithTheLineAsItBeganAnswersFalse)
{
    Script script;
    script.Modal([](QDialog& d) {
        auto& f = Series(d);
        // line 9 begins with its one number
        EXPECT_EQ(f.DSSeriesAsignadas->rowCount(), 1);
        QTest::keyClick(f.GridSeriesDisponibles, Qt::Key_Delete);
        f.GridSeriesAsignadas->setFocus();
        QTest::keyClick(f.GridSeriesAsignadas, Qt::Key_Delete);
        QTest::keyClick(f.GridSeriesAsignadas, Qt::Key_Escape);
        return DialogResult;
    });
    EXPECT_FALSE(PideSeries(9, "TAL", "TALADRO", 1));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(Asignadas().RecordCount(), 1);
    EXPECT_EQ(Disponibles().RecordCount(), 4);
}

TEST_F(PideSeriesTest, NothingAvailableFocusesTheAssignedGrid)
{
    Script script;
    script.Modal([](QDialog& d) {
        auto& f = Series(d);
        EXPECT_EQ(d.focusWidget(), f.GridSeriesAsignadas);
        EXPECT_EQ(f.btnMover->text(), ">");
        Pulsa(d, "BtnAceptar");   // it holds the one number required
        return DialogResult;
    });
    EXPECT_TRUE(PideSeries(9, "NINGUNO", "SIN SERIES", 1));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

} // namespace
