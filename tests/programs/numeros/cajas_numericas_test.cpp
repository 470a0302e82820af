// Every box of the windows that feeds a number, found by walking each
// window (a validator that takes digits and refuses letters, a field of
// its data set that is a number, a box aligned right as amounts are), is
// read by the one rule of a typed number however its text travels: a
// window that accepts with "1,234.50" typed there has read it through the
// rule (data::testing::SetTypedNumberObserver sees it), and "12a" is never
// taken without a word. What the rule itself reads from each text is its
// own tests'. The boxes a window does not read on leaving or on accepting
// (its other boxes refused first, a window saved by its menu) are named,
// with why, not failed.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QValidator>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

#include "backoffice/base/CvnFormasCatalogo.h"
#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/shell/CvnCatalogos.h"
#include "platform/data/DataSet.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/TypedNumberObserver.h"
#include "platform/ui/DialogScript.h"
#include "programs/VentanasCaja.h"
#include "programs/VentanasProgramas.h"
#include "support/TeclasFoco.h"

namespace {

bool Numerico(data::FieldType t)
{
    return t == data::FieldType::Integer || t == data::FieldType::LargeInt || t == data::FieldType::Float ||
           t == data::FieldType::Currency;
}

// The boxes of the window that feed a number, in the window's own order
// (the same for every copy of it), each with what shows it feeds one.
struct Caja {
    QLineEdit* linea = nullptr;
    QString porque;
};

// With `todas`, every box a user types into, those without a sign of a
// number too (marked so); with `ocultas`, those of the pages not shown too.
const QString kSinSenal = QStringLiteral("sin señal de número");

QList<Caja> CajasNumericas(QWidget& ventana, bool todas = false, bool ocultas = false)
{
    QHash<const QWidget*, QString> ligadas;
    for (const data::FieldBinding::Bound& b : data::FieldBinding::BoundIn(&ventana))
        if (const data::Field* f = b.dataSet ? b.dataSet->FindField(b.field) : nullptr;
            f && Numerico(f->Def().type))
            ligadas.insert(b.widget, "campo numérico " + b.field);
    QList<Caja> r;
    for (QLineEdit* l : ventana.findChildren<QLineEdit*>()) {
        // a combo's or a spin box's own editor is its box's
        if (qobject_cast<QComboBox*>(l->parentWidget()) || qobject_cast<QAbstractSpinBox*>(l->parentWidget()))
            continue;
        if ((!ocultas && (!l->isVisible() || !l->isEnabled())) || l->isReadOnly() ||
            l->echoMode() != QLineEdit::Normal)
            continue;
        QString porque = ligadas.value(l);
        if (const QValidator* v = l->validator(); porque.isEmpty() && v) {
            // digits taken, letters of either case refused (a box that only
            // makes its letters capitals is a box of text)
            QString digitos = QStringLiteral("1234"), letras = QStringLiteral("abc"), capitales = QStringLiteral("ABC");
            int pos = 0;
            if (v->validate(digitos, pos) != QValidator::Invalid && v->validate(letras, pos) == QValidator::Invalid &&
                v->validate(capitales, pos) == QValidator::Invalid)
                porque = QStringLiteral("validador de números");
        }
        if (porque.isEmpty() && (l->alignment() & Qt::AlignRight))
            porque = QStringLiteral("alineada a la derecha");
        if (porque.isEmpty() && todas)
            porque = kSinSenal;
        if (!porque.isEmpty())
            r << Caja{l, porque};
    }
    return r;
}

QString Nombre(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// What a window did with one text typed into one of its boxes.
struct Intento {
    QString enCaja;        // the box's text once typed
    bool porLaRegla = false;   // the rule read that text
    bool aceptada = false;     // the window took it and closed
    QStringList mensajes;      // what it said
};

// Types `texto` into the box `indice` of a new copy of the window, leaves
// the box by Tab and, still open, presses its default button.
Intento Teclea(const std::function<QWidget*()>& crea, int indice, const QString& texto)
{
    Intento r;
    QStringList leidos;
    const auto observador = data::testing::SetTypedNumberObserver([&](const QString& t) { leidos << t; });
    // its notices and questions are answered as Esc would; none fails here
    const auto reportero = ui::testing::SetFailureReporter([](const QString&) {});
    {
        ui::testing::Script script;
        std::unique_ptr<QWidget> ventana(crea());
        ventana->show();
        ventana->activateWindow();
        QApplication::processEvents();
        const QList<Caja> cajas = CajasNumericas(*ventana, true);
        if (indice < cajas.size()) {
            QLineEdit* caja = cajas[indice].linea;
            caja->setFocus(Qt::OtherFocusReason);
            caja->selectAll();
            test::Teclea(texto);
            r.enCaja = caja->text();
            test::Tecla(Qt::Key_Tab);
            QApplication::processEvents();
            auto* dialogo = qobject_cast<QDialog*>(ventana.get());
            if (dialogo && dialogo->isVisible())
                for (QPushButton* b : dialogo->findChildren<QPushButton*>())
                    if (b->isDefault() && b->isVisible() && b->isEnabled()) {
                        QTest::mouseClick(b, Qt::LeftButton);
                        break;
                    }
            QApplication::processEvents();
            r.aceptada = dialogo && !dialogo->isVisible() && dialogo->result() == QDialog::Accepted;
        }
        for (const ui::testing::Record& rec : script.Records())
            r.mensajes << rec.text.simplified();
        script.Clear();
    }
    ui::testing::SetFailureReporter(reportero);
    data::testing::SetTypedNumberObserver(observador);
    for (const QString& t : leidos)
        r.porLaRegla = r.porLaRegla || t.trimmed() == texto;
    return r;
}

class CajasNumericasPrueba : public test::VentanasProgramas {};

// The number typed: with thousands and decimals where the box holds it.
QString NumeroQueCabe(const QLineEdit& caja)
{
    for (const char* n : {"1,234.50", "1,234", "12.5"})
        if (int(qstrlen(n)) <= caja.maxLength())
            return QString::fromLatin1(n);
    return QStringLiteral("1");
}

// The till's windows, each made by itself: every box that feeds a number,
// and every other box whose text the window hands to the rule.
TEST_F(CajasNumericasPrueba, EveryNumberBoxOfTheTillIsReadByTheOneRule)
{
    QStringList leidas, sinAlcanzar;
    for (const auto& [nombre, crea] : test::VentanasCaja()) {
        SCOPED_TRACE(nombre);
        struct Datos {
            QString nombre, porque, numero;
        };
        QList<Datos> cajas;
        {
            std::unique_ptr<QWidget> ventana(crea());
            ventana->show();
            QApplication::processEvents();
            for (const Caja& c : CajasNumericas(*ventana, true))
                cajas << Datos{Nombre(c.linea), c.porque, NumeroQueCabe(*c.linea)};
        }
        for (int i = 0; i < cajas.size(); ++i) {
            const QString caja = QLatin1String(nombre) + " " + cajas[i].nombre;
            const bool conSenal = cajas[i].porque != kSinSenal;
            SCOPED_TRACE((caja + " (" + cajas[i].porque + ")").toStdString());
            const Intento numero = Teclea(crea, i, cajas[i].numero);
            if (!numero.porLaRegla) {
                if (!conSenal)
                    continue;   // a box of text, as far as anything shows
                // no box drops or changes a key as it is typed
                EXPECT_EQ(numero.enCaja, cajas[i].numero);
                EXPECT_FALSE(numero.aceptada) << "la ventana aceptó sin leer la caja por la regla del número tecleado";
                sinAlcanzar << caja + ": " +
                                   (numero.mensajes.isEmpty() ? QStringLiteral("ni Tab ni Aceptar la leen")
                                                              : "antes dice " + numero.mensajes.join(" | "));
                continue;
            }
            EXPECT_EQ(numero.enCaja, cajas[i].numero);
            leidas << caja;
            const Intento letra = Teclea(crea, i, QStringLiteral("12a"));
            // a box that makes its letters capitals changes no number
            EXPECT_EQ(letra.enCaja.toLower(), "12a");
            EXPECT_FALSE(letra.aceptada) << "tomó \"12a\": " << letra.mensajes.join(" | ").toStdString();
            EXPECT_FALSE(letra.mensajes.isEmpty()) << "rehusó \"12a\" sin decirlo";
        }
    }
    std::cout << "Leídas por la regla:\n  " << leidas.join("\n  ").toStdString() << "\nNo alcanzadas:\n  "
              << sinAlcanzar.join("\n  ").toStdString() << std::endl;
    // the sweep reaches the till's amounts
    EXPECT_TRUE(leidas.contains("TFrmMonto EdtMonto")) << leidas.join(", ").toStdString();
}

// The back office's windows (saved by their menus, which this sweep does
// not press): each box that feeds a number, on any of their pages, is named.
TEST_F(CajasNumericasPrueba, TheBackOfficesNumberBoxesAreNamed)
{
    if (!DMPedidos)
        CreaDMPedidos();
    ui::testing::Script script;
    const auto reportero = ui::testing::SetFailureReporter([](const QString&) {});
    QStringList nombradas;
    {
        TfrmMenuCatalogos menu;
        menu.resize(1024, 768);
        menu.show();
        for (const QString& nombre : FormasCatalogoRegistradas()) {
            QWidget* forma = menu.AbreFormaCatalogo(nombre);
            if (!forma)
                continue;
            QApplication::processEvents();
            for (const Caja& c : CajasNumericas(*forma, false, true))
                nombradas << nombre + " " + Nombre(c.linea) + " (" + c.porque + ")";
            test::CierraSubventanas(*menu.findChild<QMdiArea*>());
        }
    }
    script.Clear();
    ui::testing::SetFailureReporter(reportero);
    std::cout << "Cajas de número de la oficina, sin alcanzar (se leen al guardar):\n  "
              << nombradas.join("\n  ").toStdString() << std::endl;
    EXPECT_FALSE(nombradas.isEmpty());
}

} // namespace
