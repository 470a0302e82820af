// A box that stores into a column takes no more than the column holds, as
// the schema declares it (installer/schema/*.tbl): every box bound to a field
// of a registered catalogue form and every box a till dialog declares its
// column, whoever made it. A text cut by the server or by the window without
// a word is what this check keeps from happening.
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHash>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QValidator>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

#include "backoffice/base/CvnFormasCatalogo.h"
#include "backoffice/base/ObjCatalogo.h"
#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/shell/CvnCatalogos.h"
#include "installer/CvnEsquema.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/FaultInjection.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/DialogScript.h"
#include "programs/VentanasCaja.h"
#include "programs/VentanasProgramas.h"
#include "support/Carpetas.h"
#include "support/TestDatabase.h"

namespace {

// table -> column -> the characters a text column holds (0: no text)
using Anchos = QHash<QString, QHash<QString, int>>;

Anchos AnchosDelEsquema()
{
    TEsquema esquema;
    QString error;
    EXPECT_TRUE(LeeDirectorioEsquema(test::CarpetaFuentes() + "/installer/schema", esquema, error))
        << error.toStdString();
    static const QRegularExpression texto(QStringLiteral("^(?:n?var)?n?char\\((\\d+)\\)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    Anchos r;
    for (const TTablaEsquema& t : esquema.Tablas)
        for (const TColumnaEsquema& c : t.Columnas) {
            const QRegularExpressionMatch m = texto.match(c.Tipo.trimmed());
            r[t.Nombre.toLower()][c.Nombre.toLower()] = m.hasMatch() ? m.captured(1).toInt() : 0;
        }
    return r;
}

// What a box lets a user put into a column `ancho` wide, when more.
QString Excede(QWidget* w, int ancho)
{
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (!e->isReadOnly() && e->maxLength() > ancho)
            return QStringLiteral("toma %1").arg(e->maxLength());
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (c->isEditable() && c->lineEdit()->maxLength() > ancho)
            return QStringLiteral("toma %1 tecleados").arg(c->lineEdit()->maxLength());
        for (int i = 0; i < c->count(); ++i) {
            const QVariant dato = c->itemData(i);
            const QString valor = dato.isValid() ? dato.toString() : c->itemText(i);
            if (valor.size() > ancho)
                return "su entrada \"" + valor + "\"";
        }
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w); p && !p->isReadOnly()) {
        // typed past the column: the box keeps no more than it holds
        const QString antes = p->toPlainText();
        p->setPlainText(QString(ancho + 1, QLatin1Char('X')));
        const qsizetype queda = p->toPlainText().size();
        const QSignalBlocker sinEscribir(p);
        p->setPlainText(antes);
        if (queda > ancho)
            return QStringLiteral("toma %1").arg(queda);
    }
    return {};
}

QString Nombre(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Every box under `ventana` that stores into a column and takes more than it.
QStringList RevisaCajas(QWidget& ventana, const Anchos& anchos)
{
    QStringList fallas;
    auto revisa = [&](QWidget* w, const QString& tabla, const QString& columna, bool declarada) {
        const auto t = anchos.constFind(tabla.toLower());
        if (t == anchos.cend() || !t->contains(columna.toLower())) {
            // a bound field may be computed; a declared column must exist
            if (declarada)
                fallas << QStringLiteral("%1: %2 declara %3.%4, que no existe")
                              .arg(Nombre(&ventana), Nombre(w), tabla, columna);
            return;
        }
        const int ancho = t->value(columna.toLower());
        if (ancho <= 0)
            return;
        if (const QString exceso = Excede(w, ancho); !exceso.isEmpty())
            fallas << QStringLiteral("%1: %2 (%3.%4, %5) %6")
                          .arg(Nombre(&ventana), Nombre(w), tabla, columna)
                          .arg(ancho)
                          .arg(exceso);
    };
    for (const data::FieldBinding::Bound& b : data::FieldBinding::BoundIn(&ventana)) {
        const auto* q = dynamic_cast<const data::Query*>(b.dataSet);
        if (q && q->Active() && !q->UpdateTable().isEmpty())
            revisa(b.widget, q->UpdateTable(), b.field, false);
    }
    for (QWidget* w : ventana.findChildren<QWidget*>()) {
        const QString declarada = data::DeclaredColumn(w);
        if (!declarada.isEmpty())
            revisa(w, declarada.section(QLatin1Char('.'), 0, 0), declarada.section(QLatin1Char('.'), 1), true);
    }
    return fallas;
}

class CajasColumnas : public test::VentanasProgramas {};

// --- what a box takes and what its save stores --------------------------------------------

// A text of n characters the box's own validator lets through: capitals,
// else digits (the content of a box is its own check's; the length is this one's).
QString TextoPara(const QLineEdit& e, int n)
{
    for (const char* muestra : {"WXYZ", "7531"}) {
        QString t;
        for (int i = 0; i < n; ++i)
            t += QLatin1Char(muestra[i % 4]);
        int pos = 0;
        if (!e.validator() || e.validator()->validate(t, pos) != QValidator::Invalid)
            return t;
    }
    return {};
}

enum class Via { Teclea, Pega };

// The page that holds the box brought forward, as a user would go to it.
void Muestra(QWidget& caja)
{
    for (QWidget* hijo = &caja, *w = caja.parentWidget(); w; hijo = w, w = w->parentWidget())
        if (auto* paginas = qobject_cast<QStackedWidget*>(w))
            paginas->setCurrentWidget(hijo);
}

// The text into the box as a user gives it: typed key by key, or pasted
// over what the box holds.
void Pon(QLineEdit& e, const QString& texto, Via via)
{
    e.setFocus();
    e.selectAll();
    if (via == Via::Teclea) {
        QTest::keyClick(&e, Qt::Key_Delete);
        QTest::keyClicks(&e, texto);
    } else {
        QGuiApplication::clipboard()->setText(texto);
        QTest::keySequence(&e, QKeySequence::Paste);
    }
    QApplication::processEvents();
}

// Every dialog the seam recorded, as one text.
QString Dichos(const ui::testing::Script& script)
{
    return script.Texts().join(QStringLiteral(" | ")).simplified();
}

struct Recorrido {
    QStringList fallas;      // a text cut, or refused without a word
    QStringList fuera;       // what the sweep could not reach, with why
    QStringList angostas;    // boxes narrower than their column, that say so
    QStringList propios;     // saves that write a value of the form's own
    int casos = 0;           // texts given and saved
    int cajas = 0;
};

// One box of a catalogue form's record, given a text of its column's width
// and one more, typed and pasted, each saved: the box holds the text whole
// or refused aloud what it could not hold, and the save stores what the box
// holds whole, or nothing and says why.
void RevisaGuardado(TFrmCatalogo& forma, QLineEdit& caja, const QString& tabla, const QString& columna, int ancho,
                    Recorrido& r)
{
    const QString donde = QStringLiteral("%1: %2 (%3.%4, %5)").arg(forma.objectName(), Nombre(&caja), tabla, columna).arg(ancho);
    data::Query& datos = *forma.Datos();
    if (forma.CamposLlave.isEmpty()) {
        r.fuera << donde + ": su forma no declara llave para leer lo guardado";
        return;
    }
    if (forma.CamposLlave.contains(columna, Qt::CaseInsensitive)) {
        r.fuera << donde + QString::fromUtf8(": es llave del registro (sólo se teclea al dar de alta)");
        return;
    }
    ++r.cajas;
    for (const int largo : {ancho, ancho + 1})
        for (const Via via : {Via::Teclea, Via::Pega}) {
            const QString como = QStringLiteral("%1 %2 caracteres").arg(via == Via::Teclea ? "tecleado" : "pegado").arg(largo);
            datos.First();
            QStringList condicion;
            for (const QString& c : forma.CamposLlave)
                condicion << c + "=" + data::Quote(datos.FieldByName(c).AsString());
            const QString lee = "select " + columna + " from " + tabla + " where " + condicion.join(" and ");
            const QString antes = test::Valor(lee).toString();
            ui::testing::Script script;
            forma.sMnEditarClick();
            if (forma.Estado != QLatin1String("MODIFICA")) {
                r.fuera << donde + ": no se pudo modificar el registro (" + Dichos(script) + ")";
                forma.sMnCancelarClick();
                return;
            }
            Muestra(caja);
            if (!caja.isVisible() || !caja.isEnabled() || caja.isReadOnly()) {
                r.fuera << donde + ": no se edita al modificar el registro";
                forma.sMnCancelarClick();
                return;
            }
            const QString texto = TextoPara(caja, largo);
            if (texto.isEmpty()) {
                r.fuera << donde + ": su validador no toma letras ni cifras";
                forma.sMnCancelarClick();
                return;
            }
            ++r.casos;
            Pon(caja, texto, via);
            const QString tomado = caja.text();
            const QString alTomar = Dichos(script);
            script.Clear();
            // what the save writes, as the data layer sees it
            QStringList escrito;
            data::SetStatementFault([&escrito](data::Connection&, const QString& sql) {
                if (!sql.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive))
                    escrito << sql.simplified();
                return QString();
            });
            forma.sMnAceptarClick();
            data::SetStatementFault({});
            const QString alGuardar = Dichos(script);
            const QString guardado = test::Valor(lee).toString();
            if (forma.EstaEditando())
                forma.sMnCancelarClick();
            script.Clear();
            if (tomado != texto && alTomar.isEmpty())
                r.fallas << donde + ", " + como + QStringLiteral(": la caja corta a %1 sin decirlo").arg(tomado.size());
            else if (largo == ancho && tomado != texto && via == Via::Pega)
                r.angostas << donde + QStringLiteral(": la caja toma %1 y lo dice").arg(tomado.size());
            if (guardado.trimmed() == tomado.trimmed())
                continue;
            if (guardado == antes && !alGuardar.isEmpty())
                continue;
            if (!tomado.trimmed().startsWith(guardado.trimmed())) {
                // not a cut: the form writes a value of its own over the box
                r.propios << donde + ", " + como + ": guarda \"" + guardado.trimmed() + "\"";
                continue;
            }
            r.fallas << donde + ", " + como + QStringLiteral(": guarda %1 caracteres de %2%3 [%4]")
                                                  .arg(guardado.trimmed().size())
                                                  .arg(tomado.trimmed().size())
                                                  .arg(alGuardar.isEmpty() ? QStringLiteral(" sin decirlo")
                                                                           : " (" + alGuardar + ")")
                                                  .arg(escrito.join(QStringLiteral("; ")));
        }
}

// The editable text cells of the form's grids: named, not reached. A cell's
// commit has no width rule of its own yet; each grid's save writes them.
void NombraCeldas(QWidget& ventana, Recorrido& r)
{
    for (QTableView* vista : ventana.findChildren<QTableView*>()) {
        auto* modelo = qobject_cast<data::DataSetModel*>(vista->model());
        if (!modelo || !modelo->GetDataSet())
            continue;
        for (int col = 0; col < modelo->columnCount(); ++col) {
            const data::Field* f = modelo->GetDataSet()->FindField(modelo->Columns().value(col).field);
            if (!f || f->DataType() != data::FieldType::String || modelo->Columns().value(col).readOnly)
                continue;
            r.fuera << QStringLiteral("%1: %2, celda %3: la guarda su rejilla, sin revisión de ancho en la celda")
                           .arg(Nombre(&ventana), Nombre(vista), f->FieldName());
        }
    }
}

} // namespace

TEST_F(CajasColumnas, EveryBoxTakesNoMoreThanItsColumnHolds)
{
    const Anchos anchos = AnchosDelEsquema();
    ASSERT_EQ(anchos.value("clientes").value("nombre"), 60);
    ui::testing::Script script;
    QStringList fallas;
    int cajas = 0;

    TfrmMenuCatalogos menu;
    if (!DMPedidos)
        CreaDMPedidos();
    auto* area = menu.findChild<QMdiArea*>();
    ASSERT_TRUE(area);
    for (const QString& nombre : FormasCatalogoRegistradas()) {
        SCOPED_TRACE(nombre.toStdString());
        QWidget* forma = menu.AbreFormaCatalogo(nombre);
        ASSERT_TRUE(forma);
        cajas += int(data::FieldBinding::BoundIn(forma).size());
        fallas << RevisaCajas(*forma, anchos);
        test::CierraSubventanas(*area);
    }
    for (const auto& [nombre, crea] : test::VentanasCaja()) {
        SCOPED_TRACE(nombre);
        std::unique_ptr<QWidget> d(crea());
        ASSERT_TRUE(d);
        fallas << RevisaCajas(*d, anchos);
    }
    // the check reaches the boxes it is for
    EXPECT_GT(cajas, 100);
    EXPECT_TRUE(fallas.isEmpty()) << fallas.size() << " cajas:\n" << fallas.join('\n').toStdString();
}

// The check on boxes of a window it has never seen: a bound box whose limit
// was widened after its binding, a declared box, list and memo, and a
// declaration of a column the schema lacks; a box within its column passes.
TEST_F(CajasColumnas, TheCheckNamesBoxesNoOneListed)
{
    const Anchos anchos = AnchosDelEsquema();
    data::Query clientes(dm->Conexion0());
    clientes.SetSQL("select * from clientes");
    ASSERT_TRUE(clientes.Open());
    QWidget ventana;
    ventana.setObjectName("ventanaNueva");
    data::FieldBinding ligas(&clientes, &ventana);
    auto caja = [&](const char* nombre) {
        auto* e = new QLineEdit(&ventana);
        e->setObjectName(nombre);
        return e;
    };
    QLineEdit* ligada = caja("ligadaAncha");
    ASSERT_TRUE(ligas.Bind(ligada, "rfc"));
    EXPECT_EQ(ligada->maxLength(), 15);   // the binding limits it to its column
    ligada->setMaxLength(40);
    QLineEdit* ligadaBien = caja("ligadaBien");
    ASSERT_TRUE(ligas.Bind(ligadaBien, "nombre"));
    QLineEdit* declarada = caja("declaradaAncha");
    data::DeclareColumn(declarada, "clientes", "telefono");
    QLineEdit* declaradaBien = caja("declaradaBien");
    declaradaBien->setMaxLength(60);
    data::DeclareColumn(declaradaBien, "clientes", "nombre");
    auto* lista = new QComboBox(&ventana);
    lista->setObjectName("listaLarga");
    lista->addItems({"A", "ABCDEFGHIJ"});
    data::DeclareColumn(lista, "clientes", "status");
    auto* memo = new QPlainTextEdit(&ventana);
    memo->setObjectName("memoLibre");
    data::DeclareColumn(memo, "clientes", "codigo_postal_entrega");
    QLineEdit* inexistente = caja("sinColumna");
    inexistente->setMaxLength(5);
    data::DeclareColumn(inexistente, "clientes", "no_existe");

    const QStringList fallas = RevisaCajas(ventana, anchos);
    EXPECT_EQ(fallas, QStringList({"ventanaNueva: ligadaAncha (clientes.rfc, 15) toma 40",
                                   "ventanaNueva: declaradaAncha (clientes.telefono, 15) toma 32767",
                                   "ventanaNueva: listaLarga (clientes.status, 1) su entrada \"ABCDEFGHIJ\"",
                                   "ventanaNueva: memoLibre (clientes.codigo_postal_entrega, 5) toma 6",
                                   "ventanaNueva: sinColumna declara clientes.no_existe, que no existe"}));
}

// The oracle over everything the catalogue registry opens: each box bound to
// a text column of the form's record, given a text of the column's width and
// one more, typed and pasted, then saved. Nothing is cut without a word.
// What it could not reach (grid cells among it) is named with the reason.
TEST_F(CajasColumnas, EveryBoxStoresTheWholeTextOrNothingAndSaysWhy)
{
    const Anchos anchos = AnchosDelEsquema();
    Recorrido r;
    TfrmMenuCatalogos menu;
    menu.show();   // boxes as the user sees them: shown, focused, typed
    if (!DMPedidos)
        CreaDMPedidos();
    auto* area = menu.findChild<QMdiArea*>();
    ASSERT_TRUE(area);
    // a dialog no answer was queued for is one of the things said
    const auto anterior = ui::testing::SetFailureReporter([](const QString&) {});
    // every right granted without a password while the sweep runs: the
    // save is what is looked at, not who may make it
    QStringList copias;
    ASSERT_EQ(test::Exec("drop table if exists fun_funciones_sin_barrido"), "");
    ASSERT_EQ(test::Exec("create table fun_funciones_sin_barrido as select * from fun_funciones"), "");
    ASSERT_EQ(test::Exec("insert into fun_funciones (id_funcion, descripcion, con_clave, registra_auditoria) "
                         "select seq, 'BARRIDO', 'N', 'N' from seq_1_to_999 where seq not in "
                         "(select id_funcion from fun_funciones_sin_barrido)"),
              "");
    ASSERT_EQ(test::Exec("update fun_funciones set con_clave='N', registra_auditoria='N'"), "");
    for (const QString& nombre : FormasCatalogoRegistradas()) {
        SCOPED_TRACE(nombre.toStdString());
        ui::testing::Script abre;
        QWidget* w = menu.AbreFormaCatalogo(nombre);
        auto* forma = dynamic_cast<TFrmCatalogo*>(w);
        if (!forma) {
            r.fuera << nombre + ": no es una forma de catálogo";
            test::CierraSubventanas(*area);
            continue;
        }
        data::Query* datos = forma->Datos();
        // each table as it was, for the tests after this one
        if (datos && !datos->UpdateTable().isEmpty() && !copias.contains(datos->UpdateTable().toLower())) {
            const QString t = datos->UpdateTable().toLower();
            copias << t;
            test::Exec("drop table if exists " + t + "_sin_barrido");
            test::Exec("create table " + t + "_sin_barrido as select * from " + t);
        }
        if (datos && datos->Active() && !datos->UpdateTable().isEmpty() && datos->IsEmpty()) {
            // a record of the table's own defaults to change
            test::Exec("insert into " + datos->UpdateTable() + " () values ()");
            test::CierraSubventanas(*area);
            forma = dynamic_cast<TFrmCatalogo*>(menu.AbreFormaCatalogo(nombre));
            datos = forma ? forma->Datos() : nullptr;
        }
        if (!forma || !datos || !datos->Active() || datos->UpdateTable().isEmpty() || datos->IsEmpty()) {
            r.fuera << nombre + ": sin registros que modificar";
            test::CierraSubventanas(*area);
            continue;
        }
        for (const data::FieldBinding::Bound& b : data::FieldBinding::BoundIn(forma)) {
            auto* caja = qobject_cast<QLineEdit*>(b.widget);
            if (!caja) {
                if (auto* lista = qobject_cast<QComboBox*>(b.widget); lista && lista->isEditable())
                    caja = lista->lineEdit();
            }
            if (!caja)
                continue;
            if (b.dataSet != datos) {
                r.fuera << nombre + ": " + Nombre(b.widget) + " se liga a otro conjunto que el registro";
                continue;
            }
            const int ancho = anchos.value(datos->UpdateTable().toLower()).value(b.field.toLower());
            if (ancho <= 0)
                continue;
            RevisaGuardado(*forma, *caja, datos->UpdateTable(), b.field, ancho, r);
        }
        NombraCeldas(*forma, r);
        test::CierraSubventanas(*area);
    }
    // the till's windows: their boxes that declare a column are checked for
    // their limit above; their saves run inside a sale, not driven here
    for (const auto& [nombre, crea] : test::VentanasCaja()) {
        ui::testing::Script abre;
        std::unique_ptr<QWidget> d(crea());
        for (QWidget* w : d->findChildren<QWidget*>())
            if (!data::DeclaredColumn(w).isEmpty())
                r.fuera << QString::fromLatin1(nombre) + ": " + Nombre(w) + " (" + data::DeclaredColumn(w) +
                               QString::fromUtf8("): su guardado corre dentro de una venta, no en este barrido");
    }
    ui::testing::SetFailureReporter(anterior);
    test::Exec("delete from fun_funciones");
    test::Exec("insert into fun_funciones select * from fun_funciones_sin_barrido");
    test::Exec("drop table fun_funciones_sin_barrido");
    for (const QString& t : std::as_const(copias)) {
        test::Exec("delete from " + t);
        test::Exec("insert into " + t + " select * from " + t + "_sin_barrido");
        test::Exec("drop table " + t + "_sin_barrido");
    }
    std::cout << r.cajas << " cajas, " << r.casos << " casos guardados; no alcanzadas (" << r.fuera.size()
              << "):\n  " << r.fuera.join("\n  ").toStdString() << "\nmás angostas que su columna:\n  "
              << r.angostas.join("\n  ").toStdString() << "\nvalores propios de la forma:\n  "
              << r.propios.join("\n  ").toStdString() << std::endl;
    EXPECT_GT(r.cajas, 100);
    EXPECT_TRUE(r.fallas.isEmpty()) << r.fallas.size() << " fallas:\n" << r.fallas.join('\n').toStdString();
}
