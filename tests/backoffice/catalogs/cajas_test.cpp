// Tills through the catalogue harness: a printer named without its
// definition or longer than its column is refused, a typed printer name is
// kept as typed, this
// workstation's till takes its new settings at once, and the report range
// takes the whole till number.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "backoffice/catalogs/CvnCatCaja.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Query.h"
#include "platform/report/Output.h"
#include "support/corvanta/ArnesCatalogo.h"

namespace {

using ui::testing::Script;

void SiembraCajas()
{
    for (int f : {206, 207}) {
        const QString id = QString::number(f);
        ASSERT_EQ(test::Exec("delete from fun_funciones where id_funcion = " + id), "");
        ASSERT_EQ(test::InsertaFila("fun_funciones", {{"id_funcion", f}, {"descripcion", "CAJAS " + id},
                                                      {"con_clave", "S"}, {"registra_auditoria", "S"}}),
                  "");
        ASSERT_EQ(test::Exec("delete from fun_derechos where grupo_usuario = 'U' and clave = '00' and funcion = " + id), "");
        ASSERT_EQ(test::InsertaFila("fun_derechos", {{"grupo_usuario", "U"}, {"clave", "00"}, {"funcion", f},
                                                     {"permite", "S"}, {"otorga", "S"}}),
                  "");
    }
    ASSERT_EQ(test::Exec("delete from impresoras where id_impresora = 'EPSONT'"), "");
    ASSERT_EQ(test::InsertaFila("impresoras", {{"id_impresora", "EPSONT"}, {"nombre", "EPSON TICKET"},
                                               {"tipo_impresora", "M"}}),
              "");
    for (const auto& [n, nombre] : {std::pair{5, "CAJA CINCO"}, std::pair{100, "CAJA CIEN"},
                                    std::pair{120, "CAJA CIENTO VEINTE"}, std::pair{130, "CAJA CIENTO TREINTA"}}) {
        ASSERT_EQ(test::Exec("delete from cajas where numero = " + QString::number(n)), "");
        ASSERT_EQ(test::InsertaFila("cajas", {{"numero", n}, {"nombre", nombre}}), "");
    }
}

class Cajas : public test::ArnesCatalogo<TfrmCatCaja, SiembraCajas> {
protected:
    void SetUp() override
    {
        TfrmCatCaja::ImpresorasSistema = [] { return QStringList{"COLA_TICKETS"}; };
        ArnesCatalogo::SetUp();
    }
    QString EntradaMenu() const override { return "mnuCajas"; }
    QString NombreForma() const override { return "frmCatCaja"; }
    static void Elige(QComboBox* c, const QString& inicio)
    {
        for (int i = 0; i < c->count(); ++i)
            if (c->itemText(i).startsWith(inicio)) {
                c->setCurrentIndex(i);
                return;
            }
        ADD_FAILURE() << inicio.toStdString();
    }
};

TEST_F(Cajas, ImpresoraSinDefinicionYNombreTecleado)
{
    Script script;
    Tecla("F5");
    Escribe("edtNumero", "7");
    Escribe("edtNombre", "CAJA SIETE");
    auto* ticket = Control<QComboBox>("cmbImpresora_ticket");
    EXPECT_GE(ticket->findText("COLA_TICKETS"), 0);
    // a name longer than its column is refused, never stored cut
    ticket->setEditText("/home/tienda/.local/share/corvanta/impresoras/ticket/");
    Tecla("F3");
    EXPECT_EQ(test::Mensajes(script),
              QStringList{"El nombre de la impresora de tickets tiene más de 50 caracteres."});
    EXPECT_EQ(forma->Estado, "ALTA");
    ticket->setEditText("/var/spool/Tickets/");
    Tecla("F3");
    EXPECT_EQ(test::Mensajes(script),
              QStringList({"El nombre de la impresora de tickets tiene más de 50 caracteres.",
                           "Debe seleccionar el tipo de impresora, para la impresora de tickets."}));
    EXPECT_EQ(forma->Estado, "ALTA");
    Elige(Control<QComboBox>("cmbTipoImpresora_ticket"), "EPSONT");
    Tecla("F3");
    EXPECT_EQ(forma->Estado, "");
    EXPECT_EQ(test::Valor("select concat(impresora_ticket, '|', id_impresora_ticket, '|', tipo_de_maquina) "
                          "from cajas where numero = 7").toString(),
              "/var/spool/Tickets/|EPSONT|P");
    // shown again with the typed name
    ASSERT_TRUE(forma->Datos()->Locate("numero", 7));
    EXPECT_EQ(ticket->currentText(), "/var/spool/Tickets/");
}

TEST_F(Cajas, LaCajaEnTurnoTomaSusDatosAlAceptar)
{
    const quint8 antes = gCaja;
    gCaja = 5;   // this workstation's till
    ASSERT_TRUE(forma->Datos()->Locate("numero", 100));
    EXPECT_EQ(Control<QLabel>("lblCajaEnTurno")->text(), "");
    ASSERT_TRUE(forma->Datos()->Locate("numero", 5));
    EXPECT_EQ(Control<QLabel>("lblCajaEnTurno")->text(), "* Caja en turno");
    Tecla("F7");
    Escribe("edt_leyenda_arriba1", "GRACIAS POR SU COMPRA");
    Tecla("F3");
    EXPECT_EQ(forma->Estado, "");
    EXPECT_EQ(DMComun->DataCajas->FieldByName("leyenda_arriba1").AsString(), "GRACIAS POR SU COMPRA");
    gCaja = antes;
}

TEST_F(Cajas, RangoDelReportePorNumeroCompleto)
{
    Script script;
    forma->PageControl->setCurrentWidget(forma->tabFiltroReporte);
    forma->rango.todos->setChecked(false);
    Elige(forma->rango.inicial, "5");
    Elige(forma->rango.final, "120");
    script.Modal(0);
    Tecla("F9");
    ASSERT_TRUE(forma->UltimoReporte);
    const QString texto = report::TextOf(*forma->UltimoReporte);
    for (const char* n : {"CAJA CINCO", "CAJA CIEN", "CAJA CIENTO VEINTE"})
        EXPECT_TRUE(texto.contains(n)) << n;
    EXPECT_FALSE(texto.contains("CAJA CIENTO TREINTA"));
}

} // namespace
