#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "Captura.h"
#include "core/util/CvnTiposFormatos.h"
#include "platform/ui/DialogScript.h"
#include "pos/sale/CvnPideMonto.h"
#include "pos/sale/CvnPideOpciones.h"

using prueba::Avisos;
using prueba::Pulsa;
using ui::testing::DialogResult;
using ui::testing::Script;

namespace {

TFrmMonto& Monto(QDialog& d) { return static_cast<TFrmMonto&>(d); }

void Teclea(QLineEdit* e, const QString& texto)
{
    e->clear();
    QTest::keyClicks(e, texto);
}

class PideMontoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFormatoImporte = "#,##0.00";
        gFormatoMoneda = "$#,##0.00";
    }
};

TEST_F(PideMontoTest, AcceptsAValueWithinTheBounds)
{
    Script script;
    script.Modal([](QDialog& d) {
        auto& f = Monto(d);
        EXPECT_EQ(f.windowTitle(), "Tipo de Cambio");
        EXPECT_EQ(f.lblPrompt->text(), "Precio Venta ?");
        EXPECT_EQ(f.EdtMonto->text(), "17.50");
        EXPECT_EQ(f.EdtMonto->maxLength(), 12);
        EXPECT_EQ(d.focusWidget(), f.EdtMonto);
        Teclea(f.EdtMonto, "18.25");
        QTest::keyClick(f.EdtMonto, Qt::Key_Return);   // OK is the default button
        return DialogResult;
    });
    double monto = 17.5;
    EXPECT_TRUE(PideMonto("Tipo de Cambio", "Precio Venta ?", monto, 100, 1));
    EXPECT_DOUBLE_EQ(monto, 18.25);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

TEST_F(PideMontoTest, CancelKeepsTheAmountAndTheDefaultPrompt)
{
    for (const char* boton : {"BtnCancelar", ""}) {
        Script script;
        script.Modal([boton](QDialog& d) {
            auto& f = Monto(d);
            EXPECT_EQ(f.lblPrompt->text(), "Importe ?");
            Teclea(f.EdtMonto, "999");
            if (*boton)
                Pulsa(d, boton);
            else
                QTest::keyClick(f.EdtMonto, Qt::Key_Escape);   // Esc in the field cancels
            return DialogResult;
        });
        double monto = 5;
        EXPECT_FALSE(PideMonto("Fondo", "", monto, 1000, 1));
        EXPECT_DOUBLE_EQ(monto, 5);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
}

// Bounds 1 ... 1000: a number outside them is refused with the bounds, a
// text that is no number with "Valor numerico invalido en" and the prompt's
// label as it reads (never the bounds: 12,5 is not out of range); either way the field keeps what was typed,
// selected, and the focus; then a good one closes.
TEST_F(PideMontoTest, RefusesOutsideTheBoundsUntilValid)
{
    struct Caso {
        const char* malo;
        const char* aviso;
        const char* bueno;
        double esperado;
        const char* prompt = "";   // none: "Importe ?"
    };
    const Caso casos[] = {
        {"0", "Solo valores entre $1.00 y $1,000.00", "1", 1},
        {"1000.01", "Solo valores entre $1.00 y $1,000.00", "1000", 1000},
        {"doce", "Valor numerico invalido en Importe", "1,000.00", 1000},
        {"12,5", "Valor numerico invalido en Precio Venta MXN", "12.5", 12.5, "Precio Venta MXN ?"},
        {"1e3", "Valor numerico invalido en Agregar Cantidad", "1,000", 1000, "&Agregar Cantidad ?"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.malo);
        Script script;
        script.Modal([&c](QDialog& d) {
            auto& f = Monto(d);
            Teclea(f.EdtMonto, c.malo);
            QTest::keyClick(f.EdtMonto, Qt::Key_Return);
            prueba::SigueAbiertoEn(d, f.EdtMonto);
            EXPECT_EQ(f.EdtMonto->text(), c.malo);
            EXPECT_EQ(f.EdtMonto->selectedText(), c.malo);   // typed over at once
            QTest::keyClicks(f.EdtMonto, c.bueno);
            QTest::keyClick(f.EdtMonto, Qt::Key_Return);
            return DialogResult;
        });
        script.Modal(1);   // the notice
        double monto = 50;
        EXPECT_TRUE(PideMonto("Monto", QString::fromLatin1(c.prompt), monto, 1000, 1));
        EXPECT_DOUBLE_EQ(monto, c.esperado);
        EXPECT_EQ(Avisos(script), QStringList{c.aviso});
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
}

// The field shows amounts with thousand separators; such an amount accepted
// as shown is read back whole.
TEST_F(PideMontoTest, AmountShownWithSeparatorsIsAcceptedAsShown)
{
    Script script;
    script.Modal([](QDialog& d) {
        EXPECT_EQ(Monto(d).EdtMonto->text(), "1,500.50");
        Pulsa(d, "BtnAceptar");
        return DialogResult;
    });
    double monto = 1500.5;
    EXPECT_TRUE(PideMontoCatalogos("Fondo de caja", "", monto, 0, 5000));
    EXPECT_DOUBLE_EQ(monto, 1500.5);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// --- options -------------------------------------------------------------------

TEST(PideOpcionesTest, ButtonsGiveTheirCharacterAndOtherClosesABlank)
{
    struct Caso {
        const char* tercera;
        const char* boton;   // empty: the window's close box
        QChar esperado;
    };
    const Caso casos[] = {{"", "BtnOpcion1", '1'}, {"", "BtnOpcion2", '2'}, {"", "", ' '},
                          {"Ninguno", "btnOpcion3", '3'}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tercera) + "/" + c.boton);
        Script script;
        script.Modal([&c](QDialog& d) {
            auto& f = static_cast<TFrmPideOpciones&>(d);
            EXPECT_EQ(f.windowTitle(), "Impresión");
            EXPECT_EQ(f.BtnOpcion1->text(), "Ticket");
            EXPECT_EQ(f.BtnOpcion2->text(), "Factura");
            EXPECT_EQ(d.focusWidget(), f.BtnOpcion1);
            const bool tres = *c.tercera != 0;
            EXPECT_EQ(f.btnOpcion3->isVisible(), tres);
            if (!tres) {
                EXPECT_EQ(f.width(), 335);
            }
            if (*c.boton)
                Pulsa(d, c.boton);
            else
                d.close();
            return DialogResult;
        });
        EXPECT_EQ(PideOpciones("Impresión", "Ticket", "Factura", c.tercera), c.esperado);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
}

} // namespace
