// The detail grid whose rows are written one by one, driven by its keys over
// size-run pairs on the real database: defaults of a new row, the check
// before a post with its message and column, a database refusal, F2, Del,
// Esc, the untouched new row, and the audit hook.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "core/search/CvnRejillaDetalle.h"
#include "platform/data/FaultInjection.h"
#include "platform/data/Query.h"
#include "support/corvanta/ArnesCatalogo.h"

namespace {

using ui::testing::Script;

class RejillaDetalle : public test::ModuloSembrado<> {
protected:
    void SetUp() override
    {
        ModuloSembrado::SetUp();
        if (!dm)
            return;
        ASSERT_EQ(test::Exec("delete from categorias_corridas_detalle"), "");
        ASSERT_EQ(test::InsertaFila("categorias_corridas_detalle",
                                    {{"cod_corrida", "OTRA"}, {"cod_atributo1", "S"}, {"cod_atributo2", "ROJO"}}),
                  "");
        consulta = std::make_unique<data::Query>(dm->Conexiones[0].get());
        consulta->SetSQL("select * from categorias_corridas_detalle where cod_corrida = 'R1' order by cod_corrida");
        ASSERT_TRUE(consulta->Open()) << consulta->LastError().toStdString();
        rejilla = std::make_unique<TRejillaDetalle>();
        rejilla->ValoresNuevos = [](data::DataSet& d) { d.FieldByName("cod_corrida").SetAsString("R1"); };
        rejilla->Valida = [](data::DataSet& d, QString& mensaje, int& columna) {
            if (d.FieldByName("cod_atributo2").AsString() == QLatin1String("X")) {
                mensaje = QStringLiteral("No existe COLOR X");
                columna = 1;
                return false;
            }
            return true;
        };
        rejilla->AlEscribir = [this](QChar op, const QVariantMap& r) {
            escritos << QString(op) + " " + r.value("cod_atributo1").toString() + "/" +
                            r.value("cod_atributo2").toString();
        };
        rejilla->Asigna(consulta.get(),
                        {{"cod_atributo1", "Talla", 6, true, false,
                          [](QString& valor) {
                              valor = "xl";
                              return true;
                          }},
                         {"cod_atributo2", "Color", 6, true, false, {}}});
        rejilla->resize(400, 300);
        rejilla->show();
        rejilla->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(rejilla.get()));
        rejilla->setFocus();
    }
    void TearDown() override
    {
        rejilla.reset();
        consulta.reset();
        ModuloSembrado::TearDown();
    }
    // Keys where the focus is (the grid, or the cell being typed in).
    void Teclas(const QString& texto)
    {
        for (const QChar c : texto) {
            QWidget* w = QApplication::focusWidget();
            ASSERT_TRUE(w);
            QTest::keyClicks(w, QString(c));
        }
    }
    void Tecla(Qt::Key k)
    {
        QWidget* w = QApplication::focusWidget();
        ASSERT_TRUE(w);
        QTest::keyClick(w, k);
    }
    static QStringList Pares()
    {
        const QVariant n = test::Valor(
            "select group_concat(concat(cod_atributo1, '/', cod_atributo2) order by cod_atributo1, cod_atributo2) "
            "from categorias_corridas_detalle where cod_corrida = 'R1'");
        return n.isNull() ? QStringList() : n.toString().split(',');
    }

    std::unique_ptr<data::Query> consulta;
    std::unique_ptr<TRejillaDetalle> rejilla;
    QStringList escritos;
};

TEST_F(RejillaDetalle, CadaRenglonSeEscribeAlDejarlo)
{
    Script script;
    Tecla(Qt::Key_Insert);   // empty grid: a new row with its defaults
    ASSERT_EQ(consulta->State(), data::DataSetState::Insert);
    EXPECT_EQ(consulta->FieldByName("cod_corrida").AsString(), "R1");
    Teclas("s");
    Tecla(Qt::Key_Return);   // next column
    EXPECT_EQ(rejilla->ColumnaActual(), 1);
    Teclas("rojo");
    Tecla(Qt::Key_Return);   // past the last column: written, a new row follows
    EXPECT_EQ(Pares(), QStringList{"S/ROJO"});
    EXPECT_EQ(consulta->State(), data::DataSetState::Insert);
    EXPECT_EQ(rejilla->ColumnaActual(), 0);
    Teclas("m");
    Tecla(Qt::Key_Down);
    EXPECT_EQ(Pares(), (QStringList{"M/", "S/ROJO"}));
    // the new row after it holds only its defaults: leaving it writes nothing
    ASSERT_EQ(consulta->State(), data::DataSetState::Insert);
    Tecla(Qt::Key_Down);
    Tecla(Qt::Key_Up);
    EXPECT_EQ(consulta->State(), data::DataSetState::Browse);
    EXPECT_EQ(consulta->RecordCount(), 2);
    EXPECT_EQ(Pares(), (QStringList{"M/", "S/ROJO"}));
    EXPECT_EQ(escritos, (QStringList{"A S/ROJO", "A M/"}));
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    // another run's pair is never touched
    EXPECT_EQ(test::Valor("select count(*) from categorias_corridas_detalle where cod_corrida = 'OTRA'").toInt(), 1);
}

// Typed codes go in capitals as the columns hold them: "ß" keeps its one
// letter, "µ" and "ÿ" stay (their capitals are no letters the server takes
// as theirs), "é" is "É". The code stored is the one typed.
TEST_F(RejillaDetalle, ACodeIsTypedInCapitalsAsTheColumnsHoldThem)
{
    Script script;
    // letters no key of the test's keyboard has: sent with their text
    const auto letras = [](const QString& texto) {
        for (const QChar c : texto)
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
    };
    Tecla(Qt::Key_Insert);
    letras(QString::fromUtf8("maße"));
    Tecla(Qt::Key_Return);
    letras(QString::fromUtf8("µÿé"));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Pares(), QStringList{QString::fromUtf8("MAßE/µÿÉ")}) << script.Report().toStdString();
}

TEST_F(RejillaDetalle, CambioBorradoYCancelacion)
{
    ASSERT_EQ(test::InsertaFila("categorias_corridas_detalle",
                                {{"cod_corrida", "R1"}, {"cod_atributo1", "A"}, {"cod_atributo2", "B"}}),
              "");
    ASSERT_EQ(test::InsertaFila("categorias_corridas_detalle",
                                {{"cod_corrida", "R1"}, {"cod_atributo1", "C"}, {"cod_atributo2", "D"}}),
              "");
    ASSERT_TRUE(consulta->Requery());
    rejilla->setCurrentIndex(rejilla->model()->index(0, 1));
    Script script;
    Teclas("z");
    Tecla(Qt::Key_Escape);   // the edit goes, nothing is written
    EXPECT_EQ(consulta->State(), data::DataSetState::Browse);
    EXPECT_EQ(Pares(), (QStringList{"A/B", "C/D"}));
    Teclas("z");
    Tecla(Qt::Key_Down);     // a changed row is written when left
    EXPECT_EQ(Pares(), (QStringList{"A/Z", "C/D"}));
    EXPECT_EQ(consulta->FieldByName("cod_atributo1").AsString(), "C");
    Tecla(Qt::Key_Delete);
    EXPECT_EQ(Pares(), QStringList{"A/Z"});
    EXPECT_EQ(escritos, (QStringList{"M A/Z", "B C/D"}));
    // F2 writes the look-up's choice, upper case
    rejilla->setCurrentIndex(rejilla->model()->index(0, 0));
    Tecla(Qt::Key_F2);
    EXPECT_EQ(consulta->FieldByName("cod_atributo1").AsString(), "XL");
    Tecla(Qt::Key_Escape);
    EXPECT_EQ(Pares(), QStringList{"A/Z"});
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
}

TEST_F(RejillaDetalle, UnRenglonRechazadoQuedaPendiente)
{
    ASSERT_EQ(test::InsertaFila("categorias_corridas_detalle",
                                {{"cod_corrida", "R1"}, {"cod_atributo1", "A"}, {"cod_atributo2", "B"}}),
              "");
    ASSERT_TRUE(consulta->Requery());
    struct Caso {
        const char* nombre;
        QString talla, color;
        QStringList mensajes;
        int columna;
        QString servidor;   // the server's refusal of the row, as it words it
    };
    const Caso casos[] = {
        {"la revisión lo rechaza", "Q", "X", {"No existe COLOR X"}, 1, {}},
        {"la base lo rechaza", "A", "B", {"Llave duplicada"}, 1, {}},
        // the column it lacks named as the grid titles it, the cursor on it
        {"la base pide un dato", "Q", "R", {"Faltan datos requeridos: Talla"}, 0,
         "Column 'cod_atributo1' cannot be null"},
        {"la base pide otro", "Q", "R", {"Faltan datos requeridos: Color"}, 1,
         "Field 'cod_atributo2' doesn't have a default value"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        data::SetStatementFault([&c](data::Connection&, const QString& sql) {
            return sql.contains("categorias_corridas_detalle", Qt::CaseInsensitive) &&
                           sql.trimmed().startsWith("insert", Qt::CaseInsensitive)
                       ? c.servidor
                       : QString();
        });
        rejilla->setCurrentIndex(rejilla->model()->index(0, 0));
        Script script;
        Tecla(Qt::Key_Insert);
        Teclas(c.talla);
        Tecla(Qt::Key_Return);
        Teclas(c.color);
        Tecla(Qt::Key_Return);
        EXPECT_EQ(test::Mensajes(script), c.mensajes);
        EXPECT_EQ(consulta->State(), data::DataSetState::Insert);
        EXPECT_EQ(rejilla->ColumnaActual(), c.columna);
        // moving away is refused as well, with the message again
        rejilla->setCurrentIndex(rejilla->model()->index(0, 0));
        EXPECT_EQ(consulta->State(), data::DataSetState::Insert);
        EXPECT_EQ(test::Mensajes(script).size(), 2);
        Tecla(Qt::Key_Escape);
        data::SetStatementFault({});
        EXPECT_EQ(Pares(), QStringList{"A/B"});
        EXPECT_EQ(consulta->RecordCount(), 1);
    }
    EXPECT_TRUE(escritos.isEmpty());
}

} // namespace
