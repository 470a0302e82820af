// Every box of the windows that feeds a number, found by walking each
// window (a validator that takes digits and refuses letters, a field of
// its data set that is a number, a box aligned right as amounts are), is
// read by the one rule of a typed number however its text travels: a
// window that accepts with "1,234.50" typed there has read it through the
// rule (data::testing::SetTypedNumberObserver sees it), and "12a" is never
// taken without a word. In the catalogues each box bound to a column of the
// catalogue's table is also driven to a save: what the table then holds is
// the number typed, and "12a" stores nothing and is told. What the rule
// itself reads from each text is its own tests'. The boxes a window does not
// read on leaving or on accepting, or that no save reaches (its other boxes
// refused first, a window saved by its own keys, a catalogue with no record
// to change), are named, with why, not failed.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QValidator>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

#include "backoffice/base/CvnFormasCatalogo.h"
#include "backoffice/base/ObjCatalogo.h"
#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/shell/CvnCatalogos.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/TypedNumberObserver.h"
#include "platform/ui/DialogObserver.h"
#include "platform/ui/DialogScript.h"
#include "programs/VentanasCaja.h"
#include "programs/VentanasProgramas.h"
#include "support/TeclasFoco.h"
#include "support/TestDatabase.h"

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

// The spin boxes of the window (dates aside): Qt reads them by its own
// rule, which this sweep does not reach; they are named.
QStringList CajasDeGiro(QWidget& ventana)
{
    QStringList r;
    for (QAbstractSpinBox* g : ventana.findChildren<QAbstractSpinBox*>())
        if (!qobject_cast<QDateTimeEdit*>(g))
            r << (g->objectName().isEmpty() ? QString::fromLatin1(g->metaObject()->className()) : g->objectName());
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
            for (const QString& g : CajasDeGiro(*ventana))
                sinAlcanzar << QLatin1String(nombre) + " " + g + ": caja de giro";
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

// The page of its tabs that holds `w` is shown.
void MuestraPagina(QWidget* w)
{
    for (QWidget* hijo = w; hijo && hijo->parentWidget(); hijo = hijo->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(hijo->parentWidget()->parentWidget()))
            if (const int i = tabs->indexOf(hijo); i >= 0)
                tabs->setCurrentIndex(i);
    QApplication::processEvents();
}

// The back office's catalogues: each box bound to a numeric field, on any of
// their pages, typed in a new record: "1,234.50" ("1,234" in a whole
// number's) is what its field then holds, read by the rule, and "12a" leaves
// the field as it was with the box named as unread (the save refuses it with
// its message). A box no new record lets type in, and the boxes of windows
// other than a catalogue (saved by their own keys, which this sweep does not
// press), are named.
TEST_F(CajasNumericasPrueba, TheBackOfficesNumberBoxesTakeANumberByTheRule)
{
    if (!DMPedidos)
        CreaDMPedidos();
    const auto reportero = ui::testing::SetFailureReporter([](const QString&) {});
    QStringList leidas, sinAlcanzar;
    {
        ui::testing::Script script;
        TfrmMenuCatalogos menu;
        menu.resize(1024, 768);
        menu.show();
        for (const QString& nombre : FormasCatalogoRegistradas()) {
            SCOPED_TRACE(nombre.toStdString());
            QWidget* forma = menu.AbreFormaCatalogo(nombre);
            if (!forma)
                continue;
            QApplication::processEvents();
            const QList<Caja> cajas = CajasNumericas(*forma, false, true);
            for (const QString& g : CajasDeGiro(*forma))
                sinAlcanzar << nombre + " " + g + ": caja de giro";
            auto* catalogo = qobject_cast<TFrmCatalogo*>(forma);
            QAction* nuevo = forma->findChild<QAction*>(QStringLiteral("sMnNuevo"));
            if (!cajas.isEmpty() && catalogo && nuevo && nuevo->isEnabled()) {
                // the user may add records there: its right asks no key
                const QString funcion = QString::number(catalogo->FuncionSeguridad);
                if (test::Valor("select count(*) from fun_funciones where id_funcion = " + funcion).toInt() == 0) {
                    ASSERT_EQ(test::InsertaFila("fun_funciones", {{"id_funcion", catalogo->FuncionSeguridad},
                                                                  {"descripcion", "ALTAS " + nombre},
                                                                  {"con_clave", "N"}}),
                              "");
                }
                catalogo->sMnNuevoClick();
            }
            QApplication::processEvents();
            const bool alta = catalogo && catalogo->Estado == QLatin1String("ALTA");
            // a new record that starts on its empty key box is given its key
            // first, as the user types it: that box is not left empty
            if (auto* llave = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                alta && llave && forma->isAncestorOf(llave) && llave->text().trimmed().isEmpty())
                for (const data::FieldBinding::Bound& b : data::FieldBinding::BoundIn(forma))
                    if (b.widget == llave && catalogo->CamposLlave.contains(b.field, Qt::CaseInsensitive)) {
                        test::Teclea(QStringLiteral("ZZN"));
                        test::Tecla(Qt::Key_Tab);
                        QApplication::processEvents();
                        break;
                    }
            QHash<const QWidget*, data::FieldBinding::Bound> ligadas;
            for (const data::FieldBinding::Bound& b : data::FieldBinding::BoundIn(forma))
                ligadas.insert(b.widget, b);
            for (const Caja& c : cajas) {
                const QString caja = nombre + " " + Nombre(c.linea);
                SCOPED_TRACE(caja.toStdString());
                const data::FieldBinding::Bound b = ligadas.value(c.linea);
                if (!alta || !b.dataSet) {
                    sinAlcanzar << caja + ": " + (catalogo ? "sin alta" : "ventana que no es catálogo");
                    continue;
                }
                MuestraPagina(c.linea);
                if (!c.linea->isVisible() || !c.linea->isEnabled() || c.linea->isReadOnly()) {
                    sinAlcanzar << caja + ": no se teclea en un alta";
                    continue;
                }
                const data::FieldType tipo = b.dataSet->FindField(b.field)->Def().type;
                const bool entero = tipo == data::FieldType::Integer || tipo == data::FieldType::LargeInt;
                const QString numero = entero ? QStringLiteral("1,234") : QStringLiteral("1,234.50");
                if (c.linea->maxLength() < numero.size()) {
                    sinAlcanzar << caja + ": caja de " + QString::number(c.linea->maxLength()) + " caracteres";
                    continue;
                }
                QStringList leidos;
                const auto observador =
                    data::testing::SetTypedNumberObserver([&](const QString& t) { leidos << t.trimmed(); });
                // typed and left (what it holds is the field's from then
                // on): the text as typed, and what the window said
                const auto teclea = [&](const QString& texto) {
                    const qsizetype antes = script.Records().size();
                    c.linea->setFocus(Qt::OtherFocusReason);
                    c.linea->selectAll();
                    test::Teclea(texto);
                    const QString enCaja = c.linea->text();
                    test::Tecla(Qt::Key_Tab);
                    QApplication::processEvents();
                    QStringList dichos;
                    for (qsizetype k = antes; k < script.Records().size(); ++k)
                        dichos << script.Records()[k].text.simplified();
                    return std::make_pair(enCaja, dichos);
                };
                // a box that refuses a value keeps it, selected, until it
                // is mended: what it held before mends it
                const QString previo = c.linea->text();
                const auto [enCaja, dichos] = teclea(numero);
                EXPECT_EQ(enCaja, numero);
                EXPECT_TRUE(leidos.contains(numero)) << "su ventana no lo lee por la regla";
                const double valor = entero ? 1234 : 1234.5;
                if (!dichos.isEmpty()) {
                    // read, and refused by the window's own bounds
                    sinAlcanzar << caja + ": rehúsa " + numero + " (" + dichos.join(" | ") + ")";
                } else {
                    EXPECT_DOUBLE_EQ(b.dataSet->FindField(b.field)->AsFloat(), valor);
                    const auto [conLetra, dichosLetra] = teclea(QStringLiteral("12a"));
                    EXPECT_EQ(conLetra.toLower(), "12a");
                    EXPECT_DOUBLE_EQ(b.dataSet->FindField(b.field)->AsFloat(), valor)
                        << "\"12a\" leído como otro número";
                    EXPECT_TRUE(data::FieldBinding::UnreadIn(forma) == c.linea || !dichosLetra.isEmpty())
                        << "\"12a\" tomado sin decir nada";
                    leidas << caja;
                }
                // the box left with a number it takes, for the next one
                teclea(dichos.isEmpty() ? numero : previo);
                if (!dichos.isEmpty() && QApplication::focusWidget() == c.linea)
                    teclea(QStringLiteral("1"));
                data::testing::SetTypedNumberObserver(observador);
            }
            // the new record goes with its window, unasked
            if (alta)
                catalogo->Estado = QStringLiteral("SALIR");
            test::CierraSubventanas(*menu.findChild<QMdiArea*>());
            script.Clear();
        }
    }
    ui::testing::SetFailureReporter(reportero);
    std::cout << "Leídas por la regla:\n  " << leidas.join("\n  ").toStdString() << "\nNo alcanzadas:\n  "
              << sinAlcanzar.join("\n  ").toStdString() << std::endl;
    // the sweep reaches the catalogues' numbers: a tax's rate among them
    EXPECT_TRUE(leidas.contains("frmCatImpuesto edtPorcentaje")) << leidas.join(", ").toStdString();
}

// While it lives, every question a step asks is answered Yes (the user goes
// on) and every prompt and window it opens is cancelled; what the seam
// showed is kept.
class SigueAdelante {
public:
    SigueAdelante() : previo_(ui::testing::SetObserver({}))
    {
        ui::testing::SetObserver([this](const ui::testing::Record& r, QDialog* d) {
            if (previo_)
                previo_(r, d);
            switch (r.kind) {
            case ui::testing::Kind::Ask: script_.Yes(); break;
            case ui::testing::Kind::Input: script_.CancelInput(); break;
            case ui::testing::Kind::Modal: script_.Modal(0); break;
            case ui::testing::Kind::Message: break;
            }
        });
    }
    ~SigueAdelante() { ui::testing::SetObserver(previo_); }
    SigueAdelante(const SigueAdelante&) = delete;
    SigueAdelante& operator=(const SigueAdelante&) = delete;

    qsizetype Marca() const { return script_.Records().size(); }
    // The messages and questions shown since `marca`.
    QStringList Dichos(qsizetype marca) const
    {
        QStringList r;
        for (qsizetype k = marca; k < script_.Records().size(); ++k)
            r << script_.Records()[k].text.simplified();
        return r;
    }

private:
    ui::testing::Observer previo_;
    ui::testing::Script script_;
};

// A row for an empty table: each column (an automatic number aside) is
// given the least of its kind, "1". Returns the error, or empty.
QString SiembraRenglon(const QString& tabla)
{
    const QString columnas =
        test::Valor("select group_concat(concat(column_name, ':', data_type) separator ';') "
                    "from information_schema.columns where table_schema = database() and table_name = '" +
                    tabla + "' and extra not like '%auto_increment%'")
            .toString();
    test::Valores valores;
    for (const QString& c : columnas.split(';', Qt::SkipEmptyParts)) {
        const QString nombre = c.section(':', 0, 0), tipo = c.section(':', 1, 1).toLower();
        if (tipo.contains("date") || tipo.contains("time"))
            valores << qMakePair(nombre, QVariant(tipo == "time" ? QStringLiteral("00:00:00")
                                                                 : QStringLiteral("2026-01-01")));
        else
            valores << qMakePair(nombre, QVariant(QStringLiteral("1")));
    }
    return valores.isEmpty() ? test::Exec("insert into " + tabla + " values ()") : test::InsertaFila(tabla, valores);
}

QString Literal(const QVariant& v)
{
    return "'" + v.toString().replace('\'', QStringLiteral("''")) + "'";
}

// The back office's catalogues, each box bound to a numeric column of the
// catalogue's own table, on any of their pages: the first record is changed
// with "1,234.5" typed there ("1,234" in a whole number's) and saved, and
// the table then holds 1234.5; "12a" typed and saved is refused with a
// message and the table keeps 1234.5. The column is put back after each
// box; a catalogue with no record is given one (every column "1") and its
// table emptied after. The boxes no save reaches are named with why.
TEST_F(CajasNumericasPrueba, TheCataloguesStoreTheNumberTyped)
{
    if (!DMPedidos)
        CreaDMPedidos();
    const auto reportero = ui::testing::SetFailureReporter([](const QString&) {});
    QStringList guardadas, sinAlcanzar;
    {
        SigueAdelante dialogos;
        TfrmMenuCatalogos menu;
        menu.resize(1024, 768);
        menu.show();
        for (const QString& nombre : FormasCatalogoRegistradas()) {
            SCOPED_TRACE(nombre.toStdString());
            QWidget* forma = menu.AbreFormaCatalogo(nombre);
            if (!forma)
                continue;
            QApplication::processEvents();
            const QList<Caja> cajas = CajasNumericas(*forma, false, true);
            auto* catalogo = qobject_cast<TFrmCatalogo*>(forma);
            if (!catalogo) {
                for (const Caja& c : cajas)
                    sinAlcanzar << nombre + " " + Nombre(c.linea) + ": ventana que no es catálogo (la guardan sus teclas)";
                test::CierraSubventanas(*menu.findChild<QMdiArea*>());
                continue;
            }
            if (!cajas.isEmpty()) {
                // the user may change records there: its right asks no key
                const QString funcion = QString::number(catalogo->FuncionSeguridad);
                if (test::Valor("select count(*) from fun_funciones where id_funcion = " + funcion).toInt() == 0) {
                    ASSERT_EQ(test::InsertaFila("fun_funciones", {{"id_funcion", catalogo->FuncionSeguridad},
                                                                  {"descripcion", "CAMBIOS " + nombre},
                                                                  {"con_clave", "N"}}),
                              "");
                }
            }
            QHash<const QWidget*, data::FieldBinding::Bound> ligadas;
            for (const data::FieldBinding::Bound& b : data::FieldBinding::BoundIn(forma))
                ligadas.insert(b.widget, b);
            data::Query* datos = catalogo->Datos();
            // a catalogue with no record is given one to change
            QString sinRenglon;
            const bool sembrado = !cajas.isEmpty() && datos->IsEmpty();
            if (sembrado) {
                sinRenglon = SiembraRenglon(catalogo->Tabla);
                catalogo->sMnRefreshClick();
                QApplication::processEvents();
                if (sinRenglon.isEmpty() && datos->IsEmpty())
                    sinRenglon = "su consulta no muestra el renglón sembrado en " + catalogo->Tabla;
            }
            for (const Caja& c : cajas) {
                const QString caja = nombre + " " + Nombre(c.linea);
                SCOPED_TRACE(caja.toStdString());
                const data::FieldBinding::Bound b = ligadas.value(c.linea);
                if (!b.dataSet || b.dataSet != datos) {
                    sinAlcanzar << caja + ": ligada a otro conjunto que el registro del catálogo";
                    continue;
                }
                if (datos->IsEmpty()) {
                    sinAlcanzar << caja + ": el catálogo no tiene registro que cambiar (" + sinRenglon + ")";
                    continue;
                }
                // the record as the table holds it
                QStringList donde;
                for (const QString& k : catalogo->CamposLlave)
                    donde << k + " = " + Literal(datos->FieldByName(k).AsVariant());
                const QString consulta =
                    "select " + b.field + " from " + catalogo->Tabla + " where " + donde.join(" and ");
                const QVariant original = test::Valor(consulta);
                if (donde.isEmpty() || !original.isValid()) {
                    sinAlcanzar << caja + ": " + b.field + " no es columna de " + catalogo->Tabla;
                    continue;
                }
                const data::FieldType tipo = datos->FindField(b.field)->Def().type;
                const bool entero = tipo == data::FieldType::Integer || tipo == data::FieldType::LargeInt;
                const QString numero = entero ? QStringLiteral("1,234") : QStringLiteral("1,234.5");
                const double valor = entero ? 1234 : 1234.5;
                if (c.linea->maxLength() < numero.size()) {
                    sinAlcanzar << caja + ": caja de " + QString::number(c.linea->maxLength()) + " caracteres";
                    continue;
                }
                // the record changed with `texto` typed in the box and
                // saved: whether it was saved, and what the window said on
                // leaving the box and on saving
                struct Guardado {
                    bool guardado = false;
                    QStringList alSalir, alGuardar;
                };
                const auto guarda = [&](const QString& texto) {
                    Guardado r;
                    qsizetype marca = dialogos.Marca();
                    catalogo->sMnEditarClick();
                    QApplication::processEvents();
                    if (catalogo->Estado != QLatin1String("MODIFICA")) {
                        r.alSalir = QStringList{"no entra a modificar"} + dialogos.Dichos(marca);
                        return r;
                    }
                    MuestraPagina(c.linea);
                    if (!c.linea->isVisible() || !c.linea->isEnabled() || c.linea->isReadOnly()) {
                        catalogo->sMnCancelarClick();
                        r.alSalir = QStringList{"no se teclea al modificar"};
                        return r;
                    }
                    c.linea->setFocus(Qt::OtherFocusReason);
                    c.linea->selectAll();
                    test::Teclea(texto);
                    EXPECT_EQ(c.linea->text(), texto);
                    marca = dialogos.Marca();
                    test::Tecla(Qt::Key_Tab);
                    QApplication::processEvents();
                    r.alSalir = dialogos.Dichos(marca);
                    marca = dialogos.Marca();
                    catalogo->sMnAceptarClick();
                    QApplication::processEvents();
                    r.guardado = catalogo->Estado.isEmpty();
                    r.alGuardar = dialogos.Dichos(marca);
                    if (!r.guardado) {
                        catalogo->sMnCancelarClick();
                        QApplication::processEvents();
                    }
                    return r;
                };
                const Guardado conNumero = guarda(numero);
                if (!conNumero.alSalir.isEmpty()) {
                    // read, and refused by the window's own bounds
                    sinAlcanzar << caja + ": rehúsa " + numero + " al salir (" + conNumero.alSalir.join(" | ") + ")";
                } else if (!conNumero.guardado) {
                    sinAlcanzar << caja + ": no se guarda con " + numero + " (" + conNumero.alGuardar.join(" | ") + ")";
                    EXPECT_EQ(test::Valor(consulta), original) << "no se guardó y cambió la tabla";
                } else {
                    const QVariant guardado = test::Valor(consulta);
                    EXPECT_DOUBLE_EQ(guardado.toDouble(), valor)
                        << "se tecleó " << numero.toStdString() << " en " << b.field.toStdString();
                    const Guardado conLetra = guarda(QStringLiteral("12a"));
                    EXPECT_FALSE(conLetra.guardado) << "\"12a\" guardado";
                    EXPECT_FALSE(conLetra.alSalir.isEmpty() && conLetra.alGuardar.isEmpty())
                        << "\"12a\" rehusado sin decirlo";
                    EXPECT_EQ(test::Valor(consulta), guardado) << "\"12a\" cambió la tabla";
                    guardadas << caja;
                }
                // the column as it was, for the next box
                EXPECT_EQ(test::Exec("update " + catalogo->Tabla + " set " + b.field + " = " +
                                     (original.isNull() ? QStringLiteral("null") : Literal(original)) + " where " +
                                     donde.join(" and ")),
                          "");
                catalogo->sMnRefreshClick();
                QApplication::processEvents();
            }
            // the table empty again, as the next tests find it
            if (sembrado) {
                EXPECT_EQ(test::Exec("delete from " + catalogo->Tabla), "");
            }
            test::CierraSubventanas(*menu.findChild<QMdiArea*>());
        }
    }
    ui::testing::SetFailureReporter(reportero);
    std::cout << "Guardadas como se teclearon:\n  " << guardadas.join("\n  ").toStdString()
              << "\nNo llevadas a guardar:\n  " << sinAlcanzar.join("\n  ").toStdString() << std::endl;
    // the sweep saves a tax's rate among them
    EXPECT_TRUE(guardadas.contains("frmCatImpuesto edtPorcentaje")) << guardadas.join(", ").toStdString();
}

} // namespace
