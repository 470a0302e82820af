// Rights, users and groups through the catalogue harness: the rights dialog
// and the rows it stores, the user's password kept as a hash and never shown
// or audited, the levels that limit who changes whom, the supervisor, a
// failing rights row that leaves everything as it was, and the security
// functions catalogue whose adding and deleting are off.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <set>

#include "backoffice/catalogs/CvnAsignaFunciones.h"
#include "backoffice/catalogs/CvnCatFuncion.h"
#include "backoffice/catalogs/CvnCatGrupo.h"
#include "backoffice/catalogs/CvnCatUsuario.h"
#include "backoffice/catalogs/CvnRegistroHuella.h"
#include "core/security/CvnClaves.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsHuellas.h"
#include "core/util/TPString.h"
#include "platform/data/Query.h"
#include "support/corvanta/ArnesCatalogo.h"

namespace {

using ui::testing::Script;

// The functions whose catalogue rows the seeding replaces. The numbers used by the tests below
// come from this list, so a test that needs another function must add it here first.
const int kFunciones[] = {1, 2, 3, 208, 209, 236, 237, 238, 239, 300, 301, 302, 303, 304};

void SiembraSeguridad()
{
    for (int f : kFunciones) {
        const QString id = QString::number(f);
        ASSERT_EQ(test::Exec("delete from fun_funciones where id_funcion = " + id), "");
        // Three functions start with the audit flag on, among them 237 and 239, whose audit rows
        // are counted later. Function 300 starts with it off, which is why its test ticks the box
        // first.
        const bool guardada = f == 209 || f == 237 || f == 239;
        ASSERT_EQ(test::InsertaFila("fun_funciones", {{"id_funcion", f},
                                                      {"descripcion", "FUNCION " + id},
                                                      {"con_clave", "S"},
                                                      {"registra_auditoria", guardada ? "S" : "N"},
                                                      {"posicion_llave", "N"}}),
                  "");
        // User "00" gets every listed function to execute and to grant, so tests that keep the
        // starting user can hand out any of them. The old row is deleted first to avoid a repeated
        // one.
        ASSERT_EQ(test::Exec("delete from fun_derechos where grupo_usuario = 'U' and clave = '00' and funcion = " + id), "");
        ASSERT_EQ(test::InsertaFila("fun_derechos", {{"grupo_usuario", "U"}, {"clave", "00"}, {"funcion", f},
                                                     {"permite", "S"}, {"otorga", "S"}}),
                  "");
    }
    // a level-5 group that keeps the users and groups catalogues, a level-7 one
    ASSERT_EQ(test::InsertaFila("fun_grupos", {{"clave_grupo", "G5"}, {"descripcion", "NIVEL CINCO"}, {"estatus", "5"}}), "");
    ASSERT_EQ(test::InsertaFila("fun_grupos", {{"clave_grupo", "G7"}, {"descripcion", "NIVEL SIETE"}, {"estatus", "7"}}), "");
    // G5 may grant only these four. Function 1 is left out on purpose for the test in which a
    // level-5 user must not be able to take it away from someone.
    for (int f : {236, 237, 238, 239})
        ASSERT_EQ(test::InsertaFila("fun_derechos", {{"grupo_usuario", "G"}, {"clave", "G5"}, {"funcion", f},
                                                     {"permite", "S"}, {"otorga", "S"}}),
                  "");
    ASSERT_EQ(test::InsertaFila("fun_usuarios", {{"clave_usuario", "U5"}, {"nombre", "CINCO"}, {"grupo", "G5"},
                                                 {"estatus", "A"}, {"clave_secreta", CifraClaveUsuario("CINCO5")},
                                                 {"fecha_expira", QDateTime(QDate(2099, 1, 1), QTime(0, 0))}}),
              "");
    // U7 belongs to the level-7 group, above what U5 may change. The failing-right test uses the
    // same user and expects this name back unchanged.
    ASSERT_EQ(test::InsertaFila("fun_usuarios", {{"clave_usuario", "U7"}, {"nombre", "SIETE"}, {"grupo", "G7"},
                                                 {"estatus", "A"}}),
              "");
}

QStringList Textos(const QListWidget& l)
{
    // Keeps the order of the list, so comparing the result with a literal list also checks how the
    // dialog sorts its functions.
    QStringList r;
    for (int i = 0; i < l.count(); ++i)
        r << l.item(i)->text();
    return r;
}

// Moves the available functions whose numbers are given into the holder's
// list of the dialog and accepts it.
ui::testing::ModalHandler Asigna(QList<int> numeros, QStringList* vistos = nullptr)
{
    // The numbers are captured by copy because the handler runs later, when the dialog opens.
    // vistos is a plain pointer, so the list it points to must still exist then.
    return [numeros, vistos](QDialog& d) {
        auto* disponibles = d.findChild<QListWidget*>("ListaFuncionesDisponibles");
        // The number is read from the first three characters: "002  FUNCION 2" gives "002", then
        // 2. Items not asked for are explicitly deselected, so a selection already present does
        // not move along.
        for (int i = 0; i < disponibles->count(); ++i)
            disponibles->item(i)->setSelected(numeros.contains(disponibles->item(i)->text().left(3).toInt()));
        // In spite of its object name, this button moves the selected functions from the available
        // list into the one the holder may execute.
        QTest::mouseClick(d.findChild<QPushButton*>("ExcludeBtn"), Qt::LeftButton);
        // Read before the click on OK, while the dialog is still open with its lists filled.
        if (vistos)
            *vistos = Textos(*d.findChild<QListWidget*>("ListaFuncionesPermite"));
        QTest::mouseClick(d.findChild<QPushButton*>("OkBtn"), Qt::LeftButton);
        return ui::testing::DialogResult;
    };
}

QStringList Derechos(const QString& tipo, const QString& clave)
{
    QStringList r;
    // Each right becomes one text such as "1SN": function 1, may execute, may not grant. The order
    // is by number, so 2 comes before 10.
    const QVariant v = test::Valor("select group_concat(concat(funcion, permite, otorga) order by funcion) from "
                                   "fun_derechos where grupo_usuario = '" + tipo + "' and clave = '" + clave + "'");
    // group_concat gives null when no row matches. Returning an empty list then matters, since
    // splitting an empty text would give one empty element and isEmpty would be false.
    return v.isNull() ? r : v.toString().split(',');
}

void EligeLista(QComboBox* c, const QString& inicio)
{
    // The first item with the prefix wins, so the prefix must be specific enough for the list at
    // hand.
    for (int i = 0; i < c->count(); ++i)
        if (c->itemText(i).startsWith(inicio)) {
            c->setCurrentIndex(i);
            return;
        }
    // Marks the test as failed but does not stop it; the combo keeps its earlier choice and later
    // checks may fail as a consequence.
    ADD_FAILURE() << "no item " << inicio.toStdString();
}

class Grupos : public test::ArnesCatalogo<TfrmCatGrupo, SiembraSeguridad> {
protected:
    QString EntradaMenu() const override { return "mnuGruposUsuarios"; }
    QString NombreForma() const override { return "frmCatGrupo"; }
};

class Usuarios : public test::ArnesCatalogo<TfrmCatUsuario, SiembraSeguridad> {
protected:
    QString EntradaMenu() const override { return "mnuUsuarios"; }
    QString NombreForma() const override { return "frmCatUsuario"; }
    // Moves the form's cursor to the user that the next F6 or F7 acts on. A failed assertion here
    // returns only from this helper, so the calling test continues on the old record.
    void Ubica(const QString& clave) { ASSERT_TRUE(forma->Datos()->Locate("clave_usuario", clave)); }
    // The current user becomes U5 (level 5), as after he identified.
    void ComoNivel5()
    {
        // User, group and level are changed together because the form uses more than the level:
        // which functions may be moved depends on the rights of G5.
        gUsuario = "U5";
        gGrupoUsuario = "G5";
        gNivelUsuario = "5";
    }
};

// A reader that takes its four samples and gives a template at once.
class LectorFalso : public IRegistradorHuella {
public:
    explicit LectorFalso(QByteArray plantilla) : plantilla_(std::move(plantilla)) {}
    bool Disponible() const override { return true; }
    // Calls the handlers from inside the start call, so the capture is already complete when the
    // click that began it returns and the test needs no waiting.
    bool Inicia(const EventosHuella& e) override
    {
        QImage muestra(20, 20, QImage::Format_RGB32);
        // QImage leaves new pixels uninitialised, so the sample is given a fixed colour.
        muestra.fill(Qt::gray);
        for (int i = 0; i < 4; ++i) {
            e.MuestraLista(muestra);
            e.Calidad(0);
        }
        // Comes after the four samples, the number the registration window is later asked to
        // report.
        e.Terminado(plantilla_);
        return true;
    }
    // Nothing to stop: all the work was done before the start call returned.
    void Detiene() override {}

private:
    QByteArray plantilla_;
};

class UsuariosConHuella : public Usuarios {
protected:
    void SetUp() override
    {
        // Flag and reader factory are set before the form is brought up, so that it finds a reader
        // available from the start.
        gHuellaHabilitada = true;
        // The lambda reads the member each time a reader is made, so a test can assign another
        // template and capture again with the same form.
        FijaFabricaRegistradorHuella([this] { return std::make_unique<LectorFalso>(plantilla); });
        Usuarios::SetUp();
    }
    void TearDown() override
    {
        // The form goes first, while the factory is still valid. The factory holds this fixture's
        // address, so it must be cleared before the fixture is destroyed.
        Usuarios::TearDown();
        FijaFabricaRegistradorHuella({});
        gHuellaHabilitada = false;
    }
    // Shorter than the 2048-byte buffer used for encoding, so the test can tell the template's own
    // length from the padded one.
    QByteArray plantilla = QByteArray(300, '\x5a');
};

class Funciones : public test::ArnesCatalogo<TfrmCatFuncion, SiembraSeguridad> {
protected:
    QString EntradaMenu() const override { return "mnuFunciones"; }
    QString NombreForma() const override { return "frmCatFuncion"; }
};

TEST_F(Grupos, AltaConFuncionesQuePuedeEjecutar)
{
    Script script;
    Tecla("F5");
    Escribe("edtClave", "CAJ");
    Escribe("edtDescripcion", "CAJEROS");
    EligeLista(Control<QComboBox>("cmbNivel"), "5");
    QStringList vistos;
    // Queued before the click because the dialog is modal: the click does not return until the
    // handler has dealt with it.
    script.Modal(Asigna({1, 2, 3}, &vistos));
    QTest::mouseClick(Control<QPushButton>("BtnFunEjecuta"), Qt::LeftButton);
    // The texts show the number padded to three digits, which is the form Asigna relies on when it
    // parses them.
    EXPECT_EQ(vistos, (QStringList{"001  FUNCION 1", "002  FUNCION 2", "003  FUNCION 3"}));
    Tecla("F3");
    EXPECT_TRUE(test::Mensajes(script).isEmpty()) << script.Report().toStdString();
    EXPECT_EQ(forma->Estado, "");
    // Functions moved in the execute dialog are stored without the right to grant them, hence "SN"
    // for each.
    EXPECT_EQ(Derechos("G", "CAJ"), (QStringList{"1SN", "2SN", "3SN"}));
    EXPECT_EQ(test::Valor("select estatus from fun_grupos where clave_grupo = 'CAJ'").toString(), "5");
    // One audit row for the whole addition: the three rights do not add rows of their own under
    // 239.
    EXPECT_EQ(test::AuditoriaCambios(239).size(), 1);

    // a group with users is not deleted, nor are its rights
    ASSERT_EQ(test::InsertaFila("fun_usuarios", {{"clave_usuario", "C1"}, {"nombre", "CAJERO"}, {"grupo", "CAJ"}}), "");
    // Puts the cursor on the new group so that F6 acts on it and not on another row.
    ASSERT_TRUE(forma->Datos()->Locate("clave_grupo", "CAJ"));
    Tecla("F6");
    Tecla("F3");
    // The refusal comes when the deletion is accepted with F3, not at F6. Reading with value(0)
    // gives an empty text if no message appeared, so the comparison fails without going out of
    // range.
    EXPECT_EQ(test::Mensajes(script).value(0), "El Grupo CAJ, esta asignado a uno o varios usuarios");
    // The refused deletion is still pending, so it is cancelled before the second F6.
    forma->sMnCancelarClick();
    EXPECT_EQ(test::CuentaFilas("fun_grupos", "clave_grupo = 'CAJ'"), 1);
    EXPECT_EQ(Derechos("G", "CAJ").size(), 3);
    // without users it goes, rights first
    ASSERT_EQ(test::Exec("delete from fun_usuarios where clave_usuario = 'C1'"), "");
    // The cursor is still expected on this group; the user that blocked the deletion was its only
    // one, so the same two keys now go through.
    Tecla("F6");
    Tecla("F3");
    EXPECT_EQ(test::CuentaFilas("fun_grupos", "clave_grupo = 'CAJ'"), 0);
    EXPECT_TRUE(Derechos("G", "CAJ").isEmpty());
}

TEST_F(Grupos, NivelDelUsuarioLimitaLosGrupos)
{
    gUsuario = "U5";
    gGrupoUsuario = "G5";
    gNivelUsuario = "5";
    // The form was opened under the starting user, so the new level has to be applied to its rows
    // by hand.
    forma->AplicaNivel();
    // The limit includes the user's own level: the level-5 group is visible and the level-7 one is
    // not.
    EXPECT_TRUE(forma->Datos()->Locate("clave_grupo", "G5"));
    EXPECT_FALSE(forma->Datos()->Locate("clave_grupo", "G7"));
    Script script;
    Tecla("F5");
    Escribe("edtClave", "ALTO");
    Escribe("edtDescripcion", "MAS ALTO");
    // Level 7 can still be chosen in the list; the refusal comes only when the record is accepted.
    EligeLista(Control<QComboBox>("cmbNivel"), "7");
    Tecla("F3");
    EXPECT_EQ(test::Mensajes(script), QStringList{"No puede asignar un nivel mayor al suyo"});
    EXPECT_EQ(forma->Estado, "ALTA");
    EXPECT_EQ(test::CuentaFilas("fun_grupos", "clave_grupo = 'ALTO'"), 0);
    forma->sMnCancelarClick();
}

TEST_F(Usuarios, ClaveNuncaSeMuestraNiSeGuardaLegible)
{
    Script script;
    Tecla("F5");
    Escribe("edtClave", "U1");
    Escribe("edtNombre", "USUARIO UNO");
    EligeLista(Control<QComboBox>("cmbGrupo"), "G5");
    // Four characters, with a matching confirmation, so only the length rule can fail.
    Escribe("edtClaveSecreta", "ABCD");
    Escribe("edtConfirmacion", "ABCD");
    Tecla("F3");
    EXPECT_EQ(test::Mensajes(script),
              QStringList{QStringLiteral("La longitud de la clave debe ser de 5 caracteres, como mínimo.")});
    EXPECT_EQ(forma->Estado, "ALTA");
    // Emptied between attempts so that each comparison sees only the messages of its own F3.
    script.Clear();
    // Five characters just reach the minimum, which lets the check go on to the confirmation.
    Escribe("edtClaveSecreta", "ABCDE");
    Escribe("edtConfirmacion", "ABCDX");
    Tecla("F3");
    EXPECT_EQ(test::Mensajes(script), QStringList{QStringLiteral("La confirmación de la clave es inválida.")});
    script.Clear();
    // Only the confirmation is typed again: the refused attempt must have left the password box as
    // it was for this to be accepted.
    Escribe("edtConfirmacion", "ABCDE");
    Tecla("F3");
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    ASSERT_EQ(forma->Estado, "");
    const QString guardada = test::Valor("select clave_secreta from fun_usuarios where clave_usuario = 'U1'").toString();
    EXPECT_TRUE(guardada.startsWith("$pbkdf2-sha256$")) << guardada.toStdString();
    // The check goes through the verifier because a salted hash cannot be compared with a fixed
    // text.
    EXPECT_TRUE(VerificaClave("ABCDE", guardada));
    EXPECT_EQ(test::Valor("select grupo from fun_usuarios where clave_usuario = 'U1'").toString(), "G5");

    // changing: the boxes start empty and, left so, keep the hash
    Ubica("U1");
    Tecla("F7");
    EXPECT_EQ(Control<QLineEdit>("edtClaveSecreta")->text(), "");
    EXPECT_EQ(Control<QLineEdit>("edtConfirmacion")->text(), "");
    Escribe("edtNombre", "USUARIO 1");
    Tecla("F3");
    // Compared as text on purpose. Hashing the same password again would use another salt and give
    // another text, so equality shows that the column was not written anew.
    EXPECT_EQ(test::Valor("select clave_secreta from fun_usuarios where clave_usuario = 'U1'").toString(), guardada);
    // a new password: the audit row names the column, never the value
    Tecla("F7");
    Escribe("edtClaveSecreta", "NUEVA1");
    Escribe("edtConfirmacion", "NUEVA1");
    Tecla("F3");
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    EXPECT_TRUE(VerificaClave(
        "NUEVA1", test::Valor("select clave_secreta from fun_usuarios where clave_usuario = 'U1'").toString()));
    const auto auditoria = test::AuditoriaCambios(237);
    ASSERT_FALSE(auditoria.isEmpty());
    EXPECT_TRUE(auditoria.last().datos.contains("clave_secreta: ***")) << auditoria.last().datos.toStdString();
    // Searches the whole audit table, not only the last row, for either password or the hash
    // marker, so a leak during the addition or the first change is caught too.
    EXPECT_EQ(test::CuentaFilas("auditoria", "datos like '%ABCDE%' or datos like '%NUEVA1%' or datos like '%pbkdf2%'"), 0);
}

// A password set here is typed at login: both take capitals by the same rule,
// so an accented letter stays as the login box leaves it.
TEST_F(Usuarios, UnaClaveConAcentoSeTecleaIgualAlEntrar)
{
    Script script;
    Tecla("F5");
    Escribe("edtClave", "U2");
    Escribe("edtNombre", "USUARIO DOS");
    EligeLista(Control<QComboBox>("cmbGrupo"), "G5");
    // Both boxes go through the same keys, since a different capital rule in one of them would
    // make the confirmation fail.
    for (const char* caja : {"edtClaveSecreta", "edtConfirmacion"}) {
        Escribe(caja, "caf");
        // a key of the keyboard's own letters, as QTest types only ASCII
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("é"));
        // Delivered directly and at once, so the accented letter falls between the letters before
        // it and the digit after it.
        QApplication::sendEvent(Control<QLineEdit>(caja), &e);
        QTest::keyClicks(Control<QLineEdit>(caja), "1");
    }
    // "caf" becomes "CAF" but the accented letter stays small: only plain letters are raised. A
    // full Unicode conversion would give another password and the one typed at login would not
    // match.
    EXPECT_EQ(Control<QLineEdit>("edtClaveSecreta")->text(), QStringLiteral("CAFé1"));
    Tecla("F3");
    ASSERT_EQ(forma->Estado, "") << script.Report().toStdString();
    const QString guardada = test::Valor("select clave_secreta from fun_usuarios where clave_usuario = 'U2'").toString();
    // Starts from the small-letter text and applies the shared rule, standing for what the login
    // box would produce from the same keys.
    EXPECT_TRUE(VerificaClave(Mayusculas(QStringLiteral("café1")), guardada));
}

// A password typed by keys lands in its boxes: Tab walks the rows as they read.
TEST_F(Usuarios, TabSigueLosRenglones)
{
    Tecla("F7");
    ASSERT_EQ(forma->Estado, "MODIFICA");
    // Focus starts on the row just above the password, so the first Tab has to reach it.
    Control<QLineEdit>("edtNombre")->setFocus();
    QStringList visitados;
    for (int i = 0; i < 9; ++i) {
        // The key goes to whatever has the focus at that moment, as a real keyboard would, and not
        // to a fixed widget.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visitados << QApplication::focusWidget()->objectName();
    }
    const QStringList renglones = {"edtClaveSecreta", "edtConfirmacion", "cmbGrupo", "dtpFechaExpira", "cmbEstatus",
                                   "edtComision", "edtIntentos", "edtCuentaFaltante", "edtCuentaSobrante"};
    // Keeps only the listed rows and joins repeats in a row. Other widgets on the way are ignored,
    // and because the date takes several Tabs, nine of them may not reach every row.
    QStringList enOrden;
    for (const QString& n : visitados)   // Tab walks a date's parts before it leaves it
        if (renglones.contains(n) && (enOrden.isEmpty() || enOrden.last() != n))
            enOrden << n;
    // Stops here if Tab reached fewer than two rows; the order loop below would otherwise pass
    // with nothing to compare.
    ASSERT_GE(enOrden.size(), 2) << visitados.join(' ').toStdString();
    EXPECT_EQ(enOrden.mid(0, 2), (QStringList{"edtClaveSecreta", "edtConfirmacion"})) << visitados.join(' ').toStdString();
    // Each index must be greater than the one before, so both a swapped pair and a jump back to an
    // earlier row fail.
    for (int i = 0; i + 1 < enOrden.size(); ++i)
        EXPECT_LT(renglones.indexOf(enOrden[i]), renglones.indexOf(enOrden[i + 1])) << visitados.join(' ').toStdString();
    Tecla("F4");
}

TEST_F(Usuarios, NivelYSupervisor)
{
    Script script;
    // the supervisor is never deleted, nor changed by anybody else
    Ubica("00");
    // Refused at F6 itself, so the form never enters a deletion and there is nothing to cancel,
    // unlike the group with users.
    Tecla("F6");
    EXPECT_EQ(test::Mensajes(script), QStringList{"No se puede eliminar al usuario supervisor"});
    EXPECT_EQ(forma->Estado, "");
    // The attempt to delete was made by the starting user; from here on the limits of level 5
    // apply.
    ComoNivel5();
    script.Clear();
    Tecla("F7");
    EXPECT_EQ(test::Mensajes(script), QStringList{"No puede modificar al usuario supervisor"});
    EXPECT_EQ(forma->Estado, "");
    // nor a user of a higher group
    script.Clear();
    Ubica("U7");
    Tecla("F7");
    EXPECT_EQ(test::Mensajes(script), QStringList{"No tiene permisos para modificar a este usuario"});
    EXPECT_EQ(forma->Estado, "");
    // a new user is given only groups of his level or below
    Tecla("F5");
    QStringList niveles;
    auto* grupos = Control<QComboBox>("cmbGrupo");
    // Item 0 is skipped and the rest are cut at blanks: the first word is the group and the second
    // its level, joined as "G5:5". Empty sections are skipped so that padding between the columns
    // does not matter.
    for (int i = 1; i < grupos->count(); ++i)
        niveles << grupos->itemText(i).section(' ', 0, 0, QString::SectionSkipEmpty) + ":" +
                       grupos->itemText(i).section(' ', 1, 1, QString::SectionSkipEmpty);
    // Also guards the loop below, which would pass on an empty list.
    EXPECT_TRUE(niveles.contains("G5:5")) << niveles.join(' ').toStdString();
    for (const QString& n : niveles)
        EXPECT_LE(n.section(':', 1).toInt(), 5) << n.toStdString();
    forma->sMnCancelarClick();
    EXPECT_TRUE(script.Failures().isEmpty()) << script.Report().toStdString();
}

// A level-5 user takes away only what he may grant himself.
TEST_F(Usuarios, SoloSeMueveLoQuePuedeOtorgar)
{
    ASSERT_EQ(test::InsertaFila("fun_grupos", {{"clave_grupo", "G3"}, {"descripcion", "TRES"}, {"estatus", "3"}}), "");
    ASSERT_EQ(test::InsertaFila("fun_usuarios", {{"clave_usuario", "U3"}, {"nombre", "TRES"}, {"grupo", "G3"}}), "");
    // U3 may execute both, but G5 can grant only 236. That difference is what the two lists in the
    // dialog must show.
    for (int f : {1, 236})
        ASSERT_EQ(test::InsertaFila("fun_derechos", {{"grupo_usuario", "U"}, {"clave", "U3"}, {"funcion", f},
                                                     {"permite", "S"}, {"otorga", "N"}}),
                  "");
    // The user was inserted straight into the table after the form was opened, so its rows must be
    // read again before U3 can be located.
    ASSERT_TRUE(forma->Datos()->Requery());
    ComoNivel5();
    Ubica("U3");
    Tecla("F7");
    ASSERT_EQ(forma->Estado, "MODIFICA");
    Script script;
    QStringList quedan, disponibles;
    script.Modal([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Edición de Usuario U3"));
        // Asks to take everything away, yet function 1 must stay because the current user cannot
        // grant it.
        QTest::mouseClick(d.findChild<QPushButton*>("IncAllBtn"), Qt::LeftButton);   // ">>"
        quedan = Textos(*d.findChild<QListWidget*>("ListaFuncionesPermite"));
        disponibles = Textos(*d.findChild<QListWidget*>("ListaFuncionesDisponibles"));
        // Closes the dialog as accepted without pressing its OK button; 1 is the value of
        // QDialog::Accepted.
        return 1;
    });
    QTest::mouseClick(Control<QPushButton>("BtnFunEjecuta"), Qt::LeftButton);
    EXPECT_EQ(quedan, QStringList{"001  FUNCION 1"});
    // Sorted because this test cares which functions are available and not in what order ">>" puts
    // them.
    disponibles.sort();
    EXPECT_EQ(disponibles, (QStringList{"236  FUNCION 236", "237  FUNCION 237", "238  FUNCION 238",
                                        "239  FUNCION 239"}));
    Tecla("F3");
    EXPECT_EQ(forma->Estado, "");
    // 236 is gone and function 1 is stored as before, so a right the current user could not touch
    // is not lost when the holder's rights are saved.
    EXPECT_EQ(Derechos("U", "U3"), QStringList{"1SN"});
}

// The rows stored for a user of a group, and what the check then allows.
TEST_F(Usuarios, DerechosDeUnUsuarioDeGrupo)
{
    ASSERT_EQ(test::InsertaFila("fun_grupos", {{"clave_grupo", "GR"}, {"descripcion", "GRUPO"}, {"estatus", "3"}}), "");
    // Covers denied, execute only and grant only. Functions 301 and 304 have no row, which the
    // rules treat differently from a row with "N".
    const struct { int funcion; const char* permite; const char* otorga; } delGrupo[] = {
        {300, "N", "N"}, {302, "S", "N"}, {303, "N", "S"}};
    for (const auto& g : delGrupo)
        ASSERT_EQ(test::InsertaFila("fun_derechos", {{"grupo_usuario", "G"}, {"clave", "GR"}, {"funcion", g.funcion},
                                                     {"permite", g.permite}, {"otorga", g.otorga}}),
                  "");
    // The dialog is used directly, without being shown: the test fills its lists, stores them and
    // reads them back.
    TfrmAsignaFunciones d;
    // his lists: execute 300 (group denies), 301 (group has no row), 302
    // (group allows); grant 303 only (group grants), 304 (no group row)
    for (int f : {300, 301, 302})
        d.ListaFuncionesPermite->addItem(TextoFuncion(f, "X"));
    for (int f : {303, 304})
        d.ListaFuncionesOtorga->addItem(TextoFuncion(f, "X"));
    ASSERT_TRUE(d.GuardaDerechos("UX", "U", "GR"));
    // 300 gets no row because the group denies it. 301 and 302 are stored as execute only, 303 and
    // 304 as grant only, so five listed functions give four rows.
    EXPECT_EQ(Derechos("U", "UX"), (QStringList{"301SN", "302SN", "303NS", "304NS"}));

    // reopened, the list shows exactly what the check allows
    d.Grupo = "GR";
    d.Usuario = "UX";
    // Reloads both lists from the tables, replacing the items added by hand above.
    d.CargaAmbas();
    // Built from the rights check itself and then compared with the list, so the dialog and the
    // check cannot drift apart unnoticed. Sets make the order irrelevant.
    std::set<int> permitidas;
    for (int f : {300, 301, 302, 303, 304})
        if (DerechoUsuario("UX", "GR", f))
            permitidas.insert(f);
    std::set<int> listadas;
    for (int f : TfrmAsignaFunciones::Numeros(*d.ListaFuncionesPermite))
        listadas.insert(f);
    EXPECT_EQ(listadas, permitidas);
    EXPECT_EQ(permitidas, (std::set<int>{301, 302}));
    EXPECT_EQ(TfrmAsignaFunciones::Numeros(*d.ListaFuncionesOtorga), (QList<int>{303, 304}));

    // a group's grant-only function does not let it execute
    TfrmAsignaFunciones g;
    // 301 goes only into the grant list, so the group's row must be "NS" and not give the right to
    // execute.
    g.ListaFuncionesOtorga->addItem(TextoFuncion(301, "X"));
    ASSERT_TRUE(g.GuardaDerechos("GS", "G", ""));
    EXPECT_EQ(Derechos("G", "GS"), QStringList{"301NS"});
    EXPECT_FALSE(DerechoGrupo("GS", 301));
}

TEST_F(Usuarios, UnDerechoQueFallaDejaTodoComoEstaba)
{
    ASSERT_EQ(test::InsertaFila("fun_derechos", {{"grupo_usuario", "U"}, {"clave", "U7"}, {"funcion", 1},
                                                 {"permite", "S"}, {"otorga", "N"}}),
              "");
    // Rejects function 3 for U7 only. Function 2 is acceptable, so a save without a common
    // transaction would leave 2 or the new name behind.
    ASSERT_EQ(test::Exec("create trigger falla_derecho before insert on fun_derechos for each row "
                         "if new.funcion = 3 and new.clave = 'U7' then "
                         "signal sqlstate '45000' set message_text = 'derecho rechazado'; end if"),
              "");
    // Remembered so that the end of the test can show that the failed save added no audit row.
    const auto auditoria = test::AuditoriaCambios(237).size();
    Script script;
    Ubica("U7");
    Tecla("F7");
    Escribe("edtNombre", "SIETE CAMBIADO");
    script.Modal(Asigna({2, 3}));
    QTest::mouseClick(Control<QPushButton>("BtnFunEjecuta"), Qt::LeftButton);
    Tecla("F3");
    // Dropped right after the save and before the other checks, since a fatal assertion would
    // leave the test early with the trigger still in place.
    ASSERT_EQ(test::Exec("drop trigger falla_derecho"), "");
    // Fatal because the next line takes the first message, which needs the list not to be empty.
    ASSERT_EQ(test::Mensajes(script).size(), 1);
    EXPECT_TRUE(test::Mensajes(script).first().contains("derecho rechazado")) << script.Report().toStdString();
    // The form stays in the change, so the user can correct or cancel it although the database
    // went back to its earlier state.
    EXPECT_EQ(forma->Estado, "MODIFICA");
    EXPECT_EQ(test::Valor("select nombre from fun_usuarios where clave_usuario = 'U7'").toString(), "SIETE");
    // Only the old right is there: neither 2 nor 3 was kept, and the existing row was not lost to
    // the attempt.
    EXPECT_EQ(Derechos("U", "U7"), QStringList{"1SN"});
    EXPECT_EQ(test::AuditoriaCambios(237).size(), auditoria);
    forma->sMnCancelarClick();
}

TEST_F(UsuariosConHuella, LaPlantillaSeGuardaCifradaYNoSeAudita)
{
    Script script;
    Tecla("F5");
    Escribe("edtClave", "UH");
    Escribe("edtNombre", "CON HUELLA");
    EligeLista(Control<QComboBox>("cmbGrupo"), "G5");
    Escribe("edtClaveSecreta", "HUELLA1");
    Escribe("edtConfirmacion", "HUELLA1");
    auto* boton = Control<QPushButton>("BtnRegistraHuella");
    ASSERT_TRUE(boton->isEnabled());
    QTest::mouseClick(boton, Qt::LeftButton);
    // The registration window is not modal, so no handler was queued and the form keeps it open.
    // The check is fatal because the lines below use it.
    ASSERT_TRUE(forma->Registro);
    EXPECT_EQ(forma->Registro->findChild<QLabel*>("lblMensaje")->text(), "Registro de Huella Terminado");
    EXPECT_EQ(forma->Registro->Muestras(), 4);
    Tecla("F3");
    EXPECT_TRUE(test::Mensajes(script).isEmpty()) << script.Report().toStdString();
    ASSERT_EQ(forma->Estado, "");
    // Rebuilds the expected column: the 300 bytes are filled with zeros up to 2048, the whole
    // buffer is encoded with the user's key, and only the first 300 bytes are stored. Encoding the
    // short template by itself would not follow the same steps.
    QByteArray completa = plantilla;
    completa.resize(2048, '\0');
    EXPECT_EQ(test::Valor("select huella from fun_usuarios where clave_usuario = 'UH'").toByteArray(),
              CodificaHuella("UH", completa).left(300));
    EXPECT_EQ(test::Valor("select concat(long_huella, '/', que_dedo) from fun_usuarios where clave_usuario = 'UH'")
                  .toString(),
              "300/2");
    // a new template while changing: the audit row names the column only
    ASSERT_TRUE(forma->Datos()->Locate("clave_usuario", "UH"));
    // The next reader the factory makes will deliver this shorter template, so a length of 200
    // proves that the second capture replaced the first.
    plantilla = QByteArray(200, '\x33');
    Tecla("F7");
    QTest::mouseClick(boton, Qt::LeftButton);
    Tecla("F3");
    EXPECT_EQ(test::Valor("select long_huella from fun_usuarios where clave_usuario = 'UH'").toInt(), 200);
    // the change's row, whichever the clock puts last when the two share an instant
    QStringList cambios;
    // The addition of this user is audited under the same function, so the rows are narrowed to
    // changes of this user instead of taking the last one.
    for (const auto& f : test::AuditoriaCambios(237))
        if (f.operacion == "M" && f.datos.contains("Usuario: UH"))
            cambios << f.datos;
    ASSERT_EQ(cambios.size(), 1);
    EXPECT_TRUE(cambios.first().contains("huella: ***")) << cambios.first().toStdString();
    // Closed by hand because accepting the user record does not stand in for closing this separate
    // window.
    forma->Registro->close();
}

TEST_F(Usuarios, SinLectorElRegistroDeHuellaNoSeOfrece)
{
    Tecla("F5");
    // This fixture does not turn the fingerprint flag on or give a factory, so the button is
    // expected to be disabled.
    EXPECT_FALSE(Control<QPushButton>("BtnRegistraHuella")->isEnabled());
    forma->sMnCancelarClick();
    // Opened directly, past the disabled button, to check that the window itself reports the lack
    // of a reader.
    TfrmRegister registro;
    EXPECT_FALSE(registro.RegistraHuella("U1"));
    EXPECT_EQ(registro.lblMensaje->text(), "No hay lector de huella disponible");
    registro.close();
}

// Esc deja el registro como "Salir": el lector se detiene con la ventana.
TEST(RegistroHuella, EscDetieneElLectorComoSalir)
{
    // Starts correctly but never calls a handler, which keeps the window waiting so that Esc
    // arrives during a capture.
    class LectorEnEspera : public IRegistradorHuella {
    public:
        explicit LectorEnEspera(int& detenido) : detenido_(detenido) {}
        bool Disponible() const override { return true; }
        bool Inicia(const EventosHuella&) override { return true; }   // espera el dedo
        void Detiene() override { ++detenido_; }

    private:
        // The count lives outside the reader, because the window owns the reader and may destroy
        // it before the test looks.
        int& detenido_;
    };
    int detenido = 0;
    // The lambda refers to a local variable, so the factory is cleared at the end of the test
    // before that variable disappears.
    FijaFabricaRegistradorHuella([&detenido] { return std::make_unique<LectorEnEspera>(detenido); });
    {
        TfrmRegister registro;
        // False although the reader started, since no template has been delivered yet.
        EXPECT_FALSE(registro.RegistraHuella("U1"));
        QTest::keyClick(&registro, Qt::Key_Escape);
        EXPECT_FALSE(registro.isVisible());
        // Checked while the window object still exists, so the stop comes from Esc and not from
        // the destructor, and it happens exactly once.
        EXPECT_EQ(detenido, 1);
    }
    FijaFabricaRegistradorHuella({});
}

TEST_F(Funciones, AltaYBajaApagadasEnBotonMenuYTecla)
{
    Script script;
    for (const char* n : {"Nuevo", "Borrar"}) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(forma->Accion(n)->isEnabled());
        // Triggering a disabled QAction does nothing, so the state has to stay empty.
        forma->Accion(n)->trigger();   // button and menu entry are this action
        EXPECT_EQ(forma->Estado, "");
    }
    // The keys are tried as well because they may reach the form by a path other than the action.
    Tecla("F5");
    Tecla("F6");
    EXPECT_EQ(forma->Estado, "");
    // and stay off after a change was accepted or cancelled
    ASSERT_TRUE(forma->Datos()->Locate("id_funcion", 300));
    Tecla("F7");
    ASSERT_EQ(forma->Estado, "MODIFICA");
    // no audit without a password: unticking the one unticks the other
    auto* conClave = Control<QCheckBox>("chkConClave");
    auto* auditoria = Control<QCheckBox>("chkRegistraAuditoria");
    // The box starts off for function 300, so it is ticked first; otherwise finding it unticked
    // afterwards would prove nothing.
    if (!auditoria->isChecked())
        QTest::mouseClick(auditoria, Qt::LeftButton);
    // The password box was seeded as ticked, so this click clears it, and the audit box must
    // follow and become disabled.
    QTest::mouseClick(conClave, Qt::LeftButton);
    EXPECT_FALSE(auditoria->isChecked());
    EXPECT_FALSE(auditoria->isEnabled());
    Tecla("F3");
    EXPECT_EQ(forma->Estado, "");
    // Both flags are read together: "NN" shows that the unticked audit flag was stored and not
    // only shown.
    EXPECT_EQ(test::Valor("select concat(con_clave, registra_auditoria) from fun_funciones where id_funcion = 300")
                  .toString(),
              "NN");
    // Leaving a change updates the actions, which is a moment when these two could be enabled
    // again; the same is checked after the cancel below.
    EXPECT_FALSE(forma->Accion("Nuevo")->isEnabled());
    EXPECT_FALSE(forma->Accion("Borrar")->isEnabled());
    Tecla("F7");
    Tecla("F4");
    EXPECT_FALSE(forma->Accion("Nuevo")->isEnabled());
    EXPECT_FALSE(forma->Accion("Borrar")->isEnabled());
    // The function is still there after the F6 and F3 pressed along the way, so no deletion was
    // left waiting and then accepted.
    EXPECT_EQ(test::CuentaFilas("fun_funciones", "id_funcion = 300"), 1);
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
}

} // namespace
