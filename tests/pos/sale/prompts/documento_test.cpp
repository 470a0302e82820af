// The prompts that read the sale document or the catalogues, on the seeded
// database.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "Captura.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/security/CvnClaves.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposPrograma.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/DataSet.h"
#include "platform/ui/DialogScript.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnPideMotivoDevolucion.h"
#include "pos/sale/CvnPideOrdenAlterno.h"
#include "pos/sale/CvnPideTotalxCantidad.h"
#include "pos/sale/CvnPideVendedor.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"
#include "support/corvanta/ModuloVenta.h"

using prueba::Avisos;
using prueba::Pulsa;
using ui::testing::DialogResult;
using ui::testing::Script;

namespace {

QStringList Elementos(QComboBox* c)
{
    QStringList r;
    for (int i = 0; i < c->count(); ++i)
        r << c->itemText(i);
    return r;
}

void Teclea(QLineEdit* e, const QString& texto)
{
    e->clear();
    QTest::keyClicks(e, texto);
}

// A connected common data module, the sale document, two users (20 with a
// password), a service order with alternate number OS-55 and the general
// data with the quantity bounds 1 ... 100,000.
class DocumentoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVN_REQUIRE_DATABASE();
        gModulo = "VENTAS";
        gSucursal = "001";
        gSucursalClientes = "001";
        gCaja = 1;
        gFormatoImporte = "#,##0.00";
        gFormatoMoneda = "$#,##0.00";
        gUsuario = "10";
        gNombreUsuario = "JUAN PEREZ";
        gGrupoUsuario = "GE";
        gFormaIdentificacion = '0';
        gHuellaHabilitada = false;
        gModoConfiguraFormato = true;   // lines are posted as they are given here
        dm = test::ConectaDMComun();
        ASSERT_TRUE(dm);
        for (const char* t : {"fun_usuarios", "fun_derechos", "fun_funciones", "fun_grupos",
                              "ordenes_servicio", "auditoria"})
            ASSERT_EQ(test::Exec(QString("delete from ") + t), "");
        if (test::Valor("select count(*) from generales").toInt() == 0) {
            ASSERT_TRUE(dm->CargaGenerales());
        }
        Generales("pedir_motivo_devolucion='N', cantidad_minima=1, cantidad_maxima=100000, "
                  "maximo_intentos_uso_clave=0, frecuencia_cambio_clave=30");
        static const QString clave = CifraClaveUsuario("JEFE1");
        for (auto [usuario, nombre] : {std::pair{"10", "JUAN PEREZ"}, {"20", "ANA LOPEZ"}})
            ASSERT_EQ(test::InsertaFila("fun_usuarios", {{"clave_usuario", usuario},
                                                         {"clave_secreta", clave},
                                                         {"nombre", nombre},
                                                         {"grupo", "GE"},
                                                         {"estatus", "A"},
                                                         {"fecha_expira", "2100-01-01 00:00:00"}}),
                      "");
        ASSERT_EQ(test::InsertaFila("fun_grupos", {{"clave_grupo", "GE"}, {"descripcion", "GERENTES"},
                                                   {"estatus", "8"}}),
                  "");
        ASSERT_EQ(test::InsertaFila("fun_derechos", {{"grupo_usuario", "G"}, {"clave", "GE"},
                                                     {"funcion", 25}, {"permite", "S"},
                                                     {"otorga", "N"}}),
                  "");
        FuncionVendedor("N");
        ASSERT_EQ(test::InsertaFila("ordenes_servicio", {{"numero_orden", 1}, {"id_orden", 1},
                                                         {"numero_alterno", "OS-55"}}),
                  "");
        venta = test::ConectaDMVenta();
        ASSERT_TRUE(venta);
        venta->LimpiaVenta();
    }

    void TearDown() override
    {
        gModoConfiguraFormato = false;
        test::DescartaDMVenta(venta);
        test::DescartaDMComun(dm);
    }

    void Generales(const QString& valores)
    {
        ASSERT_EQ(test::Exec("update generales set " + valores), "");
        ASSERT_TRUE(dm->CargaGenerales());
        gFormatoImporte = "#,##0.00";
        gFormatoMoneda = "$#,##0.00";

    }

    static void FuncionVendedor(const char* conClave)
    {
        ASSERT_EQ(test::Exec("delete from fun_funciones where id_funcion=25"), "");
        ASSERT_EQ(test::InsertaFila("fun_funciones", {{"id_funcion", 25},
                                                      {"descripcion", "Asigna vendedor"},
                                                      {"con_clave", conClave},
                                                      {"registra_auditoria", "N"},
                                                      {"posicion_llave", "N"}}),
                  "");
    }

    QString Venta(const char* campo) { return venta->DataVenta->FieldByName(campo).AsString(); }

    void Renglon(const QString& codigo, const QString& descripcion, const QString& orden)
    {
        data::DataSet& g = *venta->DataGridVenta;
        ASSERT_TRUE(g.Append());
        g.FieldByName("Codigo").SetAsString(codigo);
        g.FieldByName("Descripcion").SetAsString(descripcion);
        g.FieldByName("NumOrdenAlterno").SetAsString(orden);
        ASSERT_TRUE(g.Post()) << g.LastError().toStdString();
    }

    std::unique_ptr<TDMComun> dm;
    std::unique_ptr<TDMVenta> venta;
};

// --- salesperson ---------------------------------------------------------------------

TEST_F(DocumentoTest, VendedorFromTheListBecomesTheSalesperson)
{
    venta->AsignaVendedorVenta("20", "ANA LOPEZ");
    Script script;
    script.Modal([](QDialog& d) {
        auto& f = static_cast<TFrmPideVendedor&>(d);
        EXPECT_EQ(f.windowTitle(), "Seleccione el número de vendedor");
        EXPECT_EQ(Elementos(f.cmbVendedor), (QStringList{"10     JUAN PEREZ", "20     ANA LOPEZ"}));
        EXPECT_EQ(f.cmbVendedor->currentText(), "20     ANA LOPEZ");   // the sale's own
        EXPECT_EQ(d.focusWidget(), f.cmbVendedor);
        f.cmbVendedor->setCurrentIndex(0);
        Pulsa(d, "BtnAceptar");
        return DialogResult;
    });
    EXPECT_TRUE(PideVendedor(true));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(Venta("CodigoVendedor"), "10");
    EXPECT_EQ(Venta("NombreVendedor"), "JUAN PEREZ (10)");
}

// A seller named with 58 characters, as the users' catalogue lets him be,
// is the sale's seller by his whole name (the ticket prints it whole).
TEST_F(DocumentoTest, ALongSellersNameIsTakenWhole)
{
    const QString nombre = "JOSE FRANCISCO DE ASIS HERNANDEZ DE LA GARZA MONTEMAYOR SR";
    ASSERT_EQ(test::Exec("update fun_usuarios set nombre='" + nombre + "' where clave_usuario='20'"), "");
    Script script;
    script.Modal([](QDialog& d) {
        auto& f = static_cast<TFrmPideVendedor&>(d);
        f.cmbVendedor->setCurrentIndex(1);
        Pulsa(d, "BtnAceptar");
        return DialogResult;
    });
    EXPECT_TRUE(PideVendedor(true));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(Venta("NombreVendedor"), nombre + " (20)");
}

// Required: empty is refused with the notice, an unknown key is emptied; a
// typed existing key is taken with its name.
TEST_F(DocumentoTest, VendedorRequiredRefusesEmptyAndUnknown)
{
    Script script;
    script.Modal([](QDialog& d) {
        auto& f = static_cast<TFrmPideVendedor&>(d);
        EXPECT_EQ(f.cmbVendedor->currentText(), "");
        Pulsa(d, "BtnAceptar");
        prueba::SigueAbiertoEn(d, f.cmbVendedor);
        f.cmbVendedor->setEditText("99");
        Pulsa(d, "BtnAceptar");
        prueba::SigueAbiertoEn(d, f.cmbVendedor);
        EXPECT_EQ(f.cmbVendedor->currentText(), "");
        QTest::keyClicks(f.cmbVendedor->lineEdit(), "20");   // completed to the user's item
        EXPECT_EQ(f.cmbVendedor->currentText(), "20     ANA LOPEZ");
        Pulsa(d, "BtnAceptar");
        return DialogResult;
    });
    script.Modal(1);
    EXPECT_TRUE(PideVendedor(true));
    EXPECT_EQ(Avisos(script), QStringList{"Se requiere un vendedor"});
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(Venta("CodigoVendedor"), "20");
    EXPECT_EQ(Venta("NombreVendedor"), "ANA LOPEZ (20)");
}

// The cashier types the seller's key and one Enter: the completed key is
// taken and the prompt closes.
TEST_F(DocumentoTest, VendedorTakesTheTypedKeyWithOneEnter)
{
    Script script;
    script.Modal([](QDialog& d) {
        auto& f = static_cast<TFrmPideVendedor&>(d);
        // as the keyboard does: to the focused combo, not to its editor
        QTest::keyClicks(f.cmbVendedor, "20");
        QTest::keyClick(f.cmbVendedor, Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
        return DialogResult;
    });
    EXPECT_TRUE(PideVendedor(true));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(Venta("CodigoVendedor"), "20");
}

TEST_F(DocumentoTest, VendedorCancelledIsTrueOnlyWhenNotRequired)
{
    for (bool requerido : {false, true}) {
        SCOPED_TRACE(requerido);
        Script script;
        script.Modal([](QDialog& d) {
            Pulsa(d, "BtnCancelar");
            return DialogResult;
        });
        EXPECT_EQ(PideVendedor(requerido), !requerido);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_EQ(Venta("CodigoVendedor"), "");
    }
}

// Function 25 with a password: no list, the authorising user is the
// salesperson and the cashier stays current.
TEST_F(DocumentoTest, VendedorByAuthorisationWhenTheFunctionAsksAPassword)
{
    FuncionVendedor("S");
    Script script;
    script.Modal([](QDialog& d) {
        auto& f = static_cast<TFrmIdentificacion&>(d);
        f.CmbUsuarios->setEditText("20");
        QTest::keyClicks(f.EdtContrasena, "JEFE1");
        QTest::mouseClick(f.BitAceptar, Qt::LeftButton);
        return DialogResult;
    });
    EXPECT_TRUE(PideVendedor(true));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(script.Records().size(), 1);
    EXPECT_EQ(script.Records()[0].className, "TFrmIdentificacion");
    EXPECT_EQ(Venta("CodigoVendedor"), "20");
    EXPECT_EQ(Venta("NombreVendedor"), "ANA LOPEZ (20)");
    EXPECT_EQ(gUsuario, "10");
    EXPECT_EQ(gNombreUsuario, "JUAN PEREZ");

    // refused: true only when no salesperson is required; the seller stays
    script.Modal(2).Modal(2);
    EXPECT_FALSE(PideVendedor(true));
    EXPECT_TRUE(PideVendedor(false));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(Venta("CodigoVendedor"), "20");
    EXPECT_EQ(gUsuario, "10");
}

// --- return reason ---------------------------------------------------------------------

TEST_F(DocumentoTest, MotivoNotAskedUnlessTheGeneralDataSaySo)
{
    Script script;
    QString mensaje;
    EXPECT_TRUE(PideMotivoDevolucion(mensaje));
    EXPECT_TRUE(script.Records().isEmpty());
    EXPECT_EQ(mensaje, "");
}

TEST_F(DocumentoTest, MotivoMustExistAndGoesIntoTheHeader)
{
    Generales("pedir_motivo_devolucion='S'");
    Script script;
    script.Modal([](QDialog& d) {
        auto& f = static_cast<TFrmPideMotivoDevolucion&>(d);
        EXPECT_EQ(f.windowTitle(), "Motivo de la devolución");
        EXPECT_EQ(Elementos(f.cmbMotivo), (QStringList{"1   GUSTO DEL CLIENTE", "2   OTROS"}));
        EXPECT_EQ(f.cmbMotivo->currentText(), "");
        f.cmbMotivo->setEditText("7");
        Pulsa(d, "BtnAceptar");
        prueba::SigueAbiertoEn(d, f.cmbMotivo);
        EXPECT_EQ(f.cmbMotivo->currentText(), "");
        f.cmbMotivo->setCurrentIndex(1);
        Pulsa(d, "BtnAceptar");
        return DialogResult;
    });
    script.Modal(1);
    QString mensaje;
    EXPECT_TRUE(PideMotivoDevolucion(mensaje));
    EXPECT_EQ(Avisos(script), QStringList{"Motivo 7 no existente"});
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(Venta("MotivoDevolucion"), "2 OTROS");
    EXPECT_EQ(mensaje, "");
}

TEST_F(DocumentoTest, MotivoCancelledAsksForAReason)
{
    Generales("pedir_motivo_devolucion='S'");
    Script script;
    script.Modal([](QDialog& d) {
        Pulsa(d, "BtnCancelar");
        return DialogResult;
    });
    QString mensaje;
    EXPECT_FALSE(PideMotivoDevolucion(mensaje));
    EXPECT_EQ(mensaje, "Se requiere motivo devolución");
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// --- alternate order number --------------------------------------------------------------

class OrdenAlternoTest : public DocumentoTest {
protected:
    void SetUp() override
    {
        DocumentoTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        Renglon("1001", "COCA COLA", "A-7");
        Renglon("1002", "HELADO", "");
    }
    QString Orden(int renglon)
    {
        venta->DataGridVenta->SetRecNo(renglon);
        return venta->DataGridVenta->FieldByName("NumOrdenAlterno").AsString();
    }
};

TEST_F(OrdenAlternoTest, ANewNumberIsWrittenIntoTheLine)
{
    Script script;
    script.Modal([](QDialog& d) {
        auto& f = static_cast<TFrmPideOrdenAlterno&>(d);
        EXPECT_EQ(f.windowTitle(), "1002 HELADO");
        EXPECT_EQ(f.edtNumeroOrden->maxLength(), 10);
        EXPECT_EQ(d.focusWidget(), f.edtNumeroOrden);
        Teclea(f.edtNumeroOrden, "N-1");
        QTest::keyClick(f.edtNumeroOrden, Qt::Key_Return);
        return DialogResult;
    });
    PideOrdenAlterno();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(Orden(2), "N-1");
    EXPECT_EQ(Orden(1), "A-7");
}

// A number of another line or of a stored order is asked about: No puts the
// line's own number back, Yes takes it. The line's own number asks nothing.
TEST_F(OrdenAlternoTest, ANumberInUseNeedsAYes)
{
    Script script;
    script.Modal([](QDialog& d) {
        auto& f = static_cast<TFrmPideOrdenAlterno&>(d);
        Teclea(f.edtNumeroOrden, "A-7");
        Pulsa(d, "BtnAceptar");
        prueba::SigueAbiertoEn(d, f.edtNumeroOrden);
        EXPECT_EQ(f.edtNumeroOrden->text(), "");
        Teclea(f.edtNumeroOrden, "OS-55");
        Pulsa(d, "BtnAceptar");
        return DialogResult;
    });
    script.No().Yes();
    PideOrdenAlterno();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    const auto preguntas = script.Records(ui::testing::Kind::Ask);
    ASSERT_EQ(preguntas.size(), 2);
    EXPECT_EQ(preguntas[0].text, "Numero de Orden Alterno A-7 ya utilizado.\r\nDesea asignarlo de nuevo ?");
    EXPECT_EQ(preguntas[1].text, "Numero de Orden Alterno OS-55 ya utilizado.\r\nDesea asignarlo de nuevo ?");
    EXPECT_EQ(Orden(2), "OS-55");

    venta->DataGridVenta->SetRecNo(1);
    Script propio;
    propio.Modal([](QDialog& d) {
        Pulsa(d, "BtnAceptar");
        return DialogResult;
    });
    PideOrdenAlterno();
    EXPECT_TRUE(propio.Done()) << propio.Report().toStdString();
    EXPECT_EQ(Orden(1), "A-7");
}

TEST_F(OrdenAlternoTest, CancelLeavesTheLineAlone)
{
    Script script;
    script.Modal([](QDialog& d) {
        auto& f = static_cast<TFrmPideOrdenAlterno&>(d);
        Teclea(f.edtNumeroOrden, "A-7");
        Pulsa(d, "BtnCancelar");
        return DialogResult;
    });
    PideOrdenAlterno();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(Orden(2), "");
}

// --- quantity from a total ------------------------------------------------------------------

class TotalxCantidadTest : public DocumentoTest {
protected:
    void SetUp() override
    {
        DocumentoTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_EQ(test::Exec("update articulos_existencias set precio_venta=12.5 where cod_articulo='1009'"), "");
        ASSERT_EQ(test::Exec("update articulos_maestro set usa_bascula='N'"), "");
        ASSERT_TRUE(BuscaTipoMovimiento("010"));   // a sale that keeps its article
    }
    TFrmPideTotalxCantidad& Forma(QDialog& d) { return static_cast<TFrmPideTotalxCantidad&>(d); }
};

// Price 12.50 and total 100 give 8; with 99 the quantity 7.92 is refused for
// an article not sold by weight.
TEST_F(TotalxCantidadTest, TheQuantityOfTheTotalMustBeWholeUnlessSoldByWeight)
{
    Script script;
    script.Modal([this](QDialog& d) {
        auto& f = Forma(d);
        EXPECT_EQ(f.windowTitle(), "Calcula la cantidad a vender en base al Importe Total deseado");
        EXPECT_FALSE(f.edtCodArticulo->isEnabled());   // the operation keeps its article
        EXPECT_FALSE(f.btnBuscaArticulo->isEnabled());
        EXPECT_EQ(d.focusWidget(), f.EdtTotal);
        EXPECT_EQ(f.lblDescripcion->text(), "LECHE FRESCA 1LT");
        EXPECT_EQ(f.lblPrecio->text(), "Precio: $12.50");
        EXPECT_EQ(f.lblCantidad->text(), "Cantidad:  8");
        EXPECT_EQ(f.EdtTotal->text(), "100.00");
        Teclea(f.EdtTotal, "99");
        Pulsa(d, "BtnAceptar");
        prueba::SigueAbiertoEn(d, f.EdtTotal);
        EXPECT_DOUBLE_EQ(f.Cantidad, 7.92);
        Teclea(f.EdtTotal, "100");
        Pulsa(d, "BtnAceptar");
        return DialogResult;
    });
    script.Modal(1);
    QString articulo = "1009";
    double cantidad = 1;
    EXPECT_TRUE(PideTotalxCantidad("LECHE", articulo, cantidad, 100, 12.5));
    EXPECT_EQ(Avisos(script),
              QStringList{"Articulo 1009 no esta programado para aceptar cantidades fraccionarias"});
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(articulo, "1009");
    EXPECT_DOUBLE_EQ(cantidad, 8);
}

TEST_F(TotalxCantidadTest, ATypedArticleGivesItsPriceAndATotalOutOfBoundsIsRefused)
{
    Script script;
    script.Modal([this](QDialog& d) {
        auto& f = Forma(d);
        EXPECT_TRUE(f.edtCodArticulo->isEnabled());
        EXPECT_EQ(d.focusWidget(), f.edtCodArticulo);
        EXPECT_EQ(f.EdtTotal->text(), "13.00");
        Teclea(f.edtCodArticulo, "XYZ");
        QTest::keyClick(f.edtCodArticulo, Qt::Key_Return);   // moves on: the code is checked
        prueba::SigueAbiertoEn(d, f.edtCodArticulo);
        EXPECT_EQ(f.edtCodArticulo->text(), "");
        Teclea(f.edtCodArticulo, "1001");
        QTest::keyClick(f.edtCodArticulo, Qt::Key_Return);
        EXPECT_EQ(f.lblDescripcion->text(), "COCA COLA LATA 355ml");
        EXPECT_EQ(f.lblPrecio->text(), "Precio: $6.50");
        EXPECT_EQ(f.EdtTotal->text(), "6.50");                // a new article: one unit
        f.EdtTotal->setFocus();
        Teclea(f.EdtTotal, "100001");
        QTest::keyClick(f.EdtTotal, Qt::Key_Return);
        prueba::SigueAbiertoEn(d, f.EdtTotal);
        EXPECT_EQ(f.EdtTotal->text(), "100001");               // what was typed, to be corrected
        Teclea(f.EdtTotal, "13");
        Pulsa(d, "BtnAceptar");
        return DialogResult;
    });
    script.Modal(1).Modal(1);
    QString articulo;
    double cantidad = 0;
    EXPECT_TRUE(PideTotalxCantidad("", articulo, cantidad, 13, 0));
    EXPECT_EQ(Avisos(script), (QStringList{"Código XYZ no existente",
                                           "El importe total debe ser un valor entre $1.00 y $100,000.00"}));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(articulo, "1001");
    EXPECT_DOUBLE_EQ(cantidad, 2);
}

TEST_F(TotalxCantidadTest, CancelGivesBackTheFieldAndTheLastQuantity)
{
    Script script;
    script.Modal([this](QDialog& d) {
        auto& f = Forma(d);
        Pulsa(d, "BtnCancelar");
        EXPECT_DOUBLE_EQ(f.Total, 100);
        return DialogResult;
    });
    QString articulo = "1009";
    double cantidad = 3;
    EXPECT_FALSE(PideTotalxCantidad("LECHE", articulo, cantidad, 100, 12.5));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(articulo, "1009");
    EXPECT_DOUBLE_EQ(cantidad, 8);   // computed when the prompt showed 100 / 12.50
}

} // namespace
