// Every window the programs open from their registries and menus (the back
// office's forms, the reports menu, the exchange program's menu, the sale
// window and the dialog each of its command keys opens), walked widget by widget: each editable grid cell and each data
// box takes a typed value and is left by Enter, by Tab, by a click on
// another control, or not at all before the window's save key. The outcome
// (every message, question and window the dialog seam shows, rights asked
// among them, and every write the data layer is sent) is the same for the
// four ways. Nothing is listed: a new window or box is walked as it comes;
// what could not be reached is named with the reason.
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

#include "backoffice/base/CvnFormasCatalogo.h"
#include "backoffice/base/ObjCatalogo.h"
#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/shell/CvnCatalogos.h"
#include "core/reporting/CvnDMReporte.h"
#include "core/reporting/CvnFrmReporte.h"
#include "exchange/fmMenuExporta.h"
#include "platform/data/Connection.h"
#include "platform/data/FaultInjection.h"
#include "platform/ui/DialogScript.h"
#include "pos/till/CvnVentas.h"
#include "programs/VentanasProgramas.h"
#include "reports/CvnRegistroReportes.h"
#include "reports/CvnReportes.h"
#include "platform/ui/Dialogs.h"
#include "programs/celdas/OraculoSalidas.h"
#include "core/util/CvnTiposSucursal.h"
#include "support/TestDatabase.h"
#include "support/corvanta/BaseCorvanta.h"

namespace {

using namespace oraculo;

// A window made for the walk's own test: its code box checks what it holds
// on Enter only, its quantity box whenever it is left and again at F10.
class TVentanaDePrueba : public QWidget {
public:
    TVentanaDePrueba()
    {
        auto* fila = new QHBoxLayout(this);
        edtCodigo = new QLineEdit(this);
        edtCodigo->setObjectName("edtCodigo");
        edtCantidad = new QLineEdit(this);
        edtCantidad->setObjectName("edtCantidad");
        fila->addWidget(edtCodigo);
        fila->addWidget(edtCantidad);
        connect(edtCodigo, &QLineEdit::returnPressed, this, [this] { Revisa(edtCodigo); });
        connect(edtCantidad, &QLineEdit::editingFinished, this, [this] { Revisa(edtCantidad); });
        auto* guarda = new QAction(QStringLiteral("F10 Guardar"), this);
        guarda->setShortcut(Qt::Key_F10);
        addAction(guarda);
        // the save checks a quantity not checked yet
        connect(guarda, &QAction::triggered, this, [this] {
            if (edtCantidad->text() != revisada_)
                Revisa(edtCantidad);
        });
    }
    QLineEdit* edtCodigo;
    QLineEdit* edtCantidad;

private:
    void Revisa(QLineEdit* caja)
    {
        if (caja == edtCantidad)
            revisada_ = caja->text();
        if (caja->text() == QLatin1String("ZZ99"))
            ui::Message(caja->objectName() + " rehusa " + caja->text());
    }
    QString revisada_;
};

class SalidaCeldas : public test::VentanasProgramas {
protected:
    void SetUp() override
    {
        VentanasProgramas::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!DMPedidos)
            CreaDMPedidos();
    }
};

// The back office's registered forms, the reports menu's entries, the
// exchange program's menu entries, the sale window and the dialogs of its
// command keys: each window made anew for every try, as its program makes it.
TEST_F(SalidaCeldas, EveryCellAndBoxGivesTheSameOutcomeHoweverItIsLeft)
{
    TRecorrido recorrido;
    {
        TfrmMenuCatalogos menu;
        menu.resize(1024, 768);
        menu.show();
        QMdiArea& area = *menu.findChild<QMdiArea*>();
        for (const QString& nombre : FormasCatalogoRegistradas())
            recorrido.Recorre("catalogos " + nombre, [&menu, nombre] { return menu.AbreFormaCatalogo(nombre); },
                              [&area] { test::CierraSubventanas(area); });
    }
    {
        TDMReporte reporte;
        TfrmMenuReportes menu;
        menu.resize(1024, 768);
        menu.show();
        QMdiArea& area = *menu.findChild<QMdiArea*>();
        for (const reportes::TEntradaReporte& e : reportes::Registro()) {
            const QString nombre = "reportes " + (e.id.isEmpty() ? e.forma : e.id);
            if (!e.tabla && !e.ventana) {
                recorrido.NoAlcanzada(nombre, "abre otra cosa que una ventana");
                continue;
            }
            recorrido.Recorre(nombre,
                              [&menu, &e]() -> QWidget* { return e.tabla ? static_cast<QWidget*>(menu.AbreReporte(e)) : menu.AbreVentana(e); },
                              [&area] { test::CierraSubventanas(area); });
        }
    }
    {
        TfrmMenuExporta menu;
        menu.resize(1024, 768);
        menu.show();
        QApplication::processEvents();
        for (QAction* a : EntradasDeMenu(*menu.menuBar())) {
            const QString nombre = "intercambio " + a->objectName();
            recorrido.Recorre(nombre, [&menu, a] { return AbreDesdeMenu(menu, *menu.mdiArea, *a); },
                              [&menu] {
                                  test::CierraSubventanas(*menu.mdiArea);
                                  menu.show();
                              });
        }
    }
    {
        std::unique_ptr<TfrmVentas> ventas;
        recorrido.Recorre(
            "caja TfrmVentas",
            [&ventas]() -> QWidget* {
                ventas = std::make_unique<TfrmVentas>();
                ventas->resize(1024, 768);
                ventas->show();
                return ventas.get();
            },
            [&ventas] { ventas.reset(); });
        // the till's dialogs: each command of the sale window that has a key
        // (its own list of commands), over an empty sale of till 1
        ASSERT_EQ(test::Exec("delete from cajas"), "");
        ASSERT_EQ(test::InsertaFila("cajas", {{"numero", 1}, {"nombre", "CAJA01"}, {"tipo_de_maquina", "P"}}), "");
        gCaja = 1;
        QStringList comandos;
        {
            ui::testing::Script script;
            TfrmVentas ventana;
            for (QAction* a : ventana.findChildren<QAction*>())
                if (!a->shortcut().isEmpty() && !a->objectName().isEmpty() && !comandos.contains(a->objectName()))
                    comandos << a->objectName();
        }
        QPointer<TfrmVentas> sobre;
        for (const QString& comando : comandos)
            recorrido.RecorreDialogo(
                "caja " + comando,
                [&sobre]() -> QWidget* {
                    sobre = new TfrmVentas;
                    sobre->resize(1024, 768);
                    sobre->show();
                    return sobre.data();
                },
                [&sobre, comando] {
                    QAction* a = sobre ? sobre->Accion(comando) : nullptr;
                    if (a && a->isEnabled())
                        a->trigger();
                },
                [&sobre] { delete sobre.data(); });
        gCaja = 0;
    }
    std::cout << recorrido.Informe().toStdString() << std::endl;
    EXPECT_TRUE(recorrido.Diferencias().isEmpty()) << recorrido.Diferencias().join("\n").toStdString();
    // the walk reaches boxes and cells of every program it opens
    EXPECT_GT(recorrido.Probadas(), 50) << recorrido.Informe().toStdString();
}

// The walk names, by itself, a box whose check hangs on Enter: the code box
// tells its refusal by Enter only, and the box checked however it is left
// is not named.
TEST_F(SalidaCeldas, TheWalkNamesABoxWhoseCheckHangsOnOneWayOut)
{
    TRecorrido recorrido;
    std::unique_ptr<TVentanaDePrueba> ventana;
    recorrido.Recorre(
        "prueba",
        [&ventana]() -> QWidget* {
            ventana = std::make_unique<TVentanaDePrueba>();
            ventana->show();
            return ventana.get();
        },
        [&ventana] { ventana.reset(); });
    EXPECT_EQ(recorrido.Probadas(), 4) << recorrido.Informe().toStdString();
    const QStringList d = recorrido.Diferencias();
    ASSERT_EQ(d.size(), 3) << d.join("\n").toStdString();
    for (const QString& linea : d)
        EXPECT_TRUE(linea.startsWith("prueba edtCodigo \"ZZ99\"")) << linea.toStdString();
}

} // namespace
