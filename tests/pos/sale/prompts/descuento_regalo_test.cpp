/*
 * Drives two modal prompts, one for two discounts and a bonus amount, the other for the concept of
 * a gift card, with keys and clicks in place of a person. Each test queues a handler with
 * Script::Modal before it calls the prompt, since the call returns only once the dialog is over;
 * the handler works on the open dialog and closes it. The test then checks the returned bool, the
 * values passed by reference and, for refusals, the notices recorded by the script.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "Captura.h"
#include "platform/ui/DialogScript.h"
#include "pos/sale/CvnPideDescuentoBonificacion.h"
#include "pos/sale/CvnPideObservacionesRegalo.h"

using prueba::Avisos;
using prueba::Pulsa;
using ui::testing::DialogResult;
using ui::testing::Script;

namespace {

// Unchecked cast: valid only in a handler that receives the dialog of PideDescuentoBonificacion.
TFrmDescuentoBonifica& Descuentos(QDialog& d) { return static_cast<TFrmDescuentoBonifica&>(d); }

// Types key by key instead of calling setText, so that whatever the field does with single keys
// takes effect. Clearing first keeps the old text out of the new one.
void Pon(QLineEdit* e, const QString& texto)
{
    e->clear();
    QTest::keyClicks(e, texto);
}

// The prompt takes these by reference: they fill its fields at opening (5 shows as 5.00) and
// receive what it reads.
struct Valores {
    double d1 = 0, d2 = 0, bonifica = 0;
};

TEST(PideDescuentoBonificacionTest, EnterMovesOnThenTheThreeValuesAreAccepted)
{
    Script script;
    script.Modal([](QDialog& d) {
        auto& f = Descuentos(d);
        EXPECT_EQ(f.windowTitle(), "Descuentos por aplicar a artículos seleccionados");
        EXPECT_EQ(f.EdtDescuento1->text(), "5.00");
        EXPECT_EQ(f.EdtBonifica->text(), "1,250.00");
        EXPECT_EQ(f.EdtBonifica->maxLength(), 10);
        EXPECT_EQ(d.focusWidget(), f.EdtDescuento1);
        // 100 here and 100000 below are the highest values accepted, so the bounds are inclusive;
        // the next test refuses 100.01 and 100000.01.
        Pon(f.EdtDescuento1, "100");
        QTest::keyClick(f.EdtDescuento1, Qt::Key_Return);
        prueba::SigueAbiertoEn(d, f.EdtDescuento2);
        f.EdtDescuento2->clear();                          // empty counts as 0
        QTest::keyClick(f.EdtDescuento2, Qt::Key_Return);
        prueba::SigueAbiertoEn(d, f.EdtBonifica);
        Pon(f.EdtBonifica, "100000");
        // Enter in the last field accepts the dialog; this handler presses no button.
        QTest::keyClick(f.EdtBonifica, Qt::Key_Return);
        return DialogResult;
    });
    Valores v{5, 2, 1250};
    EXPECT_TRUE(PideDescuentoBonificacion(true, v.d1, v.d2, v.bonifica));
    EXPECT_DOUBLE_EQ(v.d1, 100);
    EXPECT_DOUBLE_EQ(v.d2, 0);
    EXPECT_DOUBLE_EQ(v.bonifica, 100000);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// A bad field: its notice (the bounds for a number outside them, "Valor
// numerico invalido en" and its label for a text that is none), its value 0, the focus on it
// and what was typed kept as typed; the fields before it keep what was read.
TEST(PideDescuentoBonificacionTest, RefusesEachFieldOutsideItsBounds)
{
    struct Caso {
        const char *d1, *d2, *bonifica;
        int campo;   // 0, 1, 2
        const char* aviso;
    };
    // A text that reads as a number goes on to the bounds, so -1 gets the range notice, while
    // -inf, nan, 1e3 and 12,5 count as no number. If the e of 1e3 were dropped while typing, the
    // remaining 13 would lie within 0 to 100,000 and be accepted unnoticed.
    const Caso casos[] = {
        {"100.01", "0", "0", 0, "Porcentaje de descuento 1 incorrecto. Solo valores entre 0 y 100"},
        {".", "0", "0", 0, "Valor numerico invalido en % Descuento 1"},
        {"-inf", "0", "0", 0, "Valor numerico invalido en % Descuento 1"},
        {"10", "101", "0", 1, "Porcentaje de descuento 2 incorrecto. Solo valores entre 0 y 100"},
        {"10", "-1", "0", 1, "Porcentaje de descuento 2 incorrecto. Solo valores entre 0 y 100"},
        {"10", "12,5", "0", 1, "Valor numerico invalido en % Descuento 2"},
        {"10", "20", "100000.01", 2, "Bonificación incorrecta. Solo valores entre 0 y 100,000"},
        {"10", "20", "1e3", 2, "Valor numerico invalido en Importe Bonificación"},   // never 13
        {"10", "20", "nan", 2, "Valor numerico invalido en Importe Bonificación"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.aviso);
        Script script;
        script.Modal([&c](QDialog& d) {
            auto& f = Descuentos(d);
            QLineEdit* campos[] = {f.EdtDescuento1, f.EdtDescuento2, f.EdtBonifica};
            Pon(f.EdtDescuento1, c.d1);
            Pon(f.EdtDescuento2, c.d2);
            Pon(f.EdtBonifica, c.bonifica);
            const char* tecleados[] = {c.d1, c.d2, c.bonifica};
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(campos[i]->text(), tecleados[i]);   // nothing dropped as typed
            Pulsa(d, "BtnAceptar");
            prueba::SigueAbiertoEn(d, campos[c.campo]);
            EXPECT_EQ(campos[c.campo]->text(), tecleados[c.campo]);
            Pulsa(d, "BtnCancelar");   // Cancel always closes
            return DialogResult;
        });
        // Answers the notice, which opens while the handler's click on BtnAceptar is still
        // running, so it too is queued before the call.
        script.Modal(1);
        Valores v{1, 2, 3};
        EXPECT_FALSE(PideDescuentoBonificacion(true, v.d1, v.d2, v.bonifica));
        EXPECT_EQ(Avisos(script), QStringList{QString::fromUtf8(c.aviso)});
        const double leidos[] = {v.d1, v.d2, v.bonifica};
        // A false result does not mean untouched values: Accept stored what it had read before
        // Cancel closed the dialog. In the row 10, 101, 0 the first value goes from 1 to 10 and
        // the second from 2 to 0.
        EXPECT_DOUBLE_EQ(leidos[c.campo], 0);
        if (c.campo > 0) {
            EXPECT_DOUBLE_EQ(v.d1, 10);
        }
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
}

TEST(PideDescuentoBonificacionTest, ReadOnlyWhenNotEditableAndCancelKeepsTheValues)
{
    Script script;
    script.Modal([](QDialog& d) {
        auto& f = Descuentos(d);
        for (QLineEdit* e : {f.EdtDescuento1, f.EdtDescuento2, f.EdtBonifica})
            EXPECT_TRUE(e->isReadOnly());
        Pulsa(d, "BtnCancelar");
        return DialogResult;
    });
    Valores v{7.5, 0, 12};
    EXPECT_FALSE(PideDescuentoBonificacion(false, v.d1, v.d2, v.bonifica));
    // With no Accept before it, Cancel writes nothing back, unlike in the refusals above.
    EXPECT_DOUBLE_EQ(v.d1, 7.5);
    EXPECT_DOUBLE_EQ(v.bonifica, 12);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// --- gift concept ----------------------------------------------------------------

QStringList Conceptos(QComboBox* c)
{
    QStringList r;
    for (int i = 0; i < c->count(); ++i)
        r << c->itemText(i);
    return r;
}

TEST(PideObservacionesRegaloTest, OffersThePiecesEndedByACommaAndReturnsTheChoice)
{
    struct Caso {
        const char* lista;
        QStringList ofrecidos;
    };
    // A comma ends a concept rather than separating two, so Cumple without one after it is left
    // out and only Boda is offered.
    const Caso casos[] = {{"Boda,Cumple,", {"Boda", "Cumple"}}, {"Boda,Cumple", {"Boda"}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.lista);
        Script script;
        script.Modal([&c](QDialog& d) {
            auto& f = static_cast<TFrmPideObservacionesRegalo&>(d);
            EXPECT_EQ(f.windowTitle(), "Selección del Concepto de la Tarjeta de Regalo");
            EXPECT_EQ(Conceptos(f.cmbConceptos), c.ofrecidos);
            EXPECT_EQ(f.cmbConceptos->currentIndex(), 0);
            f.cmbConceptos->setCurrentIndex(int(c.ofrecidos.size()) - 1);
            Pulsa(d, "BtnAceptar");
            return DialogResult;
        });
        QString concepto;
        EXPECT_TRUE(PideObservacionesRegalo(c.lista, concepto));
        EXPECT_EQ(concepto, c.ofrecidos.last().toUpper());
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
}

TEST(PideObservacionesRegaloTest, TypedConceptIsLimitedAndUpperCased)
{
    Script script;
    script.Modal([](QDialog& d) {
        auto& f = static_cast<TFrmPideObservacionesRegalo&>(d);
        f.cmbConceptos->lineEdit()->clear();
        // The leading blank takes one of the places, so blank, x, v, blank, a, n fill the field
        // and osmas is lost. The result is trimmed afterwards, which leaves XV AN.
        QTest::keyClicks(f.cmbConceptos->lineEdit(), " xv anosmas");
        EXPECT_EQ(f.cmbConceptos->currentText(), " xv an");   // 6 typed characters
        Pulsa(d, "BtnAceptar");
        return DialogResult;
    });
    QString concepto;
    EXPECT_TRUE(PideObservacionesRegalo("BODA,", concepto));
    EXPECT_EQ(concepto, "XV AN");
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

TEST(PideObservacionesRegaloTest, EscOrCancelAnswersFalseAndAnEmptyListAsksNothing)
{
    for (bool esc : {true, false}) {
        Script script;
        script.Modal([esc](QDialog& d) {
            auto& f = static_cast<TFrmPideObservacionesRegalo&>(d);
            // Leaves the first entry so that the return to index 0 on Esc can be seen.
            f.cmbConceptos->setCurrentIndex(1);
            if (esc) {
                QTest::keyClick(f.cmbConceptos, Qt::Key_Escape);
                EXPECT_EQ(f.cmbConceptos->currentIndex(), 0);
            } else {
                Pulsa(d, "BtnCancelar");
            }
            return DialogResult;
        });
        QString concepto = "ANTES";
        EXPECT_FALSE(PideObservacionesRegalo("BODA,XV,", concepto));
        EXPECT_EQ(concepto, "ANTES");
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    // No answer is queued here: the empty record list shows that the prompt returned false without
    // opening a dialog.
    Script nada;
    QString concepto;
    EXPECT_FALSE(PideObservacionesRegalo("", concepto));
    EXPECT_TRUE(nada.Records().isEmpty());
}

} // namespace
