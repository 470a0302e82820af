// The catalogue base form on its own, through a bare descendant over the
// taxes table: the readable save errors, a save whose side work fails after
// the row (nothing written, no audit row, the typed values and the state
// kept), secret columns in the change list, Editar on an empty result, the
// grid's titles, the wheel as arrow keys and the number masks of the boxes.
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QWheelEvent>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

#include "backoffice/base/ObjCatalogo.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/Connection.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Format.h"
#include "platform/data/Query.h"
#include "platform/ui/DialogScript.h"
#include "support/corvanta/ArnesCatalogo.h"

namespace {

using ui::testing::Script;

TEST(TraduceErrorBD, TextosDeLosErroresDeGuardado)
{
    const struct { int codigo; const char* error; const char* texto; } casos[] = {
        {1062, "", "Llave duplicada"},
        {2627, "", "Llave duplicada"},
        {2601, "", "Llave duplicada"},
        {1048, "", "Faltan datos requeridos"},
        {1364, "", "Faltan datos requeridos"},
        {515, "", "Faltan datos requeridos"},
        {0, "Duplicate entry 'B' for key 'PRIMARY'", "Llave duplicada"},
        {0, "Violation of PRIMARY KEY constraint 'PK_impuestos'. Cannot insert duplicate key", "Llave duplicada"},
        {0, "Cannot insert duplicate key row in object 'dbo.x' with unique index 'ix'", "Llave duplicada"},
        {0, "Column 'descripcion' cannot be null", "Faltan datos requeridos"},
        {0, "Field 'x' doesn't have a default value", "Faltan datos requeridos"},
        {0, "Cannot insert the value NULL into column 'x'", "Faltan datos requeridos"},
        {0, "Incorrect datetime value: '31/02/2020' for column 'f'", "Fecha invalida"},
        {0, "", "Error al actualizar verifique datos"},
        {0, "Lock wait timeout exceeded", ""},   // the database's own text is shown
    };
    for (const auto& c : casos)
        EXPECT_EQ(TraduceErrorBD(QString::fromUtf8(c.error), c.codigo), QString::fromUtf8(c.texto))
            << c.codigo << " " << c.error;
}

class FormaPrueba : public TFrmCatalogo {
public:
    explicit FormaPrueba(const QString& consulta)
    {
        setObjectName("frmPrueba");
        setAttribute(Qt::WA_DeleteOnClose, false);   // the test owns it
        Tabla = "impuestos";
        CamposLlave = {"cod_impuesto"};
        ConsultaBase = consulta;
        FuncionSeguridad = 213;
        FuncionAuditoria = 213;
        AgregaRenglon("Clave:", EditMayusculas("edtClave", "cod_impuesto", 1));
        AgregaRenglon("Descripción:", EditMayusculas("edtDescripcion", "descripcion", 15));
        // an 'S'/'N' box over a text column of the table
        AgregaRenglon("Tipo:", CasillaSN("chkTipo", "IVA", "iva_o_ieps"));
        AgregaRenglon("Porcentaje:", EditTexto("edtPorcentaje", "porcentaje"));
        Inicia(DMCorvanta->qryImpuesto.get());
    }
    std::function<bool(data::Connection&, QString&)> despues;
    QStringList secretas;

protected:
    bool DespuesDelRenglon(data::Connection& c, QString& error) override
    {
        return despues ? despues(c, error) : true;
    }
    QStringList ColumnasSecretas() const override { return secretas; }
    QString TextoAuditoriaRegistro() const override
    {
        return "Prueba: " + Datos()->FieldByName("cod_impuesto").AsString() + " ";
    }
};

class BaseCatalogo : public test::ModuloSembrado<test::SiembraFuncionesCatalogos> {
protected:
    void SetUp() override
    {
        gSucursal = "001";
        ModuloSembrado::SetUp();
        if (!dm)
            return;
        dmCorvanta = test::ConectaDMCorvanta();
        ASSERT_TRUE(dmCorvanta);
        gUsuario = "00";
        timer.setInterval(600000);
        timer.start();
    }
    void TearDown() override
    {
        if (forma)
            forma->Estado = "SALIR";
        forma.reset();
        test::DescartaDMCorvanta(dmCorvanta);
        ModuloSembrado::TearDown();
    }
    void Abre(const QString& consulta = "select * from impuestos order by cod_impuesto")
    {
        forma = std::make_unique<FormaPrueba>(consulta);
        forma->TimerLiberacion = &timer;
        forma->show();
    }
    void Escribe(const QString& nombre, const QString& texto)
    {
        auto* e = forma->findChild<QLineEdit*>(nombre);
        ASSERT_TRUE(e) << nombre.toStdString();
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, texto);
    }
    std::unique_ptr<TDMCorvanta> dmCorvanta;
    std::unique_ptr<FormaPrueba> forma;
    QTimer timer;
};

TEST_F(BaseCatalogo, UnFalloDespuesDelRenglonNoDejaNadaEscrito)
{
    Abre();
    const auto auditoria = test::AuditoriaCambios(213).size();
    // a side table that refuses its row (a required column left empty)
    forma->despues = [](data::Connection& c, QString& error) {
        if (c.Execute("insert into impuestos (cod_impuesto, descripcion) values ('Q', NULL)"))
            return true;
        error = c.LastError();
        return false;
    };
    Script script;
    forma->sMnNuevoClick();
    Escribe("edtClave", "R");
    Escribe("edtDescripcion", "RENGLON");
    forma->sMnAceptarClick();
    EXPECT_EQ(test::Mensajes(script), QStringList{"Faltan datos requeridos"});
    EXPECT_EQ(forma->Estado, "ALTA");
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(test::CuentaFilas("impuestos", "cod_impuesto in ('R','Q')"), 0);
    EXPECT_EQ(test::AuditoriaCambios(213).size(), auditoria);
    EXPECT_EQ(forma->Datos()->State(), data::DataSetState::Insert);
    EXPECT_EQ(forma->findChild<QLineEdit*>("edtDescripcion")->text(), "RENGLON");
    EXPECT_EQ(forma->TextoAuditoria, "Prueba: R ");

    // corrected, the same F3 saves row and audit together
    forma->despues = {};
    script.Clear();
    forma->sMnAceptarClick();
    EXPECT_TRUE(test::Mensajes(script).isEmpty()) << test::Mensajes(script).join('|').toStdString();
    EXPECT_EQ(forma->Estado, "");
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(test::CuentaFilas("impuestos", "cod_impuesto = 'R'"), 1);
    EXPECT_EQ(test::AuditoriaCambios(213).size(), auditoria + 1);
}

TEST_F(BaseCatalogo, UnBorradoFallidoNoAudita)
{
    Abre();
    ASSERT_TRUE(forma->Datos()->Locate("cod_impuesto", "E"));
    const auto auditoria = test::AuditoriaCambios(213).size();
    forma->despues = [](data::Connection&, QString& error) {
        error = "Error de prueba";
        return false;
    };
    Script script;
    forma->sMnBorrarClick();
    forma->sMnAceptarClick();
    EXPECT_EQ(test::Mensajes(script), QStringList{"Error de prueba"});
    EXPECT_EQ(forma->Estado, "BAJA");
    EXPECT_EQ(test::CuentaFilas("impuestos", "cod_impuesto = 'E'"), 1);
    EXPECT_EQ(test::AuditoriaCambios(213).size(), auditoria);
    forma->sMnCancelarClick();
    EXPECT_EQ(forma->Datos()->FieldByName("cod_impuesto").AsString(), "E");
}

TEST_F(BaseCatalogo, ColumnasSecretasEnLaAuditoria)
{
    Abre();
    forma->secretas = {"descripcion"};
    ASSERT_TRUE(forma->Datos()->Locate("cod_impuesto", "T"));
    Script script;
    forma->sMnEditarClick();
    EXPECT_TRUE(forma->findChild<QLineEdit*>("edtClave")->isReadOnly());
    Escribe("edtDescripcion", "SECRETO");
    forma->sMnAceptarClick();
    const auto filas = test::AuditoriaCambios(213);
    const auto m = std::find_if(filas.begin(), filas.end(), [](const test::FilaAuditoria& f) {
        return f.operacion == "M" && f.datos.startsWith("Prueba: T");
    });
    ASSERT_NE(m, filas.end());
    EXPECT_TRUE(m->datos.contains("descripcion: ***")) << m->datos.toStdString();
    EXPECT_FALSE(m->datos.contains("SECRETO"));
    EXPECT_EQ(test::Valor("select descripcion from impuestos where cod_impuesto = 'T'").toString(), "SECRETO");
}

TEST_F(BaseCatalogo, CasillasSNYEscapeCierra)
{
    Abre();
    Script script;
    forma->sMnNuevoClick();
    forma->FijaValorCasillas("N");
    auto* casilla = forma->findChild<QCheckBox*>("chkTipo");
    ASSERT_TRUE(casilla);
    EXPECT_FALSE(casilla->isChecked());
    casilla->click();
    EXPECT_EQ(forma->Datos()->FieldByName("iva_o_ieps").AsString(), "S");
    // Esc while adding warns and keeps the form; browsing it closes
    QTest::keyClick(casilla, Qt::Key_Escape);
    EXPECT_EQ(test::Mensajes(script), QStringList{"Existe un registro en Edición"});
    EXPECT_TRUE(forma->isVisible());
    forma->sMnCancelarClick();
    QTest::keyClick(forma.get(), Qt::Key_Escape);
    EXPECT_FALSE(forma->isVisible());
    EXPECT_EQ(forma->Estado, "SALIR");
    EXPECT_FALSE(forma->Datos()->Active());
}

TEST_F(BaseCatalogo, EditarSinRenglonesEsUnAlta)
{
    Abre("select * from impuestos where cod_impuesto = '#' order by cod_impuesto");
    Script script;
    EXPECT_FALSE(forma->Accion("Editar")->isEnabled());
    forma->sMnEditarClick();
    EXPECT_EQ(forma->Estado, "ALTA");
    EXPECT_FALSE(forma->findChild<QLineEdit*>("edtClave")->isReadOnly());
    forma->sMnCancelarClick();
    EXPECT_EQ(forma->Estado, "");
}

// The taxes query belongs to the data module and outlives the form: a closed
// form must leave nothing listening on it.
TEST_F(BaseCatalogo, UnaFormaCerradaNoEscuchaLaConsultaQueLaSobrevive)
{
    Abre();
    forma->Estado = "SALIR";
    forma.reset();
    auto* consulta = DMCorvanta->qryImpuesto.get();
    consulta->Last();
    consulta->First();
    Abre();
    EXPECT_EQ(forma->Datos(), consulta);
}

// The titles: sky blue, the search column yellow, the sorted one bold; a
// title click moves both marks, restoring the query brings the first
// column's back.
TEST_F(BaseCatalogo, TitulosDeLaRejilla)
{
    Abre();
    QAbstractItemModel* modelo = forma->DBGrid->model();
    const int columnas = modelo->columnCount();
    ASSERT_GT(columnas, 3);
    const struct {
        const char* nombre;
        std::function<void()> accion;
        int busqueda, negrita;
        const char* primero;
    } casos[] = {
        {"al abrir", [] {}, 0, 0, "A"},
        {"clic en la descripcion", [this] { forma->OrdenaPorColumna(1); }, 1, 1, nullptr},
        {"F2 en la caja", [this] {
             forma->PageControl->setCurrentWidget(forma->TbShtGrid);
             QTest::keyClick(forma->edtBusca, Qt::Key_F2);
         }, 2, 1, nullptr},
        {"consulta restaurada", [this] { forma->RestauraConsulta(); }, 2, 0, "A"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        c.accion();
        for (int i = 0; i < columnas; ++i) {
            const QColor color = modelo->headerData(i, Qt::Horizontal, Qt::BackgroundRole)
                                     .value<QBrush>()
                                     .color();
            EXPECT_EQ(color, i == c.busqueda ? kColorColumnaBusqueda : kColorTituloBusqueda) << i;
            const QVariant fuente = modelo->headerData(i, Qt::Horizontal, Qt::FontRole);
            EXPECT_EQ(fuente.isValid() && fuente.value<QFont>().bold(), i == c.negrita) << i;
        }
        EXPECT_EQ(forma->ColumnaOrden(), c.negrita);
        if (c.primero) {
            forma->Datos()->First();
            EXPECT_EQ(forma->Datos()->FieldByName("cod_impuesto").AsString(), c.primero);
        }
    }
}

// A wheel step over the grid moves one row: towards the user down, away up;
// never past the last row; a step over another window does nothing here.
TEST_F(BaseCatalogo, RuedaComoFlechas)
{
    Abre();
    forma->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(forma.get()));
    forma->PageControl->setCurrentWidget(forma->TbShtGrid);
    forma->DBGrid->setFocus();
    forma->Datos()->First();
    const int total = forma->Datos()->RecordCount();
    ASSERT_GT(total, 2);
    QWidget otra;
    otra.show();
    auto rueda = [](QWidget* sobre, int delta) {
        QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(sobre, &e);
    };
    const struct {
        const char* nombre;
        std::function<void()> antes;
        QWidget* sobre;
        int delta;
        int renglon;
    } casos[] = {
        {"hacia el usuario", [] {}, forma->DBGrid->viewport(), -120, 2},
        {"otra vez", [] {}, forma->DBGrid->viewport(), -120, 3},
        {"alejandose", [] {}, forma->DBGrid->viewport(), 120, 2},
        {"sobre la caja de busqueda", [] {}, forma->edtBusca, 120, 1},
        {"sobre otra ventana", [] {}, &otra, -120, 1},
        {"en el ultimo renglon", [this] { forma->Datos()->Last(); }, forma->DBGrid->viewport(), -120, total},
        {"de lado (sin movimiento vertical) baja", [this] { forma->Datos()->First(); },
         forma->DBGrid->viewport(), 0, 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        c.antes();
        forma->DBGrid->setFocus();
        rueda(c.sobre, c.delta);
        EXPECT_EQ(forma->Datos()->RecNo(), c.renglon);
    }
}

// A floating-point box shows the amount mask; typed in, the bare number, so
// "2500.5" is read as it is typed and not as 2.5005 or refused.
TEST_F(BaseCatalogo, FormatoNumeros)
{
    gFormatoImporte = "#,##0.00";
    ASSERT_EQ(test::InsertaFila("impuestos", {{"cod_impuesto", "Z"}, {"descripcion", "MILES"},
                                              {"porcentaje", 1234.5}, {"iva_o_ieps", "I"}}),
              "");
    Abre();
    forma->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(forma.get()));
    auto* porcentaje = forma->findChild<QLineEdit*>("edtPorcentaje");
    auto* clave = forma->findChild<QLineEdit*>("edtClave");
    ASSERT_TRUE(forma->Datos()->Locate("cod_impuesto", "Z"));
    EXPECT_EQ(porcentaje->text(), "1,234.50");
    Script script;
    forma->sMnEditarClick();
    porcentaje->setFocus();
    EXPECT_EQ(porcentaje->text(), "1234.50");
    Escribe("edtPorcentaje", "2500.5");
    EXPECT_EQ(porcentaje->text(), "2500.5");
    EXPECT_DOUBLE_EQ(forma->Datos()->FieldByName("porcentaje").AsFloat(), 2500.5);
    forma->findChild<QLineEdit*>("edtDescripcion")->setFocus();
    EXPECT_EQ(porcentaje->text(), "2,500.50");
    forma->sMnAceptarClick();
    EXPECT_TRUE(test::Mensajes(script).isEmpty()) << test::Mensajes(script).join('|').toStdString();
    EXPECT_DOUBLE_EQ(test::Valor("select porcentaje from impuestos where cod_impuesto = 'Z'").toDouble(), 2500.5);
    EXPECT_EQ(porcentaje->text(), "2,500.50");
    // other boxes keep their text; another record shows its own amount
    EXPECT_EQ(clave->text(), "Z");
    forma->Datos()->First();
    EXPECT_EQ(porcentaje->text(),
              data::FormatFloat("#,##0.00", forma->Datos()->FieldByName("porcentaje").AsFloat()));
    EXPECT_EQ(test::Exec("delete from impuestos where cod_impuesto = 'Z'"), "");
}

// Enter in the grid walks the columns, from the last one to the first of
// the next record; on the last record's last column it stays.
TEST_F(BaseCatalogo, EnterEnLaRejilla)
{
    Abre();
    forma->PageControl->setCurrentWidget(forma->TbShtGrid);
    QTableView* rejilla = forma->DBGrid;
    const int columnas = rejilla->model()->columnCount();
    const int renglones = rejilla->model()->rowCount();
    ASSERT_GT(renglones, 1);
    const struct { const char* nombre; int renglon, columna, enters, renglonFinal, columnaFinal; } casos[] = {
        {"siguiente columna", 0, 0, 1, 0, 1},
        {"hasta la ultima", 0, 0, columnas - 1, 0, columnas - 1},
        {"al siguiente registro", 0, columnas - 1, 1, 1, 0},
        {"ultimo registro", renglones - 1, columnas - 1, 1, renglones - 1, columnas - 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        rejilla->setFocus();
        rejilla->setCurrentIndex(rejilla->model()->index(c.renglon, c.columna));
        for (int i = 0; i < c.enters; ++i)
            QTest::keyClick(rejilla, Qt::Key_Return);
        EXPECT_EQ(rejilla->currentIndex().row(), c.renglonFinal);
        EXPECT_EQ(rejilla->currentIndex().column(), c.columnaFinal);
        EXPECT_EQ(forma->Datos()->RecNo(), c.renglonFinal + 1);
        EXPECT_TRUE(forma->isVisible());
    }
}

} // namespace
