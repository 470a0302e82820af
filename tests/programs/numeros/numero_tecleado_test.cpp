// Every prompt that asks for a number reads it by the one rule of a typed
// number: '.' is the decimal point and a comma only groups thousands. One
// table of texts over the prompts, typed by keys into the focused box: each
// prompt refuses with its own message and keeps its own bounds.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

#include "backoffice/purchasing/CvnSeleccionaOferta.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/dialogs/CvnPideCantidad.h"
#include "core/util/CvnTiposConfiguracion.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposPrograma.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/ui/DialogScript.h"
#include "pos/payments/CvnPideDatosMonederoElectronico.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnPideDescuentoBonificacion.h"
#include "pos/sale/CvnPideMonto.h"
#include "pos/sale/CvnPideTotalxCantidad.h"
#include "support/TeclasFoco.h"
#include "support/TestDatabase.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"
#include "support/corvanta/ModuloVenta.h"

using ui::testing::DialogResult;
using ui::testing::Kind;
using ui::testing::Script;

namespace {

// What a prompt did with one typed text.
struct Lectura {
    bool aceptado = false;
    std::optional<double> valor;   // what the prompt gave back, where it gives one
    QString enCaja;                // the box's text once typed
    QString trasConfirmar;         // the box's text once confirmed (refused: what it keeps)
    QStringList mensajes;          // notices and messages, in order
};

QStringList Mensajes(const Script& s)
{
    QStringList r;
    for (const ui::testing::Record& rec : s.Records())
        if (rec.kind == Kind::Message || (rec.kind == Kind::Modal && rec.className == QLatin1String("TFrmAviso")))
            r << rec.text;
    return r;
}

// Types into the box that holds the focus, as a cashier does.
void TecleaEnCaja(QLineEdit* caja, const QString& texto, QString& enCaja)
{
    caja->setFocus();
    caja->selectAll();
    QApplication::setActiveWindow(caja->window());
    test::Teclea(texto);
    enCaja = caja->text();
}

void Pulsa(QDialog& d, const char* boton)
{
    auto* b = d.findChild<QPushButton*>(QString::fromLatin1(boton));
    ASSERT_NE(b, nullptr) << boton;
    QTest::mouseClick(b, Qt::LeftButton);
}

// The prompt's handler: types, confirms, and cancels what stays open. A
// notice that comes is answered by the script (queued after it).
template <class Confirma>
ui::testing::ModalHandler Teclea(const char* caja, const QString& texto, QString& enCaja, Confirma confirma,
                                 QString* trasConfirmar = nullptr)
{
    return [=, &enCaja](QDialog& d) {
        auto* e = d.findChild<QLineEdit*>(QString::fromLatin1(caja));
        if (!e) {
            ADD_FAILURE() << "sin caja " << caja;
            return 0;
        }
        TecleaEnCaja(e, texto, enCaja);
        confirma(d);
        if (trasConfirmar)
            *trasConfirmar = e->text();
        return d.isVisible() ? 0 : DialogResult;
    };
}

class NumeroTecleado : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVN_REQUIRE_DATABASE();
        gModulo = "VENTAS";
        gSucursal = "001";
        gSucursalClientes = "001";
        gCaja = 1;
        gUsuario = "10";
        dm = test::ConectaDMComun();
        ASSERT_TRUE(dm);
        if (test::Valor("select count(*) from generales").toInt() == 0) {
            ASSERT_TRUE(dm->CargaGenerales());
        }
        ASSERT_EQ(test::Exec("update generales set cantidad_minima=1, cantidad_maxima=100000"), "");
        ASSERT_TRUE(dm->CargaGenerales());
        gFormatoImporte = "#,##0.00";
        gFormatoMoneda = "$#,##0.00";
        venta = test::ConectaDMVenta();
        ASSERT_TRUE(venta);
        venta->LimpiaVenta();
        // the total by quantity: a weighed article at 1.00, so the quantity is the total
        ASSERT_EQ(test::Exec("update articulos_existencias set precio_venta=1 where cod_articulo='1009'"), "");
        ASSERT_EQ(test::Exec("update articulos_maestro set usa_bascula='S' where cod_articulo='1009'"), "");
        ASSERT_TRUE(BuscaTipoMovimiento("010"));
        // one offer of a weighed article
        ASSERT_EQ(test::Exec("delete from importacion_ofertas where cod_articulo='N100'"), "");
        ASSERT_EQ(test::Exec("delete from provedores_maestro where cod_provedor='PRVN'"), "");
        ASSERT_EQ(test::InsertaFila("provedores_maestro", {{"cod_provedor", "PRVN"}, {"nombre", "NUMEROS"}}), "");
        ASSERT_EQ(test::InsertaFila("importacion_ofertas", {{"fecha_oferta", QDateTime(QDate(2024, 6, 10), QTime(0, 0))},
                                                            {"cod_articulo", "N100"},
                                                            {"cod_provedor", "PRVN"},
                                                            {"tipo_oferta", "P"},
                                                            {"precio_farmacia", 9},
                                                            {"precio_oferta", 8}}),
                  "");
    }
    void TearDown() override
    {
        gUsaMonedero = false;
        test::DescartaDMVenta(venta);
        test::DescartaDMComun(dm);
    }

    std::unique_ptr<TDMComun> dm;
    std::unique_ptr<TDMVenta> venta;
};

// A prompt: its name, its refusal's message for a text that is no number
// (naming the box by its label) and how to type into it.
struct Pregunta {
    const char* nombre;
    QString mensaje;
    bool guardaTecleado;   // refused, its box keeps what was typed
    std::function<Lectura(const QString& texto, bool rehusa)> lee;
};

std::vector<Pregunta> Preguntas()
{
    std::vector<Pregunta> r;
    // the quantity prompt (the transfer between attributes)
    r.push_back({"PideCantidad", "Valor numerico invalido en Cantidad", true, [](const QString& t, bool rehusa) {
                     Lectura l;
                     Script s;
                     s.Modal(Teclea("EdtMonto", t, l.enCaja, [](QDialog& d) { Pulsa(d, "BtnAceptar"); },
                                    &l.trasConfirmar));
                     if (rehusa)
                         s.Modal(1);
                     double q = -1;
                     l.aceptado = PideCantidad("Transferencia", "", "#,##0.000", q, 100000, 0);
                     if (l.aceptado)
                         l.valor = q;
                     l.mensajes = Mensajes(s);
                     EXPECT_TRUE(s.Failures().isEmpty()) << s.Report().toStdString();
                     return l;
                 }});
    // the quantity of a wholesaler's offer (a weighed article): checked as
    // the box is left; refused, it shows the first quantity again, and
    // "Seleccionar" then orders that one
    r.push_back({"SeleccionaOferta", " no es una cantidad válida", false, [](const QString& t, bool rehusa) {
                     Lectura l;
                     Script s;
                     s.Modal(Teclea("edtCantidadRequerida", t, l.enCaja, [&l](QDialog& d) {
                         test::Tecla(Qt::Key_Tab);
                         auto* caja = d.findChild<QLineEdit*>("edtCantidadRequerida");
                         l.aceptado = caja->text() == l.enCaja;
                         Pulsa(d, "BtnAceptar");
                     }));
                     if (rehusa)
                         s.Modal(1);
                     double q = 7, costo = 0;
                     bool cancela = false;
                     QString provedor;
                     EXPECT_TRUE(SeleccionaOferta("N100", "ARTICULO N100", "S", QDate(2024, 6, 10), cancela,
                                                  provedor, q, costo));
                     EXPECT_EQ(provedor, "PRVN");
                     l.valor = q;
                     if (!l.aceptado) {
                         EXPECT_DOUBLE_EQ(q, 7);   // the first quantity, never the misread one
                     }
                     l.mensajes = Mensajes(s);
                     EXPECT_TRUE(s.Failures().isEmpty()) << s.Report().toStdString();
                     return l;
                 }});
    // the till's amount prompt
    r.push_back({"PideMonto", "Valor numerico invalido en Importe", true, [](const QString& t, bool rehusa) {
                     Lectura l;
                     Script s;
                     s.Modal(Teclea("EdtMonto", t, l.enCaja, [](QDialog&) { test::Tecla(Qt::Key_Return); },
                                    &l.trasConfirmar));
                     if (rehusa)
                         s.Modal(1);
                     double m = 5;
                     l.aceptado = PideMonto("Importe", "", m, 100000, 1);
                     if (l.aceptado)
                         l.valor = m;
                     l.mensajes = Mensajes(s);
                     EXPECT_TRUE(s.Failures().isEmpty()) << s.Report().toStdString();
                     return l;
                 }});
    // the till's discounts and rebate: the rebate, typed last
    r.push_back({"PideDescuentoBonificacion", "Valor numerico invalido en Importe Bonificación", true,
                 [](const QString& t, bool rehusa) {
                     Lectura l;
                     Script s;
                     s.Modal(Teclea("EdtBonifica", t, l.enCaja, [](QDialog&) { test::Tecla(Qt::Key_Return); },
                                    &l.trasConfirmar));
                     if (rehusa)
                         s.Modal(1);
                     double d1 = 0, d2 = 0, b = 0;
                     l.aceptado = PideDescuentoBonificacion(true, d1, d2, b);
                     if (l.aceptado)
                         l.valor = b;
                     l.mensajes = Mensajes(s);
                     EXPECT_TRUE(s.Failures().isEmpty()) << s.Report().toStdString();
                     return l;
                 }});
    // the till's quantity from a total (price 1.00)
    r.push_back({"PideTotalxCantidad", "Valor numerico invalido en Importe Total Deseado", true,
                 [](const QString& t, bool rehusa) {
                     Lectura l;
                     Script s;
                     s.Modal(Teclea("EdtTotal", t, l.enCaja, [](QDialog& d) { Pulsa(d, "BtnAceptar"); },
                                    &l.trasConfirmar));
                     if (rehusa)
                         s.Modal(1);
                     QString articulo = "1009";
                     double q = 1;
                     l.aceptado = PideTotalxCantidad("ARTICULO 1009", articulo, q, 10, 1);
                     if (l.aceptado)
                         l.valor = q;
                     l.mensajes = Mensajes(s);
                     EXPECT_TRUE(s.Failures().isEmpty()) << s.Report().toStdString();
                     return l;
                 }});
    // the card capture's amount (a recharge), checked as the box is left:
    // refused, the focus stays in it
    r.push_back({"PideDatosMonederoElectronico", "Valor numerico invalido en Importe Recarga", true,
                 [](const QString& t, bool rehusa) {
                     Lectura l;
                     Script s;
                     s.Modal(Teclea(
                         "edtImporte", t, l.enCaja,
                         [&l](QDialog& d) {
                             test::Tecla(Qt::Key_Tab);
                             l.aceptado = d.focusWidget() != d.findChild<QLineEdit*>("edtImporte");
                         },
                         &l.trasConfirmar));
                     if (rehusa)
                         s.Modal(1);
                     gUsaMonedero = true;
                     QString tarjeta;
                     int cliente = 0;
                     double importe = 0, carga = 0;
                     bool banda = false;
                     PideDatosMonederoElectronico('C', tarjeta, cliente, 0, importe, carga, banda);
                     gUsaMonedero = false;
                     l.mensajes = Mensajes(s);
                     return l;
                 }});
    return r;
}

TEST_F(NumeroTecleado, EveryPromptReadsATypedNumberByTheOneRule)
{
    const struct {
        const char* texto;
        std::optional<double> leido;   // empty: refused with the prompt's message
    } casos[] = {
        {"1,250", 1250},      // a comma groups thousands
        {"12.5", 12.5},       // the point is the decimal point
        {"12,5", std::nullopt},   // never 125, never 12.5
        {"1,2", std::nullopt},    // never 12
        {"1e3", std::nullopt},    // no exponent
        {"abc", std::nullopt},    // no number at all, never 0
    };
    for (const Pregunta& p : Preguntas()) {
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(p.nombre) + " <" + c.texto + ">");
            const QString texto = QString::fromLatin1(c.texto);
            const Lectura l = p.lee(texto, !c.leido.has_value());
            // no box drops or changes a key as it is typed ("1e3" never becomes "13")
            ASSERT_EQ(l.enCaja, texto);
            EXPECT_EQ(l.aceptado, c.leido.has_value()) << l.mensajes.join(" | ").toStdString();
            if (c.leido) {
                EXPECT_TRUE(l.mensajes.isEmpty()) << l.mensajes.join(" | ").toStdString();
                ASSERT_TRUE(l.valor || QString(p.nombre) == QLatin1String("PideDatosMonederoElectronico"));
                if (l.valor) {
                    EXPECT_DOUBLE_EQ(*l.valor, *c.leido);
                }
            } else {
                const QString esperado = QString(p.nombre) == QLatin1String("SeleccionaOferta")
                                             ? texto + p.mensaje
                                             : p.mensaje;
                EXPECT_EQ(l.mensajes, QStringList{esperado});
                if (p.guardaTecleado) {
                    EXPECT_EQ(l.trasConfirmar, texto);   // to be corrected, not read as another number
                }
            }
        }
    }
}

} // namespace
