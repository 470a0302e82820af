// A box that stores into a column takes no more than the column holds, as
// the schema declares it (installer/schema/*.tbl): every box bound to a field
// of a registered catalogue form and every box a till dialog declares its
// column, whoever made it. A text cut by the server or by the window without
// a word is what this check keeps from happening.
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <gtest/gtest.h>
#include <memory>

#include "backoffice/base/CvnFormasCatalogo.h"
#include "backoffice/base/ObjCatalogo.h"
#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/shell/CvnCatalogos.h"
#include "installer/CvnEsquema.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Query.h"
#include "platform/ui/DialogScript.h"
#include "programs/VentanasCaja.h"
#include "programs/VentanasProgramas.h"
#include "support/Carpetas.h"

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
