// The field moves of the payables, plan and adjustment windows, pressed in
// the focused field: each stated key from each stated field lands where the
// window says, and Enter in a field never closes a dialog.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <functional>

#include "Cuentas.h"
#include "backoffice/purchasing/CvnCuentasPagarInicial.h"
#include "backoffice/purchasing/CvnLocalizaPedido.h"
#include "backoffice/purchasing/CvnPideDatosAjustePedido.h"
#include "backoffice/purchasing/CvnPidePagoCxP.h"
#include "backoffice/purchasing/CvnPlanCompras.h"
#include "backoffice/purchasing/CvnPlanComprasInicial.h"
#include "core/util/CvnTiposPerfil.h"

namespace {

struct Paso {
    const char* desde;   // the focused field's name
    int tecla;
    Qt::KeyboardModifiers mod;
    const char* llega;   // where the focus lands
};

struct VentanaCampos {
    const char* nombre;
    std::function<std::unique_ptr<QWidget>()> abre;
    std::vector<Paso> pasos;
};

// The named widget a focused editor belongs to (a date box's line edit is the box's).
QString Nombre(QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_"))
            return w->objectName();
    return {};
}

class TeclasCampos : public test::Cuentas {
protected:
    void SetUp() override
    {
        test::Cuentas::SetUp();
        if (!dm)
            return;
        gCodigoPerfilCliente = QStringLiteral("002");
    }
    void TearDown() override
    {
        gCodigoPerfilCliente.clear();
        test::Cuentas::TearDown();
    }
    static void Recorre(const VentanaCampos& v)
    {
        SCOPED_TRACE(v.nombre);
        std::unique_ptr<QWidget> w = v.abre();
        w->show();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        for (const Paso& p : v.pasos) {
            SCOPED_TRACE(std::string(p.desde) + " -> " + p.llega);
            auto* desde = w->findChild<QWidget*>(p.desde);
            ASSERT_TRUE(desde);
            desde->setFocus();
            ASSERT_EQ(Nombre(QApplication::focusWidget()), p.desde);
            ui::testing::Script script;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(p.tecla), p.mod);
            EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
            EXPECT_EQ(Nombre(QApplication::focusWidget()), p.llega);
            EXPECT_TRUE(w->isVisible());
        }
    }
};

TEST_F(TeclasCampos, CadaTeclaDeCadaCampoLlegaDondeDiceLaVentana)
{
    const Qt::KeyboardModifiers n = Qt::NoModifier;
    const VentanaCampos ventanas[] = {
        {"Plan de Compras",
         [] {
             auto w = std::make_unique<TfrmPlanCompras>();
             return std::unique_ptr<QWidget>(std::move(w));
         },
         // without the concentrator the branch is fixed: the year goes to the grid
         {{"edtAnoPlan", Qt::Key_Return, n, "GridPlanCompras"},
          {"edtAnoPlan", Qt::Key_Down, n, "GridPlanCompras"},
          {"GridPlanCompras", Qt::Key_Tab, n, "edtAnoPlan"}}},
        {"Datos para generar la Cuenta por Pagar",
         [] {
             auto d = std::make_unique<TfrmCuentasPagarInicial>();
             d->edtImpfactura->setText("116.00");
             d->edtDias->setText("10");
             return std::unique_ptr<QWidget>(std::move(d));
         },
         {{"edtNumFactura", Qt::Key_Return, n, "edtImpfactura"},
          {"edtImpfactura", Qt::Key_Return, n, "DTPFechaFactura"},
          {"DTPFechaFactura", Qt::Key_Return, n, "edtDias"},
          {"edtDias", Qt::Key_Return, n, "dtpFechaVence"},
          {"dtpFechaVence", Qt::Key_Return, n, "BtnAceptar"}}},
        {"Forma de Pago",
         [] {
             auto d = std::make_unique<TFrmPagoCxP>();
             d->CargaFormasPago();   // CHE first, which asks for its document
             return std::unique_ptr<QWidget>(std::move(d));
         },
         {{"cmbFormaPago", Qt::Key_Return, n, "edtNumDocumento"},
          {"cmbFormaPago", Qt::Key_Tab, n, "edtNumDocumento"},
          {"edtNumDocumento", Qt::Key_Return, n, "BtnBusca"}}},
        {"Datos para Ajustar el Pedido",
         [] {
             auto d = std::make_unique<TfrmPideDatosAjustePedido>();
             d->FechaAnterior = QDateTime(QDate(2024, 6, 3), QTime(9, 0));
             d->Limite = QDateTime(QDate(2024, 6, 5), QTime(9, 30));
             d->DTPFecha->setDate(QDate(2024, 6, 4));
             return std::unique_ptr<QWidget>(std::move(d));
         },
         {{"edtCodigo", Qt::Key_Return, n, "BtnBusca"},
          {"DTPFecha", Qt::Key_Return, n, "chkExistencias"},
          {"chkExistencias", Qt::Key_Return, n, "chkCostoPromedio"},
          {"chkCostoPromedio", Qt::Key_Return, n, "BtnAceptar"}}},
        {"Datos del Plan de Compras",
         [] {
             auto d = std::make_unique<TfrmPlanComprasInicial>();
             d->edtAnoPlan->setText("2024");
             return std::unique_ptr<QWidget>(std::move(d));
         },
         {{"edtFolioPlan", Qt::Key_Return, n, "edtAnoPlan"},
          {"edtAnoPlan", Qt::Key_Return, n, "edtNumFactura"},
          {"edtNumFactura", Qt::Key_Return, n, "edtImpfactura"},
          {"edtImpfactura", Qt::Key_Return, n, "DTPFechaRecibe"},
          {"DTPFechaRecibe", Qt::Key_Return, n, "BtnAceptar"}}},
        {"Localiza",
         [] { return std::unique_ptr<QWidget>(std::make_unique<TFrmLocalizaPedido>()); },
         {{"edtCodigo", Qt::Key_Return, n, "edtNombre"}, {"edtNombre", Qt::Key_Return, n, "BtnAceptar"}}},
    };
    for (const VentanaCampos& v : ventanas)
        Recorre(v);
}

} // namespace
