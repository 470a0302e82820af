// Size runs through the catalogue harness: the two attribute lists, pairs
// written one by one with their checks, and the pairs that go with a deleted
// run or a cancelled new one (never those of a stored run).
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "backoffice/catalogs/CvnCatCorridas.h"
#include "core/search/CvnRejillaDetalle.h"
#include "core/util/CvnTiposPerfil.h"
#include "platform/data/Query.h"
#include "support/Teclado.h"
#include "support/corvanta/ArnesCatalogo.h"

namespace {

using ui::testing::Script;

void SiembraCorridas()
{
    for (int f : {259, 260}) {
        const QString id = QString::number(f);
        ASSERT_EQ(test::Exec("delete from fun_funciones where id_funcion = " + id), "");
        ASSERT_EQ(test::InsertaFila("fun_funciones", {{"id_funcion", f}, {"descripcion", "CORRIDAS " + id},
                                                      {"con_clave", "S"}, {"registra_auditoria", "S"}}),
                  "");
        ASSERT_EQ(test::Exec("delete from fun_derechos where grupo_usuario = 'U' and clave = '00' and funcion = " + id), "");
        ASSERT_EQ(test::InsertaFila("fun_derechos", {{"grupo_usuario", "U"}, {"clave", "00"}, {"funcion", f},
                                                     {"permite", "S"}, {"otorga", "S"}}),
                  "");
    }
    for (const auto& [d, nombre] : {std::pair{"T", "TALLA"}, std::pair{"K", "COLOR"}}) {
        ASSERT_EQ(test::Exec(QString("delete from categorias_definicion where cod_definicion = '%1'").arg(d)), "");
        ASSERT_EQ(test::InsertaFila("categorias_definicion", {{"cod_definicion", d}, {"descripcion", nombre}}), "");
    }
    for (const auto& [d, c] : {std::pair{"T", "CH"}, std::pair{"T", "M"}, std::pair{"K", "ROJO"},
                               std::pair{"K", "AZUL"}})
        ASSERT_EQ(test::InsertaFila("categorias_maestro", {{"cod_definicion", d}, {"cod_categoria", c},
                                                           {"descripcion", QString(c)}}),
                  "");
    ASSERT_EQ(test::InsertaFila("categorias_corridas_maestro", {{"cod_corrida", "R2"}, {"descripcion", "GUARDADA"},
                                                               {"id_atributo1", "T"}, {"id_atributo2", "K"}}),
              "");
    ASSERT_EQ(test::InsertaFila("categorias_corridas_detalle",
                                {{"cod_corrida", "R2"}, {"cod_atributo1", "M"}, {"cod_atributo2", "AZUL"}}),
              "");
}

class Corridas : public test::ArnesCatalogo<TfrmCatCorridas, SiembraCorridas> {
protected:
    void SetUp() override
    {
        gUsaAtributos = true;
        ArnesCatalogo::SetUp();
    }
    void TearDown() override
    {
        ArnesCatalogo::TearDown();
        gUsaAtributos = false;
    }
    QString EntradaMenu() const override { return "mnuCorridas"; }
    QString NombreForma() const override { return "frmCatCorridas"; }
    void Atributo(const char* lista, const QString& definicion)
    {
        auto* c = Control<QComboBox>(lista);
        for (int i = 0; i < c->count(); ++i)
            if (c->itemText(i).trimmed().startsWith(definicion + " ")) {
                c->setCurrentIndex(i);
                return;
            }
        ADD_FAILURE() << "no definition " << definicion.toStdString();
    }
    void Teclas(const QString& texto)
    {
        for (const QChar c : texto)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }
    void Pulsa(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
    // Types a pair into the grid (the row the grid is on) and posts it.
    void Par(const QString& a1, const QString& a2)
    {
        forma->dbgCorridas->setFocus();
        forma->dbgCorridas->IrAColumna(0);
        Teclas(a1);
        Pulsa(Qt::Key_Return);
        Teclas(a2);
        Pulsa(Qt::Key_Return);
    }
    // A new run with attributes T and K, its key typed.
    void NuevaCorrida(const QString& clave)
    {
        Tecla("F5");
        Escribe("dbeClave", clave);
        Escribe("dbeNombre", "CORRIDA " + clave);
        Atributo("cmbAtributo1", "T");
        Atributo("cmbAtributo2", "K");
    }
    static QStringList Pares(const QString& corrida)
    {
        const QVariant v = test::Valor("select group_concat(concat(cod_atributo1, '/', cod_atributo2) order by "
                                       "cod_atributo1) from categorias_corridas_detalle where cod_corrida = '" +
                                       corrida + "'");
        return v.isNull() ? QStringList() : v.toString().split(',');
    }
};

TEST_F(Corridas, AtributosDiferentesYParesConSusRevisiones)
{
    Script script;
    Tecla("F5");
    Atributo("cmbAtributo1", "T");
    Atributo("cmbAtributo2", "T");
    EXPECT_EQ(test::Mensajes(script), QStringList{"Los atributos 1 y 2 deben ser diferentes."});
    EXPECT_EQ(Control<QComboBox>("cmbAtributo2")->currentIndex(), 0);
    forma->sMnCancelarClick();

    script.Clear();
    NuevaCorrida("R1");
    EXPECT_EQ(forma->dbgCorridas->model()->headerData(0, Qt::Horizontal).toString(), "TALLA");
    EXPECT_EQ(forma->dbgCorridas->model()->headerData(1, Qt::Horizontal).toString(), "COLOR");
    Par("ch", "rojo");
    EXPECT_EQ(Pares("R1"), QStringList{"CH/ROJO"});   // written before the run's own Aceptar
    Par("ch", "rojo");
    Par("xx", "");
    EXPECT_EQ(test::Mensajes(script),
              (QStringList{"Atributos ya registrados para esta corrida", "No existe TALLA XX"}));
    Pulsa(Qt::Key_Escape);
    // the same pair in another run is another pair
    EXPECT_EQ(Pares("R2"), QStringList{"M/AZUL"});
    Tecla("F3");
    EXPECT_EQ(forma->Estado, "");
    EXPECT_EQ(test::Valor("select concat(id_atributo1, id_atributo2) from categorias_corridas_maestro "
                          "where cod_corrida = 'R1'").toString(),
              "TK");
    EXPECT_EQ(Pares("R1"), QStringList{"CH/ROJO"});

    // deleting the run leaves no pair of it
    ASSERT_TRUE(forma->Datos()->Locate("cod_corrida", "R1"));
    Tecla("F6");
    Tecla("F3");
    EXPECT_EQ(test::CuentaFilas("categorias_corridas_maestro", "cod_corrida = 'R1'"), 0);
    EXPECT_TRUE(Pares("R1").isEmpty());
    EXPECT_EQ(Pares("R2"), QStringList{"M/AZUL"});
}

TEST_F(Corridas, CancelarUnaCorridaNuevaBorraSoloSusPares)
{
    ASSERT_TRUE(forma->Datos()->Locate("cod_corrida", "R2"));
    Script script;
    NuevaCorrida("R3");
    Par("m", "rojo");
    Par("ch", "azul");
    EXPECT_EQ(Pares("R3"), (QStringList{"CH/AZUL", "M/ROJO"}));
    Tecla("F4");
    EXPECT_EQ(forma->Estado, "");
    EXPECT_TRUE(Pares("R3").isEmpty());
    EXPECT_EQ(Pares("R2"), QStringList{"M/AZUL"});

    // a new run typed with a stored run's key: the key is refused, and the
    // cancel leaves that run's pairs alone
    script.Clear();
    NuevaCorrida("R2");
    EXPECT_EQ(test::Mensajes(script).value(0), "Corrida R2 ya existente");
    EXPECT_EQ(Control<QLineEdit>("dbeClave")->text(), "");
    Tecla("F4");
    EXPECT_EQ(Pares("R2"), QStringList{"M/AZUL"});
}

// Esc in the pairs grid: a pair being typed is dropped and the window stays;
// with nothing left to drop the key is the window's, which refuses to close
// while its run is being edited.
TEST_F(Corridas, ElEscQueLaRejillaNoUsaLlegaALaVentana)
{
    ASSERT_TRUE(forma->Datos()->Locate("cod_corrida", "R2"));
    Script script;
    Tecla("F7");
    ASSERT_EQ(forma->Estado, "MODIFICA");
    forma->dbgCorridas->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), forma->dbgCorridas);
    test::TecleaEnFoco("{Down}ch");
    ASSERT_NE(QApplication::focusWidget(), forma->dbgCorridas);   // the cell's editor
    test::TecleaEnFoco("{Esc}");
    EXPECT_EQ(menu->Forma("frmCatCorridas"), forma.data());
    EXPECT_EQ(QApplication::focusWidget(), forma->dbgCorridas);
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    test::TecleaEnFoco("{Esc}");
    EXPECT_EQ(test::Mensajes(script), QStringList{QString::fromUtf8("Existe un registro en Edición")});
    EXPECT_EQ(menu->Forma("frmCatCorridas"), forma.data());
    EXPECT_EQ(Pares("R2"), QStringList{"M/AZUL"});
    Tecla("F4");
    EXPECT_EQ(forma->Estado, "");
}

// F3, or Ctrl+Return (the form's other save key), with a pair's cell still
// being typed in takes that cell first: the colour typed goes with its
// size, or, refused, stops the save with the cursor on it.
TEST_F(Corridas, F3ConLaCeldaAbiertaGuardaLoTecleado)
{
    Script script;
    for (const auto& [corrida, guarda] : {std::pair{"R5", "Ctrl+Return"}, {"R4", "F3"}}) {
        NuevaCorrida(corrida);
        forma->dbgCorridas->setFocus();
        test::TecleaEnFoco("ch{Enter}rojo{Enter}m{Enter}azul");
        ASSERT_NE(QApplication::focusWidget(), forma->dbgCorridas) << guarda;   // the colour's editor, open
        Tecla(guarda);
        EXPECT_EQ(forma->Estado, "") << guarda;
        EXPECT_EQ(Pares(corrida), (QStringList{"CH/ROJO", "M/AZUL"})) << guarda;
        EXPECT_TRUE(test::Mensajes(script).isEmpty()) << guarda << test::Mensajes(script).join('\n').toStdString();
    }

    // a colour that does not exist: F3 says so and the run is not saved
    ASSERT_TRUE(forma->Datos()->Locate("cod_corrida", "R4"));
    Tecla("F7");
    forma->dbgCorridas->setFocus();
    test::TecleaEnFoco("{Ins}m{Enter}verde");
    Tecla("F3");
    EXPECT_EQ(test::Mensajes(script), QStringList{"No existe COLOR VERDE"});
    EXPECT_EQ(forma->Estado, "MODIFICA");
    EXPECT_EQ(forma->dbgCorridas->ColumnaActual(), 1);
    EXPECT_EQ(Pares("R4"), (QStringList{"CH/ROJO", "M/AZUL"}));
    Tecla("F4");
}

} // namespace
