// A box that stores into a column takes no more than the column holds, as
// the schema declares it (installer/schema/*.tbl): every box bound to a field
// of a registered catalogue form, every editable cell of its grids, and every
// box a till dialog declares its column, whoever made it. A text cut by the server or by the window without
// a word is what this check keeps from happening.
#include <QAbstractButton>
#include <QAbstractProxyModel>
#include <QAction>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHash>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QRegularExpression>
#include <QSet>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QValidator>
#include <gtest/gtest.h>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>

#include "backoffice/base/CvnFormasCatalogo.h"
#include "backoffice/base/ObjCatalogo.h"
#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/shell/CvnCatalogos.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/search/CvnRejillaDetalle.h"
#include "installer/CvnEsquema.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/FaultInjection.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/files/Encoding.h"
#include "platform/ui/DialogScript.h"
#include "pos/cut/CvnCorte.h"
#include "pos/invoices/CvnFormatoFactura.h"
#include "pos/invoices/CvnImprimeDocumento.h"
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

// table -> column -> the largest value an integer column holds
using Enteros = QHash<QString, QHash<QString, qint64>>;

Enteros EnterosDelEsquema()
{
    TEsquema esquema;
    QString error;
    EXPECT_TRUE(LeeDirectorioEsquema(test::CarpetaFuentes() + "/installer/schema", esquema, error))
        << error.toStdString();
    static const QRegularExpression entero(QStringLiteral("^(tiny|small|)int$"), QRegularExpression::CaseInsensitiveOption);
    Enteros r;
    for (const TTablaEsquema& t : esquema.Tablas)
        for (const TColumnaEsquema& c : t.Columnas) {
            const QRegularExpressionMatch m = entero.match(c.Tipo.trimmed());
            if (m.hasMatch())
                r[t.Nombre.toLower()][c.Nombre.toLower()] =
                    m.captured(1).isEmpty() ? 2147483647 : m.captured(1).compare("small", Qt::CaseInsensitive) == 0 ? 32767 : 255;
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
            return;   // a number's or a date's column: no length to pass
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

// Every right granted without a password while it lives, then the rights
// as they were.
struct DerechosSinClave {
    DerechosSinClave()
    {
        test::Exec("drop table if exists fun_funciones_sin_barrido");
        test::Exec("create table fun_funciones_sin_barrido as select * from fun_funciones");
        test::Exec("insert into fun_funciones (id_funcion, descripcion, con_clave, registra_auditoria) "
                   "select seq, 'BARRIDO', 'N', 'N' from seq_1_to_999 where seq not in "
                   "(select id_funcion from fun_funciones_sin_barrido)");
        test::Exec("update fun_funciones set con_clave='N', registra_auditoria='N'");
    }
    ~DerechosSinClave()
    {
        test::Exec("delete from fun_funciones");
        test::Exec("insert into fun_funciones select * from fun_funciones_sin_barrido");
        test::Exec("drop table fun_funciones_sin_barrido");
    }
};

// A table's rows put back as they were when it goes.
struct TablaComoEstaba {
    explicit TablaComoEstaba(QString t) : tabla(std::move(t))
    {
        test::Exec("drop table if exists " + tabla + "_como_estaba");
        test::Exec("create table " + tabla + "_como_estaba as select * from " + tabla);
    }
    ~TablaComoEstaba()
    {
        test::Exec("delete from " + tabla);
        test::Exec("insert into " + tabla + " select * from " + tabla + "_como_estaba");
        test::Exec("drop table " + tabla + "_como_estaba");
    }
    QString tabla;
};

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
    int casos = 0;           // texts given and saved
    int cajas = 0;
    int celdas = 0;
    QStringList enteras;        // cells whose text of the column's width was stored whole
    QStringList completadas;    // boxes saved with the window's other boxes filled
    int rejillasConsulta = 0;   // grids whose cells never open
    std::function<void(const QString&)> resguarda;   // a table kept as it was, for the tests after this one
};

QString TextoUnico(const QLineEdit& e, int n, int marca);

// A box a field of its form switches on, switched on as the user does: each
// check box of the form shown and unticked is ticked in turn, and left
// ticked when the box then takes typing.
void Habilita(QWidget& forma, QLineEdit& caja)
{
    for (QCheckBox* casilla : forma.findChildren<QCheckBox*>()) {
        if (!casilla->isVisible() || !casilla->isEnabled() || casilla->isChecked())
            continue;
        casilla->click();
        QApplication::processEvents();
        if (caja.isEnabled() && !caja.isReadOnly())
            return;
        casilla->click();
        QApplication::processEvents();
    }
}

// A box of the record's key takes typing only when a record is added: a
// new record (F7, "Nuevo") given a key of its column's width and one more,
// unique, typed and pasted, then saved. The table holds a row of the whole
// key, or no new row and the user was told; never a row of the key cut.
void RevisaAlta(TFrmCatalogo& forma, QLineEdit& caja, const QString& tabla, const QString& columna, int ancho,
                Recorrido& r)
{
    static int marca = 2000;
    const QString donde =
        QStringLiteral("%1: %2 (%3.%4, %5), al dar de alta").arg(forma.objectName(), Nombre(&caja), tabla, columna).arg(ancho);
    ++r.cajas;
    for (const int largo : {ancho, ancho + 1})
        for (const Via via : {Via::Teclea, Via::Pega}) {
            const QString como = QStringLiteral("%1 %2 caracteres").arg(via == Via::Teclea ? "tecleado" : "pegado").arg(largo);
            ui::testing::Script script;
            forma.sMnNuevoClick();
            if (forma.Estado != QLatin1String("ALTA")) {
                r.fuera << donde + ": no se pudo dar de alta (" + Dichos(script) + ")";
                if (forma.EstaEditando())
                    forma.sMnCancelarClick();
                return;
            }
            Muestra(caja);
            if (!caja.isVisible() || !caja.isEnabled() || caja.isReadOnly()) {
                r.fuera << donde + ": no se edita al dar de alta";
                forma.sMnCancelarClick();
                return;
            }
            const QString texto = TextoUnico(caja, largo, ++marca);
            if (texto.isEmpty()) {
                r.fuera << donde + ": su validador no toma letras ni cifras";
                forma.sMnCancelarClick();
                return;
            }
            const int antes = test::Valor("select count(*) from " + tabla).toInt();
            ++r.casos;
            Pon(caja, texto, via);
            const QString tomado = caja.text();
            // the record's other empty text boxes given a text of their own,
            // as a user fills what a new record asks for
            for (const data::FieldBinding::Bound& b : data::FieldBinding::BoundIn(&forma)) {
                auto* otra = qobject_cast<QLineEdit*>(b.widget);
                if (!otra || otra == &caja || b.dataSet != forma.Datos() || !otra->isVisible() || !otra->isEnabled() ||
                    otra->isReadOnly() || !otra->text().trimmed().isEmpty() ||
                    b.dataSet->FieldByName(b.field).DataType() != data::FieldType::String)
                    continue;
                Muestra(*otra);
                if (otra->isVisible())
                    Pon(*otra, TextoUnico(*otra, qMin(otra->maxLength(), 8), ++marca), Via::Teclea);
            }
            const QString alTomar = Dichos(script);
            script.Clear();
            QStringList escrito;
            data::SetStatementFault([&escrito](data::Connection&, const QString& sql) {
                if (!sql.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive))
                    escrito << sql.simplified();
                return QString();
            });
            forma.sMnAceptarClick();
            data::SetStatementFault({});
            const QString alGuardar = Dichos(script);
            if (forma.EstaEditando())
                forma.sMnCancelarClick();
            script.Clear();
            const int despues = test::Valor("select count(*) from " + tabla).toInt();
            const bool entero =
                test::Valor("select count(*) from " + tabla + " where " + columna + "=" + data::Quote(tomado)).toInt() > 0;
            const QString dicho = (alTomar + " " + alGuardar).trimmed();
            if (tomado != texto && alTomar.isEmpty())
                r.fallas << donde + ", " + como + QStringLiteral(": la caja corta a %1 sin decirlo").arg(tomado.size());
            else if (entero) {
                if (largo == ancho && via == Via::Teclea)
                    r.enteras << donde + ": guardado entero";
            } else if (despues > antes)
                r.fallas << donde + ", " + como + ": da de alta un renglón sin la llave entera" +
                                (dicho.isEmpty() ? QStringLiteral(" sin decirlo") : " (" + dicho + ")") + " [" +
                                escrito.join(QStringLiteral("; ")) + "]";
            else if (dicho.isEmpty())
                r.fallas << donde + ", " + como + ": no da de alta y no lo dice";
            else if (largo == ancho)
                // the key of the column's width refused for what it says (a
                // field the record needs besides it): the width is not what failed
                r.fuera << donde + ", " + como + QString::fromUtf8(": no se da de alta con sólo este texto (") + dicho + ")";
        }
}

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
        RevisaAlta(forma, caja, tabla, columna, ancho, r);
        return;
    }
    ++r.cajas;
    // the first record the form lets change (a record it keeps from this
    // user, the supervisor's, is passed over as the user would pass it)
    int registro = 1;
    {
        ui::testing::Script prueba;
        for (bool hay = datos.First(); hay && datos.RecNo() <= 50; hay = datos.Next()) {
            const int este = datos.RecNo();
            forma.sMnEditarClick();
            const bool puede = forma.Estado == QLatin1String("MODIFICA");
            if (forma.EstaEditando())
                forma.sMnCancelarClick();
            datos.SetRecNo(este);
            if (puede) {
                registro = este;
                break;
            }
        }
    }
    for (const int largo : {ancho, ancho + 1})
        for (const Via via : {Via::Teclea, Via::Pega}) {
            const QString como = QStringLiteral("%1 %2 caracteres").arg(via == Via::Teclea ? "tecleado" : "pegado").arg(largo);
            datos.SetRecNo(registro);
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
            if (!caja.isEnabled() || caja.isReadOnly())
                Habilita(forma, caja);
            if (!caja.isVisible() || !caja.isEnabled() || caja.isReadOnly()) {
                r.fuera << donde + ": no se edita al modificar el registro (ni al marcar una casilla de su forma)";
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
                r.fallas << donde + ", " + como + ": guarda \"" + guardado.trimmed() + "\", un valor propio, sin decirlo";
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

// The dataset model under a grid's model (through its proxies), and the
// cell of it.
data::DataSetModel* ModeloDe(const QAbstractItemView& vista, QModelIndex* celda = nullptr)
{
    const QAbstractItemModel* m = vista.model();
    QModelIndex i = celda ? *celda : QModelIndex();
    while (auto* proxy = qobject_cast<const QAbstractProxyModel*>(m)) {
        i = proxy->mapToSource(i);
        m = proxy->sourceModel();
    }
    if (celda)
        *celda = i;
    auto* modelo = qobject_cast<data::DataSetModel*>(const_cast<QAbstractItemModel*>(m));
    return modelo && modelo->GetDataSet() ? modelo : nullptr;
}

// A grid column's cell editor, given a text of its column's width and one
// more, typed and pasted, then the row saved as the grid and its window
// save it: the cell keeps the text or refuses it naming its column, and the
// table holds what the cell held, or nothing new and a message naming it.
// A grid with no row stored in any record is given a new row, as Ins does.
void RevisaCelda(TFrmCatalogo& forma, QTableView& vista, int col, const QString& tabla, const QString& columna,
                 int ancho, Recorrido& r)
{
    const QString titulo = vista.model()->headerData(col, Qt::Horizontal).toString().trimmed();
    const QString donde = QStringLiteral("%1: %2, celda \"%3\" (%4.%5, %6)")
                              .arg(forma.objectName(), Nombre(&vista), titulo, tabla, columna)
                              .arg(ancho);
    data::DataSetModel* modelo = ModeloDe(vista);
    auto* datos = dynamic_cast<data::Query*>(modelo->GetDataSet());
    const QStringList llaves = datos->KeyFields();
    auto* rejilla = qobject_cast<TRejillaDetalle*>(&vista);
    // the first record whose grid holds stored rows
    int registro = 1;
    {
        ui::testing::Script script;
        for (bool hay = forma.Datos()->First(); hay && datos->IsEmpty() && registro < 500; hay = forma.Datos()->Next())
            registro = forma.Datos()->RecNo();
        if (datos->IsEmpty())
            registro = 1;
    }
    forma.Datos()->SetRecNo(registro);
    const bool nuevo = datos->IsEmpty();
    if (nuevo && !rejilla) {
        r.fuera << donde + QString::fromUtf8(": su rejilla no tiene renglones en ningún registro");
        return;
    }
    ++r.celdas;
    for (const int largo : {ancho, ancho + 1})
        for (const Via via : {Via::Teclea, Via::Pega}) {
            const QString como = QStringLiteral("%1 %2 caracteres").arg(via == Via::Teclea ? "tecleado" : "pegado").arg(largo);
            ui::testing::Script script;
            forma.Datos()->SetRecNo(registro);
            if (!forma.EstaEditando())
                forma.sMnEditarClick();
            if (!forma.EstaEditando()) {
                r.fuera << donde + ": no se pudo modificar el registro (" + Dichos(script) + ")";
                return;
            }
            Muestra(vista);
            vista.setFocus();
            if (nuevo) {
                rejilla->Cancela();
                rejilla->Agrega();
            }
            const int fila = nuevo ? qMax(0, datos->CurrentRow()) : 0;
            const QModelIndex celda = vista.model()->index(fila, col);
            if (!vista.isVisible() || !vista.isEnabled() || vista.editTriggers() == QAbstractItemView::NoEditTriggers ||
                !(celda.flags() & Qt::ItemIsEditable)) {
                r.fuera << donde + ": no se edita al modificar el registro";
                forma.sMnCancelarClick();
                return;
            }
            vista.setCurrentIndex(celda);
            if (!nuevo)
                datos->SetRecNo(fila + 1);
            // the row as stored, found by its key
            QStringList valoresLlave;
            for (const QString& k : llaves)
                valoresLlave << datos->FieldByName(k).AsString();
            auto condicion = [&](const QString& nueva) {
                QStringList c;
                for (int i = 0; i < llaves.size(); ++i)
                    c << llaves[i] + "=" +
                             data::Quote(llaves[i].compare(columna, Qt::CaseInsensitive) == 0 && !nueva.isNull()
                                             ? nueva
                                             : valoresLlave[i]);
                return c.join(" and ");
            };
            // a new row: the rows of its other key columns (its master's), counted
            auto otras = [&] {
                QStringList c{QStringLiteral("1=1")};
                for (int i = 0; i < llaves.size(); ++i)
                    if (llaves[i].compare(columna, Qt::CaseInsensitive) != 0)
                        c << llaves[i] + "=" + data::Quote(valoresLlave[i]);
                return c.join(" and ");
            };
            const QString lee = "select " + columna + " from " + tabla + " where ";
            const QVariant antes = nuevo ? test::Valor("select count(*) from " + tabla + " where " + otras())
                                         : test::Valor(lee + condicion({}));
            vista.edit(celda);
            QApplication::processEvents();
            QWidget* editor = vista.indexWidget(celda);
            QLineEdit* caja = qobject_cast<QLineEdit*>(editor);
            if (auto* lista = qobject_cast<QComboBox*>(editor); lista && lista->isEditable())
                caja = lista->lineEdit();
            if (!caja) {
                r.fuera << donde + ": su editor no es una caja de texto";
                forma.sMnCancelarClick();
                return;
            }
            if (auto* lista = qobject_cast<QComboBox*>(editor))
                for (int i = 0; i < lista->count(); ++i)
                    if (lista->itemText(i).size() > ancho) {
                        r.fuera << donde + QString::fromUtf8(": lista cuyas entradas (\"") + lista->itemText(i) +
                                       QString::fromUtf8("\") valen por un código que escribe su rejilla");
                        forma.sMnCancelarClick();
                        return;
                    }
            const QString texto = TextoPara(*caja, largo);
            if (texto.isEmpty()) {
                r.fuera << donde + ": su validador no toma letras ni cifras";
                forma.sMnCancelarClick();
                return;
            }
            ++r.casos;
            Pon(*caja, texto, via);
            const QString tomado = caja->text();
            const QString alTomar = Dichos(script);
            script.Clear();
            // the cell left as a user leaves it, then its row and the record saved
            QStringList escrito;
            data::SetStatementFault([&escrito](data::Connection&, const QString& sql) {
                if (!sql.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive))
                    escrito << sql.simplified();
                return QString();
            });
            if (QWidget* abierto = vista.indexWidget(celda))
                QTest::keyClick(abierto, Qt::Key_Return);
            QApplication::processEvents();
            if (rejilla)
                rejilla->Guarda();
            if (forma.EstaEditando())
                forma.sMnAceptarClick();
            QApplication::processEvents();
            data::SetStatementFault({});
            const QString alGuardar = Dichos(script);
            QVariant guardado = test::Valor(lee + condicion(tomado.trimmed()));
            const QVariant quedo = nuevo ? test::Valor("select count(*) from " + tabla + " where " + otras())
                                         : test::Valor(lee + condicion({}));
            if (nuevo && !guardado.isValid() && quedo != antes)
                guardado = test::Valor("select max(" + columna + ") from " + tabla + " where " + otras());
            if (forma.EstaEditando())
                forma.sMnCancelarClick();
            if (rejilla)
                rejilla->Cancela();
            script.Clear();
            auto nombra = [&](const QString& dicho) { return !titulo.isEmpty() && dicho.contains(titulo, Qt::CaseInsensitive); };
            if (tomado != texto && !nombra(alTomar)) {
                r.fallas << donde + ", " + como +
                                QStringLiteral(": la celda toma %1 sin nombrar su columna [%2]").arg(tomado.size()).arg(alTomar);
                continue;
            }
            if (guardado.toString().trimmed().compare(tomado.trimmed(), Qt::CaseInsensitive) == 0) {
                if (largo == ancho && via == Via::Teclea)
                    r.enteras << donde;
                continue;
            }
            if (quedo == antes) {
                // nothing stored: the cell refused the longer text naming its
                // column, or the save said so
                if (tomado != texto)
                    continue;
                if (largo == ancho) {
                    // the text of the column's width refused for what it says, or
                    // a row of this cell alone dropped: the width is not what failed
                    r.fuera << donde + ", " + como + QString::fromUtf8(": su renglón no se guarda con este texto (") +
                                   (alGuardar.isEmpty() ? QString::fromUtf8("se descarta sin más datos") : alGuardar) + ")";
                    continue;
                }
                if (nombra(alGuardar))
                    continue;
                r.fallas << donde + ", " + como +
                                QStringLiteral(": la celda toma los %1 y no se guarda%2").arg(largo).arg(
                                    alGuardar.isEmpty() ? QStringLiteral(" sin decirlo") : " (" + alGuardar + ")");
                continue;
            }
            if (guardado.isValid() && !tomado.trimmed().startsWith(guardado.toString().trimmed(), Qt::CaseInsensitive)) {
                // not a cut: the grid writes a value of its own
                r.fallas << donde + ", " + como + ": guarda \"" + guardado.toString().trimmed() +
                                "\", un valor propio, sin decirlo";
                continue;
            }
            r.fallas << donde + ", " + como + QStringLiteral(": guarda \"%1\" de \"%2\"%3 [%4]")
                                                  .arg(guardado.isValid() ? guardado.toString() : quedo.toString(), tomado)
                                                  .arg(alGuardar.isEmpty() ? QStringLiteral(" sin decirlo")
                                                                           : " (" + alGuardar + ")")
                                                  .arg(escrito.join(QStringLiteral("; ")));
        }
}

// A registered window that is no catalogue form saves with keys of its own
// (an order's, a count's): its bound boxes are checked for their limit by
// the first test; here each editable text cell of its grids is opened as it
// stands and its editor's limit read against the column, and what is not
// saved here is named with why.
void RevisaVentana(QWidget& ventana, const QString& nombre, const Anchos& anchos, Recorrido& r)
{
    int conColumna = 0, sinColumna = 0;
    QSet<const QWidget*> ligadas;
    for (const data::FieldBinding::Bound& b : data::FieldBinding::BoundIn(&ventana))
        ligadas << b.widget;
    for (QLineEdit* e : ventana.findChildren<QLineEdit*>()) {
        // a box of its own: not a list's, a number's or a date's line
        if (e->isReadOnly() || qobject_cast<QAbstractSpinBox*>(e->parentWidget()) ||
            qobject_cast<QComboBox*>(e->parentWidget()) || qobject_cast<QAbstractItemView*>(e->parentWidget()))
            continue;
        if (ligadas.contains(e) || !data::DeclaredColumn(e).isEmpty())
            ++conColumna;
        else
            ++sinColumna;
    }
    r.fuera << nombre + QString::fromUtf8(": no es una forma de catálogo; guarda con sus propias teclas y su SQL "
                                          "(%1 cajas con columna, revisadas en su límite; %2 cajas de texto que no "
                                          "declaran columna)")
                            .arg(conColumna)
                            .arg(sinColumna);
    for (QTableView* vista : ventana.findChildren<QTableView*>()) {
        data::DataSetModel* modelo = ModeloDe(*vista);
        if (!modelo)
            continue;   // a list the window fills itself: no column under it
        if (vista->editTriggers() == QAbstractItemView::NoEditTriggers || modelo->ReadOnly() || vista->model() != modelo) {
            ++r.rejillasConsulta;
            continue;
        }
        auto* datos = dynamic_cast<data::Query*>(modelo->GetDataSet());
        const QString tabla = datos ? datos->UpdateTable().section(QLatin1Char('.'), -1).toLower() : QString();
        for (int col = 0; col < modelo->columnCount(); ++col) {
            const int campo = modelo->FieldIndex(col);
            const data::Field* f = campo >= 0 ? &modelo->GetDataSet()->Fields(campo) : nullptr;
            // a number, a date, a figure the grid works out, a cell no one
            // types into: no text of a column to pass its width
            if (!f || f->DataType() != data::FieldType::String || f->IsCalculated() || modelo->Columns().value(col).readOnly ||
                vista->isColumnHidden(col))
                continue;
            const QString celda = QStringLiteral("%1: %2, celda \"%3\" (%4)")
                                      .arg(nombre, Nombre(vista), modelo->headerData(col, Qt::Horizontal).toString(),
                                           f->FieldName());
            const int ancho = tabla.isEmpty() ? -1 : anchos.value(tabla).value(f->FieldName().toLower(), -1);
            if (ancho < 0) {
                r.fuera << celda + QString::fromUtf8(": su conjunto no es de una tabla; lo escribe su ventana");
                continue;
            }
            if (modelo->rowCount() == 0) {
                r.fuera << celda + QString::fromUtf8(": sin renglones al abrir la ventana");
                continue;
            }
            const QModelIndex i = modelo->index(0, col);
            if (!(i.flags() & Qt::ItemIsEditable))
                continue;   // the grid does not open this cell for typing
            ui::testing::Script script;
            vista->setCurrentIndex(i);
            vista->edit(i);
            auto* caja = qobject_cast<QLineEdit*>(vista->indexWidget(i));
            if (caja && ancho > 0 && caja->maxLength() > ancho)
                r.fallas << celda + QStringLiteral(": toma %1 en una columna de %2").arg(caja->maxLength()).arg(ancho);
            if (caja)
                QTest::keyClick(caja, Qt::Key_Escape);
            ++r.celdas;
            r.fuera << celda + QString::fromUtf8(": su límite revisado; su guardado es de la ventana, no de este barrido");
        }
    }
}

// The till's customer dialog saves on its own (F10 writes the customer
// whatever the sale does): each box that declares its column, found by
// walking it, is given a text of its width and one more, typed and pasted,
// over a stored customer, then saved; the customer's row holds what the box
// held, or nothing new and a message.
void RevisaAltaCliente(const Anchos& anchos, Recorrido& r)
{
    r.resguarda(QStringLiteral("clientes"));
    if (test::Valor("select count(*) from clientes where numero_cliente > 0").toInt() == 0)
        test::Exec("insert into clientes (numero_cliente, sucursal, nombre) values (1, " + data::Quote(gSucursal) +
                   ", 'CLIENTE DE PRUEBA')");
    const QVariant numero = test::Valor("select min(numero_cliente) from clientes where numero_cliente > 0");
    const QString sucursal =
        test::Valor("select min(sucursal) from clientes where numero_cliente=" + numero.toString()).toString();
    if (!numero.isValid() || numero.toInt() < 1) {
        r.fuera << QString::fromUtf8("TFrmPideAltasCliente: sin cliente que modificar");
        return;
    }
    const QString anterior = gSucursalClientes;
    gSucursalClientes = sucursal;   // the customers' branch of this till
    const QString donde = " where numero_cliente=" + numero.toString() + " and sucursal=" + data::Quote(sucursal);
    QStringList cajas;
    {
        TFrmPideAltasCliente d;
        for (QWidget* w : d.findChildren<QLineEdit*>())
            if (!data::DeclaredColumn(w).isEmpty())
                cajas << w->objectName();
    }
    for (const QString& nombre : std::as_const(cajas)) {
        QString tabla, columna;
        for (const int largo : {0, 1})
            for (const Via via : {Via::Teclea, Via::Pega}) {
                ui::testing::Script script;
                TFrmPideAltasCliente d;
                d.ClaveEditable = true;
                d.DatosEditables = true;
                d.PermiteBuscar = false;
                d.CorreoOpcional = true;
                d.edtNumero->setText(numero.toString());
                d.FormShow();
                d.show();
                auto* caja = d.findChild<QLineEdit*>(nombre);
                const QString declarada = data::DeclaredColumn(caja);
                tabla = declarada.section(QLatin1Char('.'), 0, 0);
                columna = declarada.section(QLatin1Char('.'), 1);
                const int ancho = anchos.value(tabla.toLower()).value(columna.toLower());
                const QString que = QStringLiteral("TFrmPideAltasCliente: %1 (%2, %3)").arg(nombre, declarada).arg(ancho);
                if (tabla.compare("clientes", Qt::CaseInsensitive) != 0 || ancho <= 0) {
                    if (largo == 0 && via == Via::Teclea)
                        r.fuera << que + QString::fromUtf8(": no es un texto del cliente");
                    continue;
                }
                if (!caja->isEnabled() || caja->isReadOnly() || !caja->isVisible()) {
                    if (largo == 0 && via == Via::Teclea)
                        r.fuera << que + QString::fromUtf8(": no se edita sobre un cliente guardado");
                    continue;
                }
                const QString texto = TextoPara(*caja, ancho + largo);
                const QString como = QStringLiteral("%1 %2 caracteres").arg(via == Via::Teclea ? "tecleado" : "pegado").arg(ancho + largo);
                if (largo == 0 && via == Via::Teclea)
                    ++r.cajas;
                ++r.casos;
                const QString antes = test::Valor("select " + columna + " from clientes" + donde).toString();
                Pon(*caja, texto, via);
                const QString tomado = caja->text();
                const QString alTomar = Dichos(script);
                script.Clear();
                d.accept();
                const QString alGuardar = Dichos(script);
                const QString guardado = test::Valor("select " + columna + " from clientes" + donde).toString();
                if (tomado != texto && alTomar.isEmpty())
                    r.fallas << que + ", " + como + QStringLiteral(": la caja corta a %1 sin decirlo").arg(tomado.size());
                else if (guardado.trimmed() == tomado.trimmed())
                    continue;
                else if (guardado == antes && !alGuardar.isEmpty()) {
                    if (largo == 0)
                        r.fuera << que + ", " + como + QString::fromUtf8(": no se guarda con este texto (") + alGuardar + ")";
                }
                else
                    r.fallas << que + ", " + como + ": guarda \"" + guardado + "\" de \"" + tomado + "\"" +
                                    (alGuardar.isEmpty() ? QStringLiteral(" sin decirlo") : " (" + alGuardar + ")");
            }
    }
    gSucursalClientes = anterior;
}

// What the seam showed besides the document's own windows: the messages,
// questions and prompts.
QString Avisos(const ui::testing::Script& script)
{
    QStringList r;
    for (const auto kind : {ui::testing::Kind::Message, ui::testing::Kind::Ask, ui::testing::Kind::Input})
        for (const auto& m : script.Records(kind))
            r << m.text;
    // a notice shown as a window of its own: the document's windows are
    // the ones answered
    for (const auto& m : script.Records(ui::testing::Kind::Modal))
        if (!m.answered)
            r << m.text;
    return r.join(QStringLiteral(" | ")).simplified();
}

// How a till window whose boxes are saved inside a document is driven to
// that save: the document made as the till makes it, the window opened on
// it, `teclea` given the window to type into, then the save as the user
// gives it. What it said is left in the dialog seam.
using Documento = std::function<void(ui::testing::Script& script, const std::function<void(QWidget&)>& teclea)>;

// A quotation of two units of 1001 whose first unit goes to a recipient:
// the deliveries' window saves with F10 (its button).
void EntregasDeCotizacion(ui::testing::Script&, const std::function<void(QWidget&)>& teclea)
{
    const int numero = 90001;
    for (const char* t : {"cotiza_maestro", "cotiza_detalle", "cotiza_entrega_detalle"})
        test::Exec(QStringLiteral("delete from %1 where num_cotiza=%2").arg(t).arg(numero));
    test::Exec("delete from cotiza_entrega_maestro where num_cotiza=" + QString::number(numero));
    test::Exec("delete from cotiza_entrega_destinatarios where cod_destinatario=95");
    test::InsertaFila("cotiza_entrega_destinatarios", {{"cod_destinatario", 95}, {"nombre", "DESTINO BARRIDO"}});
    test::InsertaFila("cotiza_maestro", {{"num_cotiza", numero}, {"cod_movimiento", "COT"}, {"suc_cliente", "001"},
                                         {"estatus_entregas", "N"}});
    test::InsertaFila("cotiza_detalle", {{"num_cotiza", numero}, {"id_cotiza", 1}, {"cantidad", 2},
                                         {"cod_articulo", "1001"}, {"precio", 10}, {"total", 20}});
    TfrmCapturaEntregas ventana(numero);
    ventana.show();
    ventana.FijaDestinatario(0, QStringLiteral("95"));
    teclea(ventana);
    ventana.btnGuardar->click();
    QApplication::processEvents();
}

// An invoice of the day's tickets posted by F3 of its data dialog, as the
// till posts it: operation 010 made one, its cashier's cut open, the printer
// out of the way. `nota`: the operation returns an invoice (its memo carries
// the program's line, which the typed text goes before).
void FacturaDeTickets(ui::testing::Script& script, const std::function<void(QWidget&)>& teclea, bool nota,
                      bool correo = false)
{
    test::Exec(QStringLiteral("update movimientos_tipos set serie_facturacion='FB', tipo_de_operacion='F', "
                              "tipo_movim='%1', formato_impresion='' where codigo_movimiento='010'")
                   .arg(nota ? "E" : "S"));
    if (test::Valor("select count(*) from folios where id_folio='FB'").toInt() == 0)
        test::InsertaFila("folios", {{"id_folio", "FB"}, {"id_caja", 0}, {"folio", 500}, {"descripcion", "FB"},
                                     {"folio_limite", 0}});
    // each invoice from the same series as it was: a folio typed before is
    // not a folio used
    test::Exec("update folios set folio=500 where id_folio='FB'");
    test::Exec("delete from movimientos_maestro where serie_factura='FB'");
    test::Exec("delete from movimientos_facturas where serie_documento='FB'");
    if (!BuscaTipoMovimiento("010")) {
        ADD_FAILURE() << "la operación 010 no se lee después de escribirla";
        return;
    }
    QDateTime ahora = QDateTime::currentDateTime();
    ahora.setTime(QTime(ahora.time().hour(), ahora.time().minute(), ahora.time().second()));
    test::Exec("delete from cortes_resumen");
    QString mensaje;
    RegistraCorteResumen(1, "03", "CAJERO TRES", ahora, "VP", 'A', gCaja, 1, 0, mensaje);
    gFolioCorte = 1;
    gFechaHoraCorte = ahora;
    InicializaEstadoVenta();
    // the ticket it invoices: its row takes the invoice's observations
    test::Exec("delete from movimientos_maestro where id_movimiento=90001");
    test::InsertaFila("movimientos_maestro", {{"id_movimiento", 90001}, {"sucursal", gSucursal}, {"tipo_opera", "V"},
                                              {"cod_movimiento", "010"}});
    data::DataSet& g = *DMVenta->DataGridVenta;
    const auto validacion = g.BeforePost;
    g.BeforePost = nullptr;
    g.EmptyDataSet();
    if (g.Append()) {
        g.FieldByName(QStringLiteral("Codigo")).SetAsString(QStringLiteral("1001"));
        g.FieldByName(QStringLiteral("Cantidad")).SetAsFloat(1);
        g.FieldByName(QStringLiteral("Id_movim_recuperado")).SetAsInteger(90001);
        g.Post();
    }
    g.BeforePost = validacion;
    data::DataSet& v = *DMVenta->DataVenta;
    if (v.Edit()) {
        v.FieldByName(QStringLiteral("Cajero")).SetAsString(QStringLiteral("03"));
        v.FieldByName(QStringLiteral("ObservacionesFactura")).SetAsString({});
        v.Post();
    }
    gImprimirTicketFactura = "F";
    gEsFormatoCFDI = gEsFormatoCFD = gEsFormatoCFCBB = false;
    gOperacionReimpresion = false;
    if (correo) {
        // an electronic invoice to a customer of its own, the branch mailing
        // its documents: the e-mail box is the customer's address
        test::Exec("update sucursales set cfd_servidor_correo='smtp.local', cfd_puerto_correo=25, "
                   "cfd_remitente_correo='facturas@tienda.mx' where id_sucursal=" + data::Quote(gSucursal));
        test::Exec("update generales set rfc='AAA010101AAA', direccion_fiscal='CALLE 1', ciudad_fiscal='MERIDA', "
                   "cod_postal_fiscal='97000'");
        DMComun->CargaGenerales();
        QString aviso;
        DMComun->ValidaSucursal(gSucursal, aviso);
        test::Exec("delete from clientes where numero_cliente=95");
        test::InsertaFila("clientes", {{"numero_cliente", 95}, {"sucursal", gSucursalClientes}, {"nombre", "CLIENTE CORREO"},
                                       {"rfc", "PEPJ800101AAA"}, {"email", "antes@correo.mx"}});
        DMComun->LocalizaCliente(95, gSucursalClientes);
        if (v.Edit()) {
            v.FieldByName(QStringLiteral("NumeroCliente")).SetAsInteger(95);
            v.FieldByName(QStringLiteral("SucursalCliente")).SetAsString(gSucursalClientes);
            v.Post();
        }
        gEsFormatoCFCBB = true;
    }
    // cells for more than the column holds: the column is the memo's room
    QStringList formato{QStringLiteral("11,1,D,@.Codigo_articulo,10"), QStringLiteral("30,0,D")};
    for (int i = 0; i < 6; ++i)
        formato << QStringLiteral("%1,1,O,@.Observaciones_factura,50").arg(34 + i);
    formato << QStringLiteral("42,0,F");
    QTemporaryDir carpeta;
    gFormatoImpresion = carpeta.path() + "/barrido.fdi";
    files::WriteText(gFormatoImpresion, formato.join(QStringLiteral("\r\n")) + "\r\n");
    gFolioFacturaRecuperada = nota ? 1234 : 0;
    gSerieFacturaRecuperada = nota ? QStringLiteral("FB") : QString();
    ServiciosImprimeDocumento.ImprimeDocumento = [](const QString&, int&, int&, bool, bool, bool, const QDateTime&,
                                                    int&, QString&) { return true; };
    script.Modal([&teclea](QDialog& d) {
        teclea(d);
        static_cast<TfrmDatosFactura&>(d).BtnImprimir->click();
        return d.result();
    });
    PideDatosFactura(true);
    g.EmptyDataSet();
    gEsFormatoCFCBB = false;
    if (correo && v.Edit()) {
        v.FieldByName(QStringLiteral("NumeroCliente")).SetAsInteger(0);
        v.Post();
    }
    ServiciosImprimeDocumento = {};
    gFolioFacturaRecuperada = 0;
    gSerieFacturaRecuperada.clear();
    gFolioCorte = 0;
    gFechaHoraCorte = QDateTime();
    gFormatoImpresion.clear();
    gLongitudObservaciones = gAnchoObservaciones = 0;
}

// The documents the till windows' declared boxes are saved in, by window.
// A window that declares a column and is in none of them is named.
std::vector<std::pair<QString, Documento>> DocumentosCaja()
{
    return {
        {QStringLiteral("TfrmCapturaEntregas"), EntregasDeCotizacion},
        {QStringLiteral("TfrmDatosFactura"), [](auto& script, const auto& teclea) { FacturaDeTickets(script, teclea, false); }},
        {QStringLiteral("TfrmDatosFactura"), [](auto& script, const auto& teclea) { FacturaDeTickets(script, teclea, true); }},
    };
}

// A memo's text given as a user gives it: typed at the start of what it
// holds (a line the program put there stays after it), or pasted there.
void PonMemo(QPlainTextEdit& m, const QString& texto, Via via)
{
    m.setFocus();
    QTextCursor inicio = m.textCursor();
    inicio.movePosition(QTextCursor::Start);
    m.setTextCursor(inicio);
    if (via == Via::Teclea) {
        QTest::keyClicks(&m, texto);
    } else {
        QGuiApplication::clipboard()->setText(texto);
        QTest::keySequence(&m, QKeySequence::Paste);
    }
    QApplication::processEvents();
}

// Each box a till window declares its column, given a text of the room the
// column leaves it (its width, less what the program keeps in the box) and
// one more, typed and pasted, in the document the window is saved in, then
// saved as the user saves it: the table holds a row whose column is the
// whole text the box showed, or nothing new and the user was told. Rows are
// found by their text, not by a key: whatever statement wrote them.
void RevisaDocumentos(const Anchos& anchos, Recorrido& r)
{
    const auto documentos = DocumentosCaja();
    // what the documents' making changes, as it was for the tests after this one
    for (const char* t : {"movimientos_tipos", "folios", "cortes_resumen", "cotiza_maestro", "cotiza_detalle",
                          "cotiza_entrega_maestro", "cotiza_entrega_detalle", "cotiza_entrega_destinatarios",
                          "movimientos_maestro", "movimientos_facturas"})
        r.resguarda(QString::fromLatin1(t));
    for (const auto& [nombre, crea] : test::VentanasCaja()) {
        ui::testing::Script abre;
        std::unique_ptr<QWidget> d(crea());
        if (qobject_cast<TFrmPideAltasCliente*>(d.get()))
            continue;   // saved on its own, above
        QStringList cajas;
        for (QWidget* w : d->findChildren<QWidget*>())
            if (!data::DeclaredColumn(w).isEmpty())
                cajas << w->objectName();
        if (cajas.isEmpty())
            continue;   // it declares no column: its boxes are walked with its own save, below
        const QString clase = QString::fromLatin1(nombre);
        d.reset();
        int guardados = 0;
        for (const auto& [ventana, documento] : documentos) {
            if (ventana != clase)
                continue;
            ++guardados;
            for (const QString& caja : std::as_const(cajas)) {
                // the room the box leaves the user in this document
                QString declarada, programa;
                ui::testing::Script mide;
                documento(mide, [&](QWidget& w) {
                    QWidget* c = w.findChild<QWidget*>(caja);
                    declarada = data::DeclaredColumn(c);
                    if (auto* m = qobject_cast<QPlainTextEdit*>(c))
                        programa = m->toPlainText();
                    else if (auto* e = qobject_cast<QLineEdit*>(c))
                        programa = e->text();
                });
                const QString tabla = declarada.section(QLatin1Char('.'), 0, 0);
                const QString columna = declarada.section(QLatin1Char('.'), 1);
                const int ancho = anchos.value(tabla.toLower()).value(columna.toLower());
                const QString que = QStringLiteral("%1: %2 (%3, %4)").arg(nombre, caja, declarada).arg(ancho);
                if (ancho <= 0) {
                    r.fuera << que + QString::fromUtf8(": no es un texto de su tabla");
                    continue;
                }
                // a memo keeps what the program put in it after what is typed
                const int resto = programa.isEmpty() ? 0 : int(programa.size()) + 1;
                const int sitio = ancho - resto;
                r.resguarda(tabla);
                ++r.cajas;
                for (const int largo : {sitio, sitio + 1})
                    for (const Via via : {Via::Teclea, Via::Pega}) {
                        const QString como = QStringLiteral("%1 %2 caracteres").arg(via == Via::Teclea ? "tecleado" : "pegado").arg(largo);
                        QString texto, tomado, alTomar, alGuardar;
                        QStringList escrito;
                        bool corta = false;
                        ui::testing::Script script;
                        documento(script, [&](QWidget& w) {
                            QWidget* c = w.findChild<QWidget*>(caja);
                            Muestra(*c);
                            if (auto* e = qobject_cast<QLineEdit*>(c)) {
                                texto = TextoPara(*e, largo);
                                Pon(*e, texto, via);
                                tomado = e->text();
                                corta = tomado != texto;
                            } else if (auto* m = qobject_cast<QPlainTextEdit*>(c)) {
                                const QString antes = m->toPlainText();
                                // words, as observations are written
                                for (int i = 0; i < largo; ++i)
                                    texto += i % 10 == 9 && i + 1 < largo ? QLatin1Char(' ') : QLatin1Char("WXYZ"[i % 4]);
                                PonMemo(*m, texto, via);
                                tomado = m->toPlainText();
                                corta = tomado != (antes.isEmpty() ? texto : texto + antes);
                                if (!antes.isEmpty() && !tomado.endsWith(antes))
                                    r.fallas << que + ", " + como + ": la memoria pierde la línea del programa \"" + antes + "\"";
                            }
                            alTomar = Avisos(script);
                            script.Clear();
                            data::SetStatementFault([&escrito](data::Connection&, const QString& sql) {
                                if (!sql.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive))
                                    escrito << sql.simplified();
                                return QString();
                            });
                        });
                        data::SetStatementFault({});
                        alGuardar = Avisos(script);
                        ++r.casos;
                        const QString entero = test::Valor("select count(*) from " + tabla + " where " + columna + "=" +
                                                           data::Quote(tomado))
                                                   .toString();
                        // a row holding the start of what the box showed: cut
                        const QString cortado =
                            test::Valor("select max(" + columna + ") from " + tabla + " where char_length(" + columna +
                                        ") > 0 and " + data::Quote(tomado) + " like concat(" + columna + ", '%')")
                                .toString();
                        if (corta && alTomar.isEmpty()) {
                            r.fallas << que + ", " + como + QStringLiteral(": la caja corta a %1 sin decirlo").arg(tomado.size());
                            continue;
                        }
                        if (entero.toInt() > 0) {
                            if (largo == sitio && via == Via::Teclea)
                                r.enteras << que + ": guardado entero";
                            continue;
                        }
                        if (!cortado.isEmpty()) {
                            r.fallas << que + ", " + como + QStringLiteral(": guarda %1 caracteres de %2%3 [%4]")
                                                                .arg(cortado.size())
                                                                .arg(tomado.size())
                                                                .arg(alGuardar.isEmpty() ? QStringLiteral(" sin decirlo")
                                                                                         : " (" + alGuardar + ")")
                                                                .arg(escrito.join(QStringLiteral("; ")));
                            continue;
                        }
                        if (alTomar.isEmpty() && alGuardar.isEmpty())
                            r.fallas << que + ", " + como + ": no guarda el texto y no lo dice [" +
                                            escrito.join(QStringLiteral("; ")) + "]";
                        else if (largo == sitio)
                            r.fuera << que + ", " + como + QString::fromUtf8(": no se guarda con este texto (") +
                                           alTomar + " " + alGuardar + ") [" + escrito.join(QStringLiteral("; ")) + "]";
                    }
            }
        }
        if (guardados == 0)
            for (const QString& caja : std::as_const(cajas))
                r.fuera << QString::fromLatin1(nombre) + ": " + caja +
                               QString::fromUtf8(": ningún documento de la caja la guarda en este barrido");
    }
}

// The save of a window that is no catalogue form, as its user gives it:
// F10 pressed where the user is, when the window has that key (a window may
// take what is typed as the key comes, and enable its save then); else its
// button captioned to save. Empty: none, and `porque` says why.
std::function<void()> GuardadoDe(QWidget& ventana, QString& porque)
{
    const QKeySequence f10(Qt::Key_F10);
    const auto guarda = [](QString texto) {
        texto.remove(QLatin1Char('&'));
        return texto.contains(QStringLiteral("Guardar"), Qt::CaseInsensitive) ||
               texto.contains(QStringLiteral("Grabar"), Qt::CaseInsensitive);
    };
    bool tecla = false;
    for (QAction* a : ventana.findChildren<QAction*>())
        tecla = tecla || a->shortcuts().contains(f10);
    for (QShortcut* s : ventana.findChildren<QShortcut*>())
        tecla = tecla || s->key() == f10;
    if (tecla)
        return [&ventana] {
            QWidget* donde = QApplication::focusWidget();
            QTest::keyClick(donde && ventana.isAncestorOf(donde) ? donde : &ventana, Qt::Key_F10);
        };
    QStringList apagados;
    for (QAbstractButton* b : ventana.findChildren<QAbstractButton*>())
        if (guarda(b->text()) || b->shortcut() == f10) {
            if (b->isEnabled())
                return [b] { b->click(); };
            apagados << b->text().remove(QLatin1Char('&'));
        }
    porque = apagados.isEmpty()
                 ? QString::fromUtf8("su ventana no tiene tecla ni botón de guardar")
                 : QString::fromUtf8("su botón de guardar (%1) no se habilita con lo tecleado").arg(apagados.join(", "));
    return {};
}

// A text of n characters that no row holds yet, that the box's validator
// lets through: capitals opened by a mark of its own, else digits.
QString TextoUnico(const QLineEdit& e, int n, int marca)
{
    const QString letras = QStringLiteral("Q%1%2").arg(QChar('A' + marca / 26 % 26)).arg(QChar('A' + marca % 26));
    const QString cifras = QStringLiteral("9%1").arg(marca % 100, 2, 10, QLatin1Char('0'));
    for (const auto& [inicio, muestra] : {std::pair{letras, QStringLiteral("WXYZ")}, std::pair{cifras, QStringLiteral("7531")}}) {
        QString t = inicio.left(n);
        for (int i = int(t.size()); i < n; ++i)
            t += muestra[i % 4];
        int pos = 0;
        if (!e.validator() || e.validator()->validate(t, pos) != QValidator::Invalid)
            return t;
    }
    return {};
}

// One text given to an input and its window saved: what was said as it was
// typed and as it was saved, what the box held, the statements that carry
// it, and the column of theirs that holds it (empty: none).
struct Prueba {
    QString fuera;               // why it was not tried
    QString texto, tomado, alTomar, alGuardar;
    QStringList lleva, escrito;
    QString tabla, columna;
    int ancho = 0;
    QString guardado;
    bool sinGuardado = false;
    QString porque;
    QHash<QString, QString> tablas;   // each table written, by its statement
};

// The statements a save sends while it lives, and the tables they write,
// kept as they were for the tests after this one.
struct Grabadora {
    Grabadora(Prueba& p, Recorrido& r)
    {
        static const QRegularExpression escribe(
            QStringLiteral("^\\s*(?:insert\\s+(?:ignore\\s+)?into|replace\\s+into|update)\\s+([A-Za-z_][A-Za-z0-9_.]*)"),
            QRegularExpression::CaseInsensitiveOption);
        data::SetStatementFault([&p, &r](data::Connection&, const QString& sql) {
            const QRegularExpressionMatch m = escribe.match(sql);
            if (m.hasMatch()) {
                const QString tabla = m.captured(1).section(QLatin1Char('.'), -1).toLower();
                r.resguarda(tabla);   // as it was before this save, for the tests after this one
                p.escrito << sql.simplified();
                p.tablas.insert(sql.simplified(), tabla);
            }
            return QString();
        });
    }
    ~Grabadora() { data::SetStatementFault({}); }
};

// Where the text went: the statements that carry its start, and the column
// of their table that holds it.
void Ubica(Prueba& p, const Anchos& anchos)
{
    const QString inicio = p.tomado.left(3);
    for (const QString& sql : std::as_const(p.escrito))
        if (!inicio.isEmpty() && sql.contains(inicio))
            p.lleva << sql;
    for (const QString& sql : std::as_const(p.lleva)) {
        const QString tabla = p.tablas.value(sql);
        const auto columnas = anchos.value(tabla);
        for (auto c = columnas.cbegin(); c != columnas.cend() && p.columna.isEmpty(); ++c) {
            if (c.value() <= 0)
                continue;
            const QVariant guardado = test::Valor("select max(" + c.key() + ") from " + tabla + " where " + c.key() +
                                                  " like " + data::Quote(inicio + "%"));
            if (!guardado.isValid() || guardado.isNull())
                continue;
            p.tabla = tabla;
            p.columna = c.key();
            p.ancho = c.value();
            p.guardado = guardado.toString();
        }
    }
}

// An input judged by its tries (`prueba`: a text of that length, 0 for as
// long as it takes, given that way and saved): where what it takes goes,
// then its column's width and one more, typed and pasted. What is stored is
// the whole text, or nothing and the user told.
void JuzgaEntrada(const QString& que, const std::function<Prueba(int largo, Via via)>& prueba, Recorrido& r)
{
    const Prueba donde = prueba(0, Via::Teclea);
    if (!donde.fuera.isEmpty()) {
        r.fuera << que + ": " + donde.fuera;
        return;
    }
    if (donde.lleva.isEmpty()) {
        const QString dicho = (donde.alTomar + " " + donde.alGuardar).trimmed();
        r.fuera << que + ": " +
                       (donde.sinGuardado ? donde.porque
                                          : QString::fromUtf8("su guardado no escribe lo tecleado (") +
                                                (donde.escrito.isEmpty()
                                                     ? QString::fromUtf8("no escribe nada con sólo este texto: su "
                                                                         "documento pide más de lo que este barrido da")
                                                     : QString::fromUtf8("escribe otras cosas")) +
                                                (dicho.isEmpty() ? QString() : "; " + dicho) + ")");
        return;
    }
    if (donde.columna.isEmpty()) {
        if (donde.alTomar.isEmpty() && donde.alGuardar.isEmpty())
            r.fallas << que + ": escribe lo tecleado y no queda en su tabla, sin decirlo [" + donde.lleva.join("; ") + "]";
        else
            r.fuera << que + QString::fromUtf8(": no se guarda con este texto (") + donde.alTomar + " " + donde.alGuardar + ")";
        return;
    }
    ++r.cajas;
    const QString columna = QStringLiteral("%1 (%2.%3, %4)").arg(que, donde.tabla, donde.columna).arg(donde.ancho);
    for (const int largo : {donde.ancho, donde.ancho + 1})
        for (const Via via : {Via::Teclea, Via::Pega}) {
            const Prueba p = prueba(largo, via);
            const QString como = QStringLiteral("%1, %2 %3 caracteres")
                                     .arg(columna, via == Via::Teclea ? "tecleado" : "pegado")
                                     .arg(largo);
            if (!p.fuera.isEmpty()) {
                r.fuera << como + ": " + p.fuera;
                continue;
            }
            if (p.tomado != p.texto && p.alTomar.isEmpty()) {
                r.fallas << como + QStringLiteral(": la caja corta a %1 sin decirlo").arg(p.tomado.size());
                continue;
            }
            const QVariant entero = test::Valor("select count(*) from " + donde.tabla + " where " + donde.columna +
                                                "=" + data::Quote(p.tomado));
            if (entero.toInt() > 0) {
                if (largo == donde.ancho && via == Via::Teclea)
                    r.enteras << columna + ": guardado entero";
                continue;
            }
            if (!p.columna.isEmpty())
                r.fallas << como + QStringLiteral(": guarda %1 caracteres de %2%3 [%4]")
                                       .arg(p.guardado.size())
                                       .arg(p.tomado.size())
                                       .arg(p.alGuardar.isEmpty() ? QStringLiteral(" sin decirlo")
                                                                  : " (" + p.alGuardar + ")")
                                       .arg(p.lleva.join(QStringLiteral("; ")));
            else if (p.alTomar.isEmpty() && p.alGuardar.isEmpty())
                r.fallas << como + ": no guarda el texto y no lo dice [" + p.escrito.join(QStringLiteral("; ")) + "]";
            else if (largo == donde.ancho)
                r.fuera << como + QString::fromUtf8(": no se guarda con este texto (") + p.alTomar + " " +
                               p.alGuardar + ")";
        }
}

// A window that is no catalogue form saves with its own SQL: each text box
// of its own and each editable text cell of its grids is given as long a
// text as it takes (its limit, else 256), then the window saved as its
// user saves it, while the data layer's statements are recorded. Where the
// text went is read from what the save wrote (the table of the statement
// that carries it, the column of that table that holds it); what is stored
// is the whole text, or nothing and the user told. A text the save does not
// write (a search's, a filter's) is named with its window. A save that asks
// for more than the one box (a doctor's licence and name) is tried again
// with every other empty box of the window given a text of its own, as a
// user fills what the window asks for.
void RevisaGuardadoPropio(QWidget& ventana, const QString& nombre, const Anchos& anchos, Recorrido& r)
{
    static int marca = 0;
    // the inputs: a box of its own, or a grid's cell of a text field
    struct Entrada {
        QString que;
        std::function<QLineEdit*()> abre;   // the box to type into, shown
        std::function<void()> deja;         // left as the user leaves it
        QPointer<QLineEdit> caja;           // a box of its own (none for a cell)
    };
    std::vector<Entrada> entradas;
    for (QLineEdit* e : ventana.findChildren<QLineEdit*>()) {
        if (e->isReadOnly() || qobject_cast<QAbstractSpinBox*>(e->parentWidget()) ||
            qobject_cast<QComboBox*>(e->parentWidget()) || qobject_cast<QAbstractItemView*>(e->parentWidget()) ||
            (e->parentWidget() && qobject_cast<QAbstractItemView*>(e->parentWidget()->parentWidget())) ||
            !data::DeclaredColumn(e).isEmpty())
            continue;   // a list's, a number's or a date's line; a declared box is saved in its document, above
        bool ligada = false;
        for (const data::FieldBinding::Bound& b : data::FieldBinding::BoundIn(&ventana))
            ligada = ligada || b.widget == e;
        if (ligada)
            continue;   // bound to its field: its limit is the binding's, checked by the first test
        QPointer<QLineEdit> caja(e);
        QPointer<QWidget> v(&ventana);
        entradas.push_back({Nombre(e),
                            [caja, v]() -> QLineEdit* {
                                if (!caja)
                                    return nullptr;
                                // a window its save closed is the user's again
                                if (v && !v->isVisible())
                                    v->show();
                                Muestra(*caja);
                                return caja->isVisible() && caja->isEnabled() ? caja.data() : nullptr;
                            },
                            [caja] {
                                if (caja)
                                    QTest::keyClick(caja, Qt::Key_Tab);
                            },
                            caja});
    }
    for (QTableView* vista : ventana.findChildren<QTableView*>()) {
        data::DataSetModel* modelo = ModeloDe(*vista);
        // a grid only to look at, or one that opens empty (named with why by
        // RevisaVentana, which reads the same grids)
        if (!modelo || vista->editTriggers() == QAbstractItemView::NoEditTriggers || modelo->ReadOnly() ||
            vista->model() != modelo || modelo->rowCount() == 0)
            continue;
        for (int col = 0; col < modelo->columnCount(); ++col) {
            const int campo = modelo->FieldIndex(col);
            const data::Field* f = campo >= 0 ? &modelo->GetDataSet()->Fields(campo) : nullptr;
            if (!f || f->DataType() != data::FieldType::String || f->IsCalculated() ||
                modelo->Columns().value(col).readOnly || vista->isColumnHidden(col) ||
                !(modelo->index(0, col).flags() & Qt::ItemIsEditable))
                continue;   // no text typed into a column here
            QPointer<QTableView> v(vista);
            entradas.push_back({QStringLiteral("%1, celda \"%2\"").arg(Nombre(vista), modelo->headerData(col, Qt::Horizontal).toString()),
                                [v, col]() -> QLineEdit* {
                                    if (!v || v->model()->rowCount() == 0)
                                        return nullptr;
                                    Muestra(*v);
                                    const QModelIndex i = v->model()->index(0, col);
                                    v->setFocus();
                                    v->setCurrentIndex(i);
                                    v->edit(i);
                                    QApplication::processEvents();
                                    return qobject_cast<QLineEdit*>(v->indexWidget(i));
                                },
                                [v, col] {
                                    if (!v)
                                        return;
                                    if (QWidget* abierto = v->indexWidget(v->model()->index(0, col)))
                                        QTest::keyClick(abierto, Qt::Key_Return);
                                },
                                {}});
        }
    }
    if (entradas.empty())
        return;
    // the window the user works in: its keys go to it
    QApplication::setActiveWindow(ventana.window());
    if (!QTest::qWaitForWindowActive(ventana.window(), 1000))
        r.fuera << nombre + QString::fromUtf8(": su ventana no se activa; sus teclas pueden no llegarle");
    {
        // a document started as its user starts it: each list of the window
        // left empty given its first entry (an operation, a supplier)
        ui::testing::Script empieza;
        for (QComboBox* lista : ventana.findChildren<QComboBox*>())
            if (lista->isVisible() && lista->isEnabled() && lista->currentText().trimmed().isEmpty())
                for (int i = 0; i < lista->count(); ++i)
                    if (!lista->itemText(i).trimmed().isEmpty()) {
                        lista->setFocus();
                        lista->setCurrentIndex(i);
                        if (lista->isEditable())
                            QTest::keyClick(lista, Qt::Key_Tab);
                        QApplication::processEvents();
                        break;
                    }
    }
    for (const Entrada& e : entradas) {
        // `completa`: every other empty box of the window given its own text
        const auto prueba = [&](int largo, Via via, bool completa) {
            Prueba p;
            ui::testing::Script script;
            QLineEdit* caja = e.abre();
            if (!caja) {
                p.fuera = QString::fromUtf8("no se edita al abrir la ventana");
                return p;
            }
            if (largo <= 0)
                largo = caja->maxLength() < 32767 ? caja->maxLength() : 256;
            p.texto = TextoUnico(*caja, largo, ++marca);
            if (p.texto.isEmpty()) {
                p.fuera = QStringLiteral("su validador no toma letras ni cifras");
                return p;
            }
            Pon(*caja, p.texto, via);
            p.tomado = caja->text();
            if (completa)
                for (const Entrada& otra : entradas)
                    if (otra.caja && otra.caja != caja && otra.caja->isVisible() && otra.caja->isEnabled() &&
                        otra.caja->text().trimmed().isEmpty())
                        Pon(*otra.caja, TextoUnico(*otra.caja, qMin(otra.caja->maxLength(), 8), ++marca), Via::Teclea);
            p.alTomar = Avisos(script);
            script.Clear();
            // the save as it stands once the text is typed (a change enables it)
            const std::function<void()> guarda = GuardadoDe(ventana, p.porque);
            {
                Grabadora graba(p, r);
                ++r.casos;
                // a grid that writes its row as it is left saves here
                e.deja();
                QApplication::processEvents();
                if (guarda)
                    guarda();
                QApplication::processEvents();
            }
            p.sinGuardado = !guarda;
            p.alGuardar = Avisos(script);
            Ubica(p, anchos);
            return p;
        };
        // a save that wrote nothing of this box alone is given the rest
        bool completa = false;
        if (e.caja) {
            const Prueba sola = prueba(0, Via::Teclea, false);
            completa = sola.fuera.isEmpty() && !sola.sinGuardado && sola.lleva.isEmpty() &&
                       prueba(0, Via::Teclea, true).columna.size() > 0;
            if (completa)
                r.completadas << nombre + ": " + e.que;
        }
        JuzgaEntrada(nombre + ": " + e.que, [&](int largo, Via via) { return prueba(largo, via, completa); }, r);
    }
}

// The till windows whose boxes a save of their own stores inside the
// document they belong to: the invoice data's e-mail, written to the
// customer's row as an electronic invoice to a customer of its own goes on.
std::vector<std::pair<QString, Documento>> DocumentosPropios()
{
    return {
        {QStringLiteral("TfrmDatosFactura"),
         [](auto& script, const auto& teclea) { FacturaDeTickets(script, teclea, false, true); }},
    };
}

// A box whose save stores a number: a short number of its own given to it
// finds the integer column that holds it (of a table its save wrote); then
// the largest value that column holds and one more, typed and pasted. The
// column holds the number whole, or nothing and the user was told; no
// statement carries it cut or turned. False: the box stores no number.
bool JuzgaNumero(const QString& que, const std::function<Prueba(const QString& texto, Via via)>& prueba,
                 const Enteros& enteros, Recorrido& r)
{
    static int marca = 0;
    const QString corto = QStringLiteral("97%1").arg(++marca % 10000, 4, 10, QLatin1Char('0'));
    const Prueba donde = prueba(corto, Via::Teclea);
    if (!donde.fuera.isEmpty() || donde.tomado != corto)
        return false;
    QString tabla, columna;
    qint64 mayor = 0;
    for (const QString& sql : donde.escrito) {
        if (!sql.contains(corto) || !columna.isEmpty())
            continue;
        const QString t = donde.tablas.value(sql);
        const auto columnas = enteros.value(t);
        for (auto c = columnas.cbegin(); c != columnas.cend() && columna.isEmpty(); ++c)
            if (test::Valor("select count(*) from " + t + " where " + c.key() + "=" + corto).toInt() > 0) {
                tabla = t;
                columna = c.key();
                mayor = c.value();
            }
    }
    if (columna.isEmpty())
        return false;
    ++r.cajas;
    const QString donde_ = QStringLiteral("%1 (%2.%3, hasta %4)").arg(que, tabla, columna).arg(mayor);
    for (const qint64 valor : {mayor, mayor + 1})
        for (const Via via : {Via::Teclea, Via::Pega}) {
            const QString texto = QString::number(valor);
            const Prueba p = prueba(texto, via);
            const QString como = QStringLiteral("%1, %2 %3").arg(donde_, via == Via::Teclea ? "tecleado" : "pegado", texto);
            if (!p.fuera.isEmpty()) {
                r.fuera << como + ": " + p.fuera;
                continue;
            }
            const QString dicho = (p.alTomar + " " + p.alGuardar).trimmed();
            if (p.tomado != texto && p.alTomar.isEmpty()) {
                r.fallas << como + QStringLiteral(": la caja corta a %1 sin decirlo").arg(p.tomado);
                continue;
            }
            // the number cut by a digit, or turned round the column's range
            const QStringList otros{QString::number(valor / 10), QString::number(valor - 2 * (mayor + 1))};
            QStringList torcidos;
            for (const QString& sql : p.escrito)
                for (const QString& otro : otros)
                    if (QRegularExpression("(^|[^0-9])" + QRegularExpression::escape(otro) + "([^0-9]|$)").match(sql).hasMatch() &&
                        p.tablas.value(sql) == tabla)
                        torcidos << sql;
            if (!torcidos.isEmpty()) {
                r.fallas << como + ": escribe otro número [" + torcidos.join("; ") + "]";
                continue;
            }
            const bool entero = test::Valor("select count(*) from " + tabla + " where " + columna + "=" + texto).toInt() > 0;
            if (entero && valor <= mayor) {
                if (via == Via::Teclea)
                    r.enteras << donde_ + ": guardado entero";
            } else if (entero) {
                r.fallas << como + ": guarda un número mayor que su columna";
            } else if (dicho.isEmpty()) {
                r.fallas << como + ": no guarda el número y no lo dice [" + p.escrito.join("; ") + "]";
            } else if (valor <= mayor) {
                r.fuera << como + QString::fromUtf8(": no se guarda con este número (") + dicho + ")";
            }
        }
    return true;
}

// Each box of such a window that declares no column, found by walking the
// window as its document opens it, is tried as a window of its own is: a
// text as long as it takes, then its column's width and one more, typed and
// pasted, the document made again for each try and saved as the till saves
// it while the statements are recorded.
void RevisaPropiasEnDocumentos(const Anchos& anchos, const Enteros& enteros, Recorrido& r)
{
    for (const char* t : {"sucursales", "generales", "clientes", "movimientos_tipos", "folios", "cortes_resumen",
                          "cortes_detalle", "movimientos_maestro", "movimientos_detalle", "movimientos_facturas"})
        r.resguarda(QString::fromLatin1(t));
    static int marca = 500;
    const auto propia = [](QLineEdit* e, QWidget& w) {
        return !e->isReadOnly() && e->isVisibleTo(&w) && e->isEnabled() && data::DeclaredColumn(e).isEmpty() &&
               !qobject_cast<QComboBox*>(e->parentWidget()) && !qobject_cast<QAbstractSpinBox*>(e->parentWidget()) &&
               !qobject_cast<QAbstractItemView*>(e->parentWidget()) &&
               !(e->parentWidget() && qobject_cast<QAbstractItemView*>(e->parentWidget()->parentWidget()));
    };
    for (const auto& [ventana, documento] : DocumentosPropios()) {
        QStringList cajas;
        {
            ui::testing::Script mide;
            documento(mide, [&](QWidget& w) {
                for (QLineEdit* e : w.findChildren<QLineEdit*>())
                    if (propia(e, w))
                        cajas << e->objectName();
            });
        }
        if (cajas.isEmpty())
            r.fuera << ventana + QString::fromUtf8(": su documento no le muestra ninguna caja propia");
        for (const QString& caja : std::as_const(cajas)) {
            // `dado`: the text given; empty, one of `largo` of the box's own
            const auto prueba = [&](int largo, Via via, const QString& dado = {}) {
                Prueba p;
                ui::testing::Script script;
                std::optional<Grabadora> graba;
                documento(script, [&](QWidget& w) {
                    auto* e = w.findChild<QLineEdit*>(caja);
                    if (!e || !propia(e, w)) {
                        p.fuera = QString::fromUtf8("no se edita en su documento");
                        return;
                    }
                    const int n = largo > 0 ? largo : e->maxLength() < 32767 ? e->maxLength() : 256;
                    p.texto = dado.isEmpty() ? TextoUnico(*e, n, ++marca) : dado;
                    if (p.texto.isEmpty()) {
                        p.fuera = QStringLiteral("su validador no toma letras ni cifras");
                        return;
                    }
                    Pon(*e, p.texto, via);
                    p.tomado = e->text();
                    p.alTomar = Avisos(script);
                    script.Clear();
                    graba.emplace(p, r);
                    ++r.casos;
                });
                graba.reset();
                if (p.fuera.isEmpty()) {
                    p.alGuardar = Avisos(script);
                    Ubica(p, anchos);
                }
                return p;
            };
            const QString que = ventana + " (en su documento): " + caja;
            if (!JuzgaNumero(que, [&](const QString& texto, Via via) { return prueba(0, via, texto); }, enteros, r))
                JuzgaEntrada(que, [&](int largo, Via via) { return prueba(largo, via); }, r);
        }
    }
}

// The till's manual return: the code typed into its grid's code cell is
// the article it takes back from the sale it names, and F10 hands the rows
// taken to the return being made. A code of the width of the column the
// return's line stores it in, sold in that sale, and one more, typed and
// pasted: the row takes the article of the whole code, or none and the
// cashier was told; never the article of the code cut.
void RevisaDevolucionManual(const Anchos& anchos, Recorrido& r)
{
    for (const char* t : {"articulos_maestro", "articulos_existencias", "movimientos_maestro", "movimientos_detalle"})
        r.resguarda(QString::fromLatin1(t));
    const int ancho = anchos.value("movimientos_detalle").value("codigo_articulo");
    const QString que = QStringLiteral("TfrmCapturaDevolucionManual: GridEntrega, celda \"C\u00f3digo\" "
                                       "(movimientos_detalle.codigo_articulo, %1)").arg(ancho);
    // an article of a code of the column's width, as 1001 is, sold in 90002
    const QString codigo = QStringLiteral("DV") + QString(ancho - 2, QLatin1Char('W'));
    for (const char* t : {"articulos_maestro", "articulos_existencias"}) {
        const QString tabla = QString::fromLatin1(t);
        test::Exec("delete from " + tabla + " where cod_articulo=" + data::Quote(codigo));
        test::Exec("drop table if exists " + tabla + "_devolucion");
        test::Exec("create table " + tabla + "_devolucion as select * from " + tabla + " where cod_articulo='1001'");
        test::Exec("update " + tabla + "_devolucion set cod_articulo=" + data::Quote(codigo));
        test::Exec("insert into " + tabla + " select * from " + tabla + "_devolucion");
        test::Exec("drop table " + tabla + "_devolucion");
    }
    const int venta = 90002;
    test::Exec(QStringLiteral("delete from movimientos_maestro where id_movimiento=%1").arg(venta));
    test::Exec(QStringLiteral("delete from movimientos_detalle where id_movimiento=%1").arg(venta));
    test::InsertaFila("movimientos_maestro", {{"id_movimiento", venta}, {"sucursal", gSucursal}, {"tipo_opera", "V"},
                                              {"cod_movimiento", "001"}});
    test::InsertaFila("movimientos_detalle", {{"id_movimiento", venta}, {"sucursal", gSucursal}, {"id_articulo", 1},
                                              {"id_movim_cancela", 0}, {"codigo_articulo", codigo},
                                              {"cod_atributo1", ""}, {"cod_atributo2", ""}, {"cantidad", -1},
                                              {"precio", 10}, {"total_neto", 10}});
    ++r.cajas;
    ++r.celdas;
    data::DataSet& captura = *DMVenta->DataDevolucionManual;
    for (const QString& texto : {codigo, codigo + QLatin1Char('W')})
        for (const Via via : {Via::Teclea, Via::Pega}) {
            const QString como = QStringLiteral("%1, %2 %3 caracteres")
                                     .arg(que, via == Via::Teclea ? "tecleado" : "pegado")
                                     .arg(texto.size());
            ui::testing::Script script;
            QString tomado, alTomar, alGuardar;
            QStringList tomados;
            {
                TfrmCapturaDevolucionManual d(venta);
                d.show();
                QApplication::setActiveWindow(&d);
                QApplication::processEvents();
                QTableView& rejilla = *d.GridEntrega;
                const QModelIndex celda = rejilla.model()->index(0, 0);
                rejilla.setFocus();
                rejilla.setCurrentIndex(celda);
                // typing opens the cell, as the cashier's first key does
                if (via == Via::Teclea)
                    QTest::keyClick(&rejilla, texto.at(0).toLatin1());
                else
                    rejilla.edit(celda);
                QApplication::processEvents();
                auto* caja = qobject_cast<QLineEdit*>(rejilla.indexWidget(celda));
                if (!caja) {
                    r.fuera << como + ": su celda no abre una caja de texto";
                    captura.Close();
                    captura.CreateDataSet();
                    continue;
                }
                if (via == Via::Teclea)
                    QTest::keyClicks(caja, texto.mid(1));
                else
                    Pon(*caja, texto, via);
                tomado = caja->text();
                alTomar = Avisos(script);
                script.Clear();
                QTest::keyClick(caja, Qt::Key_Return);
                QApplication::processEvents();
                alGuardar = Avisos(script);
                // the rows taken: what F10 hands to the return
                const int iCodigo = captura.FieldByName("Codigo").Index();
                const int iPrevio = captura.FieldByName("CodigoPrevio").Index();
                for (int fila = 0; fila < captura.RecordCount(); ++fila)
                    if (!captura.RowValue(fila, iPrevio).toString().isEmpty())
                        tomados << captura.RowValue(fila, iCodigo).toString();
            }
            captura.Close();
            captura.CreateDataSet();
            const QString dicho = (alTomar + " " + alGuardar).trimmed();
            if (tomado != texto && !dicho.contains(QString::fromUtf8("Código"), Qt::CaseInsensitive)) {
                r.fallas << como + QStringLiteral(": la celda toma \"%1\" sin nombrar su columna [%2]").arg(tomado, dicho);
                continue;
            }
            // what the cell held, whole, or as far as it said it would take
            if (tomados.contains(tomado)) {
                if (texto.size() == ancho && via == Via::Teclea)
                    r.enteras << que + ": tomado entero";
                continue;
            }
            if (!tomados.isEmpty()) {
                r.fallas << como + ": toma el artículo \"" + tomados.join(", ") + "\" de lo tecleado \"" + tomado + "\"" +
                                (dicho.isEmpty() ? QStringLiteral(" sin decirlo") : " (" + dicho + ")");
                continue;
            }
            if (dicho.isEmpty())
                r.fallas << como + ": no toma el código y no lo dice";
            else if (tomado.size() <= ancho && tomado == codigo)
                r.fallas << como + ": no toma el código de un artículo vendido en la operación (" + dicho + ")";
        }
    test::Exec(QStringLiteral("delete from movimientos_detalle where id_movimiento=%1").arg(venta));
    test::Exec(QStringLiteral("delete from movimientos_maestro where id_movimiento=%1").arg(venta));
}

// Every editable text cell of the form's grids bound to a column of its
// grid's table. A grid only to look at (its cells never open) is counted.
void RevisaCeldas(TFrmCatalogo& forma, const Anchos& anchos, Recorrido& r)
{
    // which grids open their cells: while the record is being changed
    QList<QTableView*> editables;
    {
        ui::testing::Script script;
        forma.sMnEditarClick();
        for (QTableView* vista : forma.findChildren<QTableView*>()) {
            data::DataSetModel* modelo = ModeloDe(*vista);
            if (!modelo)
                continue;   // a list the form fills itself: no column under it
            if (vista->editTriggers() == QAbstractItemView::NoEditTriggers || modelo->ReadOnly())
                ++r.rejillasConsulta;
            else
                editables << vista;
        }
        if (forma.EstaEditando())
            forma.sMnCancelarClick();
    }
    for (QTableView* vista : std::as_const(editables)) {
        data::DataSetModel* modelo = ModeloDe(*vista);
        auto* datos = dynamic_cast<data::Query*>(modelo->GetDataSet());
        if (vista->model() != modelo) {
            r.fuera << QStringLiteral("%1: %2: sus columnas pasan por otro modelo").arg(forma.objectName(), Nombre(vista));
            continue;
        }
        for (int col = 0; col < vista->model()->columnCount(); ++col) {
            const int campo = modelo->FieldIndex(col);
            const data::Field* f = campo >= 0 ? &modelo->GetDataSet()->Fields(campo) : nullptr;
            // a number, a date, a figure the grid works out, a cell no one
            // types into: no text of a column to pass its width
            if (!f || f->DataType() != data::FieldType::String || f->IsCalculated() ||
                modelo->Columns().value(col).readOnly || vista->isColumnHidden(col))
                continue;
            const QString celda = QStringLiteral("%1: %2, celda %3").arg(forma.objectName(), Nombre(vista), f->FieldName());
            if (!datos || datos->UpdateTable().isEmpty() || datos->KeyFields().isEmpty()) {
                r.fuera << celda + ": su rejilla no es de una tabla con llave (la guarda su ventana)";
                continue;
            }
            const QString tabla = datos->UpdateTable().section(QLatin1Char('.'), -1);
            r.resguarda(tabla);
            const int ancho = anchos.value(tabla.toLower()).value(f->FieldName().toLower(), -1);
            if (ancho < 0) {
                r.fuera << celda + QString::fromUtf8(": no es columna de ") + tabla;
                continue;
            }
            if (ancho > 0)
                RevisaCelda(forma, *vista, col, tabla, f->FieldName(), ancho, r);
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
        // the order window asks about what was typed and not left: No
        ui::testing::Script cierre;
        if (nombre == QLatin1String("frmCapturaPedidos"))
            cierre.Modal(0);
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

// A grid's cell takes what its column holds, as a box does, in a grid of a
// window nobody listed: typed past it, the cell keeps the column's width and
// its title names the field; a paste that would pass it changes nothing.
TEST_F(CajasColumnas, AGridCellTakesNoMoreThanItsColumnHolds)
{
    data::Query clientes(dm->Conexion0());
    clientes.SetSQL("select numero_cliente, sucursal, nombre, rfc from clientes order by numero_cliente");
    ASSERT_TRUE(clientes.Open());
    ASSERT_FALSE(clientes.IsEmpty());
    QTableView rejilla;
    data::DataSetModel modelo(&clientes);
    modelo.SetColumns({{"nombre", QStringLiteral("Nombre del cliente")}, {"rfc", QStringLiteral("R.F.C.")}});
    modelo.SetReadOnly(false);
    modelo.AttachView(&rejilla);
    rejilla.show();
    struct Caso {
        int columna;
        int ancho;
        const char* titulo;
    };
    for (const Caso& c : {Caso{0, 60, "Nombre del cliente"}, Caso{1, 15, "R.F.C."}}) {
        SCOPED_TRACE(c.titulo);
        for (const Via via : {Via::Teclea, Via::Pega}) {
            ui::testing::Script script;
            const QModelIndex celda = modelo.index(0, c.columna);
            const QString antes = celda.data(Qt::EditRole).toString();
            rejilla.setFocus();
            rejilla.setCurrentIndex(celda);
            rejilla.edit(celda);
            auto* caja = qobject_cast<QLineEdit*>(rejilla.indexWidget(celda));
            ASSERT_TRUE(caja);
            EXPECT_EQ(caja->maxLength(), c.ancho);
            Pon(*caja, QString(c.ancho + 1, QLatin1Char('W')), via);
            const QString dicho = script.Texts().join(" | ");
            EXPECT_EQ(caja->text(), via == Via::Teclea ? QString(c.ancho, QLatin1Char('W')) : antes);
            EXPECT_TRUE(dicho.startsWith(QString::fromUtf8("%1 admite %2 caracteres").arg(c.titulo).arg(c.ancho)))
                << dicho.toStdString();
            QTest::keyClick(caja, Qt::Key_Escape);
            QApplication::processEvents();
        }
    }
    clientes.Cancel();
}

// What a box shows when its record is saved is what is stored: the branch's
// invoice version follows its provider and takes nothing typed, and a box in
// capitals over a stored text in small letters (the company's RFC after a
// paste it refused, a branch's name untouched) stores it as it shows it.
TEST_F(CajasColumnas, WhatABoxShowsIsWhatItsSaveStores)
{
    struct Caso {
        const char* forma;
        const char* caja;
        const char* tabla;
        const char* columna;
        const char* prepara;
        QString texto;   // given to the box before the save; empty: nothing
        Via via;
    };
    const Caso casos[] = {
        {"frmCatSucursal", "edtVersionCfd", "sucursales", "cfd_version",
         "update sucursales set cfd_pac='CFD2', cfd_version='2.0'", "9.9", Via::Teclea},
        {"frmCatGeneral", "edtRfc", "generales", "rfc", "update generales set rfc='MiRegFedCont'",
         QString(16, QLatin1Char('W')), Via::Pega},
        {"frmCatSucursal", "edtNombre", "sucursales", "nombre", "update sucursales set nombre='Matriz centro'", {},
         Via::Teclea},
    };
    TfrmMenuCatalogos menu;
    menu.show();
    auto* area = menu.findChild<QMdiArea*>();
    ASSERT_TRUE(area);
    DerechosSinClave derechos;
    // the rows as they were, for the tests after this one
    std::vector<std::unique_ptr<TablaComoEstaba>> tablas;
    for (const char* t : {"sucursales", "generales"})
        tablas.push_back(std::make_unique<TablaComoEstaba>(t));
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.forma) + " " + c.caja);
        ASSERT_EQ(test::Exec(c.prepara), "");
        auto* forma = dynamic_cast<TFrmCatalogo*>(menu.AbreFormaCatalogo(c.forma));
        ASSERT_TRUE(forma);
        forma->Datos()->First();
        QStringList llave;
        for (const QString& k : forma->CamposLlave)
            llave << k + "=" + data::Quote(forma->Datos()->FieldByName(k).AsString());
        ui::testing::Script script;
        forma->sMnEditarClick();
        ASSERT_EQ(forma->Estado, "MODIFICA") << Dichos(script).toStdString();
        auto* caja = forma->findChild<QLineEdit*>(c.caja);
        ASSERT_TRUE(caja);
        Muestra(*caja);
        if (!c.texto.isEmpty())
            Pon(*caja, c.texto, c.via);
        const QString mostrado = caja->text();
        forma->sMnAceptarClick();
        EXPECT_FALSE(forma->EstaEditando()) << Dichos(script).toStdString();
        EXPECT_EQ(test::Valor(QStringLiteral("select %1 from %2 where %3").arg(c.columna, c.tabla, llave.join(" and ")))
                      .toString(),
                  mostrado);
        if (forma->EstaEditando())
            forma->sMnCancelarClick();
        test::CierraSubventanas(*area);
    }
}

// The oracle over everything the catalogue registry opens: each box bound to
// a text column of the form's record, and each editable grid cell bound to a
// column of its grid's table, given a text of the column's width and one
// more, typed and pasted, then saved. Nothing is cut, nor replaced by a value
// of the form's own, without a word. What it could not reach is named with
// the reason.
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
    DerechosSinClave derechos;
    QStringList copias;
    // each table as it was, for the tests after this one
    r.resguarda = [&copias](const QString& tabla) {
        const QString t = tabla.toLower();
        if (copias.contains(t))
            return;
        copias << t;
        test::Exec("drop table if exists " + t + "_sin_barrido");
        test::Exec("create table " + t + "_sin_barrido as select * from " + t);
    };
    for (const QString& nombre : FormasCatalogoRegistradas()) {
        SCOPED_TRACE(nombre.toStdString());
        ui::testing::Script abre;
        QWidget* w = menu.AbreFormaCatalogo(nombre);
        auto* forma = dynamic_cast<TFrmCatalogo*>(w);
        if (!forma) {
            if (w) {
                RevisaVentana(*w, nombre, anchos, r);
                RevisaGuardadoPropio(*w, nombre, anchos, r);
            }
            test::CierraSubventanas(*area);
            continue;
        }
        data::Query* datos = forma->Datos();
        if (datos && !datos->UpdateTable().isEmpty())
            r.resguarda(datos->UpdateTable());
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
                continue;   // a check box, a date, a number's spin box: no text to cut
            if (b.dataSet != datos) {
                r.fuera << nombre + ": " + Nombre(b.widget) + " se liga a otro conjunto que el registro";
                continue;
            }
            const int ancho = anchos.value(datos->UpdateTable().toLower()).value(b.field.toLower());
            if (ancho <= 0)
                continue;   // a number's or a date's column, or a field the form works out
            RevisaGuardado(*forma, *caja, datos->UpdateTable(), b.field, ancho, r);
        }
        RevisaCeldas(*forma, anchos, r);
        test::CierraSubventanas(*area);
    }
    // the till's windows: the customer's dialog saves on its own; the
    // others' boxes are saved in the document they belong to
    RevisaAltaCliente(anchos, r);
    RevisaDocumentos(anchos, r);
    RevisaPropiasEnDocumentos(anchos, EnterosDelEsquema(), r);
    RevisaDevolucionManual(anchos, r);
    // the till's windows that save on their own with their SQL (a recipient,
    // a doctor): their boxes that declare no column, saved as the user saves
    for (const auto& [nombre, crea] : test::VentanasCaja()) {
        ui::testing::Script abre;
        std::unique_ptr<QWidget> d(crea());
        // saved on its own, or walked in the document it saves in, above:
        // opened alone it has no document to save into
        if (qobject_cast<TFrmPideAltasCliente*>(d.get()) || dynamic_cast<TfrmDatosFactura*>(d.get()) ||
            dynamic_cast<TfrmCapturaDevolucionManual*>(d.get()))
            continue;
        d->show();
        RevisaGuardadoPropio(*d, QString::fromLatin1(nombre), anchos, r);
    }
    ui::testing::SetFailureReporter(anterior);
    for (const QString& t : std::as_const(copias)) {
        test::Exec("delete from " + t);
        test::Exec("insert into " + t + " select * from " + t + "_sin_barrido");
        test::Exec("drop table " + t + "_sin_barrido");
    }
    std::cout << r.cajas << " cajas, " << r.celdas << " celdas (" << r.rejillasConsulta
              << " rejillas sólo de consulta), " << r.casos << " casos guardados; no alcanzadas (" << r.fuera.size()
              << "):\n  " << r.fuera.join("\n  ").toStdString() << "\nmás angostas que su columna:\n  "
              << r.angostas.join("\n  ").toStdString() << "\nceldas guardadas enteras:\n  "
              << r.enteras.join("\n  ").toStdString() << "\nguardadas con las otras cajas de su ventana llenas:\n  "
              << r.completadas.join("\n  ").toStdString() << std::endl;
    EXPECT_GT(r.cajas, 100);
    EXPECT_TRUE(r.fallas.isEmpty()) << r.fallas.size() << " fallas:\n" << r.fallas.join('\n').toStdString();
}
