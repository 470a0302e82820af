// Every window of the back office and of the reports program, opened from
// its menu as a user opens it: each of its Ctrl commands runs from each kind
// of field it shows on each of its pages (line edit, date box, editable
// combo) and leaves the field's text alone, and each date box is left by one
// Tab.
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include "backoffice/base/CvnFormasCatalogo.h"
#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/shell/CvnCatalogos.h"
#include "core/reporting/CvnDMReporte.h"
#include "core/reporting/CvnFrmReporte.h"
#include "core/util/CvnTiposPerfil.h"
#include "platform/ui/DialogScript.h"
#include "programs/VentanasProgramas.h"
#include "reports/CvnRegistroReportes.h"
#include "reports/CvnReportes.h"

namespace {

bool Visible(const QWidget* w)
{
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

// The first field of each kind the window shows; an editor inside a box is
// the box's.
QList<QWidget*> Campos(QWidget& forma)
{
    QWidget* linea = nullptr;
    QWidget* fecha = nullptr;
    QWidget* combo = nullptr;
    for (QWidget* w : forma.findChildren<QWidget*>()) {
        if (!Visible(w))
            continue;
        if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable() && !combo)
            combo = w;
        else if (qobject_cast<QDateTimeEdit*>(w) && !fecha)
            fecha = w;
        else if (qobject_cast<QLineEdit*>(w) && !linea && !qobject_cast<QComboBox*>(w->parentWidget()) &&
                 !qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
            linea = w;
    }
    QList<QWidget*> campos;
    for (QWidget* w : {linea, fecha, combo})
        if (w)
            campos << w;
    return campos;
}

QString Texto(QWidget* w)
{
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
        return s->text();
    return static_cast<QLineEdit*>(w)->text();
}

// The window's commands on a Ctrl key that a field takes for its editing
// (Ctrl+E and Ctrl+U under the Linux key schemes).
QList<QAction*> ComandosCtrl(QWidget& forma)
{
    QList<QAction*> acciones = forma.actions();
    for (QAction* a : forma.findChildren<QAction*>())
        if (!acciones.contains(a))
            acciones << a;
    QList<QAction*> comandos;
    for (QAction* a : acciones) {
        const QKeySequence tecla = a->shortcut();
        if (tecla.isEmpty() || a->shortcutContext() == Qt::WidgetShortcut)
            continue;
        const QKeyCombination c = tecla[0];
        static const QList<Qt::Key> deCampo{Qt::Key_A, Qt::Key_C, Qt::Key_V, Qt::Key_X,
                                            Qt::Key_Z, Qt::Key_E, Qt::Key_U};
        if (c.keyboardModifiers() == Qt::ControlModifier && deCampo.contains(c.key()))
            comandos << a;
    }
    return comandos;
}

// `revisa` on the page the window opens with, then on each other page of
// its tabs.
void CadaPagina(QWidget& forma, const std::function<void()>& revisa)
{
    revisa();
    for (QTabWidget* t : forma.findChildren<QTabWidget*>()) {
        if (!t->isVisible())
            continue;
        const int inicial = t->currentIndex();
        for (int i = 0; i < t->count(); ++i) {
            if (i == inicial || !t->isTabEnabled(i))
                continue;
            t->setCurrentIndex(i);
            QApplication::processEvents();
            revisa();
        }
    }
}

bool Activa(QWidget& ventana)
{
    ventana.activateWindow();
    return QTest::qWaitForWindowActive(&ventana);
}

using test::CierraSubventanas;

class Teclas : public test::VentanasProgramas {
protected:
    void SetUp() override
    {
        VentanasProgramas::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!DMPedidos)
            CreaDMPedidos();
    }
    void TearDown() override
    {
        VentanasProgramas::TearDown();
        gEsFarmacia = false;
    }

    // Each window of the back office's list of forms and of the reports
    // menu, shown in its program's window at 1024x768, given to `revisa`.
    static void CadaVentana(const std::function<void(const QString&, QWidget&)>& revisa)
    {
        {
            TfrmMenuCatalogos menu;
            menu.resize(1024, 768);
            menu.show();
            for (const QString& nombre : FormasCatalogoRegistradas()) {
                SCOPED_TRACE(nombre.toStdString());
                QWidget* forma = menu.AbreFormaCatalogo(nombre);
                ASSERT_TRUE(forma);
                QApplication::processEvents();
                // a dialog of this window or the one before may have taken
                // the activation
                ASSERT_TRUE(Activa(menu));
                revisa(nombre, *forma);
                CierraSubventanas(*menu.findChild<QMdiArea*>());
            }
        }
        TDMReporte reporte;
        TfrmMenuReportes menu;
        menu.resize(1024, 768);
        menu.show();
        for (const reportes::TEntradaReporte& e : reportes::Registro()) {
            if (!e.tabla && !e.ventana)
                continue;
            // a report by its id, a window of its own by its form's name
            const QString nombre = e.id.isEmpty() ? e.forma : e.id;
            SCOPED_TRACE(nombre.toStdString());
            QWidget* forma = e.tabla ? menu.AbreReporte(e) : menu.AbreVentana(e);
            ASSERT_TRUE(forma);
            QApplication::processEvents();
            ASSERT_TRUE(Activa(menu));
            revisa(nombre, *forma);
            CierraSubventanas(*menu.findChild<QMdiArea*>());
        }
    }

    static bool Enfoca(QWidget* w)
    {
        w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        return QApplication::focusWidget() == w;
    }
};

// The command is taken as run when its action fires (its work is left out:
// the windows hold no data here); a field that kept the key would have cut,
// selected or erased instead. Each command is offered (shown and enabled)
// as its window offers it when it applies; a pharmacy's exchange commands
// are among them.
TEST_F(Teclas, EveryCtrlCommandOfAWindowRunsFromItsFields)
{
    gEsFarmacia = true;
    ui::testing::Script script;
    QStringList conComandos;
    CadaVentana([&](const QString& nombre, QWidget& forma) {
        // the order's commands follow its document: they are driven with
        // one in the order window's own tests
        if (nombre == "frmCapturaPedidos")
            return;
        const QList<QAction*> comandos = ComandosCtrl(forma);
        if (comandos.isEmpty())
            return;
        for (QAction* a : comandos)
            QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
        CadaPagina(forma, [&] {
            for (QWidget* campo : Campos(forma)) {
                SCOPED_TRACE((campo->metaObject()->className() + QStringLiteral(" ") + campo->objectName())
                                 .toStdString());
                if (!Enfoca(campo))   // not a field a user reaches
                    continue;
                if (!conComandos.contains(nombre))
                    conComandos << nombre;
                for (QAction* a : comandos) {
                    SCOPED_TRACE((a->objectName() + " " + a->shortcut().toString()).toStdString());
                    a->setVisible(true);
                    a->setEnabled(true);
                    QSignalSpy corre(a, &QAction::triggered);
                    const QString antes = Texto(campo);
                    const QKeyCombination tecla = a->shortcut()[0];
                    QTest::keyClick(QApplication::focusWidget(), tecla.key(), tecla.keyboardModifiers());
                    EXPECT_EQ(corre.count(), 1);
                    EXPECT_EQ(Texto(campo), antes);
                }
            }
        });
    });
    // the windows whose commands were lost from a field, among them
    for (const char* nombre : {"frmCatImpuesto", "frmCatArticulo", "FrmBuscaPedidos", "FrmBuscaConteo",
                               "frmCambioCostos", "frmEditaCambioPrecios", "FrmBuscaMovimientos",
                               "frmRepPolizaIngreso"})
        EXPECT_TRUE(conComandos.contains(nombre)) << nombre << " en " << conComandos.join(", ").toStdString();
}

// Every date box of every window, on each of its pages, is left by one Tab
// from its first part and by one Shift+Tab from its last: every report's
// parameters, the browsers, the movement inquiry, the accounting entry.
TEST_F(Teclas, OneTabLeavesEveryDateBox)
{
    ui::testing::Script script;
    QStringList conFecha;
    CadaVentana([&](const QString& nombre, QWidget& forma) {
        CadaPagina(forma, [&] {
            for (QDateTimeEdit* fecha : forma.findChildren<QDateTimeEdit*>()) {
                if (!Visible(fecha) || fecha->sectionCount() < 2)
                    continue;
                SCOPED_TRACE(fecha->objectName().toStdString());
                if (!conFecha.contains(nombre))
                    conFecha << nombre;
                for (const bool atras : {false, true}) {
                    ASSERT_TRUE(Enfoca(fecha));
                    fecha->setCurrentSectionIndex(atras ? fecha->sectionCount() - 1 : 0);
                    QTest::keyClick(QApplication::focusWidget(), atras ? Qt::Key_Backtab : Qt::Key_Tab,
                                    atras ? Qt::ShiftModifier : Qt::NoModifier);
                    QApplication::processEvents();
                    EXPECT_NE(QApplication::focusWidget(), fecha) << (atras ? "Shift+Tab" : "Tab");
                }
            }
        });
    });
    // a report's parameters and other windows
    for (const char* nombre : {"frmRepPolizaIngreso", "FrmBuscaMovimientos", "FrmBuscaPedidos"})
        EXPECT_TRUE(conFecha.contains(nombre)) << nombre << " en " << conFecha.join(", ").toStdString();
    EXPECT_TRUE(std::any_of(conFecha.begin(), conFecha.end(), [](const QString& n) {
        const reportes::TEntradaReporte* e = reportes::BuscaReporte(n);
        return e && e->tabla;
    })) << conFecha.join(", ").toStdString();
}

} // namespace
