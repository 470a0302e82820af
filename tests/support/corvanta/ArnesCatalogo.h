#pragma once
// Harness of the catalogue forms: the seeded database with both data
// modules, a current user with every right, the form shown and active,
// keys by their function key, widgets by object name, the dialog seam's
// records, the audit rows read back, and one table-driven check of the
// form protocol (operation x state -> enabled commands, state, rows, audit
// rows) that a form's test runs in a few lines:
//
//   class Impuestos : public test::ArnesCatalogo<TfrmCatImpuesto, SiembraImpuestos> {
//       QString EntradaMenu() const override { return "mnuImpuestos"; }
//       QString NombreForma() const override { return "frmCatImpuesto"; }
//   };
//   TEST_F(Impuestos, Protocolo) {
//       RevisaProtocolo("impuestos", 213, {
//           {"alta", {"F5"}, {}, "ALTA", {"Aceptar", "Cancelar"}, 0, 0}, ...});
//   }
//
// The parts that do not need a form live in ArnesCatalogo.cpp (linked into
// every test); the rest is a template, built only by the form tests.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "backoffice/shell/CvnCatalogos.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsFormas.h"
#include "platform/ui/DialogScript.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloSembrado.h"

namespace test {

// Functions the catalogue forms check and audit (opening and modifying),
// audited and guarded; run once before the seeding of a form's suite.
void SiembraFuncionesCatalogos();

struct FilaAuditoria {
    int funcion = 0;
    QString operacion;
    QString datos;
};
// The audit rows of a function of kind A, B or M (changes, not rights
// checks), oldest first.
QList<FilaAuditoria> AuditoriaCambios(int funcion);
int CuentaFilas(const QString& tabla, const QString& condicion = {});

// The texts of the message boxes a script recorded (no questions or dialogs).
QStringList Mensajes(const ui::testing::Script& script);

// The key sequence of a command's function key ("F5", "Ctrl+F12", "Esc").
QKeySequence TeclaDe(const QString& tecla);

// One case of the protocol check: the keys pressed (between the first and
// the rest, `llena` types the record), then what must hold.
struct CasoProtocolo {
    const char* nombre;
    QStringList teclas;
    std::function<void()> llena;
    QString estado;              // state after the keys
    QStringList habilitadas;     // enabled commands among kComandosProtocolo
    int filas = 0;               // change of the table's rows
    int auditoria = 0;           // change of the function's A/B/M audit rows
    QStringList mensajes = {};   // the messages shown, in order
    int consultas = 0;           // look-ups opened (each closed without a choice)
};
inline const QStringList kComandosProtocolo{"Salir", "Nuevo", "Borrar", "Editar", "Buscar",
                                             "Imprimir", "Refresh", "Aceptar", "Cancelar"};
inline const QStringList kNavegando{"Salir", "Nuevo", "Borrar", "Editar", "Buscar", "Imprimir",
                                     "Refresh"};
inline const QStringList kEditando{"Aceptar", "Cancelar"};

// The back office's main window shown, active and past the notices of its
// first show.
inline void AbreMenuCatalogos(std::unique_ptr<TfrmMenuCatalogos>& menu, QSize tamano = {1024, 768})
{
    ui::testing::Script inicio;
    menu = std::make_unique<TfrmMenuCatalogos>();
    menu->resize(tamano);
    menu->show();
    menu->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(menu.get()));
    inicio.Clear();
}

template <class Forma, Siembra... Siembras>
class ArnesCatalogo : public ModuloSembrado<SiembraFuncionesCatalogos, Siembras...> {
protected:
    using Base = ModuloSembrado<SiembraFuncionesCatalogos, Siembras...>;
    void SetUp() override
    {
        gSucursal = QStringLiteral("001");
        Base::SetUp();
        if (!this->dm)
            return;
        dmCorvanta = ConectaDMCorvanta();
        ASSERT_TRUE(dmCorvanta);
        gDatosAuditoria.clear();
        // a release interval that never ends a test by itself
        SegundosLiberacion(600);
        ASSERT_NO_FATAL_FAILURE(AbreMenuCatalogos(menu, {1000, 700}));
        gUsuario = QStringLiteral("00");
        forma = AbreForma();
        ASSERT_TRUE(forma);
        timer = menu->TimerDesasignaUsuario;
    }
    void TearDown() override
    {
        if (forma)
            forma->Estado = QStringLiteral("SALIR");
        menu.reset();
        DescartaDMCorvanta(dmCorvanta);
        Base::TearDown();
    }
    // The menu entry that opens the form and the form's component name.
    virtual QString EntradaMenu() const = 0;
    virtual QString NombreForma() const = 0;

    void SegundosLiberacion(int segundos)
    {
        QString error;
        ASSERT_TRUE(this->dm->EjecutaSQL(false, false,
                                         "update generales set segundos_desasigna_usuarios = " +
                                             QString::number(segundos),
                                         error))
            << error.toStdString();
        this->dm->CargaGenerales();
    }

    // The form opened through its menu entry, shown and active.
    Forma* AbreForma()
    {
        QAction* entrada = menu->Accion(EntradaMenu());
        EXPECT_TRUE(entrada) << EntradaMenu().toStdString();
        if (!entrada)
            return nullptr;
        entrada->trigger();
        auto* f = qobject_cast<Forma*>(menu->Forma(NombreForma()));
        if (!f)
            return nullptr;
        f->ImpresoraCatalogos = QStringLiteral("-");
        if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget()))
            sub->resize(800, 600);
        if (!menu->isActiveWindow()) {
            menu->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(menu.get()));
        }
        return f;
    }

    // Presses a command's key where the focus is (the form's shortcuts).
    void Tecla(const QString& tecla)
    {
        const QKeySequence s = TeclaDe(tecla);
        // a closed dialog hands the activation back to its window
        if (!menu->isActiveWindow()) {
            menu->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(menu.get()));
        }
        QWidget* destino = QApplication::focusWidget();
        if (!destino || !forma->isAncestorOf(destino)) {
            // the user clicks into the form first
            forma->setFocus();
            destino = forma;
        }
        const QKeyCombination c = s[0];
        QTest::keyClick(destino, c.key(), c.keyboardModifiers());
    }
    template <class W = QWidget>
    W* Control(const QString& nombre)
    {
        W* w = forma->template findChild<W*>(nombre);
        EXPECT_TRUE(w) << nombre.toStdString();
        return w;
    }
    // Types into a box as the user does (the box is focused first).
    void Escribe(const QString& nombre, const QString& texto)
    {
        auto* e = Control<QLineEdit>(nombre);
        if (!e)
            return;
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, texto);
    }
    QStringList Habilitadas() const
    {
        QStringList r;
        for (const QString& n : kComandosProtocolo)
            if (forma->Accion(n)->isEnabled())
                r << n;
        return r;
    }

    void RevisaProtocolo(const QString& tabla, int funcion, const std::vector<CasoProtocolo>& casos)
    {
        for (const CasoProtocolo& c : casos) {
            SCOPED_TRACE(c.nombre);
            const int filas = CuentaFilas(tabla);
            const int auditoria = int(AuditoriaCambios(funcion).size());
            {
                ui::testing::Script script;
                for (int i = 0; i < c.consultas; ++i)
                    script.Modal(0);
                for (int i = 0; i < c.teclas.size(); ++i) {
                    Tecla(c.teclas[i]);
                    if (i == 0 && c.llena)
                        c.llena();
                }
                EXPECT_TRUE(script.Failures().isEmpty()) << script.Report().toStdString();
                EXPECT_EQ(Mensajes(script), c.mensajes);
            }
            EXPECT_EQ(forma->Estado, c.estado);
            QStringList esperadas = c.habilitadas;
            EXPECT_EQ(Habilitadas(), esperadas);
            EXPECT_EQ(CuentaFilas(tabla) - filas, c.filas);
            EXPECT_EQ(int(AuditoriaCambios(funcion).size()) - auditoria, c.auditoria);
            // every case starts browsing
            if (!forma->Estado.isEmpty()) {
                ui::testing::Script script;
                forma->sMnCancelarClick();
            }
        }
    }

    std::unique_ptr<TDMCorvanta> dmCorvanta;
    std::unique_ptr<TfrmMenuCatalogos> menu;
    QPointer<Forma> forma;
    QTimer* timer = nullptr;   // the main window's release timer
};

} // namespace test
