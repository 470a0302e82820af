// The back-office customer catalogue: the credit fields under function 257
// and the audit row of a limit change written with the save only, the RFC
// and alternate-code checks, new numbers, and the balances report.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "FuncionesClientes.h"
#include "backoffice/catalogs/CvnCatCliente.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Query.h"
#include "platform/report/Output.h"
#include "support/corvanta/ArnesCatalogo.h"

namespace {

using ui::testing::Script;

void SiembraClientes()
{
    ASSERT_EQ(test::Exec("delete from clientes"), "");
    const QString s = test::Valor("select numero_sucursal from generales").toString().trimmed();
    ASSERT_EQ(test::InsertaFila("clientes", {{"numero_cliente", 7}, {"sucursal", s}, {"nombre", "SIETE"},
                                             {"rfc", "SIET800101AB1"}, {"codigo_alterno", "AB12"},
                                             {"status", "A"}}),
              "");
    ASSERT_EQ(test::InsertaFila("clientes", {{"numero_cliente", 15}, {"sucursal", s},
                                             {"nombre", "QUINCE"}, {"rfc", "QUIN800101AB1"},
                                             {"status", "R"}, {"limite_credito1", 1000},
                                             {"limite_credito2", 0}, {"saldo_actual1", -200},
                                             {"saldo_actual2", 0}, {"muestra_saldo", "S"}}),
              "");
}

class Clientes
    : public test::ArnesCatalogo<TfrmCatCliente, prueba::SiembraFuncionesClientes, SiembraClientes> {
protected:
    QString EntradaMenu() const override { return "mnuClientes"; }
    QString NombreForma() const override { return "frmCatCliente"; }
    void SetUp() override
    {
        test::ArnesCatalogo<TfrmCatCliente, prueba::SiembraFuncionesClientes, SiembraClientes>::SetUp();
        sucursal = test::Valor("select numero_sucursal from generales").toString().trimmed();
        gSucursalClientes = sucursal;
    }
    void Ubica(int numero) { ASSERT_TRUE(forma->Datos()->Locate("numero_cliente", numero)); }
    QList<QString> AuditoriaCredito()
    {
        QList<QString> r;
        data::Query q;
        q.SetConnection(dm->Conexion0());
        // the limit changes (the rights checks of 257 leave rows of their own)
        q.SetSQL("select datos from auditoria where id_funcion=257 and operacion='C' and datos like "
                 "'%Limite1=%' order by fecha_hora_mov");
        if (q.Open())
            for (q.First(); !q.Eof(); q.Next())
                r << q.Fields(0).AsString();
        return r;
    }
    QVariant Campo(int numero, const char* campo)
    {
        return test::Valor(QString("select %1 from clientes where numero_cliente=%2").arg(campo).arg(numero));
    }
    QString sucursal;
};

TEST_F(Clientes, RaisingALimitWritesOne257RowWithTheSaveOnly)
{
    Ubica(15);
    const int antes = int(test::AuditoriaCambios(227).size());
    {
        Script script;
        Tecla("F7");
        EXPECT_TRUE(forma->PuedeCambiarCredito());
        Escribe("dbeLimite2", "500");
        Tecla("F3");
        EXPECT_TRUE(script.Failures().isEmpty()) << script.Report().toStdString();
    }
    EXPECT_EQ(forma->Estado, "");
    EXPECT_DOUBLE_EQ(Campo(15, "limite_credito2").toDouble(), 500);
    EXPECT_EQ(Campo(15, "status").toString(), "R");   // kept when another field changes
    EXPECT_EQ(Campo(15, "modificado").toString(), "S");
    EXPECT_EQ(int(test::AuditoriaCambios(227).size()), antes + 1);
    const QList<QString> credito = AuditoriaCredito();
    ASSERT_EQ(credito.size(), 1);
    EXPECT_TRUE(credito[0].endsWith(" Limite2=500.00")) << credito[0].toStdString();

    // a save that fails writes neither row
    Ubica(15);
    {
        Script script;
        Tecla("F7");
        Escribe("dbeLimite1", "2000");
        // another till deletes the customer meanwhile: the change finds no row
        ASSERT_EQ(test::Exec("delete from clientes where numero_cliente=15"), "");
        Tecla("F3");
        EXPECT_FALSE(test::Mensajes(script).isEmpty());
        forma->sMnCancelarClick();
    }
    EXPECT_EQ(AuditoriaCredito().size(), 1);
    EXPECT_EQ(int(test::AuditoriaCambios(227).size()), antes + 1);
    SiembraClientes();
}

// Without function 257 a credit field says why as it is typed into, once a
// key, and keeps its value; coming into the group says nothing, so leaving
// the box before it by Enter, Tab or a click tells the same (nothing).
TEST_F(Clientes, WithoutFunction257TheCreditFieldsStayAndTypingIntoThemSaysWhy)
{
    prueba::SiembraFuncion(257, "Modifica limites credito cliente", false);
    forma->sMnRefreshClick();
    Ubica(15);
    Script script;
    Tecla("F7");   // the right is looked at, never asked for
    EXPECT_EQ(forma->Estado, "MODIFICA");
    EXPECT_FALSE(forma->PuedeCambiarCredito());
    EXPECT_TRUE(forma->dbeLimite1->isReadOnly());
    QLineEdit* fecha = Control<QLineEdit>("dbeFechaAcumula");
    ASSERT_TRUE(fecha);
    for (const int salida : {int(Qt::Key_Return), int(Qt::Key_Tab), 0}) {
        SCOPED_TRACE(salida);
        fecha->setFocus();
        if (salida)
            QTest::keyClick(fecha, Qt::Key(salida));
        else
            QTest::mouseClick(forma->dbeLimite1, Qt::LeftButton);
        forma->dbeLimite1->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(test::Mensajes(script), QStringList{});
    }
    const QString limite = forma->dbeLimite1->text();
    QTest::keyClicks(forma->dbeLimite1, "5");
    QTest::keyClick(forma->dbeDiasCredito, Qt::Key_Backspace);
    EXPECT_EQ(test::Mensajes(script),
              QStringList({"Se requiere permiso sobre la función 257 para alterar esta información",
                           "Se requiere permiso sobre la función 257 para alterar esta información"}));
    EXPECT_EQ(forma->dbeLimite1->text(), limite);
    // a limit written around the box still does not reach the database
    forma->Datos()->FieldByName("limite_credito1").SetAsFloat(99999);
    Escribe("dbeTelefono", "5551234");
    Tecla("F3");
    EXPECT_DOUBLE_EQ(Campo(15, "limite_credito1").toDouble(), 1000);
    EXPECT_EQ(Campo(15, "telefono").toString(), "5551234");
    prueba::SiembraFuncion(257, "Modifica limites credito cliente", true);
}

TEST_F(Clientes, RefusalsOfTheRecord)
{
    {
        Ubica(15);
        Script script;
        Tecla("F7");
        Escribe("dbeRfc", "QUIN800101A");
        Tecla("F3");
        EXPECT_EQ(test::Mensajes(script), QStringList({"Longitud RFC debe ser de 12 o 13"}));
        EXPECT_EQ(forma->Estado, "MODIFICA");
        forma->sMnCancelarClick();
    }
    {
        Ubica(15);
        Script script;
        Tecla("F7");
        Escribe("dbeCodigoAlterno", "AB12");
        forma->dbeNombre->setFocus();
        EXPECT_EQ(test::Mensajes(script),
                  QStringList({"El codigo alterno AB12, ya está asignado al cliente 7"}));
        QApplication::processEvents();
        // the refused code stays, selected, and a save without mending it is refused again
        EXPECT_EQ(forma->dbeCodigoAlterno->text(), "AB12");
        EXPECT_EQ(forma->dbeCodigoAlterno->selectedText(), "AB12");
        Tecla("F3");
        EXPECT_EQ(forma->Estado, "MODIFICA");
        EXPECT_EQ(Campo(15, "codigo_alterno").toString().trimmed(), "");
        forma->sMnCancelarClick();
    }
}

// Customer 7's alternate code typed into customer 15 is refused however its
// box is left (Enter, Tab, a click on another box, or not left before F3):
// the code stays, selected; left again unmended it is refused again, and F3
// stores nothing. The code the record holds is left without a look-up.
TEST_F(Clientes, AnotherCustomersAlternateCodeIsRefusedHoweverItsBoxIsLeft)
{
    const QString aviso = "El codigo alterno AB12, ya está asignado al cliente 7";
    enum Salida { Enter, Tab, Clic, Ninguna };
    for (const Salida salida : {Enter, Tab, Clic, Ninguna}) {
        SCOPED_TRACE(int(salida));
        Ubica(15);
        Script script;
        Tecla("F7");
        QLineEdit* caja = forma->dbeCodigoAlterno;
        Escribe("dbeCodigoAlterno", "AB12");
        QStringList esperados;
        if (salida != Ninguna) {
            if (salida == Clic)
                QTest::mouseClick(forma->dbeNombre, Qt::LeftButton);
            else
                QTest::keyClick(caja, salida == Enter ? Qt::Key_Return : Qt::Key_Tab);
            QApplication::processEvents();
            esperados << aviso;
            EXPECT_EQ(test::Mensajes(script), esperados);
            EXPECT_EQ(QApplication::focusWidget(), caja);
            EXPECT_EQ(caja->selectedText(), "AB12");
            // the focus handed back is no coming in: leaving again unmended
            QTest::keyClick(caja, Qt::Key_Tab);
            QApplication::processEvents();
            esperados << aviso;
            EXPECT_EQ(test::Mensajes(script), esperados);
            EXPECT_EQ(QApplication::focusWidget(), caja);
        }
        Tecla("F3");
        esperados << aviso;
        EXPECT_EQ(test::Mensajes(script), esperados);
        EXPECT_EQ(forma->Estado, "MODIFICA");
        EXPECT_EQ(caja->text(), "AB12");
        EXPECT_EQ(caja->selectedText(), "AB12");
        EXPECT_EQ(Campo(15, "codigo_alterno").toString().trimmed(), "");
        forma->sMnCancelarClick();
    }
    // customer 7's own code, left as it came, is not looked up
    Ubica(7);
    Script script;
    Tecla("F7");
    forma->dbeCodigoAlterno->setFocus(Qt::TabFocusReason);
    QTest::keyClick(forma->dbeCodigoAlterno, Qt::Key_Tab);
    Tecla("F3");
    EXPECT_EQ(test::Mensajes(script), QStringList());
    EXPECT_EQ(forma->Estado, "");
}

// A value the save refuses stays in its box, selected, for the user to
// mend: a group that does not exist is not put back to 0, and a number
// already registered keeps the number and the name typed; nothing is stored.
TEST_F(Clientes, AValueTheSaveRefusesStaysInItsBoxSelected)
{
    const struct {
        const char* caja;
        const char* valor;
        QString mensaje;
    } casos[] = {
        {"dbeGrupo", "9", "El grupo: 9, no se encuentra registrado."},
        {"dbeClave", "7", "El cliente: 7, ya se encuentra registrado."},
    };
    ASSERT_EQ(test::Exec("delete from clientes_grupos where num_grupo = 9"), "");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caja);
        const QVariant filas = test::Valor("select count(*) from clientes");
        Tecla("F5");
        Escribe("dbeNombre", "NUEVO TECLEADO");
        Escribe("dbeRfc", "NUET800101AB1");
        Escribe(c.caja, c.valor);
        Script script;
        Tecla("F3");
        EXPECT_EQ(test::Mensajes(script), QStringList{c.mensaje});
        EXPECT_EQ(forma->Estado, "ALTA");
        auto* caja = forma->findChild<QLineEdit*>(c.caja);
        ASSERT_TRUE(caja);
        EXPECT_EQ(caja->text().trimmed(), c.valor);
        EXPECT_EQ(caja->selectedText().trimmed(), c.valor);
        EXPECT_EQ(forma->dbeNombre->text(), "NUEVO TECLEADO");
        EXPECT_EQ(test::Valor("select count(*) from clientes"), filas);
        forma->sMnCancelarClick();
    }
}

// "Se requiere RFC de 12 o 13 caracteres" leaves the keyboard on the RFC
// box with the box scrolled into sight, however small the window.
TEST_F(Clientes, AMissingRfcShowsItsBox)
{
    Ubica(15);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(forma->parentWidget()))
        sub->resize(500, 260);
    Script script;
    Tecla("F7");
    Escribe("dbeRfc", "");
    forma->dbeNombre->setFocus();
    auto* desplaza = forma->findChild<QScrollArea*>("ScrollCat");
    ASSERT_TRUE(desplaza);
    desplaza->verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    Tecla("F3");
    EXPECT_EQ(test::Mensajes(script), QStringList({"Se requiere RFC de 12 o 13 caracteres"}));
    EXPECT_EQ(QApplication::focusWidget(), forma->dbeRfc);
    const QRect enVista(forma->dbeRfc->mapTo(desplaza->viewport(), QPoint(0, 0)), forma->dbeRfc->size());
    EXPECT_TRUE(desplaza->viewport()->rect().intersects(enVista))
        << enVista.y() << " de " << desplaza->viewport()->height();
    forma->sMnCancelarClick();
}

TEST_F(Clientes, ANewCustomerWithoutNumberTakesTheBranchsNext)
{
    Script script;
    Tecla("F5");
    Escribe("dbeNombre", "NUEVO");
    Escribe("dbeRfc", "NUEV800101AB1");
    Tecla("F3");
    EXPECT_TRUE(test::Mensajes(script).isEmpty()) << test::Mensajes(script).join("|").toStdString();
    EXPECT_EQ(Campo(16, "nombre").toString(), "NUEVO");
    EXPECT_EQ(Campo(16, "sucursal").toString(), sucursal);
    EXPECT_EQ(Campo(16, "modificado").toString(), "S");
    ASSERT_EQ(test::Exec("delete from clientes where numero_cliente=16"), "");
}

// A number typed into a new customer is his, as a shop in Mexico writes
// it ("1,250" is 1250), or refused with its message and nothing stored:
// never a number of its own ("12,5", "2A5" or "10.5" read as another one) nor
// replaced by the branch's next (0). A credit limit reads the same way.
TEST_F(Clientes, ANumberTypedIsStoredAsWrittenOrRefusedWithItsMessage)
{
    const struct {
        const char* clave;
        const char* limite;
        const char* mensaje;   // empty: stored as customer 1250 with 1,250.00
        const char* caja;
    } casos[] = {
        {"1,250", "1,250", "", ""},
        {"12,5", "100", "Valor numerico invalido en Clave", "dbeClave"},
        {"2A5", "100", "Valor numerico invalido en Clave", "dbeClave"},
        {"10.5", "100", "Valor numerico invalido en Clave", "dbeClave"},
        {"0", "100", "El número de cliente debe ser mayor que cero", "dbeClave"},
        {"30", "12,5", "Valor numerico invalido en Límite Crédito 1", "dbeLimite1"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.clave + std::string(" / ") + c.limite);
        const int antes = test::Valor("select count(*) from clientes").toInt();
        Script script;
        Tecla("F5");
        Escribe("dbeClave", c.clave);
        Escribe("dbeNombre", "TECLEADO");
        Escribe("dbeRfc", "TECL800101AB1");
        Escribe("dbeLimite1", c.limite);
        forma->dbeNombre->setFocus();
        if (c.caja == QLatin1String("dbeClave")) {
            EXPECT_EQ(forma->dbeClave->text(), c.clave);   // nothing taken back while typing
        }
        Tecla("F3");
        if (QString(c.mensaje).isEmpty()) {
            EXPECT_TRUE(test::Mensajes(script).isEmpty()) << test::Mensajes(script).join("|").toStdString();
            EXPECT_EQ(Campo(1250, "nombre").toString(), "TECLEADO");
            EXPECT_DOUBLE_EQ(Campo(1250, "limite_credito1").toDouble(), 1250);
            ASSERT_EQ(test::Exec("delete from clientes where numero_cliente=1250"), "");
            continue;
        }
        EXPECT_EQ(test::Mensajes(script), QStringList({c.mensaje}));
        EXPECT_EQ(forma->Estado, "ALTA");
        EXPECT_EQ(QApplication::focusWidget()->objectName(), c.caja);
        EXPECT_EQ(test::Valor("select count(*) from clientes").toInt(), antes);
        forma->sMnCancelarClick();
    }
}

// F5 on a customer with 800.00 available: the new one's form shows none.
TEST_F(Clientes, ANewCustomerShowsNoneOfThePreviousOnesAvailableCredit)
{
    Ubica(15);
    auto* disponible = forma->findChild<QLineEdit*>("edtDisponible1");
    ASSERT_TRUE(disponible);
    ASSERT_EQ(disponible->text(), "800.00");
    Tecla("F5");
    EXPECT_EQ(disponible->text(), "0.00");
    EXPECT_EQ(forma->findChild<QLineEdit*>("edtDisponible2")->text(), "0.00");
}

// F5 on a customer with a limit of 1000: the new one starts with no limit
// of his own (none typed is stored as none), and a limit given to him is a
// change from none, audited even when it equals the one shown before.
TEST_F(Clientes, ANewCustomersLimitsStartEmptyAndAnyGivenIsAudited)
{
    Ubica(15);
    ASSERT_EQ(forma->dbeLimite1->text(), "1,000.00");
    const struct {
        const char* nombre;
        const char* limite;   // empty: none typed
        int filas257;         // limit rows written with the save
    } casos[] = {{"SIN CREDITO", "", 0}, {"CON CREDITO", "1000", 1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Ubica(15);
        const int antes = int(AuditoriaCredito().size());
        Script script;
        Tecla("F5");
        ASSERT_EQ(forma->Estado, "ALTA");
        for (QLineEdit* caja : {forma->dbeLimite1, forma->dbeLimite2, forma->dbeDiasCredito})
            EXPECT_EQ(caja->text(), "") << caja->objectName().toStdString();
        Escribe("dbeNombre", c.nombre);
        Escribe("dbeRfc", "NUEV800101AB1");
        if (*c.limite)
            Escribe("dbeLimite1", c.limite);
        Tecla("F3");
        EXPECT_TRUE(test::Mensajes(script).isEmpty()) << test::Mensajes(script).join("|").toStdString();
        const int numero =
            test::Valor(QString("select numero_cliente from clientes where nombre='%1'").arg(c.nombre)).toInt();
        ASSERT_GT(numero, 0);
        EXPECT_DOUBLE_EQ(Campo(numero, "limite_credito1").toDouble(), *c.limite ? 1000 : 0);
        const QList<QString> credito = AuditoriaCredito();
        ASSERT_EQ(int(credito.size()) - antes, c.filas257);
        if (c.filas257) {
            EXPECT_TRUE(credito.last().endsWith(" Limite1=1,000.00 Limite2=0.00")) << credito.last().toStdString();
        }
        ASSERT_EQ(test::Exec(QString("delete from clientes where numero_cliente=%1").arg(numero)), "");
    }
}

// The names beside "Grupo pertenece:" and "Vendedor Asignado" are those of
// the record shown, none for a new one (the previous customer's stayed),
// and those of the codes the boxes hold once they are left.
TEST_F(Clientes, TheGroupAndSalespersonNamesFollowTheRecordAndTheBoxes)
{
    ASSERT_EQ(test::Exec("delete from clientes_grupos where num_grupo in (3, 4)"), "");
    ASSERT_EQ(test::Exec("delete from fun_usuarios where clave_usuario = '77'"), "");
    ASSERT_EQ(test::Exec("insert into clientes_grupos (num_grupo, nombre) values (3, 'MAYOREO'), (4, 'MENUDEO')"), "");
    ASSERT_EQ(test::InsertaFila("fun_usuarios", {{"clave_usuario", "77"}, {"nombre", "VENDE SIETE"}}), "");
    ASSERT_EQ(test::Exec("update clientes set grupo_pertenece = 3, cod_vendedor = '77' where numero_cliente = 15"), "");
    forma->sMnRefreshClick();
    Ubica(15);
    EXPECT_EQ(forma->lblNombreGrupo->text(), "MAYOREO");
    EXPECT_EQ(forma->lblNombreVendedor->text(), "VENDE SIETE");
    Tecla("F5");
    EXPECT_EQ(forma->lblNombreGrupo->text(), "");
    EXPECT_EQ(forma->lblNombreVendedor->text(), "");
    forma->sMnCancelarClick();
    Ubica(15);
    Tecla("F7");
    Escribe("dbeGrupo", "4");
    forma->dbeNombre->setFocus();
    EXPECT_EQ(forma->lblNombreGrupo->text(), "MENUDEO");
    EXPECT_EQ(forma->lblNombreVendedor->text(), "VENDE SIETE");
    forma->sMnCancelarClick();
    EXPECT_EQ(forma->lblNombreGrupo->text(), "MAYOREO");
    ASSERT_EQ(test::Exec("update clientes set grupo_pertenece = 0, cod_vendedor = '' where numero_cliente = 15"), "");
    ASSERT_EQ(test::Exec("delete from clientes_grupos where num_grupo in (3, 4)"), "");
    ASSERT_EQ(test::Exec("delete from fun_usuarios where clave_usuario = '77'"), "");
}

TEST_F(Clientes, BalancesReportAddsBothCreditLines)
{
    ASSERT_EQ(test::Exec("update clientes set limite_credito2=500 where numero_cliente=15"), "");
    forma->sMnRefreshClick();
    forma->rgpReporte->button(7)->setChecked(true);   // "Saldos"
    Script script;
    script.Modal(0);   // the preview
    Tecla("F9");
    ASSERT_TRUE(forma->UltimoReporte);
    const QString texto = report::TextOf(*forma->UltimoReporte);
    for (const char* cifra : {"1,300.00", "1,500.00", "-200.00"})
        EXPECT_TRUE(texto.contains(cifra)) << cifra << "\n" << texto.toStdString();
    EXPECT_TRUE(texto.contains("Catálogo de saldos del cliente"));
    ASSERT_EQ(test::Exec("update clientes set limite_credito2=0 where numero_cliente=15"), "");
}

// The report's customer range is read as typed: "1,500" is 1500 (it was
// refused), "1,5" is no number.
TEST_F(Clientes, TheReportsCustomerRangeIsReadAsTyped)
{
    forma->sMnRefreshClick();
    forma->rgpReporte->button(7)->setChecked(true);   // "Saldos"
    forma->findChild<QCheckBox*>("cbxTodosClientes")->setChecked(false);
    auto* fin = forma->findChild<QLineEdit*>("edtCteFin");
    forma->findChild<QLineEdit*>("edtCteIni")->setText("8");
    fin->setText("1,5");
    {
        Script script;
        Tecla("F9");
        EXPECT_EQ(test::Mensajes(script), QStringList{"El rango de clientes debe ser de números de cliente."});
    }
    fin->setText("1,500");
    forma->UltimoReporte.reset();
    Script script;
    script.Modal(0);   // the preview
    Tecla("F9");
    EXPECT_TRUE(test::Mensajes(script).isEmpty()) << test::Mensajes(script).join('|').toStdString();
    ASSERT_TRUE(forma->UltimoReporte);
    const QString texto = report::TextOf(*forma->UltimoReporte);
    EXPECT_TRUE(texto.contains("QUINCE") && !texto.contains("SIETE")) << texto.toStdString();
}

} // namespace

// A customer who never bought has a zero date as "Ultima compra" (1899-12-30,
// or 1900-01-01 as SQL Server writes an empty date): the box shows nothing,
// and a change typed and saved with F3 stores the date as it was.
TEST_F(Clientes, ANeverBoughtLastPurchaseShowsBlankAndIsStoredAsItWas)
{
    for (const auto& [numero, cero] : {std::pair{7, "1899-12-30 00:00:00"}, {15, "1900-01-01 00:00:00"}}) {
        SCOPED_TRACE(cero);
        ASSERT_EQ(test::Exec(QString("update clientes set fecha_ult_compra='%1', fecha_alta='%1' where "
                                     "numero_cliente=%2").arg(cero).arg(numero)),
                  "");
        forma->Datos()->Close();
        ASSERT_TRUE(forma->Datos()->Open());
        Ubica(numero);
        EXPECT_EQ(forma->dtpUltimaCompra->text().trimmed(), "");
        EXPECT_EQ(forma->dtpFechaAlta->text().trimmed(), "");
        Script script;
        Tecla("F7");
        Escribe("dbeNombre", "OTRO NOMBRE");
        Tecla("F3");
        EXPECT_TRUE(script.Failures().isEmpty()) << script.Report().toStdString();
        EXPECT_EQ(Campo(numero, "nombre").toString(), "OTRO NOMBRE");
        EXPECT_EQ(Campo(numero, "fecha_ult_compra").toDateTime().toString("yyyy-MM-dd hh:mm:ss"), cero);
        EXPECT_EQ(Campo(numero, "fecha_alta").toDateTime().toString("yyyy-MM-dd hh:mm:ss"), cero);
    }
    SiembraClientes();
}
