// A text a grid's cell refuses is never passed by the key that committed it:
// every key that leaves a cell (Enter, Tab, arrows, page keys, a screen's
// own), and a window's command on an F-key pressed with the cell open,
// stops there, the refusal is told and the cell opens again on what was
// typed, on its row; corrected, the same key commits and goes on. Over the
// two shared kinds of grid: a grid with the keys' delegate, and the detail
// grid whose rows are written one by one.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <optional>

#include "core/search/CvnDelegadoTeclas.h"
#include "core/search/CvnRejillaDetalle.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "support/Teclado.h"
#include "support/corvanta/ArnesCatalogo.h"

namespace {

using ui::testing::Script;

// The keys (and F-key commands) a grid's user leaves a typed cell with.
struct Tecla {
    const char* nombre;
    Qt::Key tecla;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
};

// Waits for the refusal's notice, which names the cell's column, and the
// cell opened again.
QLineEdit* CeldaReabierta(const Script& script, const QString& columna)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return !script.Records().isEmpty(); }, 2000));
    QApplication::processEvents();
    EXPECT_EQ(script.Texts(), QStringList{"Valor numerico invalido en " + columna});
    return qobject_cast<QLineEdit*>(QApplication::focusWidget());
}

// A window with a grid on the keys' delegate, the window's commands on F3
// and F10, and what the grid's own key handling was given.
class Ventana : public QWidget {
public:
    Ventana()
    {
        datos.AddField("importe", data::FieldType::Float);
        datos.AddField("nota", data::FieldType::String, 10);
        EXPECT_TRUE(datos.CreateDataSet());
        for (int i = 0; i < 3; ++i) {
            datos.Append();
            datos.FieldByName("importe").SetAsFloat(7.5);
            EXPECT_TRUE(datos.Post());
        }
        datos.First();
        modelo = new data::DataSetModel(&datos, this);
        modelo->SetColumns({{"importe", "Importe", 10, "#,##0.00", false, {}}, {"nota", "Nota", 10, {}, false, {}}});
        modelo->SetReadOnly(false);
        rejilla = new QTableView;
        modelo->AttachView(rejilla);
        rejilla->setItemDelegate(new TDelegadoTeclas(rejilla, {Qt::Key_Backtab}));
        rejilla->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
        (new QVBoxLayout(this))->addWidget(rejilla);
        for (const Qt::Key k : {Qt::Key_F3, Qt::Key_F10}) {
            auto* a = new QAction(this);
            a->setShortcut(k);
            connect(a, &QAction::triggered, this, [this, k] { comandos << k; });
            addAction(a);
        }
        rejilla->installEventFilter(&teclas);
    }

    // The keys that reached the grid's handling.
    class Teclas : public QObject {
    public:
        QList<int> dadas;

    protected:
        bool eventFilter(QObject*, QEvent* e) override
        {
            // the modifiers an editor lets through to its grid are no keys
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() != Qt::Key_Control) {
                dadas << static_cast<QKeyEvent*>(e)->key();
            }
            return false;
        }
    } teclas;
    data::DataSet datos;
    data::DataSetModel* modelo = nullptr;
    QTableView* rejilla = nullptr;
    QList<int> comandos;
};

TEST(CeldaRechazada, LaTeclaOElComandoNoPasanDeLaCeldaQueRehusoLoTecleado)
{
    const Tecla casos[] = {{"Enter", Qt::Key_Return},      {"Tab", Qt::Key_Tab},        {"Abajo", Qt::Key_Down},
                           {"Arriba", Qt::Key_Up},         {"Av Pág", Qt::Key_PageDown}, {"Shift+Tab", Qt::Key_Backtab},
                           {"F3 (comando)", Qt::Key_F3},   {"F10 (comando)", Qt::Key_F10}};
    for (const Tecla& c : casos) {
        SCOPED_TRACE(c.nombre);
        Ventana v;
        v.show();
        v.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
        v.rejilla->setFocus();
        v.rejilla->setCurrentIndex(v.modelo->index(1, 0));
        Script script;
        test::TecleaEnFoco("{F2}{Ctrl+A}12,5");
        v.teclas.dadas.clear();
        QTest::keyClick(QApplication::focusWidget(), c.tecla, c.mods);
        QLineEdit* celda = CeldaReabierta(script, "Importe");
        ASSERT_TRUE(celda);
        EXPECT_EQ(celda->text(), "12,5");
        EXPECT_EQ(v.rejilla->currentIndex(), v.modelo->index(1, 0));
        EXPECT_EQ(v.datos.CurrentRow(), 1);
        EXPECT_DOUBLE_EQ(v.datos.FieldByName("importe").AsFloat(), 7.5);
        EXPECT_TRUE(v.teclas.dadas.isEmpty()) << v.teclas.dadas.size();
        EXPECT_TRUE(v.comandos.isEmpty());

        // corrected, the same key takes it and goes on
        script.Clear();
        test::TecleaEnFoco("{Ctrl+A}12.5");
        QTest::keyClick(QApplication::focusWidget(), c.tecla, c.mods);
        QApplication::processEvents();
        EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
        v.datos.CheckBrowseMode();
        EXPECT_DOUBLE_EQ(v.datos.RowValue(1, 0).toDouble(), 12.5);
        const bool comando = c.tecla == Qt::Key_F3 || c.tecla == Qt::Key_F10;
        EXPECT_EQ(v.comandos.size(), comando ? 1 : 0);
        EXPECT_EQ(v.teclas.dadas, comando ? QList<int>() : QList<int>{c.tecla});
    }
}

// The detail grid over a supplier's last costs: each key that leaves the
// cost, and the window's F3, refuses "12,5" with the cell open again on it
// and the row unwritten; the corrected cost is written by the same key.
class CeldaRechazadaDetalle : public test::ModuloSembrado<> {
protected:
    void SetUp() override
    {
        ModuloSembrado::SetUp();
        if (!dm)
            return;
        ASSERT_EQ(test::Exec("delete from provedores_costos where cod_articulo_base = 'RZ'"), "");
        consulta = std::make_unique<data::Query>(dm->Conexiones[0].get());
        consulta->SetSQL("select * from provedores_costos where cod_articulo_base = 'RZ' order by cod_provedor");
        ASSERT_TRUE(consulta->Open()) << consulta->LastError().toStdString();
        ventana = std::make_unique<QWidget>();
        rejilla = new TRejillaDetalle;
        auto* otro = new QLineEdit;
        otro->setObjectName("otro");
        auto* l = new QVBoxLayout(ventana.get());
        l->addWidget(rejilla);
        l->addWidget(otro);
        rejilla->TeclasRevisanRenglon = true;
        rejilla->ValoresNuevos = [](data::DataSet& d) {
            d.FieldByName("cod_articulo_base").SetAsString("RZ");
            d.FieldByName("estatus").SetAsString("N");
        };
        rejilla->Asigna(consulta.get(), {{"cod_provedor", "Provedor", 6, true, false, {}},
                                         {"ultimo_costo", "Ultimo costo", 10, false, false, {}, "#,##0.00"}});
        auto* f3 = new QAction(ventana.get());
        f3->setShortcut(Qt::Key_F3);
        QObject::connect(f3, &QAction::triggered, ventana.get(), [this] { guardado = rejilla->GuardaTecleado(); });
        ventana->addAction(f3);
        ventana->resize(400, 300);
        ventana->show();
        ventana->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
        rejilla->setFocus();
    }
    void TearDown() override
    {
        ventana.reset();
        consulta.reset();
        if (dm)
            test::Exec("delete from provedores_costos where cod_articulo_base = 'RZ'");
        ModuloSembrado::TearDown();
    }
    static QString Costos()
    {
        return test::Valor("select group_concat(concat(cod_provedor, '=', ultimo_costo) order by cod_provedor) "
                           "from provedores_costos where cod_articulo_base = 'RZ'")
            .toString();
    }

    std::unique_ptr<data::Query> consulta;
    std::unique_ptr<QWidget> ventana;
    TRejillaDetalle* rejilla = nullptr;
    std::optional<bool> guardado;
};

TEST_F(CeldaRechazadaDetalle, CadaTeclaRehusaElCostoYLaCeldaSeAbreDeNuevo)
{
    const Tecla casos[] = {{"Enter", Qt::Key_Return},  {"Abajo", Qt::Key_Down}, {"Arriba", Qt::Key_Up},
                           {"Tab", Qt::Key_Tab},       {"Ins", Qt::Key_Insert}, {"Av Pág", Qt::Key_PageDown},
                           {"Inicio", Qt::Key_Home},   {"F3 (comando)", Qt::Key_F3}};
    Script script;
    test::TecleaEnFoco("{Ins}");
    ASSERT_EQ(consulta->State(), data::DataSetState::Insert);
    test::TecleaEnFoco("p1{Enter}");
    ASSERT_EQ(rejilla->ColumnaActual(), 1);
    test::TecleaEnFoco("12,5");
    for (const Tecla& c : casos) {
        SCOPED_TRACE(c.nombre);
        script.Clear();
        guardado.reset();
        QTest::keyClick(QApplication::focusWidget(), c.tecla, c.mods);
        QLineEdit* celda = CeldaReabierta(script, "Ultimo costo");
        ASSERT_TRUE(celda && rejilla->isAncestorOf(celda));
        EXPECT_EQ(celda->text(), "12,5");
        EXPECT_EQ(rejilla->ColumnaActual(), 1);
        EXPECT_EQ(consulta->State(), data::DataSetState::Insert);
        EXPECT_EQ(consulta->FieldByName("cod_provedor").AsString().trimmed(), "P1");
        EXPECT_EQ(Costos(), "");
        EXPECT_FALSE(guardado.has_value());
    }
    script.Clear();
    test::TecleaEnFoco("{Ctrl+A}12.5");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    EXPECT_EQ(guardado, std::optional<bool>(true));
    EXPECT_EQ(Costos(), "P1=12.5");
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
}

// A box's shared check (TRevisionCaja) that refuses what was typed: the
// text stays in the box, selected, with the focus, however the box was
// left (Enter, Tab, a click on another box), also when the notice took the
// activation and the window has it back only later, and whether the check
// put the focus back itself or not. The refusal is told once.
TEST(CajaRehusada, ElTextoRehusadoQuedaSeleccionadoSeaComoSeaQueSeDejeLaCaja)
{
    enum class Salida { Enter, Tab, Clic };
    const std::pair<const char*, Salida> salidas[] = {
        {"Enter", Salida::Enter}, {"Tab", Salida::Tab}, {"clic", Salida::Clic}};
    for (const auto& [nombre, salida] : salidas)
        for (const bool avisoActiva : {false, true})
            for (const bool devuelveFoco : {true, false}) {
                SCOPED_TRACE(std::string(nombre) + (avisoActiva ? ", el aviso toma la activación" : "") +
                             (devuelveFoco ? ", la revisión devuelve el foco" : ""));
                QWidget ventana;
                auto* caja = new QLineEdit;
                auto* otra = new QLineEdit;
                auto* l = new QVBoxLayout(&ventana);
                l->addWidget(caja);
                l->addWidget(otra);
                new TRevisionCaja({caja}, [caja, devuelveFoco = devuelveFoco] {
                    if (caja->text() != QLatin1String("ZZ99"))
                        return true;
                    ui::Message(QStringLiteral("Valor rehusado"));
                    if (devuelveFoco)
                        caja->setFocus();
                    return false;
                });
                ventana.show();
                ventana.activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
                caja->setFocus();
                QTest::keyClicks(caja, "ZZ99");
                QWidget aviso;
                Script script;
                if (avisoActiva)
                    script.WhileShown([&aviso](const ui::testing::Record&) {
                        aviso.show();
                        QApplication::setActiveWindow(&aviso);
                        QApplication::processEvents();
                    });
                switch (salida) {
                case Salida::Enter: QTest::keyClick(caja, Qt::Key_Return); break;
                case Salida::Tab: QTest::keyClick(caja, Qt::Key_Tab); break;
                case Salida::Clic: QTest::mouseClick(otra, Qt::LeftButton); break;
                }
                if (avisoActiva) {
                    // the notice gone, the window has the activation back
                    EXPECT_FALSE(ventana.isActiveWindow());
                    aviso.hide();
                    ventana.activateWindow();
                    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
                }
                QApplication::processEvents();
                EXPECT_EQ(script.Texts(), QStringList{"Valor rehusado"});
                EXPECT_EQ(QApplication::focusWidget(), caja);
                EXPECT_EQ(caja->text(), "ZZ99");
                EXPECT_EQ(caja->selectedText(), "ZZ99");
            }
}

} // namespace
