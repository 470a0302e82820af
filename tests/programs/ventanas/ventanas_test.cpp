// Every program's main window, the till and the article form, shown
// offscreen at the smallest and a common screen size: no enabled control
// may lie outside the window or be squeezed below its own minimum height,
// and the article form's Tab follows the rows of its header.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "backoffice/articles/CvnCatArticulo.h"
#include "backoffice/shell/CvnCatalogos.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "exchange/fmMenuExporta.h"
#include "installer/CvnInstala.h"
#include "launcher/CvnCorvantaPrincipal.h"
#include "platform/ui/DialogScript.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnVentas.h"
#include "reports/CvnDMReporte.h"
#include "reports/CvnReportes.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"
#include "support/corvanta/ModuloVenta.h"

namespace {

// Controls a user works with; labels and frames only show.
bool EsControl(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w);
}

// Inside a scroll area a control may be scrolled away: the area itself counts.
bool EnAreaDesplazable(const QWidget* w, const QWidget* ventana)
{
    for (const QWidget* p = w->parentWidget(); p && p != ventana; p = p->parentWidget())
        if (qobject_cast<const QScrollArea*>(p) || qobject_cast<const QAbstractItemView*>(p))
            return true;
    return false;
}

// What is wrong with the window at that size; empty when it fits.
QStringList Revisa(QWidget& ventana, const QSize& pantalla)
{
    ventana.resize(pantalla);
    ventana.show();
    QApplication::processEvents();
    QStringList fallas;
    if (ventana.width() > pantalla.width() || ventana.height() > pantalla.height())
        fallas << QStringLiteral("la ventana mide %1x%2").arg(ventana.width()).arg(ventana.height());
    const QRect marco(QPoint(0, 0), pantalla);
    // a scroll area shows its fields, not a strip of them
    for (QScrollArea* s : ventana.findChildren<QScrollArea*>()) {
        if (!s->isVisible() || !s->widget() || EnAreaDesplazable(s, &ventana))
            continue;
        const int necesita = qMin(s->widget()->sizeHint().height(), 200);
        if (s->viewport()->height() < necesita - 1)
            fallas << s->objectName() + QStringLiteral(" muestra %1 de %2 px").arg(s->viewport()->height()).arg(necesita);
    }
    for (QWidget* w : ventana.findChildren<QWidget*>()) {
        // a combo box's own editor is sized by the combo box
        if (qobject_cast<QComboBox*>(w->parentWidget()))
            continue;
        if (!EsControl(w) || !w->isEnabled() || !w->isVisibleTo(&ventana) || EnAreaDesplazable(w, &ventana))
            continue;
        // a control inside a page of a tab or a stack shows only with its page
        if (!w->isVisible())
            continue;
        const QRect r(w->mapTo(&ventana, QPoint(0, 0)), w->size());
        const QString nombre = QString::fromLatin1(w->metaObject()->className()) + " " + w->objectName() + " " +
                               (qobject_cast<QAbstractButton*>(w) ? qobject_cast<QAbstractButton*>(w)->text()
                                                                  : QString());
        if (r.height() <= 0 || r.width() <= 0)
            fallas << nombre + " sin tamaño";
        else if (!marco.contains(r))
            fallas << nombre + QStringLiteral(" fuera: %1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        else if (!qobject_cast<QAbstractItemView*>(w) && !qobject_cast<QPlainTextEdit*>(w) &&
                 !qobject_cast<QTextEdit*>(w) && r.height() < w->minimumSizeHint().height() - 1)
            fallas << nombre + QStringLiteral(" aplastado: %1 de %2 px").arg(r.height()).arg(w->minimumSizeHint().height());
    }
    return fallas;
}

void RevisaTamanos(QWidget& ventana)
{
    for (const QSize tam : {QSize(1024, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(tam.width()).arg(tam.height()).toStdString());
        const QStringList fallas = Revisa(ventana, tam);
        EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
    }
}

class Ventanas : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVN_REQUIRE_DATABASE();
        ASSERT_FALSE(test::CreaBaseCorvanta().isEmpty());
        gSucursal = "001";
        gUsuario = "00";
        dm = test::ConectaDMComun();
        ASSERT_TRUE(dm);
        ASSERT_TRUE(dm->CargaGenerales());
        corvanta = test::ConectaDMCorvanta();
        venta = test::ConectaDMVenta();
    }
    void TearDown() override
    {
        test::DescartaDMVenta(venta);
        test::DescartaDMCorvanta(corvanta);
        test::DescartaDMComun(dm);
        gSucursal.clear();
        gUsuario.clear();
    }
    std::unique_ptr<TDMComun> dm;
    std::unique_ptr<TDMCorvanta> corvanta;
    std::unique_ptr<TDMVenta> venta;
};

TEST_F(Ventanas, TheTillFitsBothScreens)
{
    ui::testing::Script script;
    script.Modal(0);   // the notice of a till not registered yet
    TfrmVentas ventas;
    RevisaTamanos(ventas);
}

TEST_F(Ventanas, TheProgramsMainWindowsFitBothScreens)
{
    ui::testing::Script script;
    {
        SCOPED_TRACE("Corvanta");
        TfrmCorvantaPrincipal w;
        RevisaTamanos(w);
    }
    {
        SCOPED_TRACE("CatalogosCorvanta");
        TfrmMenuCatalogos w;
        RevisaTamanos(w);
    }
    {
        SCOPED_TRACE("ReportesCorvanta");
        TDMReporte reporte;
        TfrmMenuReportes w;
        RevisaTamanos(w);
    }
    {
        SCOPED_TRACE("ExportaCorvanta");
        TfrmMenuExporta w;
        RevisaTamanos(w);
    }
    {
        SCOPED_TRACE("InstalaCorvanta");
        TfrmInstala w;
        RevisaTamanos(w);
    }
}

// The article form as the back office opens it, in its window.
TEST_F(Ventanas, TheArticleFormFitsAndTabsAlongItsRows)
{
    ui::testing::Script script;
    TfrmCatArticulo forma;
    RevisaTamanos(forma);
    // Tab from each header field goes to the next one of its row, then the next row
    const QStringList orden = {"dbeClave", "edtCodigoAlterno", "edtCodigoBarras", "dbeDescCorta", "dbeDescLarga"};
    for (int i = 0; i + 1 < orden.size(); ++i) {
        auto* w = forma.findChild<QWidget*>(orden[i]);
        ASSERT_TRUE(w) << orden[i].toStdString();
        QWidget* siguiente = w->nextInFocusChain();
        // the fields are disabled until the user edits: the chain counts them anyway
        while (siguiente && siguiente != w &&
               (!(siguiente->focusPolicy() & Qt::TabFocus) || !siguiente->isVisibleTo(&forma)))
            siguiente = siguiente->nextInFocusChain();
        ASSERT_TRUE(siguiente);
        EXPECT_EQ(siguiente->objectName(), orden[i + 1]) << "after " << orden[i].toStdString();
    }
}

} // namespace
