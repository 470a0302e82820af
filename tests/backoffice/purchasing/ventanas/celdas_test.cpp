// A cell of the order grid gives the same outcome however it is left before
// the save: by Enter, by Tab, by a click on another line (the save key
// pressed at once, or once the window had its turn), or not left at all
// before F10. The same questions and rights are asked, the same value is
// refused, the same rows are stored. Cost (right 410 and its audit row),
// code (looked up: description, cost, taxes) and quantity (the stock check,
// right 16 when supplying), each with a value its check takes and one it
// refuses.
#include <QHeaderView>

#include "Ventana.h"

namespace {

using test::Num;
using test::Txt;

enum class Salida { Enter, Tab, Clic, ClicYEspera, SinSalir };

const char* Nombre(Salida s)
{
    switch (s) {
    case Salida::Enter: return "Enter";
    case Salida::Tab: return "Tab";
    case Salida::Clic: return "clic";
    case Salida::ClicYEspera: return "clic y espera";
    case Salida::SinSalir: return "sin salir";
    }
    return "";
}

// What a run left: what the dialog seam showed (kind, window and text),
// the order's stored lines and total, and the audit rows.
struct Resultado {
    QStringList dialogos;
    QString renglones;
    double total = 0;
    int auditoria = 0;
    bool operator==(const Resultado&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Resultado& r)
{
    return os << "dialogos [" << r.dialogos.join(" / ").toStdString() << "] renglones ["
              << r.renglones.toStdString() << "] total " << r.total << " auditoria " << r.auditoria;
}

struct Caso {
    const char* nombre;
    QChar modo;            // how the saved order opens ('N': a new order instead)
    const char* campo;     // the cell typed
    const char* valor;
    bool otorga;           // the user holds the rights asked (else each is refused)
    QList<int> respuestas; // the windows expected, each closed with its code (a notice: 1)
    bool insiste = false;  // the value refused stays in its cell: each F10 tells it again
};

class Celdas : public test::Ventana {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(test::Exec("update movimientos_tipos set pide_provedor='N', tipo_de_operacion='M' "
                             "where codigo_movimiento='SAL'"),
                  "");
        // rights asked with their password, audited
        for (int f : {16, 410})
            ASSERT_EQ(test::Exec("update fun_funciones set con_clave='S', registra_auditoria='S' "
                                 "where id_funcion=" + QString::number(f)),
                      "");
    }

    // Granted: the rights ask no password (and are audited); refused: they
    // ask one that nobody gives.
    void Derechos(bool otorga)
    {
        ASSERT_EQ(test::Exec(QString("update fun_funciones set con_clave='") + (otorga ? "N" : "S") +
                             "' where id_funcion in (16, 410)"),
                  "");
        ASSERT_EQ(test::Exec("delete from fun_derechos where funcion in (16, 410)"), "");
        ASSERT_EQ(test::Exec("delete from auditoria"), "");
    }
    // A window's question or notice leaves no window active here: the
    // order window is the user's again before the next key.
    static void Reactiva(TfrmCapturaPedidos* f)
    {
        QApplication::setActiveWindow(f);
        QApplication::processEvents();
        if (!Foco())
            f->GridPedidos->setFocus();
    }
    // The save key to the focused widget (the grid when a closed window
    // left none).
    static void F10(TfrmCapturaPedidos* f)
    {
        Reactiva(f);
        QTest::keyClick(Foco() ? Foco() : f->GridPedidos, Qt::Key_F10);
    }

    // The order a case starts from: a receipt of A100 2 and N400 1 at 10.00
    // and 5.00 (the cost), a supply of A100 4 of a stock of 5 and N400 1
    // (the quantities), or a new order of PRV01 with A100 typed (the code).
    TfrmCapturaPedidos* Abre(const Caso& c)
    {
        pedidos->CostoAutorizado = false;
        if (c.modo == QLatin1Char('N')) {
            TfrmCapturaPedidos* f = AbreVentana('N');
            if (!f)
                return nullptr;
            Tecla(Qt::Key_Tab);
            Escribe("PRV01");
            HastaRejilla(f);
            Escribe("A100");
            Tecla(Qt::Key_Return);
            return f;
        }
        int id = 0;
        if (QString(c.campo) == "Precio") {
            id = PedidoGuardado({{"A100", 2, 10.00}, {"N400", 1, 5.00}});
        } else {
            Nuevo("SAL");
            pedidos->SucursalOrigen = "001";
            pedidos->SucursalDestino = "002";
            EXPECT_TRUE(Renglon("A100", 1, 10.00, 0));
            EXPECT_TRUE(Renglon("N400", 1, 5.00, 0));
            EXPECT_TRUE(Guarda());
            Cierra();
            id = pedidos->IdPedidoActual;
        }
        TfrmCapturaPedidos* f = AbrePedido(id, c.modo);
        if (f && !f->GridPedidos->hasFocus())
            HastaRejilla(f);
        return f;
    }

    Resultado Corre(const Caso& c, Salida salida)
    {
        Resultado r;
        Derechos(c.otorga);
        TfrmCapturaPedidos* f = Abre(c);
        EXPECT_TRUE(f);
        if (!f)
            return r;
        QTableView* g = f->GridPedidos;
        const int fila = c.modo == QLatin1Char('N') ? 1 : 0;
        IrA(f, fila, c.campo);
        ui::testing::Script script;
        for (int codigo : c.respuestas)
            script.Modal(codigo);
        // told again by both saves (the first one, where the cell was not
        // left or the click's check had no turn yet, is where it is told first)
        for (int i = 0; c.insiste && i < (salida == Salida::SinSalir || salida == Salida::Clic ? 1 : 2); ++i)
            for (int codigo : c.respuestas)
                script.Modal(codigo);
        Escribe(c.valor);
        EXPECT_NE(Foco(), g) << "the cell's editor holds the typing";
        switch (salida) {
        case Salida::Enter: Tecla(Qt::Key_Return); break;
        case Salida::Tab: Tecla(Qt::Key_Tab); break;
        case Salida::Clic:
        case Salida::ClicYEspera: {
            const QModelIndex otra = g->model()->index(fila == 0 ? 1 : 0, f->Columna("Descripcion"));
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(otra).center());
            if (salida == Salida::ClicYEspera)
                QTest::qWait(30);
            break;
        }
        case Salida::SinSalir: break;
        }
        // a save held by a refusal is asked again
        F10(f);
        F10(f);
        QTest::qWait(30);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        for (const ui::testing::Record& d : script.Records())
            r.dialogos << (d.kind == ui::testing::Kind::Modal ? d.className : QStringLiteral("aviso")) + ": " +
                              d.text.section('\n', 0, 0).trimmed();
        if (c.insiste)
            r.dialogos.removeDuplicates();
        const QString id = QString::number(pedidos->IdPedidoActual);
        r.renglones = Txt("select group_concat(concat_ws('|', codigo_articulo, cantidad_pedida, "
                          "cantidad_recibe_surte, precio, round(total_neto, 2), round(valor_iva, 2)) "
                          "order by codigo_articulo separator '; ') from pedidos_detalle where id_pedido=" +
                          id);
        r.total = Num("select total_pedido from pedidos_maestro where id_pedido=" + id);
        r.auditoria = int(Num("select count(*) from auditoria"));
        script.Clear();
        delete f;
        QApplication::processEvents();
        return r;
    }

    // Every way out gives what Enter gives; Enter's own outcome is returned.
    Resultado Compara(const Caso& c)
    {
        SCOPED_TRACE(std::string(c.nombre) + " " + c.valor);
        const Resultado enter = Corre(c, Salida::Enter);
        for (Salida s : {Salida::Tab, Salida::Clic, Salida::ClicYEspera, Salida::SinSalir}) {
            SCOPED_TRACE(Nombre(s));
            EXPECT_EQ(Corre(c, s), enter);
        }
        return enter;
    }
};

// A cost typed over a received line: granted by the user's own right 410
// it is stored with its audit row; refused, the line keeps its cost.
TEST_F(Celdas, ElCostoPideElDerecho410ComoSeaQueSeDejeLaCelda)
{
    const Resultado otorgado = Compara({"costo", 'R', "Precio", "12", true, {}});
    EXPECT_TRUE(otorgado.dialogos.isEmpty()) << otorgado;
    EXPECT_TRUE(otorgado.renglones.startsWith("A100|2|0|12|")) << otorgado;
    const Resultado negado = Compara({"costo", 'R', "Precio", "12", false, {0}});
    ASSERT_EQ(negado.dialogos.size(), 1) << negado;
    EXPECT_TRUE(negado.dialogos[0].startsWith("TFrmIdentificacion")) << negado;
    EXPECT_EQ(negado.auditoria, 0) << negado;
    EXPECT_TRUE(negado.renglones.startsWith("A100|2|0|10|")) << negado;
}

// A code typed on a new line is looked up (description, cost, taxes) and
// ordered once; an unknown one is refused and stays in its cell, so the
// save refuses it again and stores nothing (it was emptied, and the order
// stored without it).
TEST_F(Celdas, ElCodigoSeBuscaComoSeaQueSeDejeLaCelda)
{
    const Resultado conocido = Compara({"codigo", 'N', "Codigo", "N400", true, {}});
    EXPECT_TRUE(conocido.dialogos.isEmpty()) << conocido;
    EXPECT_EQ(conocido.renglones.count(';'), 1) << conocido;
    EXPECT_TRUE(conocido.renglones.contains("N400|1|0|")) << conocido;
    EXPECT_EQ(Txt("select descripcion_larga from articulos_maestro where cod_articulo='N400'"), "ARTICULO N400");
    const Resultado desconocido = Compara({"codigo", 'N', "Codigo", "ZZ99", true, {1}, true});
    ASSERT_EQ(desconocido.dialogos.size(), 1) << desconocido;
    EXPECT_TRUE(desconocido.dialogos[0].contains("ZZ99")) << desconocido;
    EXPECT_TRUE(desconocido.renglones.isEmpty()) << desconocido;
}

// The quantity of an outgoing order: within the stock its line's and the
// order's totals follow it; beyond the stock it is refused (when supplying,
// right 16 is asked and, refused, the line keeps what it had).
TEST_F(Celdas, LaCantidadSeRevisaComoSeaQueSeDejeLaCelda)
{
    const Resultado pedida = Compara({"cantidad pedida", 'E', "Cantidad", "3", true, {}});
    EXPECT_TRUE(pedida.dialogos.isEmpty()) << pedida;
    EXPECT_TRUE(pedida.renglones.startsWith("A100|-3|0|10|30.00|")) << pedida;
    EXPECT_DOUBLE_EQ(pedida.total, 35);
    const Resultado sinExistencia = Compara({"cantidad pedida", 'E', "Cantidad", "6", true, {1}});
    ASSERT_EQ(sinExistencia.dialogos.size(), 1) << sinExistencia;
    EXPECT_TRUE(sinExistencia.dialogos[0].startsWith(QString::fromUtf8("TFrmAviso: No hay existencia de artículo A100")))
        << sinExistencia;
    EXPECT_TRUE(sinExistencia.renglones.startsWith("A100|-1|0|10|10.00|")) << sinExistencia;
    const Resultado surtida = Compara({"cantidad surtida", 'R', "CantidadRecibeSurte", "3", true, {}});
    EXPECT_TRUE(surtida.dialogos.isEmpty()) << surtida;
    EXPECT_TRUE(surtida.renglones.startsWith("A100|-1|-3|10|30.00|")) << surtida;
    const Resultado negada = Compara({"cantidad surtida", 'R', "CantidadRecibeSurte", "6", false, {1, 0}});
    ASSERT_EQ(negada.dialogos.size(), 2) << negada;
    EXPECT_TRUE(negada.dialogos[1].startsWith("TFrmIdentificacion")) << negada;
    EXPECT_TRUE(negada.renglones.startsWith("A100|-1|0|")) << negada;
    EXPECT_EQ(negada.auditoria, 0) << negada;
}

// A header combo of a new order gives the same outcome however it is left
// before F10: by Enter, Tab, a click on the order number, or not left at
// all. An unknown operation or supplier is refused with its message and
// nothing is stored (the refused code stays in its box, so the save tells
// it again); a known one is taken and the order stored with it.
// Not left, F10 used to store the order without looking at what the combo
// held ("Proveedor ZZ99 no existente" never said; PRV01 never taken).
TEST_F(Celdas, UnComboDelEncabezadoSeRevisaComoSeaQueSeDeje)
{
    struct Caso {
        const char* combo;
        const char* valor;
        QStringList dialogos;   // Enter's
        QString guardado;       // operation|supplier of the order stored, empty: none
    };
    const Caso casos[] = {
        {"cmbOperacion", "ZZ99", {QString::fromUtf8("aviso: Operación ZZ99 no existente")}, ""},
        {"cmbProvedor", "ZZ99", {"aviso: Proveedor ZZ99 no existente"}, ""},
        {"cmbProvedor", "PRV01", {}, "080|PRV01"},
    };
    const auto corre = [this](const Caso& c, Salida salida) {
        Resultado r;
        const int antes = int(Num("select coalesce(max(id_pedido), 0) from pedidos_maestro"));
        TfrmCapturaPedidos* f = AbreVentana('N');
        EXPECT_TRUE(f);
        if (!f)
            return r;
        auto* combo = f->findChild<QComboBox*>(c.combo);
        for (int i = 0; i < 6 && Foco() != combo && Foco() != combo->lineEdit(); ++i)
            Tecla(Qt::Key_Tab);
        EXPECT_TRUE(Foco() == combo || Foco() == combo->lineEdit()) << c.combo;
        combo->lineEdit()->selectAll();
        ui::testing::Script script;
        // each notice closed: a refused code left is told, and again by F10
        for (int i = 0; i < (salida == Salida::SinSalir ? 1 : 2) * c.dialogos.size(); ++i)
            script.Modal(1);
        Escribe(c.valor);
        switch (salida) {
        case Salida::Enter: Tecla(Qt::Key_Return); break;
        case Salida::Tab: Tecla(Qt::Key_Tab); break;
        case Salida::Clic:
        case Salida::ClicYEspera:
            QTest::mouseClick(f->edtNumPedido, Qt::LeftButton);
            if (salida == Salida::ClicYEspera)
                QTest::qWait(30);
            break;
        case Salida::SinSalir: break;
        }
        Reactiva(f);
        QTest::keyClick(Foco() ? Foco() : static_cast<QWidget*>(combo), Qt::Key_F10);
        QTest::qWait(30);
        for (const ui::testing::Record& d : script.Records())
            r.dialogos << (d.kind == ui::testing::Kind::Modal && d.className != QLatin1String("TFrmAviso")
                               ? d.className
                               : QStringLiteral("aviso")) +
                              ": " + d.text.section('\n', 0, 0).trimmed();
        r.dialogos.removeDuplicates();
        r.renglones = Txt("select group_concat(concat_ws('|', trim(cod_movimiento), trim(cod_provedor))) "
                          "from pedidos_maestro where id_pedido > " +
                          QString::number(antes));
        script.Clear();
        delete f;
        QApplication::processEvents();
        return r;
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.combo) + " " + c.valor);
        const Resultado enter = corre(c, Salida::Enter);
        EXPECT_EQ(enter.dialogos, c.dialogos) << enter;
        EXPECT_EQ(enter.renglones, c.guardado) << enter;
        for (Salida s : {Salida::Tab, Salida::Clic, Salida::ClicYEspera, Salida::SinSalir}) {
            SCOPED_TRACE(Nombre(s));
            EXPECT_EQ(corre(c, s), enter);
        }
    }
}

} // namespace
