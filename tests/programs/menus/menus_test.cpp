// The menus of the six programs' main windows and the till's own menu, as
// each shows them under every customer profile and with the features off
// and on: every entry's underlined letter is its own within its menu, and
// pressing it in the open menu runs the entry (or opens its submenu).
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <iterator>
#include <gtest/gtest.h>

#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/shell/CvnCatalogos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/reporting/CvnDMReporte.h"
#include "exchange/fmMenuExporta.h"
#include "installer/CvnInstala.h"
#include "launcher/CvnCorvantaPrincipal.h"
#include "platform/ui/DialogScript.h"
#include "programs/VentanasProgramas.h"
#include "pos/till/CvnVentas.h"
#include "reports/CvnReportes.h"

namespace {

// The letter a user presses for the entry, empty when it has none.
QString Letra(const QAction* a)
{
    const QKeySequence m = QKeySequence::mnemonic(a->text());
    return m.isEmpty() ? QString() : QKeySequence(m[0].key()).toString().toLower();
}

// What is wrong with the menu's letters: repeated ones, and letters that do
// not reach their entry. The entries' own work is left out (their slots are
// let go): each is taken as run when it fires.
QStringList RevisaMenu(QMenu& menu, const QString& ruta)
{
    QStringList fallas;
    QHash<QString, QStringList> porLetra;
    QList<QAction*> conLetra;
    for (QAction* a : menu.actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        const QString letra = Letra(a);
        if (letra.isEmpty())
            continue;
        porLetra[letra] << a->text();
        conLetra << a;
    }
    for (auto it = porLetra.cbegin(); it != porLetra.cend(); ++it)
        if (it->size() > 1)
            fallas << ruta + ": '" + it.key() + "' en " + it->join(", ");
    for (QAction* a : conLetra) {
        if (!a->isEnabled() || porLetra.value(Letra(a)).size() > 1)
            continue;
        QMenu* sub = a->menu<QMenu*>();
        if (!sub)
            QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
        QSignalSpy corre(a, &QAction::triggered);
        menu.popup(QPoint(0, 0));
        QApplication::processEvents();
        QTest::keyClick(&menu, Qt::Key(QKeySequence::mnemonic(a->text())[0].key()));
        QApplication::processEvents();
        const bool llega = sub ? sub->isVisible() : corre.count() == 1;
        if (!llega)
            fallas << ruta + " > " + a->text() + QStringLiteral(": su letra no lo abre");
        if (sub) {
            sub->hide();
            fallas << RevisaMenu(*sub, ruta + " > " + a->text());
        }
        menu.hide();
        QApplication::processEvents();
    }
    return fallas;
}

QStringList RevisaMenus(QMainWindow& ventana)
{
    ventana.resize(1024, 768);
    ventana.show();
    QApplication::processEvents();
    QStringList fallas;
    QHash<QString, QStringList> porLetra;
    for (QAction* a : ventana.menuBar()->actions()) {
        if (!a->isVisible() || a->isSeparator())
            continue;
        if (!Letra(a).isEmpty())
            porLetra[Letra(a)] << a->text();
        if (QMenu* m = a->menu<QMenu*>())
            fallas << RevisaMenu(*m, a->text());
    }
    for (auto it = porLetra.cbegin(); it != porLetra.cend(); ++it)
        if (it->size() > 1)
            fallas << QStringLiteral("barra: '") + it.key() + "' en " + it->join(", ");
    return fallas;
}

class Menus : public test::VentanasProgramas {};

// A customer profile with every feature on, or none with every feature
// off: what each shows in the menus. Restores what it changed.
class Perfil {
public:
    Perfil(const QString& codigo, bool funciones)
    {
        gCodigoPerfilCliente = codigo;
        for (bool* f : funciones_)
            *f = funciones;
        gEnlaceConcentrador = funciones ? 1 : 0;
    }
    ~Perfil()
    {
        gCodigoPerfilCliente = codigo_;
        for (size_t i = 0; i < std::size(funciones_); ++i)
            *funciones_[i] = antes_[i];
        gEnlaceConcentrador = enlace_;
    }

private:
    bool* const funciones_[11] = {&gUsaAtributos,      &gUsaSeries,         &gUsaOrdenesServicio,
                                  &gEsFarmacia,        &gHuellaHabilitada,  &gUsaCuentasPorPagar,
                                  &gUsaMesaRegalos,    &gUsaFacturaElectronica, &gUsaMonedero,
                                  &gUsaAutorizacionBancaria, &gRegistraMovimientosConcentrador};
    const QString codigo_ = gCodigoPerfilCliente;
    bool antes_[11] = {gUsaAtributos,      gUsaSeries,         gUsaOrdenesServicio,
                       gEsFarmacia,        gHuellaHabilitada,  gUsaCuentasPorPagar,
                       gUsaMesaRegalos,    gUsaFacturaElectronica, gUsaMonedero,
                       gUsaAutorizacionBancaria, gRegistraMovimientosConcentrador};
    const int enlace_ = gEnlaceConcentrador;
};

TEST_F(Menus, EveryEntrysLetterIsItsOwnAndOpensIt)
{
    ui::testing::Script script;
    // none, then each profile the programs tell apart, with every feature
    const std::pair<const char*, bool> perfiles[] = {{"", false}, {"000", true}, {"001", true}, {"002", true},
                                                     {"027", true}, {"034", true}, {"037", true}, {"059", true}};
    for (const auto& [codigo, funciones] : perfiles) {
        SCOPED_TRACE(std::string("perfil '") + codigo + (funciones ? "' con funciones" : "' sin funciones"));
        const Perfil perfil(QString::fromLatin1(codigo), funciones);
        {
            SCOPED_TRACE("CatalogosCorvanta");
            if (!DMPedidos)
                CreaDMPedidos();
            TfrmMenuCatalogos w;
            const QStringList fallas = RevisaMenus(w);
            EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
        }
        {
            SCOPED_TRACE("ReportesCorvanta");
            TDMReporte reporte;
            TfrmMenuReportes w;
            const QStringList fallas = RevisaMenus(w);
            EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
        }
        {
            SCOPED_TRACE("ExportaCorvanta");
            TfrmMenuExporta w;
            const QStringList fallas = RevisaMenus(w);
            EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
        }
        {
            SCOPED_TRACE("Corvanta");
            TfrmCorvantaPrincipal w;
            const QStringList fallas = RevisaMenus(w);
            EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
        }
        {
            SCOPED_TRACE("InstalaCorvanta");
            TfrmInstala w;
            const QStringList fallas = RevisaMenus(w);
            EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
        }
        {
            // the till's own menu, as the sale window shows it
            SCOPED_TRACE("VentasCorvanta");
            script.Modal(0);   // the notice of a till not registered yet
            TfrmVentas w;
            w.resize(1024, 768);
            w.show();
            QApplication::processEvents();
            script.Clear();
            ASSERT_TRUE(w.PMenuOpcionesVenta);
            const QStringList fallas = RevisaMenu(*w.PMenuOpcionesVenta, "Ventas");
            EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
        }
    }
}

} // namespace
